/*
 * Shows a group manager's groups and their elements as a two-level tree, or with one channel node
 * per group in place of element rows. Rows are read at construction; later notices are queued to
 * the model's thread, where applyNotice announces changed rows or has syncGroups bring the held
 * rows in line with the manager. Names are read live, while decorations, tips and checks live in
 * the row objects and so survive moves but not Refresh. rebuildLookups must follow each change of
 * rows before the matching end call, because parent() and the searches by GUID rely on it.
 */
#include "platform/Dorvane/EncodeLogicModel.h"

#include <algorithm>

#include <QtCore/QStringList>
#include <QtCore/QTimer>

#include "platform/Dorvane/ElementListModel.h"
#include "platform/Glimmet/CombinationModel.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "platform/orvo7731/ICamera.h"

namespace Dorvane {

namespace {

using Observer = orvo7731::IGroupManagerObserver;

QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

// The name of the element's device; empty for an element of no device.
QString deviceNameOf(const orvo7731::IElement& element)
{
    const auto* camera = dynamic_cast<const orvo7731::ICamera*>(&element);
    return camera ? text(camera->GetCameraInfo().strDeviceName) : QString();
}

// The element's name with its device beside it; the name alone when the
// device has no name.
QString nameWithDevice(const orvo7731::IElement& element)
{
    const QString device = deviceNameOf(element);
    if (device.isEmpty())
        return text(element.GetName());
    // "Gate" on device "Yard" reads "Gate (Yard)". Both values go into one arg call, so a name
    // that itself contains %2 is not filled in a second time.
    return QStringLiteral("%1 (%2)").arg(text(element.GetName()), device);
}

// Group rows carry a null internal pointer, element rows their group's
// row object (stable while the group has a row, whatever rows move).

// The row object behind a slot of a row list: group rows are held by
// pointer (indexes point at them), element rows by value.
template <class Row> Row& rowAt(std::unique_ptr<Row>& slot)
{
    return *slot;
}
// For a unique_ptr slot the overload above is more specialised and wins, so this one serves the
// element rows. Together they let syncRows work on either list.
template <class Row> Row& rowAt(Row& slot)
{
    return slot;
}

} // namespace

// Held by value in the group's vector, so a pointer or reference to a row is good only until rows
// are added, moved or removed.
struct CEncodeLogicModel::ElementRow {
    std::shared_ptr<orvo7731::IElement> element;
    QVariant decoration;
    QVariant toolTip;
    QVariant check;

