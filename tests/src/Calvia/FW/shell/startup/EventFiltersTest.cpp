// The application's filters over a named widget tree, with the client's
// application object as the one application of this program.
#include "src/Calvia/FW/shell/7731EventFilter.h"
#include "src/Calvia/FW/shell/OrvoApplication.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>

#include <array>
#include <cstring>

#include "platform/Glimmet/FullScreenWidget.h"
#include "platform/Glimmet/ToolTipNormal.h"
#include "src/Calvia/FW/shell/FullScreenLockWidget.h"
#include "src/Calvia/FW/shell/OrvoApplicationManager.h"

namespace {

using clientframework::COrvoApplication;
using clientframework::COrvoApplicationManager;

// Set in main() before the tests run. It points to a local object there, which outlives all the
// tests.
COrvoApplication* g_app = nullptr;

// Counts what reaches it.
class Probe final : public QWidget {
public:
    using QWidget::QWidget;
    // Counts events of every type, including those Qt sends by itself, so only the difference
    // around one call means something. `presses` counts mouse presses alone.
    int received = 0;
    int presses = 0;

protected:
    bool event(QEvent* e) override
    {
        ++received;
        if (e->type() == QEvent::MouseButtonPress)
            ++presses;
        return QWidget::event(e);
    }
};

// Lays out a core X11 key event by hand: byte 0 is the type, 2 for a key press, byte 1 the key
// code, and the modifier state takes the two bytes at offset 28. memcpy writes the state without
// assuming that the array is aligned for it.
std::array<std::uint8_t, 32> keyPress(std::uint8_t keycode, std::uint16_t state)
{
    std::array<std::uint8_t, 32> e{};
    e[0] = 2;
    e[1] = keycode;
    std::memcpy(e.data() + 28, &state, sizeof(state));
    return e;
}

// The key code is handed to the filter, so the test needs no keyboard map. Each of the three
// refused events differs from the swallowed one in a single point: the key code, the modifier or
// the name of the event type.
TEST(NativeFilter, SwallowsAltF4AndPassesAltF3)
{
    constexpr std::uint8_t kF4 = 70;
    clientframework::C7731EventFilter filter(kF4);
    long result = 0;
    auto altF4 = keyPress(kF4, os::kXcbModMask1);
    auto altF3 = keyPress(kF4 - 1, os::kXcbModMask1);
    auto plainF4 = keyPress(kF4, 0);
    EXPECT_TRUE(filter.nativeEventFilter("xcb_generic_event_t", altF4.data(), &result));
    EXPECT_FALSE(filter.nativeEventFilter("xcb_generic_event_t", altF3.data(), &result));
    EXPECT_FALSE(filter.nativeEventFilter("xcb_generic_event_t", plainF4.data(), &result));
    EXPECT_FALSE(filter.nativeEventFilter("windows_generic_MSG", altF4.data(), &result));
}

TEST(Notify, ToolTipsFromTextAndCurrentTextButNotForLineEdits)
{
    QLabel label(QStringLiteral("Device list"));
    QComboBox combo;
    combo.addItem(QStringLiteral("BlackRedSkin"));
    QLineEdit edit(QStringLiteral("typed text"));
    QLabel tipped(QStringLiteral("shown text"));
    tipped.setToolTip(QStringLiteral("own tip"));
    // Given an empty tool tip on purpose: no tip at all, not its text.
    QLabel silenced(QStringLiteral("silenced text"));
    silenced.setToolTip(QLatin1String(""));
    struct Case {
        const char* name;
        QWidget* widget;
        QString shown; // empty: the toolkit's tool tip is not used
    };
    const Case cases[] = {
        {"label text", &label, QStringLiteral("Device list")},
        {"combo current text", &combo, QStringLiteral("BlackRedSkin")},
        {"own tool tip first", &tipped, QStringLiteral("own tip")},
        {"line edit", &edit, QString()},
        {"empty own tool tip", &silenced, QString()},
    };
    for (const Case& c : cases) {
        // The previous case's tip is taken down first, so that the text read below belongs to this
        // case.
        Glimmet::CToolTipNormal::HideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), QPoint(100, 100));
        g_app->notify(c.widget, &help);
        // For these widgets the test does not ask for an empty tip text, only that the widget's
        // own text was not used as the tip.
        if (c.shown.isEmpty())
            EXPECT_NE(Glimmet::CToolTipNormal::GetText(), c.widget->property("text").toString()) << c.name;
        else
            EXPECT_EQ(Glimmet::CToolTipNormal::GetText(), c.shown) << c.name;
    }
}

