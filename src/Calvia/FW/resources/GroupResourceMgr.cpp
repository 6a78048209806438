/*
 * Runs the page that shows the resources of the group or channel node selected in a tree and lets
 * the user import, rename, delete and configure them. A tree click refreshes the buttons, then
 * fills the table or, while it is visible, the import page with the models that the logic model
 * holds for that group. initLogicModel builds the logic model, possibly on a worker thread, and
 * attachGroupTreeModel then adopts it on the GUI thread. Until it exists, code that needs it
 * returns early. Changes go through the group manager interface, and model signals bring the title
 * and the buttons back in line.
 */
#include "src/Calvia/FW/resources/GroupResourceMgr.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QRegExp>
#include <QtCore/QThread>
#include <QtGui/QPixmap>
#include <QtWidgets/QHeaderView>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Dorvane/ElementListModel.h"
#include "platform/Dorvane/EncodeLogicModel.h"
#include "platform/Dorvane/GroupMgrInterface.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Dorvane/RemoteConfigController.h"
#include "platform/Glimmet/CombinationModel.h"
#include "platform/Glimmet/MutilColumnFilterProxyModel.h"
#include "platform/Glimmet/RegExpValidator.h"
#include "platform/Quarrin/DeviceDelegate.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "platform/orvo7731/IElement.h"
#include "src/Calvia/FW/devices/ModifyComDeviceWgt.h"
#include "src/Calvia/FW/resources/DragableTableView.h"
#include "src/Calvia/FW/resources/GroupListModel.h"
#include "src/Calvia/FW/resources/GroupPictures.h"
#include "src/Calvia/FW/resources/GroupResourceTreeView.h"
#include "src/Calvia/FW/resources/GroupTreeView.h"
#include "src/Calvia/FW/resources/ImportResource.h"
#include "src/Calvia/FW/resources/ModifyCameraFrame.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"

#include "ui_UiGroupResourceMgr.h"