    // The element's GUID as text, made on first use: rows come by the
    // thousand, and most are never looked up (an element keeps its GUID).
    const QString& id() const
    {
        if (!idKnown) {
            guid = text(element->GetID());
            idKnown = true;
        }
        return guid;
    }

private:
    mutable QString guid;
    mutable bool idKnown = false;
};

// Its address is the internal pointer of the indexes below the group, so the object stays where it
// is on the heap while m_groups is rearranged. The channel values belong to the channel node,
// which has no row object of its own.
struct CEncodeLogicModel::GroupRow {
    std::shared_ptr<orvo7731::IGroup> group;
    QString guid;
    const QString& id() const { return guid; }
    std::vector<ElementRow> elements;
    QVariant decoration;
    QVariant toolTip;
    QVariant check;
    QVariant channelDecoration;
    QVariant channelToolTip;
};

CEncodeLogicModel::CEncodeLogicModel(
    std::shared_ptr<orvo7731::IGroupManager> groupManager, QObject* parent, const LogicNodeParam& node)
    : QAbstractItemModel(parent)
    , m_groupManager(std::move(groupManager))
    , m_node(node)
{
    // Lets the event travel through queued connections, which need the type registered.
    qRegisterMetaType<Dorvane::CElementEvent>("Dorvane::CElementEvent");
    if (!m_groupManager)
        return;
    // Observe before the first read: a push that comes in meanwhile is
    // applied after it, and applying brings the rows in line with the
    // manager in any case.
    m_observing = m_groupManager->registerObserver(this);
    std::vector<std::shared_ptr<orvo7731::IGroup>> groups;
    m_groupManager->getAllGroups(groups);
    for (const auto& group : groups)
        m_groups.push_back(makeGroupRow(group));
    rebuildLookups();
}

CEncodeLogicModel::~CEncodeLogicModel()
{
    if (m_observing)
        m_groupManager->asyncUnregisterObserver(this);
}

// The filter is a case-sensitive part of the name: "Gate" keeps "North Gate 2" and drops "gate 2".
// With iContainElement at 0 the groups hold no element rows at all.
bool CEncodeLogicModel::keepElement(const orvo7731::IElement& element) const
{
    if (m_node.iContainElement == 0)
        return false;
    return m_node.strFilter.empty() || element.GetName().find(m_node.strFilter) != std::string::npos;
}

// Call it after m_groups or an elements vector has changed and before the end call: views may ask
// for parents as soon as they hear of the change, and parent() answers from m_groupRowOf.
void CEncodeLogicModel::rebuildLookups()
{
    m_groupRowOf.clear();
    m_groupRowOf.reserve(static_cast<int>(m_groups.size()));
    for (int g = 0; g < static_cast<int>(m_groups.size()); ++g)
        m_groupRowOf.insert(m_groups[static_cast<std::size_t>(g)]->guid, g);
    // The element lookup is built again when next asked: most changes are
    // followed by further changes before anyone looks an element up.
    m_elementRowOf.clear();
    m_elementLookupCurrent = false;
}

// Maps an element's GUID to its group's row and its own row in there: the first element of the
// second group is (1, 0). Building it makes the GUID text of the rows, which is why it waits for a
// lookup.
const QHash<QString, QPair<int, int>>& CEncodeLogicModel::elementRows() const
{
    if (!m_elementLookupCurrent) {
        for (int g = 0; g < static_cast<int>(m_groups.size()); ++g) {
            const GroupRow& group = *m_groups[static_cast<std::size_t>(g)];
            for (int e = 0; e < static_cast<int>(group.elements.size()); ++e)
                m_elementRowOf.insert(group.elements[static_cast<std::size_t>(e)].id(), qMakePair(g, e));
        }
        m_elementLookupCurrent = true;
    }
    return m_elementRowOf;
}

// --- Qt item model --------------------------------------------------------

CEncodeLogicModel::GroupRow* CEncodeLogicModel::groupOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || index.internalPointer() != nullptr)
        return nullptr;
    if (index.row() < 0 || index.row() >= static_cast<int>(m_groups.size()))
        return nullptr;
    return m_groups[static_cast<std::size_t>(index.row())].get();
}

// Shares the pointer encoding with channelNodeOf, so showsChannelNode() decides which of the two
// answers. The internal pointer is used without a lookup, so the index must be current, not one
// kept from before a change of rows.
CEncodeLogicModel::ElementRow* CEncodeLogicModel::elementOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || index.internalPointer() == nullptr || showsChannelNode())
        return nullptr;
    auto& elements = static_cast<GroupRow*>(index.internalPointer())->elements;
    if (index.row() < 0 || index.row() >= static_cast<int>(elements.size()))
        return nullptr;
    return &elements[static_cast<std::size_t>(index.row())];
}

CEncodeLogicModel::GroupRow* CEncodeLogicModel::channelNodeOf(const QModelIndex& index) const
{
    // A channel node is encoded like an element row (its group's row object)
    // and is the only child of its group.
    if (!showsChannelNode() || !index.isValid() || index.model() != this || index.internalPointer() == nullptr
        || index.row() != 0)
        return nullptr;
    return static_cast<GroupRow*>(index.internalPointer());
}

QModelIndex CEncodeLogicModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column != 0)
        return QModelIndex();
    if (!parent.isValid())
        return row < static_cast<int>(m_groups.size()) ? createIndex(row, 0, nullptr) : QModelIndex();
    GroupRow* group = groupOf(parent);
    // In channel mode a group has one child, however many elements it holds.
    if (!group || parent.column() != 0 || row >= (showsChannelNode() ? 1 : static_cast<int>(group->elements.size())))
        return QModelIndex();
    return createIndex(row, 0, group);
}

