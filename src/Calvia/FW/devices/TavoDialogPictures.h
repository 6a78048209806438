#pragma once

// Registers the pictures of the discovery dialogs (strength bars, tip and
// copy icons), compiled into this library. Repeating the call is harmless.
void InitTavoDialogPictures();
