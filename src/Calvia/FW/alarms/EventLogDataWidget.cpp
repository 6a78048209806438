/*
 * Searches event logs device by device, keeps the rows in memory and shows them a page at a time.
 * startSearch runs runSearch on a pool thread behind a modal dialog; runSearch fills and sorts
 * m_rows, then signals onSearchDataEnd, which picks the data or the no-data page. Turning a page
 * cuts another slice from m_rows without asking a device again, and the export gets the full set.
 * The mutex guards the cancel flag, which the GUI thread sets and the search thread polls.
 */
#include "src/Calvia/FW/alarms/EventLogDataWidget.h"

#include <algorithm>
#include <cstdlib>

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QDebug>
#include <QtCore/QFutureWatcher>

#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/ChaseDialog.h"
#include "platform/Glimmet/HeaderView.h"
#include "platform/Glimmet/MoreRightPixmapDelegate.h"
#include "platform/Glimmet/MultiPageTableView.h"
#include "platform/Glimmet/TableView.h"
#include "platform/Quarrin/EventKeldaProtoWraper.h"
#include "src/Calvia/FW/alarms/AlarmLogPictures.h"
#include "src/Calvia/FW/alarms/EventLogExportWidget.h"

#include "ui_EventLogDataWidget.h"

namespace clientframework {

namespace {

constexpr char kLoading[] = ":/Glimmet/Dialog/Images/Dialog/Loading.gif";
// The type column is wide enough for the English class names.
constexpr int kColumnWidths[] = { 54, 140, 76, 150, 110, 60, 100, 100 };

} // namespace

EventLogDataWidget::EventLogDataWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::EventLogDataWidget)
{
    InitAlarmLogPictures();
    m_ui->setupUi(this);
    m_ui->stackedWidget->setCurrentIndex(0);
    Glimmet::CTableView* table = m_ui->logTableView->GetTableView();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setItemDelegate(new Glimmet::CMoreRightPixmapDelegate(table));
    if (auto* header = qobject_cast<Glimmet::CHeaderView*>(table->header())) {
        header->SetIsSupportRightClickMenu(true);
        header->setSortIndicatorShown(false);
        header->SetSortIndicatorShow(false);
        header->setSectionsClickable(true);
    }
    connect(this, &EventLogDataWidget::signalSearchDataEnd, this, &EventLogDataWidget::onSearchDataEnd);
    connect(m_ui->logTableView, &Glimmet::CMultiPageServerTableView::SiganlFilterConditionChanged, this,
        &EventLogDataWidget::onPageInfoChanged);
    connect(m_ui->exportBtn, &QAbstractButton::clicked, this, &EventLogDataWidget::onBtnExportClicked);
    m_classNames = eventLogClassNames();
    m_typeNames = eventLogTypeNames();
}

EventLogDataWidget::~EventLogDataWidget()
{
    // The model is also a child of this widget; deleting it here removes it from the children, so
    // it is not deleted twice. It is null if no search found rows.
    delete m_pModel;
    delete m_ui;
}

void EventLogDataWidget::startSearch(const std::vector<EventSearchCondition>& conditions)
{
    Glimmet::CChaseDialog dialog(this, QString::fromLatin1(kLoading), tr("Processing"), true);
    QFutureWatcher<void> watcher;
    // Connected before setFuture, so that a task that ends quickly cannot finish without a
    // receiver.
    connect(&watcher, &QFutureWatcherBase::finished, &dialog, &Glimmet::CChaseDialog::OnImmediatelyStopChase);
    // The close button cancels; the dialog still ends only with the task.
    connect(&dialog, &Glimmet::CChaseDialog::SignalCancel, this, &EventLogDataWidget::onCancelSearchLog);
    // The task holds a bare `this` and its own copy of the conditions; the wait at the end keeps
    // this call from returning while the task still uses the widget.
    QFuture<void> future = QtConcurrent::run([this, conditions]() { runSearch(conditions); });
    watcher.setFuture(future);
    if (future.isFinished())
        dialog.OnImmediatelyStopChase();
    dialog.exec();
    // A dialog closed by its button ends before the task: the rows gathered
    // so far are still to come.
    future.waitForFinished();
}

bool EventLogDataWidget::cancelled()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bCancel;
}

// Runs on the pool thread. The cancel flag is cleared first so that an earlier cancel does not end
// this search. After a cancel each remaining device returns at its first check, and the rows found
// so far are still sorted newest first and shown.
void EventLogDataWidget::runSearch(std::vector<EventSearchCondition> conditions)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bCancel = false;
    }
    m_bOverCap = false;
    std::vector<EventLogRecord> old;
    old.swap(m_rows);
    for (std::size_t i = 0; i < conditions.size() && !m_bOverCap; ++i)
        searchDevice(static_cast<int>(i), conditions[i]);
    std::sort(
        m_rows.begin(), m_rows.end(), [](const EventLogRecord& a, const EventLogRecord& b) { return a.time > b.time; });
    // The widget lives in the GUI thread, so from here the connected slot is queued and runs there
    // once its event loop gets to it.
    emit signalSearchDataEnd();
}

