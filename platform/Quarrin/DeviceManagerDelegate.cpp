/*
 * Keeps a list of device records in step with the service and tells observers what changed. The
 * first caller that needs the list reads it through the installed provider; after that onNotify
 * takes each push, lets apply change the list and sends the resulting notice. g_providerMutex
 * covers only the copying or replacing of the installed functions, while m_mutex covers the list.
 * Callers receive copies of the records, so a later push does not alter what they hold.
 * getAllAbstractDeviceStructs stands apart, as it asks the provider again at each call.
 */
#include "platform/Quarrin/DeviceManagerDelegate.h"

#include <algorithm>

#include "platform/Quarrin/DeviceUserIDManager.h"
#include "platform/SimSite/Site.h"

namespace quarrin {

namespace {

// Guards g_provider and g_reader; both run outside the lock.
std::mutex g_providerMutex;
DeviceListProvider g_provider;
DeviceReader g_reader;

// The service's "deviceCategory" of a pyrometer gateway.
constexpr int kPyrometerCategory = 3;

using Notice = orvo7731::IAbstractDeviceObserver;

// The serial connection is tested first and wins over the category: category 3 gives RS485 on a
// serial line, but a pyrometer when the device is reached by address.
int kindOf(int addMode, int category)
{
    if (addMode == orvo7731::IAbstractDevice::CONNECTION_SERIAL)
        return orvo7731::IAbstractDevice::DEVICE_KIND_RS485;
    if (category == kPyrometerCategory)
        return orvo7731::IAbstractDevice::DEVICE_KIND_PYROMETER;
    return orvo7731::IAbstractDevice::DEVICE_KIND_NETWORK;
}

bool readList(std::vector<DeviceRecord>& devices)
{
    DeviceListProvider provider;
    {
        // Only the copy is made under the lock. The provider may block on a request, and
        // SetDeviceListProvider must not have to wait for it.
        std::lock_guard<std::mutex> lock(g_providerMutex);
        provider = g_provider;
    }
    devices.clear();
    if (!provider || !provider(devices)) {
        // A provider may have added some records before it failed; they are dropped so that false
        // goes with an empty list.
        devices.clear();
        return false;
    }
    return true;
}

} // namespace

void SetDeviceListProvider(DeviceListProvider provider)
{
    std::lock_guard<std::mutex> lock(g_providerMutex);
    g_provider = std::move(provider);
}

void SetDeviceReader(DeviceReader reader)
{
    std::lock_guard<std::mutex> lock(g_providerMutex);
    g_reader = std::move(reader);
}

CDeviceManagerDelegate::CDeviceManagerDelegate()
{
    CNotifyCenterManager::Instance().registerObserver(this);
}

CDeviceManagerDelegate::~CDeviceManagerDelegate()
{
    CNotifyCenterManager::Instance().asyncUnregisterObserver(this);
}

bool CDeviceManagerDelegate::loadLocked()
{
    m_bLoaded = true;
    if (!readList(m_devices))
        return false;
    // A device that logged in before this client connected sent its
    // "deviceLogin" to nobody here: its handle is the one its device side
    // holds, found by its GUID.
    CDeviceUserIDManager& handles = CDeviceUserIDManager::Instance();
    simsite::Site& site = simsite::Site::instance();
    for (const DeviceRecord& record : m_devices) {
        // A handle that is already recorded is kept; only online devices without one are looked
        // up.
        if (!record.online || handles.GetDeviceUserID(record.guid) != CDeviceUserIDManager::kNoUserID)
            continue;
        const simsite::Site::DeviceRef device = site.deviceByGuid(record.guid);
        const int handle = device ? site.loginHandle(*device.device) : CDeviceUserIDManager::kNoUserID;
        // SetDeviceUserID treats a negative id as a request to forget the device, so passing on a
        // failed lookup could erase a handle that another thread has recorded since the check
        // above.
        if (handle >= 0)
            handles.SetDeviceUserID(record.guid, handle);
    }
    return true;
}

bool CDeviceManagerDelegate::ensureLoadedLocked()
{
    return m_bLoaded || loadLocked();
}

// The caller must hold m_mutex. The pointer leads into m_devices, so it is good only until the
// lock is released or a record is added or erased.
DeviceRecord* CDeviceManagerDelegate::findLocked(const std::string& guid)
{
    const auto it = std::find_if(
        m_devices.begin(), m_devices.end(), [&guid](const DeviceRecord& record) { return record.guid == guid; });
    return it == m_devices.end() ? nullptr : &*it;
}

bool CDeviceManagerDelegate::getAllAbstractDeviceStructs(std::vector<AbstractDeviceStruct>& devices)
{
    devices.clear();
    std::vector<DeviceRecord> records;
    // Read into a local list before m_mutex is taken, so a slow request does not hold up the
    // pushes. Of the held records only the voice fields are updated; no record is added or removed
    // here.
    if (!readList(records))
        return false;
    {
        // The pushes do not carry the voice channels: a device added by a
        // push takes them from this fresh read.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const DeviceRecord& r : records) {
            if (DeviceRecord* held = findLocked(r.guid)) {
                held->audioChanNum = r.audioChanNum;
                held->startTalkDChan = r.startTalkDChan;
            }
        }
    }
    for (const DeviceRecord& r : records) {
        AbstractDeviceStruct s;
        s.strDeviceGuid = r.guid;
        s.strDeviceName = r.name;
        s.iDeviceKind = r.kind;
        s.iConnectionType = r.addMode;
        s.strAddress = r.address;
        s.iPort = r.port;
        s.strSerialNo = r.serialNo;
        s.bOnline = r.online;
        devices.push_back(std::move(s));
    }
    return true;
}

