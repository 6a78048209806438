#pragma once

// The search column of the device event log page: a time range, a log
// class and the checked cameras of the group tree, turned into one search
// condition per camera.

#include <memory>
#include <vector>

#include <QtWidgets/QWidget>

#include "src/Calvia/FW/alarms/EventLogDataWidget.h"

namespace Ui {
class EventLogSearchWidget;
} // namespace Ui

namespace orvo7731 {
class IGroupManager;
} // namespace orvo7731

namespace clientframework {

class CAlarmCheckedEntireGroupModel;

class EventLogSearchWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventLogSearchWidget)

public:
    // The tree lists the groups of `groups`; without one, those of a new
    // group-manager delegate of the client-logic library.
    explicit EventLogSearchWidget(QWidget* parent = nullptr, std::shared_ptr<orvo7731::IGroupManager> groups = nullptr);
    ~EventLogSearchWidget() override;

    CAlarmCheckedEntireGroupModel* treeModelForTesting() const { return m_pTreeModel; }
    Ui::EventLogSearchWidget* formForTesting() const { return m_ui; }

signals:
    void signalSearchBtnClicked(std::vector<EventSearchCondition> struConditionVect);
    void signalSearchEmpty();

public slots:
    void onSearchBtnClicked();

private:
    Ui::EventLogSearchWidget* m_ui = nullptr;
    CAlarmCheckedEntireGroupModel* m_pTreeModel = nullptr;
};

} // namespace clientframework
