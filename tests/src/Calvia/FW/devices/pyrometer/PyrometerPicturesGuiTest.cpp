// The storage page and the history chart in English and Chinese: words in
// place of keys. With ATELON_FACES_SHOTS set to a folder, their pictures are
// kept there.

#include <fstream>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include "platform/Dorvane/Translations.h"
#include "platform/SimSite/Site.h"
#include "src/Calvia/FW/devices/PyrometerHistoryTempChart.h"
#include "src/Calvia/FW/devices/PyrometerStorageWgt.h"
#include "src/Calvia/FW/temperature/data/SequenceChart.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "tests/src/Calvia/FW/devices/pyrometer/PyrometerFileBuilder.h"

using namespace clientframework;

namespace {

void keep(QWidget& w, const char* name)
{
    const QByteArray shots = qgetenv("ATELON_FACES_SHOTS");
    if (shots.isEmpty())
        return;
    // Saving a picture does not create its folder.
    QDir().mkpath(QString::fromLocal8Bit(shots));
    EXPECT_TRUE(w.grab().save(QString::fromLocal8Bit(shots) + "/" + name));
}

} // namespace

TEST(PyrometerPicturesGuiTest, PagesInBothLanguages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QTemporaryDir state;
    // Set before the site is loaded, since the site reads the path of its state folder once.
    qputenv("ATELON_SIM_STATE", state.path().toUtf8());
    ASSERT_TRUE(simsite::Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json"));
    CClientConfigMgr::Instance()->getSystemConfig()->setDeviceHistoryTempSavedPath((dir.path() + "/").toStdString());
    QDir(dir.path()).mkpath("D4");
    std::vector<unsigned char> day;
    // The blocks cover 120 seconds, 10:00:00 to 10:01:59, without a gap.
    for (int s = 0; s < 120; ++s) {
        std::vector<pyrotest::Point> points;
        // Points lie 100 ms apart. The product is formed before the division, so the raw value
        // climbs from 13500 by up to 200 * 29 / 30 = 193 and starts again after 30 steps: 850.0 to
        // 869.3 degrees.
        for (int i = 0; i < 10; ++i)
            points.push_back({ i * 100, static_cast<unsigned>(13500 + 200 * ((s + i) % 30) / 30) });
        pyrotest::append(day, pyrotest::block(2024, 6, 1, 10, s / 60, s % 60, points));
    }
    // The temporary stream is closed at the end of this statement, before the pages look for the
    // file.
    std::ofstream((dir.path() + "/D4/20240601.dat").toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(day.data()), static_cast<std::streamsize>(day.size()));

    struct Language {
        int type;
        const char* clear;
        const char* storage;
        const char* chart;
    };
    for (const Language& l : { Language { 0, "Clear", "pyrometer-storage-en.png", "pyrometer-chart-en.png" },
             Language { 1, "清除", "pyrometer-storage-zh.png", "pyrometer-chart-zh.png" } }) {
        // The translators go in before the pages are built, and the inner blocks destroy both
        // pages before the translators are taken out again.
        const QVector<QTranslator*> loaded =
            Dorvane::loadTranslations(l.type, QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/translations/")));
        {
            PyrometerStorageWgt page("D4");
            page.resize(617, 621);
            page.show();
            page.setLoginForTesting(1004, 1);
            page.loadHistoryFiles();
            // Pending layout and paint events run before the picture is taken.
            QApplication::processEvents();
            EXPECT_EQ(QString::fromUtf8(l.clear), page.findChild<QPushButton*>("m_pBtnInitial")->text());
            // A key without a translation would appear as the text itself.
            EXPECT_NE(QStringLiteral("FixesOfDevicesMsg"), page.findChild<QLabel*>("m_pLabelDeviceStorage")->text());
            // The local 20240601 shares the row of the device's file of that name.
            EXPECT_EQ(3, page.modelForTesting()->rowCount());
            keep(page, l.storage);
        }
        {
            PyrometerHistoryTempChart chart("D4", "20240601");
            chart.show();
            QApplication::processEvents();
            EXPECT_EQ(1u, chart.chart()->seriesTimes().count("Temp."));
            keep(chart, l.chart);
        }
        // The next language then starts without the words of this one.
        Dorvane::unloadTranslations(loaded);
    }
}
