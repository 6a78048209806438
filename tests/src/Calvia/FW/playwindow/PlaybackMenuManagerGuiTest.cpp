/*
 * Tests the playback context menu by building it from a list of numeric ids and reading the
 * resulting QAction list back. InitPlaybackMenu creates the entries, SetExtraAction then appends
 * an action owned by the caller, and FindAction looks entries up by id for the later checks.
 * Order, separators and visibility are compared as one string list from Layout, icons as rendered
 * pixels through Picture. The fixture's signal spy records what a triggered entry reports.
 */
#include "src/Calvia/FW/playwindow/PlaybackMenuManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QSignalSpy>
#include <QWidget>

#include "platform/Glimmet/Action.h"

namespace {

using OrvoPlayWindow::CPlaybackMenuManager;
using OrvoPlayWindow::PlaybackMenuParam;

// The menu top to bottom: texts, "-" for a separator, hidden entries in
// brackets.
QStringList Layout(const QMenu& menu)
{
    QStringList out;
    for (QAction* action : menu.actions()) {
        const QString text = action->isSeparator() ? QStringLiteral("-") : action->text();
        // Brackets are put around separators too, so a hidden separator would read "(-)" and could
        // not pass for a visible one.
        out << (action->isVisible() ? text : "(" + text + ")");
    }
    return out;
}

QImage Picture(const QIcon& icon)
{
    // QIcon has no equality operator, so both sides are rendered at the same 24x24 size and
    // compared as images, pixel by pixel.
    return icon.pixmap(24, 24).toImage();
}

QImage Picture(const char* path)
{
    // A path that cannot be loaded gives a null image, and two null images compare equal. A test
    // relying on this needs one check that the picture exists.
    return Picture(QIcon(QString::fromLatin1(path)));
}

class PlaybackMenuManagerTest : public ::testing::Test {
protected:
    // The tile must be declared before the menu. Members are destroyed in reverse order, so the
    // menu detaches from its parent first; the other way round the tile would delete a menu that
    // is not on the heap.
    QWidget m_tile;
    CPlaybackMenuManager m_menu { &m_tile };
    QAction m_fullScreen { QStringLiteral("FullScreen"), nullptr };
    QSignalSpy m_triggered { &m_menu, &CPlaybackMenuManager::SignalPlaybackMenuTriggered };
};

TEST_F(PlaybackMenuManagerTest, TheFullListBuildsTheFixedOrderWithOnlyLiveViewEnabled)
{
    // The order of the list does not matter.
    m_menu.InitPlaybackMenu({ 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1 });
    m_menu.SetExtraAction(&m_fullScreen);
    EXPECT_EQ(Layout(m_menu),
        (QStringList { "Play", "(Pause)", "Stop", "FastForward", "SlowForward", "SingleFrame", "OpenDigitalZoom", "-",
            "Screenshot", "StartRecording", "AudioOn", "SwitchToLiveView", "-", "FullScreen" }));
    for (int id = 1; id <= 11; ++id) {
        // Entry 11, the switch to live view, starts enabled and the other ten start disabled.
        // Entry 2, Pause, starts hidden, which is why Layout shows it in brackets.
        EXPECT_EQ(m_menu.IsActionEnabled(id), id == 11) << "id " << id;
        EXPECT_EQ(m_menu.IsActionVisible(id), id != 2) << "id " << id;
    }
    EXPECT_EQ(m_menu.FindAction(7)->toolTip(), "OpenDigitalZoom");
    EXPECT_EQ(Picture(m_menu.FindAction(7)->icon()), Picture(":/Orvo7731/Menu/Images/Public/Menu/EZoom_nor.svg"));
    EXPECT_EQ(Picture(m_menu.FindAction(1)->icon()), Picture(":/Orvo7731/Menu/Images/Public/Menu/Play_nor.svg"));
    // Proves that the resource is compiled in. Without it the Play comparison above would also
    // pass with two null images.
    EXPECT_FALSE(Picture(":/Orvo7731/Menu/Images/Public/Menu/Play_nor.svg").isNull());
}

TEST_F(PlaybackMenuManagerTest, SeparatorsFollowTheGroupsThatExist)
{
    struct Case {
        QList<int> ids;
        QStringList layout;
    };
    // Each row pairs the ids with the expected layout including the extra action. Ids 1, 3 and 8
    // give two transport entries, a separator, the screenshot, a second separator and the
    // full-screen action.
    const Case cases[] = {
        // Without the zoom entry the transport group is still closed off.
        { { 1, 3, 8 }, { "Play", "Stop", "-", "Screenshot", "-", "FullScreen" } },
        // Nothing above the snapshot group: no separator before it.
        { { 8, 9, 10, 11 }, { "Screenshot", "StartRecording", "AudioOn", "SwitchToLiveView", "-", "FullScreen" } },
        // An empty menu takes the full-screen action alone.
        { {}, { "FullScreen" } },
    };
    for (const Case& c : cases) {
        QWidget tile;
        CPlaybackMenuManager menu(&tile);
        menu.InitPlaybackMenu(c.ids);
        // One QAction may sit in several menus, so the fixture's action is reused in each round.
        // It leaves a menu when that menu is destroyed at the end of the round.
        menu.SetExtraAction(&m_fullScreen);
        EXPECT_EQ(Layout(menu), c.layout);
    }
}

TEST_F(PlaybackMenuManagerTest, EntriesReportTheirIdAndTheForeignActionReportsNothing)
{
    m_menu.InitPlaybackMenu({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 });
    m_menu.SetExtraAction(&m_fullScreen);

    // QAction::trigger does nothing on a disabled action, so the test uses 11, the one entry that
    // is enabled after the menu is built.
    m_menu.FindAction(11)->trigger();
    ASSERT_EQ(m_triggered.count(), 1);
    // Taking the record out empties the spy, so the count of 0 further down means that the foreign
    // action added nothing.
    const auto param = m_triggered.takeFirst().at(0).value<PlaybackMenuParam>();
    EXPECT_EQ(param.iMenuId, 11);
    EXPECT_TRUE(param.dateTime.isNull());
    EXPECT_EQ(std::make_tuple(param.iParam1, param.iParam2, param.iParam3), std::make_tuple(0, 0, 0));

    m_fullScreen.trigger();
    EXPECT_EQ(m_triggered.count(), 0);

    // Replacing the foreign action leaves one of it at the end.
    QAction other(QStringLiteral("Other"), nullptr);
    m_menu.SetExtraAction(&other);
    // The full list fills indexes 0 to 10 up to AudioOn, so mid(11) starts at SwitchToLiveView. A
    // leftover full-screen action or a second separator would make this tail longer.
    EXPECT_EQ(Layout(m_menu).mid(11), (QStringList { "SwitchToLiveView", "-", "Other" }));
}

TEST_F(PlaybackMenuManagerTest, StateSettersChangeOnlyEntriesThatExist)
{
    m_menu.InitPlaybackMenu({ 1, 9, 10 });
    m_menu.SetExtraAction(&m_fullScreen);

    EXPECT_EQ(m_menu.FindAction(4), nullptr);
    m_menu.SetActionEnabled(4, true);
    m_menu.SetActionVisible(4, true);
    // Id 7 carries the zoom entry and is not in this menu, so the call must pass without effect,
    // like the two setters for id 4.
    m_menu.SetDigitalZoomState(true);
    // A missing entry reads as disabled even after it was asked to be enabled.
    EXPECT_FALSE(m_menu.IsActionEnabled(4));
    EXPECT_EQ(Layout(m_menu), (QStringList { "Play", "-", "StartRecording", "AudioOn", "-", "FullScreen" }));

    m_menu.SetRecordState(true);
    auto* record = qobject_cast<Glimmet::CAction*>(m_menu.FindAction(9));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->text(), "StopRecording");
    EXPECT_EQ(record->toolTip(), "StopRecording");
    EXPECT_EQ(Picture(record->icon()), Picture(":/Orvo7731/Menu/Images/Public/Menu/RecordStop_nor.svg"));
    EXPECT_EQ(Picture(record->linkButtonIcon()),
        Picture(":/Orvo7731/Toolbar/Images/Public/Control/Toolbar/RecordStop_sli.svg"));
    m_menu.SetRecordState(false);
    // The pointer fetched before the first change is still used here: the record state edits the
    // existing action in place, and switching back restores its toolbar icon.
    EXPECT_EQ(Picture(record->linkButtonIcon()),
        Picture(":/Orvo7731/Toolbar/Images/Public/Control/Toolbar/Record_nor.svg"));

