#pragma once

// Which added devices the service is logged in to on the site now, held in
// memory only (a restart logs in again on the next refresh). The device
// routes set an entry on every log-in attempt; the timeline's offline and
// online events change `online`. Safe for concurrent use.

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace caddon {

struct DeviceLogin {
    bool online = false;
    int loginHandle = -1;           // the site's userId while online
    std::string code = "0-0";       // pair of the last log-in attempt
    bool locked = false;            // the last attempt found the device locked
    int retryTimes = 0;             // wrong log-ins left before the lock
    int lockTime = 0;               // seconds the lock still lasts
};

class CDeviceLogins final {
public:
    void Set(const std::string& deviceGuid, const DeviceLogin& login)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_logins[deviceGuid] = login;
    }
    std::optional<DeviceLogin> Get(const std::string& deviceGuid) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_logins.find(deviceGuid);
        if (it == m_logins.end()) {
            return std::nullopt;
        }
        return it->second;
    }
    // Changes `online` of a known device; false when none is held.
    bool SetOnline(const std::string& deviceGuid, bool online)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_logins.find(deviceGuid);
        if (it == m_logins.end()) {
            return false;
        }
        it->second.online = online;
        return true;
    }
    bool IsOnline(const std::string& deviceGuid) const
    {
        const std::optional<DeviceLogin> login = Get(deviceGuid);
        return login && login->online;
    }
    void Erase(const std::string& deviceGuid)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_logins.erase(deviceGuid);
    }
    std::map<std::string, DeviceLogin> All() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_logins;
    }

private:
    mutable std::mutex m_mutex; // guards m_logins
    std::map<std::string, DeviceLogin> m_logins;
};

} // namespace caddon
