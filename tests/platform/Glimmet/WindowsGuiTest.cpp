/*
 * Exercises windows as a whole on live widgets: switching between normal, maximised and
 * full-screen states, dragging by the title, finding a parent window, shading, sliding, and taking
 * a widget out of its layout to fill the screen. The helper window pairs a frameless QWidget with
 * the toolkit's size states, and the title inside it turns mouse input into changes of that state.
 * The maximise mode lives in a singleton shared by the process, so the fixture sets it back to 0
 * after each test. Expected sizes for a filled screen are read from the primary screen at run
 * time, so the tests are not tied to one resolution.
 */
#include <gtest/gtest.h>

#include <QtCore/QPropertyAnimation>
#include <QtGui/QScreen>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

#include "platform/Glimmet/Animation.h"
#include "platform/Glimmet/FancyTitle.h"
#include "platform/Glimmet/FullScreenWidget.h"
#include "platform/Glimmet/ShadeFrame.h"
#include "platform/Glimmet/SplashScreen.h"
#include "platform/Glimmet/WidgetMaximizeManager.h"
#include "platform/Glimmet/WidgetSizeFactory.h"
#include "platform/Glimmet/Windows.h"

namespace {

// A frameless window with the toolkit's size states and a title on top.
class Window final : public QWidget, public Glimmet::CWidgetSizeFactory {
public:
    // Frameless, so no window-manager border comes between geometry() and frameGeometry().
    Window()
        : QWidget(nullptr, Qt::FramelessWindowHint)
    {
        auto* layout = new QVBoxLayout(this);
        title = new Glimmet::CFancyTitle(this);
        title->setFixedHeight(30);
        layout->addWidget(title);
        layout->addStretch(1);
        // This is the normal geometry that the restore checks expect to get back.
        setGeometry(100, 100, 640, 480);
    }
    Glimmet::CFancyTitle* title = nullptr;
};

// The screen without task bars and docks, which is what a maximised window fills. Full screen is
// compared with the whole screen instead.
QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

class Windows : public ::testing::Test {
protected:
    // Runs even when a test stops at a fatal assertion, so a mode set there cannot leak into the
    // next one.
    void TearDown() override { Glimmet::CWidgetMaximizeManager::Instance()->SetMaximizeMode(0); }
};

TEST_F(Windows, DoubleClickMaximisesOrGoesFullScreenByModeAndRestores)
{
    // Of the modes tried, 1 leads to full screen while 0 and 5 maximise.
    struct Case {
        int mode;
        bool fullScreen;
        bool fixedSize; // a window fixed to its size still fills the screen
    };
    for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{5, false, false}, Case{0, false, true},
             Case{1, true, true}}) {
        Glimmet::CWidgetMaximizeManager::Instance()->SetMaximizeMode(c.mode);
        Window window;
        if (c.fixedSize)
            window.setFixedSize(640, 480);
        window.show();
        window.title->SetOpenDoubleClickEnable(true);
        QSignalSpy changed(window.title, &Glimmet::CFancyTitle::SignalWndSizeStatusChanged);
        QTest::mouseDClick(window.title, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        EXPECT_EQ(window.IsFullScreen(), c.fullScreen) << c.mode;
        // Exactly one of the two states may be set, so this is the opposite of the line above.
        EXPECT_EQ(window.IsMaximized(), !c.fullScreen) << c.mode;
        EXPECT_EQ(window.title->IsWindowFullScreen(), c.fullScreen) << c.mode;
        EXPECT_EQ(window.geometry(),
            c.fullScreen ? QGuiApplication::primaryScreen()->geometry() : available())
            << c.mode;
        EXPECT_GE(changed.count(), 1) << c.mode;

        // The same toggle called directly; from the enlarged state it leads back to normal.
        window.title->OnImitateDoubleClick();
        EXPECT_FALSE(window.IsMaximized() || window.IsFullScreen()) << c.mode;
        EXPECT_EQ(window.geometry(), QRect(100, 100, 640, 480)) << "back to the normal geometry, mode " << c.mode;
    }
}

