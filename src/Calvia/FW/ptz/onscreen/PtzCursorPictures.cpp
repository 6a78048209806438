/*
 * Registers the cursor resources once, however often the function is called.
 */
#include "src/Calvia/FW/ptz/onscreen/PtzCursorPictures.h"

#include <QtCore/QtGlobal>

void InitPtzCursorPictures()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(PtzCursorPictures);
        return true;
    }();
    Q_UNUSED(done);
}
