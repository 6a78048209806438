/*
 * Turns buttons, menus, row icons, drops and committed names into requests to the group manager
 * interface, and reports the tree's current row to the page as a group GUID plus a child kind.
 * prepareGroupModel loads the model with the pane's slots disconnected, and installGroupModel must
 * follow on the application thread to connect them. A cached permission flag gates menus, buttons
 * and naming, and is read again after a frame-update notice. Creating a group spans the request,
 * the arrival of its row and the first name committed in its editor, linked by a pending flag and
 * the new GUID.
 */
#include "src/Calvia/FW/resources/GroupResourceTreeView.h"

#include <algorithm>

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtGui/QCursor>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtWidgets/QMenu>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Dorvane/EncodeLogicModel.h"
#include "platform/Dorvane/GroupMgrInterface.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/File.h"
#include "platform/Glimmet/LocationViewWidget.h"
#include "platform/Glimmet/Menu.h"
#include "platform/Glimmet/ToolTip.h"
#include "platform/Glimmet/WaitWatcher.h"
#include "platform/Glimmet/WarningDlg.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "src/Calvia/FW/resources/CAddGroup.h"
#include "src/Calvia/FW/resources/GroupResModel.h"
#include "src/Calvia/FW/resources/GroupTreeView.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"

#include "ui_UiGroupResourceTreeView.h"

