#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <json/value.h>

#include "platform/SimSite/Clock.h"
#include "platform/SimSite/PtzDescription.h"

namespace simsite {

// One warm spot of a scene; position and radius are fractions of the sensor.
struct HotSpot {
    double x = 0.5;
    double y = 0.5;
    double radius = 0.1;
    double peak = 0; // degrees above the background at the spot's centre
    double period = 0; // seconds of one sinusoidal swing; 0 = steady
    double phase = 0; // radians
};

// The only source of temperatures of a thermal channel.
struct Scene {
    double background = 20.0; // degrees Celsius
    std::vector<HotSpot> hotSpots;
    double noise = 0; // amplitude in degrees, constant within one second
    std::uint64_t seed = 1;
    double environment = 25.0; // degrees Celsius, written into each raw frame
    double humidity = 50.0; // percent, written into each raw frame
};

// The basic thermometry settings of a channel, temperatures in Celsius.
struct BasicParams {
    int rangeIndex = 0;
    int temperatureUnit = 0;
    int distanceUnit = 0; // 0 metre, 1 foot, 2 centimetre
    int humidity = 0; // percent; 0 = not measured by the device
    float emissivity = 0.96f;
    int environment = 0; // degrees; 0 = not measured by the device
    int correction = 0;
    float reflective = 0;
    bool reflectiveEnabled = false;
    int distance = 0; // in distanceUnit
    int colorType = 0;
    int highTemperature = 0;
    int lowTemperature = 0;
    bool streamOverlay = false;
    bool pictureOverlay = false;
    bool emissivityCorrection = false;
    float alert = 0;
    float alarm = 0;
    bool showMax = false;
    bool showMin = false;
    bool showAverage = false;
    float scale = 1.0f;
    float offset = 0;
};

struct RulePoint {
    double x = 0; // fractions of the picture
    double y = 0;
};

// A measuring rule of a preset.
struct Rule {
    int id = 0; // 1..40
    std::string name;
    int type = 0; // 0 point, 1 area, 2 line
    bool enabled = true;
    std::vector<RulePoint> points;
    float emissivity = 0;
    int distance = 0;
    int distanceUnit = 0;
    float reflective = 0;
    bool reflectiveEnabled = false;
};

// The alarm rule of a measuring rule (same id, same preset). The condition
// is the rule editor's code: 0 highest >, 1 highest <, 2 lowest >, 3 lowest <,
// 4 average >, 5 average <, 6 difference >, 7 difference <.
struct AlarmRule {
    int id = 0; // the measuring rule's id
    int condition = 0;
    float alert = 0; // degrees Celsius
    float alarm = 0;
    bool enabled = true;
};

// A PTZ preset of a channel's dome: its number (1..300), name and the
// position it turns to (pan and tilt in degrees, zoom as a factor).
struct Preset {
    int no = 0;
    std::string name;
    double pan = 0;
    double tilt = 0;
    double zoom = 1;
};
constexpr int kMaxPresetNo = 300;

struct Agc {
    int mode = 0;
    int mode2 = 0;
    float hi = 0;
    float lo = 0;
};

// The second extra row of a raw frame carries the environment block up to
// byte 24 (marker @0, environment @16, humidity @20): a narrower sensor's row
// could not hold it.
constexpr int kMinSensorWidth = 12;
// The largest sensor side a description may give; frames are allocated from it.
constexpr int kMaxSensorSide = 4096;
// Bounds of a described lock-out (0 attempts = never locks).
constexpr int kMaxLockoutAttempts = 1000;
constexpr int kMaxLockoutMinutes = 10 * 365 * 24 * 60;

// One video stream of a channel.
struct Stream {
    int w = 0;
    int h = 0;
    int fps = 25;
};

// What a camera interface answers of a channel beyond the service's record
// (the channel's "camera" object; defaults follow the device category and
// the channel kind, see Site.cpp).
struct CameraValues {
    // "cameraInfo": the channel's ten device-side texts; text 2 is the
    // camera's second identity text, texts 2 and 7 with the channel number
    // key the capability cache.
    std::vector<std::string> texts;
    int highTempType = 0; // non-zero on a high-temperature (pyrometer) channel
    int tempDeviceType = 0; // 1: thermometry without a capability query
    // 0 own channel, 1 IP channel of a recorder, 2 zero channel, 3 no video.
    int deviceInfoKind = 0;
    int thermometryChannel = 0; // the channel number measuring temperatures (0 none)
    int deviceModelKind = 0; // 2: channel 1 optical, channel 2 thermal
    int thermalFlag = 0; // 1 on a thermometry (thermal) channel
};

// A closed range of a capability.
struct CapabilityRange {
    double lo = 0;
    double hi = 0;
};

// What a thermometry channel can do ("capabilities"); `present` is false on
// channels without the description.
struct Capabilities {
    bool present = false;
    bool normalMode = false;
    bool expertMode = false;
    CapabilityRange alert, alarm, emissivity, reflective, distance; // basic ranges
    int maxPoints = 0, maxLines = 0, maxAreas = 0; // scene limits
    CapabilityRange ruleAlert, ruleAlarm; // alarm-rule ranges
    std::vector<std::string> conditions; // "highestGreater" ... "diffTempLess"
    bool ptz = false;
    bool threeD = false;
};

// What a recorder keeps of a channel ("recordPlan"): back-to-back record
// files of segmentLength seconds from the start of the UTC day daysBack days
// ago up to now, all of one file kind (1 DVR, 4 NAS, 5 NVR) and record type.
struct RecordPlan {
    bool present = false;
    int kind = 1;
    int recordType = 0;
    int segmentLength = 3600; // seconds, at least 1
    int daysBack = 0;
    std::int64_t bitrate = 0; // bytes of a file per second of it
};

// One record file of a plan: [begin, end] in seconds since 1970.
struct RecordSegment {
    std::int64_t begin = 0;
    std::int64_t end = 0;
    std::uint64_t size = 0;
};

// The plan's files that overlap [begin, end] (bounds inclusive) at the site
// time nowSec, in time order; at most maxSegments of them.
std::vector<RecordSegment> recordSegments(const RecordPlan& plan, std::int64_t begin, std::int64_t end,
    std::int64_t nowSec, std::size_t maxSegments = 100000);

struct Channel {
    int no = 1;
    std::string guid;
    std::string name;
    std::string kind = "thermal"; // "thermal" or "optical"
    bool zeroChannel = false;
    Stream mainStream;
    Stream subStream;
    int sensorW = 0, sensorH = 0; // raw frame size (payload rows sensorH + 2), sensorW at least kMinSensorWidth
    std::string distanceMode;
    Agc agc;
    BasicParams basic;
    int roiMode = 0;
    std::map<int, std::vector<Rule>> rules; // by preset
    std::map<int, std::vector<AlarmRule>> alarmRules; // by preset
    std::vector<Preset> presets; // by number, each number once
    PtzDescription ptz; // "ptz", "patrols", "patterns", "deicing", "linkage"
    Scene scene;
    CameraValues camera;
    Capabilities capabilities;
    RecordPlan recordPlan;
    Json::Value raw; // the whole description, for fields no layer reads yet
};

// The kind of a device, from its "category" text ("IPC", "dual", "NVR",
// "pyrometer", "RS-485"; anything else is Unknown).
enum class Category { Unknown = -1, IPC = 0, Dual = 1, NVR = 2, Pyrometer = 3, RS485 = 4 };
Category categoryOf(const std::string& text);
const char* categoryText(Category category);

// An alarm output of a device; no is its 1-based place in the device's list.
struct AlarmOutput {
    int no = 0;
    std::string guid;
    std::string name;
};

// How many wrong log-ins a device takes before it locks, and for how long.
struct Lockout {
    int attempts = 5;
    int minutes = 30;
};

// A seed of a device's own event log ("eventLog"): one record every period
// seconds from the device's boot time. The class is "Operation", "Event" or
// "Other"; the type is the device's text of the record's kind.
struct EventLogSeed {
    std::string logClass;
    std::string type;
    std::string user;
    std::string ip;
    std::string localId;
    int period = 3600; // seconds, at least 1
};

// One record of a device's event log.
struct EventLogRecord {
    std::int64_t time = 0; // seconds since 1970, UTC
    std::string logClass;
    std::string type;
    std::string user;
    std::string ip;
    std::string localId;
};

// Whether a text is one of the three event-log classes.
bool isEventLogClass(const std::string& text);
// The most records one event-log query gives; a wider range is cut there
// (the oldest kept), so that a query never allocates without bound.
constexpr std::size_t kMaxEventLogRecords = 1000000;

struct Device {
    std::string id; // "D1" ...
    std::string guid;
    std::string serial;
    std::string ident; // device identification text; may contain "/"
    std::string model;
    std::string firmware;
    Category category = Category::Unknown;
    std::string mac;
    std::string ipv4; // as described; Site::network() gives the address in use
    std::string mask;
    std::string gateway;
    std::string ipv6;
    int port = 8000;
    int httpPort = 80;
    std::string bootTime;
    // Described credentials and activation; Site::checkCredentials() and
    // Site::isActivated() apply what an activation wrote back.
    std::string user;
    std::string password;
    bool activated = true;
    Lockout lockout;
    bool discoverable = true;
    bool dhcp = false;
    int supportFlags = 0;
    int statusFlags = 0;
    // userId of a log-in while online (Site::loginHandle() gives -1 while
    // offline); -1 in the description: the device hands out none (the
    // inactive demo device).
    int loginHandle = -1;
    bool online = true; // at the start; Site::isOnline() applies the timeline
    int audioEncoding = 0;
    int voiceChannels = 0;
    std::string cloudDomains;
    int timeOffset = 0;
    std::string calibrationSeed;
    int calibrationSize = 2048;
    // "ok" (default), "fail" (the device reports a failed transfer) or
    // "stall" (the transfer never completes).
    std::string calibrationDownload = "ok";
    std::vector<Channel> channels;
    std::vector<AlarmOutput> alarmOutputs;
    std::vector<EventLogSeed> eventLog;
    std::int64_t bootSec = 0; // bootTime in seconds since 1970 (0 when not given)
    Json::Value raw;

