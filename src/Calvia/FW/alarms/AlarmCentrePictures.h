#pragma once

// Registers the pictures of the alarm centre tab, the arming window and the
// alarm output window, compiled into this library. Repeating the call is
// harmless, from any thread.
void InitAlarmCentrePictures();
