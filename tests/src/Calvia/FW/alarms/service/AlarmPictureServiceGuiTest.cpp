// The alarm picture pane and panel against the service of the test process
// on a copy of the demo site: D1's point rule alarms on the hot spot, the
// service stores the picture (or names why it could not) and pushes it, and
// the pane fetches it over the host's picture routes as the client does.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtTest/QSignalSpy>

#include <json/reader.h>
#include <json/writer.h>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/WebSocket/AlarmNotifyJSONStruct.h"
#include "platform/Caddon/Control.h"
#include "platform/Caddon/Service.h"
#include "platform/Caddon/Store.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Glimmet/Label.h"
#include "platform/Glimmet/ToolButton.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/SimSite/Clock.h"
#include "src/Calvia/FW/alarms/AlarmModel.h"
#include "src/Calvia/FW/alarms/AlarmPicWidget.h"
#include "src/Calvia/FW/alarms/PictureWnd.h"
#include "src/Calvia/FW/alarms/ThreadDownloadPic.h"
#include "src/Calvia/FW/utilities/AlarmPictureUtil.h"
#ifndef ATELON_DEMO_SITE
// Fallback for builds that do not pass their own site path; a definition from the build wins.
#define ATELON_DEMO_SITE atelonPath(ATELON_SOURCE_DIR, "/resources/sim/site.json")
#endif
#include "tests/platform/Caddon/acceptance/DeviceFixture.h"

using namespace acceptance;
using clientframework::AlarmPicWidget;
using clientframework::AlarmPicture;
using clientframework::CAlarmModel;
using clientframework::PictureWnd;
using clientframework::ThreadDownloadPic;
namespace fs = std::filesystem;

namespace {

// D1's point rule sits on the hot spot, above its alarm value from second 3
// to second 7 of each 20 s period.
constexpr double kAlarmValue = 63.5;
// Alarms are raised in separate periods, so a test can raise several without the clock going back.
constexpr std::int64_t kPeriodMs = 20000;
// Upper bound in milliseconds for the gate's wait and the event loop wait. Both return as soon as
// their condition holds, so the full time passes only when something fails.
constexpr int kWaitMs = 10000;
// A char array, so a prefix must be wrapped first, as in std::string("0-") + kUnknownGuid; two
// plain literals cannot be added.
const char kUnknownGuid[] = "{00000000-0000-4000-8000-00000000DEAD}";

// Holds the fetches whose GUID or URL `held` picks at their start until
// released.
class FetchGate final {
public:
    // Installs a process-wide hook that captures this object, so one gate at a time may live and
    // it must outlast the fetches that enter it.
    explicit FetchGate(std::function<bool(const std::string&, const std::string&)> held)
    {
        ThreadDownloadPic::setFetchHookForTesting([this, held](const std::string& guid, const std::string& url) {
            // A fetch that is not picked leaves before taking the lock, so it runs at full speed
            // while another one is held.
            if (!held(guid, url))
                return;
            std::unique_lock<std::mutex> lock(m_mutex);
            // Counts arrivals and is not lowered on release, so waitHeld() also succeeds for a
            // fetch that got here before the call.
            ++m_held;
            m_cv.notify_all();
            // The wait gives up the mutex, which lets waitHeld() and open() in. Once the gate is
            // open the condition holds at once and later fetches pass straight through.
            m_cv.wait(lock, [this] { return m_open; });
        });
    }
    // The order matters: held fetches are released first, or waiting for the pool would hang. The
    // hook is removed last, after the workers that use this object's mutex have finished.
    ~FetchGate()
    {
        open();
        QThreadPool::globalInstance()->waitForDone();
        ThreadDownloadPic::setFetchHookForTesting(nullptr);
    }
    // Blocks the calling thread without running its events, so no fetch result is handled on the
    // GUI thread meanwhile. Gives false when no picked fetch arrives in time.
    bool waitHeld()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(kWaitMs), [this] { return m_held > 0; });
    }
    // One way: nothing closes the gate again. A second call, such as the destructor's after an
    // explicit one, does no harm.
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex; // guards m_held and m_open
    std::condition_variable m_cv;
    int m_held = 0;
    bool m_open = false;
};

// Runs the GUI thread's events until `done` holds; false after the wait.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = kWaitMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // running an event. It is called many times and should have no side effects.
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // Handles pending events for at most 20 ms and then comes back to test the condition, so
        // the timeout can be overrun by about one such slice.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QPixmap shownPicture(const PictureWnd& pane)
{
    // The by-value form gives a null pixmap for a label without one, which is what hasPicture()
    // tests.
    return pane.labelForTesting()->pixmap(Qt::ReturnByValue);
}

