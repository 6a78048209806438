/*
 * Registers the resource on the first call only, at global scope because Q_INIT_RESOURCE cannot be
 * used inside a namespace.
 */
#include "src/Calvia/FW/alarms/AlarmViewPictures.h"

#include <QtCore/QtGlobal>

void InitAlarmViewPictures()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(AlarmViewPictures);
        return true;
    }();
    Q_UNUSED(done);
}
