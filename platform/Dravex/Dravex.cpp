/*
 * Answers the MIXEP_ device calls in process from a simulated site instead of a network. A device
 * call turns the login handle into a site device, checks its arguments, and then fills a byte
 * record at fixed offsets from the site's description, overlaid by what earlier writes left in
 * simsite::State. Failures leave a code in t_lastError. Downloads, voice calls and broadcast
 * members live in maps keyed by handle under g_mutex, while scripted failures and the log of XML
 * requests have mutexes of their own.
 */
#include "platform/Dravex/Dravex.h"
#include "platform/Dravex/PtzRecords.h"
#include "platform/Dravex/ThermometryBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <json/json.h>

#include <QtCore/QDateTime>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>

#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Dome.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"

namespace {

// One value per thread: MIXEP_GetLastError must be called on the thread whose call failed. Some
// successful calls, such as MIXEP_Init and MIXEP_StopDownload, do not reset it, so read it only
// after a failure.
thread_local unsigned int t_lastError = MIXEP_NOERROR;

std::mutex g_mutex; // guards g_initCount, g_settings, g_nextHandle and g_downloads
int g_initCount = 0;
MIXEP_SETTINGS_FOR_TESTING g_settings; // startCount is filled when read
// Counts on across MIXEP_Cleanup, so a handle from before it cannot name a newer download.
int g_nextHandle = 1;

// The content is fixed when the download starts. `polls` is its only clock, and `behaviour`
// decides whether polling ends in failure, never ends or finishes.
struct Download {
    std::string path;
    std::vector<std::uint8_t> bytes;
    std::string behaviour;
    int polls = 0;
};
std::map<int, Download> g_downloads;

int g_nextVoiceHandle = 1; // guarded by g_mutex, as are the two below
std::map<int, int> g_voiceComs; // handle -> login handle
MIXEP_VOICE_FOR_TESTING g_voice;

bool g_capturing = false; // guarded by g_mutex, as are the two below
int g_nextBroadcastHandle = 1;
std::map<int, int> g_broadcastMembers; // handle -> login handle

// Returns 0 so that a function reporting failure as 0 can write "return fail(...)". Functions that
// return a handle use -1 and set t_lastError themselves.
int fail(unsigned int error)
{
    t_lastError = error;
    return 0;
}

// Keeps the low eight bits: 300 is stored as 44.
void put8(std::uint8_t* rec, std::size_t off, int v) { rec[off] = static_cast<std::uint8_t>(v); }
// memcpy is used because `rec` is a caller's byte buffer with no promised alignment. The value
// lands in the machine's own byte order, as in put32 and putF.
void put16(std::uint8_t* rec, std::size_t off, int v)
{
    const std::uint16_t x = static_cast<std::uint16_t>(v);
    std::memcpy(rec + off, &x, 2);
}
void put32(std::uint8_t* rec, std::size_t off, std::int32_t v) { std::memcpy(rec + off, &v, 4); }

struct CivilTime {
    int year, month, day, hour, minute, second;
};

// Seconds since 1970-01-01 00:00 UTC as a calendar date and time (the
// proleptic Gregorian calendar, days counted from 0000-03-01).
CivilTime civilTime(std::int64_t seconds)
{
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // Division rounds toward zero, so times before 1970 need the remainder moved into the day
    // before: -1 second becomes day -1, second 86399, which is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Moves day 0 from 1970-01-01 to 0000-03-01. Years that start in March have their leap day at
    // the end, so it does not shift the month lengths below.
    days += 719468;
    // 146097 days make 400 years, after which the calendar repeats. The adjustment rounds down for
    // negative days too.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // The corrections take out the leap days before dividing by 365. For second 0 the day of the
    // era is 135080, giving (135080 - 92 + 3 - 0) / 365 = 369.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0, and five of them from March on span 153 days. Day 306 of the
    // year gives mp 10, which becomes day 1 of month 1.
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the year that began the March before, hence the extra 1: 369
    // + 1600 + 1 = 1970.
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return { year, month, day, static_cast<int>(rest / 3600), static_cast<int>(rest % 3600 / 60),
        static_cast<int>(rest % 60) };
}
void putF(std::uint8_t* rec, std::size_t off, float v) { std::memcpy(rec + off, &v, 4); }
// The rest of the field is zeroed. A text as long as the field or longer fills it with no
// terminating zero, so readers must go by the width.
void putText(std::uint8_t* rec, std::size_t off, std::size_t width, const std::string& text)
{
    std::memset(rec + off, 0, width);
    std::memcpy(rec + off, text.data(), std::min(width, text.size()));
}

// Looks the login handle up; fails with the last error set when the device is
// unknown or offline.
bool findDevice(int userId, simsite::Site::DeviceRef& ref)
{
    ref = simsite::Site::instance().deviceByLoginHandle(userId);
    if (!ref) {
        t_lastError = MIXEP_USER_NOT_EXIST;
        return false;
    }
    if (!ref->online) {
        t_lastError = MIXEP_NETWORK_FAIL_CONNECT;
        return false;
    }
    return true;
}

// As findDevice, and the device must be online now (the timeline applied).
bool findOnlineDevice(int userId, simsite::Site::DeviceRef& ref)
{
    if (!findDevice(userId, ref))
        return false;
    if (!simsite::Site::instance().isOnline(*ref.device)) {
        t_lastError = MIXEP_NETWORK_FAIL_CONNECT;
        return false;
    }
    return true;
}

// Null stands for both an unknown channel and one of another kind; the callers answer either with
// MIXEP_PARAMETER_ERROR.
const simsite::Channel* thermalChannel(const simsite::Device& device, int channel)
{
    const simsite::Channel* ch = device.channel(channel);
    return ch && ch->kind == "thermal" ? ch : nullptr;
}

// The caller must have checked that `rec` holds MIXEP_BASICPARAM_SIZE bytes. The record is cleared
// first, so offsets not written here read 0, and it begins with its own length.
void buildBasicParams(std::uint8_t* rec, const simsite::BasicParams& b)
{
    std::memset(rec, 0, MIXEP_BASICPARAM_SIZE);
    put32(rec, 0, MIXEP_BASICPARAM_SIZE);
    put8(rec, 7, b.rangeIndex);
    put8(rec, 8, b.temperatureUnit);
    putF(rec, 12, b.emissivity);
    put8(rec, 16, b.distanceUnit);
    put8(rec, 17, b.humidity);
    put8(rec, 20, b.colorType);
    put32(rec, 24, b.highTemperature);
    put32(rec, 28, b.lowTemperature);
    put32(rec, 40, b.environment);
    put32(rec, 44, b.correction);
    // Three switches share the byte: stream overlay and emissivity correction without picture
    // overlay give 1 + 4 = 5. The stream overlay is repeated alone in byte 5.
    put8(rec, 48, (b.streamOverlay ? 1 : 0) | (b.pictureOverlay ? 2 : 0) | (b.emissivityCorrection ? 4 : 0));
    put8(rec, 49, b.reflectiveEnabled ? 1 : 0);
    put16(rec, 50, b.distance);
    putF(rec, 52, b.reflective);
    putF(rec, 56, b.alert);
    putF(rec, 60, b.alarm);
    putF(rec, 64, b.scale);
    putF(rec, 68, b.offset);
    put8(rec, 72, b.showMax ? 1 : 0);
    put8(rec, 73, b.showMin ? 1 : 0);
    put8(rec, 74, b.showAverage ? 1 : 0);
    put8(rec, 5, b.streamOverlay ? 1 : 0);
}

// The temperature shown in the optical channel of a dual device (byte 85),
// kept beside the basic parameters of the thermal channel.
bool opticalOverlay(const simsite::Device& device, const simsite::Channel& channel)
{
    const Json::Value basic =
        simsite::State::instance().get({"devices", device.guid, "channels", std::to_string(channel.no), "basic"});
    // Anything but an object reads as false; the test comes first because get() on a text or a
    // number is an error in jsoncpp.
    return basic.isObject() && basic.get("opticalOverlay", false).asBool();
}

// The zero channel's zoom record: the description's zeroZoom, overlaid by
// what 1106 wrote.
void buildZeroZoom(std::uint8_t* rec, const simsite::Device& device, const simsite::Channel& channel)
{
    std::memset(rec, 0, MIXEP_ZERO_ZOOM_SIZE);
    put32(rec, 0, MIXEP_ZERO_ZOOM_SIZE);
    Json::Value zoom = channel.raw["zeroZoom"];
    const Json::Value written =
        simsite::State::instance().get({"devices", device.guid, "channels", std::to_string(channel.no), "zeroZoom"});
    // The written object replaces the described one whole. A field it lacks takes the default
    // below, not the description's value.
    if (written.isObject())
        zoom = written;
    if (!zoom.isObject())
        zoom = Json::Value(Json::objectValue);
    putF(rec, 4, zoom.get("x", 0.0).asFloat());
    putF(rec, 8, zoom.get("y", 0.0).asFloat());
    put8(rec, 12, zoom.get("zoomIn", false).asBool() ? 1 : 0);
    put8(rec, 13, zoom.get("state", 1).asInt());
    if (zoom.isMember("bytes") && zoom["bytes"].isString()) {
        // Bytes of the record no field names, as the last write left them.
        const std::string kept = zoom["bytes"].asString();
        // Starts at 14 because the bytes before it come from the named fields. Byte 14 is read
        // from characters 28 and 29, and a shorter text leaves the remaining bytes 0. The pairs
        // must be hex digits, as MIXEP_SetDVRConfig writes them, since stoi throws on others.
        for (std::size_t i = 14; i < MIXEP_ZERO_ZOOM_SIZE && 2 * i + 1 < kept.size(); ++i)
            rec[i] = static_cast<std::uint8_t>(std::stoi(kept.substr(2 * i, 2), nullptr, 16));
    }
}

// The mode is spread over two bytes: 0 is (0, 0), 1 is (1, 0), 2 is (0, 2) and 3 is (0, 1). A mode
// outside 0 to 3 leaves both 0 and so reads like mode 0. MIXEP_SetSTDConfig does the reverse, so
// change both together.
void buildMode(std::uint8_t* rec, int roiMode)
{
    std::memset(rec, 0, MIXEP_MODE_SIZE);
    put32(rec, 0, MIXEP_MODE_SIZE);
    static const int a[4] = {0, 1, 0, 0};
    static const int b[4] = {0, 0, 2, 1};
    if (roiMode >= 0 && roiMode < 4) {
        put8(rec, 4, a[roiMode]);
        put8(rec, 5, b[roiMode]);
    }
}

// A rule's id fixes its place: id 1 goes to entry 0, and ids outside 1 to MIXEP_RULE_COUNT are
// dropped. Entries without a rule stay zero. The table is built locally and copied at the end, so
// `rec` needs no alignment, but it must hold the whole table.
void buildRules(std::uint8_t* rec, const std::vector<simsite::Rule>& rules)
{
    MIXEP_RULE_TABLE table {};
    table.size = MIXEP_RULES_SIZE;
    for (const simsite::Rule& r : rules) {
        if (r.id < 1 || r.id > static_cast<int>(MIXEP_RULE_COUNT))
            continue;
        MIXEP_RULE_ENTRY& e = table.entries[r.id - 1];
        e.enabled = r.enabled ? 1 : 0;
        e.ruleId = static_cast<std::uint8_t>(r.id);
        e.distance = static_cast<std::uint16_t>(r.distance);
        e.emissivity = r.emissivity;
        e.distanceUnit = static_cast<std::uint8_t>(r.distanceUnit);
        e.reflectiveEnable = r.reflectiveEnabled ? 1 : 0;
        e.reflective = r.reflective;
        std::memcpy(e.name, r.name.data(), std::min(sizeof e.name, r.name.size()));
        e.regionType = static_cast<std::uint8_t>(r.type);
        // For type 0 the first point is given twice, in its own two fields and in the list below.
        if (r.type == 0 && !r.points.empty()) {
            e.pointX = static_cast<float>(r.points[0].x);
            e.pointY = static_cast<float>(r.points[0].y);
        }
        // An entry has room for ten points; further ones are dropped and the count says ten.
        const std::size_t n = std::min<std::size_t>(r.points.size(), 10);
        e.pointCount = static_cast<std::int32_t>(n);
        for (std::size_t i = 0; i < n; ++i) {
            // x and y alternate, so the point at index 3 fills slots 6 and 7.
            e.points[2 * i] = static_cast<float>(r.points[i].x);
            e.points[2 * i + 1] = static_cast<float>(r.points[i].y);
        }
    }
    std::memcpy(rec, &table, sizeof table);
}

// Entries are placed by id as in buildRules. An alarm rule has no name of its own here: it takes
// that of the temperature rule with the same id, and stays unnamed when there is none.
void buildAlarmRules(std::uint8_t* rec, const std::vector<simsite::AlarmRule>& alarms,
    const std::vector<simsite::Rule>& rules)
{
    MIXEP_ALARM_RULE_TABLE table {};
    table.size = MIXEP_ALARM_RULES_SIZE;
    for (const simsite::AlarmRule& a : alarms) {
        if (a.id < 1 || a.id > static_cast<int>(MIXEP_RULE_COUNT))
            continue;
        MIXEP_ALARM_RULE_ENTRY& e = table.entries[a.id - 1];
        e.enabled = a.enabled ? 1 : 0;
        e.ruleId = static_cast<std::uint8_t>(a.id);
        e.condition = static_cast<std::uint8_t>(a.condition);
        e.alert = a.alert;
        e.alarm = a.alarm;
        e.hysteresis = 1.0f;
        for (const simsite::Rule& r : rules) {
            if (r.id == a.id)
                std::memcpy(e.name, r.name.data(), std::min(sizeof e.name, r.name.size()));
        }
    }
    std::memcpy(rec, &table, sizeof table);
}

// Where the blocks a client wrote are kept in the site's state.
std::vector<std::string> channelPath(const simsite::Device& device, const simsite::Channel& channel)
{
    return {"devices", device.guid, "channels", std::to_string(channel.no)};
}
// Channel 2, preset 1 gives devices, the guid, channels, "2", thermometry, "1" and the table's
// name. Reading and writing both build the key here; if they differed, a written table would never
// be found again.
std::vector<std::string> tablePath(
    const simsite::Device& device, const simsite::Channel& channel, int preset, const char* table)
{
    std::vector<std::string> path = channelPath(device, channel);
    path.insert(path.end(), {"thermometry", std::to_string(preset), table});
    return path;
}

// The byte 0x3f becomes "3f", so the text is twice as long as the block. storedBlock is the
// inverse.
std::string toHex(const std::uint8_t* bytes, std::size_t size)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text(2 * size, '0');
    for (std::size_t i = 0; i < size; ++i) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    return text;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The block a client wrote, when the state holds one of exactly `size`
// bytes; a record of another kind or length reads as none written.
bool storedBlock(const std::vector<std::string>& path, std::uint8_t* rec, std::size_t size)
{
    const Json::Value stored = simsite::State::instance().get(path);
    if (!stored.isString())
        return false;
    const std::string text = stored.asString();
    if (text.size() != 2 * size)
        return false;
    // Decoded into a buffer of its own, so a bad digit halfway leaves `rec` untouched and the
    // caller can still build the described table.
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        const int hi = hexDigit(text[2 * i]);
        const int lo = hexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[i] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    std::memcpy(rec, bytes.data(), size);
    return true;
}

// The channel's mode 0..3: the described one, overlaid by what 6766 wrote.
int roiModeOf(const simsite::Device& device, const simsite::Channel& channel)
{
    std::vector<std::string> path = channelPath(device, channel);
    path.push_back("roiMode");
    const Json::Value written = simsite::State::instance().get(path);
    // A stored value that is no integer counts as not written.
    return written.isInt() ? written.asInt() : channel.roiMode;
}

std::mutex g_failMutex; // guards g_failures
std::map<unsigned int, std::pair<unsigned int, int>> g_failures; // command -> error, calls left

// True (and the last error set) when the test hook scripts a failure of the command now.
bool scriptedFailure(unsigned int command)
{
    std::lock_guard<std::mutex> lock(g_failMutex);
    const auto it = g_failures.find(command);
    if (it == g_failures.end())
        return false;
    t_lastError = it->second.first;
    if (--it->second.second <= 0)
        g_failures.erase(it);
    return true;
}

} // namespace

