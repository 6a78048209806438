#pragma once

// The service's per-second temperature work, run by the site tick: for every
// thermal channel of each online added device it takes the statistics of the
// rules of the channel's current preset at that second from the site,
// pushes them as "RealTempMessage" to the sessions that may see the camera
// (while any session is connected), and, with temperature saving on, stores
// one raw sample per rule every saving interval in the temperature history.
// Live pushes and history therefore carry the same values.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/Caddon/PushHub.h"

namespace caddon {

class CDeviceRepository;
class CResourceAccess;
class CStore;
class CTempRepository;

// One rule's statistics at one time, in thousandths of a degree Celsius.
struct RuleReading {
    std::string ruleName;
    bool point = false; // a point rule has one value (max = min = avg)
    int max = 0;
    int min = 0;
    int avg = 0;
};

// One channel's readings at one time.
struct ChannelReading {
    std::string deviceGuid;
    std::string channelGuid;
    int channelNo = 0;
    int presetNo = 0;
    std::vector<RuleReading> rules;
};

// The "RealTempMessage" push envelope of a channel's readings at `msSinceEpoch`:
// per rule max, min and avg (types 0, 1, 2), or the one value of a point
// (type 3), each measured (capability 1).
std::string RealTempEnvelope(const ChannelReading& reading, std::int64_t msSinceEpoch);

// Thousandths of a degree of a temperature in degrees, rounded and kept in
// int range.
int ToThousandths(double degrees);

class CTempFeed final {
public:
    CTempFeed(CStore& store, CDeviceRepository& devices, CPushHub& pushes, const CResourceAccess& access,
              CTempRepository& history);

    // The work of the site second the site clock stands at; a second call
    // within the same site second does nothing, so every second is pushed
    // and stored once however often the tick runs. The saving options are
    // read on every call, so a change applies from the next second.
    void Tick();
    // The same at a given time (milliseconds since 1970, UTC).
    void TickAt(std::int64_t nowMs);

    // Recomputes the newest aggregate buckets from the raw samples (at
    // start, before the first tick stores anything).
    void RebuildHistory();

    // Pushes reading i to the sessions of audiences[i] (one each).
    void Publish(const std::vector<ChannelReading>& readings, std::int64_t nowMs,
                 const std::vector<CPushHub::Audience>& audiences);

private:
    struct SaveOptions {
        bool enabled = false;
        std::int64_t intervalMs = 60000;          // "uTempDataSaveInterval" in ms
        std::int64_t pyrometerIntervalMs = 1000;  // "uPyrometerTempSaveInterval"
    };
    bool ReadSaveOptions(SaveOptions& options) const;
    // The work of Tick; the caller holds m_mutex.
    void TickLocked(std::int64_t nowMs);

    CStore& m_store;
    CDeviceRepository& m_devices;
    CPushHub& m_pushes;
    const CResourceAccess& m_access;
    CTempRepository& m_history;

    std::mutex m_mutex; // guards the members below and serialises ticks
    std::int64_t m_lastSecond = INT64_MIN; // the site second handled last
    // channel GUID -> (interval, slot = time / interval) stored last, so a
    // channel stores once per interval, and at once after the interval changed.
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> m_savedSlot;
};

} // namespace caddon
