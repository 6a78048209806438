#include "src/Calvia/FW/shell/TitlePictures.h"

#include <QtCore/QtGlobal>

// Q_INIT_RESOURCE names a function of the global namespace.
static void initTitlePictureResource()
{
    Q_INIT_RESOURCE(TitlePictures);
}

namespace clientframework {

void initTitlePictures()
{
    static const bool done = (initTitlePictureResource(), true);
    (void)done;
}

} // namespace clientframework
