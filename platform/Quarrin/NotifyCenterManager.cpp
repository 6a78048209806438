/*
 * Takes each pushed body, records it for the test accessors, has the installed reader turn it into
 * a device push, updates the login handles and then calls the observers, all on the calling
 * thread. Neither mutex is held while the reader or an observer runs, so both may call back into
 * these functions.
 */
#include "platform/Quarrin/NotifyCenterManager.h"

#include "platform/Quarrin/DeviceUserIDManager.h"

namespace quarrin {

namespace {

std::mutex g_readerMutex; // guards g_reader; the reader runs outside it
DevicePushReader g_reader;

} // namespace

void SetDevicePushReader(DevicePushReader reader)
{
    std::lock_guard<std::mutex> lock(g_readerMutex);
    g_reader = std::move(reader);
}

void CNotifyCenterManager::addNotify(std::shared_ptr<protocol::IWebsocketData> data)
{
    if (!data)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_received;
        m_last = data;
    }
    DevicePushReader reader;
    {
        // Works on a copy, so the reader can be replaced while a delivery is using the old one.
        std::lock_guard<std::mutex> lock(g_readerMutex);
        reader = g_reader;
    }
    INotifyCenterObserver::Param param;
    param.data = std::move(data);
    // A reader may have filled some fields before answering false; the reset makes sure observers
    // see type kNone with defaults.
    if (!reader || !reader(*param.data, param.device))
        param.device = DevicePush();
    // Comes before the observers, so one that reacts to a login already finds the new handle.
    keepLogInHandle(param.device);
    m_observers.forEach([&param](INotifyCenterObserver* observer) { observer->onNotify(param); });
}

void CNotifyCenterManager::keepLogInHandle(const DevicePush& push)
{
    // Kept here, not by the observers, so that the handle is known whether
    // or not a device list follows the pushes at that moment.
    CDeviceUserIDManager& handles = CDeviceUserIDManager::Instance();
    switch (push.type) {
    case DevicePush::kDeviceLogin:
        // A login push without a handle carries -1 and leaves the stored one untouched.
        if (push.loginID >= 0)
            handles.SetDeviceUserID(push.deviceGuid, push.loginID);
        break;
    case DevicePush::kDeviceLogout:
    case DevicePush::kDeviceRemoved:
        handles.RemoveDeviceUserID(push.deviceGuid);
        break;
    default:
        break;
    }
}

bool CNotifyCenterManager::registerObserver(INotifyCenterObserver* observer)
{
    return m_observers.add(observer);
}

bool CNotifyCenterManager::asyncUnregisterObserver(INotifyCenterObserver* observer)
{
    return m_observers.remove(observer);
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

// Resets only the count and the last body; registered observers and the reader stay.
void CNotifyCenterManager::resetForTesting()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received = 0;
    m_last.reset();
}

} // namespace quarrin
