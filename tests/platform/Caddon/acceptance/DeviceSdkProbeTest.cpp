// The device SDK helpers of the client on the demo site: the domain probe
// through the cloud pass-through and the SDK's connect time-outs.

#include <string>

#include <gtest/gtest.h>

#include "platform/Base/Error.h"
#include "platform/Dravex/Dravex.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "platform/Yostik/Yostik.h"
#include "src/Calvia/FW/logical/DeviceLoginInfo.h"
#include "src/Calvia/FW/logical/DeviceSdkHelper.h"
#include "tests/Common/CommonMethod/LogCapture.h"
#include "tests/platform/Caddon/acceptance/AcceptanceSupport.h"

using namespace clientframework;

namespace {

constexpr char kSitePassword[] = "Atelon12345"; // every demo device's

class DeviceSdkProbeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        simsite::State::instance().setPath(acceptance::makeTempFolder("probe") + "/site-state.json");
        ASSERT_TRUE(simsite::Site::instance().load(atelonPath(ATELON_SOURCE_DIR, "/resources/sim/site.json")));
        Zirk_Init();
        setDeviceProbeCredentials(DeviceProbeCredentials());
    }
    void TearDown() override
    {
        Zirk_Fini();
        setDeviceProbeCredentials(DeviceProbeCredentials());
    }

    static LDEVICE_LOGIN_INFO record(const char* address, const char* user, const char* password)
    {
        LDEVICE_LOGIN_INFO info;
        info.address = address;
        info.userName = user;
        info.password = password;
        return info;
    }
    static int failures(const char* id)
    {
        auto device = simsite::Site::instance().deviceById(id);
        return device ? simsite::Site::instance().loginLock(*device.device).failures : -1;
    }
};

TEST_F(DeviceSdkProbeTest, RailwayPatrolIsFoundInsideALongerDomainName)
{
    struct Row {
        const char* name;
        const char* address;
        const char* password;
        std::uint16_t port;
        bool expected;
    };
    const Row rows[] = {
        {"D7 names the domain inside a longer word", "127.0.10.17", kSitePassword, 8000, true},
        {"D1 has no such domain", "127.0.10.11", kSitePassword, 8000, false},
        {"wrong password", "127.0.10.17", "wrong", 8000, false},
        {"nobody at that port", "127.0.10.17", kSitePassword, 8001, false},
        {"nobody at that address", "127.0.10.99", kSitePassword, 8000, false},
        {"no address", "", kSitePassword, 8000, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LDEVICE_LOGIN_INFO info = record(row.address, "admin", row.password);
        info.port = row.port;
        info.httpPort = 8000; // the pass-through port is not the one probed
        EXPECT_EQ(isRailwayPatrolDevice(info), row.expected);
    }
}

// A record without credentials logs in as "admin" with the configured
// default password: the built-in one is refused by the demo device (and
// counted by it), a configured one that the device knows is let in. Neither
// reaches the log.
TEST_F(DeviceSdkProbeTest, EmptyCredentialsUseTheConfiguredDefaults)
{
    const LDEVICE_LOGIN_INFO empty = record("127.0.10.17", "", "");
    testsupport::LogCapture log;
    const int before = failures("D7");
    EXPECT_FALSE(isRailwayPatrolDevice(empty));
    EXPECT_EQ(failures("D7"), before + 1);

    DeviceProbeCredentials configured;
    configured.defaultDevicePassword = kSitePassword;
    setDeviceProbeCredentials(configured);
    EXPECT_TRUE(isRailwayPatrolDevice(empty));
    EXPECT_EQ(failures("D7"), 0); // a success clears the counter

    // The user name default is "admin": another configured name is refused.
    configured.userName = "operator";
    setDeviceProbeCredentials(configured);
    EXPECT_FALSE(isRailwayPatrolDevice(empty));

    for (const auto& r : log.records()) {
        EXPECT_EQ(r.message.find("wqmz5817"), std::string::npos);
        EXPECT_EQ(r.message.find(kSitePassword), std::string::npos);
    }
}

TEST_F(DeviceSdkProbeTest, OverlongCredentialsAreCutToTheirFields)
{
    const std::string longText(200, 'a');
    LDEVICE_LOGIN_INFO info = record(("127.0.10.17" + longText).c_str(), longText.c_str(), longText.c_str());
    EXPECT_FALSE(isRailwayPatrolDevice(info));
}

TEST(DeviceConnectTimeTest, NetworkPerformanceSetsTheConnectTimeOut)
{
    ASSERT_EQ(MIXEP_Init(), 1);
    struct Row {
        int performance;
        bool ok;
        unsigned int timeoutMs;
        unsigned int environment;
    };
    // 5 changes nothing: the previous row's values stay.
    const Row rows[] = {{2, true, 30000, 1}, {0, true, 3000, 0}, {1, true, 15000, 0}, {5, false, 15000, 0},
        {-1, false, 15000, 0}, {2, true, 30000, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.performance);
        Base::Error::SetLastError(7, 7);
        EXPECT_EQ(setDeviceConnectTime(row.performance), row.ok);
        const MIXEP_SETTINGS_FOR_TESTING s = MIXEP_GetSettingsForTesting();
        EXPECT_EQ(s.connectTimeMs, row.timeoutMs);
        EXPECT_EQ(s.connectTryTimes, 0u);
        EXPECT_EQ(s.networkEnvironment, row.environment);
        if (!row.ok) {
            EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(7, 7)); // untouched
        }
    }
    MIXEP_Cleanup();
}

// The SDK refuses its settings while it is not started: {50, its error}.
TEST(DeviceConnectTimeTest, SdkRefusalSetsItsError)
{
    while (MIXEP_GetSettingsForTesting().startCount > 0) {
        MIXEP_Cleanup();
    }
    EXPECT_FALSE(setDeviceConnectTime(0));
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(50, MIXEP_NOINIT));
}

} // namespace
