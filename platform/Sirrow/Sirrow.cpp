/*
 * Keeps a mutex-guarded count of library starts; stops lower it but never below zero, so surplus
 * stops cannot cancel a later start.
 */
#include "platform/Sirrow/Sirrow.h"

#include <mutex>

namespace Sirrow {

namespace {
std::mutex g_mutex; // guards g_starts
int g_starts = 0;
} // namespace

bool InitSirrow()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_starts;
    return true;
}

void UninitSirrow()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_starts > 0) {
        --g_starts;
    }
}

int startCountForTesting()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_starts;
}

} // namespace Sirrow
