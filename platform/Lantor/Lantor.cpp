#include "platform/Lantor/Lantor.h"

#include <mutex>

namespace Lantor {
namespace {

std::mutex g_mutex; // guards g_starts and g_manager
int g_starts = 0;
orvo7731::ILocalDataManager* g_manager = nullptr; // not owned: the client keeps it for its lifetime

} // namespace

bool InitLantor(orvo7731::ILocalDataManager* manager)
{
    if (!manager) {
        return false;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_starts++ == 0) {
        g_manager = manager;
    }
    return true;
}

bool UninitLantor()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_starts == 0) {
        return false;
    }
    if (--g_starts == 0) {
        g_manager = nullptr;
    }
    return true;
}

orvo7731::ILocalDataManager* GetLocalDataManager()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_manager;
}

} // namespace Lantor
