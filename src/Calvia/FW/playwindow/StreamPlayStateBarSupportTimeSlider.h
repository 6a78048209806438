#pragma once

#include <ctime>

#include <QFrame>
#include <QString>

class CLiveViewMenuMgr;
class CStreamPlayToolBar;
class QMouseEvent;
class QVBoxLayout;

namespace Glimmet {
class CMultiTimeSlider;
}

namespace OrvoPlayWindow {

class CInstantPlaybackController;
class CInstantPlaybackDisplayWnd;
class CPlaybackMenuManager;

// The bar at the bottom of a tile: the time slider of instant playback
// (shown in playback mode) above the tile's tool bar. It reports its own
// height, 32 in live mode and 56 in playback mode.
class CStreamPlayStateBarSupportTimeSlider : public QFrame {
    Q_OBJECT
public:
    CStreamPlayStateBarSupportTimeSlider(CLiveViewMenuMgr* liveMenu, CPlaybackMenuManager* playbackMenu,
        CInstantPlaybackDisplayWnd* display, QWidget* parent);
    ~CStreamPlayStateBarSupportTimeSlider() override = default;

    void SetMenus(CLiveViewMenuMgr* liveMenu, CPlaybackMenuManager* playbackMenu);
    void SetPlayMode(const int& mode);
    int GetPlayMode() const { return m_iPlayMode; }
    void SetTimeRange(const QDate& begin, const QDate& end);
    int GetBarHeight() const;
    bool IsMouseEnterExtend() const;

    Glimmet::CMultiTimeSlider* GetTimeSlider() const { return m_pTimeSlider; }
    CStreamPlayToolBar* GetToolBar() const { return m_pToolBar; }

signals:
    void SignalChangedToolBarHeight(int iChangedHeight);
    void SignalToolButtonPressed(QString str);
    void SignalToolButtonPressed();
    void SignalToolBarClicked(QMouseEvent* pEvent);

private slots:
    void OnUpdateTimeSlider(time_t tmPlay);
    void OnStopPlayBack();
    void OnTimeSliderClicked(time_t tmClicked);
    void OnPhasePlaybackFile();

private:
    QVBoxLayout* m_pLayout = nullptr;
    Glimmet::CMultiTimeSlider* m_pTimeSlider = nullptr;
    CStreamPlayToolBar* m_pToolBar = nullptr;
    int m_iPlayMode = 0;
    bool m_bRecentre = true;
    CInstantPlaybackController* m_pController = nullptr;
};

} // namespace OrvoPlayWindow
