#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>

#include "src/Calvia/FW/playwindow/BasePlayWndMenu.h"

namespace OrvoPlayWindow {

// What a playback menu entry reports: its menu id; the other fields are
// left at their defaults by the menu.
struct PlaybackMenuParam {
    int iMenuId = 0;
    QDateTime dateTime;
    int iParam1 = 0;
    int iParam2 = 0;
    int iParam3 = 0;
};

// The right-click menu of a tile in instant playback: the transport,
// zoom, snapshot, clip, sound and back-to-live entries, found and reported
// only by their menu id (kept in the entry's pair data). The playback
// controllers keep the entries' states in step; the display window and the
// tile act on the reports. GUI thread only.
class CPlaybackMenuManager final : public CBasePlayWndMenu {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPlaybackMenuManager)

public:
    enum PlaybackMenuId : int {
        PLAYBACK_MENU_PLAY = 1,
        PLAYBACK_MENU_PAUSE = 2,
        PLAYBACK_MENU_STOP = 3,
        PLAYBACK_MENU_FAST = 4,
        PLAYBACK_MENU_SLOW = 5,
        PLAYBACK_MENU_SINGLE_FRAME = 6,
        PLAYBACK_MENU_DIGITAL_ZOOM = 7,
        PLAYBACK_MENU_SNAPSHOT = 8,
        PLAYBACK_MENU_RECORD = 9,
        PLAYBACK_MENU_SOUND = 10,
        PLAYBACK_MENU_SWITCH_TO_LIVE = 11,
    };

    // The pair-data key under which an entry holds its menu id.
    static constexpr int kMenuIdKey = 256;

    explicit CPlaybackMenuManager(QWidget* parent);
    ~CPlaybackMenuManager() override = default;

    // Adds the entries whose ids `ids` holds, in the order of the ids
    // (called once per menu).
    void InitPlaybackMenu(QList<int> ids);
    // Replaces the foreign action at the end of the menu (null: none).
    void SetExtraAction(QAction* action);

    QAction* FindAction(int id) const;
    bool IsActionEnabled(int id) const;
    bool IsActionVisible(int id) const;
    void SetActionEnabled(int id, bool enabled);
    void SetActionVisible(int id, bool visible);
    // Every top-level entry with a menu id; the extra action keeps its state.
    void SetAllActionsVisible(bool visible);

    void SetDigitalZoomState(bool on) override;
    void SetRecordState(bool recording);
    void SetSoundState(bool on);

signals:
    void SignalPlaybackMenuTriggered(OrvoPlayWindow::PlaybackMenuParam struPlaybackMenuParam);

public slots:
    // Shows the menu at the mouse cursor.
    void OnPopupMenu();

private slots:
    void OnActionTriggered(QAction* pAct);

private:
    static QAction* FindIn(const QMenu* menu, int id);

    QAction* m_pExtraAction = nullptr;
};

} // namespace OrvoPlayWindow

Q_DECLARE_METATYPE(OrvoPlayWindow::PlaybackMenuParam)
