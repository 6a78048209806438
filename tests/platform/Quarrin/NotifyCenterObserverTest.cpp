// The library centre's observers and the device delegate that follows the
// pushes through it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Quarrin/DeviceDelegate.h"
#include "platform/Quarrin/DeviceUserIDManager.h"
#include "tests/platform/Quarrin/ScriptedPushes.h"

namespace {

using quarrin::CNotifyCenterManager;
using quarrin::DevicePush;
using quarrin::INotifyCenterObserver;
using Notice = orvo7731::IAbstractDeviceObserver;

// Bounds waitEntered and waitFor, so an event that does not come fails an assertion instead of
// hanging the run. Gate::enterAndWait has no such limit and ends only through open().
constexpr auto kWait = std::chrono::seconds(10);

// One centre serves the whole process, so a test has to remove its observers before they go out of
// scope. One left behind would be called through a dangling pointer and would upset the counts
// other tests expect.
CNotifyCenterManager& centre()
{
    return CNotifyCenterManager::Instance();
}

// Records the order of calls into a shared log.
struct Recorder final : INotifyCenterObserver {
    // Keeps a reference to the log, which therefore has to be declared before the recorder and
    // outlive it.
    Recorder(std::vector<std::string>& log, std::string name)
        : log(log)
        , name(std::move(name))
    {
    }
    void onNotify(const Param&) override
    {
        // The name goes in before the hook runs, so a call that is still held in its hook is
        // already logged. The log has no lock: a test with a second thread may read it only after
        // joining that thread.
        log.push_back(name);
        if (hook)
            hook();
    }
    std::vector<std::string>& log;
    std::string name;
    std::function<void()> hook;
};

// Holds a delivery inside the observer until released.
class Gate {
public:
    // Runs on the delivering thread. The wait releases the mutex while it sleeps, which lets
    // waitEntered and open take it in the meantime.
    void enterAndWait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_entered = true;
        m_cv.notify_all();
        // The flag is not reset, so once the gate is open a later call passes straight through.
        m_cv.wait(lock, [this] { return m_open; });
    }
    bool waitEntered()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate reads the flag, so an entry made before this call counts too and no
        // wake-up can be missed.
        return m_cv.wait_for(lock, kWait, [this] { return m_entered; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_entered = false;
    bool m_open = false;
};

// Polls, for conditions that signal nothing when they change, such as the centre's observer count.
// The predicate is tested before the deadline, so one that already holds succeeds at once.
template <typename Pred> bool waitFor(Pred pred)
{
    const auto end = std::chrono::steady_clock::now() + kWait;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Sends a body that scripted::readBody refuses: plain observers hear it, but it stands for no
// device change.
void pushOther()
{
    centre().addNotify(std::make_shared<scripted::OtherBody>());
}

TEST(NotifyCenterObservers, DeliverInRegistrationOrderOnceEachAndDropANullBody)
{
    std::vector<std::string> log;
    Recorder a(log, "a"), b(log, "b");
    ASSERT_TRUE(centre().registerObserver(&a));
    ASSERT_TRUE(centre().registerObserver(&b));
    // A second registration is refused, not counted: otherwise the next push would log "a" twice.
    EXPECT_FALSE(centre().registerObserver(&a));
    EXPECT_FALSE(centre().registerObserver(nullptr));
    centre().addNotify(nullptr);
    pushOther();
    EXPECT_EQ(log, (std::vector<std::string> { "a", "b" }));
    EXPECT_TRUE(centre().asyncUnregisterObserver(&a));
    // The entry is already gone, so a repeated removal reports false.
    EXPECT_FALSE(centre().asyncUnregisterObserver(&a));
    pushOther();
    EXPECT_EQ(log, (std::vector<std::string> { "a", "b", "b" }));
    EXPECT_TRUE(centre().asyncUnregisterObserver(&b));
}

// A removal on another thread returns only after the running call has
// ended, and an observer removed then is not reached by that delivery.
TEST(NotifyCenterObservers, UnregisterWaitsForTheRunningDeliveryAndSkipsTheRemovedOnes)
{
    std::vector<std::string> log;
    Recorder held(log, "held"), later(log, "later");
    Gate gate;
    std::atomic<bool> heldReturned { false };
    held.hook = [&] {
        gate.enterAndWait();
        heldReturned = true;
    };
    ASSERT_TRUE(centre().registerObserver(&held));
    ASSERT_TRUE(centre().registerObserver(&later));
    std::thread delivery([] { pushOther(); });
    ASSERT_TRUE(gate.waitEntered());

    // Taken while both observers are registered, so a lower count shows that the removal of
    // `later` has taken its entry out.
    const std::size_t before = centre().observerCountForTesting();
    // Removals run on threads of their own because they block until the held call ends. Made on
    // this thread, which is the one that opens the gate, the call would wait for ever.
    auto removeLater = std::async(std::launch::async, [&] { return centre().asyncUnregisterObserver(&later); });
    ASSERT_TRUE(waitFor([&] { return centre().observerCountForTesting() < before; }));
    auto removeHeld = std::async(std::launch::async, [&] {
        const bool removed = centre().asyncUnregisterObserver(&held);
        return removed && heldReturned.load(); // the call had ended
    });
    // Both entries are out of the list (the removals are under way) while
    // the held call still runs.
    ASSERT_TRUE(waitFor([&] { return centre().observerCountForTesting() == 0; }));
    // Shows that the count reached zero while the hook was still inside the gate, so the removals
    // did not have to finish first.
    EXPECT_FALSE(heldReturned.load());
    gate.open();
    EXPECT_TRUE(removeHeld.get());
    EXPECT_TRUE(removeLater.get());
    // The join comes before the log is read, since the delivery thread writes to it.
    delivery.join();
    EXPECT_EQ(log, (std::vector<std::string> { "held" }));
    pushOther();
    EXPECT_EQ(log, (std::vector<std::string> { "held" }));
}

// From inside a delivery the removal neither waits (it would wait for
// itself) nor lets the removed observers hear the rest of it.
TEST(NotifyCenterObservers, UnregisterFromInsideADeliveryIsDeferredAndAtOnceSilent)
{
    std::vector<std::string> log;
    Recorder first(log, "first"), second(log, "second"), third(log, "third");
    // The first observer removes itself and the one next in order. The third stays, so the log
    // shows that the delivery goes on past the gap: "first", "third".
    first.hook = [&] {
        EXPECT_TRUE(centre().asyncUnregisterObserver(&first));
        EXPECT_TRUE(centre().asyncUnregisterObserver(&second));
    };
    ASSERT_TRUE(centre().registerObserver(&first));
    ASSERT_TRUE(centre().registerObserver(&second));
    ASSERT_TRUE(centre().registerObserver(&third));
    pushOther();
    EXPECT_EQ(log, (std::vector<std::string> { "first", "third" }));
    EXPECT_EQ(centre().observerCountForTesting(), 1u);
    pushOther();
    EXPECT_EQ(log, (std::vector<std::string> { "first", "third", "third" }));
    EXPECT_TRUE(centre().asyncUnregisterObserver(&third));
}

struct Notices final : Notice {
    // Copies the kind and guid, so the notices can be compared after the delivery has ended.
    void onDeviceNotify(const Param& p) override { seen.push_back({ p.kind, p.guid }); }
    std::vector<std::pair<int, std::string>> seen;
};

class DelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripted::install();
        // The handles live in a singleton and outlast a test. Without the clearing, a log-in from
        // an earlier test could answer for the same guid here.
        quarrin::CDeviceUserIDManager::Instance().Clear();
    }
    void TearDown() override { scripted::uninstall(); }
};

TEST_F(DelegateTest, FollowsThePushesAfterTheFirstRead)
{
    // The last argument makes two channels, G1-ch1 and G1-ch2. The channel push below removes the
    // first and leaves the second.
    scripted::devices() = { scripted::device("G1", "one", 0, true, 2) };
    quarrin::CDeviceManagerDelegate delegate;
    Notices notices;
    ASSERT_TRUE(delegate.registerObserver(&notices));
    std::vector<std::shared_ptr<orvo7731::IAbstractDevice>> all;
    // This is the one read of the provider, which the call count below confirms.
    ASSERT_TRUE(delegate.getAllDevices(all));
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->getChannels().size(), 2u);

