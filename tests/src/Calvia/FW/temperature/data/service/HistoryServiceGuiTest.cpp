// The history page against the service of the test process: D1 and D2
// added with their groups, temperature saving on at one second and some
// seconds of history stored by the site clock. The tree is built from the
// service's catalogue and groups; searches draw the stored samples; the
// exports send one request per rule and copy the service's rows.

#include <QtCore/QJsonObject>

#include "platform/Caddon/Service.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/TempRepository.h"

// The page's form first: the fixture reads it.
#include "ui_TempSearchWidget.h"
#include "tests/src/Calvia/FW/temperature/data/service/HistoryServiceFixture.h"

using namespace historyservice;
using clientframework::CheckedRuleItem;
using clientframework::SearchConditions;
using clientframework::SequenceChart;

namespace {

class HistoryService : public HistoryServiceTest {
protected:
    void SetUp() override
    {
        HistoryServiceTest::SetUp();
        if (HasFatalFailure())
            return;
        storeHistoryHere();
        if (HasFatalFailure())
            return;
        makePage();
    }
    // The form's dates with their times (minutes and hours read them).
    void chooseTimes(int compare, int interval, const QDateTime& first, const QDateTime& second = QDateTime())
    {
        choose(compare, interval, first.date(), second.date());
        page().form().m_pTimeEdit->setDateTime(first);
        if (second.isValid())
            page().form().m_pTimeEdit2->setDateTime(second);
    }
    // Point1's maximum and minimum of D1 and Hotspot's average of D2 for
    // the clock's day; the chosen path; the recorder emptied. (One fixture
    // for the whole program: the user data stays with the suite.)
    void prepareExport()
    {
        d1 = cameraWithRule("Point1");
        d2 = cameraWithRule("Hotspot");
        ASSERT_FALSE(d1.isEmpty());
        ASSERT_FALSE(d2.isEmpty());
        choose(1, clientframework::kIntervalDay, clockDay());
        check({ { d1, "", "Point1", 1 }, { d1, "", "Point1", 2 }, { d2, "", "Hotspot", 3 } });
        target = QString::fromStdString(acceptance::makeTempFolder("history-chosen")) + "/chosen.csv";
        devframe::recorder().clear();
    }
    QByteArray chosen() const
    {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    std::vector<QJsonObject> exportBodies() const
    {
        std::vector<QJsonObject> out;
        for (const devframe::RecordedRequest& r : devframe::recorder().to("/export"))
            out.push_back(devframe::bodyOf(r, "HistoricalTempDataReq"));
        return out;
    }
    // The CSV rows the service's store holds for a rule's raw samples of
    // the clock's day, as its export writes them.
    static QByteArray storedRows(const std::string& channel, const std::string& camera, const std::string& rule,
        bool maximum, bool minimum, bool average)
    {
        caddon::TempSeries series;
        const std::int64_t day = QDateTime(clockDay(), QTime(0, 0)).toSecsSinceEpoch();
        EXPECT_TRUE(caddon::CTempRepository(*caddon::detail::CurrentService()->store())
                        .ReadSeries(channel, rule, caddon::tempkind::kRaw, day, day + 86399, 100000, series));
        QByteArray out = "Camera,Rule,Time";
        out += maximum ? ",Max" : "";
        out += minimum ? ",Min" : "";
        out += average ? ",Avg" : "";
        out += "\n";
        const auto degrees = [](int thousandths) { return QByteArray::number(thousandths / 1000.0, 'f', 3); };
        for (const caddon::TempSample& s : series.samples) {
            out += QByteArray::fromStdString(camera) + "," + QByteArray::fromStdString(rule) + ","
                + QDateTime::fromMSecsSinceEpoch(s.tsMs).toString("yyyy-MM-dd HH:mm:ss").toUtf8();
            if (maximum)
                out += "," + degrees(s.max);
            if (minimum)
                out += "," + degrees(s.min);
            if (average)
                out += "," + degrees(s.avg);
            out += "\n";
        }
        return out;
    }

    QString d1;
    QString d2;
    QString target;

    static QDateTime clockAt(int hour, int minute)
    {
        return QDateTime(clockDay(), QTime(hour, minute), Qt::UTC).toLocalTime();
    }
};

TEST_F(HistoryService, TheTreeListsTheRulesTheServiceHoldsHistoryFor)
{
    DevRulerTreeModel* tree = DevRulerTreeModel::Instance();
    std::vector<std::string> rows;
    for (int g = 0; g < tree->rowCount(); ++g)
        for (int c = 0; c < tree->item(g)->rowCount(); ++c) {
            QStandardItem* camera = tree->item(g)->child(c);
            std::string row = camera->text().toStdString() + ":";
            for (int r = 0; r < camera->rowCount(); ++r)
                row += " " + camera->child(r)->text().toStdString() + std::to_string(camera->child(r)->rowCount());
            rows.push_back(row);
        }
    // D1's thermal channel and D2's; D2's optical channel has no rules.
    ASSERT_EQ(rows.size(), 3u) << ::testing::PrintToString(rows);
    EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                  [](const std::string& r) { return r.find(" Area13 Line13 Point13") != std::string::npos; }),
        rows.end())
        << ::testing::PrintToString(rows);
    EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                  [](const std::string& r) { return r.find(" Bearing3 Hotspot3") != std::string::npos; }),
        rows.end())
        << ::testing::PrintToString(rows);
}

