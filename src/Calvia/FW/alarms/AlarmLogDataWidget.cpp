/*
 * Drives the alarm log table: a search or page change becomes a request that runs on a pool thread
 * while the GUI thread waits in a dialog. The pool side sends the request, polls by the service's
 * query name until the result is ready, and hands it over through queued signals, so widgets are
 * touched on the GUI thread. Both sides share the cancel flag, which is read and written under its
 * mutex, and the condition, which has no lock and relies on the GUI thread waiting for the task.
 * The exports start from the condition and query name behind the rows on screen.
 */
#include "src/Calvia/FW/alarms/AlarmLogDataWidget.h"

#include <thread>

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFutureWatcher>
#include <QtCore/QThreadPool>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>

#include "platform/Base/CodePage.h"
#include "platform/Base/Error.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Glimmet/ChaseDialog.h"
#include "platform/Glimmet/HeaderView.h"
#include "platform/Glimmet/MoreRightPixmapDelegate.h"
#include "platform/Glimmet/TableView.h"
#include "platform/Harrowin/UserDataPath.h"
#include "src/Calvia/FW/alarms/AlarmCentrePictures.h"
#include "src/Calvia/FW/alarms/AlarmLogExportWidget.h"
#include "src/Calvia/FW/alarms/AlarmLogModel.h"
#include "src/Calvia/FW/alarms/AlarmLogPictures.h"
#include "src/Calvia/FW/alarms/AlarmLogRequest.h"
#include "ui_AlarmLogData.h"