namespace clientframework {

namespace {

constexpr int kElementKind = Dorvane::LogicNodeElement;
constexpr int kChannelNodeKind = Dorvane::LogicNodeChannels;
constexpr int kCamera = orvo7731::IElement::ELEMENT_TYPE_CAMERA;
constexpr int kSearchLength = 32;
// Both showing and hiding an overlay name this frame, so the two have to use the same string.
const char* const kHostFrame = "MaintanceAndManagement";

// An invalid index or a role without data gives an empty string, which the callers below treat as
// "no id".
std::string stringOf(const QModelIndex& index, int role)
{
    return index.data(role).toString().toStdString();
}

void showNotice(const QString& text, QWidget* parent)
{
    Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(text, parent, false, false, false, false);
}

void hideOverlay()
{
    CMainWindowManager::Instance()->hideOverlayFrame(QLatin1String(kHostFrame), QString());
}

} // namespace

// Sets up the widgets, the table's model and proxy, and the connections. It does not read the
// groups: that is left to initLogicModel, so the slots connected here have to cope with a null
// logic model.
CGroupResourceMgr::CGroupResourceMgr(QWidget* parent)
    : QFrame(parent)
    , m_pUi(new Ui::UiGroupResourceMgr)
{
    InitGroupPictures();
    // The tree's click signal travels through a queued connection, and Qt has to know an
    // argument's type to copy it into the posted event. The type is looked up by the name written
    // in the signal, so std::string is registered under its alias.
    qRegisterMetaType<std::string>("orvo7731::StrGUID");
    qRegisterMetaType<Glimmet::CItemDataRole>("Glimmet::CItemDataRole");
    const bool named = !objectName().isEmpty();
    const QString name = objectName();
    m_pUi->setupUi(this);
    if (named)
        setObjectName(name);
    // The title is shortened to the label's width, so eventFilter has to hear of the label's
    // resizes.
    m_pUi->m_pLabelTitle->installEventFilter(this);

    m_pGroupMgrInterface = new Dorvane::CGroupMgrInterface(std::make_shared<quarrin::CGroupManagerDeletage>(),
        std::make_shared<quarrin::CDeviceManagerDelegate>(), this);

    m_pTableModel = new CGroupListModel(this);
    m_pTableProxy = new Glimmet::CMutilColumnFilterProxyModel(this);
    m_pTableProxy->setSourceModel(m_pTableModel);
    CDragableTableView* table = m_pUi->m_pCameraTableView;
    table->setModel(m_pTableProxy);
    table->setSortingEnabled(true);
    table->sortByColumn(0, Qt::AscendingOrder);
    // No Qt item role has the value -1. It stands until a header click sets a real role in
    // OnSortCameraTable, and OnGroupResourceItemClicked puts it back for column 0.
    m_pTableProxy->setSortRole(-1);
    // The rows are resources of the shown group only; dragging them out
    // belongs to the import page's tables.
    table->setDragEnabled(false);
    table->setBtnText(tr("Import"));
    const int widths[] = { 60, 160, 120, 260 };
    // The loop's bound has to match the number of widths listed above.
    for (int column = 0; column < 4; ++column)
        table->setColumnWidth(column, widths[column]);
    // Rows keep their places while their check or name changes; a header
    // click sorts again.
    m_pTableProxy->setDynamicSortFilter(false);

    connect(table->header(), &QHeaderView::sectionClicked, this, &CGroupResourceMgr::OnSortCameraTable);
    connect(table, &QAbstractItemView::doubleClicked, this, &CGroupResourceMgr::OnCameraTableViewDoubleClicked);
    connect(table, &Glimmet::CTableView::SignalClicked, this, &CGroupResourceMgr::onElementOperationClicked);
    connect(table, &CDragableTableView::signalBtnClicked, this, &CGroupResourceMgr::onImportBtnClicked);
    // A removed row may have been checked, so the buttons are worked out again; the second
    // rowsRemoved connection below takes care of the title.
    connect(m_pTableModel, &QAbstractItemModel::rowsRemoved, this, &CGroupResourceMgr::onElementRemoved);
    // Resources that reach the shown group after it was chosen (a group made
    // by device name gets its cameras after the group itself) or leave it
    // are counted in the title as well.
    const auto recount = [this] { setTitleCount(m_pTableModel->rowCount()); };
    connect(m_pTableModel, &QAbstractItemModel::rowsInserted, this, recount);
    connect(m_pTableModel, &QAbstractItemModel::rowsRemoved, this, recount);
    connect(m_pTableModel, &QAbstractItemModel::dataChanged, this, &CGroupResourceMgr::onElementTableDataChanged);

    CGroupResourceTreeView* tree = m_pUi->m_pGroupResourceTreeView;
    // Queued, so the slot runs after the tree has finished with the click and reads the selection
    // that the click left behind.
    connect(tree, &CGroupResourceTreeView::SignalGroupResourceItemClicked, this,
        &CGroupResourceMgr::OnGroupResourceItemClicked, Qt::QueuedConnection);
    connect(m_pUi->m_pAddGroupBtn, &QPushButton::clicked, tree, &CGroupResourceTreeView::onAddGroupBtnClicked);
    connect(m_pUi->m_pDeleteGroupBtn, &QPushButton::clicked, tree, &CGroupResourceTreeView::onDeleteGroupBtnClicked);
    connect(m_pUi->m_pBtnCreateGroupByDevice, &QPushButton::clicked, tree,
        &CGroupResourceTreeView::onCreateGroupByDeviceBtnClicked);
    connect(m_pUi->m_pBtnImport, &QPushButton::clicked, this, &CGroupResourceMgr::onImportBtnClicked);
    connect(m_pUi->m_pBtnDelete, &QPushButton::clicked, this, &CGroupResourceMgr::onDeleteBtnClicked);
    connect(m_pUi->m_pBtnUpdateElementName, &QPushButton::clicked, this,
        &CGroupResourceMgr::onUpdateElementNameBtnClicked);

    m_pUi->m_pSearchEdit->setValidator(new Glimmet::CRegExpValidator(kSearchLength, m_pUi->m_pSearchEdit));
    connect(m_pUi->m_pSearchEdit, &Glimmet::CFilterLineEdit::SignalFilterChanged, this,
        &CGroupResourceMgr::OnSearchGroup);

    // Queued, so the buttons are updated on the page's thread whatever thread the notice came
    // from.
    connect(this, &CGroupResourceMgr::signalUpdateFramePermession, this, &CGroupResourceMgr::onUpdateFramePermession,
        Qt::QueuedConnection);
    // Registered last: a notice may follow at once, and the update it sets off needs the
    // connection, the table model and the buttons made above.
    CSwitchUserMgr::Instance()->RegisterObserver(this);
}

CGroupResourceMgr::~CGroupResourceMgr()
{
    // Comes before anything is torn down, because onNotify emits a signal of this object.
    CSwitchUserMgr::Instance()->SyncUnregisterObserver(this);
    // The table lets go of the area models before the logic model (their
    // owner) goes with the page's children.
    if (m_pTableModel)
        m_pTableModel->clearAll();
    // The import page was handed area models of the same logic model through setGroupModels, so it
    // has to drop them as well before that model is deleted.
    if (m_pImportPage)
        m_pImportPage->elementModel()->RemoveAllModels();
    delete m_pGroupMgrInterface;
    m_pGroupMgrInterface = nullptr;
    // Deleted by hand because the model has no parent if attachGroupTreeModel never ran. The
    // delegate it was built on is a member, destroyed after this body, and so outlives it.
    delete m_pLogicModel;
    m_pLogicModel = nullptr;
    // Goes last: rows removed by clearAll above can still reach the recount and button slots,
    // which use the widgets through this pointer. The widgets themselves are children of the page
    // and go with the base class.
    delete m_pUi;
}

CGroupResourceTreeView* CGroupResourceMgr::groupTree() const
{
    return m_pUi->m_pGroupResourceTreeView;
}

CDragableTableView* CGroupResourceMgr::tableView() const
{
    return m_pUi->m_pCameraTableView;
}

// Touches no widget itself, but hands the notice on as a signal. Notices of another kind are
// ignored.
void CGroupResourceMgr::onNotify(const CSwitchUserMgrObserver::Param& param)
{
    if (param.kind == CSwitchUserMgrObserver::kUpdateFrame)
        emit signalUpdateFramePermession();
}

// --- Models -----------------------------------------------------------------

void CGroupResourceMgr::initLogicModel()
{
    if (m_bModelInitialised)
        return;
    // Made without parent: this runs on a worker thread, where a parent of
    // the GUI thread cannot be set; attachGroupTreeModel gives it the page.
    m_pLogicDelegate = std::make_unique<quarrin::CGroupManagerDeletage>();
    // The groups are read before anything is built on them, by this
    // delegate and by the tree's model (which follows a delegate of its
    // own): when the service does not answer either read, nothing is
    // marked, and the next call reads them again rather than leaving the
    // page empty for the rest of the run.
    std::vector<std::shared_ptr<orvo7731::IGroup>> groups;
    // The tree's model is prepared only when the first read succeeded; a failure of either one
    // ends the set-up.
    if (!m_pLogicDelegate->getAllGroups(groups) || !m_pUi->m_pGroupResourceTreeView->prepareGroupModel()) {
        // Read at once, before releasing the delegate runs more code that could replace the last
        // error.
        m_loadError = Base::Error::GetLastError();
        m_pLogicDelegate.reset();
        return;
    }
    auto* model = new Dorvane::CEncodeLogicModel(
        m_pLogicDelegate->GetSharedManager(), nullptr, Dorvane::LogicNodeParam{0, 1, std::string(), 0, 1, 1});
    model->SetDeviceManager(std::make_shared<quarrin::CDeviceManagerDelegate>());
    // An object can be pushed to another thread only from the thread it lives in, so the move has
    // to happen on the thread that made the model. From then on its events are handled on the GUI
    // thread.
    model->moveToThread(QCoreApplication::instance()->thread());
    m_pLogicModel = model;
    connect(m_pLogicModel, &QAbstractItemModel::dataChanged, this, &CGroupResourceMgr::OnModelDataChanged);
    // Set after both reads and the model's construction, so a true flag stands for a finished
    // model and not merely a started one.
    m_bModelInitialised = true;
}

// The GUI-thread half of the set-up: it makes the page the logic model's parent and installs the
// tree's own model. On another thread it does nothing. It can follow a failed initLogicModel,
// since a null logic model is skipped.
void CGroupResourceMgr::attachGroupTreeModel()
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    // The QObject:: qualifier is needed because the item model's parent(index) hides the parent()
    // without arguments. A model that already has a parent is left alone.
    if (m_pLogicModel && !m_pLogicModel->QObject::parent())
        m_pLogicModel->setParent(this);
    m_pUi->m_pGroupResourceTreeView->installGroupModel();
}

