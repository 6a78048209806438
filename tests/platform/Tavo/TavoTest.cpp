/*
 * Runs the Tavo discovery functions against a simulated site of three devices and checks the
 * records handed to the callback. A test starts the library with the fixture's Collector; the
 * library's own thread appends copies of the records there, and take() waits until the asked
 * rounds are done before it hands them over. Time stands still unless a test moves it: Clock
 * drives the site's timeline and lock-outs, Tavo_ElapseForTesting the automatic rounds. Site,
 * state path, clock and library settings are shared by the whole process, so each test sets them
 * up anew and TearDown stops the library before resetting them.
 */
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Base/Error.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "platform/Tavo/Tavo.h"

using namespace simsite;

namespace {

// In milliseconds: tests add 3600000 to reach the timeline's "+1h" and 7 * 60000 to reach the end
// of A's lock-out.
constexpr std::int64_t kT0 = 1718000000000;
constexpr auto kWait = std::chrono::seconds(10);

// A: active, found; B: inactive; C: never answers discovery. A goes from
// discovery an hour after the start.
const char* const kSite = R"({
  "devices": [
    {"id": "A", "guid": "{A}", "serial": "SN-A-0001", "mac": "02:00:00:00:00:0a", "ipv4": "127.0.20.1",
     "mask": "255.255.255.0", "gateway": "127.0.20.254", "ipv6": "::1", "port": 8000, "httpPort": 8080,
     "model": "TB-1", "firmware": "V1.0 build 1", "bootTime": "2024-06-01T00:00:00Z", "category": "IPC",
     "user": "admin", "password": "Right-Pass1", "lockout": {"attempts": 3, "minutes": 7},
     "supportFlags": 7, "statusFlags": 0, "loginHandle": 11},
    {"id": "B", "guid": "{B}", "serial": "SN-B-0002", "mac": "02:00:00:00:00:0b", "ipv4": "127.0.20.2",
     "mask": "255.255.255.0", "category": "IPC", "user": "admin", "password": "x", "activated": false},
    {"id": "C", "guid": "{C}", "serial": "SN-C-0003", "mac": "02:00:00:00:00:0c", "ipv4": "127.0.20.3",
     "category": "IPC", "discoverable": false}
  ],
  "timeline": [{"at": "+1h", "target": "A", "event": "discoveryGone"}]
})";

struct Seen {
    TAVO_DEVICE_RECORD record;
    std::thread::id thread;
    // Reads at most 48 bytes, so a serial without a closing zero does not run on into the fields
    // behind it.
    std::string serial() const { return std::string(record.serialNumber, strnlen(record.serialNumber, 48)); }
};

// What the callback received, in order.
struct Collector {
    // Guards seen, which the library's thread fills and the test's thread empties.
    std::mutex mutex;
    std::vector<Seen> seen;
    bool stopInside = false;

    // Runs on the library's thread. It stores a copy of the record, so later checks do not depend
    // on the pointer staying valid.
    static void callback(const TAVO_DEVICE_RECORD* record, void* user)
    {
        auto* self = static_cast<Collector*>(user);
        {
            std::lock_guard<std::mutex> lk(self->mutex);
            self->seen.push_back({*record, std::this_thread::get_id()});
        }
        // Called after the lock is released, so the stop never runs while holding the mutex that
        // the test's thread may want.
        if (self->stopInside)
            Tavo_Stop();
    }
    // The reports since the last take, once every asked round is done.
    std::vector<Seen> take()
    {
        // Has to come before the lock: the callback needs the mutex to append, so waiting with it
        // held would block the very round being waited for.
        EXPECT_TRUE(Tavo_WaitIdleForTesting(kWait));
        std::lock_guard<std::mutex> lk(mutex);
        std::vector<Seen> out;
        out.swap(seen);
        return out;
    }
};

// Flattens a round to text such as "SN-A-0001:1 SN-B-0002:1 ", with a space after every entry, so
// one comparison covers order, count and kind. Kind 1 is found, 2 changed, 3 gone.
std::string kinds(const std::vector<Seen>& seen)
{
    std::string out;
    for (const Seen& s : seen)
        out += s.serial() + ":" + std::to_string(s.record.kind) + " ";
    return out;
}

