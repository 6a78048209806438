/*
 * Turns the temperature statistics of monitored channels into stored alarms with pictures, and
 * tells the client sessions about them. Tick walks devices and channels, EvaluateChannel compares
 * each rule's statistic with its two limits, and a rise in level goes to Raise, which has
 * SavePicture write the file, stores the rows and then pushes. DeviceWentOffline takes a shorter
 * path to the same store and push, without rule or picture. Both entry points hold one mutex from
 * start to end, because they share the remembered levels and the alarm counter. The free functions
 * keep no state; they build the ids, storage keys, levels and texts.
 */
#include "platform/Caddon/AlarmEngine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <memory>
#include <set>
#include <system_error>

#include <openssl/rand.h>

#include <easylogging++.h>

#include "Common/Protocol/JSONStruct/WebSocket/AlarmNotifyJSONStruct.h"
#include "platform/Base/GuidUtil.h"
#include "platform/Caddon/AlarmRepository.h"
#include "platform/Caddon/DeviceLogins.h"
#include "platform/Caddon/DeviceRepository.h"
#include "platform/Caddon/DeviceSite.h"
#include "platform/Caddon/PushHub.h"
#include "platform/Caddon/ResourceAccess.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/TempFeed.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/SimSite/Render.h"
#include "platform/SimSite/RuleStats.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/WrittenRules.h"

namespace caddon {

namespace av = alarmvalues;
namespace fs = std::filesystem;

namespace {

// The picture id: field widths of its head, read by position.
constexpr char kPictureStorageField[] = "0001"; // the service's own picture storage
constexpr char kPictureKindSnapshot[] = "0001";
constexpr std::size_t kGuidWidth = 36;
// Each byte gives two digits, so the serial has 24 characters; the fixed width of the picture id's
// head depends on it.
constexpr std::size_t kSerialBytes = 12; // 24 hex digits
constexpr std::size_t kGuidHexDigits = 32;
constexpr int kLanguageChinese = 1;
// The levels are compared by size, so their order matters. None must stay 0, because a new entry
// of m_levels starts as 0.
constexpr int kLevelNone = 0;
constexpr int kLevelAlert = 1;
constexpr int kLevelAlarm = 2;
constexpr int kJpegQuality = 85;
// simsite::Rule::type of a point, whose one value the history keeps apart.
constexpr int kRuleTypePoint = 0;
constexpr char kPartSuffix[] = ".part";

// A GUID in the 36 characters of a picture id's field: its 32 hex digits
// after four zeros. The field holds no "-", because the client takes the
// head apart at every "-" and expects exactly five fields before the
// storage key; a text that is not a GUID gives 32 zeros, so the widths hold.
std::string FieldGuid(const std::string& guid)
{
    std::string hex;
    for (const char c : guid) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            hex += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        } else if (c != '-' && c != '{' && c != '}') {
            hex.clear();
            break;
        }
    }
    // Also catches an empty text and one with too few or too many digits.
    if (hex.size() != kGuidHexDigits) {
        hex.assign(kGuidHexDigits, '0');
    }
    // 36 - 32 = 4 zeros go in front, so the field is as wide as a GUID written with its four
    // dashes.
    return std::string(kGuidWidth - kGuidHexDigits, '0') + hex;
}

std::string RandomSerial()
{
    // The high half of a byte is written first: 0x3F becomes "3F".
    unsigned char bytes[kSerialBytes] = {};
    if (RAND_bytes(bytes, sizeof(bytes)) != 1) {
        // The serial only tells two pictures apart; the GUIDs already do.
        for (unsigned char& b : bytes) {
            b = static_cast<unsigned char>(std::rand());
        }
    }
    static const char hex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char b : bytes) {
        text += hex[b >> 4];
        text += hex[b & 0xF];
    }
    return text;
}

// Conditions come in pairs, the even one for "greater than" and the odd one for "less than": 0 is
// highest above, 1 highest below.
bool Greater(int condition) { return condition % 2 == 0; }