// Gives an empty list when there is no logic model, the id is empty or the group is unknown, so
// callers can loop over the result without a check. The models still belong to the logic model and
// must not be deleted by the caller.
QList<QAbstractItemModel*> CGroupResourceMgr::areaModels(const std::string& groupId) const
{
    if (!m_pLogicModel || groupId.empty())
        return {};
    Glimmet::CCombination_Model* area = m_pLogicModel->FindAreaModelByAreaID(groupId);
    return area ? area->GetAllModels() : QList<QAbstractItemModel*>();
}

// Narrows areaModels to the lists whose node kind is the element kind. A model of another class
// fails the cast and is left out.
QList<QAbstractItemModel*> CGroupResourceMgr::channelModels(const std::string& groupId) const
{
    QList<QAbstractItemModel*> channels;
    for (QAbstractItemModel* model : areaModels(groupId)) {
        const auto* list = qobject_cast<Dorvane::CAbstractElementListModel*>(model);
        if (list && list->LogicalNodeKind() == kElementKind)
            channels << model;
    }
    return channels;
}

// An unknown group has an invalid index, whose data converts to an empty name.
QString CGroupResourceMgr::groupName(const std::string& groupId) const
{
    return m_pLogicModel ? m_pLogicModel->GetAreaIndexByAreaID(groupId).data(Dorvane::LogicGroupNameRole).toString()
                         : QString();
}

// Puts the count in brackets at the very end, where setTitleCount and OnModelDataChanged look for
// it. With "Group %1", "Hall" and 3 the result is "Group Hall(3)". An empty text skips the
// placeholder step and leaves just "(3)".
QString CGroupResourceMgr::titleOf(const QString& text, const QString& name, int count)
{
    const QString head = text.isEmpty() ? QString() : text.arg(name, 0, QLatin1Char(' '));
    return head + QLatin1Char('(') + QString::number(count) + QLatin1Char(')');
}

