#pragma once

// The alarm centre page: the real-time tab and the log tab. The real-time
// tab can be closed to its bar (the page docked at the bottom of the main
// window) and opened again.

#include <QtWidgets/QWidget>

class QTabWidget;

namespace clientframework {

class CAlarmEvent;

class AlarmMainWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlarmMainWidget)

public:
    explicit AlarmMainWidget(QWidget* parent);
    ~AlarmMainWidget() override = default;

    // True closes the real-time tab to its bar, false opens it again; the
    // change is reported by signalAlarmTabOpenClosed.
    void setAlarmTabClosed(bool closed);
    bool isAlarmTabOpen() const;
    // The alarm centre stops: the tab's video, pop-up and timers.
    void stopAlarmCenter();
    QTabWidget* tabs() const { return m_pTabs; }
    CAlarmEvent* alarmEvent() const { return m_pRealTime; }

signals:
    void signalAlarmTabOpenClosed(bool bOpen);

private:
    QTabWidget* m_pTabs = nullptr;
    CAlarmEvent* m_pRealTime = nullptr;
    QWidget* m_pLog = nullptr;
    bool m_bClosed = false;
};

} // namespace clientframework
