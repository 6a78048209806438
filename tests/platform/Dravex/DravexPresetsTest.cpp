/*
 * The tests read a camera's preset list through MIXEP_GetDVRConfig and check the array of
 * fixed-size records that comes back. Each test loads its own small site from text, and the record
 * at index i stands for preset number i + 1 whether or not the site defines it. The size passed in
 * decides how many records are written, and failures are told apart by MIXEP_GetLastError.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Dravex/Dravex.h"
#include "platform/Dravex/PtzRecords.h"
#include "platform/SimSite/Site.h"

namespace {

// A dual dome whose presets are listed on its optical channel only, and a
// bullet camera without presets. The list holds a number out of range, a
// repeated number and a name of 40 characters.
const char* const kSite = R"({"devices": [
  {"id": "P1", "guid": "{P1}", "category": "dual", "ipv4": "127.0.10.91", "loginHandle": 3101,
   "channels": [
     {"no": 1, "kind": "optical", "presets": [
        {"no": 3, "name": "Gate", "pan": 90, "tilt": 5, "zoom": 2},
        {"no": 1, "name": "Home", "pan": 0, "tilt": 0},
        {"no": 301, "name": "Beyond"},
        {"no": 3, "name": "Again"},
        {"no": 7, "name": "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789WXYZ", "pan": 12.5, "tilt": 1}]},
     {"no": 2, "kind": "thermal"}]},
  {"id": "P2", "guid": "{P2}", "category": "IPC", "ipv4": "127.0.10.92", "loginHandle": 3102,
   "channels": [{"no": 1, "kind": "thermal"}]}]})";

class DravexPresetsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(simsite::Site::instance().loadText(kSite)); }
    void TearDown() override
    {
        // The site is one shared instance, so the common one is put back for later tests in the
        // same process.
        simsite::Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json");
    }
    // Derives the byte size from the vector, so the caller chooses the number of records by sizing
    // it first. The returned pointer may be null.
    static bool read(int userId, int channel, std::vector<tagMIXEP_PRESET_NAME>& records, unsigned* returned)
    {
        return MIXEP_GetDVRConfig(userId, MIXEP_GET_PRESETCFG, channel, records.data(),
                   static_cast<unsigned>(records.size() * sizeof(tagMIXEP_PRESET_NAME)), returned)
            != 0;
    }
};

} // namespace

TEST_F(DravexPresetsTest, TheDomeListsItsPresetsOnBothSensorsOfADualCamera)
{
    // Channel 2 lists no presets of its own, yet has to give the same records as channel 1.
    for (int channel : { 1, 2 }) {
        SCOPED_TRACE(channel);
        std::vector<tagMIXEP_PRESET_NAME> records(255);
        unsigned returned = 0;
        ASSERT_TRUE(read(3101, channel, records, &returned));
        // The count is in bytes, not records: 255 records of 104 bytes make 26520.
        EXPECT_EQ(returned, 255u * 104u);
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].dwSize, 104u);
            EXPECT_EQ(records[i].wPresetNum, i + 1);
        }
        // The first entry of a repeated number holds; 301 is left out.
        EXPECT_EQ(std::string(records[2].byName, 4), "Gate");
        EXPECT_EQ(records[2].byPositionExists, 1);
        // The second entry with number 3 gives no pan, so 90 also shows that it did not overwrite
        // the first.
        EXPECT_FLOAT_EQ(records[2].fPanPos, 90.0f);
        EXPECT_FLOAT_EQ(records[2].fZoomPos, 2.0f);
        // The whole-number field holds tenths of a degree: 90 becomes 900.
        EXPECT_EQ(records[2].wPanPos, 900);
        EXPECT_EQ(records[0].byPositionExists, 1);
        // Home lies at pan 0, like an empty record, so only byPositionExists tells the two apart.
        EXPECT_FLOAT_EQ(records[0].fPanPos, 0.0f);
        // A long name fills the 32 bytes without a closing zero.
        EXPECT_EQ(std::string(records[6].byName, 32), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
        // The site has no preset 2: the record still carries its number, but has no position and
        // an empty name.
        EXPECT_EQ(records[1].byPositionExists, 0);
        EXPECT_EQ(records[1].byName[0], 0);
    }
}

TEST_F(DravexPresetsTest, TheOutputBoundsTheRecordsAndErrorsAreReported)
{
    // Three records: preset 7 lies beyond them and is not written.
    std::vector<tagMIXEP_PRESET_NAME> three(4);
    // The pattern marks every byte, so a write into the fourth record would show.
    std::memset(three.data(), 0x5a, three.size() * sizeof(tagMIXEP_PRESET_NAME));
    unsigned returned = 0;
    // 3 * 104 + 50 is 362 bytes, room for three whole records; the 50 bytes left over are not
    // used, and 312 are reported.
    ASSERT_TRUE(MIXEP_GetDVRConfig(3101, MIXEP_GET_PRESETCFG, 1, three.data(), 3 * 104 + 50, &returned));
    EXPECT_EQ(returned, 3u * 104u);
    EXPECT_EQ(three[3].dwSize, 0x5a5a5a5au);

    std::vector<tagMIXEP_PRESET_NAME> records(255);
    // A camera without presets is no error: the call succeeds and each record is marked as empty.
    ASSERT_TRUE(read(3102, 1, records, &returned));
    for (const tagMIXEP_PRESET_NAME& r : records)
        EXPECT_EQ(r.byPositionExists, 0);

    struct Case {
        const char* name;
        int userId;
        int channel;
        unsigned size;
        unsigned error;
    };
    // 103 is one byte short of a single record.
    const Case cases[] = {
        { "unknown login", 4242, 1, 104, MIXEP_USER_NOT_EXIST },
        { "unknown channel", 3101, 9, 104, MIXEP_PARAMETER_ERROR },
        { "less than one record", 3101, 1, 103, MIXEP_INSUFFICIENT_BUFFER },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(MIXEP_GetDVRConfig(c.userId, MIXEP_GET_PRESETCFG, c.channel, records.data(), c.size, nullptr));
        EXPECT_EQ(MIXEP_GetLastError(), c.error);
    }
    // The failure set here is used up by one call: the first read fails with it, the same read
    // right after succeeds.
    MIXEP_FailCommandForTesting(MIXEP_GET_PRESETCFG, MIXEP_NETWORK_FAIL_CONNECT);
    EXPECT_FALSE(read(3101, 1, records, nullptr));
    EXPECT_EQ(MIXEP_GetLastError(), MIXEP_NETWORK_FAIL_CONNECT);
    EXPECT_TRUE(read(3101, 1, records, nullptr));
}
