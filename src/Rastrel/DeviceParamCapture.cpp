/*
 * Fills the info block of an offline picture with a thermometry device's settings, read through
 * MIXEP queries and the quarrin wrappers. fillDeviceParams does the full read, from temperature
 * control and rules to the calibration file; applyFrameParams then refreshes the values that
 * belong to one frame. The queries are independent, so one that fails leaves its fields as they
 * were. The block points into buffers held by the KeepAlive list, which must live as long as the
 * block is used.
 */
#include "src/Rastrel/DeviceParamCapture.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <easylogging++.h>

#include "platform/Base/CodePage.h"
#include "platform/Dravex/Dravex.h"
#include "platform/Quarrin/AgcParamKeldaWraper.h"
#include "platform/Quarrin/ThermometryBasicParamKeldaWraper.h"
#include "src/Rastrel/RecorderUtil.h"
#include "src/Rastrel/StreamParser.h"

namespace Rastrel {

namespace {

// One calibration download at a time: two pictures of one device share the
// file name, and one must not delete the other's file.
std::mutex g_calibrationMutex;

// Range texts by the device's range index, used when the wrapper's text does not split. Index 1
// gives -20 and 150; the empty text at index 0 gives no range.
const char* const kRanges[10] = {"", "-20~150", "0~550", "0-650", "-40-150", "0~1200", "-20-120", "20~350",
                                 "20~45", "30~45"};

// The rules record (MIXEP_GET_THERMOMETRY_RULES, MIXEP_RULES_SIZE bytes)
// holds MIXEP_RULE_COUNT entries of MIXEP_RULE_ENTRY_SIZE bytes from
// kFirstEntry; offsets below are within one entry.
namespace rule_entry {
constexpr std::size_t kFirstEntry = 8;
constexpr std::size_t kEnabled = 0;          // byte
constexpr std::size_t kRuleId = 1;           // byte
constexpr std::size_t kDistance = 2;         // uint16, in the unit at kDistanceUnit
constexpr std::size_t kEmissivity = 4;       // float
constexpr std::size_t kDistanceUnit = 8;     // byte
constexpr std::size_t kReflectiveEnable = 11; // byte
constexpr std::size_t kReflectiveTemp = 12;  // float
constexpr std::size_t kName = 16;            // local 8-bit text, NUL-terminated
constexpr std::size_t kNameWidth = 95;
constexpr std::size_t kKind = 111;           // byte: 0 point, 1 polygon, 2 line
constexpr std::size_t kPointX = 112;         // float, the position of a point rule
constexpr std::size_t kPointY = 116;         // float
constexpr std::size_t kRegion = 120;         // the region, laid out as below
// 16 + 95 = 111, so a name that fills its field without a NUL still ends just before the kind
// byte.
static_assert(kName + kNameWidth <= kKind, "the name ends before the kind byte");
} // namespace rule_entry

// A rule entry's region: uint32 count, then x/y float pairs.
namespace rule_region {
constexpr std::size_t kCount = 0;
constexpr std::size_t kFirstX = 4;
constexpr std::size_t kFirstY = 8;
constexpr std::size_t kPointSize = 8;
// The last float copyRule can read is the y of the tenth point, which ends at 120 + 8 + 8 * 9 + 4
// = 204 bytes into the entry.
static_assert(rule_entry::kRegion + kFirstY + kPointSize * (OFFLINE_RULE_MAX_POINTS - 1) + sizeof(float) <=
                  MIXEP_RULE_ENTRY_SIZE,
              "ten region points fit in a rule entry");
} // namespace rule_region

static_assert(rule_entry::kFirstEntry + MIXEP_RULE_COUNT * MIXEP_RULE_ENTRY_SIZE <= MIXEP_RULES_SIZE,
              "the rule entries fit in the rules record");

// Copies bytes instead of casting the pointer, because a record offset need not be aligned for T.
// The value is taken in the host's byte order, and the caller must keep off + sizeof(T) inside the
// record.
template <typename T>
T get(const std::uint8_t* rec, std::size_t off)
{
    T v;
    std::memcpy(&v, rec + off, sizeof(T));
    return v;
}

template <typename T>
void set(void* base, std::size_t off, T v)
{
    std::memcpy(static_cast<std::uint8_t*>(base) + off, &v, sizeof(T));
}

// Runs one query whose condition is passed as a buffer. The output is cleared first, so nothing
// from an earlier query in the same buffer survives, and then its size goes into the first four
// bytes; size must therefore be at least 4.
bool getStd(int userId, unsigned command, void* cond, std::uint32_t condSize, std::uint8_t* out, std::uint32_t size)
{
    std::memset(out, 0, size);
    set<std::uint32_t>(out, 0, size);
    MIXEP_STD_CONFIG req;
    req.condBuffer = cond;
    req.condSize = condSize;
    req.outBuffer = out;
    req.outSize = size;
    if (MIXEP_GetSTDConfig(userId, command, &req))
        return true;
    (void)MIXEP_GetLastError(); // each query is independent; its failure only leaves its part
    return false;
}

bool getStdChannel(int userId, unsigned command, int channel, std::uint8_t* out, std::uint32_t size)
{
    std::int32_t cond = channel;
    return getStd(userId, command, &cond, sizeof(cond), out, size);
}

// Counterpart of getStd for commands that take the channel as an argument instead of a condition
// buffer; the output is prepared in the same way.
bool getDvr(int userId, unsigned command, int channel, std::uint8_t* out, std::uint32_t size)
{
    std::memset(out, 0, size);
    set<std::uint32_t>(out, 0, size);
    unsigned returned = 0;
    if (MIXEP_GetDVRConfig(userId, command, channel, out, size, &returned))
        return true;
    (void)MIXEP_GetLastError();
    return false;
}

// A coordinate in thousandths of the picture from the device's fraction. A
// value outside the 16-bit range (or not a number) has no coordinate: it is
// held at the nearest end rather than converted, which is undefined.
std::uint16_t toThousandths(float fraction)
{
    const float v = fraction * 1000;
    // Written as a negated test so that NaN, for which the comparison is false, ends here together
    // with zero and negative values.
    if (!(v > 0))
        return 0;
    if (v >= 65535.0f)
        return 65535;
    // The fraction is cut off, not rounded: 0.12345 becomes 123.
    return static_cast<std::uint16_t>(v);
}

// Distance in the device's unit to metres; an unknown unit is taken as metres.
float toMetres(std::uint16_t value, int unit)
{
    // A value of 250 gives 2.5 with unit 2 and stays 250 with an unknown unit.
    switch (unit) {
    case 1:
        return static_cast<float>(value * 0.3048);
    case 2:
        return static_cast<float>(value * 0.01);
    default:
        return static_cast<float>(value);
    }
}

// "lo~hi" into two numbers; only a split into exactly two pieces counts.
bool splitRange(const std::string& text, float& low, float& high)
{
    // "-20~150" gives -20 and 150, while text with no "~" or with two is refused and leaves both
    // outputs untouched. A piece that does not start with a number reads as 0.
    const std::size_t t = text.find('~');
    if (t == std::string::npos || text.find('~', t + 1) != std::string::npos)
        return false;
    low = std::strtof(text.substr(0, t).c_str(), nullptr);
    high = std::strtof(text.substr(t + 1).c_str(), nullptr);
    return true;
}

std::string boundedText(const std::uint8_t* rec, std::size_t off, std::size_t width)
{
    const char* p = reinterpret_cast<const char*>(rec + off);
    // The length stops at width, so a field filled to its end without a NUL is not read beyond it.
    return std::string(p, strnlen(p, width));
}

// Passes the calibration data through a temporary file: the SDK writes it, Qt reads it into
// memory, and it is then deleted. When the download or the open fails, info keeps its calibration
// fields unchanged. The lock is held for the whole download, so other callers wait that long.
void loadCalibrationFile(OFFLINE_PIC_INFO_V2& info, int userId, const std::string& ident, KeepAlive& keep)
{
    std::lock_guard<std::mutex> lock(g_calibrationMutex);
    const std::string path = calibrationFilePath(ident);
    const QString qpath = QString::fromStdString(path);
    QDir().mkpath(QFileInfo(qpath).path());
    // Removes what an earlier run may have left, so that old bytes cannot be taken for this
    // download.
    QFile::remove(qpath);
    // The SDK gets the path in the local code page, while the Qt calls use the QString made from
    // the UTF-8 text.
    if (downloadCalibrationFile(Base::UTF8ToLocal(path), userId) != 0)
        return;
    QFile file(qpath);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        auto buffer = std::make_shared<std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
        // info stores only a raw pointer to the bytes; this shared reference keeps them alive
        // after the function returns.
        keep.push_back(buffer);
        info.calibration_file_cnt = 1;
        info.calibration_file[0].calibration_file_length = static_cast<std::uint32_t>(buffer->size());
        info.calibration_file[0].data = buffer->data();
        file.close();
    }
    QFile::remove(qpath);
}

// Adds the device's enabled rules to the lists in info, by kind. New rules go after the counts
// already there, so a fresh fill needs those counts to be zero. In mode 2 the rules borrow missing
// values from info.temp_ctrl_cfg, which must be filled before this call.
void fillRules(OFFLINE_PIC_INFO_V2& info, int userId, int channel)
{
    std::uint8_t cap[MIXEP_MODE_SIZE];
    if (!getStdChannel(userId, MIXEP_GET_THERMOMETRY_MODE, channel, cap, sizeof(cap)))
        return;
    // Byte 5 is looked at before byte 4: with byte 5 at 2 the mode is 2 whatever byte 4 holds.
    // Modes 0 and 3 stop here and leave the rule lists alone.
    int mode = 0;
    if (cap[5] == 1)
        mode = 3;
    else if (cap[5] == 2)
        mode = 2;
    else if (cap[4] != 0)
        mode = 1;
    if (mode != 1 && mode != 2)
        return;
    std::uint8_t cond[MIXEP_PRESET_COND_SIZE] = {};
    set<std::uint32_t>(cond, 0, MIXEP_PRESET_COND_SIZE);
    set<std::int32_t>(cond, 4, channel);
    set<std::uint16_t>(cond, 8, 1);
    std::vector<std::uint8_t> rec(MIXEP_RULES_SIZE);
    if (!getStd(userId, MIXEP_GET_THERMOMETRY_RULES, cond, sizeof(cond), rec.data(), MIXEP_RULES_SIZE))
        return;
    const TEMP_CTRL_CFG* fallback = mode == 2 ? &info.temp_ctrl_cfg : nullptr;
    // Entries are taken in the device's order, so once a kind has reached
    // OFFLINE_MAX_RULES_PER_KIND its later entries are dropped while other kinds still fill up.
    for (std::uint32_t i = 0; i < MIXEP_RULE_COUNT; ++i) {
        const std::uint8_t* e = rec.data() + rule_entry::kFirstEntry + i * MIXEP_RULE_ENTRY_SIZE;
        // An entry with id 0 is passed over even when it is enabled.
        if (e[rule_entry::kEnabled] == 0 || e[rule_entry::kRuleId] == 0)
            continue;
        OFFLINE_TEMP_RULE* rule = nullptr;
        switch (e[rule_entry::kKind]) {
        case 0:
            if (info.point_rule_num < OFFLINE_MAX_RULES_PER_KIND) {
                rule = &info.point_rule[info.point_rule_num++];
                copyRule(*rule, e, fallback);
                // A point rule has its position in fields of its own, so this must follow
                // copyRule, which writes points[0] from the region.
                rule->points[0].x = toThousandths(get<float>(e, rule_entry::kPointX));
                rule->points[0].y = toThousandths(get<float>(e, rule_entry::kPointY));
                rule->region_type = 0;
            }
            break;
        case 2:
            if (info.line_rule_num < OFFLINE_MAX_RULES_PER_KIND) {
                rule = &info.line_rule[info.line_rule_num++];
                copyRule(*rule, e, fallback);
                rule->region_type = 2;
            }
            break;
        case 1:
            if (info.polygon_rule_num < OFFLINE_MAX_RULES_PER_KIND) {
                rule = &info.polygon_rule[info.polygon_rule_num++];
                copyRule(*rule, e, fallback);
                // Polygons get type 1 or 4 by their shape; points and lines have the fixed types 0
                // and 2.
                rule->region_type = isUprightRectangle(e + rule_entry::kRegion) ? 1 : 4;
            }
            break;
        default:
            break;
        }
    }
}

} // namespace