// Past a limit: strictly beyond it, or (when the level is held) not yet back
// by the hysteresis.
bool Past(bool greater, double value, double limit, bool held)
{
    // With a limit of 60 and "greater", the level is entered above 60.0 and, once held, kept while
    // the value is above 59.5. With "less" and a limit of 10 it is entered below 10.0 and kept
    // below 10.5. The gap stops a value that wavers around its limit from raising an alarm at
    // every swing.
    const double back = held ? av::kHysteresis : 0.0;
    return greater ? value > limit - back : value < limit + back;
}

// Writes the whole file through a ".part" file and a rename, so that a
// crash never leaves a half picture under the final name (the start-up
// clean-up removes the ".part" files with the other files without a row).
bool WriteWholeFile(const std::string& path, const char* data, std::size_t size)
{
    // The temporary file lies in the same folder as the final one, so the rename stays within one
    // file system and replaces the name in a single step.
    const std::string part = path + kPartSuffix;
    // O_TRUNC drops what an earlier broken write left under this name; O_NOFOLLOW makes the open
    // fail when the name is a symbolic link.
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    std::size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from `done`. An interrupted call
    // is repeated; any other error, or no progress, leaves `done` short of `size`, which counts as
    // a failure below.
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on an incomplete file.
    const bool written = done == size && ::fsync(fd) == 0;
    // Closed in a statement of its own, so that the descriptor is released after a failed write
    // too.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(part.c_str(), path.c_str()) != 0) {
        ::unlink(part.c_str());
        return false;
    }
    return true;
}

// The tables are in the order of the kTempAlarm values. MeasuredItem yields only 0 to 3, even for
// an unknown condition, so the index stays inside them. Each language other than 1 gives English.
const char* ConditionText(int language, int condition)
{
    static const char* const english[] = {"highest temperature", "lowest temperature", "average temperature",
                                          "temperature difference"};
    static const char* const chinese[] = {"\xE6\x9C\x80\xE9\xAB\x98\xE6\xB8\xA9",  // 最高温
                                          "\xE6\x9C\x80\xE4\xBD\x8E\xE6\xB8\xA9",  // 最低温
                                          "\xE5\xB9\xB3\xE5\x9D\x87\xE6\xB8\xA9",  // 平均温
                                          "\xE6\xB8\xA9\xE5\xB7\xAE"};             // 温差
    const int index = MeasuredItem(condition);
    return language == kLanguageChinese ? chinese[index] : english[index];
}

std::string Degrees(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", value);
    return text;
}

// The "alarmMessage" of a stored alarm.
std::shared_ptr<protocol::AlarmMessageNotifyData> MessageOf(const AlarmRow& alarm, std::vector<std::string> images)
{
    // Copies only what the client's message carries; the rule name, the channel GUID and the
    // sample values stay in the stored row. An offline alarm passes its preset and rule fields on
    // as AlarmRow initialised them.
    auto message = std::make_shared<protocol::AlarmMessageNotifyData>();
    protocol::AlarmContent& content = message->alarmContent;
    content.guid = alarm.guid;
    content.alarmState = alarm.alarmState;
    content.eventType = alarm.eventType;
    content.occurTime = static_cast<int>(alarm.occurTime);
    content.receiveTime = static_cast<int>(alarm.receiveTime);
    content.detail = alarm.detail;
    content.objectGuid = alarm.objectGuid;
    content.objectType = alarm.objectType;
    content.objectName = alarm.objectName;
    content.deviceGuid = alarm.deviceGuid;
    content.deviceCategory = alarm.deviceCategory;
    content.deviceName = alarm.deviceName;
    content.imageGuidList = std::move(images);
    content.presetNo = alarm.presetNo;
    content.ruleID = alarm.ruleId;
    content.ruleID2 = alarm.ruleId2;
    content.tempAlarmType = alarm.tempAlarmType;
    return message;
}

} // namespace

