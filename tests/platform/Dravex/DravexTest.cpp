/*
 * The tests read the simulated device's configuration records, its calibration file and its clock
 * through the Dravex calls. The records are plain byte buffers, checked at fixed offsets, and
 * their contents come from the loaded site. A download is started, polled until it is finished and
 * then stopped by its handle. The time test loads a site of its own and fixes the shared clock,
 * which it has to release at the end.
 */
#include <cstring>
#include <fstream>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Dravex/Dravex.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Site.h"

namespace {

class DravexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(simsite::Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json"));
    }
    // Sends one request whose answer lands in out. The size of out is passed on as the room
    // available, so the caller sizes the vector before the call; an empty one leaves no room.
    bool getStd(int userId, unsigned command, void* cond, unsigned condSize, std::vector<std::uint8_t>& out)
    {
        MIXEP_STD_CONFIG req;
        req.condBuffer = cond;
        req.condSize = condSize;
        req.outBuffer = out.data();
        req.outSize = static_cast<unsigned>(out.size());
        return MIXEP_GetSTDConfig(userId, command, &req) != 0;
    }
    // Copies the bytes instead of casting the pointer, as an offset need not be aligned for T. The
    // value has to lie wholly inside the buffer, which is not checked.
    template <typename T>
    static T at(const std::vector<std::uint8_t>& b, std::size_t off)
    {
        T v;
        std::memcpy(&v, b.data() + off, sizeof(T));
        return v;
    }
};

} // namespace

TEST_F(DravexTest, BuildsTheThermometryRecordsFromTheSite)
{
    // The condition of this query is just the channel number, passed as four bytes.
    std::int32_t channel = 1;
    std::vector<std::uint8_t> basic(MIXEP_BASICPARAM_SIZE);
    ASSERT_TRUE(getStd(1001, MIXEP_GET_THERMOMETRY_BASICPARAM, &channel, 4, basic));
    // The record begins with its own size.
    EXPECT_EQ(at<std::uint32_t>(basic, 0), 136u);
    EXPECT_EQ(basic[7], 5); // range index
    EXPECT_FLOAT_EQ(at<float>(basic, 12), 0.96f);
    EXPECT_EQ(at<std::uint16_t>(basic, 50), 3);
    EXPECT_FLOAT_EQ(at<float>(basic, 52), 20.0f);
    EXPECT_EQ(basic[49], 1);
    EXPECT_EQ(basic[72], 1);

    // One byte per number is enough here because the rest is zero, the values are small and the
    // low byte comes first.
    std::uint8_t cond[MIXEP_PRESET_COND_SIZE] = {};
    cond[0] = MIXEP_PRESET_COND_SIZE;
    cond[4] = 1;
    cond[8] = 1;
    std::vector<std::uint8_t> rules(MIXEP_RULES_SIZE);
    ASSERT_TRUE(getStd(1001, MIXEP_GET_THERMOMETRY_RULES, cond, sizeof(cond), rules));
    // Rule ids count from 1 and the entries follow 8 bytes of header, so rule 3 starts at 8 + 2 *
    // MIXEP_RULE_ENTRY_SIZE. The pointer goes straight into rules, which must not be resized while
    // it is used.
    const auto entry = [&](int id) { return rules.data() + 8 + (id - 1) * MIXEP_RULE_ENTRY_SIZE; };
    EXPECT_STREQ(reinterpret_cast<const char*>(entry(1) + 16), "Point1");
    EXPECT_EQ(entry(2)[111], 2); // line
    EXPECT_EQ(entry(3)[111], 1); // area
    std::uint32_t points = 0;
    std::memcpy(&points, entry(3) + 120, 4);
    EXPECT_EQ(points, 4u);
    // The fourth entry begins with zero, unlike a slot that holds a rule.
    EXPECT_EQ(entry(4)[0], 0);

    std::vector<std::uint8_t> mode(MIXEP_MODE_SIZE);
    ASSERT_TRUE(getStd(1001, MIXEP_GET_THERMOMETRY_MODE, &channel, 4, mode));
    EXPECT_EQ(mode[4], 1);

    std::vector<std::uint8_t> dev(MIXEP_DEVICECFG_SIZE);
    unsigned returned = 0;
    ASSERT_TRUE(MIXEP_GetDVRConfig(1001, MIXEP_GET_DEVICECFG, 1, dev.data(), MIXEP_DEVICECFG_SIZE, &returned));
    EXPECT_EQ(returned, MIXEP_DEVICECFG_SIZE);
    EXPECT_STREQ(reinterpret_cast<const char*>(dev.data() + 44), "TB2560/B1/0001");
}

