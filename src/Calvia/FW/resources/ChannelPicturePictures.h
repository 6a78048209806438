#pragma once

// Registers the no-picture images of the channel pictures (the thumbnail
// tile and the picture frame's sign), compiled into this library. Repeating
// the call is harmless, from any thread.
void InitChannelPicturePictures();