std::string MakePictureId(const std::string& alarmGuid, const std::string& channelGuid, const std::string& serial,
                          const std::string& storageKey)
{
    // The head is 4 + 36 + 36 + 4 + 24 characters plus the four dashes between them, 108 in all.
    // The serial is taken as it is, so the caller must pass 24 characters. The storage key comes
    // last because it may hold dashes itself.
    return std::string(kPictureStorageField) + "-" + FieldGuid(alarmGuid) + "-" + FieldGuid(channelGuid) + "-" +
           kPictureKindSnapshot + "-" + serial + "-" + storageKey;
}

std::string MakeStorageKey(const std::string& pictureGuid, std::int64_t utcSeconds)
{
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    // tm_year counts from 1900 and tm_mon from 0, hence the additions below. Second 1700000000
    // gives "pic/2023/11/14/" and the GUID, so the pictures of one UTC day share a folder.
    std::tm tm {};
    gmtime_r(&t, &tm);
    char date[32];
    std::snprintf(date, sizeof(date), "%04d/%02d/%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return std::string("pic/") + date + "/" + pictureGuid + ".jpg";
}

int MeasuredItem(int condition)
{
    // Integer division joins the two conditions of a statistic: 4 and 5 both give 2, the average.
    // A condition outside 0 to 7 falls back to the maximum, which keeps the result usable as an
    // index.
    return condition >= 0 && condition <= 7 ? condition / 2 : alarmvalues::kTempAlarmMaximum;
}

int AlarmLevel(int condition, double value, double alert, double alarm, int previousLevel)
{
    const bool greater = Greater(condition);
    if (Past(greater, value, alarm, previousLevel >= kLevelAlarm)) {
        return kLevelAlarm;
    }
    if (Past(greater, value, alert, previousLevel >= kLevelAlert)) {
        return kLevelAlert;
    }
    return kLevelNone;
}

// `limit` and `alarmValue` must belong together: the text names the limit by the flag and prints
// the number unchecked. The result reads like "Spot: highest temperature 61.3 °C is above the
// alarm value 60.0 °C".
std::string AlarmDetail(int language, int condition, const std::string& ruleName, double value, double limit,
                        bool alarmValue)
{
    const bool greater = Greater(condition);
    if (language == kLanguageChinese) {
        // "<rule>：<statistic> <value>℃ 高于/低于 报警值/预警值 <limit>℃"
        return ruleName + "\xEF\xBC\x9A" + ConditionText(language, condition) + " " + Degrees(value) +
               "\xE2\x84\x83 " + (greater ? "\xE9\xAB\x98\xE4\xBA\x8E" : "\xE4\xBD\x8E\xE4\xBA\x8E") +
               (alarmValue ? "\xE6\x8A\xA5\xE8\xAD\xA6\xE5\x80\xBC " : "\xE9\xA2\x84\xE8\xAD\xA6\xE5\x80\xBC ") +
               Degrees(limit) + "\xE2\x84\x83";
    }
    // The degree sign and the "C" are separate literals because C is a hex digit: written
    // together, the escape would take it in as part of the byte.
    return ruleName + ": " + ConditionText(language, condition) + " " + Degrees(value) + " \xC2\xB0" "C is " +
           (greater ? "above" : "below") + " the " + (alarmValue ? "alarm" : "alert") + " value " + Degrees(limit) +
           " \xC2\xB0" "C";
}

std::string OfflineDetail(int language, const std::string& deviceName)
{
    if (language == kLanguageChinese) {
        return "\xE8\xAE\xBE\xE5\xA4\x87" + deviceName + "\xE7\xA6\xBB\xE7\xBA\xBF"; // 设备…离线
    }
    return "The device " + deviceName + " went offline.";
}

// The settings of one run, read once and handed down, so that all alarms of a tick use the same
// disk and language. The defaults hold when the settings row is missing: no pictures, English
// text.
struct CAlarmEngine::Config {
    bool savePictures = false;
    // Noted in the picture's row even when no file is saved.
    std::string diskName;
    std::string root; // the chosen disk's folder; "" when it is not a storage root
    int language = 0;
};

// Only references are kept, so all six objects must outlive the engine.
CAlarmEngine::CAlarmEngine(CStore& store, CDeviceRepository& devices, const CDeviceLogins& logins,
                           CPushHub& pushes, const CResourceAccess& access, CAlarmRepository& alarms)
    : m_store(store), m_devices(devices), m_logins(logins), m_pushes(pushes), m_access(access), m_alarms(alarms)
{
}

CAlarmEngine::Config CAlarmEngine::ReadConfig() const
{
    Config config;
    m_store.Read([&](Ostrel::CSQLite3Conn& db) {
        Ostrel::CSQLite3Recordset rs;
        // The LEFT JOIN keeps the settings row when the chosen disk has no storage root. An inner
        // join would lose the language and the picture switch along with the path.
        db.Execute("SELECT c.alarm_pic_save, c.disk_name, c.language, r.path FROM system_config c "
                   "LEFT JOIN storage_roots r ON r.disk_name = c.disk_name WHERE c.id = 1",
                   {}, rs);
        if (!rs.IsEOF()) {
            config.savePictures = rs.GetInt(0) != 0;
            config.diskName = rs.GetString(1);
            config.language = rs.GetInt(2);
            config.root = rs.GetString(3);
        }
        return true;
    });
    return config;
}

void CAlarmEngine::Tick(std::int64_t ms)
{
    // Held for the whole tick, including rendering, file writes and store access, so an offline
    // report waits until the tick is done.
    std::lock_guard<std::mutex> lock(m_mutex);
    const Config config = ReadConfig();
    // Collects the level keys evaluated in this tick; whatever is missing from it loses its level
    // at the end.
    std::set<std::string> seen;
    for (const DeviceRow& device : m_devices.All()) {
        // The log-in state follows the timeline; a device the service never
        // logged in to since start is as the site has it.
        const std::optional<DeviceLogin> login = m_logins.Get(device.guid);
        // A known log-in decides alone; the site's own state is asked only when there is none.
        const bool online = login ? login->online : DeviceOnlineNow(device);
        // A disarmed device raises nothing; its levels are forgotten below,
        // so arming it again starts from fresh levels and a value already
        // past its limit gives one alarm at the next tick.
        if (!online || IsSerialDevice(device) || !device.autoGuard) {
            continue;
        }
        for (const ChannelRow& channel : m_devices.Channels(device.guid)) {
            if (channel.type == kChannelTypeThermal && channel.enable) {
                EvaluateChannel(device, channel, config, ms, seen);
            }
        }
    }
    // Levels of rules not evaluated now (device offline or deleted, channel
    // disabled, rule switched off) are forgotten: a value past its limit when
    // the rule is evaluated again is a new entry.
    for (auto it = m_levels.begin(); it != m_levels.end();) {
        // erase returns the entry after the removed one, so the loop never advances an iterator
        // that has become invalid.
        it = seen.count(it->first) ? std::next(it) : m_levels.erase(it);
    }
}

void CAlarmEngine::EvaluateChannel(const DeviceRow& device, const ChannelRow& channel, const Config& config,
                                   std::int64_t ms, std::set<std::string>& seen)
{
    // Each early return below leaves the channel's keys out of `seen`, so Tick forgets its levels.
    const simsite::Site::DeviceRef site = SiteDeviceOf(device);
    if (!site) {
        return;
    }
    // The GUID is tried first and the channel number is the fallback. SavePicture looks the
    // channel up in the same order, so the picture shows the channel that was measured.
    const simsite::Channel* described = site->channelByGuid(channel.guid);
    if (!described) {
        described = site->channel(channel.no);
    }
    if (!described || described->kind != "thermal") {
        return;
    }
    // The rules the device holds now: those a client saved, else the described ones.
    const simsite::Channel ruled = simsite::withWrittenRules(site->guid, *described);
    // The preset is taken from the channel with the written rules applied, and only the rules of
    // that preset are evaluated.
    const int preset = simsite::currentPreset(ruled);
    const auto rules = ruled.alarmRules.find(preset);
    if (rules == ruled.alarmRules.end()) {
        return;
    }
    for (const simsite::AlarmRule& alarmRule : rules->second) {
        const simsite::Rule* rule = simsite::ruleById(ruled, preset, alarmRule.id);
        // The alarm rule and the measuring rule it refers to by id each have a switch, and both
        // must be on. The range check matters because MeasuredItem would treat an unknown
        // condition as the maximum.
        if (!alarmRule.enabled || !rule || !rule->enabled || alarmRule.condition < 0 || alarmRule.condition > 7) {
            continue;
        }
        const simsite::RuleStats stats = simsite::ruleStatistics(ruled, *rule, ms);
        // Without samples there is no statistic to judge. The key is not marked as seen, so the
        // level is forgotten as for a rule that is switched off.
        if (stats.samples == 0) {
            continue;
        }
        const double value = simsite::conditionValue(stats, alarmRule.condition);
        // The channel GUID comes first because DeviceWentOffline finds a channel's levels by that
        // prefix. The preset is part of the key, so equal rule ids under two presets keep separate
        // levels.
        const std::string key = channel.guid + "/" + std::to_string(preset) + "/" + std::to_string(alarmRule.id);
        seen.insert(key);
        // A key seen for the first time is created with level 0, so a value already past its limit
        // counts as a rise.
        int& level = m_levels[key];
        const int next = AlarmLevel(alarmRule.condition, value, alarmRule.alert, alarmRule.alarm, level);
        const int previous = level;
        // Stored before Raise and whatever its outcome: an alarm that could not be stored is not
        // tried again while the level holds.
        level = next;
        // Only a rise gives an alarm. Going from 0 to 2 gives one, for the alarm value; from 0 to
        // 1 and later to 2 gives two; from 2 to 1 gives none.
        if (next > previous) {
            const bool alarmValue = next == kLevelAlarm;
            AlarmRow alarm;
            alarm.ruleName = rule->name;
            alarm.hasSample = true;
            alarm.sampleMs = ms;
            alarm.sampleMax = ToThousandths(stats.max);
            alarm.sampleMin = ToThousandths(stats.min);
            alarm.sampleAvg = ToThousandths(stats.avg);
            // For a point the average is its one value; rules of other types store 0 here.
            alarm.samplePoint = rule->type == kRuleTypePoint ? alarm.sampleAvg : 0;
            Raise(alarm, device, channel, config, ms, preset, alarmRule.id, alarmRule.condition, value,
                alarmValue ? alarmRule.alarm : alarmRule.alert, next);
        }
    }
}

AlarmPictureRow CAlarmEngine::SavePicture(const Config& config, const std::string& alarmGuid,
                                                const ChannelRow& channel, const DeviceRow& device,
                                                std::int64_t ms, int preset, int ruleId) const
{
    // A row is returned in every case, and its GUID is set first because both pushes name the
    // picture by it. A failure sets `code` and leaves the storage key, size and picture id unset.
    AlarmPictureRow row;
    row.guid = Base::GuidUtil::CreateGuid();
    row.alarmGuid = alarmGuid;
    row.diskName = config.diskName;
    if (!config.savePictures || config.root.empty()) {
        row.code = av::kPictureSavingOff;
        return row;
    }
    std::error_code ec;
    // The disk's folder must be there: a missing folder is a disk that is not
    // mounted, and is not made anew under the mount point.
    if (!fs::is_directory(config.root, ec) || ::access(config.root.c_str(), W_OK) != 0) {
        row.code = av::kPictureFolderUnusable;
        return row;
    }
    // Cut to whole seconds like the alarm's occurTime, so the picture, its date folder and the
    // alarm agree on the second.
    const std::int64_t seconds = ms / 1000;
    const std::string key = MakeStorageKey(row.guid, seconds);
    const fs::path path = fs::path(config.root) / key;
    // Makes only the date folders under the root. The error code is tested instead of the result,
    // which is also false when the folders already exist.
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        row.code = av::kPictureFolderUnusable;
        return row;
    }
    const simsite::Site::DeviceRef site = SiteDeviceOf(device);
    const simsite::Channel* described = site ? site->channelByGuid(channel.guid) : nullptr;
    if (!described && site) {
        described = site->channel(channel.no);
    }
    QByteArray jpeg;
    if (described) {
        simsite::RenderOptions options;
        options.drawRules = true;
        options.preset = preset;
        options.onlyRule = ruleId;
        // The picture of the second the statistic was taken at.
        jpeg = simsite::renderJpeg(simsite::withWrittenRules(site->guid, *described), seconds * 1000, options,
                                   kJpegQuality);
    }
    // Also reached when the site does not know the device or the channel, since nothing was
    // rendered then.
    if (jpeg.isEmpty()) {
        row.code = av::kPictureMissing;
        return row;
    }
    if (!WriteWholeFile(path.string(), jpeg.constData(), static_cast<std::size_t>(jpeg.size()))) {
        LOG(WARNING) << "Failed to save an alarm picture. [" << path.string() << "] [errno-" << errno << "]";
        row.code = av::kPictureFolderUnusable;
        return row;
    }
    // Filled in only once the file is complete under its final name, so a storage key in a row
    // always refers to a finished file.
    row.storageKey = key;
    row.size = jpeg.size();
    row.pictureId = MakePictureId(alarmGuid, channel.guid, RandomSerial(), key);
    return row;
}