    const Channel* channel(int no) const;
    const Channel* channelByGuid(const std::string& guid) const;
    // The presets of the dome channel `no` looks through: the channel's own;
    // a dual camera's two sensors share one head, so a channel of a dual
    // device without presets of its own has those of its other channel.
    // Empty for an unknown channel.
    const std::vector<Preset>& domePresets(int no) const;
    const AlarmOutput* alarmOutput(const std::string& guid) const;
};

// The measuring parameters of a serial high-temperature device: 19 numbers
// in the order of the service's temperature-parameter record. The last is
// the device's answer to a read or write (0 = success, else its error).
enum TempParamIndex {
    kColorMode = 0,
    kEmissivity,
    kSlope,
    kTempUnit,
    kResponseTime,
    kSignalAttenuationRatio,
    kAimingLaserMode,
    kUpperLimitAlarm,
    kLowerLimitAlarm,
    kAlarmDeadband,
    kAnalogSpanStart1,
    kAnalogSpanEnd1,
    kAnalogOutputMode1,
    kAnalogSpanStart2,
    kAnalogSpanEnd2,
    kAnalogOutputMode2,
    kLowerDeviceTemp,
    kUpperDeviceTemp,
    kErrorCode,
    kTempParamCount
};
using TempParams = std::array<int, kTempParamCount>;

// A device on a serial bus, found by its decoder address (1-3).
struct SerialDevice {
    int decoderAddr = 0;
    std::string alias;
    int type = 0;
    TempParams tempParam{};
};

// The settings a serial bus speaks; a request in other settings goes unanswered.
struct SerialLine {
    int baudRate = 9600;
    int parity = 0;
    int byteSize = 8;
    int stopBits = 0; // 0 one stop bit, 2 two
    int decoderType = 0; // 0 Modbus-RTU

