/*
 * Lets an operator put device channels into a group and reorder, rename or delete the elements the
 * group holds. One device model feeds a filtered tree, a picture list and a device combo box; the
 * channels chosen there become records that go to the group manager. The element list shows the
 * models handed to setImportGroup(), and each insertion or removal in it rebuilds the filter that
 * hides channels already held. Changes are requested from the group manager rather than made in
 * the lists directly, apart from the texts handled around a rename. Button states and operations
 * depend on the group permission.
 */
#include "src/Calvia/FW/resources/ImportResource.h"

#include <algorithm>
#include <vector>

#include <QtCore/QRegularExpression>
#include <QtWidgets/QHeaderView>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Dorvane/ElementListModel.h"
#include "platform/Dorvane/GroupMgrInterface.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/ComboBoxModel.h"
#include "platform/Glimmet/SortFilterModel.h"
#include "platform/Glimmet/ToolTip.h"
#include "platform/Glimmet/Windows.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "platform/orvo7731/IElement.h"
#include "src/Calvia/FW/devices/DeviceCombinationModel.h"
#include "src/Calvia/FW/logical/NetworkComm/DeviceManagementComm.h"
#include "src/Calvia/FW/resources/ChannelCaptureList.h"
#include "src/Calvia/FW/resources/GroupListModel.h"
#include "src/Calvia/FW/resources/GroupTreeView.h"
#include "src/Calvia/FW/resources/ImportPictures.h"

#include "ui_UiImportResource.h"

