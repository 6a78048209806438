/*
 * Lays out and paints up to five operation icons at the right end of a cell, with the style's
 * usual item drawing to their left. The layout depends only on which icon roles hold a picture.
 * paint takes its rectangles from the virtual IconRectsOf, while sizeHint measures with the static
 * OperationIconsWidth, so an override that needs another width has to override sizeHint too.
 */
#include "platform/Glimmet/MoreRightPixmapDelegate.h"

#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include "platform/Glimmet/TableView.h"

namespace Glimmet {

namespace {

int iconCount(const QModelIndex& index)
{
    int count = 0;
    for (int role = OperationIcon1Role; role <= OperationIcon5Role; ++role)
        count += IconFromRoleValue(index.data(role)).isNull() ? 0 : 1;
    return count;
}

} // namespace

CMoreRightPixmapDelegate::CMoreRightPixmapDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

int CMoreRightPixmapDelegate::OperationIconsWidth(const QModelIndex& index)
{
    const int count = iconCount(index);
    // Three icons take 3 * 20 + 2 * 8 + 2 * 8 = 92 pixels.
    return count == 0 ? 0 : count * kIconSide + (count - 1) * kIconSpacing + 2 * kIconMargin;
}

QVector<CMoreRightPixmapDelegate::IconRect> CMoreRightPixmapDelegate::OperationIconRects(
    const QRect& cellRect, const QModelIndex& index)
{
    QVector<IconRect> rects;
    if (!index.isValid())
        return rects;
    // QRect::right() is left + width - 1, hence the + 1. In a cell 200 wide at x 0, two icons take
    // 64 pixels, so they start at 144 and 172 and end 8 pixels before the edge.
    int left = cellRect.right() + 1 - OperationIconsWidth(index) + kIconMargin;
    const int top = cellRect.center().y() - kIconSide / 2;
    for (int role = OperationIcon1Role; role <= OperationIcon5Role; ++role) {
        if (IconFromRoleValue(index.data(role)).isNull())
            continue;
        rects.append({static_cast<CItemDataRole>(role), QRect(left, top, kIconSide, kIconSide)});
        left += kIconSide + kIconSpacing;
    }
    return rects;
}

QVector<CMoreRightPixmapDelegate::IconRect> CMoreRightPixmapDelegate::IconRectsOf(
    const QRect& cellRect, const QModelIndex& index) const
{
    return OperationIconRects(cellRect, index);
}

void CMoreRightPixmapDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!painter)
        return;
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const auto* view = qobject_cast<const CTableView*>(option.widget);
    // The view decides which cells take the hover look, and only the cell
    // under the mouse takes it.
    const bool hovered = view && view->HoverIndex() == index && view->isHoverIndex(index);
    if (view)
        opt.state.setFlag(QStyle::State_MouseOver, hovered);
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();

    const QVector<IconRect> icons = IconRectsOf(opt.rect, index);
    if (icons.isEmpty()) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, option.widget);
        return;
    }
    // The panel spans the cell; text and decoration keep left of the icons.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, option.widget);
    QStyleOptionViewItem content(opt);
    // In a cell too narrow for both, the width left drops to zero or below and only the icons are
    // drawn.
    content.rect.setRight(icons.front().second.left() - kIconMargin);
    if (content.rect.width() > 0)
        style->drawControl(QStyle::CE_ItemViewItem, &content, painter, option.widget);

    const QIcon::Mode idle = opt.state & QStyle::State_Enabled ? QIcon::Normal : QIcon::Disabled;
    for (const IconRect& icon : icons) {
        // hovered implies a non-null view, so HoverPos() is not reached in other widgets.
        const bool active = hovered && icon.second.contains(view->HoverPos());
        IconFromRoleValue(index.data(icon.first)).paint(painter, icon.second, Qt::AlignCenter,
            active ? QIcon::Active : idle);
    }
}

QSize CMoreRightPixmapDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const int icons = OperationIconsWidth(index);
    if (icons > 0) {
        size.rwidth() += icons;
        // A cell with icons is at least 24 pixels high, the icon side and 4 to spare.
        size.setHeight(qMax(size.height(), kIconSide + 4));
    }
    return size;
}

} // namespace Glimmet
