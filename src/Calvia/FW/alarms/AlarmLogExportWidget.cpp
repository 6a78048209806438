/*
 * Exports alarm rows to a CSV file, a folder of pictures, or both. The rows are fetched page by
 * page from the shown search or taken from a model handed in; the caller sets the condition and
 * page numbers, or the model, before the export starts. The work runs on a pool thread behind a
 * progress dialog and reports by signals, which lead back to the GUI thread for the notice and
 * then close the panel. Fetching fills progress up to 95, writing the rest. A cancel is a flag
 * under a mutex that the pool thread looks at between pages, polls and rows.
 */
#include "src/Calvia/FW/alarms/AlarmLogExportWidget.h"

#include <thread>
#include <utility>

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QFutureWatcher>
#include <QtCore/QRegularExpression>
#include <QtCore/QThreadPool>
#include <QtWidgets/QComboBox>

#include "platform/Base/CodePage.h"
#include "platform/Base/Error.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Glimmet/File.h"
#include "platform/Glimmet/ProgressDialogWithClose.h"
#include "src/Calvia/FW/alarms/AlarmLogModel.h"
#include "src/Calvia/FW/alarms/AlarmLogRequest.h"
#include "src/Calvia/FW/alarms/AlarmPictureFile.h"
#include "src/Calvia/FW/alarms/AlarmPictureRules.h"
#include "src/Calvia/FW/logs/CSVParser.h"
#include "src/Calvia/FW/utilities/AlarmPictureUtil.h"
#include "ui_LogExportWidget.h"