namespace clientframework {

namespace {

constexpr int kLogShown = 7001;
// Sent with every search, page change and poll, together with descending order, so pages of one
// result follow the same order.
const char kSortRole[] = "time";
const QString kLoading = QStringLiteral(":/Glimmet/Dialog/Images/Dialog/Loading.gif");
const QString kDownIcon = QStringLiteral(":/realTime/Images/RealTime/downBtn.svg");
const QString kUpIcon = QStringLiteral(":/realTime/Images/RealTime/upBtn.svg");
const QString kNoData = QStringLiteral(":/AlarmLog/Images/AlarmLog/nodata.svg");
// One width per model column, indexed by bindTable() up to CAlarmLogModel::kColumnCount; a new
// column needs an entry here, or the loop reads past the end.
const int kColumnWidths[] = { 54, 60, 120, 120, 160, 100, 170, 400 };

} // namespace

CAlarmLogDataWidget::CAlarmLogDataWidget(QWidget* /*parent*/)
    : QWidget(nullptr)
    , m_ui(new Ui::AlarmLogData)
{
    InitAlarmLogPictures();
    InitAlarmCentrePictures();
    m_bObserving = quarrin::CNotifyCenterManager::Instance().registerObserver(this);
    m_ui->setupUi(this);
    m_ui->m_exportPartBtn->setEnabled(false);
    m_ui->m_stackedWidgetMain->setCurrentIndex(0);

    Glimmet::CTableView* table = m_ui->m_logTableView->GetTableView();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A view does not own its delegate, so the table is given as the parent to delete it.
    table->setItemDelegate(new Glimmet::CMoreRightPixmapDelegate(table));
    if (auto* header = qobject_cast<Glimmet::CHeaderView*>(table->header())) {
        header->SetIsSupportRightClickMenu(true);
        // The path is in the local code page and is turned into UTF-8 first, because
        // QString::fromUtf8 would garble other bytes.
        header->SetApplyPath(
            QString::fromUtf8(Base::LocalToUTF8(harrowin::CUserDataPath::Instance().componentPath()).c_str()));
        header->SetHeaderViewName(QStringLiteral("AlarmCenter/CAlarmLogDataWidget/CAlarmLogDataWidget/pHeader"));
        // Row order comes from the service, fixed by the sort role in the request, so the header
        // shows no sort arrow.
        header->setSortIndicatorShown(false);
        header->SetSortIndicatorShow(false);
        header->setSectionsClickable(true);
    }
    m_ui->m_picWidget->setToolBarEnabled(true);

    // QIcon::pixmap may return less than the size asked for; scaled() brings it to 64 by 64.
    const QPixmap noData = QIcon(kNoData).pixmap(64, 64).scaled(64, 64, Qt::IgnoreAspectRatio);
    m_ui->m_lblPicNodata->setPixmap(noData);
    m_ui->m_lblPicFirst->setPixmap(noData);
    m_ui->m_tbDetailExpand->setIcon(QIcon(kDownIcon));
    m_ui->m_tbDetailExpand->setIconSize(QSize(24, 24));
    const QIcon exportIcon = [] {
        QIcon icon(QStringLiteral(":/AlarmLog/Images/AlarmLog/export.svg"));
        // The second file is registered for the disabled mode, so setEnabled() alone switches the
        // picture on the button.
        icon.addFile(QStringLiteral(":/AlarmLog/Images/AlarmLog/export_dis.svg"), QSize(), QIcon::Disabled);
        return icon;
    }();
    // The casts give the braced list a single element type, which the range loop needs to deduce
    // it.
    for (QPushButton* button :
        { static_cast<QPushButton*>(m_ui->m_exportPartBtn), static_cast<QPushButton*>(m_ui->m_exportBtn) }) {
        button->setIcon(exportIcon);
        button->setIconSize(QSize(24, 24));
    }

    // Queued signals copy their arguments into an event, and Qt can do this only for types it
    // knows by the name used in the signal.
    qRegisterMetaType<protocol::AlarmLogResponseData>("protocol::AlarmLogResponseData");
    qRegisterMetaType<protocol::AlarmQueryCondition>("protocol::AlarmQueryCondition");
    qRegisterMetaType<quarrin::INotifyCenterObserver::Param>("quarrin::INotifyCenterObserver::Param");
    // Queued by name, not left to the default: requestAlarmLogs() emits this on the pool thread
    // while it holds the cancel mutex, and onSearchEmpty() emits it on the GUI thread. In both
    // cases the slot runs later, from the event loop.
    connect(this, &CAlarmLogDataWidget::signalShowData, this, &CAlarmLogDataWidget::onShowData, Qt::QueuedConnection);
    connect(
        this, &CAlarmLogDataWidget::signalQueryFailed, this, &CAlarmLogDataWidget::onQueryFailed, Qt::QueuedConnection);
    connect(m_ui->m_logTableView, &Glimmet::CMultiPageServerTableView::SiganlFilterConditionChanged, this,
        &CAlarmLogDataWidget::onPageInfoChanged);
    connect(table, &Glimmet::CTreeView::SignalClicked, this, &CAlarmLogDataWidget::onModelIndexClicked);
    connect(m_ui->m_tbDetailExpand, &QPushButton::clicked, this, &CAlarmLogDataWidget::onExpandBtnClicked);
    // The default connection type compares threads when the signal is emitted, so a notification
    // from another thread is queued to the GUI thread, and one from the GUI thread runs directly.
    connect(this, &CAlarmLogDataWidget::signalNotify, this, &CAlarmLogDataWidget::onSignalNotify);
    connect(m_ui->m_exportBtn, &QPushButton::clicked, this, &CAlarmLogDataWidget::onBtnExportClicked);
    connect(m_ui->m_exportPartBtn, &QPushButton::clicked, this, &CAlarmLogDataWidget::onBtnExportPartClicked);
}

CAlarmLogDataWidget::~CAlarmLogDataWidget()
{
    if (m_bObserving)
        quarrin::CNotifyCenterManager::Instance().asyncUnregisterObserver(this);
    // The view lets go of the model before the model is deleted, so it is not left with a dangling
    // pointer.
    m_ui->m_logTableView->SetModel(nullptr);
    delete m_pAlarmLogModel;
    m_pAlarmLogModel = nullptr;
    // This frees the structure of pointers; the widgets themselves are children of this one and
    // are deleted by the QWidget destructor.
    delete m_ui;
}

void CAlarmLogDataWidget::onNotify(const quarrin::INotifyCenterObserver::Param& param)
{
    // May run on a thread other than the GUI one, so it touches no widget and passes the parameter
    // on as a signal.
    emit signalNotify(param);
}

void CAlarmLogDataWidget::onSignalNotify(quarrin::INotifyCenterObserver::Param) { }

void CAlarmLogDataWidget::onSelectionChanged(QItemSelection, QItemSelection) { }

// Blocks the caller until the task has ended, yet keeps the window painting, because the dialog
// runs its own event loop. A queued onShowData() or onQueryFailed() may therefore already run
// inside exec().
template <typename Task> void CAlarmLogDataWidget::runBehindWait(Task task)
{
    QFuture<int> future = QtConcurrent::run(QThreadPool::globalInstance(), std::move(task));
    {
        Glimmet::CChaseDialog dialog(this, kLoading, tr("Processing"), true);
        QFutureWatcher<int> watcher;
        connect(&watcher, &QFutureWatcherBase::finished, &dialog, &Glimmet::CChaseDialog::OnImmediatelyStopChase);
        // The close button cancels the query; the dialog then ends at once.
        connect(&dialog, &Glimmet::CChaseDialog::SignalCancel, this, &CAlarmLogDataWidget::onCancelSearch);
        // Set after the connections above, since a future that ends early could otherwise report
        // its end before anyone listens.
        watcher.setFuture(future);
        // Covers a task that is done before the dialog starts, so that the dialog does not depend
        // on the watcher's signal alone.
        if (future.isFinished())
            dialog.OnImmediatelyStopChase();
        dialog.exec();
    }
    // A cancel closes the dialog while the task may still be telling the service. The task uses
    // this object and m_struCondition, so returning before it ends would let the next search write
    // the condition at the same time.
    future.waitForFinished();
}

void CAlarmLogDataWidget::onSearchBtnClicked(protocol::AlarmQueryCondition struCondition)
{
    // The condition is captured by value, so the pool thread works on its own copy.
    runBehindWait([this, struCondition] { return searchAlarmLogs(struCondition); });
}

void CAlarmLogDataWidget::onPageInfoChanged(int iPageSize, int iPageNo)
{
    runBehindWait([this, iPageSize, iPageNo] { return changeAlarmLogPage(iPageSize, iPageNo); });
}

// Runs on the pool thread and starts a new search at page 1 with kPageSize rows. The result
// travels by signal; the returned 0 merely fits the QFuture<int> of runBehindWait().
int CAlarmLogDataWidget::searchAlarmLogs(const protocol::AlarmQueryCondition& condition)
{
    {
        std::lock_guard<std::mutex> lock(m_mutexCancel);
        m_bCancel = false;
    }
    // A new search has no name yet. The service gives one in its first reply, and
    // requestAlarmLogs() uses it for the polls.
    m_struCondition.queryGuid.clear();
    m_struCondition.isQuery = true;
    m_struCondition.isCancel = cancelled();
    m_struCondition.alarmQueryCondition = condition;
    protocol::AlarmLogFilterCondition& filter = m_struCondition.alarmLogFilterCondition;
    filter.pageNo = 1;
    filter.pageSize = kPageSize;
    filter.pageChangeOnly = false;
    filter.sortRole = kSortRole;
    filter.descending = true;
    requestAlarmLogs();
    return 0;
}

// Runs on the pool thread like searchAlarmLogs(), but leaves alarmQueryCondition as the last
// search set it and marks the request as a page change, so the same search is asked for another
// page.
int CAlarmLogDataWidget::changeAlarmLogPage(int pageSize, int pageNo)
{
    {
        std::lock_guard<std::mutex> lock(m_mutexCancel);
        m_bCancel = false;
    }
    m_struCondition.queryGuid.clear();
    m_struCondition.isQuery = false;
    m_struCondition.isCancel = cancelled();
    protocol::AlarmLogFilterCondition& filter = m_struCondition.alarmLogFilterCondition;
    filter.pageNo = pageNo;
    filter.pageSize = pageSize;
    filter.pageChangeOnly = true;
    filter.sortRole = kSortRole;
    filter.descending = true;
    requestAlarmLogs();
    return 0;
}

// Takes the mutex itself, which is not recursive: calling this with m_mutexCancel already held
// would deadlock.
bool CAlarmLogDataWidget::cancelled()
{
    std::lock_guard<std::mutex> lock(m_mutexCancel);
    return m_bCancel;
}

// Sends m_struCondition and repeats until an answer, a failure or a cancel ends it. For example, a
// first reply with state 0 and name A leads to a pause and a second request that carries A with
// isQuery false; if that reply has state 1, its rows are emitted and the loop ends.
void CAlarmLogDataWidget::requestAlarmLogs()
{
    for (;;) {
        // A fresh reply for every exchange, so that nothing of an earlier
        // answer can pass for this one.
        protocol::AlarmLogResponseDataData reply;
        if (!sendAlarmLogRequest(reply, m_struCondition)) {
            // Read straight after the failed call, before another call can replace the error. A
            // failure after a cancel is dropped, since the user no longer waits for the result.
            const Base::Error::ErrorCode error = Base::Error::GetLastError();
            if (!cancelled())
                emit signalQueryFailed(error.module, error.code);
            return;
        }
        if (m_struCondition.isCancel)
            return;
        bool cancel = false;
        {
            // The flag is tested and the result emitted under one lock. A cancel thus comes either
            // before, and the rows are dropped, or after, and they are shown; it cannot fall in
            // between.
            std::lock_guard<std::mutex> lock(m_mutexCancel);
            if (reply.alarmLogResponseData.responseState > 0) {
                if (!m_bCancel)
                    emit signalShowData(reply.alarmLogResponseData);
                return;
            }
            cancel = m_bCancel;
        }
        m_struCondition.queryGuid = reply.alarmLogResponseData.queryGuid;
        m_struCondition.isQuery = false;
        protocol::AlarmLogFilterCondition& filter = m_struCondition.alarmLogFilterCondition;
        // A poll names the query and no page, hence the zeros. They stay in m_struCondition after
        // a polled search, so code that reuses the condition has to set the page number and size
        // again.
        filter.pageNo = 0;
        filter.pageSize = 0;
        filter.pageChangeOnly = true;
        filter.sortRole = kSortRole;
        filter.descending = true;
        // A cancelled query is told to the service at once, so that it
        // drops the query; its answer is not read.
        m_struCondition.isCancel = cancel;
        // A cancelled round skips the pause and goes straight to the request that carries the
        // cancel.
        if (!cancel) {
            std::this_thread::sleep_for(std::chrono::milliseconds(alarmLogPollMs()));
            // Read again because a cancel may have come during the pause; it then goes out with
            // the next request, at most one poll interval late.
            m_struCondition.isCancel = cancelled();
        }
    }
}

// Attaches the model once and sets the column widths on every result.
void CAlarmLogDataWidget::bindTable()
{
    Glimmet::CTableView* table = m_ui->m_logTableView->GetTableView();
    if (table->model() != m_pAlarmLogModel) {
        m_ui->m_logTableView->SetModel(m_pAlarmLogModel);
        // QAbstractItemView::setModel() creates a new selection model, so this connection is made
        // after the model is set and again if the model is replaced.
        connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CAlarmLogDataWidget::onSelectionChanged);
    }
    for (int c = 0; c < CAlarmLogModel::kColumnCount; ++c)
        table->setColumnWidth(c, kColumnWidths[c]);
    // Stays disabled until onAlarmTableDataChanged() finds a checked row.
    m_ui->m_exportPartBtn->setEnabled(false);
}