QModelIndex CEncodeLogicModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalPointer() == nullptr)
        return QModelIndex();
    const auto* group = static_cast<const GroupRow*>(child.internalPointer());
    // The group's row is looked up by GUID and not stored in the index, so child indexes stay
    // right when groups move.
    const auto it = m_groupRowOf.constFind(group->guid);
    return it == m_groupRowOf.constEnd() ? QModelIndex() : createIndex(*it, 0, nullptr);
}

int CEncodeLogicModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return static_cast<int>(m_groups.size());
    if (parent.column() != 0)
        return 0;
    const GroupRow* group = groupOf(parent);
    if (!group)
        return 0;
    return showsChannelNode() ? 1 : static_cast<int>(group->elements.size());
}

int CEncodeLogicModel::columnCount(const QModelIndex&) const
{
    return 1;
}

// Tries the three kinds of row in turn; at most one of the helpers accepts an index. Roles that a
// kind of row does not know answer an empty QVariant.
QVariant CEncodeLogicModel::data(const QModelIndex& index, int role) const
{
    if (const GroupRow* group = groupOf(index)) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case LogicFilterRole:
            return text(group->group->GetName());
        case Qt::DecorationRole:
            return group->decoration;
        case Qt::ToolTipRole:
            return group->toolTip;
        case LogicCheckRole:
            return group->check;
        case LogicElementKindRole:
            return static_cast<int>(LogicNodeGroup);
        case LogicGroupIdRole:
            return group->guid;
        case LogicGroupNameRole:
            return text(group->group->GetName());
        default:
            return QVariant();
        }
    }
    if (const GroupRow* group = channelNodeOf(index)) {
        // No group id: the views tell child rows by its absence.
        switch (role) {
        case Qt::DecorationRole:
            return group->channelDecoration;
        case Qt::ToolTipRole:
            return group->channelToolTip;
        case LogicElementKindRole:
            return static_cast<int>(LogicNodeChannels);
        case LogicGroupNameRole:
            return text(group->group->GetName());
        default:
            return QVariant();
        }
    }
    if (const ElementRow* row = elementOf(index)) {
        const orvo7731::IElement& element = *row->element;
        switch (role) {
        case Qt::DisplayRole:
            // Two channels of one name in a group (the same channel name
            // on two devices) are told apart by their devices.
            if (sharesName(*static_cast<const GroupRow*>(index.internalPointer()), *row))
                return nameWithDevice(element);
            return text(element.GetName());
        case LogicDeviceNameRole:
            return deviceNameOf(element);
        case Qt::EditRole:
        case LogicElementNameRole:
        case LogicFilterRole:
            return text(element.GetName());
        case Qt::DecorationRole:
            return row->decoration;
        case Qt::ToolTipRole:
            if (row->toolTip.isValid())
                return row->toolTip;
            return nameWithDevice(element);
        case LogicCheckRole:
            return row->check;
        case LogicElementKindRole:
            return static_cast<int>(LogicNodeElement);
        case LogicGroupIdRole:
            return static_cast<const GroupRow*>(index.internalPointer())->guid;
        case LogicGroupNameRole:
            return text(static_cast<const GroupRow*>(index.internalPointer())->group->GetName());
        case LogicElementIdRole:
            return row->id();
        case LogicElementTypeRole:
            return element.GetElementType();
        case LogicAlarmListRole: {
            QStringList alarms;
            // The alarms are asked for at each call and not stored. m_groupManager is set here,
            // since rows come from it alone.
            for (const std::string& alarm : m_groupManager->getRecentAlarms(element.GetID()))
                alarms << text(alarm);
            return alarms;
        }
        default:
            return QVariant();
        }
    }
    return QVariant();
}

bool CEncodeLogicModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Checks go their own way because one change reaches other rows; the two roles below touch a
    // single row.
    if (role == LogicCheckRole)
        return setCheck(index, value);
    if (role != Qt::DecorationRole && role != Qt::ToolTipRole)
        return false;
    // Points at the stored value that belongs to the index, so that storing and signalling are
    // written once for the three kinds of row; an index of none of them leaves it null.
    QVariant* slot = nullptr;
    if (GroupRow* group = groupOf(index))
        slot = role == Qt::DecorationRole ? &group->decoration : &group->toolTip;
    else if (ElementRow* element = elementOf(index))
        slot = role == Qt::DecorationRole ? &element->decoration : &element->toolTip;
    else if (GroupRow* channels = channelNodeOf(index))
        slot = role == Qt::DecorationRole ? &channels->channelDecoration : &channels->channelToolTip;
    if (!slot)
        return false;
    *slot = value;
    emit dataChanged(index, index, { role });
    return true;
}

