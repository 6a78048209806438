/*
 * Tests file search and camera playback below any window, with a recorder as the observer of both.
 * A search or playback call returns at once with accepted or refused, and the outcome arrives
 * later as report codes, so the tests wait on the recorder and then read files, times and errors.
 * Playback tests step a manual clock, which makes the playback time follow from the number of
 * steps. The recorder guards its lists with a mutex because reports may come from other threads.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include <QWidget>

#include "platform/Base/Error.h"
#include "platform/Tambrel/Errors.h"
#include "platform/Tambrel/Playback.h"
#include "platform/Tambrel/SearchFile.h"
#include "tests/src/Calvia/FW/playwindow/PlaybackSite.h"

namespace {

using namespace pbtest;

// Records what a search or playback reports, on any thread.
struct Recorder final : Tambrel::CSearchObserver, Tambrel::CPlaybackObserver {
    void Notify(const Tambrel::SearchRecord& record) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        search.push_back(record);
    }
    void Notify(const Tambrel::PlaybackEventRecord& record) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        playback.push_back(record);
    }
    // Returns a copy made under the lock, so a caller can compare or search it while further
    // reports arrive.
    std::vector<int> SearchCodes()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<int> codes;
        for (const auto& r : search) {
            codes.push_back(r.iCode);
        }
        return codes;
    }
    std::vector<int> PlaybackCodes()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<int> codes;
        for (const auto& r : playback) {
            codes.push_back(r.iCode);
        }
        return codes;
    }
    // Looks through everything recorded since the last clear. A test that waits for a code a
    // second time must clear the list first, or the old report satisfies the wait at once.
    bool HasPlaybackCode(int code)
    {
        const std::vector<int> codes = PlaybackCodes();
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }
    std::mutex mutex;
    std::vector<Tambrel::SearchRecord> search;
    std::vector<Tambrel::PlaybackEventRecord> playback;
};

TEST(PlaybackLayer, SearchListsThePlanSegmentsOverlappingTheWindow)
{
    PlaybackEnvironment env;
    struct Case {
        std::time_t begin, end;
        int first, count; // expected file indices first .. first+count-1
    };
    // The window includes both its end seconds. From FileEnd(20) to FileBegin(22) it shares just
    // one second with files 20 and 22, yet both are listed, which makes three with file 21. The
    // last two windows find nothing, and that still counts as a successful search with an empty
    // list.
    const Case cases[] = {
        { kNow - 1000, kNow, 35, 3 },
        { FileEnd(20), FileBegin(22), 20, 3 }, // touching a file at its end and at its begin second
        { FileBegin(5) + 10, FileBegin(5) + 20, 5, 1 },
        { kToday - 5000, kToday - 1, 0, 0 }, // before the plan
        { kNow + 10, kNow + 5000, 0, 0 }, // not recorded yet
    };
    for (const Case& c : cases) {
        Recorder recorder;
        Tambrel::CSearchFileCamera search;
        search.RegisterObserver(&recorder);
        Tambrel::SearchCameraRecordFilesParam param;
        param.pCamera = &env.yard;
        param.tBegin = c.begin;
        param.tEnd = c.end;
        ASSERT_TRUE(search.SearchRecordFiles(param));
        // A search makes two reports, its start and its outcome; the file list is read only after
        // the second.
        ASSERT_TRUE(WaitFor([&] { return recorder.SearchCodes().size() == 2; }));
        EXPECT_EQ(recorder.SearchCodes(), (std::vector<int> { Tambrel::kSearchStarted, Tambrel::kSearchSucceeded }));
        EXPECT_EQ(recorder.search.back().camera.strCameraID, "cam-yard");
        std::vector<Tambrel::CPlaybackFile*> files;
        ASSERT_TRUE(search.GetFiles(files));
        ASSERT_EQ(static_cast<int>(files.size()), c.count) << c.begin;
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(files[i]->GetFileBegTime(), FileBegin(c.first + i));
            EXPECT_EQ(files[i]->GetFileEndTime(), FileEnd(c.first + i));
            EXPECT_EQ(files[i]->GetFileKind(), Tambrel::kFileNVRContinuous);
            auto* continuous = dynamic_cast<Tambrel::CNVRContinuousFile*>(files[i]);
            ASSERT_NE(continuous, nullptr);
            EXPECT_EQ(continuous->m_iRecordType, 1);
            // The end second belongs to the file, hence the + 1. A file of 600 seconds at 100 per
            // second has the size 60000.
            EXPECT_EQ(files[i]->GetFileSize(), 100u * static_cast<std::uint64_t>(FileEnd(c.first + i) - FileBegin(c.first + i) + 1));
        }
        // The search was given a plain pointer to the recorder, so it is withdrawn before either
        // goes out of scope.
        search.AsyncUnregisterObserver(&recorder);
    }
}

TEST(PlaybackLayer, SearchTotalsFailuresAndInterruption)
{
    PlaybackEnvironment env;
    Recorder recorder;
    Tambrel::CSearchFileCamera search;
    search.RegisterObserver(&recorder);
    Tambrel::SearchCameraRecordFilesParam param;
    param.pCamera = &env.yard;
    param.tBegin = FileBegin(10);
    param.tEnd = FileEnd(11);
    ASSERT_TRUE(search.SearchRecordFiles(param));
    ASSERT_TRUE(WaitFor([&] { return recorder.SearchCodes().size() == 2; }));
    // Files count only for the seconds inside the window. Two whole files give 2 * 600 * 100 =
    // 120000; the second window takes the last 10 seconds of file 10 and the first 10 of file 11,
    // so 20 * 100 = 2000.
    EXPECT_EQ(search.CalculateTotalSizeByTime(FileBegin(10), FileEnd(11)), 2u * 600u * 100u);
    EXPECT_EQ(search.CalculateTotalSizeByTime(FileBegin(11) - 10, FileBegin(11) + 9), 20u * 100u);

    // An offline device: started, then failed with the device's pair.
    recorder.search.clear();
    param.pCamera = &env.away;
    // An offline device does not make the call fail: the search is accepted, and the error pair
    // comes with the second report.
    ASSERT_TRUE(search.SearchRecordFiles(param));
    ASSERT_TRUE(WaitFor([&] { return recorder.SearchCodes().size() == 2; }));
    EXPECT_EQ(recorder.SearchCodes(), (std::vector<int> { Tambrel::kSearchStarted, Tambrel::kSearchFailed }));
    EXPECT_EQ(recorder.search.back().iFirstErrorCode, Tambrel::kErrorModule);
    EXPECT_EQ(recorder.search.back().iSecondErrorCode, Tambrel::kErrorDeviceOffline);

    // Refused at once: no camera, an unknown one, a reversed window.
    for (orvo7731::ICamera* camera : { static_cast<orvo7731::ICamera*>(nullptr), static_cast<orvo7731::ICamera*>(&env.unknown) }) {
        param.pCamera = camera;
        EXPECT_FALSE(search.SearchRecordFiles(param));
    }
    param.pCamera = &env.yard;
    param.tEnd = param.tBegin - 1;
    EXPECT_FALSE(search.SearchRecordFiles(param));

    // Interrupted while the device has not answered: no files, code 1.
    Tambrel::SetSearchLatencyForTesting(10000);
    recorder.search.clear();
    param.tEnd = FileEnd(11);
    ASSERT_TRUE(search.SearchRecordFiles(param));
    std::vector<Tambrel::CPlaybackFile*> files;
    // False means the search is still running. After the interruption the same call answers true
    // with an empty list, so callers must tell "not ready" from "nothing found".
    EXPECT_FALSE(search.GetFiles(files)) << "no files while searching";
    search.InterruptSearch();
    ASSERT_TRUE(WaitFor([&] { return recorder.SearchCodes().size() == 2; }));
    EXPECT_EQ(recorder.SearchCodes().back(), Tambrel::kSearchInterrupted);
    EXPECT_TRUE(search.GetFiles(files));
    EXPECT_TRUE(files.empty());
    search.AsyncUnregisterObserver(&recorder);
}

TEST(PlaybackLayer, SearchesOfTwoObjectsRunSideBySide)
{
    PlaybackEnvironment env;
    // Devices that take long to answer: a search that waited for the other
    // would not even report its start.
    Tambrel::SetSearchLatencyForTesting(10000);
    Recorder first;
    Recorder second;
    Tambrel::CSearchFileCamera a;
    Tambrel::CSearchFileCamera b;
    a.RegisterObserver(&first);
    b.RegisterObserver(&second);
    Tambrel::SearchCameraRecordFilesParam param;
    param.pCamera = &env.yard;
    param.tBegin = FileBegin(10);
    param.tEnd = FileEnd(11);
    ASSERT_TRUE(a.SearchRecordFiles(param));
    ASSERT_TRUE(b.SearchRecordFiles(param));
    // Both starts must be reported while neither device has answered.
    ASSERT_TRUE(WaitFor([&] { return first.SearchCodes().size() == 1 && second.SearchCodes().size() == 1; }));
    // Ending one leaves the other searching.
    b.InterruptSearch();
    // Read without waiting: the interruption has to be reported by the time InterruptSearch
    // returns.
    EXPECT_EQ(second.SearchCodes().back(), Tambrel::kSearchInterrupted);
    std::vector<Tambrel::CPlaybackFile*> files;
    // Still refusing its files, with only its start reported, the first search is shown to be
    // running on untouched.
    EXPECT_FALSE(a.GetFiles(files));
    EXPECT_EQ(first.SearchCodes().size(), 1u);
    a.InterruptSearch();
    EXPECT_EQ(first.SearchCodes().back(), Tambrel::kSearchInterrupted);

    // The next searches find their files as before.
    Tambrel::SetSearchLatencyForTesting(0);
    for (Tambrel::CSearchFileCamera* search : { &a, &b }) {
        ASSERT_TRUE(search->SearchRecordFiles(param));
    }
    // Four codes by now: started and interrupted from the first round, started and succeeded from
    // this one.
    ASSERT_TRUE(WaitFor([&] { return first.SearchCodes().size() == 4 && second.SearchCodes().size() == 4; }));
    for (Tambrel::CSearchFileCamera* search : { &a, &b }) {
        ASSERT_TRUE(search->GetFiles(files));
        EXPECT_EQ(files.size(), 2u);
    }
    a.AsyncUnregisterObserver(&first);
    b.AsyncUnregisterObserver(&second);
}

// Two files of R, a playback on a surface, a stepped pace.
struct PlaybackRig {
    // The manual clock is set up by the first member, before the playback is constructed. The
    // playback gets plain pointers to files that the rig owns. The result of SetParams is kept in
    // ok because a fatal gtest assertion cannot be used in a constructor.
    explicit PlaybackRig(PlaybackEnvironment& env)
        : clock(env.UseManualClock())
    {
        files.push_back(std::make_unique<Tambrel::CNVRContinuousFile>(FileBegin(30), FileEnd(30), 0, 1));
        files.push_back(std::make_unique<Tambrel::CNVRContinuousFile>(FileBegin(31), FileEnd(31), 0, 1));
        surface.resize(64, 48);
        playback.RegisterObserver(&recorder);
        std::vector<Tambrel::CPlaybackFile*> list { files[0].get(), files[1].get() };
        ok = playback.SetParams(static_cast<HWND>(surface.winId()), &env.yard, list);
    }
    ~PlaybackRig() { playback.AsyncUnregisterObserver(&recorder); }
    // Waits for the picture size, which comes after the stream's start, so the playback is really
    // running on return. The clock is not stepped here, so the playback time still stands at the
    // start position.
    bool Start(std::time_t at)
    {
        Tambrel::PlaybackParam param;
        param.tmStart = at;
        return playback.StartSequencePlayback(param, true)
            && WaitFor([&] { return recorder.HasPlaybackCode(Tambrel::kPlayPictureSize); });
    }
    std::shared_ptr<ManualClock> clock;
    std::vector<std::unique_ptr<Tambrel::CPlaybackFile>> files;
    QWidget surface;
    Recorder recorder;
    // Declared after the files, the surface and the recorder, so it is destroyed before them and
    // they outlive its use of them.
    Tambrel::CPlaybackCamera playback { false };
    bool ok = false;
};

TEST(PlaybackLayer, PlaybackRunsTheOsdTimeWithTheSpeedAcrossFilesToTheEnd)
{
    PlaybackEnvironment env;
    PlaybackRig rig(env);
    ASSERT_TRUE(rig.ok);
    EXPECT_TRUE(rig.playback.IsEnable());
    ASSERT_TRUE(rig.Start(FileEnd(30) - 5));
    EXPECT_EQ(rig.recorder.PlaybackCodes(), (std::vector<int> { Tambrel::kPlayStartRequested,
        Tambrel::kPlayStreamStarted, Tambrel::kPlayPictureSize }));
    EXPECT_TRUE(rig.playback.IsPlaybacking());
    EXPECT_EQ(rig.playback.GetOSDTime(), FileEnd(30) - 5);

    // One second at normal speed, then speed 2 (four seconds a second).
    for (int i = 0; i < 25; ++i) {
        // 25 steps of 40 ms make one second, which moves the time from five to four seconds before
        // the file's end.
        rig.clock->Step(40);
    }
    EXPECT_EQ(rig.playback.GetOSDTime(), FileEnd(30) - 4);
    // Speed is an exponent of two: 2 means four times normal, so the next second of clock covers
    // the remaining four seconds exactly.
    ASSERT_EQ(rig.playback.SetSpeedTo(2), 1);
    for (int i = 0; i < 25; ++i) {
        rig.clock->Step(40);
    }
    EXPECT_EQ(rig.playback.GetOSDTime(), FileEnd(30));
    // Past the end of the first file: the next one (code 4).
    for (int i = 0; i < 25; ++i) {
        rig.clock->Step(40);
    }
    EXPECT_TRUE(rig.recorder.HasPlaybackCode(Tambrel::kPlayNextFile));
    EXPECT_GE(rig.playback.GetOSDTime(), FileBegin(31));
    ASSERT_TRUE(WaitFor([&] { return rig.playback.GetFrameCountForTesting() > 0; }));

    // Near the end of the last file: code 6 with the file flag, not playing.
    ASSERT_TRUE(rig.playback.SetPlaybackTime(FileEnd(31) - 1, false, false));
    // At most one second of clock, and no further step once the end has been reported.
    for (int i = 0; i < 25 && !rig.recorder.HasPlaybackCode(Tambrel::kPlayEndOfFiles); ++i) {
        rig.clock->Step(40, std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(WaitFor([&] { return rig.recorder.HasPlaybackCode(Tambrel::kPlayEndOfFiles); }));
    EXPECT_TRUE(rig.recorder.playback.back().bFileFlag);
    EXPECT_FALSE(rig.playback.IsPlaybacking());
    EXPECT_TRUE(rig.playback.IsEnable()) << "the same files can be played again";
    // A stop after the end reports nothing more.
    const std::size_t reports = rig.recorder.PlaybackCodes().size();
    // The end has already closed this playback, so the stop has nothing to report. Stopping a
    // running one does add a code, as StartsOutsideTheFilesAreRefused checks.
    rig.playback.StopPlayback(false, 4, 0, false);
    EXPECT_EQ(rig.recorder.PlaybackCodes().size(), reports);
}

TEST(PlaybackLayer, StartsOutsideTheFilesAreRefused)
{
    PlaybackEnvironment env;
    PlaybackRig rig(env);
    Tambrel::PlaybackParam param;
    // One second past the last file is refused in the call itself, and the reason is left in the
    // last error.
    param.tmStart = FileEnd(31) + 1;
    EXPECT_FALSE(rig.playback.StartSequencePlayback(param, true));
    EXPECT_EQ(Base::Error::GetLastError().code, Tambrel::kErrorNoFile);
    // Before the first file: from its begin; -1: the same.
    for (std::time_t at : { FileBegin(30) - 100, static_cast<std::time_t>(-1) }) {
        // Start waits for the picture size code, and the one from the previous round must not
        // satisfy that wait.
        rig.recorder.playback.clear();
        ASSERT_TRUE(rig.Start(at));
        EXPECT_EQ(rig.playback.GetOSDTime(), FileBegin(30));
    }
    rig.playback.StopPlayback(false, 4, 0, false);
    EXPECT_EQ(rig.recorder.PlaybackCodes().back(), Tambrel::kPlayStopped);

    // A playback needs at least one file and a camera that is known; SetParams refuses either
    // lack.
    std::vector<Tambrel::CPlaybackFile*> none;
    EXPECT_FALSE(rig.playback.SetParams(0, &env.yard, none));
    EXPECT_FALSE(rig.playback.SetParams(0, &env.unknown, { rig.files[0].get() }));
}

TEST(PlaybackLayer, FrameStepsAnswerTryAgainWhileTheLastStepIsNotShown)
{
    PlaybackEnvironment env;
    PlaybackRig rig(env);
    ASSERT_TRUE(rig.Start(FileBegin(30)));
    // The first call enters single frame mode and asks for one step, which is made only when the
    // clock moves.
    ASSERT_TRUE(rig.playback.Frame());
    EXPECT_TRUE(rig.playback.IsFrame());
    // The step has not been made yet.
    EXPECT_FALSE(rig.playback.Frame());
    EXPECT_EQ(Base::Error::GetLastError().module, Tambrel::kErrorFrameModule);
    EXPECT_EQ(Base::Error::GetLastError().code, Tambrel::kErrorFrameBusy);
    rig.clock->Step(40);
    // Each try is a real request: the one that succeeds has already asked for the next step, so
    // the clock must move again before another can be accepted.
    ASSERT_TRUE(WaitFor([&] { return rig.playback.Frame(); }));
    // The test hook: the next two answers are {54, 31}.
    rig.clock->Step(40);
    Tambrel::SetFrameBusyAnswersForTesting(2);
    EXPECT_FALSE(rig.playback.Frame());
    EXPECT_FALSE(rig.playback.Frame());
    ASSERT_TRUE(WaitFor([&] { return rig.playback.Frame(); }));
    // Stepping does not run the time on its own.
    const std::time_t osd = rig.playback.GetOSDTime();
    for (int i = 0; i < 50; ++i) {
        rig.clock->Step(40);
    }
    // Fifty steps are two seconds, which normal playback would add in full. The one second allowed
    // covers a pending step that crosses into the next second.
    EXPECT_LE(rig.playback.GetOSDTime(), osd + 1);
}

TEST(PlaybackLayer, TheDeviceGoingOfflineEndsThePlaybackWithCode7)
{
    PlaybackEnvironment env;
    PlaybackRig rig(env);
    ASSERT_TRUE(rig.Start(FileBegin(30)));
    // Moves the simulated site's time, which is separate from the manual clock that paces the
    // playback. The next step then lets the playback meet the offline device.
    simsite::Clock::fix(pwtest::kSiteMs + 101000); // past the scripted offline of R
    rig.clock->Step(40, std::chrono::milliseconds(200)); // the thread ends: it waits no more
    ASSERT_TRUE(WaitFor([&] { return rig.recorder.HasPlaybackCode(Tambrel::kPlayStreamLost); }));
    EXPECT_EQ(rig.recorder.playback.back().iSecondErrorCode, Tambrel::kErrorDeviceOffline);
    EXPECT_FALSE(rig.playback.IsPlaybacking());
    // Starting again fails the same way, asynchronously.
    rig.recorder.playback.clear();
    Tambrel::PlaybackParam param;
    param.tmStart = FileBegin(30);
    // The call still answers true, because the loss is told only to the observer. The codes go
    // straight from start requested to stream lost, with no stream start between them.
    ASSERT_TRUE(rig.playback.StartSequencePlayback(param, true));
    ASSERT_TRUE(WaitFor([&] { return rig.recorder.HasPlaybackCode(Tambrel::kPlayStreamLost); }));
    EXPECT_EQ(rig.recorder.PlaybackCodes(), (std::vector<int> { Tambrel::kPlayStartRequested, Tambrel::kPlayStreamLost }));
}

} // namespace
