/*
 * Checks how PTZ abilities are read from a simulated site and how they are cached. A read takes a
 * log-in handle, mostly with a channel, and fills an object and a status; the cache is keyed by
 * device guid, a firmware text and, except for the device-wide 3D flag, a channel. The tests save
 * into the cache themselves. Site and cache are process-wide, so the fixture loads its own site,
 * clears the cache around each test and puts the usual site back afterwards.
 */
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QVariant>

#include <gtest/gtest.h>

#include "platform/Base/Error.h"
#include "platform/Pellox/PTZAbility.h"
#include "platform/SimSite/Site.h"

namespace {

// A dual dome described on its optical channel, a dome that scripts each of
// the two refusals, a bullet camera without PTZ, and an offline dome.
const char* const kSite = R"({"devices": [
  {"id": "A", "guid": "{A}", "category": "dual", "ipv4": "127.0.10.81", "loginHandle": 5101,
   "channels": [
     {"no": 1, "kind": "optical", "presets": [{"no": 1, "name": "One"}],
      "ptz": {"presets": {"support": true, "max": 256, "namesOnDevice": true, "nameLimit": 24,
                          "special": [33, 34, 95]},
              "patrols": {"support": true, "count": 8, "points": [1, 40], "stay": [0, 60], "speed": [1, 40]},
              "patterns": {"support": true, "low": 1, "high": 4},
              "wiperStatus": {"opt": ["false"], "attri": ["manual"]},
              "threeD": {"device": true, "channel": false},
              "regionalExposure": true, "synchronizeFov": true,
              "deicing": {"support": true, "powerMode": "24vac"}}},
     {"no": 2, "kind": "thermal"}]},
  {"id": "B", "guid": "{B}", "category": "IPC", "ipv4": "127.0.10.82", "loginHandle": 5102,
   "channels": [{"no": 1, "kind": "optical", "ptz": {"presets": {"support": true}, "error": 23}},
                {"no": 2, "kind": "optical", "ptz": {"presets": {"support": true}, "error": 1000}}]},
  {"id": "C", "guid": "{C}", "category": "IPC", "ipv4": "127.0.10.83", "loginHandle": 5103,
   "channels": [{"no": 1, "kind": "thermal"}]},
  {"id": "D", "guid": "{D}", "category": "IPC", "ipv4": "127.0.10.84", "loginHandle": 5104, "online": false,
   "channels": [{"no": 1, "kind": "optical", "ptz": {"presets": {"support": true}}}]}]})";

class PTZAbilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(simsite::Site::instance().loadText(kSite));
        Pellox::PTZAbility::ClearCacheForTesting();
    }
    void TearDown() override
    {
        Pellox::PTZAbility::ClearCacheForTesting();
        simsite::Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json");
    }
};

} // namespace

