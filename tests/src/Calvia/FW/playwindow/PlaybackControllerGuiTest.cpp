/*
 * Drives the file search and the playback controllers against a simulated library, from the order
 * of the search signals to start, pause, step, speed, clips, snapshots and restored states. A test
 * makes its PlaybackEnvironment first and the controller after it, so the controller is destroyed
 * while the environment still exists. The library reports from its own thread, so a test waits
 * with WaitFor or runs processEvents before it reads signals, mapped values, menu states, index
 * rows or log records. Message dialogs are answered by a test hook that collects their titles, and
 * the list is reset before titles are counted.
 */
#include "src/Calvia/FW/playwindow/PlaybackController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "platform/Glimmet/InformationDlg.h"
#include "platform/Tambrel/Playback.h"
#include "src/Calvia/FW/playwindow/PlaybackMenuManager.h"
#include "src/Calvia/FW/playwindow/SearchFileController.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/src/Calvia/FW/playwindow/PlaybackSite.h"

namespace {

using namespace pbtest;
using OrvoPlayWindow::CBaseCameraPlaybackController;
using OrvoPlayWindow::CBaseCameraWithSearchController;
using OrvoPlayWindow::CInstantPlaybackController;
using OrvoPlayWindow::CPlaybackMenuManager;
using OrvoPlayWindow::CPlaybackRemoteEvent;
using OrvoPlayWindow::CSearchCameraFileController;
using OrvoPlayWindow::CSearchFileEvent;
using Ctl = CBaseCameraPlaybackController;

// The library's reports are emitted on its own thread. A QSignalSpy would
// append them there while the test reads and clears its list on the GUI
// thread; this recorder takes them on the GUI thread, in emission order.
struct EventRecorder {
    // The context object is the receiver, so the lambda runs on the thread that created the
    // recorder, and destroying it ends the connection. Since delivery is queued, events stay empty
    // until the event loop has run.
    explicit EventRecorder(Ctl* controller)
    {
        QObject::connect(controller, &Ctl::SignalPlaybackEvent, &context,
            [this](const CPlaybackRemoteEvent& event) { events.push_back(event); }, Qt::QueuedConnection);
    }
    QObject context;
    std::vector<CPlaybackRemoteEvent> events;
};

// Signal names in the order they were emitted.
class SignalLog : public QObject {
public:
    // With this log as the context object, a signal emitted on the log's own thread is noted
    // during the emit, which is what makes the order reliable. The name is captured by value
    // because the argument is gone by then.
    template <class Sender, class Signal>
    void Watch(Sender* sender, Signal signal, const QString& name)
    {
        QObject::connect(sender, signal, this, [this, name] { names << name; });
    }
    QStringList names;
};

// A search controller with a recorded signal order.
struct SearchRig {
    SearchRig()
    {
        log.Watch(&search, &CSearchCameraFileController::SignalAboutToClearSearch, "aboutToClear");
        log.Watch(&search, &CSearchCameraFileController::SignalClearSearch, "clear");
        log.Watch(&search, &CSearchCameraFileController::SignalSearchFileStart, "start");
        log.Watch(&search, &CSearchCameraFileController::SignalSearchFileFailed, "failed");
        log.Watch(&search, &CSearchCameraFileController::SignalSearchFileSucc, "succ");
        log.Watch(&search, &CSearchCameraFileController::SignalSearchFileInterrupt, "interrupt");
        log.Watch(&search, &CSearchCameraFileController::SignalSearchFileComplete, "complete");
        Glimmet::ResetDialogAnswersForTesting();
    }
    // The order of the three members matters. The search is a child of the window and also a
    // member; declared later, it is destroyed first and leaves the window's child list, where the
    // window would otherwise delete it again. The log goes before both, so nothing emitted during
    // destruction reaches it.
    QWidget window;
    CSearchCameraFileController search { &window };
    SignalLog log;
};

// Hands each library code to Notify without a search behind it. An outcome that ends a search is
// followed by complete, a started report is not, and the unknown code 9 gives no signal at all.
TEST(SearchFileController, ReportsEachOutcomeInItsSignalOrder)
{
    PlaybackEnvironment env;
    SearchRig rig;
    struct Case {
        int libraryCode;
        QStringList signalsAfter;
        bool message;
    };
    const Case cases[] = {
        { Tambrel::kSearchStarted, { "start" }, false },
        { Tambrel::kSearchInterrupted, { "interrupt", "complete" }, false },
        { Tambrel::kSearchFailed, { "failed", "complete" }, true },
        { Tambrel::kSearchSucceeded, { "succ", "complete" }, false },
        { 9, {}, false },
    };
    for (const Case& c : cases) {
        rig.log.names.clear();
        // Reset for each case, so that the titles checked below belong to this code alone.
        Glimmet::ResetDialogAnswersForTesting();
        Tambrel::SearchRecord record;
        record.iCode = c.libraryCode;
        record.camera.strCameraName = "Yard";
        record.iFirstErrorCode = 50;
        record.iSecondErrorCode = 3;
        rig.search.Notify(record); // as from the library: queued, then handled
        QCoreApplication::processEvents();
        EXPECT_EQ(rig.log.names, c.signalsAfter) << c.libraryCode;
        EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(),
            c.message ? QStringList { "SearchingTheFileFailed" } : QStringList())
            << c.libraryCode;
        // Holds for the started code too: a report without a SearchFiles call does not make the
        // controller searching.
        EXPECT_FALSE(rig.search.IsSearching());
    }
}