namespace clientframework {

namespace {

constexpr int kLogExported = 7002;
constexpr int kMaxGuidLength = 40;
const char kSortRole[] = "time";
const QString kPathSeparator = QStringLiteral("#######");
const QString kSkippedKind = QStringLiteral("0005");

std::mutex g_checkMutex; // guards g_freeSpaceCheck
CAlarmLogExportWidget::FreeSpaceCheck g_freeSpaceCheck;

bool hasFreeSpace(const QString& path, quint32 bytes)
{
    // The check is copied under the lock and called outside it, so a slow check holds up nobody
    // and one that replaces itself cannot deadlock. An empty one means the real disk is asked.
    CAlarmLogExportWidget::FreeSpaceCheck check;
    {
        std::lock_guard<std::mutex> lock(g_checkMutex);
        check = g_freeSpaceCheck;
    }
    return check ? check(path, bytes) : CheckDiskSpace(path, bytes);
}

QString errorText(int module, int code)
{
    return Dorvane::CErrorInfoMgr::Instance().GetErrorInfoForOffLineByCode(module, code);
}

QString lastErrorText()
{
    // Valid only right after the call that failed, since a later call may set another error.
    const Base::Error::ErrorCode error = Base::Error::GetLastError();
    return errorText(error.module, error.code);
}

bool makeFolder(const QString& folder)
{
    // An empty name is refused here, which is how a path without a base name, as judged by
    // pictureFolderOf(), ends the export. An existing folder is accepted as it is.
    return !folder.isEmpty() && (QFileInfo(folder).isDir() || QDir().mkpath(folder));
}

// Cells of the logs-only export: texts from a device, the service or a
// user are guarded against formulas; the number, type and time are not.
bool isSourceText(int column)
{
    // These are model columns. The exports leave out column 0, so in the logs-only file each
    // stands one place further left.
    return column == 2 || column == 5 || column == 6 || column == 7;
}

} // namespace

CAlarmLogExportWidget::CAlarmLogExportWidget(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint)
    , m_ui(new Ui::LogExportWidget)
{
    m_ui->setupUi(this);
    setFixedWidth(560);
    // Shown in the main window's overlay, away from the page's style sheet.
    setStyleSheet(
        Glimmet::CFile::ReadAll({ QStringLiteral("AlarmLog.qss") }, QStringLiteral(":/AlarmCenter/Qss/Alarm/")));
    QComboBox* box = m_ui->m_pCmbExportPath->comboBox();
    box->clear();
    // The blank entry keeps the path empty until the user picks one, and onExportBtnClicked()
    // refuses an empty path.
    box->addItem(QString(), QVariant());
    m_ui->m_rbAll->setChecked(true);
    m_ui->m_pCmbExportPath->SetFilter(QStringLiteral("CSV Files(*.csv)"));

    // Emitted on the pool thread while this widget lives on the GUI thread, so the default
    // connection queues them and the notices are shown on the GUI thread.
    connect(this, &CAlarmLogExportWidget::signalOver, this, &CAlarmLogExportWidget::onBackOver);
    connect(this, &CAlarmLogExportWidget::signalFailed, this, &CAlarmLogExportWidget::onBackFailed);
    connect(m_ui->m_BtnExport, &QPushButton::clicked, this, &CAlarmLogExportWidget::onExportBtnClicked);
    connect(
        m_ui->m_btnCancel, &QPushButton::clicked, this, &CAlarmLogExportWidget::signalCloseDlg, Qt::DirectConnection);
    // Every way of closing goes through this signal, so the form is reset for the next use whether
    // the export ended, failed or was cancelled.
    connect(this, &CAlarmLogExportWidget::signalCloseDlg, this, &CAlarmLogExportWidget::onDefault);
    connect(m_ui->m_rbImage, &QRadioButton::toggled, this, &CAlarmLogExportWidget::onImageRadioBtnClicked);
}

CAlarmLogExportWidget::~CAlarmLogExportWidget()
{
    delete m_ui;
}

void CAlarmLogExportWidget::setAlarmLogCondition(const protocol::AlarmLogCondition& condition)
{
    // Read and changed by the pool thread without a lock, so it must not be set while an export
    // runs. onExportBtnClicked() keeps to this by waiting for its task.
    m_condition = condition;
}

void CAlarmLogExportWidget::setTotalPages(int totalPages)
{
    m_totalPages = totalPages;
}

void CAlarmLogExportWidget::setPageSize(int pageSize)
{
    m_pageSize = pageSize;
}

void CAlarmLogExportWidget::setQueryAll(bool queryAll)
{
    m_bQueryAll = queryAll;
}

void CAlarmLogExportWidget::setExportModel(std::shared_ptr<CAlarmLogModel> model)
{
    // The shared pointer keeps the rows alive for as long as the panel may export them, until
    // another model is set.
    m_pExportModel = std::move(model);
}

void CAlarmLogExportWidget::setFreeSpaceCheckForTesting(FreeSpaceCheck check)
{
    std::lock_guard<std::mutex> lock(g_checkMutex);
    g_freeSpaceCheck = std::move(check);
}

// The folder stands beside the file and has its name without the last suffix:
// "D:/out/alarms.v2.csv" gives "D:/out/alarms.v2". A name such as ".csv" has no base and gives an
// empty string, which makeFolder() rejects.
QString CAlarmLogExportWidget::pictureFolderOf(const QString& path)
{
    const QFileInfo info(path);
    const QString base = info.completeBaseName();
    if (base.isEmpty())
        return QString();
    return info.path() + QLatin1Char('/') + base;
}

// Accepts hex digits, braces and hyphens, so a slash, backslash or dot cannot get into a file name
// through the GUID. The usual braced form has 38 characters and fits the limit.
bool CAlarmLogExportWidget::isPictureFileGuid(const QString& guid)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9A-Fa-f{}-]+$"));
    return !guid.isEmpty() && guid.size() <= kMaxGuidLength && shape.match(guid).hasMatch();
}

void CAlarmLogExportWidget::onImageRadioBtnClicked(bool bTriggered)
{
    // A pictures-only export needs a folder, the other two a file. The signal also comes when the
    // button is switched off, which brings the file mode back.
    m_ui->m_pCmbExportPath->SetFileMode(bTriggered ? QFileDialog::Directory : QFileDialog::AnyFile);
}

