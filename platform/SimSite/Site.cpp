/*
 * Turns a JSON site description into a snapshot of simulated devices, channels, serial ports and
 * timed events, and answers queries about it for the current clock time. Parsing builds a complete
 * SiteData aside and hands it over only on success; install swaps it in under m_mutex, and data()
 * gives readers a shared snapshot that outlives later swaps. Queries replay the sorted timeline up
 * to now and lay records from State over the described values, so logins, activations and changed
 * parameters leave the description itself alone. The default file is loaded on first use.
 */
#include "platform/SimSite/Site.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>

#include <json/reader.h>

#include "platform/Base/Encrypt.h"
#include "platform/Base/FileUtil.h"
#include "platform/SimSite/State.h"

namespace simsite {

namespace {

// Folds each byte in with an xor before the multiply, in wrapping 64-bit arithmetic. Reading the
// text as unsigned char keeps bytes above 127 from being sign-extended into the upper bits.
// calibrationBytes seeds its generator from the result, so changing a constant changes the bytes
// made for a given seed.
std::uint64_t fnv1a(const std::string& text)
{
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Advances the caller's state by a fixed step and returns a mixed copy of it. The shifts and
// multiplications touch only z, so the sequence depends on the start state alone and can be
// repeated.
std::uint64_t splitmix(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Accepts a unit as a number, passed on as it stands, or as lower-case text matched exactly:
// "feet" gives 1, "cm" gives 2 and unmatched text such as "m" gives 0. An array or object makes
// asString throw, which the callers of the parsers catch.
int distanceUnitOf(const Json::Value& v)
{
    if (v.isInt())
        return v.asInt();
    const std::string u = v.asString();
    if (u == "ft" || u == "foot" || u == "feet")
        return 1;
    if (u == "cm" || u == "centimetre")
        return 2;
    return 0;
}

// Takes a number or a text like distanceUnitOf. Unmatched text gives 0, which ruleStatistics
// measures as a point.
int ruleTypeOf(const Json::Value& v)
{
    if (v.isInt())
        return v.asInt();
    const std::string t = v.asString();
    if (t == "area" || t == "polygon")
        return 1;
    if (t == "line")
        return 2;
    return 0;
}

// Lays the members found in b over p, a by-value copy that supplies the defaults. The site file is
// read over BasicParams() and a State record over the channel's own values, so a record holding
// just "emissivity" changes that field and keeps the rest. A value that cannot be converted
// throws: parseSite then refuses the file, while Site::basicParams ignores the record.
BasicParams parseBasic(const Json::Value& b, BasicParams p)
{
    if (!b.isObject())
        return p;
    p.rangeIndex = b.get("rangeIndex", p.rangeIndex).asInt();
    p.temperatureUnit = b.get("temperatureUnit", p.temperatureUnit).asInt();
    // Tested first because distanceUnitOf reads a missing value as 0, which would overwrite the
    // unit already in p.
    if (b.isMember("distanceUnit"))
        p.distanceUnit = distanceUnitOf(b["distanceUnit"]);
    p.humidity = b.get("humidity", p.humidity).asInt();
    p.emissivity = b.get("emissivity", p.emissivity).asFloat();
    p.environment = b.get("environment", p.environment).asInt();
    p.correction = b.get("correction", p.correction).asInt();
    p.reflective = b.get("reflective", p.reflective).asFloat();
    p.reflectiveEnabled = b.get("reflectiveEnabled", p.reflectiveEnabled).asBool();
    p.distance = b.get("distance", p.distance).asInt();
    p.colorType = b.get("colorType", p.colorType).asInt();
    p.highTemperature = b.get("high", p.highTemperature).asInt();
    p.lowTemperature = b.get("low", p.lowTemperature).asInt();
    p.streamOverlay = b.get("streamOverlay", p.streamOverlay).asBool();
    p.pictureOverlay = b.get("pictureOverlay", p.pictureOverlay).asBool();
    p.emissivityCorrection = b.get("emissivityCorrection", p.emissivityCorrection).asBool();
    p.alert = b.get("alert", p.alert).asFloat();
    p.alarm = b.get("alarm", p.alarm).asFloat();
    p.showMax = b.get("showMax", p.showMax).asBool();
    p.showMin = b.get("showMin", p.showMin).asBool();
    p.showAverage = b.get("showAverage", p.showAverage).asBool();
    p.scale = b.get("scale", p.scale).asFloat();
    p.offset = b.get("offset", p.offset).asFloat();
    return p;
}

Scene parseScene(const Json::Value& s)
{
    Scene scene;
    if (!s.isObject())
        return scene;
    scene.background = s.get("background", scene.background).asDouble();
    scene.noise = s.get("noise", scene.noise).asDouble();
    scene.seed = s.get("seed", 1).asUInt64();
    scene.environment = s.get("environment", scene.environment).asDouble();
    scene.humidity = s.get("humidity", scene.humidity).asDouble();
    // Indexing a const Json::Value by an absent key yields a null value with nothing to iterate,
    // so a missing list needs no check. The parsers below lean on the same behaviour for nested
    // lookups such as c["streams"]["main"].
    for (const Json::Value& h : s["hotSpots"]) {
        HotSpot spot;
        spot.x = h.get("x", spot.x).asDouble();
        spot.y = h.get("y", spot.y).asDouble();
        spot.radius = h.get("radius", spot.radius).asDouble();
        spot.peak = h.get("peak", spot.peak).asDouble();
        spot.period = h.get("period", spot.period).asDouble();
        spot.phase = h.get("phase", spot.phase).asDouble();
        scene.hotSpots.push_back(spot);
    }
    return scene;
}

// Points that are not two-element arrays are left out without an error, so a rule may keep fewer
// points than written, or none. ruleStatistics chooses its way of measuring partly by the number
// that remain.
Rule parseRule(const Json::Value& r)
{
    Rule rule;
    rule.id = r.get("id", 0).asInt();
    rule.name = r.get("name", "").asString();
    rule.type = ruleTypeOf(r.get("type", 0));
    rule.enabled = r.get("enabled", true).asBool();
    for (const Json::Value& p : r["points"]) {
        if (p.isArray() && p.size() == 2)
            rule.points.push_back({p[0].asDouble(), p[1].asDouble()});
    }
    rule.emissivity = r.get("emissivity", 0).asFloat();
    rule.distance = r.get("distance", 0).asInt();
    rule.distanceUnit = r.isMember("unit") ? distanceUnitOf(r["unit"]) : 0;
    rule.reflective = r.get("reflective", 0).asFloat();
    rule.reflectiveEnabled = r.get("reflectiveEnabled", false).asBool();
    return rule;
}

Stream parseStream(const Json::Value& v)
{
    Stream st;
    if (!v.isObject())
        return st;
    st.w = v.get("w", 0).asInt();
    st.h = v.get("h", 0).asInt();
    st.fps = v.get("fps", 25).asInt();
    return st;
}

// Reads a port from a device's list or from the root's; deviceId ties it to its device and is
// empty for a root port. Without a "line" object the port keeps the default line settings of its
// type; with one, each missing member is filled in here, such as 9600 for the rate.
SerialPort parsePort(const Json::Value& p, const std::string& deviceId)
{
    SerialPort port;
    port.name = p.get("name", "").asString();
    port.present = p.get("present", true).asBool();
    port.deviceId = deviceId;
    const Json::Value& line = p["line"];
    if (line.isObject()) {
        port.line.baudRate = line.get("baudRate", 9600).asInt();
        port.line.parity = line.get("parity", 0).asInt();
        port.line.byteSize = line.get("byteSize", 8).asInt();
        port.line.stopBits = line.get("stopBits", 0).asInt();
        port.line.decoderType = line.get("decoderType", 0).asInt();
    }
    for (const Json::Value& d : p["devices"]) {
        SerialDevice dev;
        dev.decoderAddr = d.get("decoderAddr", 0).asInt();
        dev.alias = d.get("alias", "").asString();
        dev.type = d.get("type", 0).asInt();
        const Json::Value& t = d["tempParam"];
        // Copies as many values as both sides have: entries past kTempParamCount are ignored and
        // absent ones keep their default. tempParamsOf further down is stricter and wants the
        // exact count.
        for (int i = 0; i < kTempParamCount && t.isArray() && i < static_cast<int>(t.size()); ++i)
            dev.tempParam[static_cast<std::size_t>(i)] = t[i].asInt();
        port.devices.push_back(dev);
    }
    return port;
}

// Writes kind only on an exact match. The names have to agree with those eventKindText returns, as
// the two are inverses.
bool eventKindOf(const std::string& text, EventKind& kind)
{
    static const std::pair<const char*, EventKind> kKinds[] = {
        {"offline", EventKind::Offline},         {"online", EventKind::Online},
        {"streamLost", EventKind::StreamLost},   {"reconnected", EventKind::Reconnected},
        {"discoveryGone", EventKind::DiscoveryGone}, {"hotplugIn", EventKind::HotplugIn},
        {"hotplugOut", EventKind::HotplugOut},   {"alarmBurst", EventKind::AlarmBurst},
    };
    for (const auto& k : kKinds) {
        if (text == k.first) {
            kind = k.second;
            return true;
        }
    }
    return false;
}

// "+5s", "+250ms", "+2m", "+1h" from startMs, or an ISO 8601 time.
bool eventTimeOf(const std::string& at, std::int64_t startMs, std::int64_t& out)
{
    // The plus sign selects the relative form. stod reports how many characters it used, so the
    // unit starts at 1 + used: for "+1.5m" it uses 3, the unit is "m" and the offset is 1.5 *
    // 60000 = 90000 ms. A number without a unit counts as seconds.
    if (!at.empty() && at[0] == '+') {
        std::size_t used = 0;
        double n = 0;
        try {
            n = std::stod(at.substr(1), &used);
        } catch (const std::exception&) {
            return false;
        }
        const std::string unit = at.substr(1 + used);
        double factor = 0;
        if (unit == "ms")
            factor = 1;
        else if (unit == "s" || unit.empty())
            factor = 1000;
        else if (unit == "m")
            factor = 60000;
        else if (unit == "h")
            factor = 3600000;
        else
            return false;
        // stod also reads "inf", "nan" and negative numbers, hence these tests. The upper limit
        // keeps the product well inside 64 bits, so the cast below is defined.
        if (!std::isfinite(n) || n < 0 || n * factor > 1e15)
            return false;
        out = startMs + static_cast<std::int64_t>(n * factor);
        return true;
    }
    // Qt takes an ISO time without an offset as local time, so the instant then depends on the
    // machine's time zone; a trailing Z or an offset pins it down.
    const QDateTime t = QDateTime::fromString(QString::fromStdString(at), Qt::ISODateWithMs);
    if (!t.isValid())
        return false;
    out = t.toMSecsSinceEpoch();
    return true;
}

// A pair of numbers sets the range; anything else keeps the defaults of CapabilityRange and raises
// no error.
CapabilityRange parseRange(const Json::Value& v)
{
    CapabilityRange r;
    if (v.isArray() && v.size() == 2 && v[0].isNumeric() && v[1].isNumeric()) {
        r.lo = v[0].asDouble();
        r.hi = v[1].asDouble();
    }
    return r;
}

// The present flag tells a channel described with a capabilities object from one without, whatever
// the object holds. Negative limits are raised to 0, and conditions that are not text are skipped.
Capabilities parseCapabilities(const Json::Value& c)
{
    Capabilities caps;
    if (!c.isObject())
        return caps;
    caps.present = true;
    caps.normalMode = c["modes"].get("normal", false).asBool();
    caps.expertMode = c["modes"].get("expert", false).asBool();
    const Json::Value& basic = c["basicRanges"];
    caps.alert = parseRange(basic["alert"]);
    caps.alarm = parseRange(basic["alarm"]);
    caps.emissivity = parseRange(basic["emissivity"]);
    caps.reflective = parseRange(basic["reflective"]);
    caps.distance = parseRange(basic["distance"]);
    const Json::Value& scene = c["scene"];
    caps.maxPoints = std::max(0, scene.get("maxPoints", 0).asInt());
    caps.maxLines = std::max(0, scene.get("maxLines", 0).asInt());
    caps.maxAreas = std::max(0, scene.get("maxAreas", 0).asInt());
    const Json::Value& rule = c["alarmRule"];
    caps.ruleAlert = parseRange(rule["alert"]);
    caps.ruleAlarm = parseRange(rule["alarm"]);
    for (const Json::Value& cond : rule["conditions"]) {
        if (cond.isString())
            caps.conditions.push_back(cond.asString());
    }
    caps.ptz = c.get("ptz", false).asBool();
    caps.threeD = c.get("threeD", false).asBool();
    return caps;
}

// Brings the numbers into the range recordSegments needs: it divides by segmentLength, so that is
// at least 1, and it converts bitrate to an unsigned number, so that is never negative.
RecordPlan parseRecordPlan(const Json::Value& p)
{
    RecordPlan plan;
    if (!p.isObject())
        return plan;
    plan.present = true;
    plan.kind = p.get("kind", 1).asInt();
    plan.recordType = p.get("recordType", 0).asInt();
    plan.segmentLength = std::max(1, p.get("segmentLength", 3600).asInt());
    plan.daysBack = std::clamp(p.get("daysBack", 0).asInt(), 0, 3650);
    plan.bitrate = std::max<std::int64_t>(0, p.get("bitrate", 0).asInt64());
    return plan;
}

// The described presets: numbers outside 1..kMaxPresetNo and repeated
// numbers are left out; sorted by number.
std::vector<Preset> parsePresets(const Json::Value& list)
{
    // The map both sorts by number and reveals repeats. The first entry with a number wins,
    // because later ones are skipped before they reach emplace.
    std::map<int, Preset> byNo;
    if (!list.isArray())
        return {};
    for (const Json::Value& p : list) {
        if (!p.isObject())
            continue;
        Preset preset;
        preset.no = p.get("no", 0).asInt();
        if (preset.no < 1 || preset.no > kMaxPresetNo || byNo.count(preset.no))
            continue;
        preset.name = p.get("name", "").asString();
        preset.pan = p.get("pan", 0.0).asDouble();
        preset.tilt = p.get("tilt", 0.0).asDouble();
        preset.zoom = p.get("zoom", 1.0).asDouble();
        byNo.emplace(preset.no, preset);
    }
    std::vector<Preset> out;
    for (auto& entry : byNo)
        out.push_back(entry.second);
    return out;
}

// Sets present only for two whole numbers in order, so a reader can tell a given [0, 0] from none.
// A reversed pair such as [9, 3] reads as absent and is not swapped.
IntRange parseIntRange(const Json::Value& v)
{
    IntRange r;
    if (v.isArray() && v.size() == 2 && v[0].isInt() && v[1].isInt() && v[0].asInt() <= v[1].asInt()) {
        r.present = true;
        r.lo = v[0].asInt();
        r.hi = v[1].asInt();
    }
    return r;
}

std::vector<std::string> parseTexts(const Json::Value& list)
{
    std::vector<std::string> out;
    if (list.isArray()) {
        for (const Json::Value& t : list) {
            if (t.isString())
                out.push_back(t.asString());
        }
    }
    return out;
}

// A whole number is clamped into lo..hi, while a missing or different value gives fallback as it
// is. A nameLimit of 50 with bounds 1 and 32 becomes 32. Text does not throw here, unlike with get
// and asInt.
int intIn(const Json::Value& v, const char* key, int fallback, int lo, int hi)
{
    const Json::Value& x = v[key];
    return x.isInt() ? std::clamp(x.asInt(), lo, hi) : fallback;
}

// The channel's PTZ: "ptz" (the ability), "patrols", "patterns", "deicing"
// and "linkage". Numbers outside the record's limits are clamped, patrols
// numbered outside 1..255 or twice are left out.
PtzDescription parsePtz(const Json::Value& c)
{
    PtzDescription d;
    const Json::Value& a = c["ptz"];
    if (a.isObject()) {
        PtzAbility& ab = d.ability;
        ab.present = true;
        const Json::Value& presets = a["presets"];
        if (presets.isObject()) {
            ab.presetSupport = presets.get("support", false).asBool();
            // presetMax alone cannot tell a given 0 from a missing value, so whether a whole
            // number was there is kept separately.
            ab.presetMaxPresent = presets["max"].isInt();
            ab.presetMax = intIn(presets, "max", 0, 0, 65535);
            ab.presetNamesOnDevice = presets.get("namesOnDevice", false).asBool();
            ab.presetNameLimit = intIn(presets, "nameLimit", 32, 1, 32);
            for (const Json::Value& n : presets["special"]) {
                if (n.isInt())
                    ab.specialPresets.push_back(n.asInt());
            }
        }
        const Json::Value& patrols = a["patrols"];
        if (patrols.isObject()) {
            ab.patrolSupport = patrols.get("support", false).asBool();
            ab.patrolCount = intIn(patrols, "count", 0, 0, 255);
            ab.patrolPoints = parseIntRange(patrols["points"]);
            ab.patrolStay = parseIntRange(patrols["stay"]);
            ab.patrolSpeed = parseIntRange(patrols["speed"]);
        }
        const Json::Value& patterns = a["patterns"];
        if (patterns.isObject()) {
            ab.patternSupport = patterns.get("support", false).asBool();
            ab.patternLow = intIn(patterns, "low", 0, 0, 255);
            ab.patternHigh = intIn(patterns, "high", 0, 0, 255);
        }
        const Json::Value& wiper = a["wiperStatus"];
        if (wiper.isObject()) {
            ab.wiperStatusPresent = true;
            ab.wiperStatusOpt = parseTexts(wiper["opt"]);
            ab.wiperStatusAttri = parseTexts(wiper["attri"]);
        }
        const Json::Value& threeD = a["threeD"];
        if (threeD.isObject()) {
            ab.threeDDevice = threeD.get("device", false).asBool();
            ab.threeDChannel = threeD.get("channel", false).asBool();
        }
        ab.regionalExposure = a.get("regionalExposure", false).asBool();
        ab.regionalFocus = a.get("regionalFocus", false).asBool();
        ab.synchronizeFov = a.get("synchronizeFov", false).asBool();
        const Json::Value& deicing = a["deicing"];
        if (deicing.isObject()) {
            ab.deicing = deicing.get("support", false).asBool();
            ab.deicingPowerMode = deicing.get("powerMode", ab.deicingPowerMode).asString();
        }
    }
    // Sorts and removes repeats the way parsePresets does. A patrol whose points are all left out
    // is still kept, with an empty list.
    std::map<int, PatrolDescription> byNo;
    for (const Json::Value& p : c["patrols"]) {
        if (!p.isObject())
            continue;
        PatrolDescription patrol;
        patrol.no = p.get("no", 0).asInt();
        if (patrol.no < 1 || patrol.no > 255 || byNo.count(patrol.no))
            continue;
        for (const Json::Value& pt : p["points"]) {
            if (!pt.isObject())
                continue;
            PatrolPointDescription point;
            point.preset = intIn(pt, "preset", 0, 0, 65535);
            point.stay = intIn(pt, "stay", 0, 0, 65535);
            point.speed = intIn(pt, "speed", 0, 0, 255);
            patrol.points.push_back(point);
        }
        byNo.emplace(patrol.no, patrol);
    }
    for (auto& entry : byNo)
        d.patrols.push_back(entry.second);
    const Json::Value& patterns = c["patterns"];
    if (patterns.isObject()) {
        // This range belongs to the channel and is separate from the one in the ability above. A
        // missing end reads as 0, which fails the test below either way: as the low end it is
        // under 1, and as the high end it is under the low one.
        d.patternLow = intIn(patterns, "low", 0, 0, 255);
        d.patternHigh = intIn(patterns, "high", 0, 0, 255);
        d.patternsPresent = d.patternLow >= 1 && d.patternLow <= d.patternHigh;
    }
    // For a missing key, get supplies false, the type test passes and the lookup yields a null
    // that reads as false. A value of another type, such as 1 or a text, gives false as well and
    // does not throw.
    d.deicing = c.get("deicing", false).isBool() && c["deicing"].asBool();
    d.linkage = c.get("linkage", false).isBool() && c["linkage"].asBool();
    return d;
}

// Hands each part of the channel's object to the parser for it. The camera values are not set
// here, because they depend on the device's category and its other channels; fillCameraValues adds
// them once the channel list is complete. Sensor sizes are taken as written and checked by the
// caller.
Channel parseChannel(const Json::Value& c)
{
    Channel ch;
    ch.raw = c;
    ch.no = c.get("no", 1).asInt();
    ch.guid = c.get("guid", "").asString();
    ch.name = c.get("name", "").asString();
    ch.kind = c.get("kind", "thermal").asString();
    ch.zeroChannel = c.get("zeroChannel", false).asBool();
    ch.mainStream = parseStream(c["streams"]["main"]);
    ch.subStream = parseStream(c["streams"]["sub"]);
    ch.sensorW = c["sensor"].get("w", 0).asInt();
    ch.sensorH = c["sensor"].get("h", 0).asInt();
    ch.distanceMode = c.get("distanceMode", "").asString();
    const Json::Value& agc = c["agc"];
    ch.agc.mode = agc.get("mode", 0).asInt();
    ch.agc.mode2 = agc.get("mode2", 0).asInt();
    ch.agc.hi = agc.get("hi", 0).asFloat();
    ch.agc.lo = agc.get("lo", 0).asFloat();
    ch.basic = parseBasic(c["basic"], BasicParams());
    // A rangeIndex on the channel itself wins over the one inside "basic", which has just been
    // read and serves as the default.
    ch.basic.rangeIndex = c.get("rangeIndex", ch.basic.rangeIndex).asInt();
    ch.roiMode = c.get("roiMode", 0).asInt();
    ch.recordPlan = parseRecordPlan(c["recordPlan"]);
    const Json::Value& rules = c["rules"];
    if (rules.isObject()) {
        for (const std::string& preset : rules.getMemberNames()) {
            // The key is a preset number held as text. atoi gives 0 for a key that does not start
            // with a number, and keys giving the same number share one list, to which their rules
            // are appended.
            std::vector<Rule>& list = ch.rules[std::atoi(preset.c_str())];
            for (const Json::Value& r : rules[preset])
                list.push_back(parseRule(r));
        }
    }
    const Json::Value& alarmRules = c["alarmRules"];
    if (alarmRules.isObject()) {
        for (const std::string& preset : alarmRules.getMemberNames()) {
            std::vector<AlarmRule>& list = ch.alarmRules[std::atoi(preset.c_str())];
            for (const Json::Value& r : alarmRules[preset]) {
                if (!r.isObject())
                    continue;
                AlarmRule rule;
                rule.id = r.get("id", 0).asInt();
                // Keeps the condition within 0..7, the codes that conditionValue is described for.
                rule.condition = std::clamp(r.get("condition", 0).asInt(), 0, 7);
                rule.alert = r.get("alert", 0).asFloat();
                rule.alarm = r.get("alarm", 0).asFloat();
                rule.enabled = r.get("enabled", true).asBool();
                list.push_back(rule);
            }
        }
    }
    ch.presets = parsePresets(c["presets"]);
    ch.ptz = parsePtz(c);
    ch.scene = parseScene(c["scene"]);
    ch.capabilities = parseCapabilities(c["capabilities"]);
    return ch;
}

// The length each channel's text list ends up with. The default list below has exactly this many
// entries.
constexpr std::size_t kCameraTextCount = 10;

// The camera values of every channel of a device: the channel's "camera"
// numbers and "cameraInfo" texts where given, else what the device category
// and the channel kind make of it.
void fillCameraValues(Device& dev)
{
    // Number of the first thermal channel, which channels of other kinds get as their thermometry
    // channel. With a visible channel 1 and a thermal channel 2, both end up with 2; without a
    // thermal channel the value stays 0.
    int thermalNo = 0;
    for (const Channel& ch : dev.channels) {
        if (ch.kind == "thermal") {
            thermalNo = ch.no;
            break;
        }
    }
    for (Channel& ch : dev.channels) {
        const Json::Value& c = ch.raw;
        CameraValues& v = ch.camera;
        const bool thermal = ch.kind == "thermal";
        const Json::Value& texts = c["cameraInfo"];
        if (texts.isArray()) {
            for (const Json::Value& t : texts) {
                // An entry that is not text becomes an empty one and is not skipped, so the texts
                // after it keep their positions. Entries past the limit are ignored.
                if (v.texts.size() < kCameraTextCount)
                    v.texts.push_back(t.isString() ? t.asString() : std::string());
            }
        } else {
            v.texts = {ch.name, ch.guid, ch.kind, "", "", "", ch.guid, thermal ? "1" : "0", "", ""};
        }
        v.texts.resize(kCameraTextCount);
        const bool noVideo = dev.category == Category::Pyrometer || dev.category == Category::RS485;
        // The order of the tests matters: a category without video gives 3 whatever the channel
        // says, a zero channel gives 2 even on an NVR, other NVR channels give 1 and the rest 0. A
        // deviceInfoKind in "camera" overrides the outcome.
        int kind = 0;
        if (noVideo)
            kind = 3;
        else if (ch.zeroChannel)
            kind = 2;
        else if (dev.category == Category::NVR)
            kind = 1;
        const Json::Value& cam = c["camera"];
        v.deviceInfoKind = std::clamp(cam.get("deviceInfoKind", kind).asInt(), 0, 3);
        v.highTempType = cam.get("highTempType", dev.category == Category::Pyrometer ? 1 : 0).asInt();
        v.tempDeviceType = cam.get("tempDeviceType", dev.category == Category::Pyrometer ? 1 : 0).asInt();
        v.thermalFlag = cam.get("thermalFlag", thermal ? 1 : 0).asInt();
        v.thermometryChannel = cam.get("thermometryChannel", thermal ? ch.no : thermalNo).asInt();
        v.deviceModelKind = cam.get("deviceModelKind", dev.category == Category::Dual ? 2 : 0).asInt();
    }
}

} // namespace

// Computes the recording files a plan implies for begin..end, both inclusive, without storing any.
// The files sit on a grid that starts at midnight UTC, daysBack days ago. With nowSec 100000,
// daysBack 1 and a length of 3600 the grid starts at 0, and a query from 5000 begins with the file
// 3600..7199. An absent plan or a reversed span gives an empty list.
std::vector<RecordSegment> recordSegments(const RecordPlan& plan, std::int64_t begin, std::int64_t end,
    std::int64_t nowSec, std::size_t maxSegments)
{
    std::vector<RecordSegment> segments;
    if (!plan.present || end < begin)
        return segments;
    constexpr std::int64_t kDay = 86400;
    // Rounds down to the start of the day. The remainder is made non-negative first, because %
    // keeps the sign of nowSec: for -1 it becomes 86399 and today is -86400.
    const std::int64_t today = nowSec - ((nowSec % kDay) + kDay) % kDay;
    const std::int64_t first = today - static_cast<std::int64_t>(plan.daysBack) * kDay;
    const std::int64_t length = plan.segmentLength;
    // The first file that may reach begin; files end one second before the
    // next begins, the last one at now.
    std::int64_t start = first;
    if (begin > first)
        start = first + (begin - first) / length * length;
    // Mirrors the two time limits of the loop to estimate the count. The reservation is also
    // capped, so a very wide span does not claim a huge block up front.
    const std::int64_t last = std::min(end, nowSec - 1);
    if (last >= start)
        segments.reserve(static_cast<std::size_t>(std::min<std::int64_t>(
            (last - start) / length + 1, static_cast<std::int64_t>(std::min<std::size_t>(maxSegments, 1u << 20)))));
    for (; start <= end && start < nowSec && segments.size() < maxSegments; start += length) {
        RecordSegment segment;
        segment.begin = start;
        segment.end = std::min(start + length - 1, nowSec);
        // Happens only for the file cut off at now. With nowSec 100000 and begin 100500 the grid
        // gives 97200..100000, which does not reach the query.
        if (segment.end < begin)
            continue;
        segment.size = static_cast<std::uint64_t>(plan.bitrate) * static_cast<std::uint64_t>(segment.end - segment.begin + 1);
        segments.push_back(segment);
    }
    return segments;
}


// The pointer leads into this device's own list, so it is valid only while the snapshot holding
// the device lives. The first channel with the number wins.
const Channel* Device::channel(int no) const
{
    for (const Channel& c : channels) {
        if (c.no == no)
            return &c;
    }
    return nullptr;
}

// An empty guid is ruled out so that it does not find a channel described without one.
const Channel* Device::channelByGuid(const std::string& g) const
{
    for (const Channel& c : channels) {
        if (!g.empty() && c.guid == g)
            return &c;
    }
    return nullptr;
}

// A channel of a dual device that has no presets borrows those of the first channel that has some;
// in other categories its own empty list is returned. The static empty list gives the returned
// reference something lasting to refer to when nothing fits.
const std::vector<Preset>& Device::domePresets(int no) const
{
    static const std::vector<Preset> none;
    const Channel* own = channel(no);
    if (!own)
        return none;
    if (!own->presets.empty() || category != Category::Dual)
        return own->presets;
    for (const Channel& c : channels) {
        if (!c.presets.empty())
            return c.presets;
    }
    return none;
}

const AlarmOutput* Device::alarmOutput(const std::string& g) const
{
    for (const AlarmOutput& o : alarmOutputs) {
        if (!g.empty() && o.guid == g)
            return &o;
    }
    return nullptr;
}

const SerialDevice* SerialPort::device(int decoderAddr) const
{
    for (const SerialDevice& d : devices) {
        if (d.decoderAddr == decoderAddr)
            return &d;
    }
    return nullptr;
}

// The match is exact, so "dual" is known but "Dual" gives Unknown, which the site parser accepts
// without an error. categoryText turns a known category back into the same text.
Category categoryOf(const std::string& text)
{
    if (text == "IPC")
        return Category::IPC;
    if (text == "dual")
        return Category::Dual;
    if (text == "NVR")
        return Category::NVR;
    if (text == "pyrometer")
        return Category::Pyrometer;
    if (text == "RS-485")
        return Category::RS485;
    return Category::Unknown;
}

const char* categoryText(Category category)
{
    switch (category) {
    case Category::IPC:
        return "IPC";
    case Category::Dual:
        return "dual";
    case Category::NVR:
        return "NVR";
    case Category::Pyrometer:
        return "pyrometer";
    case Category::RS485:
        return "RS-485";
    case Category::Unknown:
        break;
    }
    return "";
}

// Has to stay in step with the table in eventKindOf. Without a default case, a compiler that warns
// about unhandled enumerators can point out a kind added without a text.
const char* eventKindText(EventKind kind)
{
    switch (kind) {
    case EventKind::Offline:
        return "offline";
    case EventKind::Online:
        return "online";
    case EventKind::StreamLost:
        return "streamLost";
    case EventKind::Reconnected:
        return "reconnected";
    case EventKind::DiscoveryGone:
        return "discoveryGone";
    case EventKind::HotplugIn:
        return "hotplugIn";
    case EventKind::HotplugOut:
        return "hotplugOut";
    case EventKind::AlarmBurst:
        return "alarmBurst";
    }
    return "";
}

// Relative timeline times count from the moment of this call.
bool parseSite(const std::string& json, SiteData& out, std::string* error)
{
    return parseSite(json, Clock::nowMs(), out, error);
}

namespace {

// Does the work of parseSite and may throw on a value of the wrong type, so it is called only
// through the wrapper below. Everything is gathered in a local SiteData and moved to out as the
// last step, so a false return or an exception leaves out as it was. error may be null and is
// tested before each write.
bool parseSiteUnchecked(const std::string& json, std::int64_t startMs, SiteData& out, std::string* error)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(json.data(), json.data() + json.size(), &root, &errors) || !root.isObject()) {
        if (error)
            *error = errors.empty() ? "the site description is not a JSON object" : errors;
        return false;
    }
    SiteData data;
    // Copied before the lookups below: root is not const, and its operator[] adds a null member
    // for an absent key, which would otherwise show up in raw.
    data.raw = root;
    for (const Json::Value& d : root["devices"]) {
        Device dev;
        dev.raw = d;
        dev.id = d.get("id", "").asString();
        dev.guid = d.get("guid", "").asString();
        dev.serial = d.get("serial", "").asString().substr(0, 48);
        dev.ident = d.get("ident", "").asString();
        dev.model = d.get("model", "").asString();
        dev.firmware = d.get("firmware", "").asString();
        dev.category = categoryOf(d.get("category", "").asString());
        dev.mac = d.get("mac", "").asString();
        dev.ipv4 = d.get("ipv4", "").asString();
        dev.mask = d.get("mask", "").asString();
        dev.gateway = d.get("gateway", "").asString();
        dev.ipv6 = d.get("ipv6", "").asString();
        dev.port = d.get("port", 8000).asInt();
        dev.httpPort = d.get("httpPort", 80).asInt();
        dev.bootTime = d.get("bootTime", "").asString();
        dev.user = d.get("user", "").asString();
        dev.password = d.get("password", "").asString();
        dev.activated = d.get("activated", true).asBool();
        if (d.isMember("lockout")) {
            // An attempts value of 0 is allowed and means that countAttempt never locks the
            // device.
            dev.lockout.attempts = std::clamp(d["lockout"].get("attempts", dev.lockout.attempts).asInt(), 0, kMaxLockoutAttempts);
            dev.lockout.minutes = std::clamp(d["lockout"].get("minutes", dev.lockout.minutes).asInt(), 0, kMaxLockoutMinutes);
        }
        dev.discoverable = d.get("discoverable", true).asBool();
        dev.dhcp = d.get("dhcp", false).asBool();
        dev.supportFlags = d.get("supportFlags", 0).asInt();
        dev.statusFlags = d.get("statusFlags", 0).asInt();
        // The default of -1 marks a device without a handle; deviceByLoginHandle turns negative
        // ids away, so it is not found by one.
        dev.loginHandle = d.get("loginHandle", -1).asInt();
        dev.online = d.get("online", true).asBool();
        dev.audioEncoding = d.get("audioEncoding", 0).asInt();
        dev.voiceChannels = d.get("voiceChannels", 0).asInt();
        dev.cloudDomains = d.get("cloudDomains", "").asString();
        dev.timeOffset = d.get("timeOffset", 0).asInt();
        for (const Json::Value& o : d["alarmOutputs"]) {
            // This out hides the function's parameter inside the loop. Outputs are numbered from 1
            // in the order written.
            AlarmOutput out;
            out.no = static_cast<int>(dev.alarmOutputs.size()) + 1;
            out.guid = o.get("guid", "").asString();
            out.name = o.get("name", "").asString();
            dev.alarmOutputs.push_back(out);
        }
        for (const Json::Value& l : d["eventLog"]) {
            EventLogSeed seed;
            seed.logClass = l.get("class", "").asString();
            seed.type = l.get("type", "").asString();
            seed.user = l.get("user", "").asString();
            seed.ip = l.get("ip", "").asString();
            seed.localId = l.get("localId", "").asString();
            seed.period = l.get("period", seed.period).asInt();
            // Site::eventLog divides by the period and steps by it, so a period below 1 must not
            // get through. One bad seed refuses the whole description.
            if (!isEventLogClass(seed.logClass) || seed.type.empty() || seed.period < 1) {
                if (error)
                    *error = "eventLog seed of device " + dev.id + ": class \"" + seed.logClass + "\", type \""
                        + seed.type + "\", period " + std::to_string(seed.period)
                        + " (class Operation, Event or Other, a type and a period of at least 1 s)";
                return false;
            }
            dev.eventLog.push_back(std::move(seed));
        }
        // bootSec is the origin of the seeded event log and the earliest time it can show; without
        // a bootTime it keeps its default.
        if (!dev.bootTime.empty()) {
            const QDateTime boot = QDateTime::fromString(QString::fromStdString(dev.bootTime), Qt::ISODate);
            if (!boot.isValid()) {
                if (error)
                    *error = "bootTime \"" + dev.bootTime + "\" of device " + dev.id + " is no ISO time";
                return false;
            }
            dev.bootSec = boot.toSecsSinceEpoch();
        }
        for (const Json::Value& p : d["ports"])
            data.ports.push_back(parsePort(p, dev.id));
        dev.calibrationSeed = d.get("calibrationSeed", "").asString();
        dev.calibrationSize = d.get("calibrationSize", 2048).asInt();
        dev.calibrationDownload = d.get("calibrationDownload", "ok").asString();
        for (const Json::Value& c : d["channels"]) {
            Channel ch = parseChannel(c);
            // A side of 0 is let through, and ruleStatistics then uses a fallback size. The test
            // for the least width skips 0 for the same reason.
            if (ch.sensorW < 0 || ch.sensorH < 0 || ch.sensorW > kMaxSensorSide || ch.sensorH > kMaxSensorSide) {
                if (error)
                    *error = "channel " + std::to_string(ch.no) + " of device " + dev.id + ": sensor " +
                        std::to_string(ch.sensorW) + " x " + std::to_string(ch.sensorH) + " is out of 0.." +
                        std::to_string(kMaxSensorSide);
                return false;
            }
            if (ch.sensorW != 0 && ch.sensorW < kMinSensorWidth) {
                if (error)
                    *error = "channel " + std::to_string(ch.no) + " of device " + dev.id + ": sensor width " +
                        std::to_string(ch.sensorW) + " is below " + std::to_string(kMinSensorWidth);
                return false;
            }
            dev.channels.push_back(std::move(ch));
        }
        // Has to follow the channel loop, because it looks for a thermal channel among all of
        // them, and precede the move of dev.
        fillCameraValues(dev);
        data.devices.push_back(std::move(dev));
    }
    for (const Json::Value& p : root["ports"])
        data.ports.push_back(parsePort(p, ""));
    for (const Json::Value& e : root["timeline"]) {
        TimelineEvent ev;
        ev.target = e.get("target", "").asString();
        const std::string at = e.get("at", "").asString();
        const std::string kind = e.get("event", "").asString();
        // An unreadable time or an unknown kind refuses the whole description. An event without a
        // target is accepted, but targets() matches it to no device.
        if (!eventTimeOf(at, startMs, ev.atMs) || !eventKindOf(kind, ev.kind)) {
            if (error)
                *error = "timeline event \"" + kind + "\" at \"" + at + "\" is not understood";
            return false;
        }
        data.timeline.push_back(ev);
    }
    data.startMs = startMs;
    // Readers such as isOnline and eventLog stop at the first event past their limit, which is
    // right only in time order. The sort is stable, so events at the same instant keep the order
    // of the file: Offline followed by Online leaves the device online.
    std::stable_sort(data.timeline.begin(), data.timeline.end(),
                     [](const TimelineEvent& a, const TimelineEvent& b) { return a.atMs < b.atMs; });
    out = std::move(data);
    return true;
}

} // namespace

bool parseSite(const std::string& json, std::int64_t startMs, SiteData& out, std::string* error)
{
    // A value of the wrong kind ("port": "8000", "lockout": 5) makes the
    // JSON library throw; such a file is refused like one that does not
    // parse, and the description held stays.
    try {
        return parseSiteUnchecked(json, startMs, out, error);
    } catch (const std::exception& e) {
        if (error)
            *error = std::string("the site description holds a value of the wrong kind: ") + e.what();
        return false;
    }
}

// Gives exactly calibrationSize bytes, or none for a size of 0 or less, and cuts the head if it
// does not fit. Each generator word supplies eight bytes, lowest first, by shifts that do not
// depend on the machine's byte order. With size 20 and ident "AB" the head takes 9 bytes, the
// first word 8 and the second 3.
std::vector<std::uint8_t> calibrationBytes(const Device& device)
{
    // A small head naming the device, then seeded bytes: two devices never
    // share a file and the same seed always gives the same file.
    const int size = device.calibrationSize > 0 ? device.calibrationSize : 0;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    const std::string head = "CALIB:" + device.ident + ":";
    for (char c : head) {
        if (static_cast<int>(bytes.size()) >= size)
            break;
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    // The guid is part of the hashed text, so devices described with the same calibrationSeed
    // still hash different text when their guids differ.
    std::uint64_t state = fnv1a(device.calibrationSeed + "/" + device.guid);
    while (static_cast<int>(bytes.size()) < size) {
        const std::uint64_t r = splitmix(state);
        for (int i = 0; i < 8 && static_cast<int>(bytes.size()) < size; ++i)
            bytes.push_back(static_cast<std::uint8_t>(r >> (8 * i)));
    }
    return bytes;
}

// The one instance is built on the first call; the language runs that initialisation once even if
// several threads arrive together.
Site& Site::instance()
{
    static Site site;
    return site;
}

std::string Site::defaultPath()
{
    if (const char* p = std::getenv("ATELON_SIM_SITE"))
        return p;
    return Base::FileUtil::GetCurExeDir() + "sim/site.json";
}

// Swaps the snapshot; readers holding the old one keep it alive through their shared pointer.
// Without keepTick the tick position is set just before now, so events from earlier times are not
// returned by tick. Setting m_tried stops data() from loading the default file afterwards.
void Site::install(std::shared_ptr<SiteData> data, bool keepTick)
{
    // Called with m_mutex held.
    if (!keepTick)
        m_lastTickMs = Clock::nowMs() - 1; // events due at the start fire on the first tick
    m_data = std::move(data);
    m_tried = true;
}

// Parses before taking the lock, so readers are not held up and a refused text leaves the current
// snapshot in place. No path is set, so refresh finds no file to read again.
bool Site::loadText(const std::string& json)
{
    auto data = std::make_shared<SiteData>();
    if (!parseSite(json, *data))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    install(std::move(data), false);
    return true;
}

// Returns false with the current snapshot untouched if the file cannot be opened or is refused.
// With keepTick the new data takes over the old startMs, so relative times stay where they were:
// with a start at 12:00 and a second read at 12:03, "+5m" is still 12:05. m_mutex is not held
// while the file is read and parsed.
bool Site::loadFile(const std::string& path, bool keepTick)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream ss;
    ss << in.rdbuf();
    std::int64_t startMs = Clock::nowMs();
    if (keepTick) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_data)
            startMs = m_data->startMs;
    }
    auto data = std::make_shared<SiteData>();
    if (!parseSite(ss.str(), startMs, *data))
        return false;
    data->path = path;
    std::lock_guard<std::mutex> lock(m_mutex);
    install(std::move(data), keepTick);
    return true;
}

