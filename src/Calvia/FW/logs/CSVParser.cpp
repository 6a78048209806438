/*
 * Builds CSV lines in memory and writes them to a file, and reads such a file back as lists of
 * cells. Lines are joined, quoted and converted to the local code page as they are appended, so
 * the buffer holds finished bytes that the write step only hands to the stream. openFile empties
 * the buffer and resets the title flag, so it has to come before the appends, and closeFile comes
 * after the write. The reader is independent of that state: it imports whole records first and
 * then splits each into cells.
 */
#include "src/Calvia/FW/logs/CSVParser.h"

#include <QtCore/QAbstractItemModel>
#include <QtWidgets/QWidget>

#include "platform/Base/CSVConvert.h"
#include "platform/Base/CodePage.h"
#include "platform/Base/MiniCsv.h"
#include "platform/Glimmet/TargetPath.h"
#include "platform/Glimmet/WaitWatcher.h"
#include "src/Calvia/FW/logs/LogTexts.h"

namespace clientframework {

namespace {

const char* const kTitle = "Client Log";

std::string toLocal(const QString& text)
{
    return Glimmet::ConvertFromUnicode(text).toStdString();
}

} // namespace

CCSVParser::CCSVParser(QWidget* parent) : m_pParent(parent) {}

// The emptiness test has to come first because at(0) needs a character to read. A cell such as "-5
// dB" comes back as "'-5 dB"; "5 dB" comes back unchanged.
QString CCSVParser::textCell(const QString& text)
{
    if (!text.isEmpty()) {
        const QChar first = text.at(0);
        if (first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-')
            || first == QLatin1Char('@'))
            return QLatin1Char('\'') + text;
    }
    return text;
}

CCSVParser::~CCSVParser() = default;

// An empty path returns before anything is touched, so an earlier buffer and stream survive it.
// Past that point the old rows are gone even if the new file does not open.
bool CCSVParser::openFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    m_rows.clear();
    m_bTitle = false;
    m_path = toLocal(path);
    m_pStream = std::make_unique<mini::csv::ofstream>();
    m_pStream->set_delimiter(',', "##");
    // appendRow and appendLogs have already quoted the cells, so the stream's own quoting stays
    // off.
    m_pStream->enable_surround_quote_on_str(false, '"', "&quot;");
    m_pStream->open(m_path);
    return m_pStream->is_open();
}

void CCSVParser::appendRow(const QStringList& cells)
{
    // The line is put together in Unicode and converted once: the quoting
    // characters are ASCII and keep their bytes in the local code page.
    int size = cells.size();
    // Two extra characters a cell leave room for the surrounding quotes, and the initial count
    // covers the commas. For the cells a and b,c this reserves 2 + 3 + 5 = 10, while the line
    // needs 7. Doubled quotes can exceed the estimate; the string then simply grows.
    for (const QString& cell : cells)
        size += cell.size() + 2;
    QString line;
    line.reserve(size);
    for (int i = 0; i < cells.size(); ++i) {
        if (i)
            line += QLatin1Char(',');
        const QString& cell = cells[i];
        bool quote = false;
        for (const QChar c : cell) {
            if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                quote = true;
                break;
            }
        }
        if (!quote) {
            line += cell;
            continue;
        }
        line += QLatin1Char('"');
        // Each inner quote is written twice, so say "hi" becomes "say ""hi""" with the outer
        // quotes.
        for (const QChar c : cell) {
            if (c == QLatin1Char('"'))
                line += QLatin1Char('"');
            line += c;
        }
        line += QLatin1Char('"');
    }
    m_rows.push_back(toLocal(line));
}

void CCSVParser::appendLogs(const std::vector<protocol::LogData>& logs)
{
    // The flag is shared with appendModel and reset by openFile, so further calls for the same
    // file add records only.
    if (!m_bTitle) {
        m_bTitle = true;
        QStringList title{QLatin1String(kTitle)};
        // Ten empty cells after the title make this row as wide as the eleven columns below it.
        for (int i = 0; i < 10; ++i)
            title << QString();
        appendRow(title);
        appendRow({QStringLiteral("OperationTime"), QStringLiteral("UserName"), QStringLiteral("LogType"),
            QStringLiteral("LogDescription"), QStringLiteral("ServerName"), QStringLiteral("ServerType"),
            QStringLiteral("Detail"), QStringLiteral("GroupName"), QStringLiteral("ObjectName"),
            QStringLiteral("ObjectType"), QStringLiteral("Operation")});
    }
    // The records hold UTF-8: each cell goes to the local code page as it is.
    m_rows.reserve(m_rows.size() + logs.size());
    for (const protocol::LogData& service : logs) {
        const protocol::LogData log = CLogTexts::readable(service);
        // Both GUIDs share one cell with no separator but the markers: a and b give
        // "ClipFileID#aCaptureID#b".
        const std::string operation = "ClipFileID#" + log.videoFileGUID + "CaptureID#" + log.pictureFileGUID;
        // The order must match the header row above, since cells are tied to their columns by
        // position alone.
        const std::string* cells[] = {&log.time, &log.userName, &log.mainType, &log.logType, &log.deviceName,
            &log.deviceCategory, &log.detailInfo, &log.groupName, &log.elementName, &log.elementType, &operation};
        std::string line;
        for (std::size_t i = 0; i < sizeof cells / sizeof cells[0]; ++i) {
            if (i)
                line += ',';
            line += Base::CSVConvert::QuoteCell(Base::UTF8ToLocal(*cells[i]));
        }
        m_rows.push_back(std::move(line));
    }
}

