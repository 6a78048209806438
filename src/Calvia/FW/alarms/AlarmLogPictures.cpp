#include "src/Calvia/FW/alarms/AlarmLogPictures.h"

#include <QtCore/QtGlobal>

void InitAlarmLogPictures()
{
    // A static library's resources are registered only when asked for.
    static const bool done = [] {
        Q_INIT_RESOURCE(AlarmLogPictures);
        Q_INIT_RESOURCE(EventLogPictures);
        return true;
    }();
    Q_UNUSED(done);
}