// Gives each test a running site with its own state file and a collector. The library is not
// started here, so a test can choose when to do so.
class TavoLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Fixed before the site is loaded, so that "+1h" in the timeline falls at kT0 + 3600000.
        Clock::fix(kT0);
        State::instance().setPath(m_dir.path().toStdString() + "/site-state.json");
        ASSERT_TRUE(Site::instance().loadText(kSite));
        // With the manual clock, automatic rounds depend on Tavo_ElapseForTesting and not on how
        // long the test takes.
        Tavo_SetManualClockForTesting(true);
        Tavo_SetAutoRequestInterval(60);
    }
    void TearDown() override
    {
        // Comes first because the callback writes to m_seen, which is destroyed with the fixture.
        Tavo_Stop();
        Tavo_SetLogToFile(0, nullptr, 1);
        Tavo_SetManualClockForTesting(false);
        Tavo_SetAutoRequestInterval(60);
        State::instance().setPath("");
        Clock::set(nullptr);
    }
    // A failed ASSERT leaves only this helper; the calling test goes on.
    void start() { ASSERT_EQ(Tavo_Start_V40(&Collector::callback, 1, &m_seen), 1); }
    static const Device& dev(const char* id) { return *Site::instance().deviceById(id).device; }

    // Builds a request block over zeroed memory. At most 15 characters of each address are copied,
    // so a longer text is cut off.
    static TAVO_NET_PARAM block(const char* ip, const char* mask, const char* gateway, int port, bool dhcp)
    {
        TAVO_NET_PARAM p;
        std::memset(&p, 0, sizeof p);
        std::strncpy(p.ipv4Address, ip, 15);
        std::strncpy(p.ipv4SubnetMask, mask, 15);
        std::strncpy(p.ipv4Gateway, gateway, 15);
        p.port = static_cast<std::uint16_t>(port);
        p.dhcp = dhcp ? 1 : 0;
        p.httpPort = 8080;
        return p;
    }

    QTemporaryDir m_dir;
    Collector m_seen;
};

// A round reports A and then B, as the site lists them, with kind 1 each time, and both an inquiry
// and a clear-up bring on a further round.
TEST_F(TavoLayer, ReportsEveryDiscoverableDeviceOncePerRoundOnItsOwnThread)
{
    start();
    std::vector<Seen> round = m_seen.take();
    EXPECT_EQ(kinds(round), "SN-A-0001:1 SN-B-0002:1 ") << "C is not discoverable";
    ASSERT_EQ(round.size(), 2u);
    for (const Seen& s : round)
        EXPECT_NE(s.thread, std::this_thread::get_id());

    // The record's bytes at their offsets.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&round[0].record);
    // The offsets are spelled out as numbers, so a field that moves or changes its size fails
    // here, even though code using it by name would still build.
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 60), "02:00:00:00:00:0a");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 80), "127.0.20.1");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 96), "255.255.255.0");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 324), "127.0.20.254");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 276), "TB-1");
    std::int32_t port = 0;
    // Copied out instead of read through a cast pointer, which would break the language's aliasing
    // and alignment rules.
    std::memcpy(&port, bytes + 116, 4);
    EXPECT_EQ(port, 8000);
    std::uint16_t http = 0;
    std::memcpy(&http, bytes + 436, 2);
    EXPECT_EQ(http, 8080);
    // The 7 is A's supportFlags from the site text.
    EXPECT_EQ(bytes[433], 7);
    EXPECT_EQ(bytes[435], 1) << "a device with a gateway shows it";
    EXPECT_EQ(bytes[459], 0);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&round[1].record)[459], 1) << "B is not activated";
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&round[1].record)[435], 0) << "B has no gateway";

    Tavo_SendInquiry();
    EXPECT_EQ(kinds(m_seen.take()), "SN-A-0001:1 SN-B-0002:1 ") << "an unchanged device is found again";
    Tavo_Clearup();
    EXPECT_EQ(kinds(m_seen.take()), "SN-A-0001:1 SN-B-0002:1 ");
}