namespace clientframework {

namespace {

// An import type is both a key of m_mapTypeTabs and the value of m_iImportType. The role numbers
// have to agree with the models that answer them; 657 and 664 are repeated in GroupTreeView.cpp.
constexpr int kEncodingChannels = 0;
constexpr int kResourceModeType = 3;
constexpr int kNodeKindRole = 657;
constexpr int kGroupIdRole = 659;
constexpr int kElementIdRole = 662;
constexpr int kElementTypeRole = 664;
constexpr int kDeviceGuidRole = 706;
constexpr int kResourceIdRole = 735;
constexpr int kChannelTextRole = 667;
constexpr int kDeviceNode = 4;
constexpr int kTreePage = 1;
constexpr int kPicturePage = 0;

// This is the type Qt's item models offer by default. The element tree both starts its drags and
// checks incoming ones under this one name.
const char kDragFormat[] = "application/x-qabstractitemmodeldatalist";
const char kTreeViewIcon[] = ":/Control/Panel/Images/ControlPanel/group_view_sli.svg";
const char kPictureViewIcon[] = ":/Control/Panel/Images/ControlPanel/list sli.svg";
const char kArrowUpIcon[] = ":/Control/Tree/Images/Public/Control/Tree/TreeArrowUp.svg";
const char kArrowDownIcon[] = ":/Control/Tree/Images/Public/Control/Tree/TreeArrowDown.svg";

// A role without data gives an empty string, which is why callers test the ids they read before
// sending a request.
std::string utf8Of(const QModelIndex& index, int role)
{
    return index.data(role).toString().toStdString();
}

void showNotice(const QString& text, QWidget* parent)
{
    Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(text, parent, false, false, false, false);
}

} // namespace

CImportResource::CImportResource(QWidget* parent)
    : QFrame(parent)
    , m_pUi(new Ui::UiImportResource)
{
    InitImportPictures();
    qRegisterMetaType<Glimmet::CItemDataRole>("Glimmet::CItemDataRole");
    m_pUi->setupUi(this);
    CSwitchUserMgr::Instance()->RegisterObserver(this);

    m_pGroupMgr = std::make_unique<Dorvane::CGroupMgrInterface>(std::make_shared<quarrin::CGroupManagerDeletage>(),
        std::make_shared<quarrin::CDeviceManagerDelegate>(), this);

    // The group's elements: a flat list the operator reorders by dragging
    // and renames in place from the row's icon only.
    m_pElementModel = new CImportGroupResModel(this);
    CGroupTreeView* elements = m_pUi->m_pElementTreeView;
    elements->setModel(m_pElementModel);
    elements->setSelectionMode(QAbstractItemView::ExtendedSelection);
    elements->CloseDefaultContextMenu(true);
    elements->setAcceptDrops(true);
    elements->setTopLevelDragEnabled(true);
    elements->setDragFormat(QLatin1String(kDragFormat));
    elements->setDragDropMode(QAbstractItemView::DragDrop);
    elements->setIndentation(0);
    elements->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(elements, &CGroupTreeView::SignalDrop, this, &CImportResource::onDrop);
    connect(elements, &CGroupTreeView::SignalClicked, this, &CImportResource::onElementOperationClicked);
    connect(elements, &CGroupTreeView::SignalEditingFinished, this, &CImportResource::onElementNameEditingFinished);

    // Every device with its channels; the tree hides the channels that the
    // group already holds.
    m_pDeviceModel = new CCheckedDeviceModel(DeviceCombinationParam{ true, true, false, 1 }, this);
    m_pDeviceFilterModel = new Glimmet::CSortFilterModel(this);
    m_pDeviceFilterModel->setDynamicSortFilter(true);
    m_pDeviceFilterModel->setFilterKeyColumn(0);
    // The filter works inverted: rows whose resource id matches the expression are hidden, so
    // onFilterDeviceModel() only has to list what the group holds.
    m_pDeviceFilterModel->SetFilterMode(Glimmet::CSortFilterModel::kFilterHideMatches);
    m_pDeviceFilterModel->setFilterRole(kResourceIdRole);
    m_pDeviceFilterModel->setSourceModel(m_pDeviceModel);

    CGroupTreeView* devices = m_pUi->m_pDeviceTreeView;
    devices->setSelectionMode(QAbstractItemView::NoSelection);
    devices->header()->show();
    connect(devices, &CGroupTreeView::SignalClicked, this, &CImportResource::onDeviceTreeItemRightClicked);
    connect(devices, &Dorvane::CExpandTreeView::SignalAllExpanded, this,
        &CImportResource::onDeviceTreeViewAllExpanded);
    m_pUi->m_pLocationViewWidget->SetView(devices);

    m_pDeviceComboModel = new Glimmet::CComboBoxModel(this);
    m_pDeviceComboModel->setCheckBoxHidden(true);
    m_pDeviceComboModel->AddComboBoxModel(m_pDeviceModel);
    m_pUi->m_pComboxDevice->setModel(m_pDeviceComboModel);
    // Connected after setModel(), because a combo box may select its first entry by itself on
    // getting a model, and the slot would then run before the picture list has its own model.
    connect(m_pUi->m_pComboxDevice, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CImportResource::onDeviceComboxChanged);

    connect(m_pUi->m_pBtnSwitchView, &QToolButton::clicked, this, &CImportResource::onViewModeChanged);
    m_pUi->m_pBtnSwitchView->setIcon(QIcon(QLatin1String(kTreeViewIcon)));
    applyViewMode();
    m_pUi->m_pBtnExpandAll->setToolTip(tr("CollapseAll"));
    connect(m_pUi->m_pBtnExpandAll, &QToolButton::clicked, this, &CImportResource::onBtnExpandAllClicked);

    CChannelCaptureList* pictures = m_pUi->m_pChanPictureList;
    pictures->setModel(m_pDeviceModel);
    connect(this, &CImportResource::signalImportOneSucceed, pictures, &CChannelCaptureList::SignalMoveToNextChannel);
    connect(pictures, &CChannelCaptureList::SignalPictureListImport, this,
        &CImportResource::OnDeviceTreeItemRightImport);

    connect(m_pUi->m_pBtnImportSelect, &QPushButton::clicked, this, &CImportResource::onBtnImportSelectClicked);
    connect(m_pUi->m_pBtnCancel, &QPushButton::clicked, this, &CImportResource::signalCancelImport);

    // The constructor enables a single type. The entry must exist before the next line, which
    // turns the type into a tab position and runs the tab setup once.
    m_mapTypeTabs[kEncodingChannels] = true;
    onTitleTabChanged(tabPositionOf(m_iImportType));

    // The observer callback emits this signal instead of touching the widgets: with Qt's automatic
    // connection the slot runs in the panel's thread even if the notification arrives in another
    // one.
    connect(this, &CImportResource::signalUpdateFramePermession, this, &CImportResource::onUpdateFramePermession);
}

// The panel is unregistered as an observer before the widgets' holder is deleted, since a
// notification leads to a slot that reads m_pUi. The group manager goes first, while the panel it
// was given is still whole.
CImportResource::~CImportResource()
{
    m_pGroupMgr.reset();
    CSwitchUserMgr::Instance()->SyncUnregisterObserver(this);
    delete m_pUi;
}

CGroupTreeView* CImportResource::elementTree() const
{
    return m_pUi->m_pElementTreeView;
}

CGroupTreeView* CImportResource::deviceTree() const
{
    return m_pUi->m_pDeviceTreeView;
}

CChannelCaptureList* CImportResource::pictureList() const
{
    return m_pUi->m_pChanPictureList;
}

void CImportResource::onNotify(const CSwitchUserMgrObserver::Param& param)
{
    if (param.kind == CSwitchUserMgrObserver::kUpdateFrame)
        emit signalUpdateFramePermession();
}

// Answers false when there is no permission manager. The argument picks how a refusal is shown:
// button states are computed with kShowNoPrivilegeNone, while an import of a whole device or a
// finished rename asks with kShowNoPrivilegeNotice.
bool CImportResource::groupPermission(int way)
{
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    return permissions
        && permissions->verityFunPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncGroupManagement, this, static_cast<Dorvane::ShowNoPrivilegeWay>(way));
}

