#include "src/Calvia/FW/devices/SerialPictures.h"

#include <QtCore/QtGlobal>

void InitSerialPictures()
{
    // A static library's resources are registered only when asked for.
    static const bool done = [] {
        Q_INIT_RESOURCE(SerialPictures);
        return true;
    }();
    Q_UNUSED(done);
}
