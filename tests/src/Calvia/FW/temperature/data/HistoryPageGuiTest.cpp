// The temperature history page over a scripted service: the requests the
// form builds, the time axis, drawing the found curves with the legend,
// comparing two periods, the relay, the permission, the failure notices and
// the CSV export through the service's export folder.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/TemperatureJSONStruct.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Dorvane/Translations.h"
#include "platform/SimSite/Site.h"
#include "platform/orvo7731/IUserConfig.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/mainview/ExportDataDialog.h"
#include "src/Calvia/FW/temperature/data/DevRulerTreeModel.h"
#include "src/Calvia/FW/temperature/data/MainViewMuiltToTempSearchWidget.h"
#include "src/Calvia/FW/temperature/data/SequenceChart.h"
#include "src/Calvia/FW/temperature/data/TempDataManager.h"
#include "src/Calvia/FW/temperature/data/TempSearchWidget.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/CurveChartDrawing.h"
#include "ui_TempSearchWidget.h"
#include "tests/platform/Quarrin/ScriptedGroups.h"
#include "tests/platform/Vextor/ScriptedHttpClient.h"
#include "tests/src/Calvia/FW/temperature/data/WordTranslator.h"

using namespace clientframework;
namespace sg = scriptedgroups;
using vextortest::ScriptedHttpClient;
using vextortest::VextorSession;

namespace {

const std::string kD1 = "{5A1E0000-0000-4000-8000-000000000001}";

// Answers each permission question with the one flag. The fixture hands its address to the
// permission manager, so a test changes the answer by flipping allow and then telling the page.
class Grant final : public orvo7731::IUserConfig {
public:
    bool allow = true;
    bool hasPermission(const std::string&) override { return allow; }
};

// Reads the date in the process' local zone, so it gives Shanghai times once SetUp has set TZ; the
// tests compare its results with the page's period starts.
std::int64_t local(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min)).toSecsSinceEpoch();
}

// A history reply of one rule with n samples a minute apart from `from`.
std::string historyReply(const char* rule, std::int64_t from, int n)
{
    std::string ts, mx, mn, av;
    // Temperatures are in thousandths of a degree. The remainders keep the three curves in bands
    // that do not meet: maxima 30000 to 37960, averages 20000 to 25940, minima 10000 to 18970.
    for (int i = 0; i < n; ++i) {
        const std::string sep = i ? "," : "";
        ts += sep + "{\"timestamp\":" + std::to_string(from + 60 * i) + ",\"timestampMs\":0}";
        mx += sep + "{\"maxTemp\":" + std::to_string(30000 + (i % 200) * 40) + "}";
        mn += sep + "{\"minTemp\":" + std::to_string(10000 + (i % 300) * 30) + "}";
        av += sep + "{\"avgTemp\":" + std::to_string(20000 + (i % 100) * 60) + "}";
    }
    return std::string("{\"HistoricalTempData\":{\"guid\":\"a\",\"presetNo\":0,\"beginTime\":0,\"endTime\":0,")
        + "\"ruleTempDataList\":[{\"ruleName\":\"" + rule + "\",\"number\":" + std::to_string(n)
        + ",\"timestampsData\":[" + ts + "],\"maxTempsData\":[" + mx + "],\"minTempsData\":[" + mn
        + "],\"averageTempData\":[" + av + "]}]}}";
}

QJsonObject requestOf(const tirel::CommHttpRequest& request)
{
    // The fields sit inside the first member of the body, and that inner object is returned. A
    // body that is empty or not JSON gives an empty object, which is handed back as it is because
    // begin() has no element to read then.
    const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
    return body.isEmpty() ? body : body.begin().value().toObject();
}