TEST_F(PTZAbilityTest, TheDomesAbilityIsReadFromTheDescription)
{
    // The thermal sensor of the dual camera answers with the head's ability.
    for (int channel : { 1, 2 }) {
        // Channel 2 has no ptz entry in kSite, so the values expected for it can only come from
        // channel 1 of the same device.
        SCOPED_TRACE(channel);
        Pellox::PTZAbility a;
        // Starts at a value no read here returns, so the 0 below must have been written by the
        // call.
        unsigned int status = 99;
        ASSERT_TRUE(Pellox::PTZAbility::GetPTZAbility(a, status, 5101, channel));
        EXPECT_EQ(status, 0u);
        const Pellox::Preset& p = a.struPreset;
        EXPECT_TRUE(p.bSupport);
        // bExist tells a value the description gave from one it left out; a caller must test it
        // before using the value.
        EXPECT_TRUE(p.maxPresetNum.bExist);
        EXPECT_EQ(p.maxPresetNum.value, 256);
        EXPECT_TRUE(p.bPresetNameSupport);
        EXPECT_TRUE(p.presetNameLen.bExist);
        EXPECT_EQ(p.presetNameLen.value, 24);
        EXPECT_TRUE(p.specialNo.bExist);
        EXPECT_EQ(p.specialNo.value, (std::vector<int> { 33, 34, 95 }));
        const Pellox::Patrol& r = a.struPatrol;
        EXPECT_TRUE(r.bSupport);
        EXPECT_TRUE(r.patrolNum.bExist);
        EXPECT_EQ(r.patrolNum.value, 8);
        EXPECT_TRUE(r.pointRange.bExist);
        EXPECT_EQ(r.pointRange.value.max, 40);
        EXPECT_TRUE(r.stayTimeRange.bExist);
        EXPECT_EQ(r.stayTimeRange.value.min, 0);
        EXPECT_EQ(r.stayTimeRange.value.max, 60);
        EXPECT_EQ(r.speedRange.value.max, 40);
        EXPECT_TRUE(a.struPattern.bSupport);
        EXPECT_EQ(a.struPattern.patternNo.min, 1);
        EXPECT_EQ(a.struPattern.patternNo.max, 4);
        EXPECT_TRUE(a.struWiperStatus.bExist);
        EXPECT_EQ(a.struWiperStatus.opt, (std::vector<std::string> { "false" }));
        EXPECT_EQ(a.struWiperStatus.attri, (std::vector<std::string> { "manual" }));
        // kSite sets the 3D flag to true for the device and false for the channel; this object
        // carries the channel's one.
        EXPECT_FALSE(a.bSupport3DPTZ);
        EXPECT_TRUE(a.bRegionalExposure);
        // The description does not mention regional focus, and an unmentioned flag reads as false.
        EXPECT_FALSE(a.bRegionalFocus);
        EXPECT_TRUE(a.bSynchronizeFOV);
        EXPECT_TRUE(a.bDeicing);
    }

    // A minimal description leaves the optional parts absent.
    simsite::Site::instance().loadText(R"({"devices": [{"id": "M", "guid": "{M}", "ipv4": "127.0.10.85",
        "loginHandle": 5105, "channels": [{"no": 1, "kind": "optical", "ptz": {"presets": {"support": true}}}]}]})");
    Pellox::PTZAbility a;
    unsigned int status = 99;
    // Log-in handle 5105 exists only in the site loaded just above, which describes presets as
    // supported and nothing more.
    ASSERT_TRUE(Pellox::PTZAbility::GetPTZAbility(a, status, 5105, 1));
    EXPECT_TRUE(a.struPreset.bSupport);
    EXPECT_FALSE(a.struPreset.maxPresetNum.bExist);
    EXPECT_FALSE(a.struPreset.bPresetNameSupport);
    EXPECT_FALSE(a.struPreset.specialNo.bExist);
    EXPECT_FALSE(a.struPatrol.patrolNum.bExist);
    EXPECT_FALSE(a.struPatrol.pointRange.bExist);
    EXPECT_FALSE(a.struPatrol.stayTimeRange.bExist);
    EXPECT_FALSE(a.struPattern.bSupport);
    EXPECT_FALSE(a.struWiperStatus.bExist);
}

TEST_F(PTZAbilityTest, FailedReadsGiveTheErrorAndTheDefaults)
{
    struct Row {
        const char* name;
        long userId;
        int channel;
        unsigned int status;
    };
    // A scripted error number comes back unchanged as the status. A camera without PTZ or a
    // channel that does not exist gives 23, so channel 9 does not fall back to the head's ability
    // as channel 2 does. An offline device and a log-in no device has both give 7.
    const Row rows[] = {
        { "scripted not supported", 5102, 1, 23 },
        { "scripted refusal", 5102, 2, 1000 },
        { "no dome", 5103, 1, 23 },
        { "no such channel", 5101, 9, 23 },
        { "offline", 5104, 1, 7 },
        { "unknown log-in", 4242, 1, 7 },
        { "negative log-in", -1, 1, 7 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Pellox::PTZAbility a;
        a.struPreset.bSupport = true; // a read leaves nothing of an older value
        unsigned int status = 0;
        // Neighbouring rows expect the same status, for example 23 twice in a row, so an error
        // left from the row before could pass for this one's.
        Base::Error::ClearLastError();
        EXPECT_FALSE(Pellox::PTZAbility::GetPTZAbility(a, status, r.userId, r.channel));
        EXPECT_EQ(status, r.status);
        // The last error combines 50 with the row's status, so a caller can find the reason there
        // as well as in the status argument.
        EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(50, static_cast<int>(r.status)));
        EXPECT_FALSE(a.struPreset.bSupport);
        EXPECT_FALSE(a.struPatrol.patrolNum.bExist);
    }
    // One read for each of the seven rows: refusals are counted, and none is tried twice. The
    // total holds only if the count starts from zero in each test.
    EXPECT_EQ(Pellox::PTZAbility::ReadCountForTesting(), 7);
}

