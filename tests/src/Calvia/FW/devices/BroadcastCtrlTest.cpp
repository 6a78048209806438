// The broadcast engine over a recording device SDK: which SDK calls it
// makes, which reports reach the observers on the Notify loop, and the
// observer list's removal while a report is being delivered.

#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Base/Error.h"
#include "platform/Base/MessageLoop.h"
#include "platform/Base/Singleton.h"
#include "platform/Quarrin/DeviceDelegate.h"
#include "platform/Quarrin/DeviceUserIDManager.h"
#include "src/Calvia/FW/devices/BroadcastCtrl.h"

using clientframework::BroadcastStateParam;
using clientframework::CBroadcastCtrl;

namespace {

// Upper bound for the condition-variable waits below. They return as soon as their predicate
// holds, so the full ten seconds pass only when an expected report never comes.
constexpr auto kReach = std::chrono::seconds(10);

// Records every call; answers from its tables.
struct RecordingSdk {
    // Guards `calls` and the two maps, which the test thread and the worker both touch. The plain
    // result fields are read without it, so a test sets them before making the call that will read
    // them.
    std::mutex mutex;
    std::vector<std::string> calls;
    int audioStartResult = 1;
    std::map<int, int> encodingOf; // login id -> type; absent: the query fails
    std::map<int, int> addResultOf; // login id -> handle; absent: 100 + id
    int delResult = 1;
    unsigned int lastError = 0;

    void record(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(call);
    }
    // Hands over the log and leaves it empty, so a second check in the same test sees just the
    // calls made since the first.
    std::vector<std::string> taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
    // The lambdas capture `this`, so this object must outlive the table it returns for as long as
    // the controller holds it; TearDown swaps in an empty table before the fixture's members are
    // destroyed.
    clientframework::BroadcastSdkCalls calls_()
    {
        clientframework::BroadcastSdkCalls c;
        c.audioStart = [this] {
            record("start");
            return audioStartResult;
        };
        c.audioStop = [this] {
            record("stop");
            return 1;
        };
        c.getAudioCompress = [this](int userId, void* buffer, unsigned int size) {
            // `record` takes the mutex and lets it go before the lambda locks it again. The mutex
            // is not recursive, so calling `record` under the lock would deadlock.
            record("compress " + std::to_string(userId));
            std::lock_guard<std::mutex> lock(mutex);
            const auto it = encodingOf.find(userId);
            if (it == encodingOf.end() || size < 8)
                return 0;
            // The type goes into the first byte and the rest of the buffer is left as the caller
            // passed it. Values up to 255 survive the cast, which covers the 200 used in the
            // encoding table.
            static_cast<unsigned char*>(buffer)[0] = static_cast<unsigned char>(it->second);
            return 1;
        };
        c.addDvr = [this](int userId, unsigned int channel) {
            record("add " + std::to_string(userId) + " " + std::to_string(channel));
            std::lock_guard<std::mutex> lock(mutex);
            const auto it = addResultOf.find(userId);
            // Without a table entry the handle is derived from the login id, for example 107 for
            // user 7, so a report shows which add its handle came from.
            return it == addResultOf.end() ? 100 + userId : it->second;
        };
        c.delDvr = [this](int handle) {
            record("del " + std::to_string(handle));
            return delResult;
        };
        c.lastError = [this] { return lastError; };
        return c;
    }
};

// Keeps every report; optionally holds the Notify loop inside a delivery.
class RecordingObserver final : public clientframework::CBroadcastObserver {
public:
    void UpdateBroadcastState(const BroadcastStateParam& param) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_reports.push_back(param);
        m_changed.notify_all();
        // The report is already stored here, so `waitFor` can succeed while this delivery is still
        // held.
        if (m_hold) {
            m_inside = true;
            m_changed.notify_all();
            // Waiting gives up `m_mutex`, which lets the test call `inside`, `reports` and
            // `release` while the Notify loop is parked here. The flag is cleared under the lock
            // before the method returns.
            m_changed.wait(lock, [this] { return !m_hold; });
            m_inside = false;
        }
    }
    bool waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Satisfied by more reports than asked for, so a test that must rule out extra ones
        // compares the size as well.
        return m_changed.wait_for(lock, kReach, [&] { return m_reports.size() >= count; });
    }
    std::vector<BroadcastStateParam> reports()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }
    void hold()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = true;
    }
    bool waitInside()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kReach, [&] { return m_inside; });
    }
    bool inside()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_inside;
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = false;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<BroadcastStateParam> m_reports;
    bool m_hold = false;
    bool m_inside = false;
};

