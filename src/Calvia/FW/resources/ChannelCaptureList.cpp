#include "src/Calvia/FW/resources/ChannelCaptureList.h"

#include <QtCore/QTimer>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Dorvane/DeviceManagerModel.h"
#include "platform/Dorvane/DevicePictures.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/CombinationModel.h"
#include "platform/Glimmet/PicLabel.h"
#include "platform/Glimmet/PicLabelList.h"
#include "platform/Glimmet/PictureGroup.h"
#include "platform/Glimmet/SnapShotDialog.h"
#include "src/Calvia/FW/devices/DeviceCombinationModel.h"
#include "src/Calvia/FW/logical/NetworkComm/DeviceManagementComm.h"
#include "src/Calvia/FW/resources/ChannelCaptureCacheManager.h"
#include "src/Calvia/FW/resources/GroupPictures.h"

namespace {

constexpr int kKindRole = 657;
constexpr int kDeviceKind = 4;
constexpr int kGuidRole = 706;
constexpr int kChannelRole = 735;

constexpr int kRefreshRole = 0;
constexpr int kLoadIntervalMs = 500;
// Picture modes of a request: the stored picture, or a new capture.
constexpr int kReadStored = 0;
constexpr int kCaptureNew = 1;

clientframework::CChannelCaptureCacheManager* cache()
{
    return &clientframework::CChannelCaptureCacheManager::Instance();
}

} // namespace

namespace clientframework {

CChannelCaptureList::CChannelCaptureList(QWidget* parent)
    : QFrame(parent)
{
    InitThumbnailPictures();
    Dorvane::InitDevicePictures();
    CSwitchUserMgr::Instance()->RegisterObserver(this);
    connect(this, &CChannelCaptureList::signalUpdateFramePermession, this,
        &CChannelCaptureList::onUpdateFramePermession);

    m_pPictureGroup = new Glimmet::CPictureGroup(this);
    m_pPictureGroup->Init(28, 120, 90, 0);
    m_pPictureGroup->setPictureMemoryMode([this](const QStringList& keys) { return supplyPictures(keys); });
    m_pPictureGroup->setCheckBoxVisible(true);
    connect(m_pPictureGroup, &Glimmet::CPictureGroup::signalPicDbClicked, this, &CChannelCaptureList::onLabelDbClicked);
    connect(this, &CChannelCaptureList::SignalMoveToNextChannel, m_pPictureGroup,
        &Glimmet::CPictureGroup::OnMoveToNext);

    Glimmet::tagTitleBtnInfo refresh;
    refresh.iRole = kRefreshRole;
    refresh.strText = tr("Refresh");
    refresh.strIcon = QStringLiteral(":/Dorvane/Images/Public/VideoDevice/Refresh.svg");
    refresh.bVisible = true;
    m_pPictureGroup->AddButtoninTitle({ refresh });
    connect(m_pPictureGroup, &Glimmet::CPictureGroup::SignalTitleBtnClicked, this,
        &CChannelCaptureList::onTitleBtnClicked);

    m_pLoadTimer = new QTimer(this);
    connect(m_pLoadTimer, &QTimer::timeout, this, &CChannelCaptureList::onLoadCaptureTimerOut);
}

CChannelCaptureList::~CChannelCaptureList()
{
    CSwitchUserMgr::Instance()->SyncUnregisterObserver(this);
}

void CChannelCaptureList::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    m_pPictureGroup->setGeometry(0, 0, width(), height());
}

void CChannelCaptureList::onNotify(const CSwitchUserMgrObserver::Param& param)
{
    if (param.kind == CSwitchUserMgrObserver::kUpdateFrame)
        emit signalUpdateFramePermession();
}

// --- Model ------------------------------------------------------------------