// Replaces the part from the last opening bracket on, so brackets in a group's name survive:
// "Group Hall (east)(3)" with 5 becomes "Group Hall (east)(5)". A title without a bracket, such as
// the empty one, is left as it is.
void CGroupResourceMgr::setTitleCount(int count)
{
    const int open = m_strTitle.lastIndexOf(QLatin1Char('('));
    if (open < 0)
        return;
    showTitle(m_strTitle.left(open) + QLatin1Char('(') + QString::number(count) + QLatin1Char(')'));
}

// Keeps the full title in m_strTitle, since the label may hold a shortened one. Code that edits
// the title has to start from the member and not from the label's text.
void CGroupResourceMgr::showTitle(const QString& title)
{
    m_strTitle = title;
    fitTitle();
}

// Shortens from the full title each time, so a label that grows again gets its text back. The
// tooltip carries the full title only while the label shows less than that.
void CGroupResourceMgr::fitTitle()
{
    QLabel* label = m_pUi->m_pLabelTitle;
    const QString shown = label->fontMetrics().elidedText(m_strTitle, Qt::ElideMiddle, label->width());
    label->setText(shown);
    label->setToolTip(shown == m_strTitle ? QString() : m_strTitle);
}

bool CGroupResourceMgr::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pUi->m_pLabelTitle && event->type() == QEvent::Resize)
        fitTitle();
    // The event is passed on, so the label still handles its own resize.
    return QFrame::eventFilter(watched, event);
}

// --- Buttons and the shown resources -----------------------------------------

void CGroupResourceMgr::onUpdateFramePermession()
{
    // The buttons are worked out afresh from the permission, the tree's selection and the table's
    // checked rows. Whatever changes one of these can therefore simply call this slot, in any
    // order.
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    const bool allowed = permissions
        && permissions->verityFunPermission(
            protocol::contract::kPermissionModule, protocol::contract::kFuncGroupManagement, this);
    QModelIndexList selection;
    int childKind = -1;
    m_pUi->m_pGroupResourceTreeView->getSelectedIndexes(selection, childKind);
    const bool anyChecked = !m_pTableModel->checkedRows().isEmpty();
    m_pUi->m_pAddGroupBtn->setEnabled(allowed);
    m_pUi->m_pBtnCreateGroupByDevice->setEnabled(allowed);
    // A child kind of -1 means that groups themselves are selected. Two selected groups can be
    // deleted but not imported into; one group allows both; a channel node allows the import but
    // not the deletion of a group.
    m_pUi->m_pDeleteGroupBtn->setEnabled(allowed && childKind == -1 && !selection.isEmpty());
    const bool importable = childKind != -1 || selection.size() == 1;
    m_pUi->m_pBtnImport->setEnabled(allowed && importable);
    // The table's own import button follows the same condition as the one above, but its setter
    // takes the opposite sense.
    m_pUi->m_pCameraTableView->setBtnDisable(!(allowed && importable));
    m_pUi->m_pBtnDelete->setEnabled(allowed && anyChecked);
    m_pUi->m_pBtnUpdateElementName->setEnabled(allowed && anyChecked);
}

// Fills the table for the tree's current selection: a group brings in all its area models, a child
// node just its element lists. It is also the slot for the import page's cancel signal, which is
// why it first switches the stack back to the table.
void CGroupResourceMgr::onShowElement()
{
    m_pUi->m_pStackedWidgetGroup->setCurrentWidget(m_pUi->m_pPageElement);
    m_pUi->m_pBtnDelete->show();
    QModelIndexList selection;
    int childKind = -1;
    CGroupResourceTreeView* tree = m_pUi->m_pGroupResourceTreeView;
    tree->getSelectedIndexes(selection, childKind);
    m_pUi->m_pBtnUpdateElementName->setVisible(childKind != -1);
    // Emptied before the table is cleared and filled. The row signals sent meanwhile reach
    // setTitleCount, which finds no bracket in an empty title and leaves it alone until the final
    // title is set.
    showTitle(QString());
    const std::string groupId = tree->getCurrentGroupGuid();
    CDragableTableView* table = m_pUi->m_pCameraTableView;
    if (groupId.empty()) {
        table->setBtnVisible(false);
        return;
    }
    table->setBtnVisible(true);
    // Cleared before the group is looked up, so a group without an area model shows an empty table
    // and not the rows of the one before.
    m_pTableModel->clearAll();
    if (!m_pLogicModel || !m_pLogicModel->FindAreaModelByAreaID(groupId))
        return;
    const QString name = groupName(groupId);
    int count = 0;
    if (childKind == -1) {
        for (QAbstractItemModel* model : areaModels(groupId)) {
            m_pTableModel->AddModel(model);
            // Counts the rows of the models and not those of the proxy, so a search filter does
            // not lower the number in the title.
            count += model->rowCount();
        }
        showTitle(titleOf(tr("ResourcesOfGroup%1"), name, count));
        m_pUi->m_pBtnUpdateElementName->hide();
    } else {
        // Stays empty for a child kind other than the channel node; the title is then the bare
        // count, such as "(4)".
        QString text;
        if (childKind == kChannelNodeKind) {
            text = tr("EncodingChannelResourcesOfGroup%1");
            // The text is looked up in the form's translation context; tr() would search that of
            // this class.
            m_pUi->m_pBtnUpdateElementName->setText(
                QCoreApplication::translate("UiGroupResourceMgr", "UpdateCameraName"));
            m_pUi->m_pBtnUpdateElementName->show();
        }
        for (QAbstractItemModel* model : channelModels(groupId)) {
            m_pTableModel->AddModel(model);
            count += model->rowCount();
        }
        showTitle(titleOf(text, name, count));
    }
    // The proxy is asked, so the row made current is the first one that passes the search filter.
    if (m_pTableProxy->rowCount() > 0)
        table->setCurrentIndex(m_pTableProxy->index(0, 0));
}

