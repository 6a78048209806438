// The alarm pop-up's temperature chart with the client logged in to the
// service of the test process: D1's point rule alarms on the hot spot while
// the service stores its temperatures, the alarm reaches the alarm model by
// its push, and the pop-up's worker reads the rule's names from the device
// and the rule's history from the service, so the red curve is drawn.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QThreadPool>
#include <QtGui/QImage>

#include "platform/Caddon/Control.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/RuleStats.h"
#include "platform/SimSite/Site.h"
#include "src/Calvia/FW/alarms/AlarmModel.h"
#include "src/Calvia/FW/alarms/AlarmPopupDlg.h"
#include "src/Calvia/FW/alarms/AlarmSortFilterModel.h"
#include "src/Calvia/FW/temperature/data/SequenceChart.h"
#include "src/Calvia/FW/temperature/data/TempDataManager.h"
#include "src/Calvia/FW/utilities/AlarmConfig.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

#include "ui_AlarmPopupDlg.h"

namespace {

using clientframework::AlarmPopupDlg;
using clientframework::CAlarmModel;
using clientframework::SequenceChart;

// D1's point rule sits on the hot spot, above this alarm value from second 3
// to second 7 of each 20 s period.
constexpr double kAlarmValue = 63.5;
constexpr std::int64_t kPeriodMs = 20000;

// How many pixels of the picture are near pure red.
int redPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 200 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
        }
    return n;
}

class AlarmChartServiceTest : public devframe::DeviceFrameTest {
protected:
    void SetUp() override
    {
        DeviceFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        // Only D1's point rule alarms, at a value its hot spot crosses.
        QFile in(QString::fromUtf8(ATELON_DEMO_SITE));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QJsonObject site = QJsonDocument::fromJson(in.readAll()).object();
        QJsonArray devices = site.value("devices").toArray();
        QJsonObject d1 = devices[0].toObject();
        ASSERT_EQ(d1.value("id").toString(), "D1");
        QJsonArray channels = d1.value("channels").toArray();
        QJsonObject channel = channels[0].toObject();
        QJsonArray rules;
        for (int id = 1; id <= 3; ++id)
            rules.append(QJsonObject{
                {"id", id}, {"condition", 0}, {"alert", 200.0}, {"alarm", kAlarmValue}, {"enabled", id == 1}});
        QJsonObject alarmRules = channel.value("alarmRules").toObject();
        alarmRules["1"] = rules;
        channel["alarmRules"] = alarmRules;
        channels[0] = channel;
        d1["channels"] = channels;
        devices[0] = d1;
        site["devices"] = devices;
        m_site = acceptance::makeTempFolder("alarm-chart-site") + "/site.json";
        std::ofstream(m_site, std::ios::binary | std::ios::trunc) << QJsonDocument(site).toJson().toStdString();
        ASSERT_TRUE(simsite::Site::instance().load(m_site));

        m_d1 = addSite("D1", true);
        if (!clientframework::CTempDataManager::Instance()) {
            clientframework::CTempDataManager::CreateInstance(nullptr);
            m_ownsManager = true;
        }
        // The pop-up plays no video of its own in this test.
        clientframework::CAlarmConfig::Instance()->setConfig({});
        m_model = std::make_unique<CAlarmModel>(nullptr);
        m_proxy = std::make_unique<clientframework::AlarmSortFilterModel>(nullptr);
        m_proxy->setSourceModel(m_model.get());
        settle();
    }
    void TearDown() override
    {
        m_popup.reset();
        QThreadPool::globalInstance()->waitForDone();
        settle();
        m_proxy.reset();
        m_model.reset();
        if (m_ownsManager)
            clientframework::CTempDataManager::DeleteInstance();
        DeviceFrameTest::TearDown();
    }

    // The site seconds from..to of the period starting at `periodStart`.
    static void tick(std::int64_t periodStart, int from, int to)
    {
        for (int s = from; s <= to; ++s) {
            caddon::control::setClockMs(periodStart + s * 1000LL);
            caddon::control::runSiteTick();
        }
    }

    AlarmPopupDlg& popup()
    {
        if (!m_popup) {
            m_popup = std::make_unique<AlarmPopupDlg>(m_proxy.get(), nullptr);
            m_popup->setAlarmModel(m_model.get());
        }
        return *m_popup;
    }
    SequenceChart& chart() { return *popup().formForTesting()->widgetChart; }

    std::string m_site;
    std::string m_d1;
    bool m_ownsManager = false;
    std::unique_ptr<CAlarmModel> m_model;
    std::unique_ptr<clientframework::AlarmSortFilterModel> m_proxy;
    std::unique_ptr<AlarmPopupDlg> m_popup;
};