bool hasPicture(const PictureWnd& pane)
{
    return !shownPicture(pane).isNull();
}

QString errorText(int module, int code)
{
    // Expected texts come from the client's own error table, so the tests compare the pair's
    // meaning and do not repeat the wording.
    return Dorvane::CErrorInfoMgr::Instance().GetErrorInfoForOffLineByCode(module, code);
}

// Each test gets a running service with D1 added and a client connected to it. The simulated clock
// moves through raiseAlarm(), which uses up one site period per call.
class AlarmPictureServiceTest : public DeviceAcceptanceTest {
protected:
    void SetUp() override
    {
        DeviceAcceptanceTest::SetUp();
        // A failed ASSERT in the base only leaves the base's SetUp(), so it has to be noticed here
        // before the site is touched.
        if (HasFatalFailure())
            return;
        // Only the point rule alarms, each entry one alarm.
        Json::Value site;
        Json::Reader().parse(readFile(sitePath), site);
        // A reference into the parsed tree: assigning to the channel changes `site`, which is
        // written out below.
        Json::Value& channel = site["devices"][0]["channels"][0];
        Json::Value rules(Json::arrayValue);
        for (int id = 1; id <= 3; ++id) {
            Json::Value rule;
            rule["id"] = id;
            rule["condition"] = 0;
            // The alert level lies far above the alarm level of 63.5, so a value that passes 63.5
            // does not pass the alert level with it.
            rule["alert"] = 200.0;
            rule["alarm"] = kAlarmValue;
            // Three rules are written but only the first is enabled, so one rise of the spot gives
            // one alarm.
            rule["enabled"] = id == 1;
            rules.append(rule);
        }
        channel["alarmRules"]["1"] = rules;
        // The changed file is written, then loaded, and only then is D1 added, so the device comes
        // in with the new rules.
        writeSite(Json::StyledWriter().write(site));
        ASSERT_TRUE(simsite::Site::instance().load(sitePath));
        ASSERT_TRUE(m_tirel.start());
        addSiteDevice("D1", true);
        // The next whole period after now: at 45000 ms it is (2 + 1) * 20000 = 60000. On an exact
        // boundary such as 40000 it is also 60000, so the start lies ahead of the clock.
        m_start = (simsite::Clock::nowMs() / kPeriodMs + 1) * kPeriodMs;
    }
    void TearDown() override
    {
        // Running fetches end first and their queued results are handled next, while the client
        // connection and the service's fixture still exist. Only then are those taken down.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        m_tirel.stop();
        DeviceAcceptanceTest::TearDown();
    }

    // Reaches into the service running in this process, so it may be called only while that
    // service is up.
    static caddon::CStore& store() { return *caddon::detail::CurrentService()->store(); }
    static void savePictures(bool on)
    {
        // Sets the switch directly in the database's single configuration row. A failed ASSERT
        // ends this helper but not the test that called it.
        ASSERT_TRUE(store().Write("test", [on](Ostrel::CSQLite3Conn& db) {
            return db.Execute("UPDATE system_config SET alarm_pic_save = ? WHERE id = 1", {on ? 1 : 0});
        }));
    }
    // Folder of the disk named in the configuration, found by joining its name with the storage
    // roots; empty when no root has that name.
    static std::string diskRoot()
    {
        std::string root;
        store().Read([&](Ostrel::CSQLite3Conn& db) {
            Ostrel::CSQLite3Recordset rs;
            db.Execute("SELECT r.path FROM storage_roots r JOIN system_config c ON c.disk_name = r.disk_name", rs);
            root = rs.IsEOF() ? std::string() : rs.GetString(0);
            return true;
        });
        return root;
    }

    // One alarm of D1 with its picture push; the site's next period.
    void raiseAlarm(std::shared_ptr<protocol::AlarmMessageNotifyData>& message,
        std::shared_ptr<protocol::AlarmImageNotifyData>& image)
    {
        // Drops the pushes of an earlier alarm, so the wait below and both at(0) calls refer to
        // this one.
        pushes.clear();
        // Seconds 0 to 10 cover the rise at second 3 and the fall at second 7, so the alarm also
        // ends before the next call. From 60000 the clock runs to 70000, and the next alarm starts
        // at 80000.
        for (int s = 0; s <= 10; ++s) {
            // The tick works at the clock's time, so the clock is set before it.
            caddon::control::setClockMs(m_start + s * 1000LL);
            caddon::control::runSiteTick();
        }
        m_start += kPeriodMs;
        // Only the picture push is waited for. The alarm message is read without a wait of its own
        // and so must have been pushed before the picture.
        ASSERT_TRUE(pushes.waitFor("alarmImage"));
        message = pushes.all<protocol::AlarmMessageNotifyData>("alarmMessage").at(0);
        image = pushes.all<protocol::AlarmImageNotifyData>("alarmImage").at(0);
    }

