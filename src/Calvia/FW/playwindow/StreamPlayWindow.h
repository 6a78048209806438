#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <utility>

#include <QFrame>
#include <QList>
#include <QPoint>
#include <QRect>

#include "src/Calvia/FW/playwindow/LiveViewController.h"
#include "src/Calvia/FW/playwindow/PlaybackMenuManager.h"
#include "src/Calvia/FW/playwindow/TempPreviewWindow.h"
#include "src/Calvia/FW/ptz/PTZControlWnd.h"
#include "src/Calvia/FW/temperature/rules/TempRuleInfo.h"

class CLiveViewEventTip;
class CStreamPlayStateBar;
class QAction;
class QDropEvent;
class QLabel;
class QMimeData;
class CLiveViewControllerPlugin;
class COnScreenPtzController;
class CPTZControlWnd;

namespace orvo7731 {
class ICamera;
} // namespace orvo7731

namespace OrvoPlayWindow {
class CInstantPlaybackDisplayWnd;
class CStreamPlayStateBarSupportTimeSlider;
class CTempConfigDelegate;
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
    // The menu-action ids choose the entries of the tile's live menu (none:
    // no live menu); the tool-button ids are kept for the tool bar. `host` is not owned and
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
    bool IsLiveViewWorking() const;
    // The name the main view and the PTZ panel call it by.
    bool IsWorking() const { return IsLiveViewWorking(); }
    // Active and not reconnecting.
    bool IsLivePreviewActive() const;
    // Instant playback, only in tiles whose menu list holds 16. The alarm
    // play widget plays a camera's recordings around an alarm: from `begin`
    // (or `relaySeconds` before `reference`, whichever is earlier) to `end`,
    // starting `relaySeconds` before `reference`; nothing for an unknown
    // GUID.
    void StartAlarmPreview(const std::string& cameraGuid, unsigned relaySeconds, std::time_t begin, std::time_t end,
        std::time_t reference);
    // Without a stored alarm camera, back to live with the playback stopped;
    // the alarm camera is forgotten in every case.
    void EndAlarmPreview();
    // The previewed camera's last day up to the device's time, starting
    // `relaySeconds` before it; false without the playback window or camera,
    // or when the search cannot start.
    bool StartInstantPlayback(int relaySeconds);
    // The playback window is the current display.
    bool IsPlaybackShown() const;
    bool HasInstantPlayback() const { return m_bHasInstantPlayback; }
    OrvoPlayWindow::CInstantPlaybackDisplayWnd* GetInstantPlaybackWnd() const { return m_pInstantPlaybackWnd; }
    OrvoPlayWindow::CPlaybackMenuManager* GetPlaybackMenuManager() const { return m_pPlaybackMenuMgr; }
    orvo7731::ICamera* GetPlaybackCamera() const { return m_pPlaybackCamera; }

    // Stops the preview and shows a play button in the middle (the alarm
    // play widget's tiles); its click emits signalBtnToPlay.
    void ShowPlayButton();
    bool IsPlayButtonShown() const;
    // The previewed (or temperature-mode) camera, or null.
    orvo7731::ICamera* GetPreviewCamera() const;
    // The GUID last given to StartPreview.
    const std::string& GetCameraGuid() const { return m_strCameraGuid; }

    void ClearAllBuffer();
    // The raw-data stream: closed; released also closes it and clears the
    // previewed camera's raw-stream setting (its result; false without a
    // previewed camera).
    void CloseRVStream();
    bool ReleaseRVStream();
    void ClearTempTable();
    // Only while the table is visible.
    void UpdateTempTable(const OrvoPlayWindow::TempPreviewRow& row);
    // The single read-out: the value with one decimal and the rule name.
    void ShowSingleTemperature(const float& value, const std::string& ruleName);
    QString GetSingleTemperatureText() const;
    bool IsTempTableVisible() const;
    // The temperature table saw a press that may start a tile drag.
    bool IsTempDragArmed() const { return m_bTempDragArmed; }
    const OrvoPlayWindow::CTempPreviewWindow* GetTempTable() const { return m_pTempPreviewWindow; }
    const OrvoPlayWindow::CSingleTempPreviewWindow* GetSingleReadOut() const { return m_pSingleTempPreviewWindow; }

