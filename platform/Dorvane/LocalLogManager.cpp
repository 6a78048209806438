#include "platform/Dorvane/LocalLogManager.h"

namespace Dorvane {

void CLocalLogManager::writeDeviceManageLog(int logType, const QString& deviceName, int deviceCategory)
{
    DeviceManageLogEntry entry;
    entry.logType = logType;
    entry.deviceName = deviceName;
    entry.deviceCategory = deviceCategory;
    entry.time = std::time(nullptr);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pending.size() >= kMaxPending) {
        m_pending.pop_front();
        ++m_dropped;
    }
    m_pending.push_back(std::move(entry));
}

std::vector<DeviceManageLogEntry> CLocalLogManager::takeDeviceManageLogs()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<DeviceManageLogEntry> out(m_pending.begin(), m_pending.end());
    m_pending.clear();
    return out;
}

std::size_t CLocalLogManager::droppedDeviceManageLogs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

} // namespace Dorvane