bool Site::load(const std::string& path) { return loadFile(path, false); }

// Never returns null: an empty SiteData takes the place of a description that is not loaded. The
// caller must keep the returned pointer for as long as it uses anything inside, because a reload
// may drop the last other owner.
std::shared_ptr<const SiteData> Site::data()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_data || m_tried)
            return m_data ? m_data : std::make_shared<const SiteData>();
        // Set before loading, so a failed attempt is not repeated on each query. The lock must be
        // released before load, because loadFile takes m_mutex itself and a std::mutex cannot be
        // locked twice by one thread.
        m_tried = true;
    }
    load(defaultPath());
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_data ? m_data : std::make_shared<const SiteData>();
}

// Compares the described handle and does not ask whether the device is online, unlike loginHandle.
// The holder in the result keeps the snapshot alive, so the device pointer stays valid as long as
// the DeviceRef, even across a reload. No match leaves device null.
Site::DeviceRef Site::deviceByLoginHandle(int userId)
{
    DeviceRef ref{data(), nullptr};
    if (userId < 0)
        return ref;
    for (const Device& d : ref.holder->devices) {
        if (d.loginHandle == userId) {
            ref.device = &d;
            break;
        }
    }
    return ref;
}

Site::DeviceRef Site::deviceByGuid(const std::string& guid)
{
    DeviceRef ref{data(), nullptr};
    for (const Device& d : ref.holder->devices) {
        if (d.guid == guid) {
            ref.device = &d;
            break;
        }
    }
    return ref;
}