// Calls are counted: the state goes with the last matching MIXEP_Cleanup, not with the first.
int MIXEP_Init()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_initCount;
    return 1;
}

int MIXEP_Cleanup()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // A surplus cleanup is ignored, so the count never falls below 0. Only the step to 0 drops the
    // downloads, the settings, the capture and the broadcast members.
    if (g_initCount > 0 && --g_initCount == 0) {
        g_downloads.clear();
        g_settings = MIXEP_SETTINGS_FOR_TESTING();
        g_capturing = false;
        g_broadcastMembers.clear();
    }
    return 1;
}

unsigned int MIXEP_GetLastError() { return t_lastError; }

// Needs a prior MIXEP_Init. A wait time of 0 is refused, while 0 tries is accepted as given.
int MIXEP_SetConnectTime(unsigned int waitTimeMs, unsigned int tryTimes)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_initCount == 0)
        return fail(MIXEP_NOINIT);
    if (waitTimeMs == 0)
        return fail(MIXEP_PARAMETER_ERROR);
    g_settings.connectTimeMs = waitTimeMs;
    g_settings.connectTryTimes = tryTimes;
    return 1;
}

int MIXEP_SetNetworkEnvironment(unsigned int environment)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_initCount == 0)
        return fail(MIXEP_NOINIT);
    if (environment > 1)
        return fail(MIXEP_PARAMETER_ERROR);
    g_settings.networkEnvironment = environment;
    return 1;
}

