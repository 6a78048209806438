/*
 * Feeds the recorder tests from end to end. A test takes the site JSON, edits a device in place,
 * and loads the result into the process-wide Site; channels looked up there then drive numbered
 * frame streams, which can be cut into random pieces. On the output side a collector gathers
 * callbacks under a mutex, so a test thread can wait for a code that another thread reports.
 */
#pragma once

// Shared pieces of the recorder tests: the demo site, a synthetic stream and
// a callback collector.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <json/json.h>

#include "platform/SimSite/Clock.h"
#include "platform/SimSite/RawFrame.h"
#include "platform/SimSite/Site.h"

namespace rectest {

inline Json::Value demoSite()
{
    std::ifstream in(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json");
    std::stringstream ss;
    ss << in.rdbuf();
    Json::Value root;
    Json::CharReaderBuilder b;
    std::string errors;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    const std::string text = ss.str();
    r->parse(text.data(), text.data() + text.size(), &root, &errors);
    return root;
}

inline bool loadSite(const Json::Value& root)
{
    return simsite::Site::instance().loadText(Json::writeString(Json::StreamWriterBuilder(), root));
}

// Returns a reference into root, so a test edits the site by assigning through it before loadSite.
// For an unknown id the result is one static value shared by such calls: writes to it do not reach
// root.
inline Json::Value& device(Json::Value& root, const std::string& id)
{
    for (Json::Value& d : root["devices"]) {
        if (d["id"].asString() == id)
            return d;
    }
    static Json::Value none;
    return none;
}

// A stream of one channel's frames at a rate, from a start time.
struct Stream {
    simsite::Channel channel;
    int fps = 25;
    std::int64_t startMs = 0;
    std::uint32_t next = 0;

    // Computed from the index rather than by adding a rounded step, so error does not build up: at
    // 30 fps frames 1, 2 and 3 fall at 33, 66 and 100 ms. fps must not be zero.
    std::int64_t timeOf(std::uint32_t i) const { return startMs + static_cast<std::int64_t>(i) * 1000 / fps; }
    // A negative headerFps writes the real rate; another value lets the header claim a rate that
    // the frame times do not follow.
    std::vector<std::uint8_t> frame(std::uint32_t i, int headerFps = -1) const
    {
        return simsite::rawFrame(channel, timeOf(i), i, headerFps < 0 ? fps : headerFps);
    }
    // The next n frames as one byte string.
    std::vector<std::uint8_t> take(std::uint32_t n, int headerFps = -1)
    {
        std::vector<std::uint8_t> out;
        for (std::uint32_t k = 0; k < n; ++k) {
            const auto f = frame(next++, headerFps);
            out.insert(out.end(), f.begin(), f.end());
        }
        return out;
    }
};

// Needs a loaded site; without a D1 the result is a default channel.
inline simsite::Channel d1Thermal()
{
    const auto ref = simsite::Site::instance().deviceById("D1");
    return ref ? ref->channels.front() : simsite::Channel();
}

// Splits bytes into random chunk sizes and hands each to a feeder.
template <typename Feed>
void feedRandomly(const std::vector<std::uint8_t>& bytes, std::mt19937& rng, Feed feed, std::size_t maxChunk = 70000)
{
    // Sizes start at 1 so that each round advances; maxChunk must be at least 1.
    std::uniform_int_distribution<std::size_t> size(1, maxChunk);
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t n = std::min(size(rng), bytes.size() - at);
        feed(bytes.data() + at, n);
        at += n;
    }
}

// Collects callbacks; the userData of a record is the collector's address.
struct Collector {
    struct Call {
        std::int32_t code;
        std::string path;
        std::int32_t size;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Call> calls;

    static void callback(std::int32_t code, const char* path, std::int32_t size, std::uint64_t userData)
    {
        // The address travels as an integer, so the collector must outlive whatever may still call
        // back.
        auto* self = reinterpret_cast<Collector*>(static_cast<std::uintptr_t>(userData));
        std::lock_guard<std::mutex> lock(self->mutex);
        self->calls.push_back({code, path ? path : "", size});
        self->changed.notify_all();
    }
    std::uint64_t userData() { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(this)); }

    // The first call with this code, waiting up to the time-out.
    bool waitFor(std::int32_t code, Call& out, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Calls stay in the list, so one that arrived before the wait counts too, and a repeated
        // wait finds the same first call again.
        const bool ok = changed.wait_for(lock, timeout, [&] {
            for (const Call& c : calls) {
                if (c.code == code)
                    return true;
            }
            return false;
        });
        if (!ok)
            return false;
        for (const Call& c : calls) {
            if (c.code == code) {
                out = c;
                return true;
            }
        }
        return false;
    }
    std::vector<Call> snapshot()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
};

inline std::vector<std::uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace rectest
