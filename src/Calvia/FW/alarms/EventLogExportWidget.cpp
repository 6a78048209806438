/*
 * Writes the rows given to setExportData to a CSV file and reports how that ended. A click on the
 * export button checks the path and the free space on the GUI thread, then runs exportTask on a
 * pool thread while a modal waiting dialog keeps events flowing. The worker answers only through
 * signals, which reach the slots queued on the GUI thread. An opened export, whether written,
 * failed or cancelled, ends in signalCloseDlg, which empties the panel, so new rows must be set
 * before the next one.
 */
#include "src/Calvia/FW/alarms/EventLogExportWidget.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFutureWatcher>
#include <QtWidgets/QComboBox>

#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/ChaseDialog.h"
#include "platform/Glimmet/PathComboBox.h"
#include "src/Calvia/FW/logs/CSVParser.h"
#include "src/Calvia/FW/utilities/AlarmPictureUtil.h"

#include "ui_EventLogExportWidget.h"

namespace clientframework {

namespace {

constexpr char kLoading[] = ":/Glimmet/Dialog/Images/Dialog/Loading.gif";

// Outcome codes of the export task.
constexpr int kOpenFailed = 1;
constexpr int kWriteFailed = 2;
constexpr int kExported = 3;

// Leaves one empty entry selected, so currentText() is empty and onExportBtnClicked refuses to
// start until a path is chosen.
void resetPath(Glimmet::CPathComboBox* box)
{
    box->comboBox()->clear();
    box->comboBox()->addItem(QString());
}

} // namespace

EventLogExportWidget::EventLogExportWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::EventLogExportWidget)
    , m_freeSpace(&CheckDiskSpace)
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFixedWidth(560);
    resetPath(m_ui->cmbExportPath);
    m_ui->cmbExportPath->SetFilter(tr("CSV Files(*.csv)"));
    // exportTask emits both signals on its pool thread while it holds m_dataMutex. The automatic
    // connections queue the slots to the GUI thread; direct ones would run onResetDefault on the
    // worker and lock that mutex a second time.
    connect(this, &EventLogExportWidget::signalOver, this, &EventLogExportWidget::onBackOver);
    connect(this, &EventLogExportWidget::signalCloseDlg, this, &EventLogExportWidget::onResetDefault);
    connect(m_ui->btnExport, &QAbstractButton::clicked, this, &EventLogExportWidget::onExportBtnClicked);
    connect(m_ui->btnCancel, &QAbstractButton::clicked, this, &EventLogExportWidget::signalCloseDlg);
}

EventLogExportWidget::~EventLogExportWidget()
{
    delete m_ui;
}

// Takes a copy, so the caller may change its own rows afterwards. The call blocks while an export
// runs, because exportTask keeps m_dataMutex until it returns.
void EventLogExportWidget::setExportData(const std::vector<EventLogRecord>& rows, const QStringList& titles)
{
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        m_rows = rows;
    }
    m_titles = titles;
}

std::size_t EventLogExportWidget::rowCountForTesting()
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    return m_rows.size();
}

// Gives seven cells in a fixed order, which the titles passed to setExportData have to match. A
// user name "=1+1" does not parse as a number and goes through textCell, while a local ID "-5"
// does and stays unchanged.
QStringList EventLogExportWidget::csvCells(const EventLogRecord& row)
{
    QStringList cells { QString::fromStdString(row.time) };
    const std::string* texts[]
        = { &row.majorTypeName, &row.minorTypeName, &row.objectName, &row.localId, &row.userName, &row.ipAddress };
    for (const std::string* text : texts) {
        const QString cell = QString::fromUtf8(text->data(), static_cast<int>(text->size()));
        bool number = false;
        cell.toDouble(&number);
        cells << (number ? cell : CCSVParser::textCell(cell));
    }
    return cells;
}

void EventLogExportWidget::onExportBtnClicked()
{
    const QString path = m_ui->cmbExportPath->currentText();
    if (path.isEmpty()) {
        Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
            tr("FilePathCannotBeEmpty"), this, false, false, false, false);
        return;
    }
    if (!m_freeSpace(path, kMinFreeBytes)) {
        Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
            tr("NoEnoughFreeSpace"), this, false, false, false, false);
        return;
    }
    Glimmet::CChaseDialog dialog(this, QString::fromLatin1(kLoading), tr("Processing"), true);
    QFutureWatcher<void> watcher;
    // Connected before setFuture, so that a task ending at once cannot finish unnoticed.
    connect(&watcher, &QFutureWatcherBase::finished, &dialog, &Glimmet::CChaseDialog::OnImmediatelyStopChase);
    connect(&dialog, &Glimmet::CChaseDialog::SignalCancel, this, &EventLogExportWidget::onExportCancelBtnClicked);
    QFuture<void> future = QtConcurrent::run([this, path]() { exportTask(path); });
    watcher.setFuture(future);
    if (future.isFinished())
        dialog.OnImmediatelyStopChase();
    dialog.exec();
    // After a cancel the dialog can close while the worker is still busy with a row. The task uses
    // this widget, so the slot does not return before it has ended.
    future.waitForFinished();
}

bool EventLogExportWidget::cancelled()
{
    std::lock_guard<std::mutex> lock(m_cancelMutex);
    return m_bCancel;
}

void EventLogExportWidget::exportTask(const QString& path)
{
    {
        std::lock_guard<std::mutex> lock(m_cancelMutex);
        m_bCancel = false;
    }
    // Held for the whole export, so the rows cannot change between two appends. This is why the
    // cancel flag has its own mutex: the cancel slot would otherwise wait for the export it is
    // meant to stop.
    std::lock_guard<std::mutex> lock(m_dataMutex);
    // With no rows no file is opened and no signal is sent; the dialog closes through the watcher
    // alone and the panel keeps its path.
    if (m_rows.empty())
        return;
    CCSVParser writer;
    if (!writer.openFile(path)) {
        emit signalOver(kOpenFailed);
        return;
    }
    writer.appendRow(m_titles);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_beforeRow)
            m_beforeRow(static_cast<int>(i));
        // Asked once before each row, so a cancel that comes after the last row's check no longer
        // stops the file from being written.
        if (cancelled()) {
            // The file stays as opened, empty: nothing buffered is written.
            writer.closeFile();
            emit signalCloseDlg();
            return;
        }
        writer.appendRow(csvCells(m_rows[i]));
    }
    const bool written = writer.writeFile();
    writer.closeFile();
    emit signalOver(written ? kExported : kWriteFailed);
}

// Codes 1 and 2 share one text, and kExported (3) has no case of its own but takes the default
// branch.
void EventLogExportWidget::onBackOver(int iErrorCode)
{
    QString text;
    switch (iErrorCode) {
    case 1:
    case 2:
        text = tr("OpeningFileFailed");
        break;
    case 6:
        text = tr("NoEnoughFreeSpace");
        break;
    default:
        text = tr("Exported");
        break;
    }
    Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(text, this, false, false, false, false);
    emit signalCloseDlg();
}

void EventLogExportWidget::onResetDefault()
{
    resetPath(m_ui->cmbExportPath);
    m_titles.clear();
    std::lock_guard<std::mutex> lock(m_dataMutex);
    m_rows.clear();
}

void EventLogExportWidget::onExportCancelBtnClicked()
{
    std::lock_guard<std::mutex> lock(m_cancelMutex);
    m_bCancel = true;
}

} // namespace clientframework