Site::DeviceRef Site::deviceById(const std::string& id)
{
    DeviceRef ref{data(), nullptr};
    for (const Device& d : ref.holder->devices) {
        if (d.id == id) {
            ref.device = &d;
            break;
        }
    }
    return ref;
}

// Lays the record written for this channel over the described values, field by field. The record
// is found by the device's guid and the channel's number, so changing either in the description
// detaches it.
BasicParams Site::basicParams(const Device& device, const Channel& channel)
{
    const Json::Value written =
        State::instance().get({"devices", device.guid, "channels", std::to_string(channel.no), "basic"});
    try {
        return parseBasic(written, channel.basic);
    } catch (const std::exception&) {
        return channel.basic; // a record of the wrong kind reads as none written
    }
}

// Reads both sources again. The result of loadFile is not needed: when the file is missing or
// refused, the previous description simply stays in use.
void Site::refresh()
{
    const std::string path = data()->path;
    if (!path.empty()) {
        // Keep the tick so that a re-read does not fire past events again; a
        // relative time then counts from this read.
        loadFile(path, true);
    }
    State::instance().refresh();
}

namespace {

std::vector<std::string> devicePath(const Device& device, const char* key) { return {"devices", device.guid, key}; }

// Readers of state-file records: another process (or a hand) may have
// written anything there, so a value of the wrong kind reads as absent.
const Json::Value& memberOf(const Json::Value& record, const char* key)
{
    // Static because a reference to it is returned. For a member that exists, the reference leads
    // into record, which therefore has to outlive its use.
    static const Json::Value kNull;
    return record.isObject() && record.isMember(key) ? record[key] : kNull;
}
// Takes any whole number in int range, unlike the overload further up that clamps to given bounds.
int intIn(const Json::Value& record, const char* key, int fallback)
{
    const Json::Value& v = memberOf(record, key);
    return v.isInt() ? v.asInt() : fallback;
}
// Times in milliseconds since the epoch, such as lockedUntilMs, do not fit into 32 bits.
std::int64_t int64In(const Json::Value& record, const char* key, std::int64_t fallback)
{
    const Json::Value& v = memberOf(record, key);
    return v.isInt64() ? v.asInt64() : fallback;
}
bool boolIn(const Json::Value& record, const char* key, bool fallback)
{
    const Json::Value& v = memberOf(record, key);
    return v.isBool() ? v.asBool() : fallback;
}
std::string textIn(const Json::Value& record, const char* key, const std::string& fallback)
{
    const Json::Value& v = memberOf(record, key);
    return v.isString() ? v.asString() : fallback;
}

// An event may name a device by id or by guid. An empty target is ruled out first, or it would
// match devices described without an id.
bool targets(const TimelineEvent& e, const Device& d) { return !e.target.empty() && (e.target == d.id || e.target == d.guid); }

} // namespace