    // An alarm of the shown camera starts or ends: its icon in the state bar.
    void UpdateAlarmState(const std::string& cameraGuid, int alarmType, const QString& alarmName, bool start);
    // The recording icon after the live view's recording changed: manual
    // while it records, none otherwise.
    void SetRecordState(orvo7731::ICamera* camera);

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
    // surface (as fractions of its size) or back out: the controller's
    // result while the tile works, false otherwise.
    bool ZoomZeroChannelAt(double x, double y, bool zoomIn);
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
    // The picture a drag of this tile carries.
    QPixmap DragPixmap() const;

    // Rule editing over the video for the rule editor. The start makes the
    // rule layer once and attaches it to the tile, then registers its
    // drawing with the preview (false without a previewed camera); the stop
    // removes every rule and the drawing. The other calls do nothing before
    // the first start.
    bool StartTempRuleEdit();
    bool StopTempRuleEdit();
    void ClearTempRules();
    void SetTempRules(const std::map<int, TempRuleInfo>& rules);
    void SelectTempRule(int ruleId);
    // 0 select, 1 point, 2 line, 3 rectangle, 4 polygon, 5 delete.
    void SetTempRuleDrawType(int drawType);
    // The rule with that id, or a default record when there is none.
    void GetTempRule(int ruleId, TempRuleInfo& rule) const;
    // Rules by their committed points: kind 1 one point, 2 two, 3 or 4 more
    // than two; 0 for any other kind or without a layer.
    int CountTempRules(int kind) const;
    OrvoPlayWindow::CTempConfigDelegate* GetTempConfigDelegate() const { return m_pTempConfigDelegate; }

