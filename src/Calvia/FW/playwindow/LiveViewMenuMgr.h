/*
 * Ties each live-video command and check mark to a number that serves both as signal argument and
 * as array index. InitMenu comes first, because the state setters skip entries that do not exist
 * yet and mostly do not remember the call. User choices leave through four signals that carry ids,
 * while two more announce that a sub-menu is about to open. The owner answers through the setters,
 * which change looks and marks but emit none of these signals.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QPoint>

class QAction;
class QMenu;
class QWidget;

namespace Glimmet {
class CAction;
class CActionwithRightIcon;
class CMenu;
} // namespace Glimmet

// The context menu of a tile's live video: built once from the entries the
// tile's creator lists, it reports the chosen entry by signal and offers the
// setters through which the controller, the tile and the on-screen PTZ keep
// texts, icons and states in step with what runs in the tile. Its actions
// are also the commands of the tile's tool bar (their link icons). GUI
// thread only.
class CLiveViewMenuMgr final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLiveViewMenuMgr)

public:
    // The values index m_entries and m_linkIcons directly. The numbers 3, 4 and 15 are unassigned,
    // and Entry rejects them by name, so giving one of them a meaning needs a change there too.
    enum LiveViewActionType : int {
        LIVE_ACTION_NONE = 0,
        LIVE_ACTION_STOP_PREVIEW = 1,
        LIVE_ACTION_DISPLAY_MODE = 2,
        LIVE_ACTION_SNAPSHOT = 5,
        LIVE_ACTION_RECORD = 6,
        LIVE_ACTION_PTZ = 7,
        LIVE_ACTION_DIGITAL_ZOOM = 8,
        LIVE_ACTION_STREAM_TYPE = 9,
        LIVE_ACTION_TWO_WAY_AUDIO = 10,
        LIVE_ACTION_SOUND = 11,
        LIVE_ACTION_EDIT_TEMP_RULES = 12,
        LIVE_ACTION_TEMP_INFO = 13,
        LIVE_ACTION_SHOW_TEMP_RULES = 14,
        LIVE_ACTION_INSTANT_PLAYBACK = 16,
        LIVE_ACTION_MANUAL_THERMOMETRY = 17,
        LIVE_ACTION_RAW_RECORD = 18,
        LIVE_ACTION_RAW_SNAPSHOT = 19,
        LIVE_ACTION_RAW_STREAM = 20,
        LIVE_ACTION_TWO_COLOR_TEMP_CONFIG = 21,
    };
    Q_ENUM(LiveViewActionType)

    enum CheckActionType : int {
        CHECK_ACTION_NONE = 0,
        CHECK_ACTION_MAIN_STREAM = 1,
        CHECK_ACTION_SUB_STREAM = 2,
        CHECK_ACTION_AUTO_STREAM = 3,
        CHECK_ACTION_MAX_TEMP = 4,
        CHECK_ACTION_MIN_TEMP = 5,
        CHECK_ACTION_AVG_TEMP = 6,
        CHECK_ACTION_LIVE_MODE = 7,
        CHECK_ACTION_TEMP_MODE = 8,
    };
    Q_ENUM(CheckActionType)

    explicit CLiveViewMenuMgr(QWidget* parent);
    ~CLiveViewMenuMgr() override;

    // Call with the full list the first time; later calls do not add main-menu entries.
    void InitMenu(QList<LiveViewActionType> actions);
    void SetExtraAction(QAction* action);
    QAction* ShowMenu(const QPoint& globalPos);
    // Null for an entry that was not listed, so check the result before use.
    QAction* GetAction(LiveViewActionType type) const;
    QMenu* GetInstantPlaybackMenu() const;
    QMenu* GetMainMenu() const;
    bool IsActionStateOn(LiveViewActionType type) const;
    // Stays false when the manual entry was not built, even after SetManualThermometryState(true).
    bool GetManualThermometryState() const { return m_bManualThermometry; }
    bool IsMenuOff() const { return m_bMenuOff; }
    void SetActionEnabled(LiveViewActionType type, bool enabled);
    void SetActionVisible(LiveViewActionType type, bool visible);

    void SetPtzControlState(bool on);
    void SetDigitalZoomState(bool on);
    void SetManualThermometryState(bool on);
    void SetRecordState(bool recording);
    void SetVoiceTalkState(bool talking);
    void SetSoundState(bool on);
    void SetTempRuleShowState(bool shown);
    void SetRawStreamState(bool open);
    void SetRawRecordEnabled(bool enabled);
    void SetRawRecordState(bool recording);
    void SetRawSnapshotEnabled(bool enabled);
    void SetFullScreen(bool fullScreen);
    void SetVoiceChannelCount(unsigned int count);

    void SetStreamTypeChecked(CheckActionType type);
    void SetPreviewModeChecked(CheckActionType type);
    void SetTempInfoChecked(CheckActionType type, bool checked);
    bool IsChecked(CheckActionType type) const;
    // The action of a checkable sub-menu entry, or null.
    QAction* GetCheckAction(CheckActionType type) const;
    // In channel order: the action at position 0 stands for channel 1. The pointers go out of use
    // when the channel count changes.
    QList<QAction*> GetVoiceChannelActions() const { return m_voiceChannelActions; }
    // The icon file name last set for the entry's linked tool button.
    QString GetLinkIconName(LiveViewActionType type) const;

signals:
    // iRelayTime is in seconds and -1 except for instant playback; iVoiceChannel counts from 1 and
    // is 1 unless a channel entry was chosen.
    void SignalLiveViewActionTriggered(CLiveViewMenuMgr::LiveViewActionType enumActionType, int iRelayTime,
        uint iVoiceChannel);
    void siganlStreamTyperActionTriggered(CLiveViewMenuMgr::CheckActionType enumActionType);
    // bChecked is the state after the click.
    void siganlTempInfoShowActionTriggered(CLiveViewMenuMgr::CheckActionType enumActionType, bool bChecked);
    void siganlPreviewModeActionTriggered(CLiveViewMenuMgr::CheckActionType enumActionType, bool bChecked);
    void signalTempInfoMenuAbaoutToShow();
    void signalPreviewModeMenuAbaoutToShow();

public slots:
    void OnActionTriggered();
    void onStreamTypeActionTriggered();
    void onTempShowActionTriggered();
    void onPreviewModeActionTriggered();

private:
    // The checked way from an id to its action; prefer it to indexing m_entries, which does not
    // test the range.
    Glimmet::CAction* Entry(LiveViewActionType type) const;
    Glimmet::CAction* MakeEntry(LiveViewActionType type, const char* icon, const char* text);
    Glimmet::CActionwithRightIcon* MakeCheckEntry(QMenu* menu, const char* text, const char* slot);
    void SetLink(LiveViewActionType type, const char* icon);
    void AttachVoiceMenu();

    QWidget* m_pParent = nullptr;
    bool m_bMenuOff = false;
    // Follows the latest InitMenu list, so it can be false although the entry and its sub-menu
    // exist.
    bool m_bInstantPlayback = false;
    bool m_bTalking = false;
    unsigned int m_uVoiceChannelCount = 0;
    bool m_bFullScreen = false;
    bool m_bManualThermometry = false;
    Glimmet::CMenu* m_pMainMenu = nullptr;
    // One place for each value up to the highest id, 21; place 0 and the unassigned ones stay
    // null.
    Glimmet::CAction* m_entries[22] = {};
    Glimmet::CMenu* m_pPreviewModeMenu = nullptr;
    Glimmet::CMenu* m_pVoiceChannelMenu = nullptr;
    QList<QAction*> m_voiceChannelActions;
    Glimmet::CMenu* m_pTempInfoMenu = nullptr;
    QAction* m_pExtraAction = nullptr;
    Glimmet::CMenu* m_pStreamMenu = nullptr;
    Glimmet::CMenu* m_pInstantPlaybackMenu = nullptr;
    QList<Glimmet::CAction*> m_relayActions;
    // Indexed by CheckActionType. The loops in the source rely on the ids of one sub-menu being
    // consecutive: 1 to 3, 4 to 6, 7 to 8.
    Glimmet::CActionwithRightIcon* m_checks[9] = {};
    // Same index as m_entries; empty until SetLink runs for the entry.
    QString m_linkIcons[22];
};

Q_DECLARE_METATYPE(CLiveViewMenuMgr::LiveViewActionType)
Q_DECLARE_METATYPE(CLiveViewMenuMgr::CheckActionType)
