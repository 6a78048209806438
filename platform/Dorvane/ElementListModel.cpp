/*
 * Mirrors the rows of one group in the logic model as a flat list and stores no rows itself:
 * counts, elements and names are looked up in the logic model on each call. The logic model's
 * paired signals drive it: the first records in m_pending what the change means here and makes the
 * begin call, the second makes the matching end call and clears m_pending. Check states and device
 * copies are kept here by GUID, so they don't depend on row numbers.
 */
#include "platform/Dorvane/ElementListModel.h"

#include "platform/Dorvane/DeviceNetworkText.h"
#include "platform/Dorvane/EncodeLogicModel.h"
#include "platform/orvo7731/IAbstractDevice.h"
#include "platform/orvo7731/IAbstractDeviceManager.h"
#include "platform/orvo7731/IElement.h"

namespace Dorvane {

// m_groupGuid is made from m_groupId and not from the parameter, which has been moved from by
// then; this relies on m_groupId being declared first.
CAbstractElementListModel::CAbstractElementListModel(
    CEncodeLogicModel* logic, std::string groupId, int nodeKind, QObject* parent)
    : QAbstractListModel(parent)
    , m_logic(logic)
    , m_groupId(std::move(groupId))
    , m_groupGuid(QString::fromStdString(m_groupId))
    , m_nodeKind(nodeKind)
{
    if (!m_logic)
        return;
    // The signals are connected in pairs, since a begin call without its end call breaks the
    // attached views. Without a logic model nothing is connected and the list stays empty.
    connect(m_logic, &QAbstractItemModel::rowsAboutToBeInserted, this, &CAbstractElementListModel::onAboutToBeInserted);
    connect(m_logic, &QAbstractItemModel::rowsInserted, this, &CAbstractElementListModel::onInserted);
    connect(m_logic, &QAbstractItemModel::rowsAboutToBeRemoved, this, &CAbstractElementListModel::onAboutToBeRemoved);
    connect(m_logic, &QAbstractItemModel::rowsRemoved, this, &CAbstractElementListModel::onRemoved);
    connect(m_logic, &QAbstractItemModel::rowsAboutToBeMoved, this, &CAbstractElementListModel::onAboutToBeMoved);
    connect(m_logic, &QAbstractItemModel::rowsMoved, this, &CAbstractElementListModel::onMoved);
    connect(m_logic, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_pending = Pending::Reset;
        beginResetModel();
    });
    // The device copies go with the rows, so devices are asked for anew after a reset; check
    // states stay.
    connect(m_logic, &QAbstractItemModel::modelReset, this, [this] {
        m_pending = Pending::None;
        m_devices.clear();
        endResetModel();
    });
    connect(m_logic, &QAbstractItemModel::dataChanged, this, &CAbstractElementListModel::onDataChanged);
}

QModelIndex CAbstractElementListModel::groupIndex() const
{
    return m_logic ? m_logic->GetAreaIndexByAreaID(m_groupId) : QModelIndex();
}

// List row n is row n of the group, so no mapping is needed; an unknown group or a row out of
// range gives an invalid index.
QModelIndex CAbstractElementListModel::logicRow(int row) const
{
    const QModelIndex group = groupIndex();
    return group.isValid() ? m_logic->index(row, 0, group) : QModelIndex();
}

// Compares by GUID and not by row number, since group rows move. The test for a missing parent
// rules out element rows, which answer LogicGroupIdRole with the same GUID.
bool CAbstractElementListModel::isGroup(const QModelIndex& logicParent) const
{
    return logicParent.isValid() && !logicParent.parent().isValid()
        && logicParent.data(LogicGroupIdRole).toString() == m_groupGuid;
}

// During a reset the group's row may still be in the logic model, so 0 is answered until the reset
// ends. In other changes the count follows the logic model, which alters its rows between its two
// signals.
int CAbstractElementListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || m_pending == Pending::Reset)
        return 0;
    const QModelIndex group = groupIndex();
    return group.isValid() ? m_logic->rowCount(group) : 0;
}

QVariant CAbstractElementListModel::data(const QModelIndex& index, int role) const
{
    // This check also covers a missing logic model: rowCount is then 0, no index passes, and
    // m_logic is not touched below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const QModelIndex row = logicRow(index.row());
    orvo7731::IElement* element = m_logic->FindElementByElementIndex(row);
    if (!element)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        // The element's name as it is kept: a list of one group's elements
        // shows the device in the tip and in columns of its own.
        return row.data(LogicElementNameRole);
    case Qt::ToolTipRole:
    case LogicDeviceNameRole:
    case Qt::EditRole:
    case LogicGroupIdRole:
    case LogicGroupNameRole:
    case LogicElementIdRole:
    case LogicElementNameRole:
    case LogicElementTypeRole:
    case LogicFilterRole:
        return row.data(role);
    case LogicElementKindRole:
        return m_nodeKind;
    case ElementCheckStateRole:
        return m_checks.value(QString::fromStdString(element->GetID()), Qt::Unchecked);
    case ElementDeviceGuidRole:
        return QString::fromStdString(element->GetDeviceGuid());
    case ElementSerialNumberRole:
    case ElementNetworkParamRole:
    case ElementNetworkSortRole:
    case ElementDeviceConnectionRole: {
        const std::shared_ptr<orvo7731::IAbstractDevice> device = deviceOf(element->GetDeviceGuid());
        if (!device)
            return QVariant();
        if (role == ElementSerialNumberRole)
            return QString::fromStdString(device->getSerialNumber());
        if (role == ElementNetworkParamRole)
            return DeviceNetworkText(*device);
        if (role == ElementNetworkSortRole)
            return DeviceNetworkSortKey(*device);
        return device->getConnectionType();
    }
    default:
        return QVariant();
    }
}

