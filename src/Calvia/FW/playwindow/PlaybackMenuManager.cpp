/*
 * Builds the playback context menu and turns a click on an entry into one signal carrying its menu
 * id. InitPlaybackMenu stores the id in each entry's pair data, and the lookups, state setters and
 * click handler all work from that id instead of keeping pointers to the entries. An entry left
 * out at the start is simply not found later, and its setters then do nothing. A click runs from
 * QMenu::triggered through OnActionTriggered to SignalPlaybackMenuTriggered.
 */
#include "src/Calvia/FW/playwindow/PlaybackMenuManager.h"

#include <QCursor>
#include <QIcon>

#include "platform/Glimmet/Action.h"
#include "src/Calvia/FW/playwindow/PlaybackPictures.h"

namespace OrvoPlayWindow {

namespace {

QIcon MenuIcon(const char* name)
{
    return QIcon(QStringLiteral(":/Orvo7731/Menu/Images/Public/Menu/") + QLatin1String(name));
}

QIcon LinkIcon(const char* name)
{
    return QIcon(QStringLiteral(":/Orvo7731/Toolbar/Images/Public/Control/Toolbar/") + QLatin1String(name));
}

// The text is only a translation key: QT_TRANSLATE_NOOP marks it without translating it, and
// InitPlaybackMenu later passes it to tr(). The context written in the table must therefore stay
// the full class name.
struct PlainEntry {
    int id;
    const char* icon;
    const char* text;
};

// The entries built from an icon and a text; 7, 9 and 10 take theirs from
// their state setters.
const PlainEntry kPlainEntries[] = {
    { CPlaybackMenuManager::PLAYBACK_MENU_PLAY, "Play_nor.svg", QT_TRANSLATE_NOOP("OrvoPlayWindow::CPlaybackMenuManager", "Play") },
    { CPlaybackMenuManager::PLAYBACK_MENU_PAUSE, "Pause_nor.svg", QT_TRANSLATE_NOOP("OrvoPlayWindow::CPlaybackMenuManager", "Pause") },
    { CPlaybackMenuManager::PLAYBACK_MENU_STOP, "Stop_nor.svg", QT_TRANSLATE_NOOP("OrvoPlayWindow::CPlaybackMenuManager", "Stop") },
    { CPlaybackMenuManager::PLAYBACK_MENU_FAST, "PlayFast_nor.svg", QT_TRANSLATE_NOOP("OrvoPlayWindow::CPlaybackMenuManager", "FastForward") },
    { CPlaybackMenuManager::PLAYBACK_MENU_SLOW, "PlaySlow_nor.svg", QT_TRANSLATE_NOOP("OrvoPlayWindow::CPlaybackMenuManager", "SlowForward") },
    { CPlaybackMenuManager::PLAYBACK_MENU_SINGLE_FRAME, "ForwardPlay_nor.svg", QT_TRANSLATE_NOOP("OrvoPlayWindow::CPlaybackMenuManager", "SingleFrame") },
    { CPlaybackMenuManager::PLAYBACK_MENU_SNAPSHOT, "Snapshot_nor.svg", QT_TRANSLATE_NOOP("OrvoPlayWindow::CPlaybackMenuManager", "Screenshot") },
    { CPlaybackMenuManager::PLAYBACK_MENU_SWITCH_TO_LIVE, "InstanReplay_nor.svg", QT_TRANSLATE_NOOP("OrvoPlayWindow::CPlaybackMenuManager", "SwitchToLiveView") },
};

// Null means the id has no row in the table; InitPlaybackMenu then creates a blank entry and
// leaves its text to a state setter.
const PlainEntry* FindPlain(int id)
{
    for (const PlainEntry& entry : kPlainEntries) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

CPlaybackMenuManager::CPlaybackMenuManager(QWidget* parent)
    : CBasePlayWndMenu(parent)
{
    // The icon paths point into compiled-in resources, so these are registered before an entry is
    // built.
    InitPlaybackPictures();
    // Needed for queued connections; the name matches the qualified spelling used in the signal.
    qRegisterMetaType<PlaybackMenuParam>("OrvoPlayWindow::PlaybackMenuParam");
    connect(this, &QMenu::triggered, this, &CPlaybackMenuManager::OnActionTriggered);
}

void CPlaybackMenuManager::InitPlaybackMenu(QList<int> ids)
{
    // Walks the ids, not the list, so the order is fixed and repeated or unknown ids add nothing:
    // 11, 2, 1, 2 gives play, pause and switch-to-live, one entry each.
    for (int id = PLAYBACK_MENU_PLAY; id <= PLAYBACK_MENU_SWITCH_TO_LIVE; ++id) {
        if (ids.contains(id)) {
            Glimmet::CAction* action = nullptr;
            if (const PlainEntry* plain = FindPlain(id)) {
                action = new Glimmet::CAction(MenuIcon(plain->icon), tr(plain->text), this);
            } else {
                action = new Glimmet::CAction(this);
            }
            if (id != PLAYBACK_MENU_SWITCH_TO_LIVE) {
                action->setEnabled(false);
            }
            if (id == PLAYBACK_MENU_PAUSE) {
                action->setVisible(false);
            }
            // Storing the id and adding the action must both come before the state setters below,
            // because they find their entry by searching this menu for the id.
            action->InsertPairData(kMenuIdKey, id);
            addAction(action);
            if (id == PLAYBACK_MENU_DIGITAL_ZOOM) {
                SetDigitalZoomState(false);
                action->setIcon(MenuIcon("EZoom_nor.svg"));
            } else if (id == PLAYBACK_MENU_RECORD) {
                SetRecordState(false);
            } else if (id == PLAYBACK_MENU_SOUND) {
                SetSoundState(false);
            }
        }
        if (id == PLAYBACK_MENU_DIGITAL_ZOOM) {
            // Transport and zoom above, snapshot to live view below.
            AddSeparatorIfNeeded(this);
        }
    }
}

void CPlaybackMenuManager::SetExtraAction(QAction* action)
{
    // QMenu::removeAction does not delete the old action, so it stays with its owner. Passing the
    // same action again takes it out and adds it back at the end.
    if (m_pExtraAction != nullptr) {
        removeAction(m_pExtraAction);
    }
    m_pExtraAction = action;
    AddSeparatorIfNeeded(this);
    if (action != nullptr) {
        addAction(action);
    }
}

QAction* CPlaybackMenuManager::FindIn(const QMenu* menu, int id)
{
    // Depth first, and the first match wins. An action that is not a CAction is skipped together
    // with its submenu.
    for (QAction* action : menu->actions()) {
        auto* entry = qobject_cast<Glimmet::CAction*>(action);
        if (entry == nullptr) {
            continue;
        }
        const QVariant value = entry->GetPairData(kMenuIdKey);
        // Without the isValid test, an entry that has no id would read as 0 and match a search for
        // id 0.
        if (value.isValid() && value.toUInt() == static_cast<uint>(id)) {
            return action;
        }
        if (action->menu() != nullptr) {
            if (QAction* found = FindIn(action->menu(), id)) {
                return found;
            }
        }
    }
    return nullptr;
}

QAction* CPlaybackMenuManager::FindAction(int id) const
{
    return FindIn(this, id);
}

bool CPlaybackMenuManager::IsActionEnabled(int id) const
{
    QAction* action = FindAction(id);
    return action != nullptr && action->isEnabled();
}

bool CPlaybackMenuManager::IsActionVisible(int id) const
{
    QAction* action = FindAction(id);
    return action != nullptr && action->isVisible();
}

void CPlaybackMenuManager::SetActionEnabled(int id, bool enabled)
{
    if (QAction* action = FindAction(id)) {
        action->setEnabled(enabled);
    }
}

void CPlaybackMenuManager::SetActionVisible(int id, bool visible)
{
    if (QAction* action = FindAction(id)) {
        action->setVisible(visible);
    }
}

// Showing all also reveals the pause entry that InitPlaybackMenu hid, so a caller that wants only
// one of play and pause sets their visibility after this call.
void CPlaybackMenuManager::SetAllActionsVisible(bool visible)
{
    for (QAction* action : actions()) {
        auto* entry = qobject_cast<Glimmet::CAction*>(action);
        if (entry != nullptr && entry->GetPairData(kMenuIdKey).isValid()) {
            action->setVisible(visible);
        }
    }
}

void CPlaybackMenuManager::SetDigitalZoomState(bool on)
{
    if (QAction* action = FindAction(PLAYBACK_MENU_DIGITAL_ZOOM)) {
        const QString text = on ? tr("CloseDigitalZoom") : tr("OpenDigitalZoom");
        action->setText(text);
        action->setToolTip(text);
    }
}

void CPlaybackMenuManager::SetRecordState(bool recording)
{
    // The cast gives access to setLinkButtonIcon. It passes null through, so the one test below
    // also covers a menu without a record entry.
    auto* action = qobject_cast<Glimmet::CAction*>(FindAction(PLAYBACK_MENU_RECORD));
    if (action == nullptr) {
        return;
    }
    const QString text = recording ? tr("StopRecording") : tr("StartRecording");
    action->setText(text);
    action->setToolTip(text);
    action->setIcon(MenuIcon(recording ? "RecordStop_nor.svg" : "Record_nor.svg"));
    action->setLinkButtonIcon(LinkIcon(recording ? "RecordStop_sli.svg" : "Record_nor.svg"));
}

void CPlaybackMenuManager::SetSoundState(bool on)
{
    if (QAction* action = FindAction(PLAYBACK_MENU_SOUND)) {
        const QString text = on ? tr("CloseVoice") : tr("AudioOn");
        action->setText(text);
        action->setToolTip(text);
        action->setIcon(MenuIcon(on ? "VolumeOpen_nor.svg" : "VolumeClose_nor.svg"));
    }
}

void CPlaybackMenuManager::OnPopupMenu()
{
    ShowMenuAt(QCursor::pos());
}

void CPlaybackMenuManager::OnActionTriggered(QAction* pAct)
{
    auto* entry = qobject_cast<Glimmet::CAction*>(pAct);
    if (entry == nullptr) {
        return;
    }
    const QVariant value = entry->GetPairData(kMenuIdKey);
    // The extra action triggers the menu's signal as well; without a menu id it is not reported
    // here.
    if (!value.isValid()) {
        return;
    }
    PlaybackMenuParam param;
    param.iMenuId = value.toInt();
    emit SignalPlaybackMenuTriggered(param);
}

} // namespace OrvoPlayWindow
