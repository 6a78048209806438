/*
 * Keeps each registered panel with the identifier its camera had at registration, and forwards a
 * state change to the panels whose stored identifier equals that of the sender's present camera. A
 * panel that switches cameras has to be added again, because the stored identifier does not follow
 * it.
 */
#include "src/Calvia/FW/ptz/PTZWndSyncMgr.h"

#include <mutex>

#include <QtCore/QList>

#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/ptz/PTZControlWnd.h"

CPTZWndSyncMgr* CPTZWndSyncMgr::Instance()
{
    static std::mutex mutex;
    static CPTZWndSyncMgr* instance = nullptr;
    const std::lock_guard<std::mutex> lock(mutex);
    if (!instance)
        instance = new CPTZWndSyncMgr;
    return instance;
}

bool CPTZWndSyncMgr::addWnd(CPTZControlWnd* pWnd)
{
    orvo7731::ICamera* camera = pWnd ? pWnd->GetValidCamera() : nullptr;
    if (!camera)
        return false;
    m_mapWnds.insert(pWnd, camera->GetID());
    return true;
}

bool CPTZWndSyncMgr::removeWnd(CPTZControlWnd* pWnd)
{
    if (!pWnd)
        return false;
    m_mapWnds.remove(pWnd);
    return true;
}

void CPTZWndSyncMgr::notifyState(CPTZControlWnd* pFrom, int iKind, int iValue)
{
    orvo7731::ICamera* camera = pFrom ? pFrom->GetValidCamera() : nullptr;
    if (!camera)
        return;
    const std::string id = camera->GetID();
    // A panel's repaint may bind or unbind panels: walk a copy.
    const QList<CPTZControlWnd*> panels = m_mapWnds.keys();
    for (CPTZControlWnd* panel : panels) {
        // The pointer is looked up in the live map before it is used, so a panel that an earlier
        // onSyncState call unregistered or rebound to another camera is skipped.
        const auto it = m_mapWnds.constFind(panel);
        if (it != m_mapWnds.constEnd() && it.value() == id)
            panel->onSyncState(iKind, iValue);
    }
}
