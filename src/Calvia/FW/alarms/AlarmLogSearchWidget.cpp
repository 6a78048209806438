/*
 * Collects a time range and the ticked cameras and turns a click on the search button into one of
 * three results. With nothing ticked the user gets a notice and no signal is sent; with a ticked
 * group but no camera signalSearchEmpty goes out; otherwise signalSearchBtnClicked carries the
 * condition. The tree model supplies both the camera list and the answer whether a group is
 * ticked.
 */
#include "src/Calvia/FW/alarms/AlarmLogSearchWidget.h"

#include <memory>

#include <QtCore/QDateTime>

#include "platform/Dorvane/InformationMgr.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "src/Calvia/FW/alarms/AlarmCheckedEntireGroupModel.h"
#include "ui_AlarmSearchWidget.h"

namespace clientframework {

namespace {

std::string isoText(const QDateTime& time)
{
    return time.toString(Qt::ISODate).toUtf8().toStdString();
}

} // namespace

CAlarmLogSearchWidget::CAlarmLogSearchWidget(QWidget* parent, std::shared_ptr<orvo7731::IGroupManager> groups)
    : QWidget(parent, Qt::FramelessWindowHint)
    , m_ui(new Ui::AlarmSearchWidget)
{
    m_ui->setupUi(this);
    setFixedWidth(260);
    m_ui->m_timeEdit->SetDateTimeFormat(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    const QDate today = QDate::currentDate();
    // The range starts as the whole current day, from 00:00:00 to 23:59:59.
    m_ui->m_timeEdit->SetDateTimeRange(QDateTime(today, QTime(0, 0, 0)), QDateTime(today, QTime(23, 59, 59)));

    if (!groups)
        groups = std::make_shared<quarrin::CGroupManagerDeletage>();
    m_pSourceModel = new CAlarmCheckedEntireGroupModel(std::move(groups), this);
    m_ui->m_sourceTableViewByGroup->setModel(m_pSourceModel);
    m_ui->m_groupSearchEditByGroup->SetView(m_ui->m_sourceTableViewByGroup);
    m_ui->m_sourceTableViewByGroup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui->m_stackedWidget->setCurrentIndex(0);

    connect(m_ui->m_searchBtn, &QPushButton::clicked, this, &CAlarmLogSearchWidget::onSearchBtnClicked);
}

CAlarmLogSearchWidget::~CAlarmLogSearchWidget()
{
    // A QObject deleted early leaves its parent's list of children, so the base destructor does
    // not delete the model a second time.
    delete m_pSourceModel;
    m_pSourceModel = nullptr;
    delete m_ui;
}

void CAlarmLogSearchWidget::onSearchBtnClicked()
{
    protocol::AlarmQueryCondition condition;
    QDateTime begin;
    QDateTime end;
    m_ui->m_timeEdit->GetDateTimeRange(begin, end);
    condition.beginTime = isoText(begin);
    condition.endTime = isoText(end);
    condition.objectGuidList = m_pSourceModel->checkedCameraGuids();
    // A search of nothing would only ever find nothing: the operator is
    // asked what to search instead.
    if (condition.objectGuidList.empty() && !m_pSourceModel->hasCheckedGroup()) {
        Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
            tr("PleaseSelectAGroup"), this, false, false, false, false);
        return;
    }
    // Reached with an empty list only when a group is ticked, so a condition without cameras is
    // never sent on.
    if (condition.objectGuidList.empty()) {
        emit signalSearchEmpty();
        return;
    }
    emit signalSearchBtnClicked(condition);
}

} // namespace clientframework