// Builds the temporary file's path from the device's ident. Only ASCII letters, digits, ".", "_"
// and "-" are kept, so no separator from the ident reaches the path: "AB/12 C" gives
// "MT_AB12C.dat". Idents that differ only in dropped characters share one file, which is why
// downloads are serialised.
std::string calibrationFilePath(const std::string& ident)
{
    std::string name;
    for (char c : ident) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
            c == '_' || c == '-';
        if (keep)
            name.push_back(c);
    }
    return applicationFolder().toStdString() + "TempCalibFile/" + "MT_" + name + ".dat";
}

// Translates one device entry into a rule; e must point to a whole entry. The region type is left
// to the caller. A null fallback means that zeros from the device are kept as they are.
void copyRule(OFFLINE_TEMP_RULE& rule, const std::uint8_t* e, const TEMP_CTRL_CFG* fallback)
{
    rule.rule_id = e[rule_entry::kRuleId];
    rule.enable = e[rule_entry::kEnabled];
    rule.reflective_enable = e[rule_entry::kReflectiveEnable];
    std::memset(rule.name, 0, sizeof(rule.name));
    const std::string utf8 = Base::LocalToUTF8(boundedText(e, rule_entry::kName, rule_entry::kNameWidth));
    // The copy is limited to the field's size, and a name that fills the field has no closing NUL.
    std::memcpy(rule.name, utf8.data(), std::min(utf8.size(), sizeof(rule.name)));
    rule.emissivity = get<float>(e, rule_entry::kEmissivity);
    rule.distance = toMetres(get<std::uint16_t>(e, rule_entry::kDistance), e[rule_entry::kDistanceUnit]);
    rule.reflective_temp = get<float>(e, rule_entry::kReflectiveTemp);
    const std::uint8_t* region = e + rule_entry::kRegion;
    const std::uint32_t count = get<std::uint32_t>(region, rule_region::kCount);
    // An entry holds at most 10 points; a larger count is cut there.
    const std::uint32_t n = std::min<std::uint32_t>(count, OFFLINE_RULE_MAX_POINTS);
    rule.point_num = n;
    for (std::uint32_t i = 0; i < n; ++i) {
        rule.points[i].x = toThousandths(get<float>(region, rule_region::kFirstX + rule_region::kPointSize * i));
        rule.points[i].y = toThousandths(get<float>(region, rule_region::kFirstY + rule_region::kPointSize * i));
    }
    // Zero counts as not set: a rule with distance 0 takes the device-wide distance, while one
    // with distance 5 keeps it.
    if (fallback) {
        if (rule.reflective_temp == 0)
            rule.reflective_temp = fallback->reflect_temp;
        if (rule.distance == 0)
            rule.distance = fallback->distance;
        if (rule.emissivity == 0)
            rule.emissivity = fallback->emission_ratio;
    }
}