MIXEP_SETTINGS_FOR_TESTING MIXEP_GetSettingsForTesting()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Returns a copy made under the lock, so the caller can read it while other threads change the
    // settings.
    MIXEP_SETTINGS_FOR_TESTING s = g_settings;
    s.startCount = g_initCount;
    return s;
}

// The checks run before the first byte is written, so a refused call leaves `out` and `returned`
// as they were. `returned` may be null.
int MIXEP_GetDVRConfig(int userId, unsigned int command, int channel, void* out, unsigned int outSize,
                       unsigned int* returned)
{
    simsite::Site::DeviceRef dev;
    if (!findDevice(userId, dev))
        return 0;
    if (!out)
        return fail(MIXEP_PARAMETER_ERROR);
    auto* rec = static_cast<std::uint8_t*>(out);
    switch (command) {
    case MIXEP_GET_TIMECFG: {
        // The clock belongs to the whole device, so the channel has to be -1.
        if (channel != -1)
            return fail(MIXEP_PARAMETER_ERROR);
        if (outSize < MIXEP_TIMECFG_SIZE)
            return fail(MIXEP_INSUFFICIENT_BUFFER);
        const std::int64_t ms = simsite::Clock::nowMs();
        // Milliseconds are rounded down, also before 1970: -1 ms gives (-1 - 999) / 1000 = -1,
        // where plain division would give 0. The device's own offset is added in seconds, so two
        // devices can show different times.
        const std::int64_t seconds = (ms >= 0 ? ms / 1000 : (ms - 999) / 1000) + dev->timeOffset;
        const CivilTime at = civilTime(seconds);
        put32(rec, 0, at.year);
        put32(rec, 4, at.month);
        put32(rec, 8, at.day);
        put32(rec, 12, at.hour);
        put32(rec, 16, at.minute);
        put32(rec, 20, at.second);
        if (returned)
            *returned = MIXEP_TIMECFG_SIZE;
        break;
    }
    case MIXEP_GET_DEVICECFG:
        if (outSize < MIXEP_DEVICECFG_SIZE)
            return fail(MIXEP_INSUFFICIENT_BUFFER);
        std::memset(rec, 0, MIXEP_DEVICECFG_SIZE);
        put32(rec, 0, MIXEP_DEVICECFG_SIZE);
        putText(rec, 4, 32, dev->id);
        putText(rec, 44, 48, dev->ident);
        putText(rec, 92, 48, dev->serial);
        putText(rec, 140, 40, dev->model);
        if (returned)
            *returned = MIXEP_DEVICECFG_SIZE;
        break;
    case MIXEP_GET_AGC_CFG: {
        const simsite::Channel* ch = thermalChannel(*dev.device, channel);
        if (!ch)
            return fail(MIXEP_PARAMETER_ERROR);
        if (outSize < MIXEP_AGC_CFG_SIZE)
            return fail(MIXEP_INSUFFICIENT_BUFFER);
        std::memset(rec, 0, MIXEP_AGC_CFG_SIZE);
        put32(rec, 0, MIXEP_AGC_CFG_SIZE);
        put8(rec, 151, ch->agc.mode);
        if (returned)
            *returned = MIXEP_AGC_CFG_SIZE;
        break;
    }
    case MIXEP_GET_PRESETCFG: {
        if (scriptedFailure(command))
            return 0;
        if (!dev->channel(channel))
            return fail(MIXEP_PARAMETER_ERROR);
        // The buffer's size sets how many records are filled, up to the limit, and a remainder
        // smaller than a record is left alone. Less than one record is refused.
        const unsigned int count
            = std::min<unsigned int>(outSize / sizeof(tagMIXEP_PRESET_NAME), MIXEP_MAX_PRESET_RECORDS);
        if (count == 0)
            return fail(MIXEP_INSUFFICIENT_BUFFER);
        // The dome's presets as they are now (set, cleared and named
        // through the PTZ stream); a channel without a dome has none.
        const simsite::Channel* dome = simsite::domeChannel(*dev.device);
        // On a dual device each channel reports the dome's presets; elsewhere just the dome
        // channel does. Any other channel still succeeds, with numbered records that hold no
        // position.
        const bool sameHead = dome
            && (dome->no == channel || dev->category == simsite::Category::Dual);
        MIXEP_FillPresetRecordsFromSite(static_cast<tagMIXEP_PRESET_NAME*>(out), count,
            sameHead ? simsite::presetsNow(*dev.device) : std::vector<simsite::Preset>());
        if (returned)
            *returned = count * sizeof(tagMIXEP_PRESET_NAME);
        break;
    }
    case MIXEP_GET_ZERO_ZOOM: {
        // Any kind of channel is accepted here, not just a thermal one.
        const simsite::Channel* ch = dev->channel(channel);
        if (!ch)
            return fail(MIXEP_PARAMETER_ERROR);
        if (outSize < MIXEP_ZERO_ZOOM_SIZE)
            return fail(MIXEP_INSUFFICIENT_BUFFER);
        buildZeroZoom(rec, *dev.device, *ch);
        if (returned)
            *returned = MIXEP_ZERO_ZOOM_SIZE;
        break;
    }
    default:
        return fail(MIXEP_NOSUPPORT);
    }
    t_lastError = MIXEP_NOERROR;
    return 1;
}