TEST_F(HistoryService, TwoMinutesByTimeAskForBothAndLieOnTheSecondDatesAxis)
{
    // The clock stored 05:46:41 to 05:47:10 (UTC): both minutes hold samples.
    const QDateTime first = clockAt(5, 46);
    const QDateTime second = clockAt(5, 47);
    const QString d1 = cameraWithRule("Point1");
    chooseTimes(2, clientframework::kIntervalMinute, first, second);
    check({ { d1, "", "Point1", 1 }, { d1, "", "Line1", 3 } });
    devframe::recorder().clear();
    page().OnSearchBtnClicked();
    EXPECT_TRUE(notices.isEmpty()) << notices.join('|').toStdString();

    // Per rule (in tree order) one request for each minute, in pairs.
    std::vector<std::string> asked;
    for (const devframe::RecordedRequest& r : devframe::recorder().to(""))
        if (isSearch(r.path)) {
            const QJsonObject body = devframe::bodyOf(r, "HistoricalTempDataReq");
            asked.push_back(body.value("RuleName").toString().toStdString() + "@"
                + std::to_string(body.value("beginTime").toInt() - first.toSecsSinceEpoch()) + "+"
                + std::to_string(body.value("endTime").toInt() - body.value("beginTime").toInt()) + ":"
                + body.value("DataType").toString().toStdString());
        }
    EXPECT_EQ(asked,
        (std::vector<std::string> { "Line1@0+59:minTempData", "Line1@60+59:minTempData", "Point1@0+59:minTempData",
            "Point1@60+59:minTempData" }));

    // Periods of one length: each minute's curve lies on the second date's
    // axis; one legend slot each.
    const SequenceChart& chart = *page().chart();
    const double lo = chart.timeAxis().front();
    const double hi = chart.timeAxis().back();
    EXPECT_DOUBLE_EQ(lo, clientframework::TimeSequenceChartBase::chartTimeOf(second.toSecsSinceEpoch()));
    EXPECT_DOUBLE_EQ(hi, clientframework::TimeSequenceChartBase::chartTimeOf(second.toSecsSinceEpoch() + 60));
    const std::string point = d1.toStdString() + "-Point1-";
    const std::string line = d1.toStdString() + "-Line1-";
    for (const std::string& key : { point + std::to_string(first.toSecsSinceEpoch()) + "-1Max",
             point + std::to_string(second.toSecsSinceEpoch()) + "-1Max",
             line + std::to_string(first.toSecsSinceEpoch()) + "-3Avg",
             line + std::to_string(second.toSecsSinceEpoch()) + "-3Avg" }) {
        SCOPED_TRACE(key);
        ASSERT_EQ(chart.seriesTimes().count(key), 1u);
        const std::vector<double>& times = chart.seriesTimes().at(key);
        ASSERT_FALSE(times.empty());
        for (double t : times)
            EXPECT_TRUE(t >= lo && t <= hi) << std::fixed << t << " outside " << lo << " - " << hi;
    }
    int used = 0;
    for (const auto& slot : page().legendSlots())
        used += slot.used ? 1 : 0;
    EXPECT_EQ(used, 4);
    EXPECT_TRUE(page().form().m_pExportButton->isEnabled());
}