// The enable flag guards only the mouse gesture. The toggle behind it stays open to direct calls.
TEST_F(Windows, DoubleClickDoesNothingUntilEnabled)
{
    Window window;
    window.show();
    QTest::mouseDClick(window.title, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(window.IsMaximized());
    window.title->OnImitateDoubleClick(); // the maximise button works regardless
    EXPECT_TRUE(window.IsMaximized());
}

TEST_F(Windows, TitleDragsANormalWindowOnly)
{
    Window window;
    window.show();
    QSignalSpy clicked(window.title, &Glimmet::CFancyTitle::SignalClicked);
    const auto drag = [&](QPoint by) {
        const QPoint start(20, 10);
        QTest::mousePress(window.title, Qt::LeftButton, Qt::NoModifier, start);
        // The move event is built by hand so that it reports the left button as held. Its screen
        // position is worked out while the window is still in its old place: 30 right of and 20
        // below the press, which is how far the window has to travel.
        QMouseEvent move(QEvent::MouseMove, start + by, window.title->mapToGlobal(start + by), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.title, &move);
        QTest::mouseRelease(window.title, Qt::LeftButton, Qt::NoModifier, start + by);
    };
    const QPoint before = window.frameGeometry().topLeft();
    drag(QPoint(30, 20));
    EXPECT_EQ(window.frameGeometry().topLeft(), before + QPoint(30, 20));
    // Press, move and release together make one click report.
    EXPECT_EQ(clicked.count(), 1);
    window.ShowMaximized();
    const QRect maximised = window.geometry();
    drag(QPoint(30, 20));
    EXPECT_EQ(window.geometry(), maximised);
}

TEST_F(Windows, ShowNormalTakesANewSize)
{
    Window window;
    window.show();
    window.ShowMaximized();
    window.ShowNormal(1024, 768);
    EXPECT_FALSE(window.IsMaximized());
    EXPECT_EQ(window.size(), QSize(1024, 768));
    // Called without a size, it must keep the 1024 by 768 given last and not fall back to the 640
    // by 480 the window began with.
    window.ShowNormal();
    EXPECT_EQ(window.size(), QSize(1024, 768)) << "no size keeps the last normal one";
}

TEST_F(Windows, IndependentWindowPassesOverTheNamedClass)
{
    // The chain is top, child, menu, inMenu. A QMenu is a window even with a parent, so the search
    // from inMenu ends at the menu unless that class is named to be passed over; then it goes on
    // to top.
    QWidget top;
    auto* child = new QWidget(&top);
    auto* menu = new QMenu(child);
    auto* inMenu = new QWidget(menu);
    EXPECT_EQ(Glimmet::GetIndependentWindow(child), &top);
    EXPECT_EQ(Glimmet::GetIndependentWindow(inMenu), menu);
    EXPECT_EQ(Glimmet::GetIndependentWindow(inMenu, "QMenu"), &top);
    EXPECT_EQ(Glimmet::GetIndependentWindow(nullptr), nullptr);
    QMenu orphan;
    // The only window in this chain is of the class to pass over, so nothing is left to return.
    EXPECT_EQ(Glimmet::GetIndependentWindow(&orphan, "QMenu"), nullptr);
    EXPECT_EQ(Glimmet::GetParentWindow(child), &top);
    top.show();
    QApplication::setActiveWindow(&top);
    // Without an argument the active window is the answer.
    EXPECT_EQ(Glimmet::GetParentWindow(), &top);
}

// The splash is deleted at the end of the start-up: a window parented on it
// would go with it.
TEST_F(Windows, AnActiveSplashScreenParentsNothing)
{
    QPixmap picture(120, 80);
    picture.fill(Qt::darkGray);
    Glimmet::CSplashScreen splash(picture);
    splash.show();
    QApplication::setActiveWindow(&splash);
    // Makes sure the splash really is the active window. Otherwise the null below could simply
    // mean that no window was active.
    ASSERT_EQ(QApplication::activeWindow(), &splash);
    EXPECT_EQ(Glimmet::GetParentWindow(), nullptr);
    QWidget top;
    top.show();
    EXPECT_EQ(Glimmet::GetParentWindow(), &top);
}

TEST_F(Windows, ShadeCoversItsParentAndFollowsItsSize)
{
    QWidget host;
    host.resize(400, 300);
    host.show();
    // Declared after the host, so it is destroyed first. The other way round the host would delete
    // a child that lives on the stack.
    Glimmet::CShadeFrame shade(&host);
    EXPECT_FALSE(shade.IsShadeShown());
    shade.showShade();
    EXPECT_TRUE(shade.IsShadeShown());
    EXPECT_EQ(shade.geometry(), host.rect());
    // A visible widget gets its resize event at once, so the shade's new size can be read without
    // running the event loop.
    host.resize(500, 350);
    EXPECT_EQ(shade.geometry(), QRect(0, 0, 500, 350));
    shade.hideShade();
    EXPECT_FALSE(shade.IsShadeShown());
}

TEST_F(Windows, RightSlideStartsAtTheHostsRightEdge)
{
    QWidget host;
    host.resize(800, 600);
    auto* panel = new QWidget(&host);
    panel->setGeometry(500, 0, 300, 600);
    host.show();
    QPropertyAnimation* slide = Glimmet::rightSlideAnimation(panel, 300);
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->duration(), 300);
    // The host is 800 wide, so x = 800 puts the panel just outside its right edge. It ends at 500,
    // where it was placed, and 500 + 300 fills the host up to that edge.
    EXPECT_EQ(slide->startValue().toPoint(), QPoint(800, 0));
    EXPECT_EQ(slide->endValue().toPoint(), QPoint(500, 0));
    // Runs the event loop until the panel has arrived, for at most 2000 ms, which leaves a slide
    // of 300 ms ample room.
    QTRY_COMPARE_WITH_TIMEOUT(panel->pos(), QPoint(500, 0), 2000);
    EXPECT_EQ(Glimmet::rightSlideAnimation(nullptr, 300), nullptr);

    // The host is faded and not the panel because window opacity applies only to top-level
    // windows. Only the set-up is checked; the test does not wait for the fade.
    QPropertyAnimation* fade = Glimmet::fadeOutAnimation(&host, 1000);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->propertyName(), QByteArray("windowOpacity"));
    EXPECT_EQ(fade->endValue().toDouble(), 0.0);
}

