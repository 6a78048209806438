#pragma once

#include <string>

// The crash-report library. Callers run Merrik_Init first, then set the dump
// folder, the dump options and the largest number of dumps kept, and end with
// Merrik_Uninit. On Linux no dump is ever written; the settings are recorded
// so that a reporter added later finds them.
bool Merrik_Init();
bool Merrik_SetDumpPath(const char* path);
bool Merrik_SetDumpOptions(unsigned int options);
bool Merrik_SetDumpMaxCount(int count);
bool Merrik_Uninit();

namespace Merrik {

// What the library was told, as the last calls left it.
struct Settings {
    bool initialised = false;
    std::string dumpPath;
    unsigned int dumpOptions = 0;
    int dumpMaxCount = 0;
};

Settings currentSettings();

// Test seam: makes the next calls of the named operation fail (ordinal as
// the callers number them: 1 init, 3 dump path, 6 options, 7 max count).
void setFailingOrdinalForTesting(int ordinal);
void resetForTesting();

} // namespace Merrik
