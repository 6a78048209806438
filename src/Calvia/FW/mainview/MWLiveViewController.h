#pragma once

// Starts, stops and exchanges live video in the tiles of the live-view page's
// current layout. It keeps no copy of the tiles: every operation takes them
// fresh from the page's window layout controller. GUI thread only.

#include <vector>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class CStreamPlayWindow;

namespace orvo7731 {
class ICamera;
} // namespace orvo7731

namespace clientframework {

class CMWController;

class CMWLiveViewController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMWLiveViewController)

public:
    // `layoutController` is the page's and outlives this controller;
    // `parentPage` owns this controller and the notices it shows.
    CMWLiveViewController(CMWController* layoutController, QWidget* parentPage);
    // Stops every tile of the current layout.
    ~CMWLiveViewController() override;

    // Starts `camera` in `tile` (one of the layout's tiles) after the live-view
    // permission check (its notice on denial) and, unless `force`, the check
    // that the client is logged on to the camera's device (a notice naming the
    // camera otherwise). The tile's own start result.
    bool StartLiveView(orvo7731::ICamera* camera, CStreamPlayWindow* tile, bool force);
    // Camera j into tile j of the current division; null entries leave their
    // tile unchanged and cameras beyond the division's window count are not
    // shown. False when any started tile failed.
    bool StartLiveViewOnPlayWindows(const std::vector<orvo7731::ICamera*>& cameras);
    // The cameras of `in` that may be shown live, in order, checked without a
    // notice. A null camera, one without an ID, a channel without video
    // (device-information kind 3) or a denied one is left out when `drop`,
    // else kept in its place as a null entry.
    void SelectPermittedCameras(
        const std::vector<orvo7731::ICamera*>& in, std::vector<orvo7731::ICamera*>& out, bool drop) const;
    // Swaps what the two tiles show, with their recording and sound. The
    // result of starting b's camera in a (true when b showed nothing); false
    // for a null tile.
    bool ExchangeLiveView(CStreamPlayWindow* a, CStreamPlayWindow* b);
    // Closes every tile of the current layout that shows `camera`.
    void RemoveCamera(orvo7731::ICamera* camera);
    void StopLiveView(CStreamPlayWindow* tile);
    // Stops every tile of the current layout and turns their video updates
    // back on.
    void StopAllLiveView();
    // True when a tile of the current layout works.
    bool HasWorkingPlayWindow() const;

private:
    // The first N tiles of the layout, N the current division's window count;
    // empty when the layout holds fewer.
    std::vector<CStreamPlayWindow*> shownPlayWindows() const;
    std::vector<CStreamPlayWindow*> playWindows() const;

    QPointer<CMWController> m_pLayoutController;
    QPointer<QWidget> m_pParentPage;
};

} // namespace clientframework