TEST(SearchFileController, ARefusedStartShowsTheMessageThenReportsACompleteFailure)
{
    PlaybackEnvironment env;
    SearchRig rig;
    EXPECT_FALSE(rig.search.SearchFiles(nullptr, kNow - 100, kNow));
    EXPECT_TRUE(rig.log.names.isEmpty()) << "a null camera emits nothing";

    // Notes how many messages had been answered when start was emitted. One means that the message
    // comes before the signal, which the list of signal names alone could not show.
    QStringList order;
    QObject::connect(&rig.search, &CSearchCameraFileController::SignalSearchFileStart, [&] {
        order << QString("start after %1 messages").arg(Glimmet::AnsweredDialogTitlesForTesting().size());
    });
    rig.log.names.clear();
    // The old result is cleared before the library is asked, so even a refused start has emptied
    // the search.
    EXPECT_FALSE(rig.search.SearchFiles(&env.unknown, kNow - 100, kNow));
    EXPECT_EQ(rig.log.names, (QStringList { "aboutToClear", "clear", "start", "failed", "complete" }));
    EXPECT_EQ(order, QStringList { "start after 1 messages" });
    EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(), QStringList { "SearchingTheFileFailed" });
    EXPECT_FALSE(rig.search.IsSearching());
}

TEST(SearchFileController, FilesAreHeldUntilClearedAndCountedWithInclusiveBounds)
{
    PlaybackEnvironment env;
    SearchRig rig;
    // Slow enough that the search is still running for the next checks; a quick answer could
    // otherwise end it before IsSearching is read.
    Tambrel::SetSearchLatencyForTesting(200);
    ASSERT_TRUE(rig.search.SearchFiles(&env.yard, FileBegin(10), FileEnd(12)));
    EXPECT_TRUE(rig.search.IsSearching());
    // Starts with one entry to show that a refused GetFiles empties the list instead of leaving
    // the caller's content.
    std::vector<Tambrel::CPlaybackFile*> files { nullptr };
    EXPECT_FALSE(rig.search.GetFiles(files));
    EXPECT_TRUE(files.empty());
    ASSERT_TRUE(WaitFor([&] { return rig.log.names.contains("complete"); }));
    // The first two names are aboutToClear and clear, which each accepted camera brings before its
    // start.
    EXPECT_EQ(rig.log.names.mid(2), (QStringList { "start", "succ", "complete" }));
    ASSERT_TRUE(rig.search.GetFiles(files));
    ASSERT_EQ(files.size(), 3u);
    // The files 10, 11 and 12 count 600 times 100 each, 180000 together.
    EXPECT_EQ(rig.search.CalculateTotalSizeByTime(FileBegin(10), FileEnd(12)), 3u * 600u * 100u);

    struct Window {
        std::time_t begin, end;
        bool has;
    };
    // A window has files when it begins no later than a file's end and ends no earlier than that
    // file's begin. Sharing a single second is enough, and one second further out is not.
    const Window windows[] = {
        { FileEnd(12), FileEnd(12) + 500, true }, // touches the last file at its end second
        { FileBegin(10) - 500, FileBegin(10), true }, // and the first at its begin second
        { FileBegin(9), FileEnd(13), true }, // holds them all
        { FileBegin(11) + 1, FileBegin(11) + 2, true }, // inside one
        { FileEnd(12) + 1, FileEnd(12) + 500, false },
        { FileBegin(10) - 500, FileBegin(10) - 1, false },
    };
    for (const Window& w : windows) {
        EXPECT_EQ(rig.search.HasFilesIn(w.begin, w.end), w.has) << w.begin << ".." << w.end;
    }

    // Clearing: about-to-clear while the files are still there, clear after.
    int filesAtAboutToClear = -1;
    // A count of -1 tells a signal that never came from one that came with no files left.
    int filesAtClear = -1;
    QObject::connect(&rig.search, &CSearchCameraFileController::SignalAboutToClearSearch, [&] {
        std::vector<Tambrel::CPlaybackFile*> now;
        rig.search.GetFiles(now);
        filesAtAboutToClear = static_cast<int>(now.size());
    });
    QObject::connect(&rig.search, &CSearchCameraFileController::SignalClearSearch, [&] {
        std::vector<Tambrel::CPlaybackFile*> now;
        rig.search.GetFiles(now);
        filesAtClear = static_cast<int>(now.size());
    });
    rig.search.ClearSearch();
    EXPECT_EQ(filesAtAboutToClear, 3);
    EXPECT_EQ(filesAtClear, 0);
    EXPECT_EQ(rig.search.GetCamera(), nullptr);
    // -1 stands for "no time" once the search is cleared.
    EXPECT_EQ(rig.search.GetBeginTime(), -1);
    EXPECT_EQ(rig.search.GetEndTime(), -1);

    // Clearing during a search ends it as interrupted.
    Tambrel::SetSearchLatencyForTesting(10000);
    rig.log.names.clear();
    // With the latency raised to 10000, the search cannot have succeeded before the clear, so a
    // succ among the names would be wrong.
    ASSERT_TRUE(rig.search.SearchFiles(&env.yard, FileBegin(10), FileEnd(12)));
    rig.search.ClearSearch();
    ASSERT_TRUE(WaitFor([&] { return rig.log.names.contains("complete"); }));
    EXPECT_TRUE(rig.log.names.contains("interrupt"));
    EXPECT_FALSE(rig.log.names.contains("succ"));
    EXPECT_FALSE(rig.search.IsSearching());
}

