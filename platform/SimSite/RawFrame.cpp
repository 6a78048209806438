/*
 * Turns a scene into temperatures and packs those into the raw frames of a thermal channel. Each
 * temperature comes from sceneValue, the background plus one bell-shaped bump per hot spot; the
 * pixel functions add seeded noise to it. The hot spots' swings depend on time alone, so they are
 * worked out once per call or sampler and handed down as an array. rawFrame builds the payload
 * first, then a header that carries its length, and joins the two. Nothing is kept between calls,
 * and numbers are written low byte first whatever the host's byte order.
 */
#include "platform/SimSite/RawFrame.h"

#include <cmath>
#include <cstring>
#include <ctime>

#include "platform/SimSite/Dome.h"

namespace simsite {

namespace {

void put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Seeded noise in [-1, 1], constant within one second.
double noiseAt(std::uint64_t seed, int px, int py, std::int64_t second)
{
    // Pixel, second and seed are mixed into one 64-bit number by wrapping unsigned arithmetic, so
    // the same inputs give the same noise in any run.
    std::uint64_t z = seed * 0x9E3779B97F4A7C15ull ^ (static_cast<std::uint64_t>(px) << 40) ^
        (static_cast<std::uint64_t>(py) << 20) ^ static_cast<std::uint64_t>(second);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits divided by 2^52 give 0 up to just under 2; taking 1 away centres the range
    // on zero.
    return static_cast<double>(z >> 11) / static_cast<double>(1ull << 52) - 1.0;
}

// The factor moves between 0.5 and 1.0, so a hot spot never exceeds its peak; without a positive
// period it stays at 1.0.
double swingOf(const HotSpot& s, double t)
{
    // The phase of the swing is reduced first: t is seconds since 1970.
    return s.period > 0 ? 0.75 + 0.25 * std::sin(2 * M_PI * std::fmod(t, s.period) / s.period + s.phase) : 1.0;
}

// swings must hold one factor per hot spot, in the order of scene.hotSpots, as swingsAt makes it.
double sceneValue(const Scene& scene, double x, double y, const double* swings)
{
    double v = scene.background;
    for (std::size_t i = 0; i < scene.hotSpots.size(); ++i) {
        const HotSpot& s = scene.hotSpots[i];
        const double swing = swings[i];
        const double dx = x - s.x;
        const double dy = y - s.y;
        // A tiny radius stands in for zero, which would give 0/0 at the spot's very centre.
        const double r = s.radius > 0 ? s.radius : 1e-6;
        // At a distance of one radius a spot still adds exp(-0.5), about 61% of its peak.
        v += s.peak * swing * std::exp(-(dx * dx + dy * dy) / (2 * r * r));
    }
    return v;
}

std::vector<double> swingsAt(const Scene& scene, double t)
{
    std::vector<double> swings;
    for (const HotSpot& s : scene.hotSpots)
        swings.push_back(swingOf(s, t));
    return swings;
}

double pixelValue(const Scene& scene, int w, int h, int px, int py, double t, const double* swings)
{
    // The half pixel samples the centre: column 0 of 256 lies at 0.5 / 256, not on the edge.
    const double x = (px + 0.5) / (w > 0 ? w : 1);
    const double y = (py + 0.5) / (h > 0 ? h : 1);
    double v = sceneValue(scene, x, y, swings);
    // The noise uses the whole second while the swings follow the exact t, so within a second the
    // grain stands still and the hot spots may still change.
    if (scene.noise > 0)
        v += scene.noise * noiseAt(scene.seed, px, py, static_cast<std::int64_t>(std::floor(t)));
    return v;
}

} // namespace

CaptureTime captureTimeOf(std::int64_t ms)
{
    // Rounds down before 1970 too: -1 ms belongs to second -1, where plain division would give
    // second 0.
    std::time_t secs = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    CaptureTime c;
    c.year = static_cast<std::uint16_t>(tm.tm_year + 1900);
    c.month = static_cast<std::uint16_t>(tm.tm_mon + 1);
    c.dayOfWeek = static_cast<std::uint16_t>(tm.tm_wday);
    c.day = static_cast<std::uint16_t>(tm.tm_mday);
    c.hour = static_cast<std::uint16_t>(tm.tm_hour);
    c.minute = static_cast<std::uint16_t>(tm.tm_min);
    c.second = static_cast<std::uint16_t>(tm.tm_sec);
    // Matches the rounding above: -1 ms becomes millisecond 999 of second -1.
    c.millisecond = static_cast<std::uint16_t>(((ms % 1000) + 1000) % 1000);
    return c;
}

std::uint32_t packDeviceTime(std::int64_t ms)
{
    const CaptureTime c = captureTimeOf(ms);
    // Years before 2000 are stored as 0, and only six bits are kept, so 2063 is the last year that
    // fits.
    const std::uint32_t years = c.year >= 2000 ? static_cast<std::uint32_t>(c.year - 2000) & 63u : 0u;
    return (static_cast<std::uint32_t>(c.second) & 63u) | ((static_cast<std::uint32_t>(c.minute) & 63u) << 6) |
        ((static_cast<std::uint32_t>(c.hour) & 31u) << 12) | ((static_cast<std::uint32_t>(c.day) & 31u) << 17) |
        ((static_cast<std::uint32_t>(c.month) & 15u) << 22) | (years << 26);
}

// Gives the scene without noise, unlike pixelTemperature.
double temperature(const Scene& scene, double x, double y, double t)
{
    const std::vector<double> swings = swingsAt(scene, t);
    return sceneValue(scene, x, y, swings.data());
}

double pixelTemperature(const Scene& scene, int w, int h, int px, int py, double t)
{
    const std::vector<double> swings = swingsAt(scene, t);
    return pixelValue(scene, w, h, px, py, t, swings.data());
}

// Only a reference to the scene is kept, so the scene must outlive the sampler and its hot spots
// must not be added or removed meanwhile.
SceneSampler::SceneSampler(const Scene& scene, int w, int h, double t)
    : m_scene(scene), m_w(w), m_h(h), m_t(t), m_swings(swingsAt(scene, t))
{
}

double SceneSampler::pixel(int px, int py) const { return pixelValue(m_scene, m_w, m_h, px, py, m_t, m_swings.data()); }

std::vector<double> renderTemperatures(const Scene& scene, int w, int h, double t)
{
    // A width or height that is not positive gives an empty vector, and the loops below do not
    // run.
    std::vector<double> out(static_cast<std::size_t>(w > 0 ? w : 0) * static_cast<std::size_t>(h > 0 ? h : 0));
    const std::vector<double> swings = swingsAt(scene, t);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[static_cast<std::size_t>(y) * w + x] = pixelValue(scene, w, h, x, y, t, swings.data());
    return out;
}

std::vector<std::uint8_t> rawPayload(const Channel& channel, std::int64_t ms)
{
    const int w = channel.sensorW;
    const int h = channel.sensorH;
    if (w < kMinSensorWidth || h <= 0)
        return {}; // no room for the environment block: no frame
    // Two bytes a pixel and two extra rows: 256 x 192 takes 256 * 194 * 2 = 99328 bytes. The zero
    // fill covers what the extra rows leave unwritten.
    std::vector<std::uint8_t> payload(static_cast<std::size_t>(w) * (h + 2) * 2, 0);
    const std::vector<double> temps = renderTemperatures(viewedScene(channel, ms), w, h, static_cast<double>(ms) / 1000.0);
    std::uint8_t* p = payload.data();
    for (double v : temps) {
        // 25.0 degrees becomes 5250. The clamp below must come before the narrowing to 16 bits, or
        // values outside -500 to 6053.5 degrees would wrap.
        const double raw = (v + 500.0) * 10.0;
        put16(p, static_cast<std::uint16_t>(std::lround(std::fmin(std::fmax(raw, 0.0), 65535.0))));
        p += 2;
    }
    const Scene& s = channel.scene;
    // Row 1: focal-plane and cavity readings follow the environment.
    put16(p, static_cast<std::uint16_t>(std::lround((s.environment + 500.0) * 10.0)));
    put16(p + 2, static_cast<std::uint16_t>(std::lround((s.environment + 2.0 + 500.0) * 10.0)));
    // The pixel loop left p at the start of row 1, so one row of w pixels leads to row 2.
    p += static_cast<std::size_t>(w) * 2;
    // Row 2: the environment block, found by its marker.
    put32(p, kEnvironmentMarker);
    // Going through a signed 32-bit value keeps temperatures below zero in two's complement: -5.2
    // degrees is stored as -5200.
    put32(p + 16, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(s.environment * 1000.0))));
    put32(p + 20, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(s.humidity * 1000.0))));
    return payload;
}

