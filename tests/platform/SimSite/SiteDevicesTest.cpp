/*
 * Tests the simulated site through the Site singleton: what it reads from a description, how
 * log-ins are counted and locked, and how the timeline changes devices as the clock moves. The
 * fixture loads the demo site with the clock fixed at kT0 and a state file in a temporary
 * directory. Records written to State, such as a network address, an activation or serial
 * parameters, take precedence over the description when Site answers. Site, State and Clock are
 * shared by the whole process, so a test that loads another description or moves the clock relies
 * on the next SetUp to put them back.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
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
    // The clock is fixed before the load because relative timeline times count from the first read
    // of the description. The state file is new for each test, so failure counts and activations
    // don't carry over.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Clock::fix(kT0);
        State::instance().setPath(m_dir.path().toStdString() + "/site-state.json");
        ASSERT_TRUE(Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json"));
    }
    // Runs before m_dir is destroyed and its directory deleted, so State has let go of the path by
    // then.
    void TearDown() override
    {
        State::instance().setPath("");
        Clock::set(nullptr);
    }
    // The id must exist, as the result is dereferenced unchecked. The reference points into the
    // loaded description, so fetch it again after loading another one.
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
        // Round trip: the text of a category must lead back to the same category.
        EXPECT_EQ(categoryOf(categoryText(d.category)), d.category) << r.id;
        EXPECT_FALSE(d.serial.empty());
        // Compares pointers: the lookup by address has to return the very device found by id, not
        // an equal copy.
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
    // Address and port must both match. Here the address is D1's with a wrong port, and below the
    // port is right but the address is nobody's.
    EXPECT_FALSE(site.deviceByAddress("127.0.10.11", 8001));
    EXPECT_FALSE(site.deviceByAddress("127.0.10.99", 8000));
    EXPECT_EQ(categoryOf("camera"), Category::Unknown);
}

// Every camera channel of the demo site keeps what it showed: its record
// files reach back over the last minutes whatever the time of day, also
// just after midnight; the pyrometer's channels, without video, keep none.
TEST_F(SiteDevices, CamerasKeepTheirLastMinutesAtAnyTimeOfDay)
{
    constexpr std::int64_t kDay = 86400;
    // Integer division drops the time of day: 1718000000 / 86400 gives 19884 whole days, and times
    // 86400 that is 1717977600, which is 00:00:00 UTC of the same day.
    const std::int64_t midnight = kT0 / 1000 / kDay * kDay;
    // The second time is 20 s after midnight, so its 300 s window starts at 23:55:20 of the day
    // before. The third is the last second of the day.
    for (const std::int64_t now : { kT0 / 1000, midnight + 20, midnight + kDay - 1 }) {
        for (const char* id : { "D1", "D2", "D3", "D6", "D7" }) {
            for (const Channel& c : dev(id).channels) {
                if (c.zeroChannel)
                    continue;
                const std::vector<RecordSegment> files = recordSegments(c.recordPlan, now - 300, now, now);
                ASSERT_FALSE(files.empty()) << id << " " << c.name << " at " << now;
                // The first file may begin before the window, since segments aren't cut to its
                // start. The last one must end exactly at now, so no gap is left before the
                // present.
                EXPECT_LE(files.front().begin, now - 300) << id << " " << c.name << " at " << now;
                EXPECT_EQ(files.back().end, now) << id << " " << c.name << " at " << now;
            }
        }
        for (const Channel& c : dev("D4").channels)
            EXPECT_TRUE(recordSegments(c.recordPlan, now - 300, now, now).empty()) << c.name;
    }
}

TEST_F(SiteDevices, LoginCountsWrongPasswordsAndLocksForTheConfiguredMinutes)
{
    Site& site = Site::instance();
    const Device& d1 = dev("D1");
    using S = Site::LoginStatus;

    // Four wrong log-ins leave 4..1 attempts; the fifth locks, and while
    // locked even the right password is refused.
    for (int left = 4; left >= 1; --left) {
        // Starting from five attempts, the first wrong password leaves 4 and the fourth leaves 1.
        const auto r = site.login("127.0.10.11", 8000, "admin", "wrong");
        EXPECT_EQ(r.status, S::WrongCredentials);
        EXPECT_EQ(r.attemptsLeft, left);
        EXPECT_EQ(r.loginHandle, -1);
        // The device is named even when the log-in fails, so the caller can tell whose count went
        // down.
        EXPECT_EQ(r.device.device, &d1);
    }
    auto r = site.login("127.0.10.11", 8000, "root", "Atelon12345"); // a wrong user counts too
    // The fifth failure answers Locked straight away; there is no WrongCredentials answer with 0
    // attempts left.
    EXPECT_EQ(r.status, S::Locked);
    EXPECT_EQ(r.lockSecondsLeft, 30 * 60);
    EXPECT_TRUE(site.loginLock(d1).locked);

    // 29 min 0.5 s is 1740500 ms into a lock of 1800000 ms, which leaves 59500 ms.
    Clock::fix(kT0 + 29 * 60000 + 500);
    r = site.login("127.0.10.11", 8000, "admin", "Atelon12345");
    EXPECT_EQ(r.status, S::Locked);
    EXPECT_EQ(r.lockSecondsLeft, 60); // 59.5 s left, rounded up

    // The lock runs out: a fresh count, and a success clears it.
    Clock::fix(kT0 + 30 * 60000);
    // At exactly 30 minutes the lock is over, so its end is exclusive. The refused log-in a moment
    // ago didn't extend it.
    EXPECT_FALSE(site.loginLock(d1).locked);
    EXPECT_EQ(site.loginLock(d1).attemptsLeft, 5);
    EXPECT_EQ(site.login("127.0.10.11", 8000, "admin", "x").attemptsLeft, 4);
    r = site.login("127.0.10.11", 8000, "admin", "Atelon12345");
    EXPECT_EQ(r.status, S::Ok);
    EXPECT_EQ(r.loginHandle, 1001);
    EXPECT_EQ(site.loginLock(d1).failures, 0);
    // Leaves 4 and not 3: the success in between cleared the earlier failure.
    EXPECT_EQ(site.login("127.0.10.11", 8000, "admin", "x").attemptsLeft, 4);

    // The counter is in the state file: another process (here: a re-read)
    // sees it.
    State::instance().refresh();
    // The one failure is the wrong password after the success; it must survive the re-read from
    // disk.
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
        {"127.0.10.16", 8000, S::NotActivated}, // D6 answers but must be activated first
        {"127.0.10.17", 8000, S::Ok},
    };
    for (const Row& r : rows) {
        const auto res = site.login(r.address, r.port, "admin", "Atelon12345");
        EXPECT_EQ(res.status, r.status) << r.address << ":" << r.port;
        // Any answer but UnknownAddress carries the device, also NotActivated.
        EXPECT_EQ(static_cast<bool>(res.device), r.status != S::UnknownAddress) << r.address;
    }
    // Nothing was counted for them; an offline device answers Offline.
    EXPECT_EQ(site.loginLock(dev("D6")).failures, 0);
    // The event lies at the present moment, so it takes effect at once; no tick() is needed for
    // the log-in below to see it.
    site.scheduleForTesting({kT0, "D1", EventKind::Offline});
    // The password is wrong too, but being offline is answered first, so the attempt isn't counted
    // as a failure.
    EXPECT_EQ(site.login("127.0.10.11", 8000, "admin", "wrong").status, S::Offline);
    EXPECT_EQ(site.loginLock(dev("D1")).failures, 0);
}

TEST_F(SiteDevices, ActivationSetsThePasswordTheDeviceThenAccepts)
{
    Site& site = Site::instance();
    const Device& d6 = dev("D6");
    EXPECT_FALSE(site.isActivated(d6));
    // Inactive: log-in is refused without counting.
    const Device& d6b = d6;
    EXPECT_EQ(site.login("127.0.10.16", 8000, "admin", "Atelon12345").status, Site::LoginStatus::NotActivated);
    // From here the state file decides which password D6 accepts; the description isn't reloaded.
    ASSERT_TRUE(site.activate(d6b, "N3w-Secret"));
    EXPECT_TRUE(site.isActivated(d6b));
    EXPECT_TRUE(site.checkCredentials(d6b, "admin", "N3w-Secret"));
    // Activation sets the password but leaves the user name: root is still refused.
    EXPECT_FALSE(site.checkCredentials(d6b, "root", "N3w-Secret"));
    // The state file holds no clear password.
    QFile stateFile(m_dir.path() + "/site-state.json");
    ASSERT_TRUE(stateFile.open(QIODevice::ReadOnly));
    EXPECT_FALSE(stateFile.readAll().contains("N3w-Secret"));
    // The same password was answered with NotActivated before. Now the device is active and
    // compares it with the new one.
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
    // Written under the device's guid, not its id. Site isn't reloaded, so the next lookup must
    // take the address from State.
    ASSERT_TRUE(State::instance().set({"devices", d2.guid, "network"}, net));
    // The new address replaces the old one instead of being added to it.
    EXPECT_FALSE(site.deviceByAddress("127.0.10.12", 8000));
    EXPECT_EQ(site.deviceByAddress("127.0.10.42", 8010).device, &d2);
    EXPECT_EQ(site.login("127.0.10.42", 8010, "admin", "Atelon12345").status, Site::LoginStatus::Ok);
}

TEST_F(SiteDevices, SerialBusesAnswerByDecoderAddressAndKeepWrittenParameters)
{
    Site& site = Site::instance();
    const std::string port = "/dev/ttyUSB0";
    const auto ports = site.serialPorts();
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].name, port);
    EXPECT_EQ(ports[0].deviceId, "D5");
    EXPECT_TRUE(ports[0].present);

    SerialDevice found;
    std::vector<int> addresses;
    // Probes the bus the way a scan would: addresses 1 and 2 answer, and 3 has no device, so it
    // adds nothing to the list.
    for (int addr = 1; addr <= 3; ++addr) {
        if (site.serialDevice(port, addr, found))
            addresses.push_back(found.decoderAddr);
    }
    EXPECT_EQ(addresses, (std::vector<int>{1, 2}));
    EXPECT_FALSE(site.serialDevice("/dev/ttyUSB9", 1, found));

    ASSERT_TRUE(site.serialDevice(port, 1, found));
    EXPECT_EQ(found.tempParam[kEmissivity], 950);
    // A write takes the complete parameter set, so start from the values just read; otherwise the
    // unchanged parameters would be overwritten as well.
    TempParams written = found.tempParam;
    written[kEmissivity] = 1005;
    written[kAimingLaserMode] = 0;
    ASSERT_TRUE(site.setSerialTempParams(port, 1, written));
    // Read again, because found still holds the values from before the write.
    ASSERT_TRUE(site.serialDevice(port, 1, found));
    EXPECT_EQ(found.tempParam, written);
    ASSERT_TRUE(site.serialDevice(port, 2, found));
    EXPECT_EQ(found.tempParam[kEmissivity], 900); // the neighbour is untouched
    // Writing to an address or a port without a device reports failure and isn't stored as a new
    // device.
    EXPECT_FALSE(site.setSerialTempParams(port, 3, written));
    EXPECT_FALSE(site.setSerialTempParams("/dev/ttyUSB9", 1, written));
}

TEST_F(SiteDevices, TheTimelineDrivesOnlineStateAndPortsAndTicksEachEventOnce)
{
    Site& site = Site::instance();
    // The events are out of time order on purpose of the test, and name their target by id, guid
    // or port name. B starts offline and the port starts absent. With the clock at kT0, 06:13:40
    // is the same as +20s.
    ASSERT_TRUE(site.loadText(R"({"devices": [
        {"id": "A", "guid": "{A}", "ipv4": "127.0.10.1", "user": "u", "password": "p", "loginHandle": 7},
        {"id": "B", "guid": "{B}", "ipv4": "127.0.10.2", "online": false}],
      "ports": [{"name": "/dev/ttyS1", "present": false, "devices": [{"decoderAddr": 1}]}],
      "timeline": [
        {"at": "+10s", "target": "A", "event": "online"},
        {"at": "+5s", "target": "A", "event": "offline"},
        {"at": "+5s", "target": "/dev/ttyS1", "event": "hotplugIn"},
        {"at": "2024-06-10T06:13:40Z", "target": "{B}", "event": "online"},
        {"at": "+0s", "target": "B", "event": "alarmBurst"}]})"));
    const Device& a = *site.deviceById("A").device;
    const Device& b = *site.deviceById("B").device;
    SerialDevice sd;

    // Joins the events into one string, so a single comparison checks their number, kinds, targets
    // and order.
    auto kinds = [](const std::vector<TimelineEvent>& events) {
        std::string text;
        for (const TimelineEvent& e : events)
            text += std::string(eventKindText(e.kind)) + "@" + e.target + " ";
        return text;
    };
    // An event at the very time of loading is still due on the first tick.
    EXPECT_EQ(kinds(site.tick()), "alarmBurst@B ");
    EXPECT_TRUE(site.isOnline(a));
    EXPECT_EQ(site.loginHandle(a), 7);
    // Decoder 1 is described, but its port isn't plugged in yet, so nothing answers.
    EXPECT_FALSE(site.serialDevice("/dev/ttyS1", 1, sd));

    Clock::fix(kT0 + 5000);
    // Both events fall on +5s and come in the order of the script, ahead of the +10s event written
    // before them.
    EXPECT_EQ(kinds(site.tick()), "offline@A hotplugIn@/dev/ttyS1 ");
    EXPECT_TRUE(site.tick().empty()); // nothing twice
    EXPECT_FALSE(site.isOnline(a));
    // While offline the handle reads -1, although the description gives 7.
    EXPECT_EQ(site.loginHandle(a), -1);
    // A names no port, yet 8000 finds it: the answer is Offline and not UnknownAddress, so 8000 is
    // the default.
    EXPECT_EQ(site.login("127.0.10.1", 8000, "u", "p").status, Site::LoginStatus::Offline);
    EXPECT_TRUE(site.serialDevice("/dev/ttyS1", 1, sd));

    // A tick that skips ahead gets every event passed, in time order.
    Clock::fix(kT0 + 20000);
    // The jump from +5s to +20s passes +10s and +20s. The target is reported as the script wrote
    // it, hence {B} and not B.
    EXPECT_EQ(kinds(site.tick()), "online@A online@{B} ");
    EXPECT_TRUE(site.isOnline(a));
    EXPECT_TRUE(site.isOnline(b));

    // A clock set back fires nothing again.
    Clock::fix(kT0);
    // Going back must not rewind what has been delivered; otherwise the return to +20s would
    // report both online events a second time.
    EXPECT_TRUE(site.tick().empty());
    Clock::fix(kT0 + 20000);
    EXPECT_TRUE(site.tick().empty());

    // A test adds an event to the running script.
    site.scheduleForTesting({kT0 + 21000, "A", EventKind::Offline});
    Clock::fix(kT0 + 21000);
    EXPECT_EQ(kinds(site.tick()), "offline@A ");
    EXPECT_FALSE(site.isOnline(*site.deviceById("A").device));
}

TEST_F(SiteDevices, AScriptItCannotReadIsRefused)
{
    // In turn: no time at all, an unknown unit, a negative offset, an unknown event, a NaN and a
    // number too large. The last two need their own check: NaN fails each ordered comparison, and
    // 1e300 s doesn't fit a 64-bit count of milliseconds.
    const char* bad[] = {
        R"({"timeline": [{"at": "soon", "target": "A", "event": "offline"}]})",
        R"({"timeline": [{"at": "+5x", "target": "A", "event": "offline"}]})",
        R"({"timeline": [{"at": "+-5s", "target": "A", "event": "offline"}]})",
        R"({"timeline": [{"at": "+5s", "target": "A", "event": "explode"}]})",
        R"({"timeline": [{"at": "+nans", "target": "A", "event": "offline"}]})",
        R"({"timeline": [{"at": "+1e300s", "target": "A", "event": "offline"}]})",
    };
    for (const char* text : bad) {
        SiteData data;
        std::string error;
        // Parsed into a local SiteData, so the loaded demo site isn't touched; kT0 is the base for
        // the relative times.
        EXPECT_FALSE(parseSite(text, kT0, data, &error)) << text;
        // The message must name the timeline event, or the text might have been refused for
        // another reason.
        EXPECT_NE(error.find("timeline event"), std::string::npos) << error;
    }
}

TEST_F(SiteDevices, ADescriptionWithValuesOfTheWrongKindIsRefusedAndTheOldOneKept)
{
    struct Row {
        const char* text;
        const char* error;
    };
    // The first three rows have values of the wrong JSON type. The last two have proper numbers
    // outside the range, one too large and one negative.
    const Row rows[] = {
        {R"({"devices": [{"id": "A", "port": "8000"}]})", "wrong kind"},
        {R"({"devices": [{"id": "A", "lockout": 5}]})", "wrong kind"},
        {R"({"devices": [1, 2]})", "wrong kind"},
        {R"({"devices": [{"id": "A", "channels": [{"no": 1, "sensor": {"w": 100000, "h": 100000}}]}]})", "out of 0.."},
        {R"({"devices": [{"id": "A", "channels": [{"no": 1, "sensor": {"w": 64, "h": -3}}]}]})", "out of 0.."},
    };
    for (const Row& r : rows) {
        SiteData data;
        std::string error;
        EXPECT_FALSE(parseSite(r.text, kT0, data, &error)) << r.text;
        EXPECT_NE(error.find(r.error), std::string::npos) << error;
        // The same text through Site itself: the load must fail before anything is replaced.
        EXPECT_FALSE(Site::instance().loadText(r.text));
    }
    // D1 is in the demo site and in none of the rows, so finding it shows that the description
    // from SetUp is still in place.
    EXPECT_TRUE(Site::instance().deviceById("D1"));
    // Out-of-range lock-outs are bounded.
    ASSERT_TRUE(Site::instance().loadText(R"({"devices": [{"id": "A", "lockout": {"attempts": -4, "minutes": 2000000000}}]})"));
    // A number of the right type is bounded here instead of refused: -4 becomes 0 and 2000000000
    // minutes becomes kMaxLockoutMinutes.
    EXPECT_EQ(Site::instance().deviceById("A")->lockout.attempts, 0);
    EXPECT_EQ(Site::instance().deviceById("A")->lockout.minutes, kMaxLockoutMinutes);
}

TEST_F(SiteDevices, StateRecordsOfTheWrongKindReadAsNoneWritten)
{
    const Device& d1 = dev("D1");
    State& state = State::instance();
    // The record should be an object; a plain text in its place must read as no failures counted.
    ASSERT_TRUE(state.set({"devices", d1.guid, "login"}, Json::Value("garbage")));
    Json::Value net(Json::objectValue);
    net["ipv4"] = 17;
    net["port"] = "x";
    ASSERT_TRUE(state.set({"devices", d1.guid, "network"}, net));
    Json::Value activation(Json::objectValue);
    activation["passwordHash"] = Json::Value(Json::arrayValue);
    activation["activated"] = "yes";
    ASSERT_TRUE(state.set({"devices", d1.guid, "activation"}, activation));
    Json::Value params(Json::arrayValue);
    // The array has the right length and just entry 3 is a text, so a check of the length alone
    // wouldn't notice it.
    for (int i = 0; i < kTempParamCount; ++i)
        params.append(i == 3 ? Json::Value("hot") : Json::Value(i));
    ASSERT_TRUE(state.set({"serial", "/dev/ttyUSB0", "1", "tempParam"}, params));
    Json::Value basic(Json::objectValue);
    basic["emissivity"] = "high";
    ASSERT_TRUE(state.set({"devices", d1.guid, "channels", "1", "basic"}, basic));

    Site& site = Site::instance();
    // Neither field is usable, so address and port fall back to those of the description.
    EXPECT_EQ(site.network(d1).ipv4, "127.0.10.11");
    EXPECT_EQ(site.network(d1).port, 8000);
    EXPECT_TRUE(site.isActivated(d1));
    EXPECT_EQ(site.loginLock(d1).attemptsLeft, 5);
    // The site's own password still works, so the array stored as passwordHash isn't taken for a
    // password. The log-in also has to cope with the garbage in its own record.
    EXPECT_EQ(site.login("127.0.10.11", 8000, "admin", "Atelon12345").status, Site::LoginStatus::Ok);
    SerialDevice sd;
    ASSERT_TRUE(site.serialDevice("/dev/ttyUSB0", 1, sd));
    // The emissivity is the described 950, not a number from the damaged array.
    EXPECT_EQ(sd.tempParam[kEmissivity], 950);
    EXPECT_FLOAT_EQ(site.basicParams(d1, d1.channels[0]).emissivity, 0.96f);
}

TEST_F(SiteDevices, RefreshRereadsAChangedDescriptionAndKeepsTheOldOneWhenItIsBroken)
{
    // A channel added to the site file is seen after a refresh; relative
    // times keep counting from the first read.
    const QString file = m_dir.path() + "/site.json";
    // The QFile is closed when the lambda ends, so the text is on disk before Site reads it. The
    // lambda returns nothing, which ASSERT_TRUE requires.
    auto write = [&file](const char* text) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    write(R"({"devices": [{"id": "A", "channels": [{"no": 1}]}],
              "timeline": [{"at": "+5s", "target": "A", "event": "offline"}]})");
    Site& site = Site::instance();
    ASSERT_TRUE(site.load(file.toStdString()));
    // Keeps a hold on the first description, to compare after the refresh.
    const auto old = site.deviceById("A");
    // Moves the clock between the two reads: counted from the second read, the +5s event would lie
    // at kT0 + 8000.
    Clock::fix(kT0 + 3000);
    write(R"({"devices": [{"id": "A", "channels": [{"no": 1}, {"no": 2}]}],
              "timeline": [{"at": "+5s", "target": "A", "event": "offline"}]})");
    site.refresh();
    EXPECT_EQ(site.deviceById("A")->channels.size(), 2u);
    EXPECT_EQ(old->channels.size(), 1u); // a holder keeps its description
    EXPECT_EQ(site.data()->timeline[0].atMs, kT0 + 5000);
    write("{ broken");
    // The broken text replaces nothing, so the device keeps the two channels of the last good
    // read.
    site.refresh();
    EXPECT_EQ(site.deviceById("A")->channels.size(), 2u);
}

TEST_F(SiteDevices, ProcessesTryingAtOnceShareOneCountAndOneLock)
{
    // Two processes each try three wrong passwords at the same moment: of
    // the six, exactly four are counted as wrong and the fifth locks, so
    // neither process can use the last attempt twice.
    constexpr int kChildren = 2;
    constexpr int kTries = 3;
    pid_t children[kChildren];
    for (pid_t& child : children) {
        // The child inherits the fixed clock, the loaded site and the state path, so both
        // processes work on one state file at the same time of the simulated clock.
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int wrong = 0;
            for (int i = 0; i < kTries; ++i) {
                if (Site::instance().login("127.0.10.11", 8000, "admin", "wrong").status ==
                    Site::LoginStatus::WrongCredentials)
                    ++wrong;
            }
            // _exit skips the destructors and the rest of the test run; a normal exit path could
            // delete the temporary directory the others still use. The count, at most 3, travels
            // as the exit status.
            _exit(wrong);
        }
    }
    int wrong = 0;
    // Waiting starts after both forks; a wait inside the first loop would run the children one
    // after the other.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        wrong += WEXITSTATUS(status);
    }
    // However the six tries interleave, numbers 1 to 4 are wrong, number 5 locks and number 6
    // meets the lock. A lost update would let more than four through.
    EXPECT_EQ(wrong, 4);
    // The children wrote the file, so this process has to read it again before asking for the
    // lock.
    State::instance().refresh();
    const Site::LoginLock lock = Site::instance().loginLock(dev("D1"));
    EXPECT_TRUE(lock.locked);
    EXPECT_EQ(Site::instance().login("127.0.10.11", 8000, "admin", "Atelon12345").status, Site::LoginStatus::Locked);
}
