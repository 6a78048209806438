#pragma once

// Registers the pictures of the tile's menu and tool-bar link icons (a
// static library's resources are registered only when asked for).
void InitLiveViewPictures();
