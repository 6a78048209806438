/*
 * Covers the bar with an invisible drop area that accepts tab drags and reports them by signal;
 * the scene does the inserting. A drag counts as a tab when its mime data object has a valid
 * TabItemData property. SignalDragEnter goes out on each accepted move, not just on the first.
 */
#include "src/Calvia/FW/shell/PanelTabBarBackgroundItem.h"

#include <QtCore/QMimeData>
#include <QtWidgets/QGraphicsSceneDragDropEvent>

#include "src/Calvia/FW/shell/PanelTabScene.h"

namespace clientframework {

namespace {

// The first pixels of the bar never take a drop.
constexpr qreal kNoDropMargin = 20;

} // namespace

CPanelTabBarBackgroundItem::CPanelTabBarBackgroundItem(qreal width, qreal height, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_dWidth(width), m_dHeight(height)
{
    setAcceptDrops(true);
}

QRectF CPanelTabBarBackgroundItem::boundingRect() const
{
    return QRectF(0, 0, m_dWidth, m_dHeight);
}

void CPanelTabBarBackgroundItem::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}

void CPanelTabBarBackgroundItem::setWidth(qreal width)
{
    if (width == m_dWidth)
        return;
    // Must come before the width changes, since the scene's index still holds the old rectangle.
    prepareGeometryChange();
    m_dWidth = width;
}

void CPanelTabBarBackgroundItem::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    if (const auto* tabScene = qobject_cast<const CPanelTabScene*>(scene())) {
        const qreal along = tabScene->orientation() == 1 ? event->pos().y() : event->pos().x();
        // In a horizontal bar x 12 is refused and x 20 passes.
        if (along < kNoDropMargin) {
            event->ignore();
            return;
        }
    }
    if (!event->mimeData() || !event->mimeData()->property("TabItemData").isValid()) {
        event->ignore();
        return;
    }
    emit SignalDragEnter();
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CPanelTabBarBackgroundItem::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    if (!event->mimeData() || !event->mimeData()->property("TabItemData").isValid()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // The index is the position the tab had in its source bar when the drag began.
    emit SignalDrop(event->mimeData()->property("TabItemIndex").toInt());
}

} // namespace clientframework
