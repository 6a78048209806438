/*
 * Builds the tree of cameras or devices to which one permission function applies, and writes ticks
 * back to the source model. Choosing a function clears the rows and rebuilds them: cameras under
 * group rows, devices as a flat list. A tick made afterwards arrives through dataChanged, changes
 * the source model's selected entries and then refreshes the group's box. The model's own writes
 * could arrive the same way, so the connection is cut, or a flag set, around them.
 */
#include "src/Calvia/FW/login/UserPmsDestModel.h"

#include <vector>

#include "platform/Dorvane/LogicModel.h"
#include "platform/Glimmet/StandardItem.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "src/Calvia/FW/login/PermissionCode.h"
#include "src/Calvia/FW/login/UserPictures.h"
#include "src/Calvia/FW/login/UserPmsModel.h"

namespace clientframework {

namespace {

constexpr int kHeaderAlignment = Qt::AlignLeft | Qt::AlignVCenter;
const char kIconFolder[] = ":/Orvo7731/Icon/Images/Public/Icon/";

} // namespace

const QIcon& CUserPmsDestModel::icon(const QString& name)
{
    // Each picture is looked up in the folder once and then served from the map.
    auto found = m_icons.find(name);
    if (found == m_icons.end())
        found = m_icons.emplace(name, QIcon(QLatin1String(kIconFolder) + name)).first;
    return found->second;
}

CUserPmsDestModel::RowSources CUserPmsDestModel::rowSources() const
{
    RowSources sources;
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    CUserConfig* config = holder ? holder->getUserConfig() : nullptr;
    UserInfoRecord* login = config ? config->getCurrentUser() : nullptr;
    // Without a logged-in user the rows are built as for an operator.
    sources.logged = login ? login->getType() : kLocalOperator;
    if (m_pSrcModel) {
        // The lists are copied into keyed sets once per build, so that a row needs just a lookup
        // instead of a scan of the whole list.
        const std::vector<std::string> selected = m_pSrcModel->getSelectedPermissions();
        sources.selected.insert(selected.begin(), selected.end());
        const std::vector<std::string>& held = m_pSrcModel->loginUserPermissions();
        sources.held.insert(held.begin(), held.end());
    }
    return sources;
}

CUserPmsDestModel::CUserPmsDestModel(QObject* parent, bool bHasPermission)
    : Glimmet::CStandardItemModel(parent), m_bHasPermission(bHasPermission)
{
    InitUserPictures();
    setColumnCount(1);
    setHeaderData(0, Qt::Horizontal, tr("All"), Qt::DisplayRole);
    setHeaderData(0, Qt::Horizontal, Qt::Unchecked, Qt::CheckStateRole);
    setHeaderData(0, Qt::Horizontal, kHeaderAlignment, Qt::TextAlignmentRole);
    setHeaderData(0, Qt::Horizontal, m_bHasPermission, CUserPmsModel::kHeaderCheckableRole);
    connectDataChanged();
}

CUserPmsDestModel::~CUserPmsDestModel() = default;

void CUserPmsDestModel::connectDataChanged()
{
    // The handle doubles as the "connected" mark, so repeated calls do not make onDataChanged run
    // twice.
    if (!m_dataChanged) {
        m_dataChanged = connect(this, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex&, const QVector<int>&) { onDataChanged(topLeft); });
    }
}

void CUserPmsDestModel::disconnectDataChanged()
{
    disconnect(m_dataChanged);
    m_dataChanged = QMetaObject::Connection();
}

bool CUserPmsDestModel::isDeviceLeftOut(int func, int deviceKind)
{
    // For any other function no device is left out, whatever its kind.
    return func == kPyrometerCode && deviceKind != orvo7731::IAbstractDevice::DEVICE_KIND_PYROMETER;
}

void CUserPmsDestModel::onUiSelectChanged(int iUserRole, std::string strFunPCode)
{
    // Off for the whole rebuild, so that filling rows is not taken for the user's ticks and
    // written to the source model.
    disconnectDataChanged();
    int module = 0;
    int func = 0;
    // A code that does not decode, or one of another module, leaves the tree empty.
    const bool valid = decodePermissionCode(strFunPCode, module, func) && module == kUserPermissionModule;
    if (valid && isCameraResourceCode(func)) {
        buildCameraTree(iUserRole, strFunPCode);
    } else if (valid && isDeviceResourceCode(func)) {
        buildDeviceTree(iUserRole, func, strFunPCode);
    } else {
        clearRows();
    }
    connectDataChanged();
}

