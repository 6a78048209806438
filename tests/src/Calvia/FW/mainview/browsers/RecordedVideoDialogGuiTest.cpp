// The recorded-video dialog: the player it starts, finds and ends, one at a
// time; the history query's failure notice; the pushed history turned into
// the curve's points; and the process calls under it.

#include <csignal>

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include "platform/Base/LaunchApp.h"
#include "platform/os/ProcessWindow.h"
#include "src/Calvia/FW/mainview/VedioChartWidget.h"
#include "src/Calvia/FW/temperature/data/VedioSequenceChart.h"

using namespace clientframework;

namespace {

// Running: signalable and not a zombie waiting for its reaper.
bool alive(qint64 pid)
{
    // kill() with signal 0 sends nothing and only tells whether the process can be signalled. Zero
    // and negative numbers are sorted out first, since kill() takes them for process groups or for
    // every process.
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) != 0)
        return false;
    // The line reads like "123 (sleep) S ...", with the state two characters after the closing
    // bracket. The name may itself contain brackets and blanks, so the last ')' counts. A file
    // that cannot be opened, or a line cut short, is taken as still running.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close < 0 || close + 2 >= line.size() || line.at(close + 2) != 'Z';
}

// Waits up to two seconds for the process to go.
bool ends(qint64 pid)
{
    QElapsedTimer timer;
    timer.start();
    while (alive(pid) && timer.elapsed() < 2000)
        QThread::msleep(10);
    // Asked once more, so a process that went during the last pause still counts as ended. A
    // zombie counts as ended too.
    return !alive(pid);
}

// A harmless process in place of the player: it runs long enough for the checks and would end by
// itself after 60 seconds. The texts and numbers come back in the curve key and the notice.
VedioOpenParam sleeper()
{
    VedioOpenParam param;
    param.program = QStringLiteral("/bin/sleep");
    param.arguments = QStringList { QStringLiteral("60") };
    param.cameraId = "{cam}";
    param.cameraText = "Gate 1";
    param.deviceGuid = "{dev}";
    param.begin = 1700000000;
    param.end = 1700000099;
    param.channelNo = 2;
    return param;
}

class RecordedVideoDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A short wait, so that the cases without a window fail quickly. TearDown puts back 150
        // and 10, as the setting is static and outlives the dialog.
        VedioChartWidget::SetWindowWaitForTesting(5, 1);
        // Every started process shows window 77 of its own.
        VedioChartWidget::SetWindowFinderForTesting(
            [this](qint64) { return windowShown ? 77u : 0u; }, [this](quint32) { return owner; });
    }
    void TearDown() override
    {
        VedioChartWidget::SetWindowWaitForTesting(150, 10);
        VedioChartWidget::SetWindowFinderForTesting({}, {});
    }
    bool windowShown = true;
    // Reported as the owning process of whatever window is asked about. The launch hooks set it to
    // the started process, or to another number to make the window a foreign one.
    qint64 owner = 0;
};

} // namespace

TEST_F(RecordedVideoDialogTest, OnePlayerRunsAtATimeAndCloseEndsIt)
{
    VedioChartWidget dialog;
    EXPECT_EQ(dialog.chart()->updateMode(), VedioSequenceChart::kModeTimer);
    EXPECT_NE(dialog.chart()->controlBar(), nullptr);
    // Connected before the opening, because the notice is already counted right after
    // OpenRecording() returns.
    QSignalSpy noData(&dialog, &VedioChartWidget::signalSerachTempFail);

    // The window found must belong to the started process.
    Base::ProcessUtil::SetLaunchEmbeddedAppForTesting([this](const QString& p, const QStringList& a, qint64& pid) {
        // The hook takes itself out first, so that the launch below starts a real process instead
        // of coming back here. It thus serves one launch and has to be set again for the second
        // opening.
        Base::ProcessUtil::SetLaunchEmbeddedAppForTesting({});
        Base::ProcessUtil::ProcessHandle handle;
        const bool ok = Base::ProcessUtil::LaunchEmbeddedApp(p, a, false, false, true, handle);
        pid = handle.pid;
        // The id is known only now, and the dialog looks for the window after the launch, so the
        // owner is set in time.
        owner = pid;
        return ok;
    });
    ASSERT_TRUE(dialog.OpenRecording(sleeper()));
    const qint64 first = dialog.playerProcessId();
    EXPECT_TRUE(alive(first));
    EXPECT_EQ(dialog.playerWindow(), 77u);
    EXPECT_EQ(dialog.curveKey(), "{dev}#Z#E#T#2#Z#E#T#3#Z#E#T#Temp.");
    // Without the temperature service the history is not found: one notice
    // naming the camera, the rule and the period.
    ASSERT_EQ(noData.count(), 1);
    const QString text = noData.at(0).at(0).toString();
    EXPECT_TRUE(text.startsWith("NoDataFoundthDqgAmg: Gate 1 - Temp. - ")) << text.toStdString();
    // The expected end is formatted by the same local-time conversion, so the check does not
    // depend on the time zone of the machine.
    EXPECT_TRUE(text.endsWith(" - " + QDateTime::fromSecsSinceEpoch(1700000099).toString(Qt::ISODate)));

    // A second opening ends the first player before starting its own.
    Base::ProcessUtil::SetLaunchEmbeddedAppForTesting([this](const QString& p, const QStringList& a, qint64& pid) {
        Base::ProcessUtil::SetLaunchEmbeddedAppForTesting({});
        Base::ProcessUtil::ProcessHandle handle;
        const bool ok = Base::ProcessUtil::LaunchEmbeddedApp(p, a, false, false, true, handle);
        pid = handle.pid;
        owner = pid;
        return ok;
    });
    ASSERT_TRUE(dialog.OpenRecording(sleeper()));
    const qint64 second = dialog.playerProcessId();
    EXPECT_NE(second, first);
    // The first player is ended by the second OpenRecording() itself; the test does not close the
    // dialog in between.
    EXPECT_TRUE(ends(first));
    EXPECT_TRUE(alive(second));

    dialog.OnCloseClicked();
    EXPECT_EQ(dialog.playerProcessId(), -1);
    EXPECT_TRUE(ends(second));
    // A player already gone leaves the dialog closable.
    dialog.OnCloseClicked();
}

