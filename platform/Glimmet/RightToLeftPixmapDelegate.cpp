#include "platform/Glimmet/RightToLeftPixmapDelegate.h"

#include <utility>

namespace Glimmet {

CRightToLeftPixmapDelegate::CRightToLeftPixmapDelegate(QObject* parent) : CMoreRightPixmapDelegate(parent) {}

QVector<CMoreRightPixmapDelegate::IconRect> CRightToLeftPixmapDelegate::IconRectsOf(
    const QRect& cellRect, const QModelIndex& index) const
{
    // The same places as the base's, handed to the roles in reverse order;
    // the vector stays ordered from left to right.
    QVector<IconRect> rects = OperationIconRects(cellRect, index);
    const int count = rects.size();
    for (int i = 0; i < count / 2; ++i)
        std::swap(rects[i].first, rects[count - 1 - i].first);
    return rects;
}

void CRightToLeftPixmapDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (OperationIconsWidth(index) == 0) {
        CMoreRightPixmapDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem enabled(option);
    enabled.state |= QStyle::State_Enabled;
    CMoreRightPixmapDelegate::paint(painter, enabled, index);
}

} // namespace Glimmet