TEST_F(AlarmChartServiceTest, ARealAlarmsChartDrawsTheStoredTemperaturesOfItsRuleInRed)
{
    ASSERT_TRUE(systemConfig()->setEnableTempSave(true));
    ASSERT_TRUE(systemConfig()->setTempDataSaveInterval(1));
    ASSERT_TRUE(systemConfig()->save());

    // A period of stored samples before the alarm, then the crossing.
    const std::int64_t start = (simsite::Clock::nowMs() / kPeriodMs + 1) * kPeriodMs;
    tick(start, 0, 19);
    tick(start + kPeriodMs, 0, 10);
    ASSERT_TRUE(waitUntil([&] { return m_model->rowCount() > 0; })) << "no alarm of D1 reached the model";
    const QModelIndex row = m_proxy->index(0, 1);
    ASSERT_FALSE(row.data(264).toString().isEmpty());

    popup().resize(960, 736);
    popup().showAlarmIndex(row);
    ASSERT_TRUE(waitUntil([&] { return chart().seriesCounts().count("FIRST") != 0; }))
        << "the pop-up's chart got no curve";
    EXPECT_EQ(chart().seriesColors().at("FIRST"), 0xFF0000);
    // Every stored second of the window up to the axis's end: the period
    // before and the seconds of this one.
    EXPECT_GE(chart().seriesCounts().at("FIRST"), 25);
    EXPECT_EQ(chart().seriesVisibility().at("FIRST"), 1);
    EXPECT_EQ(chart().seriesCounts().count("SECOND"), 0u);

    // And it is drawn (the chart redraws a moment after the last change):
    // red pixels in the chart.
    ASSERT_TRUE(waitUntil([&] {
        const std::vector<std::string>& keys = chart().drawnKeysForTesting();
        return std::find(keys.begin(), keys.end(), "FIRST") != keys.end();
    }));
    settle();
    const QImage drawn = chart().grab().toImage();
    EXPECT_GT(redPixels(drawn), 50);
}

// With samples stored a minute or two minutes apart (raw samples, then
// minute buckets for the longer window), the curve still passes through
// each alarm: its point at the alarm's second holds the value the alarm was
// raised on.
TEST_F(AlarmChartServiceTest, TheCurveOfAnAlarmBetweenStoredSamplesPassesThroughItsValue)
{
    const simsite::Site::DeviceRef d1 = simsite::Site::instance().deviceById("D1");
    ASSERT_TRUE(d1 && d1->channel(1));
    const simsite::Rule* rule = simsite::ruleById(*d1->channel(1), 1, 1);
    ASSERT_TRUE(rule);
    for (const int interval : { 60, 120 }) {
        SCOPED_TRACE(interval);
        ASSERT_TRUE(systemConfig()->setEnableTempSave(true));
        ASSERT_TRUE(systemConfig()->setTempDataSaveInterval(interval));
        ASSERT_TRUE(systemConfig()->save());

        const std::int64_t start = (simsite::Clock::nowMs() / kPeriodMs + 1) * kPeriodMs;
        const qint64 alarmTime = start / 1000 + 3;
        tick(start, 0, 10);
        QModelIndex row;
        ASSERT_TRUE(waitUntil([&] {
            for (int r = 0; r < m_proxy->rowCount(); ++r)
                if (m_proxy->index(r, 1).data(262).toLongLong() == alarmTime)
                    row = m_proxy->index(r, 1);
            return row.isValid();
        })) << "no alarm of D1 at its crossing reached the model";

        popup().resize(960, 736);
        popup().showAlarmIndex(row);
        const double chartTime = SequenceChart::chartTimeOf(static_cast<double>(alarmTime));
        std::size_t at = 0;
        ASSERT_TRUE(waitUntil([&] {
            const auto times = chart().seriesTimes().find("FIRST");
            if (times == chart().seriesTimes().end())
                return false;
            const auto found = std::find(times->second.begin(), times->second.end(), chartTime);
            at = static_cast<std::size_t>(found - times->second.begin());
            return found != times->second.end();
        })) << "no point of the curve at the alarm's second";
        const std::vector<double>& values = chart().seriesValues().at("FIRST");
        ASSERT_LT(at, values.size());
        // The point rule's maximum at that second, which the alarm compared;
        // the curve and the alarm's detail show it to a tenth of a degree.
        const double raised = simsite::ruleStatistics(*d1->channel(1), *rule, alarmTime * 1000).max;
        EXPECT_GE(raised, kAlarmValue);
        EXPECT_NEAR(values[at], std::round(raised * 10.0) / 10.0, 1e-4);
    }
}

} // namespace
