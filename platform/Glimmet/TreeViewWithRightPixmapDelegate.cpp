/*
 * Draws tree rows with operation icons at their right and reports clicks on them.
 * CMoreRightPixmapDelegate supplies the icon rectangles and the extra width, and painting, clicks
 * and tips all take their geometry from it, so hits match what is drawn. paint draws the row first
 * and then lays the drop and selection marks over it. A role number identifies each icon: it
 * fetches the picture, travels in SignalClicked and, with an offset added, finds the tip text.
 */
#include "platform/Glimmet/TreeViewWithRightPixmapDelegate.h"

#include <QtGui/QCursor>
#include <QtGui/QHelpEvent>
#include <QtGui/QIcon>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>

#include "platform/Glimmet/MoreRightPixmapDelegate.h"

namespace Glimmet {

namespace {

using Rects = QVector<CMoreRightPixmapDelegate::IconRect>;

Rects iconRects(const QRect& rowRect, const QModelIndex& index)
{
    return CMoreRightPixmapDelegate::OperationIconRects(rowRect, index);
}

} // namespace

CTreeViewWithRightPixmapDelegate::CTreeViewWithRightPixmapDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

CTreeViewWithRightPixmapDelegate::~CTreeViewWithRightPixmapDelegate() = default;

bool CTreeViewWithRightPixmapDelegate::IconsShown(const QStyleOptionViewItem& option)
{
    // Either state is enough, so a selected row keeps its icons after the mouse has left.
    return option.state & (QStyle::State_MouseOver | QStyle::State_Selected);
}

int CTreeViewWithRightPixmapDelegate::IconRoleAt(const QRect& rowRect, const QModelIndex& index, const QPoint& pos)
{
    for (const auto& icon : iconRects(rowRect, index)) {
        if (icon.second.contains(pos))
            return icon.first;
    }
    // Zero stands for no icon here, and editorEvent and helpEvent then leave the event to the base
    // class.
    return 0;
}

void CTreeViewWithRightPixmapDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!painter)
        return;
    paintRow(painter, option, index);
    paintMarks(painter, option, index);
}

// Draws a drop line for DropMarkRole 1 (top edge) or 2 (bottom edge), plus a selection bar when
// m_bGroupTreeSelectionMark is on. Other drop values, including a missing one, which reads as 0,
// draw no line.
void CTreeViewWithRightPixmapDelegate::paintMarks(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int drop = index.data(DropMarkRole).toInt();
    const bool selected = m_bGroupTreeSelectionMark && (option.state & QStyle::State_Selected);
    if (drop != 1 && drop != 2 && !selected)
        return;
    painter->save();
    const QColor line = option.palette.color(QPalette::Highlight);
    if (drop == 1 || drop == 2) {
        // QRect::bottom() is the last row inside the rectangle. With top 20 and height 30 it is
        // 49, so the line starts at 48 and fills 48 and 49.
        const int y = drop == 1 ? option.rect.top() : option.rect.bottom() - 1;
        painter->fillRect(QRect(option.rect.left(), y, option.rect.width(), 2), line);
    }
    if (selected)
        painter->fillRect(QRect(option.rect.left(), option.rect.top(), 3, option.rect.height()), line);
    painter->restore();
}

void CTreeViewWithRightPixmapDelegate::paintRow(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    // Fills the copy with the index's text, icon, font and check state; the style calls below draw
    // from opt, not from the model.
    initStyleOption(&opt, index);
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const Rects icons = IconsShown(opt) ? iconRects(opt.rect, index) : Rects();
    // Without icons the style draws the whole item in one call, so the text may use the full
    // width.
    if (icons.isEmpty()) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, option.widget);
        return;
    }
    // The row's panel spans the cell; its text keeps left of the icons.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, option.widget);
    QStyleOptionViewItem content(opt);
    // The first rectangle is taken as the leftmost icon, so the text ends one margin before it.
    content.rect.setRight(icons.front().second.left() - CMoreRightPixmapDelegate::kIconMargin);
    // In a very narrow column the icons can use up the whole width; the content is then left out
    // and only panel and icons are drawn.
    if (content.rect.width() > 0)
        style->drawControl(QStyle::CE_ItemViewItem, &content, painter, option.widget);

    // The style option carries no mouse position, so it is read from the cursor. Without a widget,
    // (-1, -1) stands in for it.
    const QPoint mouse = option.widget ? option.widget->mapFromGlobal(QCursor::pos()) : QPoint(-1, -1);
    const QIcon::Mode idle = opt.state & QStyle::State_Enabled ? QIcon::Normal : QIcon::Disabled;
    for (const auto& icon : icons) {
        // Requires hover on the row as well, so an icon is highlighted only while the mouse is
        // over both.
        const bool active = (opt.state & QStyle::State_MouseOver) && icon.second.contains(mouse);
        IconFromRoleValue(index.data(icon.first))
            .paint(painter, icon.second, Qt::AlignCenter, active ? QIcon::Active : idle);
    }
}

QSize CTreeViewWithRightPixmapDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const int icons = CMoreRightPixmapDelegate::OperationIconsWidth(index);
    if (icons > 0) {
        size.rwidth() += icons;
        // Raises the height only when the text needs less than the icon side plus 4 pixels; taller
        // rows keep theirs.
        size.setHeight(qMax(size.height(), CMoreRightPixmapDelegate::kIconSide + 4));
    }
    return size;
}

bool CTreeViewWithRightPixmapDelegate::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event && event->type() == QEvent::MouseButtonRelease && index.isValid()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Other mouse buttons count as no hit, so their releases go on to the base class.
        const int role = mouse->button() == Qt::LeftButton ? IconRoleAt(option.rect, index, mouse->pos()) : 0;
        if (role != 0) {
            emit SignalClicked(index, static_cast<CItemDataRole>(role));
            // Reports the release as handled, so the base class does not also treat it as a click
            // on the item, for example on its check box.
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool CTreeViewWithRightPixmapDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event && event->type() == QEvent::ToolTip && index.isValid()) {
        const int role = IconRoleAt(option.rect, index, event->pos());
        if (role != 0) {
            // An icon without a tip of its own shows none, not the row's.
            const QString tip = index.data(role + kOperationTipOffset).toString();
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(event->globalPos(), tip, view);
            // Also returned when the tip was empty; falling through would let the base class show
            // the row's tip over the icon.
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace Glimmet