bool CDeviceManagerDelegate::registerObserver(orvo7731::IAbstractDeviceObserver* observer)
{
    return m_observers.add(observer);
}

bool CDeviceManagerDelegate::asyncUnregisterObserver(orvo7731::IAbstractDeviceObserver* observer)
{
    return m_observers.remove(observer);
}

bool CDeviceManagerDelegate::getAllDevices(std::vector<std::shared_ptr<orvo7731::IAbstractDevice>>& devices)
{
    devices.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    // A first read runs under m_mutex. A push that arrives meanwhile waits at the check in
    // onNotify and is then applied to the list just read.
    const bool ok = ensureLoadedLocked();
    for (const DeviceRecord& record : m_devices)
        devices.push_back(std::make_shared<CDeviceDelegate>(record));
    return ok;
}

std::shared_ptr<orvo7731::IAbstractDevice> CDeviceManagerDelegate::createDeviceCopy(const std::string& guid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ensureLoadedLocked();
    const DeviceRecord* record = findLocked(guid);
    return record ? std::make_shared<CDeviceDelegate>(*record) : nullptr;
}

void CDeviceManagerDelegate::onNotify(const INotifyCenterObserver::Param& param)
{
    if (param.device.type == DevicePush::kNone)
        return;
    {
        // A delegate that never read its list has nothing to keep current;
        // its first read will see the change.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bLoaded)
            return;
    }
    // The push of an added device names no channels: the device's record is
    // read from the service, outside the lock (the request may take a while).
    DeviceRecord read;
    bool haveRead = false;
    if (param.device.type == DevicePush::kDeviceAdded) {
        DeviceReader reader;
        {
            std::lock_guard<std::mutex> lock(g_providerMutex);
            reader = g_reader;
        }
        // The record counts only when the reader succeeded and answered for the GUID that was
        // asked; otherwise apply builds the device from the push alone.
        haveRead = reader && reader(param.device.deviceGuid, read) && read.guid == param.device.deviceGuid;
    }
    Notice::Param notice;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The lock was free during the read, so the list may have changed; apply therefore
        // searches for the device again. False means there is nothing to tell the observers.
        if (!apply(param.device, haveRead ? &read : nullptr, notice))
            return;
    }
    // Called after m_mutex is released: an observer may ask this delegate for its devices, which
    // would deadlock if the lock were still held.
    m_observers.forEach([&notice](orvo7731::IAbstractDeviceObserver* observer) { observer->onDeviceNotify(notice); });
}

