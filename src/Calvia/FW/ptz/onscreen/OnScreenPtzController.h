#pragma once

// The on-screen PTZ of one video tile: mouse and wheel input on the live
// picture becomes direction commands, an electronic zoom window, dragged
// rectangles (3D positioning, regional exposure and focus, manual tracking,
// ball linkage) or a manual thermometry point. The controller sends no
// device command itself: it emits signals the tile turns into calls on the
// bound PTZ panel or the preview. While a rectangle is dragged it draws the
// rubber band inside the preview's draw callback and hands it to the player
// as shapes.
//
// Compiled into the play-window library: the tile owns one controller, and
// the PTZ panel's library builds on the play-window library. The panel is
// reached only through its Qt meta-object (its mode signals and setters),
// so the controller needs no link to it.

#include <mutex>

#include <QCursor>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QVector>

#include "platform/Sirrow/Types.h"
#include "platform/os/Gdi.h"
#include "src/Calvia/FW/ptz/PTZControlWnd.h"

class CLiveViewMenuMgr;

// Rectangle modes whose operate type survives a change of camera.
bool isDragOperateType(int type);

class COnScreenPtzController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(COnScreenPtzController)

public:
    enum OperateType : int {
        OPERATE_NONE = 0,
        OPERATE_DIRECTION = 1,
        OPERATE_EZOOM = 2,
        OPERATE_3D_POSITION = 3,
        OPERATE_MANUAL_TRACK = 4,
        OPERATE_BALL_LINKAGE = 5,
        OPERATE_REGIONAL_EXPOSURE = 6,
        OPERATE_REGIONAL_FOCUS = 7,
        OPERATE_MANUAL_THERMOMETRY = 8,
    };

    // `parent` is the tile (its enter and leave events are watched);
    // `menuMgr` may be null.
    COnScreenPtzController(QObject* parent, CLiveViewMenuMgr* menuMgr);
    ~COnScreenPtzController() override;

    void setPTZControlWnd(CPTZControlWnd* panel) { bindPanel(panel); }
    // Binds any object with the panel's mode signals and setters.
    void setPanelObjectForTesting(QObject* panel) { bindPanel(panel); }
    void setPictureSize(int width, int height);
    // Switches `type` on (leaving the current one first; nothing when it is
    // current already) or off (the type becomes 0).
    void setOperateType(int type, bool on, bool keepLinkageStatus);
    void setLastOperateType(int type);
    int operateType() const { return m_iOperateType; }
    int lastOperateType() const { return m_iLastOperateType; }

    // The video area in the coordinates of the video surface and the part
    // of it the picture covers; set by the tile after each geometry change.
    void setVideoRects(const QRect& video, const QRect& picture);
    QRect videoRect() const { return m_rectVideo; }
    // The pointer is over the tile's bars (written by the tile).
    void setOverOverlay(bool over) { m_bOverOverlay = over; }

    bool onMousePress(const QPoint& pos, QCursor& cursor);
    bool onMouseMove(const QPoint& pos, QCursor& cursor, bool leftButton);
    bool onMouseRelease(const QPoint& pos);
    void onWheelZoomIn(const QPoint& pos);
    void onWheelZoomOut(const QPoint& pos);
    void updateEZoomRect();
    void getCursor(const QPoint& pos, QCursor& cursor);

    // The drawing pass (the preview's draw thread).
    void draw(HDC dc);
    static void DrawCallback(long port, HDC dc, void* user);

    // The steps of entering (on) or leaving (off) one type, without
    // changing the current type: the bound panel's mode button or the
    // menu's entry follows, and leaving restores the tile's cursor.
    void set3DPosition(bool bOn);
    void setManualTrack(bool bOn);
    void setRegionalExposure(bool bOn);
    void setRegionalFocus(bool bOn);
    // The linkage status follows only when a menu manager exists and
    // `bKeepLinkageStatus` is false.
    void setBallLinkage(bool bOn, bool bKeepLinkageStatus);
    // Off stops a running direction (in type 1) and resets the zoom (type 2).
    void setDirectionMode(bool bOn);
    void setEZoomMode(bool bOn);
    // Starts the direction command 9-17; other commands send nothing.
    void startDirection(int iCommand);
    // Green text, at most 49 characters, centred horizontally in `rect`
    // from its top, on the frame.
    void drawText(HDC dc, const QRect& rect, const QString& text) const;

    // The electronic-zoom window as fractions of the picture.
    void setEZoomFractions(float left, float top, float right, float bottom);
    void resetEZoomFractions();
    void getEZoomFractions(float& left, float& top, float& right, float& bottom) const;
    QRect zoomRect() const { return m_rectZoom; }
    // The direction command of a point of the video area (9 to 17).
    int sectionAt(const QPoint& pos) const;
    static QRect normalizedRect(int x1, int y1, int x2, int y2);

