#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"

using namespace simsite;

namespace {

constexpr std::int64_t kT0 = 1718000000000; // 2024-06-10 06:13:20 UTC

// The demo site with a fixed clock and a state file of its own.
class SiteDevices : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Clock::fix(kT0);
        State::instance().setPath(m_dir.path().toStdString() + "/site-state.json");
        ASSERT_TRUE(Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json"));
    }
    void TearDown() override
    {
        State::instance().setPath("");
        Clock::set(nullptr);
    }
    static const Device& dev(const char* id) { return *Site::instance().deviceById(id).device; }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SiteDevices, IdentityCategoryOutputsAndStreamsAreTyped)
{
    Site& site = Site::instance();
    struct Row {
        const char* id;
        Category category;
        std::size_t channels;
        std::size_t outputs;
    };
    const Row rows[] = {
        {"D1", Category::IPC, 1, 1},      {"D2", Category::Dual, 2, 0},  {"D3", Category::NVR, 3, 0},
        {"D4", Category::Pyrometer, 2, 0}, {"D5", Category::RS485, 0, 0}, {"D6", Category::IPC, 1, 0},
        {"D7", Category::IPC, 1, 0},
    };
    for (const Row& r : rows) {
        const Device& d = dev(r.id);
        EXPECT_EQ(d.category, r.category) << r.id;
        EXPECT_EQ(d.channels.size(), r.channels) << r.id;
        EXPECT_EQ(d.alarmOutputs.size(), r.outputs) << r.id;
        EXPECT_EQ(categoryOf(categoryText(d.category)), d.category) << r.id;
        EXPECT_FALSE(d.serial.empty());
        EXPECT_EQ(site.deviceByAddress(d.ipv4, d.port).device, &d) << r.id;
    }
    const Device& d1 = dev("D1");
    EXPECT_EQ(d1.mac, "02:00:7f:0a:00:0b");
    EXPECT_EQ(d1.httpPort, 80);
    EXPECT_EQ(d1.audioEncoding, 1);
    EXPECT_EQ(d1.alarmOutputs[0].no, 1);
    EXPECT_EQ(d1.alarmOutput(d1.alarmOutputs[0].guid), &d1.alarmOutputs[0]);
    EXPECT_EQ(d1.alarmOutput("{unknown}"), nullptr);
    EXPECT_GT(d1.channels[0].mainStream.w, 0);
    EXPECT_EQ(d1.channelByGuid(d1.channels[0].guid), &d1.channels[0]);
    EXPECT_TRUE(dev("D3").channels[0].zeroChannel);
    EXPECT_NE(dev("D7").cloudDomains.find("RailwayPatrol"), std::string::npos);
    EXPECT_FALSE(site.deviceByAddress("127.0.10.11", 8001));
    EXPECT_FALSE(site.deviceByAddress("127.0.10.99", 8000));
    EXPECT_EQ(categoryOf("camera"), Category::Unknown);
}

