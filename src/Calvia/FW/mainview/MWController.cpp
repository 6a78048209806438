#include "src/Calvia/FW/mainview/MWController.h"

#include "platform/Glimmet/WidgetLayoutMgr.h"

namespace clientframework {

CMWController::CMWController(QObject* owner, QWidget* layoutParent, Glimmet::CWidgetLayoutMgr* layoutMgr,
    const QVector<SplitTypeData::SplitType>& supportedSplitTypes)
    : QObject(owner)
    , m_pOwner(owner)
    , m_pLayoutParent(layoutParent)
    , m_pLayoutMgr(layoutMgr)
    , m_supportedSplitTypes(supportedSplitTypes)
{
}

CMWController::~CMWController() = default;

void CMWController::SetPlayWindows(const QVector<CStreamPlayWindow*>& playWindows)
{
    m_playWindows = playWindows;
}

void CMWController::GetPlayWindows(QVector<CStreamPlayWindow*>& playWindows) const
{
    playWindows = m_playWindows;
}

CStreamPlayWindow* CMWController::GetPlayWindowByIndex(int) const
{
    return nullptr;
}

int CMWController::IndexOfPlayWindow(QWidget*) const
{
    return -1;
}

bool CMWController::ContainsPlayWindow(CStreamPlayWindow* playWindow) const
{
    return playWindow && m_playWindows.contains(playWindow);
}

CStreamPlayWindow* CMWController::GetCurrentPlayWindow() const
{
    return ContainsPlayWindow(m_pCurrentPlayWindow) ? m_pCurrentPlayWindow : nullptr;
}

void CMWController::SetCurrentPlayWindow(CStreamPlayWindow* playWindow)
{
    if (ContainsPlayWindow(playWindow))
        m_pCurrentPlayWindow = playWindow;
}

void CMWController::ClearSelection()
{
    m_pCurrentPlayWindow = nullptr;
}

SplitTypeData::SplitType CMWController::GetSplitType() const
{
    return m_pLayoutMgr ? m_pLayoutMgr->GetSplitType() : SplitTypeData::Split_None;
}

int CMWController::GetWndCountByType(SplitTypeData::SplitType type) const
{
    return m_pLayoutMgr ? m_pLayoutMgr->GetWndCountByType(type) : 0;
}

bool CMWController::GetShownPlayWindows(QVector<CStreamPlayWindow*>& playWindows, SplitTypeData::SplitType) const
{
    playWindows.clear();
    return false;
}

SplitTypeData::SplitType CMWController::GetSuitableSplitType(int) const
{
    return SplitTypeData::Split_2_4;
}

bool CMWController::SelectSplitType(SplitTypeData::SplitType)
{
    return false;
}

void CMWController::OnCustomLayoutChanged(int, SplitTypeData::SplitType, bool) { }

void CMWController::RefreshCustomSplitTypes() { }

int CMWController::GetHighestPreviewPosition() const
{
    return 0;
}

int CMWController::ChooseStreamType(CStreamPlayWindow*, orvo7731::ICamera*) const
{
    return 100;
}

void CMWController::SetPlayWindowsUpdatesEnabled(bool) { }

void CMWController::OnDoubleClickedPlayWnd(int, int, bool) { }

void CMWController::OnPlayWindowDropEvent(QDropEvent*) { }

void CMWController::OnPlayTypeChange(bool) { }

void CMWController::OnPlayWindowSelected() { }

void CMWController::OnClosePlayWindow(orvo7731::ICamera* pCamera)
{
    emit signalControlWindowClosed(pCamera);
}

void CMWController::OnGetMaximized(bool*, bool*) { }

void CMWController::Connect(CStreamPlayWindow*) { }

void CMWController::Disconnect(CStreamPlayWindow*) { }

CStreamPlayWindow* CMWController::SenderPlayWindow() const
{
    return nullptr;
}

QString CMWController::CustomLayoutPath() const
{
    return QString();
}

} // namespace clientframework