    CStreamPlayStateBar* GetStateBar() const { return m_pStateBar; }
    // The bottom bar: the tool buttons, and above them the time slider
    // while a playback's record files are shown.
    OrvoPlayWindow::CStreamPlayStateBarSupportTimeSlider* GetToolBar() const { return m_pToolBar; }
    // Whether the bottom bar may appear when the pointer comes in.
    void SetToolBarEnabled(bool enabled) { m_bToolBarEnabled = enabled; }
    CLiveViewEventTip* GetEventTip() const { return m_pEventTip; }
    CLiveViewController* GetLiveViewController() const { return m_pLiveViewController; }
    // Where the tile's PTZ commands go (the bound PTZ panel's ptzControl);
    // an empty function unbinds.
    using PtzCommandSink = std::function<void(int command, bool stop, int param1, int param2, bool judge3D)>;
    void BindPtzPanel(PtzCommandSink sink) { m_ptzCalls.ptzControl = std::move(sink); }
    // The rest of the bound panel's calls the on-screen PTZ leads to: 3D
    // positioning (0-255), regional exposure and focus (0-1000), manual
    // tracking and ball linkage (fractions, with a type). Empty ones are
    // skipped.
    struct PtzPanelCalls {
        PtzCommandSink ptzControl;
        std::function<void(int x1, int y1, int x2, int y2)> position3D;
        std::function<void(int x1, int y1, int x2, int y2)> regionalExposure;
        std::function<void(int x1, int y1, int x2, int y2)> regionalFocus;
        std::function<void(float x1, float y1, float x2, float y2, int type)> manualTrack;
    };
    void BindPtzPanelCalls(PtzPanelCalls calls) { m_ptzCalls = std::move(calls); }
    // Binds the PTZ panel (its mode buttons reach the on-screen PTZ); null
    // is ignored and there is no unbinding.
    void SetPtzControlWnd(CPTZControlWnd* panel);
    CPTZControlWnd* GetPtzControlWnd() const { return m_pPtzControlWnd; }
    COnScreenPtzController* GetOnScreenPtz() const { return m_pOnScreenPtz; }
    // The live menu, or null when the tile's list names no entry.
    CLiveViewMenuMgr* GetLiveViewMenuMgr() const { return m_pLiveViewMenuMgr; }
    QWidget* GetVideoSurface() const;
    const QList<int>& GetMenuActions() const { return m_listMenuActions; }
    const QList<int>& GetToolButtons() const { return m_listToolButtons; }

signals:
    // Declared for the hosts; the tile itself never emits it.
    void SignalOpenManualTrack(bool bOpened);
    void SignalPlayWindowSelected();
    void SignalPlayTypeChanged(bool bPlayback);
    void SignalExchangePlayWindow(int iPlayWindowFrom, int iPlayWindowTo);
    void SignalDropEvent(QDropEvent* pEvent);
    void SignalUpdateLiveViewState(CLiveViewEvent eventLiveView, int nIndex);
    void SignalUpdatePlaybackSoundState();
    void SignalLiveViewPlayWindowDoubleClick(int iClickX, int iClickY, bool bZeroChannelDisplayCtrl);
    // Declared for the hosts; never emitted.
    void SignalShowData(QPoint& pt);
    void SignalRecordFinishFileState();
    void SignalPlayClosedByBtn(orvo7731::ICamera* pCamera);
    void signalBtnToPlay();
    void signalGetMaximized(bool* pbFullScreen, bool* pbOnePicture);
    void signalShowTempConfig(std::string strCameraGuid);
    void signalTempConfigSelect(int iID);
    void signalTempConfigDelete(int iID);
    void signalChangeToPreviewMode();
    void signalShowTwoColorTempConfig(std::string strCameraGuid);
    void signalDeleteTempCurve(std::pair<std::string, int> camera);

public slots:
    void OnCloseBtnClicked();
    void OnUpdateLiveViewState(CLiveViewEvent eventLiveView);
    void OnUpdateAlarmState(std::string cameraGuid, int alarmType, QString alarmName, bool start);
    void OnUpdateVoiceTalkState(bool talk);
    // The temperature table: a press arms a tile drag, a move while armed
    // starts it, a click selects the tile, a double click is the tile's.
    void onTempPrevewClicked();
    void onTempPrevewStartClicked();
    void onTempPrevewMouseMove();
    void onTempPrevewDoubleClicked();
    // Instant playback: its menu's entry 11 returns to live; the window's
    // reports drive the tile's display and state bar.
    void OnPlaybackMenu(OrvoPlayWindow::PlaybackMenuParam struPlaybackMenuParam);
    void OnPlaybackStarted();
    void OnPlaybackStopped();
    void OnPlaybackFailed();
    void OnPlaybackSoundOpened(bool open);
    void OnPlaybackSoundValueChanged(uint value);
    void OnPlaybackRecord(bool record);
    void OnPlaybackSpeedChanged(int speed);
    void OnPlaybackResolutionChanged();
    // The tile's context menu: the playback menu while a playback shows.
    void OnShowMenu(QPoint point);
    // The text of an error pair of the controller in the event tip.
    void OnShowErrorInfo(int first, int second);
    // The tool bar's button was pressed: selects the tile and marks the
    // camera's stream in the stream menu.
    void OnToolBarButtonPressed();
    // The bottom bar's height changed (32 live, 56 with the time slider):
    // it is placed along the tile's bottom edge and shown while the pointer
    // is over a working tile.
    void OnChangedToolBarHeight(int height);
    // An entry of the live menu (or its tool button) was chosen.
    void OnLiveViewActionTriggered(CLiveViewMenuMgr::LiveViewActionType type, int iRelayTime, uint iVoiceChannel);
    void onStreamTypeActionTriggered(CLiveViewMenuMgr::CheckActionType type);
    void onTempInfoShowActionTriggered(CLiveViewMenuMgr::CheckActionType type, bool checked);
    void onTempInfoMenuAbaoutToShow();
    // A manual thermometry click at picture fractions: a point rule on the
    // device; a refusal is shown with its code.
    void OnManualTherData(float x, float y);
    // The display-mode sub-menu: live video (7) or the temperature table (8).
    void onPreviewModeActionTriggered(CLiveViewMenuMgr::CheckActionType type, bool checked);
    void onPreviewModeMenuAbaoutToShow();
    // What the on-screen PTZ asks for: a PTZ command (command 9 takes its
    // stop flag from the camera's PTZ state), the zoom window of the
    // picture, the panel's rectangle operations, and the arrow cursor.
    void OnPtzControl(CPTZControlWnd::PtzControlType command, bool stop, bool judge3D);
    void OnEZoomControl(float left, float top, float right, float bottom);
    void On3DPositionControl(int x1, int y1, int x2, int y2);
    void OnRegionalExposurePositionControl(int x1, int y1, int x2, int y2);
    void OnRegionalFocusPositionControl(int x1, int y1, int x2, int y2);
    void OnManualTrackControl(float x1, float y1, float x2, float y2);
    void OnBallLinkageControl(float x1, float y1, float x2, float y2, int type);
    void OnRestoreMouseCursor();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // The tile's reaction to a live-view event, without passing it on;
    // false when the host does not know the event's camera.
    bool HandleLiveViewEvent(const CLiveViewEvent& eventLiveView);
    // The stopped look; CAMERA is the event's camera, or null.
    void HandleStopped(orvo7731::ICamera* camera);
    // Ends the camera's running cruise when STOP is set.
    void HandleCruiseOnStop(orvo7731::ICamera* camera, bool stop);
    void ShowConnectionTip(const char* key, const CLiveViewEvent& eventLiveView, orvo7731::ICamera* camera);
    void ClearTip();
    bool HasCamera() const;
    void SwitchToTemperatureMode(orvo7731::ICamera* camera);
    void LayoutVideo();
    void UpdateCloseButton(bool pointerInside);
    // The bottom bar may show: enabled, menus built, and no temperature
    // table, tip, temperature-only mode or manual thermometry over the tile.
    bool IsToolBarAllowed() const;
    void CentrePlayButton();
    // Fills the playback menu from the tool-button ids and links the bar's
    // buttons to both menus, once.
    void InstallMenus();
    // The event tip's text; shown (the play button hidden) only while the
    // live display is current.
    void ShowTipOverLiveDisplay(const QString& text);
    // The host's shared action into both menus.
    void InstallExtraAction();
    void StartCameraPlayback(orvo7731::ICamera* camera, unsigned relaySeconds);
    bool StartInstantPlaybackNow();
    void GotoPlayback();
    void GotoLiveView(bool stopPlayback);
    // Centres a display in the tile by the scale type; `pictureW` x
    // `pictureH` are the proportions of scale type 3 (0: unknown, fill).
    QRect VideoRect(int pictureW, int pictureH) const;
    bool IsKinSource(QObject* source) const;
    // Which live-menu entries the previewed camera can use.
    void UpdateMenuVisibility();
    void UpdateVoiceChannelMenu();
    void MarkStreamType(orvo7731::ICamera* camera);
    bool IsThermometrySupported() const;
    bool IsNotOpticalChannel() const;
    // A PTZ command for the previewed camera (PTZ permission; the stop half
    // of a moving command asks silently).
    bool SendPtzCommand(int command, bool stop, int param1, int param2, bool judge3D);
    void ShowRuleOverlay();
    void HideRuleOverlay();
    void ShowNotice(const QString& text);
    void StartDrag();
    void SwitchToLiveViewMode(orvo7731::ICamera* camera);
    // The on-screen PTZ's rubber band drawing on the frames, on or off.
    void SetPtzDrawing(bool on);
    // The on-screen PTZ takes mouse input: a type is set, the tile works
    // and shows live video.
    bool OnScreenPtzTakesInput() const;

