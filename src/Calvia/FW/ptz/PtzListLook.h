#pragma once

// What the PTZ panel's lists share: their operation pictures and the row
// colours of the skin.

#include <QtGui/QColor>
#include <QtGui/QPixmap>

namespace OrvoPlayWindow {

// A 24 by 24 picture (of the PTZ panel's picture set), in normal mode.
QPixmap ptzMenuPixmap(const char* path);
// Row texts of objects that are there (a configured patrol, a set preset)
// and of those that are not, in the current skin; and the text of the row
// being called.
QColor ptzOnlineColor();
QColor ptzOfflineColor();
QColor ptzPlayingColor();

} // namespace OrvoPlayWindow
