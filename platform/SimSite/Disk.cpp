#include "platform/SimSite/Disk.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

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
    std::call_once(g_envOnce, readEnvironment);
    g_override.store(bytes ? static_cast<std::int64_t>(*bytes) : kNone);
}

} // namespace simsite