namespace clientframework {

namespace {

constexpr int kKindRole = Dorvane::LogicElementKindRole;
constexpr int kGroupIdRole = Dorvane::LogicGroupIdRole;
constexpr int kGroupNameRole = 660;
// Kind of a top-level group row; deletion and selectChildByType act only on a current row of this
// kind.
constexpr int kGroupKind = 1;
constexpr int kEncodingChannelKind = 3;

// Tests that the row carries the GUID role at all; the GUID itself may still be empty, so callers
// that send it check that separately.
bool hasGroupId(const QModelIndex& index)
{
    return index.isValid() && index.data(kGroupIdRole).isValid();
}

// Gives an empty string for an invalid index or a row without the role, which callers treat as "no
// group".
std::string groupIdOf(const QModelIndex& index)
{
    return index.data(kGroupIdRole).toString().toStdString();
}

} // namespace

CGroupResourceTreeView::CGroupResourceTreeView(QWidget* parent)
    : QFrame(parent)
    , m_pUi(new Ui::UiGroupResourceTreeView)
{
    // The queued SignalClicked connection below stores its arguments in an event, so Qt must know
    // the role type at run time.
    qRegisterMetaType<Glimmet::CItemDataRole>("Glimmet::CItemDataRole");
    qRegisterMetaType<std::string>("orvo7731::StrGUID");
    m_pUi->setupUi(this);
    // The border picture comes from the skin.
    m_pUi->widget->setStyleSheet(
        Glimmet::CFile::ReadAll(QStringLiteral(":/Orvo7731/Qss/Qss/GroupTrees/GroupTrees.qss")));
    // Paired with SyncUnregisterObserver in the destructor.
    CSwitchUserMgr::Instance()->RegisterObserver(this);
    // onNotify only emits this signal. The default connection type runs the slot on the pane's
    // thread even if the notice is raised on another one.
    connect(this, &CGroupResourceTreeView::signalUpdateFramePermession, this,
        &CGroupResourceTreeView::onUpdateFramePermession);

    m_pGroupMgrInterface = new Dorvane::CGroupMgrInterface(std::make_shared<quarrin::CGroupManagerDeletage>(),
        std::make_shared<quarrin::CDeviceManagerDelegate>(), this);
    // Must be read before setDragEnabled below, which takes its first value from the flag.
    m_bOperatePermission = groupPermission();

    CGroupTreeView* tree = m_pUi->m_pGroupTreeView;
    tree->CloseDefaultContextMenu(true);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setAcceptDrops(true);
    tree->setTopLevelDragEnabled(true);
    tree->setDragFormat(QStringLiteral("application/x-qabstractitemmodeldatalist"));
    tree->setDragDropMode(QAbstractItemView::DragDrop);
    tree->setDragEnabled(m_bOperatePermission);
    // Of the user's own gestures only the edit key opens an editor; the menu, the icon and a new
    // group's row call edit() directly, which ignores the triggers.
    tree->setEditTriggers(QAbstractItemView::EditKeyPressed);

    connect(tree, &CGroupTreeView::SignalDrop, this, &CGroupResourceTreeView::OnDrop);
    // Queued so that the tree has finished handling the click before the slot runs, since the slot
    // may open a confirmation dialog and request a deletion.
    connect(tree, &CGroupTreeView::SignalClicked, this, &CGroupResourceTreeView::onGroupTreeItemDeleteRectClicked,
        Qt::QueuedConnection);
    connect(tree, &CGroupTreeView::SignalItemRightClicked, this, &CGroupResourceTreeView::OnGroupTreeItemRightClicked);
    // The row's editor commits the typed name; the model keeps no edit text,
    // so the name is read from the editor before it closes.
    connect(tree->itemDelegate(), &QAbstractItemDelegate::commitData, this, [this, tree](QWidget* editor) {
        // The edited row is taken to be the tree's current one, so code that opens an editor
        // should make its row current first. A missing editor counts as an empty name, which is
        // refused.
        onGroupNameEditingFinished(tree->currentIndex(), editor ? editor->property("text").toString() : QString());
    });

    buildMenus();
    m_pUi->m_pLocationViewWidget->SetView(tree);
    // The signal is emitted from the worker of the bulk deletion, which waits until the slot has
    // returned. Emitting it on the pane's own thread would deadlock.
    connect(this, &CGroupResourceTreeView::SignalDeleteGroup, this, &CGroupResourceTreeView::onDeleteGroup,
        Qt::BlockingQueuedConnection);
}

CGroupResourceTreeView::~CGroupResourceTreeView()
{
    // The tree, its open editor and the model go after this body with the
    // pane's children; none of their signals may reach the pane then.
    CGroupTreeView* tree = m_pUi->m_pGroupTreeView;
    // Cuts the commitData connection, whose handler would otherwise read m_pUi after it is
    // deleted.
    tree->itemDelegate()->disconnect(this);
    if (QAbstractItemModel* model = tree->model())
        model->disconnect(this);
    if (QItemSelectionModel* selection = tree->selectionModel())
        selection->disconnect(this);
    // Deleted here rather than left to the QObject parent; a deleted child removes itself from its
    // parent, so it is not deleted twice. The null pointer then makes the slots that test it skip
    // their request.
    delete m_pGroupMgrInterface;
    m_pGroupMgrInterface = nullptr;
    CSwitchUserMgr::Instance()->SyncUnregisterObserver(this);
    // Frees only the struct of pointers; the widgets themselves are children of the pane and go
    // with it. It comes last because the steps above reach the tree through it.
    delete m_pUi;
}

CGroupTreeView* CGroupResourceTreeView::treeView() const
{
    return m_pUi->m_pGroupTreeView;
}

// Without a permission manager the answer is no permission.
bool CGroupResourceTreeView::groupPermission()
{
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    return permissions
        && permissions->verityFunPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncGroupManagement, this, Dorvane::kShowNoPrivilegeNone);
}

// Appends the pane's actions to the tree's own menu, behind a separator, and makes a separate menu
// for the rows below a group. Call it once: only the camera menu is guarded against being built
// again.
void CGroupResourceTreeView::buildMenus()
{
    m_pGroupMenu = m_pUi->m_pGroupTreeView->GetMenu();
    m_pGroupMenu->addSeparator();
    m_pActMoveUp = m_pGroupMenu->addAction(tr("MoveUp"));
    m_pActMoveDown = m_pGroupMenu->addAction(tr("MoveDown"));
    m_pActNew = m_pGroupMenu->addAction(tr("New"));
    m_pActRename = m_pGroupMenu->addAction(tr("Rename"));
    m_pActRemove = m_pGroupMenu->addAction(tr("Remove"));
    for (QAction* action : { m_pActMoveUp, m_pActMoveDown, m_pActNew, m_pActRename, m_pActRemove }) {
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, &CGroupResourceTreeView::OnMenuTriggered);
    }
    if (!m_pCameraMenu) {
        m_pCameraMenu = new Glimmet::CMenu(this);
        m_pActUpdateCameraName = m_pCameraMenu->addAction(tr("UpdateCameraName"));
        connect(m_pActUpdateCameraName, &QAction::triggered, this, &CGroupResourceTreeView::OnMenuTriggered);
    }
}