TEST_F(RecordedVideoDialogTest, APlayerWithoutItsWindowInTimeFails)
{
    VedioChartWidget dialog;
    // First no window turns up at all; then one does, but it belongs to process pid + 1. Either
    // way the opening has to fail.
    const struct {
        bool shown;
        bool ownWindow;
    } cases[] = { { false, true }, { true, false } };
    for (const auto& c : cases) {
        windowShown = c.shown;
        qint64 started = 0;
        Base::ProcessUtil::SetLaunchEmbeddedAppForTesting([&](const QString& p, const QStringList& a, qint64& pid) {
            Base::ProcessUtil::SetLaunchEmbeddedAppForTesting({});
            Base::ProcessUtil::ProcessHandle handle;
            const bool ok = Base::ProcessUtil::LaunchEmbeddedApp(p, a, false, false, true, handle);
            pid = started = handle.pid;
            owner = c.ownWindow ? pid : pid + 1;
            return ok;
        });
        EXPECT_FALSE(dialog.OpenRecording(sleeper()));
        // A failed opening leaves the started process running, and the dialog still knows it:
        // ending it is up to the caller, through KillPlayer().
        EXPECT_TRUE(alive(started));
        // What the recording page does then.
        dialog.KillPlayer();
        EXPECT_TRUE(ends(started));
    }
    Base::ProcessUtil::SetLaunchEmbeddedAppForTesting(
        [](const QString&, const QStringList&, qint64&) { return false; });
    EXPECT_FALSE(dialog.OpenRecording(sleeper())) << "a player that does not start";
    Base::ProcessUtil::SetLaunchEmbeddedAppForTesting({});
}

TEST_F(RecordedVideoDialogTest, PushedHistoryBecomesTheCurvesPoints)
{
    VedioChartWidget dialog;
    // A player in name only: the id lies above the highest one Linux gives out, and owner is set
    // to match so that the window is accepted.
    Base::ProcessUtil::SetLaunchEmbeddedAppForTesting([this](const QString&, const QStringList&, qint64& pid) {
        pid = owner = 999999999; // never signalled: no such process
        return true;
    });
    ASSERT_TRUE(dialog.OpenRecording(sleeper()));
    Base::ProcessUtil::SetLaunchEmbeddedAppForTesting({});
    auto record = [](std::int64_t ms, std::vector<RealtimeTempItem> items) {
        RealtimeRuleTemp r;
        r.timeMs = ms;
        r.items = std::move(items);
        return r;
    };
    // In the first record 20.0 is passed over because its last field is 0, 21.5 is taken, and 99.0
    // comes too late, as the first valid item wins. The second and third record share a time, so
    // 31.0 replaces 30.0. That leaves three times but two values.
    dialog.AddHistoryTempData(0,
        {
            record(1700000000000, { { 20.0f, 3, 0 }, { 21.5f, 3, 1 }, { 99.0f, 3, 1 } }),
            record(1700000001000, { { 30.0f, 3, 1 } }),
            record(1700000001000, { { 31.0f, 3, 1 } }), // the same time: the later one
            record(1700000002000, { { 40.0f, 3, 0 } }), // no valid item: a time only
        });
    const VedioSequenceChart& chart = *dialog.chart();
    EXPECT_EQ(chart.sampleCount(), 3);
    const VedioSequenceChart::Series& series = chart.series().at(dialog.curveKey());
    EXPECT_EQ(series.values, (std::vector<double> { 21.5, 31.0 }));
    // Closing also empties the curve. The reference stays usable, since the chart belongs to the
    // dialog, which is still there.
    dialog.OnCloseClicked();
    EXPECT_TRUE(chart.series().empty());
}

TEST(ProcessUtilTest, AnEmbeddedStartGivesTheIdThatEndsIt)
{
    Base::ProcessUtil::ProcessHandle handle;
    // A failed start has to leave an id of 0 in the handle, a number that KillProcessById()
    // refuses below.
    EXPECT_FALSE(Base::ProcessUtil::LaunchEmbeddedApp("/nonexistent/player", {}, false, false, true, handle));
    EXPECT_EQ(Base::ProcessUtil::GetProcId(handle), 0);
    ASSERT_TRUE(Base::ProcessUtil::LaunchEmbeddedApp("/bin/sleep", { "60" }, false, false, true, handle));
    const qint64 pid = Base::ProcessUtil::GetProcId(handle);
    EXPECT_TRUE(alive(pid));
    EXPECT_TRUE(Base::ProcessUtil::KillProcessById(pid, 0, true, 2000));
    EXPECT_TRUE(ends(pid));
    EXPECT_FALSE(Base::ProcessUtil::KillProcessById(0, 0, false));
    EXPECT_FALSE(Base::ProcessUtil::KillProcessById(-1, 0, false)) << "never every process";
    EXPECT_EQ(os::FindWindowOfProcess(0), 0u);
    EXPECT_EQ(os::ProcessOfWindow(0), 0);
}
