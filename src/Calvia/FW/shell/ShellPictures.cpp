#include "src/Calvia/FW/shell/ShellPictures.h"

#include <QtCore/QtGlobal>

void InitShellPictures()
{
    // A static library's resources are registered only when asked for.
    static const bool done = [] {
        Q_INIT_RESOURCE(ShellPictures);
        return true;
    }();
    Q_UNUSED(done);
}
