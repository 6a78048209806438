#include "src/Calvia/FW/logical/DeviceListProvider.h"

#include <vector>

#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceQueryJSONStruct.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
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
    if (device.addMode == protocol::kAddBySerial)
        return orvo7731::IAbstractDevice::DEVICE_KIND_RS485;
    if (device.deviceCategory == kServicePyrometerCategory)
        return orvo7731::IAbstractDevice::DEVICE_KIND_PYROMETER;
    return orvo7731::IAbstractDevice::DEVICE_KIND_NETWORK;
}

bool provideDevices(std::vector<quarrin::DeviceRecord>& devices)
{
    protocol::DeviceQueryCondition cond;
    cond.queryType = 1;
    protocol::DeviceResponseListData list;
    if (!CGetDevicesComm::Request(list, cond))
        return false;
    for (const protocol::DeviceResponse& device : list.deviceResponseList)
        devices.push_back({device.guid, device.alias, deviceKind(device)});
    return true;
}

} // namespace

void installDeviceListProvider()
{
    quarrin::SetDeviceListProvider(&provideDevices);
}

void uninstallDeviceListProvider()
{
    quarrin::SetDeviceListProvider(quarrin::DeviceListProvider());
}

} // namespace clientframework
