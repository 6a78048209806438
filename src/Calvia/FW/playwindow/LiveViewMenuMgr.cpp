/*
 * Builds the live-video menu from a list of action ids and translates triggered actions back into
 * ids. InitMenu creates the wanted sub-menus first, then the main menu in a fixed order, and
 * stores the actions under their ids. A trigger runs one of the slots at the end, which finds the
 * sender in those stores and emits its id with the relay time, voice channel or check state. The
 * setters look an action up by id and do nothing when the menu was built without it, so callers
 * need not know which entries exist.
 */
#include "src/Calvia/FW/playwindow/LiveViewMenuMgr.h"

#include <QActionGroup>
#include <QMetaType>
#include <QWidget>

#include "platform/Glimmet/Action.h"
#include "platform/Glimmet/Menu.h"
#include "src/Calvia/FW/playwindow/LiveViewPictures.h"

namespace {

// Both prefixes end in a slash because bare file names are appended. The two sets are separate
// since a menu entry and its linked button can differ: while recording they show
// RecordStop_nor.svg and RecordStop_sli.svg.
const QString kMenuIcons = QStringLiteral(":/Orvo7731/Menu/Images/Public/Menu/");
const QString kToolbarIcons = QStringLiteral(":/Orvo7731/Toolbar/Images/Public/Control/Toolbar/");
const QString kCheckedIcon = QStringLiteral(":/Glimmet/Menu/Images/Menu/checked.svg");

QIcon MenuIcon(const char* name)
{
    return QIcon(kMenuIcons + QLatin1String(name));
}

// The relay times of the instant-playback entries, in menu order.
constexpr int kRelaySeconds[] = { 30, 60, 180, 300, 480, 600 };

} // namespace

CLiveViewMenuMgr::CLiveViewMenuMgr(QWidget* parent)
    : QObject(parent)
    , m_pParent(parent)
{
    InitLiveViewPictures();
    // The names repeat the spelling used in the signal signatures, by which a queued connection
    // finds the type to copy its argument.
    qRegisterMetaType<LiveViewActionType>("CLiveViewMenuMgr::LiveViewActionType");
    qRegisterMetaType<CheckActionType>("CLiveViewMenuMgr::CheckActionType");
}

// Deletes no menu or action itself: they are all created with m_pParent, not with this object.
CLiveViewMenuMgr::~CLiveViewMenuMgr() = default;

// Gives null for an entry that was not built and for values without an enumerator: 0, 3, 4, 15 and
// whatever lies outside 1 to 21. The upper bound equals the size of m_entries and m_linkIcons, so
// a new id above 21 needs all three changed together.
Glimmet::CAction* CLiveViewMenuMgr::Entry(LiveViewActionType type) const
{
    const int index = static_cast<int>(type);
    if (index <= 0 || index >= 22 || index == 3 || index == 4 || index == 15) {
        return nullptr;
    }
    return m_entries[index];
}

// Creates the action and files it under its id, without adding it to a menu or connecting it. The
// id is used as an index unchecked, so pass only named ids. The text is translated at run time,
// which is why callers mark the literal with QT_TR_NOOP.
Glimmet::CAction* CLiveViewMenuMgr::MakeEntry(LiveViewActionType type, const char* icon, const char* text)
{
    auto* action = new Glimmet::CAction(MenuIcon(icon), tr(text), m_pParent);
    m_entries[type] = action;
    return action;
}

// Takes the slot as the string made by SLOT(), so one helper serves three different slots. The
// action is not yet checkable when it returns; InitMenu sets that for each sub-menu.
Glimmet::CActionwithRightIcon* CLiveViewMenuMgr::MakeCheckEntry(QMenu* menu, const char* text, const char* slot)
{
    auto* action = new Glimmet::CActionwithRightIcon(tr(text), m_pParent);
    action->setIcon(QIcon(kCheckedIcon));
    action->setEnabled(true);
    menu->addAction(action);
    connect(action, SIGNAL(triggered(bool)), this, slot);
    return action;
}

