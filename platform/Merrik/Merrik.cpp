/*
 * Records crash-report settings in one process-wide structure guarded by g_mutex. The setters
 * refuse until Merrik_Init has run and again after Merrik_Uninit, and a test can make one chosen
 * operation fail by its ordinal.
 */
#include "platform/Merrik/Merrik.h"

#include <mutex>

namespace {

constexpr int kOrdinalInit = 1;
constexpr int kOrdinalDumpPath = 3;
constexpr int kOrdinalDumpOptions = 6;
constexpr int kOrdinalDumpMaxCount = 7;

std::mutex g_mutex; // guards g_settings and g_failing
Merrik::Settings g_settings;
// Zero matches no ordinal, so nothing is made to fail.
int g_failing = 0;

} // namespace

bool Merrik_Init()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_failing == kOrdinalInit)
        return false;
    g_settings.initialised = true;
    return true;
}

bool Merrik_SetDumpPath(const char* path)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // The null test must precede the look at the first character.
    if (!g_settings.initialised || !path || !*path || g_failing == kOrdinalDumpPath)
        return false;
    g_settings.dumpPath = path;
    return true;
}

bool Merrik_SetDumpOptions(unsigned int options)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_settings.initialised || g_failing == kOrdinalDumpOptions)
        return false;
    g_settings.dumpOptions = options;
    return true;
}

bool Merrik_SetDumpMaxCount(int count)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Zero is accepted; negative counts are refused.
    if (!g_settings.initialised || count < 0 || g_failing == kOrdinalDumpMaxCount)
        return false;
    g_settings.dumpMaxCount = count;
    return true;
}

bool Merrik_Uninit()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const bool was = g_settings.initialised;
    // Only the flag is cleared, so earlier settings survive into the next start.
    g_settings.initialised = false;
    return was;
}

namespace Merrik {

Settings currentSettings()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Returns a copy, which the caller can read without the lock.
    return g_settings;
}

void setFailingOrdinalForTesting(int ordinal)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_failing = ordinal;
}

void resetForTesting()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_settings = Settings();
    g_failing = 0;
}

} // namespace Merrik