// A device of another library than the client-logic one.
class ForeignDevice final : public orvo7731::IAbstractDevice {
public:
    std::string getDeviceGuid() const override { return "{foreign}"; }
    std::string getDeviceName() const override { return "foreign"; }
    int getDeviceKind() const override { return 0; }
    std::string getAddress() const override { return {}; }
    int getPort() const override { return 0; }
    std::string getSerialNumber() const override { return {}; }
    bool isOnline() const override { return true; }
    int getConnectionType() const override { return 0; }
    std::string getUserName() const override { return {}; }
    int getDeviceCategory() const override { return 0; }
    int getEncryptLevel() const override { return 0; }
    std::vector<orvo7731::AbstractChannel> getChannels() const override { return {}; }
    int getAudioChanNum() const override { return 1; }
    int getStartTalkDChan() const override { return 1; }
};

class BroadcastCtrlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The loops belong to process-wide singletons, so they are started once for the suite and
        // not per test.
        Base::CSingleton<Base::CMessageLoopForNotify>::Instance().Start();
        Base::CSingleton<Base::CMessageLoopForDravex>::Instance().Start();
    }
    void SetUp() override
    {
        // The controller is a shared instance that outlives the test, so the recording calls go in
        // before anything can reach the SDK.
        ctrl()->SetSdkCallsForTesting(sdk.calls_());
        ASSERT_TRUE(ctrl()->RegisterObserver(&observer));
    }
    void TearDown() override
    {
        // Order matters: capture is stopped while the recording SDK is still installed, then the
        // synchronous removal waits out any delivery still using `observer`. After that the SDK
        // table can be replaced, and the login ids are cleared because the manager is shared
        // between tests.
        ctrl()->StopBroadcast();
        ctrl()->SyncUnregisterObserver(&observer);
        ctrl()->SetSdkCallsForTesting(clientframework::BroadcastSdkCalls());
        quarrin::CDeviceUserIDManager::Instance().Clear();
    }
    static CBroadcastCtrl* ctrl() { return CBroadcastCtrl::Instance(); }

    // A client-logic device with that login id (-1: none).
    static std::shared_ptr<orvo7731::IAbstractDevice> device(const std::string& guid, int userId)
    {
        quarrin::DeviceRecord record;
        record.guid = guid;
        // The login id is stored in the manager under the guid, not in the record. Zero counts as
        // a login, so the test is for negative values.
        if (userId >= 0)
            quarrin::CDeviceUserIDManager::Instance().SetDeviceUserID(guid, userId);
        return std::make_shared<quarrin::CDeviceDelegate>(record);
    }

    RecordingSdk sdk;
    RecordingObserver observer;
};

// Flattens a report into one string so a single comparison covers all its fields and a failure
// prints them together. An empty device id leaves a leading space, as in " state 1 user -1".
std::string describe(const BroadcastStateParam& p)
{
    return p.strDeviceID + " state " + std::to_string(p.iState) + " user " + std::to_string(p.iUserID) + " chan "
        + std::to_string(p.iVoiceChan) + " handle " + std::to_string(p.iHandle) + " error "
        + std::to_string(p.iErrorModule) + "-" + std::to_string(p.iErrorCode);
}

} // namespace

