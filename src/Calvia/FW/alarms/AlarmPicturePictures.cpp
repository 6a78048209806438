#include "src/Calvia/FW/alarms/AlarmPicturePictures.h"

#include <QtCore/QtGlobal>

void InitAlarmPicturePictures()
{
    // A static library's resources are registered only when asked for.
    static const bool done = [] {
        Q_INIT_RESOURCE(AlarmPicturePictures);
        return true;
    }();
    Q_UNUSED(done);
}