// The buttons depend on the tree's selection in both views, so they are refreshed before the two
// paths part. A visible import page stays open and is pointed at the new node instead of being
// replaced by the table.
void CGroupResourceMgr::OnGroupResourceItemClicked(orvo7731::StrGUID strGroupGUID, int iChild)
{
    onUpdateFramePermession();
    if (m_pImportPage && m_pImportPage->isVisible()) {
        refreshImportPage(strGroupGUID, iChild);
        m_pUi->m_pBtnUpdateElementName->hide();
        return;
    }
    // A click on the first header set the display role; the next tree click takes it away again.
    // Sorting by another column is kept from group to group.
    if (m_pTableProxy->sortColumn() == 0)
        m_pTableProxy->setSortRole(-1);
    onShowElement();
}

void CGroupResourceMgr::refreshImportPage(const std::string& groupId, int childKind)
{
    CGroupResourceTreeView* tree = m_pUi->m_pGroupResourceTreeView;
    // With no current row in the tree there is nothing to import into, so the page goes back to
    // the table.
    if (!tree->treeView()->currentIndex().isValid()) {
        onShowElement();
        m_pImportPage->selectTypeTab(0);
        return;
    }
    if (groupId.empty() || !m_pLogicModel || !m_pLogicModel->FindAreaModelByAreaID(groupId))
        return;
    // The last argument of setGroupModels tells a whole group (true) from one of its child nodes
    // (false), and the list passed with it has to match: all area models for a group, the element
    // lists for a child.
    if (childKind != -1) {
        m_pImportPage->setGroupModels(groupId, channelModels(groupId).toVector(), false);
        updateResourceNum();
        m_pImportPage->selectTypeTab(0);
    } else {
        m_pImportPage->setGroupModels(groupId, areaModels(groupId).toVector(), true);
    }
}

void CGroupResourceMgr::onImportBtnClicked()
{
    // The import page is made on first use and then kept. Its signals are connected in the same
    // block, so repeated clicks do not connect them twice.
    if (!m_pImportPage) {
        m_pImportPage = new CImportResource(this);
        connect(m_pImportPage, &CImportResource::signalCancelImport, this, &CGroupResourceMgr::onShowElement);
        connect(m_pImportPage, &CImportResource::signalImportTypeSelect, this, &CGroupResourceMgr::OnImportTypeSelect);
        connect(m_pImportPage, &CImportResource::signalResourceNum, this, &CGroupResourceMgr::onUpdateResourceNum);
    }
    CGroupResourceTreeView* tree = m_pUi->m_pGroupResourceTreeView;
    if (tree->treeView()->currentIndex().isValid()) {
        const std::string groupId = tree->getCurrentGroupGuid();
        // Leaves before the stack is switched, so for an unknown group the table stays in view.
        if (groupId.empty() || !m_pLogicModel || !m_pLogicModel->FindAreaModelByAreaID(groupId))
            return;
        const int childKind = tree->getCurrentChildType();
        if (childKind == -1) {
            m_pImportPage->setGroupModels(groupId, areaModels(groupId).toVector(), true);
        } else {
            m_pImportPage->setGroupModels(groupId, channelModels(groupId).toVector(), false);
            if (childKind == kChannelNodeKind)
                m_pImportPage->selectTypeTab(0);
        }
    }
    QStackedWidget* stack = m_pUi->m_pStackedWidgetGroup;
    // The page joins the stack once; later clicks find it there and just bring it to the front.
    if (stack->indexOf(m_pImportPage) < 0)
        stack->addWidget(m_pImportPage);
    stack->setCurrentWidget(m_pImportPage);
    // Both buttons act on the rows checked in the table, which is now out of view. onShowElement
    // decides about them again on the way back.
    m_pUi->m_pBtnDelete->hide();
    m_pUi->m_pBtnUpdateElementName->hide();
}

