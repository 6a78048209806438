#pragma once

// Registers the pictures of the alarm video widget and the alarm pop-up and
// the pop-up's style sheet, compiled into this library. Repeating the call
// is harmless, from any thread.
void InitAlarmViewPictures();