// The condition buffer says what is asked for. It starts with the channel number, except for the
// two table commands, where it starts with its own size. Every command needs a thermal channel.
int MIXEP_GetSTDConfig(int userId, unsigned int command, MIXEP_STD_CONFIG* request)
{
    simsite::Site::DeviceRef dev;
    if (!findDevice(userId, dev))
        return 0;
    if (!request || !request->condBuffer || request->condSize < 4 || !request->outBuffer)
        return fail(MIXEP_PARAMETER_ERROR);
    std::int32_t channel = 0;
    std::memcpy(&channel, request->condBuffer, 4);
    int preset = 0;
    if (scriptedFailure(command))
        return 0;
    if (command == MIXEP_GET_THERMOMETRY_RULES || command == MIXEP_GET_THERMOMETRY_ALARMRULES) {
        // Channel and preset: {size 72, channel, 16-bit preset}.
        if (request->condSize < MIXEP_PRESET_COND_SIZE)
            return fail(MIXEP_PARAMETER_ERROR);
        const auto* cond = static_cast<const std::uint8_t*>(request->condBuffer);
        // Replaces the value read above: in this layout the first four bytes are the size, and the
        // channel follows at offset 4.
        std::memcpy(&channel, cond + 4, 4);
        std::uint16_t p = 0;
        std::memcpy(&p, cond + 8, 2);
        preset = p;
    }
    const simsite::Channel* ch = thermalChannel(*dev.device, channel);
    if (!ch)
        return fail(MIXEP_PARAMETER_ERROR);
    auto* rec = static_cast<std::uint8_t*>(request->outBuffer);
    switch (command) {
    case MIXEP_GET_THERMOMETRY_BASICPARAM:
        if (request->outSize < MIXEP_BASICPARAM_SIZE)
            return fail(MIXEP_INSUFFICIENT_BUFFER);
        buildBasicParams(rec, simsite::Site::instance().basicParams(*dev.device, *ch));
        // Has to come after buildBasicParams, which clears the whole record.
        put8(rec, 85, opticalOverlay(*dev.device, *ch) ? 1 : 0);
        break;
    case MIXEP_GET_THERMOMETRY_MODE:
        if (request->outSize < MIXEP_MODE_SIZE)
            return fail(MIXEP_INSUFFICIENT_BUFFER);
        buildMode(rec, roiModeOf(*dev.device, *ch));
        break;
    case MIXEP_GET_THERMOMETRY_RULES: {
        if (request->outSize < MIXEP_RULES_SIZE)
            return fail(MIXEP_INSUFFICIENT_BUFFER);
        // A table the client wrote is returned byte for byte and hides the described rules of that
        // preset completely.
        if (storedBlock(tablePath(*dev.device, *ch, preset, "ruleTable"), rec, MIXEP_RULES_SIZE))
            break;
        const auto it = ch->rules.find(preset);
        // A preset without rules is no error; it gives an empty table.
        buildRules(rec, it == ch->rules.end() ? std::vector<simsite::Rule>() : it->second);
        break;
    }
    case MIXEP_GET_THERMOMETRY_ALARMRULES: {
        if (request->outSize < MIXEP_ALARM_RULES_SIZE)
            return fail(MIXEP_INSUFFICIENT_BUFFER);
        if (storedBlock(tablePath(*dev.device, *ch, preset, "alarmTable"), rec, MIXEP_ALARM_RULES_SIZE))
            break;
        const auto alarms = ch->alarmRules.find(preset);
        const auto rules = ch->rules.find(preset);
        // The rules of the same preset are passed along for their names.
        buildAlarmRules(rec, alarms == ch->alarmRules.end() ? std::vector<simsite::AlarmRule>() : alarms->second,
            rules == ch->rules.end() ? std::vector<simsite::Rule>() : rules->second);
        break;
    }
    default:
        return fail(MIXEP_NOSUPPORT);
    }
    t_lastError = MIXEP_NOERROR;
    return 1;
}

// Accepts a block only for an online device and a thermal channel, and keeps it in the site's
// state, where MIXEP_GetSTDConfig finds it. The scripted failure is taken before the channel is
// checked, so a call with a bad channel can use one up.
int MIXEP_SetSTDConfig(int userId, unsigned int command, MIXEP_STD_CONFIG* request)
{
    simsite::Site::DeviceRef dev;
    if (!findOnlineDevice(userId, dev))
        return 0;
    if (!request || !request->condBuffer || request->condSize < 4 || !request->inBuffer)
        return fail(MIXEP_PARAMETER_ERROR);
    if (scriptedFailure(command))
        return 0;
    std::int32_t channel = 0;
    std::memcpy(&channel, request->condBuffer, 4);
    int preset = 0;
    const bool presetCommand =
        command == MIXEP_SET_THERMOMETRY_RULES || command == MIXEP_SET_THERMOMETRY_ALARMRULES;
    if (presetCommand) {
        if (request->condSize < MIXEP_PRESET_COND_SIZE)
            return fail(MIXEP_PARAMETER_ERROR);
        MIXEP_PRESET_COND cond {};
        std::memcpy(&cond, request->condBuffer, sizeof cond);
        channel = cond.channel;
        preset = cond.preset;
    }
    const simsite::Channel* ch = thermalChannel(*dev.device, channel);
    if (!ch)
        return fail(MIXEP_PARAMETER_ERROR);
    const auto* in = static_cast<const std::uint8_t*>(request->inBuffer);
    // The block has to state its own length in its first four bytes. With fewer than four bytes
    // this stays 0 and matches no block.
    std::uint32_t declared = 0;
    if (request->inSize >= 4)
        std::memcpy(&declared, in, 4);
    switch (command) {
    case MIXEP_SET_THERMOMETRY_RULES:
    case MIXEP_SET_THERMOMETRY_ALARMRULES: {
        const bool rules = command == MIXEP_SET_THERMOMETRY_RULES;
        const std::uint32_t size = rules ? MIXEP_RULES_SIZE : MIXEP_ALARM_RULES_SIZE;
        if (request->inSize < size || declared != size)
            return fail(MIXEP_PARAMETER_ERROR);
        // Stored whole, so a later read also returns the bytes that no field here interprets.
        if (!simsite::State::instance().set(
                tablePath(*dev.device, *ch, preset, rules ? "ruleTable" : "alarmTable"), toHex(in, size)))
            return fail(MIXEP_PARAMETER_ERROR);
        break;
    }
    case MIXEP_SET_THERMOMETRY_MODE: {
        if (request->inSize < MIXEP_MODE_SIZE || declared != MIXEP_MODE_SIZE)
            return fail(MIXEP_PARAMETER_ERROR);
        MIXEP_MODE_BLOCK block {};
        std::memcpy(&block, in, sizeof block);
        // The second byte wins over the first: (1, 0) gives mode 1, (0, 2) gives 2 and (1, 1)
        // gives 3. Other values of modeB leave the choice to modeA.
        int mode = block.modeA != 0 ? 1 : 0;
        if (block.modeB == 1)
            mode = 3;
        else if (block.modeB == 2)
            mode = 2;
        std::vector<std::string> path = channelPath(*dev.device, *ch);
        path.push_back("roiMode");
        if (!simsite::State::instance().set(path, mode))
            return fail(MIXEP_PARAMETER_ERROR);
        break;
    }
    default:
        return fail(MIXEP_NOSUPPORT);
    }
    t_lastError = MIXEP_NOERROR;
    return 1;
}

// Replaces an earlier script for the same command, count included; 0 or fewer times withdraws it.
void MIXEP_FailCommandForTesting(unsigned int command, unsigned int error, int times)
{
    std::lock_guard<std::mutex> lock(g_failMutex);
    if (times <= 0)
        g_failures.erase(command);
    else
        g_failures[command] = {error, times};
}

// Only registers the download and returns its handle, or -1. The file is not touched until
// MIXEP_GetDownloadState is polled.
int MIXEP_StartDownload(int userId, unsigned int kind, void* /*in*/, unsigned int /*inSize*/, const char* path)
{
    simsite::Site::DeviceRef dev;
    if (!findDevice(userId, dev))
        return -1;
    if (!path || !*path) {
        t_lastError = MIXEP_PARAMETER_ERROR;
        return -1;
    }
    if (kind != MIXEP_DOWNLOAD_CALIBRATION_FILE || dev->calibrationDownload == "none") {
        t_lastError = MIXEP_NOSUPPORT;
        return -1;
    }
    Download d;
    d.path = path;
    // Built before the lock is taken, so other calls need not wait for it.
    d.bytes = simsite::calibrationBytes(*dev.device);
    d.behaviour = dev->calibrationDownload;
    std::lock_guard<std::mutex> lock(g_mutex);
    const int handle = g_nextHandle++;
    g_downloads.emplace(handle, std::move(d));
    t_lastError = MIXEP_NOERROR;
    return handle;
}

