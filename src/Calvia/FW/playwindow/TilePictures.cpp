/*
 * Registers the compiled-in tile pictures once, however often it is called.
 */
#include "src/Calvia/FW/playwindow/TilePictures.h"

#include <QtCore/QtGlobal>

void InitTilePictures()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(TilePictures);
        return true;
    }();
    Q_UNUSED(done);
}