// Sets the picture of the tool button linked to the entry and remembers the bare file name,
// without the prefix, for GetLinkIconName.
void CLiveViewMenuMgr::SetLink(LiveViewActionType type, const char* icon)
{
    if (Glimmet::CAction* action = Entry(type)) {
        action->setLinkButtonIcon(QIcon(kToolbarIcons + QLatin1String(icon)));
        m_linkIcons[type] = QLatin1String(icon);
    }
}

QString CLiveViewMenuMgr::GetLinkIconName(LiveViewActionType type) const
{
    // Entry also guards the index here: an id out of range gives an empty string instead of a read
    // past the array.
    return Entry(type) ? m_linkIcons[type] : QString();
}

// Missing sub-menus are made on any call whose list asks for them, but the main menu only on the
// first call with a non-empty list. A later list with more ids therefore adds no main entries,
// though it still switches instant playback on or off.
void CLiveViewMenuMgr::InitMenu(QList<LiveViewActionType> actions)
{
    m_bInstantPlayback = actions.contains(LIVE_ACTION_INSTANT_PLAYBACK);
    if (actions.isEmpty()) {
        // Nothing in this class clears the flag again, so after one empty list ShowMenu and
        // GetMainMenu keep returning null.
        m_bMenuOff = true;
        return;
    }
    // Sub-menus have to exist before the main menu is filled, because withMenu gets their pointers
    // at that point.
    if (m_bInstantPlayback && !m_pInstantPlaybackMenu) {
        m_pInstantPlaybackMenu = new Glimmet::CMenu(m_pParent);
        for (int seconds : kRelaySeconds) {
            // Times under a minute are shown in seconds, the others in whole minutes: 30 gives
            // "30s", 180 gives "3m".
            const QString text = seconds < 60 ? tr("%1s").arg(seconds) : tr("%1m").arg(seconds / 60);
            auto* action = new Glimmet::CAction(text, m_pParent);
            action->setEnabled(true);
            m_pInstantPlaybackMenu->addAction(action);
            // The position in this list must equal the position in kRelaySeconds, since
            // OnActionTriggered uses it to find the time.
            m_relayActions.append(action);
            connect(action, &QAction::triggered, this, &CLiveViewMenuMgr::OnActionTriggered);
        }
    }
    if (!m_pStreamMenu && actions.contains(LIVE_ACTION_STREAM_TYPE)) {
        m_pStreamMenu = new Glimmet::CMenu(m_pParent);
        m_checks[CHECK_ACTION_MAIN_STREAM] = MakeCheckEntry(m_pStreamMenu, QT_TR_NOOP("MainStream"), SLOT(onStreamTypeActionTriggered()));
        m_checks[CHECK_ACTION_SUB_STREAM] = MakeCheckEntry(m_pStreamMenu, QT_TR_NOOP("Sub-stream"), SLOT(onStreamTypeActionTriggered()));
        m_checks[CHECK_ACTION_AUTO_STREAM]
            = MakeCheckEntry(m_pStreamMenu, QT_TR_NOOP("Auto-changeStreamType"), SLOT(onStreamTypeActionTriggered()));
        // The exclusive group unchecks the previous stream type when another is checked, so
        // SetStreamTypeChecked needs to touch one action only.
        auto* group = new QActionGroup(m_pStreamMenu);
        group->setExclusive(true);
        for (QAction* action : m_pStreamMenu->actions()) {
            action->setCheckable(true);
            action->setChecked(false);
            group->addAction(action);
        }
    }
    if (!m_pTempInfoMenu && actions.contains(LIVE_ACTION_TEMP_INFO)) {
        m_pTempInfoMenu = new Glimmet::CMenu(m_pParent);
        m_checks[CHECK_ACTION_MAX_TEMP]
            = MakeCheckEntry(m_pTempInfoMenu, QT_TR_NOOP("TheHighTemperatureuIEkCsoA"), SLOT(onTempShowActionTriggered()));
        m_checks[CHECK_ACTION_MIN_TEMP]
            = MakeCheckEntry(m_pTempInfoMenu, QT_TR_NOOP("TheLowTemperatureDHmGCtpx"), SLOT(onTempShowActionTriggered()));
        m_checks[CHECK_ACTION_AVG_TEMP]
            = MakeCheckEntry(m_pTempInfoMenu, QT_TR_NOOP("TheAverageTemperaturflKXlEkV"), SLOT(onTempShowActionTriggered()));
        // No group here: the three temperatures are independent and can be checked in any
        // combination.
        for (int i = CHECK_ACTION_MAX_TEMP; i <= CHECK_ACTION_AVG_TEMP; ++i) {
            m_checks[i]->setCheckable(true);
            m_checks[i]->setChecked(false);
        }
        // Passed on before the sub-menu appears, so that a receiver can still bring the check
        // marks up to date.
        connect(m_pTempInfoMenu, &QMenu::aboutToShow, this, &CLiveViewMenuMgr::signalTempInfoMenuAbaoutToShow);
    }
    if (!m_pPreviewModeMenu && actions.contains(LIVE_ACTION_DISPLAY_MODE)) {
        m_pPreviewModeMenu = new Glimmet::CMenu(m_pParent);
        m_checks[CHECK_ACTION_LIVE_MODE]
            = MakeCheckEntry(m_pPreviewModeMenu, QT_TR_NOOP("LiveViewMode"), SLOT(onPreviewModeActionTriggered()));
        m_checks[CHECK_ACTION_TEMP_MODE]
            = MakeCheckEntry(m_pPreviewModeMenu, QT_TR_NOOP("TemperatureModeffuNoeFgTa"), SLOT(onPreviewModeActionTriggered()));
        // These two are not grouped either, so a click on one leaves the other checked until
        // SetPreviewModeChecked clears both.
        for (int i = CHECK_ACTION_LIVE_MODE; i <= CHECK_ACTION_TEMP_MODE; ++i) {
            m_checks[i]->setCheckable(true);
            m_checks[i]->setChecked(false);
        }
        connect(m_pPreviewModeMenu, &QMenu::aboutToShow, this, &CLiveViewMenuMgr::signalPreviewModeMenuAbaoutToShow);
    }
    if (m_pMainMenu) {
        return;
    }
    m_pMainMenu = new Glimmet::CMenu(m_pParent);
    // Adds an entry only if the list names it and returns whether it did, which decides about the
    // separators below. The menu order is thus the order of these calls, not that of the list.
    auto plain = [&](LiveViewActionType type, const char* icon, const char* text, bool enabled) {
        if (!actions.contains(type)) {
            return false;
        }
        Glimmet::CAction* action = MakeEntry(type, icon, text);
        action->setEnabled(enabled);
        m_pMainMenu->addAction(action);
        connect(action, &QAction::triggered, this, &CLiveViewMenuMgr::OnActionTriggered);
        return true;
    };
    // Not connected to OnActionTriggered, unlike plain: the user's choice comes from an action of
    // the sub-menu, which has its own connection.
    auto withMenu = [&](LiveViewActionType type, const char* icon, const char* text, QMenu* sub, bool enabled) {
        if (!actions.contains(type)) {
            return false;
        }
        Glimmet::CAction* action = MakeEntry(type, icon, text);
        action->setEnabled(enabled);
        action->setMenu(sub);
        m_pMainMenu->addAction(action);
        return true;
    };

    // Entries made with false stay greyed until SetActionEnabled or a setter of their own enables
    // them.
    plain(LIVE_ACTION_STOP_PREVIEW, "Stop_nor.svg", QT_TR_NOOP("StopLiveView"), false);
    plain(LIVE_ACTION_MANUAL_THERMOMETRY, "ManualThermometry_nor.svg", QT_TR_NOOP("EnableManualTemperatureDisplay"), true);
    if (withMenu(LIVE_ACTION_DISPLAY_MODE, "livemode.svg", QT_TR_NOOP("DisplayMode"), m_pPreviewModeMenu, false)) {
        m_pMainMenu->addSeparator();
    }

    // The |= on bool does not short-circuit, so each entry is still built after the first one made
    // the flag true; || would skip the rest.
    bool groupA = false;
    groupA |= plain(LIVE_ACTION_SNAPSHOT, "Snapshot_nor.svg", QT_TR_NOOP("Screenshot"), false);
    groupA |= plain(LIVE_ACTION_RECORD, "Record_nor.svg", QT_TR_NOOP("StartRecording"), false);
    groupA |= plain(LIVE_ACTION_RAW_STREAM, "RV_unlock.svg", QT_TR_NOOP("EnablerawdataButton"), false);
    if (plain(LIVE_ACTION_RAW_SNAPSHOT, "RVSnapshot_nor.svg", QT_TR_NOOP("RawdatacaptureButton"), false)) {
        groupA = true;
        // The action is already disabled at this point; the call adds the matching picture, link
        // icon and hint.
        SetRawSnapshotEnabled(false);
    }
    if (plain(LIVE_ACTION_RAW_RECORD, "RVRecord_nor.svg", QT_TR_NOOP("StartrawdatarecorMsg"), false)) {
        groupA = true;
        SetRawRecordEnabled(false);
    }
    groupA |= plain(LIVE_ACTION_PTZ, "PTZ_nor.svg", QT_TR_NOOP("OpenPTZControl"), false);
    groupA |= plain(LIVE_ACTION_DIGITAL_ZOOM, "EZoom_nor.svg", QT_TR_NOOP("OpenDigitalZoom"), false);
    if (m_bInstantPlayback) {
        groupA |= withMenu(
            LIVE_ACTION_INSTANT_PLAYBACK, "InstanReplay_nor.svg", QT_TR_NOOP("SwitchToInstantPlayback"), m_pInstantPlaybackMenu, true);
    }
    groupA |= withMenu(LIVE_ACTION_STREAM_TYPE, "Stream.svg", QT_TR_NOOP("Stream"), m_pStreamMenu, true);
    // A group without entries gets no separator, which avoids two lines in a row.
    if (groupA) {
        m_pMainMenu->addSeparator();
    }

    bool groupB = false;
    if (plain(LIVE_ACTION_TWO_WAY_AUDIO, "Talk_nor.svg", QT_TR_NOOP("StartAudio"), false)) {
        groupB = true;
        // Starts empty; SetVoiceChannelCount fills it once the number of channels is known.
        m_pVoiceChannelMenu = new Glimmet::CMenu(m_pParent);
        m_entries[LIVE_ACTION_TWO_WAY_AUDIO]->setMenu(m_pVoiceChannelMenu);
    }
    groupB |= plain(LIVE_ACTION_SOUND, "VolumeClose_nor.svg", QT_TR_NOOP("AudioOn"), false);
    if (groupB) {
        m_pMainMenu->addSeparator();
    }

    bool groupC = false;
    groupC |= plain(LIVE_ACTION_EDIT_TEMP_RULES, "setting.svg", QT_TR_NOOP("EditTemperatureMeasujtTlEMfU"), true);
    groupC |= withMenu(LIVE_ACTION_TEMP_INFO, "showtemp.svg", QT_TR_NOOP("TemperatureInformationDisplay"), m_pTempInfoMenu, true);
    groupC |= plain(LIVE_ACTION_SHOW_TEMP_RULES, "hiderule.svg", QT_TR_NOOP("HideTheTemperatureMezBhGsFO"), true);
    groupC |= plain(LIVE_ACTION_TWO_COLOR_TEMP_CONFIG, "setting.svg", QT_TR_NOOP("WechattestingparamName"), true);
    if (groupC) {
        m_pMainMenu->addSeparator();
    }
    // Covers an extra action that was set before the menu existed; SetExtraAction could only store
    // it then.
    if (m_pExtraAction) {
        m_pMainMenu->addAction(m_pExtraAction);
    }
}