void CCSVParser::appendModel(const QAbstractItemModel* model, bool title)
{
    if (!model)
        return;
    const int columns = model->columnCount();
    const int first = title ? 0 : 1;
    // The title is skipped if this file already has one, but the header row below is written on
    // each call, so several tables can follow one another under one title.
    if (title && !m_bTitle) {
        m_bTitle = true;
        QStringList row{QLatin1String(kTitle)};
        for (int c = 1; c < columns; ++c)
            row << QString();
        appendRow(row);
    }
    QStringList header;
    for (int c = first; c < columns; ++c)
        header << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    appendRow(header);
    // Only top-level rows are read, as their display text.
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = first; c < columns; ++c)
            row << model->index(r, c).data(Qt::DisplayRole).toString();
        appendRow(row);
    }
}

bool CCSVParser::writeFile()
{
    const bool ok = m_pStream && Base::CSVConvert::CSVExport(*m_pStream, m_rows);
    // The signal goes out before the buffer is emptied, so a directly connected slot can still
    // read rows(). The buffer is emptied after a failure too, so another attempt needs the rows
    // appended again.
    emit signalWriteOver(ok ? 1 : 0);
    m_rows.clear();
    return ok;
}

// Does not change the buffer, so a second call would export the same lines again. The signal is
// emitted on the calling thread, which is a worker when writeFileWithWait starts it.
bool CCSVParser::exportRows()
{
    if (!m_pStream || !m_pStream->is_open()) {
        emit signalWriteOver(0);
        return false;
    }
    const bool ok = Base::CSVConvert::CSVExport(*m_pStream, m_rows);
    emit signalWriteOver(ok ? 1 : 0);
    return ok;
}

void CCSVParser::writeFileWithWait()
{
    // The lambda holds a bare this: the parser must stay alive, and its rows and stream unchanged,
    // until the export has ended.
    Glimmet::CWaitWatcher::Run(
        m_pParent, QStringLiteral(":/Orvo7731/Dialog/Images/Public/Control/Dialog/Loading.gif"), tr("Processing"),
        [this] { return exportRows(); }, true);
}

// May be called without an open stream. The rows stay in the buffer until the next openFile, but
// exportRows reports 0 from here on because the stream is gone.
void CCSVParser::closeFile()
{
    if (m_pStream)
        m_pStream->close();
    m_pStream.reset();
    m_path.clear();
}

CCSVLogController::CCSVLogController(QObject*) {}

CCSVLogController::~CCSVLogController() = default;

QStringList CCSVLogController::splitRecord(const std::string& record)
{
    const std::vector<std::string> split = Base::CSVConvert::SplitRecord(record);
    QStringList cells;
    cells.reserve(static_cast<int>(split.size()));
    // fromRawData does not copy the bytes, so split has to outlive each conversion, as it does
    // here.
    for (const std::string& cell : split)
        cells << Glimmet::ConvertToUnicode(QByteArray::fromRawData(cell.data(), static_cast<int>(cell.size())));
    return cells;
}

bool CCSVLogController::readFile(std::vector<QStringList>& lines, const QString& path)
{
    if (path.isEmpty()) {
        m_errorText = tr("PleaseSelectTheFileToImport");
        return false;
    }
    m_pStream = std::make_unique<mini::csv::ifstream>();
    m_pStream->set_delimiter(',', "##");
    m_pStream->enable_trim_quote_on_str(false, '"', "&quot;");
    m_pStream->open(toLocal(path));
    if (!m_pStream->is_open())
        return false;
    // Records are collected here first, so a failed import leaves the caller's lines untouched. On
    // success the new lines are added after those already there.
    std::vector<std::string> records;
    if (!Base::CSVConvert::CSVImport(*m_pStream, records))
        return false;
    for (const std::string& record : records)
        lines.push_back(splitRecord(record));
    return true;
}

} // namespace clientframework