    bool operator==(const SerialLine& o) const
    {
        return baudRate == o.baudRate && parity == o.parity && byteSize == o.byteSize && stopBits == o.stopBits &&
               decoderType == o.decoderType;
    }
    bool operator!=(const SerialLine& o) const { return !(*this == o); }
};

// A serial port of the machine and the RS-485 devices on it.
struct SerialPort {
    std::string name; // "/dev/ttyUSB0"
    bool present = true; // as described; Site::serialPorts() applies the timeline
    std::string deviceId; // the site device that describes the bus ("" for a port of the site)
    std::vector<SerialDevice> devices;
    SerialLine line; // "line" of the description; the defaults when absent

    const SerialDevice* device(int decoderAddr) const;
};

// What the site's script does at a time.
enum class EventKind { Offline, Online, StreamLost, Reconnected, DiscoveryGone, HotplugIn, HotplugOut, AlarmBurst };
const char* eventKindText(EventKind kind);

// One scripted event. The target is a device id or GUID, or a serial port
// name for hotplugIn/hotplugOut.
struct TimelineEvent {
    std::int64_t atMs = 0; // site clock, ms since 1970
    std::string target;
    EventKind kind = EventKind::Offline;
};

// The whole description of the simulated site, read-only once parsed.
struct SiteData {
    std::string path;
    std::vector<Device> devices;
    std::vector<SerialPort> ports; // the site's own "ports" and those of its devices
    // The script; "+5s" times count from the moment the description was
    // read (site clock), ISO times are absolute. Sorted by time.
    std::vector<TimelineEvent> timeline;
    std::int64_t startMs = 0; // site clock when the description was first read
    Json::Value raw;
};

// The simulated site as every device-side layer of a process reads it.
// Every member may be called from any thread. What a device is now comes in
// three parts: the description (Device, Channel: fixed), the state file
// (address, activation, wrong log-ins, serial parameters: shared by every
// process of the site) and the timeline at Clock::now() (online state, serial
// ports present).
//
// The service's add path in short:
//   auto r = Site::instance().login(address, port, user, password);
//   switch (r.status) { case LoginStatus::Ok: r.device->channels ... }
class Site final {
public:
    static Site& instance();