TEST_F(TavoLayer, AutomaticRoundsFollowTheIntervalInSecondsAndZeroPauses)
{
    start();
    m_seen.take();
    // The interval is 60, so 59 seconds bring nothing and the one after completes it.
    Tavo_ElapseForTesting(59);
    EXPECT_TRUE(m_seen.take().empty());
    Tavo_ElapseForTesting(1);
    EXPECT_EQ(m_seen.take().size(), 2u);

    Tavo_SetAutoRequestInterval(0);
    Tavo_ElapseForTesting(3600);
    EXPECT_TRUE(m_seen.take().empty()) << "paused";
    Tavo_SendInquiry();
    EXPECT_EQ(m_seen.take().size(), 2u) << "an inquiry still runs while paused";

    Tavo_SetAutoRequestInterval(5);
    Tavo_ElapseForTesting(4);
    EXPECT_TRUE(m_seen.take().empty());
    // Sent 4 seconds into an interval of 5. Without a fresh start the next 4 seconds would make 8
    // and bring a round; counted from the inquiry they are only 4, and the fifth brings it.
    Tavo_SendInquiry();
    m_seen.take();
    Tavo_ElapseForTesting(4);
    EXPECT_TRUE(m_seen.take().empty()) << "an inquiry starts the interval anew";
    Tavo_ElapseForTesting(1);
    EXPECT_EQ(m_seen.take().size(), 2u);
}

// Follows A through its disappearance: found in the first round, reported gone in the first round
// after the hour has passed, then absent.
TEST_F(TavoLayer, ADeviceGoneFromTheTimelineIsReportedOnceBySerialAndMacOnly)
{
    start();
    m_seen.take();
    Clock::fix(kT0 + 3600000);
    Tavo_SendInquiry();
    const std::vector<Seen> round = m_seen.take();
    // The devices that answered come first and the gone notice after them, although A stands
    // before B in the site.
    ASSERT_EQ(kinds(round), "SN-B-0002:1 SN-A-0001:3 ");
    TAVO_DEVICE_RECORD expected;
    // memcmp also looks at unused bytes and padding, so the expected record has to start out as
    // all zeros.
    std::memset(&expected, 0, sizeof expected);
    std::strcpy(expected.serialNumber, "SN-A-0001");
    std::strcpy(expected.macAddress, "02:00:00:00:00:0a");
    expected.kind = TAVO_KIND_GONE;
    EXPECT_EQ(std::memcmp(&round[1].record, &expected, sizeof expected), 0) << "nothing but serial, MAC and kind";

    Tavo_SendInquiry();
    EXPECT_EQ(kinds(m_seen.take()), "SN-B-0002:1 ");
    Tavo_Clearup();
    EXPECT_EQ(kinds(m_seen.take()), "SN-B-0002:1 ") << "a forgotten device gives no second gone notice";
}

TEST_F(TavoLayer, NothingIsCalledBackAfterStopReturned)
{
    start();
    Tavo_Stop();
    // Throws away what the first round delivered before the stop took hold. That number depends on
    // timing, so it is not checked.
    m_seen.take();
    Tavo_SendInquiry();
    Tavo_Clearup();
    Tavo_ElapseForTesting(600);
    EXPECT_TRUE(m_seen.take().empty());
    EXPECT_EQ(Tavo_Start_V40(nullptr, 1, &m_seen), 0);

    // Stopped from inside the callback: the rest of the round is not reported.
    m_seen.stopInside = true;
    // A's record comes first and its callback stops the library, so B's never arrives and the list
    // ends at one entry.
    start();
    Tavo_WaitIdleForTesting(kWait);
    {
        // The thread may still be leaving the callback; the list is complete.
        std::lock_guard<std::mutex> lk(m_seen.mutex);
        EXPECT_EQ(m_seen.seen.size(), 1u);
        m_seen.seen.clear();
    }
    m_seen.stopInside = false;
    start();
    // The fresh start reports both devices again, so nothing of the broken-off round lingers.
    EXPECT_EQ(m_seen.take().size(), 2u) << "a new start after a stop from inside works";
    EXPECT_EQ(Tavo_Start_V40(&Collector::callback, 1, &m_seen), 0) << "already running";
}

