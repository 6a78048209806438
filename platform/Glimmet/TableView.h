#pragma once

// The toolkit's list of rows: a tree view without root decoration, for
// one-level models (user lists, permission lists, device lists). Its cells
// show the operation icons of the roles OperationIcon1Role to
// OperationIcon5Role (drawn by CMoreRightPixmapDelegate, the view's
// delegate unless another is set); an icon shows the tool tip of its
// OperationTip role and a click on it is told as SignalClicked with the
// icon's role. The current index follows the click, as on any cell.

#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Glimmet/TreeView.h"

namespace Glimmet {

class CTableView : public CTreeView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTableView)

public:
    explicit CTableView(QWidget* parent = nullptr);
    ~CTableView() override = default;

    // Whether `index` takes the hover look while the mouse is over it: by
    // default the cells with operation icons, so that the icon under the
    // mouse lights up.
    virtual bool isHoverIndex(const QModelIndex& index) const;
    // The cell under the mouse and the mouse's viewport position.
    QModelIndex HoverIndex() const { return m_hoverIndex; }
    QPoint HoverPos() const { return m_hoverPos; }
    // The role of the operation icon at the viewport position `pos` (0 for
    // none); `index` receives its cell.
    int OperationIconAt(const QPoint& pos, QModelIndex* index = nullptr) const;

signals:
    void SignalClicked(const QModelIndex& index, Glimmet::CItemDataRole role);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void setHover(const QPoint& pos, bool inside);

    QPersistentModelIndex m_hoverIndex;
    QPoint m_hoverPos;
    // The icon that took the last press; a release on it makes the click.
    QPersistentModelIndex m_pressedIndex;
    int m_nPressedRole = 0;
};

} // namespace Glimmet