    DevicePush added = scripted::make(DevicePush::kDeviceAdded, "G2", "two");
    added.addMode = 2;
    added.address = "/dev/ttyUSB0";
    scripted::push(added);
    DevicePush renamed = scripted::make(DevicePush::kDeviceModified, "G1", "renamed");
    renamed.address = "127.0.10.9";
    renamed.port = 8001;
    renamed.encryptLevel = 2;
    scripted::push(renamed);
    scripted::push(scripted::make(DevicePush::kDeviceLogout, "G1"));
    DevicePush channel = scripted::make(DevicePush::kChannelRemoved, "G1");
    channel.channelGuid = "G1-ch1";
    scripted::push(channel);
    scripted::push(scripted::make(DevicePush::kDeviceRemoved, "G2"));
    scripted::push(scripted::make(DevicePush::kDeviceRemoved, "unknown"));
    pushOther();

    // Seven pushes give five notices: removing an unknown guid and a body that is no device push
    // are both silent.
    EXPECT_EQ(notices.seen,
        (std::vector<std::pair<int, std::string>> { { Notice::NOTICE_DEVICE_ADDED, "G2" },
            { Notice::NOTICE_DEVICE_CHANGED, "G1" }, { Notice::NOTICE_ONLINE_CHANGED, "G1" },
            { Notice::NOTICE_CHANNELS_CHANGED, "G1" }, { Notice::NOTICE_DEVICE_REMOVED, "G2" } }));
    EXPECT_EQ(scripted::providerCalls(), 1); // the pushes, not new reads, kept it current
    const auto g1 = delegate.createDeviceCopy("G1");
    ASSERT_NE(g1, nullptr);
    EXPECT_EQ(g1->getDeviceName(), "renamed");
    EXPECT_EQ(g1->getAddress(), "127.0.10.9");
    EXPECT_EQ(g1->getPort(), 8001);
    EXPECT_EQ(g1->getEncryptLevel(), 2);
    EXPECT_FALSE(g1->isOnline());
    ASSERT_EQ(g1->getChannels().size(), 1u);
    EXPECT_EQ(g1->getChannels()[0].guid, "G1-ch2");
    EXPECT_EQ(delegate.createDeviceCopy("G2"), nullptr);
    EXPECT_TRUE(delegate.asyncUnregisterObserver(&notices));
}

