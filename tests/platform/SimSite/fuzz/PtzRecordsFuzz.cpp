// Feeds arbitrary bytes to the readers of the dome's records and state:
//  - the state file's form of a dome (simsite::parseDomeState), whose view
//    is then read at several times as the renderer reads it, and whose
//    presets fill the device's preset records;
//  - the patrol record reader (simsite::patrolPoints), checked against a
//    scan of the whole slots the bytes hold;
//  - the bytes as an array of 104-byte preset records: each name read within
//    its 32-byte field, the records filled back from what was read.
// A broken rule traps.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/Dravex/Dravex.h"
#include "platform/Dravex/PtzRecords.h"
#include "platform/SimSite/Dome.h"

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

void checkView(const simsite::View& v)
{
    check(std::isfinite(v.pan) && v.pan >= 0 && v.pan < 360);
    check(std::isfinite(v.tilt) && v.tilt >= simsite::kMinTilt && v.tilt <= simsite::kMaxTilt);
    check(std::isfinite(v.zoom) && v.zoom >= 1 && v.zoom <= simsite::kMaxZoom);
}

void checkRecords(const std::vector<tagMIXEP_PRESET_NAME>& records)
{
    for (std::size_t i = 0; i < records.size(); ++i) {
        check(records[i].dwSize == sizeof(tagMIXEP_PRESET_NAME));
        check(records[i].wPresetNum == i + 1);
        check(MIXEP_PresetRecordName(records[i]).size() <= MIXEP_PRESET_NAME_NAME_SIZE);
    }
}

void fuzzState(const std::uint8_t* data, std::size_t size)
{
    simsite::DomeState state;
    if (!simsite::parseDomeState(reinterpret_cast<const char*>(data), size, state))
        return;
    const std::int64_t times[] = { state.sinceMs, state.sinceMs + 1, state.sinceMs + 999, state.sinceMs + 60000,
        state.sinceMs + 86400000LL * 365, state.sinceMs - 1000, 0, std::numeric_limits<std::int64_t>::max() / 4 };
    for (std::int64_t t : times) {
        checkView(simsite::viewAt(state, t));
        // The dome reports a preset number of its table, or 0.
        const int preset = simsite::presetAt(state, t);
        check(preset >= 0 && preset <= simsite::kMaxPresetNo);
    }
    std::vector<simsite::Preset> presets;
    for (const auto& entry : state.presets)
        presets.push_back(entry.second);
    std::vector<tagMIXEP_PRESET_NAME> records(MIXEP_MAX_PRESET_RECORDS);
    MIXEP_FillPresetRecordsFromSite(records.data(), static_cast<unsigned int>(records.size()), presets);
    checkRecords(records);
}

void fuzzPatrol(const std::uint8_t* data, std::size_t size)
{
    const std::vector<simsite::PatrolPointDescription> points = simsite::patrolPoints(data, size);
    std::size_t expected = 0;
    for (std::size_t k = 0; k < MIXEP_CRUISEPOINT_SLOTS; ++k) {
        const std::size_t at = MIXEP_CRUISEPOINT_SLOT_OFFSET + k * MIXEP_CRUISEPOINT_SLOT_SIZE;
        if (at + MIXEP_CRUISEPOINT_SLOT_SIZE > size)
            break;
        const int preset = data[at] | (data[at + 1] << 8);
        if (preset != 0 || data[at + MIXEP_CRUISEPOINT_FLAG_OFFSET] == 1) {
            check(expected < points.size());
            check(points[expected].preset == preset);
            check(points[expected].stay == (data[at + 2] | (data[at + 3] << 8)));
            check(points[expected].speed == data[at + MIXEP_CRUISEPOINT_SPEED_OFFSET]);
            ++expected;
        }
    }
    check(points.size() == expected);
}

void fuzzPresetRecords(const std::uint8_t* data, std::size_t size)
{
    std::vector<simsite::Preset> presets;
    for (std::size_t at = 0; at + sizeof(tagMIXEP_PRESET_NAME) <= size; at += sizeof(tagMIXEP_PRESET_NAME)) {
        tagMIXEP_PRESET_NAME record;
        std::memcpy(&record, data + at, sizeof record);
        const std::string name = MIXEP_PresetRecordName(record);
        check(name.size() <= MIXEP_PRESET_NAME_NAME_SIZE);
        check(name.find('\0') == std::string::npos);
        check(std::memcmp(name.data(), record.byName, name.size()) == 0);
        check(name.size() == MIXEP_PRESET_NAME_NAME_SIZE || record.byName[name.size()] == '\0');
        simsite::Preset preset;
        preset.no = record.wPresetNum;
        preset.name = name;
        preset.pan = record.fPanPos;
        preset.tilt = record.fTiltPos;
        preset.zoom = record.fZoomPos;
        presets.push_back(preset);
    }
    std::vector<tagMIXEP_PRESET_NAME> records(MIXEP_MAX_PRESET_RECORDS);
    MIXEP_FillPresetRecordsFromSite(records.data(), static_cast<unsigned int>(records.size()), presets);
    checkRecords(records);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzState(data, size);
    fuzzPatrol(data, size);
    fuzzPresetRecords(data, size);
    return 0;
}
