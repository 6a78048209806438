#pragma once

// The operation-icon delegate of the lists whose first operation is the
// highest icon role (OperationIcon3Role, then 2, then 1): the icons stand on
// the right of the cell in that order from left to right, so a list reads
// "call, edit, delete" whatever roles an icon is kept in. Its lists give
// their own disabled pictures, so the pictures are drawn as given, also in
// a disabled cell.

#include "platform/Glimmet/MoreRightPixmapDelegate.h"

namespace Glimmet {

class CRightToLeftPixmapDelegate final : public CMoreRightPixmapDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CRightToLeftPixmapDelegate)

public:
    explicit CRightToLeftPixmapDelegate(QObject* parent = nullptr);
    ~CRightToLeftPixmapDelegate() override = default;

    QVector<IconRect> IconRectsOf(const QRect& cellRect, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace Glimmet