// --- The group shown ----------------------------------------------------------

void CImportResource::setImportGroup(
    const std::string& groupId, const QVector<QAbstractItemModel*>& models, bool resourceMode)
{
    m_strGroupId = groupId;
    // Checks made for the group shown before must not carry over into an import for the new one.
    m_pDeviceModel->setAllCheckState(Qt::Unchecked);

    // Disconnected while the lists are exchanged, so the filter is rebuilt once below and not for
    // each model from a half-filled list. It also keeps repeated calls from stacking up
    // connections, which would run the slot several times per change.
    disconnect(m_pElementModel, &QAbstractItemModel::rowsInserted, this, &CImportResource::onFilterDeviceModel);
    disconnect(m_pElementModel, &QAbstractItemModel::rowsRemoved, this, &CImportResource::onFilterDeviceModel);
    m_pElementModel->RemoveAllModels();
    for (QAbstractItemModel* model : models)
        m_pElementModel->AddModel(model);
    onFilterDeviceModel();
    connect(m_pElementModel, &QAbstractItemModel::rowsInserted, this, &CImportResource::onFilterDeviceModel);
    // Queued: the filter is rebuilt once the removal has completed, when the
    // element lists no longer hold the removed elements.
    connect(m_pElementModel, &QAbstractItemModel::rowsRemoved, this, &CImportResource::onFilterDeviceModel,
        Qt::QueuedConnection);

    // In resource mode the elements cannot be dragged. The other branch has to turn dragging on
    // again, because the same tree serves both modes in turn.
    if (resourceMode) {
        emit signalImportTypeSelect(kResourceModeType);
        m_pUi->m_pLabelElement->setText(tr("Imported%1").arg(tr("Resource")));
        m_pUi->m_pElementTreeView->setDragDropMode(QAbstractItemView::NoDragDrop);
    } else {
        m_pUi->m_pElementTreeView->setDragDropMode(QAbstractItemView::DragDrop);
    }
}

// Joins the ids of all element lists in the order of the models; models of another type and null
// elements are skipped. Duplicates stay in, so signalResourceNum counts elements, not distinct
// resources.
QStringList CImportResource::elementResourceIds() const
{
    QStringList ids;
    for (QAbstractItemModel* model : m_pElementModel->GetAllModels()) {
        const auto* list = qobject_cast<Dorvane::CAbstractElementListModel*>(model);
        if (!list)
            continue;
        for (const orvo7731::IElement* element : list->GetAllElements()) {
            if (element)
                ids << QString::fromStdString(element->GetResourceID());
        }
    }
    return ids;
}

