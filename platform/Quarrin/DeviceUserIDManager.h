#pragma once

#include <map>
#include <mutex>
#include <string>

#include "platform/Base/Singleton.h"

namespace quarrin {

// The device SDK log-in handle of each logged-in device, by device GUID, so
// that every page reaches a device with the one handle the client holds for
// it. Created at the communication start-up; safe for concurrent use.
class CDeviceUserIDManager final : public Base::CSingleton<CDeviceUserIDManager> {
public:
    static constexpr int kNoUserID = -1;

    // Records `userId` for the device; a negative id forgets the device.
    void SetDeviceUserID(const std::string& deviceId, int userId);
    // The handle, or kNoUserID when the device has none.
    int GetDeviceUserID(const std::string& deviceId) const;
    void RemoveDeviceUserID(const std::string& deviceId);
    void Clear();

private:
    friend class Base::CSingleton<CDeviceUserIDManager>;
    CDeviceUserIDManager() = default;

    mutable std::mutex m_mutex; // guards m_userIds
    std::map<std::string, int> m_userIds;
};

} // namespace quarrin
