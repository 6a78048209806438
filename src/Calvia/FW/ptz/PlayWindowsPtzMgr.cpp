/*
 * Connects a set of video tiles with one PTZ panel, so that the panel controls the camera of the
 * tile selected last. Tiles pass their mouse-driven PTZ actions to the panel through callbacks
 * installed by bindTile. In the other direction, a tile's selection or a change of its live view
 * reaches refreshPTZWnd, which gives the panel the tile's camera and enables its controls
 * according to preview state and permission.
 */
#include "src/Calvia/FW/ptz/PlayWindowsPtzMgr.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/playwindow/LiveViewEvent.h"
#include "src/Calvia/FW/playwindow/StreamPlayWindow.h"
#include "src/Calvia/FW/ptz/PTZControlWnd.h"
#include "src/Calvia/FW/ptz/onscreen/OnScreenPtzController.h"

namespace {

// These strings are matched at run time, and disconnect finds a connection by the same texts that
// made it, so both use these constants. The live-view slot takes one argument fewer than its
// signal; Qt drops the trailing int.
const char* const kSelectedSignal = SIGNAL(SignalPlayWindowSelected());
const char* const kSelectedSlot = SLOT(OnUpdateActiveState());
const char* const kLiveViewSignal = SIGNAL(SignalUpdateLiveViewState(const CLiveViewEvent&, const int&));
const char* const kLiveViewSlot = SLOT(OnUpdateLiveViewState(const CLiveViewEvent&));

// The live-view states that re-bind the panel.
bool rebindsPanel(int state)
{
    return state == 0 || state == 1 || state == 7 || state == 8;
}

} // namespace

// The widget is both the QObject parent, which deletes this manager, and the widget handed to the
// permission check in refreshPTZWnd.
CPlayWindowsPtzMgr::CPlayWindowsPtzMgr(QWidget* parent)
    : QObject(parent)
    , m_pParentWidget(parent)
{
}

CPlayWindowsPtzMgr::~CPlayWindowsPtzMgr() = default;

// The tile must not be null; the callers skip empty places before they get here.
void CPlayWindowsPtzMgr::bindTile(CStreamPlayWindow* pWnd, CPTZControlWnd* pPanel)
{
    pWnd->SetPtzControlWnd(pPanel);
    if (!pPanel)
        return;
    // A panel that is gone sends nothing.
    QPointer<CPTZControlWnd> panel(pPanel);
    // Each lambda holds its own copy of the QPointer, which Qt sets to null when the panel is
    // destroyed, so a tile that outlives the panel does not call through a dangling pointer.
    CStreamPlayWindow::PtzPanelCalls calls;
    calls.ptzControl = [panel](int command, bool stop, int param, int speed, bool judge3D) {
        if (panel)
            panel->ptzControl(static_cast<CPTZControlWnd::PtzControlType>(command), stop, param, speed, judge3D);
    };
    calls.position3D = [panel](int x1, int y1, int x2, int y2) {
        if (panel)
            panel->position3D(x1, y1, x2, y2);
    };
    calls.regionalExposure = [panel](int x1, int y1, int x2, int y2) {
        if (panel)
            panel->regionalExposure(x1, y1, x2, y2);
    };
    calls.regionalFocus = [panel](int x1, int y1, int x2, int y2) {
        if (panel)
            panel->regionalFocus(x1, y1, x2, y2);
    };
    calls.manualTrack = [panel](float x1, float y1, float x2, float y2, int type) {
        if (panel)
            panel->manualTrack(x1, y1, x2, y2, type);
    };
    pWnd->BindPtzPanelCalls(calls);
}

// Tiles already present are bound here and later ones in setPlayWindows, so the two setters can be
// called in either order.
void CPlayWindowsPtzMgr::setPTZControlWnd(CPTZControlWnd* pWnd)
{
    m_pPTZControlWnd = pWnd;
    for (CStreamPlayWindow* tile : m_vecPlayWnds) {
        if (tile)
            bindTile(tile, pWnd);
    }
}

