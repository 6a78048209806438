/*
 * Builds the home page's list of module groups from the loaded component table and checks its
 * grouping, its scene geometry and its wheel handling. The shell resources and the component
 * manager are set up once for the suite, and each test then makes its own list. The list is a
 * graphics view, so positions are read from the proxies in its scene and mapped to scene
 * coordinates before they are compared. The geometry and wheel tests wait until the window is
 * exposed, because they depend on real sizes.
 */
#include <QtCore/QCoreApplication>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsProxyWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>

#include <memory>

#include <gtest/gtest.h>

#include "src/Calvia/FW/controlpanel/CPanelConciseItem.h"
#include "src/Calvia/FW/controlpanel/CPanelLeftWidget.h"
#include "src/Calvia/FW/controlpanel/CPanelSubConciseWidget.h"
#include "src/Calvia/FW/shell/ShellResources.h"
#include "tests/src/Calvia/FW/controlpanel/HomePageTestSupport.h"

using namespace clientframework;

namespace {

class PanelLeftWidgetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        initShellResources();
        CComponentManager::Instance()->init();
    }
};

// The component table's three modules make one group, titled in the
// list's own context.
TEST_F(PanelLeftWidgetTest, TheModulesMakeOneGroupUnderSoftwareApplication)
{
    homepagetest::WordTranslator translator(
        {{{"clientframework::CPanelLeftWidget", "SoftwareApplication"}, QStringLiteral("Applications")}});
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    CPanelLeftWidget list;
    // The translator is installed only while the list is constructed; the title and the lookup key
    // are expected to stay "Applications" after it is gone.
    QCoreApplication::removeTranslator(&translator);

    ASSERT_EQ(list.groups().size(), 1);
    CPanelSubConciseWidget* page = list.groupPage(QStringLiteral("Applications"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(list.groups().first(), page);
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("Applications"));
    EXPECT_EQ(page->titleLabel()->width(), 400);
    QStringList keys;
    for (CPanelConciseItem* tile : page->tiles())
        keys << tile->frameId();
    EXPECT_EQ(keys, (QStringList{"MainView", "Alarm", "History"}));

    // The hidden edit button's holder first, then the group, 35 pixels to
    // its right and over its bottom by 30.
    const QList<QGraphicsProxyWidget*> proxies = list.proxies();
    ASSERT_EQ(proxies.size(), 2);
    // isVisibleTo() asks about the button's own hidden state; isVisible() would be false here
    // anyway, as the list is not shown.
    EXPECT_FALSE(list.editButton()->isVisibleTo(proxies.first()->widget()));
    EXPECT_EQ(proxies.first()->pos(), QPointF(70, 60));
    const QRectF holder = proxies.first()->mapRectToScene(proxies.first()->boundingRect());
    EXPECT_EQ(proxies.last()->widget(), page);
    EXPECT_EQ(proxies.last()->pos(), QPointF(holder.left() + 35, holder.bottom() - 30));
    EXPECT_TRUE(list.getPermissionFrameIds().empty());
}

TEST_F(PanelLeftWidgetTest, AResizeSetsTheSceneToTheLastGroupAndTheViewHeight)
{
    CPanelLeftWidget list;
    list.resize(900, 600);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QGraphicsProxyWidget* last = list.proxies().last();
    const qreal top = last->mapRectToScene(last->boundingRect()).top();
    // 630 is the 600 pixel height set above plus 30, so the two numbers change together.
    EXPECT_EQ(list.scene()->sceneRect(), QRectF(0, 0, 5000, top + 630));
    // The group took the list's width: two columns at 900.
    EXPECT_EQ(list.groupPage(QStringLiteral("SoftwareApplication"))->columnCount(), 2);
}

// The wheel scrolls the list only while its groups are taller than its
// window leaves room for.
TEST_F(PanelLeftWidgetTest, TheWheelScrollsOnlyInAWindowShorterThanTheGroups)
{
    struct Case {
        int windowHeight;
        bool scrolls;
    };
    for (const Case c : {Case{200, true}, Case{3000, false}}) {
        SCOPED_TRACE(c.windowHeight);
        QWidget window;
        auto* list = new CPanelLeftWidget(&window);
        window.resize(900, c.windowHeight);
        list->setGeometry(0, 0, 900, c.windowHeight);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const int pages = list->groupPage(QStringLiteral("SoftwareApplication"))->height();
        // Proves that the case lies on the side it claims: at a height of 200 the group must be
        // taller than 100 to scroll, at 3000 taller than 2900.
        ASSERT_EQ(50 + pages > c.windowHeight - 50, c.scrolls);
        EXPECT_EQ(list->isWheelEnabled(), c.scrolls);

        QScrollBar* bar = list->verticalScrollBar();
        // There must be room to scroll in the tall window too, or a bar that stays at 0 would
        // prove nothing.
        ASSERT_GT(bar->maximum(), 0);
        bar->setValue(0);
        const QPoint at(5, 5);
        // One wheel notch down (-120), sent to the viewport and delivered before sendEvent()
        // returns, so the bar can be read at once.
        QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list->viewport(), &wheel);
        EXPECT_EQ(bar->value() > 0, c.scrolls);
    }
}

} // namespace
