/*
 * Registers the picture resource once; Q_INIT_RESOURCE must stay outside any namespace.
 */
#include "src/Calvia/FW/controlpanel/OptionPictures.h"

#include <QtCore/QtGlobal>

void InitOptionPictures()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(OptionPictures);
        return true;
    }();
    Q_UNUSED(done);
}
