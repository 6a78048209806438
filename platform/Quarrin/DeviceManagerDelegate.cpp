#include "platform/Quarrin/DeviceManagerDelegate.h"

#include <mutex>

namespace quarrin {

namespace {

// Guards g_provider; the provider itself runs outside the lock.
std::mutex g_providerMutex;
DeviceListProvider g_provider;

class CDeviceCopy final : public orvo7731::IAbstractDevice {
public:
    explicit CDeviceCopy(DeviceRecord record) : m_record(std::move(record)) {}
    std::string getDeviceGuid() const override { return m_record.guid; }
    std::string getDeviceName() const override { return m_record.name; }
    int getDeviceKind() const override { return m_record.kind; }

private:
    DeviceRecord m_record;
};

} // namespace

void SetDeviceListProvider(DeviceListProvider provider)
{
    std::lock_guard<std::mutex> lock(g_providerMutex);
    g_provider = std::move(provider);
}

bool CDeviceManagerDelegate::load()
{
    DeviceListProvider provider;
    {
        std::lock_guard<std::mutex> lock(g_providerMutex);
        provider = g_provider;
    }
    m_devices.clear();
    m_bLoaded = true;
    std::vector<DeviceRecord> devices;
    if (!provider || !provider(devices))
        return false;
    m_devices = std::move(devices);
    return true;
}

bool CDeviceManagerDelegate::getAllAbstractDeviceStructs(std::vector<AbstractDeviceStruct>& devices)
{
    devices.clear();
    if (!load())
        return false;
    for (const DeviceRecord& record : m_devices)
        devices.push_back({record.guid, record.name});
    return true;
}

std::unique_ptr<orvo7731::IAbstractDevice> CDeviceManagerDelegate::createDeviceCopy(const std::string& guid)
{
    if (!m_bLoaded)
        load();
    for (const DeviceRecord& record : m_devices) {
        if (record.guid == guid)
            return std::make_unique<CDeviceCopy>(record);
    }
    return nullptr;
}

} // namespace quarrin
