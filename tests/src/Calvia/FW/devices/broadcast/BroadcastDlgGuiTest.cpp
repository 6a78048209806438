// The voice broadcast window against the service of the test process on a
// copy of the demo site, with the real device SDK of the site (one test
// wraps it to answer an encoding the broadcast does not carry). The
// process timer's ticks are run by hand.

#include <future>

#include <QtCore/QTimer>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QPushButton>

#include "platform/Base/MessageLoop.h"
#include "platform/Base/Singleton.h"
#include "platform/Caddon/Control.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dravex/Dravex.h"
#include "src/Calvia/FW/devices/BroadcastDlg.h"
#include "src/Calvia/FW/devices/BroadcastMgr.h"
#include "src/Calvia/FW/logical/NetworkComm/DeviceManagementComm.h"
#include "src/Calvia/FW/logical/UserInfoRecord.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

using clientframework::CBroadcastCtrl;
using clientframework::CBroadcastDlg;
using clientframework::CBroadcastMgr;

namespace {

// Runs everything posted to the device-SDK loop so far.
class CPromiseTask final : public Base::CTask {
public:
    // Keeps only a reference, so the promise has to outlive the task; flushSdkLoop() ensures this
    // by not returning before Run() has been called.
    explicit CPromiseTask(std::promise<void>& done)
        : m_done(done)
    {
    }
    void Run() override { m_done.set_value(); }

private:
    std::promise<void>& m_done;
};

// Posts a marker task and blocks until it has run. Tasks queued earlier are done by then, as long
// as the loop takes them in the order posted. The loop has to be running, or the wait never ends,
// and a call from a task of the loop itself would wait for its own successor.
void flushSdkLoop()
{
    std::promise<void> done;
    auto future = done.get_future();
    Base::CSingleton<Base::CMessageLoopForDravex>::Instance().PostTask(new CPromiseTask(done));
    future.wait();
}

// Fixture for the window and the two singletons behind it, the broadcast control and the broadcast
// manager. These outlive a test, so TearDown() has to bring them back to an idle state, and the
// tests compare counts with a value read beforehand instead of with zero.
class BroadcastDlgTest : public devframe::DeviceFrameTest {
protected:
    // The loop is started once for the suite; without it the first drain() would block forever in
    // flushSdkLoop().
    static void SetUpTestSuite()
    {
        DeviceFrameTest::SetUpTestSuite();
        Base::CSingleton<Base::CMessageLoopForDravex>::Instance().Start();
    }
    void SetUp() override
    {
        DeviceFrameTest::SetUp();
        // A new spy for each test makes notices() start empty, which the tests that compare the
        // whole list depend on.
        m_notices = std::make_unique<QSignalSpy>(
            Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    }
    void TearDown() override
    {
        // The window goes first, while the control it observes is still intact. Then the SDK calls
        // are replaced, because the stub of the encoding test refers to a local variable of that
        // test and must not be reached by a later one. Stopping the broadcast and clearing the
        // manager keep members and selected devices from leaking into the next test.
        m_dialog.reset();
        CBroadcastCtrl::Instance()->SetSdkCallsForTesting(clientframework::BroadcastSdkCalls());
        CBroadcastCtrl::Instance()->StopBroadcast();
        CBroadcastMgr::Instance()->ClearForTesting();
        m_notices.reset();
        DeviceFrameTest::TearDown();
    }

    // Creates the window at the first call and shows the same one again afterwards. Hiding it and
    // calling this again is therefore a reopening, which rebuilds the rows, while m_dialog.reset()
    // followed by this gives a new window.
    CBroadcastDlg& open()
    {
        if (!m_dialog)
            m_dialog = std::make_unique<CBroadcastDlg>();
        m_dialog->show();
        settle();
        return *m_dialog;
    }
    // Valid only after open(), since it reaches through m_dialog without a check; the same holds
    // for the helpers built on it.
    QStandardItemModel& model() { return *m_dialog->modelForTesting(); }
    QStringList names()
    {
        QStringList out;
        for (int r = 0; r < model().rowCount(); ++r)
            out << model().item(r)->text();
        return out;
    }
    // Returns the first row with that text. A missing row is recorded as a failure and gives null,
    // which check() and checked() do not test for, so they must be called with a listed name.
    QStandardItem* row(const QString& name)
    {
        for (int r = 0; r < model().rowCount(); ++r)
            if (model().item(r)->text() == name)
                return model().item(r);
        ADD_FAILURE() << "no row " << name.toStdString();
        return nullptr;
    }
    // Sets the role that a click on the check box would set. The model signals the change during
    // this call, so the window can react before it returns; the permission test relies on that.
    void check(const QString& name, bool on)
    {
        row(name)->setData(on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    bool checked(const QString& name) { return row(name)->data(Qt::CheckStateRole).toInt() == Qt::Checked; }
    // Drains after the click, so the add and delete tasks posted by it have run before the caller
    // looks at members() or notices().
    void confirm()
    {
        m_dialog->confirmButtonForTesting()->click();
        drain();
    }
    // One tick of the process timer.
    void tick()
    {
        // Calls the slot by name and, as the window lives in this thread, directly. The tests need
        // not wait for the timer interval. Renaming OnProcess would still compile here, but the
        // call would then do nothing except log a warning.
        QMetaObject::invokeMethod(m_dialog.get(), "OnProcess");
        drain();
    }
    // Lets the add and delete tasks and their reports run.
    void drain()
    {
        // The order matters: the tasks on the SDK loop produce the reports, and settle() then lets
        // the window's thread handle them. The other way round, the reports would still be pending
        // on return.
        flushSdkLoop();
        settle();
    }
    // Texts of the notices since the start of the test, oldest first. They are not cleared between
    // steps, so a size of 1 after several ticks means that no tick added one.
    QStringList notices()
    {
        QStringList out;
        for (const QList<QVariant>& args : *m_notices)
            out << args.at(0).toString();
        return out;
    }
    // Also satisfied by a notice that arrived before the call, so it proves a step only if the
    // text has not occurred earlier in the test.
    bool waitForNotice(const QString& text)
    {
        return waitUntil([&] { return notices().contains(text); });
    }
    // The count belongs to the SDK, not to the window. Tests read it before a step and expect a
    // difference, such as before + 1 after one device joined.
    static int members() { return MIXEP_GetBroadcastForTesting().members; }
    static bool capturing() { return MIXEP_GetBroadcastForTesting().capturing; }

    // Takes the site device offline or online by the timeline.
    static void setOnline(const char* id, bool online)
    {
        // The event is placed one second ahead and the clock is then moved two seconds ahead, so
        // it is already due when the tick runs. With the clock at 5000, the event is at 6000 and
        // the tick runs at 7000. The client hears of the change later, so callers have to wait for
        // its effect.
        simsite::TimelineEvent event;
        event.atMs = simsite::Clock::nowMs() + 1000;
        event.target = id;
        event.kind = online ? simsite::EventKind::Online : simsite::EventKind::Offline;
        simsite::Site::instance().scheduleForTesting(event);
        caddon::control::setClockMs(simsite::Clock::nowMs() + 2000);
        caddon::control::runSiteTick();
    }

    std::unique_ptr<CBroadcastDlg> m_dialog;
    std::unique_ptr<QSignalSpy> m_notices;
};

} // namespace

// Checks the rows and the data kept in them, then that a device added later appears on reopening.
TEST_F(BroadcastDlgTest, ListsTheDevicesThatTakeVoiceAndOnlyThem)
{
    const std::string d1 = addSite("D1");
    useradmin::UserAdminTest::addSerialDevice(1);
    useradmin::UserAdminTest::addSerialDevice(2);
    open();
    EXPECT_EQ(names(), QStringList { "D1" }) << "the devices of the RS-485 bus take no voice";
    const QStandardItem* item = row("D1");
    EXPECT_EQ(item->data(CBroadcastDlg::kGuidRole).toString().toStdString(), d1);
    EXPECT_EQ(item->data(CBroadcastDlg::kMaskRole).toUInt(), 0xFFFFFFFFu);
    EXPECT_EQ(item->data(CBroadcastDlg::kVoiceChannelRole).toInt(), 1);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isEditable());
    EXPECT_EQ(model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("All"));
    EXPECT_TRUE(model().headerData(0, Qt::Horizontal, Glimmet::HeaderCheckableRole).toBool());
    EXPECT_EQ(m_dialog->size(), QSize(368, 436));
    EXPECT_EQ(m_dialog->processTimerForTesting()->interval(), CBroadcastDlg::kProcessIntervalMs);
    EXPECT_TRUE(m_dialog->processTimerForTesting()->isActive());

    // The pyrometer gateway, added while the window exists, is listed at the
    // next opening with its voice channel.
    addSite("D4");
    // The client's device list learns of D4 from the service's push, which a
    // loaded machine may deliver after the next opening.
    EXPECT_TRUE(waitUntil([&] {
        m_dialog->hide();
        open();
        return names().size() == 2;
    }));
    EXPECT_EQ(names(), (QStringList { "D1", "D4" }));
}

TEST_F(BroadcastDlgTest, ConfirmJoinsAndLeavesAndClosingKeepsTheBroadcast)
{
    addSite("D1");
    addSite("D2");
    // Read before open(), because the window starts the SDK itself. The tests below check that
    // hiding keeps this start and that only destroying the window takes it back.
    const int startsBefore = MIXEP_GetSettingsForTesting().startCount;
    open();
    EXPECT_EQ(MIXEP_GetSettingsForTesting().startCount, startsBefore + 1);
    const int before = members();
    check("D1", true);
    confirm();
    ASSERT_TRUE(waitForNotice(QStringLiteral("D1 StartingBroadcastingSucceeded")));
    EXPECT_TRUE(capturing());
    EXPECT_EQ(members(), before + 1);
    EXPECT_EQ(logs.count(211), 1u);
    // Fatal on a mismatch, since the next line indexes the list.
    ASSERT_EQ(CBroadcastMgr::Instance()->Devices().size(), 1);
    EXPECT_TRUE(CBroadcastMgr::Instance()->Devices()[0].bAdded);

    confirm(); // unchanged checks: nothing added, nothing removed
    EXPECT_EQ(members(), before + 1);
    EXPECT_EQ(logs.count(211), 1u);

    // Closing the window hides it; the broadcast and the SDK go on, and the
    // next opening shows D1 checked.
    m_dialog->hide();
    settle();
    EXPECT_TRUE(capturing());
    EXPECT_EQ(members(), before + 1);
    EXPECT_EQ(MIXEP_GetSettingsForTesting().startCount, startsBefore + 1);
    open();
    EXPECT_TRUE(checked("D1"));
    EXPECT_FALSE(checked("D2"));

    // Unchecking alone does not end anything; the device leaves when the selection is confirmed.
    // As D1 was the last one checked, the capture ends with it.
    check("D1", false);
    confirm();
    ASSERT_TRUE(waitForNotice(QStringLiteral("D1 StoppingBroadcastingSucceeded")));
    EXPECT_EQ(members(), before);
    EXPECT_FALSE(capturing()) << "nothing checked stops the capture";
    EXPECT_TRUE(CBroadcastMgr::Instance()->IsEmpty());

    m_dialog.reset();
    EXPECT_EQ(MIXEP_GetSettingsForTesting().startCount, startsBefore) << "only the window's own start is undone";
}

// The refusal comes while the box is being checked, not at the confirm button, so this test never
// calls confirm().
TEST_F(BroadcastDlgTest, WithoutPermission17ARowUnchecksAtOnce)
{
    const std::string d1 = addSite("D1");
    const std::string d2 = addSite("D2");
    // D2 is seen (live view), but takes no voice from this user.
    ASSERT_TRUE(createUser("speaker", useradmin::kOperatorPassword, kLocalOperator,
        { useradmin::code(17), d1 + "," + useradmin::code(17), useradmin::code(6), d2 + "," + useradmin::code(6) }));
    // The new user has to be logged in before the window is created, so that the rows are built
    // and the checks judged with that user's permissions.
    ASSERT_TRUE(relogin("speaker", useradmin::kOperatorPassword));
    open();
    ASSERT_EQ(names(), (QStringList { "D1", "D2" }));
    check("D2", true);
    EXPECT_FALSE(checked("D2"));
    EXPECT_TRUE(notices().contains(QStringLiteral("TheUserHasNoPermission")));
    check("D1", true);
    EXPECT_TRUE(checked("D1"));

    // A device broadcasting already is shown unchecked to a user without the
    // permission.
    CBroadcastMgr::Instance()->SetDevice(d2, 1, true, -1);
    m_dialog->hide();
    open();
    EXPECT_FALSE(checked("D2"));
}

TEST_F(BroadcastDlgTest, AnOfflineDeviceIsToldOnceAndRetriedSilentlyUntilItJoins)
{
    addSite("D1");
    open();
    setOnline("D1", false);
    // Waits until the client's own copy of the device says offline, not just the site. If the
    // confirm came earlier, the client could still take D1 for online and the expected notice
    // would not appear.
    ASSERT_TRUE(waitUntil([&] {
        const auto device = std::make_shared<quarrin::CDeviceManagerDelegate>()->createDeviceCopy(
            simsite::Site::instance().deviceById("D1")->guid);
        return device && !device->isOnline();
    }));
    settle();
    check("D1", true);
    confirm();
    EXPECT_EQ(notices(), QStringList { "D1 FailedToStartBroadcastingDeviceDisconnected" });
    // The failed device stays in the manager, not added and with handle -1. This entry is what the
    // ticks work from when they retry.
    ASSERT_EQ(CBroadcastMgr::Instance()->Devices().size(), 1);
    EXPECT_FALSE(CBroadcastMgr::Instance()->Devices()[0].bAdded);
    EXPECT_EQ(CBroadcastMgr::Instance()->Devices()[0].iHandle, -1);

    const int before = members();
    tick();
    tick();
    EXPECT_EQ(notices().size(), 1) << "the retries are silent";
    EXPECT_EQ(members(), before);

    setOnline("D1", true);
    // The tick is inside the condition because a retry happens only on a tick; waiting alone would
    // never bring D1 in. The earlier failures were silent, but the success is told.
    ASSERT_TRUE(waitUntil([&] {
        tick();
        return notices().contains(QStringLiteral("D1 StartingBroadcastingSucceeded"));
    }));
    EXPECT_EQ(members(), before + 1);
    EXPECT_TRUE(CBroadcastMgr::Instance()->Devices()[0].bAdded);
}

TEST_F(BroadcastDlgTest, AnOnlineDeviceWithoutSdkLogInIsToldAtOnceAndCanBeStopped)
{
    // D6 is online once activated, but the device SDK holds no log-in for
    // it: its add would end without any report.
    const simsite::Site::DeviceRef d6 = simsite::Site::instance().deviceById("D6");
    ASSERT_TRUE(d6);
    ASSERT_TRUE(simsite::Site::instance().activate(*d6.device, d6->password));
    addSite("D6");
    open();
    // Checks the premise of the test: the device is online, yet without a log-in handle. If the
    // site ever logged D6 in, the rest would test an ordinary join.
    ASSERT_EQ(simsite::Site::instance().loginHandle(*d6.device), -1);
    const int before = members();
    check("D6", true);
    confirm();
    EXPECT_EQ(notices(), QStringList { "D6 FailedToStartBroadcastingDeviceDisconnected" });
    ASSERT_EQ(CBroadcastMgr::Instance()->Devices().size(), 1);
    EXPECT_FALSE(CBroadcastMgr::Instance()->Devices()[0].bAdded) << "it waits for a retry";
    EXPECT_EQ(members(), before);
    tick();
    EXPECT_EQ(notices().size(), 1) << "the retries are silent";
    EXPECT_TRUE(CBroadcastMgr::Instance()->Contains(d6->guid, 1));

    // Unchecked and confirmed, it leaves and the capture stops.
    check("D6", false);
    confirm();
    EXPECT_TRUE(CBroadcastMgr::Instance()->IsEmpty());
    EXPECT_FALSE(capturing());
    EXPECT_EQ(members(), before);
}

// Uses a replaced SDK call to make each add fail at the encoding query, and counts the queries to
// show that the retries go on although the user is told once.
TEST_F(BroadcastDlgTest, AnEncodingThatIsNotCarriedIsToldOnce)
{
    addSite("D1");
    // D1 answers an encoding type the broadcast does not carry.
    clientframework::BroadcastSdkCalls calls = clientframework::defaultBroadcastSdkCalls();
    std::atomic<int> queries { 0 };
    // Only this call is replaced; the others keep their defaults. It writes 7 as the first byte of
    // the answer and returns 1, so the query itself succeeds and the refusal comes from the value.
    // The counter is atomic because the add tasks run on the SDK loop while the test reads it
    // here.
    calls.getAudioCompress = [&queries](int, void* buffer, unsigned int) {
        ++queries;
        static_cast<unsigned char*>(buffer)[0] = 7;
        return 1;
    };
    CBroadcastCtrl::Instance()->SetSdkCallsForTesting(calls);
    open();
    check("D1", true);
    confirm();
    ASSERT_TRUE(waitUntil([&] { return !notices().isEmpty(); }));
    const QString expected = QStringLiteral("D1 FailedToStartBroadcasting")
        + Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(4, 5)
        + QStringLiteral("TheFollowingEncodingFormatAAC MP2L2 PCM MP3 Opus IsNotSupported");
    EXPECT_EQ(notices(), QStringList { expected });
    tick();
    tick();
    // One query from the confirm and one from each of the two ticks make 3.
    EXPECT_EQ(queries.load(), 3) << "retried at every tick";
    EXPECT_EQ(notices().size(), 1);
    EXPECT_TRUE(checked("D1")) << "the device stays selected";
}

TEST_F(BroadcastDlgTest, ADeletedDeviceLeavesTheBroadcastAndAUserSwitchStopsAll)
{
    const std::string d1 = addSite("D1");
    addSite("D2");
    open();
    const int before = members();
    check("D1", true);
    check("D2", true);
    confirm();
    // Both devices have to be in before the deletion; otherwise a late join could hide the drop
    // from before + 2 to before + 1.
    ASSERT_TRUE(waitUntil([&] { return members() == before + 2; }));
    ASSERT_TRUE(waitForNotice(QStringLiteral("D2 StartingBroadcastingSucceeded")));

    protocol::DeviceList list;
    list.guidList = { d1 };
    protocol::DeviceResultListData removed;
    ASSERT_TRUE(clientframework::CDeleteDevice::request(removed, list));
    // Drains within the condition, because the delete task is posted only once the removal has
    // reached the client, which can be after the request returned.
    ASSERT_TRUE(waitUntil([&] {
        drain();
        return members() == before + 1;
    })) << "the deleted device's delete task ran";
    EXPECT_FALSE(CBroadcastMgr::Instance()->Contains(d1, 1));
    EXPECT_EQ(names(), (QStringList { "D1", "D2" })) << "the row stays until the next rebuild";

    // Logging in again, here as the administrator, ends the broadcast for the remaining device D2:
    // its member, the capture, the manager's entry and its check all have to go.
    ASSERT_TRUE(relogin(acceptance::kAdminName, acceptance::kAdminPassword));
    ASSERT_TRUE(waitUntil([&] {
        drain();
        return members() == before;
    }));
    EXPECT_FALSE(capturing());
    EXPECT_TRUE(CBroadcastMgr::Instance()->IsEmpty());
    EXPECT_FALSE(checked("D2"));
    EXPECT_TRUE(waitForNotice(QStringLiteral("D2 StoppingBroadcastingSucceeded")));
}

// Three threads take part: the one delivering the report, held inside the observer; this one,
// blocked in the window's destructor; and the releaser, which ends the hold and notes whether the
// destructor returned too soon.
TEST_F(BroadcastDlgTest, TheWindowLeavesTheEngineBeforeItIsFreed)
{
    // An observer ahead of the window holds the Notify loop inside a report;
    // the window is freed meanwhile. Its destructor must wait for the
    // delivery, else the delivery goes on to a freed window.
    class Holder final : public clientframework::CBroadcastObserver {
    public:
        // Waiting gives up the mutex, so the test can look at `inside` and the releaser can set
        // `released` while the delivery stays held here.
        void UpdateBroadcastState(const clientframework::BroadcastStateParam&) override
        {
            std::unique_lock<std::mutex> lock(mutex);
            inside = true;
            changed.notify_all();
            changed.wait(lock, [this] { return released; });
        }
        std::mutex mutex;
        std::condition_variable changed;
        bool inside = false;
        bool released = false;
    } holder;
    // Registered before open(), so that it comes ahead of the window and the window's turn is
    // still to come while the report is held.
    ASSERT_TRUE(CBroadcastCtrl::Instance()->RegisterObserver(&holder));
    open();
    const std::size_t observers = CBroadcastCtrl::Instance()->ObserverCountForTesting();
    // The device is in no broadcast; the call serves only to cause a report. Do not call drain()
    // before the release, as it would wait for the loop while the delivery is stuck in the holder.
    CBroadcastCtrl::Instance()->DelDevice(1, "{nobody}");
    {
        std::unique_lock<std::mutex> lock(holder.mutex);
        ASSERT_TRUE(holder.changed.wait_for(lock, std::chrono::seconds(10), [&] { return holder.inside; }));
    }
    std::promise<void> freed;
    auto freedFuture = freed.get_future();
    // Has to run on another thread, since this one is about to block in reset(). If the destructor
    // waits as required, the 300 ms pass without `freed` being set, `early` is false, and the
    // release lets the destructor finish. If it did not wait, `freed` would be set within that
    // time and `early` would be true.
    auto releaser = std::async(std::launch::async, [&] {
        const bool early = freedFuture.wait_for(std::chrono::milliseconds(300)) == std::future_status::ready;
        std::lock_guard<std::mutex> lock(holder.mutex);
        holder.released = true;
        holder.changed.notify_all();
        return early;
    });
    m_dialog.reset();
    freed.set_value();
    EXPECT_FALSE(releaser.get()) << "the window was freed while a report was being delivered";
    EXPECT_EQ(CBroadcastCtrl::Instance()->ObserverCountForTesting(), observers - 1);
    // The holder is a local object, so it has to be out of the control's list before the test
    // returns.
    CBroadcastCtrl::Instance()->SyncUnregisterObserver(&holder);
}