// Rebuilds the whole title, name included, for the channel node while the import page is shown.
// For a group or another child kind the title is left alone. onUpdateResourceNum, in contrast,
// replaces just the number.
void CGroupResourceMgr::updateResourceNum()
{
    QModelIndexList selection;
    int childKind = -1;
    CGroupResourceTreeView* tree = m_pUi->m_pGroupResourceTreeView;
    tree->getSelectedIndexes(selection, childKind);
    const std::string groupId = tree->getCurrentGroupGuid();
    if (childKind != kChannelNodeKind || !m_pLogicModel || !m_pLogicModel->FindAreaModelByAreaID(groupId))
        return;
    int count = 0;
    for (QAbstractItemModel* model : channelModels(groupId))
        count += model->rowCount();
    showTitle(titleOf(tr("EncodingChannelResourcesOfGroup%1"), groupName(groupId), count));
}

void CGroupResourceMgr::onUpdateResourceNum(int iResNum)
{
    setTitleCount(iResNum);
}

void CGroupResourceMgr::OnModelDataChanged(QModelIndex miLeftTop, QModelIndex)
{
    // Groups are the top-level rows; a change further down cannot alter a group's name.
    if (!miLeftTop.isValid() || miLeftTop.parent().isValid())
        return;
    const QString changedId = miLeftTop.data(Dorvane::LogicGroupIdRole).toString();
    if (changedId.isEmpty())
        return;
    QModelIndex current = m_pUi->m_pGroupResourceTreeView->treeView()->currentIndex();
    bool child = false;
    // The current row may be a node below the group, so the comparison is made with its parent.
    // The flag remembers this because the two cases have different title texts.
    if (current.parent().isValid()) {
        current = current.parent();
        child = true;
    }
    if (!current.isValid() || current.data(Dorvane::LogicGroupIdRole).toString() != changedId)
        return;
    const QString text = child ? tr("EncodingChannelResourcesOfGroup%1") : tr("ResourcesOfGroup%1");
    const int open = m_strTitle.lastIndexOf(QLatin1Char('('));
    // Joins the new name to the old count, which is cut from the last opening bracket on: "Group
    // Hall(3)" becomes "Group Lobby(3)" without counting again. A title that has no count yet gets
    // none.
    const QString next = text.arg(miLeftTop.data(Dorvane::LogicGroupNameRole).toString(), 0, QLatin1Char(' '))
        + (open < 0 ? QString() : m_strTitle.mid(open));
    // dataChanged also reports changes that are not renames; these give the same text and leave
    // the label untouched.
    if (next != m_strTitle)
        showTitle(next);
}

void CGroupResourceMgr::OnSearchGroup(QString strText)
{
    // A fixed string is matched literally, so a typed "a.b" does not find "axb". Surrounding
    // blanks are dropped first.
    m_pTableProxy->SetCoustomFilter(QRegExp(strText.trimmed(), Qt::CaseInsensitive, QRegExp::FixedString));
    // An empty expression lets all rows pass the proxy's ordinary filter, leaving the decision to
    // the custom one. Setting it also makes the proxy test its rows again.
    m_pTableProxy->setFilterRegExp(QRegExp());
    // When nothing matches, the index is invalid and the table is left without a current row.
    m_pUi->m_pCameraTableView->setCurrentIndex(m_pTableProxy->index(0, 0));
}

void CGroupResourceMgr::OnSortCameraTable(int iColumn)
{
    // Column 2 is ordered by its separate sort key, the others by the text they show. Changing the
    // role makes the proxy sort again.
    m_pTableProxy->setSortRole(iColumn == 2 ? static_cast<int>(Glimmet::SortKeyRole) : static_cast<int>(Qt::DisplayRole));
}

void CGroupResourceMgr::onElementTableDataChanged(QModelIndex, QModelIndex)
{
    // Checking or unchecking a row arrives as a data change, and the delete and name update
    // buttons depend on whether a row is checked.
    onUpdateFramePermession();
}

void CGroupResourceMgr::onElementRemoved()
{
    onUpdateFramePermession();
}

void CGroupResourceMgr::OnImportTypeSelect(int iLogicalItemType)
{
    CGroupResourceTreeView* tree = m_pUi->m_pGroupResourceTreeView;
    // Choosing a type while the group itself is current moves the tree down to the child node of
    // that type. If a child is already current, the tree keeps its place.
    if (tree->getCurrentChildType() == -1 && !tree->getCurrentGroupGuid().empty())
        tree->selectChildByType(iLogicalItemType);
}

// --- Resource operations -----------------------------------------------------

void CGroupResourceMgr::OnCameraTableViewDoubleClicked(QModelIndex)
{
    // The first press of the double click has already made the row current, and the current row is
    // what OnModifyBtnClicked works on.
    OnModifyBtnClicked();
}