// --- Playback controllers ------------------------------------------------

// Counts the pauses of Frame and of a restore instead of sleeping.
struct CountingSleeper {
    // The sleeper is one hook for all controllers and holds this object's address. Keep only one
    // alive at a time: the destructor of a second one would remove the hook of the first as well.
    CountingSleeper()
    {
        Ctl::SetSleeperForTesting([this](unsigned ms) { pauses.push_back(ms); });
    }
    ~CountingSleeper() { Ctl::SetSleeperForTesting(nullptr); }
    std::vector<unsigned> pauses;
};

// A camera controller with a menu on a surface, over two files of R.
struct ControllerRig {
    // The window owns the menu and the surface, and the surface owns the controller, so the raw
    // pointers must not be deleted by a test. Without bindMenu the menu is still built, but the
    // controller does not know it and only the mapped values follow the playback.
    explicit ControllerRig(PlaybackEnvironment& env, bool bindMenu = true)
        : env(env)
    {
        menu = new CPlaybackMenuManager(&window);
        menu->InitPlaybackMenu({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 });
        surface = new QWidget(&window);
        surface->resize(64, 48);
        controller = new CBaseCameraWithSearchController(surface, false);
        controller->SetDisplayWidget(surface);
        if (bindMenu) {
            controller->SetPlaybackMenu(menu);
        }
        // The rig owns the files, and Files hands out bare pointers to them. The second file
        // begins at FileBegin(31), so a test can jump from one file into the other.
        files.push_back(std::make_unique<Tambrel::CNVRContinuousFile>(FileBegin(30), FileEnd(30), 0, 1));
        files.push_back(std::make_unique<Tambrel::CNVRContinuousFile>(FileBegin(31), FileEnd(31), 0, 1));
        Glimmet::ResetDialogAnswersForTesting();
    }
    std::vector<Tambrel::CPlaybackFile*> Files() const { return { files[0].get(), files[1].get() }; }
    bool Ready() { return controller->SetParams(&env.yard, Files()); }
    // True means that the stream has started, not only that the start was accepted. The spy is
    // made before the start so that a quick one is not missed.
    bool Play(std::time_t at = FileBegin(30))
    {
        QSignalSpy started(controller, &Ctl::SignalPlaybackStarted);
        return Ready() && controller->StartPlayback(at, true) && WaitFor([&] { return started.count() > 0; });
    }
    bool Value(int id) const { return controller->GetMappedValue(id).toBool(); }
    bool Enabled(int action) const { return menu->IsActionEnabled(action); }
    bool Visible(int action) const { return menu->IsActionVisible(action); }

    PlaybackEnvironment& env;
    QWidget window;
    CPlaybackMenuManager* menu = nullptr;
    QWidget* surface = nullptr;
    CBaseCameraWithSearchController* controller = nullptr;
    std::vector<std::unique_ptr<Tambrel::CPlaybackFile>> files;
};

// Mapper values and menu states a presentation must leave.
struct Presentation {
    // Only the listed ids are checked, and an empty map checks nothing. The first map holds mapper
    // ids and the other two hold menu action ids; the numbers are separate, so value 4 and action
    // 4 are unrelated.
    const char* name;
    std::map<int, bool> values;
    std::map<int, bool> enabled; // menu action -> enabled
    std::map<int, bool> visible; // menu action -> visible
};

// Uses EXPECT throughout, so one run shows each wrong value of a stage, with the stage's name in
// the message.
void ExpectPresentation(const ControllerRig& rig, const Presentation& p)
{
    for (const auto& v : p.values) {
        EXPECT_EQ(rig.Value(v.first), v.second) << p.name << ": value " << v.first;
    }
    for (const auto& e : p.enabled) {
        EXPECT_EQ(rig.Enabled(e.first), e.second) << p.name << ": action " << e.first << " enabled";
    }
    for (const auto& v : p.visible) {
        EXPECT_EQ(rig.Visible(v.first), v.second) << p.name << ": action " << v.first << " visible";
    }
}