    // Loads the identity and waits for the pane's picture or failure.
    static void loadAndWait(PictureWnd& pane, QSignalSpy& errors, const std::string& guid, const std::string& url)
    {
        // The spy may hold failures from earlier loads, so a new one is recognised by the count
        // growing. A picture already on show would end the wait at once, so callers pass a pane
        // that shows none.
        const int before = errors.count();
        pane.loadPicture(guid, url);
        EXPECT_TRUE(waitUntil([&] { return hasPicture(pane) || errors.count() > before; }));
    }

    // Start of the period the next alarm will use, a multiple of kPeriodMs.
    std::int64_t m_start = 0;

private:
    ClientTirel m_tirel;
};

TEST_F(AlarmPictureServiceTest, EachIdentityIsFetchedOverTheHostsPictureRoutes)
{
    // Has to come before the alarm, because the service stores the picture, or gives up on it,
    // when the alarm happens.
    savePictures(true);
    std::shared_ptr<protocol::AlarmMessageNotifyData> message;
    std::shared_ptr<protocol::AlarmImageNotifyData> image;
    ASSERT_NO_FATAL_FAILURE(raiseAlarm(message, image));
    const std::string guid = image->imageInfo.guid;
    const std::string id = image->imageInfo.url;
    // The code is a module and a code joined by a dash; 0-0 means the picture was stored.
    ASSERT_EQ(image->imageInfo.code, "0-0");
    // The alarm message lists the same GUID with the prefix 2. The cases below swap the prefix to
    // choose the route: 0 fetches by GUID, 1 asks for the id first and then fetches by it.
    ASSERT_EQ(message->alarmContent.imageGuidList, std::vector<std::string>{"2-" + guid});
    std::string jpeg;
    int module = 0, code = 0;
    // Fetched without a pane, as the reference that the bytes of the panes are compared with.
    ASSERT_TRUE(GetAlarmPictureByGuid(jpeg, module, code, "0-" + guid));
    std::string unknownId = id;
    // Overwrites three characters and keeps the length, so the id is unknown but has the same
    // form. An id shorter than 110 characters would make replace() throw.
    unknownId.replace(110, 3, "zzz");

    struct Case {
        const char* name;
        std::string guid;
        std::string url;
        bool shown;
        std::string failure; // the pair the service answers, when not shown
    };
    // A prefix of 2 together with an id is fetched at once; without the id the pane would wait for
    // the push, as the next test shows.
    const Case cases[] = {
        {"by GUID", "0-" + guid, "", true, ""},
        {"by GUID for the id, then by id", "1-" + guid, "", true, ""},
        {"by id", "", id, true, ""},
        {"a stored picture's id with its push GUID", "2-" + guid, id, true, ""},
        {"a GUID the service does not know", std::string("0-") + kUnknownGuid, "", false, "15-2900"},
        {"the id of a GUID the service does not know", std::string("1-") + kUnknownGuid, "", false, "15-2900"},
        {"an id the service does not know", "", unknownId, false, "15-2900"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new pane for each case, so no picture, text or error of the case before can satisfy
        // the checks.
        PictureWnd pane(nullptr, true);
        pane.resize(320, 240);
        QSignalSpy errors(&pane, &PictureWnd::signalPicError);
        loadAndWait(pane, errors, c.guid, c.url);
        if (c.shown) {
            EXPECT_TRUE(hasPicture(pane));
            EXPECT_EQ(pane.bytesForTesting(), jpeg);
            EXPECT_EQ(errors.count(), 0);
            continue;
        }
        // Must stop the test on a mismatch, since the lines below read the first recorded error.
        ASSERT_EQ(errors.count(), 1);
        const std::string pair =
            std::to_string(errors.at(0).at(0).toInt()) + "-" + std::to_string(errors.at(0).at(1).toInt());
        EXPECT_EQ(pair, c.failure);
        // The label shows the message key followed directly by the text for the reported pair,
        // with nothing between them.
        EXPECT_EQ(pane.labelForTesting()->text(),
            QStringLiteral("FailedToGetThePicture") + errorText(errors.at(0).at(0).toInt(), errors.at(0).at(1).toInt()));
        EXPECT_FALSE(hasPicture(pane));
    }
}

TEST_F(AlarmPictureServiceTest, AWaitingPaneFetchesThePictureWhenItsPushReachesTheModel)
{
    savePictures(true);
    CAlarmModel model;
    PictureWnd pane(nullptr, true);
    pane.resize(320, 240);
    // The pane hears of the picture push through this model, which is declared first and so
    // outlives the pane.
    pane.setAlarmModel(&model);
    std::shared_ptr<protocol::AlarmMessageNotifyData> message;
    std::shared_ptr<protocol::AlarmImageNotifyData> image;
    // The pushes wait on the GUI thread's queue until the pane waits too.
    ASSERT_NO_FATAL_FAILURE(raiseAlarm(message, image));
    // The GUID carries the prefix 2 and no id is given, so the pane has nothing to fetch with and
    // goes into its waiting state.
    pane.loadPicture(message->alarmContent.imageGuidList.at(0), "");
    EXPECT_EQ(pane.errorSecondForTesting(), PictureWnd::kWaitingForUrl);
    // Running the events delivers the queued pushes to the model. The pane then takes the id from
    // the push and fetches the picture without another loadPicture().
    ASSERT_TRUE(waitUntil([&] { return hasPicture(pane); }));
    EXPECT_EQ(pane.urlForTesting(), image->imageInfo.url);
}

TEST_F(AlarmPictureServiceTest, APictureTheServiceCouldNotStoreShowsTheStorageHint)
{
    struct Case {
        const char* name;
        bool savePictures;
        bool removeDisk;
        AlarmPicWidget::InfoState state;
    };
    // The case that deletes the folder comes last because nothing creates it again.
    const Case cases[] = {
        {"picture saving off", false, false, AlarmPicWidget::InfoState::StorageHint0},
        {"the disk's picture folder missing", true, true, AlarmPicWidget::InfoState::StorageHint1},
    };
    const std::string root = diskRoot();
    // Also keeps an empty path from reaching remove_all() below.
    ASSERT_FALSE(root.empty());
    // One model feeds both panels and keeps the first case's alarm while the second is raised, so
    // each alarm is looked up by its own GUID.
    CAlarmModel model;
    AlarmPicWidget tab;
    AlarmPicWidget popup;
    tab.bindAlarmModel(&model);
    popup.bindAlarmModel(&model);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        savePictures(c.savePictures);
        if (c.removeDisk)
            fs::remove_all(root);
        std::shared_ptr<protocol::AlarmMessageNotifyData> message;
        std::shared_ptr<protocol::AlarmImageNotifyData> image;
        ASSERT_NO_FATAL_FAILURE(raiseAlarm(message, image));
        const QString alarm = QString::fromStdString(message->alarmContent.guid);
        // An invalid index gives empty data, so this waits both for the alarm to enter the model
        // and for its picture codes to arrive.
        ASSERT_TRUE(waitUntil([&] {
            return !model.findAlarmIndex(alarm).data(clientframework::AlarmPictureCodesRole).toString().isEmpty();
        }));
        // Looked up again after the wait, because a plain model index may not be kept while the
        // model changes.
        const QModelIndex index = model.findAlarmIndex(alarm);
        tab.setAlarmIndex(index, true);
        popup.setPopupAlarmIndex(index);
        for (AlarmPicWidget* panel : {&tab, &popup}) {
            EXPECT_FALSE(panel->isShowingPicturesForTesting());
            EXPECT_EQ(panel->infoStateForTesting(), c.state);
            EXPECT_TRUE(panel->linkVisibleForTesting());
        }
    }
}