void CAlarmLogExportWidget::onDefault()
{
    QComboBox* box = m_ui->m_pCmbExportPath->comboBox();
    box->clear();
    box->addItem(QString(), QVariant());
    m_ui->m_rbAll->setChecked(true);
}

void CAlarmLogExportWidget::onExportCancelBtnClicked()
{
    std::lock_guard<std::mutex> lock(m_mutexCancel);
    // Seen by the pool thread at its next check, so the request or the row in hand is finished
    // first.
    m_bCancel = true;
}

bool CAlarmLogExportWidget::cancelled()
{
    std::lock_guard<std::mutex> lock(m_mutexCancel);
    return m_bCancel;
}

void CAlarmLogExportWidget::notice(const QString& text)
{
    Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(text, this, false, false, false, false);
}

// Codes other than the three failures count as success, so a new failure code needs a branch here,
// or it is announced as exported and logged.
void CAlarmLogExportWidget::onBackOver(int iErrorCode)
{
    if (iErrorCode == kOpenFailed || iErrorCode == kFolderFailed) {
        notice(tr("OpeningFileFailed"));
    } else if (iErrorCode == kNoSpace) {
        notice(tr("NoEnoughFreeSpace"));
    } else {
        notice(tr("Exported"));
        Dorvane::CLocalLogManager::Instance().writeOtherLog(kLogExported);
    }
    emit signalCloseDlg();
}

// For failures that come with their own text, from the service or from a picture; no log entry is
// written.
void CAlarmLogExportWidget::onBackFailed(QString text)
{
    notice(text);
    emit signalCloseDlg();
}

void CAlarmLogExportWidget::onExportBtnClicked()
{
    // Read on the GUI thread and captured by value below, so the pool thread does not touch the
    // form.
    const int content = m_ui->m_rbAll->isChecked() ? kLogsWithPictures
        : m_ui->m_rbLog->isChecked()               ? kLogsOnly
                                                   : kPicturesOnly;
    const QString path = m_ui->m_pCmbExportPath->currentText();
    if (path.isEmpty()) {
        notice(tr("FilePathCannotBeEmpty"));
        return;
    }
    // A first check against a fixed amount, before anything is fetched. Each picture is checked
    // again by its own size in saveRowPictures().
    if (!hasFreeSpace(path, kRequiredFreeBytes)) {
        notice(tr("NoEnoughFreeSpace"));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutexCancel);
        // Cleared before the task starts, so a cancel of the previous export does not stop this
        // one.
        m_bCancel = false;
    }
    QFuture<int> future = QtConcurrent::run(
        QThreadPool::globalInstance(), [this, path, content] { return exportAlarmLogs(path, content); });
    {
        Glimmet::ProgressDialogWithClose dialog(this, tr("Exporting"), true);
        QFutureWatcher<int> watcher;
        connect(
            &watcher, &QFutureWatcherBase::finished, &dialog, &Glimmet::ProgressDialogWithClose::OnStopChaseByAccept);
        connect(this, &CAlarmLogExportWidget::signalProgressValueChanged, &dialog,
            &Glimmet::ProgressDialogWithClose::OnSetProgressValue);
        connect(&dialog, &Glimmet::ProgressDialogWithClose::SignalCancel, this,
            &CAlarmLogExportWidget::onExportCancelBtnClicked);
        // Set after the connections, so that the end of a short export is not missed.
        watcher.setFuture(future);
        if (future.isFinished())
            dialog.OnStopChaseByAccept();
        dialog.exec();
    }
    // After a cancel the dialog is gone but the task may still be in a request or a row. It uses
    // this object, so the panel waits for it.
    future.waitForFinished();
}

