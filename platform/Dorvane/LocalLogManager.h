#pragma once

#include <cstddef>
#include <ctime>
#include <deque>
#include <mutex>
#include <vector>

#include <QtCore/QString>

#include "platform/Base/Singleton.h"

namespace Dorvane {

// One operation-log entry of the device management pages.
struct DeviceManageLogEntry {
    int logType = 0; // 0 added, 1 modified, 2 removed
    QString deviceName;
    int deviceCategory = 0;
    std::time_t time = 0; // UTC seconds
};

// The client's local operation logs, held until the log sender takes them
// to the service. Safe for concurrent use.
class CLocalLogManager final : public Base::CSingleton<CLocalLogManager> {
public:
    // At most this many entries wait; beyond it the oldest are dropped (and
    // counted) so that a client without a log sender does not grow forever.
    static constexpr std::size_t kMaxPending = 4096;

    void writeDeviceManageLog(int logType, const QString& deviceName, int deviceCategory);

    // The waiting entries, oldest first; they are no longer held afterwards.
    std::vector<DeviceManageLogEntry> takeDeviceManageLogs();
    std::size_t droppedDeviceManageLogs() const;

private:
    friend class Base::CSingleton<CLocalLogManager>;
    CLocalLogManager() = default;

    mutable std::mutex m_mutex; // guards m_pending and m_dropped
    std::deque<DeviceManageLogEntry> m_pending;
    std::size_t m_dropped = 0;
};

} // namespace Dorvane