TEST_F(AlarmPictureServiceTest, APictureIsFittedIntoThePaneAndResizingDrawsItAgainWithoutAFetch)
{
    savePictures(true);
    std::shared_ptr<protocol::AlarmMessageNotifyData> message;
    std::shared_ptr<protocol::AlarmImageNotifyData> image;
    ASSERT_NO_FATAL_FAILURE(raiseAlarm(message, image));
    PictureWnd pane(nullptr, true);
    pane.resize(400, 400);
    pane.show();
    // Lets the layout give the label its real size before the picture is fitted to it.
    QCoreApplication::processEvents();
    QSignalSpy errors(&pane, &PictureWnd::signalPicError);
    loadAndWait(pane, errors, "0-" + image->imageInfo.guid, "");
    ASSERT_TRUE(hasPicture(pane));
    QPixmap original;
    ASSERT_TRUE(original.loadFromData(QByteArray::fromStdString(pane.bytesForTesting())));
    const QSize labelSize = pane.labelForTesting()->size();
    EXPECT_EQ(shownPicture(pane).size(), PictureWnd::fitSize(original.size(), labelSize));
    // A fitted picture touches the label's edges in at least one direction; smaller in both would
    // mean it was not scaled up to the space.
    EXPECT_TRUE(shownPicture(pane).width() == labelSize.width()
        || shownPicture(pane).height() == labelSize.height());

    int fetches = 0;
    // The hook counts into a local variable, so it is removed again before the test ends.
    ThreadDownloadPic::setFetchHookForTesting([&](const std::string&, const std::string&) { ++fetches; });
    pane.resize(200, 600);
    QCoreApplication::processEvents();
    // Compared with the whole pane size, so the label has to fill the pane as well as redraw the
    // picture.
    EXPECT_EQ(shownPicture(pane).size(), PictureWnd::fitSize(original.size(), QSize(200, 600)));
    ThreadDownloadPic::setFetchHookForTesting(nullptr);
    EXPECT_EQ(fetches, 0);
    ASSERT_NE(pane.saveButtonForTesting(), nullptr);
    // The button sits 32 pixels in from the right edge and 8 from the top, here at (168, 8). The
    // pointer position (180, 20) used below is 12 pixels inside it both ways.
    EXPECT_EQ(pane.saveButtonForTesting()->pos(), QPoint(200 - 32, 8));

    // The save button shows while the pointer is over it.
    const auto moveTo = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&pane, &move);
    };
    EXPECT_TRUE(pane.saveButtonForTesting()->isHidden());
    moveTo(QPoint(200 - 20, 20));
    EXPECT_FALSE(pane.saveButtonForTesting()->isHidden());
    moveTo(QPoint(20, 300));
    EXPECT_TRUE(pane.saveButtonForTesting()->isHidden());
    pane.setDownloadEnable(false);
    // The same position that showed the button above, so the switch alone makes the difference.
    moveTo(QPoint(200 - 20, 20));
    EXPECT_TRUE(pane.saveButtonForTesting()->isHidden()) << "saving switched off";
}

