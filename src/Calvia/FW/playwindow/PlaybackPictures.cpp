#include "src/Calvia/FW/playwindow/PlaybackPictures.h"

#include <QtCore/QtGlobal>

#include "src/Calvia/FW/playwindow/LiveViewPictures.h"

void InitPlaybackPictures()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(PlaybackPictures);
        return true;
    }();
    Q_UNUSED(done);
    // The entries shared with the live menu (stop, snapshot, record, sound).
    InitLiveViewPictures();
}
