// The temperature chart around an alarm: its window and axis by the storage
// interval, the worker's camera and rule names, and what the drawing puts
// into the chart (curves, labels, samples past the axis).

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "platform/ChartDirector/XYChart.h"
#include "platform/Quarrin/DeviceUserIDManager.h"
#include "src/Calvia/FW/alarms/ThreadReadTempDates.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/temperature/data/ChartDirectorImplementor.h"
#include "src/Calvia/FW/temperature/data/SequenceChart.h"
#include "tests/platform/Quarrin/ScriptedGroups.h"
#include "tests/src/Calvia/FW/alarms/AlarmViewFixture.h"
#include "tests/src/Calvia/FW/playwindow/PlayWindowFixture.h"

namespace {

using clientframework::AlarmChartWindow;
using clientframework::AlarmTempRequest;
using clientframework::SequenceChart;
using clientframework::ThreadReadTempDates;
namespace sg = scriptedgroups;

// Checks the way from an alarm to its temperature chart in three stages. The camera's kind and the
// storage interval pick a window and a step, from which the time axis is built. A worker then
// finds the camera, the rule names and the samples, and reports by a signal. Last, the drawing
// takes a worker and a camera and fills a SequenceChart; its tests plant the worker's result with
// give() instead of reading one. System options, scripted groups and device logins are shared by
// the whole process, so tests set what they need and put groups and logins back.
constexpr std::int64_t kAlarm = 1718000000;

clientframework::CSystemConfig* systemConfig()
{
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    return holder ? holder->getSystemConfig() : nullptr;
}

TEST(AlarmChartWindow, FollowsTheStorageIntervalOfTheCamerasKind)
{
    struct Case {
        int category;
        // The limits belong to the shorter window: 60000 and 60 still give the first window, 60001
        // and 61 the next. A pyrometer's limits are a thousand times the camera's.
        std::int64_t interval;
        int window;
        int step;
        std::size_t points;
        int lastOffset; // of the last axis time from the alarm
    };
    // The axis runs in steps from the window's start and stops before 30 s after the alarm for a
    // pyrometer, 60 s for the rest. A pyrometer at 600001: 7200 + 30 = 7230 s in steps of 12 gives
    // 603 points, the last at -7200 + 602 * 12 = 24. A camera at 601: 86460 s in steps of 144
    // gives 601 points, the last exactly at the alarm.
    const Case cases[] = {
        { 1, 60000, 300, 1, 330, 29 }, // pyrometer: 300 s before to 29 s after
        { 1, 60001, 1800, 2, 915, 28 }, { 1, 600000, 1800, 2, 915, 28 }, { 1, 600001, 7200, 12, 603, 24 },
        { 0, 60, 600, 1, 660, 59 }, { 0, 61, 7200, 12, 605, 48 }, { 0, 120, 7200, 12, 605, 48 },
        { 0, 600, 7200, 12, 605, 48 }, { 0, 601, 86400, 144, 601, 0 }, { 0, 1000, 86400, 144, 601, 0 },
        { 7, 1, 600, 1, 660, 59 }, // any other kind reads as a camera
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.category << " " << c.interval);
        const AlarmChartWindow w = clientframework::alarmChartWindowOf(c.category, c.interval);
        EXPECT_EQ(w.window, c.window);
        EXPECT_EQ(w.step, c.step);
        const std::vector<double> axis
            = clientframework::alarmChartAxis(kAlarm, w, clientframework::alarmChartTail(c.category));
        ASSERT_EQ(axis.size(), c.points);
        EXPECT_EQ(axis.front(), static_cast<double>(kAlarm - c.window));
        EXPECT_EQ(axis.back(), static_cast<double>(kAlarm + c.lastOffset));
    }
    // A window without a step has to give an empty axis, as adding 0 would never reach the end.
    EXPECT_TRUE(clientframework::alarmChartAxis(kAlarm, {}, 60).empty());
}

TEST(AlarmChartWindow, ReadsTheSystemOptionsOfTheCategory)
{
    clientframework::CSystemConfig* config = systemConfig();
    ASSERT_NE(config, nullptr);
    ASSERT_TRUE(config->setTempDataSaveInterval(120));
    ASSERT_TRUE(config->setPyrometerTempSaveInterval(600000));
    EXPECT_EQ(clientframework::getAlarmChartWindow(0).window, 7200);
    EXPECT_EQ(clientframework::getAlarmChartWindow(1).window, 1800);
    EXPECT_EQ(clientframework::getAlarmChartWindow(1).step, 2);
    // Changed between two calls to show that the window follows the option at each call and is not
    // remembered.
    ASSERT_TRUE(config->setTempDataSaveInterval(60));
    EXPECT_EQ(clientframework::getAlarmChartWindow(0).step, 1);
}

