/*
 * Looks the translation up on each call instead of storing it, so a name follows whichever
 * translator is installed at that moment.
 */
#include "src/Calvia/FW/alarms/AlarmTypeName.h"

#include <QtCore/QObject>

namespace clientframework {

QString getAlarmTypeName(int alarmType)
{
    switch (alarmType) {
    case 1:
        return QObject::tr("TemperatureDetectionAlarm");
    case 2:
        return QObject::tr("RegionTemperatureDifferenceAlarm");
    case 3:
        return QObject::tr("TemperatureIntervalAolXiCcVW");
    case 99:
        return QObject::tr("DeviceOfflineAlarm");
    default:
        return QString();
    }
}

} // namespace clientframework