// The rows run in order on one site and build on each other: the sixth activates B, which is why
// the seventh is refused. They also mark the strength rule: "short1" mixes letters and a digit but
// is too short, "abcdefghij" is long enough but has letters only, "abcdefgh1" passes.
TEST_F(TavoLayer, ActivationTakesOnlyAnInactiveDeviceAndAPasswordOfSomeStrength)
{
    start();
    m_seen.take();
    struct Row {
        const char* serial;
        const char* password;
        int result;
        int error;
    };
    const Row rows[] = {
        {"SN-A-0001", "Strong-Pass9", 0, TAVO_ALREADY_ACTIVATED},
        {"SN-C-0003", "Strong-Pass9", 0, TAVO_DEVICE_NOT_FOUND},
        {"SN-X", "Strong-Pass9", 0, TAVO_DEVICE_NOT_FOUND},
        {"SN-B-0002", "short1", 0, TAVO_WEAK_PASSWORD},
        {"SN-B-0002", "abcdefghij", 0, TAVO_WEAK_PASSWORD}, // one kind only
        {"SN-B-0002", "abcdefgh1", 1, TAVO_NOERROR},
        {"SN-B-0002", "Other-Pass9", 0, TAVO_ALREADY_ACTIVATED},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Tavo_ActivateDevice(r.serial, r.password), r.result) << r.serial << " " << r.password;
        if (r.result == 0) {
            EXPECT_EQ(Tavo_GetLastError(), r.error) << r.serial << " " << r.password;
            // A failure must show in both places, the library's own last error and Base::Error.
            EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(61, r.error));
        }
    }
    EXPECT_TRUE(Site::instance().isActivated(dev("B")));
    EXPECT_TRUE(Site::instance().checkCredentials(dev("B"), "admin", "abcdefgh1"));
    const std::vector<Seen> changed = m_seen.take();
    // Seven calls leave a single change notice, since the refused ones report nothing.
    ASSERT_EQ(kinds(changed), "SN-B-0002:2 ");
    EXPECT_EQ(changed[0].record.inactive, 0);
    EXPECT_EQ(Tavo_ActivateDevice(nullptr, "x"), 0);
    EXPECT_EQ(Tavo_GetLastError(), TAVO_PARAMETER_ERROR);
}

