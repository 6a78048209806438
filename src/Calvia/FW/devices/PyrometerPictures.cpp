#include "src/Calvia/FW/devices/PyrometerPictures.h"

#include <QtCore/QtGlobal>

void InitPyrometerPictures()
{
    // A static library's resources are registered only when asked for.
    static const bool done = [] {
        Q_INIT_RESOURCE(PyrometerPictures);
        return true;
    }();
    Q_UNUSED(done);
}
