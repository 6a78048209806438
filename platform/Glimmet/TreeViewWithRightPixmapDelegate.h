#pragma once

// Item delegate of the toolkit's trees: the operation icons of a node (roles
// OperationIcon1Role to OperationIcon5Role) stand at the right of the row
// while the mouse is over the row or the row is selected; a click on one is
// told as SignalClicked with the icon's role, and the icon's tip (role + 30)
// shows when the mouse rests on it.

#include <QtCore/QModelIndex>
#include <QtWidgets/QStyledItemDelegate>

#include "platform/Glimmet/ItemDataRole.h"

namespace Glimmet {

class CTreeViewWithRightPixmapDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTreeViewWithRightPixmapDelegate)

public:
    explicit CTreeViewWithRightPixmapDelegate(QObject* parent = nullptr);
    ~CTreeViewWithRightPixmapDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    // The icon role under `pos` in a row drawn in `rowRect`, or 0.
    static int IconRoleAt(const QRect& rowRect, const QModelIndex& index, const QPoint& pos);
    // Whether the icons of a row show in that drawing state.
    static bool IconsShown(const QStyleOptionViewItem& option);

    // The group tree's marking of its selected rows: while on, a row the
    // delegate draws as selected gets a mark line at its left edge.
    void SetGroupTreeSelectionMark(bool on) { m_bGroupTreeSelectionMark = on; }
    bool GroupTreeSelectionMark() const { return m_bGroupTreeSelectionMark; }

signals:
    void SignalClicked(const QModelIndex& index, Glimmet::CItemDataRole role);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

private:
    void paintMarks(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    bool m_bGroupTreeSelectionMark = false;
};

} // namespace Glimmet
