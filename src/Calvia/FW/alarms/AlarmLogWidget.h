#pragma once

// The alarm log page of the alarm centre: built on its first show, the
// search column on the left (the flexible part) and the results on the
// right; it passes the results' export panel requests up to the centre.

#include "platform/Glimmet/LazyLoadWidget.h"

namespace Ui {
class AlarmLogWidget;
} // namespace Ui

namespace clientframework {

class CAlarmLogDataWidget;
class CAlarmLogSearchWidget;

class CAlarmLogWidget final : public Glimmet::CLazyLoadWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAlarmLogWidget)

public:
    explicit CAlarmLogWidget(QWidget* parent = nullptr);
    ~CAlarmLogWidget() override;

    CAlarmLogSearchWidget* searchWidget() const { return m_pSearchWidget; }
    CAlarmLogDataWidget* dataWidget() const { return m_pDataWidget; }

signals:
    void signalShowAlarmLogExport(QWidget* pWidget);
    void signalCloseAlarmLogExport();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void lazyLoad() override;

private:
    Ui::AlarmLogWidget* m_ui = nullptr;
    CAlarmLogSearchWidget* m_pSearchWidget = nullptr;
    CAlarmLogDataWidget* m_pDataWidget = nullptr;
};

} // namespace clientframework
