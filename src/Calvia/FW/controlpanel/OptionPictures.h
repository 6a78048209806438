#pragma once

// Registers the pictures of the first-use guides and of the local
// configuration page (a static library's resources are registered only when
// asked for); later calls do nothing.
void InitOptionPictures();
