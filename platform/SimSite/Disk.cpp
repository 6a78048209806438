/*
 * Reports a volume's space from one process-wide atomic override when that is zero or more, and
 * from the real drive otherwise. The environment is read at most once, before the override is
 * first used or set.
 */
#include "platform/SimSite/Disk.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/Base/FileUtil.h"

namespace simsite {

namespace {
constexpr std::int64_t kNone = -1;
std::atomic<std::int64_t> g_override{kNone};
std::once_flag g_envOnce;

void readEnvironment()
{
    if (const char* v = std::getenv("ATELON_SIM_FREE_BYTES"))
        g_override.store(std::strtoll(v, nullptr, 10));
}
} // namespace

std::optional<std::uint64_t> freeBytesOverride()
{
    std::call_once(g_envOnce, readEnvironment);
    const std::int64_t v = g_override.load();
    if (v < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(v);
}

void setFreeBytesOverride(std::optional<std::uint64_t> bytes)
{
    // Reading the environment first keeps a later first query from overwriting the value set here.
    std::call_once(g_envOnce, readEnvironment);
    g_override.store(bytes ? static_cast<std::int64_t>(*bytes) : kNone);
}

bool volumeSpace(const std::string& folder, std::uint64_t& totalBytes, std::uint64_t& availableBytes)
{
    if (const auto simulated = freeBytesOverride()) {
        totalBytes = *simulated;
        availableBytes = *simulated;
        return true;
    }
    return Base::DiskDriveUtil::GetLocalDriveSpace(folder, totalBytes, availableBytes) == 0;
}

} // namespace simsite
