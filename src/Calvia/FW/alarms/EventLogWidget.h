#pragma once

// The device event log page of the alarm centre: the search column beside
// the result side, built the first time the page is shown.

#include "platform/Glimmet/LazyLoadWidget.h"

namespace Ui {
class EventLogWidget;
} // namespace Ui

namespace clientframework {

class EventLogDataWidget;
class EventLogSearchWidget;

class EventLogWidget final : public Glimmet::CLazyLoadWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventLogWidget)

public:
    explicit EventLogWidget(QWidget* parent = nullptr);
    ~EventLogWidget() override;

    EventLogSearchWidget* searchWidgetForTesting() const { return m_pSearchWidget; }
    EventLogDataWidget* dataWidgetForTesting() const { return m_pDataWidget; }

signals:
    void signalShowEventLogExport(QWidget* pWidget);
    void signalCloseEventLogExport();

protected:
    void lazyLoad() override;

private:
    Ui::EventLogWidget* m_ui = nullptr;
    EventLogSearchWidget* m_pSearchWidget = nullptr;
    EventLogDataWidget* m_pDataWidget = nullptr;
};

} // namespace clientframework