void CPlayWindowsPtzMgr::setPlayWindows(const QVector<CStreamPlayWindow*>& vecWnds)
{
    // The old tiles must be released first: a tile in both lists would otherwise be connected
    // twice and run each slot twice per signal.
    clearPlayWindows();
    m_vecPlayWnds = vecWnds;
    bool hasNull = false;
    for (CStreamPlayWindow* tile : m_vecPlayWnds) {
        if (!tile) {
            hasNull = true;
            continue;
        }
        connect(tile, kSelectedSignal, this, kSelectedSlot);
        connect(tile, kLiveViewSignal, this, kLiveViewSlot);
        bindTile(tile, m_pPTZControlWnd);
    }
    // One empty place in the list is enough to take the camera from the panel until a tile is
    // selected again.
    if (hasNull && m_pPTZControlWnd) {
        m_pPTZControlWnd->setCamera(nullptr);
        m_pPTZControlWnd->set3DPosOpen(false);
    }
}

void CPlayWindowsPtzMgr::clearPlayWindows()
{
    for (CStreamPlayWindow* tile : m_vecPlayWnds) {
        if (!tile)
            continue;
        disconnect(tile, kSelectedSignal, this, kSelectedSlot);
        disconnect(tile, kLiveViewSignal, this, kLiveViewSlot);
        bindTile(tile, nullptr);
    }
    m_vecPlayWnds.clear();
}

void CPlayWindowsPtzMgr::OnUpdateActiveState()
{
    // sender() is set only while a signal is being delivered, so a direct call of this slot does
    // nothing.
    auto* tile = qobject_cast<CStreamPlayWindow*>(sender());
    if (!tile)
        return;
    refreshPTZWnd(tile, true);
    m_pActiveWnd = tile;
}

void CPlayWindowsPtzMgr::OnUpdateLiveViewState(const CLiveViewEvent& eventLiveView)
{
    auto* tile = qobject_cast<CStreamPlayWindow*>(sender());
    // All tiles report their live view here, but only the one selected last may change the panel;
    // otherwise a stream starting in another tile would take it over.
    if (!tile || tile != m_pActiveWnd || !rebindsPanel(eventLiveView.GetState()))
        return;
    refreshPTZWnd(tile, true);
}

void CPlayWindowsPtzMgr::refreshPTZWnd(CStreamPlayWindow* pWnd, bool bBind)
{
    if (!m_vecPlayWnds.contains(pWnd) || !m_pPTZControlWnd)
        return;
    CPTZControlWnd* panel = m_pPTZControlWnd;
    if (!pWnd || !bBind) {
        panel->setCamera(nullptr);
        panel->set3DPosOpen(false);
        return;
    }
    // A tile without a camera leaves the panel empty and its 3D positioning and manual tracking
    // closed.
    orvo7731::ICamera* camera = pWnd->GetPreviewCamera();
    if (!camera) {
        panel->setCamera(nullptr);
        panel->set3DPosOpen(false);
        panel->setManualTrackOpen(false);
        return;
    }
    panel->showPatrolFrame(true, true);
    panel->setCamera(camera);
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    // The permission is asked for this camera's ID, and only once the preview is active, as &&
    // stops at the first false operand.
    if (pWnd->IsLivePreviewActive() && permissions
        && permissions->verityResPermission(protocol::contract::kPermissionModule, protocol::contract::kFuncPtzControl,
            camera->GetID(), m_pParentWidget, Dorvane::kShowNoPrivilegeNone)) {
        panel->setControlEnabled(true);
        // The panel's mode buttons follow the tile's last on-screen operation, so switching tiles
        // restores each one's mode. Each call also closes a mode whose type does not match.
        const int type = pWnd->GetOnScreenPtz() ? pWnd->GetOnScreenPtz()->lastOperateType() : 0;
        panel->set3DPosOpen(type == COnScreenPtzController::OPERATE_3D_POSITION);
        panel->setManualTrackOpen(type == COnScreenPtzController::OPERATE_MANUAL_TRACK);
        panel->setRegionalExposureOpen(type == COnScreenPtzController::OPERATE_REGIONAL_EXPOSURE);
        panel->setRegionalFocusOpen(type == COnScreenPtzController::OPERATE_REGIONAL_FOCUS);
        return;
    }
    // Without an active preview or the permission the camera stays set in the panel, but its
    // controls are disabled.
    panel->setControlEnabled(false);
    panel->set3DPosOpen(false);
    panel->setManualTrackOpen(false);
}