void CImportResource::onFilterDeviceModel()
{
    if (!m_pDeviceFilterModel || !m_pElementModel)
        return;
    const QStringList ids = elementResourceIds();
    emit signalResourceNum(ids.size());
    // A row is hidden exactly when its resource id equals one of the
    // group's: every id is matched as plain text (the braces of a GUID are
    // no quantifier), and the anchors keep a part of an id from matching.
    QString pattern;
    // For the ids {a.1} and {b} the pattern becomes ^(\{a\.1\}|\{b\})$. The group around the
    // alternatives is needed, as otherwise ^ would bind to the first id alone and $ to the last.
    // Without ids the pattern stays empty.
    if (!ids.isEmpty()) {
        QStringList escaped;
        for (const QString& id : ids)
            escaped << QRegularExpression::escape(id);
        pattern = QStringLiteral("^(") + escaped.join(QLatin1Char('|')) + QStringLiteral(")$");
    }
    m_pDeviceFilterModel->setFilterRegularExpression(QRegularExpression(pattern));
}

// --- Tabs, views and permissions ------------------------------------------------

int CImportResource::tabPositionOf(int type) const
{
    // Positions count enabled types only. With types 0 and 3 enabled and 1 disabled, type 3 is at
    // position 1; asking for type 1 finds nothing and gives the last enabled position, also 1.
    // With no type enabled the result is -1.
    int position = 0;
    int last = -1;
    for (const auto& tab : m_mapTypeTabs) {
        if (!tab.second)
            continue;
        if (tab.first == type)
            return position;
        last = position;
        ++position;
    }
    return last;
}

void CImportResource::selectImportType(int type)
{
    onTitleTabChanged(tabPositionOf(type));
}

// Reverses tabPositionOf() by walking the map in the same way, so both must skip disabled types
// alike. A position that no enabled type has, such as -1, falls back to the encoding channels.
void CImportResource::onTitleTabChanged(int iCurIndex)
{
    int type = kEncodingChannels;
    int position = 0;
    for (const auto& tab : m_mapTypeTabs) {
        if (!tab.second)
            continue;
        if (position == iCurIndex) {
            type = tab.first;
            break;
        }
        ++position;
    }
    m_pUi->m_pLocationViewWidget->ClearFilterText();
    if (m_bThumbnailMode) {
        m_pUi->m_pLabelDevice->setVisible(type == kEncodingChannels);
        m_pUi->m_pComboxDevice->setVisible(type == kEncodingChannels);
    }
    m_pUi->m_pBtnSwitchView->setVisible(type == kEncodingChannels);
    if (type == kEncodingChannels) {
        m_iImportType = kEncodingChannels;
        // Setting a model resets a view's expansion and selection, so it is done only when the
        // tree shows a different one.
        if (m_pUi->m_pDeviceTreeView->model() != m_pDeviceFilterModel)
            m_pUi->m_pDeviceTreeView->setModel(m_pDeviceFilterModel);
        m_pUi->m_pLabelElement->setText(tr("Imported%1").arg(tr("EncodingChannels"), 0, QLatin1Char(' ')));
        if (m_bThumbnailMode)
            applyViewMode();
    }
    m_pUi->m_pBtnImportSelect->setEnabled(groupPermission(Dorvane::kShowNoPrivilegeNone));
    m_pUi->m_pChanPictureList->updateTitleButtonPermission();
}

void CImportResource::onUpdateFramePermession()
{
    m_pUi->m_pBtnImportSelect->setEnabled(groupPermission(Dorvane::kShowNoPrivilegeNone));
}

void CImportResource::applyViewMode()
{
    m_pUi->m_pStackWidget->setCurrentIndex(m_bThumbnailMode ? kPicturePage : kTreePage);
    m_pUi->m_pLabelDevice->setVisible(m_bThumbnailMode);
    m_pUi->m_pComboxDevice->setVisible(m_bThumbnailMode);
    m_pUi->m_pLocationViewWidget->setVisible(!m_bThumbnailMode);
    m_pUi->m_pBtnSwitchView->setIcon(QIcon(QLatin1String(m_bThumbnailMode ? kPictureViewIcon : kTreeViewIcon)));
    // The tooltip names the view a click leads to, not the one on screen: the thumbnails offer the
    // list, the list offers the thumbnails.
    m_pUi->m_pBtnSwitchView->setToolTip(m_bThumbnailMode ? tr("List") : tr("Thumbnails"));
}