// Progress is driven by the calls, not by time: the first poll gives 50 and running, the second
// writes the file and gives 100 and finished. A "stall" download stays at 50 for good and a "fail"
// one fails at the first poll.
int MIXEP_GetDownloadState(int handle, int* progress)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = g_downloads.find(handle);
    if (it == g_downloads.end() || !progress) {
        t_lastError = it == g_downloads.end() ? MIXEP_INVALID_HANDLE : MIXEP_PARAMETER_ERROR;
        return MIXEP_DOWNLOAD_STATE_ERROR;
    }
    Download& d = it->second;
    ++d.polls;
    if (d.behaviour == "fail") {
        t_lastError = MIXEP_DOWNLOAD_FAILED;
        *progress = 0;
        return MIXEP_DOWNLOAD_STATE_FAILED;
    }
    // The transfer takes two polls: half-way, then the file is written.
    if (d.behaviour == "stall" || d.polls < 2) {
        *progress = 50;
        return MIXEP_DOWNLOAD_STATE_RUNNING;
    }
    // The entry stays until MIXEP_StopDownload, so a further poll writes the same bytes again.
    std::FILE* f = std::fopen(d.path.c_str(), "wb");
    bool ok = f && std::fwrite(d.bytes.data(), 1, d.bytes.size(), f) == d.bytes.size();
    // Buffered bytes may reach the disk only at the close, so a failing fclose counts as a failed
    // write.
    if (f && std::fclose(f) != 0)
        ok = false;
    if (!ok) {
        t_lastError = MIXEP_FILE_CREATE_ERROR;
        return MIXEP_DOWNLOAD_STATE_ERROR;
    }
    *progress = 100;
    return MIXEP_DOWNLOAD_STATE_FINISHED;
}

// Needed for finished and failed downloads too, since polling never removes an entry. A file
// already written stays.
int MIXEP_StopDownload(int handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_downloads.erase(handle) == 0)
        return fail(MIXEP_INVALID_HANDLE);
    return 1;
}

// There is one capture for the whole process, and a second start fails until it is stopped. The
// callback is not called.
int MIXEP_ClientAudioStart_V30(MIXEP_AUDIO_CALLBACK /*callback*/, void* /*user*/)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_capturing)
        return fail(MIXEP_AUDIO_CAPTURE_RUNNING);
    g_capturing = true;
    t_lastError = MIXEP_NOERROR;
    return 1;
}

// Succeeds as well when nothing is being captured.
int MIXEP_ClientAudioStop()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_capturing = false;
    t_lastError = MIXEP_NOERROR;
    return 1;
}

int MIXEP_GetCurrentAudioCompress(int userId, void* buffer, unsigned int size)
{
    simsite::Site::DeviceRef dev;
    if (!findOnlineDevice(userId, dev))
        return 0;
    if (!buffer || size < MIXEP_AUDIO_COMPRESS_SIZE)
        return fail(MIXEP_PARAMETER_ERROR);
    auto* rec = static_cast<std::uint8_t*>(buffer);
    std::memset(rec, 0, MIXEP_AUDIO_COMPRESS_SIZE);
    // Only the encoding is filled in; the rest of the record reads 0.
    put8(rec, 0, dev->audioEncoding);
    t_lastError = MIXEP_NOERROR;
    return 1;
}

int MIXEP_AddDVR_V30(int userId, unsigned int voiceChannel)
{
    simsite::Site::DeviceRef dev;
    if (!findOnlineDevice(userId, dev))
        return -1;
    // Channels count from 1. A negative voiceChannels is raised to 0 before the conversion; as an
    // unsigned number -1 would be 4294967295 and let nearly any channel through.
    if (voiceChannel < 1 || voiceChannel > static_cast<unsigned int>(std::max(dev->voiceChannels, 0))) {
        t_lastError = MIXEP_PARAMETER_ERROR;
        return -1;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    // The handle, not the device, is the key, so a device added twice counts as two members and
    // has to be removed twice.
    const int handle = g_nextBroadcastHandle++;
    g_broadcastMembers.emplace(handle, userId);
    t_lastError = MIXEP_NOERROR;
    return handle;
}

int MIXEP_DelDVR_V30(int handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_broadcastMembers.erase(handle) == 0)
        return fail(MIXEP_INVALID_HANDLE);
    t_lastError = MIXEP_NOERROR;
    return 1;
}

MIXEP_BROADCAST_FOR_TESTING MIXEP_GetBroadcastForTesting()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    MIXEP_BROADCAST_FOR_TESTING b;
    b.capturing = g_capturing;
    b.members = static_cast<int>(g_broadcastMembers.size());
    return b;
}

// Takes the zero channel's zoom record and nothing else. buildZeroZoom reads back what is stored
// here, so the key and the field names have to match in both.
int MIXEP_SetDVRConfig(int userId, unsigned int command, int channel, void* in, unsigned int inSize)
{
    simsite::Site::DeviceRef dev;
    if (!findOnlineDevice(userId, dev))
        return 0;
    if (!in)
        return fail(MIXEP_PARAMETER_ERROR);
    if (command != MIXEP_SET_ZERO_ZOOM)
        return fail(MIXEP_NOSUPPORT);
    const simsite::Channel* ch = dev->channel(channel);
    if (!ch)
        return fail(MIXEP_PARAMETER_ERROR);
    if (inSize < MIXEP_ZERO_ZOOM_SIZE)
        return fail(MIXEP_INSUFFICIENT_BUFFER);
    const auto* rec = static_cast<const std::uint8_t*>(in);
    float x = 0;
    float y = 0;
    std::memcpy(&x, rec + 4, 4);
    std::memcpy(&y, rec + 8, 4);
    Json::Value zoom(Json::objectValue);
    zoom["x"] = x;
    zoom["y"] = y;
    // Only the value 1 means zoomed in; a 2 is stored as false.
    zoom["zoomIn"] = rec[12] == 1;
    zoom["state"] = rec[13];
    std::string bytes;
    char hex[3];
    // The whole record is kept as hex beside the named fields, so the bytes from 14 on survive a
    // write and a read unchanged.
    for (std::size_t i = 0; i < MIXEP_ZERO_ZOOM_SIZE; ++i) {
        std::snprintf(hex, sizeof(hex), "%02x", rec[i]);
        bytes += hex;
    }
    zoom["bytes"] = bytes;
    if (!simsite::State::instance().set({"devices", dev->guid, "channels", std::to_string(ch->no), "zeroZoom"}, zoom))
        return fail(MIXEP_PARAMETER_ERROR);
    t_lastError = MIXEP_NOERROR;
    return 1;
}

// Hands out a handle without opening an audio stream; the callback is never used. A channel out of
// range gives MIXEP_NOSUPPORT, where MIXEP_AddDVR_V30 gives MIXEP_PARAMETER_ERROR.
int MIXEP_StartVoiceCom_V30(int userId, int voiceChannel, int, MIXEP_VOICE_CALLBACK, void*)
{
    simsite::Site::DeviceRef dev;
    if (!findOnlineDevice(userId, dev)) {
        return -1;
    }
    if (voiceChannel < 1 || voiceChannel > dev->voiceChannels) {
        t_lastError = MIXEP_NOSUPPORT;
        return -1;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    const int handle = g_nextVoiceHandle++;
    g_voiceComs[handle] = userId;
    // Counts the calls ever started and does not go down at a stop; the number still open comes
    // from the map when it is read.
    ++g_voice.started;
    g_voice.lastUserId = userId;
    g_voice.lastChannel = voiceChannel;
    t_lastError = MIXEP_NOERROR;
    return handle;
}

int MIXEP_StopVoiceCom(int handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_voiceComs.erase(handle) == 0) {
        t_lastError = MIXEP_INVALID_HANDLE;
        return 0;
    }
    t_lastError = MIXEP_NOERROR;
    return 1;
}

