/*
 * Exercises the cached read of four PTZ abilities (preset, patrol, pattern and wiper status) that
 * CPtzAbilityReader does for one device, firmware and channel. Save fills the static PTZAbility
 * cache, the reader then writes into a struct preset with Sentinel values, and ExpectFields
 * compares field by field with what was saved or with what stood there before. AnyMissing is
 * checked against the same cache state as the read. The cache is shared by the tests in the
 * process, so the fixture empties it before and after each one.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/Pellox/PTZAbility.h"
#include "src/Calvia/FW/ptz/PtzAbilityReader.h"

namespace {

using Pellox::PTZAbility;

const std::string kDevice = "device-7";
const std::string kFirmware = "V5.5.0 build 200101";
constexpr int kChannel = 2;

// Distinct values per ability, so a field read from the wrong slot shows.
PtzPanelAbilities Saved()
{
    PtzPanelAbilities a;
    a.preset.bSupport = true;
    a.preset.maxPresetNum = { true, 300 };
    a.patrol.bSupport = true;
    a.patrol.patrolNum = { true, 8 };
    a.pattern.bSupport = true;
    a.pattern.patternNo = { 1, 4 };
    a.wiperStatus.bExist = true;
    a.wiperStatus.opt = { "on", "off" };
    return a;
}

// What a caller had before the read: must survive where nothing is cached.
PtzPanelAbilities Sentinel()
{
    PtzPanelAbilities a;
    // Saved uses none of these values, so a field the reader left alone can be told from one it
    // filled. The bSupport and bExist flags stay at their defaults.
    a.preset.maxPresetNum = { true, -1 };
    a.patrol.patrolNum = { true, -1 };
    a.pattern.patternNo = { -1, -1 };
    a.wiperStatus.opt = { "sentinel" };
    return a;
}

// kNone matches none of the tests in Save and ExpectFields, so with it all four abilities are
// written and expected.
enum Ability { kPreset, kPatrol, kPattern, kWiper, kNone };

// The firmware is fixed to kFirmware; only the device and the channel can be varied by the caller.
void Save(const PtzPanelAbilities& a, Ability leftOut, const std::string& device = kDevice, int channel = kChannel)
{
    if (leftOut != kPreset)
        PTZAbility::SavePresetAbility(device, kFirmware, channel, a.preset);
    if (leftOut != kPatrol)
        PTZAbility::SavePatrolAbility(device, kFirmware, channel, a.patrol);
    if (leftOut != kPattern)
        PTZAbility::SavePatternAbility(device, kFirmware, channel, a.pattern);
    if (leftOut != kWiper)
        PTZAbility::SaveRemoveWiperStatusAbility(device, kFirmware, channel, a.wiperStatus);
}

// Each field of `got` is the saved one, or the sentinel for `leftOut`.
void ExpectFields(const PtzPanelAbilities& got, Ability leftOut)
{
    const PtzPanelAbilities saved = Saved();
    const PtzPanelAbilities before = Sentinel();
    // Both sides are named locals of the same type, so each reference binds to one of them without
    // a copy.
    const auto& preset = leftOut == kPreset ? before.preset : saved.preset;
    const auto& patrol = leftOut == kPatrol ? before.patrol : saved.patrol;
    const auto& pattern = leftOut == kPattern ? before.pattern : saved.pattern;
    const auto& wiper = leftOut == kWiper ? before.wiperStatus : saved.wiperStatus;
    EXPECT_EQ(got.preset.bSupport, preset.bSupport);
    EXPECT_EQ(got.preset.maxPresetNum.value, preset.maxPresetNum.value);
    EXPECT_EQ(got.patrol.bSupport, patrol.bSupport);
    EXPECT_EQ(got.patrol.patrolNum.value, patrol.patrolNum.value);
    EXPECT_EQ(got.pattern.bSupport, pattern.bSupport);
    EXPECT_EQ(got.pattern.patternNo.min, pattern.patternNo.min);
    EXPECT_EQ(got.pattern.patternNo.max, pattern.patternNo.max);
    EXPECT_EQ(got.wiperStatus.bExist, wiper.bExist);
    EXPECT_EQ(got.wiperStatus.opt, wiper.opt);
}

class PtzAbilityReaderTest : public ::testing::Test {
protected:
    void SetUp() override { PTZAbility::ClearCacheForTesting(); }
    void TearDown() override { PTZAbility::ClearCacheForTesting(); }
};

TEST_F(PtzAbilityReaderTest, AllFourCachedAreReadTogether)
{
    Save(Saved(), kNone);
    const CPtzAbilityReader reader(kDevice, kFirmware, kChannel);
    PtzPanelAbilities got = Sentinel();
    EXPECT_TRUE(reader.ReadCached(got));
    ExpectFields(got, kNone);
    EXPECT_FALSE(reader.AnyMissing());
}

// One missing ability makes the read incomplete, yet every other one is still
// read and the missing one keeps what the caller had.
TEST_F(PtzAbilityReaderTest, OneMissingAbilityFailsTheReadButNotTheOthers)
{
    const struct {
        const char* name;
        Ability leftOut;
    } kCases[] = {
        { "preset", kPreset },
        { "patrol", kPatrol },
        { "pattern", kPattern },
        { "wiper status", kWiper },
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Without this the patrol case would still find the patrol that the preset case had saved,
        // and its read would succeed.
        PTZAbility::ClearCacheForTesting();
        Save(Saved(), c.leftOut);
        const CPtzAbilityReader reader(kDevice, kFirmware, kChannel);
        PtzPanelAbilities got = Sentinel();
        EXPECT_FALSE(reader.ReadCached(got));
        ExpectFields(got, c.leftOut);
        EXPECT_TRUE(reader.AnyMissing());
    }
}

// The key is the device, the firmware and the channel: what another channel
// or device cached is not this one's.
TEST_F(PtzAbilityReaderTest, ReadsOnlyItsOwnKey)
{
    Save(Saved(), kNone, kDevice, kChannel + 1);
    Save(Saved(), kNone, "device-8", kChannel);
    PtzPanelAbilities got = Sentinel();
    EXPECT_FALSE(CPtzAbilityReader(kDevice, kFirmware, kChannel).ReadCached(got));
    // Neither entry saved above may leak in: one has the right device on channel 3, the other the
    // right channel on device-8.
    EXPECT_EQ(got.wiperStatus.opt, Sentinel().wiperStatus.opt);
    EXPECT_TRUE(CPtzAbilityReader(kDevice, kFirmware, kChannel).AnyMissing());
    // Channel 3 of this device is cached, so the firmware is the only part of the key that differs
    // here.
    EXPECT_TRUE(CPtzAbilityReader(kDevice, "V5.6.0", kChannel + 1).AnyMissing());
    // This is exactly the key of the first Save, which shows that the entry exists and that the
    // misses above come from the key.
    EXPECT_FALSE(CPtzAbilityReader(kDevice, kFirmware, kChannel + 1).AnyMissing());
}

} // namespace