// Runs on the pool thread. The outcome goes out by signals; the 0 it returns carries no result.
int CAlarmLogExportWidget::exportAlarmLogs(const QString& path, int content)
{
    if (m_bQueryAll) {
        // Has no parent because it is made on the pool thread, and Qt does not allow a parent that
        // lives in another thread.
        CAlarmLogModel model(nullptr, 1);
        // The pages of the search that is shown, by its name: rows stored
        // after it, or a later search, do not reach the file.
        const std::string shownQuery = m_condition.queryGuid;
        // With 0 pages no request is sent, and a CSV export then holds just its header row.
        for (int i = 1; i <= m_totalPages; ++i) {
            protocol::AlarmLogFilterCondition& filter = m_condition.alarmLogFilterCondition;
            m_condition.isQuery = false;
            // Set again for every page, because a poll in queryAlarmLogPage() puts the name from
            // the reply into the condition.
            m_condition.queryGuid = shownQuery;
            m_condition.isCancel = false;
            filter.sortRole = kSortRole;
            filter.descending = true;
            filter.pageNo = i;
            filter.pageSize = m_pageSize;
            filter.pageChangeOnly = true;
            // A fresh reply for every page: a failed page must not bring
            // the previous one back.
            protocol::AlarmLogResponseDataData reply;
            QString failure;
            const bool answered = queryAlarmLogPage(i, reply, failure);
            // Tested before the failure, so a request that fails after a cancel closes the panel
            // without an error notice.
            if (cancelled()) {
                emit signalCloseDlg();
                return 0;
            }
            if (!answered) {
                emit signalFailed(failure);
                return 0;
            }
            model.appendAlarmLogs(reply.alarmLogResponseData.alarmLogResponse);
            // Four pages give 23, 47, 71 and 95, which leaves the last five points for writing.
            // With 200 pages the first one comes to 0 and is not sent.
            const int progress = 95 * i / m_totalPages;
            if (progress >= 1 && progress <= 100)
                emit signalProgressValueChanged(progress);
        }
        writeExport(model, path, content);
    } else if (m_pExportModel) {
        writeExport(*m_pExportModel, path, content);
    }
    emit signalProgressValueChanged(100);
    return 0;
}

// Asks for one page and polls until it is ready. False means a failed request, with its text in
// failure. True can also mean that a cancel was sent and the reply holds no rows, so the caller
// has to look at cancelled() before it uses the reply.
bool CAlarmLogExportWidget::queryAlarmLogPage(int pageNo, protocol::AlarmLogResponseDataData& reply, QString& failure)
{
    for (;;) {
        // The cancel goes out in one last request, which tells the service to stop; the test after
        // the reply then ends the loop.
        if (cancelled())
            m_condition.isCancel = true;
        if (!sendAlarmLogRequest(reply, m_condition)) {
            failure = lastErrorText();
            qInfo().noquote() << "CQueryAlarmLogComm failed " << failure;
            return false;
        }
        if (m_condition.isCancel || reply.alarmLogResponseData.responseState > 0)
            return true;
        protocol::AlarmLogFilterCondition& filter = m_condition.alarmLogFilterCondition;
        m_condition.isQuery = false;
        m_condition.queryGuid = reply.alarmLogResponseData.queryGuid;
        m_condition.isCancel = false;
        filter.sortRole = kSortRole;
        filter.descending = true;
        // The page number and size are kept in each poll, unlike the polls of the table's own
        // search, which send zeros.
        filter.pageNo = pageNo;
        filter.pageSize = m_pageSize;
        filter.pageChangeOnly = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(alarmLogPollMs()));
        // Emptied so that nothing of the unfinished answer remains in the next one.
        reply = protocol::AlarmLogResponseDataData();
    }
}

void CAlarmLogExportWidget::writeExport(const CAlarmLogModel& model, const QString& path, int content)
{
    if (content == kLogsOnly)
        exportLogsOnly(model, path);
    else if (content == kPicturesOnly)
        exportPicturesOnly(model, path);
    else
        exportLogsWithPictures(model, path);
}