    // Reads the description from a file, replacing the one held. False (and
    // the old description kept) when the file does not parse.
    bool load(const std::string& path);
    // Parses a description given as text.
    bool loadText(const std::string& json);

    // The current description (loaded on first use from ATELON_SIM_SITE or
    // <program dir>/sim/site.json; empty when neither exists).
    std::shared_ptr<const SiteData> data();

    // Convenience look-ups on the current description; the pointers stay
    // valid as long as the returned holder lives.
    struct DeviceRef {
        std::shared_ptr<const SiteData> holder;
        const Device* device = nullptr;
        explicit operator bool() const { return device != nullptr; }
        const Device* operator->() const { return device; }
    };
    DeviceRef deviceByLoginHandle(int userId);
    DeviceRef deviceByGuid(const std::string& guid);
    DeviceRef deviceById(const std::string& id);

    // The device answering at (address, port): the address and port in use
    // (Site::network), so a device whose address was changed is found by
    // the new one. Empty when no device answers there.
    DeviceRef deviceByAddress(const std::string& address, int port);

    // --- Devices as they are now: the description overlaid by the state
    // file and, for the online state, by the timeline at Clock::now(). ---

    struct Network {
        std::string ipv4;
        int port = 8000;
        bool dhcp = false;
        std::string mask;
        std::string gateway;
    };
    Network network(const Device& device);
    // Writes the network settings in use (state file), so that every layer
    // finds the device by the new address. False when the state cannot be
    // written.
    bool setNetwork(const Device& device, const Network& network);
    // Discoverable now: described as discoverable and no "discoveryGone" of
    // the timeline due at Clock::now().
    bool isDiscoverable(const Device& device);

    bool isActivated(const Device& device);
    // Whether the device takes this user and password: the described ones,
    // or after an activation the described user with the new password.
    bool checkCredentials(const Device& device, const std::string& user, const std::string& password);
    // Activates a device with its new password. The state file keeps only a
    // salted, iterated SHA-256 of it, as a device keeps no password in the
    // clear. False when the state cannot be written.
    bool activate(const Device& device, const std::string& password);

    // Online now: the described state, changed by the timeline's offline and
    // online events due at Clock::now().
    bool isOnline(const Device& device);
    // The device's userId while online, else -1.
    int loginHandle(const Device& device);

    // The wrong-log-in counter of a device, counted in the state file so that
    // every process of the site sees the same lock.
    struct LoginLock {
        int failures = 0; // wrong log-ins since the last success or lock end
        bool locked = false;
        int attemptsLeft = 0; // wrong log-ins still taken before the lock
        int lockSecondsLeft = 0; // while locked: seconds until it ends
    };
    LoginLock loginLock(const Device& device);