bool CEncodeLogicModel::setCheck(const QModelIndex& index, const QVariant& value)
{
    if (GroupRow* group = groupOf(index)) {
        group->check = value;
        emit dataChanged(index, index, { LogicCheckRole });
        // A checked or cleared group carries its state to its elements.
        const int state = value.toInt();
        // A partial state stays on the group alone, as it does not say which elements are checked.
        // The emptiness test keeps last from becoming -1.
        if ((state == Qt::Checked || state == Qt::Unchecked) && !group->elements.empty()) {
            for (ElementRow& element : group->elements)
                element.check = state;
            const int last = static_cast<int>(group->elements.size()) - 1;
            emit dataChanged(this->index(0, 0, index), this->index(last, 0, index), { LogicCheckRole });
        }
        return true;
    }
    if (ElementRow* element = elementOf(index)) {
        element->check = value;
        emit dataChanged(index, index, { LogicCheckRole });
        // The group shows whether none, some or all of its elements are checked.
        auto* group = static_cast<GroupRow*>(index.internalPointer());
        // Recounts the whole group: of three elements, none checked gives Unchecked, one or two
        // PartiallyChecked, three Checked. An element that was never checked holds an empty
        // QVariant, whose toInt() is 0, the value of Qt::Unchecked.
        int checked = 0;
        for (const ElementRow& e : group->elements)
            checked += e.check.toInt() == Qt::Checked ? 1 : 0;
        group->check = checked == 0                               ? Qt::Unchecked
            : checked == static_cast<int>(group->elements.size()) ? Qt::Checked
                                                                  : Qt::PartiallyChecked;
        const QModelIndex groupIndex = index.parent();
        emit dataChanged(groupIndex, groupIndex, { LogicCheckRole });
        return true;
    }
    return false;
}

int CEncodeLogicModel::NodeKind(const QModelIndex& index) const
{
    if (groupOf(index))
        return LogicNodeGroup;
    if (channelNodeOf(index))
        return LogicNodeChannels;
    if (elementOf(index))
        return LogicNodeElement;
    return 0;
}

Qt::ItemFlags CEncodeLogicModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (elementOf(index))
        f |= Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
    else if (channelNodeOf(index))
        f |= Qt::ItemNeverHasChildren;
    return f;
}

// --- Lookups --------------------------------------------------------------

orvo7731::IElement* CEncodeLogicModel::FindElementByElementIndex(const QModelIndex& index) const
{
    // The row shares ownership of the element and the caller gets none, so the raw pointer should
    // not be kept past a change of rows.
    const ElementRow* row = elementOf(index);
    return row ? row->element.get() : nullptr;
}

// Builds the element lookup first if it is out of date. The index carries the group's row object,
// which elementOf needs to find the element again.
QModelIndex CEncodeLogicModel::GetElementIndexByElementID(const std::string& elementId) const
{
    const QHash<QString, QPair<int, int>>& rows = elementRows();
    const auto it = rows.constFind(text(elementId));
    if (elementId.empty() || it == rows.constEnd())
        return QModelIndex();
    return createIndex(it->second, 0, m_groups[static_cast<std::size_t>(it->first)].get());
}

orvo7731::IElement* CEncodeLogicModel::FindElementByElementID(const std::string& elementId) const
{
    return FindElementByElementIndex(GetElementIndexByElementID(elementId));
}

QModelIndex CEncodeLogicModel::GetAreaIndexByAreaID(const std::string& areaId) const
{
    const auto it = m_groupRowOf.constFind(text(areaId));
    if (areaId.empty() || it == m_groupRowOf.constEnd())
        return QModelIndex();
    return createIndex(*it, 0, nullptr);
}

orvo7731::IGroup* CEncodeLogicModel::FindAreaByAreaID(const std::string& areaId) const
{
    const GroupRow* group = groupOf(GetAreaIndexByAreaID(areaId));
    return group ? group->group.get() : nullptr;
}