void CAlarmLogExportWidget::exportLogsOnly(const CAlarmLogModel& model, const QString& path)
{
    CCSVParser writer;
    if (!writer.openFile(path)) {
        emit signalOver(kOpenFailed);
        return;
    }
    const int columns = model.columnCount();
    QStringList header;
    // Starts at 1 because column 0 holds the check box of the table and has no place in the file.
    for (int c = 1; c < columns; ++c)
        header << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    writer.appendRow(header);
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList row;
        for (int c = 1; c < columns; ++c) {
            const QString text = model.index(r, c).data(Qt::DisplayRole).toString();
            row << (isSourceText(c) ? CCSVParser::textCell(text) : text);
        }
        writer.appendRow(row);
    }
    // The result is kept over closeFile(), so the file is closed in both cases and a failed write
    // is still reported.
    const bool written = writer.writeFile();
    writer.closeFile();
    if (!written) {
        emit signalOver(kOpenFailed);
        return;
    }
    emit signalProgressValueChanged(96);
    emit signalOver(kDone);
}

// Writes the CSV with an extra first column that lists the saved picture files of each row. The
// folder is made first, so a folder failure ends the export before the CSV file is opened.
void CAlarmLogExportWidget::exportLogsWithPictures(const CAlarmLogModel& model, const QString& path)
{
    const QString folder = pictureFolderOf(path);
    if (!makeFolder(folder)) {
        emit signalOver(kFolderFailed);
        return;
    }
    CCSVParser writer;
    if (!writer.openFile(path)) {
        qDebug() << "Error: cannot write file";
        emit signalOver(kOpenFailed);
        return;
    }
    const int columns = model.columnCount();
    QStringList header { tr("CapturedPicturePath") };
    for (int c = 1; c < columns; ++c)
        header << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    writer.appendRow(header);
    const int rows = model.rowCount();
    QString failure;
    for (int r = 0; r < rows; ++r) {
        if (cancelled()) {
            writer.closeFile();
            emit signalCloseDlg();
            return;
        }
        const SavedPictures saved = saveRowPictures(model.index(r, 1), folder);
        // The first picture failure is remembered and the export goes on. It is reported at the
        // end in place of the success notice.
        if (failure.isEmpty())
            failure = saved.failure;
        // No space left: the rows appended so far are written out and the export stops. The
        // current row is left out.
        if (saved.errorCode != 0) {
            writer.writeFile();
            writer.closeFile();
            emit signalOver(saved.errorCode);
            return;
        }
        // Several pictures share one cell: a row with GUID G and two pictures gets the paths of
        // G_1 and G_2 with the separator between them. A row without pictures gets an empty cell,
        // which keeps the columns in line.
        QStringList row { saved.paths.join(kPathSeparator) };
        // Every text of this export is marked as text for a spreadsheet;
        // the writer quotes what needs quoting.
        for (int c = 1; c < columns; ++c) {
            const QString text = model.index(r, c).data(Qt::DisplayRole).toString();
            // Empty texts stay empty, so that no cell holds a lone apostrophe.
            row << (text.isEmpty() ? text : QLatin1Char('\'') + text);
        }
        writer.appendRow(row);
        // Four rows give 96, 97, 98 and 100. The division is by a count of at least 1, since the
        // loop does not run without rows.
        emit signalProgressValueChanged(95 + 5 * (r + 1) / rows);
    }
    const bool written = writer.writeFile();
    writer.closeFile();
    // A failed write outranks a failed picture, because the file itself is then incomplete.
    if (!written)
        emit signalOver(kOpenFailed);
    else if (!failure.isEmpty())
        emit signalFailed(failure);
    else
        emit signalOver(kDone);
}