bool isUprightRectangle(const std::uint8_t* region)
{
    if (get<std::uint32_t>(region, rule_region::kCount) != 4)
        return false;
    float x[4], y[4];
    for (std::size_t i = 0; i < 4; ++i) {
        x[i] = get<float>(region, rule_region::kFirstX + rule_region::kPointSize * i);
        y[i] = get<float>(region, rule_region::kFirstY + rule_region::kPointSize * i);
    }
    return y[0] - y[1] <= 0.0001f && y[2] - y[3] <= 0.0001f && x[0] - x[3] <= 0.0001f && x[1] - x[2] <= 0.0001f;
}

// Starts a download to path and polls it on the calling thread until it finishes, fails or runs
// out of time. Returns 0 on success, otherwise the SDK's error code, or -1 when the SDK reports
// none.
std::int32_t downloadCalibrationFile(const std::string& path, int userId, const DownloadTiming& timing)
{
    // A failure whose error code is 0 becomes -1, because callers take 0 for success.
    const auto failure = [](unsigned error) { return error != 0 ? static_cast<std::int32_t>(error) : -1; };
    const int handle = MIXEP_StartDownload(userId, MIXEP_DOWNLOAD_CALIBRATION_FILE, nullptr, 0, path.c_str());
    if (handle == -1) {
        const unsigned error = MIXEP_GetLastError();
        LOG(DEBUG) << "Failed to start calibration download. [" << error << "]";
        return failure(error);
    }
    // The steady clock keeps the timeout right when the system time is changed during the
    // download.
    const auto deadline = std::chrono::steady_clock::now() + timing.timeout;
    int progress = 0;
    std::int32_t result = -1;
    for (;;) {
        const int state = MIXEP_GetDownloadState(handle, &progress);
        if (state == MIXEP_DOWNLOAD_STATE_ERROR) {
            const unsigned error = MIXEP_GetLastError();
            LOG(DEBUG) << "Failed to read calibration download state. [" << error << "]";
            result = failure(error);
            break;
        }
        // Progress 100 is enough even if the state has not changed yet. This comes before the
        // deadline test, so a download found complete at the last poll still succeeds.
        if (state == MIXEP_DOWNLOAD_STATE_FINISHED || progress == 100) {
            LOG(DEBUG) << "Calibration download finished. [" << path << "]";
            result = 0;
            break;
        }
        if (state == MIXEP_DOWNLOAD_STATE_FAILED || state == MIXEP_DOWNLOAD_STATE_NETWORK_FAILED) {
            const unsigned error = MIXEP_GetLastError();
            LOG(DEBUG) << "Failed to download calibration file. [" << state << "][" << error << "]";
            result = failure(error);
            break;
        }
        // Progress above 100 is not a valid percentage and ends the polling as a failure, just as
        // the timeout does.
        if (progress > 100 || std::chrono::steady_clock::now() >= deadline) {
            const unsigned error = MIXEP_GetLastError();
            LOG(DEBUG) << "Calibration download poll ended. [" << progress << "][" << error << "]";
            result = failure(error);
            break;
        }
        // The device needs time to send: poll at a steady pace, not in a spin.
        std::this_thread::sleep_for(timing.pollInterval);
    }
    // Each way out of the loop is a break, so a started download is stopped here exactly once; the
    // early return above has no handle to stop.
    MIXEP_StopDownload(handle);
    return result;
}

