#pragma once

// The alarm centre page: a side menu with the real-time events tab, the
// alarm log query and the device event log query. The log pages' export
// panels slide in over the right edge of the main window, over a shade.
// The real-time tab can be closed to its bar (the page docked at the bottom
// of the main window); the side menu is hidden meanwhile.

#include <QtWidgets/QWidget>

namespace Ui {
class AlarmMainWidget;
} // namespace Ui

namespace Glimmet {
class CBaseCentralWidget;
class CShadeFrame;
} // namespace Glimmet

namespace clientframework {

class CAlarmEvent;
class CAlarmLogWidget;
class COverlayFrame;
class EventLogWidget;

class AlarmMainWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlarmMainWidget)

public:
    explicit AlarmMainWidget(QWidget* parent);
    ~AlarmMainWidget() override;

    // True closes the real-time tab to its bar, false opens it again; the
    // tab's answer shows or hides the side menu.
    void setAlarmTabClosed(bool closed);
    bool isAlarmTabOpen() const { return m_bOpen; }
    // Stops the tab's video, pop-up and timers.
    void stopAlarmTab();
    void stopAlarmCenter() { stopAlarmTab(); }

    CAlarmEvent* alarmEvent() const { return m_pAlarmEvent; }
    CAlarmLogWidget* alarmLogWidget() const { return m_pAlarmLog; }
    EventLogWidget* eventLogWidget() const { return m_pEventLog; }
    Glimmet::CBaseCentralWidget* centralWidget() const;
    COverlayFrame* overlayForTesting() const { return m_pOverlay; }
    Glimmet::CShadeFrame* shadeForTesting() const { return m_pShade; }

signals:
    void signalAlarmTabOpenClosed(bool bOpen);

public slots:
    void onAlarmTabOpenClosed(bool bOpen);
    void onLogExportWidget(QWidget* pWidget);
    void onLogExportWidgetClose();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeOverlay();

    Ui::AlarmMainWidget* m_ui = nullptr;
    CAlarmEvent* m_pAlarmEvent = nullptr;
    CAlarmLogWidget* m_pAlarmLog = nullptr;
    EventLogWidget* m_pEventLog = nullptr;
    Glimmet::CShadeFrame* m_pShade = nullptr;
    COverlayFrame* m_pOverlay = nullptr;
    QWidget* m_pExportWidget = nullptr;
    bool m_bOpen = true;
};

} // namespace clientframework