// Here the path is the target folder itself, not a file beside which one is made.
void CAlarmLogExportWidget::exportPicturesOnly(const CAlarmLogModel& model, const QString& path)
{
    if (!makeFolder(path)) {
        emit signalOver(kFolderFailed);
        return;
    }
    QString folder = path;
    // One trailing slash is taken off before the folder's access rights are read.
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QFileInfo info(folder);
    if (!info.isReadable() || !info.isWritable()) {
        emit signalOver(kOpenFailed);
        return;
    }
    const int rows = model.rowCount();
    QString failure;
    for (int r = 0; r < rows; ++r) {
        if (cancelled()) {
            emit signalCloseDlg();
            return;
        }
        const SavedPictures saved = saveRowPictures(model.index(r, 1), path);
        if (failure.isEmpty())
            failure = saved.failure;
        if (saved.errorCode != 0) {
            // The one error code that saveRowPictures() sets is kNoSpace, so it is passed on by
            // name.
            emit signalOver(kNoSpace);
            return;
        }
        emit signalProgressValueChanged(95 + 5 * (r + 1) / rows);
    }
    if (!failure.isEmpty())
        emit signalFailed(failure);
    else
        emit signalOver(kDone);
}

// Saves the pictures of one row and returns three things: the paths that were written, the text of
// the first failure, and an error code that tells the caller to stop. A failure alone does not
// stop the caller.
CAlarmLogExportWidget::SavedPictures CAlarmLogExportWidget::saveRowPictures(
    const QModelIndex& index, const QString& folder)
{
    SavedPictures saved;
    const QString picUrl = index.data(CAlarmLogModel::kPicUrlRole).toString();
    const QString guid = index.data(CAlarmLogModel::kGuidRole).toString();
    // A row without pictures or without a GUID is no failure; the result is simply empty.
    if (picUrl.isEmpty() || guid.isEmpty())
        return saved;
    // Empty parts are kept, so the number in a file name is the position of the picture in the
    // row's list.
    const QStringList parts = picUrl.split(QStringLiteral("##"), Qt::KeepEmptyParts);
    const int n = parts.size();
    // The GUID names files: one that could reach outside the folder is refused.
    if (!isPictureFileGuid(guid)) {
        saved.failure = tr("PictureSaveFailed");
        return saved;
    }
    for (int k = 1; k <= n; ++k) {
        const std::string id = parts.at(k - 1).toUtf8().toStdString();
        // Pictures of this kind are passed over without a failure. Their number is not reused:
        // with the second of three skipped, the files end in _1 and _3.
        if (SplitPictureId(id).at(3) == kSkippedKind)
            continue;
        std::string picture;
        int module = 0;
        int code = 0;
        if (!GetAlarmPicture(picture, module, code, id)) {
            // Later failures do not replace the first text. When the call gives no error pair, the
            // general text is used, as there is nothing to look up.
            if (saved.failure.isEmpty())
                saved.failure = (module != 0 || code != 0) ? errorText(module, code) : tr("PictureSaveFailed");
            continue;
        }
        if (!hasFreeSpace(folder, static_cast<quint32>(picture.size()))) {
            qDebug() << "Error: Not Enough Space";
            saved.errorCode = kNoSpace;
            // The rest of the row is still tried, since a smaller picture may fit, but the code
            // stays set and ends the export after this row.
            continue;
        }
        // The name says what the file holds: the stored pictures are JPEG.
        const QString suffix = PictureFileSuffix(picture);
        // A single picture carries the bare GUID. With more, the position is added so that they do
        // not overwrite each other; skipped ones count too, so two pictures with one skipped still
        // give a numbered name.
        const QString file = n == 1 ? folder + QLatin1Char('/') + guid + suffix
                                    : folder + QLatin1Char('/') + guid + QLatin1Char('_') + QString::number(k) + suffix;
        // The file function takes bytes in the local code page, while the path kept for the CSV
        // stays a QString.
        const std::string local = Base::UTF8ToLocal(file.toUtf8().toStdString());
        if (!SavePictureFile(picture.data(), static_cast<quint32>(picture.size()), local.c_str(), local.c_str())) {
            // For an empty picture the last error need not belong to this call, so the general
            // text is given.
            if (saved.failure.isEmpty())
                saved.failure = picture.empty() ? tr("PictureSaveFailed") : lastErrorText();
            continue;
        }
        // Reached after a successful save, so the CSV does not name a file that was not written.
        saved.paths << file;
    }
    return saved;
}

} // namespace clientframework