// Fills the model, page bar, first row and pictures from one answer, in that order, because each
// step reads what the one before has set.
void CAlarmLogDataWidget::onShowData(protocol::AlarmLogResponseData response)
{
    if (!m_pAlarmLogModel) {
        // Made on the first result and reused after that, so the connection to dataChanged is made
        // once.
        m_pAlarmLogModel = new CAlarmLogModel(this, 0);
        connect(
            m_pAlarmLogModel, &QAbstractItemModel::dataChanged, this, &CAlarmLogDataWidget::onAlarmTableDataChanged);
    }
    const protocol::AlarmLogResponse& page = response.alarmLogResponse;
    // Kept apart from m_struCondition, whose name is cleared when the next search or page change
    // starts, even if that one is then cancelled and these rows stay.
    m_strShownQueryGuid = response.queryGuid;
    m_pAlarmLogModel->setAlarmLogs(page);
    // Bound on every result, also one that needed no poll: row 0 is
    // selected on this model below.
    bindTable();

    int pageSize = page.pageSize;
    // An answer without a page size keeps the size the table has now. If that is zero too, there
    // is nothing to page by, and the method ends before it switches the view.
    if (pageSize == 0)
        pageSize = m_ui->m_logTableView->GetCurrentPageSize();
    if (pageSize == 0)
        return;
    m_ui->m_logTableView->SetFilterCondition(
        page.total, page.pageNo, static_cast<Glimmet::CMultiPageServerTableView::PageItemType>(pageSize));
    m_ui->m_stackedwidgetDetail->setCurrentIndex(0);
    m_ui->m_picWidget->clearPictures();
    if (m_pAlarmLogModel->rowCount() > 0) {
        Glimmet::CTableView* table = m_ui->m_logTableView->GetTableView();
        const QItemSelection row(
            m_pAlarmLogModel->index(0, 0), m_pAlarmLogModel->index(0, CAlarmLogModel::kColumnCount - 1));
        table->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect);
        // NoUpdate moves the current index without changing the selection made just above.
        table->selectionModel()->setCurrentIndex(m_pAlarmLogModel->index(0, 0), QItemSelectionModel::NoUpdate);
        // Called directly, because onSelectionChanged() does nothing with the new selection.
        showRowPictures(0);
    }
    Dorvane::CLocalLogManager::Instance().writeOtherLog(kLogShown);
    // The main stack starts at 0 and moves to 1 for a result with rows, or to 2 for an empty or
    // failed one.
    m_ui->m_stackedWidgetMain->setCurrentIndex(page.alarmLogDataList.empty() ? 2 : 1);
    // The number is also written out in the text below, so a change to kNoticeTotal has to be made
    // there too.
    if (page.total >= kNoticeTotal) {
        Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
            tr("NoMoreRulesAllowed") + QStringLiteral("--100000") + tr("Records"), this, false, false, false, false);
    }
}