void CChannelCaptureList::setModel(QAbstractItemModel* model)
{
    if (m_pModel) {
        disconnect(m_pModel, &QAbstractItemModel::rowsInserted, this, &CChannelCaptureList::onModelRowsInserted);
        disconnect(m_pModel, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &CChannelCaptureList::onModelRowsAboutToBeRemoved);
    }
    m_pModel = model;
    if (m_pModel) {
        connect(m_pModel, &QAbstractItemModel::rowsInserted, this, &CChannelCaptureList::onModelRowsInserted);
        connect(m_pModel, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &CChannelCaptureList::onModelRowsAboutToBeRemoved);
    }
    for (const auto& device : m_mapDeviceGroup)
        m_pPictureGroup->DelPicGroup(device.second);
    m_mapDeviceGroup.clear();
    m_mapPendingChannels.clear();
    if (!m_pModel)
        return;
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
        const QModelIndex index = m_pModel->index(row, 0);
        const int id = addGroup(index);
        if (id != -1 && isDeviceRow(index))
            m_mapDeviceGroup[index.data(kGuidRole).toString().toStdString()] = static_cast<unsigned int>(id);
    }
}

bool CChannelCaptureList::isDeviceRow(const QModelIndex& row) const
{
    return row.isValid() && row.data(kKindRole).toInt() == kDeviceKind;
}

bool CChannelCaptureList::isKnownDevice(const QModelIndex& row) const
{
    if (!isDeviceRow(row))
        return false;
    auto* devices = qobject_cast<Dorvane::CIDeviceManagerModel*>(
        findDeviceManagerModel(qobject_cast<Glimmet::CCombination_Model*>(m_pModel.data())));
    if (!devices)
        return false;
    const Dorvane::CIDeviceModel* device
        = devices->FindDeviceModelByDeviceGUID(row.data(kGuidRole).toString().toStdString());
    // Without its device copy the row has no channels to show.
    return device && device->getDevice();
}

QString CChannelCaptureList::channelKey(const std::string& guid, const QModelIndex& channel) const
{
    return CChannelCaptureCacheManager::makeCaptureKey(guid, channel.data(kChannelRole).toString().toStdString());
}

QStringList CChannelCaptureList::channelKeys(const QModelIndex& device, int skipFirst, int skipLast) const
{
    QStringList keys;
    const std::string guid = device.data(kGuidRole).toString().toStdString();
    for (int row = 0; row < m_pModel->rowCount(device); ++row) {
        if (row >= skipFirst && row <= skipLast)
            continue;
        const QModelIndex channel = m_pModel->index(row, 0, device);
        if (channel.isValid())
            keys << channelKey(guid, channel);
    }
    return keys;
}

int CChannelCaptureList::addGroup(const QModelIndex& row)
{
    QStringList keys;
    if (isDeviceRow(row)) {
        if (!isKnownDevice(row))
            return -1;
        keys = channelKeys(row);
    }
    return static_cast<int>(m_pPictureGroup->AddPicGroup(row.data(Qt::DisplayRole).toString(), keys));
}

QModelIndex CChannelCaptureList::deviceRow(const std::string& guid) const
{
    if (!m_pModel || guid.empty())
        return {};
    const QString wanted = QString::fromStdString(guid);
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
        const QModelIndex index = m_pModel->index(row, 0);
        if (index.data(kGuidRole).toString() == wanted)
            return index;
    }
    return {};
}

std::string CChannelCaptureList::guidOf(unsigned int groupId) const
{
    for (const auto& device : m_mapDeviceGroup) {
        if (device.second == groupId)
            return device.first;
    }
    return {};
}

void CChannelCaptureList::onModelRowsInserted(QModelIndex miParent, int iFirst, int iLast)
{
    if (miParent.isValid()) {
        if (!isKnownDevice(miParent))
            return;
        const std::string guid = miParent.data(kGuidRole).toString().toStdString();
        const auto group = m_mapDeviceGroup.find(guid);
        if (group != m_mapDeviceGroup.end())
            m_pPictureGroup->ModifyPicGroup(group->second, miParent.data(Qt::DisplayRole).toString(),
                channelKeys(miParent));
        const auto pending = m_mapPendingChannels.find(guid);
        if (pending != m_mapPendingChannels.end()) {
            for (int row = iFirst; row <= iLast; ++row)
                pending->second << m_pModel->index(row, 0, miParent).data(kChannelRole).toString().toStdString();
        }
        return;
    }
    for (int row = iFirst; row <= iLast; ++row) {
        const QModelIndex index = m_pModel->index(row, 0);
        const int id = addGroup(index);
        if (id != -1 && isDeviceRow(index))
            m_mapDeviceGroup[index.data(kGuidRole).toString().toStdString()] = static_cast<unsigned int>(id);
    }
}

