/*
 * Maps device GUIDs to log-in handles. Each method locks for its own step only, so another thread
 * may act between a lookup and a following set.
 */
#include "platform/Quarrin/DeviceUserIDManager.h"

namespace quarrin {

void CDeviceUserIDManager::SetDeviceUserID(const std::string& deviceId, int userId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Handle 0 is stored like any other; a negative one is never kept, so kNoUserID in an answer
    // means there is no entry.
    if (userId < 0) {
        m_userIds.erase(deviceId);
        return;
    }
    m_userIds[deviceId] = userId;
}

int CDeviceUserIDManager::GetDeviceUserID(const std::string& deviceId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_userIds.find(deviceId);
    return it == m_userIds.end() ? kNoUserID : it->second;
}

void CDeviceUserIDManager::RemoveDeviceUserID(const std::string& deviceId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_userIds.erase(deviceId);
}

void CDeviceUserIDManager::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_userIds.clear();
}

} // namespace quarrin
