#pragma once

// The steps of the client's main that need no application object.
namespace clientframework {

// The crash-report set-up; run as an asynchronous task by main.
void InitCrashReport();

// True when the display is at least 1280 by 768.
bool IsDisplayResolutionEnough();
bool IsDisplayResolutionEnough(int width, int height);

// Chooses the high-DPI attribute before the application exists (enabled
// for a large enough display) and records the choice in the client
// settings. Returns the choice.
bool ApplyHighDpiScalingChoice(bool displayEnough);

// Ends left-over client processes of the calling user, never the caller.
void KillClientProcesses();

} // namespace clientframework
