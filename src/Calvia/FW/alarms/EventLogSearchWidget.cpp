/*
 * Collects a time range, a log class and the checked cameras, and turns them into search
 * conditions when the button is clicked. The constructor fills the controls and binds the camera
 * tree to its model; onSearchBtnClicked reads them all back and emits one signal with the whole
 * list. The search itself is left to whoever receives that signal.
 */
#include "src/Calvia/FW/alarms/EventLogSearchWidget.h"

#include <memory>

#include <QtCore/QDateTime>

#include "platform/Base/TimeUtil.h"
#include "platform/Glimmet/ComboBox3.h"
#include "platform/Glimmet/LocationViewWidget.h"
#include "platform/Glimmet/RangeDateTimeEdit.h"
#include "platform/Glimmet/TreeView.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/alarms/AlarmCheckedEntireGroupModel.h"

#include "ui_EventLogSearchWidget.h"

namespace clientframework {

EventLogSearchWidget::EventLogSearchWidget(QWidget* parent, std::shared_ptr<orvo7731::IGroupManager> groups)
    : QWidget(parent)
    , m_ui(new Ui::EventLogSearchWidget)
{
    m_ui->setupUi(this);
    m_ui->m_timeEdit->SetDateTimeFormat(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    const QDate today = QDate::currentDate();
    // The default range is the whole current day in local time, from 00:00:00 to 23:59:59.
    m_ui->m_timeEdit->SetDateTimeRange(QDateTime(today, QTime(0, 0, 0)), QDateTime(today, QTime(23, 59, 59)));
    if (!groups)
        groups = std::make_shared<quarrin::CGroupManagerDeletage>();
    m_pTreeModel = new CAlarmCheckedEntireGroupModel(std::move(groups), this);
    m_ui->m_sourceTableViewByGroup->setModel(m_pTreeModel);
    m_ui->m_groupSearchEditByGroup->SetView(m_ui->m_sourceTableViewByGroup);
    m_ui->m_sourceTableViewByGroup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui->m_stackedWidget->setCurrentIndex(0);
    // The number stored with each entry becomes the condition's majorType, so it must agree with
    // the cases in eventLogMetaIdOf; the order of the entries does not matter.
    m_ui->eventTypeComboBox->addItem(tr("AllTypesName"), 0);
    m_ui->eventTypeComboBox->addItem(tr("Operation"), 1);
    m_ui->eventTypeComboBox->addItem(tr("Event"), 2);
    m_ui->eventTypeComboBox->addItem(tr("Other"), 3);
    connect(m_ui->m_searchBtn, &QAbstractButton::clicked, this, &EventLogSearchWidget::onSearchBtnClicked);
}

EventLogSearchWidget::~EventLogSearchWidget()
{
    // The model is also a child of this widget. Deleting it here removes it from the parent's
    // list, so it is not deleted twice.
    delete m_pTreeModel;
    delete m_ui;
}

void EventLogSearchWidget::onSearchBtnClicked()
{
    const std::vector<std::string> ids = m_pTreeModel->checkedCameraGuids();
    // Only checked groups without a camera count as an empty search. With nothing checked at all,
    // the code goes on and emits an empty condition list.
    if (ids.empty() && m_pTreeModel->hasCheckedGroup()) {
        emit signalSearchEmpty();
        return;
    }
    QDateTime begin;
    QDateTime end;
    m_ui->m_timeEdit->GetDateTimeRange(begin, end);
    const int majorType = m_ui->eventTypeComboBox->currentData(Qt::UserRole).toInt();
    std::vector<EventSearchCondition> conditions;
    for (const std::string& id : ids) {
        // The cast also gives null for an element that was not found. One such id ends the click
        // without a signal, even if conditions for other cameras are already built.
        const auto* camera = dynamic_cast<const orvo7731::ICamera*>(m_pTreeModel->FindElementByElementID(id));
        if (!camera)
            return;
        EventSearchCondition condition;
        // The local times chosen become UTC text here: midnight at UTC+2 is sent as 22:00 of the
        // day before.
        condition.startTime = Base::TimeUtil::TimeT2StrUTCDatetime(static_cast<std::time_t>(begin.toSecsSinceEpoch()));
        condition.endTime = Base::TimeUtil::TimeT2StrUTCDatetime(static_cast<std::time_t>(end.toSecsSinceEpoch()));
        condition.cameraName = camera->GetName();
        condition.resourceId = camera->GetResourceID();
        condition.majorType = majorType;
        condition.deviceUserId = camera->GetDeviceUserID();
        condition.channelNo = camera->GetChannelNo();
        conditions.push_back(std::move(condition));
    }
    emit signalSearchBtnClicked(conditions);
}

} // namespace clientframework
