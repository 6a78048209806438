#pragma once

// Registers the pictures of the alarm picture panel and panes (the
// no-picture and failure signs, the save button), compiled into this
// library. Repeating the call is harmless, from any thread.
void InitAlarmPicturePictures();
