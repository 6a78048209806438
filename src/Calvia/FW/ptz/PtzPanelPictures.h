#pragma once

// Registers the pictures of the PTZ panel's direction disc and of its patrol
// and pattern lists (a static library's resources are registered only when
// asked for), with the live-view and playback menu pictures the lists share.
void InitPtzPanelPictures();