// Replaces the foreign entry at the end of the menu. Works before and after InitMenu, and null
// just removes the present one. The action is neither owned nor connected here, so it has to stay
// alive while it is set.
void CLiveViewMenuMgr::SetExtraAction(QAction* action)
{
    if (m_pMainMenu && m_pExtraAction) {
        m_pMainMenu->removeAction(m_pExtraAction);
    }
    m_pExtraAction = action;
    if (m_pMainMenu && action) {
        m_pMainMenu->addAction(action);
    }
}

// Blocks in the menu's own event loop until it closes, then returns the chosen action or null. The
// connected slots report the choice as well, so a caller that also handles the result would act
// twice.
QAction* CLiveViewMenuMgr::ShowMenu(const QPoint& globalPos)
{
    if (!m_pMainMenu || m_bMenuOff) {
        return nullptr;
    }
    return m_pMainMenu->exec(globalPos);
}

QAction* CLiveViewMenuMgr::GetAction(LiveViewActionType type) const
{
    // The entry may remain from an earlier InitMenu whose list had instant playback while the
    // latest one has not; it then counts as absent.
    if (type == LIVE_ACTION_INSTANT_PLAYBACK && !m_bInstantPlayback) {
        return nullptr;
    }
    return Entry(type);
}

QMenu* CLiveViewMenuMgr::GetInstantPlaybackMenu() const
{
    return m_bInstantPlayback ? m_pInstantPlaybackMenu : nullptr;
}

