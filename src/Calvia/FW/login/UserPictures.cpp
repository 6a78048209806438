#include "src/Calvia/FW/login/UserPictures.h"

#include <QtCore/QtGlobal>

void InitUserPictures()
{
    // A static library's resources are registered only when asked for.
    static const bool done = [] {
        Q_INIT_RESOURCE(UserPictures);
        return true;
    }();
    Q_UNUSED(done);
}
