#pragma once

#include <QtCore/QString>

namespace clientframework {

// The translated name of an alarm type (context "QObject"): 1 temperature
// detection, 2 region temperature difference, 3 temperature interval,
// 99 device offline; an empty text for any other type.
QString getAlarmTypeName(int alarmType);

} // namespace clientframework
