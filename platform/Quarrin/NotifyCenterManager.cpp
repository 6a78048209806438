#include "platform/Quarrin/NotifyCenterManager.h"

namespace quarrin {

void CNotifyCenterManager::addNotify(std::shared_ptr<protocol::IWebsocketData> data)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_received;
    m_last = std::move(data);
}

std::size_t CNotifyCenterManager::receivedCountForTesting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

std::shared_ptr<protocol::IWebsocketData> CNotifyCenterManager::lastReceivedForTesting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_last;
}

void CNotifyCenterManager::resetForTesting()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received = 0;
    m_last.reset();
}

} // namespace quarrin