QMenu* CLiveViewMenuMgr::GetMainMenu() const
{
    return m_bMenuOff ? nullptr : m_pMainMenu;
}

// Reads the flag that SetPtzControlState and SetDigitalZoomState keep in the action's data. Before
// their first call the data is empty and reads as false; other ids give false without a lookup.
bool CLiveViewMenuMgr::IsActionStateOn(LiveViewActionType type) const
{
    if (type != LIVE_ACTION_PTZ && type != LIVE_ACTION_DIGITAL_ZOOM) {
        return false;
    }
    Glimmet::CAction* action = Entry(type);
    return action && action->data().toBool();
}

void CLiveViewMenuMgr::SetActionEnabled(LiveViewActionType type, bool enabled)
{
    if (Glimmet::CAction* action = Entry(type)) {
        action->setEnabled(enabled);
    }
}

void CLiveViewMenuMgr::SetActionVisible(LiveViewActionType type, bool visible)
{
    if (Glimmet::CAction* action = Entry(type)) {
        action->setVisible(visible);
    }
}

// The text names what the next click will do, so it is the opposite of the current state; the
// state itself goes into the action's data.
void CLiveViewMenuMgr::SetPtzControlState(bool on)
{
    if (Glimmet::CAction* action = Entry(LIVE_ACTION_PTZ)) {
        action->setText(on ? tr("ClosePTZControl") : tr("OpenPTZControl"));
        action->setData(on);
    }
}

