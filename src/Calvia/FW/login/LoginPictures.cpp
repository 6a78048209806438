#include "src/Calvia/FW/login/LoginPictures.h"

#include <QtCore/QtGlobal>

void InitLoginPictures()
{
    // A static library's resources are registered only when asked for.
    static const bool done = [] {
        Q_INIT_RESOURCE(LoginPictures);
        return true;
    }();
    Q_UNUSED(done);
}
