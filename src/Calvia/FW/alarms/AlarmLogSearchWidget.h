#pragma once

// The left column of the alarm log page: the time range, the checkable tree
// of groups and cameras with its search box, and the search button, which
// hands the conditions to the results page, or tells it that a checked
// group holds no camera to search. With nothing ticked it asks for a group.

#include <memory>

#include <QtWidgets/QWidget>

#include "Common/Protocol/JSONStruct/HTTP/AlarmLogJSONStruct.h"

namespace Ui {
class AlarmSearchWidget;
} // namespace Ui

namespace orvo7731 {
class IGroupManager;
} // namespace orvo7731

namespace clientframework {

class CAlarmCheckedEntireGroupModel;

class CAlarmLogSearchWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAlarmLogSearchWidget)

public:
    // Without a group manager the client-logic library's is used.
    explicit CAlarmLogSearchWidget(
        QWidget* parent = nullptr, std::shared_ptr<orvo7731::IGroupManager> groups = nullptr);
    ~CAlarmLogSearchWidget() override;

    CAlarmCheckedEntireGroupModel* sourceModel() const { return m_pSourceModel; }
    Ui::AlarmSearchWidget* formForTesting() const { return m_ui; }

signals:
    void signalSearchBtnClicked(protocol::AlarmQueryCondition struCondition);
    void signalSearchEmpty();

public slots:
    void onSearchBtnClicked();

private:
    Ui::AlarmSearchWidget* m_ui = nullptr;
    CAlarmCheckedEntireGroupModel* m_pSourceModel = nullptr;
};

} // namespace clientframework

Q_DECLARE_METATYPE(protocol::AlarmQueryCondition)
