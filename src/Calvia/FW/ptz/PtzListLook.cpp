/*
 * Turns picture paths into list pixmaps and gives the row colours, of which online and offline
 * follow the skin in force at the call.
 */
#include "src/Calvia/FW/ptz/PtzListLook.h"

#include <QtGui/QIcon>

#include "platform/Glimmet/ColorManager.h"
#include "src/Calvia/FW/ptz/PtzPanelPictures.h"

namespace OrvoPlayWindow {

QPixmap ptzMenuPixmap(const char* path)
{
    // Registers the resources before the path is looked up.
    InitPtzPanelPictures();
    return QIcon(QLatin1String(path)).pixmap(24, 24, QIcon::Normal);
}

QColor ptzOnlineColor()
{
    return QColor(Glimmet::CColorManager::Instance()->getModelOnlineColor(Glimmet::getSkinType()));
}

QColor ptzOfflineColor()
{
    return QColor(Glimmet::CColorManager::Instance()->getModelOfflineColor(Glimmet::getSkinType()));
}

QColor ptzPlayingColor()
{
    return QColor(245, 37, 44);
}

} // namespace OrvoPlayWindow
