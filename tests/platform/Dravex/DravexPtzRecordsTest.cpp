/*
 * The tests pin the byte layout of the camera control records: preset, point and frame, 3D move,
 * and patrol. They fill a struct, copy it into a byte vector and read the numbers back at fixed
 * offsets, so a moved, resized or padded field shows up as a wrong byte. The last test checks how
 * a site's presets are turned into an array of such records.
 */
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Dravex/Dravex.h"
#include "platform/Dravex/PtzRecords.h"
#include "platform/SimSite/Site.h"

namespace {

// Copies the raw memory including any padding, so T has to be trivially copyable.
template <typename T>
std::vector<std::uint8_t> bytesOf(const T& record)
{
    std::vector<std::uint8_t> out(sizeof(T));
    std::memcpy(out.data(), &record, sizeof(T));
    return out;
}

// Puts the number together with the lowest byte first: 44 33 22 11 in memory reads as 0x11223344.
// The top byte is widened to unsigned before the shift, as a value of 0x80 or more would reach the
// sign bit of an int. The index is not checked, so four bytes must follow it.
std::uint32_t u32At(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::uint16_t u16At(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

} // namespace

TEST(DravexPtzRecords, ThePresetRecordCodesItsFieldsAtTheirOffsets)
{
    tagMIXEP_PRESET_NAME r {};
    r.dwSize = sizeof(r);
    // The two bytes differ, so a swapped order would read as 0x0201.
    r.wPresetNum = 0x0102;
    // A name of 32 bytes fills the field: no closing zero, and the next
    // field follows at once.
    std::memcpy(r.byName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 32);
    r.wPanPos = 0x0A0B;
    r.byPositionExists = 1;
    r.fPanPos = 1.5f;
    r.dwFocus = 0x11223344;
    const std::vector<std::uint8_t> b = bytesOf(r);
    // A fatal check, because the reads below index the vector up to byte 103 without a bounds
    // check.
    ASSERT_EQ(b.size(), 104u);
    EXPECT_EQ(u32At(b, 0), 104u);
    EXPECT_EQ(u16At(b, MIXEP_PRESET_NAME_NUMBER_OFFSET), 0x0102);
    EXPECT_EQ(std::string(b.begin() + MIXEP_PRESET_NAME_NAME_OFFSET, b.begin() + MIXEP_PRESET_NAME_NAME_OFFSET + 32),
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    // The low byte of 0x0A0B comes first.
    EXPECT_EQ(b[40], 0x0B);
    EXPECT_EQ(b[41], 0x0A);
    EXPECT_EQ(b[47], 1);
    EXPECT_EQ(u32At(b, 48), 0x3FC00000u); // 1.5f
    EXPECT_EQ(u32At(b, 60), 0x11223344u);
    for (std::size_t i = 64; i < 104; ++i)
        EXPECT_EQ(b[i], 0) << i;

    // Its name reads up to the first zero, never past the field.
    EXPECT_EQ(MIXEP_PresetRecordName(r), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    // The literal is nine characters and its closing zero, ten bytes in all. The old letters stay
    // behind them, so the reader has to stop at the zero after "Gate".
    std::memcpy(r.byName, "Gate\0junk", 10);
    EXPECT_EQ(MIXEP_PresetRecordName(r), "Gate");
    r.byName[0] = '\0';
    EXPECT_EQ(MIXEP_PresetRecordName(r), "");
}

TEST(DravexPtzRecords, TheFrameAndThreeDRecordsAreFiveAndEightWords)
{
    const MIXEP_POINT_FRAME frame { 1, 2, 254, 255, 0 };
    const std::vector<std::uint8_t> f = bytesOf(frame);
    ASSERT_EQ(f.size(), 20u);
    const std::uint32_t frameWords[] = { 1, 2, 254, 255, 0 };
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(u32At(f, 4 * i), frameWords[i]) << i;

    tagKB3DPTZCONTROL move {};
    move.dwSize = sizeof(move);
    move.iPanSpeed = -3;
    move.iTiltSpeed = 7;
    move.iZoomSpeed = 0;
    const std::vector<std::uint8_t> m = bytesOf(move);
    ASSERT_EQ(m.size(), 32u);
    EXPECT_EQ(u32At(m, 0), 32u);
    // -3 in two's complement, which shows that the speed is stored as a signed 32-bit word.
    EXPECT_EQ(u32At(m, 4), 0xFFFFFFFDu);
    EXPECT_EQ(u32At(m, 8), 7u);
}

TEST(DravexPtzRecords, ThePatrolRecordHolds261SlotsOfTwelveBytes)
{
    MIXEP_CRUISEPOINT_V50 r {};
    r.dwSize = sizeof(r);
    r.struCruisePoint[0] = { 3, 0x0102, 40, 0, {} };
    r.struCruisePoint[260] = { 0xBEEF, 15, 7, 1, {} };
    const std::vector<std::uint8_t> b = bytesOf(r);
    // Four bytes of size, 261 slots of 12 bytes (3132) and four bytes at the end make 3140.
    ASSERT_EQ(b.size(), 3140u);
    EXPECT_EQ(u32At(b, 0), 3140u);
    EXPECT_EQ(MIXEP_CRUISEPOINT_SLOTS, 261u);
    struct Slot {
        std::size_t k;
        std::uint16_t preset;
        std::uint16_t stay;
        std::uint8_t speed;
        std::uint8_t flag;
    };
    // The first and last slots prove the spacing over the whole array; slot 1 was never set, so it
    // shows that slot 0 does not spill into its neighbour.
    for (const Slot& s : { Slot { 0, 3, 0x0102, 40, 0 }, Slot { 260, 0xBEEF, 15, 7, 1 }, Slot { 1, 0, 0, 0, 0 } }) {
        SCOPED_TRACE(s.k);
        const std::size_t at = MIXEP_CRUISEPOINT_SLOT_OFFSET + s.k * MIXEP_CRUISEPOINT_SLOT_SIZE;
        EXPECT_EQ(u16At(b, at + MIXEP_CRUISEPOINT_PRESET_OFFSET), s.preset);
        EXPECT_EQ(u16At(b, at + MIXEP_CRUISEPOINT_STAY_OFFSET), s.stay);
        EXPECT_EQ(b[at + MIXEP_CRUISEPOINT_SPEED_OFFSET], s.speed);
        EXPECT_EQ(b[at + MIXEP_CRUISEPOINT_FLAG_OFFSET], s.flag);
    }
    // The last slot ends four bytes before the record does; those stay zero.
    EXPECT_EQ(MIXEP_CRUISEPOINT_SLOT_OFFSET + 261 * MIXEP_CRUISEPOINT_SLOT_SIZE, 3136u);
    for (std::size_t i = 3136; i < 3140; ++i)
        EXPECT_EQ(b[i], 0) << i;
}

TEST(DravexPtzRecords, PresetRecordsAreFilledFromADomesPresets)
{
    std::vector<simsite::Preset> presets(4);
    presets[0] = { 2, "Gate", 90, 5, 2 };
    presets[1] = { 5, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 12.5, 1, 1 };
    presets[2] = { 0, "Zero", 1, 1, 1 }; // no such preset number
    presets[3] = { 9, "Beyond", 1, 1, 1 }; // past the records given
    // One record more than the six passed on below, to catch a write past the given count.
    std::vector<tagMIXEP_PRESET_NAME> records(7);
    std::memset(records.data(), 0x5a, records.size() * sizeof(tagMIXEP_PRESET_NAME));
    // Preset n goes to index n - 1, so 2 lands in records[1] and 5 in records[4]. Number 0 would
    // fall before the array and 9 behind the sixth record, so both are skipped.
    MIXEP_FillPresetRecordsFromSite(records.data(), 6, presets);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(records[i].dwSize, 104u);
        EXPECT_EQ(records[i].wPresetNum, i + 1);
    }
    // Built without a length, so it needs a closing zero: the fill must have replaced the pattern
    // after "Gate". The 32-byte name below has none and is read by length.
    EXPECT_EQ(std::string(records[1].byName), "Gate");
    EXPECT_EQ(records[1].byPositionExists, 1);
    EXPECT_FLOAT_EQ(records[1].fPanPos, 90.0f);
    EXPECT_EQ(records[1].wPanPos, 900);
    EXPECT_EQ(std::string(records[4].byName, 32), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    EXPECT_EQ(records[0].byPositionExists, 0);
    EXPECT_EQ(records[0].byName[0], 0);
    EXPECT_EQ(records[6].dwSize, 0x5a5a5a5au); // untouched
    // Null records with a count that is not zero: the call only has to return.
    MIXEP_FillPresetRecordsFromSite(nullptr, 6, presets);
}