// Gives the address a device has now: each field comes from the state record if it has the right
// type there, and otherwise from the description.
Site::Network Site::network(const Device& device)
{
    Network net{device.ipv4, device.port, device.dhcp, device.mask, device.gateway};
    const Json::Value w = State::instance().get(devicePath(device, "network"));
    net.ipv4 = textIn(w, "ipv4", net.ipv4);
    net.port = intIn(w, "port", net.port);
    net.dhcp = boolIn(w, "dhcp", net.dhcp);
    net.mask = textIn(w, "mask", net.mask);
    net.gateway = textIn(w, "gateway", net.gateway);
    return net;
}

bool Site::setNetwork(const Device& device, const Network& network)
{
    Json::Value v(Json::objectValue);
    v["ipv4"] = network.ipv4;
    v["port"] = network.port;
    v["dhcp"] = network.dhcp;
    v["mask"] = network.mask;
    v["gateway"] = network.gateway;
    return State::instance().set(devicePath(device, "network"), v);
}

// A device described as hidden stays hidden whatever the timeline says. Otherwise it is visible
// until a DiscoveryGone event aimed at it comes due, and no event kind brings it back.
bool Site::isDiscoverable(const Device& device)
{
    if (!device.discoverable)
        return false;
    const auto holder = data();
    const std::int64_t now = Clock::nowMs();
    for (const TimelineEvent& e : holder->timeline) {
        if (e.atMs > now)
            break;
        if (e.kind == EventKind::DiscoveryGone && targets(e, device))
            return false;
    }
    return true;
}

