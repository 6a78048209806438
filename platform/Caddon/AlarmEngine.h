#pragma once

// The alarm engine: once per site second it evaluates each enabled alarm
// rule of the current preset of every thermal channel of each online, armed
// added device against the rule's alert and alarm values, from the site's rule
// statistics of that second. A statistic entering a higher level gives one
// alarm; a level is left only when the statistic is back past its value by
// kHysteresis; leaving sends nothing.
//
// An alarm is written with its picture in one store transaction, after the
// picture file (the site renderer's JPEG of that second with the rule drawn)
// is complete under the chosen disk's root; a picture that cannot be saved
// leaves a picture row with its failure pair instead. After the commit the
// sessions that may see the camera get "alarmMessage" and then
// "alarmImage". A device going offline gives an alarm of kEventDeviceOffline
// without a picture.

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace caddon {

class CAlarmRepository;
class CDeviceLogins;
class CDeviceRepository;
class CPushHub;
class CResourceAccess;
class CStore;
struct AlarmPictureRow;
struct AlarmRow;
struct ChannelRow;
struct DeviceRow;

namespace alarmvalues {
// The alarm's "eventType": a temperature rule (conditions 0-5), a
// temperature difference (conditions 6 and 7), a device gone offline.
constexpr int kEventTemperature = 1;
constexpr int kEventDifference = 2;
constexpr int kEventDeviceOffline = 99;
constexpr int kAlarmStateRaised = 1;
// "tempAlarmType": the statistic the rule's condition measures, as the client's
// alarm chart reads it to choose its curve.
constexpr int kTempAlarmMaximum = 0;
constexpr int kTempAlarmMinimum = 1;
constexpr int kTempAlarmAverage = 2;
constexpr int kTempAlarmDifference = 3;
// "objectType" of an alarm about a camera and about a whole device.
constexpr int kObjectCamera = 1;
constexpr int kObjectDevice = 0;
// How far a statistic must be back past a value to leave its level (°C).
constexpr double kHysteresis = 0.5;
// The failure pairs of a picture that was not saved.
constexpr char kPictureSavingOff[] = "15-2904";
constexpr char kPictureFolderUnusable[] = "15-2908";
constexpr char kPictureMissing[] = "15-2900";
} // namespace alarmvalues

// The picture id of a stored snapshot: "0001-<alarm guid>-<channel guid>-
// 0001-<serial of 24 hex digits>-<storage key>", the head of 108 characters
// in fixed widths so that it is read by position; a GUID field is the GUID's
// 32 hex digits after "0000" (no "-" inside a field).
std::string MakePictureId(const std::string& alarmGuid, const std::string& channelGuid, const std::string& serial,
                          const std::string& storageKey);
// The storage key of a picture taken at `utcSeconds`:
// "pic/<yyyy>/<MM>/<dd>/<picture guid>.jpg" (UTC date).
std::string MakeStorageKey(const std::string& pictureGuid, std::int64_t utcSeconds);
// The level a statistic is at (0 none, 1 alert, 2 alarm) for a condition
// (even: greater than, odd: less than), given the level it was at.
int AlarmLevel(int condition, double value, double alert, double alarm, int previousLevel);
// The "tempAlarmType" of an alarm raised by a condition (0–7, two per statistic:
// highest, lowest, average, difference).
int MeasuredItem(int condition);
// The alarm's detail text in the service language (0 English, 1 Chinese).
std::string AlarmDetail(int language, int condition, const std::string& ruleName, double value, double limit,
                        bool alarmValue);
std::string OfflineDetail(int language, const std::string& deviceName);

class CAlarmEngine final {
public:
    CAlarmEngine(CStore& store, CDeviceRepository& devices, const CDeviceLogins& logins, CPushHub& pushes,
                 const CResourceAccess& access, CAlarmRepository& alarms);

    // Evaluates every rule at the site time `msSinceEpoch` (the site clock's
    // second of the tick).
    void Tick(std::int64_t msSinceEpoch);
    // An added device stopped answering: its offline alarm, and its
    // channels' levels are forgotten (a value still past its limit when the
    // device is back is a new entry).
    void DeviceWentOffline(const DeviceRow& device, std::int64_t msSinceEpoch);

    // How many alarms were raised since start.
    std::uint64_t raisedForTesting() const;
    // How many rules the last tick evaluated (the levels it keeps).
    std::size_t levelsForTesting() const;

private:
    struct Config;
    Config ReadConfig() const;
    // Evaluates the channel's rules; the level keys it evaluated go to `seen`.
    void EvaluateChannel(const DeviceRow& device, const ChannelRow& channel, const Config& config,
                         std::int64_t ms, std::set<std::string>& seen);
    // Raises `alarm`, which holds the rule's name and its statistics of that
    // second.
    void Raise(AlarmRow& alarm, const DeviceRow& device, const ChannelRow& channel, const Config& config,
        std::int64_t ms, int preset, int ruleId, int condition, double value, double limit, int level);
    AlarmPictureRow SavePicture(const Config& config, const std::string& alarmGuid, const ChannelRow& channel,
                        const DeviceRow& device, std::int64_t ms, int preset, int ruleId) const;

    CStore& m_store;
    CDeviceRepository& m_devices;
    const CDeviceLogins& m_logins;
    CPushHub& m_pushes;
    const CResourceAccess& m_access;
    CAlarmRepository& m_alarms;

    // Serialises ticks and offline alarms and guards m_levels and m_raised.
    mutable std::mutex m_mutex;
    // (channel GUID, preset, rule id) -> level of the last evaluation
    std::map<std::string, int> m_levels;
    std::uint64_t m_raised = 0;
};

} // namespace caddon
