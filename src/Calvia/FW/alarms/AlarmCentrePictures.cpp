#include "src/Calvia/FW/alarms/AlarmCentrePictures.h"

#include <QtCore/QtGlobal>

void InitAlarmCentrePictures()
{
    // A static library's resources are registered only when asked for.
    static const bool done = [] {
        Q_INIT_RESOURCE(AlarmCentrePictures);
        return true;
    }();
    Q_UNUSED(done);
}
