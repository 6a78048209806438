#pragma once

// A titled tree of groups and their channels with a find field above it,
// over the UI data library's encode logic model. The file browsers place it
// in their forms and read its current row and model.

#include <QtCore/QItemSelection>
#include <QtCore/QModelIndex>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QAction;

namespace Ui {
class CTreeViewWidgetClass;
}

namespace Glimmet {
class CMenu;
}

namespace Dorvane {
class CEncodeLogicModel;
class CExpandTreeView;
} // namespace Dorvane

class CTreeViewWidget : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTreeViewWidget)

public:
    explicit CTreeViewWidget(QWidget* parent = nullptr);
    ~CTreeViewWidget() override;

    // Shows the model (not owned) and makes its first row current; a null
    // model is only forgotten, the tree keeps showing the old one.
    void setModel(Dorvane::CEncodeLogicModel* model);
    Dorvane::CEncodeLogicModel* getModel() const;
    void setTitle(const QString& title);
    QString title() const;
    void setTitleVisible(bool visible);
    QModelIndex currentIndex() const;
    QModelIndexList selectedIndexes() const;
    void setCurrentIndex(const QModelIndex& index);
    // As setCurrentIndex, but an invalid index changes nothing.
    void setValidCurrentIndex(const QModelIndex& index);
    void setExpanded(const QModelIndex& index, bool expanded);
    // Tells SignalCurrentIndexChanged with the current index.
    void notifyCurrentIndex();
    Dorvane::CExpandTreeView* treeView() const;

    // The two menus, null until the first right click on a row.
    Glimmet::CMenu* itemMenu() const { return m_pItemMenu; }
    Glimmet::CMenu* groupMenu() const { return m_pGroupMenu; }

signals:
    void SignalCurrentIndexChanged(QModelIndex miIndex);
    void SignalItemDoubleClicked(QModelIndex miIndex);

public slots:
    // A channel row double-clicked while it is the only selected row.
    void GroupDoubleClicked(QModelIndex miIndex);
    void OnDrop(int, int);
    void OnSlotSelectionChanged(QItemSelection selected, QItemSelection deselected);
    // Shows the channel menu or the group menu of a row at the cursor.
    void ItemRightClicked(QModelIndex& miItem);
    void OnMenuTriggered();

private:
    void buildMenus();
    // Enables "Modify" only when exactly one row is selected.
    void enableEntries(QAction* modify, QAction* remove, QAction* updateName);

    // Channel rows: Modify, Remove, UpdateCameraName.
    Glimmet::CMenu* m_pItemMenu = nullptr;
    QAction* m_pItemModify = nullptr;
    QAction* m_pItemRemove = nullptr;
    QAction* m_pItemUpdateName = nullptr;
    // Group rows: ExpandAll, CollapseAll, Modify, Remove, UpdateCameraName.
    Glimmet::CMenu* m_pGroupMenu = nullptr;
    QAction* m_pGroupExpandAll = nullptr;
    QAction* m_pGroupCollapseAll = nullptr;
    QAction* m_pGroupModify = nullptr;
    QAction* m_pGroupRemove = nullptr;
    QAction* m_pGroupUpdateName = nullptr;
    Ui::CTreeViewWidgetClass* m_pUi = nullptr;
    QPointer<Dorvane::CEncodeLogicModel> m_pModel;
};
