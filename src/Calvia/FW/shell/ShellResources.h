#pragma once

namespace clientframework {

// Registers the shell's pictures. The pictures live in a static library, so
// their registration must be asked for before the first picture is read;
// calling it again does nothing.
void initShellResources();

} // namespace clientframework
