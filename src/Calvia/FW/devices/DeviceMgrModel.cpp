/*
 * Presents the device tree of the UI library as an eight-column table by mapping each pair of
 * column and role to a key of the device item. The constructor fills the header and the mappings
 * first and attaches the device sub-model last, and only when there is a delegate. From then on a
 * read goes through the combination base class, which turns the view's role into the mapped key.
 * The overrides here step in for the check box, whose state lives under its own role, and for the
 * edit icon, which depends on a permission.
 */
#include "src/Calvia/FW/devices/DeviceMgrModel.h"

#include <QtGui/QPixmap>

#include "platform/Dorvane/DevicePictures.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "src/Calvia/FW/logical/PermissionController.h"

namespace clientframework {

namespace {

// Roles of the toolkit's views and headers.
constexpr int kCheckStateKeyRole = 360;
constexpr int kPassThroughRole = 361;
constexpr int kHeaderCheckBoxRole = 386;
constexpr int kHeaderRole389 = 389;
constexpr int kHeaderRole390 = 390;
constexpr int kSortKeyRole = 396;
// First of five consecutive icon roles, 436 to 440; the tip of each icon lies 30 above it.
constexpr int kFirstOperationIconRole = 436;
constexpr int kNoOperationKey = 657;
constexpr int kOperationColumn = 7;

constexpr char kEditDisabledPicture[] = ":/Dorvane/Images/Public/VideoDevice/EditDis.svg";

} // namespace

CDeviceMgrModel::CDeviceMgrModel(
    std::shared_ptr<quarrin::CDeviceManagerDelegate> delegate, QObject* parent, QWidget* owner)
    : Glimmet::CCombination_Model(parent)
    , m_pOwner(owner)
    , m_delegate(std::move(delegate))
{
    Dorvane::InitDevicePictures();
    setColumnCount(8);
    setHeaderData(0, Qt::Horizontal, static_cast<int>(Qt::Unchecked), Qt::CheckStateRole);
    setHeaderData(0, Qt::Horizontal, true, kHeaderCheckBoxRole);
    setHeaderData(0, Qt::Horizontal, static_cast<int>(Qt::AlignCenter), Qt::TextAlignmentRole);
    setHeaderData(0, Qt::Horizontal, true, kHeaderRole390);
    const int leftCentred = static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
    // QT_TR_NOOP only marks the titles for translation; tr() in the loop below looks them up.
    // Section 0 holds the check box, so section 1 takes titles[0] and section 7 takes titles[6].
    const char* const titles[] = {
        QT_TR_NOOP("Name"),
        QT_TR_NOOP("ConnectionType"),
        QT_TR_NOOP("NetworkParameters"),
        QT_TR_NOOP("SerialNumber"),
        QT_TR_NOOP("SafeLevel"),
        QT_TR_NOOP("ResourceUsageStatus"),
        QT_TR_NOOP("Operation"),
    };
    for (int section = 1; section <= 7; ++section) {
        setHeaderData(section, Qt::Horizontal, tr(titles[section - 1]), Qt::DisplayRole);
        setHeaderData(section, Qt::Horizontal, leftCentred, Qt::TextAlignmentRole);
    }
    setHeaderData(1, Qt::Horizontal, true, kHeaderRole389);
    setHeaderData(7, Qt::Horizontal, true, kHeaderRole389);

    using namespace Dorvane;
    AddMapping(0, Qt::DisplayRole, 0, kKeyCheck);
    AddMapping(0, Qt::DecorationRole, 0, kKeyCheck);
    AddMapping(0, kFirstOperationIconRole, 0, kKeyCheck);
    const int foreground = Qt::ForegroundRole;
    AddMapping(1, Qt::DisplayRole, 0, kKeyName);
    // The role is mapped to itself here and in the columns below, so a request for it reaches the
    // device item unchanged.
    AddMapping(1, kPassThroughRole, 0, kPassThroughRole);
    AddMapping(1, foreground, 0, foreground);
    AddMapping(2, Qt::DisplayRole, 0, kKeyConnectionType);
    AddMapping(2, kPassThroughRole, 0, kPassThroughRole);
    AddMapping(2, foreground, 0, foreground);
    // Columns 2 and 3 answer with the same sort key, so sorting by either gives the same order of
    // devices.
    AddMapping(2, kSortKeyRole, 0, kKeyNetworkSort);
    AddMapping(3, Qt::DisplayRole, 0, kKeyNetworkParameters);
    AddMapping(3, kPassThroughRole, 0, kPassThroughRole);
    AddMapping(3, foreground, 0, foreground);
    AddMapping(3, kSortKeyRole, 0, kKeyNetworkSort);
    AddMapping(4, Qt::DisplayRole, 0, kKeySerial);
    AddMapping(4, kPassThroughRole, 0, kPassThroughRole);
    AddMapping(4, foreground, 0, foreground);
    AddMapping(5, Qt::DisplayRole, 0, kKeySafeLevel);
    AddMapping(5, kPassThroughRole, 0, kPassThroughRole);
    AddMapping(5, kSortKeyRole, 0, kKeySafeLevelSort);
    AddMapping(5, foreground, 0, foreground);
    // The status column has no display mapping: its text is served as the sort key, while the
    // table's delegate draws the visible button.
    AddMapping(6, kSortKeyRole, 0, kKeyStatusText);
    AddMapping(6, kPassThroughRole, 0, kPassThroughRole);
    AddMapping(6, Qt::ToolTipRole, 0, kKeyStatusTip);
    const int icons[][3] = {
        { kFirstOperationIconRole + 0, kKeyEditIcon, kKeyEditTip },
        { kFirstOperationIconRole + 1, kKeyRemoteConfigIcon, kKeyRemoteConfigTip },
        { kFirstOperationIconRole + 2, kKeyRefreshIcon, kKeyRefreshTip },
        { kFirstOperationIconRole + 3, kKeyStorageIcon, kKeyStorageTip },
        { kFirstOperationIconRole + 4, kKeyRawDataIcon, kKeyRawDataTip },
    };
    // Each row feeds three lookups: icon, tip and operation key. The third row, for example, maps
    // role 438 to the refresh icon, role 468 to its tip, and records 438 for operationKey().
    for (const auto& icon : icons) {
        AddMapping(kOperationColumn, icon[0], 0, icon[1]);
        AddMapping(kOperationColumn, icon[0] + 30, 0, icon[2]); // the tip roles 466-470
        m_operationKeys[icon[0]] = icon[1];
    }
    AddMapping(kOperationColumn, kPassThroughRole, 0, kPassThroughRole);

    // Without a delegate m_pDeviceModel stays null, which the lookups below test before they use
    // it.
    if (!m_delegate)
        return;
    m_pDeviceModel = new Dorvane::CIDeviceManagerModel(m_nodeParam, m_delegate, this, m_pOwner);
    AddModel(m_pDeviceModel);
    // Both connections pass the sub-model's signals straight on. This one names them as text, so a
    // changed signature shows up only as a warning at run time, not as a build error.
    connect(m_pDeviceModel, SIGNAL(SignalUpdateDev()), this, SIGNAL(SignalUpdateDev()));
    connect(
        m_pDeviceModel, &Dorvane::CIDeviceManagerModel::signalDeviceEvent, this, &CDeviceMgrModel::signalDeviceEvent);
}

CDeviceMgrModel::~CDeviceMgrModel() = default;

QVariant CDeviceMgrModel::data(const QModelIndex& index, int role) const
{
    // The state kept under role 360 wins; when there is none, the request falls through to the
    // base class with the original role.
    if (role == Qt::CheckStateRole) {
        const QVariant state = Glimmet::CCombination_Model::data(index, kCheckStateKeyRole);
        if (state.isValid())
            return state;
    } else if (role == kFirstOperationIconRole && index.column() == kOperationColumn
        && !CPermissionController::Instance().checkFunPermission14()) {
        // Replaces only the picture of the edit icon, role 436 in column 7; the other operation
        // icons are not affected by this permission.
        return QPixmap(QString::fromLatin1(kEditDisabledPicture));
    }
    return Glimmet::CCombination_Model::data(index, role);
}

bool CDeviceMgrModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Must write to the same role that data() reads first, or a box the user ticks would not show
    // its new state.
    return Glimmet::CCombination_Model::setData(index, value, role == Qt::CheckStateRole ? kCheckStateKeyRole : role);
}

Qt::ItemFlags CDeviceMgrModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Glimmet::CCombination_Model::flags(index);
    return Glimmet::CCombination_Model::flags(index) | Qt::ItemIsUserCheckable;
}

Dorvane::CIDeviceModel* CDeviceMgrModel::findDeviceModelByGuid(const std::string& guid)
{
    return m_pDeviceModel ? m_pDeviceModel->FindDeviceModelByDeviceGUID(guid) : nullptr;
}

bool CDeviceMgrModel::findDeviceModels(std::vector<Dorvane::CIDeviceModel*>& models)
{
    if (!m_pDeviceModel)
        return false;
    return m_pDeviceModel->FindDeviceModels(models);
}

int CDeviceMgrModel::operationKey(int role) const
{
    const auto it = m_operationKeys.find(role);
    // Role 437 gives kKeyRemoteConfigIcon, for example, while 441 lies past the last icon and
    // gives 657.
    return it == m_operationKeys.end() ? kNoOperationKey : it->second;
}

} // namespace clientframework
