#pragma once

// Makes the pictures of the log-in widgets, compiled into this library,
// available under ":/ClientFrameWork/Login/..."; idempotent.
void InitLoginPictures();
