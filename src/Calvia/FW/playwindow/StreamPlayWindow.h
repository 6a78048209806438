#pragma once

#include <string>
#include <utility>

#include <QFrame>
#include <QList>
#include <QPoint>
#include <QRect>

#include "src/Calvia/FW/playwindow/LiveViewController.h"
#include "src/Calvia/FW/playwindow/TempPreviewWindow.h"

class QAction;
class QDropEvent;
class QLabel;
class QMimeData;
class CLiveViewControllerPlugin;

namespace orvo7731 {
class ICamera;
} // namespace orvo7731

namespace OrvoPlayWindow {
class CVideoSurface;
} // namespace OrvoPlayWindow

// One video tile: a camera's live video on its video surface, or its
// temperature table when the camera is set to the temperature mode. Tiles
// know cameras only by GUID; the host plug-in given at construction turns a
// GUID into the camera. Everything runs on the GUI thread.
//
// Drags between tiles, the resource tree and the view list carry a QMimeData
// with the dynamic properties "CStreamPlayWindowDragFrom" (int, the index of
// a dragged tile), "GroupGUID", "CameraGUID" (QString, from the tree; the
// camera empty for a whole group) and "ViewID" (QString, a saved view).
class CStreamPlayWindow final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CStreamPlayWindow)

public:
    // The menu-action and tool-button ids choose the entries of the tile's
    // menus (kept for them; no menu is built yet). `host` is not owned and
    // may be null. The last argument has no effect.
    CStreamPlayWindow(const QList<int>& menuActions, const QList<int>& toolButtons, CLiveViewControllerPlugin* host,
        QWidget* parent = nullptr, bool flag = false);
    ~CStreamPlayWindow() override;

    // Remembers the GUID; unless `keepCurrent`: false for a GUID the host
    // does not know, a temperature-mode camera switches the tile to its
    // temperature table (false), else the current preview stops. Then the
    // controller's start with the stream type (100 = the camera's setting).
    bool StartPreview(const std::string& cameraGuid, unsigned streamType = 100, bool keepCurrent = false);
    // Hides the temperature windows, stops the preview, emits and handles a
    // stopped event (state 1) for the camera it showed.
    void StopPreview();
    // Closes the tile when it shows that camera, then lets the controller
    // forget it.
    void RemoveCamera(const std::string& cameraGuid);

    // The controller previews or holds a camera, or the table is visible.
    bool IsWorking() const;
    bool IsLiveViewWorking() const { return IsWorking(); }
    // Active and not reconnecting.
    bool IsLivePreviewActive() const;
    // The previewed (or temperature-mode) camera, or null.
    orvo7731::ICamera* GetPreviewCamera() const;
    // The GUID last given to StartPreview.
    const std::string& GetCameraGuid() const { return m_strCameraGuid; }

    void ClearAllBuffer();
    void ClearTempTable();
    // Only while the table is visible.
    void UpdateTempTable(const OrvoPlayWindow::TempPreviewRow& row);
    // The single read-out: the value with one decimal and the rule name.
    void ShowSingleTemperature(const float& value, const std::string& ruleName);
    QString GetSingleTemperatureText() const;
    bool IsTempTableVisible() const;
    const OrvoPlayWindow::CTempPreviewWindow* GetTempTable() const { return m_pTempPreviewWindow; }

    // Forwarded to the tile only when it shows that camera (nothing to show
    // yet).
    void UpdateAlarmState(const std::string& cameraGuid, int alarmType, const QString& alarmName, bool start);

    void SetFullScreen(bool fullScreen);
    bool IsFullScreen() const { return m_bFullScreen; }
    // The host's shared action for the menus (not owned; null clears it).
    void SetHostData(QAction* action);
    QAction* GetHostData() const { return m_pSharedAction; }
    // 1 = 4:3, 2 = 16:9, 3 = the picture's proportions, else fill.
    void SetScaleType(int scaleType);
    int GetScaleType() const { return m_iScaleType; }
    // True emits SignalPlayWindowSelected and takes the focus.
    void SetSelected(bool selected);
    bool IsSelected() const { return m_bSelected; }
    void SetVideoUpdatesEnabled(bool enabled);
    // Widgets whose drags count as coming from a kin tile (the tree).
    void SetWidgetList(const QList<QWidget*>& widgets);

    // The tile's number in its host (0 to 63 in the main view; -1 at first).
    void SetWindowIndex(int index) { m_iIndex = index; }
    int GetWindowIndex() const { return m_iIndex; }
    // The hosting view: tiles with the same owner exchange places by drag.
    void SetOwnerView(void* owner) { m_pOwnerView = owner; }
    void* GetOwnerView() const { return m_pOwnerView; }
    void SetShowCloseBtn(bool show) { m_bShowCloseBtn = show; }
    void SetDragEnabled(bool enabled) { m_bDragEnabled = enabled; }

    // For a previewed zero-channel camera the controller's zoom state
    // queries; false otherwise.
    bool ZeroChannelZoomIn() const;
    bool ZeroChannelZoomOut() const;
    // Zooms a previewed zero-channel picture in onto a point of the video
    // surface (as fractions of its size) or back out; the controller's
    // result.
    bool ZoomZeroChannelAt(int x, int y, bool zoomIn);
    // Where the video surface sits inside the tile.
    QRect GetSavedRect() const { return m_rcVideo; }

    // The text over the picture for connection problems; empty when none.
    QString GetEventTipText() const;

    // The drag handling with the drag's source given (the drag events pass
    // QDropEvent::source()): whether a drag may enter, and the drop.
    bool AcceptsDragFrom(QObject* source, const QMimeData* data) const;
    void HandleDrop(QObject* source, QDropEvent* event);
    // The payload of a drag of this tile (the caller owns it).
    QMimeData* CreateDragMimeData() const;

    CLiveViewController* GetLiveViewController() const { return m_pLiveViewController; }
    QWidget* GetVideoSurface() const;
    const QList<int>& GetMenuActions() const { return m_listMenuActions; }
    const QList<int>& GetToolButtons() const { return m_listToolButtons; }