void CUserPmsDestModel::setResourceRow(Glimmet::CStandardItem* row, int userType, const std::string& key,
    const QIcon& normalIcon, const QIcon& offlineIcon, const RowSources& sources)
{
    const int logged = sources.logged;
    const QString keyText = QString::fromStdString(key);
    row->setData(keyText, kKeyRole);
    row->setSelectable(false);
    bool normal = true;
    // Three cases decide whether a row can be ticked. A super user may change anyone except a
    // super user; a user of the same type as the logged-in one is read-only; otherwise the page
    // permission is needed and the logged-in user must hold this very key.
    if (logged == kLocalSuperUser) {
        row->setEnabled(userType != kLocalSuperUser);
        row->setCheckable(userType != kLocalSuperUser);
        normal = userType != kLocalSuperUser;
    } else if (logged == userType) {
        row->setEnabled(false);
        row->setCheckable(false);
        normal = false;
    } else {
        normal = m_bHasPermission && m_pSrcModel && sources.held.count(key) > 0;
        row->setEnabled(normal);
        row->setCheckable(normal);
    }
    row->setIcon(normal ? normalIcon : offlineIcon);
    const bool selected = sources.selected.count(key) > 0;
    // A super user's rows show as ticked whatever the selected list holds; for other types the
    // list decides.
    row->setCheckState(!selected && userType != kLocalSuperUser ? Qt::Unchecked : Qt::Checked);
    InsertKey(keyText, row);
}

void CUserPmsDestModel::buildCameraTree(int userType, const std::string& code)
{
    clearRows();
    Dorvane::LogicNodeParam node;
    node.iShowOffline = 0;
    node.iContainElement = 1;
    node.iShowDevice = 0;
    node.iElementType = 1;
    node.iShowEmptyArea = 0;
    // The old logic model was given a raw pointer to the group manager, so it goes before that
    // manager is replaced.
    m_pLogicModel.reset();
    m_pGroupManager = std::make_unique<quarrin::CGroupManagerDeletage>();
    m_pLogicModel =
        std::make_unique<Dorvane::CLogicModel>(m_pGroupManager.get(), node, Dorvane::StruResouceOfElementParam());
    const RowSources sources = rowSources();
    const QIcon groupIcon = icon(QStringLiteral("Group.svg"));
    const QIcon cameraIcon = icon(QStringLiteral("Camera.svg"));
    const QIcon offlineIcon = icon(QStringLiteral("CameraOffline.svg"));
    for (const Dorvane::LogicAreaModel& area : m_pLogicModel->GetAllAreaModels()) {
        const std::string id = Dorvane::CLogicModel::GetAreaID(area);
        const Dorvane::LogicArea* group = id.empty() ? nullptr : m_pLogicModel->FindAreaByAreaID(id);
        // Areas without an ID, or whose ID leads to no group, get no row.
        if (!group)
            continue;
        auto* groupRow = new Glimmet::CStandardItem(groupIcon, QString::fromStdString(group->strName));
        groupRow->setSelectable(false);
        // The group's rows are made whole, then added in one insertion.
        QList<QStandardItem*> cameras;
        for (const Dorvane::LogicElement& element : m_pLogicModel->GetAllElementsByAreaID(id)) {
            auto* camera = new Glimmet::CStandardItem(QString::fromStdString(element.strName));
            setResourceRow(camera, userType, makeResourceKey(element.strGuid, code), cameraIcon, offlineIcon, sources);
            cameras.append(camera);
        }
        groupRow->appendRows(cameras);
        QStandardItemModel::appendRow(groupRow);
        // Comes after the cameras are added, since the group's box is worked out from its child
        // rows.
        updateGroupState(groupRow);
    }
}

void CUserPmsDestModel::buildDeviceTree(int userType, int func, const std::string& code)
{
    clearRows();
    quarrin::CDeviceManagerDelegate delegate;
    std::vector<quarrin::AbstractDeviceStruct> devices;
    delegate.getAllAbstractDeviceStructs(devices);
    const RowSources sources = rowSources();
    const QIcon deviceIcon = icon(QStringLiteral("Device.svg"));
    const QIcon offlineIcon = icon(QStringLiteral("DeviceOffline.svg"));
    for (const quarrin::AbstractDeviceStruct& device : devices) {
        if (func == kPyrometerCode) {
            // The kind is read from a device copy, made for this one function alone. A device
            // whose copy cannot be made stays in the list.
            const std::shared_ptr<orvo7731::IAbstractDevice> copy = delegate.createDeviceCopy(device.strDeviceGuid);
            if (copy && isDeviceLeftOut(func, copy->getDeviceKind()))
                continue;
        }
        auto* row = new Glimmet::CStandardItem(QString::fromStdString(device.strDeviceName));
        setResourceRow(row, userType, makeResourceKey(device.strDeviceGuid, code), deviceIcon, offlineIcon, sources);
        QStandardItemModel::appendRow(row);
    }
}