MIXEP_VOICE_FOR_TESTING MIXEP_GetVoiceComForTesting()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    MIXEP_VOICE_FOR_TESTING v = g_voice;
    v.open = static_cast<int>(g_voiceComs.size());
    return v;
}

// --- The pyrometer gateway's HTTP pass-through ---

namespace {

constexpr char kHistoryPrefix[] = "/Kelda/IoTGateway/HighTemperatureThermometry/";
// An exported day holds one block per second from its midnight, of so many
// points, for the device's "historySeconds" (the first hour by default: a
// whole day of blocks would not fit the client's 10 MiB area).
constexpr int kHistoryDefaultSeconds = 3600;
// Ten points per second, so a block is 256 + 10 * 4 = 296 bytes and the default hour comes to
// 1,065,600 bytes.
constexpr int kHistoryPoints = 10;
constexpr std::size_t kRawDataSize = 65536;

constexpr std::size_t kXmlRequestsKept = 256;
std::mutex g_xmlMutex;
std::vector<MIXEP_XML_REQUEST_FOR_TESTING> g_xmlRequests;

// Gives the same number for the same text in every run, which std::hash does not promise; the
// simulated data below is seeded with it. The multiplication wraps at 64 bits on purpose.
std::uint64_t hashText(const std::string& text)
{
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

// Highest byte first on any machine: 40 is stored as 00 00 00 28 in hex.
void putBe32(std::vector<std::uint8_t>& b, std::size_t off, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[off + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

void putBe16(std::vector<std::uint8_t>& b, std::size_t off, int v)
{
    b[off] = static_cast<std::uint8_t>((v >> 8) & 0xff);
    b[off + 1] = static_cast<std::uint8_t>(v & 0xff);
}

// A value written through "setParams" wins over the description; with neither, history is off.
bool historyEnabled(const simsite::Device& device)
{
    const Json::Value v = simsite::State::instance().get({ "devices", device.guid, "historyEnabled" });
    return v.isBool() ? v.asBool() : device.raw.get("historyEnabled", false).asBool();
}

// Once the state holds the cleared mark the list is empty. The description itself is not changed.
std::vector<std::string> historyFiles(const simsite::Device& device)
{
    const Json::Value cleared = simsite::State::instance().get({ "devices", device.guid, "historyCleared" });
    if (cleared.isBool() && cleared.asBool())
        return {};
    std::vector<std::string> files;
    for (const Json::Value& f : device.raw["historyFiles"]) {
        if (f.isString())
            files.push_back(f.asString());
    }
    return files;
}

// The site's description can list actions by the short names that MIXEP_STDXMLConfig gives them,
// such as "export", to make a device turn them down.
bool refused(const simsite::Device& device, const std::string& what)
{
    for (const Json::Value& r : device.raw["historyRefuse"]) {
        if (r.isString() && r.asString() == what)
            return true;
    }
    return false;
}

// The history blocks of one day ("yyyyMMdd"); empty when the name is no day.
std::vector<std::uint8_t> historyDay(const simsite::Device& device, const std::string& name)
{
    std::vector<std::uint8_t> bytes;
    // Eight digits and nothing else, so the stoi calls below can neither throw nor overflow.
    if (name.size() != 8 || name.find_first_not_of("0123456789") != std::string::npos)
        return bytes;
    const int year = std::stoi(name.substr(0, 4));
    const int month = std::stoi(name.substr(4, 2));
    const int day = std::stoi(name.substr(6, 2));
    // Held between one second and a full day whatever the description says.
    const int seconds = std::max(1, std::min(86400, device.raw.get("historySeconds", kHistoryDefaultSeconds).asInt()));
    // Tied to the device and the day, so exporting the same day again gives the same bytes.
    const std::uint64_t seed = hashText(device.guid + "/" + name);
    const std::size_t blockSize = 256 + kHistoryPoints * 4;
    bytes.reserve(blockSize * static_cast<std::size_t>(seconds));
    for (int s = 0; s < seconds; ++s) {
        std::vector<std::uint8_t> b(blockSize, 0);
        b[0] = 0x70;
        b[1] = 0x82;
        b[2] = 0x77;
        b[3] = 0x73;
        // The header fields have the high byte first. This one is the length of the points that
        // follow the 256 bytes of header.
        putBe32(b, 16, kHistoryPoints * 4);
        putBe16(b, 28, year);
        putBe16(b, 30, month);
        putBe16(b, 34, day);
        // Second 3725 of the day is written as 1, 2 and 5.
        putBe16(b, 36, s / 3600);
        putBe16(b, 38, (s / 60) % 60);
        putBe16(b, 40, s % 60);
        putBe32(b, 52, kHistoryPoints);
        for (int i = 0; i < kHistoryPoints; ++i) {
            // The point's place within its second, in thousandths: point 3 of 10 is at 300.
            const int index = i * 1000 / kHistoryPoints;
            const double t = s + index / 1000.0;
            const double noise = static_cast<double>((seed >> ((s + i) % 48)) & 0xff) / 255.0;
            // A wave of 40 degrees around 850 that repeats every 600 seconds, plus noise between 0
            // and 1 from one byte of the seed. The shift stays below 48, so eight bits are always
            // left to take.
            const double celsius = 850.0 + 40.0 * std::sin(t * 2 * 3.14159265358979 / 600.0) + noise;
            // Tenths of a degree counted from -500, rounded: 850.0 becomes 13500. The highest
            // value possible here is about 13910, which fits the two bytes below.
            const unsigned raw = static_cast<unsigned>((celsius + 500.0) * 10.0 + 0.5);
            const std::size_t at = 256 + static_cast<std::size_t>(i) * 4;
            // The points have the low byte first, unlike the header.
            b[at] = static_cast<std::uint8_t>(index & 0xff);
            b[at + 1] = static_cast<std::uint8_t>(index >> 8);
            b[at + 2] = static_cast<std::uint8_t>(raw & 0xff);
            b[at + 3] = static_cast<std::uint8_t>(raw >> 8);
        }
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

std::vector<std::uint8_t> rawData(const simsite::Device& device)
{
    std::vector<std::uint8_t> bytes(kRawDataSize);
    std::uint64_t state = hashText("raw/" + device.guid);
    for (std::uint8_t& b : bytes) {
        // A repeatable sequence seeded by the device's guid. The top byte is used because the low
        // bits of such a generator repeat after few steps.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        b = static_cast<std::uint8_t>(state >> 56);
    }
    return bytes;
}

bool allZero(const std::uint8_t* bytes, std::size_t n)
{
    return std::all_of(bytes, bytes + n, [](std::uint8_t b) { return b == 0; });
}

// The fields of a device log search that the device reads, by element name
// (the root's direct children and those of its "timeSpan").
struct LogSearchRequest {
    std::string searchId;
    std::string metaId;
    std::string startTime;
    std::string endTime;
    std::string maxResults;
    std::string position;
};

// Repeated elements overwrite earlier ones, and unknown ones are skipped with their content.
// Missing fields stay empty, so logSearchReply refuses a request without times, count or position.
bool readLogSearch(const std::string& body, LogSearchRequest& out)
{
    QXmlStreamReader xml(QByteArray::fromStdString(body));
    if (!xml.readNextStartElement() || xml.name() != QLatin1String(MIXEP_LOG_SEARCH_ROOT))
        return false;
    std::map<QString, std::string*> fields { { QStringLiteral("searchID"), &out.searchId },
        { QStringLiteral("metaId"), &out.metaId }, { QStringLiteral("maxResults"), &out.maxResults },
        { QStringLiteral("searchResultPosition"), &out.position } };
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("timeSpan")) {
            while (xml.readNextStartElement()) {
                const QString name = xml.name().toString();
                const std::string text = xml.readElementText().toStdString();
                if (name == QLatin1String("startTime"))
                    out.startTime = text;
                else if (name == QLatin1String("endTime"))
                    out.endTime = text;
            }
            continue;
        }
        const auto it = fields.find(xml.name().toString());
        if (it == fields.end()) {
            xml.skipCurrentElement();
            continue;
        }
        *it->second = xml.readElementText().toStdString();
    }
    // The loops also stop at a syntax error, so this test is what tells a complete request from a
    // broken one. A child element inside a text field counts as an error too.
    return !xml.hasError();
}

// A decimal integer in [lo, hi] and nothing else.
bool decimalIn(const std::string& text, long long lo, long long hi, long long& out)
{
    // At most 18 digits always fit a long long, so stoll cannot throw. Signs and blanks are
    // refused, leading zeros are not.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stoll(text);
    return out >= lo && out <= hi;
}

bool utcTime(const std::string& text, std::int64_t& out)
{
    // The zone comes from the text: a trailing Z means UTC, and an offset is taken into account.
    QDateTime t = QDateTime::fromString(QString::fromStdString(text), Qt::ISODate);
    if (!t.isValid())
        return false;
    out = t.toSecsSinceEpoch();
    return true;
}

std::string utcText(std::int64_t sec)
{
    return QDateTime::fromSecsSinceEpoch(sec, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toStdString();
}

// Answers a device log search from the site's event log of the device:
// records of the meta identifier's class (the prefix alone: every class)
// between the two times, at most maxResults from the position on. 0 with
// the reply, or the SDK error of a request the device refuses.
unsigned int logSearchReply(const simsite::Device& device, const std::string& body, std::string& reply)
{
    LogSearchRequest req;
    if (!readLogSearch(body, req))
        return MIXEP_PARAMETER_ERROR;
    long long maxResults = 0;
    long long position = 0;
    std::int64_t from = 0;
    std::int64_t to = 0;
    if (!decimalIn(req.maxResults, 1, MIXEP_LOG_SEARCH_MAX_RESULTS, maxResults)
        || !decimalIn(req.position, 0, std::numeric_limits<int>::max(), position) || !utcTime(req.startTime, from)
        || !utcTime(req.endTime, to))
        return MIXEP_PARAMETER_ERROR;
    // "<prefix>" or "<prefix>/<class>"; another prefix or class matches
    // nothing.
    const std::string prefix = MIXEP_LOG_META_PREFIX;
    std::string logClass;
    // The prefix alone leaves logClass empty, which asks for every class. The comparison below
    // includes the slash, so a longer word that merely begins with the prefix does not match.
    bool known = req.metaId == prefix;
    if (!known && req.metaId.compare(0, prefix.size() + 1, prefix + "/") == 0) {
        logClass = req.metaId.substr(prefix.size() + 1);
        known = simsite::isEventLogClass(logClass);
    }
    std::vector<simsite::EventLogRecord> records;
    // A start after the end is answered with no matches, not with an error.
    if (known && from <= to)
        records = simsite::Site::instance().eventLog(device, from, to, logClass);
    // Both ends are cut to the number of records, so a position past the end gives an empty page.
    // With 5 records and maxResults 2, position 0 returns two and "MORE", and position 4 returns
    // the last one and "OK".
    const std::size_t begin = std::min(records.size(), static_cast<std::size_t>(position));
    const std::size_t end = std::min(records.size(), begin + static_cast<std::size_t>(maxResults));
    const char* status = records.empty() ? "NO MATCHES" : end < records.size() ? "MORE" : "OK";

    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("LogSearchResult"));
    xml.writeTextElement(QStringLiteral("searchID"), QString::fromStdString(req.searchId));
    xml.writeTextElement(QStringLiteral("responseStatus"), QStringLiteral("true"));
    xml.writeTextElement(QStringLiteral("responseStatusStrg"), QLatin1String(status));
    // The number of records in this page, not of all that matched.
    xml.writeTextElement(QStringLiteral("numOfMatches"), QString::number(end - begin));
    xml.writeStartElement(QStringLiteral("matchList"));
    for (std::size_t i = begin; i < end; ++i) {
        const simsite::EventLogRecord& r = records[i];
        xml.writeStartElement(QStringLiteral("searchMatchItem"));
        xml.writeStartElement(QStringLiteral("logDescriptor"));
        xml.writeTextElement(
            QStringLiteral("metaId"), QString::fromStdString(prefix + "/" + r.logClass + "/" + r.type));
        xml.writeTextElement(QStringLiteral("StartDateTime"), QString::fromStdString(utcText(r.time)));
        xml.writeTextElement(QStringLiteral("localID"), QString::fromStdString(r.localId));
        xml.writeTextElement(QStringLiteral("userName"), QString::fromStdString(r.user));
        xml.writeTextElement(QStringLiteral("ipAddress"), QString::fromStdString(r.ip));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    reply = out.toStdString();
    return MIXEP_NOERROR;
}

} // namespace

// Splits the request into method and path, then serves either the log search or one of the history
// actions. The reply is built completely and copied only if it fits; otherwise the call fails with
// nothing written to the output. The actions that change state reply with no bytes, so a small
// buffer cannot fail them after the change is made.
int MIXEP_STDXMLConfig(int userId, const MIXEP_XML_CONFIG_INPUT* input, MIXEP_XML_CONFIG_OUTPUT* output)
{
    // Recorded before the device and the sizes are checked, so tests also see the requests that
    // are refused below.
    if (input && output) {
        MIXEP_XML_REQUEST_FOR_TESTING seen;
        seen.userId = userId;
        seen.requestSize = input->dwSize;
        seen.replySize = output->dwSize;
        if (input->lpRequestUrl)
            seen.request.assign(input->lpRequestUrl, input->dwRequestUrlLen);
        seen.bodyNull = input->lpInBuffer == nullptr;
        if (input->lpInBuffer)
            seen.body.assign(static_cast<const char*>(input->lpInBuffer), input->dwInBufferSize);
        seen.outSize = output->dwOutBufferSize;
        seen.statusSize = output->dwStatusSize;
        seen.zeroOptions = allZero(input->byRes, sizeof input->byRes) && allZero(output->byRes, sizeof output->byRes);
        // Held to the end of this block only; the reply is built without it.
        std::lock_guard<std::mutex> lock(g_xmlMutex);
        // Only the latest requests are kept, so a long-running client does
        // not grow the record without end.
        if (g_xmlRequests.size() >= kXmlRequestsKept)
            g_xmlRequests.erase(g_xmlRequests.begin());
        g_xmlRequests.push_back(seen);
    }
    simsite::Site::DeviceRef dev;
    if (!findOnlineDevice(userId, dev))
        return 0;
    if (!input || !output || input->dwSize != sizeof(MIXEP_XML_CONFIG_INPUT) ||
        output->dwSize != sizeof(MIXEP_XML_CONFIG_OUTPUT) || !input->lpRequestUrl || !output->lpOutBuffer)
        return fail(MIXEP_PARAMETER_ERROR);
    // Built from pointer and length, so the request line needs no terminating zero.
    const std::string request(input->lpRequestUrl, input->dwRequestUrlLen);
    const std::string body = input->lpInBuffer
        ? std::string(static_cast<const char*>(input->lpInBuffer), input->dwInBufferSize)
        : std::string();
    const std::size_t blank = request.find(' ');
    const std::string method = request.substr(0, blank);
    // A request without a blank has no path and ends as not supported.
    std::string path = blank == std::string::npos ? std::string() : request.substr(blank + 1);
    // The path is compared whole and does not lie under kHistoryPrefix by need, so this comes
    // before the prefix test.
    if (method == "POST" && path == MIXEP_LOG_SEARCH_PATH) {
        std::string reply;
        if (const unsigned int error = logSearchReply(*dev.device, body, reply))
            return fail(error);
        if (reply.size() > output->dwOutBufferSize)
            return fail(MIXEP_INSUFFICIENT_BUFFER);
        std::memcpy(output->lpOutBuffer, reply.data(), reply.size());
        output->dwReturnedXMLSize = static_cast<std::uint32_t>(reply.size());
        t_lastError = MIXEP_NOERROR;
        return 1;
    }
    if (path.compare(0, std::strlen(kHistoryPrefix), kHistoryPrefix) != 0)
        return fail(MIXEP_NOSUPPORT);
    path = path.substr(std::strlen(kHistoryPrefix));
    const std::string query = "?format=json";
    // Only the JSON form is served. The query is cut off here so that the comparisons below see
    // the bare action.
    if (path.size() < query.size() || path.compare(path.size() - query.size(), query.size(), query) != 0)
        return fail(MIXEP_NOSUPPORT);
    path.resize(path.size() - query.size());

    std::string what;
    int channel = 0;
    char tail[64] = {};
    // The width of 63 leaves room for the terminating zero in `tail`. For
    // "channels/1/ThermometryHistoryParams" both fields are read, the channel being 1.
    if (std::sscanf(path.c_str(), "channels/%d/%63s", &channel, tail) == 2 &&
        std::string(tail) == "ThermometryHistoryParams") {
        // Another method leaves `what` empty and is turned down below, but an unknown channel is
        // reported first.
        what = method == "GET" ? "params" : method == "PUT" ? "setParams" : "";
        if (!dev->channel(channel))
            return fail(MIXEP_PARAMETER_ERROR);
    } else if (method == "GET" && path == "GetHistoryTemperatureData") {
        what = "list";
    } else if (method == "POST" && path == "ExportHistoryTemperatureData") {
        what = "export";
    } else if (method == "PUT" && path == "ClearHistoryTemperatureData") {
        what = "clear";
    } else if (method == "GET" && path == "ExportRawTemperatureData") {
        what = "raw";
    }
    if (what.empty())
        return fail(MIXEP_NOSUPPORT);
    if (refused(*dev.device, what))
        return fail(MIXEP_NOSUPPORT);

    std::vector<std::uint8_t> reply;
    auto text = [&reply](const Json::Value& v) {
        Json::StreamWriterBuilder w;
        const std::string s = Json::writeString(w, v);
        reply.assign(s.begin(), s.end());
    };
    if (what == "params") {
        Json::Value v;
        v["enabled"] = historyEnabled(*dev.device);
        text(v);
    } else if (what == "setParams") {
        Json::Value v;
        std::string errors;
        Json::CharReaderBuilder r;
        std::unique_ptr<Json::CharReader> reader(r.newCharReader());
        // isObject() is tested before the member is looked up, since jsoncpp does not allow a
        // lookup by name in a text or a number.
        if (!reader->parse(body.data(), body.data() + body.size(), &v, &errors) || !v.isObject() ||
            !v["enabled"].isBool())
            return fail(MIXEP_PARAMETER_ERROR);
        if (!simsite::State::instance().set({ "devices", dev->guid, "historyEnabled" }, v["enabled"].asBool()))
            return fail(MIXEP_PARAMETER_ERROR);
    } else if (what == "list") {
        Json::Value v;
        // Set explicitly, so a device without files answers with an empty array and not with null.
        v["historyFile"] = Json::Value(Json::arrayValue);
        for (const std::string& name : historyFiles(*dev.device)) {
            Json::Value f;
            f["name"] = name;
            v["historyFile"].append(f);
        }
        text(v);
    } else if (what == "export") {
        Json::Value v;
        std::string errors;
        Json::CharReaderBuilder r;
        std::unique_ptr<Json::CharReader> reader(r.newCharReader());
        if (!reader->parse(body.data(), body.data() + body.size(), &v, &errors) || !v.isObject() ||
            !v["name"].isString())
            return fail(MIXEP_PARAMETER_ERROR);
        const std::vector<std::string> files = historyFiles(*dev.device);
        const std::string name = v["name"].asString();
        // Only a listed day can be exported, so after a clear each name is refused.
        if (std::find(files.begin(), files.end(), name) == files.end())
            return fail(MIXEP_NOSUPPORT);
        reply = historyDay(*dev.device, name);
    } else if (what == "clear") {
        if (!simsite::State::instance().set({ "devices", dev->guid, "historyCleared" }, true))
            return fail(MIXEP_PARAMETER_ERROR);
    } else if (what == "raw") {
        reply = rawData(*dev.device);
    }
    if (reply.size() > output->dwOutBufferSize)
        return fail(MIXEP_INSUFFICIENT_BUFFER);
    // An empty vector may have a null data pointer, which memcpy must not be given even for 0
    // bytes.
    if (!reply.empty())
        std::memcpy(output->lpOutBuffer, reply.data(), reply.size());
    output->dwReturnedXMLSize = static_cast<std::uint32_t>(reply.size());
    t_lastError = MIXEP_NOERROR;
    return 1;
}

std::vector<MIXEP_XML_REQUEST_FOR_TESTING> MIXEP_GetXMLRequestsForTesting()
{
    std::lock_guard<std::mutex> lock(g_xmlMutex);
    // The copy is made while the lock is held, so the caller's list does not change with later
    // requests.
    return g_xmlRequests;
}

void MIXEP_ClearXMLRequestsForTesting()
{
    std::lock_guard<std::mutex> lock(g_xmlMutex);
    g_xmlRequests.clear();
}

namespace {

// A position in tenths within [0, most]; a value that is no number reads 0.
std::uint16_t positionWord(double value, double most)
{
    const double tenths = value * 10.0;
    // Handled before the cast, because converting NaN to an integer is undefined. Positive
    // infinity gives the limit, negative infinity and NaN give 0.
    if (!std::isfinite(tenths))
        return tenths > 0 ? static_cast<std::uint16_t>(most) : 0;
    return static_cast<std::uint16_t>(std::clamp(tenths, 0.0, most));
}

// A position as the record's float: within the float's range, 0 for a
// value that is no number.
float positionFloat(double value)
{
    if (std::isnan(value))
        return 0.0f;
    // A double beyond the float's range must not be converted directly, so it is held at the
    // largest float; infinity ends there too.
    const double most = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -most, most));
}

} // namespace

// Every record gets its size and number, also those without a preset, so a reader can tell an
// empty place by byPositionExists being 0. Presets are placed by number, not by their order in the
// list.
void MIXEP_FillPresetRecordsFromSite(
    tagMIXEP_PRESET_NAME* records, unsigned int count, const std::vector<simsite::Preset>& presets)
{
    if (!records)
        return;
    // Capped here as well, because other callers may pass a larger count than MIXEP_GetDVRConfig
    // does.
    count = std::min<unsigned int>(count, MIXEP_MAX_PRESET_RECORDS);
    std::memset(records, 0, count * sizeof(tagMIXEP_PRESET_NAME));
    for (unsigned int i = 0; i < count; ++i) {
        records[i].dwSize = sizeof(tagMIXEP_PRESET_NAME);
        records[i].wPresetNum = static_cast<std::uint16_t>(i + 1);
    }
    for (const simsite::Preset& p : presets) {
        // With 10 records, preset 12 is left out and preset 10 fills the last one.
        if (p.no < 1 || static_cast<unsigned int>(p.no) > count)
            continue;
        tagMIXEP_PRESET_NAME& r = records[p.no - 1];
        // A name that fills the field has no terminating zero; a shorter one is followed by the
        // zeros set above.
        std::memcpy(r.byName, p.name.data(), std::min(p.name.size(), sizeof(r.byName)));
        r.byPositionExists = 1;
        r.fPanPos = positionFloat(p.pan);
        r.fTiltPos = positionFloat(p.tilt);
        r.fZoomPos = positionFloat(p.zoom);
        // The device's position words count tenths of a degree (and of the
        // magnification); the home view reads as all zero.
        r.wPanPos = positionWord(p.pan, 3600.0);
        // The limit of 900 stands for 90 degrees, so a negative tilt reads 0 here and keeps its
        // sign only in fTiltPos.
        r.wTiltPos = positionWord(p.tilt, 900.0);
        r.wZoomPos = positionWord(p.zoom, 65535.0);
    }
}
