/*
 * Turns a saved log backup, XML or CSV, into tree items and gathers the distinct texts of the
 * value columns along the way. readXml and readCsv both start by clearing what an earlier read
 * left, then fill m_rows and, through collect, m_collected; an XML read that fails leaves no rows
 * behind. Afterwards the caller fetches the rows with takeRows and the lists with valueLists, in
 * either order, because taking the rows leaves the collected texts alone.
 */
#include "src/Calvia/FW/logs/LogBackupReader.h"

#include <algorithm>
#include <utility>

#include <QtCore/QIODevice>
#include <QtCore/QXmlStreamReader>

#include "Common/Protocol/JSONStruct/HTTP/LogJSONStruct.h"
#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Glimmet/TreeViewModel.h"
#include "src/Calvia/FW/logs/LogTexts.h"

namespace clientframework {

namespace {

constexpr int kFirstValueColumn = 1;
constexpr int kLastValueColumn = 8;
constexpr int kSectionColumn = 2;
constexpr int kLogTypeColumn = 3;
constexpr int kDeviceTypeColumn = 5;
constexpr int kObjectNameColumn = 7;
constexpr int kObjectTypeColumn = 8;
constexpr int kOperationColumn = 10;
constexpr int kDropped = -1;

bool isSection(const QStringRef& name)
{
    return name == QLatin1String("AlarmLog") || name == QLatin1String("OperationLog") ||
           name == QLatin1String("SystemLog");
}

// A field element's column; kDropped for "LogDescription", which repeats
// "Detail"; -2 for any other element.
int columnOf(const QStringRef& name)
{
    static const struct {
        const char* name;
        int column;
    } kFields[] = {
        { "OperationTime", 0 },
        { "UserName", 1 },
        { "LogType", kLogTypeColumn },
        { "ServerName", 4 },
        { "ServerType", kDeviceTypeColumn },
        { "GroupName", 6 },
        { "ObjectName", kObjectNameColumn },
        { "ObjectType", kObjectTypeColumn },
        { "Detail", 9 },
        { "LogDescription", kDropped },
    };
    for (const auto& f : kFields)
        if (name == QLatin1String(f.name))
            return f.column;
    return -2;
}

// The main and log types of a backup read as the client's words for them,
// whichever language (or a log type's number) the file holds them in.
QString readable(int column, const QString& text)
{
    const std::string utf8 = text.toStdString();
    if (column == kSectionColumn)
        return CLogTexts::mainType(utf8);
    if (column == kLogTypeColumn)
        return CLogTexts::logType(utf8);
    return text;
}

} // namespace

// Just readXml needs the two texts: there the main type is told by an element's name, while a CSV
// line carries it in a cell.
CLogBackupReader::CLogBackupReader(QString systemLogText, QString operationLogText)
    : m_systemText(std::move(systemLogText)), m_operationText(std::move(operationLogText))
{
}

CLogBackupReader::~CLogBackupReader()
{
    clear();
}

void CLogBackupReader::clear()
{
    // Deletes the rows still held. Rows handed over by takeRows have left the list, so a later
    // read or the destructor does not touch them.
    qDeleteAll(m_rows);
    m_rows.clear();
    m_collected.clear();
    m_error.clear();
}

void CLogBackupReader::collect(int column, const QString& text)
{
    // Time (0), detail (9) and operation (10) have no value list, so their texts are not kept
    // here.
    if (column >= kFirstValueColumn && column <= kLastValueColumn)
        m_collected[column].insert(text);
}

// Stops at the first section element; a parse error before one also ends the loop and gives false.
// Reading moves the device on, so the same device must be rewound before it goes to readXml.
bool CLogBackupReader::isLogXml(QIODevice& device)
{
    QXmlStreamReader xml(&device);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && isSection(xml.name()))
            return true;
    return false;
}