// Reads the held rows directly, so it answers in row order and also in channel mode, where views
// see no element rows. An unknown group gives an empty list.
std::vector<orvo7731::IElement*> CEncodeLogicModel::GetAllElementsByAreaID(const std::string& areaId) const
{
    std::vector<orvo7731::IElement*> out;
    if (const GroupRow* group = groupOf(GetAreaIndexByAreaID(areaId))) {
        out.reserve(group->elements.size());
        for (const ElementRow& row : group->elements)
            out.push_back(row.element.get());
    }
    return out;
}

std::vector<LogicAreaModel> CEncodeLogicModel::GetAllAreaModels() const
{
    std::vector<LogicAreaModel> areas;
    areas.reserve(m_groups.size());
    for (const auto& group : m_groups)
        areas.push_back({ group->guid.toStdString() });
    return areas;
}

bool CEncodeLogicModel::FindAreaModelByAreaID(const std::string& areaId, LogicAreaModel& area) const
{
    if (!GetAreaIndexByAreaID(areaId).isValid())
        return false;
    area.strAreaID = areaId;
    return true;
}

// Makes the group's list on first request and hands out the same one afterwards. The parents chain
// from this model to the combination and on to the list, so Qt deletes both with it. While the
// group is gone null is returned, but the entry stays and is found again if the same GUID comes
// back.
Glimmet::CCombination_Model* CEncodeLogicModel::FindAreaModelByAreaID(const std::string& areaId)
{
    if (!GetAreaIndexByAreaID(areaId).isValid())
        return nullptr;
    const QString guid = text(areaId);
    if (Glimmet::CCombination_Model* area = m_areaModels.value(guid))
        return area;
    auto* area = new Glimmet::CCombination_Model(this);
    area->AddModel(new CAbstractElementListModel(this, areaId, LogicNodeElement, area));
    m_areaModels.insert(guid, area);
    return area;
}

void CEncodeLogicModel::SetDeviceManager(std::shared_ptr<orvo7731::IAbstractDeviceManager> deviceManager)
{
    m_deviceManager = std::move(deviceManager);
}

// --- Following the group manager -----------------------------------------

void CEncodeLogicModel::Refresh()
{
    // The old row objects die in clear(), and child indexes point at them, so the clearing has to
    // lie inside the reset, where views let go of their indexes. Stored decorations, tips and
    // checks are lost here, whereas syncGroups keeps them for rows that stay.
    beginResetModel();
    m_groups.clear();
    if (m_groupManager) {
        std::vector<std::shared_ptr<orvo7731::IGroup>> groups;
        m_groupManager->getAllGroups(groups);
        for (const auto& group : groups)
            m_groups.push_back(makeGroupRow(group));
    }
    rebuildLookups();
    endResetModel();
}

// The notice is copied into the queued call, as the caller's object may be gone when it runs.
// Because this model is the context object, Qt drops calls that are still waiting when it is
// destroyed.
void CEncodeLogicModel::onGroupNotify(const Observer::Param& param)
{
    // Called on the manager's thread: the rows change on the GUI thread.
    QMetaObject::invokeMethod(
        this, [this, param] { applyNotice(param); }, Qt::QueuedConnection);
}

