/*
 * Builds tool buttons from two tables, one for live view and one for playback, and lays out the
 * set that belongs to the current mode. Each table row pairs a slot with a menu entry and an icon;
 * a row whose entry is missing leaves its slot empty until a later SetMenuManagers call can fill
 * it. SetMode takes the old buttons out, hides the linked entries and puts the new ones on the
 * left and right sides. An event filter on the buttons and the stream menu reports presses and
 * hides the bar once the menu has closed.
 */
#include "src/Calvia/FW/playwindow/StreamPlayToolBar.h"

#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QToolButton>

#include "platform/Glimmet/Action.h"
#include "src/Calvia/FW/playwindow/LiveViewMenuMgr.h"
#include "src/Calvia/FW/playwindow/PlaybackMenuManager.h"
#include "src/Calvia/FW/playwindow/PlaybackPictures.h"

namespace {

constexpr int kButtonSize = 25;

QIcon ToolbarIcon(const char* name)
{
    return QIcon(QStringLiteral(":/Orvo7731/Toolbar/Images/Public/Control/Toolbar/") + QLatin1String(name));
}

} // namespace

// Runs both tables at once, though the playback menu may still have no entries at this point. The
// owner fills that menu later and calls SetMenuManagers for a second pass.
CStreamPlayToolBar::CStreamPlayToolBar(
    CLiveViewMenuMgr* live, OrvoPlayWindow::CPlaybackMenuManager* playback, QWidget* parent)
    : Glimmet::CPlayWndToolBar(parent)
    , m_pLiveMenu(live)
    , m_pPlaybackMenu(playback)
{
    InitPlaybackPictures();
    CreateLiveButtons();
    CreatePlaybackButtons();
}

CStreamPlayToolBar::~CStreamPlayToolBar() = default;

// A slot that already has its button keeps the entry it was linked to, even when another menu is
// passed here; this call just fills the empty slots.
void CStreamPlayToolBar::SetMenuManagers(CLiveViewMenuMgr* live, OrvoPlayWindow::CPlaybackMenuManager* playback)
{
    m_pLiveMenu = live;
    m_pPlaybackMenu = playback;
    CreateLiveButtons();
    CreatePlaybackButtons();
}

// Returns true only when the button was made by this call, and CreateLiveButtons connects its
// click handlers on that result, so repeated passes do not connect twice. A null action, or one
// that is not a Glimmet::CAction, fails the cast and leaves the slot empty for a later pass.
bool CStreamPlayToolBar::MakeButton(Button& slot, QAction* action, const char* icon)
{
    if (slot.button != nullptr) {
        return false;
    }
    auto* entry = qobject_cast<Glimmet::CAction*>(action);
    if (entry == nullptr) {
        return false;
    }
    slot.action = entry;
    slot.button = new QToolButton(this);
    slot.button->setFixedSize(kButtonSize, kButtonSize);
    slot.button->setMinimumSize(kButtonSize, kButtonSize);
    slot.button->setMaximumSize(kButtonSize, kButtonSize);
    slot.button->setAutoRaise(true);
    // Lets eventFilter see a press before the button handles it.
    slot.button->installEventFilter(this);
    entry->LinkButton(slot.button);
    entry->setLinkButtonIcon(ToolbarIcon(icon));
    slot.button->hide();
    return true;
}

void CStreamPlayToolBar::CreateLiveButtons()
{
    if (m_pLiveMenu == nullptr) {
        return;
    }
    using Menu = CLiveViewMenuMgr;
    struct Row {
        int slot;
        Menu::LiveViewActionType id;
        const char* icon;
    };
    static const Row rows[] = {
        { L_THERMOMETRY, Menu::LIVE_ACTION_MANUAL_THERMOMETRY, "ManualThermometry_nor.svg" },
        { L_STOP, Menu::LIVE_ACTION_STOP_PREVIEW, "Stop_nor.svg" },
        { L_SNAPSHOT, Menu::LIVE_ACTION_SNAPSHOT, "Snapshot_nor.svg" },
        { L_RECORD, Menu::LIVE_ACTION_RECORD, "Record_nor.svg" },
        { L_PTZ, Menu::LIVE_ACTION_PTZ, "PTZ_nor.svg" },
        { L_TALK, Menu::LIVE_ACTION_TWO_WAY_AUDIO, "Talk_nor.svg" },
        { L_ZOOM, Menu::LIVE_ACTION_DIGITAL_ZOOM, "EZoom_nor.svg" },
        { L_REPLAY, Menu::LIVE_ACTION_INSTANT_PLAYBACK, "InstantReplay_nor.svg" },
        { L_STREAM, Menu::LIVE_ACTION_STREAM_TYPE, "Stream_nor.svg" },
    };
    for (const Row& row : rows) {
        QAction* action = m_pLiveMenu->GetAction(row.id);
        // Past this test the action is known to be non-null, which action->menu() below depends
        // on.
        if (!MakeButton(m_live[row.slot], action, row.icon)) {
            continue;
        }
        if (row.slot == L_REPLAY) {
            m_pInstantPlaybackMenu = m_pLiveMenu->GetInstantPlaybackMenu();
            connect(m_live[row.slot].button, &QToolButton::clicked, this, &CStreamPlayToolBar::OnShowPlaybackRelayMenu);
        } else if (row.slot == L_STREAM) {
            m_pStreamMenu = action->menu();
            if (m_pStreamMenu != nullptr) {
                m_pStreamMenu->installEventFilter(this);
            }
            connect(m_live[row.slot].button, &QToolButton::clicked, this, &CStreamPlayToolBar::onShowStreamTypeMenu);
        }
    }
}

