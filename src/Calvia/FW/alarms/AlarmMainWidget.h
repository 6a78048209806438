#pragma once

// The alarm centre page (least form): a real-time tab and a log tab; the
// real-time tab can be closed and opened again.

#include <QtWidgets/QWidget>

class QTabWidget;

namespace clientframework {

class AlarmMainWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlarmMainWidget)

public:
    explicit AlarmMainWidget(QWidget* parent);
    ~AlarmMainWidget() override = default;

    // True closes the real-time tab, false opens it again (and reports it).
    void setAlarmTabClosed(bool closed);
    bool isAlarmTabOpen() const;
    QTabWidget* tabs() const { return m_pTabs; }

signals:
    void signalAlarmTabOpenClosed(bool bOpen);

private:
    QTabWidget* m_pTabs = nullptr;
    QWidget* m_pRealTime = nullptr;
    QWidget* m_pLog = nullptr;
};

} // namespace clientframework
