#pragma once

// Registers the on-screen PTZ's cursors (a static library's resources are
// registered only when asked for).
void InitPtzCursorPictures();
