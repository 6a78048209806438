// The history chart over downloaded files and the raw-data page, offscreen.

#include <fstream>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include "platform/Dorvane/InformationMgr.h"
#include "platform/SimSite/Site.h"
#include "src/Calvia/FW/devices/ExportPyrometerTempRawDataWgt.h"
#include "src/Calvia/FW/devices/PyrometerHistoryTempChart.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/temperature/data/SequenceChart.h"
#include "tests/src/Calvia/FW/devices/pyrometer/PyrometerFileBuilder.h"

using namespace clientframework;
using namespace pyrotest;

namespace {

// Gives each test its own folder for downloaded files and a spy on the notices. The configuration
// and the notice sender are singletons that outlive a test, so the units a test sets have to be
// put back.
class PyrometerPagesGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        config()->setDeviceHistoryTempSavedPath((dir.path() + "/").toStdString());
        config()->setTempUnit(0);
        // The stream in write() creates files but no folders.
        QDir(dir.path()).mkpath("Gate1");
        notices = std::make_unique<QSignalSpy>(
            Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    }
    void TearDown() override
    {
        // Both units go back to 0, or a test that stops early would hand its unit to the next one.
        config()->setServiceTempUnitForTesting(0);
        config()->setTempUnit(0);
    }
    static CSystemConfig* config() { return CClientConfigMgr::Instance()->getSystemConfig(); }
    void write(const QString& name, const std::vector<unsigned char>& bytes)
    {
        // The stream closes on return, so the bytes are in the file before a chart opens it.
        std::ofstream f((dir.path() + "/Gate1/" + name + ".dat").toStdString(), std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    QStringList noticeTexts() const
    {
        QStringList texts;
        for (const QList<QVariant>& n : *notices)
            texts << n.at(0).toString();
        return texts;
    }
    static double at(const char* text)
    {
        // Text without a zone is read as local time, so the seconds differ between machines and
        // are computed here, not written down as numbers.
        return static_cast<double>(QDateTime::fromString(text, "yyyy-MM-dd hh:mm:ss").toSecsSinceEpoch());
    }
    QTemporaryDir dir;
    std::unique_ptr<QSignalSpy> notices;
};

} // namespace

TEST_F(PyrometerPagesGuiTest, ChartPlacesPointsAndAxis)
{
    // Indexes are milliseconds within the block's second, so 500 is placed at t + 0.5 and 999 at t
    // + 0.999.
    write("one", block(2021, 3, 4, 5, 6, 7, { { 0, 5100 }, { 500, 5200 }, { 999, 6000 } }));
    PyrometerHistoryTempChart chart("Gate1", "one");
    const double t = at("2021-03-04 05:06:07");
    const SequenceChart& seq = *chart.chart();
    const auto ct = [](double s) { return TimeSequenceChartBase::chartTimeOf(s); };
    const std::vector<double>& x = seq.seriesTimes().at("Temp.");
    ASSERT_EQ(3u, x.size());
    EXPECT_DOUBLE_EQ(ct(t), x[0]);
    EXPECT_DOUBLE_EQ(ct(t + 0.5), x[1]);
    EXPECT_DOUBLE_EQ(ct(t + 0.999), x[2]);
    // The axis ends one second after the last point: 0.999 + 1 = 1.999.
    EXPECT_EQ(std::vector<double>({ ct(t + 1.999) }), seq.timeAxis());
    EXPECT_EQ(1, seq.seriesVisibility().at("Temp."));
    EXPECT_EQ(0xFC2626, seq.seriesColors().at("Temp."));
    EXPECT_EQ(QString("one"), chart.GetTitle());
    EXPECT_EQ("Gate1", seq.seriesTimeRanges().at("Temp.").title);
    EXPECT_EQ(std::vector<std::string>({ "", "Temp." }), seq.drawnKeysForTesting());

    std::vector<unsigned char> two = block(2021, 3, 4, 10, 0, 0, { { 0, 5000 } });
    append(two, block(2021, 3, 4, 10, 0, 2, { { 0, 5000 } }));
    write("two", two);
    PyrometerHistoryTempChart gap("Gate1", "two");
    const double t2 = at("2021-03-04 10:00:00");
    // The blocks stand at seconds 0 and 2 with none at 1. The axis then has 0 and 1 besides its
    // end, 2 + 1 = 3.
    EXPECT_EQ(std::vector<double>({ ct(t2), ct(t2 + 1), ct(t2 + 3) }), gap.chart()->timeAxis());
    EXPECT_TRUE(noticeTexts().isEmpty());
}

TEST_F(PyrometerPagesGuiTest, ChartFollowsTheUnitAndReportsBadFiles)
{
    // Raw 6000 is (6000 - 5000) / 10 = 100 degrees Celsius, the value that each case shows in its
    // own unit.
    write("hot", block(2021, 3, 4, 5, 6, 7, { { 0, 6000 } }));
    // The unit last loaded from the service; one edited in the options waits
    // for the restart its change asks for.
    struct Case {
        int inUse;
        int edited;
        double value;
        QString unit;
    };
    const Case cases[] = {
        { 1, 0, 212.0, QStringLiteral("℉") },
        { 0, 1, 100.0, QStringLiteral("℃") },
        { 2, 1, 373.2, QStringLiteral("K") },
    };
    // The two units differ in each case, so a chart that took the edited one would fail: with
    // Fahrenheit in use and Celsius edited, 100 * 1.8 + 32 = 212 is due.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "in use " << c.inUse << ", edited " << c.edited);
        config()->setServiceTempUnitForTesting(c.inUse);
        config()->setTempUnit(c.edited);
        PyrometerHistoryTempChart chart("Gate1", "hot");
        // The tolerance of 1e-4 holds the kelvin value to 373.2; 373.15 would fail.
        EXPECT_NEAR(c.value, chart.chart()->seriesValues().at("Temp.").at(0), 1e-4);
        EXPECT_EQ(c.unit, chart.chart()->unitText());
    }
    config()->setServiceTempUnitForTesting(0);
    config()->setTempUnit(0);

