#pragma once

// The process-wide owner of what the live-view page needs before it is
// shown: the camera and group tree model, the host plug-in through which
// tiles find their cameras, the page and the pool of 64 video tiles, made
// once by InitUi. It is also the one place that reacts to events that
// concern live view as a whole: pushed alarm messages (marks on the tiles
// and in the tree), live-view state changes of tiles (tree icons), memory
// and disk shortage, the user switch, the display scale and a tile's
// request to return to preview mode. One lives at a time, made by the first
// CMainViewUI.

#include <array>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "platform/Glimmet/AddCustomLayoutWidget.h"
#include "platform/Glimmet/ObjectSingleton.h"
#include "platform/Glimmet/SplitType.h"
#include "platform/Quarrin/NotifyCenterManager.h"
#include "platform/orvo7731/ISystemConfigObserver.h"
#include "src/Calvia/FW/logical/SwitchUserMgr.h"
#include "src/Calvia/FW/playwindow/LiveViewControllerPlugin.h"
#include "src/Calvia/FW/playwindow/LiveViewEvent.h"

class CMainViewGroupModel;
class CStreamPlayWindow;
class QTimer;

namespace orvo7731 {
class ICamera;
}

namespace quarrin {
class CGroupManagerDeletage;
}

namespace clientframework {

class CMainViewMulit;

class CMainViewContainer final : public QObject,
                                 public Glimmet::CObjectSingleton<CMainViewContainer>,
                                 public CSwitchUserMgrObserver,
                                 public orvo7731::ISystemConfigObserver,
                                 public quarrin::INotifyCenterObserver {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMainViewContainer)

public:
    static constexpr int kPlayWindowCount = 64;
    static constexpr int kAlarmTickMs = 500;
    // An alarm ends this long after the camera's last alarm message.
    static constexpr std::time_t kAlarmHoldSeconds = 10;
    static constexpr int kMemoryNoticeWaitMs = 1000;

    explicit CMainViewContainer(QObject* parent);
    ~CMainViewContainer() override;

    // Builds the group model (a child of `parent`), the page, the host
    // plug-in and the 64 tiles, once. The container takes `delegate` over:
    // the group model holds the one it was built with, and one handed in
    // later is deleted.
    void InitUi(quarrin::CGroupManagerDeletage* delegate, QObject* parent);
    // The page after it was given its tiles; null when there is none.
    QWidget* GetMainView();
    CMainViewMulit* GetPage() const;
    // Hands page 0 its 64 tiles once while it is inactive (any other index
    // names no page).
    void AttachPlayWindows(int pageIndex, const std::string& viewId = std::string());
    // Deletes the page (and the tiles it holds) and the plug-in; the group
    // model stays with its parent.
    void UnInit();
    // Forgets the slot that holds `tile` (its new owner deletes it).
    void ReleasePlayWindow(CStreamPlayWindow* tile);
    // The raw-data stream handed to one tile for `camera`: every tile that
    // previews another camera releases its raw-data stream; in the keyed
    // form, every other tile that previews the same camera closes its own.
    // Both return false.
    bool HandOverRVStream(orvo7731::ICamera* camera);
    bool HandOverRVStream(orvo7731::ICamera* camera, CStreamPlayWindow* keyTile);

    bool IsInitialised() const { return m_bInitialised; }
    CMainViewGroupModel* GetGroupModel() const;
    CLiveViewControllerPlugin* GetLiveViewPlugin() const { return m_pPlugin.get(); }
    // Tile i (0 to 63) or null.
    CStreamPlayWindow* GetPlayWindow(int index) const;
    // The menu-action and tool ids every tile is made with.
    const QList<int>& GetMenuActionList() const { return m_menuActions; }
    const QList<int>& GetToolList() const { return m_tools; }

    // A working tile shows the camera.
    bool IsCameraPreviewing(orvo7731::ICamera* camera) const;
    // The first working tile that shows the camera records.
    bool IsCameraRecording(orvo7731::ICamera* camera) const;
    // Redraws the camera's tree icon from its online, previewing and
    // recording state (and the alarm state given).
    void UpdateCameraTreeState(
        orvo7731::ICamera* camera, bool alarmInfo, bool alarmActive, int alarmType, const QString& alarmText);
    void SetCameraAlarmState(const std::string& cameraGuid, bool start, int alarmType);
    void OnAlarmMessage(const std::string& cameraGuid, int alarmType);
    void ClearAlarmMark(const std::string& cameraGuid);

    // Observers, called off the GUI thread: each only emits a signal.
    void onNotify(const CSwitchUserMgrObserver::Param& param) override;
    void onSystemConfigChanged(const orvo7731::ISystemConfigObserver::Param& param) override;
    void onNotify(const quarrin::INotifyCenterObserver::Param& param) override;

    // Tests: the clock of the alarm marks, the alarm tick, the wait after
    // the memory notice (Glimmet::qWait by default).
    void setClockForTesting(std::function<std::time_t()> clock) { m_clock = std::move(clock); }
    void setAlarmTickForTesting(int ms);
    void setMemoryNoticeWaitForTesting(std::function<void(int)> wait) { m_wait = std::move(wait); }
    const std::map<std::string, std::time_t>& lastAlarms() const { return m_lastAlarms; }
    const std::set<std::string>& alarmMarked() const { return m_alarmMarked; }

signals:
    void signalNotify(quarrin::INotifyCenterObserver::Param struParam);
    void SignalDisplayScaleChanged();
    void signalUpdateFramePermession();
    void signalStopWorking();

public slots:
    void OnScaleTypeChanged();
    // A tile's live-view state changed: codes 0 to 3 and 6 redraw the
    // camera's tree icon.
    void OnUpdateLiveViewState(const OrvoPlayWindow::CLiveViewEvent& eventLiveView, int nIndex);
    // The camera's element changed at the service: its tree icon is redrawn.
    void OnCameraStateChanged(const std::string& idCamera);
    void OnMemoryNotEnough();
    void OnRecordSpaceNotEnough();
    void OnMainViewCustomLayoutConfigChanged(int iMainViewIndex,
        Glimmet::CAddCustomLayoutWidget::ConfigChangedType enumChangedType, SplitTypeData::SplitType enumSplitType);
    void onSignalNotify(const quarrin::INotifyCenterObserver::Param& struParam);
    void onAlarmTimeout();

private slots:
    void onUpdateFramePermession();
    void onStopWorking();
    void onChangeToPreviewMode();

private:
    // The camera of that ID in the group model, or null.
    orvo7731::ICamera* cameraOf(const std::string& id) const;
    std::time_t now() const { return m_clock ? m_clock() : std::time(nullptr); }

    bool m_bInitialised = false;
    std::array<QPointer<CMainViewMulit>, 1> m_pages;
    std::array<CStreamPlayWindow*, kPlayWindowCount> m_playWindows {};
    QPointer<QObject> m_pGroupModel;
    std::unique_ptr<CLiveViewControllerPlugin> m_pPlugin;
    QObject* m_pParent = nullptr;
    QList<int> m_menuActions;
    QList<int> m_tools;
    QTimer* m_pAlarmTimer = nullptr;
    std::map<std::string, std::time_t> m_lastAlarms;
    std::set<std::string> m_alarmMarked;
    std::function<std::time_t()> m_clock;
    std::function<void(int)> m_wait;
    bool m_bSystemConfigObserved = false;
};

} // namespace clientframework
