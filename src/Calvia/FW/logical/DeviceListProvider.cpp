/*
 * Translates the service's device data into the records of the client-logic library and registers
 * the functions that do so. Two of them ask the service, one for the whole list and one for a
 * single device, and share one conversion, so a device looks the same whichever way it was read.
 * The third makes no request: it finds out the concrete type of a push already received and copies
 * the fields that type carries. All three are free functions without state of their own, so
 * installing them raises no question of lifetime.
 */
#include "src/Calvia/FW/logical/DeviceListProvider.h"

#include <vector>

#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceModifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceQueryJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/DeviceNotifyJSONStruct.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "platform/Quarrin/NotifyCenterManager.h"
#include "src/Calvia/FW/logical/NetworkComm/DeviceManagementComm.h"

namespace clientframework {

namespace {

// The "deviceCategory" the service sends for a pyrometer gateway (its
// categories: 0 network camera, 1 dual camera, 2 recorder, 3 pyrometer
// gateway, 4 RS-485 device).
constexpr int kServicePyrometerCategory = 3;

// A device on a serial bus is an RS-485 device whatever its category; of
// the network devices only the pyrometer category is a pyrometer gateway.
int deviceKind(const protocol::DeviceResponse& device)
{
    // Tested first, so a device added by serial bus with category 3 is still RS-485. In turn,
    // category 4 without the serial add mode falls through to a network device: the category alone
    // does not make it RS-485.
    if (device.addMode == protocol::kAddBySerial)
        return orvo7731::IAbstractDevice::DEVICE_KIND_RS485;
    if (device.deviceCategory == kServicePyrometerCategory)
        return orvo7731::IAbstractDevice::DEVICE_KIND_PYROMETER;
    return orvo7731::IAbstractDevice::DEVICE_KIND_NETWORK;
}

quarrin::DeviceRecord recordOf(const protocol::DeviceResponse& device)
{
    // Shared by the list and the single read. A field added to the record has to be filled here to
    // reach both; what is not assigned keeps the record's default.
    quarrin::DeviceRecord record;
    record.guid = device.guid;
    record.name = device.alias;
    record.kind = deviceKind(device);
    record.address = device.address;
    record.port = device.port;
    record.serialNo = device.serialNo;
    record.online = device.isOnline;
    record.addMode = device.addMode;
    record.userName = device.username;
    record.deviceCategory = device.deviceCategory;
    record.encryptLevel = device.encryptLevel;
    record.audioChanNum = device.audioChanNum;
    record.startTalkDChan = device.startTalkDChan;
    // Channels keep the order in which the service sent them.
    for (const protocol::Channel& channel : device.channelList) {
        orvo7731::AbstractChannel c;
        c.guid = channel.guid;
        c.name = channel.name;
        c.no = channel.no;
        c.online = channel.online;
        record.channels.push_back(std::move(c));
    }
    return record;
}

bool provideDevices(std::vector<quarrin::DeviceRecord>& devices)
{
    protocol::DeviceQueryCondition cond;
    cond.queryType = 1;
    protocol::DeviceResponseListData list;
    // On failure the caller's vector is left as it was.
    if (!CGetDevicesComm::Request(list, cond))
        return false;
    // Appends without clearing, so entries already in the vector stay in front.
    for (const protocol::DeviceResponse& device : list.deviceResponseList)
        devices.push_back(recordOf(device));
    return true;
}

// One device with its channels (query type 3, which every user who sees
// the device may ask).
bool readDevice(const std::string& guid, quarrin::DeviceRecord& device)
{
    protocol::DeviceQueryCondition cond;
    cond.queryType = 3;
    protocol::DeviceResponseData read;
    // The empty guid is tested first, so no request goes out for it. The output record is written
    // only after a successful answer.
    if (guid.empty() || !CGetSingleDeviceComm::Request(read, cond, guid))
        return false;
    device = recordOf(read.deviceResponse);
    return true;
}

template <typename Body> const Body* as(const protocol::IWebsocketData& body)
{
    // The pointer form of dynamic_cast gives null on a mismatch instead of throwing, which lets
    // the chain below try one type after another. The result points into the body and is valid no
    // longer than it.
    return dynamic_cast<const Body*>(&body);
}

// The device record that an added and a modified device's push both carry.
template <typename Body>
void readDeviceRecord(const Body& b, quarrin::DevicePush& push)
{
    // A template because the two push types are handled as separate types that merely have these
    // field names in common. The caller sets the push type itself.
    push.deviceGuid = b.guid;
    push.name = b.alias;
    push.addMode = b.addMode;
    push.address = b.address;
    push.port = b.port;
    push.userName = b.username;
}

// What the client-logic library reads of the service's device and channel
// pushes.
bool readDevicePush(const protocol::IWebsocketData& body, quarrin::DevicePush& push)
{
    using P = quarrin::DevicePush;
    // The first matching type wins. As dynamic_cast also accepts derived types, a push type
    // derived from another one listed here must be tested before its base.
    if (const auto* b = as<protocol::DeviceAddedNotifyData>(body)) {
        push.type = P::kDeviceAdded;
        readDeviceRecord(*b, push);
    } else if (const auto* b = as<protocol::DeviceRemovedNotifyData>(body)) {
        push.type = P::kDeviceRemoved;
        push.deviceGuid = b->guid;
    } else if (const auto* b = as<protocol::DeviceModifiedNotifyData>(body)) {
        push.type = P::kDeviceModified;
        readDeviceRecord(*b, push);
        // Read for a modified device only; the branch for an added device leaves this field as the
        // caller passed it.
        push.encryptLevel = b->encryptLevel;
    } else if (const auto* b = as<protocol::DeviceLoginNotifyData>(body)) {
        push.type = P::kDeviceLogin;
        push.deviceGuid = b->guid;
        push.deviceCategory = b->deviceCategory;
        push.serialNo = b->serailNo;
        push.encryptLevel = b->encryptLevel;
        push.loginID = b->loginID;
    } else if (const auto* b = as<protocol::DeviceLogoutNotifyData>(body)) {
        push.type = P::kDeviceLogout;
        push.deviceGuid = b->guid;
    } else if (const auto* b = as<protocol::ChannelAddedNotifyData>(body)) {
        // In the channel pushes "guid" is the channel and "deviceGuid" its device, while in the
        // device pushes above "guid" is the device itself. Mixing them up would file the change
        // under the wrong object.
        push.type = P::kChannelAdded;
        push.deviceGuid = b->deviceGuid;
        push.channelGuid = b->guid;
    } else if (const auto* b = as<protocol::ChannelRemovedNotifyData>(body)) {
        push.type = P::kChannelRemoved;
        push.deviceGuid = b->deviceGuid;
        push.channelGuid = b->guid;
    } else if (const auto* b = as<protocol::ChannelNameChangedNotifyData>(body)) {
        push.type = P::kChannelNameChanged;
        push.deviceGuid = b->deviceGuid;
        push.channelGuid = b->guid;
        push.name = b->name;
    } else if (const auto* b = as<protocol::ChannelOnlineStateNotifyData>(body)) {
        push.type = P::kChannelOnlineState;
        push.deviceGuid = b->deviceGuid;
        push.channelGuid = b->guid;
        push.online = b->online;
    } else {
        // Some other kind of push: nothing has been written to the output, and false tells the
        // caller that it holds no device or channel change.
        return false;
    }
    return true;
}

} // namespace

void installDeviceListProvider()
{
    quarrin::SetDeviceListProvider(&provideDevices);
    quarrin::SetDeviceReader(&readDevice);
    quarrin::SetDevicePushReader(&readDevicePush);
}

void uninstallDeviceListProvider()
{
    // Default-constructed values take the place of the three functions. Keep this in step with the
    // installation, so that each function set there is taken back here.
    quarrin::SetDeviceListProvider(quarrin::DeviceListProvider());
    quarrin::SetDeviceReader(quarrin::DeviceReader());
    quarrin::SetDevicePushReader(quarrin::DevicePushReader());
}

} // namespace clientframework