TEST_F(BroadcastCtrlTest, CaptureStartsAndStopsOnceAndAFailedStartSetsTheSdkError)
{
    EXPECT_TRUE(ctrl()->StartBroadcast());
    EXPECT_TRUE(ctrl()->StartBroadcast()) << "a second start while capturing";
    EXPECT_TRUE(ctrl()->IsStarted());
    ctrl()->StopBroadcast();
    ctrl()->StopBroadcast(); // when idle
    EXPECT_FALSE(ctrl()->IsStarted());
    ASSERT_TRUE(observer.waitFor(2));
    // Two starts and two stops reach the SDK as one call of each kind.
    EXPECT_EQ(sdk.taken(), (std::vector<std::string> { "start", "stop" }));

    sdk.audioStartResult = 0;
    sdk.lastError = 17;
    EXPECT_FALSE(ctrl()->StartBroadcast());
    // The second number is the SDK's own last error; module 50 marks it as coming from there, as
    // in the "50-52" reports further down.
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(50, 17));
    EXPECT_FALSE(ctrl()->IsStarted());
    ctrl()->StopBroadcast();
    // The earlier `taken` emptied the log, so the lone "start" is the failed attempt, and the stop
    // after it made no SDK call.
    EXPECT_EQ(sdk.taken(), (std::vector<std::string> { "start" }));

    // The reports so far: started and stopped, nothing for the failure. A
    // delete of an unknown handle makes a last report that shows the queue drained.
    ctrl()->DelDevice(1, "{end}");
    ASSERT_TRUE(observer.waitFor(3));
    const std::vector<BroadcastStateParam> got = observer.reports();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(describe(got[0]), " state 1 user -1 chan -1 handle -1 error 4-0");
    EXPECT_EQ(describe(got[1]), " state 2 user -1 chan -1 handle -1 error 4-0");
    EXPECT_EQ(got[2].strDeviceID, "{end}");
}

TEST_F(BroadcastCtrlTest, AddingAcceptsOnlyTheCarriedEncodingsAndReportsSdkRefusals)
{
    const struct {
        int encoding; // -1: the query fails
        const char* outcome;
    } cases[] = {
        { 0, "state 3" },
        { 1, "state 3" },
        { 2, "state 3" },
        { 3, "state 4" },
        { 4, "state 4" },
        { 5, "state 4" },
        { 6, "state 3" },
        { 7, "state 4" },
        { 8, "state 4" },
        { 9, "state 3" },
        { 10, "state 4" },
        { 200, "state 4" },
        { -1, "state 3" },
    };
    int userId = 1;
    for (const auto& c : cases) {
        // The worker may still be asking about the previous device.
        if (c.encoding >= 0) {
            std::lock_guard<std::mutex> lock(sdk.mutex);
            // A row with -1 gets no entry, which makes the fake's query return 0.
            sdk.encodingOf[userId] = c.encoding;
        }
        ctrl()->AddDevice(device("{dev " + std::to_string(userId) + "}", userId), 1);
        ++userId;
    }
    ASSERT_TRUE(observer.waitFor(std::size(cases)));
    const std::vector<BroadcastStateParam> got = observer.reports();
    ASSERT_EQ(got.size(), std::size(cases));
    for (std::size_t i = 0; i < got.size(); ++i) {
        const int id = static_cast<int>(i) + 1;
        const std::string prefix = "{dev " + std::to_string(id) + "} " + cases[i].outcome;
        // Reports arrive in posting order, so index i belongs to user i + 1. Row 0 expects "{dev
        // 1} state 3 user 1 chan 1 handle 101 error 4-0"; row 3, with encoding 3, expects "{dev 4}
        // state 4 user 4 chan 1 handle -1 error 4-5".
        const std::string expected = std::string(cases[i].outcome) == "state 3"
            ? prefix + " user " + std::to_string(id) + " chan 1 handle " + std::to_string(100 + id) + " error 4-0"
            : prefix + " user " + std::to_string(id) + " chan 1 handle -1 error 4-5";
        EXPECT_EQ(describe(got[i]), expected) << "encoding " << cases[i].encoding;
    }
    const std::vector<std::string> calls = sdk.taken();
    // Six adds: encodings 0, 1, 2, 6 and 9, plus the device whose query failed, which is added all
    // the same.
    EXPECT_EQ(
        std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("add ", 0) == 0; }), 6)
        << "no add for an encoding that is not carried";

    // The SDK refuses the add.
    sdk.addResultOf[50] = -1;
    sdk.lastError = 52;
    ctrl()->AddDevice(device("{refused}", 50), 2);
    ASSERT_TRUE(observer.waitFor(std::size(cases) + 1));
    EXPECT_EQ(describe(observer.reports().back()), "{refused} state 4 user 50 chan 2 handle -1 error 50-52");
}

