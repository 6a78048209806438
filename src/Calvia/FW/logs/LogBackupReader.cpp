#include "src/Calvia/FW/logs/LogBackupReader.h"

#include <algorithm>
#include <utility>

#include <QtCore/QIODevice>
#include <QtCore/QXmlStreamReader>

#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Glimmet/TreeViewModel.h"
#include "src/Calvia/FW/logs/LogTexts.h"

namespace clientframework {

namespace {

constexpr int kFirstValueColumn = 1;
constexpr int kLastValueColumn = 8;
constexpr int kSectionColumn = 2;
constexpr int kLogTypeColumn = 3;
constexpr int kOperationColumn = 10;
constexpr int kDropped = -1;

bool isSection(const QStringRef& name)
{
    return name == QLatin1String("AlarmLog") || name == QLatin1String("OperationLog") ||
           name == QLatin1String("SystemLog");
}

// A field element's column; -2 for any other element. A document of the
// first form held the log type in "LogType" and repeated "Detail" in
// "LogDescription" (kDropped); later ones keep the main type in "LogType"
// and the log type in "LogDescription".
int columnOf(const QStringRef& name, bool firstForm)
{
    static const struct {
        const char* name;
        int column;
    } kFields[] = {
        { "OperationTime", 0 },
        { "UserName", 1 },
        { "ServerName", 4 },
        { "ServerType", 5 },
        { "GroupName", 6 },
        { "ObjectName", 7 },
        { "ObjectType", 8 },
        { "Detail", 9 },
    };
    if (name == QLatin1String("LogType"))
        return firstForm ? kLogTypeColumn : kSectionColumn;
    if (name == QLatin1String("LogDescription"))
        return firstForm ? kDropped : kLogTypeColumn;
    for (const auto& f : kFields)
        if (name == QLatin1String(f.name))
            return f.column;
    return -2;
}

// The texts of a backup in the language in use: type names written in
// either language (or a type's number) read as the client's words.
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
    qDeleteAll(m_rows);
    m_rows.clear();
    m_collected.clear();
    m_error.clear();
}

void CLogBackupReader::collect(int column, const QString& text)
{
    if (column >= kFirstValueColumn && column <= kLastValueColumn)
        m_collected[column].insert(text);
}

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
    QString section;
    Glimmet::CTreeViewItem* row = nullptr;
    bool firstForm = true;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("LogTypes")) {
            firstForm = xml.attributes().value(QLatin1String("Version")).toInt() < 2;
            continue;
        }
        if (name == QLatin1String("OperationLog") || name == QLatin1String("SystemLog")) {
            section = name == QLatin1String("SystemLog") ? m_systemText : m_operationText;
            continue;
        }
        if (name == QLatin1String("Log")) {
            row = new Glimmet::CTreeViewItem;
            m_rows.append(row);
            if (!section.isEmpty()) {
                row->setText(kSectionColumn, section);
                collect(kSectionColumn, section);
            }
            continue;
        }
        if (name == QLatin1String("Operation")) {
            if (!row)
                continue;
            const QXmlStreamAttributes attributes = xml.attributes();
            const QString pixmap = attributes.value(QLatin1String("Pixmap")).toString();
            if (!pixmap.isEmpty()) {
                row->setData(kOperationColumn, Glimmet::PixmapFileRole, pixmap);
                row->setData(kOperationColumn, Glimmet::ClipGuidRole,
                    attributes.value(QLatin1String("ClipFileID")).toString());
                row->setData(kOperationColumn, Glimmet::PictureGuidRole,
                    attributes.value(QLatin1String("CaptureID")).toString());
            }
            continue;
        }
        const int column = columnOf(name, firstForm);
        if (column == -2)
            continue;
        if (!row) {
            clear();
            return kFieldBeforeRecord;
        }
        const QString text = readable(column, xml.readElementText(QXmlStreamReader::SkipChildElements));
        if (column == kDropped)
            continue;
        row->setText(column, text);
        collect(column, text);
    }
    if (xml.hasError()) {
        const QString error = QStringLiteral("%1 at line %2").arg(xml.errorString()).arg(xml.lineNumber());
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
        for (int c = 0; c < cells.size() && c < 11; ++c) {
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
    rows.swap(m_rows);
    return rows;
}

std::map<int, QStringList> CLogBackupReader::valueLists() const
{
    std::map<int, QStringList> lists;
    for (int c = kFirstValueColumn; c <= kLastValueColumn; ++c) {
        QStringList& list = lists[c];
        const auto it = m_collected.find(c);
        if (it == m_collected.end())
            continue;
        // Ascending by the texts' UTF-8 bytes.
        std::vector<std::pair<QByteArray, QString>> keyed;
        keyed.reserve(static_cast<std::size_t>(it->second.size()));
        for (const QString& text : it->second)
            keyed.emplace_back(text.toUtf8(), text);
        std::sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& k : keyed)
            list << k.second;
    }
    return lists;
}

} // namespace clientframework
