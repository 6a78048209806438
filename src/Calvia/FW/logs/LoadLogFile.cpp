/*
 * Loads a saved log file and shows it in a paged table that can be sorted, searched and filtered
 * by value. The open button leads through a permission check and a file dialog to openPath, where
 * loadFile picks the XML or CSV route by file name. Both routes end in take, which stores the
 * reader's rows and the value lists for the column filters. openPath then hands the rows to the
 * model, so m_rows is only a stop between reader and model. Searches and value filters go to the
 * proxy between model and table, and do not read the file again.
 */
#include "src/Calvia/FW/logs/LoadLogFile.h"

#include <QtCore/QFile>
#include <QtGui/QCursor>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHeaderView>

#include <easylogging++.h>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/File.h"
#include "platform/Glimmet/FileDialogs.h"
#include "platform/Glimmet/HeaderView.h"
#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Glimmet/MultiPageTableView.h"
#include "platform/Glimmet/TableView.h"
#include "platform/Glimmet/TargetPath.h"
#include "platform/Glimmet/TreeViewModel.h"
#include "platform/Harrowin/UserDataPath.h"
#include "src/Calvia/FW/logs/CSVParser.h"
#include "src/Calvia/FW/logs/LogBackupReader.h"
#include "src/Calvia/FW/logs/LogFilterWidget.h"
#include "src/Calvia/FW/logs/LogModels.h"
#include "ui_LoadLogFile.h"

namespace clientframework {

namespace {

constexpr int kLogFileLoaded = 1300;
// With 100 rows a page, 250 rows take three pages, the last holding 50.
constexpr int kRowsPerPage = 100;

// The service's main-type text of a section, in the client's language.
QString sectionText(bool system)
{
    // Any language other than Chinese gets the English text. The Chinese texts are spelled as
    // UTF-8 bytes, so they do not depend on the encoding the source is compiled with.
    const bool chinese = Glimmet::GetGuiLocale().language() == QLocale::Chinese;
    if (system)
        return chinese ? QString::fromUtf8("\xE7\xB3\xBB\xE7\xBB\x9F\xE6\x97\xA5\xE5\xBF\x97")
                       : QStringLiteral("System Log");
    return chinese ? QString::fromUtf8("\xE6\x93\x8D\xE4\xBD\x9C\xE6\x97\xA5\xE5\xBF\x97")
                   : QStringLiteral("Operation Log");
}

} // namespace

CLoadLogFile::CLoadLogFile(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), m_ui(std::make_unique<Ui::CLoadLogFileClass>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("CLoadLogFile"));
    setFixedSize(960, 680);
    setStyleSheet(Glimmet::CFile::ReadAll({QStringLiteral("Log.qss")}, QStringLiteral(":/Log/qss/Qss/")));
    m_pModel = new CClientLogModel(this);
    m_pProxy = new CClientLogFilterProxyModel(this);
    m_pProxy->setSourceModel(m_pModel);
    // The table is given the proxy, not the model, so row numbers in the view are proxy rows and
    // need not match the model's.
    m_ui->m_pTableLoadLog->SetModel(m_pProxy);
    m_ui->m_pTableLoadLog->SetPageSize(kRowsPerPage);
    Glimmet::CTableView* view = m_ui->m_pTableLoadLog->GetTableView();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // With another kind of header the cast gives null, and the view goes without the popup menu
    // and the saved header state.
    if (auto* header = qobject_cast<Glimmet::CHeaderView*>(view->header())) {
        header->SetPopMenuEnabled(true);
        header->SetSaveStatePath(QString::fromStdString(harrowin::CUserDataPath::Instance().componentPath()),
            QStringLiteral("LogServer") + QStringLiteral("/CLocalLogFile/CLocalLogFile/pHeader"));
    }
    // Room for the texts of each column (the header's saved state may change them).
    const int widths[] = {150, 90, 100, 170, 110, 90, 100, 110, 90, 170, 80};
    // The bound is written apart from the array: a column added here needs both changed, as a
    // larger bound alone would read past the end.
    for (int c = 0; c < 11; ++c)
        view->setColumnWidth(c, widths[c]);
    connect(m_ui->m_pOpenFileBtn, &QPushButton::clicked, this, &CLoadLogFile::onOpenFileBtnClicked);
    connect(view, &Glimmet::CAbstractItemView::SignalHeaderPixmapClicked, this, &CLoadLogFile::onHeadPixmapClicked);
    connect(m_ui->m_pSearchLogWidget, &Glimmet::CFilterLineEdit::SignalFilterChanged, this,
        &CLoadLogFile::onSearchLineEditChanged);
}

