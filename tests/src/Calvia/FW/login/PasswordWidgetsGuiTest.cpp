/*
 * Checks the password strength meter and the password rule tip by what they show: style sheets,
 * label texts and pixels. The meter's base colour depends on the skin in the process-wide
 * settings, so the meter tests call UseSkin before they build a meter. The level tests then call
 * setLevel and read the bars back through BarColour, while the grab test compares painted pictures
 * and saves them as files. The tip test finds the tip's labels by object name, sets the three
 * rules and sends a language change, which has to bring back the starting look.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "src/Calvia/FW/login/PasswordLevelWidget.h"
#include "src/Calvia/FW/login/PasswordTip.h"

using clientframework::CClientConfigManager;
using clientframework::CPasswordLevelWidget;
using clientframework::CPasswordTip;

namespace {

// Loads settings naming `skin` into the process-wide settings.
void UseSkin(const QString& skin)
{
    // The folder is deleted when this function returns, so the settings must be read in full by
    // loadConfig below. A failing ASSERT leaves only this helper, and the calling test goes on.
    QTemporaryDir dir;
    const QString path = dir.path() + "/Setup.xml";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Setup Version=\"2.0.0\"><Skin><Value>%1</Value>"
                           "</Skin></Setup>\n")
                .arg(skin)
                .toUtf8());
    // Closing writes out the buffered text; loadConfig opens the file by its path and could
    // otherwise find it empty.
    f.close();
    ASSERT_TRUE(CClientConfigManager::Instance()->loadConfig(path));
    // Catches a file that loads but whose skin element is not picked up, which would make the
    // colour checks test the wrong skin.
    ASSERT_EQ(CClientConfigManager::Instance()->getSkin(), skin);
}

QString BarColour(const CPasswordLevelWidget& w, int bar)
{
    // Cuts the colour out of the bar's style sheet. "background: " has 12 characters, so for
    // "background: #808080;" the match is at 0, the semicolon at 19, and 19 - 0 - 12 = 7
    // characters are taken. A sheet without a background gives an empty string.
    const QString style = w.barForTesting(bar)->styleSheet();
    const int at = style.indexOf("background: ");
    return at < 0 ? QString() : style.mid(at + 12, style.indexOf(';', at) - at - 12);
}

TEST(PasswordWidgetsGuiTest, MeterLevels)
{
    UseSkin("BlackRedSkin");
    CPasswordLevelWidget meter;
    // A child of a hidden widget is never visible, so without this call the visibility checks on
    // the level text could not tell the levels apart.
    meter.show();
    EXPECT_FALSE(meter.levelInfoForTesting()->isVisible()) << "a new meter shows level 0";

    const QString base = "#808080";
    // The order of the rows matters because one meter goes through them all. Level 0 comes after 3
    // and again after 2, so colours and words left over from a higher level would show. Level n
    // colours n + 1 bars: level 1 colours two, level 3 all four.
    struct Case {
        int level;
        QString bars[4];
        bool textShown;
        QString text;
    } cases[] = {
        {3, {"#3BCD8D", "#3BCD8D", "#3BCD8D", "#3BCD8D"}, true, "Strong"},
        {0, {base, base, base, base}, false, ""},
        {1, {"#ffcc00", "#ffcc00", base, base}, true, "Weak"},
        {2, {"#FFA118", "#FFA118", "#FFA118", base}, true, "Medium"},
        {0, {base, base, base, base}, false, ""},
        // Any other level only shows the word: everything stays as it was.
        {7, {base, base, base, base}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        meter.setLevel(c.level);
        // Bars are numbered from 1 and the expected colours from 0, hence bar - 1.
        for (int bar = 1; bar <= 4; ++bar)
            EXPECT_EQ(BarColour(meter, bar), c.bars[bar - 1]) << "bar " << bar;
        EXPECT_EQ(meter.levelInfoForTesting()->isVisible(), c.textShown);
        EXPECT_EQ(meter.levelInfoForTesting()->text(), c.text);
    }
    // The rounded ends belong to the outer bars.
    EXPECT_TRUE(meter.barForTesting(1)->styleSheet().contains("border-top-left-radius:2px"));
    EXPECT_TRUE(meter.barForTesting(4)->styleSheet().contains("border-top-right-radius:2px"));
    // An inner bar must have no radius at all, or the meter would look like separate pieces.
    EXPECT_FALSE(meter.barForTesting(2)->styleSheet().contains("radius"));
}

TEST(PasswordWidgetsGuiTest, MeterBaseColourBySkin)
{
    struct Case {
        const char* skin;
        // The skin name is matched with its case: "blackredskin" gets the same base colour as the
        // other skins, not that of "BlackRedSkin".
        const char* base;
    } cases[] = {{"BlackRedSkin", "#808080"}, {"WhiteSkin", "#CCCCCC"}, {"blackredskin", "#CCCCCC"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin);
        UseSkin(c.skin);
        // A new meter is built in each round, after the skin is loaded, so the check covers the
        // colour a meter starts with.
        CPasswordLevelWidget meter;
        EXPECT_EQ(meter.baseColorForTesting(), QLatin1String(c.base));
        EXPECT_EQ(BarColour(meter, 1), QLatin1String(c.base));
        meter.setLevel(1);
        // Level 1 colours bars 1 and 2 only, so bar 3 shows that setLevel paints the rest in the
        // skin's base colour.
        EXPECT_EQ(BarColour(meter, 3), QLatin1String(c.base));
    }
    // The settings outlive this test, so the skin is put back for whatever runs next in the
    // process.
    UseSkin("BlackRedSkin");
}

TEST(PasswordWidgetsGuiTest, TipRowsFollowTheRulesAndResetOnLanguageChange)
{
    CPasswordTip tip;
    EXPECT_EQ(tip.size(), QSize(345, 130));
    // An ASSERT cannot be used in a lambda that returns a value, so a missing label is only
    // recorded here; the ASSERT on all six pointers below stops the test before one is
    // dereferenced.
    auto label = [&tip](const char* name) {
        QLabel* l = tip.findChild<QLabel*>(QLatin1String(name));
        EXPECT_NE(l, nullptr) << name;
        return l;
    };
    QLabel* texts[] = {label("m_Label1"), label("m_Label2"), label("m_Label3")};
    QLabel* icons[] = {label("m_Icon1"), label("m_Icon2"), label("m_Icon3")};
    ASSERT_TRUE(texts[0] && texts[1] && texts[2] && icons[0] && icons[1] && icons[2]);
    EXPECT_EQ(texts[1]->text(), QStringLiteral("ValidPasswordRange8-16"));
    EXPECT_TRUE(texts[0]->wordWrap());
    EXPECT_TRUE(tip.findChild<QFrame*>("m_PasswordTip")->styleSheet().contains("BgImage2.svg"));

    const QImage unmet = QPixmap(":/ClientFrameWork/Login/Images/System/Login/Point.png").toImage();
    const QImage met = QPixmap(":/ClientFrameWork/Login/Images/System/Login/CheckOkIcon.png").toImage();
    ASSERT_FALSE(unmet.isNull());
    ASSERT_FALSE(met.isNull());
    // If both pictures were the same, the icon checks below would pass whatever the tip shows.
    ASSERT_NE(unmet, met);
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(texts[row]->styleSheet().contains("rgb(255, 255, 255)"));
        // QImage compares by content, so this holds although the label and the test loaded their
        // pixmaps separately.
        EXPECT_EQ(icons[row]->pixmap(Qt::ReturnByValue).toImage(), unmet);
    }

    tip.setCombinationRuleMet(1);
    tip.setLengthRuleMet(2); // only 1 means met
    tip.setUserNameRuleMet(1);
    // The text of a met rule turns grey and that of an unmet rule stays white, so row 1 with its
    // value 2 must look untouched between two met rows.
    EXPECT_TRUE(texts[0]->styleSheet().contains("rgb(153, 153, 153)"));
    EXPECT_TRUE(texts[1]->styleSheet().contains("rgb(255, 255, 255)"));
    EXPECT_TRUE(texts[2]->styleSheet().contains("rgb(153, 153, 153)"));
    EXPECT_EQ(icons[0]->pixmap(Qt::ReturnByValue).toImage(), met);
    EXPECT_EQ(icons[1]->pixmap(Qt::ReturnByValue).toImage(), unmet);

    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and the result can be checked on the next line.
    QApplication::sendEvent(&tip, &change);
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(texts[row]->styleSheet().contains("rgb(255, 255, 255)")) << row;
        EXPECT_EQ(icons[row]->pixmap(Qt::ReturnByValue).toImage(), unmet) << row;
    }
}

// Grabs of the meter at levels 1 to 3 (to ATELON_SCREENSHOT_DIR when set,
// else the test's temporary folder); each level paints a different picture.
TEST(PasswordWidgetsGuiTest, MeterGrabs)
{
    UseSkin("BlackRedSkin");
    const QByteArray target = qgetenv("ATELON_SCREENSHOT_DIR");
    const QString folder = target.isEmpty() ? QString::fromLocal8Bit(qgetenv("ATELON_TEST_TMP")) : QString::fromLocal8Bit(target);
    // The folder is chosen in three steps: the screenshot variable, then the test's temporary
    // folder, then the system's temporary path when both are empty. The file path below repeats
    // the last step.
    QDir().mkpath(folder.isEmpty() ? QDir::tempPath() : folder);
    QWidget frame;
    frame.setStyleSheet("QWidget{background:#1f2126;} QLabel#m_pLabelLevelInfo{color:#ffffff; font: 10px;}");
    // The frame is the parent and deletes the meter, so the raw pointer needs no delete.
    auto* meter = new CPasswordLevelWidget(&frame);
    frame.resize(240, 24);
    meter->setGeometry(8, 2, 224, 20);
    frame.show();
    // Starts as a null image, so the comparison at level 1 checks that the grab gave a picture at
    // all; levels 2 and 3 are compared with the level before.
    QImage previous;
    for (int level = 1; level <= 3; ++level) {
        meter->setLevel(level);
        QApplication::processEvents();
        const QImage image = frame.grab().toImage();
        EXPECT_NE(image, previous) << level;
        previous = image;
        const QString path = (folder.isEmpty() ? QDir::tempPath() : folder)
            + QStringLiteral("/password-meter-level%1.png").arg(level);
        EXPECT_TRUE(image.save(path)) << path.toStdString();
    }
}

} // namespace
