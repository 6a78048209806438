#include "src/Calvia/FW/ptz/PtzPanelPictures.h"

#include <QtCore/QtGlobal>

#include "src/Calvia/FW/playwindow/LiveViewPictures.h"
#include "src/Calvia/FW/playwindow/PlaybackPictures.h"

// Outside every namespace: Q_INIT_RESOURCE names a global function.
static void initPtzPanelResource()
{
    Q_INIT_RESOURCE(PtzPanelPictures);
}

void InitPtzPanelPictures()
{
    static const bool done = [] {
        initPtzPanelResource();
        // Stop, record, stop recording and pause are the menus' pictures.
        InitLiveViewPictures();
        InitPlaybackPictures();
        return true;
    }();
    Q_UNUSED(done);
}