void writeFrameHeader(std::uint8_t* h, const FrameHeaderFields& f)
{
    // Offsets not written below must read as zero; the caller provides kFrameHeaderSize bytes.
    std::memset(h, 0, kFrameHeaderSize);
    put32(h + 0, kFrameMagic);
    put32(h + 4, kFrameHeaderSize);
    put32(h + 8, 5);
    put32(h + 12, f.payloadLength);
    put32(h + 16, 1);
    put32(h + 20, f.frameNo);
    // Milliseconds since midnight UTC.
    put32(h + 24, static_cast<std::uint32_t>(f.msSinceEpoch % 86400000));
    const CaptureTime c = captureTimeOf(f.msSinceEpoch);
    const std::uint16_t fields[8] = {c.year, c.month, c.dayOfWeek, c.day, c.hour, c.minute, c.second, c.millisecond};
    for (int i = 0; i < 8; ++i)
        put16(h + 28 + 2 * i, fields[i]);
    put32(h + 44, static_cast<std::uint32_t>(f.width));
    put32(h + 48, static_cast<std::uint32_t>(f.height));
    put32(h + 52, f.payloadLength);
    put32(h + 56, static_cast<std::uint32_t>(f.fps));
    put32(h + 64, 2);
}

std::vector<std::uint8_t> rawFrame(const Channel& channel, std::int64_t ms, std::uint32_t frameNo, int fps)
{
    // The payload comes first because the header states its length; an empty payload leaves a
    // frame of the header alone, with length 0.
    std::vector<std::uint8_t> payload = rawPayload(channel, ms);
    std::vector<std::uint8_t> frame(kFrameHeaderSize + payload.size());
    FrameHeaderFields f;
    f.payloadLength = static_cast<std::uint32_t>(payload.size());
    f.frameNo = frameNo;
    f.msSinceEpoch = ms;
    f.width = channel.sensorW;
    f.height = channel.sensorH + 2;
    f.fps = fps;
    writeFrameHeader(frame.data(), f);
    std::memcpy(frame.data() + kFrameHeaderSize, payload.data(), payload.size());
    return frame;
}

} // namespace simsite