void CAlarmLogDataWidget::onQueryFailed(int module, int code)
{
    // The old rows must not stand for the new search.
    if (m_pAlarmLogModel) {
        m_pAlarmLogModel->clear();
        bindTable();
    }
    const int pageSize = m_ui->m_logTableView->GetCurrentPageSize();
    // Total 0 on page 1 resets the page bar to an empty result; with no page size known yet, the
    // bar is left alone.
    if (pageSize > 0)
        m_ui->m_logTableView->SetFilterCondition(
            0, 1, static_cast<Glimmet::CMultiPageServerTableView::PageItemType>(pageSize));
    m_ui->m_picWidget->clearPictures();
    m_ui->m_exportPartBtn->setEnabled(false);
    m_ui->m_stackedWidgetMain->setCurrentIndex(2);
    Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
        Dorvane::CErrorInfoMgr::Instance().GetErrorInfoForOffLineByCode(module, code), this, false, false, false,
        false);
}

void CAlarmLogDataWidget::onSearchEmpty()
{
    // Takes the same queued way as a real answer, with a default response in place of the
    // service's.
    emit signalShowData(protocol::AlarmLogResponseData());
}

void CAlarmLogDataWidget::showRowPictures(int row)
{
    if (!m_pAlarmLogModel)
        return;
    m_ui->m_picWidget->showPictureUrls(m_pAlarmLogModel->index(row, 1).data(CAlarmLogModel::kPicUrlRole).toString());
}

