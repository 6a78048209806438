#pragma once

#include <atomic>
#include <cstddef>
#include <ctime>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include <QtCore/QString>

#include "platform/Base/Singleton.h"

namespace orvo7731 {
class ILogcalLog;
} // namespace orvo7731

namespace Dorvane {

// One operation-log entry of the device management pages.
struct DeviceManageLogEntry {
    int logType = 0; // 0 added, 1 modified, 2 removed
    QString deviceName;
    int deviceCategory = 0;
    std::time_t time = 0; // UTC seconds
};

// The client's local logs. System and operation logs become one record each,
// the text {"log": {Log}} of the service's log route, handed at once to the
// client's log sink; the device management entries are kept besides until
// the log sender takes them. Safe for concurrent use.
//
// A record's fields:
//   mainType        1 for a system log, 2 for an operation log
//   logType         the type given
//   time            local time of the call, "yyyy-MM-ddTHH:mm:ss"
//   userGUID        the sink's getLogUser: the logged-in user's GUID
//   userName        the sink's getLogUser: that user's name, encrypted
// writeOperationLog(logType, a1, ..., a9) fills, in its argument order:
//   a1 deviceName, a2 deviceCategory, a3 groupName, a4 elementName,
//   a5 elementType, a6 elementGUID, a7 detailInfo, a8 videoFileGUID,
//   a9 pictureFileGUID.
// A system log carries no device or element: texts empty, deviceCategory -1,
// elementType 0.
class CLocalLogManager final : public Base::CSingleton<CLocalLogManager> {
public:
    // System log types.
    enum SystemLogType : int {
        kSystemLogIn = 0,
        kSystemLogOut = 1,
        kSystemScreenLocked = 2,
        kSystemScreenUnlocked = 3,
    };

    // The sink of every later record; not owned, and it outlives the
    // manager's use (null: records are dropped with a warning).
    void init(orvo7731::ILogcalLog* sink);

    // One system record of type 0 to 3; any other type is refused with a
    // warning and sends nothing.
    void writeSystemLog(int type);
    // One operation record; the argument mapping is written above.
    void writeOperationLog(int logType, const std::string& deviceName, int deviceCategory,
        const std::string& groupName, const std::string& elementName, int elementType,
        const std::string& elementGUID, const std::string& detailInfo, const std::string& videoFileGUID,
        const std::string& pictureFileGUID);

    // The same with the record's time given (seconds since 1970, local
    // time in the record) instead of now.
    void writeOperationLogWithTime(std::time_t time, int logType, const std::string& deviceName, int deviceCategory,
        const std::string& groupName, const std::string& elementName, int elementType,
        const std::string& elementGUID, const std::string& detailInfo, const std::string& videoFileGUID,
        const std::string& pictureFileGUID);

    // At most this many entries wait; beyond it the oldest are dropped (and
    // counted) so that a client without a log sender does not grow forever.
    static constexpr std::size_t kMaxPending = 4096;

    // The operation log types of a device added, removed and modified.
    enum DeviceLogType : int {
        kDeviceAdded = 1000,
        kDeviceRemoved = 1001,
        kDeviceModified = 1002,
    };
    // One operation record about a device, named by its name and category,
    // and the same entry kept for the log sender. logType 0, 1 and 2 are the
    // kinds added, modified and removed, recorded as kDeviceAdded,
    // kDeviceModified and kDeviceRemoved; any other type is recorded as it is.
    void writeDeviceManageLog(int logType, const QString& deviceName, int deviceCategory);

    // An operation record about no device, group or element: only its type
    // (texts empty, deviceCategory -1, elementType 0).
    void writeOtherLog(int logType);
    // An operation record about a group: its name as groupName, the rest as
    // writeOtherLog.
    void writeGroupManageLog(int logType, const std::string& groupName);

    // The waiting entries, oldest first; they are no longer held afterwards.
    std::vector<DeviceManageLogEntry> takeDeviceManageLogs();
    std::size_t droppedDeviceManageLogs() const;

private:
    friend class Base::CSingleton<CLocalLogManager>;
    CLocalLogManager() = default;

    // time < 0: now.
    void send(int mainType, int logType, const std::string& deviceName, int deviceCategory,
        const std::string& groupName, const std::string& elementName, int elementType,
        const std::string& elementGUID, const std::string& detailInfo, const std::string& videoFileGUID,
        const std::string& pictureFileGUID, std::time_t time = -1);

    std::atomic<orvo7731::ILogcalLog*> m_sink{nullptr};
    mutable std::mutex m_mutex; // guards m_pending and m_dropped
    std::deque<DeviceManageLogEntry> m_pending;
    std::size_t m_dropped = 0;
};

} // namespace Dorvane