TEST_F(DelegateTest, ADeviceAddedByPushTakesItsKindAndSerialFromItsLogIn)
{
    quarrin::CDeviceManagerDelegate delegate;
    std::vector<std::shared_ptr<orvo7731::IAbstractDevice>> all;
    ASSERT_TRUE(delegate.getAllDevices(all));
    // The provider lists nothing, so whatever is known of "P" below came from the two pushes.
    ASSERT_TRUE(all.empty());
    scripted::push(scripted::make(DevicePush::kDeviceAdded, "P", "gateway"));
    DevicePush login = scripted::make(DevicePush::kDeviceLogin, "P");
    login.deviceCategory = 3; // the service's pyrometer gateway
    login.serialNo = "SN9";
    login.loginID = 1004;
    scripted::push(login);
    const auto copy = std::dynamic_pointer_cast<quarrin::CDeviceDelegate>(delegate.createDeviceCopy("P"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDeviceKind(), orvo7731::IAbstractDevice::DEVICE_KIND_PYROMETER);
    EXPECT_EQ(copy->getSerialNumber(), "SN9");
    EXPECT_TRUE(copy->isOnline());
    EXPECT_EQ(copy->getUserID(), 1004);
}

TEST_F(DelegateTest, TheLogInHandleIsKeptFromLogInToLogOutOrRemoval)
{
    scripted::devices() = { scripted::device("G1", "one") };
    quarrin::CDeviceManagerDelegate delegate;
    const auto copy = std::dynamic_pointer_cast<quarrin::CDeviceDelegate>(delegate.createDeviceCopy("G1"));
    ASSERT_NE(copy, nullptr);
    // The device is listed as online and still has no handle: the list carries none, and -1 stands
    // for that.
    EXPECT_EQ(copy->getUserID(), -1);
    DevicePush login = scripted::make(DevicePush::kDeviceLogin, "G1");
    login.loginID = 1001;
    scripted::push(login);
    EXPECT_EQ(copy->getUserID(), 1001); // a copy made before asks afresh
    scripted::push(scripted::make(DevicePush::kDeviceLogout, "G1"));
    EXPECT_EQ(copy->getUserID(), -1);
    // Logs in again so that the removal has a handle to drop; otherwise the -1 below would only
    // repeat the log-out's result.
    scripted::push(login);
    scripted::push(scripted::make(DevicePush::kDeviceRemoved, "G1"));
    EXPECT_EQ(copy->getUserID(), -1);
}

// The centre keeps the handles itself: also while no delegate follows the
// pushes.
TEST_F(DelegateTest, TheLogInHandleIsKeptWithoutADelegate)
{
    // Reads the handles directly, as this test creates no delegate that could have stored them.
    auto& handles = quarrin::CDeviceUserIDManager::Instance();
    DevicePush login = scripted::make(DevicePush::kDeviceLogin, "G7");
    login.loginID = 1007;
    scripted::push(login);
    EXPECT_EQ(handles.GetDeviceUserID("G7"), 1007);
    scripted::push(scripted::make(DevicePush::kDeviceRemoved, "G7"));
    EXPECT_EQ(handles.GetDeviceUserID("G7"), -1);
}

} // namespace