void CEncodeLogicModel::applyNotice(const Observer::Param& param)
{
    switch (param.kind) {
    case Observer::NOTICE_ELEMENT_CHANGED: {
        // A rename may make an element match the filter or not any more.
        if (!m_node.strFilter.empty() && param.stateType == Observer::STATE_NAME)
            syncGroups();
        // Looked up only after the sync, which may have moved, added or dropped the row.
        const QModelIndex row = GetElementIndexByElementID(param.elementGuid);
        if (row.isValid())
            emit dataChanged(row, row);
        // A new name may part the row from a twin or give it one: the
        // other rows of the group may show their device now, or no more.
        if (row.isValid() && param.stateType == Observer::STATE_NAME && rowCount(row.parent()) > 1)
            emit dataChanged(
                index(0, 0, row.parent()), index(rowCount(row.parent()) - 1, 0, row.parent()), { Qt::DisplayRole });
        // Sent even when the element has no row, for example because the filter hides it.
        emit SignalElementEvent(CElementEvent(param.stateType, param.elementGuid, param.groupGuid));
        return;
    }
    case Observer::NOTICE_ELEMENT_ALARM: {
        const QModelIndex row = GetElementIndexByElementID(param.elementGuid);
        if (!row.isValid())
            return;
        emit dataChanged(row, row, { LogicAlarmListRole });
        // The alarm leaves the recent list after its window: tell the views.
        const std::string guid = param.elementGuid;
        // Set for one millisecond past the window, when the alarm should no longer count as
        // recent. The GUID is captured and not the index, since the row may move or go meanwhile.
        QTimer::singleShot(static_cast<int>(quarrin::CGroupManagerDeletage::kRecentAlarmMs) + 1, this, [this, guid] {
            const QModelIndex again = GetElementIndexByElementID(guid);
            if (again.isValid())
                emit dataChanged(again, again, { LogicAlarmListRole });
        });
        return;
    }
    case Observer::NOTICE_GROUP_RENAMED: {
        const QModelIndex row = GetAreaIndexByAreaID(param.groupGuid);
        if (row.isValid())
            emit dataChanged(row, row);
        return;
    }
    default:
        syncGroups();
        return;
    }
}

CEncodeLogicModel::ElementRow CEncodeLogicModel::makeElementRow(std::shared_ptr<orvo7731::IElement> element)
{
    ElementRow row;
    row.element = std::move(element);
    return row;
}

// A new group comes with its kept elements, so one insertion brings the whole branch to the views.
std::unique_ptr<CEncodeLogicModel::GroupRow> CEncodeLogicModel::makeGroupRow(
    const std::shared_ptr<orvo7731::IGroup>& group) const
{
    auto row = std::make_unique<GroupRow>();
    row->group = group;
    row->guid = text(group->GetID());
    std::vector<std::shared_ptr<orvo7731::IElement>> elements = group->GetElements();
    if (m_node.iContainElement != 0)
        row->elements.reserve(elements.size());
    for (auto& element : elements) {
        if (keepElement(*element))
            row->elements.push_back(makeElementRow(std::move(element)));
    }
    return row;
}

// Turns rows into target in small announced steps, so that persistent indexes survive and held
// rows keep what was stored on them. Example: held A B C D, wanted C A E F D. B is removed,
// leaving A C D; C moves to row 0, giving C A D; E and F go in as rows 2 to 3; D is then in place
// at row 4.
template <class Slot, class Item, class MakeRow>
void CEncodeLogicModel::syncRows(const QModelIndex& parent, std::vector<Slot>& rows,
    const std::vector<std::shared_ptr<Item>>& target, MakeRow makeRow)
{
    QHash<QString, int> wanted;
    for (int i = 0; i < static_cast<int>(target.size()); ++i)
        wanted.insert(text(target[static_cast<std::size_t>(i)]->GetID()), i);

    // Rows that went, a contiguous run in one removal.
    for (int last = static_cast<int>(rows.size()) - 1; last >= 0;) {
        // Runs from the end, so a removal does not shift the rows still to be tested.
        if (wanted.contains(rowAt(rows[static_cast<std::size_t>(last)]).id())) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !wanted.contains(rowAt(rows[static_cast<std::size_t>(first - 1)]).id()))
            --first;
        beginRemoveRows(parent, first, last);
        rows.erase(rows.begin() + first, rows.begin() + last + 1);
        rebuildLookups();
        endRemoveRows();
        last = first - 1;
    }

    // Then the target order, row by row: a held row moves up to its place,
    // a run of new rows is inserted in one go.
    for (int i = 0; i < static_cast<int>(target.size());) {
        const QString guid = text(target[static_cast<std::size_t>(i)]->GetID());
        int at = -1;
        // Rows before i are already in place, so the search starts at i.
        for (int j = i; j < static_cast<int>(rows.size()); ++j) {
            if (rowAt(rows[static_cast<std::size_t>(j)]).id() == guid) {
                at = j;
                break;
            }
        }
        if (at == i) {
            ++i;
            continue;
        }
        if (at > i) {
            // The row comes from further down, so its new row i is also the destination Qt
            // expects; a move downwards would have to count one more. at > i also rules out a move
            // onto itself, which beginMoveRows refuses.
            beginMoveRows(parent, at, at, parent, i);
            // For groups only the pointer moves, so child indexes keep pointing at a living
            // object.
            auto row = std::move(rows[static_cast<std::size_t>(at)]);
            rows.erase(rows.begin() + at);
            rows.insert(rows.begin() + i, std::move(row));
            rebuildLookups();
            endMoveRows();
            ++i;
            continue;
        }
        int end = i + 1;
        auto held = [&rows](const QString& g) {
            return std::any_of(rows.begin(), rows.end(), [&g](auto& r) { return rowAt(r).id() == g; });
        };
        // The run ends at the first target that is already held, as that row will be moved and not
        // inserted.
        while (end < static_cast<int>(target.size()) && !held(text(target[static_cast<std::size_t>(end)]->GetID())))
            ++end;
        std::vector<Slot> added;
        for (int k = i; k < end; ++k)
            added.push_back(makeRow(target[static_cast<std::size_t>(k)]));
        beginInsertRows(parent, i, end - 1);
        // i steps on with each insertion and so arrives at end, the next target row to place.
        for (auto& row : added)
            rows.insert(rows.begin() + (i++), std::move(row));
        rebuildLookups();
        endInsertRows();
    }
}

