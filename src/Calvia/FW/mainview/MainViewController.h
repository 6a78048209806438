#pragma once

// The live-view page's facade for live video: turns items of the camera and
// group tree into cameras and hands them to the live-view controller, which
// works on the tiles of the page's current layout. GUI thread only.

#include <map>
#include <string>

#include <QtCore/QModelIndex>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class CMainViewGroupModel;
class CStreamPlayWindow;

namespace orvo7731 {
class ICamera;
class IGroup;
} // namespace orvo7731

namespace clientframework {

class CMWController;
class CMWLiveViewController;

class CMainViewController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMainViewController)

public:
    // `layoutController` is the page's and outlives this controller; the page
    // is the parent of this controller.
    CMainViewController(CMWController* layoutController, QWidget* parentPage);
    // Stops all live view of the current layout.
    ~CMainViewController() override;

    // Binds the tree model whose camera removals close the tiles showing the
    // camera; the previous model is let go. Not owned. A camera imported
    // into another group leaves its row and comes back with the same ID in
    // the new group: its tiles close only when it has not come back within
    // kMoveGraceMs, so a moved camera keeps playing.
    void SetGroupModel(CMainViewGroupModel* model);
    CMainViewGroupModel* GetGroupModel() const { return m_pGroupModel; }

    bool StartCameraLiveView(orvo7731::ICamera* camera, CStreamPlayWindow* tile, bool force);
    // Stops everything, then shows the group's permitted cameras in a division
    // that suits their number. False for a null group, one without an ID or
    // without cameras; true, layout kept, when none may be shown.
    bool StartGroupLiveView(orvo7731::IGroup* group);
    void StopPlayWindowLiveView(CStreamPlayWindow* tile);
    // Forwards to StopPlayWindowLiveView.
    void StopTileLiveView(CStreamPlayWindow* tile) { StopPlayWindowLiveView(tile); }
    void StopAllLiveView();
    bool HasWorkingPlayWindow() const;
    // Exchanges the tiles of window indexes a and b.
    bool ExchangePlayWindows(int a, int b);
    // Gives the tile's preview the stream type the layout chooses for it.
    void SetPlayWindowStreamType(CStreamPlayWindow* tile);
    // The first camera of the groups (in model order) whose camera information
    // names that device ID and channel number; null when none.
    orvo7731::ICamera* FindCameraByDeviceChannel(const std::string& deviceId, int channel) const;
    // Forwards to FindCameraByDeviceChannel.
    orvo7731::ICamera* FindRealtimeCamera(const std::string& deviceId, int channel) const
    {
        return FindCameraByDeviceChannel(deviceId, channel);
    }

    CMWLiveViewController* GetLiveViewController() const { return m_pLiveViewController; }

    // How long a removed camera may take to come back in another group.
    static constexpr int kMoveGraceMs = 2000;
    // Whether a removed camera waits for its tiles to close or stay.
    bool HasPendingRemovals() const { return !m_pendingRemovals.empty(); }

public slots:
    // A camera row leaves the tree: every tile showing that camera closes
    // unless the camera comes back within kMoveGraceMs.
    void OnGroupRowsAboutToBeRemoved(const QModelIndex& miCamera);

private:
    void OnCameraAdded(const QModelIndex& miCamera);
    // Closes the tiles of the removed camera `cameraId` unless it is back.
    void SettleRemoval(const std::string& cameraId, unsigned ticket);

    struct PendingRemoval {
        orvo7731::ICamera* camera = nullptr;
        unsigned ticket = 0; // tells a later removal of the same camera apart
    };
    std::map<std::string, PendingRemoval> m_pendingRemovals; // camera ID -> removal
    unsigned m_lastTicket = 0;

    QObject* m_pParentPage = nullptr;
    CMainViewGroupModel* m_pGroupModel = nullptr;
    CMWLiveViewController* m_pLiveViewController = nullptr;
    QPointer<CMWController> m_pLayoutController;
};

} // namespace clientframework