void CGroupResourceTreeView::onNotify(const CSwitchUserMgrObserver::Param& param)
{
    if (param.kind == CSwitchUserMgrObserver::kUpdateFrame)
        emit signalUpdateFramePermession();
}

// Dragging is a switch held by the view, so it has to be set again here; menus and buttons look at
// the flag when they are used.
void CGroupResourceTreeView::onUpdateFramePermession()
{
    m_bOperatePermission = groupPermission();
    m_pUi->m_pGroupTreeView->setDragEnabled(m_bOperatePermission);
}

void CGroupResourceTreeView::OnGroupTreeItemRightClicked(QModelIndex miIndex)
{
    if (!miIndex.isValid())
        return;
    // Child rows and rows without a GUID get the camera menu, and only with the permission;
    // top-level groups get the group menu in either case.
    if (!hasGroupId(miIndex) || miIndex.parent().isValid()) {
        if (m_pCameraMenu && m_bOperatePermission)
            m_pCameraMenu->popup(QCursor::pos());
        return;
    }
    const QList<QAction*> actions = m_pGroupMenu->actions();
    if (m_bOperatePermission) {
        // Undoes what an earlier right click disabled before the limits of this row are applied.
        for (QAction* action : actions)
            action->setEnabled(true);
        // Counts the top-level rows. With 3 groups, row 0 loses MoveUp and row 2 loses MoveDown (2
        // + 1 == 3); a single group loses both.
        const int rows = miIndex.model()->rowCount();
        if (miIndex.row() == 0)
            m_pActMoveUp->setEnabled(false);
        if (miIndex.row() + 1 == rows)
            m_pActMoveDown->setEnabled(false);
    } else {
        // Without the permission only the first two entries of the menu stay usable. The pane's
        // own actions are appended behind a separator, so changing the order of the menu changes
        // what such a user can do.
        for (int i = 0; i < actions.size(); ++i)
            actions.at(i)->setEnabled(i < 2);
    }
    m_pUi->m_pGroupTreeView->OnShowMenu(QCursor::pos());
}

// Tells the actions apart by sender(), so it works only when run by a signal. It acts on the
// current row, not on the position of the click, and hands a sender it does not know to the tree.
void CGroupResourceTreeView::OnMenuTriggered()
{
    QObject* action = sender();
    const QModelIndex current = m_pUi->m_pGroupTreeView->currentIndex();
    if (action == m_pActMoveUp)
        moveCurrentTo(current.row() - 1);
    else if (action == m_pActMoveDown)
        moveCurrentTo(current.row() + 1);
    else if (action == m_pActNew)
        onAddGroupBtnClicked();
    else if (action == m_pActRename)
        m_pUi->m_pGroupTreeView->edit(current);
    else if (action == m_pActRemove)
        removeCurrentGroup();
    else if (action == m_pActUpdateCameraName)
        updateCameraNames();
    else
        m_pUi->m_pGroupTreeView->OnMenuTriggered();
}

// An invalid index changes nothing, so callers can pass model->index(row, 0) without checking the
// row. Setting the current index also selects the row, which leads to OnGroupTreeSelectionChanged
// and so to the page.
void CGroupResourceTreeView::makeCurrent(const QModelIndex& index)
{
    if (index.isValid() && m_pUi->m_pGroupTreeView->selectionModel())
        m_pUi->m_pGroupTreeView->setCurrentIndex(index);
}

