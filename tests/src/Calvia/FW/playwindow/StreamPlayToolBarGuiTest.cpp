/*
 * Checks how a stream tool bar chooses, orders and shows buttons that are linked to the entries of
 * two menus, one for live view and one for playback. A Tile fills both menus from lists of entry
 * numbers, and the bar built on them already holds its buttons before a mode is set. SetMode then
 * decides which menu's buttons are laid out on the two sides, and the tests read the result back
 * through button texts, geometry, visibility and signals.
 */
#include "src/Calvia/FW/playwindow/StreamPlayToolBar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include "src/Calvia/FW/playwindow/LiveViewMenuMgr.h"
#include "src/Calvia/FW/playwindow/PlaybackMenuManager.h"

namespace {

using OrvoPlayWindow::CPlaybackMenuManager;
using Side = Glimmet::CPlayWndToolBar::Side;

// The numbers are cast without a check, so callers must pass values that the menu knows as action
// types.
QList<CLiveViewMenuMgr::LiveViewActionType> LiveTypes(std::initializer_list<int> values)
{
    QList<CLiveViewMenuMgr::LiveViewActionType> list;
    for (int v : values) {
        list << static_cast<CLiveViewMenuMgr::LiveViewActionType>(v);
    }
    return list;
}

// The texts of the buttons on a side (a linked button shows its entry's).
QStringList Texts(const CStreamPlayToolBar& bar, Side side)
{
    QStringList out;
    for (QWidget* widget : bar.GetWidgets(side)) {
        // Relies on a side holding tool buttons and nothing else, since the cast gives null for
        // another widget type.
        out << qobject_cast<QToolButton*>(widget)->text();
    }
    return out;
}

// Searches the bar's whole child tree, buttons of the hidden mode included. A text that both modes
// use, such as "Screenshot", gives the first one found; a text that no button has gives null.
QToolButton* ButtonNamed(const CStreamPlayToolBar& bar, const QString& text)
{
    for (QToolButton* button : bar.findChildren<QToolButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// A tile's two menus, filled as the main view fills them.
struct Tile {
    explicit Tile(std::initializer_list<int> liveIds, QList<int> playbackIds = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 })
    {
        live.InitMenu(LiveTypes(liveIds));
        playback.InitPlaybackMenu(playbackIds);
    }
    // Declared before the menus because both take its address while they are built, and so it also
    // outlives them.
    QWidget widget;
    CLiveViewMenuMgr live { &widget };
    CPlaybackMenuManager playback { &widget };
};

TEST(StreamPlayToolBar, EachModeShowsTheButtonsWhoseEntriesExist)
{
    // This is the order of the layout, not of the entry numbers: stop is entry 1 and heads the id
    // lists below, yet its button stands second.
    const QStringList liveButtons { "EnableManualTemperatureDisplay", "StopLiveView", "Screenshot", "StartRecording",
        "OpenPTZControl", "StartAudio", "OpenDigitalZoom", "Stream" };
    struct Case {
        const char* what;
        std::initializer_list<int> liveIds;
        QList<int> playbackIds;
        int mode;
        QStringList side0, side1;
    };
    // An entry that is absent leaves no gap: playback ids 1, 3 and 11 give Play and Stop on the
    // left and SwitchToLiveView on the right. Mode 2 leaves both sides empty although the menus
    // have entries.
    const Case cases[] = {
        { "main view, live", { 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 14, 13, 17, 21 }, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 },
            0, {}, liveButtons },
        { "with instant playback, live", { 1, 5, 6, 7, 8, 9, 10, 16, 17 }, { 1, 11 }, 0, {},
            liveButtons + QStringList { "SwitchToInstantPlayback" } },
        { "main view, playback", { 1, 5, 16 }, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, 1,
            { "Play", "Pause", "Stop", "SlowForward", "FastForward", "SingleFrame" },
            { "Screenshot", "StartRecording", "OpenDigitalZoom", "SwitchToLiveView" } },
        { "few playback entries", { 1 }, { 1, 3, 11 }, 1, { "Play", "Stop" }, { "SwitchToLiveView" } },
        { "unknown mode", { 1 }, { 1 }, 2, {}, {} },
    };
    for (const Case& c : cases) {
        Tile tile(c.liveIds, c.playbackIds);
        CStreamPlayToolBar bar(&tile.live, &tile.playback, &tile.widget);
        bar.SetMode(c.mode);
        EXPECT_EQ(Texts(bar, Side::Left), c.side0) << c.what;
        EXPECT_EQ(Texts(bar, Side::Right), c.side1) << c.what;
        for (QWidget* widget : bar.GetWidgets(Side::Left) + bar.GetWidgets(Side::Right)) {
            EXPECT_FALSE(widget->isHidden()) << c.what;
            EXPECT_EQ(widget->size(), QSize(25, 25));
        }
        // The other mode's entries are hidden, and leaving live hides the
        // extension area.
        QAction* other = c.mode == 0 ? tile.playback.FindAction(1) : tile.live.GetAction(CLiveViewMenuMgr::LIVE_ACTION_STOP_PREVIEW);
        ASSERT_NE(other, nullptr);
        EXPECT_FALSE(other->isVisible()) << c.what;
        EXPECT_EQ(bar.GetExtendArea()->isHidden(), c.mode != 0) << c.what;
    }
}

TEST(StreamPlayToolBar, SwitchingModesAndMenusAgainMakesNoSecondButtons)
{
    Tile tile({ 1, 5, 9, 16 });
    CStreamPlayToolBar bar(&tile.live, &tile.playback, &tile.widget);
    const int buttons = bar.findChildren<QToolButton*>().size();
    // Live ids 1, 5, 9 and 16 give four buttons; the default playback list gives ten, the six on
    // the left and four on the right of the playback layout.
    EXPECT_EQ(buttons, 4 + 10);
    // Setting the same menus again must reuse the buttons already linked to them, so the count
    // stays at 14.
    bar.SetMenuManagers(&tile.live, &tile.playback);
    bar.SetMode(1);
    bar.SetMode(0);
    EXPECT_EQ(bar.findChildren<QToolButton*>().size(), buttons);
    EXPECT_EQ(Texts(bar, Side::Right), (QStringList { "StopLiveView", "Screenshot", "Stream", "SwitchToInstantPlayback" }));

    // Without menus there is nothing to link.
    CStreamPlayToolBar empty(nullptr, nullptr, &tile.widget);
    empty.SetMode(0);
    EXPECT_TRUE(empty.findChildren<QToolButton*>().isEmpty());
}

TEST(StreamPlayToolBar, APressIsReportedBeforeTheButtonsEntryRuns)
{
    Tile tile({ 1 });
    CStreamPlayToolBar bar(&tile.live, &tile.playback, &tile.widget);
    bar.SetMode(1);
    tile.widget.show();
    QStringList order;
    // Both handlers append to one list, so its order is the order of the signals. A listener to
    // the press can therefore still change the menu before the entry runs.
    QObject::connect(&bar, &CStreamPlayToolBar::SignalToolButtonPressed, [&] { order << "pressed"; });
    QObject::connect(&tile.playback, &CPlaybackMenuManager::SignalPlaybackMenuTriggered, [&] { order << "entry"; });
    QToolButton* back = ButtonNamed(bar, "SwitchToLiveView");
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(order, (QStringList { "pressed", "entry" }));
}

TEST(StreamPlayToolBar, ThePlaybackSidesKeepToTheirEdgesWithoutTheExtensionArea)
{
    Tile tile({ 1 });
    CStreamPlayToolBar bar(&tile.live, &tile.playback, &tile.widget);
    bar.setGeometry(0, 0, 400, 25);
    bar.SetMode(1);
    tile.widget.show();
    ASSERT_TRUE(bar.GetExtendArea()->isHidden());
    EXPECT_EQ(ButtonNamed(bar, "Play")->x(), 0);
    // A QRect's right edge is x + width - 1, so the last button of a 400 pixel bar ends at 399.
    EXPECT_EQ(ButtonNamed(bar, "SwitchToLiveView")->geometry().right(), 399);
}

TEST(StreamPlayToolBar, ClosingTheStreamMenuClearsThePopUpAndLetsTheBarHide)
{
    Tile tile({ 1, 9 });
    CStreamPlayToolBar bar(&tile.live, &tile.playback, &tile.widget);
    bar.SetMode(0);
    tile.widget.show();
    QSignalSpy hideBar(&bar, &Glimmet::CPlayWndToolBar::signalHideToolBar);
    QToolButton* stream = ButtonNamed(bar, "Stream");
    ASSERT_NE(stream, nullptr);
    QTest::mouseClick(stream, Qt::LeftButton);
    QMenu* menu = tile.live.GetAction(CLiveViewMenuMgr::LIVE_ACTION_STREAM_TYPE)->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(bar.IsPopup());
    EXPECT_TRUE(menu->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(hideBar.count(), 0);

    // Hiding the menu is what releases the bar: the pop-up flag drops and one request to hide
    // follows at once, without an event loop in between.
    menu->hide();
    EXPECT_FALSE(bar.IsPopup());
    EXPECT_EQ(hideBar.count(), 1);
}

} // namespace
