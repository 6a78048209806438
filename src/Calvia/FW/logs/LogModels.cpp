/*
 * Fills the log tables and filters their rows. setEventLogs and setLogs turn records into tree
 * items, one text per column in header order, and put them in place of the earlier rows;
 * CClientLogModel also takes finished rows through setItems and marks its filterable columns with
 * header pictures. CClientLogFilterProxyModel decides row by row over its source model, by the
 * text or the value list, whichever was set last.
 */
#include "src/Calvia/FW/logs/LogModels.h"

#include <QtGui/QPixmap>

#include "platform/Glimmet/ItemDataRole.h"
#include "src/Calvia/FW/logs/LogTexts.h"

namespace clientframework {

namespace {

constexpr int kHeaderAlignment = Qt::AlignLeft | Qt::AlignVCenter; // 129

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

void setHeaders(Glimmet::CTreeViewModel& model, const QStringList& texts)
{
    model.setColumnCount(texts.size());
    for (int c = 0; c < texts.size(); ++c) {
        model.setHeaderData(c, Qt::Horizontal, texts[c], Qt::DisplayRole);
        model.setHeaderData(c, Qt::Horizontal, kHeaderAlignment, Qt::TextAlignmentRole);
    }
    model.setHeaderData(0, Qt::Horizontal, true, Glimmet::HeaderAlwaysShownRole);
}

// The header pictures go in as their resource paths, which the toolkit's
// header draws as it draws a pixmap.
const char* const kNoFilterIcon = ":/Glimmet/Tree/Images/Tree/NoFilter.svg";
const char* const kFilterIcon = ":/Glimmet/Tree/Images/Tree/filter.svg";

} // namespace

EventLogModel::EventLogModel(QObject* parent) : Glimmet::CTreeViewModel(parent)
{
    setHeaders(*this, {tr("Index"), tr("OperationTime"), tr("Type"), tr("DetailedDescriptionName"),
                          tr("ObjectName"), tr("ChannelNumber100Name"), tr("Local/remoteUserMsg"),
                          tr("RemoteHostAddressName")});
}

void EventLogModel::setEventLogs(const std::vector<EventLogRecord>& records, int pageNo, int pageSize)
{
    clear();
    QList<Glimmet::CTreeViewItem*> rows;
    // Numbers run on across pages, with pages counted from 1: page 3 at 20 rows starts from 40, so
    // its first row shows 41. The cast comes before the multiplication so that the product is not
    // limited to int.
    qint64 number = static_cast<qint64>(pageSize) * (pageNo - 1);
    for (const EventLogRecord& r : records) {
        auto* item = new Glimmet::CTreeViewItem;
        item->setText(0, QString::number(++number));
        const std::string* texts[]
            = { &r.time, &r.majorTypeName, &r.minorTypeName, &r.objectName, &r.localId, &r.userName, &r.ipAddress };
        // Column 0 holds the number, so text c goes to column c + 1; the array must keep the order
        // of the headers.
        for (int c = 0; c < 7; ++c)
            item->setText(c + 1, fromUtf8(*texts[c]));
        rows.append(item);
    }
    insertItems(0, rows);
}

CClientLogModel::CClientLogModel(QObject* parent) : Glimmet::CTreeViewModel(parent)
{
    setHeaders(*this, {tr("OperationTime"), tr("UserName"), tr("LogType"), tr("LogDescription"), tr("DeviceName"),
                          tr("DeviceType"), tr("GroupName"), tr("ObjectName"), tr("ObjectType"), tr("DetailInfo"),
                          tr("Operation")});
    setHeaderData(0, Qt::Horizontal, true, Glimmet::HeaderFixedRole);
}

QString CClientLogModel::previewPicture()
{
    return QStringLiteral(":/Glimmet/Icon/Images/Icon/Preview.png");
}

void CClientLogModel::setLogs(const std::vector<protocol::LogData>& logs)
{
    QList<Glimmet::CTreeViewItem*> rows;
    rows.reserve(static_cast<int>(logs.size()));
    // Loaded once and shared by the rows, as copies of a QPixmap share their data.
    const QPixmap preview(previewPicture());
    for (const protocol::LogData& service : logs) {
        // The pointers below aim into this converted copy, which lives until the end of the loop
        // pass; the items get strings of their own.
        const protocol::LogData log = CLogTexts::readable(service);
        auto* item = new Glimmet::CTreeViewItem;
        const std::string* texts[] = {&log.time, &log.userName, &log.mainType, &log.logType, &log.deviceName,
            &log.deviceCategory, &log.groupName, &log.elementName, &log.elementType, &log.detailInfo};
        // The array needs one entry for each column before kOperation, so a column added there
        // needs a text as well as a header.
        for (int c = 0; c < kOperation; ++c)
            item->setText(c, fromUtf8(*texts[c]));
        // A picture takes precedence: with both ids present only the picture's is stored. With
        // neither, the operation cell gets no icon.
        if (!log.pictureFileGUID.empty()) {
            item->setData(kOperation, Glimmet::OperationIcon1Role, preview);
            item->setData(kOperation, Glimmet::PictureGuidRole, fromUtf8(log.pictureFileGUID));
        } else if (!log.videoFileGUID.empty()) {
            item->setData(kOperation, Glimmet::OperationIcon1Role, preview);
            item->setData(kOperation, Glimmet::ClipGuidRole, fromUtf8(log.videoFileGUID));
        }
        rows.append(item);
    }
    setItems(rows);
}

void CClientLogModel::setItems(const QList<Glimmet::CTreeViewItem*>& items)
{
    clear();
    insertItems(0, items);
}

void CClientLogModel::showFilterIcons()
{
    // Sets every filterable column back to the unfiltered picture, so marks made by
    // setColumnFiltered must be made again afterwards.
    for (int c = kUserName; c <= kDetail; ++c)
        setHeaderData(c, Qt::Horizontal, QString::fromLatin1(kNoFilterIcon), Glimmet::HeaderPixmapRole);
}

void CClientLogModel::hideFilterIcons()
{
    // An empty pixmap under the same role replaces the path.
    for (int c = kUserName; c <= kDetail; ++c)
        setHeaderData(c, Qt::Horizontal, QPixmap(), Glimmet::HeaderPixmapRole);
}

void CClientLogModel::setColumnFiltered(int column, bool filtered)
{
    // Columns outside this range carry no filter picture, so a call for them changes nothing.
    if (column < kUserName || column > kDetail)
        return;
    setHeaderData(column, Qt::Horizontal, QString::fromLatin1(filtered ? kFilterIcon : kNoFilterIcon),
        Glimmet::HeaderPixmapRole);
}

CClientLogFilterProxyModel::CClientLogFilterProxyModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    // Changed source cells do not by themselves re-sort or re-filter the view; the two setters
    // below apply a new condition through invalidateFilter.
    setDynamicSortFilter(false);
}

