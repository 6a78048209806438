#include "src/Calvia/FW/resources/ImportPictures.h"

#include <QtCore/QtGlobal>

void InitImportPictures()
{
    // A static library's resources are registered only when asked for.
    static const bool done = [] {
        Q_INIT_RESOURCE(ImportPictures);
        return true;
    }();
    Q_UNUSED(done);
}
