#include "src/Calvia/FW/logical/LocalFileHolder.h"

#include <atomic>
#include <mutex>

#include "src/Calvia/FW/logical/LocalFile.h"

namespace clientframework {
namespace {

std::mutex g_holderMutex; // guards the making of the holder
std::atomic<CLocalFileHolder*> g_holder{nullptr};

// Deletes the holder, and with it the local-file object, at program exit.
struct HolderReleaser {
    ~HolderReleaser() { delete g_holder.exchange(nullptr); }
};

} // namespace

CLocalFileHolder::CLocalFileHolder() : m_localFile(new CLocalFile()) {}

CLocalFileHolder::~CLocalFileHolder()
{
    delete m_localFile;
}

CLocalFileHolder& CLocalFileHolder::getInstance()
{
    CLocalFileHolder* holder = g_holder.load(std::memory_order_acquire);
    if (holder) {
        return *holder;
    }
    std::lock_guard<std::mutex> lock(g_holderMutex);
    holder = g_holder.load(std::memory_order_relaxed);
    if (!holder) {
        static HolderReleaser releaser;
        holder = new CLocalFileHolder();
        g_holder.store(holder, std::memory_order_release);
    }
    return *holder;
}

} // namespace clientframework