// Builds the page over scripted groups and HTTP replies. A test picks rules with check and periods
// with choose, pushes one reply for each request it expects, in sending order, and then calls the
// page. The managers and the relay exist before the page and are deleted after it, so the order in
// SetUp and TearDown matters.
class HistoryPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
        ASSERT_TRUE(session.started);
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(simsite::Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json"));
        CClientConfigMgr::Instance()->getSystemConfig()->setTempUnit(0);
        sg::install();
        quarrin::GroupRecord g = sg::group("{G1}", "G1", 0);
        quarrin::GroupElementRecord a = sg::camera("a", "Cam A", 0);
        a.deviceGuid = kD1;
        a.resourceGuid.clear();
        a.groupGuid = "{G1}";
        g.elements = { a };
        sg::setGroups({ g });
        manager = CTempDataManager::CreateInstance(nullptr, &centre);
        permissions = Dorvane::CPermissionManager::CreateInstance();
        permissions->init(&grant);
        relay = MainViewMuiltToTempSearchWidget::CreateInstance(nullptr);
        // The one process-wide tree, loaded by the first page of the binary.
        DevRulerTreeModel* tree = DevRulerTreeModel::Instance();
        // The tree outlives each fixture, so later tests find the two rules loaded already and
        // skip this block.
        if (!tree->isLoaded()) {
            protocol::HistoricalData data;
            protocol::DevData dev;
            dev.deviceGuid = kD1;
            protocol::DeviceChan chan;
            chan.chanNo = 1;
            for (const char* name : { "Box1", "Line1" }) {
                protocol::Ruler rule;
                rule.ruleName = name;
                chan.rulerList.push_back(rule);
            }
            dev.deviceChanList.push_back(chan);
            data.devDataList.push_back(dev);
            tree->loadRulerTree(data);
        }
        // Checks and the compare mode survive from the test before, so each test starts from
        // by-rule comparison with nothing checked.
        tree->setCompareByRule(1);
        tree->uncheckAllRules();
        notices = std::make_unique<QSignalSpy>(
            Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
        page = std::make_unique<TempSearchWidget>(nullptr);
        // Runs the waiting task in place, so a search has handled its scripted replies when the
        // call returns and a test can check the results on the next line.
        page->setWaitRunnerForTesting([](QWidget*, const std::function<void()>& task) { task(); });
        page->setExportFolderForTesting(dir.filePath("Export"));
        QDir().mkpath(dir.filePath("Export"));
    }
    void TearDown() override
    {
        page.reset();
        MainViewMuiltToTempSearchWidget::DeleteInstance();
        Dorvane::CPermissionManager::DeleteInstance();
        CTempDataManager::DeleteInstance();
        sg::uninstall();
        setenv("TZ", "UTC", 1);
        tzset();
    }

    // Returns the notices since the last call. Pending events are handled first so that queued
    // notices are in the spy, and clearing it keeps a later check from seeing old ones.
    QStringList noticeTexts()
    {
        QCoreApplication::processEvents();
        QStringList out;
        for (const QList<QVariant>& call : *notices)
            out << call.at(0).toString();
        notices->clear();
        return out;
    }
    // An item is the camera guid, a text left empty here, the rule name and the measure: 1 is the
    // maximum, 2 the minimum, 3 the average.
    void check(std::vector<CheckedRuleItem> items) { DevRulerTreeModel::Instance()->setCheckedRules(items); }
    // The combo boxes are set by the data of their entries, not by position: compare 1 is by rule,
    // 2 by time. Without a second time the second editor keeps what it had.
    void choose(int compare, int interval, QDateTime first, QDateTime second = QDateTime())
    {
        Ui::TempSearchWidget& f = page->form();
        f.m_pContrastComboBox->setCurrentIndex(f.m_pContrastComboBox->findData(compare));
        f.m_pTimeIntervalComboBox->setCurrentIndex(f.m_pTimeIntervalComboBox->findData(interval));
        f.m_pTimeEdit->setDateTime(first);
        if (second.isValid())
            f.m_pTimeEdit2->setDateTime(second);
    }

    QTemporaryDir dir;
    // The session is given the client's address, so http is declared first: it is built before the
    // session and destroyed after it.
    ScriptedHttpClient http;
    VextorSession session { &http };
    CNotifyCenterManager centre;
    CTempDataManager* manager = nullptr;
    Dorvane::CPermissionManager* permissions = nullptr;
    MainViewMuiltToTempSearchWidget* relay = nullptr;
    Grant grant;
    std::unique_ptr<QSignalSpy> notices;
    std::unique_ptr<TempSearchWidget> page;
};