TEST_F(PTZAbilityTest, TheCacheKeepsEachAbilityUnderItsKey)
{
    using Pellox::PTZAbility;
    Pellox::Preset preset;
    Pellox::Patrol patrol;
    Pellox::Pattern pattern;
    Pellox::OptElement<std::string> wiper;
    // In an empty cache each getter returns false, which tells "not known yet" apart from a saved
    // ability without support.
    EXPECT_FALSE(PTZAbility::GetPresetAbility("{A}", "V1", 1, preset));
    EXPECT_FALSE(PTZAbility::GetPatrolAbility("{A}", "V1", 1, patrol));
    EXPECT_FALSE(PTZAbility::GetPatternAbility("{A}", "V1", 1, pattern));
    EXPECT_FALSE(PTZAbility::GetRemoveWiperStatusAbility("{A}", "V1", 1, wiper));

    preset.bSupport = true;
    // The first value sets bExist, the second the number itself.
    preset.maxPresetNum = { true, 128 };
    patrol.patrolNum = { true, 4 };
    pattern.bSupport = true;
    pattern.patternNo = { 2, 3 };
    wiper.bExist = true;
    wiper.opt = { "false" };
    PTZAbility::SavePresetAbility("{A}", "V1", 1, preset);
    PTZAbility::SavePatrolAbility("{A}", "V1", 1, patrol);
    PTZAbility::SavePatternAbility("{A}", "V1", 1, pattern);
    PTZAbility::SaveRemoveWiperStatusAbility("{A}", "V1", 1, wiper);

    // Fresh objects, so the values checked below can only have come from the cache.
    Pellox::Preset p;
    Pellox::Patrol r;
    Pellox::Pattern t;
    Pellox::OptElement<std::string> w;
    ASSERT_TRUE(PTZAbility::GetPresetAbility("{A}", "V1", 1, p));
    ASSERT_TRUE(PTZAbility::GetPatrolAbility("{A}", "V1", 1, r));
    ASSERT_TRUE(PTZAbility::GetPatternAbility("{A}", "V1", 1, t));
    ASSERT_TRUE(PTZAbility::GetRemoveWiperStatusAbility("{A}", "V1", 1, w));
    EXPECT_EQ(p.maxPresetNum.value, 128);
    EXPECT_EQ(r.patrolNum.value, 4);
    EXPECT_EQ(t.patternNo.max, 3);
    EXPECT_EQ(w.opt, (std::vector<std::string> { "false" }));

    // Every part of the key counts: another channel, device or firmware
    // text is another camera.
    EXPECT_FALSE(PTZAbility::GetPresetAbility("{A}", "V1", 2, p));
    // The saved key is {A}, V1, channel 1; this lookup differs in the firmware text alone and the
    // next in the device alone, so a cache that skipped either part would wrongly find the entry.
    EXPECT_FALSE(PTZAbility::GetPresetAbility("{A}", "V2", 1, p));
    EXPECT_FALSE(PTZAbility::GetPresetAbility("{B}", "V1", 1, p));
    // A save replaces what was saved.
    preset.maxPresetNum.value = 64;
    PTZAbility::SavePresetAbility("{A}", "V1", 1, preset);
    ASSERT_TRUE(PTZAbility::GetPresetAbility("{A}", "V1", 1, p));
    // 64 and not the earlier 128: the later save wins under the same key.
    EXPECT_EQ(p.maxPresetNum.value, 64);
}

