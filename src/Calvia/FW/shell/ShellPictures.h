#pragma once

// Makes the pictures of the shell's small dialogs, compiled into this
// library, available under ":/ClientFramework/System/..."; idempotent.
void InitShellPictures();
