/*
 * Matches the linked-camera role down column 1 from the top proxy row, so hits come in the current
 * sorted and filtered order.
 */
#include "src/Calvia/FW/alarms/AlarmSortFilterModel.h"

#include "src/Calvia/FW/alarms/AlarmModel.h"

namespace clientframework {

AlarmSortFilterModel::AlarmSortFilterModel(QObject* parent)
    : Glimmet::CThirdSortFilterModel(parent)
{
}

AlarmSortFilterModel::~AlarmSortFilterModel() = default;

QModelIndex AlarmSortFilterModel::firstLinkedAlarm() const
{
    if (rowCount() == 0)
        return QModelIndex();
    // The hit limit of 1 ends the scan at the first match; linkedAlarms passes -1 to collect them
    // all.
    const QModelIndexList hits = match(index(0, 1), AlarmHasLinkedCameraRole, true, 1, Qt::MatchExactly);
    return hits.isEmpty() ? QModelIndex() : hits.first();
}

QList<QModelIndex> AlarmSortFilterModel::linkedAlarms() const
{
    if (rowCount() == 0)
        return {};
    return match(index(0, 1), AlarmHasLinkedCameraRole, true, -1, Qt::MatchExactly);
}

} // namespace clientframework