// One controller goes through init, ready, starting, playing, paused, single frame and stopped.
// Each stage begins where the one before it ended, so the blocks cannot be reordered.
TEST(PlaybackController, EachStageShowsItsPresentation)
{
    PlaybackEnvironment env;
    ControllerRig rig(env);
    ExpectPresentation(rig, { "init", { { 4, true }, { 3, false }, { 40, false } }, { { 1, false } }, { { 1, true }, { 9, true } } });
    EXPECT_FALSE(rig.controller->StartPlayback(-1, true)) << "Play disabled: no start";

    QSignalSpy params(rig.controller, &Ctl::SignalParamChanged);
    ASSERT_TRUE(rig.Ready());
    // An accepted SetParams emits the signal twice; ParamsSearchAndTimeEdges shows that one
    // without files emits it once.
    EXPECT_EQ(params.count(), 2);
    ExpectPresentation(rig, { "ready", { { 4, true }, { 3, true }, { 6, false }, { 8, true }, { 10, true }, { 16, true }, { 18, true } },
        { { 1, true } }, { { 1, true }, { 2, false }, { 3, true }, { 6, true }, { 7, true }, { 8, true }, { 10, true }, { 11, true } } });

    // Starting (event 1): only Stop; sound ends disabled although E10 came first.
    rig.controller->SignalPlaybackEvent(CPlaybackRemoteEvent(1));
    ExpectPresentation(rig, { "starting", { { 3, false }, { 5, false }, { 7, true }, { 9, false }, { 15, false }, { 17, false }, { 13, false }, { 40, false } },
        { { 3, true }, { 1, false }, { 2, false }, { 4, false }, { 5, false }, { 6, false }, { 10, false } }, {} });

    EXPECT_FALSE(rig.controller->StartPlayback(FileBegin(30), true)) << "Play is disabled while starting";
    // Setting the parameters again leads from starting back to ready; without it the real start
    // below would be refused too.
    ASSERT_TRUE(rig.Ready());
    // Created only after the event emitted by hand, so it collects nothing but the real playback.
    EventRecorder events(rig.controller);
    QSignalSpy started(rig.controller, &Ctl::SignalPlaybackStarted);
    ASSERT_TRUE(rig.controller->StartPlayback(FileBegin(30), true));
    ASSERT_TRUE(WaitFor([&] { return started.count() > 0; }));
    // Delivers the queued events that are still waiting, or the recorder could be read too early.
    QCoreApplication::processEvents();
    ExpectPresentation(rig, { "playing", { { 6, true }, { 5, true }, { 7, true }, { 13, true }, { 15, true }, { 17, true }, { 40, true } },
        { { 2, true }, { 3, true }, { 4, true }, { 5, true }, { 7, true }, { 8, true }, { 9, true }, { 10, true } }, { { 2, true }, { 9, true } } });
    // The last event 23 decides. Starting from false, the check also fails when no such event
    // came.
    bool soundOn = false;
    for (const CPlaybackRemoteEvent& event : events.events) {
        if (event.GetState() == 23) {
            soundOn = event.GetClientFlag();
        }
    }
    EXPECT_TRUE(soundOn) << "event 23 tells the sound is available";

    ASSERT_TRUE(rig.controller->Pause(true));
    ExpectPresentation(rig, { "paused", { { 4, true }, { 3, true }, { 6, false }, { 5, false }, { 7, true }, { 9, true }, { 15, false }, { 17, false } },
        { { 1, true }, { 2, false }, { 3, true }, { 6, false }, { 4, false }, { 5, false } }, { { 1, true }, { 2, false } } });
    EXPECT_FALSE(rig.controller->Frame()) << "no step while paused";
    // A step is made from a running playback, so the pause has to be lifted first.
    ASSERT_TRUE(rig.controller->Pause(false));
    ASSERT_TRUE(rig.controller->Frame());
    // Differs from paused in action 6, which is enabled in single frame and disabled in a pause.
    ExpectPresentation(rig, { "single frame", { { 4, true }, { 3, true }, { 6, false }, { 5, false }, { 7, true }, { 9, true }, { 15, false }, { 17, false } },
        { { 1, true }, { 6, true }, { 2, false }, { 3, true } }, { { 2, false } } });

    // Events of the earlier stages may still be queued. They are delivered before the list is
    // emptied, or they would be counted as events of the stop.
    QCoreApplication::processEvents();
    events.events.clear();
    rig.controller->StopPlayback();
    QCoreApplication::processEvents();
    ExpectPresentation(rig, { "stopped", { { 4, true }, { 3, true }, { 10, false }, { 9, false }, { 16, true }, { 18, true }, { 6, false }, { 5, false }, { 7, false }, { 40, false } },
        { { 1, true }, { 2, false }, { 3, false }, { 6, false }, { 7, false }, { 8, false }, { 9, false }, { 4, false }, { 5, false } }, { { 1, true }, { 2, false } } });
    int soundEvents = 0;
    for (const CPlaybackRemoteEvent& event : events.events) {
        if (event.GetState() == 23) {
            ++soundEvents;
            EXPECT_FALSE(event.GetClientFlag());
        }
    }
    // Exactly one event 23 with a false flag tells that the sound is gone; a repeated one would
    // fail here.
    EXPECT_EQ(soundEvents, 1);
    EXPECT_TRUE(rig.controller->GetCameraInfo().strCameraName.empty()) << "no name after a stop";
}