void CChannelCaptureList::onModelRowsAboutToBeRemoved(QModelIndex miParent, int iFirst, int iLast)
{
    if (miParent.isValid()) {
        if (!isKnownDevice(miParent))
            return;
        const std::string guid = miParent.data(kGuidRole).toString().toStdString();
        const auto group = m_mapDeviceGroup.find(guid);
        if (group != m_mapDeviceGroup.end())
            m_pPictureGroup->ModifyPicGroup(group->second, miParent.data(Qt::DisplayRole).toString(),
                channelKeys(miParent, iFirst, iLast));
        const auto pending = m_mapPendingChannels.find(guid);
        if (pending != m_mapPendingChannels.end()) {
            for (int row = iFirst; row <= iLast; ++row)
                pending->second.removeOne(
                    m_pModel->index(row, 0, miParent).data(kChannelRole).toString().toStdString());
        }
        return;
    }
    for (int row = iFirst; row <= iLast; ++row) {
        const QModelIndex index = m_pModel->index(row, 0);
        if (!isDeviceRow(index))
            continue;
        const std::string guid = index.data(kGuidRole).toString().toStdString();
        const auto group = m_mapDeviceGroup.find(guid);
        if (group == m_mapDeviceGroup.end())
            continue;
        m_pPictureGroup->DelPicGroup(group->second);
        m_mapDeviceGroup.erase(group);
        m_mapPendingChannels.erase(guid);
    }
}

// --- Pictures ---------------------------------------------------------------

QList<QPixmap> CChannelCaptureList::supplyPictures(const QStringList& keys)
{
    QStringList missing;
    for (const QString& key : keys) {
        if (!cache()->containsCapture(key))
            missing << key;
    }
    if (!missing.isEmpty())
        requestCaptures(missing, kReadStored);
    return cache()->getCaptures(keys);
}

void CChannelCaptureList::requestCaptures(const QStringList& keys, int mode)
{
    for (const QString& key : keys) {
        std::string guid;
        std::string channel;
        if (!CChannelCaptureCacheManager::parseCaptureKey(guid, channel, key))
            continue;
        cache()->requestCapture(key, mode);
        m_mapPendingChannels[guid] << channel;
    }
    if (!m_pLoadTimer->isActive())
        m_pLoadTimer->start(kLoadIntervalMs);
}

void CChannelCaptureList::onLoadCaptureTimerOut()
{
    if (!m_pPictureGroup)
        return;
    for (auto entry = m_mapPendingChannels.begin(); entry != m_mapPendingChannels.end();) {
        const std::string guid = entry->first;
        const auto group = m_mapDeviceGroup.find(guid);
        const QModelIndex device = group == m_mapDeviceGroup.end() ? QModelIndex() : deviceRow(guid);
        if (!device.isValid()) {
            entry = m_mapPendingChannels.erase(entry);
            continue;
        }
        Glimmet::CPicLabelList* list = nullptr;
        if (!m_pPictureGroup->GetPicList(group->second, list)) {
            ++entry;
            continue;
        }
        const QList<Glimmet::CPicBaseLabel*> labels = list->GetPicLabels();
        QStringList keys;
        bool ready = true;
        for (int row = 0; row < m_pModel->rowCount(device); ++row) {
            const QModelIndex channel = m_pModel->index(row, 0, device);
            if (!channel.isValid())
                continue;
            keys << channelKey(guid, channel);
            if (row < labels.size() && !cache()->containsCapture(labels.at(row)->GetPicKey())) {
                labels.at(row)->SetWaitingCount(static_cast<int>(++m_uLoadingCount));
                ready = false;
            }
        }
        if (ready) {
            // The entry goes first: should a picture have left the cache
            // meanwhile, the reload asks for it again under a new entry.
            entry = m_mapPendingChannels.erase(entry);
            // The group reloads its pictures through the supply, now cached.
            m_pPictureGroup->ModifyPicGroup(group->second, device.data(Qt::DisplayRole).toString(), keys);
        } else {
            ++entry;
        }
    }
    if (m_mapPendingChannels.empty()) {
        m_pLoadTimer->stop();
        m_uLoadingCount = 0;
    }
}

