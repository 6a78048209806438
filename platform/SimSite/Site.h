#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <json/value.h>

#include "platform/SimSite/Clock.h"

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

struct Channel {
    int no = 1;
    std::string guid;
    std::string name;
    std::string kind = "thermal"; // "thermal" or "optical"
    bool zeroChannel = false;
    int streamW = 0, streamH = 0, streamFps = 25; // main stream
    int sensorW = 0, sensorH = 0; // raw frame size (payload rows sensorH + 2), sensorW at least kMinSensorWidth
    std::string distanceMode;
    Agc agc;
    BasicParams basic;
    int roiMode = 0;
    std::map<int, std::vector<Rule>> rules; // by preset
    Scene scene;
    Json::Value raw; // the whole description, for fields no layer reads yet
};

struct Device {
    std::string id; // "D1" ...
    std::string guid;
    std::string serial;
    std::string ident; // device identification text; may contain "/"
    std::string model;
    std::string firmware;
    std::string category;
    std::string ipv4;
    int port = 8000;
    int loginHandle = -1;
    bool online = true;
    std::string calibrationSeed;
    int calibrationSize = 2048;
    // "ok" (default), "fail" (the device reports a failed transfer) or
    // "stall" (the transfer never completes).
    std::string calibrationDownload = "ok";
    std::vector<Channel> channels;
    Json::Value raw;

    const Channel* channel(int no) const;
};

// The whole description of the simulated site, read-only once parsed.
struct SiteData {
    std::string path;
    std::vector<Device> devices;
    Json::Value raw;
};

// The simulated site as every device-side layer of a process reads it.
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

    // The basic parameters of a channel: the description, overlaid by what
    // was written back into the state file.
    BasicParams basicParams(const Device& device, const Channel& channel);

    // Reloads the state file now.
    void refresh();

    // Test hook for the site clock (same as Clock::set).
    static void setClock(Clock::Source source) { Clock::set(std::move(source)); }

    static std::string defaultPath();

private:
    Site() = default;
    std::mutex m_mutex; // guards m_data and m_tried
    std::shared_ptr<const SiteData> m_data;
    bool m_tried = false;
};

// Parses a description; false with a message when it is not a valid site.
bool parseSite(const std::string& json, SiteData& out, std::string* error = nullptr);

// The bytes a device delivers as its calibration file (download kind 15),
// derived from its calibrationSeed.
std::vector<std::uint8_t> calibrationBytes(const Device& device);

} // namespace simsite
