#pragma once

// Registers the pictures of the playback menu and the digital zoom's cursor
// (a static library's resources are registered only when asked for).
void InitPlaybackPictures();
