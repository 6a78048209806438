// The first-use guides offscreen, their flags in an INI file of a temporary
// user configuration folder. No system configuration holds an option here
// that is on, so each guide's condition is its show flag.

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "platform/Glimmet/CheckBox.h"
#include "platform/Glimmet/InformationDlg.h"
#include "platform/Glimmet/Label.h"
#include "src/Calvia/FW/controlpanel/GuideManager.h"

using namespace clientframework;

namespace {

class GuideManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_profile.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_profile.path());
        m_main.resize(800, 600);
        m_main.show();
        // The guides' own calls reach the process-wide manager.
        CGuideManager::Instance()->init(&m_main);
    }
    void TearDown() override
    {
        for (int id : CGuideManager::Instance()->activeGuides())
            CGuideManager::Instance()->closeGuide(id);
    }
    static CGuideManager& manager() { return *CGuideManager::Instance(); }
    static QVariant flag(const char* key)
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Varnok Atelon", "Guide");
        return settings.value(key);
    }
    static QRect corner() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    QTemporaryDir m_profile;
    QWidget m_main;
};

} // namespace

TEST_F(GuideManagerTest, AFreshProfileStacksBothGuidesInTheCorner)
{
    manager().showGuides();
    ASSERT_EQ(manager().activeGuides(), (QList<int>{0, 1}));
    CCommonGuide* lower = manager().guide(0);
    CCommonGuide* upper = manager().guide(1);
    ASSERT_TRUE(lower && upper);
    EXPECT_EQ(lower->parentWidget(), &m_main);
    EXPECT_TRUE(lower->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(lower->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(lower->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(lower->isVisible());
    EXPECT_TRUE(upper->isVisible());
    EXPECT_EQ(lower->size(), QSize(360, 156));
    EXPECT_EQ(upper->size(), QSize(360, 156));
    const QRect area = corner();
    EXPECT_EQ(lower->pos(), QPoint(area.right() - 360, area.bottom() - 156));
    EXPECT_EQ(upper->pos(), QPoint(area.right() - 360, area.bottom() - 156 - 6 - 156));

    // Twice opens one guide; hiding and showing restores exactly the open ones.
    manager().showGuide(0);
    EXPECT_EQ(manager().activeGuides(), (QList<int>{0, 1}));
    manager().closeGuide(1);
    manager().setGuidesVisible(false);
    EXPECT_FALSE(lower->isVisible());
    manager().setGuidesVisible(true);
    EXPECT_TRUE(lower->isVisible());
    EXPECT_FALSE(upper->isVisible());

    // Closing the lower guide moves the other down into the corner.
    manager().showGuide(1);
    lower->closeButton()->click();
    EXPECT_EQ(manager().activeGuides(), (QList<int>{1}));
    EXPECT_EQ(upper->pos(), QPoint(area.right() - 360, area.bottom() - 156));

    // A second init keeps the guides registered first.
    manager().init(&m_main);
    EXPECT_EQ(manager().guideIds(), (QList<int>{0, 1}));
    EXPECT_EQ(manager().guide(1), upper);
}

TEST_F(GuideManagerTest, NoticesStandAboveTheOpenGuidesAndNeitherHidesTheOther)
{
    const QRect area = corner();
    // With no guide the notice keeps the corner itself.
    Glimmet::CInformationDlg::ShowInformationAtScreenRightBottom("ThePasswordCannotBeEmpty", &m_main);
    Glimmet::CInformationDlg* alone = Glimmet::CInformationDlg::Current();
    ASSERT_NE(alone, nullptr);
    const QRect inCorner = alone->frameGeometry();
    EXPECT_GT(inCorner.bottom(), area.bottom() - 40);

    for (int open : {1, 2}) {
        SCOPED_TRACE(open);
        manager().showGuide(0);
        if (open == 2)
            manager().showGuide(1);
        Glimmet::CInformationDlg::ShowInformationAtScreenRightBottom(
            "IncorrectUsernameOrPasswordPleaseTryAgain", &m_main);
        Glimmet::CInformationDlg* notice = Glimmet::CInformationDlg::Current();
        ASSERT_NE(notice, nullptr);
        ASSERT_TRUE(notice->isVisible());
        const QRect shown = notice->frameGeometry();
        EXPECT_TRUE(area.contains(shown));
        for (int id : manager().activeGuides()) {
            const QRect guide = manager().guide(id)->frameGeometry();
            EXPECT_FALSE(shown.intersects(guide)) << id;
            EXPECT_LT(shown.bottom(), guide.top());
        }
        notice->close();
    }
    // Once the guides are gone the corner is the notice's again.
    for (int id : manager().activeGuides())
        manager().closeGuide(id);
    Glimmet::CInformationDlg::ShowInformationAtScreenRightBottom("PasswordChanged", &m_main);
    ASSERT_NE(Glimmet::CInformationDlg::Current(), nullptr);
    EXPECT_EQ(Glimmet::CInformationDlg::Current()->frameGeometry(), inCorner);
    Glimmet::CInformationDlg::Current()->close();
}

TEST_F(GuideManagerTest, TheCheckBoxDecidesWhetherAClosedGuideComesBack)
{
    manager().showGuide(1);
    manager().guide(1)->closeButton()->click();
    EXPECT_EQ(flag("ShowPicStore"), QVariant(true));
    manager().showGuide(1); // "Alarm" opened again
    ASSERT_EQ(manager().activeGuides(), (QList<int>{1}));

    manager().guide(1)->checkBox()->setChecked(true);
    manager().guide(1)->closeButton()->click();
    EXPECT_EQ(flag("ShowPicStore").toBool(), false);
    manager().showGuide(1);
    manager().showGuides();
    EXPECT_EQ(manager().activeGuides(), (QList<int>{0}));
    EXPECT_FALSE(manager().guide(1)->isVisible());
}

TEST_F(GuideManagerTest, TheLinkShowsTheHighlightAtItsAnchorUntilKnow)
{
    manager().showGuides();
    manager().setGuidePosition(0, QPoint(300, 200));
    CCommonGuide* temp = manager().guide(0);
    CGuideHilightWidget* highlight = temp->highlight();
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(highlight->width(), 470);
    EXPECT_TRUE(highlight->testAttribute(Qt::WA_ShowModal));

    temp->openButton()->click();
    EXPECT_EQ(flag("ShowTempStore"), QVariant(true));
    EXPECT_EQ(manager().activeGuides(), (QList<int>{1}));
    EXPECT_TRUE(highlight->isVisible());
    EXPECT_EQ(highlight->pos(), QPoint(300, 200));
    // Every guide hides while the highlight is open.
    EXPECT_FALSE(manager().guide(1)->isVisible());

    QTest::mouseClick(highlight->knowLabel(), Qt::LeftButton);
    EXPECT_FALSE(highlight->isVisible());
    EXPECT_TRUE(manager().guide(1)->isVisible());
    EXPECT_EQ(flag("ShowTempStoreHighlight").toBool(), false);

    // The next link opens the page but no highlight.
    manager().showGuide(0);
    temp->openButton()->click();
    EXPECT_FALSE(highlight->isVisible());
    EXPECT_TRUE(manager().guide(1)->isVisible());

    // Without an anchor the picture highlight stands on the main window.
    manager().showGuide(1);
    CGuideHilightWidget* picture = manager().guide(1)->highlight();
    manager().setGuidePosition(1, QPoint());
    manager().guide(1)->openButton()->click();
    ASSERT_TRUE(picture->isVisible());
    EXPECT_TRUE(m_main.geometry().contains(picture->geometry().center()))
        << picture->geometry().center().x() << "," << picture->geometry().center().y();
    picture->close();
}

// Without a compositing manager a translucent window is black where it
// paints nothing; the highlight takes only its frame's and prompt's pixels.
TEST_F(GuideManagerTest, EachHighlightIsShapedToTheFrameItDrawsAndItsPrompt)
{
    for (int id : {0, 1}) {
        SCOPED_TRACE(id);
        CGuideHilightWidget* highlight = manager().guide(id)->highlight();
        ASSERT_NE(highlight, nullptr);
        highlight->show();
        const QRegion shape = highlight->mask();
        highlight->close();
        ASSERT_FALSE(shape.isEmpty());
        const QWidget* prompt = highlight->findChild<QWidget*>("BottomHintWidget");
        ASSERT_NE(prompt, nullptr);
        EXPECT_TRUE(shape.contains(prompt->geometry().center()));
        // The frame's inside is left to the setting it marks; its edge is drawn.
        const QRect frame = highlight->layout()->itemAt(0)->layout()->itemAt(0)->widget()->geometry();
        EXPECT_FALSE(shape.contains(frame.center()));
        EXPECT_TRUE(shape.intersects(QRect(frame.left(), frame.top(), frame.width(), 3)));
    }
}

TEST_F(GuideManagerTest, GuidesGoWithTheirMainWindow)
{
    CGuideManager own;
    {
        QWidget mainWindow;
        own.init(&mainWindow);
        own.showGuide(0);
    }
    EXPECT_EQ(own.mainWindow(), nullptr);
    EXPECT_EQ(own.guide(0), nullptr);
    own.setGuidesVisible(false);
    own.setGuidesVisible(true);
    own.updateGuides();
    QWidget next;
    own.init(&next);
    ASSERT_NE(own.guide(1), nullptr);
    EXPECT_EQ(own.guide(1)->parentWidget(), &next);
    EXPECT_EQ(own.guideIds(), (QList<int>{0, 1}));
    EXPECT_TRUE(own.activeGuides().isEmpty());
}