void CGroupResourceTreeView::moveCurrentTo(int row)
{
    const std::string guid = groupIdOf(m_pUi->m_pGroupTreeView->currentIndex());
    // The sign is tested before the cast, because -1 (MoveUp on row 0, or no current row) would
    // become a huge unsigned position.
    if (!guid.empty() && row >= 0)
        m_pGroupMgrInterface->changeGroupOrder(guid, static_cast<unsigned int>(row));
    if (m_pGroupModel)
        makeCurrent(m_pGroupModel->index(row, 0));
}

// Only the result 1 counts as consent; any other result keeps the groups.
bool CGroupResourceTreeView::confirmDeletion()
{
    return Glimmet::CWarningDlg::CheckMessageInfo(tr("Information"),
               tr("TheOperationWillDeleteAllTheResourcesInTheGroupAreYouSureToDelete"), this, QPixmap())
        == 1;
}

void CGroupResourceTreeView::removeCurrentGroup()
{
    const QModelIndex current = m_pUi->m_pGroupTreeView->currentIndex();
    if (!current.isValid())
        return;
    // A child row is not deleted and asks nothing; the tree then just returns to the first group.
    // A refused confirmation leaves the current row where it is.
    if (current.data(kKindRole).toInt() == kGroupKind) {
        if (!confirmDeletion())
            return;
        const std::string guid = groupIdOf(current);
        if (!guid.empty())
            m_pGroupMgrInterface->deleteGroup(guid, current.data(kGroupNameRole).toString());
    }
    if (m_pGroupModel)
        makeCurrent(m_pGroupModel->index(0, 0));
}

void CGroupResourceTreeView::updateCameraNames()
{
    const QModelIndex current = m_pUi->m_pGroupTreeView->currentIndex();
    if (!current.isValid() || !current.parent().isValid())
        return;
    // The request needs the group's GUID, so it is taken from the parent; the current row only has
    // to be an encoding-channel node.
    const std::string guid = groupIdOf(current.parent());
    if (guid.empty() || current.data(kKindRole).toInt() != kEncodingChannelKind)
        return;
    m_pGroupMgrInterface->syncGroupElementName(guid, orvo7731::IElement::ElementType(1), {}, this);
}

void CGroupResourceTreeView::onAddGroupBtnClicked()
{
    // The request only asks for a group; its row arrives later through OnRowsInserted. Without a
    // model there would be no such row, so nothing is requested.
    if (!m_pGroupModel || !m_bOperatePermission || !m_pGroupMgrInterface->createDefaultGroup())
        return;
    // Marks the next inserted group row as the one to name. Clearing the GUID forgets an earlier
    // new group that was never given a name.
    m_bNewGroupPending = true;
    m_strNewGroupGUID.clear();
}

// Handles top-level rows only, and of a batch only the first. An inserted group becomes current
// even if it was not requested here; the editor opens only while a request is pending.
void CGroupResourceTreeView::OnRowsInserted(const QModelIndex& miParent, int iFirst, int)
{
    if (miParent.isValid() || !m_pGroupModel)
        return;
    const QModelIndex row = m_pGroupModel->index(iFirst, 0);
    if (!hasGroupId(row))
        return;
    // Must come before edit(), because the commit handler takes the name for the tree's current
    // row.
    makeCurrent(row);
    if (m_bNewGroupPending) {
        m_pUi->m_pGroupTreeView->edit(row);
        // Used up by one row, so groups that arrive later do not open an editor. The GUID is kept
        // for onGroupNameEditingFinished, which reports the first name as that of a new group.
        m_bNewGroupPending = false;
        m_strNewGroupGUID = groupIdOf(row);
    }
}