void CLiveViewMenuMgr::SetDigitalZoomState(bool on)
{
    if (Glimmet::CAction* action = Entry(LIVE_ACTION_DIGITAL_ZOOM)) {
        action->setText(on ? tr("CloseDigitalZoom") : tr("OpenDigitalZoom"));
        action->setData(on);
    }
}

// Manual display and the display-mode choice exclude each other, so turning one on greys the
// other's entry. Without the manual entry the stored state stays false, and the display-mode entry
// is not touched.
void CLiveViewMenuMgr::SetManualThermometryState(bool on)
{
    Glimmet::CAction* action = Entry(LIVE_ACTION_MANUAL_THERMOMETRY);
    if (!action) {
        return;
    }
    m_bManualThermometry = on;
    action->setText(on ? tr("DisableManualTemperatureDisplay") : tr("EnableManualTemperatureDisplay"));
    SetLink(LIVE_ACTION_MANUAL_THERMOMETRY, on ? "ManualThermometry_sli.svg" : "ManualThermometry_nor.svg");
    SetActionEnabled(LIVE_ACTION_DISPLAY_MODE, !on);
}

// Changes picture, linked button and text together, so menu and tool bar agree; it neither starts
// nor stops a recording.
void CLiveViewMenuMgr::SetRecordState(bool recording)
{
    Glimmet::CAction* action = Entry(LIVE_ACTION_RECORD);
    if (!action) {
        return;
    }
    action->setIcon(MenuIcon(recording ? "RecordStop_nor.svg" : "Record_nor.svg"));
    SetLink(LIVE_ACTION_RECORD, recording ? "RecordStop_sli.svg" : "Record_nor.svg");
    action->setText(recording ? tr("StopRecording") : tr("StartRecording"));
}

// Offers the channel choice only when there is one to make: at least two channels and no talk
// running. Otherwise the entry loses its sub-menu and works as a plain click, for instance to stop
// the talk.
void CLiveViewMenuMgr::AttachVoiceMenu()
{
    Glimmet::CAction* action = Entry(LIVE_ACTION_TWO_WAY_AUDIO);
    if (!action || !m_pVoiceChannelMenu) {
        return;
    }
    action->setMenu(!m_bTalking && m_uVoiceChannelCount >= 2 ? m_pVoiceChannelMenu : nullptr);
}

