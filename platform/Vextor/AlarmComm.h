#pragma once

// Typed alarm requests: alarm outputs, alarm pictures (from the picture
// storage, or by the alarm's picture GUID) and alarm log queries.

#include <string>

namespace protocol {
struct AlarmLogCondition;
struct AlarmLogResponseDataData;
struct AlarmOutputControl;
struct AlarmOutputInfoData;
struct PicStorageSource;
} // namespace protocol

namespace tirel {

class CAlarmoutputComm final {
public:
    static bool requestAllDeviceAlarmoutput(protocol::AlarmOutputInfoData& out);
    // Switches the output `outputId` of the device `deviceId`.
    static bool requestControl(const std::string& deviceId, const std::string& outputId,
                               const protocol::AlarmOutputControl& body);
};

// `picture` receives the picture's bytes.
class CGetPicFromPicStorage final {
public:
    static bool request(std::string& picture, const protocol::PicStorageSource& source);
};

// `picture` receives the picture's bytes, or the picture-id text where the
// service keeps the picture in its storage.
class CGetAlarmPicByGUID final {
public:
    static bool request(std::string& picture, const std::string& guid);
};

// One exchange of an alarm log query; CAlarmLogQuery runs the whole query.
class CGetAlarmLogs final {
public:
    static bool request(protocol::AlarmLogResponseDataData& out, const protocol::AlarmLogCondition& cond);
};

} // namespace tirel
