#pragma once

// Starting another program of the installation without waiting for it.

#include <string>

namespace os {

// Starts `program` (a path) detached from this process, with no arguments
// and `workingFolder` as its working folder. True when the program was
// started; false when it is missing or cannot run.
bool StartDetached(const std::string& program, const std::string& workingFolder);

} // namespace os
