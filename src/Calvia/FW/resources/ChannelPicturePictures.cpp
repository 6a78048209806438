#include "src/Calvia/FW/resources/ChannelPicturePictures.h"

#include <QtCore/QtGlobal>

void InitChannelPicturePictures()
{
    // A static library's resources are registered only when asked for.
    static const bool done = [] {
        Q_INIT_RESOURCE(ChannelPicturePictures);
        return true;
    }();
    Q_UNUSED(done);
}
