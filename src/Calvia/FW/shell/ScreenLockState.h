#pragma once

// The process-wide lock state of the client as the lock surfaces see it:
// kept by the application manager.

namespace clientframework {

constexpr int kScreenLocked = 0;
constexpr int kScreenUnlocked = 1;

int ScreenLockState();
void SetScreenLockState(int state);

} // namespace clientframework
