#pragma once

// The client-logic library's view of the service's devices. The library
// cannot ask the service itself (it sits below the communication layer), so
// the client installs a provider at start, as the communication layer gets
// its adapters; a delegate reads its first list through it and then follows
// the service's device and channel pushes through the library's
// notification centre. Without a provider the list is empty.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Quarrin/DeviceDelegate.h"
#include "platform/Quarrin/NotifyCenterManager.h"
#include "platform/Quarrin/ObserverList.h"
#include "platform/orvo7731/IAbstractDeviceManager.h"

namespace quarrin {

// What getAllAbstractDeviceStructs lists.
struct AbstractDeviceStruct {
    std::string strDeviceGuid;
    std::string strDeviceName;
    int iDeviceKind = orvo7731::IAbstractDevice::DEVICE_KIND_NETWORK;
    int iConnectionType = orvo7731::IAbstractDevice::CONNECTION_ADDRESS;
    std::string strAddress;
    int iPort = 0;
    std::string strSerialNo;
    bool bOnline = false;
};

// Fills the list and answers true, or answers false (the list is then not
// used). Called on the caller's thread; it may block on a request.
using DeviceListProvider = std::function<bool(std::vector<DeviceRecord>& devices)>;

// Installs (or with an empty function removes) the provider; thread-safe.
void SetDeviceListProvider(DeviceListProvider provider);

// Fills one device's record (with its channels) by its GUID and answers
// true, or answers false. Called on the Notify loop for a device that a push
// added: the push carries no channels. It may block on a request.
using DeviceReader = std::function<bool(const std::string& guid, DeviceRecord& device)>;

// Installs (or with an empty function removes) the reader; thread-safe.
void SetDeviceReader(DeviceReader reader);

class CDeviceManagerDelegate final : public orvo7731::IAbstractDeviceManager, private INotifyCenterObserver {
public:
    // Starts following the pushes; the list is read on first use.
    CDeviceManagerDelegate();
    // Returns only when no push is being applied to this delegate.
    ~CDeviceManagerDelegate() override;
    CDeviceManagerDelegate(const CDeviceManagerDelegate&) = delete;
    CDeviceManagerDelegate& operator=(const CDeviceManagerDelegate&) = delete;

    // Every device, in the provider's order, read afresh; false (and
    // `devices` empty) without a provider or when it failed.
    bool getAllAbstractDeviceStructs(std::vector<AbstractDeviceStruct>& devices);

    // IAbstractDeviceManager. The list is read once (on first use) and then
    // kept current by the pushes. Observers are called on the Notify loop.
    bool registerObserver(orvo7731::IAbstractDeviceObserver* observer) override;
    bool asyncUnregisterObserver(orvo7731::IAbstractDeviceObserver* observer) override;
    bool getAllDevices(std::vector<std::shared_ptr<orvo7731::IAbstractDevice>>& devices) override;
    // A copy (a CDeviceDelegate) of the device of that GUID; null for an
    // unknown GUID.
    std::shared_ptr<orvo7731::IAbstractDevice> createDeviceCopy(const std::string& guid) override;

private:
    void onNotify(const INotifyCenterObserver::Param& param) override;
    // Changes the list by one push; the notice to send, or false. `read` is
    // the service's record of a device that the push adds, when it was read.
    bool apply(const DevicePush& push, const DeviceRecord* read, orvo7731::IAbstractDeviceObserver::Param& notice);
    bool loadLocked();
    bool ensureLoadedLocked();
    DeviceRecord* findLocked(const std::string& guid);

    std::mutex m_mutex; // guards the two members below
    std::vector<DeviceRecord> m_devices;
    bool m_bLoaded = false;
    CObserverList<orvo7731::IAbstractDeviceObserver> m_observers;
};

} // namespace quarrin