TEST_F(HistoryPage, TheFormBuildsOneEntryPerRuleOrPairsByTime)
{
    const QDateTime day(QDate(2024, 5, 6), QTime(9, 30));
    const QDateTime other(QDate(2024, 5, 7), QTime(9, 30));
    // Three checked items cover two rules, and the maximum and average of Box1 share one entry,
    // flags xa. Comparing by time doubles the entries to four, but one hour later on the same day
    // is the same period, so that case falls back to type 1 and two entries.
    const struct {
        const char* what;
        int compare;
        QDateTime second;
        int type;
        std::vector<std::string> entries; // rule:flags "xnap":begin
    } cases[] = {
        { "by rule", 1, other, 1, { "Box1:xa:0", "Line1:n:0" } },
        { "by time, same day", 2, day.addSecs(3600), 1, { "Box1:xa:0", "Line1:n:0" } },
        { "by time, two days", 2, other, 2, { "Box1:xa:0", "Box1:xa:1", "Line1:n:0", "Line1:n:1" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        choose(c.compare, kIntervalDay, day, c.second);
        check({ { "a", "", "Box1", 1 }, { "a", "", "Line1", 2 }, { "a", "", "Box1", 3 } });
        const SearchConditions request = page->buildSearchConditions();
        EXPECT_EQ(request.compareType, c.type);
        std::vector<std::string> got;
        for (const SearchRuleCondition& r : request.rules) {
            std::string flags = std::string(r.isMax ? "x" : "") + (r.isMin ? "n" : "") + (r.isAvg ? "a" : "");
            // The chosen 09:30 is cut back to midnight, and a period ends on its last second:
            // 86400 - 1 = 86399. A begin at midnight of 7 May marks the second period.
            const bool second = r.beginTime == local(2024, 5, 7);
            EXPECT_EQ(r.endTime - r.beginTime, 86399);
            EXPECT_EQ(r.cameraName, "Cam A");
            EXPECT_EQ(r.intervalType, kIntervalDay);
            got.push_back(r.ruleName + ":" + flags + ":" + (second ? "1" : "0"));
        }
        EXPECT_EQ(got, c.entries);
    }
}

TEST_F(HistoryPage, TheAxisFollowsTheIntervalType)
{
    SearchConditions day;
    SearchRuleCondition rule;
    rule.beginTime = local(2024, 5, 6);
    rule.endTime = rule.beginTime + 86399;
    rule.intervalType = kIntervalDay;
    day.rules = { rule };
    std::vector<double> axis = TempSearchWidget::timeAxisOf(day);
    ASSERT_EQ(axis.size(), 1440u);
    // Points are a minute apart: index 1438 is 23:58. Index 1439 would be 23:59 by the same step,
    // but the last entry is moved to the end of the day, so the axis spans the whole period with
    // 1440 entries.
    EXPECT_EQ(axis[1438], rule.beginTime + 1438 * 60);
    EXPECT_EQ(axis.back(), rule.beginTime + 86400) << "the next midnight";

    rule.endTime = rule.beginTime + 59;
    rule.intervalType = kIntervalMinute;
    day.rules = { rule };
    axis = TempSearchWidget::timeAxisOf(day);
    ASSERT_EQ(axis.size(), 60u);
    EXPECT_EQ(axis[58], rule.beginTime + 58);
    EXPECT_EQ(axis.back(), rule.beginTime + 60);

    rule.intervalType = kIntervalRaw;
    day.rules = { rule };
    EXPECT_TRUE(TempSearchWidget::timeAxisOf(day).empty());
}

TEST_F(HistoryPage, ASearchDrawsEachWantedMeasureWithItsLegendSlot)
{
    choose(1, kIntervalDay, QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
    check({ { "a", "", "Box1", 1 }, { "a", "", "Box1", 3 }, { "a", "", "Line1", 2 } });
    const std::int64_t begin = local(2024, 5, 6);
    // Replies are used up in the order pushed: Box1 gets its maximum and average with one request,
    // and the next reply, a failure, goes to Line1.
    http.pushData(historyReply("Box1", begin, 3));
    http.push({ false, "", Base::Error::ErrorCode(19, 4700) }); // Line1's request fails
    page->OnSearchBtnClicked();

    // Series keys are made of camera, rule, period start and measure, so two periods or two
    // measures of one rule stay apart.
    const std::string base = "a-Box1-" + std::to_string(begin);
    const SequenceChart& chart = *page->chart();
    EXPECT_EQ(chart.seriesVisibility().at(base + "-3Avg"), 1);
    EXPECT_EQ(chart.seriesVisibility().at(base + "-1Max"), 1);
    EXPECT_EQ(chart.seriesTimes().count("a-Line1-" + std::to_string(begin) + "-2Min"), 0u);
    // Average first: it takes the first slot.
    EXPECT_EQ(chart.seriesColors().at(base + "-3Avg"), 0x26BDEB);
    EXPECT_EQ(chart.seriesColors().at(base + "-1Max"), 0x4D69F4);
    // Raw 30000 + 2 * 40 = 30080 thousandths is 30.08, rounded to 30.1.
    EXPECT_NEAR(chart.seriesValues().at(base + "-1Max")[2], 30.1, 0.01);
    EXPECT_EQ(chart.seriesTimeRanges().at(base + "-1Max").title, "Cam A");
    // Two curves were drawn and take slots 0 and 1; the failed Line1 uses up none, and a partial
    // result still allows the export.
    EXPECT_TRUE(page->legendSlots()[0].used);
    EXPECT_FALSE(page->legendSlots()[2].used);
    EXPECT_TRUE(page->form().m_pExportButton->isEnabled());
    const QStringList texts = noticeTexts();
    ASSERT_EQ(texts.size(), 1) << texts.join("|").toStdString();
    EXPECT_TRUE(texts[0].contains("Line1")) << texts[0].toStdString();

    // Nothing checked: a notice and no request.
    DevRulerTreeModel::Instance()->uncheckAllRules();
    const std::size_t sent = http.sent().size();
    page->OnSearchBtnClicked();
    EXPECT_EQ(noticeTexts(), QStringList { "PleaseSelectARule" });
    EXPECT_EQ(http.sent().size(), sent);
    EXPECT_FALSE(page->form().m_pExportButton->isEnabled());
}

TEST_F(HistoryPage, AShorterPeriodIsLaidOnTheLongerWhicheverComesFirst)
{
    const std::int64_t feb = local(2024, 2, 1);
    const std::int64_t mar = local(2024, 3, 1);
    for (bool februaryFirst : { true, false }) {
        SCOPED_TRACE(februaryFirst ? "February first" : "March first");
        const QDateTime a(QDate(2024, februaryFirst ? 2 : 3, 10), QTime(0, 0));
        const QDateTime b(QDate(2024, februaryFirst ? 3 : 2, 10), QTime(0, 0));
        choose(2, kIntervalMonth, a, b);
        check({ { "a", "", "Box1", 1 } });
        http.pushData(historyReply("Box1", februaryFirst ? feb : mar, 2));
        http.pushData(historyReply("Box1", februaryFirst ? mar : feb, 2));
        page->OnSearchBtnClicked();
        const SequenceChart& chart = *page->chart();
        // The key keeps the curve's own period start, while the plotted times are moved: the
        // February sample of the 1st is drawn at 1 March, on top of the March one.
        const std::vector<double>& febTimes = chart.seriesTimes().at("a-Box1-" + std::to_string(feb) + "-1Max");
        const std::vector<double>& marTimes = chart.seriesTimes().at("a-Box1-" + std::to_string(mar) + "-1Max");
        EXPECT_DOUBLE_EQ(febTimes[0], TimeSequenceChartBase::chartTimeOf(static_cast<double>(mar)));
        EXPECT_DOUBLE_EQ(marTimes[0], TimeSequenceChartBase::chartTimeOf(static_cast<double>(mar)));
        EXPECT_DOUBLE_EQ(chart.timeAxis().front(), TimeSequenceChartBase::chartTimeOf(static_cast<double>(mar)));
        EXPECT_EQ(chart.timeAxis().size(), 31u) << "March in 30 day steps, then the next month's start";
    }
}

TEST_F(HistoryPage, LegendSlotsHonourAPreferredColourOnlyWhenFree)
{
    // 0xFC2626 is the colour of slot 3, so the first caller gets that slot although slots 0 to 2
    // are free.
    EXPECT_EQ(page->takeLegendSlot("one", 0xFC2626), 0xFC2626);
    // 0 means that no slot was given: the caller is not moved to another colour, and slot 0 is
    // still free for the next call, where a preference of 0 asks for the first free one.
    EXPECT_EQ(page->takeLegendSlot("two", 0xFC2626), 0) << "the red slot is taken";
    EXPECT_EQ(page->takeLegendSlot("three", 0), 0x26BDEB);
    EXPECT_EQ(page->legendSlots()[3].text->text(), "one");
    EXPECT_EQ(page->legendSlots()[5].swatch->styleSheet(), "QLabel\n{\n    background-color:  #FFC933;\n}");
    EXPECT_FALSE(page->legendSlots()[3].text->isHidden());
}

TEST_F(HistoryPage, ARelayRequestChecksItsRulesAndSearchesAtOnce)
{
    SearchConditions request;
    SearchRuleCondition rule;
    rule.cameraGuid = "a";
    rule.cameraName = "Cam A";
    rule.ruleName = "Box1";
    rule.isMax = true;
    rule.isAvg = true;
    rule.color = 0xFF802B;
    rule.beginTime = local(2024, 5, 6);
    rule.endTime = rule.beginTime + 86399;
    rule.intervalType = kIntervalDay;
    request.rules = { rule };
    http.pushData(historyReply("Box1", rule.beginTime, 2));
    emit relay->signalSearchTempHistory(request);
    const std::vector<CheckedRuleItem> checked = DevRulerTreeModel::Instance()->getCheckedRules();
    ASSERT_EQ(checked.size(), 2u);
    EXPECT_EQ(page->form().m_pTimeEdit->date(), QDate(2024, 5, 6));
    ASSERT_EQ(http.sent().size(), 1u);
    EXPECT_EQ(requestOf(http.sent()[0]).value("DataType").toString(), "dailyTempData");
    // The preferred orange goes to the first curve; the second gets none.
    const std::string base = "a-Box1-" + std::to_string(rule.beginTime);
    EXPECT_EQ(page->chart()->seriesColors().at(base + "-3Avg"), 0xFF802B);
    EXPECT_EQ(page->chart()->seriesColors().at(base + "-1Max"), 0);
    // The relayed request serves one search; after it the page builds its requests from the form
    // again.
    EXPECT_FALSE(page->usesStoredRequest());

    // An empty request is ignored.
    emit relay->signalSearchTempHistory(SearchConditions());
    EXPECT_EQ(http.sent().size(), 1u);
}

TEST_F(HistoryPage, WithoutTheFunctionThePanelAndExportsAreOff)
{
    choose(1, kIntervalDay, QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
    check({ { "a", "", "Box1", 1 } });
    http.pushData(historyReply("Box1", local(2024, 5, 6), 2));
    page->OnSearchBtnClicked();
    ASSERT_TRUE(page->form().m_pExportButton->isEnabled());
    grant.allow = false;
    // The page is told of the changed answer through this call, which switches off the panel and
    // both export buttons.
    page->onUpdateFramePermession();
    EXPECT_FALSE(page->form().m_pTempSeachInfo->isEnabled());
    EXPECT_FALSE(page->form().m_pExportButton->isEnabled());
    EXPECT_FALSE(page->form().m_pExportRawButton->isEnabled());
    SearchConditions request;
    // One rule makes the request non-empty, so it is the permission and not the emptiness check
    // that stops it.
    request.rules.resize(1);
    const std::size_t sent = http.sent().size();
    emit relay->signalSearchTempHistory(request);
    EXPECT_EQ(http.sent().size(), sent);
}

TEST_F(HistoryPage, ItsTextsFollowALanguageChangeAndTheChoicesStay)
{
    Ui::TempSearchWidget& f = page->form();
    // Position 1 holds compare type 2, by time; in the interval box the position equals the type's
    // value.
    f.m_pContrastComboBox->setCurrentIndex(1);
    f.m_pTimeIntervalComboBox->setCurrentIndex(kIntervalWeek);
    const QDate chosen = f.m_pTimeEdit->date();
    // The texts tested here are looked up under the qualified class name, apart from Export, which
    // is found under the form's plain name. A translation filed under the other context would have
    // no effect.
    const char* const page_ = "clientframework::TempSearchWidget";
    historytest::WordTranslator translator({
        { { page_, "MonitoryPoint" }, "Monitoring point" },
        { { page_, "Search" }, "Find" },
        { { page_, "Time" }, "By time" },
        { { page_, "WeeklyReport" }, "Weekly" },
        { { "TempSearchWidget", "Export" }, "Export CSV" },
    });
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    // Installing a translator posts language change events to the top-level widgets; they are
    // delivered here.
    QApplication::processEvents();
    EXPECT_EQ(f.m_pMonitoryPointLabel->text(), "Monitoring point");
    EXPECT_EQ(f.m_pMonitoryPointLabel->toolTip(), "Monitoring point");
    EXPECT_EQ(f.m_pSearchButton->text(), "Find");
    EXPECT_EQ(f.m_pExportButton->text(), "Export CSV");
    EXPECT_EQ(f.m_pContrastComboBox->currentText(), "By time");
    EXPECT_EQ(f.m_pTimeIntervalComboBox->currentText(), "Weekly");
    EXPECT_EQ(f.m_pTimeIntervalComboBox->currentData().toInt(), kIntervalWeek);
    EXPECT_EQ(f.m_pContrastComboBox->currentData().toInt(), 2);
    EXPECT_EQ(page->currentIntervalType(), kIntervalWeek);
    EXPECT_EQ(f.m_pTimeEdit->date(), chosen);
    // isVisibleTo is used because the page itself is not shown in this test; isVisible would be
    // false in either case.
    EXPECT_TRUE(f.m_pTimeEdit2->isVisibleTo(page.get())) << "still comparing by time";

    QCoreApplication::removeTranslator(&translator);
    QApplication::processEvents();
    EXPECT_EQ(f.m_pMonitoryPointLabel->text(), "MonitoryPoint");
    EXPECT_EQ(f.m_pTimeIntervalComboBox->itemText(kIntervalWeek), "WeeklyReport");
}

// With ATELON_HISTORY_SHOTS=DIR the page after a search is kept there in
// English and Chinese (the staged translations, the skin's style sheet).
TEST_F(HistoryPage, PicturesInBothLanguages)
{
    const QString folder = qEnvironmentVariable("ATELON_HISTORY_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "ATELON_HISTORY_SHOTS not set";
    QFile qss(QString::fromUtf8(atelonPath(ATELON_SOURCE_DIR, "/resources/Client/skin/BlackRedSkin/ClientCommon/Qss/TempSearchWidget.qss")));
    ASSERT_TRUE(qss.open(QIODevice::ReadOnly));
    const QString style = QString::fromUtf8(qss.readAll());
    for (int language : { 0, 1 }) {
        const QVector<QTranslator*> loaded
            = Dorvane::loadTranslations(language, QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/translations/")));
        // The charts have a language setting of their own, apart from the translators, so both are
        // switched here and both are reset at the end of the round.
        publicchartwork::setChartLanguageType(language);
        // The tree of the process, built before, follows the language change.
        {
            // The page lives in an inner block so that it is destroyed before its translations are
            // unloaded.
            TempSearchWidget shown(nullptr);
            shown.setWaitRunnerForTesting([](QWidget*, const std::function<void()>& task) { task(); });
            shown.setStyleSheet(style + QStringLiteral("TempSearchWidget { background-color: #1B1D21; }"));
            shown.resize(1242, 744);
            shown.show();
            check({ { "a", "", "Box1", 1 }, { "a", "", "Box1", 3 }, { "a", "", "Line1", 2 } });
            const std::int64_t begin = QDateTime(QDate::currentDate(), QTime(0, 0)).toSecsSinceEpoch();
            for (const char* rule : { "Box1", "Line1" })
                http.pushData(historyReply(rule, begin, 1440));
            shown.OnSearchBtnClicked();
            shown.form().m_pDeviceRulerTreeView->expandAll();
            QApplication::processEvents();
            const QString name = language ? "temperature-history-zh.png" : "temperature-history-en.png";
            EXPECT_TRUE(shown.grab().save(folder + "/" + name));
        }
        Dorvane::unloadTranslations(loaded);
        publicchartwork::setChartLanguageType(0);
    }
}

// Adds a chosen target file with earlier contents and a service that writes on its own. The export
// has two stages: rows gather in a file of the export folder, one request per rule, and then the
// finished file replaces the target.
class HistoryExport : public HistoryPage {
protected:
    void SetUp() override
    {
        HistoryPage::SetUp();
        choose(1, kIntervalDay, QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
        check({ { "a", "", "Box1", 1 }, { "a", "", "Line1", 3 } });
        target = dir.filePath("chosen.csv");
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old contents\n");
        file.close();
        // The "service" appends its rows to the named file of its folder.
        http.onSend = [this] {
            const QJsonObject req = requestOf(http.sent().back());
            const QString name = req.value("FilePath").toString();
            if (name.isEmpty())
                return;
            names.push_back(name);
            QFile out(dir.filePath("Export/" + name));
            if (out.open(QIODevice::Append))
                out.write(("header " + req.value("RuleName").toString() + "\nrow\n").toUtf8());
        };
    }
    QByteArray chosen() const
    {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString target;
    QStringList names;
};

TEST_F(HistoryExport, OneRequestPerRuleThenTheFileIsCopied)
{
    http.pushData("{\"DataSize\":1}");
    http.pushData("{\"DataSize\":1}");
    // Marks the next export as raw; the requests go out in onExportData, once a target is known.
    page->OnExportOriginalData();
    page->onExportData(target);
    ASSERT_EQ(http.sent().size(), 2u);
    for (const tirel::CommHttpRequest& request : http.sent())
        EXPECT_EQ(requestOf(request).value("DataType").toString(), "rawTempData");
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[0], names[1]) << "both rules name one file";
    // A bare file name: the service works inside its own folder and the page finds the file there
    // by that name.
    EXPECT_FALSE(names[0].contains('/'));
    EXPECT_TRUE(names[0].endsWith(".csv"));
    // The byte order mark is put in front by the page, since the scripted service writes none.
    // Both rules follow in sending order.
    EXPECT_EQ(chosen(),
        QByteArray("\xEF\xBB\xBF"
                   "header Box1\nrow\nheader Line1\nrow\n"));
    EXPECT_EQ(noticeTexts(), QStringList { "SaveSuccessful" });
    EXPECT_TRUE(QDir(dir.filePath("Export")).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(page->exportRawRecords());

    // The next plain export asks for the page's interval again.
    http.pushData("{\"DataSize\":1}");
    http.pushData("{\"DataSize\":1}");
    page->OnExport();
    page->onExportData(target);
    EXPECT_EQ(requestOf(http.sent().back()).value("DataType").toString(), "dailyTempData");
}

// The file the operator gets opens in a spreadsheet in the right encoding,
// with each rule's header in the language in use and the rows as written.
TEST_F(HistoryPage, TheExportedFileReadsInTheLanguageInUse)
{
    // The second row begins like a header but has a time where a header has the word Time, so it
    // must come through untouched. The rows also mix CR LF and plain LF, and both endings must
    // survive.
    const QByteArray rows("D1 - Thermal,Box1,2024-05-06 00:00:00,31.000\r\nCamera,Rule,2024-05-06 00:01:00,1.000\n");
    struct Case {
        const char* name;
        historytest::WordTranslator::Words words;
        QByteArray written;
        QByteArray read;
    };
    const std::string context = "clientframework::TempSearchWidget";
    // Header lines are translated cell by cell: Camera,Rule,Time,Avg,Extra becomes C,R,T,a,Extra,
    // as Extra has no translation, and a last line without a line break is handled too. The byte
    // order mark is a literal of its own because a C right after \xBF would be read as one more
    // hex digit.
    const Case cases[] = {
        { "untranslated: the service's words", {}, "Camera,Rule,Time,Max,Point\n" + rows,
            "\xEF\xBB\xBF"
            "Camera,Rule,Time,Max,Point\n"
                + rows },
        { "translated, every header of the file",
            { { { context, "Camera" }, "C" }, { { context, "Rule" }, "R" }, { { context, "Time" }, "T" },
                { { context, "Min" }, "m" }, { { context, "Avg" }, "a" } },
            "Camera,Rule,Time,Min\r\n" + rows + "Camera,Rule,Time,Avg,Extra",
            "\xEF\xBB\xBF"
            "C,R,T,m\r\n"
                + rows + "C,R,T,a,Extra" },
        { "nothing written", {}, "", "\xEF\xBB\xBF" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        historytest::WordTranslator words(c.words);
        QCoreApplication::installTranslator(&words);
        EXPECT_EQ(TempSearchWidget::readableExport(c.written), c.read);
        QCoreApplication::removeTranslator(&words);
    }
    // Device and camera name are joined with a dash; an empty part is dropped, and equal names
    // appear once.
    EXPECT_EQ(TempSearchWidget::exportCameraName("D1", "Thermal"), "D1 - Thermal");
    EXPECT_EQ(TempSearchWidget::exportCameraName("", "Thermal"), "Thermal");
    EXPECT_EQ(TempSearchWidget::exportCameraName("Thermal", "Thermal"), "Thermal");
    EXPECT_EQ(TempSearchWidget::exportCameraName("D1", ""), "D1");
}

TEST_F(HistoryExport, ARefusedRequestLeavesTheChosenFileAsItWas)
{
    // Box1 succeeds and Line1 is refused, so the folder file already has rows when the export
    // fails; none of them may reach the chosen file.
    http.pushData("{\"DataSize\":1}");
    http.push({ false, "", Base::Error::ErrorCode(19, 4701) });
    page->OnExport();
    page->onExportData(target);
    EXPECT_EQ(http.sent().size(), 2u) << "the other rules are still sent";
    EXPECT_EQ(chosen(), QByteArray("old contents\n"));
    const QStringList texts = noticeTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith("SaveFailed")) << texts[0].toStdString();

    // The failed export's file is gone once the next export starts, and so
    // is the hidden part file of a write the service never finished.
    for (const char* name : { "Export/left-over.csv", "Export/.left-over.csv.1f2e.part" }) {
        QFile stale(dir.filePath(name));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    // With no path and no rule checked, the path is reported first; given a path, the missing rule
    // is. Neither attempt sends a request or touches the chosen file.
    DevRulerTreeModel::Instance()->uncheckAllRules();
    QString empty;
    page->onExportData(empty);
    EXPECT_EQ(noticeTexts(), QStringList { "FilePathCannotBeEmpty" });
    page->onExportData(target);
    EXPECT_EQ(noticeTexts(), QStringList { "PleaseSelectARule" });
    EXPECT_EQ(http.sent().size(), 2u);
    EXPECT_EQ(chosen(), QByteArray("old contents\n"));
    check({ { "a", "", "Box1", 1 } });
    http.pushData("{\"DataSize\":1}");
    page->onExportData(target);
    EXPECT_FALSE(QFile::exists(dir.filePath("Export/left-over.csv")));
    EXPECT_FALSE(QFile::exists(dir.filePath("Export/.left-over.csv.1f2e.part")));
    EXPECT_EQ(chosen(),
        QByteArray("\xEF\xBB\xBF"
                   "header Box1\nrow\n"));
}

} // namespace