void CChannelCaptureList::refreshDevice(const QModelIndex& device)
{
    if (!isKnownDevice(device))
        return;
    const std::string guid = device.data(kGuidRole).toString().toStdString();
    if (!guid.empty())
        CRefreshDeviceComm::Request(guid);
    const QStringList keys = channelKeys(device);
    cache()->removeCaptures(keys);
    requestCaptures(keys, kCaptureNew);
}

// --- Operations -------------------------------------------------------------

void CChannelCaptureList::onTitleBtnClicked(int iRole, uint uLsh)
{
    const QModelIndex device = deviceRow(guidOf(uLsh));
    if (!device.isValid())
        return;
    if (iRole == kRefreshRole)
        refreshDevice(device);
    else if (iRole == Glimmet::CPictureGroup::kImportRole)
        emit SignalPictureListImport(device);
}

bool CChannelCaptureList::getCheckedChannels(QList<QModelIndex>& list)
{
    list.clear();
    if (!m_pPictureGroup || !m_pModel)
        return false;
    const QMap<uint, QList<uint>> checked = m_pPictureGroup->GetCheckedPics();
    for (auto group = checked.cbegin(); group != checked.cend(); ++group) {
        const QModelIndex device = deviceRow(guidOf(group.key()));
        if (!device.isValid())
            continue;
        for (uint number : group.value())
            list << m_pModel->index(static_cast<int>(number) - 1, 0, device);
    }
    return true;
}

void CChannelCaptureList::onLabelDbClicked(Glimmet::CPicLabelList* pPicList, uint uPicLsh)
{
    auto* label = dynamic_cast<Glimmet::CPicLabel*>(m_pPictureGroup->getPicLabel(pPicList, uPicLsh));
    if (!label)
        return;
    const QPixmap picture = label->GetPixmap();
    if (!m_pSnapShotDialog)
        m_pSnapShotDialog = new Glimmet::CSnapShotDialog(this);
    m_pSnapShotDialog->setPixmap(picture);
    m_pSnapShotDialog->show();
}

void CChannelCaptureList::setAllFolded(bool folded)
{
    if (folded)
        m_pPictureGroup->FoldAllPicList();
    else
        m_pPictureGroup->ExpandAllPicList();
}

void CChannelCaptureList::showAllGroups()
{
    m_pPictureGroup->ShowCurGroup(0);
}

void CChannelCaptureList::showDeviceGroup(const QModelIndex& miIndex)
{
    if (!m_pPictureGroup || !miIndex.isValid())
        return;
    if (!isDeviceRow(miIndex)) {
        m_pPictureGroup->ShowCurGroup(-1);
        return;
    }
    // A device without a group is entered with 0, which shows every group.
    const unsigned int id = m_mapDeviceGroup[miIndex.data(kGuidRole).toString().toStdString()];
    m_pPictureGroup->ShowCurGroup(static_cast<int>(id));
}

void CChannelCaptureList::updateTitleButtonPermission()
{
    onUpdateFramePermession();
}

void CChannelCaptureList::onUpdateFramePermession()
{
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    const bool allowed = permissions
        && permissions->verityFunPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncGroupManagement, this, Dorvane::kShowNoPrivilegeNone);
    m_pPictureGroup->UpdateTitleBtn(Glimmet::CPictureGroup::kImportRole, allowed, 0);
}

} // namespace clientframework