// Expects `alarm` with its rule name and samples and fills in the rest. The order is fixed:
// picture file, then rows, then pushes, so that a client told of an alarm can already find it. The
// caller holds m_mutex, which guards the counter.
void CAlarmEngine::Raise(AlarmRow& alarm, const DeviceRow& device, const ChannelRow& channel, const Config& config,
    std::int64_t ms, int preset, int ruleId, int condition, double value, double limit, int level)
{
    const std::string& ruleName = alarm.ruleName;
    alarm.guid = Base::GuidUtil::CreateGuid();
    // Conditions 6 and 7 compare a difference, the others a temperature.
    alarm.eventType = condition >= 6 ? av::kEventDifference : av::kEventTemperature;
    alarm.alarmState = av::kAlarmStateRaised;
    alarm.occurTime = ms / 1000;
    alarm.receiveTime = alarm.occurTime;
    const bool alarmValue = level == kLevelAlarm;
    alarm.detail = AlarmDetail(config.language, condition, ruleName, value, limit, alarmValue);
    std::string elementName;
    m_store.Read([&](Ostrel::CSQLite3Conn& db) {
        Ostrel::CSQLite3Recordset rs;
        db.Execute("SELECT guid, name FROM elements WHERE resource_guid = ?", {channel.guid}, rs);
        if (!rs.IsEOF()) {
            alarm.objectGuid = rs.GetString(0);
            elementName = rs.GetString(1);
        }
        return true;
    });
    // A camera that is in no group has no element GUID: its channel names it.
    if (alarm.objectGuid.empty()) {
        alarm.objectGuid = channel.guid;
    }
    alarm.objectType = av::kObjectCamera;
    // The name falls back separately from the GUID: an element with an empty name keeps its GUID
    // but shows the channel's name.
    alarm.objectName = elementName.empty() ? channel.name : elementName;
    alarm.deviceGuid = device.guid;
    alarm.deviceCategory = device.category;
    alarm.deviceName = device.alias;
    alarm.channelGuid = channel.guid;
    alarm.presetNo = preset;
    alarm.ruleId = ruleId;
    alarm.tempAlarmType = MeasuredItem(condition);

    const AlarmPictureRow picture = SavePicture(config, alarm.guid, channel, device, ms, preset, ruleId);
    // The alarm and its picture row are passed together, also when the picture failed, so the
    // reason for a missing picture is stored with the alarm.
    if (!m_alarms.Insert(alarm, {picture})) {
        // Nothing was stored, so nothing is told: the clients see what the
        // alarm log lists. The file has no row and goes at the next start.
        LOG(ERROR) << "Failed to store an alarm. [alarm-" << alarm.guid << "] [channel-" << channel.guid << "]";
        if (picture.stored()) {
            // The error code overload keeps a failed removal from throwing.
            std::error_code ec;
            fs::remove(fs::path(config.root) / picture.storageKey, ec);
        }
        return;
    }
    // Counts stored alarms only.
    ++m_raised;

    // Worked out once, so that both pushes go to the same audience.
    const CPushHub::Audience audience = m_access.AudienceOf({alarm.objectGuid, channel.guid, device.guid});
    // This message names the picture by its GUID; the one after it carries the same GUID with the
    // picture id or the failure code, so the order lets a client match the two.
    m_pushes.Push(PushEnvelope(MessageOf(alarm, {"2-" + picture.guid})), false, audience);

    auto image = std::make_shared<protocol::AlarmImageNotifyData>();
    image->imageInfo.guid = picture.guid;
    image->imageInfo.alarmGuid = alarm.guid;
    // The field carries the picture id; it is empty when nothing was saved, and `code` then tells
    // why.
    image->imageInfo.url = picture.stored() ? picture.pictureId : std::string();
    image->imageInfo.code = picture.code;
    m_pushes.Push(PushEnvelope(image), false, audience);
}

