#pragma once

#include <cstdint>
#include <vector>

#include "platform/SimSite/Site.h"

namespace simsite {

// The raw stream of a thermal channel: each frame is a 132-byte header
// followed by the payload of u16 pixels (T + 500) x 10, row after row, and two
// extra rows (row 1: FPA u16 @0, CAV u16 @2; row 2: marker DD CC BB AA @0,
// environment i32 in m°C @16, humidity i32 in thousandths of a percent @20).
constexpr std::uint32_t kFrameMagic = 0x70827773;
constexpr int kFrameHeaderSize = 132;
constexpr std::uint32_t kEnvironmentMarker = 0xAABBCCDD;

// Broken-down UTC time as the device stamps its frames.
struct CaptureTime {
    std::uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};
CaptureTime captureTimeOf(std::int64_t msSinceEpoch);
// The device's packed 32-bit time: seconds bits 0-5, minutes 6-11, hour
// 12-16, day 17-21, month 22-25, years since 2000 26-31.
std::uint32_t packDeviceTime(std::int64_t msSinceEpoch);

// T(x, y, t) of a scene in degrees Celsius; x and y are fractions of the
// sensor, t is seconds since 1970.
double temperature(const Scene& scene, double x, double y, double t);
// The same on the sensor grid (pixel centres), used by the frame renderer.
double pixelTemperature(const Scene& scene, int w, int h, int px, int py, double t);

// One scene at one time on a sensor grid, for reading a few pixels: the
// hot spots' swings are computed once.
class SceneSampler final {
public:
    SceneSampler(const Scene& scene, int w, int h, double t);
    double pixel(int px, int py) const;

private:
    const Scene& m_scene;
    int m_w;
    int m_h;
    double m_t;
    std::vector<double> m_swings;
};

// Every pixel's temperature at one time, row after row (what frames and
// pictures of that time are made of).
std::vector<double> renderTemperatures(const Scene& scene, int w, int h, double t);

// The payload of the channel's raw frame at a time; empty for a sensor
// narrower than kMinSensorWidth or without rows.
std::vector<std::uint8_t> rawPayload(const Channel& channel, std::int64_t msSinceEpoch);

// The fields of one frame header.
struct FrameHeaderFields {
    std::uint32_t payloadLength = 0;
    std::uint32_t frameNo = 0;
    std::int64_t msSinceEpoch = 0;
    int width = 0;
    int height = 0; // rows in the payload: sensor rows + 2
    int fps = 25;
};
void writeFrameHeader(std::uint8_t* header132, const FrameHeaderFields& fields);

// Header and payload of one frame, ready to be fed into a stream.
std::vector<std::uint8_t> rawFrame(const Channel& channel, std::int64_t msSinceEpoch, std::uint32_t frameNo, int fps);

} // namespace simsite
