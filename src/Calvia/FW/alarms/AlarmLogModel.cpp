/*
 * Turns alarm log records into rows of eight columns and copies rows for the export. In
 * appendAlarmLogs() each record passes through fillRow(), which writes its texts and roles, and
 * then gets its row number. The check state is kept under kCheckRole, and data() and setData() map
 * Qt::CheckStateRole onto it, so a tick made in a view can be read later by
 * createCheckedAlarmLogModel(). That function hands the ticked rows to copyAlarmLogRow().
 */
#include "src/Calvia/FW/alarms/AlarmLogModel.h"

#include <QtCore/QDateTime>

#include "src/Calvia/FW/alarms/AlarmDetailText.h"
#include "src/Calvia/FW/alarms/AlarmTypeName.h"

namespace clientframework {

namespace {

constexpr int kLeftCentred = Qt::AlignLeft | Qt::AlignVCenter; // 129
// Header roles of the toolkit's header view: check box shown, fixed and
// not movable sections.
constexpr int kHeaderCheckBoxRole = 386;
constexpr int kHeaderFixedRole = 389;
constexpr int kHeaderNoMoveRole = 390;
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QString utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

} // namespace

CAlarmLogModel::CAlarmLogModel(QObject* parent, int kind)
    : Glimmet::CTreeViewModel(parent)
    , m_kind(kind)
{
    initHeader();
}

void CAlarmLogModel::initHeader()
{
    setColumnCount(kColumnCount);
    setHeaderData(0, Qt::Horizontal, 0, Qt::CheckStateRole);
    for (int role : { kHeaderCheckBoxRole, kHeaderFixedRole, kHeaderNoMoveRole })
        setHeaderData(0, Qt::Horizontal, true, role);
    const QString titles[] = { tr("Index"), tr("DeviceName"), tr("EventType"), tr("EventTime"), tr("GroupName"),
        tr("ObjectName"), tr("EventDetail") };
    // Column 0 holds the check box and gets no title, so titles[0] belongs to column 1 and
    // titles[6] to column 7.
    for (int c = 1; c < kColumnCount; ++c) {
        setHeaderData(c, Qt::Horizontal, titles[c - 1], Qt::DisplayRole);
        setHeaderData(c, Qt::Horizontal, kLeftCentred, Qt::TextAlignmentRole);
    }
    setHeaderData(1, Qt::Horizontal, true, kHeaderFixedRole);
}

// Parsing and writing back with the same format serves as a check: a text with a T between date
// and time, or one naming a 30th of February, gives an empty string.
QString CAlarmLogModel::formatAlarmTime(const QString& time)
{
    const QDateTime parsed = QDateTime::fromString(time, kTimeFormat);
    return parsed.isValid() ? parsed.toString(kTimeFormat) : QString();
}

// Column 1 gets roles but no text, since a record does not know its position in the result.
void CAlarmLogModel::fillRow(Glimmet::CTreeViewItem& item, const protocol::AlarmLogData& data)
{
    const protocol::Common& c = data.common;
    const QString typeName = getAlarmTypeName(c.eventType);
    const QString time = formatAlarmTime(utf8(c.occurTime));
    item.setData(0, kCheckRole, static_cast<int>(Qt::Unchecked));
    item.setData(1, kGuidRole, utf8(c.guid));
    item.setData(1, kPicUrlRole, utf8(c.picUrl));
    item.setData(1, kObjectNameRole, utf8(c.objectName));
    item.setData(1, kTypeNameRole, typeName);
    item.setData(1, kTimeRole, time);
    const QString detail = CAlarmDetailText::display(c.detailInfo);
    item.setData(1, kDetailRole, detail);
    item.setText(2, utf8(c.devName));
    item.setText(3, typeName);
    item.setText(4, time);
    item.setText(5, utf8(c.groupName));
    item.setText(6, utf8(c.objectName));
    item.setText(7, detail);
}

void CAlarmLogModel::setAlarmLogs(const protocol::AlarmLogResponse& response)
{
    clear();
    appendAlarmLogs(response);
}

void CAlarmLogModel::appendAlarmLogs(const protocol::AlarmLogResponse& response)
{
    // Numbered in 64 bits: a page far out must not wrap into negative numbers.
    qint64 number = static_cast<qint64>(response.pageNo - 1) * response.pageSize;
    QList<Glimmet::CTreeViewItem*> rows;
    rows.reserve(static_cast<int>(response.alarmLogDataList.size()));
    for (const protocol::AlarmLogData& data : response.alarmLogDataList) {
        auto* item = new Glimmet::CTreeViewItem;
        fillRow(*item, data);
        // The increment comes before the use: page 3 with 20 rows a page starts at 40, so its
        // first row is numbered 41.
        item->setText(1, QString::number(++number));
        rows.append(item);
    }
    insertItems(rowCount(), rows);
}

// Falls through to the base class when an item has no value under kCheckRole, as in the rows made
// by copyAlarmLogRow().
QVariant CAlarmLogModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::CheckStateRole) {
        const QVariant check = Glimmet::CTreeViewModel::data(index, kCheckRole);
        if (check.isValid())
            return check;
    }
    return Glimmet::CTreeViewModel::data(index, role);
}

bool CAlarmLogModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole && role != kCheckRole)
        return Glimmet::CTreeViewModel::setData(index, value, role);
    if (!Glimmet::CTreeViewModel::setData(index, value, kCheckRole))
        return false;
    // The value is stored under kCheckRole, but views ask for Qt::CheckStateRole, so the change is
    // announced under that role too.
    emit dataChanged(index, index, { Qt::CheckStateRole });
    return true;
}

Qt::ItemFlags CAlarmLogModel::flags(const QModelIndex& index) const
{
    return Glimmet::CTreeViewModel::flags(index) | Qt::ItemIsUserCheckable;
}

std::shared_ptr<CAlarmLogModel> createCheckedAlarmLogModel(const QAbstractItemModel* source)
{
    auto target = std::make_shared<CAlarmLogModel>(nullptr, 1);
    if (!source)
        return target;
    for (int r = 0; r < source->rowCount(); ++r) {
        // A row without a check state reads as 0 (Qt::Unchecked) and is left out; so is a partly
        // checked row (1), as only 2 counts.
        if (source->index(r, 0).data(CAlarmLogModel::kCheckRole).toUInt() == Qt::Checked)
            copyAlarmLogRow(source, target, r);
    }
    return target;
}

void copyAlarmLogRow(const QAbstractItemModel* source, const std::shared_ptr<CAlarmLogModel>& target, int row)
{
    if (!source || !target)
        return;
    auto* item = new Glimmet::CTreeViewItem;
    // Starts at column 1, which copies the number as shown in the results: if only row 7 is
    // ticked, the copy's single row still reads 7.
    for (int c = 1; c < source->columnCount(); ++c)
        item->setText(c, source->index(row, c).data(Qt::DisplayRole).toString());
    const QModelIndex first = source->index(row, 1);
    item->setData(1, CAlarmLogModel::kGuidRole, first.data(CAlarmLogModel::kGuidRole));
    item->setData(1, CAlarmLogModel::kPicUrlRole, first.data(CAlarmLogModel::kPicUrlRole));
    target->appendRow(item);
}

} // namespace clientframework
