#pragma once

// The live video of the cameras linked to one alarm: up to four tiles in a
// grid (one fills the pane, two stand side by side between spacer rows,
// three or four fill a 2 x 2 grid), or a no-video page when the alarm has no
// linked camera. The alarm centre tab (mode 0) and the pop-up (mode 1) each
// own one and each follow their own pair of alarm options: whether the
// video starts by itself and whether a newer alarm may replace the one
// shown. After an automatic switch that started video, a 5-second hold
// keeps newer alarms out (isAlarmSwitchAllowed). GUI thread only.

#include <string>
#include <vector>

#include <QtCore/QModelIndex>
#include <QtWidgets/QWidget>

class CPlayWindowsPtzMgr;
class CPTZControlWnd;
class CStreamPlayWindow;
class QTimer;

namespace Ui {
class AlarmPlayWidget;
}

namespace clientframework {

class CPublicLiveViewPlugin;

class AlarmPlayWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlarmPlayWidget)

public:
    static constexpr int kMaxPlayWnd = 4;
    static constexpr int kPreviewHoldMs = 5000;
    // The live stream type the tiles ask for: the camera's own setting.
    static constexpr unsigned kStreamType = 100;

    explicit AlarmPlayWidget(QWidget* parent = nullptr);
    ~AlarmPlayWidget() override;

    // 0 in the alarm centre tab, 1 in the pop-up; chooses the options read.
    void setPlayWidgetMode(int iPlayWidgetMode) { m_iPlayWidgetMode = iPlayWidgetMode; }
    int playWidgetMode() const { return m_iPlayWidgetMode; }

    // Shows the alarm of a column-1 row. `userSelect` is true when a person
    // chose the row, false when it came by itself.
    void setAlarmIndex(const QModelIndex& index, bool userSelect);
    // False while the hold after an automatic switch runs (and the
    // follow-newest option is on).
    bool isAlarmSwitchAllowed() const;

    // The alarm centre closed and opened again: the working tiles stop and
    // later start their cameras again.
    void pauseAllVideo();
    void resumeAllVideo();
    // Every tile and the hold stop.
    void stopAllVideo();

    // For tests: the tile i (null before it was needed), the page shown,
    // the number of containers laid out, the hold's length and state.
    CStreamPlayWindow* playWindowForTesting(int i) const;
    QWidget* containerForTesting(int i) const;
    bool isVideoPageShownForTesting() const;
    int playWndCountForTesting() const { return m_iPlayWndCount; }
    bool isSingleWndMaxForTesting() const { return m_bSingleWndMax; }
    const std::vector<std::string>& cameraGuidsForTesting() const { return m_vecCameraGuid; }
    void setPreviewHoldForTesting(int ms);
    bool isHoldRunningForTesting() const;
    CPTZControlWnd* ptzControlWndForTesting() const { return m_pPTZControlWnd; }
    Ui::AlarmPlayWidget* formForTesting() const { return m_ui; }

signals:
    void signalPlayWndDClicked();
    void signalPreviewTimeOut(int iPlayWidgetMode);

public slots:
    void onPlayWndDClicked();
    void onGroupRowsAboutToBeRemoved(QModelIndex miIndex);
    void onPreviewTimeOut();
    void onBtnPlayVideo();

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Options {
        bool followNewest = false;
        bool autoPlay = false;
    };
    Options readOptions() const;
    CStreamPlayWindow* createPlayWindow(int i);
    CStreamPlayWindow* getPlayWindow(int i);
    void setPlayWindowCount(int count);
    bool isPlayingCamera(CStreamPlayWindow* tile, const std::string& cameraGuid) const;
    void startCamera(int i);
    void playLiveVideo(int i);
    void showPlayButtons();
    void showNoVideo();
    void stopTile(int i);
    void setRowStretches(int r0, int r1, int r2, int r3);

    Ui::AlarmPlayWidget* m_ui = nullptr;
    int m_iPlayWidgetMode = 0;
    int m_iPlayWndCount = 0;
    bool m_bLayoutApplied = false;
    bool m_bSingleWndMax = false;
    CStreamPlayWindow* m_pPlayWnd[kMaxPlayWnd] = {};
    QWidget* m_pContainer[kMaxPlayWnd] = {};
    int m_bResumePlay[kMaxPlayWnd] = {};
    std::vector<std::string> m_vecCameraGuid;
    CPublicLiveViewPlugin* m_pLiveViewPlugin = nullptr;
    QModelIndex m_miCurIndex;
    CPTZControlWnd* m_pPTZControlWnd = nullptr;
    CPlayWindowsPtzMgr* m_pPtzMgr = nullptr;
    QTimer* m_pPreviewTimer = nullptr;
};

} // namespace clientframework