// Reads the device's settings part by part. The order matters in two places: the temperature
// control values come before the rules that may borrow them, and the serial number comes before
// the calibration file named after it. Buffers that info points to are added to keep.
void fillDeviceParams(OFFLINE_PIC_INFO_V2& info, int userId, int channel, KeepAlive& keep)
{
    info.has_temp_info_flag = 1;
    // Stands unless the AGC query below succeeds and replaces it with byte 151 of its record.
    info.temp_cfg_word[0] = 13;
    int rangeIndex = -1;
    TEMP_CTRL_CFG& body = info.temp_ctrl_cfg;
    // Several byte fields are written through b by offset, so a change to the layout of
    // TEMP_CTRL_CFG has to be carried over to these numbers.
    auto* b = reinterpret_cast<std::uint8_t*>(&body);

    std::uint8_t rec[MIXEP_BASICPARAM_SIZE];
    if (getStdChannel(userId, MIXEP_GET_THERMOMETRY_BASICPARAM, channel, rec, sizeof(rec))) {
        b[3] = rec[7];
        rangeIndex = rec[7];
        b[4] = rec[8];
        const int unit = rec[16];
        b[9] = rec[16];
        body.emission_ratio = get<float>(rec, 12);
        body.enviro_temp = static_cast<float>(get<std::int32_t>(rec, 40));
        body.humidity_temp = static_cast<float>(rec[17]);
        body.correct_temp = static_cast<float>(get<std::int32_t>(rec, 44));
        body.reflect_temp = get<float>(rec, 52);
        float distance = toMetres(get<std::uint16_t>(rec, 50), unit);
        // A zero distance is stored as 100, so after a successful query the fallback in copyRule
        // has a non-zero distance to give.
        body.distance = distance == 0 ? 100.0f : distance;
        // The three lowest bits of byte 48 are spread over three bytes: a value of 5 sets bytes 49
        // and 45 to 1 and byte 41 to 0.
        b[49] = rec[48] & 1;
        b[41] = (rec[48] >> 1) & 1;
        b[45] = (rec[48] >> 2) & 1;
        body.color_info.color_type = rec[20];
        body.color_info.high_temperature = static_cast<float>(get<std::int32_t>(rec, 24));
        body.color_info.low_temperature = static_cast<float>(get<std::int32_t>(rec, 28));
        b[9] = 0; // the distance is stored in metres
    }
    {
        quarrin::ThermometryBasicParamKeldaWraper wrapper;
        // Asked separately from the query above, so it can take effect when that one fails; with
        // another mode the byte keeps its value.
        if (wrapper.init(userId, channel) && wrapper.get_value(quarrin::kdistanceMode, "") == "selfAdapt")
            b[10] = 1;
    }

    // An index of -1 means the first query failed; for that and for 255 the range fields stay as
    // they are. Otherwise the wrapper's text comes first and the table second: index 7 without a
    // usable wrapper text gives 20 and 350.
    if (rangeIndex != -1 && rangeIndex != 255) {
        float low = 0, high = 0;
        bool found = false;
        quarrin::ThermometryBasicParamKeldaWraper wrapper;
        if (wrapper.init(userId, channel))
            found = splitRange(wrapper.get_TempRange(), low, high);
        if (!found && rangeIndex < 10)
            found = splitRange(kRanges[rangeIndex], low, high);
        if (found) {
            info.temp_ctrl_cfg_ex.temprange_low_temperature = low;
            info.temp_ctrl_cfg_ex.temprange_high_temperature = high;
        }
    }

    // Must come after temp_ctrl_cfg is filled, because rules in mode 2 copy from it.
    fillRules(info, userId, channel);

    {
        std::vector<std::uint8_t> agc(MIXEP_AGC_CFG_SIZE);
        if (getDvr(userId, MIXEP_GET_AGC_CFG, channel, agc.data(), MIXEP_AGC_CFG_SIZE))
            info.temp_cfg_word[0] = agc[151];
        quarrin::AgcParamKeldaWraper wrapper;
        if (wrapper.init(userId, channel)) {
            const quarrin::AgcParam p = wrapper.getAGCParam();
            // The mode field is filled as two separate bytes, mode first and mode2 after it.
            auto* mode = reinterpret_cast<std::uint8_t*>(&info.agc_param.tempagcMode);
            mode[0] = p.mode;
            mode[1] = p.mode2;
            info.agc_param.HighTemperature = p.highTemperature;
            info.agc_param.LowTemperature = p.lowTemperature;
        }
    }

    info.has_device_info_flag = 1;
    std::string ident;
    {
        std::uint8_t dev[MIXEP_DEVICECFG_SIZE];
        // If this query fails, ident stays empty and the calibration file is named "MT_.dat".
        if (getDvr(userId, MIXEP_GET_DEVICECFG, channel, dev, sizeof(dev))) {
            std::memset(info.device_info.device_name, 0, sizeof(info.device_info.device_name));
            std::memset(info.device_info.serial_number, 0, sizeof(info.device_info.serial_number));
            // The name may run to the end of the record, but at most 48 bytes of it are copied
            // below.
            const std::string name = boundedText(dev, 140, MIXEP_DEVICECFG_SIZE - 140);
            ident = boundedText(dev, 44, 48);
            std::memcpy(info.device_info.device_name, name.data(), std::min<std::size_t>(name.size(), 48));
            std::memcpy(info.device_info.serial_number, ident.data(), std::min<std::size_t>(ident.size(), 48));
        }
    }

    info.has_calibration_info_flag = 1;
    std::string stripped;
    for (char c : ident) {
        if (c != '/')
            stripped.push_back(c);
    }
    loadCalibrationFile(info, userId, stripped, keep);

    info.has_extend_info_flag = 1;
    // A second query of the same record, so this part can be filled even if the first one failed.
    if (getStdChannel(userId, MIXEP_GET_THERMOMETRY_BASICPARAM, channel, rec, sizeof(rec))) {
        info.offline_extend_info.has_general_info_flag = 1;
        const float transmittance = get<float>(rec, 64);
        // A transmittance of 0 is stored as 1. These fields too are written by byte offset and
        // depend on the layout of general_info.
        set<float>(&info.general_info, 148, transmittance == 0 ? 1.0f : transmittance);
        set<float>(&info.general_info, 228, get<float>(rec, 68));
        set<std::uint32_t>(&info.general_info, 144, 1);
    }
}