TEST_F(SiteDevices, LoginCountsWrongPasswordsAndLocksForTheConfiguredMinutes)
{
    Site& site = Site::instance();
    const Device& d1 = dev("D1");
    using S = Site::LoginStatus;

    // Four wrong log-ins leave 4..1 attempts; the fifth locks, and while
    // locked even the right password is refused.
    for (int left = 4; left >= 1; --left) {
        const auto r = site.login("127.0.10.11", 8000, "admin", "wrong");
        EXPECT_EQ(r.status, S::WrongCredentials);
        EXPECT_EQ(r.attemptsLeft, left);
        EXPECT_EQ(r.loginHandle, -1);
        EXPECT_EQ(r.device.device, &d1);
    }
    auto r = site.login("127.0.10.11", 8000, "root", "Atelon12345"); // a wrong user counts too
    EXPECT_EQ(r.status, S::Locked);
    EXPECT_EQ(r.lockSecondsLeft, 30 * 60);
    EXPECT_TRUE(site.loginLock(d1).locked);

    Clock::fix(kT0 + 29 * 60000 + 500);
    r = site.login("127.0.10.11", 8000, "admin", "Atelon12345");
    EXPECT_EQ(r.status, S::Locked);
    EXPECT_EQ(r.lockSecondsLeft, 60); // 59.5 s left, rounded up

    // The lock runs out: a fresh count, and a success clears it.
    Clock::fix(kT0 + 30 * 60000);
    EXPECT_FALSE(site.loginLock(d1).locked);
    EXPECT_EQ(site.loginLock(d1).attemptsLeft, 5);
    EXPECT_EQ(site.login("127.0.10.11", 8000, "admin", "x").attemptsLeft, 4);
    r = site.login("127.0.10.11", 8000, "admin", "Atelon12345");
    EXPECT_EQ(r.status, S::Ok);
    EXPECT_EQ(r.loginHandle, 1001);
    EXPECT_EQ(site.loginLock(d1).failures, 0);
    EXPECT_EQ(site.login("127.0.10.11", 8000, "admin", "x").attemptsLeft, 4);

    // The counter is in the state file: another process (here: a re-read)
    // sees it.
    State::instance().refresh();
    EXPECT_EQ(site.loginLock(d1).failures, 1);
    // Other devices keep their own count.
    EXPECT_EQ(site.loginLock(dev("D2")).attemptsLeft, 5);
}

TEST_F(SiteDevices, LoginAnswersForUnknownOfflineAndInactiveDevices)
{
    Site& site = Site::instance();
    using S = Site::LoginStatus;
    struct Row {
        const char* address;
        int port;
        S status;
    };
    const Row rows[] = {
        {"127.0.10.99", 8000, S::UnknownAddress},
        {"127.0.10.11", 9000, S::UnknownAddress},
        {"", 8000, S::UnknownAddress},
        {"127.0.10.16", 8000, S::Offline}, // D6 is offline until activated and brought up
        {"127.0.10.17", 8000, S::Ok},
    };
    for (const Row& r : rows) {
        const auto res = site.login(r.address, r.port, "admin", "Atelon12345");
        EXPECT_EQ(res.status, r.status) << r.address << ":" << r.port;
        EXPECT_EQ(static_cast<bool>(res.device), r.status != S::UnknownAddress) << r.address;
    }
    // Nothing was counted for them.
    EXPECT_EQ(site.loginLock(dev("D6")).failures, 0);
}

TEST_F(SiteDevices, ActivationSetsThePasswordTheDeviceThenAccepts)
{
    Site& site = Site::instance();
    const Device& d6 = dev("D6");
    EXPECT_FALSE(site.isActivated(d6));
    // D6 online but still inactive: log-in is refused without counting.
    site.scheduleForTesting({kT0, "D6", EventKind::Online});
    const Device& d6b = dev("D6");
    EXPECT_EQ(site.login("127.0.10.16", 8000, "admin", "Atelon12345").status, Site::LoginStatus::NotActivated);
    ASSERT_TRUE(site.activate(d6b, "N3w-Secret"));
    EXPECT_TRUE(site.isActivated(d6b));
    EXPECT_EQ(site.credentials(d6b).password, "N3w-Secret");
    EXPECT_EQ(site.login("127.0.10.16", 8000, "admin", "Atelon12345").status, Site::LoginStatus::WrongCredentials);
    EXPECT_EQ(site.login("127.0.10.16", 8000, "admin", "N3w-Secret").status, Site::LoginStatus::Ok);
}

TEST_F(SiteDevices, AChangedAddressFindsTheDeviceByTheNewOne)
{
    Site& site = Site::instance();
    const Device& d2 = dev("D2");
    Json::Value net;
    net["ipv4"] = "127.0.10.42";
    net["port"] = 8010;
    ASSERT_TRUE(State::instance().set({"devices", d2.guid, "network"}, net));
    EXPECT_FALSE(site.deviceByAddress("127.0.10.12", 8000));
    EXPECT_EQ(site.deviceByAddress("127.0.10.42", 8010).device, &d2);
    EXPECT_EQ(site.login("127.0.10.42", 8010, "admin", "Atelon12345").status, Site::LoginStatus::Ok);
}
