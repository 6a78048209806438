#pragma once

#include <QtWidgets/QTreeView>

namespace Dorvane {

// A tree view that shows its model fully expanded: every branch is opened
// when the model is set, reset or gains rows.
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

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void reset() override;

private:
    bool m_bDefaultMenuClosed = false;
};

} // namespace Dorvane