CLogBackupReader::Result CLogBackupReader::readXml(QIODevice& device)
{
    clear();
    QXmlStreamReader xml(&device);
    // Keeps the main type of the last section opened. End elements are not looked at, so it holds
    // until the next OperationLog or SystemLog; a record before either gets no text in column 2.
    QString section;
    Glimmet::CTreeViewItem* row = nullptr;
    // The record's texts as the file holds them, for the object's kind.
    protocol::LogData record;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("OperationLog") || name == QLatin1String("SystemLog")) {
            // The section stands for the records' main type.
            section = readable(kSectionColumn, name == QLatin1String("SystemLog") ? m_systemText : m_operationText);
            continue;
        }
        if (name == QLatin1String("Log")) {
            row = new Glimmet::CTreeViewItem;
            // The list holds the row from the start, so clear() deletes it if the read fails
            // later. The record is emptied with each row, so that one record's log type or object
            // name cannot shape the next one's object type.
            m_rows.append(row);
            record = protocol::LogData();
            if (!section.isEmpty()) {
                row->setText(kSectionColumn, section);
                collect(kSectionColumn, section);
            }
            continue;
        }
        if (name == QLatin1String("Operation")) {
            // An Operation element ahead of the first record is skipped, whereas a field element
            // there fails the read.
            if (!row)
                continue;
            const QXmlStreamAttributes attributes = xml.attributes();
            const QString pixmap = attributes.value(QLatin1String("Pixmap")).toString();
            // The clip and capture ids are stored only along with a picture file; without a Pixmap
            // the row gets none of the three.
            if (!pixmap.isEmpty()) {
                row->setData(kOperationColumn, Glimmet::PixmapFileRole, pixmap);
                row->setData(kOperationColumn, Glimmet::ClipGuidRole,
                    attributes.value(QLatin1String("ClipFileID")).toString());
                row->setData(kOperationColumn, Glimmet::PictureGuidRole,
                    attributes.value(QLatin1String("CaptureID")).toString());
            }
            continue;
        }
        const int column = columnOf(name);
        // Only the element itself is passed over. Its children still come up in the loop, so
        // sections and records are found inside wrapping elements.
        if (column == -2)
            continue;
        // LogDescription counts as a field here too, because it is dropped only after this check.
        if (!row) {
            clear();
            return kFieldBeforeRecord;
        }
        // Reads up to the field's own end element, so elements nested in a field never reach the
        // loop and their text is left out.
        const QString written = xml.readElementText(QXmlStreamReader::SkipChildElements);
        if (column == kDropped)
            continue;
        // The kinds read as words: the device's from its number, the
        // object's from the log type and object name written before it.
        QString text;
        if (column == kLogTypeColumn) {
            record.logType = written.toStdString();
            text = CLogTexts::logType(record.logType);
        } else if (column == kDeviceTypeColumn) {
            text = CLogTexts::deviceType(written.toStdString());
        } else if (column == kObjectNameColumn) {
            record.elementName = written.toStdString();
            text = written;
        } else if (column == kObjectTypeColumn) {
            record.elementType = written.toStdString();
            text = CLogTexts::objectType(record);
        } else {
            text = written;
        }
        row->setText(column, text);
        collect(column, text);
    }
    if (xml.hasError()) {
        const QString error = QStringLiteral("%1 at line %2").arg(xml.errorString()).arg(xml.lineNumber());
        // clear() also empties m_error, so the message is stored after it. An error at the very
        // end of the file still discards all rows read before it.
        clear();
        m_error = error;
        return kMalformed;
    }
    return kRead;
}

void CLogBackupReader::readCsv(const std::vector<QStringList>& lines)
{
    clear();
    // Cells in the header order of a backup: time to device type, detail,
    // group to object type, operation.
    static const int kColumnOfCell[] = {0, 1, 2, 3, 4, 5, 9, 6, 7, 8, 10};
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const QStringList& cells = lines[i];
        auto* row = new Glimmet::CTreeViewItem;
        // A short line leaves its remaining columns unset, and cells past the eleventh are
        // ignored. Cell 6 is the detail and goes to column 9, which shifts cells 7 to 9 to columns
        // 6 to 8.
        for (int c = 0; c < cells.size() && c < 11; ++c) {
            // Only main and log types are translated; unlike in readXml, device and object types
            // stay as the file has them.
            const QString text = readable(kColumnOfCell[c], cells[c]);
            row->setText(kColumnOfCell[c], text);
            collect(kColumnOfCell[c], text);
        }
        m_rows.append(row);
    }
}

QList<Glimmet::CTreeViewItem*> CLogBackupReader::takeRows()
{
    QList<Glimmet::CTreeViewItem*> rows;
    // The swap empties m_rows, so a second call returns no rows until something is read again.
    rows.swap(m_rows);
    return rows;
}

std::map<int, QStringList> CLogBackupReader::valueLists() const
{
    std::map<int, QStringList> lists;
    for (int c = kFirstValueColumn; c <= kLastValueColumn; ++c) {
        // Creates the entry before looking for texts, so a column without texts still appears,
        // with an empty list.
        QStringList& list = lists[c];
        const auto it = m_collected.find(c);
        if (it == m_collected.end())
            continue;
        // Ascending by the texts' UTF-8 bytes.
        std::vector<std::pair<QByteArray, QString>> keyed;
        keyed.reserve(static_cast<std::size_t>(it->second.size()));
        for (const QString& text : it->second)
            keyed.emplace_back(text.toUtf8(), text);
        // The set has no order of its own, and comparing the QStrings would go by UTF-16 units.
        // The two differ: U+FF5E comes before U+1F600 here (first bytes EF and F0) but after it in
        // UTF-16 (FF5E against D83D).
        std::sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& k : keyed)
            list << k.second;
    }
    return lists;
}

} // namespace clientframework
