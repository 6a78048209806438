/*
 * Fills the table of alarm outputs: the constructor lays out four titled columns, and appendOutput
 * adds one read-only row per output. The operation cell carries the state, the two GUIDs, the
 * picture and the tip under their own roles, so what acts on or paints that cell needs no other
 * column.
 */
#include "src/Calvia/FW/alarms/AlarmControlModel.h"

#include <QtGui/QBrush>
#include <QtGui/QColor>

namespace clientframework {

namespace {
constexpr int kLeftVCentre = Qt::AlignLeft | Qt::AlignVCenter; // 129
} // namespace

CAlarmControlModel::CAlarmControlModel(QObject* parent) : QStandardItemModel(parent)
{
    // The columns must exist first: QStandardItemModel refuses header data for a section it does
    // not have.
    insertColumns(0, kColumnCount);
    const QString headers[] = {tr("Index"), tr("DeviceIO"), tr("IPAddress"), tr("Operation")};
    for (int column = 0; column < kColumnCount; ++column) {
        setHeaderData(column, Qt::Horizontal, headers[column]);
        setHeaderData(column, Qt::Horizontal, kLeftVCentre, Qt::TextAlignmentRole);
    }
}

QString CAlarmControlModel::offPicture()
{
    return QStringLiteral(":/Tool/Images/VideoC/Tool/IOOff.png");
}

QString CAlarmControlModel::onPicture()
{
    return QStringLiteral(":/Tool/Images/VideoC/Tool/IOOn.png");
}

void CAlarmControlModel::appendOutput(const OutputRow& output)
{
    // The number is taken before the row is added: with 3 rows present the new one reads 4.
    auto* index = new QStandardItem(QString::number(rowCount() + 1));
    auto* name = new QStandardItem(output.name);
    auto* address = new QStandardItem(output.address);
    auto* operation = new QStandardItem;
    for (QStandardItem* item : {index, name, address, operation})
        item->setEditable(false);
    address->setData(QStringLiteral("All|") + output.address + QLatin1Char('|')
            + QString::fromStdString(output.deviceGuid),
        kRoleFilterKey);
    operation->setData(output.off ? 1 : 0, kRoleOff);
    operation->setData(QString::fromStdString(output.deviceGuid), kRoleDeviceGuid);
    operation->setData(QString::fromStdString(output.outputGuid), kRoleOutputGuid);
    operation->setData(output.off ? offPicture() : onPicture(), kRoleStatePicture);
    const QString tip = output.off ? tr("Close") : tr("Enable");
    operation->setData(tip, kRoleStateTip);
    operation->setData(tip, Qt::ToolTipRole);
    // Red marks an output that is off, green one that is on.
    if (output.off)
        operation->setData(QColor(255, 0, 0), Qt::BackgroundRole);
    else
        operation->setData(QBrush(QColor(0, 255, 0), Qt::SolidPattern), Qt::BackgroundRole);
    operation->setData(Qt::AlignCenter, Qt::TextAlignmentRole);
    operation->setData(true, kRoleCursor);
    // The model takes ownership of the four items here.
    appendRow({index, name, address, operation});
}

} // namespace clientframework