TEST_F(HistoryService, RawRecordsAreAskedPerRuleIntoOneFreshFileAndCopiedAsTheServiceWroteThem)
{
    prepareExport();
    ASSERT_FALSE(HasFatalFailure());
    page().OnExportOriginalData();
    page().onExportData(target);
    EXPECT_EQ(notices, QStringList { "SaveSuccessful" });
    const std::vector<QJsonObject> bodies = exportBodies();
    ASSERT_EQ(bodies.size(), 2u) << "one request per rule, the two measures of Point1 in one";
    for (const QJsonObject& body : bodies) {
        EXPECT_EQ(body.value("DataType").toString(), "rawTempData");
        const QString name = body.value("FilePath").toString();
        EXPECT_EQ(name, bodies[0].value("FilePath").toString()) << "both rules name one file";
        EXPECT_FALSE(name.contains('/'));
        EXPECT_TRUE(name.endsWith(".csv")) << name.toStdString();
    }
    EXPECT_EQ(bodies[0].value("ExportRuler").toString(), "1;1;0;0");
    EXPECT_EQ(bodies[1].value("ExportRuler").toString(), "0;0;1;0");

    // The chosen file holds the stored samples of both rules after the
    // byte-order mark, nothing else.
    const std::string d1Channel = simsite::Site::instance().deviceById("D1")->channels.at(0).guid;
    const std::string d2Channel = simsite::Site::instance().deviceById("D2")->channels.at(1).guid;
    // The camera is named with its device, not by its channel name alone.
    for (const QJsonObject& body : bodies)
        EXPECT_TRUE(body.value("CameraName").toString().endsWith(" - Thermal"))
            << body.value("CameraName").toString().toStdString();
    const QByteArray expected = "\xEF\xBB\xBF"
        + storedRows(d1Channel, bodies[0].value("CameraName").toString().toStdString(), "Point1", true, true, false)
        + storedRows(d2Channel, bodies[1].value("CameraName").toString().toStdString(), "Hotspot", false, false, true);
    EXPECT_EQ(QString::fromUtf8(chosen()).count('\n'), 2 + 2 * kStoredSeconds);
    EXPECT_EQ(chosen(), expected);
    EXPECT_EQ(exportFolderFiles(), QStringList()) << "the fresh file is removed";
    EXPECT_FALSE(page().exportRawRecords());
}

TEST_F(HistoryService, ARefusedRuleLeavesTheChosenFileAndShowsTheFailure)
{
    prepareExport();
    ASSERT_FALSE(HasFatalFailure());
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept\n");
    }
    // Hotspot's request names a camera the service does not know.
    const std::string d2Path = protocol::routes::PercentEncode(d2.toStdString());
    hooked().setHook([d2Path](tirel::CommHttpRequest& request) {
        const std::size_t at = request.path.find(d2Path);
        if (isExport(request.path) && at != std::string::npos)
            request.path.replace(at, d2Path.size(), "00000000-0000-4000-8000-00000000dead");
    });
    page().OnExport();
    page().onExportData(target);
    EXPECT_EQ(exportBodies().size(), 2u) << "the other rules are still sent";
    EXPECT_EQ(exportBodies().at(0).value("DataType").toString(), "dailyTempData");
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith("SaveFailed")) << notices[0].toStdString();
    EXPECT_EQ(chosen(), QByteArray("kept\n"));
    EXPECT_EQ(exportFolderFiles(), QStringList());
}

} // namespace