void CGroupResourceTreeView::onGroupNameEditingFinished(const QModelIndex& miIndex, const QString& newName)
{
    if (!m_bOperatePermission || !miIndex.isValid())
        return;
    const std::string guid = groupIdOf(miIndex);
    if (guid.empty())
        return;
    if (newName.isEmpty()) {
        // visualRect is in viewport coordinates, hence the mapping through the viewport. Nothing
        // is sent and m_strNewGroupGUID stays, so the next commit still counts as the first
        // naming.
        const QRect rect = m_pUi->m_pGroupTreeView->visualRect(miIndex);
        Glimmet::CToolTip::ShowText(
            m_pUi->m_pGroupTreeView->viewport()->mapToGlobal(rect.topLeft()), tr("TheNameIsRequired"), nullptr);
        return;
    }
    // A refused empty name does not count as the new group's naming: the
    // first name actually sent is.
    const bool newGroup = guid == m_strNewGroupGUID;
    if (newGroup)
        m_strNewGroupGUID.clear();
    const QString oldName = miIndex.data(Qt::DisplayRole).toString();
    if (m_pGroupMgrInterface)
        m_pGroupMgrInterface->modifyGoupName(guid, newName, oldName, newGroup);
}

void CGroupResourceTreeView::onGroupTreeItemDeleteRectClicked(
    QModelIndex miIndex, Glimmet::CItemDataRole enumItemDataRole)
{
    if (!m_bOperatePermission)
        return;
    if (enumItemDataRole == Glimmet::OperationIcon1Role) {
        m_pUi->m_pGroupTreeView->edit(miIndex);
    } else if (enumItemDataRole == Glimmet::OperationIcon2Role) {
        // removeCurrentGroup works on the current row, so the row whose icon was clicked must
        // become current first.
        makeCurrent(miIndex);
        removeCurrentGroup();
    }
}

void CGroupResourceTreeView::onCreateGroupByDeviceBtnClicked()
{
    if (!m_bOperatePermission)
        return;
    // A page left from an earlier opening is replaced, so the device list is read afresh each
    // time. Closing the page only hides its overlay; the object stays until the next opening or
    // its owner's end.
    delete m_pAddGroup;
    m_pAddGroup = new CAddGroup(m_pGroupMgrInterface, this);
    connect(m_pAddGroup, &CAddGroup::signalClosed, this, [] {
        CMainWindowManager::Instance()->hideOverlayFrame(QStringLiteral("MaintanceAndManagement"), QString());
    });
    m_pAddGroup->initDeviceList();
    CMainWindowManager::Instance()->showOverlayFrame(tr("CreateGroupByDeviceName"), m_pAddGroup,
        QStringLiteral("MaintanceAndManagement"), m_pAddGroup->width(), QString());
}

// Deletes the selected top-level groups after one confirmation. GUIDs and names are collected
// first, so the later loop does not depend on indexes that change as rows go.
void CGroupResourceTreeView::onDeleteGroupBtnClicked()
{
    QItemSelectionModel* selection = m_pUi->m_pGroupTreeView->selectionModel();
    if (!m_bOperatePermission || !m_pGroupModel || !selection)
        return;
    QModelIndexList rows = selection->selectedRows(0);
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> guids;
    QStringList names;
    // Walks from the bottom row up: a selection of rows 1, 4 and 2 is sorted to 1, 2, 4 and
    // deleted as 4, 2, 1, so a removal does not shift the groups still to come.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (!hasGroupId(*it) || it->parent().isValid())
            continue;
        guids.push_back(groupIdOf(*it));
        const QVariant name = it->data(kGroupNameRole);
        // Adds an entry even when the row has no name, because the two lists are matched by
        // position and must have equal length.
        names << (name.isValid() ? name.toString() : QString());
    }
    // The emptiness test comes first, so a selection without groups shows no question.
    if (guids.empty() || !confirmDeletion())
        return;
    // Kept in members because the task given to the wait dialog reads them through this.
    m_listDeleteGroupGUID = guids;
    m_listDeleteGroupName = names;
    Glimmet::CWaitWatcher::Run(
        this, QStringLiteral(":/Glimmet/Dialog/Images/Dialog/Loading.gif"), tr("Processing"),
        [this] {
            if (m_listDeleteGroupGUID.size() != static_cast<size_t>(m_listDeleteGroupName.size()))
                return;
            // Each emission blocks until onDeleteGroup has returned on the pane's thread, so the
            // groups are deleted one after another in list order.
            for (size_t i = 0; i < m_listDeleteGroupGUID.size(); ++i)
                emit SignalDeleteGroup(m_listDeleteGroupGUID[i], m_listDeleteGroupName.at(static_cast<int>(i)));
        },
        true);
}