TEST_F(PTZAbilityTest, ThreeDFlagsAreReadPerDeviceAndChannelAndCachedApart)
{
    Pellox::BasicCapability basic;
    unsigned int status = 99;
    ASSERT_TRUE(Pellox::BasicCapability::GetBasicCapability(basic, status, 5101));
    // Device and channel disagree on purpose: the same log-in 5101 gives true here and false for
    // channel 1 below, so a mix-up of the two sources would show.
    EXPECT_TRUE(basic.bSupport3DPTZ);
    Pellox::DynChannelAbility channel;
    ASSERT_TRUE(Pellox::DynChannelAbility::GetDynChannelAbility(channel, status, 5101, 1));
    EXPECT_FALSE(channel.bSupport3DPTZ);
    // Device C describes no PTZ at all, hence 23.
    EXPECT_FALSE(Pellox::BasicCapability::GetBasicCapability(basic, status, 5103));
    EXPECT_EQ(status, 23u);
    // Device D does describe PTZ, but it is offline, and that decides the status.
    EXPECT_FALSE(Pellox::DynChannelAbility::GetDynChannelAbility(channel, status, 5104, 1));
    EXPECT_EQ(status, 7u);

    bool supported = false;
    EXPECT_FALSE(Pellox::BasicCapability::GetIsSupper3DPTZAbility("{A}", "V1", supported));
    EXPECT_FALSE(Pellox::DynChannelAbility::GetIsSupper3DPTZAbilityWithChannel("{A}", "V1", 1, supported));
    Pellox::BasicCapability::SaveIsSupper3DPTZAbility("{A}", "V1", true);
    // Saving false is a real answer: the getter's return value says whether an entry was found,
    // and its last argument carries the flag.
    Pellox::DynChannelAbility::SaveIsSupper3DPTZAbilityWithChannel("{A}", "V1", 1, false);
    ASSERT_TRUE(Pellox::BasicCapability::GetIsSupper3DPTZAbility("{A}", "V1", supported));
    EXPECT_TRUE(supported);
    ASSERT_TRUE(Pellox::DynChannelAbility::GetIsSupper3DPTZAbilityWithChannel("{A}", "V1", 1, supported));
    // The variable was true after the device lookup, so this false was written by the channel
    // lookup.
    EXPECT_FALSE(supported);
    EXPECT_FALSE(Pellox::DynChannelAbility::GetIsSupper3DPTZAbilityWithChannel("{A}", "V1", 2, supported));
}

TEST_F(PTZAbilityTest, AbilitiesTravelAsNamedMetaTypesAndTheCacheServesThreads)
{
    Pellox::RegisterPTZMetaTypes();
    // The second call shows that registering again does no harm to the names looked up below.
    Pellox::RegisterPTZMetaTypes();
    for (const char* name : { "Pellox::Preset", "Pellox::Patrol", "Pellox::Pattern" }) {
        SCOPED_TRACE(name);
        EXPECT_NE(QMetaType::type(name), static_cast<int>(QMetaType::UnknownType));
    }
    Pellox::Patrol patrol;
    patrol.pointRange = { true, { 1, 32 } };
    // The trip through QVariant must keep the nested range, not just the outer flag.
    const QVariant v = QVariant::fromValue(patrol);
    EXPECT_EQ(v.value<Pellox::Patrol>().pointRange.value.max, 32);
    // The registered name and the C++ type must lead to the same id; otherwise a lookup by name
    // would yield a different type from the one fromValue stores.
    EXPECT_EQ(QMetaType::type("Pellox::Patrol"), qMetaTypeId<Pellox::Patrol>());

    // The cache takes saves and loads from several threads at once.
    std::vector<std::thread> threads;
    // Thread i saves under channel i and loads its neighbour's entry, thread 3 that of channel 0,
    // so loads run against saves to the same key.
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([i] {
            for (int k = 0; k < 200; ++k) {
                Pellox::Patrol p;
                p.patrolNum = { true, k };
                Pellox::PTZAbility::SavePatrolAbility("{T}", "V", i, p);
                // The result is ignored because the neighbour may not have saved anything yet.
                Pellox::PTZAbility::GetPatrolAbility("{T}", "V", (i + 1) % 4, p);
            }
        });
    }
    // All saves must be finished before the final lookup, and a std::thread destroyed while still
    // joinable would end the process.
    for (std::thread& t : threads)
        t.join();
    Pellox::Patrol last;
    ASSERT_TRUE(Pellox::PTZAbility::GetPatrolAbility("{T}", "V", 3, last));
    // Only thread 3 writes channel 3, so its last value, k = 199, must remain.
    EXPECT_EQ(last.patrolNum.value, 199);
}
