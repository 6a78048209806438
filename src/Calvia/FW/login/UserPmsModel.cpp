/*
 * Builds one checkable row per permission item a user type may hold, and keeps m_vecSelected, the
 * flat list of codes and resource keys, in step with the boxes. showUserPermissions and
 * loadDefaultPermissions rebuild the rows; afterwards a changed box reaches onDataChanged, which
 * edits the list and emits signalSelectChanged. Code that sets boxes to match the list cuts the
 * dataChanged connection first and restores it at the end, otherwise its own writes would be taken
 * for clicks. syncCurrentItemCheck carries the state of the resources back to the row last given
 * to setCurrentIndex.
 */
#include "src/Calvia/FW/login/UserPmsModel.h"

#include <algorithm>

#include "Common/Protocol/JSONStruct/HTTP/DeviceQueryJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "platform/Glimmet/ColorManager.h"
#include "platform/Glimmet/StandardItem.h"
#include "platform/Vextor/GroupComm.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/NetworkComm/DeviceManagementComm.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "src/Calvia/FW/login/PermissionCode.h"
#include "src/Calvia/FW/login/UserPictures.h"

namespace clientframework {

namespace {

// Left and vertically centred.
constexpr int kHeaderAlignment = Qt::AlignLeft | Qt::AlignVCenter;

CUserConfig* userConfig()
{
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    return holder ? holder->getUserConfig() : nullptr;
}

} // namespace

CUserPmsModel::CUserPmsModel(QObject* parent, bool bHasPermission)
    : Glimmet::CStandardItemModel(parent), m_bHasPermission(bHasPermission)
{
    InitUserPictures();
    const QString skin = Glimmet::getSkinType();
    m_colorOnline = QColor(Glimmet::CColorManager::Instance()->getModelOnlineColor(skin));
    m_colorOffline = QColor(Glimmet::CColorManager::Instance()->getModelOfflineColor(skin));
    setColumnCount(1);
    setHeaderData(0, Qt::Horizontal, tr("All"), Qt::DisplayRole);
    setHeaderData(0, Qt::Horizontal, Qt::Unchecked, Qt::CheckStateRole);
    setHeaderData(0, Qt::Horizontal, kHeaderAlignment, Qt::TextAlignmentRole);
    setHeaderData(0, Qt::Horizontal, m_bHasPermission, kHeaderCheckableRole);
    connectDataChanged();
    // If this request fails the vector stays empty, and availableItems then has no rows to offer.
    protocol::PermissionItemListData items;
    if (CGetPermissionItemsComm::Request(items))
        m_vecPermissionItems = items.permissionItemList;
    initDescribeTable();
}

void CUserPmsModel::initDescribeTable()
{
    // The keys are compared whole and case-sensitively with an item's describe text, so their
    // spelling has to stay as it is. An item without an entry gets an empty text but still gets
    // its row. The texts are translated once, at construction.
    m_mapDescribe = {
        {"preview", tr("Preview")},
        {"PTZCtrl", tr("PTZControl")},
        {"Snapshot", tr("Screenshot")},
        {"Record", tr("Record")},
        {"VoiceTalk", tr("Two-wayAudio")},
        {"LocalSnapshotFileBackup", tr("PictureBackup")},
        {"LocalRecordFileBackup", tr("BackupRecordFiles")},
        {"AlarmoutputControl", tr("AlarmOutputControl")},
        {"Broadcast", tr("Broadcast")},
        {"User Management", tr("UserManagement")},
        {"Group Management", tr("GroupManagement")},
        {"CameraCfg", tr("CameraSettings")},
        {"CloseSoftware", tr("QuitClient")},
        {"LocalParamCfg", tr("LocalConfiguration")},
        {"Operator all log", tr("LogSearch")},
        {"DeviceParamCfg", tr("DeviceParametersSettings")},
        {"DeviceManagement", tr("DeviceManagement")},
        {"HistroyTempSearch", tr("HistoricalTemperatureQuery")},
        {"Manual Temp", tr("ManualTemperatureMeasurement")},
    };
}

QString CUserPmsModel::describeText(const std::string& describe) const
{
    const auto it = m_mapDescribe.find(describe);
    return it == m_mapDescribe.end() ? QString() : it->second;
}

// The stored handle prevents a second connection, which would run onDataChanged twice per change
// and add resource keys double. Passing on the top left index is enough because standard items
// report their changes one at a time.
void CUserPmsModel::connectDataChanged()
{
    if (!m_dataChanged) {
        m_dataChanged = connect(this, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex&, const QVector<int>&) { onDataChanged(topLeft); });
    }
}

void CUserPmsModel::disconnectDataChanged()
{
    disconnect(m_dataChanged);
    m_dataChanged = QMetaObject::Connection();
}

// Type 0 gets the whole list, 1 and 2 get what their filter lets through, and another number gets
// nothing.
std::vector<protocol::PermissionItem> CUserPmsModel::availableItems(int userType) const
{
    std::vector<protocol::PermissionItem> items;
    for (const protocol::PermissionItem& item : m_vecPermissionItems) {
        if (userType == kLocalSuperUser || (userType == kLocalAdministrator && permissionForAdministrators(item.permissionCode))
            || (userType == kLocalOperator && permissionForOperators(item.permissionCode)))
            items.push_back(item);
    }
    return items;
}