CLoadLogFile::~CLoadLogFile()
{
    // Rows that openPath passed to the model are no longer in this list, so only rows taken but
    // not handed over are deleted here.
    qDeleteAll(m_rows);
}

Glimmet::CMultiPageTableView* CLoadLogFile::table() const
{
    return m_ui->m_pTableLoadLog;
}

// Null until the filter icon of that column has been clicked once, because onHeadPixmapClicked
// makes the widgets on demand.
CLogFilterWidget* CLoadLogFile::filterWidget(int column) const
{
    const auto it = m_filterWidgets.find(column);
    return it == m_filterWidgets.end() ? nullptr : it->second;
}

QStringList CLoadLogFile::valueList(int column) const
{
    const auto it = m_valueLists.find(column);
    return it == m_valueLists.end() ? QStringList() : it->second;
}

void CLoadLogFile::onOpenFileBtnClicked()
{
    // A missing permission manager counts as a refusal. The check comes before the dialog, so a
    // user without the permission is not asked for a file.
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    if (!permissions
        || !permissions->verityFunPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncOperatorLog, this, Dorvane::kShowNoPrivilegeNotice)) {
        LOG(WARNING) << "Verity Open Log File Permission Failed";
        return;
    }
    const QString path = Glimmet::CFileDialogs::GetOpenFileName(
        this, tr("OpenLogFile"), QString(), tr("LogFile") + QStringLiteral("(*.xml;*.csv)"));
    if (path.isEmpty())
        return;
    openPath(path);
}

bool CLoadLogFile::openPath(const QString& path)
{
    // When loading fails, the model, the value lists and m_path still belong to the file shown
    // before.
    if (!loadFile(path))
        return false;
    m_path = path;
    m_pProxy->setFilterKeyColumn(0);
    m_pProxy->invalidate();
    m_pModel->setItems(m_rows);
    // This drops the pointers without deleting the rows. Left in the list, the rows just given to
    // the model would be deleted by the next take or by the destructor.
    m_rows.clear();
    // The rows stand in the order the header's arrow shows (the time column
    // at first), system and operation rows mixed; a file keeps its own
    // order of sections only in the model.
    const QHeaderView* header = m_ui->m_pTableLoadLog->GetTableView()->header();
    m_pProxy->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
    m_ui->m_pTableLoadLog->RefreshCurrentPage();
    m_ui->m_pTableLoadLog->UpdatePaging();
    if (m_pModel->rowCount() > 0)
        m_pModel->showFilterIcons();
    else
        m_pModel->hideFilterIcons();
    Dorvane::CLocalLogManager::Instance().writeOtherLog(kLogFileLoaded);
    return true;
}

// The name decides the route, ignoring case: "backup.CSV" goes to loadCsv and "backup.xml" to
// loadXml, after a check that it is a log. The ".csv" test runs first. A name with neither is
// refused without a message.
bool CLoadLogFile::loadFile(const QString& path)
{
    if (path.contains(QLatin1String(".csv"), Qt::CaseInsensitive))
        return loadCsv(path);
    if (!path.contains(QLatin1String(".xml"), Qt::CaseInsensitive))
        return false;
    if (!isLogXml(path)) {
        showError(tr("LogFileFormatMismatch"));
        return false;
    }
    return loadXml(path);
}

void CLoadLogFile::showError(const QString& text)
{
    Dorvane::CInformationMgr::Instance()->ShowMessageInfo(QObject::tr("Error"), text, this);
}

bool CLoadLogFile::isLogXml(const QString& path) const
{
    QFile file(path);
    // The file is opened and closed just for this check, so loadXml starts again from the
    // beginning with a QFile of its own.
    return file.open(QIODevice::ReadOnly | QIODevice::Text) && CLogBackupReader::isLogXml(file);
}