void CImportResource::onViewModeChanged()
{
    m_bThumbnailMode = !m_bThumbnailMode;
    applyViewMode();
}

// Flips m_bExpanded and brings button, picture list and, for a button click, the tree in line. The
// lines before the flip use the old value: if it is true, the button now offers ExpandAll and the
// pictures are folded with true; then the flag becomes false and the tree gets
// SetAllExpand(false). When the tree reported the change, it is left alone.
void CImportResource::toggleExpanded(bool fromButton)
{
    QToolButton* button = m_pUi->m_pBtnExpandAll;
    if (m_bExpanded) {
        button->setIcon(QIcon(QLatin1String(kArrowDownIcon)));
        button->setToolTip(tr("ExpandAll"));
    } else {
        button->setIcon(QIcon(QLatin1String(kArrowUpIcon)));
        button->setToolTip(tr("CollapseAll"));
    }
    if (m_iImportType == kEncodingChannels)
        m_pUi->m_pChanPictureList->setAllFolded(m_bExpanded);
    m_bExpanded = !m_bExpanded;
    if (fromButton) {
        // The tree tells its new state back through SignalAllExpanded; that
        // echo of the button's own change must not flip the state again.
        const bool blocked = m_pUi->m_pDeviceTreeView->blockSignals(true);
        m_pUi->m_pDeviceTreeView->SetAllExpand(m_bExpanded);
        // Puts back the earlier blocking state instead of plain false, so a block set by a caller
        // survives.
        m_pUi->m_pDeviceTreeView->blockSignals(blocked);
    }
}

void CImportResource::onBtnExpandAllClicked()
{
    // sender() is the button when its click led here. It is only meaningful inside a slot run by a
    // signal; after a plain call the tree would not be told to follow.
    toggleExpanded(sender() == m_pUi->m_pBtnExpandAll);
}

void CImportResource::onDeviceTreeViewAllExpanded(bool)
{
    toggleExpanded(sender() == m_pUi->m_pBtnExpandAll);
}

// Entry 0 stands for all devices, so entry n belongs to device row n - 1: entry 3 shows row 2. An
// index of -1, a combo box without a selection, changes nothing.
void CImportResource::onDeviceComboxChanged(int iIndex)
{
    CChannelCaptureList* pictures = m_pUi->m_pChanPictureList;
    if (iIndex == 0) {
        pictures->showAllGroups();
        return;
    }
    if (iIndex < 1)
        return;
    const QModelIndex device = m_pDeviceModel->index(iIndex - 1, 0);
    if (device.isValid())
        pictures->showDeviceGroup(device);
}

// --- Import --------------------------------------------------------------------

void CImportResource::onBtnImportSelectClicked()
{
    if (!m_pUi->m_pDeviceTreeView->model())
        return;
    QList<QModelIndex> channels;
    // The visible page decides whose checks count. On the tree page they are read from the device
    // model itself and not through the filter, so the indexes belong to m_pDeviceModel.
    if (m_pUi->m_pStackWidget->currentIndex() == kPicturePage)
        m_pUi->m_pChanPictureList->getCheckedChannels(channels);
    else if (m_iImportType == kEncodingChannels)
        channels = m_pDeviceModel->getCheckedChannelIndexes();
    if (channels.isEmpty()) {
        showNotice(tr("PleaseSelectAChannel"), isModal() ? this : Glimmet::GetIndependentWindow(this));
        return;
    }
    if (m_iImportType == kEncodingChannels)
        importChannels(channels);
}

