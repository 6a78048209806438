/*
 * Numbers record files from 1 with an atomic counter, so concurrent searches never hand out the
 * same id.
 */
#include "platform/Tambrel/PlaybackFile.h"

#include <atomic>

namespace Tambrel {

namespace {
std::atomic<unsigned long long> g_nextFileId { 1 };
} // namespace

CPlaybackFile::CPlaybackFile(std::time_t begin, std::time_t end, std::uint64_t size)
    : m_tBegin(begin)
    , m_tEnd(end)
    , m_uSize(size)
    , m_uId(g_nextFileId++)
{
}

} // namespace Tambrel
