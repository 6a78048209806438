#pragma once

// The toolkit's item delegate for cells with operation icons: the icons of
// the roles OperationIcon1Role to OperationIcon5Role stand in a row on the
// right of the cell, the cell's text and decoration take what is left. In a
// CTableView the icon under the mouse is drawn active while the view's hover
// test holds for the cell.

#include <utility>

#include <QtCore/QRect>
#include <QtCore/QVector>
#include <QtWidgets/QStyledItemDelegate>

#include "platform/Glimmet/ItemDataRole.h"

namespace Glimmet {

class CMoreRightPixmapDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMoreRightPixmapDelegate)

public:
    using IconRect = std::pair<CItemDataRole, QRect>;

    explicit CMoreRightPixmapDelegate(QObject* parent = nullptr);
    ~CMoreRightPixmapDelegate() override = default;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the icons of `index` stand in `cellRect`, in role order; a role
    // without a picture takes no place.
    static QVector<IconRect> OperationIconRects(const QRect& cellRect, const QModelIndex& index);
    // Where this delegate draws the icons of `index`: the view's hit test
    // asks it, so a click lands on the icon drawn there.
    virtual QVector<IconRect> IconRectsOf(const QRect& cellRect, const QModelIndex& index) const;
    // The width the icons of `index` take, their margins included; 0 without icons.
    static int OperationIconsWidth(const QModelIndex& index);

    static constexpr int kIconSide = 20;
    static constexpr int kIconSpacing = 8;
    static constexpr int kIconMargin = 8;
};

} // namespace Glimmet
