/*
 * Registers the linked-in picture resource once, however often it is called.
 */
#include "src/Calvia/FW/playwindow/LiveViewPictures.h"

#include <QtCore/QtGlobal>

void InitLiveViewPictures()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(LiveViewPictures);
        return true;
    }();
    Q_UNUSED(done);
}
