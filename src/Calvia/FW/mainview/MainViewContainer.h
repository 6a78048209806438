#pragma once

// The process-wide owner of what the live-view page needs before it is shown:
// the camera and group tree model, the host plug-in through which tiles find
// their cameras, and the pool of 64 video tiles, made once by InitUi. One
// lives at a time, made by the first CMainViewUI.

#include <array>
#include <memory>
#include <string>

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "platform/Glimmet/ObjectSingleton.h"
#include "src/Calvia/FW/playwindow/LiveViewControllerPlugin.h"
#include "src/Calvia/FW/playwindow/LiveViewEvent.h"

class CMainViewGroupModel;
class CStreamPlayWindow;

namespace orvo7731 {
class ICamera;
}

namespace quarrin {
class CGroupManagerDeletage;
}

namespace clientframework {

class CMainViewContainer final : public QObject, public Glimmet::CObjectSingleton<CMainViewContainer> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMainViewContainer)

public:
    static constexpr int kPlayWindowCount = 64;

    explicit CMainViewContainer(QObject* parent);
    ~CMainViewContainer() override;

    // Builds the group model (a child of `parent`), the page (a child of
    // `parent` when that is a widget), the host plug-in and the 64 tiles, once.
    // The container takes `delegate` over: the group model holds the one it
    // was built with, and one handed in later is deleted.
    void InitUi(quarrin::CGroupManagerDeletage* delegate, QObject* parent);
    // The page, or null once it is gone.
    QWidget* GetMainView() const { return m_pPage; }
    // Deletes the page, the tiles and the plug-in; the group model stays with
    // its parent.
    void UnInit();
    // Forgets the slot that holds `tile` (its new owner deletes it).
    void ReleasePlayWindow(CStreamPlayWindow* tile);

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

public slots:
    // A tile's live-view state changed: codes 0 to 3 and 6 redraw the
    // camera's tree icon.
    void OnUpdateLiveViewState(const OrvoPlayWindow::CLiveViewEvent& eventLiveView, int nIndex);
    // The camera's element changed at the service (online, enabled, name,
    // extInfo): its tree icon is redrawn.
    void OnCameraStateChanged(const std::string& idCamera);

private:
    // The camera of that ID in the group model, or null.
    orvo7731::ICamera* cameraOf(const std::string& id) const;

    bool m_bInitialised = false;
    QPointer<QWidget> m_pPage;
    std::array<CStreamPlayWindow*, kPlayWindowCount> m_playWindows {};
    QPointer<QObject> m_pGroupModel;
    std::unique_ptr<CLiveViewControllerPlugin> m_pPlugin;
    QObject* m_pParent = nullptr;
    QList<int> m_menuActions;
    QList<int> m_tools;
};

} // namespace clientframework