void CLiveViewMenuMgr::SetVoiceTalkState(bool talking)
{
    Glimmet::CAction* action = Entry(LIVE_ACTION_TWO_WAY_AUDIO);
    if (!action) {
        return;
    }
    action->setIcon(MenuIcon(talking ? "TalkStop_nor.svg" : "Talk_nor.svg"));
    SetLink(LIVE_ACTION_TWO_WAY_AUDIO, talking ? "TalkStop_nor.svg" : "Talk_nor.svg");
    action->setText(talking ? tr("StopAudio") : tr("StartAudio"));
    // Must be set before AttachVoiceMenu, which reads it to decide whether the sub-menu stays.
    m_bTalking = talking;
    AttachVoiceMenu();
}

void CLiveViewMenuMgr::SetSoundState(bool on)
{
    if (Glimmet::CAction* action = Entry(LIVE_ACTION_SOUND)) {
        action->setIcon(MenuIcon(on ? "VolumeOpen_nor.svg" : "VolumeClose_nor.svg"));
        action->setText(on ? tr("CloseVoice") : tr("AudioOn"));
    }
}

void CLiveViewMenuMgr::SetTempRuleShowState(bool shown)
{
    if (Glimmet::CAction* action = Entry(LIVE_ACTION_SHOW_TEMP_RULES)) {
        action->setIcon(MenuIcon(shown ? "hiderule.svg" : "showrule.svg"));
        action->setText(shown ? tr("HideTheTemperatureMezBhGsFO") : tr("DisplayTheTemperaturWvoxvZfr"));
    }
}

// Unlike PTZ and digital zoom, the state kept in the data is not reported by IsActionStateOn; it
// can be read through the action from GetAction.
void CLiveViewMenuMgr::SetRawStreamState(bool open)
{
    if (Glimmet::CAction* action = Entry(LIVE_ACTION_RAW_STREAM)) {
        action->setIcon(MenuIcon(open ? "RV_lock.svg" : "RV_unlock.svg"));
        action->setText(open ? tr("CloserawdataButton") : tr("EnablerawdataButton"));
        action->setData(open);
    }
}

// Resets the picture to the idle one on enabling. If a raw recording is running, call
// SetRawRecordState(true) afterwards, or the stop picture is lost.
void CLiveViewMenuMgr::SetRawRecordEnabled(bool enabled)
{
    Glimmet::CAction* action = Entry(LIVE_ACTION_RAW_RECORD);
    if (!action) {
        return;
    }
    action->setEnabled(enabled);
    action->setIcon(MenuIcon(enabled ? "RVRecord_nor.svg" : "RVRecord_dis.svg"));
    SetLink(LIVE_ACTION_RAW_RECORD, enabled ? "RVRecord_nor.svg" : "RVRecord_dis.svg");
    action->setToolTip(enabled ? QString() : tr("RightclickOpenRawRecordwindMsg"));
}

// Sets the look for a running or idle raw recording. On a disabled entry only the new text
// remains, as the final step puts the disabled pictures back.
void CLiveViewMenuMgr::SetRawRecordState(bool recording)
{
    Glimmet::CAction* action = Entry(LIVE_ACTION_RAW_RECORD);
    if (!action) {
        return;
    }
    action->setIcon(MenuIcon(recording ? "RVRecordStop_nor.svg" : "RVRecord_nor.svg"));
    SetLink(LIVE_ACTION_RAW_RECORD, recording ? "RVRecordStop_nor.png" : "RVRecord_nor.svg");
    action->setText(recording ? tr("StoprawdatarecordingButton") : tr("StartrawdatarecorMsg"));
    // A disabled entry keeps its disabled look and hint.
    if (!action->isEnabled()) {
        SetRawRecordEnabled(false);
    }
}