TEST_F(Windows, FullScreenWidgetReturnsToItsPlace)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    // With a neighbour on both sides the slot is index 1, so coming back to it can be told from
    // being appended at the end, which would give 2.
    auto* above = new QWidget;
    auto* area = new Glimmet::CFullScreenWidget;
    auto* below = new QWidget;
    layout->addWidget(above);
    layout->addWidget(area);
    layout->addWidget(below);
    host.show();
    QSignalSpy changed(area, &Glimmet::CFullScreenWidget::SignalFullScreenChanged);
    area->SetFullScreen(true);
    EXPECT_TRUE(area->IsFullScreen());
    EXPECT_TRUE(area->isWindow());
    area->SetFullScreen(true); // no second change
    area->SetFullScreen(false);
    EXPECT_FALSE(area->IsFullScreen());
    EXPECT_EQ(area->parentWidget(), &host);
    EXPECT_EQ(layout->indexOf(area), 1);
    // Three calls but two real changes: the repeated request for full screen must stay silent.
    EXPECT_EQ(changed.count(), 2);
}

// In a splitter (the live-view page's play area above its curve panel) the
// area comes back to its slot with the sizes it had, and while it fills the
// screen it keeps the looks its ancestors' style sheets gave it.
TEST_F(Windows, FullScreenWidgetReturnsIntoItsSplitterWithItsLooks)
{
    QWidget host;
    // The rule belongs to the host and reaches the tile only as its descendant. Once the area
    // becomes a window of its own that link is cut, so the looks have to be carried along.
    host.setStyleSheet(QStringLiteral("#tile { background-color: #000000; }"));
    auto* layout = new QVBoxLayout(&host);
    auto* splitter = new QSplitter(Qt::Vertical);
    layout->addWidget(splitter);
    auto* area = new Glimmet::CFullScreenWidget;
    auto* tile = new QWidget(area);
    tile->setObjectName(QStringLiteral("tile"));
    splitter->addWidget(area);
    splitter->addWidget(new QWidget);
    host.resize(400, 400);
    host.show();
    splitter->setSizes({ 280, 120 });
    // Read back instead of assuming 280 and 120, since the splitter fits the request to the room
    // it has, less margins and handle.
    const QList<int> sizes = splitter->sizes();
    const QColor black(0, 0, 0);
    // Confirms that the rule has taken effect to begin with; without that the later colour checks
    // would say nothing about full screen.
    ASSERT_EQ(tile->palette().color(QPalette::Window), black);

    area->SetFullScreen(true);
    EXPECT_EQ(tile->palette().color(QPalette::Window), black) << "the page's looks go along";
    area->SetFullScreen(false);
    EXPECT_EQ(splitter->indexOf(area), 0);
    EXPECT_TRUE(area->isVisible());
    EXPECT_EQ(splitter->sizes(), sizes);
    EXPECT_EQ(tile->palette().color(QPalette::Window), black);
}

} // namespace
