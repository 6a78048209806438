#pragma once

// The left pane of the resource-management page: a search line over the tree
// of the user's groups. A user who holds the group permission creates, names
// in place, reorders (menu and drag and drop), deletes and resynchronises
// groups from here. The pane never edits its model: every change goes to the
// group manager interface, and the model changes when the service's push
// comes back; the pane follows the model's row signals (a new group is made
// current with its editor open; a current row is kept after removals).

#include <memory>
#include <string>

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QModelIndex>
#include <QtCore/QStringList>
#include <QtWidgets/QFrame>

#include "platform/Glimmet/ItemDataRole.h"
#include "platform/orvo7731/IAbstractDevice.h"
#include "src/Calvia/FW/logical/SwitchUserMgr.h"

class QAction;
class QMenu;

namespace Ui {
class UiGroupResourceTreeView;
} // namespace Ui

namespace Dorvane {
class CGroupMgrInterface;
} // namespace Dorvane

namespace Glimmet {
class CMenu;
} // namespace Glimmet

namespace clientframework {

class CAddGroup;
class CGroupResModel;
class CGroupTreeView;

class CGroupResourceTreeView : public QFrame, public CSwitchUserMgrObserver {
    Q_OBJECT

public:
    explicit CGroupResourceTreeView(QWidget* parent = nullptr);
    ~CGroupResourceTreeView() override;

    // Makes the group model once (any thread; the model is moved to the
    // application's thread and gets its parent in installGroupModel). True
    // when its groups are read; a model whose read failed reads them again.
    bool prepareGroupModel();
    // Sets the model on the tree (application thread only) and reports the
    // selection once.
    void installGroupModel();

    // The current group's GUID (the parent's for a child row); empty when
    // nothing is current.
    std::string getCurrentGroupGuid() const;
    // The node kind of the current row when it is a child row, else -1.
    int getCurrentChildType() const;
    void getSelectedIndexes(QModelIndexList& indexes, int& childType) const;
    // Makes current the first child of the current group of that node kind.
    void selectChildByType(int type);

    CGroupTreeView* treeView() const;
    CGroupResModel* groupModel() const { return m_pGroupModel; }

    void onNotify(const CSwitchUserMgrObserver::Param& param) override;

signals:
    void signalUpdateFramePermession();
    void SignalGroupResourceItemClicked(orvo7731::StrGUID strGroupGUID, int iChild);
    void SignalDeleteGroup(orvo7731::StrGUID strGroupGUID, QString strGroupName);

public slots:
    void onAddGroupBtnClicked();
    void onDeleteGroupBtnClicked();
    void onCreateGroupByDeviceBtnClicked();

private slots:
    void onUpdateFramePermession();
    void OnGroupTreeSelectionChanged();
    void onGroupTreeItemDeleteRectClicked(QModelIndex miIndex, Glimmet::CItemDataRole enumItemDataRole);
    void OnGroupTreeItemRightClicked(QModelIndex miIndex);
    void OnMenuTriggered();
    void OnDrop(int iChild, int iParent);
    void OnRowsInserted(const QModelIndex& miParent, int iFirst, int iLast);
    void OnRowsRemoved(const QModelIndex& miParent, int iFirst, int iLast);
    void onDeleteGroup(orvo7731::StrGUID strGroupGUID, QString strGroupName);

private:
    // The name typed into a row's editor, when the editor commits.
    void onGroupNameEditingFinished(const QModelIndex& miIndex, const QString& newName);
    bool groupPermission();
    void buildMenus();
    void moveCurrentTo(int row);
    void removeCurrentGroup();
    void updateCameraNames();
    bool confirmDeletion();
    void makeCurrent(const QModelIndex& index);

    Ui::UiGroupResourceTreeView* m_pUi = nullptr;
    CGroupResModel* m_pGroupModel = nullptr;
    Dorvane::CGroupMgrInterface* m_pGroupMgrInterface = nullptr;
    QMenu* m_pGroupMenu = nullptr;
    QAction* m_pActMoveUp = nullptr;
    QAction* m_pActMoveDown = nullptr;
    QAction* m_pActNew = nullptr;
    QAction* m_pActRename = nullptr;
    QAction* m_pActRemove = nullptr;
    Glimmet::CMenu* m_pCameraMenu = nullptr;
    QAction* m_pActUpdateCameraName = nullptr;
    std::vector<std::string> m_listDeleteGroupGUID;
    QStringList m_listDeleteGroupName;
    bool m_bOperatePermission = false;
    CAddGroup* m_pAddGroup = nullptr;
    bool m_bNewGroupPending = false;
    std::string m_strNewGroupGUID;
};

} // namespace clientframework
