#include "src/Calvia/FW/logical/DeviceListProvider.h"

#include <vector>

#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceQueryJSONStruct.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "platform/orvo7731/DeviceCategory.h"
#include "src/Calvia/FW/logical/NetworkComm/DeviceManagementComm.h"

namespace clientframework {

namespace {

// A device on a serial bus is an RS-485 device whatever its category; of
// the network devices only the pyrometer category is a pyrometer gateway.
int deviceKind(const protocol::DeviceResponse& device)
{
    if (device.addMode == protocol::kAddBySerial)
        return orvo7731::IAbstractDevice::DEVICE_KIND_RS485;
    if (device.deviceCategory == orvo7731::Device::DEVICE_CATEGORY_PYROMETER)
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
