/*
 * Registers the pictures resource with Qt once, even when several threads ask at the same time.
 */
#include "platform/Dorvane/DevicePictures.h"

#include <QtCore/QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace, hence this global helper.
static void initDevicePicturesResource()
{
    Q_INIT_RESOURCE(DevicePictures);
}

namespace Dorvane {

void InitDevicePictures()
{
    static std::once_flag once;
    std::call_once(once, initDevicePicturesResource);
}

} // namespace Dorvane