// Compares with network() and not with the described fields, so a recorded address change takes
// effect here: the device is found under the new address and no longer under the old one. The
// first match wins if two devices share an address and port.
Site::DeviceRef Site::deviceByAddress(const std::string& address, int port)
{
    DeviceRef ref{data(), nullptr};
    if (address.empty())
        return ref;
    for (const Device& d : ref.holder->devices) {
        const Network net = network(d);
        if (net.ipv4 == address && net.port == port) {
            ref.device = &d;
            break;
        }
    }
    return ref;
}

namespace {

// Rounds of the activation password hash: a little work for each guess.
constexpr int kActivationHashRounds = 1000;
constexpr int kActivationSaltBytes = 16;

// activate and checkCredentials both form the hash here. The order of salt and password and the
// number of rounds must stay as they are, or hashes already stored no longer match.
std::string activationHash(const std::string& salt, const std::string& password)
{
    return Base::Encrypt::Sha256AndBase64(salt + password, kActivationHashRounds);
}

} // namespace

bool Site::isActivated(const Device& device)
{
    return boolIn(State::instance().get(devicePath(device, "activation")), "activated", device.activated);
}

// The user name is compared with the description. The password is checked against the hash that
// activate wrote, if there is one, and otherwise against the described password, which therefore
// stops working once a new password has been recorded.
bool Site::checkCredentials(const Device& device, const std::string& user, const std::string& password)
{
    if (user != device.user)
        return false;
    const Json::Value w = State::instance().get(devicePath(device, "activation"));
    const std::string hash = textIn(w, "passwordHash", "");
    if (hash.empty())
        return password == device.password;
    return activationHash(textIn(w, "salt", ""), password) == hash;
}