void CEncodeLogicModel::syncGroups()
{
    if (!m_groupManager)
        return;
    std::vector<std::shared_ptr<orvo7731::IGroup>> target;
    // A failed read must not be taken for an empty manager, which would remove all rows.
    if (!m_groupManager->getAllGroups(target))
        return;
    syncRows(QModelIndex(), m_groups, target,
        [this](const std::shared_ptr<orvo7731::IGroup>& group) { return makeGroupRow(group); });

    // Groups come first: syncElements names its parent by row number, which must be final by then.
    // A group just inserted already has its elements, so its pass usually changes nothing.
    for (int g = 0; g < static_cast<int>(m_groups.size()); ++g)
        syncElements(g);
}

void CEncodeLogicModel::syncElements(int groupRow)
{
    GroupRow& group = *m_groups[static_cast<std::size_t>(groupRow)];
    std::vector<std::shared_ptr<orvo7731::IElement>> target;
    for (const auto& element : group.group->GetElements()) {
        if (keepElement(*element))
            target.push_back(element);
    }
    // Kept by GUID because syncRows shifts the row numbers.
    std::vector<QString> sharedBefore;
    const std::vector<bool> before = sharedNames(group);
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i])
            sharedBefore.push_back(group.elements[i].id());
    syncRows(createIndex(groupRow, 0, nullptr), group.elements, target, makeElementRow);
    // A row that came or went (or a rename) may make a name shared or
    // single: the rows whose shown text changed with it are told.
    const std::vector<bool> after = sharedNames(group);
    for (std::size_t i = 0; i < after.size(); ++i) {
        // A new row counts as not shared before. When a second "Gate" joins a first, both go from
        // false to true, and both are announced so that they show their device.
        const bool was
            = std::find(sharedBefore.begin(), sharedBefore.end(), group.elements[i].id()) != sharedBefore.end();
        if (was != after[i]) {
            const QModelIndex changed = createIndex(static_cast<int>(i), 0, &group);
            emit dataChanged(changed, changed, { Qt::DisplayRole });
        }
    }
}

// The row itself is told apart by its address, so row must be a member of group.elements; a copy
// would match its own original.
bool CEncodeLogicModel::sharesName(const GroupRow& group, const ElementRow& row)
{
    const std::string name = row.element->GetName();
    return std::any_of(group.elements.begin(), group.elements.end(),
        [&](const ElementRow& other) { return &other != &row && other.element->GetName() == name; });
}

// Result i belongs to elements[i]. Rows are compared with one another, so the cost can grow with
// the square of the group's size.
std::vector<bool> CEncodeLogicModel::sharedNames(const GroupRow& group)
{
    std::vector<bool> shared;
    shared.reserve(group.elements.size());
    for (const ElementRow& row : group.elements)
        shared.push_back(sharesName(group, row));
    return shared;
}

} // namespace Dorvane