// Brings an info block up to date for one frame. It expects the rule lists to be filled already,
// since it rewrites their reflective temperatures. The capture time is set even if the device
// query fails; everything after that query is then left alone.
void applyFrameParams(OFFLINE_PIC_INFO_V2& info, int userId, int channel, const FrameInfo& frame)
{
    if (frame.header)
        info.device_info.capture_time = toTimeT(frame.header->SysTime);
    std::uint8_t rec[MIXEP_BASICPARAM_SIZE];
    if (!getStdChannel(userId, MIXEP_GET_THERMOMETRY_BASICPARAM, channel, rec, sizeof(rec)))
        return;
    TEMP_CTRL_CFG& body = info.temp_ctrl_cfg;
    body.enviro_temp = static_cast<float>(get<std::int32_t>(rec, 40));
    body.humidity_temp = static_cast<float>(rec[17]);
    body.reflect_temp = get<float>(rec, 52);

    std::int32_t environment = 0, humidity = 0;
    if (frame.payload && !frame.payload->empty()) {
        SyncPattern marker;
        marker.setPattern({0xDD, 0xCC, 0xBB, 0xAA});
        const std::vector<std::uint8_t>& p = *frame.payload;
        // Looks for the marker bytes DD CC BB AA in the payload. At least 40 bytes must remain
        // from the start of the marker before the values at 16 and 20 are read; otherwise both
        // stay 0 and count as missing.
        const std::int64_t at = marker.find(p.data(), p.size());
        if (at >= 0 && p.size() - static_cast<std::size_t>(at) >= 40) {
            environment = get<std::int32_t>(p.data(), static_cast<std::size_t>(at) + 16);
            humidity = get<std::int32_t>(p.data(), static_cast<std::size_t>(at) + 20);
        }
    }
    // Each value is taken from the device first, then from the frame in thousandths, then from a
    // fixed default. A device value of 0 with 23500 in the frame gives 23.5, and with 0 in both it
    // gives 25.
    if (body.enviro_temp == 0 && environment != 0)
        body.enviro_temp = static_cast<float>(environment * 0.001);
    if (body.humidity_temp == 0 && humidity != 0)
        body.humidity_temp = static_cast<float>(humidity * 0.001);
    if (body.enviro_temp == 0)
        body.enviro_temp = 25.0f;
    if (body.humidity_temp == 0)
        body.humidity_temp = 60.0f;
    // Comes last of the three, because it falls back to the air temperature already settled above.
    if (body.reflect_temp == 0)
        body.reflect_temp = body.enviro_temp;

    // Rules without a reflective temperature of their own follow this frame's air temperature,
    // which also replaces a value copyRule took from its fallback. The second bound keeps the loop
    // inside the array if the count is too large.
    const auto refresh = [&](OFFLINE_TEMP_RULE* rules, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count && i < OFFLINE_MAX_RULES_PER_KIND; ++i) {
            if (rules[i].reflective_enable == 0)
                rules[i].reflective_temp = body.enviro_temp;
        }
    };
    refresh(info.point_rule, info.point_rule_num);
    refresh(info.line_rule, info.line_rule_num);
    refresh(info.polygon_rule, info.polygon_rule_num);
}

} // namespace Rastrel