TEST(AlarmChartWorker, TheCurveIsTheAlarmsMeasuredItem)
{
    const std::vector<double> max { 50, 61.5, 70 };
    const std::vector<double> min { 20, 21, 30.5 };
    const std::vector<double> avg { 30, 40, 50 };
    // Types 0 and 4 both take the maximum. Type 3 is maximum minus minimum, sample by sample: 50 -
    // 20 = 30, 61.5 - 21 = 40.5, 70 - 30.5 = 39.5. The types tried outside 0 to 4 give no curve.
    const struct {
        int type;
        std::vector<double> curve;
    } cases[] = {
        { 0, max },
        { 1, min },
        { 2, avg },
        { 3, { 30, 40.5, 39.5 } },
        { 4, max },
        { 5, {} },
        { -1, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThreadReadTempDates::valuesOfType(c.type, max, min, avg), c.curve) << c.type;
}

TEST(AlarmChartWorker, FindsTheFirstOfSeveralLinkedCameras)
{
    sg::install();
    sg::setGroups({ sg::group("{G1}", "One", 0, "ab") });
    struct Case {
        const char* cameras;
        std::vector<std::string> names; // rule 0 needs no device: "G" once the camera is found
    };
    // Empty parts are skipped, so ##b##a leads to b. After that only the first GUID counts: zz##a
    // finds nothing, though a exists.
    const Case cases[] = {
        { "a", { "G" } },
        { "a##b", { "G" } }, // the whole text is no camera; its first GUID is
        { "##b##a", { "G" } },
        { "zz##a", {} },
        { "##", {} },
        { "", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cameras);
        ThreadReadTempDates worker;
        AlarmTempRequest request;
        request.tmAlarm = kAlarm;
        request.strCameraGuid = QString::fromLatin1(c.cameras);
        worker.setRequest(request);
        QSignalSpy finished(&worker, &ThreadReadTempDates::signalFinished);
        worker.run();
        // The spy waits only for signals sent after this call. As run() has already returned, the
        // worker must report through the event loop and not from inside run().
        ASSERT_TRUE(finished.wait(2000));
        EXPECT_EQ(finished.count(), 1);
        EXPECT_EQ(worker.getRuleNames(), c.names);
        EXPECT_TRUE(worker.getSeries().times1.empty()); // no temperature manager here
    }
    sg::uninstall();
}

TEST(AlarmChartWorker, AsksTheCamerasDeviceForTheRuleNames)
{
    // Camera "t" is channel 1 of the small site's thermal device A, whose
    // preset 1 holds rule 1 "P1" only.
    pwtest::Environment site;
    sg::install();
    quarrin::GroupRecord g = sg::group("{G1}", "One", 0);
    quarrin::GroupElementRecord camera = sg::camera("t", "Gate", 0);
    camera.groupGuid = "{G1}";
    camera.deviceGuid = "dev-a";
    camera.resourceGuid = "ch-a1";
    camera.resourceNo = 1;
    g.elements.push_back(camera);
    sg::setGroups({ g });
    struct Case {
        const char* name;
        int login;
        int rule;
        int rule2;
        std::vector<std::string> names;
    };
    // The device is asked only when the first rule is not 0. It knows rule 1 alone, so rule 5 adds
    // no second name and rule 7 gives none at all; with a login of -1 there is no device to ask.
    // Rule 0 gives G even then, and the second rule beside it adds no name.
    const Case cases[] = {
        { "one rule", 1001, 1, 0, { "P1" } },
        { "a second rule the device lacks", 1001, 1, 5, { "P1" } }, // only the red curve can come
        { "no rule the device knows", 1001, 7, 0, {} }, { "the device not logged in", -1, 1, 0, {} },
        { "rule 0", -1, 0, 1, { "G" } }, // without asking the device
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quarrin::CDeviceUserIDManager::Instance().SetDeviceUserID("dev-a", c.login);
        ThreadReadTempDates worker;
        AlarmTempRequest request;
        request.tmAlarm = kAlarm;
        request.iPresetNo = 1;
        request.iRuleID = c.rule;
        request.iRuleID2 = c.rule2;
        request.strCameraGuid = QStringLiteral("t");
        worker.setRequest(request);
        QSignalSpy finished(&worker, &ThreadReadTempDates::signalFinished);
        worker.run();
        ASSERT_TRUE(finished.wait(2000));
        EXPECT_EQ(worker.getRuleNames(), c.names);
    }
    quarrin::CDeviceUserIDManager::Instance().SetDeviceUserID("dev-a", -1);
    sg::uninstall();
}

TEST(AlarmChartWorker, ReportsOnTheCallersThreadAndIsFreedByTheDeferredDeletion)
{
    sg::install();
    sg::setGroups({ sg::group("{G1}", "One", 0, "a") });
    QObject receiver;
    int calls = 0;
    bool onGuiThread = false;
    AlarmTempRequest request;
    request.strCameraGuid = QStringLiteral("a");
    // The callback is tied to receiver, which lives on this thread, so it runs here although the
    // read runs in the pool.
    ThreadReadTempDates* worker = ThreadReadTempDates::start(request, &receiver, [&] {
        ++calls;
        onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    // The worker still exists here: its deletion is deferred and needs events that have not run
    // yet. The pointer turns null once it is gone.
    QPointer<ThreadReadTempDates> alive(worker);
    QThreadPool::globalInstance()->waitForDone(5000);
    for (int i = 0; i < 50 && alive; ++i) {
        QCoreApplication::processEvents();
        // processEvents() does not deliver deferred deletions when called outside a running event
        // loop, so they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onGuiThread);
    EXPECT_TRUE(alive.isNull());
    sg::uninstall();
}

class AlarmChartDrawing : public testing::Test {
protected:
    // Fixes the two axes the tests count on: 660 points for a camera and 330 for a pyrometer.
    void SetUp() override
    {
        ASSERT_NE(systemConfig(), nullptr);
        ASSERT_TRUE(systemConfig()->setTempDataSaveInterval(60));
        ASSERT_TRUE(systemConfig()->setPyrometerTempSaveInterval(60000));
    }

    // A worker whose read gave these samples (values: 1, 2, 3, ...).
    static void give(ThreadReadTempDates& worker, const AlarmTempRequest& request, const std::vector<double>& times1,
        const std::vector<double>& times2, const std::vector<std::string>& names)
    {
        // The first series has values from 1 and the second from 10, so a value left in the chart
        // tells which sample of which series it was.
        ThreadReadTempDates::Series s;
        s.times1 = times1;
        s.times2 = times2;
        for (std::size_t i = 0; i < times1.size(); ++i)
            s.values1.push_back(static_cast<double>(i + 1));
        for (std::size_t i = 0; i < times2.size(); ++i)
            s.values2.push_back(static_cast<double>(i + 10));
        worker.setRequest(request);
        worker.setResultForTesting(s, names);
    }
    // Returns the key itself in brackets, so a label shows which text the drawing asked for.
    static QString keyAsText(const char* key) { return QString::fromLatin1("[%1]").arg(QLatin1String(key)); }
    bool draw(SequenceChart& chart, const ThreadReadTempDates& worker, orvo7731::ICamera* camera)
    {
        return clientframework::drawAlarmTempChart(&chart, worker, camera, keyAsText);
    }

    SequenceChart m_chart;
    alarmview::Camera m_camera { "cam", "Gate", 0 };
    // The last value is the camera's kind: 1 selects the pyrometer axis, 0 the camera's.
    alarmview::Camera m_pyrometer { "pyro", "Furnace", 1 };
};

TEST_F(AlarmChartDrawing, TwoRulesGiveARedAndABlueCurveLabelledByRuleAndItem)
{
    struct Case {
        int type;
        const char* item;
    };
    const Case cases[] = {
        { 0, "[TheHighTemperatureuIEkCsoA]" },
        { 1, "[TheLowTemperatureDHmGCtpx]" },
        { 2, "[TheAverageTemperatureLrWRIyq]" },
        { 3, "[TemperatureDifference00JE80UA]" },
        { 4, "[TheHighTemperatureuIEkCsoA]" },
        { 9, "" },
    };
    // All cases draw into the same chart, so each draw must replace the curves and labels of the
    // one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ThreadReadTempDates worker;
        AlarmTempRequest request;
        request.tmAlarm = kAlarm;
        request.iRuleID = 2;
        request.iRuleID2 = 3;
        request.iTempAlarmType = c.type;
        give(worker, request, { kAlarm - 5.0, kAlarm - 4.0 }, { kAlarm - 3.0 }, { "Area1", "Line1" });
        ASSERT_TRUE(draw(m_chart, worker, &m_camera));
        EXPECT_EQ(m_chart.timeAxis().size(), 660u);
        ASSERT_EQ(m_chart.seriesTimes().count("FIRST"), 1u);
        ASSERT_EQ(m_chart.seriesTimes().count("SECOND"), 1u);
        EXPECT_EQ(m_chart.seriesColors().at("FIRST"), 0xFF0000);
        EXPECT_EQ(m_chart.seriesColors().at("SECOND"), 0x0000FF);
        EXPECT_EQ(m_chart.seriesValues().at("FIRST"), (std::vector<double> { 1, 2 }));
        EXPECT_EQ(m_chart.seriesValues().at("SECOND"), (std::vector<double> { 10 }));
        EXPECT_EQ(m_chart.seriesVisibility().at("FIRST"), 1);
        const auto& first = m_chart.seriesTimeRanges().at("FIRST");
        EXPECT_EQ(first.title, "Gate");
        // The label is the rule's name followed by the item's text. For the unknown type 9 it is
        // empty altogether, without even the rule's name.
        EXPECT_EQ(first.label, *c.item ? std::string("Area1") + c.item : std::string());
        EXPECT_EQ(m_chart.seriesTimeRanges().at("SECOND").label, *c.item ? std::string("Line1") + c.item : "");
    }
}

// The alarm charts label their time axis alike from end to end; a chart
// that keeps the full table shows its first label in bold.
TEST_F(AlarmChartDrawing, TheTimeLabelsOfAnAlarmChartReadAlike)
{
    for (const bool uniform : { false, true }) {
        SCOPED_TRACE(uniform ? "alarm chart" : "full table");
        SequenceChart chart;
        chart.resize(900, 300);
        // The chart must be shown, as the labels are read from the picture it really draws.
        chart.show();
        chart.setUniformTimeLabels(uniform);
        ThreadReadTempDates worker;
        AlarmTempRequest request;
        request.tmAlarm = kAlarm;
        request.iRuleID = 2;
        std::vector<double> times;
        for (int s = -600; s < 60; s += 5)
            times.push_back(static_cast<double>(kAlarm + s));
        give(worker, request, times, {}, { "Area1" });
        ASSERT_TRUE(draw(chart, worker, &m_camera));
        // Drawing happens later than the call, so wait, up to 500 times 10 ms, until a chart is
        // shown and the FIRST curve is in it.
        const auto drawn = [&] {
            const std::vector<std::string>& keys = chart.drawnKeysForTesting();
            return chart.viewer() && chart.viewer()->shownChart()
                && std::find(keys.begin(), keys.end(), "FIRST") != keys.end();
        };
        for (int i = 0; i < 500 && !drawn(); ++i)
            QTest::qWait(10);
        ASSERT_TRUE(chart.viewer() && chart.viewer()->shownChart());
        QStringList texts;
        for (const Chart::AxisLabel& label : chart.viewer()->shownChart()->xAxis()->labels())
            if (!label.text.empty())
                texts << QString::fromStdString(label.text);
        ASSERT_GE(texts.size(), 3);
        // <* opens a markup tag in ChartDirector text, so a label set in bold can be told by it.
        const bool marked
            = std::any_of(texts.cbegin(), texts.cend(), [](const QString& t) { return t.contains("<*"); });
        EXPECT_EQ(marked, !uniform) << texts.join(' ').toStdString();
        if (uniform) {
            // Equal length is the sign that all labels use the same format.
            for (const QString& t : texts)
                EXPECT_EQ(t.size(), texts.front().size()) << texts.join(' ').toStdString();
        }
    }
}

TEST_F(AlarmChartDrawing, ASecondCurveNeedsASecondRuleAndItsSamples)
{
    ThreadReadTempDates worker;
    AlarmTempRequest request;
    request.tmAlarm = kAlarm;
    request.iRuleID = 2;
    // Samples for the second series are there, but iRuleID2 is left unset, so no second curve may
    // appear.
    give(worker, request, { kAlarm - 5.0 }, { kAlarm - 3.0 }, { "Area1" });
    ASSERT_TRUE(draw(m_chart, worker, &m_camera));
    EXPECT_EQ(m_chart.seriesTimes().count("FIRST"), 1u);
    EXPECT_EQ(m_chart.seriesTimes().count("SECOND"), 0u);

    // Nothing read: the chart is emptied, no axis is set and no curve drawn.
    ThreadReadTempDates empty;
    give(empty, request, {}, {}, {});
    ASSERT_TRUE(draw(m_chart, empty, &m_camera));
    EXPECT_EQ(m_chart.seriesTimes().count("FIRST"), 0u);
    // The size is only compared with 660, the axis of the draw before, to show that it is gone.
    EXPECT_NE(m_chart.timeAxis().size(), 660u);
}

TEST_F(AlarmChartDrawing, SamplesAfterTheAxisEndAreLeftOut)
{
    // The history is read up to 60 s after the alarm; a pyrometer's axis
    // ends 29 s after it and a camera's 59 s after it.
    const std::vector<double> times { kAlarm - 10.0, kAlarm + 20.0, kAlarm + 29.0, kAlarm + 30.0, kAlarm + 59.0,
        kAlarm + 60.0 };
    AlarmTempRequest request;
    request.tmAlarm = kAlarm;
    request.iRuleID = 1;
    request.iRuleID2 = 2;
    {
        ThreadReadTempDates worker;
        give(worker, request, times, times, { "P1", "P2" });
        ASSERT_TRUE(draw(m_chart, worker, &m_pyrometer));
        EXPECT_EQ(m_chart.timeAxis().size(), 330u);
        // The pyrometer axis ends at +29, which still counts: samples at -10, +20 and +29 stay,
        // and those from +30 on go. Both series are cut alike.
        EXPECT_EQ(m_chart.seriesValues().at("FIRST"), (std::vector<double> { 1, 2, 3 }));
        EXPECT_EQ(m_chart.seriesValues().at("SECOND"), (std::vector<double> { 10, 11, 12 }));
        EXPECT_EQ(m_chart.seriesTimeRanges().at("FIRST").title, "Furnace");
    }
    {
        ThreadReadTempDates worker;
        give(worker, request, times, {}, { "P1", "P2" });
        ASSERT_TRUE(draw(m_chart, worker, &m_camera));
        // The camera's axis reaches +59, so only the sample at +60 falls out.
        EXPECT_EQ(m_chart.seriesValues().at("FIRST"), (std::vector<double> { 1, 2, 3, 4, 5 }));
    }
    {
        // Every sample after the end: no curve at all.
        ThreadReadTempDates worker;
        give(worker, request, { kAlarm + 40.0 }, {}, { "P1" });
        ASSERT_TRUE(draw(m_chart, worker, &m_pyrometer));
        EXPECT_EQ(m_chart.seriesTimes().count("FIRST"), 0u);
    }
}

TEST_F(AlarmChartDrawing, NeedsAChartAndACameraAndWithoutSystemOptionsDrawsOnAnEmptyAxis)
{
    ThreadReadTempDates worker;
    AlarmTempRequest request;
    request.tmAlarm = kAlarm;
    give(worker, request, { kAlarm - 1.0 }, {}, { "G" });
    EXPECT_FALSE(clientframework::drawAlarmTempChart(nullptr, worker, &m_camera, keyAsText));
    EXPECT_FALSE(draw(m_chart, worker, nullptr));
    EXPECT_EQ(m_chart.seriesTimes().count("FIRST"), 0u);
    EXPECT_TRUE(draw(m_chart, worker, &m_camera));
    EXPECT_EQ(m_chart.seriesTimeRanges().at("FIRST").label, "G[TheHighTemperatureuIEkCsoA]");
    ASSERT_EQ(m_chart.timeAxis().size(), 660u);

    // The options gone, the next alarm's drawing still empties the chart of
    // this alarm's curve and axis; what it read is drawn on an empty axis.
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    // The old options come back as the return value and must be put back, because the other tests
    // read them through the same holder.
    clientframework::CSystemConfig* options = holder->swapSystemConfigForTesting(nullptr);
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(clientframework::getAlarmChartWindow(0).step, 0);
    AlarmTempRequest next;
    next.tmAlarm = kAlarm + 100;
    ThreadReadTempDates nothing;
    give(nothing, next, {}, {}, {});
    // From here results go into locals and are checked only after the options are back in place.
    const bool drewNothing = draw(m_chart, nothing, &m_camera);
    const std::size_t curvesAfterNothing = m_chart.seriesTimes().count("FIRST");
    const std::vector<double> axisAfterNothing = m_chart.timeAxis();
    ThreadReadTempDates some;
    // kAlarm + 90 is 10 s before the next alarm. With no axis there is no end to cut at, so the
    // sample is drawn.
    give(some, next, { kAlarm + 90.0 }, {}, { "G" });
    const bool drewSome = draw(m_chart, some, &m_camera);
    const std::vector<double> axisAfterSome = m_chart.timeAxis();
    const std::size_t curvesAfterSome = m_chart.seriesTimes().count("FIRST");
    holder->swapSystemConfigForTesting(options);

    EXPECT_TRUE(drewNothing);
    EXPECT_EQ(curvesAfterNothing, 0u) << "the previous alarm's curve is gone";
    EXPECT_NE(axisAfterNothing.size(), 660u) << "and its axis with it";
    EXPECT_TRUE(drewSome);
    EXPECT_EQ(curvesAfterSome, 1u);
    EXPECT_EQ(axisAfterSome, axisAfterNothing) << "no axis of its own";
}

} // namespace