void CGroupResourceMgr::OnModifyBtnClicked()
{
    const QModelIndex current = m_pUi->m_pCameraTableView->currentIndex();
    // The current cell may be in any column, while the ids and kinds are read from the first one.
    // Without a current row this index is invalid too, and the check below ends the call.
    const QModelIndex first = current.sibling(current.row(), 0);
    if (!first.isValid() || first.data(Dorvane::LogicElementKindRole).toInt() != kElementKind || !m_pLogicModel)
        return;
    const std::string id = stringOf(first, Dorvane::LogicElementIdRole);
    orvo7731::IElement* element = id.empty() ? nullptr : m_pLogicModel->FindElementByElementID(id);
    if (!element || element->GetElementType() != kCamera)
        return;
    // A camera of a serial-bus device is told by its device's connection
    // type; it is renamed with the small form, any other camera gets the
    // camera editor. The editor opened before goes.
    if (first.data(Dorvane::ElementDeviceConnectionRole).toInt() != orvo7731::IAbstractDevice::CONNECTION_SERIAL) {
        delete m_pModifyWidget;
        auto* editor = new CModifyCameraFrame(element, this);
        connect(editor, &CModifyCameraFrame::signalClosed, editor, [] { hideOverlay(); });
        m_pModifyWidget = editor;
        CMainWindowManager::Instance()->showOverlayFrame(
            tr("ModifyCamera"), editor, QLatin1String(kHostFrame), editor->width(), QString());
        return;
    }
    // A copy of the id goes into the confirm handler below, which looks the element up again
    // instead of keeping its pointer.
    const std::string elementId = element->GetID();
    auto* widget = new ModifyComDeviceWgt(stringOf(first, Dorvane::LogicElementNameRole), this, 1);
    connect(widget, &ModifyComDeviceWgt::signalHide, widget, [] { hideOverlay(); });
    connect(widget, &ModifyComDeviceWgt::signalConfirm, this, [this, elementId](const std::string& newName) {
        // The element may have gone while the form was open.
        if (orvo7731::IElement* still = m_pLogicModel ? m_pLogicModel->FindElementByElementID(elementId) : nullptr)
            renameSerialCamera(still, newName);
    });
    // A new form for each modification, a child of the page; the overlay
    // does not delete what it showed.
    m_pModifyWidget = widget;
    CMainWindowManager::Instance()->showOverlayFrame(
        tr("ModifyCamera"), widget, QLatin1String(kHostFrame), widget->width(), QString());
}

void CGroupResourceMgr::renameSerialCamera(orvo7731::IElement* element, const std::string& newName)
{
    // An unchanged name ends the call before a permission is asked for or a request is made.
    if (!element || newName == element->GetName())
        return;
    // Renaming a camera changes the group: the group permission is asked
    // first, with its notice on refusal.
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    if (!permissions
        || !permissions->verityFunPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncGroupManagement, this, Dorvane::kShowNoPrivilegeNotice))
        return;
    const bool renamed = m_pGroupMgrInterface->modifyElementName(element->GetGroupID(), element->GetID(),
        orvo7731::IElement::ELEMENT_TYPE_CAMERA, QString::fromUtf8(newName.c_str()),
        QString::fromUtf8(element->GetName().c_str()), true);
    // On failure the group manager has shown the error.
    if (renamed)
        showNotice(tr("Saved"), this);
}

// The first icon edits the table's current row, the second opens the configuration for the index
// passed in. Other roles do nothing.
void CGroupResourceMgr::onElementOperationClicked(QModelIndex miIndex, Glimmet::CItemDataRole enumItemDataRole)
{
    if (!miIndex.isValid())
        return;
    if (enumItemDataRole == Glimmet::OperationIcon1Role)
        OnModifyBtnClicked();
    else if (enumItemDataRole == Glimmet::OperationIcon2Role)
        showRemoteConfig(miIndex);
}

// Goes from the row to its element, from there to the device, and opens the device's configuration
// if the user may change it and it is online. A missing permission and an offline device are told
// to the user; a row whose element or device cannot be found ends the call silently.
void CGroupResourceMgr::showRemoteConfig(const QModelIndex& miIndex)
{
    if (!m_pLogicModel)
        return;
    const QModelIndex first = miIndex.sibling(miIndex.row(), 0);
    const std::string id = stringOf(first, Dorvane::LogicElementIdRole);
    orvo7731::IElement* element = id.empty() ? nullptr : m_pLogicModel->FindElementByElementID(id);
    if (!element)
        return;
    const std::string deviceGuid = element->GetDeviceGuid();
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    // Asked for this one device by its id, unlike the group permission, which covers the page's
    // other operations as a whole.
    if (!permissions
        || !permissions->verityResPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncDeviceParamCfg, deviceGuid, this, Dorvane::kShowNoPrivilegeNotice))
        return;
    quarrin::CDeviceManagerDelegate devices;
    // The cast yields null for a null result as well as for a device of another class, so the one
    // check below covers both.
    const std::shared_ptr<quarrin::CDeviceDelegate> device
        = std::dynamic_pointer_cast<quarrin::CDeviceDelegate>(devices.createDeviceCopy(deviceGuid));
    if (!device)
        return;
    if (!device->isOnline()) {
        showNotice(tr("TheDeviceIsOffline"), this);
        return;
    }
    Dorvane::RemoteConfigInfo info;
    info.name = QString::fromUtf8(device->getDeviceName().c_str());
    info.userId = device->getUserID();
    info.address = QString::fromUtf8(device->getAddress().c_str());
    info.port = device->getPort();
    info.extra = QString::fromUtf8(device->getUserName().c_str());
    info.flag = device->getConnectionType();
    if (Dorvane::CRemoteConfigController* controller = Dorvane::CRemoteConfigController::Instance())
        controller->ShowWebRemoteConfig(info, this);
}