signals:
    void SignalOnScreenPtzCtrl(CPTZControlWnd::PtzControlType enumCommand, bool bStop, bool bNeedJudge3DPTZAbility);
    void SignalEZoomCtrl(float fLefPer, float fTopPer, float fRightPer, float fBottomPer);
    void Signal3DPosition(int iXStart, int iYStart, int iXEnd, int iYEnd);
    void SignalRestoreMouseCursor();
    void SignalRegionalExposurePosition(int iXStart, int iYStart, int iXEnd, int iYEnd);
    void SignalRegionalFocusPosition(int iXStart, int iYStart, int iXEnd, int iYEnd);
    void SignalManualTrack(float fStartX, float fStartY, float fEndX, float fEndY);
    void SignalBallLinkage(float fStartX, float fStartY, float fEndX, float fEndY, int iType);
    void SignalManualTherData(float fStartX, float fStartY);
    void SignalDrawDigitalZoom(QVector<Sirrow::Sharp> vssharp);

public slots:
    void On3DPositionChange(bool bOpen);
    void OnManualTrackChange(bool bOpen);
    void OnRegionalExposureChange(bool bOpen);
    void OnRegionalFocusChange(bool bOpen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Takes the panel as a plain object: its own class is another library's.
    void bindPanel(QObject* panel);
    void leaveType(int type, bool switching, bool keepLinkageStatus);
    void enterType(int type);
    // Turns a panel button's report off for `type`.
    void closeDragType(int type, void (COnScreenPtzController::*leave)(bool));
    // Calls a bool setter of the bound panel when the panel offers it.
    void callPanel(const char* setter, bool on);
    void setTypeCursor(QCursor& cursor) const;
    QPoint clamp(const QPoint& pos) const;
    QRect mapToZoomRect(int x, int y, int w, int h) const;
    void resetZoom();
    void updateZoomRectFromFractions();
    void emitBand(const QPoint& from, const QPoint& to);
    void emitMarker(const QPoint& at);
    void drawBand(HDC dc, const QPoint& from, const QPoint& to) const;

    // Guards what the drawing pass reads: points, drag flag, type, marker.
    mutable std::mutex m_mutex; // std::mutex: its ordering is visible to the thread checker
    QObject* m_pWatched = nullptr;
    QPointer<CLiveViewMenuMgr> m_pMenuMgr;
    QPointer<QObject> m_pPTZControlWnd;
    int m_iOperateType = OPERATE_NONE;
    int m_iLastOperateType = OPERATE_NONE;
    int m_iSection = 0;
    QRect m_rectVideo;
    QRect m_rectPicture;
    QPoint m_pointPress;
    QPoint m_pointCurrent;
    bool m_bDragging = false;
    QRect m_rectZoom;
    bool m_bDirectionActive = false;
    HPEN m_hPenLight = nullptr;
    HPEN m_hPenDark = nullptr;
    bool m_bOverOverlay = false;
    QPoint m_pointMarkStart;
    QPoint m_pointMarkCurrent;
    QRect m_rectMarker;
    HPEN m_hPenMarker = nullptr;
    HBRUSH m_hBrushMarker = nullptr;
    int m_iPictureWidth = 0;
    int m_iPictureHeight = 0;
    float m_fZoomLeft = 0.0F;
    float m_fZoomTop = 0.0F;
    float m_fZoomRight = 1.0F;
    float m_fZoomBottom = 1.0F;
};