TEST(PlaybackController, SpeedEntriesFollowTheSpeedRange)
{
    PlaybackEnvironment env;
    struct Case {
        int range; // preview settings' speed-range field
        int speed;
        bool fast, slow;
    };
    // Range 8 allows the speeds 0 to 3, so 3 has no faster entry and 0 no slower one. Range 0
    // allows -4 to 4, so at 0 both entries are open.
    const Case cases[] = {
        { 8, 3, false, true },
        { 8, 0, true, false },
        { 8, 1, true, true },
        { 0, 4, false, true },
        { 0, -4, true, false },
        { 0, 0, true, true },
        { 0, 2, true, true },
    };
    // A new rig for each range, made after the range is written to the camera, so the playback has
    // that range from its start.
    for (int range : { 8, 0 }) {
        env.yard.m_config.iPlaybackSpeedRange = range;
        ControllerRig rig(env);
        ASSERT_TRUE(rig.Play());
        for (const Case& c : cases) {
            if (c.range != range) {
                continue;
            }
            ASSERT_TRUE(rig.controller->SetSpeed(c.speed));
            // Called directly, so the check does not depend on when the controls would be
            // refreshed. Value 15 belongs to action 4 and value 17 to action 5, and each pair must
            // agree.
            rig.controller->UpdateSpeedControls();
            EXPECT_EQ(rig.Value(15), c.fast) << range << " at " << c.speed;
            EXPECT_EQ(rig.Enabled(4), c.fast) << range << " at " << c.speed;
            EXPECT_EQ(rig.Value(17), c.slow) << range << " at " << c.speed;
            EXPECT_EQ(rig.Enabled(5), c.slow) << range << " at " << c.speed;
            EXPECT_TRUE(rig.Value(13));
        }
        // A pause closes all three speed values, although the last speed of either range left both
        // directions open.
        ASSERT_TRUE(rig.controller->Pause(true));
        EXPECT_FALSE(rig.Value(15));
        EXPECT_FALSE(rig.Value(17));
        EXPECT_FALSE(rig.Value(13));
        EXPECT_FALSE(rig.controller->SetSpeed(1)) << "no speed change while paused";
    }
    env.yard.m_config.iPlaybackSpeedRange = 0;
}

TEST(PlaybackController, SyncHidesWhatALinkedWindowMayNotUse)
{
    PlaybackEnvironment env;
    ControllerRig rig(env);
    QSignalSpy changed(rig.controller, &Ctl::SignalPlayStateChanged);
    rig.controller->SetSyncPlay(true);
    EXPECT_EQ(changed.count(), 1);
    rig.controller->SetSyncPlay(true);
    EXPECT_EQ(changed.count(), 1) << "unchanged: nothing";
    ASSERT_TRUE(rig.Ready());
    // The menu entries are hidden rather than only disabled, and the mapped values 10, 16 and 18
    // turn false, where a single window has them true in the same stage.
    ExpectPresentation(rig, { "ready, sync", { { 10, false }, { 16, false }, { 18, false } }, {}, { { 6, false }, { 4, false }, { 5, false }, { 1, true } } });
    QSignalSpy started(rig.controller, &Ctl::SignalPlaybackStarted);
    ASSERT_TRUE(rig.controller->StartPlayback(FileBegin(30), true));
    ASSERT_TRUE(WaitFor([&] { return started.count() > 0; }));
    // Neither action 1 nor action 2 is shown here, while an unlinked playback shows action 2.
    ExpectPresentation(rig, { "playing, sync", { { 4, false }, { 6, false }, { 10, false } }, {}, { { 1, false }, { 2, false }, { 6, false } } });
    // Leaving sync takes effect on the running playback; no new start is needed.
    rig.controller->SetSyncPlay(false);
    ExpectPresentation(rig, { "playing, sync off", { { 6, true }, { 10, true } }, {}, { { 2, true }, { 6, true } } });
}

TEST(PlaybackController, WithoutAMenuValuesStillGateAndNoSoundEventIsSent)
{
    PlaybackEnvironment env;
    ControllerRig rig(env, false);
    // Refused with no menu bound, so it is the mapped values that decide and not the state of a
    // menu entry.
    EXPECT_FALSE(rig.controller->StartPlayback(-1, true));
    EventRecorder events(rig.controller);
    ASSERT_TRUE(rig.Play());
    rig.controller->StopPlayback();
    QCoreApplication::processEvents();
    // With a menu bound, starting and stopping both send event 23, as
    // EachStageShowsItsPresentation checks. Here neither may send one.
    for (const CPlaybackRemoteEvent& event : events.events) {
        EXPECT_NE(event.GetState(), 23);
    }
}

TEST(PlaybackController, ParamsSearchAndTimeEdges)
{
    PlaybackEnvironment env;
    ControllerRig rig(env);
    QSignalSpy params(rig.controller, &Ctl::SignalParamChanged);
    EXPECT_FALSE(rig.controller->SetParams(&env.yard, {})) << "no files";
    EXPECT_EQ(params.count(), 1);
    EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(), QStringList { "" });
    // Refused parameters leave no camera behind, so the controller is not half set.
    EXPECT_EQ(rig.controller->GetCamera(), nullptr);

    EXPECT_FALSE(rig.controller->SetPlaybackTime(-1));
    ASSERT_TRUE(rig.Play(FileBegin(30) + 10));
    const std::time_t before = rig.controller->GetOSDTime();
    EXPECT_FALSE(rig.controller->SetPlaybackTime(-1));
    // The refused jump must not move the time. The playback runs on between the two readings,
    // hence the tolerance of 2.
    EXPECT_LE(rig.controller->GetOSDTime() - before, 2);
    QSignalSpy osd(rig.controller, &Ctl::SignalUpdateOSDTime);
    // The target lies in the second file, so the jump also has to change files.
    ASSERT_TRUE(rig.controller->SetPlaybackTime(FileBegin(31) + 100));
    EXPECT_GE(rig.controller->GetOSDTime(), FileBegin(31) + 100);
    // The jump stops the OSD updates until the stream runs again; they must
    // come back, from the new time (a slider click froze the time otherwise).
    ASSERT_TRUE(WaitFor([&] { return !osd.isEmpty(); })) << "no OSD update after the jump";
    EXPECT_GE(rig.controller->GetOSDTime(), FileBegin(31) + 100);
}