void CLiveViewMenuMgr::SetRawSnapshotEnabled(bool enabled)
{
    Glimmet::CAction* action = Entry(LIVE_ACTION_RAW_SNAPSHOT);
    if (!action) {
        return;
    }
    action->setEnabled(enabled);
    action->setIcon(MenuIcon(enabled ? "RVSnapshot_nor.svg" : "RVSnapshot_dis.svg"));
    SetLink(LIVE_ACTION_RAW_SNAPSHOT, enabled ? "RVSnapshot_nor.svg" : "RVSnapshot_dis.svg");
    action->setToolTip(enabled ? QString() : tr("RightclickOpenRawCapturewindMsg"));
}

// Greys the two configuration entries while the tile is full screen. Leaving full screen enables
// them without regard to what they were before; hidden entries keep their state.
void CLiveViewMenuMgr::SetFullScreen(bool fullScreen)
{
    m_bFullScreen = fullScreen;
    for (LiveViewActionType type : { LIVE_ACTION_EDIT_TEMP_RULES, LIVE_ACTION_TWO_COLOR_TEMP_CONFIG }) {
        Glimmet::CAction* action = Entry(type);
        if (action && action->isVisible()) {
            action->setEnabled(!fullScreen);
        }
    }
}

// Rebuilds the channel entries for a new count and ignores a repeated one. It needs the talk
// entry, so a call before InitMenu is dropped and the count is not remembered.
void CLiveViewMenuMgr::SetVoiceChannelCount(unsigned int count)
{
    if (!m_pVoiceChannelMenu || !Entry(LIVE_ACTION_TWO_WAY_AUDIO) || count == m_uVoiceChannelCount) {
        return;
    }
    // The list is emptied along with the menu, so that positions found in OnActionTriggered belong
    // to the present channels only.
    m_voiceChannelActions.clear();
    m_pVoiceChannelMenu->clear();
    m_uVoiceChannelCount = count;
    // With 0 or 1 channel there is nothing to choose, so the menu stays empty. A count of 3 makes
    // entries numbered 1 to 3 at positions 0 to 2.
    if (count >= 2) {
        for (unsigned int n = 1; n <= count; ++n) {
            auto* action = new Glimmet::CAction(tr("Channel") + QString::number(n), m_pParent);
            connect(action, &QAction::triggered, this, &CLiveViewMenuMgr::OnActionTriggered);
            m_pVoiceChannelMenu->addAction(action);
            m_voiceChannelActions.append(action);
        }
    }
    AttachVoiceMenu();
}

// Returns null outside 1 to 8 and for a sub-menu that was not built.
QAction* CLiveViewMenuMgr::GetCheckAction(CheckActionType type) const
{
    const int index = static_cast<int>(type);
    return index > 0 && index < 9 ? m_checks[index] : nullptr;
}

bool CLiveViewMenuMgr::IsChecked(CheckActionType type) const
{
    QAction* action = GetCheckAction(type);
    return action && action->isChecked();
}

// setChecked does not emit triggered, so setting the mark from code does not come back as a user's
// choice.
void CLiveViewMenuMgr::SetStreamTypeChecked(CheckActionType type)
{
    if (type >= CHECK_ACTION_MAIN_STREAM && type <= CHECK_ACTION_AUTO_STREAM && m_checks[type]) {
        m_checks[type]->setChecked(true);
    }
}

// Clears both marks first, so an id other than the two modes, such as CHECK_ACTION_NONE, leaves
// neither checked.
void CLiveViewMenuMgr::SetPreviewModeChecked(CheckActionType type)
{
    for (int i = CHECK_ACTION_LIVE_MODE; i <= CHECK_ACTION_TEMP_MODE; ++i) {
        if (m_checks[i]) {
            m_checks[i]->setChecked(false);
        }
    }
    if ((type == CHECK_ACTION_LIVE_MODE || type == CHECK_ACTION_TEMP_MODE) && m_checks[type]) {
        m_checks[type]->setChecked(true);
    }
}

void CLiveViewMenuMgr::SetTempInfoChecked(CheckActionType type, bool checked)
{
    if (type >= CHECK_ACTION_MAX_TEMP && type <= CHECK_ACTION_AVG_TEMP && m_checks[type]) {
        m_checks[type]->setChecked(checked);
    }
}

