#include "src/Calvia/FW/ptz/PlayWindowsPtzMgr.h"

#include "src/Calvia/FW/playwindow/StreamPlayWindow.h"
#include "src/Calvia/FW/ptz/PTZControlWnd.h"

CPlayWindowsPtzMgr::CPlayWindowsPtzMgr(QObject* parent)
    : QObject(parent)
{
}

CPlayWindowsPtzMgr::~CPlayWindowsPtzMgr()
{
    clearPlayWindows();
}

void CPlayWindowsPtzMgr::setPTZControlWnd(CPTZControlWnd* panel)
{
    m_pPanel = panel;
    refresh(m_pSelected);
}

void CPlayWindowsPtzMgr::setPlayWindows(const QVector<CStreamPlayWindow*>& playWindows)
{
    clearPlayWindows();
    for (CStreamPlayWindow* tile : playWindows) {
        if (!tile)
            continue;
        m_playWindows << tile;
        connect(tile, &CStreamPlayWindow::SignalPlayWindowSelected, this, &CPlayWindowsPtzMgr::onSelected);
        connect(tile, &CStreamPlayWindow::SignalUpdateLiveViewState, this, &CPlayWindowsPtzMgr::onLiveViewState);
        if (tile->IsSelected())
            m_pSelected = tile;
    }
    refresh(m_pSelected);
}

void CPlayWindowsPtzMgr::clearPlayWindows()
{
    for (CStreamPlayWindow* tile : m_playWindows)
        disconnect(tile, nullptr, this, nullptr);
    m_playWindows.clear();
    m_pSelected = nullptr;
}

void CPlayWindowsPtzMgr::onSelected()
{
    auto* tile = qobject_cast<CStreamPlayWindow*>(sender());
    if (!tile || !tile->IsSelected())
        return;
    m_pSelected = tile;
    refresh(tile);
}

void CPlayWindowsPtzMgr::onLiveViewState()
{
    auto* tile = qobject_cast<CStreamPlayWindow*>(sender());
    if (tile && tile == m_pSelected)
        refresh(tile);
}

void CPlayWindowsPtzMgr::refresh(CStreamPlayWindow* tile)
{
    if (m_pPanel)
        m_pPanel->setCamera(tile ? tile->GetPreviewCamera() : nullptr);
}