// A allows 3 attempts and locks for 7 minutes. Byte 0 of the result holds the attempts left and
// byte 1 the minutes of the lock, so three wrong passwords give 2/0, 1/0 and 0/7.
TEST_F(TavoLayer, WrongPasswordsCountDownThenLockWithMinutesAndTheStatusBit)
{
    start();
    m_seen.take();
    const TAVO_NET_PARAM p = block("127.0.20.9", "255.255.0.0", "127.0.20.254", 8100, false);
    unsigned char result[128];
    struct Row {
        const char* password;
        int error;
        int attemptsLeft;
        int minutes;
    };
    const Row rows[] = {
        {"wrong-1", TAVO_WRONG_PASSWORD, 2, 0},
        {"wrong-2", TAVO_WRONG_PASSWORD, 1, 0},
        {"wrong-3", TAVO_DEVICE_LOCKED, 0, 7},
        {"Right-Pass1", TAVO_DEVICE_LOCKED, 0, 7}, // even the right one while locked
    };
    for (const Row& r : rows) {
        // Filled with a non-zero pattern first, so a zero found afterwards must have been written
        // by the call.
        std::memset(result, 0xAA, sizeof result);
        EXPECT_EQ(Tavo_ModifyDeviceNetParam_V40("02:00:00:00:00:0a", r.password, &p, result, sizeof result), 0);
        EXPECT_EQ(Tavo_GetLastError(), r.error) << r.password;
        EXPECT_EQ(result[0], r.attemptsLeft) << r.password;
        EXPECT_EQ(result[1], r.minutes) << r.password;
        EXPECT_EQ(result[2], 0) << "the rest of the buffer is zeroed";
    }
    EXPECT_EQ(Site::instance().network(dev("A")).ipv4, "127.0.20.1") << "nothing written";
    EXPECT_FALSE(Site::instance().loginLock(dev("A")).locked) << "the device log-in has its own counter";

    const std::vector<Seen> changed = m_seen.take();
    // Only the last notice is checked, because the number of rounds that ran between the attempts
    // is not fixed.
    ASSERT_FALSE(changed.empty());
    EXPECT_EQ(changed.back().record.kind, TAVO_KIND_CHANGED);
    // A's own statusFlags are 0 in the site, so this bit can only come from the lock.
    EXPECT_EQ(changed.back().record.statusFlags & 2, 2) << "answers carry the lock-out";

    // One second before the end, 419000 of 420000 ms: still locked, and the remaining second is
    // shown as 1 minute.
    Clock::fix(kT0 + 7 * 60000 - 1000);
    std::memset(result, 0, sizeof result);
    EXPECT_EQ(Tavo_ModifyDeviceNetParam_V40("02:00:00:00:00:0a", "Right-Pass1", &p, result, sizeof result), 0);
    EXPECT_EQ(Tavo_GetLastError(), TAVO_DEVICE_LOCKED);
    EXPECT_EQ(result[1], 1) << "a part of a minute counts as one";
    // At exactly 7 minutes the lock is over. The tries refused in between have not extended it.
    Clock::fix(kT0 + 7 * 60000);
    EXPECT_EQ(Tavo_ModifyDeviceNetParam_V40("02:00:00:00:00:0a", "Right-Pass1", &p, result, sizeof result), 1);
}

TEST_F(TavoLayer, ASuccessfulChangeIsWrittenToTheStateFileAndReportedAsChanged)
{
    start();
    m_seen.take();
    unsigned char result[128] = {};
    // The address has only three parts. The block is examined before the password, so even a wrong
    // password gives the parameter error and leaves the failure count at 0.
    const TAVO_NET_PARAM bad = block("127.0.20", "255.255.255.0", "", 8100, false);
    EXPECT_EQ(Tavo_ModifyDeviceNetParam_V40("02:00:00:00:00:0a", "wrong", &bad, result, sizeof result), 0);
    EXPECT_EQ(Tavo_GetLastError(), TAVO_PARAMETER_ERROR);
    EXPECT_EQ(Site::instance().discoveryLock(dev("A")).failures, 0) << "a refused block counts no attempt";
    // B is refused although its password is right.
    EXPECT_EQ(Tavo_ModifyDeviceNetParam_V40("02:00:00:00:00:0b", "x", &bad, result, sizeof result), 0);

    const TAVO_NET_PARAM p = block("127.0.20.99", "255.255.0.0", "127.0.0.254", 8100, false);
    ASSERT_EQ(Tavo_ModifyDeviceNetParam_V40("02:00:00:00:00:0a", "Right-Pass1", &p, result, sizeof result), 1);
    State::instance().refresh();
    const Site::Network net = Site::instance().network(dev("A"));
    EXPECT_EQ(net.ipv4, "127.0.20.99");
    EXPECT_EQ(net.mask, "255.255.0.0");
    EXPECT_EQ(net.gateway, "127.0.0.254");
    EXPECT_EQ(net.port, 8100);
    EXPECT_FALSE(net.dhcp);
    // Compares addresses of Device objects: the new address and port must lead to the same device,
    // not to a copy.
    EXPECT_EQ(Site::instance().deviceByAddress("127.0.20.99", 8100).device, &dev("A"));
    QFile file(QString::fromStdString(State::instance().path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("127.0.20.99"));
    // The password that allowed the change must not end up in the state file.
    EXPECT_FALSE(text.contains("Right-Pass1"));

    std::vector<Seen> changed = m_seen.take();
    ASSERT_EQ(kinds(changed), "SN-A-0001:2 ");
    EXPECT_STREQ(changed[0].record.ipv4Address, "127.0.20.99");
    EXPECT_EQ(changed[0].record.port, 8100);
    Tavo_SendInquiry();
    // A is back to kind 1: a change is announced once and the new address then counts as known.
    EXPECT_EQ(kinds(m_seen.take()), "SN-A-0001:1 SN-B-0002:1 ") << "the change was reported already";

    // DHCP: the addresses stay, port and DHCP are written.
    const TAVO_NET_PARAM dhcp = block("", "", "", 8200, true);
    ASSERT_EQ(Tavo_ModifyDeviceNetParam_V40("02:00:00:00:00:0a", "Right-Pass1", &dhcp, result, sizeof result), 1);
    const Site::Network after = Site::instance().network(dev("A"));
    EXPECT_EQ(after.ipv4, "127.0.20.99");
    EXPECT_EQ(after.port, 8200);
    EXPECT_TRUE(after.dhcp);
    changed = m_seen.take();
    // The port and DHCP changes arrive together in one notice.
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].record.dhcpEnabled, 1);
}