signals:
    void SignalPlayWindowSelected();
    void SignalPlayTypeChanged(bool bPlayback);
    void SignalExchangePlayWindow(int iPlayWindowFrom, int iPlayWindowTo);
    void SignalDropEvent(QDropEvent* pEvent);
    void SignalUpdateLiveViewState(CLiveViewEvent eventLiveView, int nIndex);
    void SignalUpdatePlaybackSoundState();
    void SignalLiveViewPlayWindowDoubleClick(int iClickX, int iClickY, bool bZeroChannelDisplayCtrl);
    void SignalRecordFinishFileState();
    void SignalPlayClosedByBtn(orvo7731::ICamera* pCamera);
    void signalGetMaximized(bool* pbFullScreen, bool* pbOnePicture);
    void signalShowTempConfig(std::string strCameraGuid);
    void signalChangeToPreviewMode();
    void signalShowTwoColorTempConfig(std::string strCameraGuid);
    void signalDeleteTempCurve(std::pair<std::string, int> camera);

public slots:
    void OnCloseBtnClicked();
    void OnUpdateLiveViewState(CLiveViewEvent eventLiveView);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // The tile's reaction to a live-view event, without passing it on;
    // false when the host does not know the event's camera.
    bool HandleLiveViewEvent(const CLiveViewEvent& eventLiveView);
    void HandleStopped();
    void ShowConnectionTip(const char* key, const CLiveViewEvent& eventLiveView, orvo7731::ICamera* camera);
    void ClearTip();
    bool HasCamera() const;
    void SwitchToTemperatureMode(orvo7731::ICamera* camera);
    void LayoutVideo();
    void UpdateCloseButton(bool pointerInside);
    bool IsKinSource(QObject* source) const;
    void StartDrag();

    OrvoPlayWindow::CVideoSurface* m_pLiveViewWindow = nullptr;
    CLiveViewController* m_pLiveViewController = nullptr;
    OrvoPlayWindow::CTempPreviewWindow* m_pTempPreviewWindow = nullptr;
    QLabel* m_pSingleTempPreviewWindow = nullptr;
    QLabel* m_pEventTip = nullptr;
    class QPushButton* m_pCloseBtn = nullptr;
    CLiveViewControllerPlugin* m_pHost = nullptr;
    void* m_pOwnerView = nullptr;
    QAction* m_pSharedAction = nullptr;
    QList<int> m_listMenuActions;
    QList<int> m_listToolButtons;
    QList<QWidget*> m_listWidgets;
    std::string m_strCameraGuid;
    QRect m_rcVideo;
    QPoint m_ptPress;
    int m_iIndex = -1;
    int m_iScaleType = 0;
    bool m_bShowCloseBtn = true;
    bool m_bDragEnabled = true;
    bool m_bSelected = false;
    bool m_bFullScreen = false;
};
