// What the camera interface reads of a channel: the typed camera values
// (given or derived from the device category and channel kind) and the
// thermometry capabilities.

#include <string>

#include <gtest/gtest.h>

#include "platform/SimSite/Site.h"

using namespace simsite;

namespace {

// A failed lookup is recorded here with the id and number, and a blank channel is returned instead
// of null, so the caller's checks go on without a crash. The DeviceRef ends with the call, so the
// returned reference relies on Site still holding the same description: use it before the next
// load.
const Channel& channelOf(const char* id, int no)
{
    const Site::DeviceRef device = Site::instance().deviceById(id);
    EXPECT_TRUE(device) << id;
    const Channel* channel = device ? device->channel(no) : nullptr;
    EXPECT_NE(channel, nullptr) << id << " channel " << no;
    // Static because the caller gets a reference to it; a plain local would be gone by then.
    static const Channel kNone;
    return channel ? *channel : kNone;
}

} // namespace

TEST(SiteCameraValues, TheDemoSiteDerivesTheValuesOfEveryChannelFromItsDevice)
{
    ASSERT_TRUE(Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json"));
    struct Row {
        const char* id;
        int no;
        int deviceInfoKind;
        int highTempType;
        int thermalFlag;
        int thermometryChannel;
        int deviceModelKind;
        bool capabilities;
    };
    // D2's optical channel has thermalFlag 0 yet thermometryChannel 2, so the flag and the
    // measuring channel are separate facts. In these rows capabilities are expected exactly where
    // thermalFlag is 1.
    const Row rows[] = {
        { "D1", 1, 0, 0, 1, 1, 0, true }, // thermal bullet
        { "D2", 1, 0, 0, 0, 2, 2, false }, // dual: the optical channel measures on channel 2
        { "D2", 2, 0, 0, 1, 2, 2, true }, { "D3", 0, 2, 0, 0, 0, 0, false }, // the recorder's zero channel
        { "D3", 33, 1, 0, 0, 0, 0, false }, // an IP channel of the recorder
        { "D4", 1, 3, 1, 1, 1, 0, true }, // pyrometer gateway: no video
    };
    for (const Row& r : rows) {
        const Channel& ch = channelOf(r.id, r.no);
        const std::string where = std::string(r.id) + "/" + std::to_string(r.no);
        EXPECT_EQ(ch.camera.deviceInfoKind, r.deviceInfoKind) << where;
        EXPECT_EQ(ch.camera.highTempType, r.highTempType) << where;
        EXPECT_EQ(ch.camera.thermalFlag, r.thermalFlag) << where;
        EXPECT_EQ(ch.camera.thermometryChannel, r.thermometryChannel) << where;
        EXPECT_EQ(ch.camera.deviceModelKind, r.deviceModelKind) << where;
        EXPECT_EQ(ch.capabilities.present, r.capabilities) << where;
        // Every channel has its ten texts; text 2 is the channel's identity.
        ASSERT_EQ(ch.camera.texts.size(), 10u) << where;
        // The vector counts from 0, so text 2 sits at index 1.
        EXPECT_EQ(ch.camera.texts[1], ch.guid) << where;
    }
    const Capabilities& caps = channelOf("D1", 1).capabilities;
    EXPECT_TRUE(caps.normalMode);
    EXPECT_TRUE(caps.expertMode);
    EXPECT_DOUBLE_EQ(caps.alert.lo, -20);
    EXPECT_DOUBLE_EQ(caps.alert.hi, 550);
    EXPECT_DOUBLE_EQ(caps.emissivity.lo, 0.01);
    EXPECT_DOUBLE_EQ(caps.distance.hi, 10000);
    EXPECT_EQ(caps.maxPoints, 10);
    EXPECT_EQ(caps.maxAreas, 10);
    EXPECT_DOUBLE_EQ(caps.ruleAlarm.hi, 550);
    // An assertion, because front() and back() on an empty vector are undefined. Checking both
    // ends also pins the order of the list.
    ASSERT_EQ(caps.conditions.size(), 8u);
    EXPECT_EQ(caps.conditions.front(), "highestGreater");
    EXPECT_EQ(caps.conditions.back(), "diffTempLess");
    EXPECT_FALSE(caps.ptz);
}

TEST(SiteCameraValues, GivenValuesWinAndMalformedOnesReadAsAbsent)
{
    // The load has to succeed: malformed camera values and capabilities are read as absent and
    // don't refuse the whole description.
    ASSERT_TRUE(Site::instance().loadText(R"({"devices": [{"id": "A", "guid": "{A}", "category": "IPC", "channels": [
        {"no": 1, "guid": "{A1}", "name": "Gate", "kind": "optical",
         "cameraInfo": ["Gate", "source-1", 7],
         "camera": {"deviceInfoKind": 9, "highTempType": 2, "tempDeviceType": 1, "thermometryChannel": 4,
                    "deviceModelKind": 2, "thermalFlag": 1},
         "capabilities": {"basicRanges": {"alert": [1], "alarm": ["a", 2], "distance": [3, 4]},
                          "scene": {"maxPoints": -3},
                          "alarmRule": {"conditions": ["highestGreater", 5]}}}]}]})"));
    const Channel& ch = channelOf("A", 1);
    EXPECT_EQ(ch.camera.deviceInfoKind, 3); // clamped to the known kinds
    EXPECT_EQ(ch.camera.highTempType, 2);
    EXPECT_EQ(ch.camera.tempDeviceType, 1);
    // Channel 4 doesn't exist on this device; the given number is kept without a check against the
    // channel list.
    EXPECT_EQ(ch.camera.thermometryChannel, 4);
    EXPECT_EQ(ch.camera.deviceModelKind, 2);
    // The kind is optical, but the given flag beats the one that would be derived.
    EXPECT_EQ(ch.camera.thermalFlag, 1);
    // Three texts were given; the list is filled up to ten with empty ones.
    ASSERT_EQ(ch.camera.texts.size(), 10u);
    EXPECT_EQ(ch.camera.texts[1], "source-1");
    // The number 7 leaves an empty text in its place, so the texts after it wouldn't shift.
    EXPECT_EQ(ch.camera.texts[2], ""); // not a text
    EXPECT_EQ(ch.camera.texts[9], "");

    const Capabilities& caps = ch.capabilities;
    EXPECT_TRUE(caps.present);
    EXPECT_FALSE(caps.normalMode);
    EXPECT_DOUBLE_EQ(caps.alert.hi, 0); // one bound only
    // The second bound of ["a", 2] is a valid number, yet hi is 0 and not 2: one bad bound drops
    // the whole range.
    EXPECT_DOUBLE_EQ(caps.alarm.hi, 0); // not numbers
    EXPECT_DOUBLE_EQ(caps.distance.lo, 3);
    EXPECT_DOUBLE_EQ(caps.distance.hi, 4);
    // The given -3 is raised to 0.
    EXPECT_EQ(caps.maxPoints, 0);
    // The entry 5 is left out of the list, not kept as an empty condition, so one of two remains.
    ASSERT_EQ(caps.conditions.size(), 1u);
    EXPECT_EQ(caps.conditions[0], "highestGreater");
}