// The filter is expected to recognise the areas by object name, so the two names set here must
// match the ones it looks for. `m_outside` has no name and no parent and serves as the
// counterexample. The inner probes are deleted by their parents.
class Locked : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_area.setObjectName(QStringLiteral("_kestrun_MainView_Lock"));
        m_viewport.setObjectName(QStringLiteral("qt_scrollarea_viewport"));
        m_inArea = new Probe(&m_area);
        m_inViewport = new Probe(&m_viewport);
    }
    void TearDown() override
    {
        // The lock state belongs to the process and not to the fixture. A test that ended locked
        // would otherwise pass that on to the next one.
        COrvoApplicationManager::Instance()->setLockState(COrvoApplicationManager::kUnlocked);
    }

    // True when the event reached the receiver.
    bool delivered(Probe* receiver, QEvent* event)
    {
        // Compares the count before and after instead of using the return value of notify(), since
        // a filter that swallows an event may report it as handled.
        const int before = receiver->received;
        g_app->notify(receiver, event);
        return receiver->received > before;
    }

    Glimmet::CFullScreenWidget m_area;
    QWidget m_viewport;
    Probe m_outside;
    Probe* m_inArea = nullptr;
    Probe* m_inViewport = nullptr;
};

TEST_F(Locked, InputInTheMainViewAndScrollAreasIsSwallowed)
{
    enum Where { InArea, InViewport, Outside };
    struct Case {
        const char* name;
        int lockState;
        Where where;
        QEvent::Type type;
        bool delivered;
    };
    // State 1 is unlocked and 0 is locked. While locked, what is held back depends on the place:
    // the main view loses double clicks and context menus but still gets a plain press when it is
    // not in full screen, whereas a scroll area loses presses, moves and the wheel.
    const Case cases[] = {
        {"unlocked, double click in the main view", 1, InArea, QEvent::MouseButtonDblClick, true},
        {"locked, double click in the main view", 0, InArea, QEvent::MouseButtonDblClick, false},
        {"locked, context menu in the main view", 0, InArea, QEvent::ContextMenu, false},
        {"locked, press in the main view passes to the lock filter", 0, InArea, QEvent::MouseButtonPress, true},
        {"locked, press in a scroll area", 0, InViewport, QEvent::MouseButtonPress, false},
        {"locked, move in a scroll area", 0, InViewport, QEvent::MouseMove, false},
        {"locked, wheel in a scroll area", 0, InViewport, QEvent::Wheel, false},
        {"locked, press outside", 0, Outside, QEvent::MouseButtonPress, true},
        {"locked, wheel outside", 0, Outside, QEvent::Wheel, true},
    };
    for (const Case& c : cases) {
        COrvoApplicationManager::Instance()->setLockState(c.lockState);
        Probe* receiver = c.where == InArea ? m_inArea : c.where == InViewport ? m_inViewport : &m_outside;
        bool reached = false;
        // Qt casts an event to the class that belongs to its type, so wheel and context menu
        // events need their own classes and cannot be built as a QMouseEvent.
        if (c.type == QEvent::Wheel) {
            QWheelEvent e(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            reached = delivered(receiver, &e);
        } else if (c.type == QEvent::ContextMenu) {
            QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(1, 1));
            reached = delivered(receiver, &e);
        } else {
            QMouseEvent e(c.type, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            reached = delivered(receiver, &e);
        }
        EXPECT_EQ(reached, c.delivered) << c.name;
    }
}

TEST_F(Locked, AClickInTheFullScreenMainViewIsSwallowedAndShowsTheBar)
{
    g_app->initLockBarForTesting();
    QWidget* bar = g_app->lockBarForTesting();
    ASSERT_NE(bar, nullptr);
    // Full screen makes the difference to the table above, where the same press on the locked main
    // view is delivered.
    m_area.SetFullScreen(true);
    COrvoApplicationManager::Instance()->setLockState(COrvoApplicationManager::kLocked);
    // Hidden on purpose before the press, so that a visible bar afterwards is the work of the
    // press.
    bar->hide();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(100, 300), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    g_app->notify(m_inArea, &press);
    // Looks at the presses and not at all events, because the change to full screen can send other
    // events to the probe.
    EXPECT_EQ(m_inArea->presses, 0);
    EXPECT_TRUE(bar->isVisible());
    bar->hide();
    m_area.SetFullScreen(false);
}

// Last: Qt keeps Ctrl as held after the synthetic Ctrl+L.
TEST_F(Locked, TheLockBarFollowsTheTopEdgeEscapeAndCtrlL)
{
    g_app->initLockBarForTesting();
    QWidget* bar = g_app->lockBarForTesting();
    ASSERT_NE(bar, nullptr);
    m_area.SetFullScreen(true);
    ASSERT_TRUE(m_area.IsFullScreen());

    // Both moves have the same local position and differ only in the global one. At a global
    // height of 300 the bar stays hidden, at 19 it appears.
    QMouseEvent low(QEvent::MouseMove, QPointF(5, 5), QPointF(100, 300), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    g_app->notify(m_inArea, &low);
    EXPECT_FALSE(bar->isVisible());
    QMouseEvent top(QEvent::MouseMove, QPointF(5, 5), QPointF(100, 19), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    g_app->notify(m_inArea, &top);
    EXPECT_TRUE(bar->isVisible());
    // Across the top of the screen; the strip's own minimum height may make
    // it taller than the 45 pixels asked for.
    const QRect screen = QGuiApplication::screens().at(0)->geometry();
    EXPECT_LT(bar->geometry().top() - screen.top(), 20);
    EXPECT_EQ(bar->width(), screen.width());

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    g_app->notify(m_inArea, &escape);
    EXPECT_FALSE(bar->isVisible());

    // Ctrl+L must match exactly: with Shift held as well the screen stays unlocked.
    QKeyEvent ctrlShiftL(QEvent::KeyPress, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    g_app->notify(m_inArea, &ctrlShiftL);
    EXPECT_EQ(COrvoApplicationManager::Instance()->getLockState(), COrvoApplicationManager::kUnlocked);
    QKeyEvent ctrlL(QEvent::KeyPress, Qt::Key_L, Qt::ControlModifier);
    g_app->notify(m_inArea, &ctrlL);
    EXPECT_EQ(COrvoApplicationManager::Instance()->getLockState(), COrvoApplicationManager::kLocked);
    // Not in full screen the filter never shows the bar.
    COrvoApplicationManager::Instance()->setLockState(COrvoApplicationManager::kUnlocked);
    bar->hide();
    m_area.SetFullScreen(false);
    // The same event that showed the bar above is sent again, so leaving full screen is the only
    // reason for the bar to stay hidden.
    g_app->notify(m_inArea, &top);
    EXPECT_FALSE(bar->isVisible());
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Qt requires the argument count and the array to stay valid as long as the application object
    // lives, hence the static storage. The application sees this fixed list and not the command
    // line, which goes to GoogleTest.
    static char name[] = "event-filters";
    static char* args[] = {name, nullptr};
    static int count = 1;
    // The process id makes the name differ between runs that are active at the same time.
    COrvoApplication app(QStringLiteral("Varnok Atelon Filters Test ") + QString::number(QCoreApplication::applicationPid()),
                         count, args);
    g_app = &app;
    return RUN_ALL_TESTS();
}