TEST_F(BroadcastCtrlTest, ADeviceWithoutLoginOrOfAnotherLibraryReportsNothing)
{
    ctrl()->AddDevice(device("{no login}", -1), 1);
    ctrl()->AddDevice(std::make_shared<ForeignDevice>(), 1);
    ctrl()->AddDevice(nullptr, 1);
    ctrl()->AddDevice(device("{last}", 7), 1); // tasks run in posting order
    ASSERT_TRUE(observer.waitFor(1));
    const std::vector<BroadcastStateParam> got = observer.reports();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].strDeviceID, "{last}");
    // Neither a query nor an add was made for the three devices before it, and the encoding is
    // asked for before the add.
    EXPECT_EQ(sdk.taken(), (std::vector<std::string> { "compress 7", "add 7 1" }));

    EXPECT_FALSE(ctrl()->CheckLogin(-1));
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(4, 4524));
    EXPECT_TRUE(ctrl()->CheckLogin(0));
}

TEST_F(BroadcastCtrlTest, RemovalReportsCarryTheHandleAndNoChannel)
{
    // No add came before this: the handle goes to the SDK as given, and the report repeats it.
    ctrl()->DelDevice(101, "{a}");
    ASSERT_TRUE(observer.waitFor(1));
    // Changed after the first report has arrived, so the first delete has already used the
    // successful result.
    sdk.delResult = 0;
    sdk.lastError = 52;
    ctrl()->DelDevice(102, "{b}");
    ASSERT_TRUE(observer.waitFor(2));
    const std::vector<BroadcastStateParam> got = observer.reports();
    // A successful removal carries error 0-0, unlike the 4-0 of a successful add or start.
    EXPECT_EQ(describe(got[0]), "{a} state 5 user -1 chan -1 handle 101 error 0-0");
    EXPECT_EQ(describe(got[1]), "{b} state 6 user -1 chan -1 handle 102 error 50-52");
    EXPECT_EQ(sdk.taken(), (std::vector<std::string> { "del 101", "del 102" }));
}

TEST_F(BroadcastCtrlTest, AnObserverUnregisteredDuringADeliveryHearsNothingMore)
{
    // `observer` (first in the list) holds the Notify loop inside the first
    // report; `later` and `freed` come after it in the list.
    RecordingObserver later;
    // On the heap so that it can be destroyed in the middle of the test, right after its removal.
    auto freed = std::make_unique<RecordingObserver>();
    ASSERT_TRUE(ctrl()->RegisterObserver(&later));
    ASSERT_TRUE(ctrl()->RegisterObserver(freed.get()));
    // Set before the report is posted; otherwise the delivery could run through before the hold
    // took effect.
    observer.hold();
    ctrl()->DelDevice(1, "{first}");
    ASSERT_TRUE(observer.waitInside());

    EXPECT_TRUE(ctrl()->AsyncUnregisterObserver(&later)) << "returns at once during the delivery";
    // Runs on its own thread because it blocks until the delivery ends, and it is this thread that
    // ends it with `release`.
    auto sync = std::async(std::launch::async, [&] { return ctrl()->SyncUnregisterObserver(freed.get()); });
    EXPECT_EQ(sync.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "the synchronous removal waits for the running delivery";
    observer.release();
    ASSERT_TRUE(sync.get());
    EXPECT_FALSE(observer.inside()) << "no delivery runs when the synchronous removal returns";
    freed.reset(); // a report in flight would now reach freed memory

    ctrl()->DelDevice(2, "{second}");
    ASSERT_TRUE(observer.waitFor(2));
    // Registered when the first report was posted, `later` still missed it, because it was removed
    // before the held delivery got that far down the list.
    EXPECT_TRUE(later.reports().empty());
    // What remains is the fixture's own observer, which TearDown removes.
    EXPECT_EQ(ctrl()->ObserverCountForTesting(), 1u);
}