bool CUserPmsModel::isSelected(const std::string& entry) const
{
    return std::find(m_vecSelected.begin(), m_vecSelected.end(), entry) != m_vecSelected.end();
}

bool CUserPmsModel::isHeldByLoginUser(const std::string& entry) const
{
    return std::find(m_vecLoginUserPms.begin(), m_vecLoginUserPms.end(), entry) != m_vecLoginUserPms.end();
}

// The row carries its code and user type because onDataChanged later has just an index to work
// from. The base class's appendRow is named explicitly, as this method hides it; it gives the
// model ownership of the row. InsertKey makes the row available to FindItemByKey.
Glimmet::CStandardItem* CUserPmsModel::appendRow(const protocol::PermissionItem& item, int userType)
{
    auto* row = new Glimmet::CStandardItem(describeText(item.describe));
    const QString code = QString::fromStdString(item.permissionCode);
    row->setData(code, kCodeRole);
    row->setData(userType, kUserTypeRole);
    QStandardItemModel::appendRow(row);
    InsertKey(code, row);
    return row;
}

void CUserPmsModel::setHeaderCheckable(bool checkable)
{
    setHeaderData(0, Qt::Horizontal, checkable ? 1 : 0, kHeaderCheckableRole);
}

// What can be changed follows from the two ranks. With login type 1 and shown type 2, a row is
// open when m_bHasPermission is set and the login user holds the code; with 1 and 1 the rows are
// enabled but fixed; with 0 and 2 they are open. A missing login user is treated as an operator,
// the lowest rank.
void CUserPmsModel::showUserPermissions(UserInfoRecord* user)
{
    CUserConfig* config = userConfig();
    if (!config || !user)
        return;
    UserInfoRecord* login = config->getCurrentUser();
    // Texts, colours and boxes are written below, and such writes emit dataChanged. With the
    // connection cut until the rows are complete, the list read from the user stays as it was
    // read.
    disconnectDataChanged();
    clearRows();
    m_miCurrent = QModelIndex();
    m_vecSelected.clear();
    m_vecLoginUserPms.clear();
    user->getUserAllInfo(m_vecSelected);
    const int shown = user->getType();
    const int logged = login ? login->getType() : kLocalOperator;
    // A super user may change every row: its own entries are never asked.
    if (login && logged != kLocalSuperUser)
        login->getUserAllInfo(m_vecLoginUserPms);
    for (const protocol::PermissionItem& item : availableItems(shown)) {
        Glimmet::CStandardItem* row = appendRow(item, shown);
        bool mayChange = true;
        if (logged == kLocalSuperUser) {
            row->setCheckable(shown != kLocalSuperUser);
            row->setEnabled(true);
        } else if (logged == shown) {
            // Rows of a user of one's own rank are read-only.
            row->setCheckable(false);
            row->setEnabled(true);
        } else {
            mayChange = m_bHasPermission && isHeldByLoginUser(item.permissionCode);
            row->setCheckable(mayChange);
            row->setEnabled(mayChange);
        }
        // mayChange stays true in the first two branches, so the read-only rows of one's own rank
        // keep the online colour; the offline colour marks rows beyond the login user's rights.
        row->setForeground(mayChange ? m_colorOnline : m_colorOffline);
        const bool checked = shown == kLocalSuperUser || isSelected(item.permissionCode);
        row->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    setHeaderCheckable(logged != shown);
    connectDataChanged();
}

// Starts from an empty list and fills in what the type gets by default: types 0 and 1 receive
// their available codes plus the resource keys, an operator starts with nothing checked. The
// logged-in user matters for operator rows alone, where anyone but a super user can change just
// the codes they hold themselves.
void CUserPmsModel::loadDefaultPermissions(int userType)
{
    CUserConfig* config = userConfig();
    if (!config)
        return;
    UserInfoRecord* login = config->getCurrentUser();
    const int logged = login ? login->getType() : kLocalOperator;
    disconnectDataChanged();
    clearRows();
    m_miCurrent = QModelIndex();
    m_vecSelected.clear();
    for (const protocol::PermissionItem& item : availableItems(userType)) {
        Glimmet::CStandardItem* row = appendRow(item, userType);
        if (userType == kLocalSuperUser || userType == kLocalAdministrator) {
            row->setCheckable(userType != kLocalSuperUser);
            row->setEnabled(true);
            row->setForeground(m_colorOnline);
            row->setCheckState(Qt::Checked);
            m_vecSelected.push_back(item.permissionCode);
            addAllResources(item.permissionCode);
        } else if (logged != kLocalSuperUser) {
            const bool mayChange = m_bHasPermission && isHeldByLoginUser(item.permissionCode);
            row->setCheckable(mayChange);
            row->setEnabled(mayChange);
            row->setForeground(mayChange ? m_colorOnline : m_colorOffline);
            row->setCheckState(Qt::Unchecked);
        } else {
            row->setCheckable(true);
            row->setEnabled(true);
            row->setForeground(m_colorOnline);
            row->setCheckState(Qt::Unchecked);
        }
    }
    if (userType != kLocalSuperUser)
        setHeaderCheckable(true);
    connectDataChanged();
}

void CUserPmsModel::setSelectedPermissions(const std::vector<std::string>& entries)
{
    disconnectDataChanged();
    m_vecSelected = entries;
    for (int r = 0; r < rowCount(); ++r) {
        QStandardItem* row = item(r);
        if (row->data(kUserTypeRole).toInt() == kLocalSuperUser)
            continue;
        const std::string code = row->data(kCodeRole).toString().toStdString();
        row->setCheckState(isSelected(code) ? Qt::Checked : Qt::Unchecked);
    }
    connectDataChanged();
}

// A code of another module, a code without cameras or devices behind it, and a failed request add
// no keys. Keys are appended without a search for duplicates, so a camera listed in two groups
// appears twice, and removePermission erases both. Keys of this code must be gone before the call,
// or they pile up.
void CUserPmsModel::addAllResources(const std::string& code)
{
    int module = 0;
    int func = 0;
    if (!decodePermissionCode(code, module, func) || module != kUserPermissionModule)
        return;
    if (isCameraResourceCode(func)) {
        protocol::QueryGroupCondition cond;
        cond.containElements = true;
        cond.elementType = 1;
        protocol::GroupListData groups;
        if (!tirel::CGetAllGroupsComm::request(groups, cond))
            return;
        for (const protocol::Group& group : groups.groupList) {
            for (const protocol::Element& element : group.elementList)
                m_vecSelected.push_back(makeResourceKey(element.guid, code));
        }
    } else if (isDeviceResourceCode(func)) {
        protocol::DeviceQueryCondition cond;
        cond.queryType = 1;
        protocol::DeviceResponseListData devices;
        if (!CGetDevicesComm::Request(devices, cond))
            return;
        for (const protocol::DeviceResponse& device : devices.deviceResponseList)
            m_vecSelected.push_back(makeResourceKey(device.guid, code));
    }
}

// Text that does not parse is ignored. The text must not refer to an element of m_vecSelected,
// since remove_if moves the elements while they are still being compared with it.
void CUserPmsModel::removePermission(const std::string& text)
{
    PermissionEntry removed;
    if (!parsePermissionEntry(text, removed))
        return;
    m_vecSelected.erase(std::remove_if(m_vecSelected.begin(), m_vecSelected.end(),
                            [&](const std::string& held) {
                                if (held == text)
                                    return true;
                                PermissionEntry entry;
                                // A code takes its own resource keys with it.
                                return !removed.isResource && parsePermissionEntry(held, entry) && entry.isResource
                                    && entry.code == removed.code;
                            }),
        m_vecSelected.end());
}

// The key merely names the code: the answer is true when another key of that code is held, even if
// this one is not.
bool CUserPmsModel::hasResourceSelected(const std::string& resourceKey) const
{
    PermissionEntry key;
    if (!parsePermissionEntry(resourceKey, key) || !key.isResource)
        return false;
    return std::any_of(m_vecSelected.begin(), m_vecSelected.end(), [&key](const std::string& held) {
        PermissionEntry entry;
        return parsePermissionEntry(held, entry) && entry.isResource && entry.code == key.code;
    });
}

void CUserPmsModel::syncCurrentItemCheck(bool bResourceSelected)
{
    QStandardItem* row = itemFromIndex(m_miCurrent);
    if (!row)
        return;
    const std::string code = row->data(kCodeRole).toString().toStdString();
    if (bResourceSelected) {
        // Checked without its own handling, which would add every resource.
        disconnectDataChanged();
        row->setCheckState(Qt::Checked);
        connectDataChanged();
        if (!isSelected(code))
            m_vecSelected.push_back(code);
    } else {
        // The connection stays here: a box that was checked reaches onDataChanged, which removes
        // the code and emits signalSelectChanged. The removal below covers a box that was already
        // unchecked, since setting the same state again emits nothing.
        row->setCheckState(Qt::Unchecked);
        removePermission(code);
    }
}

// A partly checked box counts as checked. For an operator just the code goes in, and the resources
// are left to the other tree. The changed role is not examined, so a new text or colour on a
// checked row would pass through here too; that is another reason to fill rows while disconnected.
void CUserPmsModel::onDataChanged(QModelIndex miIndex)
{
    QStandardItem* row = itemFromIndex(miIndex);
    if (!miIndex.isValid() || !row)
        return;
    const std::string code = row->data(kCodeRole).toString().toStdString();
    const bool checked = row->checkState() != Qt::Unchecked;
    const int type = row->data(kUserTypeRole).toInt();
    if (checked) {
        if (!isSelected(code))
            m_vecSelected.push_back(code);
        if (type == kLocalSuperUser || type == kLocalAdministrator)
            addAllResources(code);
    } else {
        removePermission(code);
    }
    // Emitted last, so that directly connected receivers read the updated list.
    emit signalSelectChanged(miIndex);
}

} // namespace clientframework