TEST_F(AlarmPictureServiceTest, TheSaveButtonWritesTheServicesBytesIntoTheChosenFolder)
{
    savePictures(true);
    std::shared_ptr<protocol::AlarmMessageNotifyData> message;
    std::shared_ptr<protocol::AlarmImageNotifyData> image;
    ASSERT_NO_FATAL_FAILURE(raiseAlarm(message, image));
    PictureWnd pane(nullptr, true);
    pane.resize(320, 240);
    QSignalSpy errors(&pane, &PictureWnd::signalPicError);
    loadAndWait(pane, errors, "", image->imageInfo.url);
    ASSERT_TRUE(hasPicture(pane));
    ASSERT_NE(pane.saveButtonForTesting(), nullptr);

    QTemporaryDir dir;
    // Stands in for the folder dialog, which would otherwise wait for a user.
    pane.setFolderDialogForTesting([&](QWidget*) { return dir.path(); });
    const QDateTime before = QDateTime::currentDateTime();
    pane.onDownloadPic();
    const QDateTime after = QDateTime::currentDateTime();
    std::set<QString> names;
    // The file name depends on the second of saving, which may change during the call. Starting
    // from the whole second matters: from 0.9 s to 1.1 s, steps from 0.9 would go to 1.9 and miss
    // second 1.
    for (QDateTime t = before.addMSecs(-before.time().msec()); t <= after; t = t.addSecs(1))
        names.insert(PictureWnd::saveFileName(t, pane.bytesForTesting()));
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(names.count(files.at(0))) << files.at(0).toStdString();
    EXPECT_TRUE(files.at(0).endsWith(QStringLiteral(".jpg"))) << "the service's pictures are JPEG";
    QFile file(dir.filePath(files.at(0)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), pane.bytesForTesting()) << "the service's bytes as they are";

    // A folder that cannot hold the file: a notice, the pane unchanged.
    QStringList notices;
    const auto connection = QObject::connect(Dorvane::CInformationMgr::Instance(),
        &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom,
        [&](const QString& text, QWidget*, bool, bool, bool, bool) { notices << text; });
    // An ordinary file offered as the folder: no file can be created beneath it, whatever rights
    // the test runs with.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    pane.setFolderDialogForTesting([&](QWidget*) { return dir.filePath("blocker"); });
    pane.onDownloadPic();
    // The slot writes to a local list, so it is disconnected before later notices can reach it.
    QObject::disconnect(connection);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.at(0).startsWith(QStringLiteral("DownloadingAlarmPictureFailed"))) << notices.at(0).toStdString();
    EXPECT_TRUE(hasPicture(pane));

    // No folder chosen: nothing written.
    pane.setFolderDialogForTesting([](QWidget*) { return QString(); });
    pane.onDownloadPic();
    // Two files are the picture saved first and the blocker; a third would come from the save
    // without a folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(AlarmPictureServiceTest, AnEarlierPictureArrivingAfterTheCurrentOneFailedIsDropped)
{
    savePictures(true);
    std::shared_ptr<protocol::AlarmMessageNotifyData> message;
    std::shared_ptr<protocol::AlarmImageNotifyData> image;
    ASSERT_NO_FATAL_FAILURE(raiseAlarm(message, image));
    const std::string stored = "0-" + image->imageInfo.guid;
    PictureWnd pane(nullptr, true);
    pane.resize(320, 240);
    QSignalSpy errors(&pane, &PictureWnd::signalPicError);
    {
        // Holds the stored picture's fetch alone, so the unknown GUID's fetch can overtake it and
        // fail first.
        FetchGate gate([&](const std::string& guid, const std::string&) { return guid == stored; });
        pane.loadPicture(stored, "");
        ASSERT_TRUE(gate.waitHeld());
        loadAndWait(pane, errors, std::string("0-") + kUnknownGuid, "");
        ASSERT_EQ(errors.count(), 1);
    }
    // The gate's end has let the held fetch run to completion, so its result is already queued.
    // The second round handles whatever the first one queues.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(hasPicture(pane)) << "the stored picture came too late";
    EXPECT_TRUE(pane.bytesForTesting().empty());
    // Still the one failure from before: the late result is dropped without being reported either.
    EXPECT_EQ(errors.count(), 1);
}

