#pragma once

#include <QList>

#include "platform/Glimmet/PlayWndToolBar.h"

class QMenu;
class QToolButton;
class CLiveViewMenuMgr;

namespace Glimmet {
class CAction;
} // namespace Glimmet

namespace OrvoPlayWindow {
class CPlaybackMenuManager;
} // namespace OrvoPlayWindow

// The row of tool buttons at the bottom of a tile. It has no commands of
// its own: each button is linked to an entry of the tile's live menu or of
// its playback menu, so a click runs what the entry runs and the button
// shows the entry's state; a button exists only where its entry does. Mode
// 0 shows the live buttons, mode 1 the playback buttons. GUI thread only.
class CStreamPlayToolBar final : public Glimmet::CPlayWndToolBar {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CStreamPlayToolBar)

public:
    CStreamPlayToolBar(CLiveViewMenuMgr* live, OrvoPlayWindow::CPlaybackMenuManager* playback, QWidget* parent);
    ~CStreamPlayToolBar() override;

    // Stores the menus and makes the buttons that do not exist yet.
    void SetMenuManagers(CLiveViewMenuMgr* live, OrvoPlayWindow::CPlaybackMenuManager* playback);
    void SetMode(int mode);
    void HideAllActions();

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A mouse button went down on one of the bar's buttons (before the
    // button's action runs).
    void SignalToolButtonPressed();

public slots:
    void OnShowPlaybackRelayMenu();
    void onShowStreamTypeMenu();
    void onMenuAboutToHide();

private:
    // One button and the entry it is linked to.
    struct Button {
        QToolButton* button = nullptr;
        Glimmet::CAction* action = nullptr;
    };
    enum LiveButton : int { L_THERMOMETRY, L_STOP, L_SNAPSHOT, L_RECORD, L_PTZ, L_TALK, L_ZOOM, L_REPLAY, L_STREAM, L_COUNT };
    enum PlaybackButton : int { P_PLAY, P_PAUSE, P_STOP, P_FAST, P_SLOW, P_FRAME, P_REPLAY, P_SNAPSHOT, P_RECORD, P_ZOOM, P_COUNT };

    void CreateLiveButtons();
    void CreatePlaybackButtons();
    bool MakeButton(Button& slot, QAction* action, const char* icon);
    static void Show(const Button& b, QList<QWidget*>& list);

    int m_iMode = 0;
    Button m_live[L_COUNT];
    Button m_playback[P_COUNT];
    QWidget* m_pStreamMenu = nullptr;
    QList<QWidget*> m_side0;
    QList<QWidget*> m_side1;
    CLiveViewMenuMgr* m_pLiveMenu = nullptr;
    OrvoPlayWindow::CPlaybackMenuManager* m_pPlaybackMenu = nullptr;
    QMenu* m_pInstantPlaybackMenu = nullptr;
};
