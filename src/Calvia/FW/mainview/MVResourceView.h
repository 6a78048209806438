#pragma once

// The tree of groups and cameras at the side of the main view. A node's
// right-hand icons start live view (437) or open the camera menu (436);
// groups and cameras are dragged onto the tiles; the camera menu switches
// the camera's display mode and stream and asks for renaming or the
// device's remote configuration.

#include <string>

#include <QtCore/QModelIndex>
#include <QtCore/QPoint>

#include "platform/Dorvane/ExpandTreeView.h"
#include "platform/Glimmet/ItemDataRole.h"

class CMVResourceViewPrivate;
class QMimeData;

namespace orvo7731 {
class ICamera;
} // namespace orvo7731

class CMVResourceView : public Dorvane::CExpandTreeView {
    Q_OBJECT

public:
    explicit CMVResourceView(QWidget* parent = nullptr);
    ~CMVResourceView() override;

    // The camera of a node of the view's model, or null (no resource model,
    // no camera node, an element that is gone).
    orvo7731::ICamera* CameraOf(const QModelIndex& index) const;
    // What a drag of the node carries ("GroupGUID", and "CameraGUID", empty
    // for a group), or null for a node that cannot be dragged. The caller
    // owns it.
    QMimeData* CreateDragMimeData(const QModelIndex& index) const;

signals:
    void signalMenuModifyName(QModelIndex miResIndex);
    // Declared for the page; the tree never emits it.
    void SignalMenuShowConfig(std::string idCamera);
    void signalStartLiveView(QModelIndex miIndex);
    void signalRemoteConfig(QModelIndex miIndex);

public slots:
    void onItemClicked(QModelIndex miResIndex, Glimmet::CItemDataRole enumTypeRole);
    void onCameraMenuTriggered();
    void onShowMenu(QPoint ptMenu);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    friend class CMVResourceViewPrivate;
    CMVResourceViewPrivate* d = nullptr;
};
