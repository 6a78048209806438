/*
 * Each function registers one compiled-in picture set with Qt's resource system; the initialiser
 * of its function-local static runs on the first call, and later calls find it done.
 */
#include "src/Calvia/FW/resources/GroupPictures.h"

#include <QtCore/QtGlobal>

void InitGroupPictures()
{
    // A static library's resources are registered only when asked for.
    static const bool done = [] {
        Q_INIT_RESOURCE(GroupPictures);
        return true;
    }();
    Q_UNUSED(done);
}

void InitMaintainPictures()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(MaintainPictures);
        return true;
    }();
    Q_UNUSED(done);
}

void InitThumbnailPictures()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(ThumbnailPictures);
        return true;
    }();
    Q_UNUSED(done);
}
