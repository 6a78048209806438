// The live-view page as the operator sees it, in English and in Chinese:
// every picture its form names is in the skin, the tool bar's and the curve
// panel's tips are words, and (with ATELON_FACES_SHOTS=FOLDER) its picture
// with two playing tiles and a curve is kept for the documentation.

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QResource>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "platform/Dorvane/Translations.h"
#include "tests/src/Calvia/FW/mainview/page/PageFixture.h"

namespace mvpage {
namespace {

// Runs one page through three states, without translations, in English and in Chinese, and reads
// its tool tips and its curve title in them. The suite's set-up registers the skin files first,
// because the paths below exist only inside those resources. The page is filled once, with two
// cameras and a minute of curve points, and keeps that content while the languages change around
// it. Each set of translators is unloaded before the next is loaded, so a text comes from one
// language or is the bare key.
const char* const kPictures[] = {
    ":/Orvo7731/Toolbar/Images/Public/Control/Toolbar/VolumeOpen_nor.svg",
    ":/Orvo7731/Toolbar/Images/Public/Control/Toolbar/VolumeClose_nor.svg",
    ":/Orvo7731/Toolbar/Images/Public/Control/Toolbar/curveReal_nor.svg",
    ":/Orvo7731/Toolbar/Images/Public/Control/Toolbar/Screen_nor.svg",
    ":/Orvo7731/Toolbar/Images/Public/Control/Toolbar/StopAll_nor.svg",
    ":/Orvo7731/Toolbar/Images/Public/Control/Toolbar/StopAll_dis.svg",
    ":/Orvo7731/Toolbar/Images/Public/Control/Toolbar/FullScreen_nor.svg",
    ":/Orvo7731/Toolbar/Images/Public/Control/Toolbar/Config_small.svg",
    ":/Orvo7731/Toolbar/Images/Public/Control/Toolbar/curveHistory_nor.svg",
    ":/Orvo7731/Icon/Images/Public/Icon/ic_delete_nor.svg",
    ":/Orvo7731/Icon/Images/Public/Icon/FullScreen.svg",
    ":/Orvo7731/Icon/Images/Public/Icon/FullScreenExit_nor.svg",
    ":/Orvo7731/MainView/Images/MainView/downPTZ.svg",
    ":/Orvo7731/MainView/Images/MainView/downPTZ_dis.svg",
    ":/Orvo7731/MainView/Images/MainView/upPTZ.svg",
    ":/Orvo7731/MainView/Images/MainView/upPTZ_dis.svg",
    ":/Orvo7731/Split/Images/Public/Control/Split/SepHide_nor.svg",
    ":/Orvo7731/Split/Images/Public/Control/Split/SepHide_hov.svg",
    ":/Orvo7731/Split/Images/Public/Control/Split/SepShow_nor.svg",
    ":/Orvo7731/Split/Images/Public/Control/Split/SepShow_hov.svg",
};

class PagePicturesTest : public PageTest {
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the base one and the test framework runs only this, so the
        // shared set-up has to be called by hand.
        PageTest::SetUpTestSuite();
        for (const char* list : { "ClientCommon", "Glimmet" })
            QResource::registerResource(
                QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/rcc/BlackRedSkin/%1.rcc")).arg(QLatin1String(list)));
    }
    // The name must be the object name of a button on the page, since findChild gives null for any
    // other.
    QString tip(const char* name) { return page().findChild<QAbstractButton*>(name)->toolTip(); }
    void keep(const char* name)
    {
        // With the variable unset or empty nothing is grabbed or written. Once it names a folder,
        // a picture that can't be saved fails the test.
        const QByteArray shots = qgetenv("ATELON_FACES_SHOTS");
        if (shots.isEmpty())
            return;
        const QString folder = QString::fromLocal8Bit(shots);
        QDir().mkpath(folder);
        EXPECT_TRUE(page().grab().save(folder + QLatin1Char('/') + QLatin1String(name)));
    }
};

TEST_F(PagePicturesTest, ThePageInBothLanguages)
{
    for (const char* picture : kPictures)
        EXPECT_TRUE(QFile::exists(QLatin1String(picture))) << picture;

    show(camera("D1", 1), 0);
    show(camera("D2", 2), 1);
    page().SubscribeRealtimeTemperatures();
    // The records carry the pair of the camera in the first tile, device id first and channel
    // number second, so the curve belongs to a playing picture.
    const CameraPair pair = CMainViewMulit::RealtimePairOf(camera("D1", 1));
    clientframework::RealtimeChannelTemp channel;
    channel.deviceId = pair.first;
    channel.channelNo = pair.second;
    // The series is added before its points, and the records below repeat the rule name "Box1" to
    // belong to it.
    channel.rules.push_back({ "Box1", { { 36.5f, 0, 1 } } });
    page().AddRealtimeCurveSeries(channel);
    for (int s = 0; s < 60; ++s) {
        clientframework::RealtimeRuleTemp record;
        record.deviceId = pair.first;
        record.channelNo = pair.second;
        record.ruleName = "Box1";
        // Times rise by about a second and stay in the past: s = 0 lies 60 seconds back, s = 59
        // one second.
        record.timeMs = QDateTime::currentMSecsSinceEpoch() - (60 - s) * 1000;
        // The values form a saw tooth: s = 6 gives 36.5 + 2.4 = 38.9, and s = 7 starts again at
        // 36.5.
        record.items = { { 36.5f + (s % 7) * 0.4f, 0, 1 } };
        page().AppendRealtimeCurvePoints(record.timeMs, { record });
    }
    settle();
    // Qt shows the source text when no translator knows it, so the key without a space proves that
    // no language is loaded yet.
    EXPECT_EQ(tip("m_pBtnFullScreen"), QStringLiteral("FullScreen")) << "keys without translations";
    keep("mainview-page-keys.png");

    const QVector<QTranslator*> english
        = Dorvane::loadTranslations(0, QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/translations/")));
    // Widgets learn of a new language through events, so the texts are read only after these have
    // been handled.
    settle();
    EXPECT_EQ(tip("m_pBtnFullScreen"), QStringLiteral("Full screen"));
    EXPECT_EQ(tip("m_pBtnStopPreview"), QStringLiteral("Stop all live view"));
    EXPECT_EQ(page().findChild<QLabel*>("TempCurveTitle")->text(), QStringLiteral("Temperature curve"));
    keep("mainview-page-en.png");
    // Qt asks all installed translators, so English left in place could fill gaps in the Chinese
    // texts and hide them.
    Dorvane::unloadTranslations(english);

    const QVector<QTranslator*> chinese
        = Dorvane::loadTranslations(1, QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/translations/")));
    settle();
    EXPECT_EQ(tip("m_pBtnFullScreen"), QString::fromUtf8("全屏"));
    EXPECT_EQ(page().findChild<QLabel*>("TempCurveTitle")->text(), QString::fromUtf8("温度曲线"));
    keep("mainview-page-zh.png");
    Dorvane::unloadTranslations(chinese);
}

} // namespace
} // namespace mvpage