// Works out the id from the sender, so it has to run through a signal connection; a direct call
// finds no sender and returns.
void CLiveViewMenuMgr::OnActionTriggered()
{
    auto* sender = qobject_cast<Glimmet::CAction*>(QObject::sender());
    if (!sender) {
        return;
    }
    if (sender == m_pExtraAction) {
        return;
    }
    // These defaults go out with entries that have no such value: no relay time, and the first
    // voice channel.
    int relay = -1;
    uint channel = 1;
    LiveViewActionType type = LIVE_ACTION_NONE;
    static const LiveViewActionType kOrder[] = { LIVE_ACTION_STOP_PREVIEW, LIVE_ACTION_SNAPSHOT, LIVE_ACTION_RECORD,
        LIVE_ACTION_RAW_RECORD, LIVE_ACTION_RAW_SNAPSHOT, LIVE_ACTION_RAW_STREAM, LIVE_ACTION_PTZ,
        LIVE_ACTION_DIGITAL_ZOOM, LIVE_ACTION_TWO_WAY_AUDIO, LIVE_ACTION_SOUND, LIVE_ACTION_EDIT_TEMP_RULES,
        LIVE_ACTION_SHOW_TEMP_RULES, LIVE_ACTION_TWO_COLOR_TEMP_CONFIG };
    bool found = false;
    for (LiveViewActionType candidate : kOrder) {
        if (Entry(candidate) == sender) {
            type = candidate;
            found = true;
            break;
        }
    }
    if (!found && m_bInstantPlayback) {
        const int at = m_relayActions.indexOf(sender);
        if (at >= 0) {
            type = LIVE_ACTION_INSTANT_PLAYBACK;
            // The third entry is at position 2 and gives 180 seconds.
            relay = kRelaySeconds[at];
            found = true;
        }
    }
    if (!found && Entry(LIVE_ACTION_MANUAL_THERMOMETRY) == sender) {
        type = LIVE_ACTION_MANUAL_THERMOMETRY;
    }
    // Channel entries count only while their sub-menu is offered, under the same condition as in
    // AttachVoiceMenu. Position 1 gives channel 2.
    if (!m_bTalking && m_uVoiceChannelCount >= 2) {
        const int at = m_voiceChannelActions.indexOf(sender);
        if (at >= 0) {
            type = LIVE_ACTION_TWO_WAY_AUDIO;
            channel = static_cast<uint>(at + 1);
        }
    }
    emit SignalLiveViewActionTriggered(type, relay, channel);
}

// Emits the id alone, without a check state, because in the exclusive group the clicked entry is
// the checked one.
void CLiveViewMenuMgr::onStreamTypeActionTriggered()
{
    auto* sender = qobject_cast<Glimmet::CActionwithRightIcon*>(QObject::sender());
    if (!sender) {
        return;
    }
    CheckActionType type = CHECK_ACTION_NONE;
    for (int i = CHECK_ACTION_MAIN_STREAM; i <= CHECK_ACTION_AUTO_STREAM; ++i) {
        if (m_checks[i] == sender) {
            type = static_cast<CheckActionType>(i);
        }
    }
    emit siganlStreamTyperActionTriggered(type);
}

// Qt toggles a checkable action before it emits triggered, so isChecked already gives the new
// state.
void CLiveViewMenuMgr::onTempShowActionTriggered()
{
    auto* sender = qobject_cast<Glimmet::CActionwithRightIcon*>(QObject::sender());
    if (!sender) {
        return;
    }
    for (int i = CHECK_ACTION_MAX_TEMP; i <= CHECK_ACTION_AVG_TEMP; ++i) {
        if (m_checks[i] == sender) {
            emit siganlTempInfoShowActionTriggered(static_cast<CheckActionType>(i), sender->isChecked());
        }
    }
}

// A click on the mode already checked unchecks it, so the signal can carry false; receivers must
// look at the flag as well as the id.
void CLiveViewMenuMgr::onPreviewModeActionTriggered()
{
    auto* sender = qobject_cast<Glimmet::CActionwithRightIcon*>(QObject::sender());
    if (!sender) {
        return;
    }
    for (int i = CHECK_ACTION_LIVE_MODE; i <= CHECK_ACTION_TEMP_MODE; ++i) {
        if (m_checks[i] == sender) {
            emit siganlPreviewModeActionTriggered(static_cast<CheckActionType>(i), sender->isChecked());
        }
    }
}
