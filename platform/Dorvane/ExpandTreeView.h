#pragma once

#include <QtWidgets/QTreeView>

class QAction;
class QMenu;

namespace Dorvane {

// A tree view that shows its model fully expanded: every branch is opened
// when the model is set, reset or gains rows. It has a menu of its own
// ("ExpandAll", "CollapseAll") that a derived view may extend and show, and
// it tells a double click with the row.
class CExpandTreeView : public QTreeView {
    Q_OBJECT

public:
    explicit CExpandTreeView(QWidget* parent = nullptr);
    ~CExpandTreeView() override = default;

    void setModel(QAbstractItemModel* model) override;

    // With true the view's own context-menu handling is off: a context-menu
    // event is taken and nothing shows (a derived view shows its own menus
    // from its mouse events). False restores the default handling.
    void CloseDefaultContextMenu(bool close);
    bool IsDefaultContextMenuClosed() const { return m_bDefaultMenuClosed; }

    // The tree's own menu, made on first use with its two entries; callers
    // may append entries of their own after them.
    QMenu* GetMenu();
    // Shows the tree's menu at a screen position (without waiting).
    void OnShowMenu(const QPoint& screenPos);
    // Expands (true) or collapses every branch and tells SignalAllExpanded.
    void SetAllExpand(bool expand);

signals:
    void SignalAllExpanded(bool expanded);
    void SignalDoubleClicked(QModelIndex miIndex);

public slots:
    // The tree's handling of its own menu entries (the sender): ExpandAll
    // and CollapseAll; any other sender does nothing.
    void OnMenuTriggered();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void reset() override;

private:
    bool m_bDefaultMenuClosed = false;
    QMenu* m_pMenu = nullptr;
    QAction* m_pActExpandAll = nullptr;
    QAction* m_pActCollapseAll = nullptr;
};

} // namespace Dorvane
