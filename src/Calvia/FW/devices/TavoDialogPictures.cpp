#include "src/Calvia/FW/devices/TavoDialogPictures.h"

#include <QtCore/QtGlobal>

void InitTavoDialogPictures()
{
    // A static library's resources are registered only when asked for.
    static const bool done = [] {
        Q_INIT_RESOURCE(TavoDialogPictures);
        return true;
    }();
    Q_UNUSED(done);
}
