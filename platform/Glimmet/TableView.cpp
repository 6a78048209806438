/*
 * Follows the mouse over the cells and turns a press and a release on the same operation icon into
 * one SignalClicked. OperationIconAt is the hit test shared by press, release and tool tip, so
 * they agree on where an icon lies. viewportEvent feeds the hover state through setHover, which
 * redraws the cells concerned. The hovered and pressed cells are persistent indexes, so they stay
 * with their cells when rows are inserted or removed between events.
 */
#include "platform/Glimmet/TableView.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QToolTip>

#include "platform/Glimmet/MoreRightPixmapDelegate.h"

namespace Glimmet {

CTableView::CTableView(QWidget* parent) : CTreeView(parent)
{
    // Queued connections need the type registered under this name to carry the role of
    // SignalClicked.
    qRegisterMetaType<Glimmet::CItemDataRole>("Glimmet::CItemDataRole");
    setRootIsDecorated(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setItemDelegate(new CMoreRightPixmapDelegate(this));
    // Hover events reach the viewport without mouse tracking, so the icon
    // under the mouse is known in every table.
    viewport()->setAttribute(Qt::WA_Hover);
}

bool CTableView::isHoverIndex(const QModelIndex& index) const
{
    return CMoreRightPixmapDelegate::OperationIconsWidth(index) > 0;
}

int CTableView::OperationIconAt(const QPoint& pos, QModelIndex* index) const
{
    const QModelIndex cell = indexAt(pos);
    // The cell is handed out even when no icon is hit, so the returned role alone tells of a hit.
    if (index)
        *index = cell;
    if (!cell.isValid())
        return 0;
    const auto* delegate = qobject_cast<const CMoreRightPixmapDelegate*>(itemDelegate(cell));
    // With a delegate of another class the static layout gives the icon places instead.
    const QVector<CMoreRightPixmapDelegate::IconRect> icons = delegate
        ? delegate->IconRectsOf(visualRect(cell), cell)
        : CMoreRightPixmapDelegate::OperationIconRects(visualRect(cell), cell);
    for (const auto& icon : icons) {
        if (icon.second.contains(pos))
            return icon.first;
    }
    return 0;
}

void CTableView::mousePressEvent(QMouseEvent* event)
{
    QModelIndex index;
    m_nPressedRole = event->button() == Qt::LeftButton ? OperationIconAt(event->pos(), &index) : 0;
    // A press beside the icons, or with another button, clears the remembered cell, so a later
    // release cannot pair with an older press.
    m_pressedIndex = m_nPressedRole != 0 ? QPersistentModelIndex(index) : QPersistentModelIndex();
    CTreeView::mousePressEvent(event);
}

void CTableView::mouseReleaseEvent(QMouseEvent* event)
{
    QModelIndex index;
    const int role = event->button() == Qt::LeftButton ? OperationIconAt(event->pos(), &index) : 0;
    // Role and cell must both equal those of the press: sliding to another icon, or to the same
    // icon one row down, is no click.
    const bool clicked = role != 0 && role == m_nPressedRole && index == m_pressedIndex;
    m_nPressedRole = 0;
    m_pressedIndex = QPersistentModelIndex();
    CTreeView::mouseReleaseEvent(event);
    // Emitted last, once the base class has handled the release, so slots run after the view's own
    // work.
    if (clicked)
        emit SignalClicked(index, static_cast<CItemDataRole>(role));
}

void CTableView::setHover(const QPoint& pos, bool inside)
{
    const QModelIndex index = inside ? indexAt(pos) : QModelIndex();
    const QModelIndex before = m_hoverIndex;
    m_hoverIndex = index;
    // (-1, -1) lies outside the viewport, so it cannot fall on an icon after the mouse has left.
    m_hoverPos = inside ? pos : QPoint(-1, -1);
    // Only the cells whose look may change are drawn again.
    if (before.isValid() && before != index)
        viewport()->update(visualRect(before));
    // The cell is redrawn even if it is the same as before, because the mouse may have moved from
    // one icon to the next inside it.
    if (index.isValid())
        viewport()->update(visualRect(index));
}

bool CTableView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        setHover(static_cast<QHoverEvent*>(event)->pos(), true);
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        setHover(QPoint(), false);
        break;
    case QEvent::MouseMove:
        setHover(static_cast<QMouseEvent*>(event)->pos(), true);
        break;
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        QModelIndex index;
        const int role = OperationIconAt(help->pos(), &index);
        if (role != 0) {
            // An icon without a tip shows none, not the cell's.
            const QString tip = index.data(role + kOperationTipOffset).toString();
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(index));
            return true;
        }
        break;
    }
    default:
        break;
    }
    // Hover and move events go on to the base class too; only a tool tip request over an icon ends
    // earlier.
    return CTreeView::viewportEvent(event);
}

} // namespace Glimmet