bool CLoadLogFile::loadXml(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        showError(tr("OpeningFileFailed"));
        return false;
    }
    // The system text goes first and the operation text second, here and in loadCsv; both are
    // strings, so the compiler would not notice a swap.
    CLogBackupReader reader(sectionText(true), sectionText(false));
    switch (reader.readXml(file)) {
    case CLogBackupReader::kRead:
        break;
    // This result ends the load silently, while a malformed file is logged and reported to the
    // user.
    case CLogBackupReader::kFieldBeforeRecord:
        return false;
    case CLogBackupReader::kMalformed:
        LOG(WARNING) << "Log file " << path.toStdString() << " is not well-formed: "
                     << reader.errorText().toStdString() << ".";
        showError(tr("LogFileFormatMismatch"));
        return false;
    }
    take(reader);
    return true;
}

bool CLoadLogFile::loadCsv(const QString& path)
{
    std::vector<QStringList> lines;
    CCSVLogController csv(this);
    if (!csv.readFile(lines, path)) {
        showError(csv.errorText());
        return false;
    }
    // The first cell must equal the title that CCSVParser writes (kTitle), so the two texts have
    // to change together. The tests run from left to right, which keeps front() from being called
    // on an empty list.
    if (lines.empty() || lines.front().isEmpty() || lines.front().front() != QLatin1String("Client Log")) {
        showError(tr("LogFileFormatMismatch"));
        return false;
    }
    CLogBackupReader reader(sectionText(true), sectionText(false));
    reader.readCsv(lines);
    take(reader);
    return true;
}

void CLoadLogFile::take(CLogBackupReader& reader)
{
    // After a completed openPath the list is empty and nothing is deleted; only rows that never
    // reached the model are freed. Filter widgets made for an earlier file are kept and get the
    // new values on the next click.
    qDeleteAll(m_rows);
    m_rows = reader.takeRows();
    m_valueLists = reader.valueLists();
}

void CLoadLogFile::onHeadPixmapClicked(int iIndex)
{
    // Column 10, the last of the eleven, has no value filter, and neither has a column for which
    // the reader gave no value list.
    if (iIndex == 10 || m_valueLists.find(iIndex) == m_valueLists.end())
        return;
    // This is a reference into the map: the first click on a column inserts a null entry, and the
    // assignment below stores the new widget in it.
    CLogFilterWidget*& widget = m_filterWidgets[iIndex];
    if (!widget) {
        widget = new CLogFilterWidget(iIndex, this);
        connect(widget, &CLogFilterWidget::SignalFilter, this, &CLoadLogFile::onConditionalSearch);
    }
    // Set on each click, not just on creation, so the list follows the file loaded last.
    widget->setValues(m_valueLists[iIndex]);
    widget->move(QCursor::pos());
    widget->show();
}

void CLoadLogFile::onConditionalSearch(int iIndex)
{
    CLogFilterWidget* widget = filterWidget(iIndex);
    if (!widget)
        return;
    // Both variables are filled by getCheckedTexts; reset decides below whether the filter is
    // lifted or applied.
    QStringList checked;
    bool reset = false;
    widget->getCheckedTexts(checked, reset);
    // One value filter at a time: the others' icons go back to no filter.
    for (const auto& entry : m_filterWidgets)
        if (entry.first != iIndex)
            m_pModel->setColumnFiltered(entry.first, false);
    if (reset) {
        widget->setValuesAllChecked(valueList(iIndex));
        m_pModel->setColumnFiltered(iIndex, false);
        // Column -1 with an empty list stands for no value filter. Otherwise the column and its
        // checked texts are passed: after a filter on column 2, one on column 5 clears the icon of
        // 2 and sends 5.
        m_pProxy->setValueFilter(-1, {});
    } else {
        m_pModel->setColumnFiltered(iIndex, true);
        m_pProxy->setValueFilter(iIndex, checked);
    }
    // The filter can change how many rows remain, so the paging is brought up to date in both
    // cases.
    m_ui->m_pTableLoadLog->UpdatePaging();
}

// Passes the text on for each change of the search field. The value filter and the header icons
// are not touched here.
void CLoadLogFile::onSearchLineEditChanged(QString strFilter)
{
    m_pProxy->setTextFilter(strFilter);
    m_ui->m_pTableLoadLog->UpdatePaging();
}

} // namespace clientframework