// The salt is stored as base64 text, because raw random bytes need not form valid JSON text. The
// hash is made from that text and not from the raw bytes; checkCredentials reads the same text
// back, so both hash equal input.
bool Site::activate(const Device& device, const std::string& password)
{
    std::string salt(kActivationSaltBytes, '\0');
    for (char& c : salt)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    Json::Value v(Json::objectValue);
    v["activated"] = true;
    v["salt"] = Base::Encrypt::Base64EncodeEx(salt);
    v["passwordHash"] = activationHash(v["salt"].asString(), password);
    return State::instance().set(devicePath(device, "activation"), v);
}

// Starts from the described state and lets each due Offline or Online event for the device
// overwrite the one before, so the latest wins. Nothing is stored, and the answer follows from the
// snapshot and the clock.
bool Site::isOnline(const Device& device)
{
    const auto holder = data();
    const std::int64_t now = Clock::nowMs();
    bool online = device.online;
    for (const TimelineEvent& e : holder->timeline) {
        if (e.atMs > now)
            break;
        if (!targets(e, device))
            continue;
        if (e.kind == EventKind::Offline)
            online = false;
        else if (e.kind == EventKind::Online)
            online = true;
    }
    return online;
}

bool isEventLogClass(const std::string& text)
{
    return text == "Operation" || text == "Event" || text == "Other";
}