    m_menu.SetSoundState(true);
    EXPECT_EQ(m_menu.FindAction(10)->toolTip(), "CloseVoice");
    EXPECT_EQ(Picture(m_menu.FindAction(10)->icon()), Picture(":/Orvo7731/Menu/Images/Public/Menu/VolumeOpen_nor.svg"));

    // Hiding everything spares the foreign action.
    m_menu.SetAllActionsVisible(false);
    EXPECT_EQ(Layout(m_menu),
        (QStringList { "(Play)", "-", "(StartRecording)", "(CloseVoice)", "-", "FullScreen" }));
}

TEST_F(PlaybackMenuManagerTest, EntriesInASubMenuAreFound)
{
    auto* sub = new QMenu(&m_menu);
    auto* inner = new Glimmet::CAction(QStringLiteral("Inner"), sub);
    // FindAction matches on the id stored under this key, not on the text, so an action added by
    // hand can be found once it carries the pair.
    inner->InsertPairData(CPlaybackMenuManager::kMenuIdKey, 5);
    sub->addAction(inner);
    auto* holder = new Glimmet::CAction(QStringLiteral("Holder"), &m_menu);
    // The holder has no id of its own. Finding 5 therefore means that the search went down into
    // the submenu, and 6 shows that a search without a match ends in null.
    holder->setMenu(sub);
    m_menu.addAction(holder);

    EXPECT_EQ(m_menu.FindAction(5), inner);
    EXPECT_EQ(m_menu.FindAction(6), nullptr);
}

} // namespace