    OrvoPlayWindow::CVideoSurface* m_pLiveViewWindow = nullptr;
    CLiveViewController* m_pLiveViewController = nullptr;
    CLiveViewMenuMgr* m_pLiveViewMenuMgr = nullptr;
    OrvoPlayWindow::CTempPreviewWindow* m_pTempPreviewWindow = nullptr;
    OrvoPlayWindow::CTempConfigDelegate* m_pTempConfigDelegate = nullptr;
    OrvoPlayWindow::CSingleTempPreviewWindow* m_pSingleTempPreviewWindow = nullptr;
    CLiveViewEventTip* m_pEventTip = nullptr;
    CStreamPlayStateBar* m_pStateBar = nullptr;
    OrvoPlayWindow::CStreamPlayStateBarSupportTimeSlider* m_pToolBar = nullptr;
    bool m_bToolBarEnabled = true;
    class QPushButton* m_pCloseBtn = nullptr;
    class QPushButton* m_pPlayBtn = nullptr;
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
    bool m_bTempDragArmed = false;
    bool m_bWheelBusy = false;
    PtzPanelCalls m_ptzCalls;
    CPTZControlWnd* m_pPtzControlWnd = nullptr;
    COnScreenPtzController* m_pOnScreenPtz = nullptr;
    OrvoPlayWindow::CPlaybackMenuManager* m_pPlaybackMenuMgr = nullptr;
    OrvoPlayWindow::CInstantPlaybackDisplayWnd* m_pInstantPlaybackWnd = nullptr;
    QWidget* m_pCurrentDisplay = nullptr;
    orvo7731::ICamera* m_pPlaybackCamera = nullptr;
    bool m_bHasInstantPlayback = false;
    bool m_bPlaybackMenuInstalled = false;
    bool m_bAlarmPlayback = false;
    int m_iPlaybackOffset = 0;
    std::time_t m_tmAlarmBegin = 0;
    std::time_t m_tmAlarmEnd = 0;
    std::time_t m_tmAlarmReference = 0;
};
