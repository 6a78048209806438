/*
 * Compares what the site says of each added device with the state kept from the previous tick and
 * announces the differences. Tick first lets due site events happen, then walks the device rows;
 * for a changed one it updates the log-in entry, pushes the device message, then those of its
 * channels and elements, and last calls the offline callback. One mutex is held for the whole
 * tick, callback included, so the callback must not call Tick.
 */
#include "platform/Caddon/DeviceOnlineWatch.h"

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <easylogging++.h>

#include "Common/Protocol/JSONStruct/WebSocket/DeviceNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/GroupNotifyJSONStruct.h"
#include "platform/Caddon/DeviceLogins.h"
#include "platform/Caddon/DeviceRepository.h"
#include "platform/Caddon/DeviceSite.h"
#include "platform/Caddon/PushHub.h"
#include "platform/Caddon/ResourceAccess.h"
#include "platform/Caddon/Store.h"
#include "platform/Ostrel/SQLite3Conn.h"

namespace caddon {

namespace {

struct ElementOfChannel {
    std::string guid;
    std::string groupGuid;
    std::string channelGuid;
};

std::vector<ElementOfChannel> ElementsOfDevice(const CStore& store, const std::string& deviceGuid)
{
    std::vector<ElementOfChannel> elements;
    store.Read([&](Ostrel::CSQLite3Conn& db) {
        Ostrel::CSQLite3Recordset rs;
        // The inner join leaves out elements that do not refer to a channel of this device. A
        // channel placed in two groups has two elements and so gives two entries, each with its
        // own group GUID.
        db.Execute("SELECT e.guid, e.group_guid, e.resource_guid FROM elements e JOIN channels c "
                   "ON e.resource_guid = c.guid WHERE c.device_guid = ? ORDER BY c.no",
                   {deviceGuid}, rs);
        for (; !rs.IsEOF(); rs.Next())
            elements.push_back({rs.GetString(0), rs.GetString(1), rs.GetString(2)});
        return true;
    });
    return elements;
}

} // namespace

CDeviceOnlineWatch::CDeviceOnlineWatch(CDeviceRepository& devices, CPushHub& pushes, const CResourceAccess& access,
                                       CDeviceLogins& logins)
    : m_devices(devices), m_pushes(pushes), m_access(access), m_logins(logins)
{
}

void CDeviceOnlineWatch::Tick()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    simsite::Site& site = simsite::Site::instance();
    // This runs before the device states are read, so an event due now already counts in this
    // tick.
    for (const simsite::TimelineEvent& event : site.tick())
        LOG(INFO) << "A site event fell due. [" << simsite::eventKindText(event.kind) << "] [target-" << event.target
                  << "]";

    // The GUIDs met in this tick; entries of m_online missing here are dropped at the end.
    std::set<std::string> present;
    for (const DeviceRow& row : m_devices.All()) {
        present.insert(row.guid);
        const bool online = DeviceOnlineNow(row);
        const auto known = m_online.find(row.guid);
        // Starting from the present state means that a device with neither an earlier tick nor a
        // log-in entry counts as unchanged and causes no push.
        bool before = online;
        if (known != m_online.end()) {
            before = known->second;
        } else if (const std::optional<DeviceLogin> login = m_logins.Get(row.guid)) {
            // A device seen for the first time: a logged-in device the site
            // no longer answers goes offline, but a log-in the device refused
            // does not read as online because the site answers.
            before = login->online || online;
        }
        // Stored before the unchanged case is skipped, so a device seen for the first time has a
        // state to compare with on the next tick.
        m_online[row.guid] = online;
        if (online == before)
            continue;
        const simsite::Site::DeviceRef ref = SiteDeviceOf(row);
        // The handle is -1 for a device that went offline, and also when the site has no device
        // for the row.
        const int handle = online && ref ? site.loginHandle(*ref.device) : -1;
        // Starting from the held entry keeps its code, lock and retry values; only the online flag
        // and the handle change.
        DeviceLogin login = m_logins.Get(row.guid).value_or(DeviceLogin {});
        login.online = online;
        login.loginHandle = handle;
        // Set before the pushes go out, so a reader that reacts to one finds the new state.
        m_logins.Set(row.guid, login);

        LOG(INFO) << "A device " << (online ? "answers again" : "stopped answering") << ". [device-" << row.guid << "]";
        // Worked out once for the device and used for its channel and element pushes too, so they
        // all go to the same audience.
        const CPushHub::Audience audience = m_access.AudienceOf(AccessGuidsOf(m_devices.store(), row.guid));
        if (online) {
            auto pushed = std::make_shared<protocol::DeviceLoginNotifyData>();
            pushed->guid = row.guid;
            pushed->deviceCategory = row.category;
            pushed->serailNo = row.serialNo;
            pushed->loginIp = row.address;
            pushed->loginPort = row.port;
            pushed->encryptLevel = row.encryptLevel;
            pushed->loginID = handle;
            pushed->deviceTypeEx = row.deviceTypeEx;
            pushed->realTimeThermalType = row.realTimeThermalType;
            m_pushes.Push(PushEnvelope(pushed), false, audience);
        } else {
            auto logout = std::make_shared<protocol::DeviceLogoutNotifyData>();
            logout->guid = row.guid;
            m_pushes.Push(PushEnvelope(logout), false, audience);
        }
        for (const ChannelRow& channel : m_devices.Channels(row.guid)) {
            auto state = std::make_shared<protocol::ChannelOnlineStateNotifyData>();
            state->guid = channel.guid;
            state->deviceGuid = row.guid;
            state->online = online;
            m_pushes.Push(PushEnvelope(state), false, audience);
        }
        for (const ElementOfChannel& element : ElementsOfDevice(m_devices.store(), row.guid)) {
            auto changed = std::make_shared<protocol::ElementOnlineChangedNotifyData>();
            changed->guid = element.guid;
            changed->groupGuid = element.groupGuid;
            changed->online = online;
            m_pushes.Push(PushEnvelope(changed), false, audience);
        }
        if (!online && m_wentOffline)
            m_wentOffline(row);
    }
    // Forget devices that were deleted, so a device added again starts online.
    for (auto it = m_online.begin(); it != m_online.end();)
        it = present.count(it->first) ? std::next(it) : m_online.erase(it);
}

} // namespace caddon
