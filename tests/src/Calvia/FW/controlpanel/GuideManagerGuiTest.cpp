#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "src/Calvia/FW/controlpanel/GuideManager.h"

using namespace clientframework;

TEST(GuideManager, BindsTheMainWindowAndRegistersBothGuidesShowingNone)
{
    CGuideManager manager;
    QWidget mainWindow;
    mainWindow.show();
    manager.init(&mainWindow);
    EXPECT_EQ(manager.mainWindow(), &mainWindow);
    ASSERT_EQ(manager.guideIds(), (QList<int>{0, 1}));
    QWidget* first = manager.guide(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parentWidget(), &mainWindow);
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // A second init keeps the guides registered first.
    manager.init(&mainWindow);
    EXPECT_EQ(manager.guideIds(), (QList<int>{0, 1}));
    EXPECT_EQ(manager.guide(0), first);

    manager.showGuides();
    manager.showGuide(1);
    manager.showGuide(7);
    manager.setGuidesVisible(true);
    manager.reattachGuides();
    EXPECT_TRUE(manager.activeGuides().isEmpty());
    for (int id : manager.guideIds())
        EXPECT_FALSE(manager.guide(id)->isVisible()) << id;
    manager.setGuidesVisible(false);
    EXPECT_FALSE(first->isVisible());
}

TEST(GuideManager, GuidesGoWithTheirMainWindow)
{
    CGuideManager manager;
    {
        QWidget mainWindow;
        manager.init(&mainWindow);
    }
    EXPECT_EQ(manager.mainWindow(), nullptr);
    EXPECT_EQ(manager.guide(0), nullptr);
    manager.setGuidesVisible(false);
    manager.setGuidesVisible(true);
    QWidget next;
    manager.init(&next);
    ASSERT_NE(manager.guide(1), nullptr);
    EXPECT_EQ(manager.guide(1)->parentWidget(), &next);
    EXPECT_EQ(manager.guideIds(), (QList<int>{0, 1}));
}
