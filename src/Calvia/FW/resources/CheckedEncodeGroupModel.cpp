/*
 * Puts a check box on every channel row of the group tree and keeps the answers given. Ticks live
 * in a hash by element id, apart from the base model's rows: data() looks there before it asks the
 * base class, and both setData() and setCheckedElementIds() end in setCheck(), the one place that
 * writes the hash and tells the views. Reading or replacing the whole selection walks the
 * top-level groups and then their children. Header values for column 0 are kept in a map of their
 * own.
 */
#include "src/Calvia/FW/resources/CheckedEncodeGroupModel.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/Quarrin/GroupManagerDeletage.h"

namespace clientframework {

namespace {

Dorvane::LogicNodeParam nodeParam()
{
    Dorvane::LogicNodeParam node;
    node.iShowOffline = 0;
    node.iContainElement = 1;
    node.strFilter.clear();
    node.iShowDevice = 0;
    node.iElementType = 1;
    node.iShowEmptyArea = 0;
    return node;
}

QString elementIdOf(const QModelIndex& index)
{
    return index.data(Dorvane::LogicElementIdRole).toString();
}

// A row with a parent counts as a channel; top-level rows are groups and take no tick.
bool isChannelRow(const QModelIndex& index) { return index.isValid() && index.parent().isValid(); }

// One group manager for every model alive, so that they hand out the same
// camera objects.
std::shared_ptr<quarrin::CGroupManagerDeletage> sharedGroups()
{
    // The static holds only a weak reference, so the manager goes away with its last user and the
    // next model makes a new one. The lock covers both the look and the creation; without it two
    // threads could each make a manager.
    static std::mutex mutex;
    static std::weak_ptr<quarrin::CGroupManagerDeletage> shared;
    std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<quarrin::CGroupManagerDeletage> groups = shared.lock();
    if (!groups) {
        groups = std::make_shared<quarrin::CGroupManagerDeletage>();
        shared = groups;
    }
    return groups;
}

} // namespace

CCheckedEncodeGroupModel::CCheckedEncodeGroupModel(QObject* parent)
    : Dorvane::CEncodeLogicModel(
        sharedGroups(), parent, nodeParam())
{
    setHeaderData(0, Qt::Horizontal, tr("All"), Qt::DisplayRole);
    setHeaderData(0, Qt::Horizontal, 0, Qt::CheckStateRole);
    setHeaderData(0, Qt::Horizontal, true, kHeaderCheckBoxRole);
    // 129 is Qt::AlignLeft (1) plus Qt::AlignVCenter (128).
    setHeaderData(0, Qt::Horizontal, 129, Qt::TextAlignmentRole);
}

QVariant CCheckedEncodeGroupModel::data(const QModelIndex& index, int role) const
{
    // Both roles read the same hash and differ only for a channel without an entry: kCheckRole
    // answers an invalid value, CheckStateRole answers Unchecked. After an untick the entry holds
    // 0 and both answer 0.
    if (role == Qt::CheckStateRole || role == kCheckRole) {
        const auto it = m_checks.constFind(elementIdOf(index));
        if (isChannelRow(index) && it != m_checks.constEnd())
            return it.value();
        if (role == kCheckRole)
            return QVariant();
        // A channel never ticked shows an empty check box: a view draws
        // none for a row without a check state, and the row could not be
        // ticked at all.
        if (isChannelRow(index))
            return Qt::Unchecked;
    }
    return Dorvane::CEncodeLogicModel::data(index, role);
}

bool CCheckedEncodeGroupModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole && role != kCheckRole)
        return Dorvane::CEncodeLogicModel::setData(index, value, role);
    if (!isChannelRow(index))
        return false;
    setCheck(index, value.toInt());
    return true;
}

Qt::ItemFlags CCheckedEncodeGroupModel::flags(const QModelIndex& index) const
{
    return Dorvane::CEncodeLogicModel::flags(index) | Qt::ItemIsUserCheckable;
}

QVariant CCheckedEncodeGroupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && m_header.contains(role))
        return m_header.value(role);
    return Dorvane::CEncodeLogicModel::headerData(section, orientation, role);
}

bool CCheckedEncodeGroupModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (section != 0 || orientation != Qt::Horizontal)
        return false;
    m_header[role] = value;
    emit headerDataChanged(orientation, section, section);
    return true;
}

std::vector<std::string> CCheckedEncodeGroupModel::getCheckedElementIds() const
{
    std::vector<std::string> ids;
    // An element id listed under two groups has one shared state, so once ticked it is returned
    // twice.
    for (int g = 0; g < rowCount(); ++g) {
        const QModelIndex group = index(g, 0);
        for (int r = 0; r < rowCount(group); ++r) {
            const QModelIndex channel = index(r, 0, group);
            if (data(channel, Qt::CheckStateRole).toInt() == Qt::Checked)
                ids.push_back(elementIdOf(channel).toStdString());
        }
    }
    return ids;
}

void CCheckedEncodeGroupModel::setCheckedElementIds(const std::vector<std::string>& ids)
{
    // Ids that match no current row are passed over.
    for (int g = 0; g < rowCount(); ++g) {
        const QModelIndex group = index(g, 0);
        for (int r = 0; r < rowCount(group); ++r) {
            const QModelIndex channel = index(r, 0, group);
            const std::string id = elementIdOf(channel).toStdString();
            setCheck(channel, std::find(ids.begin(), ids.end(), id) != ids.end() ? Qt::Checked : Qt::Unchecked);
        }
    }
}

void CCheckedEncodeGroupModel::clearAllChecks() { setCheckedElementIds({}); }

void CCheckedEncodeGroupModel::setCheck(const QModelIndex& index, int state)
{
    m_checks[elementIdOf(index)] = state;
    // Both roles are announced because data() answers both from this entry.
    emit dataChanged(index, index, {Qt::CheckStateRole, kCheckRole});
}

} // namespace clientframework