TEST(PlaybackController, InstantPlaybackReportsFailuresAsTheTileExpects)
{
    PlaybackEnvironment env;
    QWidget window;
    auto* menu = new CPlaybackMenuManager(&window);
    menu->InitPlaybackMenu({ 1, 2, 3, 11 });
    auto* surface = new QWidget(&window);
    // Declared after the window that is its parent, so it is destroyed first and the window does
    // not delete it.
    CInstantPlaybackController controller(menu, &window);
    QSignalSpy failed(&controller, &CInstantPlaybackController::SignalSignalStartPlaybackFailed);
    QSignalSpy searchFailed(&controller, &CInstantPlaybackController::SignalSearchCameraFileFailed);
    QSignalSpy succ(&controller, &CInstantPlaybackController::SignalSearchFileSucc);
    QSignalSpy params(&controller, &Ctl::SignalParamChanged);

    // A success while the search controller has no camera: nothing at all.
    auto* search = qobject_cast<CSearchCameraFileController*>(controller.GetSearchController());
    ASSERT_NE(search, nullptr);
    params.clear();
    emit search->SignalSearchFileSucc();
    // No count can be negative, so a sum of 0 means that none of the three signals came.
    EXPECT_EQ(failed.count() + succ.count() + params.count(), 0);

    // A window the plan does not reach: the files cannot be set and the
    // start fails, so the failure comes twice.
    Glimmet::ResetDialogAnswersForTesting();
    ASSERT_TRUE(controller.StartInstantPlayback(surface, &env.yard, kToday - 5000, kToday - 1, kToday - 100));
    ASSERT_TRUE(WaitFor([&] { return succ.count() == 1; }));
    // Read without a further wait: both failures must have come by the time the success was seen.
    EXPECT_EQ(failed.count(), 2);

    // An offline device: the search fails.
    ASSERT_TRUE(controller.StartInstantPlayback(surface, &env.away, kNow - 600, kNow, kNow - 100));
    ASSERT_TRUE(WaitFor([&] { return searchFailed.count() == 1; }));
    EXPECT_FALSE(controller.IsSearching());

    // A good window plays from its start time.
    QSignalSpy started(&controller, &Ctl::SignalPlaybackStarted);
    ASSERT_TRUE(controller.StartInstantPlayback(surface, &env.yard, kNow - 3600, kNow, kNow - 180));
    ASSERT_TRUE(WaitFor([&] { return started.count() == 1; }));
    EXPECT_GE(controller.GetOSDTime(), kNow - 180);
    std::vector<Tambrel::CPlaybackFile*> files;
    // The files found stay available while the playback runs, until StopInstantPlayback.
    ASSERT_TRUE(controller.GetSearchedFiles(files));
    EXPECT_EQ(files.size(), 7u);
    controller.StopInstantPlayback();
    EXPECT_FALSE(controller.IsPlaybacking());
    EXPECT_FALSE(controller.IsEnable());
    // Passes when the call is refused and also when it succeeds with an empty list; either way no
    // files are left.
    EXPECT_FALSE(controller.GetSearchedFiles(files) && !files.empty());
}

TEST(PlaybackController, FrameRetriesTryAgainAnswersWithinItsBound)
{
    PlaybackEnvironment env;
    ControllerRig rig(env);
    ASSERT_TRUE(rig.Play());
    {
        CountingSleeper sleeper;
        // Three busy answers cost three pauses of 10, and the fourth try succeeds.
        Tambrel::SetFrameBusyAnswersForTesting(3);
        EXPECT_TRUE(rig.controller->Frame());
        EXPECT_EQ(sleeper.pauses, (std::vector<unsigned> { 10, 10, 10 }));
        EXPECT_TRUE(rig.controller->IsFrame());
    }
    {
        // A second sleeper in its own block, so its list starts empty and the first one's hook has
        // already been removed.
        CountingSleeper sleeper;
        Glimmet::ResetDialogAnswersForTesting();
        // More busy answers than there are tries, so the loop ends at its own bound.
        Tambrel::SetFrameBusyAnswersForTesting(1000000);
        EXPECT_FALSE(rig.controller->Frame());
        // There is no pause after the last try, so the pauses are one fewer than the tries.
        EXPECT_EQ(static_cast<int>(sleeper.pauses.size()), Ctl::kFrameRetryTries - 1);
        EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(), QStringList { "PlaybackFailed" });
        // The setting outlives this test, so it is put back to 0, or a later Frame would still
        // find the library busy.
        Tambrel::SetFrameBusyAnswersForTesting(0);
    }
}

