#pragma once

// Registers the tile's state-bar icons, the event tip's picture and the
// read-out's thermometer (a static library's resources are registered only
// when asked for).
void InitTilePictures();
