#include "platform/SimSite/Site.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <json/reader.h>

#include "platform/Base/FileUtil.h"
#include "platform/SimSite/State.h"

namespace simsite {

namespace {

std::uint64_t fnv1a(const std::string& text)
{
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::uint64_t splitmix(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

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

BasicParams parseBasic(const Json::Value& b, BasicParams p)
{
    if (!b.isObject())
        return p;
    p.rangeIndex = b.get("rangeIndex", p.rangeIndex).asInt();
    p.temperatureUnit = b.get("temperatureUnit", p.temperatureUnit).asInt();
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

Channel parseChannel(const Json::Value& c)
{
    Channel ch;
    ch.raw = c;
    ch.no = c.get("no", 1).asInt();
    ch.guid = c.get("guid", "").asString();
    ch.name = c.get("name", "").asString();
    ch.kind = c.get("kind", "thermal").asString();
    ch.zeroChannel = c.get("zeroChannel", false).asBool();
    const Json::Value& main = c["streams"]["main"];
    ch.streamW = main.get("w", 0).asInt();
    ch.streamH = main.get("h", 0).asInt();
    ch.streamFps = main.get("fps", 25).asInt();
    ch.sensorW = c["sensor"].get("w", 0).asInt();
    ch.sensorH = c["sensor"].get("h", 0).asInt();
    ch.distanceMode = c.get("distanceMode", "").asString();
    const Json::Value& agc = c["agc"];
    ch.agc.mode = agc.get("mode", 0).asInt();
    ch.agc.mode2 = agc.get("mode2", 0).asInt();
    ch.agc.hi = agc.get("hi", 0).asFloat();
    ch.agc.lo = agc.get("lo", 0).asFloat();
    ch.basic = parseBasic(c["basic"], BasicParams());
    ch.basic.rangeIndex = c.get("rangeIndex", ch.basic.rangeIndex).asInt();
    ch.roiMode = c.get("roiMode", 0).asInt();
    const Json::Value& rules = c["rules"];
    if (rules.isObject()) {
        for (const std::string& preset : rules.getMemberNames()) {
            std::vector<Rule>& list = ch.rules[std::atoi(preset.c_str())];
            for (const Json::Value& r : rules[preset])
                list.push_back(parseRule(r));
        }
    }
    ch.scene = parseScene(c["scene"]);
    return ch;
}

} // namespace

const Channel* Device::channel(int no) const
{
    for (const Channel& c : channels) {
        if (c.no == no)
            return &c;
    }
    return nullptr;
}

bool parseSite(const std::string& json, SiteData& out, std::string* error)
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
        dev.category = d.get("category", "").asString();
        dev.ipv4 = d.get("ipv4", "").asString();
        dev.port = d.get("port", 8000).asInt();
        dev.loginHandle = d.get("loginHandle", -1).asInt();
        dev.online = d.get("online", true).asBool();
        dev.calibrationSeed = d.get("calibrationSeed", "").asString();
        dev.calibrationSize = d.get("calibrationSize", 2048).asInt();
        dev.calibrationDownload = d.get("calibrationDownload", "ok").asString();
        for (const Json::Value& c : d["channels"]) {
            Channel ch = parseChannel(c);
            if (ch.sensorW != 0 && ch.sensorW < kMinSensorWidth) {
                if (error)
                    *error = "channel " + std::to_string(ch.no) + " of device " + dev.id + ": sensor width " +
                        std::to_string(ch.sensorW) + " is below " + std::to_string(kMinSensorWidth);
                return false;
            }
            dev.channels.push_back(std::move(ch));
        }
        data.devices.push_back(std::move(dev));
    }
    out = std::move(data);
    return true;
}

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
    std::uint64_t state = fnv1a(device.calibrationSeed + "/" + device.guid);
    while (static_cast<int>(bytes.size()) < size) {
        const std::uint64_t r = splitmix(state);
        for (int i = 0; i < 8 && static_cast<int>(bytes.size()) < size; ++i)
            bytes.push_back(static_cast<std::uint8_t>(r >> (8 * i)));
    }
    return bytes;
}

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

bool Site::loadText(const std::string& json)
{
    auto data = std::make_shared<SiteData>();
    if (!parseSite(json, *data))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_data = std::move(data);
    m_tried = true;
    return true;
}

bool Site::load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream ss;
    ss << in.rdbuf();
    auto data = std::make_shared<SiteData>();
    if (!parseSite(ss.str(), *data))
        return false;
    data->path = path;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_data = std::move(data);
    m_tried = true;
    return true;
}

std::shared_ptr<const SiteData> Site::data()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_data || m_tried)
            return m_data ? m_data : std::make_shared<const SiteData>();
        m_tried = true;
    }
    load(defaultPath());
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_data ? m_data : std::make_shared<const SiteData>();
}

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

BasicParams Site::basicParams(const Device& device, const Channel& channel)
{
    const Json::Value written =
        State::instance().get({"devices", device.guid, "channels", std::to_string(channel.no), "basic"});
    return parseBasic(written, channel.basic);
}

void Site::refresh() { State::instance().refresh(); }

} // namespace simsite
