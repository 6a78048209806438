/*
 * Joins a time slider and a tool bar in one strip and ties the slider to the instant playback
 * controller of the tile's display. A finished file search fills the slider with recorded segments
 * and switches the strip to mode 1; each time report then moves the play position, and a click on
 * the slider goes back to the controller as a new playback time. The mode decides both the
 * slider's visibility and the height announced to the owner, so SetPlayMode is the way to change
 * it. Without a controller only the tool bar half has anything to do.
 */
#include "src/Calvia/FW/playwindow/StreamPlayStateBarSupportTimeSlider.h"

#include <vector>

#include <QVBoxLayout>

#include "platform/Glimmet/MultiTimeSlider.h"
#include "src/Calvia/FW/playwindow/ParsePlaybackFile.h"
#include "src/Calvia/FW/playwindow/PlaybackController.h"
#include "src/Calvia/FW/playwindow/PlaybackDisplayWnd.h"
#include "src/Calvia/FW/playwindow/StreamPlayToolBar.h"

namespace OrvoPlayWindow {

namespace {
constexpr int kLiveHeight = 32;
constexpr int kPlaybackHeight = 56;
constexpr int kToolBarHeight = 32;
constexpr int kAllGroups = 0;
} // namespace

CStreamPlayStateBarSupportTimeSlider::CStreamPlayStateBarSupportTimeSlider(CLiveViewMenuMgr* liveMenu,
    CPlaybackMenuManager* playbackMenu, CInstantPlaybackDisplayWnd* display, QWidget* parent)
    : QFrame(parent)
{
    // The display is null in a tile without instant playback. The controller then stays null too,
    // its signals are not connected, and the slots that call it test it first.
    if (display) {
        m_pController = qobject_cast<CInstantPlaybackController*>(display->GetController());
    }
    m_pLayout = new QVBoxLayout();
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pTimeSlider = new Glimmet::CMultiTimeSlider(this);
    m_pTimeSlider->SetShowSimplifyMode();
    m_pTimeSlider->SetSpanType(Glimmet::TIME_SLIDER_ONE_SCALE_1_HOUR);
    m_pTimeSlider->setFixedHeight(m_pTimeSlider->GetHintHeight());
    m_pTimeSlider->CloseSynTime();
    m_pLayout->addWidget(m_pTimeSlider);
    m_pToolBar = new CStreamPlayToolBar(liveMenu, playbackMenu, this);
    m_pToolBar->setFixedHeight(kToolBarHeight);
    m_pLayout->addWidget(m_pToolBar);
    m_pLayout->setSpacing(0);
    setLayout(m_pLayout);
    setContentsMargins(0, 0, 0, 0);
    m_pTimeSlider->hide();

    if (m_pController) {
        connect(m_pController, &CBaseCameraPlaybackController::SignalUpdateOSDTime, this,
            &CStreamPlayStateBarSupportTimeSlider::OnUpdateTimeSlider, Qt::DirectConnection);
        connect(m_pController, &CBaseCameraPlaybackController::SignalPlaybackStopped, this,
            &CStreamPlayStateBarSupportTimeSlider::OnStopPlayBack, Qt::DirectConnection);
        connect(m_pController, &CInstantPlaybackController::SignalSearchFileSucc, this,
            &CStreamPlayStateBarSupportTimeSlider::OnPhasePlaybackFile, Qt::DirectConnection);
    }
    connect(m_pTimeSlider, &Glimmet::CMultiTimeSlider::SignalMouseClick, this,
        &CStreamPlayStateBarSupportTimeSlider::OnTimeSliderClicked, Qt::DirectConnection);
    connect(m_pToolBar, &CStreamPlayToolBar::SignalToolButtonPressed, this,
        QOverload<>::of(&CStreamPlayStateBarSupportTimeSlider::SignalToolButtonPressed), Qt::DirectConnection);
    // One press raises both overloads of the signal: the plain one through the connection above,
    // then this one with an empty string.
    connect(m_pToolBar, &CStreamPlayToolBar::SignalToolButtonPressed, this,
        [this] { emit SignalToolButtonPressed(QString()); }, Qt::DirectConnection);
    connect(m_pToolBar, &Glimmet::CPlayWndToolBar::signalHideToolBar, this, &QWidget::hide, Qt::DirectConnection);
}

void CStreamPlayStateBarSupportTimeSlider::SetMenus(CLiveViewMenuMgr* liveMenu, CPlaybackMenuManager* playbackMenu)
{
    m_pToolBar->SetMenuManagers(liveMenu, playbackMenu);
}

// The mode is stored first because GetBarHeight reads it: mode 1 announces 56, mode 0 announces
// 32. The slider shows for exactly 1, while the height counts each non-zero mode as playback.
void CStreamPlayStateBarSupportTimeSlider::SetPlayMode(const int& mode)
{
    m_iPlayMode = mode;
    m_pTimeSlider->setVisible(mode == 1);
    m_pToolBar->SetMode(mode);
    emit SignalChangedToolBarHeight(GetBarHeight());
}

void CStreamPlayStateBarSupportTimeSlider::SetTimeRange(const QDate& begin, const QDate& end)
{
    m_pTimeSlider->Reset();
    m_pTimeSlider->SetDateRange(begin, end);
}

int CStreamPlayStateBarSupportTimeSlider::GetBarHeight() const
{
    return m_iPlayMode != 0 ? kPlaybackHeight : kLiveHeight;
}

bool CStreamPlayStateBarSupportTimeSlider::IsMouseEnterExtend() const
{
    return m_pToolBar->IsMouseEnterExtend();
}

void CStreamPlayStateBarSupportTimeSlider::OnPhasePlaybackFile()
{
    if (!m_pController) {
        return;
    }
    std::vector<Tambrel::CPlaybackFile*> files;
    m_pController->GetSearchedFiles(files);
    // Segments of an earlier search are dropped first; otherwise they would stay beside the new
    // ones.
    m_pTimeSlider->ClearTime(kAllGroups);
    m_pTimeSlider->AddTime(CParsePlaybackFile::GetTimeSegments(files), kAllGroups);
    SetPlayMode(1);
}

// The play time moves with each report, but the scale and the current time are set just once after
// a start or a stop, while m_bRecentre is true. Later reports therefore leave the span the user
// has chosen alone.
void CStreamPlayStateBarSupportTimeSlider::OnUpdateTimeSlider(time_t tmPlay)
{
    m_pTimeSlider->SetPlayTime(kAllGroups, static_cast<quint32>(tmPlay), false);
    if (m_bRecentre) {
        m_bRecentre = false;
        m_pTimeSlider->SetSpanType(Glimmet::TIME_SLIDER_ONE_SCALE_1_HOUR);
        m_pTimeSlider->SetCurrentTime(QDateTime::fromSecsSinceEpoch(tmPlay));
    }
}

// Arms the recentring for the next playback. In mode 1 the strip stays as it is, so a stopped
// playback keeps its slider until the owner calls SetPlayMode(0).
void CStreamPlayStateBarSupportTimeSlider::OnStopPlayBack()
{
    m_bRecentre = true;
    if (m_iPlayMode == 1) {
        return;
    }
    if (m_iPlayMode == 0) {
        m_pTimeSlider->hide();
        m_pToolBar->SetMode(0);
        emit SignalChangedToolBarHeight(kLiveHeight);
    }
}

void CStreamPlayStateBarSupportTimeSlider::OnTimeSliderClicked(time_t tmClicked)
{
    if (m_pController) {
        m_pController->SetPlaybackTime(tmClicked);
    }
}

} // namespace OrvoPlayWindow