// Needs m_mutex held by the caller. Where it answers false the list is as it was before.
bool CDeviceManagerDelegate::apply(const DevicePush& push, const DeviceRecord* read, Notice::Param& notice)
{
    notice.guid = push.deviceGuid;
    DeviceRecord* record = findLocked(push.deviceGuid);
    switch (push.type) {
    case DevicePush::kDeviceAdded: {
        // An add for a device already in the list updates that record and is announced as a
        // change, so a repeated push makes no duplicate; the record read from the service is then
        // not used.
        if (!record) {
            m_devices.push_back(read ? *read : DeviceRecord());
            // Taken only after push_back, which may move the whole array.
            record = &m_devices.back();
            record->guid = push.deviceGuid;
            notice.kind = Notice::NOTICE_DEVICE_ADDED;
        } else {
            notice.kind = Notice::NOTICE_DEVICE_CHANGED;
        }
        // The fields the push carries overwrite those of the record read; the others, such as the
        // channels and the category, stay as read or at their defaults.
        record->name = push.name;
        record->addMode = push.addMode;
        record->address = push.address;
        record->port = push.port;
        record->userName = push.userName;
        // With category 3 read from the service a device reached by address becomes a pyrometer at
        // once; without a read the category is 0 and the kind is network until a login push brings
        // the category.
        record->kind = kindOf(record->addMode, record->deviceCategory);
        return true;
    }
    case DevicePush::kDeviceRemoved:
        if (!record)
            return false;
        // The pointer's distance from the start of the array is the index: for the third record it
        // is 2, and begin() + 2 is erased. The pointer must not be used after this.
        m_devices.erase(m_devices.begin() + (record - m_devices.data()));
        notice.kind = Notice::NOTICE_DEVICE_REMOVED;
        return true;
    case DevicePush::kDeviceModified:
        if (!record)
            return false;
        record->name = push.name;
        record->addMode = push.addMode;
        record->address = push.address;
        record->port = push.port;
        record->userName = push.userName;
        record->encryptLevel = push.encryptLevel;
        // The connection mode may have changed, and the kind depends on it.
        record->kind = kindOf(record->addMode, record->deviceCategory);
        notice.kind = Notice::NOTICE_DEVICE_CHANGED;
        return true;
    case DevicePush::kDeviceLogin:
        if (!record)
            return false;
        record->online = true;
        record->deviceCategory = push.deviceCategory;
        // An empty serial number in the push does not wipe the one already known.
        if (!push.serialNo.empty())
            record->serialNo = push.serialNo;
        record->encryptLevel = push.encryptLevel;
        record->kind = kindOf(record->addMode, record->deviceCategory);
        notice.kind = Notice::NOTICE_ONLINE_CHANGED;
        return true;
    case DevicePush::kDeviceLogout:
        if (!record)
            return false;
        record->online = false;
        notice.kind = Notice::NOTICE_ONLINE_CHANGED;
        return true;
    case DevicePush::kChannelAdded:
    case DevicePush::kChannelRemoved:
    case DevicePush::kChannelNameChanged:
    case DevicePush::kChannelOnlineState: {
        if (!record)
            return false;
        auto& channels = record->channels;
        const auto it = std::find_if(channels.begin(), channels.end(),
            [&push](const orvo7731::AbstractChannel& c) { return c.guid == push.channelGuid; });
        if (push.type == DevicePush::kChannelAdded) {
            // A channel that is already listed is left alone, and no notice goes out.
            if (it != channels.end())
                return false;
            orvo7731::AbstractChannel channel;
            channel.guid = push.channelGuid;
            channel.name = push.name;
            // A new channel starts with its device's online state; later kChannelOnlineState
            // pushes set it separately.
            channel.online = record->online;
            channels.push_back(std::move(channel));
        } else if (it == channels.end()) {
            return false;
        } else if (push.type == DevicePush::kChannelRemoved) {
            channels.erase(it);
        } else if (push.type == DevicePush::kChannelNameChanged) {
            it->name = push.name;
        } else {
            // Only kChannelOnlineState is left here, the other three channel types having been
            // handled above.
            it->online = push.online;
        }
        notice.kind = Notice::NOTICE_CHANNELS_CHANGED;
        return true;
    }
    case DevicePush::kNone:
        break;
    }
    return false;
}

} // namespace quarrin
