/*
 * Lets an ordinary view tick the groups and cameras of the logic tree, and adds a header cell that
 * ticks them together. Reads and writes of Qt::CheckStateRole are turned into kCheckRole on the
 * base model, while the values of header section 0 stay in m_header. A check state set on that
 * header goes through setData for each top-level row, and the two query methods walk the same rows
 * to find what is ticked.
 */
#include "src/Calvia/FW/alarms/AlarmCheckedEntireGroupModel.h"

#include <utility>

namespace clientframework {

namespace {

constexpr int kHeaderCheckBoxRole = 386;
constexpr int kLeftCentred = Qt::AlignLeft | Qt::AlignVCenter; // 129

// A free function, since the base constructor needs the finished options before the members of
// this class exist.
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

} // namespace

CAlarmCheckedEntireGroupModel::CAlarmCheckedEntireGroupModel(
    std::shared_ptr<orvo7731::IGroupManager> groupManager, QObject* parent)
    : Dorvane::CEncodeLogicModel(std::move(groupManager), parent, nodeParam())
{
    setHeaderData(0, Qt::Horizontal, tr("All"), Qt::DisplayRole);
    // 0 is Qt::Unchecked, so setHeaderData also clears any group rows the base model already
    // holds.
    setHeaderData(0, Qt::Horizontal, 0, Qt::CheckStateRole);
    setHeaderData(0, Qt::Horizontal, true, kHeaderCheckBoxRole);
    setHeaderData(0, Qt::Horizontal, kLeftCentred, Qt::TextAlignmentRole);
}

QVariant CAlarmCheckedEntireGroupModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::CheckStateRole) {
        const QVariant check = Dorvane::CEncodeLogicModel::data(index, kCheckRole);
        if (check.isValid())
            return check;
        // A row never checked still shows its (empty) box.
        if (index.isValid())
            return static_cast<int>(Qt::Unchecked);
    }
    return Dorvane::CEncodeLogicModel::data(index, role);
}

bool CAlarmCheckedEntireGroupModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    return Dorvane::CEncodeLogicModel::setData(index, value, role == Qt::CheckStateRole ? kCheckRole : role);
}

Qt::ItemFlags CAlarmCheckedEntireGroupModel::flags(const QModelIndex& index) const
{
    return Dorvane::CEncodeLogicModel::flags(index) | Qt::ItemIsUserCheckable;
}

QVariant CAlarmCheckedEntireGroupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A role that was not set on the header goes on to the base model, as do the other sections.
    if (section == 0 && orientation == Qt::Horizontal && m_header.contains(role))
        return m_header.value(role);
    return Dorvane::CEncodeLogicModel::headerData(section, orientation, role);
}

bool CAlarmCheckedEntireGroupModel::setHeaderData(
    int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (section != 0 || orientation != Qt::Horizontal)
        return false;
    // Qt::PartiallyChecked (1) is stored and announced but reaches no row, so the header can show
    // a mixed state without changing the ticks.
    m_header[role] = value;
    emit headerDataChanged(orientation, section, section);
    // The "All" box checks or clears every group (and so every camera).
    if (role == Qt::CheckStateRole && (value.toInt() == Qt::Checked || value.toInt() == Qt::Unchecked)) {
        for (int g = 0; g < rowCount(); ++g)
            setData(index(g, 0), value.toInt(), Qt::CheckStateRole);
    }
    return true;
}

std::vector<std::string> CAlarmCheckedEntireGroupModel::checkedCameraGuids() const
{
    std::vector<std::string> guids;
    for (int g = 0; g < rowCount(); ++g) {
        const QModelIndex group = index(g, 0);
        for (int r = 0; r < rowCount(group); ++r) {
            const QModelIndex camera = index(r, 0, group);
            // Qt::Checked is 2; a row never ticked reads as 0 through data() and is left out.
            if (data(camera, Qt::CheckStateRole).toUInt() == Qt::Checked)
                guids.push_back(data(camera, Dorvane::LogicElementIdRole).toString().toUtf8().toStdString());
        }
    }
    return guids;
}

bool CAlarmCheckedEntireGroupModel::hasCheckedGroup() const
{
    for (int g = 0; g < rowCount(); ++g) {
        if (data(index(g, 0), Qt::CheckStateRole).toUInt() == Qt::Checked)
            return true;
    }
    return false;
}

} // namespace clientframework