// Works without starting the library. The second thread sees no error at first, although this one
// has just failed, and its own failure leaves this thread's error as it was.
TEST_F(TavoLayer, TheLastErrorIsKeptPerThread)
{
    EXPECT_EQ(Tavo_ActivateDevice("SN-X", "Strong-Pass9"), 0);
    // Starts at -1 so that a thread that never stored its result would be noticed.
    int other = -1;
    int otherAfter = -1;
    std::thread t([&] {
        other = Tavo_GetLastError();
        Tavo_ActivateDevice("SN-A-0001", "Strong-Pass9");
        otherAfter = Tavo_GetLastError();
    });
    // The join comes before the reads, so the plain ints are not shared between running threads.
    t.join();
    EXPECT_EQ(other, TAVO_NOERROR);
    EXPECT_EQ(otherAfter, TAVO_ALREADY_ACTIVATED);
    EXPECT_EQ(Tavo_GetLastError(), TAVO_DEVICE_NOT_FOUND);
}

TEST_F(TavoLayer, TheLogIsWrittenWhileOnAndNeverHoldsAPassword)
{
    const QString path = m_dir.path() + "/Tavo.log";
    start();
    m_seen.take();
    // Nothing has been logged so far, although a round has already run.
    EXPECT_FALSE(QFile::exists(path));
    Tavo_SetLogToFile(3, m_dir.path().toUtf8().constData(), 1);
    Tavo_SendInquiry();
    m_seen.take();
    Tavo_ActivateDevice("SN-B-0002", "Secret-Pw77");
    const TAVO_NET_PARAM p = block("127.0.20.50", "255.255.255.0", "", 8000, false);
    unsigned char result[128] = {};
    // A wrong and a right password are both sent, so the log is searched after a refusal as well
    // as after an accepted call.
    Tavo_ModifyDeviceNetParam_V40("02:00:00:00:00:0a", "Typo-Pw88", &p, result, sizeof result);
    Tavo_ModifyDeviceNetParam_V40("02:00:00:00:00:0a", "Right-Pass1", &p, result, sizeof result);
    m_seen.take();
    // Switched off before the file is read, so its size can serve as the mark for the last check.
    Tavo_SetLogToFile(0, nullptr, 1);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    file.close();
    // Shows that the log has real content; an empty file would pass the search for passwords too.
    EXPECT_TRUE(text.contains("SN-A-0001"));
    EXPECT_TRUE(text.contains("SN-B-0002"));
    for (const char* secret : {"Secret-Pw77", "Typo-Pw88", "Right-Pass1"})
        EXPECT_FALSE(text.contains(secret)) << secret;

    Tavo_SendInquiry();
    m_seen.take();
    EXPECT_EQ(QFile(path).size(), text.size()) << "nothing written while off";
}

} // namespace
