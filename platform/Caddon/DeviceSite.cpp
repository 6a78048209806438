/*
 * Connects stored device rows with the simulated site and with the GUIDs in the store.
 * SiteDeviceOf resolves a row to a site device, and the checks for online state and for serial
 * devices build on it, except that a COM row is judged by its port and decoder address. Those
 * serial queries use the line settings held in a mutex-guarded global, which stay at their
 * defaults until SetStoredSerialLine is called.
 */
#include "platform/Caddon/DeviceSite.h"

#include "Common/Protocol/JSONStruct/WebSocket/WebSocketCommonJSONStruct.h"
#include "platform/Base/GuidUtil.h"

#include <mutex>

namespace caddon {

namespace {

std::mutex g_lineMutex; // guards g_storedLine
simsite::SerialLine g_storedLine;

// Add mode of a device on a COM port (DeviceAddReq "addMode").
constexpr int kAddModeSerial = 2;

} // namespace

void SetStoredSerialLine(const simsite::SerialLine& line)
{
    std::lock_guard<std::mutex> lock(g_lineMutex);
    g_storedLine = line;
}

simsite::SerialLine StoredSerialLine()
{
    std::lock_guard<std::mutex> lock(g_lineMutex);
    return g_storedLine;
}

simsite::Site::DeviceRef SiteDeviceOf(const DeviceRow& row)
{
    simsite::Site& site = simsite::Site::instance();
    simsite::Site::DeviceRef ref = site.deviceByGuid(row.guid);
    if (ref)
        return ref;
    // A COM row is matched by port name only and never falls through to the address lookup; a port
    // that names no device is passed over, and the result is then empty.
    if (row.addMode == kAddModeSerial) {
        for (const simsite::SerialPort& port : site.serialPorts())
            if (port.name == row.comPort && !port.deviceId.empty())
                return site.deviceById(port.deviceId);
        return simsite::Site::DeviceRef {};
    }
    return site.deviceByAddress(row.address, row.port);
}

bool DeviceOnlineNow(const DeviceRow& row)
{
    simsite::Site& site = simsite::Site::instance();
    // Finding the site device is not enough for a COM row: the query also takes the decoder
    // address and the stored line settings, so a change of those settings can change the answer.
    if (row.addMode == kAddModeSerial) {
        simsite::SerialDevice device;
        return site.serialDevice(row.comPort, row.comDevAddr, StoredSerialLine(), device);
    }
    const simsite::Site::DeviceRef ref = SiteDeviceOf(row);
    return ref && site.isOnline(*ref.device);
}

bool IsSerialDevice(const DeviceRow& row)
{
    if (row.addMode == kAddModeSerial)
        return true;
    // A row added in another mode still counts as serial when the site device behind it is of the
    // RS-485 category.
    const simsite::Site::DeviceRef ref = SiteDeviceOf(row);
    return ref && ref->category == simsite::Category::RS485;
}

std::string PushEnvelope(std::shared_ptr<protocol::IWebsocketData> body)
{
    protocol::WebSocketNotifyData envelope(body);
    envelope.guid = Base::GuidUtil::CreateGuid();
    envelope.type = body->GetTypeName();
    return envelope.Serialise();
}

} // namespace caddon

#include "platform/Caddon/Store.h"
#include "platform/Ostrel/SQLite3Conn.h"

namespace caddon {

namespace deviceerror {
std::string PairText(int code)
{
    return std::to_string(kModule) + "-" + std::to_string(code);
}
} // namespace deviceerror

std::vector<std::string> AccessGuidsOf(const CStore& store, const std::string& deviceGuid)
{
    // The device's own GUID goes in first, so the list is never empty, even for a device without
    // channels.
    std::vector<std::string> guids {deviceGuid};
    store.Read([&](Ostrel::CSQLite3Conn& db) {
        Ostrel::CSQLite3Recordset rs;
        // Channels outside a group have no element row and add only their own GUID: a device with
        // four channels, three of them in groups, gives 1 + 4 + 3 = 8 entries.
        db.Execute("SELECT guid FROM channels WHERE device_guid = ? UNION ALL "
                   "SELECT e.guid FROM elements e JOIN channels c ON e.resource_guid = c.guid WHERE c.device_guid = ?",
                   {deviceGuid, deviceGuid}, rs);
        for (; !rs.IsEOF(); rs.Next())
            guids.push_back(rs.GetString(0));
        return true;
    });
    return guids;
}

std::string ElementGuidOf(const CStore& store, const std::string& channelGuid)
{
    std::string guid;
    store.Read([&](Ostrel::CSQLite3Conn& db) {
        Ostrel::CSQLite3Recordset rs;
        db.Execute("SELECT guid FROM elements WHERE resource_guid = ?", {channelGuid}, rs);
        if (!rs.IsEOF())
            guid = rs.GetString(0);
        return true;
    });
    return guid;
}

} // namespace caddon