// Sends all channels in a single request for m_strGroupId and returns whether it was accepted. The
// text fields of a record are told apart by their order alone, so a swapped pair would still
// compile. Success clears the checks of the whole device model, including those of channels that
// were not in this call, as when one device was imported from the picture list.
bool CImportResource::importChannels(const QList<QModelIndex>& channels)
{
    std::vector<Dorvane::CGroupMgrInterface::ResourceRecord> records;
    records.reserve(static_cast<std::size_t>(channels.size()));
    for (const QModelIndex& channel : channels) {
        records.emplace_back(utf8Of(channel, kResourceIdRole), orvo7731::Device::RESOURCE_TYPE_ENCODE_CHANNEL,
            utf8Of(channel, kDeviceGuidRole), utf8Of(channel, kChannelTextRole), utf8Of(channel, Qt::DisplayRole));
    }
    // On a refusal the group manager and the service's push report it; the
    // checks stay so that the operator can change them and try again.
    if (!m_pGroupMgr->resourceToGroup(m_strGroupId, records))
        return false;
    m_pDeviceModel->setAllCheckState(Qt::Unchecked);
    showNotice(tr("ImportingSucceeded"), Glimmet::GetIndependentWindow(this));
    return true;
}

// Imports the channels of one device that the group does not hold yet: of four channels with one
// held, three are sent. The index must come from m_pDeviceModel, because it serves as the parent
// for that model's rows; the picture list, which sends the signal, was given the same model. A
// device with everything held ends in the notice.
void CImportResource::OnDeviceTreeItemRightImport(QModelIndex miIndex)
{
    if (!miIndex.isValid() || m_iImportType != kEncodingChannels)
        return;
    if (!groupPermission(Dorvane::kShowNoPrivilegeNotice))
        return;
    const QModelIndex device = miIndex.sibling(miIndex.row(), 0);
    const QStringList held = elementResourceIds();
    QList<QModelIndex> channels;
    for (int row = 0; row < m_pDeviceModel->rowCount(device); ++row) {
        const QModelIndex channel = m_pDeviceModel->index(row, 0, device);
        if (!held.contains(channel.data(kResourceIdRole).toString()))
            channels << channel;
    }
    if (channels.isEmpty()) {
        showNotice(tr("PleaseSelectAChannel"), isModal() ? this : Glimmet::GetIndependentWindow(this));
        return;
    }
    importChannels(channels);
}

// Only the first operation icon acts here: it asks for a refresh of the row's device. The GUID is
// read from column 0, whichever column was clicked, and a row without one is ignored.
void CImportResource::onDeviceTreeItemRightClicked(QModelIndex miIndex, Glimmet::CItemDataRole enumItemDataRole)
{
    if (!miIndex.isValid() || enumItemDataRole != Glimmet::OperationIcon1Role)
        return;
    const std::string guid = utf8Of(miIndex.sibling(miIndex.row(), 0), kDeviceGuidRole);
    if (!guid.empty())
        CRefreshDeviceComm::Request(guid);
}

// --- The group's elements ---------------------------------------------------------