TEST_F(DravexTest, FailuresSetTheLastError)
{
    std::int32_t channel = 1;
    std::vector<std::uint8_t> out(MIXEP_BASICPARAM_SIZE);
    struct Case {
        const char* name;
        int userId;
        unsigned command;
        std::size_t size;
        unsigned error;
    };
    const Case cases[] = {
        {"unknown login", 4242, MIXEP_GET_THERMOMETRY_BASICPARAM, 136, MIXEP_USER_NOT_EXIST},
        {"offline device", -1, MIXEP_GET_THERMOMETRY_BASICPARAM, 136, MIXEP_USER_NOT_EXIST},
        {"record too small", 1001, MIXEP_GET_THERMOMETRY_BASICPARAM, 100, MIXEP_INSUFFICIENT_BUFFER},
        {"unknown command", 1001, 9999, 136, MIXEP_NOSUPPORT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the size that getStd reports: 100 bytes are refused where the record needs 136.
        out.assign(c.size, 0);
        EXPECT_FALSE(getStd(c.userId, c.command, &channel, 4, out));
        EXPECT_EQ(MIXEP_GetLastError(), c.error);
    }
    std::vector<std::uint8_t> dev(MIXEP_DEVICECFG_SIZE);
    // The login is a known one; it is channel 7 that is refused.
    EXPECT_FALSE(MIXEP_GetDVRConfig(1001, MIXEP_GET_AGC_CFG, 7, dev.data(), MIXEP_AGC_CFG_SIZE, nullptr));
    EXPECT_EQ(MIXEP_GetLastError(), MIXEP_PARAMETER_ERROR);
}

TEST_F(DravexTest, DownloadsTheCalibrationFileAfterPolling)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/MT.dat";
    const int handle = MIXEP_StartDownload(1001, MIXEP_DOWNLOAD_CALIBRATION_FILE, nullptr, 0, path.c_str());
    ASSERT_GE(handle, 0);
    int progress = 0;
    // The polling itself moves the transfer on: the first call reports 50 percent, the second 100,
    // so the test needs no waiting.
    EXPECT_EQ(MIXEP_GetDownloadState(handle, &progress), MIXEP_DOWNLOAD_STATE_RUNNING);
    EXPECT_EQ(progress, 50);
    EXPECT_EQ(MIXEP_GetDownloadState(handle, &progress), MIXEP_DOWNLOAD_STATE_FINISHED);
    EXPECT_EQ(progress, 100);
    EXPECT_TRUE(MIXEP_StopDownload(handle));
    // Stopping gives up the handle, so asking again is an error, while the downloaded file stays
    // for the comparison below.
    EXPECT_EQ(MIXEP_GetDownloadState(handle, &progress), MIXEP_DOWNLOAD_STATE_ERROR);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, simsite::calibrationBytes(*simsite::Site::instance().deviceById("D1").device));

    EXPECT_EQ(MIXEP_StartDownload(1001, 3, nullptr, 0, path.c_str()), -1);
    EXPECT_EQ(MIXEP_GetLastError(), MIXEP_NOSUPPORT);
}

TEST(DravexTimeTest, TheDeviceTimeIsTheSiteClockPlusItsOffset)
{
    // T runs 3725 seconds ahead, which is 3600 + 120 + 5 or 1:02:05; U names no offset and follows
    // the clock exactly.
    ASSERT_TRUE(simsite::Site::instance().loadText(R"({"devices": [
      {"id": "T", "guid": "dev-t", "loginHandle": 1201, "timeOffset": 3725, "channels": [{"no": 1}]},
      {"id": "U", "guid": "dev-u", "loginHandle": 1202, "channels": [{"no": 1}]}]})"));
    struct Case {
        std::int64_t clockMs;
        int userId;
        std::int32_t expected[6];
    };
    // The clock counts milliseconds since 1970 in UTC. The second row ends in 999 and still
    // expects second 20, so fractions are cut off, not rounded. In the last row 23:59:59 plus
    // 1:02:05 gives 01:02:04 on the next day, March 1.
    const Case cases[] = {
        // 2024-06-10 06:13:20 UTC, one hour, two minutes and five seconds on.
        { 1718000000000, 1201, { 2024, 6, 10, 7, 15, 25 } },
        { 1718000000999, 1202, { 2024, 6, 10, 6, 13, 20 } },
        // Across the end of a leap February.
        { 951868799000, 1202, { 2000, 2, 29, 23, 59, 59 } },
        { 951868799000, 1201, { 2000, 3, 1, 1, 2, 4 } },
    };
    for (const Case& c : cases) {
        simsite::Clock::fix(c.clockMs);
        std::uint8_t record[MIXEP_TIMECFG_SIZE] = {};
        unsigned returned = 0;
        // The time belongs to the device and not to a channel, so the channel is -1; the call with
        // channel 1 at the end is refused.
        ASSERT_NE(MIXEP_GetDVRConfig(c.userId, MIXEP_GET_TIMECFG, -1, record, sizeof record, &returned), 0);
        EXPECT_EQ(returned, MIXEP_TIMECFG_SIZE);
        for (int i = 0; i < 6; ++i) {
            std::int32_t v = 0;
            // Year, month, day, hour, minute and second follow each other as 32-bit numbers, 24
            // bytes in all.
            std::memcpy(&v, record + 4 * i, 4);
            EXPECT_EQ(v, c.expected[i]) << c.clockMs << " field " << i;
        }
    }
    // Twenty bytes would hold five of the six fields; the call fails instead of giving a partial
    // time.
    std::uint8_t small[20] = {};
    EXPECT_EQ(MIXEP_GetDVRConfig(1201, MIXEP_GET_TIMECFG, -1, small, sizeof small, nullptr), 0);
    EXPECT_EQ(MIXEP_GetLastError(), static_cast<unsigned>(MIXEP_INSUFFICIENT_BUFFER));
    std::uint8_t record[MIXEP_TIMECFG_SIZE] = {};
    EXPECT_EQ(MIXEP_GetDVRConfig(1201, MIXEP_GET_TIMECFG, 1, record, sizeof record, nullptr), 0);
    // Releases the fixed clock, which would otherwise stay in the year 2000 for later tests.
    simsite::Clock::set(nullptr);
}
