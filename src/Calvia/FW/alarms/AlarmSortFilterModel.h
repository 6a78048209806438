#pragma once

// The alarm list's sort and filter proxy over CAlarmModel; sorting and
// filtering are the toolkit's third-filter proxy's, configured by the tab.

#include <QtCore/QList>
#include <QtCore/QModelIndex>

#include "platform/Glimmet/ThirdSortFilterModel.h"

namespace clientframework {

class AlarmSortFilterModel final : public Glimmet::CThirdSortFilterModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlarmSortFilterModel)

public:
    explicit AlarmSortFilterModel(QObject* parent = nullptr);
    ~AlarmSortFilterModel() override;

    // The first proxy row (column 1) whose alarm has a linked camera, or an
    // invalid index.
    QModelIndex firstLinkedAlarm() const;
    // Every such proxy row (column 1), in proxy order.
    QList<QModelIndex> linkedAlarms() const;
    QList<QModelIndex> getLinkedCameraRows() const { return linkedAlarms(); }
};

} // namespace clientframework