// Reads one device's log page by page, from position 0 to wherever each reply says the next page
// starts. It ends on a cancel, a failed request, the row cap or the last page; rows from earlier
// pages are kept in each case.
void EventLogDataWidget::searchDevice(int camera, const EventSearchCondition& condition)
{
    quarrin::InputParamUrl request;
    // Built once before the loop, so all page requests for this device carry the same search ID.
    request.searchID = condition.resourceId + "_" + std::to_string(std::rand());
    request.metaId = metaIdOf(condition.majorType);
    request.startTime = condition.startTime;
    request.endTime = condition.endTime;
    request.maxResults = std::to_string(kResultsPerReply);
    int position = 0;
    for (;;) {
        if (cancelled())
            return;
        if (m_beforeRequest)
            m_beforeRequest(camera, position);
        request.searchResultPosition = std::to_string(position);
        quarrin::EventKeldaProtoWraper reply;
        if (!reply.init(condition.deviceUserId, condition.channelNo, request))
            return;
        const EventLogReplyOutcome outcome = readReply(reply, position, condition, m_classNames, m_typeNames, m_rows);
        if (outcome.overCap) {
            m_bOverCap = true;
            return;
        }
        if (!outcome.more)
            return;
        position = outcome.nextPosition;
    }
}

void EventLogDataWidget::onSearchDataEnd()
{
    if (m_rows.empty()) {
        m_ui->stackedWidget->setCurrentWidget(m_ui->pageNoData);
        return;
    }
    // Must come before SetModel, because the model is created in there on first use.
    showCurrentPage();
    m_ui->logTableView->SetModel(m_pModel);
    for (int c = 0; c < static_cast<int>(sizeof kColumnWidths / sizeof kColumnWidths[0]); ++c)
        m_ui->logTableView->GetTableView()->setColumnWidth(c, kColumnWidths[c]);
    m_ui->stackedWidget->setCurrentWidget(m_ui->pageData);
    if (m_bOverCap) {
        Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
            tr("NoMoreRulesAllowed") + QStringLiteral("--") + QString::number(kMaxRows) + tr("Records"), this, false,
            false, false, false);
    }
}

// Cuts the current page out of m_rows. With 45 rows and a page size of 20, page 3 starts at 40 and
// ends at min(45, 60) = 45, giving 5 rows; page 4 would start at 60, is clamped to 45 and comes
// out empty. Page numbers below 1 count as page 1 and a negative size as 0. The product is formed
// in long long so that large values do not overflow int.
void EventLogDataWidget::showCurrentPage()
{
    const std::size_t total = m_rows.size();
    const long long firstWanted = static_cast<long long>(std::max(m_iPageNo - 1, 0)) * std::max(m_iPageSize, 0);
    const std::size_t first = static_cast<std::size_t>(std::min<long long>(firstWanted, static_cast<long long>(total)));
    const std::size_t last = std::min(total, first + static_cast<std::size_t>(std::max(m_iPageSize, 0)));
    const std::vector<EventLogRecord> page(
        m_rows.begin() + static_cast<std::ptrdiff_t>(first), m_rows.begin() + static_cast<std::ptrdiff_t>(last));
    if (!m_pModel)
        m_pModel = new EventLogModel(this);
    m_pModel->setEventLogs(page, m_iPageNo, m_iPageSize);
    m_ui->logTableView->SetFilterCondition(
        static_cast<int>(total), m_iPageNo, static_cast<Glimmet::CMultiPageServerTableView::PageItemType>(m_iPageSize));
}

void EventLogDataWidget::onPageInfoChanged(int iPageSize, int iPageNo)
{
    m_iPageNo = iPageNo;
    m_iPageSize = iPageSize;
    showCurrentPage();
}

// Takes the normal end-of-search path with no rows, which brings up the no-data page.
void EventLogDataWidget::onSearchEmpty()
{
    m_rows.clear();
    emit signalSearchDataEnd();
}

// Only raises the flag. The search sees it before its next request, so a request already under way
// still completes and its rows count.
void EventLogDataWidget::onCancelSearchLog()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bCancel = true;
}

void EventLogDataWidget::onBtnExportClicked()
{
    // Created once and reused, so the close signal is connected a single time and is not forwarded
    // twice.
    if (!m_pExportWidget) {
        m_pExportWidget = new EventLogExportWidget(this);
        connect(
            m_pExportWidget, &EventLogExportWidget::signalCloseDlg, this, &EventLogDataWidget::signalExportDlgClose);
    }
    QStringList titles;
    if (m_pModel) {
        // Titles start at column 1, leaving out the first column. Without a model, when no search
        // has found rows yet, the list stays empty.
        for (int c = 1; c < m_pModel->columnCount(); ++c)
            titles << m_pModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    m_pExportWidget->setExportData(m_rows, titles);
    emit signalShowEventLogExport(m_pExportWidget);
}

} // namespace clientframework