void CAlarmEngine::DeviceWentOffline(const DeviceRow& device, std::int64_t ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const ChannelRow& channel : m_devices.Channels(device.guid)) {
        const std::string prefix = channel.guid + "/";
        // The map is sorted, so all keys of a channel follow one another from lower_bound on, and
        // the loop ends at the first key with another prefix. The slash at the end of the prefix
        // keeps a longer GUID with the same beginning from matching.
        for (auto it = m_levels.lower_bound(prefix); it != m_levels.end() && it->first.compare(0, prefix.size(), prefix) == 0;) {
            it = m_levels.erase(it);
        }
    }
    const Config config = ReadConfig();
    AlarmRow alarm;
    alarm.guid = Base::GuidUtil::CreateGuid();
    alarm.eventType = av::kEventDeviceOffline;
    alarm.alarmState = av::kAlarmStateRaised;
    alarm.occurTime = ms / 1000;
    alarm.receiveTime = alarm.occurTime;
    alarm.detail = OfflineDetail(config.language, device.alias);
    // The alarm is about the device as a whole, so object and device are the same here.
    alarm.objectGuid = device.guid;
    alarm.objectType = av::kObjectDevice;
    alarm.objectName = device.alias;
    alarm.deviceGuid = device.guid;
    alarm.deviceCategory = device.category;
    alarm.deviceName = device.alias;
    // The levels are already gone at this point and stay forgotten even if the alarm cannot be
    // stored.
    if (!m_alarms.Insert(alarm, {})) {
        LOG(ERROR) << "Failed to store an offline alarm. [device-" << device.guid << "]";
        return;
    }
    ++m_raised;
    // The image list is empty and no "alarmImage" follows, as there is no picture row to name.
    m_pushes.Push(PushEnvelope(MessageOf(alarm, {})), false, m_access.AudienceOf(AccessGuidsOf(m_store, device.guid)));
}

std::uint64_t CAlarmEngine::raisedForTesting() const
{
    // Waits for a running tick, so the count includes all alarms of that tick.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_raised;
}

std::size_t CAlarmEngine::levelsForTesting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Between ticks this can fall below the number last evaluated, because a device going offline
    // removes its entries at once.
    return m_levels.size();
}

} // namespace caddon