void CImportResource::onDrop(int iChild, int iParent)
{
    if (!m_pElementModel)
        return;
    CGroupTreeView* tree = m_pUi->m_pElementTreeView;
    // A drop below the last row arrives as the row count and is pulled back to the last row: with
    // five rows, 5 becomes 4. With a parent given, the parent's row is the target.
    const int target = iParent == -1 ? std::min(iChild, m_pElementModel->rowCount() - 1) : iParent;
    const QModelIndex targetIndex = m_pElementModel->index(target, 0);
    if (targetIndex.isValid() && tree->selectionModel()) {
        QModelIndexList selected = tree->selectionModel()->selectedRows(0);
        // selectedRows() promises no order, while the position counter below needs the rows from
        // top to bottom.
        std::sort(selected.begin(), selected.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
        // Read the rows before the first move: the pushes of the service may
        // reorder the model while the calls go out.
        struct Move {
            int row;
            std::string groupId;
            std::string elementId;
        };
        std::vector<Move> moves;
        for (const QModelIndex& row : selected)
            moves.push_back({ row.row(), utf8Of(row, kGroupIdRole), utf8Of(row, kElementIdRole) });
        // Rows from below the target take consecutive positions, rows from above it all get the
        // same one. Rows 3 and 4 dropped on 1 are sent to 1 and 2; rows 0 and 1 dropped on 3 are
        // both sent to 3. A row already at the position sends nothing.
        unsigned int position = static_cast<unsigned int>(target);
        for (const Move& move : moves) {
            const unsigned int from = static_cast<unsigned int>(move.row);
            if (position < from) {
                m_pGroupMgr->modifyElementOrder(move.groupId, move.elementId, position);
                ++position;
            } else if (from < position) {
                m_pGroupMgr->modifyElementOrder(move.groupId, move.elementId, position);
            }
        }
    }
    tree->setCurrentIndex(m_pElementModel->index(iChild, 0));
}

void CImportResource::onElementOperationClicked(QModelIndex miIndex, Glimmet::CItemDataRole enumItemDataRole)
{
    if (!miIndex.isValid() || !m_pElementModel || !groupPermission(Dorvane::kShowNoPrivilegeNone))
        return;
    const QModelIndex row = miIndex.sibling(miIndex.row(), 0);
    if (enumItemDataRole == Glimmet::OperationIcon1Role) {
        // Kept before the editor opens, because onElementNameEditingFinished() puts this name back
        // after an empty input and sends it along with the new one.
        m_strNameBeforeEdit = row.data(Qt::DisplayRole).toString();
        m_pUi->m_pElementTreeView->edit(row);
        return;
    }
    if (enumItemDataRole != Glimmet::OperationIcon2Role)
        return;
    const std::string groupId = utf8Of(row, kGroupIdRole);
    const std::string elementId = utf8Of(row, kElementIdRole);
    if (groupId.empty() || elementId.empty())
        return;
    const auto type = static_cast<orvo7731::IElement::ElementType>(row.data(kElementTypeRole).toInt());
    const QString name = row.data(Qt::DisplayRole).toString();
    // The row does not supply the device GUID, so the element itself is looked up in the lists.
    // The first list that knows it supplies the GUID and ends the search; if none does, no
    // deletion is requested.
    for (QAbstractItemModel* model : m_pElementModel->GetAllModels()) {
        const auto* list = qobject_cast<Dorvane::CAbstractElementListModel*>(model);
        orvo7731::IElement* element = list ? list->FindElementByElementID(elementId) : nullptr;
        if (!element)
            continue;
        const std::vector<Dorvane::CGroupMgrInterface::ElementRecord> records { { elementId, type, name,
            element->GetDeviceGuid() } };
        m_pGroupMgr->deleteElements(groupId, records);
        return;
    }
}

// Runs when the tree has closed the editor. The typed text is then read from the edit role, while
// the display role holds the name shown; the text must be read before the edit role is cleared
// further down.
void CImportResource::onElementNameEditingFinished(QModelIndex miIndex)
{
    if (!miIndex.isValid() || !groupPermission(Dorvane::kShowNoPrivilegeNotice))
        return;
    const QModelIndex row = miIndex.sibling(miIndex.row(), 0);
    const std::string groupId = utf8Of(row, kGroupIdRole);
    const std::string elementId = utf8Of(row, kElementIdRole);
    if (groupId.empty() || elementId.empty())
        return;
    const auto type = static_cast<orvo7731::IElement::ElementType>(row.data(kElementTypeRole).toInt());
    const QString typed = row.data(Qt::EditRole).toString();
    // An empty name never reaches the service: the operator gets a tooltip at the row, and the
    // name from before the edit is shown again.
    if (typed.isEmpty()) {
        CGroupTreeView* tree = m_pUi->m_pElementTreeView;
        Glimmet::CToolTip::ShowText(
            tree->viewport()->mapToGlobal(tree->visualRect(row).topLeft()), tr("TheNameIsRequired"));
        m_pElementModel->setData(row, m_strNameBeforeEdit, Qt::DisplayRole);
        return;
    }
    // The typed text has done its work; the row shows the service's name.
    m_pElementModel->setData(row, QVariant(), Qt::EditRole);
    // The row's display name is not set here; the new name goes out as a request together with the
    // old one.
    m_pGroupMgr->modifyElementName(groupId, elementId, type, typed, m_strNameBeforeEdit, true);
}

} // namespace clientframework