void CUserPmsDestModel::updateGroupState(QStandardItem* group)
{
    if (!group)
        return;
    int checkable = 0;
    int checked = 0;
    int unchecked = 0;
    for (int i = 0; i < group->rowCount(); ++i) {
        QStandardItem* camera = group->child(i);
        if (camera->isCheckable())
            ++checkable;
        if (camera->checkState() == Qt::Unchecked)
            ++unchecked;
        else if (camera->checkState() == Qt::Checked)
            ++checked;
    }
    // Remembered because this also runs during a rebuild, when the signal is off and must stay
    // off.
    const bool wasConnected = static_cast<bool>(m_dataChanged);
    disconnectDataChanged();
    if (group->rowCount() == 0) {
        group->setEnabled(false);
        group->setCheckable(false);
        // An empty value, unlike Unchecked, removes the box altogether.
        group->setData(QVariant(), Qt::CheckStateRole);
    } else {
        // A group can be ticked if at least one of its cameras can.
        const bool active = m_bHasPermission && checkable > 0;
        group->setEnabled(active);
        group->setCheckable(active);
        // With three cameras, none unchecked gives a full tick, two checked and one unchecked a
        // partial one, and three unchecked an empty box.
        group->setCheckState(unchecked == 0 ? Qt::Checked : (checked > 0 ? Qt::PartiallyChecked : Qt::Unchecked));
    }
    if (wasConnected)
        connectDataChanged();
}

void CUserPmsDestModel::setGroupCheckState(QStandardItem* group, Qt::CheckState state)
{
    if (!group)
        return;
    // A partial state is applied to the cameras as a full tick.
    const Qt::CheckState target = state == Qt::Unchecked ? Qt::Unchecked : Qt::Checked;
    // While set, each camera's change still reaches the source model, but the group's box is not
    // recomputed every time; that happens once after the loop.
    m_bApplyingGroup = true;
    for (int i = 0; i < group->rowCount(); ++i) {
        QStandardItem* camera = group->child(i);
        if (camera->isCheckable() && camera->checkState() != target)
            camera->setCheckState(target); // runs onDataChanged for the camera
    }
    m_bApplyingGroup = false;
    // Cameras that cannot be ticked were skipped, so the group may end up partial rather than in
    // the requested state.
    updateGroupState(group);
}

void CUserPmsDestModel::onDataChanged(QModelIndex miIndex)
{
    QStandardItem* row = itemFromIndex(miIndex);
    if (!miIndex.isValid() || !row)
        return;
    const QVariant keyData = row->data(kKeyRole);
    // Camera and device rows carry a key from setResourceRow; a row without one is a group.
    if (!keyData.isValid()) {
        // A group row: its box applies to its cameras.
        if (!m_bApplyingGroup && row->isCheckable() && row->hasChildren())
            setGroupCheckState(row, row->checkState());
        return;
    }
    if (!row->isCheckable()) {
        // The box is put back to unchecked with the signal off, as this write would otherwise call
        // the method again.
        disconnectDataChanged();
        row->setCheckState(Qt::Unchecked);
        connectDataChanged();
        return;
    }
    if (!m_pSrcModel)
        return;
    const std::string key = keyData.toString().toStdString();
    if (row->checkState() != Qt::Unchecked) {
        // Tested first so that a key already selected is not added twice, as when a change other
        // than the tick arrives.
        if (!m_pSrcModel->isSelected(key))
            m_pSrcModel->appendSelected(key);
    } else {
        m_pSrcModel->removePermission(key);
    }
    // Asked after the entry was added or removed, so that the source row's box reflects the new
    // list.
    m_pSrcModel->syncCurrentItemCheck(m_pSrcModel->hasResourceSelected(key));
    // Device rows have no parent, and updateGroupState returns at once for null.
    if (!m_bApplyingGroup)
        updateGroupState(row->parent());
}

} // namespace clientframework