TEST_F(AlarmPictureServiceTest, AFetchRunningWhenTheServiceGoesShowsItsFailure)
{
    savePictures(true);
    std::shared_ptr<protocol::AlarmMessageNotifyData> message;
    std::shared_ptr<protocol::AlarmImageNotifyData> image;
    ASSERT_NO_FATAL_FAILURE(raiseAlarm(message, image));
    PictureWnd pane(nullptr, true);
    pane.resize(320, 240);
    QSignalSpy errors(&pane, &PictureWnd::signalPicError);
    {
        FetchGate gate([](const std::string&, const std::string&) { return true; });
        pane.loadPicture("", image->imageInfo.url);
        ASSERT_TRUE(gate.waitHeld());
        // The fetch has started but is held before its request, so it meets a stopped service when
        // the gate lets it go.
        service.stop();
    }
    ASSERT_TRUE(waitUntil([&] { return errors.count() == 1; }));
    // Some error code must be reported; which one is left open.
    EXPECT_NE(errors.at(0).at(1).toInt(), 0);
    EXPECT_TRUE(pane.labelForTesting()->text().startsWith(QStringLiteral("FailedToGetThePicture")));
    EXPECT_FALSE(hasPicture(pane));
}

TEST_F(AlarmPictureServiceTest, APaneDestroyedWhileFetchingLeavesTheWorkerToFinishAlone)
{
    savePictures(true);
    std::shared_ptr<protocol::AlarmMessageNotifyData> message;
    std::shared_ptr<protocol::AlarmImageNotifyData> image;
    ASSERT_NO_FATAL_FAILURE(raiseAlarm(message, image));
    int reports = 0;
    {
        FetchGate gate([](const std::string&, const std::string&) { return true; });
        // Made with new because it has to be destroyed inside the gate's scope, while its fetch is
        // still held.
        auto* pane = new PictureWnd(nullptr, true);
        QObject::connect(pane, &PictureWnd::signalPicError, [&] { ++reports; });
        pane->loadPicture("0-" + image->imageInfo.guid, "");
        ASSERT_TRUE(gate.waitHeld());
        // The worker is still inside the hook here. The gate's end then lets it finish and deliver
        // to a pane that is gone, which must neither crash nor report.
        delete pane;
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, 0);
}

} // namespace
