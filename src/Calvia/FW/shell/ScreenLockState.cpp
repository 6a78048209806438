/*
 * Keeps one process-wide lock state in an atomic, so threads can read and set it without a mutex.
 */
#include "src/Calvia/FW/shell/ScreenLockState.h"

#include <atomic>

namespace clientframework {

namespace {

std::atomic<int> g_lockState{kScreenUnlocked};

} // namespace

int ScreenLockState()
{
    return g_lockState.load();
}

void SetScreenLockState(int state)
{
    g_lockState.store(state);
}

} // namespace clientframework
