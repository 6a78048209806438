#include "src/Calvia/FW/devices/DeviceFramePictures.h"

#include <QtCore/QtGlobal>

void InitDeviceFramePictures()
{
    // A static library's resources are registered only when asked for.
    static const bool done = [] {
        Q_INIT_RESOURCE(DeviceFramePictures);
        return true;
    }();
    Q_UNUSED(done);
}