bool CAbstractElementListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != ElementCheckStateRole
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    orvo7731::IElement* element = GetElement(index.row());
    if (!element)
        return false;
    // The entry outlives the row: an element that leaves the group and comes back shows its
    // earlier check.
    m_checks.insert(QString::fromStdString(element->GetID()), value.toInt());
    emit dataChanged(index, index, { role });
    return true;
}

Qt::ItemFlags CAbstractElementListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled
        | Qt::ItemNeverHasChildren;
}

std::vector<orvo7731::IElement*> CAbstractElementListModel::GetAllElements() const
{
    return m_logic ? m_logic->GetAllElementsByAreaID(m_groupId) : std::vector<orvo7731::IElement*>();
}

// The logic model searches all its groups, so the group id is compared to keep out elements of the
// others.
orvo7731::IElement* CAbstractElementListModel::FindElementByElementID(const std::string& elementId) const
{
    orvo7731::IElement* element = m_logic ? m_logic->FindElementByElementID(elementId) : nullptr;
    return element && element->GetGroupID() == m_groupId ? element : nullptr;
}

orvo7731::IElement* CAbstractElementListModel::GetElement(int row) const
{
    return m_logic && row >= 0 ? m_logic->FindElementByElementIndex(logicRow(row)) : nullptr;
}

// Fills the cache on first use from a const method, hence the mutable m_devices. A null copy is
// cached too, so the manager is not asked again for that GUID before the next reset. The caller
// must have made sure that m_logic is set.
std::shared_ptr<orvo7731::IAbstractDevice> CAbstractElementListModel::deviceOf(const std::string& deviceGuid) const
{
    const std::shared_ptr<orvo7731::IAbstractDeviceManager> devices = m_logic->GetDeviceManager();
    if (!devices || deviceGuid.empty())
        return nullptr;
    const QString key = QString::fromStdString(deviceGuid);
    auto it = m_devices.find(key);
    if (it == m_devices.end())
        it = m_devices.insert(key, devices->createDeviceCopy(deviceGuid));
    return it.value();
}

// --- Following the logic model's rows of the group ------------------------

void CAbstractElementListModel::onAboutToBeInserted(const QModelIndex& parent, int first, int last)
{
    if (!isGroup(parent))
        return;
    m_pending = Pending::Insert;
    beginInsertRows(QModelIndex(), first, last);
}

void CAbstractElementListModel::onInserted(const QModelIndex&)
{
    // Insertions below other groups send this signal too; only one announced for this group is
    // ended here.
    if (m_pending != Pending::Insert)
        return;
    m_pending = Pending::None;
    endInsertRows();
}

void CAbstractElementListModel::onAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    if (isGroup(parent)) {
        m_pending = Pending::Remove;
        beginRemoveRows(QModelIndex(), first, last);
        return;
    }
    // The group row itself goes: the list empties.
    const QModelIndex group = groupIndex();
    // Tested while the group can still be found. Example: groups 2 to 4 go and this one is row 3;
    // 3 >= 2 and 3 <= 4, so a reset starts.
    if (!parent.isValid() && group.isValid() && group.row() >= first && group.row() <= last) {
        beginResetModel();
        m_pending = Pending::Reset;
    }
}

void CAbstractElementListModel::onRemoved(const QModelIndex&)
{
    if (m_pending == Pending::Remove) {
        m_pending = Pending::None;
        endRemoveRows();
    } else if (m_pending == Pending::Reset) {
        m_pending = Pending::None;
        m_devices.clear();
        endResetModel();
    }
}

// A move can keep the rows in this group, take them out or bring them in; for this list the last
// two are a removal and an insertion.
void CAbstractElementListModel::onAboutToBeMoved(
    const QModelIndex& from, int first, int last, const QModelIndex& to, int row)
{
    const bool fromHere = isGroup(from);
    const bool toHere = isGroup(to);
    if (fromHere && toHere) {
        m_pending = Pending::Move;
        beginMoveRows(QModelIndex(), first, last, QModelIndex(), row);
    } else if (fromHere) {
        m_pending = Pending::Remove;
        beginRemoveRows(QModelIndex(), first, last);
    } else if (toHere) {
        m_pending = Pending::Insert;
        // As many rows arrive as left: rows 2 to 4 moved to row 7 become rows 7 to 7 + 4 - 2 = 9.
        beginInsertRows(QModelIndex(), row, row + last - first);
    }
}

void CAbstractElementListModel::onMoved()
{
    switch (m_pending) {
    case Pending::Move:
        m_pending = Pending::None;
        endMoveRows();
        break;
    case Pending::Remove:
        m_pending = Pending::None;
        endRemoveRows();
        break;
    case Pending::Insert:
        m_pending = Pending::None;
        endInsertRows();
        break;
    default:
        break;
    }
}

void CAbstractElementListModel::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (!topLeft.isValid())
        return;
    const int rows = rowCount();
    if (rows == 0)
        return;
    // No roles are passed on for element rows, which tells views that anything in them may have
    // changed.
    if (isGroup(topLeft.parent())) {
        emit dataChanged(index(topLeft.row()), index(qMin(bottomRight.row(), rows - 1)));
        return;
    }
    // The group's own row: its name is every row's role 660.
    if (!topLeft.parent().isValid() && isGroup(topLeft))
        emit dataChanged(index(0), index(rows - 1), { LogicGroupNameRole });
}

} // namespace Dorvane
