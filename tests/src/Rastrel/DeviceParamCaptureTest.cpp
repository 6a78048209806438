/*
 * Checks how a camera's settings are gathered into the parameter record that goes with a thermal
 * picture or recording. The tests edit a simulated site, load it, and let the capture code read it
 * through a login id and a channel. Device parameters, with rules and calibration data, are filled
 * first; values that belong to a single frame are applied on top. Smaller tests feed raw rule
 * entries and regions as byte arrays, so the offsets in them are part of what is checked.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Base/FileUtil.h"
#include "src/Rastrel/DeviceParamCapture.h"
#include "src/Rastrel/RecorderUtil.h"
#include "src/Rastrel/StreamParser.h"
#include "tests/src/Rastrel/RecorderTestSupport.h"

using namespace Rastrel;

namespace {

// Gives the tests a simulated site, a zeroed record and a temporary program folder. A test changes
// m_site first and then loads it; changes made after loading have no effect until the next load.
class DeviceParamCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Calibration files are placed below the program folder, so this keeps them inside the
        // temporary one.
        Base::FileUtil::SetCurExeDir(m_dir.path().toStdString());
        m_site = rectest::demoSite();
        m_info = std::make_unique<OFFLINE_PIC_INFO_V2>();
        // Starting from zeros makes a field that was never filled visible as zero, and the rule
        // counts start at none.
        std::memset(m_info.get(), 0, sizeof(OFFLINE_PIC_INFO_V2));
    }
    // Returns a reference into m_site, so it must be fetched again after m_site is replaced.
    Json::Value& d1Channel() { return rectest::device(m_site, "D1")["channels"][0]; }
    void capture(int userId = 1001)
    {
        ASSERT_TRUE(rectest::loadSite(m_site));
        fillDeviceParams(*m_info, userId, 1, m_keep);
    }

    QTemporaryDir m_dir;
    Json::Value m_site;
    std::unique_ptr<OFFLINE_PIC_INFO_V2> m_info;
    KeepAlive m_keep;
};

} // namespace

TEST_F(DeviceParamCaptureTest, FillsTheDevicesParameters)
{
    capture();
    const OFFLINE_PIC_INFO_V2& i = *m_info;
    EXPECT_EQ(i.has_temp_info_flag, 1);
    EXPECT_EQ(i.temp_ctrl_cfg.temp_range_idx, 5);
    EXPECT_EQ(i.temp_ctrl_cfg.distance_mode, 1); // "selfAdapt"
    EXPECT_FLOAT_EQ(i.temp_ctrl_cfg.emission_ratio, 0.96f);
    EXPECT_FLOAT_EQ(i.temp_ctrl_cfg.distance, 3.0f);
    EXPECT_FLOAT_EQ(i.temp_ctrl_cfg.reflect_temp, 20.0f);
    EXPECT_EQ(i.temp_ctrl_cfg.color_info.color_type, 1);
    EXPECT_FLOAT_EQ(i.temp_ctrl_cfg.color_info.high_temperature, 150.0f);
    EXPECT_FLOAT_EQ(i.temp_ctrl_cfg_ex.temprange_high_temperature, 1200.0f);
    EXPECT_EQ(i.temp_cfg_word[0], 1); // gain mode from 3255
    EXPECT_FLOAT_EQ(i.agc_param.HighTemperature, 80.0f);
    EXPECT_STREQ(i.device_info.serial_number, "TB2560/B1/0001");

    ASSERT_EQ(i.point_rule_num, 1u);
    EXPECT_STREQ(i.point_rule[0].name, "Point1");
    EXPECT_EQ(i.point_rule[0].points[0].x, 500);
    // The region types differ by shape: 0 for the point, 2 for the line and 1 for the polygon that
    // turns out to be an upright rectangle.
    EXPECT_EQ(i.point_rule[0].region_type, 0);
    ASSERT_EQ(i.line_rule_num, 1u);
    EXPECT_FLOAT_EQ(i.line_rule[0].distance, 3.0f); // 300 cm
    EXPECT_EQ(i.line_rule[0].region_type, 2);
    ASSERT_EQ(i.polygon_rule_num, 1u);
    EXPECT_EQ(i.polygon_rule[0].region_type, 1); // upright rectangle
    EXPECT_EQ(i.polygon_rule[0].point_num, 4u);
    EXPECT_EQ(i.polygon_rule[0].reflective_enable, 1);

    ASSERT_EQ(i.calibration_file_cnt, 1u);
    // The expected bytes are computed from the same simulated device, so the comparison covers the
    // full path from download to record.
    const auto dev = simsite::Site::instance().deviceById("D1");
    const auto calib = simsite::calibrationBytes(*dev.device);
    ASSERT_EQ(i.calibration_file[0].calibration_file_length, calib.size());
    EXPECT_EQ(0, std::memcmp(i.calibration_file[0].data, calib.data(), calib.size()));
    EXPECT_EQ(i.offline_extend_info.has_general_info_flag, 1);
    EXPECT_FLOAT_EQ(i.general_info.opticalTransmittance, 1.0f);
    // The download goes through a file named after the serial number without its slashes. It must
    // be gone once its bytes are in the record.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(calibrationFilePath("TB2560B10001"))));
}

TEST_F(DeviceParamCaptureTest, RangesDistancesAndRuleModes)
{
    // An empty cameraRange overrides the camera's text with nothing, so the range comes from the
    // index: 5 gives 0 to 1200, 3 gives zeros. A text such as "-5~99" is split at the tilde and
    // beats the index. Rules are taken over in modes 1 and 2, not in 0 and 3.
    struct Case {
        const char* name;
        int rangeIndex;
        const char* cameraRange; // null: the camera's own table text
        int distance;
        int roiMode;
        float high, low;
        float expectedDistance;
        std::uint32_t points;
    };
    const Case cases[] = {
        {"camera gives no two-piece text", 5, "", 3, 1, 1200, 0, 3, 1},
        {"hyphenated entry gives no range", 3, "", 3, 1, 0, 0, 3, 1},
        {"camera text wins", 2, "-5~99", 3, 1, 99, -5, 3, 1},
        {"zero distance becomes 100 m", 1, nullptr, 0, 2, 150, -20, 100, 1},
        {"mode 3 adds no rules", 1, nullptr, 3, 3, 150, -20, 3, 0},
        {"normal mode adds no rules", 1, nullptr, 3, 0, 150, -20, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt for each case, or the range text and mode of the case before would carry over.
        m_site = rectest::demoSite();
        Json::Value& ch = d1Channel();
        ch["rangeIndex"] = c.rangeIndex;
        if (c.cameraRange)
            ch["tempRangeText"] = c.cameraRange;
        ch["basic"]["distance"] = c.distance;
        ch["roiMode"] = c.roiMode;
        // Cleared as well, so that a case expecting no rules does not see the count of an earlier
        // one.
        std::memset(m_info.get(), 0, sizeof(OFFLINE_PIC_INFO_V2));
        capture();
        EXPECT_FLOAT_EQ(m_info->temp_ctrl_cfg_ex.temprange_high_temperature, c.high);
        EXPECT_FLOAT_EQ(m_info->temp_ctrl_cfg_ex.temprange_low_temperature, c.low);
        EXPECT_FLOAT_EQ(m_info->temp_ctrl_cfg.distance, c.expectedDistance);
        EXPECT_EQ(m_info->point_rule_num, c.points);
    }
}

TEST_F(DeviceParamCaptureTest, RuleEntriesAndTheirFallbacks)
{
    // A rule entry is 204 bytes. This test uses the id at 1, the distance at 2, its unit at 8, the
    // name at 16, the point count at 120 and the points from 124 on.
    std::uint8_t e[204] = {};
    e[0] = 1;
    e[1] = 7;
    e[8] = 1; // feet
    // 10 feet are 10 x 0.3048 = 3.048 m, as the record keeps distances in metres.
    const std::uint16_t feet = 10;
    std::memcpy(e + 2, &feet, 2);
    std::memcpy(e + 16, "Kiln", 4);
    // The room behind offset 124 is 80 bytes, ten points of two floats. A count of 12 must be cut
    // to 10, or reading would run past the entry.
    const std::uint32_t count = 12; // more than an entry holds
    std::memcpy(e + 120, &count, 4);
    // The entry leaves its emissivity and reflected temperature at zero, so both are taken from
    // here.
    TEMP_CTRL_CFG fallback{};
    fallback.emission_ratio = 0.9f;
    fallback.reflect_temp = 21.0f;
    OFFLINE_TEMP_RULE rule{};
    copyRule(rule, e, &fallback);
    EXPECT_EQ(rule.rule_id, 7);
    EXPECT_STREQ(rule.name, "Kiln");
    EXPECT_NEAR(rule.distance, 3.048f, 1e-5);
    EXPECT_FLOAT_EQ(rule.emissivity, 0.9f);
    EXPECT_FLOAT_EQ(rule.reflective_temp, 21.0f);
    EXPECT_EQ(rule.point_num, 10u);

    // Region points in fractions of the picture become thousandths; values
    // the 16-bit coordinates cannot hold stay at their nearest end.
    const struct {
        // The fraction times 1000 is the expected value: 0.25 gives 250, 65.5 gives 65500, while
        // 70 would give 70000 and stops at 65535. NaN has no nearest end and becomes 0.
        float fraction;
        std::uint16_t expected;
    } points[] = {{0.25f, 250}, {0.0f, 0}, {65.5f, 65500}, {70.0f, 65535}, {-0.5f, 0},
                  {std::numeric_limits<float>::infinity(), 65535}, {std::nanf(""), 0}};
    std::uint8_t entry[204] = {};
    entry[0] = entry[1] = 1;
    const std::uint32_t n = sizeof(points) / sizeof(points[0]);
    std::memcpy(entry + 120, &n, 4);
    for (std::uint32_t i = 0; i < n; ++i) {
        // A point takes eight bytes, x first and y four bytes later; point 2 lies at 140 and 144.
        // Both get the same fraction, so one table serves both coordinates.
        std::memcpy(entry + 124 + 8 * i, &points[i].fraction, 4);
        std::memcpy(entry + 128 + 8 * i, &points[i].fraction, 4);
    }
    OFFLINE_TEMP_RULE mapped{};
    // Without a fallback the copy must still work.
    copyRule(mapped, entry, nullptr);
    for (std::uint32_t i = 0; i < n; ++i) {
        SCOPED_TRACE(points[i].fraction);
        EXPECT_EQ(mapped.points[i].x, points[i].expected);
        EXPECT_EQ(mapped.points[i].y, points[i].expected);
    }

    // Builds the 84 bytes of a region: a four-byte point count, then room for ten points of two
    // floats. The list must hold pairs and no more than 20 values, since the copy does not check.
    const auto region = [](std::vector<float> xy) {
        std::vector<std::uint8_t> r(84, 0);
        const std::uint32_t n = static_cast<std::uint32_t>(xy.size() / 2);
        std::memcpy(r.data(), &n, 4);
        std::memcpy(r.data() + 4, xy.data(), xy.size() * 4);
        return r;
    };
    // The corners use two x values and two y values. In the next region one corner has y 0.2
    // against 0.1, which tilts an edge, and the last one has only three corners.
    EXPECT_TRUE(isUprightRectangle(region({0.1f, 0.1f, 0.5f, 0.1f, 0.5f, 0.4f, 0.1f, 0.4f}).data()));
    EXPECT_FALSE(isUprightRectangle(region({0.1f, 0.2f, 0.5f, 0.1f, 0.5f, 0.4f, 0.1f, 0.4f}).data()));
    EXPECT_FALSE(isUprightRectangle(region({0.1f, 0.1f, 0.5f, 0.1f, 0.5f, 0.4f}).data()));
}

TEST_F(DeviceParamCaptureTest, CalibrationNamesAndDownloadFailures)
{
    const std::string folder = m_dir.path().toStdString() + "/TempCalibFile/";
    EXPECT_EQ(calibrationFilePath("TB2560B10001"), folder + "MT_TB2560B10001.dat");
    // Slashes and spaces are dropped while the dots stay. With no separator left, the name cannot
    // lead out of the folder.
    EXPECT_EQ(calibrationFilePath("../../etc/x y"), folder + "MT_....etcxy.dat");
    EXPECT_EQ(calibrationFilePath(""), folder + "MT_.dat");

    struct Case {
        const char* behaviour;
    };
    // Short times keep the stalled download from holding up the test.
    const DownloadTiming quick{std::chrono::milliseconds(1), std::chrono::milliseconds(50)};
    for (const char* behaviour : {"fail", "stall", "none"}) {
        SCOPED_TRACE(behaviour);
        m_site = rectest::demoSite();
        rectest::device(m_site, "D1")["calibrationDownload"] = behaviour;
        ASSERT_TRUE(rectest::loadSite(m_site));
        EXPECT_NE(downloadCalibrationFile(folder + "x.dat", 1001, quick), 0);
    }
    // The site loaded last is still active here, but it has no login with this number.
    EXPECT_NE(downloadCalibrationFile(folder + "x.dat", 4242, quick), 0); // unknown login

    // A failed download leaves the calibration part empty, the flag set.
    std::memset(m_info.get(), 0, sizeof(OFFLINE_PIC_INFO_V2));
    m_site = rectest::demoSite();
    rectest::device(m_site, "D1")["calibrationDownload"] = "fail";
    capture();
    EXPECT_EQ(m_info->has_calibration_info_flag, 1);
    // Readers have to go by the count, as the flag alone does not say that calibration data is
    // there.
    EXPECT_EQ(m_info->calibration_file_cnt, 0u);
}

TEST_F(DeviceParamCaptureTest, FrameParametersComeFromTheCameraOrTheFrame)
{
    ASSERT_TRUE(rectest::loadSite(m_site));
    const simsite::Channel channel = rectest::d1Thermal();
    FrameInfo frame;
    frame.header = std::make_shared<FRAME_PAYLOAD_HEADER>();
    const auto bytes = simsite::rawFrame(channel, 1718000000000, 0, 25);
    // The raw frame starts with a 132-byte header; what follows is the payload, which also carries
    // the environment block.
    std::memcpy(frame.header.get(), bytes.data(), 132);
    frame.payload = std::make_shared<std::vector<std::uint8_t>>(bytes.begin() + 132, bytes.end());
    m_info->point_rule_num = 1;
    // A rule without its own reflected temperature gets the environment's 24.5, not the camera's
    // 20. The polygon rule has its own switched on and keeps 33.
    m_info->point_rule[0].reflective_enable = 0;
    m_info->polygon_rule_num = 1;
    m_info->polygon_rule[0].reflective_enable = 1;
    m_info->polygon_rule[0].reflective_temp = 33.0f;

    applyFrameParams(*m_info, 1001, 1, frame);
    EXPECT_FLOAT_EQ(m_info->temp_ctrl_cfg.enviro_temp, 24.5f); // the frame's block
    EXPECT_FLOAT_EQ(m_info->temp_ctrl_cfg.humidity_temp, 55.0f);
    EXPECT_FLOAT_EQ(m_info->temp_ctrl_cfg.reflect_temp, 20.0f); // the camera's
    EXPECT_FLOAT_EQ(m_info->point_rule[0].reflective_temp, 24.5f);
    EXPECT_FLOAT_EQ(m_info->polygon_rule[0].reflective_temp, 33.0f);
    // The capture time is that of the frame, not the moment at which the parameters are applied.
    EXPECT_EQ(m_info->device_info.capture_time, Rastrel::toTimeT(frame.header->SysTime));

    // Without the marker and without camera values: 25 °C and 60 %.
    std::fill(frame.payload->begin(), frame.payload->end(), 0);
    // The record is not cleared, so the 24.5, 55 and 20 of the first call must be overwritten.
    // With the camera's reflected setting at 0, that temperature follows the environment and
    // becomes 25.
    m_site = rectest::demoSite();
    d1Channel()["basic"]["reflective"] = 0;
    ASSERT_TRUE(rectest::loadSite(m_site));
    applyFrameParams(*m_info, 1001, 1, frame);
    EXPECT_FLOAT_EQ(m_info->temp_ctrl_cfg.enviro_temp, 25.0f);
    EXPECT_FLOAT_EQ(m_info->temp_ctrl_cfg.humidity_temp, 60.0f);
    EXPECT_FLOAT_EQ(m_info->temp_ctrl_cfg.reflect_temp, 25.0f);
}
