#pragma once

// The real-time tab of the alarm centre: the list of real-time alarms (the
// alarm model through its sort and filter proxy), the details of the
// selected alarm (linked video, pictures, detail text and the temperature
// chart around the alarm time), and the reaction to each new alarm row:
// sound, selection of the newest row, the pop-up. Closed, only its bar
// stays: a blinking warning icon while alarms arrive, and the list can be
// expanded over the main window, locked there or left to hide itself.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <QtCore/QItemSelection>
#include <QtCore/QModelIndex>
#include <QtWidgets/QWidget>

#include "src/Calvia/FW/alarms/AlarmSoundPlayer.h"

class QTimer;

namespace Ui {
class CAlarmEventClass;
}

namespace Glimmet {
class CMenu;
}

namespace clientframework {

class AlarmPopupDlg;
class AlarmSortFilterModel;
class CAlarmModel;
class CPublicLiveViewPlugin;

class CAlarmEvent final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAlarmEvent)

public:
    // The sound may start again this long after it started.
    static constexpr int kSoundRearmMs = 500;
    // The warning icon's blink period while the tab is closed.
    static constexpr int kWarnBlinkMs = 500;
    // The expanded list hides this long after the pointer left the bar.
    static constexpr int kAutoHideMs = 1000;

    explicit CAlarmEvent(QWidget* parent = nullptr);
    ~CAlarmEvent() override;

    // Opens the closed tab again (list and details, the paused video).
    void openAlarmTab();
    // Stops the linked video, closes the pop-up and stops the timers.
    void stopAll();
    void stopAlarmPlay() { stopAll(); }

    CAlarmModel* alarmModel() const { return m_pAlarmModel; }
    AlarmSortFilterModel* proxyForTesting() const { return m_pAlarmProxyModel; }
    AlarmPopupDlg* popupForTesting() const { return m_pAlarmPopupDlg; }
    Ui::CAlarmEventClass* formForTesting() const { return m_ui; }
    QTimer* warnTimerForTesting() const { return m_pWarnTimer; }
    QTimer* autoHideTimerForTesting() const { return m_pAutoHideTimer; }
    void setSoundRearmForTesting(int ms) { m_iSoundRearmMs = ms; }
    void setWarnBlinkForTesting(int ms) { m_iWarnBlinkMs = ms; }
    void setAutoHideForTesting(int ms) { m_iAutoHideMs = ms; }
    // The time of the alarm whose chart was asked for last.
    std::int64_t shownAlarmTimeForTesting() const { return m_tmShownAlarm; }

signals:
    void signalAlarmTabOpenClosed(bool bOpen);

public slots:
    void onCloseAlarmTab();
    void onFrameTabStatusChanged(int iBehaviour, std::string strWindName, int iWindLevel);

private slots:
    void onSortTable(int iColumn);
    void onAlarmRowInserted(const QModelIndex& parent, int iStart, int iEnd);
    void onPreviewTimeOut(int iPlayWidgetMode);
    void onAlarmListRightClicked(const QPoint& point);
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void onBtnClear();
    void onBtnPopupImage();
    void onBtnVoice();
    void onCheckAutoPlayVideo();
    void onBtnAutoUpdateLatest();
    void onBtnLockBar();
    void onAutoHide();
    void onBtnMaximize();
    void onBtnExpand();
    void onBtnOpenCloseDetail();
    void onSearchAlarm(const QString& strText);
    void onWarnAlarm();
    void onAlarmRowAboutRemove(int iRow);
    void warnNewAlarm(bool bWarn);
    void onThreadReadTempFinish();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // True when a sound started (there are system options naming a file).
    bool playAlarmSound();
    void setPopupImageState(bool on);
    void setVoiceState(bool on);
    void showSelectedAlarm();
    void resetDetail();
    void setFrameBackground(bool open);
    void showAlarmCenter(bool maximize, const std::string& expand, const std::string& lock);

    Ui::CAlarmEventClass* m_ui = nullptr;
    CAlarmModel* m_pAlarmModel = nullptr;
    AlarmSortFilterModel* m_pAlarmProxyModel = nullptr;
    Glimmet::CMenu* m_pListMenu = nullptr;
    AlarmPopupDlg* m_pAlarmPopupDlg = nullptr;
    QTimer* m_pAutoHideTimer = nullptr;
    QTimer* m_pWarnTimer = nullptr;
    bool m_bDetailOpen = true;
    // The alarm sound's player, kept while the sound file stays the same.
    CAlarmSoundPlayer m_soundPlayer;
    bool m_bUserSelect = true;
    // Whether a new sound may start; shared with the re-arm, which may run
    // after the tab is gone and then touches only this flag.
    std::shared_ptr<std::atomic<bool>> m_bCanPlaySound;
    CPublicLiveViewPlugin* m_pLiveViewPlugin = nullptr;
    std::int64_t m_tmShownAlarm = 0;
    int m_iSoundRearmMs = kSoundRearmMs;
    int m_iWarnBlinkMs = kWarnBlinkMs;
    int m_iAutoHideMs = kAutoHideMs;
};

} // namespace clientframework