// Generates the device's log for fromSec..toSec, both inclusive, cut to the span from boot to now.
// Seed records fall at bootSec plus whole multiples of their period, a grid that does not depend
// on the query. Offline and Online events of the timeline join them under class Event. An empty
// logClass selects all classes, and the result runs from oldest to newest.
std::vector<EventLogRecord> Site::eventLog(
    const Device& device, std::int64_t fromSec, std::int64_t toSec, const std::string& logClass)
{
    const auto holder = data();
    const std::int64_t now = Clock::nowMs() / 1000;
    const std::int64_t last = std::min(toSec, now);
    const std::int64_t first = std::max(fromSec, device.bootSec);
    std::vector<EventLogRecord> records;
    if (first > last)
        return records;
    for (const EventLogSeed& seed : device.eventLog) {
        if (!logClass.empty() && seed.logClass != logClass)
            continue;
        // The division below rounds up: with first 25 s after boot and a period of 10, k = (25 +
        // 9) / 10 = 3 and the record falls at 30 s. The numerator cannot be negative, because
        // first is at least bootSec.
        const std::int64_t period = seed.period;
        // The seed's first record at or after `first`.
        std::int64_t k = (first - device.bootSec + period - 1) / period;
        for (std::int64_t t = device.bootSec + k * period; t <= last; t += period) {
            // Past the bound the newest records are dropped; the sort below
            // keeps the oldest of all seeds.
            if (records.size() >= 2 * kMaxEventLogRecords)
                break;
            records.push_back({ t, seed.logClass, seed.type, seed.user, seed.ip, seed.localId });
        }
    }
    for (const TimelineEvent& e : holder->timeline) {
        if (e.atMs / 1000 > last)
            break;
        if (!targets(e, device) || (e.kind != EventKind::Offline && e.kind != EventKind::Online))
            continue;
        const std::int64_t t = e.atMs / 1000;
        if (t < first || (!logClass.empty() && logClass != "Event"))
            continue;
        records.push_back({ t, "Event", e.kind == EventKind::Offline ? "netBroken" : "devicePowerOn", "", "", "" });
    }
    // Records of the same second keep the order in which they were added, seeds before timeline
    // events. The cut has to come after the sort, since it keeps the front of the list.
    std::stable_sort(records.begin(), records.end(),
        [](const EventLogRecord& a, const EventLogRecord& b) { return a.time < b.time; });
    if (records.size() > kMaxEventLogRecords)
        records.resize(kMaxEventLogRecords);
    return records;
}

int Site::loginHandle(const Device& device) { return isOnline(device) ? device.loginHandle : -1; }

namespace {

// The lock state held in {"failures", "lockedUntilMs"} at a time.
Site::LoginLock lockOf(const Device& device, const Json::Value& rec, std::int64_t now)
{
    Site::LoginLock lock;
    const std::int64_t until = int64In(rec, "lockedUntilMs", 0);
    lock.failures = std::max(0, intIn(rec, "failures", 0));
    if (until > now) {
        lock.locked = true;
        // Rounds up, so 1 ms left still counts as 1 second and 1500 ms as 2; a lock in force never
        // reports 0 seconds.
        lock.lockSecondsLeft = static_cast<int>((until - now + 999) / 1000);
        lock.attemptsLeft = 0;
        return lock;
    }
    if (until != 0)
        lock.failures = 0; // the lock has run out: a fresh count
    // A recorded count can exceed the limit if the description's limit has been lowered since;
    // that gives 0 and not a negative number. Without a limit the result is 0 too, so 0 alone does
    // not mean locked.
    lock.attemptsLeft = device.lockout.attempts > 0 ? std::max(0, device.lockout.attempts - lock.failures) : 0;
    return lock;
}

} // namespace

Site::LoginLock Site::loginLock(const Device& device)
{
    return lockOf(device, State::instance().get(devicePath(device, "login")), Clock::nowMs());
}

// Tests the address, the online state and the activation in that order, and a failure in any of
// them returns without touching the count of failed attempts. Only then are the credentials
// checked and the attempt counted.
Site::LoginResult Site::login(const std::string& address, int port, const std::string& user, const std::string& password)
{
    LoginResult result;
    result.device = deviceByAddress(address, port);
    if (!result.device)
        return result; // UnknownAddress
    const Device& dev = *result.device.device;
    if (!isOnline(dev)) {
        result.status = LoginStatus::Offline;
        return result;
    }
    if (!isActivated(dev)) {
        result.status = LoginStatus::NotActivated;
        return result;
    }
    countAttempt(dev, "login", checkCredentials(dev, user, password), result);
    return result;
}

// Uses a record of its own, so wrong passwords given in discovery do not lock login, nor the other
// way round.
Site::LoginLock Site::discoveryLock(const Device& device)
{
    return lockOf(device, State::instance().get(devicePath(device, "discoveryLogin")), Clock::nowMs());
}