    // A hundred zero bytes contain no magic: the file exists but yields no block, which gets
    // another notice than an absent file.
    write("empty", std::vector<unsigned char>(100, 0));
    PyrometerHistoryTempChart missing("Gate1", "absent");
    PyrometerHistoryTempChart empty("Gate1", "empty");
    EXPECT_EQ(QStringList({ "FileDoesNotExist", "DataResolutionFailMsg" }), noticeTexts());
    // Neither failure adds a series, and count() asks for it without the exception that at() would
    // throw.
    EXPECT_EQ(0u, missing.chart()->seriesTimes().count("Temp."));
    EXPECT_EQ(0u, empty.chart()->seriesTimes().count("Temp."));
}

TEST_F(PyrometerPagesGuiTest, RawPageSavesOnceAndHides)
{
    ASSERT_TRUE(simsite::Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json"));
    ExportPyrometerTempRawDataWgt page("Gate1");
    page.show();
    QSignalSpy hides(&page, &ExportPyrometerTempRawDataWgt::signalHide);
    auto* save = page.findChild<QPushButton*>("m_pBtnSave");
    auto* close = page.findChild<QPushButton*>("m_pBtnCancel");
    auto* path = page.findChild<QComboBox*>("m_pExportDataPath");
    // findChild gives null for an unknown object name, and the clicks below need all three
    // widgets.
    ASSERT_TRUE(save && close && path);

    save->click(); // no folder: the page stays
    EXPECT_EQ(0, hides.count());
    EXPECT_EQ(QStringList({ "FilePathCannotBeEmpty" }), noticeTexts());

    struct Case {
        int userId;
        QString folder;
        const char* notice;
    };
    const Case cases[] = {
        { 1004, dir.path(), "SaveSuccessful" },
        { -1, dir.path(), "SaveFailed" },
        { 1004, dir.path() + "/no/such", "SaveFailed" },
    };
    for (const Case& c : cases) {
        notices->clear();
        hides.clear();
        page.setLoginForTesting(c.userId, 1);
        path->setEditText(c.folder);
        save->click();
        EXPECT_EQ(QStringList({ c.notice }), noticeTexts()) << c.folder.toStdString();
        // The page hides once after a failed save too; the empty folder above is the case that
        // keeps it open.
        EXPECT_EQ(1, hides.count());
    }
    // The failed save of log-in -1 into the same folder has left the first case's file in place.
    EXPECT_TRUE(QFile::exists(dir.path() + "/Gate1_rawTempData.dat"));
    hides.clear();
    close->click();
    EXPECT_EQ(1, hides.count());
}
