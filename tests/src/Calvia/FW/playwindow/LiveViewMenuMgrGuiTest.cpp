/*
 * Drives the live-view menu manager through its public calls and reads back what the operator
 * would see: the order of entries, their texts, icons and enabled states, and the signals sent
 * when an entry is triggered. The fixture's tests call InitMenu first with a list of entry
 * numbers, because the entries that the setters and getters work on come from that list. The last
 * test stands apart: it builds a new menu for each of three language settings and compares the
 * collected texts position by position.
 */
#include "src/Calvia/FW/playwindow/LiveViewMenuMgr.h"

#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QWidget>

#include "platform/Dorvane/Translations.h"
#include "platform/Glimmet/Action.h"

namespace {

using Menu = CLiveViewMenuMgr;

// The cast also accepts a number that has no enumerator, so a wrong number shows up only in the
// menu that results.
QList<Menu::LiveViewActionType> Types(std::initializer_list<int> values)
{
    QList<Menu::LiveViewActionType> list;
    for (int v : values) {
        list << static_cast<Menu::LiveViewActionType>(v);
    }
    return list;
}

// The main menu top to bottom: texts, "-" for a separator.
QStringList Layout(const Menu& menu)
{
    QStringList out;
    for (QAction* action : menu.GetMainMenu()->actions()) {
        out << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return out;
}

// Member order matters: the menu takes the tile's address and the spy connects to the menu, so
// each is built after the one it needs and destroyed before it.
class LiveViewMenuMgrTest : public ::testing::Test {
protected:
    QWidget m_tile;
    Menu m_menu { &m_tile };
    QSignalSpy m_triggered { &m_menu, &Menu::SignalLiveViewActionTriggered };

    // The type, relay time and voice channel of the last report.
    std::tuple<int, int, uint> Last() const
    {
        // Call this only after at least one report, since last() must not be used on an empty
        // list. A report without a relay time carries -1 in the second place.
        const QList<QVariant> args = m_triggered.last();
        return { static_cast<int>(args.at(0).value<Menu::LiveViewActionType>()), args.at(1).toInt(),
            args.at(2).toUInt() };
    }
};

TEST_F(LiveViewMenuMgrTest, TheMainViewsListsBuildTheirMenusInTheFixedOrder)
{
    QAction fullScreen(QStringLiteral("FullScreen"), nullptr);
    // The order of this list doesn't decide the layout: 16 stands behind 10 here, yet its entry
    // SwitchToInstantPlayback comes out above StartAudio, which is 10.
    m_menu.InitMenu(Types({ 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 14, 13, 17, 21, 16, 18, 19, 20 }));
    // The extra action lands at the very bottom, below the last separator. It remains a local of
    // the test and is destroyed before the fixture's menu.
    m_menu.SetExtraAction(&fullScreen);
    EXPECT_EQ(Layout(m_menu),
        (QStringList { "StopLiveView", "EnableManualTemperatureDisplay", "DisplayMode", "-", "Screenshot",
            "StartRecording", "EnablerawdataButton", "RawdatacaptureButton", "StartrawdatarecorMsg", "OpenPTZControl",
            "OpenDigitalZoom", "SwitchToInstantPlayback", "Stream", "-", "StartAudio", "AudioOn", "-",
            "EditTemperatureMeasujtTlEMfU", "TemperatureInformationDisplay", "HideTheTemperatureMezBhGsFO",
            "WechattestingparamName", "-", "FullScreen" }));
    // First enabled states; the raw entries start with their disabled look.
    EXPECT_FALSE(m_menu.GetAction(Menu::LIVE_ACTION_SNAPSHOT)->isEnabled());
    // Straight after InitMenu the stream entry can already be used, while the snapshot entry waits
    // to be enabled.
    EXPECT_TRUE(m_menu.GetAction(Menu::LIVE_ACTION_STREAM_TYPE)->isEnabled());
    EXPECT_EQ(m_menu.GetLinkIconName(Menu::LIVE_ACTION_RAW_RECORD), "RVRecord_dis.svg");
    EXPECT_EQ(m_menu.GetAction(Menu::LIVE_ACTION_RAW_SNAPSHOT)->toolTip(), "RightclickOpenRawCapturewindMsg");

    // The 3-minute entry reports (16, 180, 1); the full-screen action nothing.
    QMenu* relay = m_menu.GetInstantPlaybackMenu();
    ASSERT_NE(relay, nullptr);
    QStringList relayTexts;
    for (QAction* a : relay->actions()) {
        relayTexts << a->text();
    }
    EXPECT_EQ(relayTexts, (QStringList { "30s", "1m", "3m", "5m", "8m", "10m" }));
    // Index 2 is "3m", and the relay time is reported in seconds: 3 * 60 = 180. The voice channel
    // field is filled with 1 although this entry has no channels.
    relay->actions().at(2)->trigger();
    ASSERT_EQ(m_triggered.count(), 1);
    EXPECT_EQ(Last(), std::make_tuple(16, 180, 1u));
    fullScreen.trigger();
    EXPECT_EQ(m_triggered.count(), 1);
}

TEST_F(LiveViewMenuMgrTest, AlarmAndEmptyListsAndAListWithoutInstantPlayback)
{
    // Without the manual temperature and display mode entries, no separator stands between
    // StopLiveView and Screenshot. The closing separator is there even when no extra action
    // follows it.
    m_menu.InitMenu(Types({ 1, 5, 7, 8, 10, 11, 21 }));
    EXPECT_EQ(Layout(m_menu),
        (QStringList { "StopLiveView", "Screenshot", "OpenPTZControl", "OpenDigitalZoom", "-", "StartAudio", "AudioOn",
            "-", "WechattestingparamName", "-" }));
    // An entry left out of the list is a null pointer, not a hidden action, so a caller has to
    // check before using it.
    EXPECT_EQ(m_menu.GetAction(Menu::LIVE_ACTION_INSTANT_PLAYBACK), nullptr);
    EXPECT_EQ(m_menu.GetInstantPlaybackMenu(), nullptr);
    EXPECT_EQ(m_menu.GetAction(Menu::LIVE_ACTION_RECORD), nullptr);

    // An empty list turns the menu off: ShowMenu gives null instead of a menu, and the setters
    // have to cope with having no entry to change.
    Menu empty(&m_tile);
    empty.InitMenu({});
    EXPECT_TRUE(empty.IsMenuOff());
    EXPECT_EQ(empty.ShowMenu(QPoint(0, 0)), nullptr);
    empty.SetRecordState(true); // no entry: nothing happens
    empty.SetVoiceChannelCount(3);
    EXPECT_EQ(empty.GetAction(Menu::LIVE_ACTION_STOP_PREVIEW), nullptr);
}

TEST_F(LiveViewMenuMgrTest, VoiceChannelsGiveTheirNumberUnlessTalkingOrSingle)
{
    m_menu.InitMenu(Types({ 1, 10, 11 }));
    QAction* talk = m_menu.GetAction(Menu::LIVE_ACTION_TWO_WAY_AUDIO);
    // With several channels the talk entry gets a sub-menu with one action for each. Texts and
    // reported numbers count from 1, so index 2 reads "Channel3" and reports 3.
    m_menu.SetVoiceChannelCount(4);
    ASSERT_NE(talk->menu(), nullptr);
    ASSERT_EQ(m_menu.GetVoiceChannelActions().size(), 4);
    EXPECT_EQ(m_menu.GetVoiceChannelActions().at(2)->text(), "Channel3");
    m_menu.GetVoiceChannelActions().at(2)->trigger();
    EXPECT_EQ(Last(), std::make_tuple(10, -1, 3u));

    // While talking the entry has no sub-menu and reports channel 1.
    m_menu.SetVoiceTalkState(true);
    EXPECT_EQ(talk->menu(), nullptr);
    EXPECT_EQ(talk->text(), "StopAudio");
    talk->trigger();
    EXPECT_EQ(Last(), std::make_tuple(10, -1, 1u));
    // The count of 4 is remembered during the talk, so the sub-menu returns without another
    // SetVoiceChannelCount.
    m_menu.SetVoiceTalkState(false);
    EXPECT_NE(talk->menu(), nullptr);

    // One channel: no sub-menu, the entry itself gives channel 1.
    m_menu.SetVoiceChannelCount(1);
    EXPECT_EQ(talk->menu(), nullptr);
    // The action list is emptied along with the sub-menu, so fetch it again after a change of
    // count instead of keeping an earlier copy.
    EXPECT_TRUE(m_menu.GetVoiceChannelActions().isEmpty());
    talk->trigger();
    EXPECT_EQ(Last(), std::make_tuple(10, -1, 1u));
}

TEST_F(LiveViewMenuMgrTest, SettersChangeTextsIconsAndLinkedEntriesAsTheirTableSays)
{
    m_menu.InitMenu(Types({ 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21 }));
    // The result of GetAction is used unchecked, so each type passed in must be in the InitMenu
    // list above.
    auto text = [&](Menu::LiveViewActionType type) { return m_menu.GetAction(type)->text(); };

    // A row pairs a setter with the entry it changes and the texts expected after true and after
    // false. The text names what the next click would do, so a running recording reads
    // "StopRecording".
    struct Case {
        const char* name;
        std::function<void(bool)> set;
        Menu::LiveViewActionType entry;
        const char* on;
        const char* off;
    };
    const Case cases[] = {
        { "ptz", [&](bool b) { m_menu.SetPtzControlState(b); }, Menu::LIVE_ACTION_PTZ, "ClosePTZControl",
            "OpenPTZControl" },
        { "zoom", [&](bool b) { m_menu.SetDigitalZoomState(b); }, Menu::LIVE_ACTION_DIGITAL_ZOOM, "CloseDigitalZoom",
            "OpenDigitalZoom" },
        { "record", [&](bool b) { m_menu.SetRecordState(b); }, Menu::LIVE_ACTION_RECORD, "StopRecording",
            "StartRecording" },
        { "sound", [&](bool b) { m_menu.SetSoundState(b); }, Menu::LIVE_ACTION_SOUND, "CloseVoice", "AudioOn" },
        { "rules", [&](bool b) { m_menu.SetTempRuleShowState(b); }, Menu::LIVE_ACTION_SHOW_TEMP_RULES,
            "HideTheTemperatureMezBhGsFO", "DisplayTheTemperaturWvoxvZfr" },
        { "raw stream", [&](bool b) { m_menu.SetRawStreamState(b); }, Menu::LIVE_ACTION_RAW_STREAM,
            "CloserawdataButton", "EnablerawdataButton" },
        { "manual", [&](bool b) { m_menu.SetManualThermometryState(b); }, Menu::LIVE_ACTION_MANUAL_THERMOMETRY,
            "DisableManualTemperatureDisplay", "EnableManualTemperatureDisplay" },
    };
    // True is set before false, so the loop leaves all these states off; the normal record icon
    // checked after it depends on that.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(true);
        EXPECT_EQ(text(c.entry), c.on);
        c.set(false);
        EXPECT_EQ(text(c.entry), c.off);
    }
    EXPECT_EQ(m_menu.GetLinkIconName(Menu::LIVE_ACTION_RECORD), "Record_nor.svg");

    // PTZ and zoom keep their state as data for the wheel.
    m_menu.SetPtzControlState(true);
    EXPECT_TRUE(m_menu.IsActionStateOn(Menu::LIVE_ACTION_PTZ));
    // An entry that keeps no such state answers false.
    EXPECT_FALSE(m_menu.IsActionStateOn(Menu::LIVE_ACTION_SNAPSHOT));

    // Manual thermometry disables the display mode entry while on.
    m_menu.SetActionEnabled(Menu::LIVE_ACTION_DISPLAY_MODE, true);
    // The display mode entry was enabled just before, so the false that follows comes from manual
    // thermometry. Turning thermometry off enables the entry again.
    m_menu.SetManualThermometryState(true);
    EXPECT_FALSE(m_menu.GetAction(Menu::LIVE_ACTION_DISPLAY_MODE)->isEnabled());
    EXPECT_TRUE(m_menu.GetManualThermometryState());
    EXPECT_EQ(m_menu.GetLinkIconName(Menu::LIVE_ACTION_MANUAL_THERMOMETRY), "ManualThermometry_sli.svg");
    m_menu.SetManualThermometryState(false);
    EXPECT_TRUE(m_menu.GetAction(Menu::LIVE_ACTION_DISPLAY_MODE)->isEnabled());

    // A disabled raw recording entry keeps its disabled look while recording.
    m_menu.SetRawRecordState(true);
    // The text follows the recording state even while the entry is disabled; only the icon is held
    // back.
    EXPECT_EQ(text(Menu::LIVE_ACTION_RAW_RECORD), "StoprawdatarecordingButton");
    EXPECT_EQ(m_menu.GetLinkIconName(Menu::LIVE_ACTION_RAW_RECORD), "RVRecord_dis.svg");
    EXPECT_EQ(m_menu.GetAction(Menu::LIVE_ACTION_RAW_RECORD)->toolTip(), "RightclickOpenRawRecordwindMsg");
    // The icon depends on two things, whether the entry is enabled and whether recording runs.
    // With both true, the state call picks the stop picture.
    m_menu.SetRawRecordEnabled(true);
    m_menu.SetRawRecordState(true);
    EXPECT_EQ(m_menu.GetLinkIconName(Menu::LIVE_ACTION_RAW_RECORD), "RVRecordStop_nor.png");

    // Full screen touches only the entries that are visible.
    m_menu.SetActionVisible(Menu::LIVE_ACTION_TWO_COLOR_TEMP_CONFIG, false);
    m_menu.SetFullScreen(true);
    EXPECT_FALSE(m_menu.GetAction(Menu::LIVE_ACTION_EDIT_TEMP_RULES)->isEnabled());
    // Visibility counts at the moment SetFullScreen is called: an entry shown later, with full
    // screen still on, stays enabled.
    m_menu.SetActionVisible(Menu::LIVE_ACTION_TWO_COLOR_TEMP_CONFIG, true); // hidden, it was left alone
    EXPECT_TRUE(m_menu.GetAction(Menu::LIVE_ACTION_TWO_COLOR_TEMP_CONFIG)->isEnabled());
    m_menu.SetFullScreen(false);
    EXPECT_TRUE(m_menu.GetAction(Menu::LIVE_ACTION_EDIT_TEMP_RULES)->isEnabled());

    // The stream entries are exclusive; the temperature items are not.
    m_menu.SetStreamTypeChecked(Menu::CHECK_ACTION_MAIN_STREAM);
    m_menu.SetStreamTypeChecked(Menu::CHECK_ACTION_SUB_STREAM);
    EXPECT_FALSE(m_menu.IsChecked(Menu::CHECK_ACTION_MAIN_STREAM));
    EXPECT_TRUE(m_menu.IsChecked(Menu::CHECK_ACTION_SUB_STREAM));
    for (auto item : { Menu::CHECK_ACTION_MAX_TEMP, Menu::CHECK_ACTION_MIN_TEMP, Menu::CHECK_ACTION_AVG_TEMP }) {
        m_menu.SetTempInfoChecked(item, true);
    }
    EXPECT_TRUE(m_menu.IsChecked(Menu::CHECK_ACTION_MAX_TEMP) && m_menu.IsChecked(Menu::CHECK_ACTION_AVG_TEMP));
    QSignalSpy temps(&m_menu, &Menu::siganlTempInfoShowActionTriggered);
    // Triggering a checkable action flips it. The loop above checked this item, so the signal
    // reports the new state, false.
    m_menu.GetCheckAction(Menu::CHECK_ACTION_MIN_TEMP)->trigger();
    ASSERT_EQ(temps.count(), 1);
    EXPECT_EQ(temps.first().at(0).value<Menu::CheckActionType>(), Menu::CHECK_ACTION_MIN_TEMP);
    EXPECT_FALSE(temps.first().at(1).toBool());
}

TEST_F(LiveViewMenuMgrTest, ALinkedToolButtonTakesTheLinkIcon)
{
    m_menu.InitMenu(Types({ 6 }));
    // The cast is unchecked and holds only while the manager creates its entries as
    // Glimmet::CAction.
    auto* record = static_cast<Glimmet::CAction*>(m_menu.GetAction(Menu::LIVE_ACTION_RECORD));
    QToolButton button;
    // The button is linked before the state changes, so the new text and icon must reach it
    // through the link.
    record->LinkButton(&button);
    m_menu.SetRecordState(true);
    EXPECT_EQ(button.text(), "StopRecording");
    EXPECT_EQ(m_menu.GetLinkIconName(Menu::LIVE_ACTION_RECORD), "RecordStop_sli.svg");
    EXPECT_FALSE(button.icon().isNull());
    // Drawing a pixmap is the stronger check, since a QIcon made from the name of a missing file
    // need not be null itself.
    EXPECT_FALSE(record->icon().pixmap(16, 16).isNull()); // every picture named is there
}

// The main-view menu as the operator reads it: with the Chinese words loaded
// no entry, sub-entry or tip is left as its key; with ATELON_FACES_SHOTS=FOLDER
// the menu's picture in English and Chinese is kept for the documentation.
TEST(LiveViewMenuWordsTest, EveryEntryReadsInWordsInChinese)
{
    const QList<Menu::LiveViewActionType> list
        = Types({ 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 14, 13, 17, 21, 16, 18, 19, 20 });
    // Every text of a menu and its sub-menus, top to bottom.
    std::function<void(const QMenu*, QStringList&)> texts = [&](const QMenu* menu, QStringList& out) {
        // The lambda calls itself for sub-menus, which is why it is held in a std::function.
        // Separators are skipped, having no words to compare.
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            out << action->text();
            // QAction offers its own text as the tip when none was set, so only a tip that differs
            // is collected.
            if (!action->toolTip().isEmpty() && action->toolTip() != action->text())
                out << action->toolTip();
            if (action->menu())
                texts(action->menu(), out);
        }
    };
    auto build = [&](int language, QStringList& out) {
        // A negative language loads nothing, which leaves the bare keys as texts. Otherwise the
        // translators are loaded before InitMenu, so that the entries are built with the words in
        // place.
        QVector<QTranslator*> words;
        if (language >= 0)
            words = Dorvane::loadTranslations(language, QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/translations/")));
        QWidget tile;
        Menu menu { &tile };
        menu.InitMenu(list);
        texts(menu.GetMainMenu(), out);
        const QByteArray shots = qgetenv("ATELON_FACES_SHOTS");
        // Pictures are saved only when the variable names a folder and a language is loaded. The
        // short wait after popup lets the menu be laid out and painted before it is grabbed.
        if (language >= 0 && !shots.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(shots));
            menu.GetMainMenu()->popup(QPoint(0, 0));
            QTest::qWait(50);
            EXPECT_TRUE(menu.GetMainMenu()->grab().save(QString::fromLocal8Bit(shots)
                + QStringLiteral("/liveview-menu-%1.png").arg(language == 1 ? "zh" : "en")));
            menu.GetMainMenu()->hide();
        }
        // Unloading keeps one language's words out of the next build.
        Dorvane::unloadTranslations(words);
    };
    QStringList keys, english, chinese;
    build(-1, keys);
    build(0, english);
    build(1, chinese);
    ASSERT_FALSE(keys.isEmpty());
    // The loop reads both lists with the same index, so a shorter Chinese list has to stop the
    // test here.
    ASSERT_EQ(chinese.size(), keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        // Numbers and units ("30s") read the same in both languages.
        if (keys.at(i).contains(QRegularExpression(QStringLiteral("^[0-9]"))))
            continue;
        EXPECT_NE(chinese.at(i), keys.at(i)) << "no Chinese words for " << keys.at(i).toStdString();
    }
    // English is compared by count alone, because an English word may well be spelled like its
    // key.
    EXPECT_EQ(english.size(), keys.size());
}

} // namespace