void CClientLogFilterProxyModel::setTextFilter(const QString& text)
{
    // Text and mode are stored first, because the base class setters below can already run the
    // filter.
    m_text = text;
    m_mode = 1;
    setFilterKeyColumn(-1);
    setFilterRole(Qt::DisplayRole);
    invalidateFilter();
}

void CClientLogFilterProxyModel::setValueFilter(int column, const QStringList& values)
{
    // Replaces a text filter rather than narrowing it, since filterAcceptsRow follows a single
    // mode.
    m_valueColumn = column;
    m_values = values;
    m_mode = 0;
    setFilterKeyColumn(-1);
    setFilterRole(Qt::DisplayRole);
    invalidateFilter();
}

bool CClientLogFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QAbstractItemModel* source = sourceModel();
    if (!source)
        return true;
    // The key column of a QSortFilterProxyModel starts at 0 and both setters make it -1, so this
    // branch serves a proxy with no filter set yet. It shows the rows whose first cell has no key,
    // or an empty one, under FilterKeyRole.
    if (filterKeyColumn() != -1) {
        const QVariant key = source->index(sourceRow, 0, sourceParent).data(Glimmet::FilterKeyRole);
        return !key.isValid() || key.toString().isEmpty();
    }
    if (m_mode == 1) {
        if (m_text.isEmpty())
            return true;
        // One matching cell in any column is enough, and case does not count: "adm" finds "Admin".
        for (int c = 0; c < source->columnCount(sourceParent); ++c)
            if (source->index(sourceRow, c, sourceParent).data().toString().contains(m_text, Qt::CaseInsensitive))
                return true;
        return false;
    }
    // A negative column means no value filter, so every row is shown.
    if (m_valueColumn < 0)
        return true;
    // The whole text must match, case included: "Door" does not let "Door 1" through. An empty
    // list hides every row.
    return m_values.contains(source->index(sourceRow, m_valueColumn, sourceParent).data().toString());
}

} // namespace clientframework
