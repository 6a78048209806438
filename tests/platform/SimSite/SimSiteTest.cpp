/*
 * Checks the simulated site from its description to the data derived from it: device lookup, raw
 * frames, calibration bytes, stored state, clock and disk space. Several tests load the same demo
 * description into the Site singleton, and parameters read through Site combine that description
 * with overrides held by State. Site, State, the clock and the free-space override outlive a
 * single test, so tests that change the last three put them back before they end.
 */
#include <cstring>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Disk.h"
#include "platform/SimSite/RawFrame.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"

using namespace simsite;

namespace {
// Copies the bytes out because a frame offset need not be aligned for a direct read. The value
// comes in host byte order, and nothing checks the range, so callers assert the buffer size first.
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t off)
{
    std::uint32_t v;
    std::memcpy(&v, b.data() + off, 4);
    return v;
}
std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t off)
{
    std::uint16_t v;
    std::memcpy(&v, b.data() + off, 2);
    return v;
}
} // namespace

TEST(SimSite, TheDemoSiteDescribesItsSevenDevices)
{
    ASSERT_TRUE(Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json"));
    const auto data = Site::instance().data();
    ASSERT_EQ(data->devices.size(), 7u);
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    for (const Device& d : data->devices)
        EXPECT_EQ(d.ipv4.rfind("127.0.10.", 0), 0u) << d.id;
    const auto d1 = Site::instance().deviceByLoginHandle(1001);
    ASSERT_TRUE(d1);
    EXPECT_EQ(d1->id, "D1");
    EXPECT_NE(d1->ident.find('/'), std::string::npos);
    ASSERT_EQ(d1->channels.size(), 1u);
    EXPECT_EQ(d1->channels[0].rules.at(1).size(), 3u);
    EXPECT_EQ(Site::instance().deviceById("D2")->channels.size(), 2u);
    EXPECT_FALSE(Site::instance().deviceById("D6")->activated);
    EXPECT_FALSE(Site::instance().deviceByLoginHandle(-1));
    EXPECT_FALSE(Site::instance().loadText("{ not json"));
    EXPECT_TRUE(Site::instance().deviceById("D1")); // the old description stays
}

TEST(SimSite, RawFramesAreAFunctionOfChannelAndTime)
{
    ASSERT_TRUE(Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json"));
    const Channel ch = Site::instance().deviceById("D1")->channels[0];
    const std::int64_t t = 1718000000040; // 2024-06-10 06:13:20.040 UTC
    const auto frame = rawFrame(ch, t, 7, 25);
    // Two bytes per pixel, and two rows more than the sensor has.
    const std::size_t payload = static_cast<std::size_t>(ch.sensorW) * (ch.sensorH + 2) * 2;
    ASSERT_EQ(frame.size(), 132 + payload);
    EXPECT_EQ(u32(frame, 0), kFrameMagic);
    EXPECT_EQ(u32(frame, 4), 132u);
    EXPECT_EQ(u32(frame, 8), 5u);
    EXPECT_EQ(u32(frame, 12), payload);
    EXPECT_EQ(u32(frame, 20), 7u);
    // The time is a run of 16-bit UTC fields with the year at 28. The hour sits at 36 rather than
    // 34 because the offsets follow the Windows SYSTEMTIME order, where the weekday stands between
    // month and day.
    EXPECT_EQ(u16(frame, 28), 2024);
    EXPECT_EQ(u16(frame, 36), 6); // hour
    EXPECT_EQ(u16(frame, 42), 40); // milliseconds
    EXPECT_EQ(u32(frame, 44), static_cast<std::uint32_t>(ch.sensorW));
    EXPECT_EQ(u32(frame, 48), static_cast<std::uint32_t>(ch.sensorH + 2));
    EXPECT_EQ(u32(frame, 52), payload);
    EXPECT_EQ(u32(frame, 56), 25u);
    EXPECT_EQ(u32(frame, 64), 2u);

    // Pixels are (T + 500) x 10; the last row carries the environment block.
    const std::vector<std::uint8_t> p(frame.begin() + 132, frame.end());
    const double t0 = pixelTemperature(ch.scene, ch.sensorW, ch.sensorH, 3, 4, t / 1000.0);
    // Column 3 of row 4 is pixel 4 * width + 3, doubled for its byte offset. Stored values are
    // whole numbers, so rounding may shift one by half a unit, 0.05 degrees; the extra 0.01
    // absorbs floating-point error.
    EXPECT_NEAR(u16(p, (4 * ch.sensorW + 3) * 2), (t0 + 500) * 10, 0.51);
    // Skips the sensor rows and the first extra row, so the block starts at the second extra row.
    const std::size_t block = static_cast<std::size_t>(ch.sensorW) * (ch.sensorH + 1) * 2;
    EXPECT_EQ(u32(p, block), kEnvironmentMarker);
    EXPECT_EQ(static_cast<std::int32_t>(u32(p, block + 16)), 24500);
    EXPECT_EQ(static_cast<std::int32_t>(u32(p, block + 20)), 55000);
    EXPECT_EQ(rawPayload(ch, t), p);
    EXPECT_NE(rawPayload(ch, t + 5000), p);

    // From the low bit up: second, minute, hour, day, month, then years since 2000. 06:13:20 on 10
    // June 2024 gives 20, 13, 6, 10, 6 and 24; the 40 ms are dropped.
    EXPECT_EQ(packDeviceTime(t), 20u | (13u << 6) | (6u << 12) | (10u << 17) | (6u << 22) | (24u << 26));
}

TEST(SimSite, CalibrationBytesAreSeededPerDevice)
{
    ASSERT_TRUE(Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json"));
    const Device& d1 = *Site::instance().deviceById("D1").device;
    const Device& d2 = *Site::instance().deviceById("D2").device;
    const auto a = calibrationBytes(d1);
    EXPECT_EQ(a.size(), static_cast<std::size_t>(d1.calibrationSize));
    EXPECT_EQ(a, calibrationBytes(d1));
    EXPECT_NE(a, calibrationBytes(d2));
}

TEST(SimSite, StateWritesAreSeenAfterRefreshAndOverlayTheDescription)
{
    QTemporaryDir dir;
    ASSERT_TRUE(Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json"));
    State& state = State::instance();
    state.setPath(dir.path().toStdString() + "/site-state.json");
    const Device& d1 = *Site::instance().deviceById("D1").device;
    EXPECT_FLOAT_EQ(Site::instance().basicParams(d1, d1.channels[0]).emissivity, 0.96f);

    Json::Value basic;
    basic["emissivity"] = 0.5;
    // Overrides are keyed by device guid and by the channel number as text. This one now wins over
    // the 0.96 of the description.
    ASSERT_TRUE(state.set({"devices", d1.guid, "channels", "1", "basic"}, basic));
    EXPECT_EQ(state.generation(), 1);
    EXPECT_FLOAT_EQ(Site::instance().basicParams(d1, d1.channels[0]).emissivity, 0.5f);

    // Another process writes the file: visible after refresh.
    QFile file(dir.path() + "/site-state.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Refreshing replaces the held state instead of merging: with no devices in the file the 0.5
    // override is gone and 0.96 shows through again.
    file.write("{\"generation\": 9, \"devices\": {}}");
    file.close();
    state.refresh();
    EXPECT_EQ(state.generation(), 9);
    EXPECT_FLOAT_EQ(Site::instance().basicParams(d1, d1.channels[0]).emissivity, 0.96f);
    // Detaches the shared state from the temporary folder, which is deleted when dir goes out of
    // scope.
    state.setPath("");
}

TEST(SimSite, ClockCanBeFixed)
{
    Clock::fix(1718000000123);
    EXPECT_EQ(Clock::nowMs(), 1718000000123);
    // Returns to the running clock; otherwise later code in this process would keep seeing the
    // fixed time.
    Clock::set(nullptr);
    EXPECT_GT(Clock::nowMs(), 1718000000123);
}

TEST(SimSite, NarrowSensorsHaveNoRoomForTheEnvironmentBlock)
{
    // The smallest width whose second extra row holds the whole block gives
    // a full frame; a narrower one gives no frame, and a site describing one
    // is refused.
    Channel ch;
    ch.sensorH = 3;
    ch.sensorW = kMinSensorWidth;
    const auto payload = rawPayload(ch, 0);
    // Three sensor rows plus two extra make five rows of two-byte pixels, and the block begins at
    // row index 4.
    ASSERT_EQ(payload.size(), static_cast<std::size_t>(kMinSensorWidth * 5 * 2));
    EXPECT_EQ(u32(payload, kMinSensorWidth * 4 * 2), kEnvironmentMarker);
    ch.sensorW = kMinSensorWidth - 1;
    EXPECT_TRUE(rawPayload(ch, 0).empty());

    const std::string narrow =
        R"({"devices": [{"id": "N1", "channels": [{"no": 2, "sensor": {"w": 8, "h": 4}}]}]})";
    SiteData data;
    std::string error;
    EXPECT_FALSE(parseSite(narrow, data, &error));
    EXPECT_NE(error.find("sensor width 8"), std::string::npos) << error;
}

TEST(SimSite, TheSiteDecidesTheFreeSpaceOfItsVolumes)
{
    QTemporaryDir dir;
    std::uint64_t total = 0;
    std::uint64_t available = 0;
    setFreeBytesOverride(12345);
    ASSERT_TRUE(volumeSpace(dir.path().toStdString(), total, available));
    EXPECT_EQ(available, 12345u);
    // Lifts the override so that the real volume is asked again. Only the total is checked
    // afterwards, as the free space depends on the machine.
    setFreeBytesOverride(std::nullopt);
    ASSERT_TRUE(volumeSpace(dir.path().toStdString(), total, available));
    EXPECT_GT(total, 0u);
    EXPECT_FALSE(volumeSpace("/no/such/folder/anywhere", total, available));
}