void CGroupResourceTreeView::onDeleteGroup(orvo7731::StrGUID strGroupGUID, QString strGroupName)
{
    if (m_pGroupMgrInterface)
        m_pGroupMgrInterface->deleteGroup(strGroupGUID, strGroupName);
}

// Reorders the selected groups after a drop. iParent -1 means a drop between top-level rows at
// position iChild; a drop onto a row changes nothing.
void CGroupResourceTreeView::OnDrop(int iChild, int iParent)
{
    if (!m_pGroupModel)
        return;
    // Limits the position to the last row: with 5 groups a drop below the end gives iChild 5 and
    // target 4. An empty model gives -1, which the index test below rejects.
    const int target = iParent == -1 ? std::min(iChild, m_pGroupModel->rowCount() - 1) : iParent;
    if (!m_pGroupModel->index(target, 0).isValid())
        return;
    QItemSelectionModel* selection = m_pUi->m_pGroupTreeView->selectionModel();
    if (iParent != -1 || !selection || !selection->hasSelection())
        return;
    QModelIndexList rows = selection->selectedRows(0);
    std::sort(rows.begin(), rows.end());
    int i = target;
    for (const QModelIndex& row : rows) {
        if (row.parent().isValid())
            continue;
        const std::string guid = groupIdOf(row);
        // Moving up, each group takes the next position: rows 3 and 4 dropped at 1 ask for 1 and
        // 2. Moving down, the position stays: rows 0 and 1 dropped at 4 both ask for 4. A row
        // already at the position sends nothing.
        if (i < row.row()) {
            m_pGroupMgrInterface->changeGroupOrder(guid, static_cast<unsigned int>(i));
            ++i;
        } else if (row.row() < i) {
            m_pGroupMgrInterface->changeGroupOrder(guid, static_cast<unsigned int>(i));
        }
    }
    // Uses the unlimited iChild, so after a drop below the last row there is no such index and the
    // selection is cleared instead.
    const QModelIndex current = m_pGroupModel->index(iChild, 0);
    if (current.isValid())
        makeCurrent(current);
    else
        selection->clear();
}

// Reports the current row, not the whole selection. A group gives its GUID and -1, its
// encoding-channel node gives the same GUID and 3, and no current row gives an empty GUID and -1.
// A row whose group has no GUID reports nothing.
void CGroupResourceTreeView::OnGroupTreeSelectionChanged()
{
    QModelIndex current = m_pUi->m_pGroupTreeView->currentIndex();
    if (!current.isValid()) {
        emit SignalGroupResourceItemClicked(std::string(), -1);
        return;
    }
    int kind = -1;
    if (current.parent().isValid()) {
        kind = current.data(kKindRole).toInt();
        current = current.parent();
    }
    if (!hasGroupId(current))
        return;
    emit SignalGroupResourceItemClicked(groupIdOf(current), kind);
}

void CGroupResourceTreeView::OnRowsRemoved(const QModelIndex& miParent, int, int)
{
    if (miParent.isValid())
        return;
    // When the current row is removed, Qt moves the current index to a remaining row without
    // selecting it. Setting it again selects that row, and the selection change brings the page
    // along.
    const QModelIndex current = m_pUi->m_pGroupTreeView->currentIndex();
    if (current.isValid())
        m_pUi->m_pGroupTreeView->setCurrentIndex(current);
}