TEST(PlaybackController, ClipsAndSnapshotsAreIndexedAndLoggedWhenPermitted)
{
    PlaybackEnvironment env;
    ControllerRig rig(env);
    ASSERT_TRUE(rig.Play());
    // A snapshot needs a picture, so the test waits until at least one frame has been counted.
    ASSERT_TRUE(WaitFor([&] { return rig.controller->GetPlayback()->GetFrameCountForTesting() > 0; }));

    ASSERT_TRUE(rig.controller->Snapshot(true));
    const std::string picture = rig.controller->GetLastSnapshotPath();
    EXPECT_TRUE(QFileInfo::exists(QString::fromLocal8Bit(picture.c_str())));
    ASSERT_EQ(env.m_data.index.pictures.size(), 1u);
    EXPECT_EQ(env.m_data.index.pictures[0].FilePath, picture);
    EXPECT_EQ(env.m_data.index.pictures[0].CameraID, "cam-yard");
    // The record carries the id that the index gave out, so the row has to be added before the
    // record is sent.
    EXPECT_NE(env.m_log.Record(204).find("picture-1"), std::string::npos);
    ASSERT_NE(Glimmet::CSnapshotInfoWnd::Current(), nullptr);
    EXPECT_EQ(Glimmet::CSnapshotInfoWnd::Current()->GetPath().toStdString(), picture);

    QSignalSpy record(rig.controller, &Ctl::SignalRecordChanged);
    ASSERT_TRUE(rig.controller->StartClips());
    ASSERT_TRUE(WaitFor([&] { return record.count() == 1; }));
    EXPECT_TRUE(record.at(0).at(0).toBool());
    // Gives the clip some running time before it is stopped.
    QTest::qWait(200);
    ASSERT_TRUE(rig.controller->StopClips());
    // The row arrives some time after StopClips has returned, so the test waits for it.
    ASSERT_TRUE(WaitFor([&] { return env.m_data.index.videos.size() == 1; }));
    // A reference into the index list. It stays valid because no video is added after this point.
    const LocalVideoRecord& row = env.m_data.index.videos[0];
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(row.FilePath)));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(row.PicturePath)));
    EXPECT_GE(row.BeginTime, FileBegin(30));
    EXPECT_GE(row.EndTime, row.BeginTime);
    // Both records name the same row, so a clip can be followed from the log to the index.
    EXPECT_NE(env.m_log.Record(205).find("video-1"), std::string::npos);
    EXPECT_NE(env.m_log.Record(206).find("video-1"), std::string::npos);
    // One signal for the start of the clip and one for its stop.
    EXPECT_EQ(record.count(), 2);

    // Without the rights nothing reaches the library.
    env.m_user.m_denied = { 8, 9 };
    EXPECT_FALSE(rig.controller->Snapshot(true));
    EXPECT_FALSE(rig.controller->StartClips());
    EXPECT_FALSE(rig.controller->IsClips());
    // Time for a row to arrive late; without the wait the counts below could pass too early.
    QTest::qWait(50);
    EXPECT_EQ(env.m_data.index.pictures.size(), 1u);
    EXPECT_EQ(env.m_data.index.videos.size(), 1u);
}

TEST(PlaybackController, AFailedExtraDisplayIsNotKept)
{
    PlaybackEnvironment env;
    ControllerRig rig(env);
    QWidget other;
    EXPECT_FALSE(rig.controller->AddExtraDisplay(1, &other)) << "not playing";
    ASSERT_TRUE(rig.Play());
    // Display 0 is refused while playing and display 1 is accepted. The refusal must leave the
    // widget with its updates on, or nothing would paint it any more.
    EXPECT_FALSE(rig.controller->AddExtraDisplay(0, &other));
    EXPECT_FALSE(rig.controller->AddExtraDisplay(0, &other)) << "a retry tries again, it is not taken as done";
    EXPECT_TRUE(other.updatesEnabled());
    EXPECT_TRUE(rig.controller->AddExtraDisplay(1, &other));
    EXPECT_FALSE(other.updatesEnabled());
    EXPECT_FALSE(rig.surface->updatesEnabled()) << "the library draws while playing";
    rig.controller->StopPlayback();
    // Stopping gives painting back to Qt on both widgets, the added one and the controller's own.
    EXPECT_TRUE(other.updatesEnabled());
    EXPECT_TRUE(rig.surface->updatesEnabled());
}

TEST(PlaybackController, ASavedStateIsRestoredWhenTheStreamStartsAgain)
{
    PlaybackEnvironment env;
    ControllerRig rig(env);
    ASSERT_TRUE(rig.Play());
    ASSERT_TRUE(rig.controller->SetSpeed(1));
    ASSERT_TRUE(rig.controller->Pause(true));
    OrvoPlayWindow::PlayState state;
    // Taken before the stop, while there is still a playing and paused state to save. The speed of
    // 1 is kept although a paused playback accepts no speed change.
    rig.controller->GetPlayState(state);
    EXPECT_TRUE(state.bPlaying);
    EXPECT_TRUE(state.bPaused);
    EXPECT_EQ(state.iSpeed, 1);
    EXPECT_EQ(state.strCameraGuid, "cam-yard");
    rig.controller->StopPlayback();

    // Created after the first playback, so it counts only the pauses of the restore.
    CountingSleeper sleeper;
    QSignalSpy started(rig.controller, &Ctl::SignalPlaybackStarted);
    // Accepted means only that the start was asked for. Speed and pause can be set only on a
    // running stream, so they follow once it has started.
    ASSERT_TRUE(rig.controller->ApplyPlayState(state));
    ASSERT_TRUE(WaitFor([&] { return started.count() == 1; }));
    EXPECT_TRUE(rig.controller->IsPause());
    EXPECT_EQ(rig.controller->GetPlaybackSpeed(), 1);
    // The restore sleeps once, for 200.
    EXPECT_EQ(sleeper.pauses, std::vector<unsigned> { 200 });
}

