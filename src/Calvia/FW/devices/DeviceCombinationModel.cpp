/*
 * Builds a one-column device tree from a device sub-model and adds a Refresh icon to its top-level
 * rows, both to those present at construction and to those inserted later. The checked variant
 * keeps check states under role 360, answers GUID questions of channel rows in its own way and
 * collects what was ticked. Its data and setData must agree on that role, since the collecting
 * methods read the state through data.
 */
#include "src/Calvia/FW/devices/DeviceCombinationModel.h"

#include <memory>

#include <QtGui/QPixmap>

#include "platform/Dorvane/DeviceManagerModel.h"
#include "platform/Dorvane/DevicePictures.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"

namespace clientframework {

namespace {

constexpr int kCheckStateKeyRole = 360;
constexpr int kHeaderCheckBoxRole = 386;
constexpr int kFirstOperationIconRole = 436;
constexpr int kFirstOperationTipRole = 466;
constexpr int kGuidRole = 706;
constexpr int kChannelResourceRole = 735;

constexpr char kRefreshPicture[] = ":/Dorvane/Images/Public/VideoDevice/Refresh.svg";

unsigned checkState(const QModelIndex& index)
{
    return index.data(Qt::CheckStateRole).toUInt();
}

} // namespace

CDeviceCombinationModel::CDeviceCombinationModel(const DeviceCombinationParam& param, QObject* parent)
    : Glimmet::CCombination_Model(parent)
    , m_param(param)
{
    Dorvane::InitDevicePictures();
    setColumnCount(1);
    if (m_param.bCreateDeviceModel) {
        auto delegate = std::make_shared<quarrin::CDeviceManagerDelegate>();
        const Dorvane::VideoDeviceNodeParam node { true, {}, true, m_param.iNodeOption };
        AddModel(new Dorvane::CIDeviceManagerModel(node, delegate, this, nullptr));
    }
    connect(this, &QAbstractItemModel::rowsInserted, this, &CDeviceCombinationModel::onModelRowsInserted);
    // Rows that came with the sub-model were inserted before the connection above existed, so they
    // are decorated here by hand.
    if (rowCount() > 0)
        decorateRows(0, rowCount() - 1);
}

CDeviceCombinationModel::~CDeviceCombinationModel() = default;

void CDeviceCombinationModel::decorateRows(int first, int last)
{
    if (!m_param.bShowRefresh)
        return;
    const QPixmap refresh(QString::fromLatin1(kRefreshPicture));
    for (int row = first; row <= last; ++row) {
        const QModelIndex item = index(row, 0);
        setData(item, refresh, kFirstOperationIconRole);
        setData(item, tr("Refresh"), kFirstOperationTipRole);
    }
}

void CDeviceCombinationModel::onModelRowsInserted(QModelIndex miParent, int iFirst, int iLast)
{
    if (miParent.isValid())
        return; // channel rows
    // decorateRows calls setData, which would announce changed data while listeners are still
    // being told of the insertion. The earlier blocking state is put back afterwards, so a block
    // set by a caller survives.
    const bool blocked = blockSignals(true);
    decorateRows(iFirst, iLast);
    blockSignals(blocked);
}

CCheckedDeviceModel::CCheckedDeviceModel(const DeviceCombinationParam& param, QObject* parent)
    : CDeviceCombinationModel(param, parent)
{
    setHeaderData(0, Qt::Horizontal, static_cast<int>(Qt::Unchecked), Qt::CheckStateRole);
    setHeaderData(0, Qt::Horizontal, true, kHeaderCheckBoxRole);
}

QVariant CCheckedDeviceModel::data(const QModelIndex& index, int role) const
{
    // A channel row names its channel by the resource id and its device by
    // the device GUID, which is what an import into a group needs; the
    // device tree keeps the channel's own GUID in the channel item.
    if (index.isValid() && index.parent().isValid()) {
        // For a channel with GUID C under a device with GUID D, role 735 answers C and role 706
        // answers D. Both go to the base class's data: asking this override for role 706 would
        // turn C into D. Column 0 is used because the GUIDs are read from there.
        if (role == kChannelResourceRole)
            return CDeviceCombinationModel::data(index.sibling(index.row(), 0), kGuidRole);
        if (role == kGuidRole)
            return CDeviceCombinationModel::data(index.parent().sibling(index.parent().row(), 0), kGuidRole);
    }
    if (role == Qt::CheckStateRole) {
        const QVariant state = CDeviceCombinationModel::data(index, kCheckStateKeyRole);
        // Without a value under role 360 the base class answers role 10 below.
        if (state.isValid())
            return state;
    }
    return CDeviceCombinationModel::data(index, role);
}

bool CCheckedDeviceModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    return CDeviceCombinationModel::setData(index, value, role == Qt::CheckStateRole ? kCheckStateKeyRole : role);
}

Qt::ItemFlags CCheckedDeviceModel::flags(const QModelIndex& index) const
{
    // The invalid root index keeps the base flags and does not become checkable.
    if (!index.isValid())
        return CDeviceCombinationModel::flags(index);
    return CDeviceCombinationModel::flags(index) | Qt::ItemIsUserCheckable;
}

QList<QModelIndex> CCheckedDeviceModel::getCheckedDeviceIndexes() const
{
    QList<QModelIndex> checked;
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex device = index(row, 0);
        if (checkState(device) == Qt::Checked)
            checked << device;
    }
    return checked;
}

QList<QModelIndex> CCheckedDeviceModel::getCheckedChannelIndexes() const
{
    QList<QModelIndex> checked;
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex device = index(row, 0);
        // Only state 0 skips the children: a partly checked device (1) is searched as well, since
        // some of its channels may be ticked.
        if (checkState(device) == Qt::Unchecked)
            continue;
        for (int child = 0; child < rowCount(device); ++child) {
            const QModelIndex channel = index(child, 0, device);
            if (checkState(channel) == Qt::Checked)
                checked << channel;
        }
    }
    return checked;
}

void CCheckedDeviceModel::setAllCheckState(int state)
{
    // Goes through the virtual setData, so in this class the state lands under role 360. The loop
    // itself writes no channel rows.
    for (int row = 0; row < rowCount(); ++row)
        setData(index(row, 0), state, Qt::CheckStateRole);
}

QObject* findDeviceManagerModel(Glimmet::CCombination_Model* model)
{
    if (!model)
        return nullptr;
    for (QAbstractItemModel* sub : model->GetAllModels()) {
        if (auto* found = qobject_cast<Dorvane::CIDeviceManagerModel*>(sub))
            return found;
    }
    return nullptr;
}

} // namespace clientframework