bool CGroupResourceTreeView::prepareGroupModel()
{
    CGroupTreeView* tree = m_pUi->m_pGroupTreeView;
    if (QAbstractItemModel* model = tree->model()) {
        // While the model reloads, its row signals must not reach the pane: OnRowsInserted would
        // make the loaded groups current and touch the tree, possibly from a worker thread.
        // installGroupModel connects them again.
        disconnect(model, &QAbstractItemModel::rowsInserted, this, &CGroupResourceTreeView::OnRowsInserted);
        disconnect(model, &QAbstractItemModel::rowsRemoved, this, &CGroupResourceTreeView::OnRowsRemoved);
        if (QItemSelectionModel* selection = tree->selectionModel())
            disconnect(selection, &QItemSelectionModel::selectionChanged, this,
                &CGroupResourceTreeView::OnGroupTreeSelectionChanged);
    }
    // Later calls keep the same model and only read its groups again, so pointers handed out by
    // groupModel() stay valid.
    if (m_pGroupModel)
        return m_pGroupModel->load();
    // Group rows with their encoding-channel node; the cameras are the
    // page's table. Made without parent: this may run on a worker thread, where a parent of
    // the GUI thread cannot be set; installGroupModel gives it the pane.
    auto* model = new CGroupResModel(Dorvane::LogicNodeParam{0, 0, std::string(), 1, 0, 0, 1}, nullptr);
    // Has to happen on the thread that made the model, since Qt lets an object be moved only from
    // its own thread, and only while it has no parent.
    model->moveToThread(QCoreApplication::instance()->thread());
    m_pGroupModel = model;
    return model->isLoaded();
}

void CGroupResourceTreeView::installGroupModel()
{
    // Does nothing before prepareGroupModel has made a model, or when called from another thread.
    if (!m_pGroupModel || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    // The cast reaches QObject::parent(), which an item model's own parent(index) can hide.
    if (!static_cast<QObject*>(m_pGroupModel)->parent())
        m_pGroupModel->setParent(this);
    CGroupTreeView* tree = m_pUi->m_pGroupTreeView;
    // Must come before the selection connection below, because the view creates its selection
    // model when it gets a model.
    tree->setModel(m_pGroupModel);
    // Unique, so installing again without a prepareGroupModel in between does not make the slot
    // run twice per signal.
    connect(m_pGroupModel, &QAbstractItemModel::rowsInserted, this, &CGroupResourceTreeView::OnRowsInserted,
        Qt::UniqueConnection);
    connect(m_pGroupModel, &QAbstractItemModel::rowsRemoved, this, &CGroupResourceTreeView::OnRowsRemoved,
        Qt::UniqueConnection);
    connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &CGroupResourceTreeView::OnGroupTreeSelectionChanged, Qt::UniqueConnection);
    // Called directly because setting a model need not change the selection, and the page would
    // then get no first report.
    OnGroupTreeSelectionChanged();
}

std::string CGroupResourceTreeView::getCurrentGroupGuid() const
{
    QModelIndex current = m_pUi->m_pGroupTreeView->currentIndex();
    if (!current.isValid())
        return std::string();
    if (current.parent().isValid())
        current = current.parent();
    return groupIdOf(current);
}

int CGroupResourceTreeView::getCurrentChildType() const
{
    const QModelIndex current = m_pUi->m_pGroupTreeView->currentIndex();
    return current.isValid() && current.parent().isValid() ? current.data(kKindRole).toInt() : -1;
}

// childType describes the first selected index only; it is -1 when that is a group or nothing is
// selected. Without a selection model the list is empty.
void CGroupResourceTreeView::getSelectedIndexes(QModelIndexList& indexes, int& childType) const
{
    QItemSelectionModel* selection = m_pUi->m_pGroupTreeView->selectionModel();
    indexes = selection ? selection->selectedIndexes() : QModelIndexList();
    childType = !indexes.isEmpty() && indexes.first().isValid() && indexes.first().parent().isValid()
        ? indexes.first().data(kKindRole).toInt()
        : -1;
}

// Does nothing when a child row is already current, or when the group has no child of that kind;
// the current row then stays.
void CGroupResourceTreeView::selectChildByType(int type)
{
    const QModelIndex current = m_pUi->m_pGroupTreeView->currentIndex();
    if (!current.isValid() || current.data(kKindRole).toInt() != kGroupKind)
        return;
    const QAbstractItemModel* model = current.model();
    for (int row = 0; row < model->rowCount(current); ++row) {
        const QModelIndex child = model->index(row, 0, current);
        if (child.data(kKindRole).toInt() == type) {
            makeCurrent(child);
            return;
        }
    }
}

} // namespace clientframework