// A start may reach its stream before the restore's next step runs (a
// loaded machine, a fast device). The restore then still sees one start,
// and the paused state it brought back stays shown.
TEST(PlaybackController, ARestoreWhoseStreamRunsAtOnceSeesOneStart)
{
    PlaybackEnvironment env;
    ControllerRig rig(env);
    ASSERT_TRUE(rig.Play());
    ASSERT_TRUE(rig.controller->Pause(true));
    OrvoPlayWindow::PlayState state;
    rig.controller->GetPlayState(state);
    rig.controller->StopPlayback();

    CountingSleeper sleeper;
    // The accepted start emits SignalPlayStateChanged at once: the GUI
    // thread is held there until the library's stream runs.
    bool held = false;
    QObject::connect(rig.controller, &Ctl::SignalPlayStateChanged, &rig.window, [&] {
        // Only the first emission is held. The flag is set before the wait, so later emissions
        // pass straight through.
        if (held) {
            return;
        }
        held = true;
        QElapsedTimer timer;
        timer.start();
        // Asks the library's playback and not the controller. The loop sleeps without running
        // events, so the start report stays queued until the restore has gone on. The time limit
        // keeps a stream that never runs from hanging the test.
        while (!rig.controller->GetPlayback()->IsPlaybacking() && timer.elapsed() < pwtest::kTimeoutMs) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    EventRecorder events(rig.controller);
    QSignalSpy started(rig.controller, &Ctl::SignalPlaybackStarted);
    ASSERT_TRUE(rig.controller->ApplyPlayState(state));
    // Shows that the accepted start emitted the signal inside ApplyPlayState; otherwise the case
    // would not have been produced.
    ASSERT_TRUE(held);
    // The restore's pause is reported after anything the restore asked before it.
    ASSERT_TRUE(WaitFor([&] {
        return std::any_of(events.events.begin(), events.events.end(), [](const CPlaybackRemoteEvent& e) { return e.GetState() == 8; });
    }));
    // Lets a second start still in the queue arrive, so that the count of 1 means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(started.count(), 1);
    EXPECT_TRUE(rig.controller->IsPause());
    EXPECT_FALSE(rig.Value(6)) << "the paused presentation stays";
    EXPECT_EQ(sleeper.pauses, std::vector<unsigned> { 200 });
}

// A state applied to a playback that runs on moves it to the saved time and
// restores the rest once the stream has started there.
TEST(PlaybackController, AStateAppliedWhilePlayingJumpsThenRestores)
{
    PlaybackEnvironment env;
    env.UseManualClock(); // the picture time stays where the jump put it
    ControllerRig rig(env);
    ASSERT_TRUE(rig.Play());
    OrvoPlayWindow::PlayState state;
    rig.controller->GetPlayState(state);
    // Ten seconds into the second file, while the playback is still in the first, so applying the
    // state has to jump.
    state.tmOSD = FileBegin(31) + 10;
    state.bPaused = true;

    CountingSleeper sleeper;
    QSignalSpy started(rig.controller, &Ctl::SignalPlaybackStarted);
    ASSERT_TRUE(rig.controller->ApplyPlayState(state));
    // Waits for both, since the start is reported before the restore has brought the pause back.
    ASSERT_TRUE(WaitFor([&] { return started.count() == 1 && rig.controller->IsPause(); }));
    // An exact comparison, possible only with the manual clock; on a running clock the time could
    // have moved on.
    EXPECT_EQ(rig.controller->GetOSDTime(), FileBegin(31) + 10);
    EXPECT_EQ(sleeper.pauses, std::vector<unsigned> { 200 });
}

TEST(PlaybackController, TheDeviceGoingOfflineStopsThePlayback)
{
    PlaybackEnvironment env;
    ControllerRig rig(env);
    ASSERT_TRUE(rig.Play());
    // Drops what the start has logged, so type 201 below can only come from the time after it.
    env.m_log.Clear();
    QSignalSpy stopped(rig.controller, &Ctl::SignalPlaybackStopped);
    // Moves the site 101 seconds on, to where the device is offline. The test never calls
    // StopPlayback itself.
    simsite::Clock::fix(pwtest::kSiteMs + 101000);
    ASSERT_TRUE(WaitFor([&] { return stopped.count() == 1; }));
    EXPECT_FALSE(rig.controller->IsPlaybacking());
    EXPECT_FALSE(rig.Value(7));
    EXPECT_TRUE(rig.Value(3));
    const std::vector<int> types = env.m_log.Types();
    // Looks for the type anywhere in the list, since other records may be logged around it.
    EXPECT_NE(std::find(types.begin(), types.end(), 201), types.end());
}

// Passes when nothing crashes. The results of SetSpeed and Pause are not checked, as the calls are
// there to fill the event queue. The environment is shared by the rounds, so whatever one
// controller leaves in the library meets the next one.
TEST(PlaybackController, DestroyedWhileFramesAndEventsFlow)
{
    PlaybackEnvironment env;
    for (int round = 0; round < 5; ++round) {
        auto rig = std::make_unique<ControllerRig>(env);
        ASSERT_TRUE(rig->Play());
        rig->controller->SetSpeed(4);
        rig->controller->Pause(true);
        rig->controller->Pause(false);
        // Waits of 0, 20, 40, 60 and 80 milliseconds put the destruction at different points of
        // the stream.
        QTest::qWait(20 * round);
        rig.reset(); // the surface owns the controller
        // Runs what was still queued when the controller was destroyed; none of it may reach the
        // dead object.
        QCoreApplication::processEvents();
    }
}

} // namespace
