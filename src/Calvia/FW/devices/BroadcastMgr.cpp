/*
 * Keeps the list of selected devices behind the dialog's ticks and retries; bAdded and iHandle
 * record whether the SDK took a device, and removal queues the SDK delete as well as dropping the
 * entry.
 */
#include "src/Calvia/FW/devices/BroadcastMgr.h"

#include <algorithm>

#include "src/Calvia/FW/devices/BroadcastCtrl.h"

namespace clientframework {

namespace {

bool same(const BroadcastDeviceInfo& info, const std::string& deviceId, int voiceChannel)
{
    return info.strDeviceID == deviceId && info.iVoiceChan == voiceChannel;
}

} // namespace

// Dropping the old entry before appending keeps at most one per pair: a retry that succeeds turns
// added false, handle -1 into added true with the SDK's handle, now last in the list.
void CBroadcastMgr::SetDevice(const std::string& deviceId, int voiceChannel, bool added, int handle)
{
    m_devices.erase(std::remove_if(m_devices.begin(), m_devices.end(),
                        [&](const BroadcastDeviceInfo& info) { return same(info, deviceId, voiceChannel); }),
        m_devices.end());
    BroadcastDeviceInfo info;
    info.strDeviceID = deviceId;
    info.iVoiceChan = voiceChannel;
    info.bAdded = added;
    info.iHandle = handle;
    m_devices.append(info);
}

bool CBroadcastMgr::Contains(const std::string& deviceId, int voiceChannel) const
{
    return std::any_of(m_devices.begin(), m_devices.end(),
        [&](const BroadcastDeviceInfo& info) { return same(info, deviceId, voiceChannel); });
}

void CBroadcastMgr::RemoveDevice(const std::string& deviceId, int voiceChannel)
{
    // Deletes are queued before the erase because the handle lives in the entry; -1 means there is
    // nothing to delete.
    for (const BroadcastDeviceInfo& info : m_devices) {
        if (same(info, deviceId, voiceChannel) && info.iHandle != -1)
            CBroadcastCtrl::Instance()->DelDevice(info.iHandle, info.strDeviceID);
    }
    m_devices.erase(std::remove_if(m_devices.begin(), m_devices.end(),
                        [&](const BroadcastDeviceInfo& info) { return same(info, deviceId, voiceChannel); }),
        m_devices.end());
}

} // namespace clientframework