void CGroupResourceMgr::onDeleteBtnClicked()
{
    const QList<QModelIndex> checked = m_pTableModel->checkedRows();
    if (checked.isEmpty())
        return;
    removeCheckedElements(checked);
}

// The list must not be empty, because the group id is read from its first row; onDeleteBtnClicked
// sees to that. One id is enough, since the table is filled from one group at a time.
void CGroupResourceMgr::removeCheckedElements(const QList<QModelIndex>& checked)
{
    if (!m_pLogicModel)
        return;
    const std::string groupId = stringOf(checked.first(), Dorvane::LogicGroupIdRole);
    std::vector<Dorvane::CGroupMgrInterface::ElementRecord> records;
    for (const QModelIndex& row : checked) {
        const std::string id = stringOf(row, Dorvane::LogicElementIdRole);
        // A row whose element can no longer be found is left out, as its record needs the
        // element's device id.
        if (orvo7731::IElement* element = m_pLogicModel->FindElementByElementID(id)) {
            records.emplace_back(id,
                static_cast<orvo7731::IElement::ElementType>(row.data(Dorvane::LogicElementTypeRole).toInt()),
                row.data(Dorvane::LogicElementNameRole).toString(), element->GetDeviceGuid());
        }
    }
    // Worked out before the deletion, which may already take rows out of the table: 10 rows with 3
    // checked give 7, whereas a count taken afterwards could subtract the same rows twice.
    const int remaining = m_pTableProxy->rowCount() - checked.size();
    // On a refusal the group manager names the error; rows and title stay.
    if (m_pGroupMgrInterface->deleteElements(groupId, records))
        setTitleCount(remaining);
}

void CGroupResourceMgr::onUpdateElementNameBtnClicked()
{
    if (!m_pLogicModel || !m_pGroupMgrInterface)
        return;
    const QList<QModelIndex> checked = m_pTableModel->checkedRows();
    if (checked.isEmpty())
        return;
    const std::string groupId = stringOf(checked.first(), Dorvane::LogicGroupIdRole);
    // The type of the first checked row is sent for the whole batch.
    const auto type
        = static_cast<orvo7731::IElement::ElementType>(checked.first().data(Dorvane::LogicElementTypeRole).toInt());
    std::vector<std::string> ids;
    for (const QModelIndex& row : checked) {
        const std::string id = stringOf(row, Dorvane::LogicElementIdRole);
        if (!id.empty())
            ids.push_back(id);
    }
    m_pGroupMgrInterface->syncGroupElementName(groupId, type, ids, this);
}

// --- Module widget interface -------------------------------------------------

QString CGroupResourceMgr::getName()
{
    // A fixed name that does not pass through tr(), so it stays the same in each language, unlike
    // the display name below.
    return QStringLiteral("ResourceManagement");
}

QString CGroupResourceMgr::getDisplayName()
{
    return tr("DeviceManagement");
}

QString CGroupResourceMgr::getDescription()
{
    return tr("TheManagementOfTheDevicesAndGroupsAddingDeletingandTheConfigurationOfTheResources");
}

// QPixmap reports no error for a resource path that is not registered; the icon is then a null
// pixmap.
QPixmap CGroupResourceMgr::getPanelIcon()
{
    return QPixmap(QStringLiteral(":/Orvo7731/ControlPanel/Images/ControlPanel/ResourceManagement.png"));
}

QString CGroupResourceMgr::getTabTitle()
{
    return tr("DeviceManagement");
}

QPixmap CGroupResourceMgr::getTabIcon()
{
    return QPixmap(QStringLiteral(":/Orvo7731/Navigate/Images/Public/Component/Navigate/DeviceManagement.png"));
}

QPixmap CGroupResourceMgr::getTabSelectedIcon()
{
    // The selected tab looks the same as an unselected one; a change to getTabIcon changes both.
    return getTabIcon();
}

QString CGroupResourceMgr::getMenuText()
{
    return tr("DeviceManagement");
}

QPixmap CGroupResourceMgr::getMenuIcon()
{
    return QPixmap(QStringLiteral(":/Orvo7731/Menu/Images/System/Menu/ResourceManagement.png"));
}

} // namespace clientframework