    enum class LoginStatus {
        Ok,
        WrongCredentials, // user or password wrong; attemptsLeft > 0
        Locked, // locked now, or this wrong log-in used up the last attempt
        UnknownAddress, // no device answers at (address, port)
        NotActivated, // the device must be activated first
        Offline, // the device exists but does not answer now
    };
    struct LoginResult {
        LoginStatus status = LoginStatus::UnknownAddress;
        int attemptsLeft = 0; // WrongCredentials: wrong log-ins left before the lock
        int lockSecondsLeft = 0; // Locked: seconds until the device takes log-ins again
        int loginHandle = -1; // Ok: the device's userId
        DeviceRef device; // set for every status but UnknownAddress
    };
    // A device log-in as every layer makes it. A wrong user or password
    // counts one failure; the lockout.attempts-th failure in a row locks the
    // device for lockout.minutes (site clock), and while locked even the
    // right password is refused with Locked. A success clears the counter.
    // Offline and inactive devices count nothing.
    LoginResult login(const std::string& address, int port, const std::string& user, const std::string& password);

    // The discovery library's check of a device's administrator password,
    // with its own wrong-password counter (state file) under the same
    // lockout rules as login(): WrongCredentials with the attempts left,
    // Locked with the seconds left, or Ok. The device is given, not looked up.
    LoginResult checkDiscoveryPassword(const Device& device, const std::string& password);
    LoginLock discoveryLock(const Device& device);

    // --- Serial buses ---

    // Every port with its present state now (timeline) and each device's
    // parameters as last written.
    std::vector<SerialPort> serialPorts();
    // The device at a decoder address of a present port; false when the port
    // is absent or nobody answers there.
    bool serialDevice(const std::string& port, int decoderAddr, SerialDevice& out);
    // The same, answered only in the port's own line settings.
    bool serialDevice(const std::string& port, int decoderAddr, const SerialLine& line, SerialDevice& out);
    // Writes a device's parameters (state file); false when there is no
    // such device or the state cannot be written.
    bool setSerialTempParams(const std::string& port, int decoderAddr, const TempParams& params);
    // A pyrometer gateway's measuring parameters: its description's
    // "tempParam" (19 numbers, as a bus device's), as last written; false for
    // a device that describes none.
    bool gatewayTempParams(const Device& device, TempParams& out);
    // Writes them (state file); false for a device without them or when the
    // state cannot be written.
    bool setGatewayTempParams(const Device& device, const TempParams& params);

    // --- Timeline ---

    // The events that fell due since the previous tick (or since the
    // description was read), up to Clock::now(), in time order. One caller
    // per process takes them (the service's site tick, once a second), as
    // each event is handed out once; a clock set back returns nothing until it
    // passes the last tick again.
    std::vector<TimelineEvent> tick();
    // Adds an event to the script of this process.
    void scheduleForTesting(const TimelineEvent& event);

    // The device's event log between fromSec and toSec (bounds inclusive),
    // as far as it has happened at Clock::now(): each seed's records from
    // the boot time on, and one record for each offline ("Event",
    // "netBroken") and online ("Event", "devicePowerOn") event of the
    // timeline that targets the device. Only records of `logClass` when it
    // is not empty. Oldest first; records of one second in seed order, the
    // timeline's after them.
    std::vector<EventLogRecord> eventLog(
        const Device& device, std::int64_t fromSec, std::int64_t toSec, const std::string& logClass = {});

    // The basic parameters of a channel: the description, overlaid by what
    // was written back into the state file.
    BasicParams basicParams(const Device& device, const Channel& channel);

    // Re-reads the description file in use (when it changed and parses;
    // otherwise the held one stays) and reloads the state file now. Holders
    // of the old description keep it valid.
    void refresh();

    // Test hook for the site clock (same as Clock::set).
    static void setClock(Clock::Source source) { Clock::set(std::move(source)); }

    static std::string defaultPath();

private:
    Site() = default;
    std::mutex m_mutex; // guards m_data and m_tried
    std::shared_ptr<const SiteData> m_data;
    bool m_tried = false;
    std::int64_t m_lastTickMs = 0;
    bool loadFile(const std::string& path, bool keepTick);
    // Counts one password attempt in the state file's counter record.
    void countAttempt(const Device& device, const char* counter, bool match, LoginResult& result);
    void install(std::shared_ptr<SiteData> data, bool keepTick);
};

// Parses a description; false with a message when it is not a valid site.
// Relative "at" times count from startMs.
bool parseSite(const std::string& json, SiteData& out, std::string* error = nullptr);
bool parseSite(const std::string& json, std::int64_t startMs, SiteData& out, std::string* error = nullptr);

// The bytes a device delivers as its calibration file (download kind 15),
// derived from its calibrationSeed.
std::vector<std::uint8_t> calibrationBytes(const Device& device);

} // namespace simsite
