#pragma once

// Registers the pictures of the alarm log and device event log pages and
// of the alarm centre's side menu, compiled into this library. Repeating the call is harmless,
// from any thread.
void InitAlarmLogPictures();