// Takes the device directly and, unlike login, asks neither whether it is online nor whether it is
// activated. The device's own user name is passed on, so only the password can be wrong.
Site::LoginResult Site::checkDiscoveryPassword(const Device& device, const std::string& password)
{
    LoginResult result;
    result.device = DeviceRef{data(), &device};
    countAttempt(device, "discoveryLogin", checkCredentials(device, device.user, password), result);
    return result;
}

// Counts one attempt in the named record and fills result. The caller works out match beforehand,
// which keeps the password hashing outside the state update. With a limit of 3, the first two
// failures leave 2 and 1 attempts, and the third locks the device for lockout.minutes.
void Site::countAttempt(const Device& dev, const char* counter, bool match, LoginResult& result)
{
    const std::int64_t now = Clock::nowMs();
    // Decide and count under the state's writers' lock, so that two
    // processes trying at once cannot both use the last attempt.
    State::instance().update(devicePath(dev, counter), [&](const Json::Value& rec) {
        const LoginLock lock = lockOf(dev, rec, now);
        Json::Value next(Json::objectValue);
        // Tested before match, so even the right password is refused during a lock. The record
        // goes back unchanged, so attempts made meanwhile do not prolong the lock.
        if (lock.locked) {
            result.status = LoginStatus::Locked;
            result.lockSecondsLeft = lock.lockSecondsLeft;
            return rec;
        }
        if (match) {
            result.status = LoginStatus::Ok;
            result.loginHandle = dev.loginHandle;
            // A success clears the count, so only failures in a row add up to a lock.
            next["failures"] = 0;
            next["lockedUntilMs"] = 0;
            return next;
        }
        // After a lock has run out, lockOf reports 0 failures, so this starts again at 1.
        const int failures = lock.failures + 1;
        if (dev.lockout.attempts > 0 && failures >= dev.lockout.attempts) {
            const std::int64_t minutes = std::max(0, dev.lockout.minutes);
            result.status = LoginStatus::Locked;
            result.lockSecondsLeft = static_cast<int>(minutes * 60);
            next["failures"] = failures;
            next["lockedUntilMs"] = Json::Int64(now + minutes * 60000);
            return next;
        }
        result.status = LoginStatus::WrongCredentials;
        result.attemptsLeft = dev.lockout.attempts > 0 ? dev.lockout.attempts - failures : 0;
        next["failures"] = failures;
        next["lockedUntilMs"] = 0;
        return next;
    });
}

// Works on a copy of the described ports and brings it up to date: due hotplug events decide
// whether a port is present, and valid parameter records replace the described values. Hotplug
// events are matched by the port's name and not by a device, so targets() is not used.
std::vector<SerialPort> Site::serialPorts()
{
    const auto holder = data();
    const std::int64_t now = Clock::nowMs();
    std::vector<SerialPort> ports = holder->ports;
    for (SerialPort& port : ports) {
        for (const TimelineEvent& e : holder->timeline) {
            if (e.atMs > now)
                break;
            if (e.target != port.name)
                continue;
            if (e.kind == EventKind::HotplugIn)
                port.present = true;
            else if (e.kind == EventKind::HotplugOut)
                port.present = false;
        }
        for (SerialDevice& dev : port.devices) {
            const Json::Value w = State::instance().get({"serial", port.name, std::to_string(dev.decoderAddr), "tempParam"});
            // The record counts as a whole or not at all. All values are tested before the first
            // is copied, so a damaged record cannot mix with the described ones.
            bool valid = w.isArray() && w.size() == kTempParamCount;
            for (int i = 0; valid && i < kTempParamCount; ++i)
                valid = w[i].isInt();
            for (int i = 0; valid && i < kTempParamCount; ++i)
                dev.tempParam[static_cast<std::size_t>(i)] = w[i].asInt();
        }
    }
    return ports;
}

// Finds a device only on a port that is present now, with its parameters as last written. On
// false, out is left as it was.
bool Site::serialDevice(const std::string& port, int decoderAddr, SerialDevice& out)
{
    for (const SerialPort& p : serialPorts()) {
        if (p.name != port || !p.present)
            continue;
        if (const SerialDevice* d = p.device(decoderAddr)) {
            out = *d;
            return true;
        }
    }
    return false;
}

// The port's line settings must also equal the caller's; a mismatch gives the same false as an
// absent device.
bool Site::serialDevice(const std::string& port, int decoderAddr, const SerialLine& line, SerialDevice& out)
{
    for (const SerialPort& p : serialPorts()) {
        if (p.name != port || !p.present || p.line != line)
            continue;
        if (const SerialDevice* d = p.device(decoderAddr)) {
            out = *d;
            return true;
        }
    }
    return false;
}

// Accepts only a port and address found in the description. Whether the port is plugged in is not
// looked at, so parameters can be written for an absent one. serialPorts looks the record up under
// the same path.
bool Site::setSerialTempParams(const std::string& port, int decoderAddr, const TempParams& params)
{
    const auto holder = data();
    bool known = false;
    for (const SerialPort& p : holder->ports)
        known = known || (p.name == port && p.device(decoderAddr) != nullptr);
    if (!known)
        return false;
    Json::Value v(Json::arrayValue);
    for (int x : params)
        v.append(x);
    return State::instance().set({"serial", port, std::to_string(decoderAddr), "tempParam"}, v);
}

namespace {

// 19 whole numbers into a parameter record; false for anything else.
bool tempParamsOf(const Json::Value& v, TempParams& out)
{
    // Everything is tested before out is written, so a failed call leaves out unchanged and the
    // caller can fill it with a fallback.
    if (!v.isArray() || v.size() != kTempParamCount)
        return false;
    for (int i = 0; i < kTempParamCount; ++i) {
        if (!v[i].isInt())
            return false;
    }
    for (int i = 0; i < kTempParamCount; ++i)
        out[static_cast<std::size_t>(i)] = v[i].asInt();
    return true;
}

} // namespace

// Answers only for a pyrometer whose description holds a complete parameter list. A valid state
// record replaces that list, but without a described one it is not used.
bool Site::gatewayTempParams(const Device& device, TempParams& out)
{
    TempParams described {};
    if (device.category != Category::Pyrometer || !tempParamsOf(device.raw["tempParam"], described))
        return false;
    if (!tempParamsOf(State::instance().get({ "devices", device.guid, "tempParam" }), out))
        out = described;
    return true;
}

// The read serves as a check that the device has such parameters at all; the values in current are
// not used.
bool Site::setGatewayTempParams(const Device& device, const TempParams& params)
{
    TempParams current {};
    if (!gatewayTempParams(device, current))
        return false;
    Json::Value v(Json::arrayValue);
    for (int x : params)
        v.append(x);
    return State::instance().set({ "devices", device.guid, "tempParam" }, v);
}

// Returns the events after the last tick up to and including now, then moves the position on, so
// later calls do not return them again. With the last tick at 1000 and now at 1500, events at 1001
// and 1500 are returned but one at 1000 is not. If the clock has not moved forward, nothing is
// returned. The snapshot is fetched before locking, because data() takes m_mutex itself.
std::vector<TimelineEvent> Site::tick()
{
    const auto holder = data();
    const std::int64_t now = Clock::nowMs();
    std::vector<TimelineEvent> due;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (now <= m_lastTickMs)
        return due;
    for (const TimelineEvent& e : holder->timeline) {
        if (e.atMs > m_lastTickMs && e.atMs <= now)
            due.push_back(e);
    }
    m_lastTickMs = now;
    return due;
}

// Readers share the current snapshot, so the event goes into a copy that replaces it. upper_bound
// keeps the time order and places the event after others of the same time. The tick position is
// kept, so tick does not return an event at or before it, though isOnline and the other replaying
// queries see it. A later refresh that reloads the file drops the event.
void Site::scheduleForTesting(const TimelineEvent& event)
{
    auto copy = std::make_shared<SiteData>(*data());
    auto at = std::upper_bound(copy->timeline.begin(), copy->timeline.end(), event,
                               [](const TimelineEvent& a, const TimelineEvent& b) { return a.atMs < b.atMs; });
    copy->timeline.insert(at, event);
    std::lock_guard<std::mutex> lock(m_mutex);
    install(std::move(copy), true);
}

} // namespace simsite