void CAlarmLogDataWidget::onModelIndexClicked(QModelIndex miIndex)
{
    if (!miIndex.isValid())
        return;
    // The picture address hangs on column 1 under its own role, so a click on any cell is first
    // led to that column of its row.
    m_ui->m_picWidget->showPictureUrls(miIndex.sibling(miIndex.row(), 1).data(CAlarmLogModel::kPicUrlRole).toString());
}

void CAlarmLogDataWidget::onExpandBtnClicked()
{
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false while
    // a parent is not shown, and the button would then go the wrong way.
    if (m_ui->m_detailDataWidget->isHidden()) {
        m_ui->m_detailDataWidget->show();
        m_ui->m_tbDetailExpand->setIcon(QIcon(kDownIcon));
        m_ui->m_tbDetailExpand->setText(tr("PackUp"));
    } else {
        m_ui->m_detailDataWidget->hide();
        m_ui->m_tbDetailExpand->setIcon(QIcon(kUpIcon));
        m_ui->m_tbDetailExpand->setText(tr("Expand"));
    }
    m_ui->m_tbDetailExpand->setIconSize(QSize(24, 24));
}

void CAlarmLogDataWidget::onAlarmTableDataChanged()
{
    bool any = false;
    // Stops at the first checked row, since one is enough to enable the button. Without a model
    // the loop does not run and the button is disabled.
    for (int r = 0; m_pAlarmLogModel && r < m_pAlarmLogModel->rowCount() && !any; ++r)
        any = m_pAlarmLogModel->index(r, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    m_ui->m_exportPartBtn->setEnabled(any);
}

void CAlarmLogDataWidget::onBtnExportClicked()
{
    if (!m_pExportAllWidget) {
        m_pExportAllWidget = new CAlarmLogExportWidget(this);
        connect(m_pExportAllWidget, &CAlarmLogExportWidget::signalCloseDlg, this,
            &CAlarmLogDataWidget::signalExportDlgClose);
    }
    // A copy, so the live condition keeps its own state. The query name is replaced by that of the
    // rows on screen, because a later request may have cleared or changed it.
    protocol::AlarmLogCondition shown = m_struCondition;
    shown.queryGuid = m_strShownQueryGuid;
    m_pExportAllWidget->setAlarmLogCondition(shown);
    // The bar shows one page for an empty result; there is none to ask for.
    const bool empty = m_ui->m_logTableView->GetPageBar()->total() == 0;
    m_pExportAllWidget->setTotalPages(empty ? 0 : m_ui->m_logTableView->GetCurrentPageCount());
    m_pExportAllWidget->setPageSize(m_ui->m_logTableView->GetCurrentPageSize());
    emit signalShowAlarmLogExport(m_pExportAllWidget);
}

void CAlarmLogDataWidget::onBtnExportPartClicked()
{
    if (!m_pExportPartWidget) {
        m_pExportPartWidget = new CAlarmLogExportWidget(this);
        connect(m_pExportPartWidget, &CAlarmLogExportWidget::signalCloseDlg, this,
            &CAlarmLogDataWidget::signalExportDlgClose);
    }
    // Makes the panel write the model given below instead of asking the service for pages.
    m_pExportPartWidget->setQueryAll(false);
    // The checked rows go into a model of their own, held by a shared pointer, so a later search
    // that refills the table does not replace what is exported.
    m_pExportPartWidget->setExportModel(createCheckedAlarmLogModel(m_pAlarmLogModel));
    emit signalShowAlarmLogExport(m_pExportPartWidget);
}

void CAlarmLogDataWidget::onCancelSearch()
{
    // Just raises the flag. The pool thread notices it in requestAlarmLogs(), and runBehindWait()
    // still waits for that thread to finish.
    std::lock_guard<std::mutex> lock(m_mutexCancel);
    m_bCancel = true;
}

} // namespace clientframework
