#pragma once

// The client-logic library's view of the service's devices. The library
// cannot ask the service itself (it sits below the communication layer), so
// the client installs a provider at start, as the communication layer gets
// its adapters; every delegate reads the device list through it. Without a
// provider the list is empty.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/orvo7731/IAbstractDevice.h"

namespace quarrin {

// One device as the provider reports it.
struct DeviceRecord {
    std::string guid;
    std::string name;
    int kind = orvo7731::IAbstractDevice::DEVICE_KIND_NETWORK;
};

// What getAllAbstractDeviceStructs lists.
struct AbstractDeviceStruct {
    std::string strDeviceGuid;
    std::string strDeviceName;
};

// Fills the list and answers true, or answers false (the list is then not
// used). Called on the caller's thread; it may block on a request.
using DeviceListProvider = std::function<bool(std::vector<DeviceRecord>& devices)>;

// Installs (or with an empty function removes) the provider; thread-safe.
void SetDeviceListProvider(DeviceListProvider provider);

class CDeviceManagerDelegate final {
public:
    CDeviceManagerDelegate() = default;
    CDeviceManagerDelegate(const CDeviceManagerDelegate&) = delete;
    CDeviceManagerDelegate& operator=(const CDeviceManagerDelegate&) = delete;

    // Every device, in the provider's order; false (and `devices` empty)
    // without a provider or when it failed.
    bool getAllAbstractDeviceStructs(std::vector<AbstractDeviceStruct>& devices);
    // A copy of the device of that GUID from the list the last
    // getAllAbstractDeviceStructs read (read afresh when none was read);
    // null for an unknown GUID. The caller owns the copy.
    std::unique_ptr<orvo7731::IAbstractDevice> createDeviceCopy(const std::string& guid);

private:
    bool load();

    std::vector<DeviceRecord> m_devices;
    bool m_bLoaded = false;
};

} // namespace quarrin
