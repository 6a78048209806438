#pragma once

// Logs in without the log-in window, with the user that last logged in on
// this machine. Whether to try is the caller's decision (the system option).

namespace clientframework {

// True when the client is now logged in. Shows nothing; on failure the last
// error of the log-in stays set for the caller, and with nobody remembered
// nothing is sent.
bool autoLogin();

} // namespace clientframework