void CStreamPlayToolBar::CreatePlaybackButtons()
{
    if (m_pPlaybackMenu == nullptr) {
        return;
    }
    using Menu = OrvoPlayWindow::CPlaybackMenuManager;
    struct Row {
        int slot;
        int id;
        const char* icon;
    };
    static const Row rows[] = {
        { P_PLAY, Menu::PLAYBACK_MENU_PLAY, "Play_nor.svg" },
        { P_PAUSE, Menu::PLAYBACK_MENU_PAUSE, "Pause_nor.svg" },
        { P_STOP, Menu::PLAYBACK_MENU_STOP, "Stop_nor.svg" },
        { P_FAST, Menu::PLAYBACK_MENU_FAST, "SpeedFast_nor.svg" },
        { P_SLOW, Menu::PLAYBACK_MENU_SLOW, "SpeedSlowy_nor.svg" },
        { P_FRAME, Menu::PLAYBACK_MENU_SINGLE_FRAME, "FrameView_nor.svg" },
        { P_REPLAY, Menu::PLAYBACK_MENU_SWITCH_TO_LIVE, "InstantReplay_nor.svg" },
        { P_SNAPSHOT, Menu::PLAYBACK_MENU_SNAPSHOT, "Snapshot_nor.svg" },
        { P_RECORD, Menu::PLAYBACK_MENU_RECORD, "Record_nor.svg" },
        { P_ZOOM, Menu::PLAYBACK_MENU_DIGITAL_ZOOM, "EZoom_nor.svg" },
    };
    for (const Row& row : rows) {
        MakeButton(m_playback[row.slot], m_pPlaybackMenu->FindAction(row.id), row.icon);
    }
}

// Works on the entries and not on the buttons: a QAction's visibility applies wherever the action
// is shown, so the entry disappears from its menu as well.
void CStreamPlayToolBar::HideAllActions()
{
    for (const Button& b : m_live) {
        if (b.action != nullptr) {
            b.action->setVisible(false);
        }
    }
    for (const Button& b : m_playback) {
        if (b.action != nullptr) {
            b.action->setVisible(false);
        }
    }
}

// An empty slot is skipped, so the neighbouring buttons close up without a gap.
void CStreamPlayToolBar::Show(const Button& b, QList<QWidget*>& list)
{
    if (b.button != nullptr && b.action != nullptr) {
        list << b.button;
        b.action->setVisible(true);
    }
}

void CStreamPlayToolBar::SetMode(int mode)
{
    if (mode != m_iMode) {
        GetExtendArea()->hide();
    }
    // The lists still hold the widgets placed by the previous call. They must be taken out of the
    // sides before the lists are cleared, or the old buttons could no longer be found.
    DeleteWidgets(Left, m_side0);
    DeleteWidgets(Right, m_side1);
    m_side0.clear();
    m_side1.clear();
    HideAllActions();
    if (mode == 0) {
        // The order on screen comes from this list and not from the enum: the stream button stands
        // before the replay button here, the other way round there. A mode other than 0 or 1
        // leaves both sides empty.
        for (int slot : { L_THERMOMETRY, L_STOP, L_SNAPSHOT, L_RECORD, L_PTZ, L_TALK, L_ZOOM, L_STREAM, L_REPLAY }) {
            Show(m_live[slot], m_side1);
        }
    } else if (mode == 1) {
        for (int slot : { P_PLAY, P_PAUSE, P_STOP, P_SLOW, P_FAST, P_FRAME }) {
            Show(m_playback[slot], m_side0);
        }
        for (int slot : { P_SNAPSHOT, P_RECORD, P_ZOOM, P_REPLAY }) {
            Show(m_playback[slot], m_side1);
        }
    }
    AddWidgets(Left, m_side0);
    AddWidgets(Right, m_side1);
    LayoutAll();
}

void CStreamPlayToolBar::onShowStreamTypeMenu()
{
    QToolButton* button = m_live[L_STREAM].button;
    if (button == nullptr || m_pStreamMenu == nullptr) {
        return;
    }
    // The popup flag goes up before the menu shows. The tile tests it when the pointer leaves and
    // then keeps the bar, which would otherwise vanish under the open menu.
    SetPopup(true);
    // The menu is shown without taking focus or activation, and show() returns at once, unlike
    // exec(). Its closing is therefore noticed through the Hide event in eventFilter.
    m_pStreamMenu->setWindowFlag(Qt::WindowDoesNotAcceptFocus, true);
    m_pStreamMenu->setAttribute(Qt::WA_ShowWithoutActivating, true);
    m_pStreamMenu->move(button->mapToGlobal(QPoint(0, button->height() + 1)));
    m_pStreamMenu->show();
}

void CStreamPlayToolBar::OnShowPlaybackRelayMenu()
{
    QToolButton* button = m_live[L_REPLAY].button;
    if (button == nullptr || m_pInstantPlaybackMenu == nullptr) {
        return;
    }
    // The menu opens one pixel below the button: with a button 25 high its top is at 26. exec()
    // runs its own event loop and returns when the menu has closed.
    m_pInstantPlaybackMenu->exec(button->mapToGlobal(QPoint(0, button->height() + 1)));
}

void CStreamPlayToolBar::onMenuAboutToHide()
{
    SetPopup(false);
}

// The popup flag is cleared before the hide signal goes out. Both cases still pass the event on to
// the base class, so the menu closes and the button reacts as usual.
bool CStreamPlayToolBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && watched != nullptr
        && (watched == m_pStreamMenu || watched == m_pInstantPlaybackMenu)) {
        SetPopup(false);
        emit signalHideToolBar();
    } else if (event->type() == QEvent::MouseButtonPress && qobject_cast<QToolButton*>(watched) != nullptr) {
        emit SignalToolButtonPressed();
    }
    return Glimmet::CPlayWndToolBar::eventFilter(watched, event);
}
