#pragma once

// The screen-lock state of the client, read and set by the application's
// event filters and the lock widgets.

#include <cstdint>

#include "platform/Glimmet/UiSingleton.h"

namespace clientframework {

class COrvoApplicationManager final : public Glimmet::CUiSingleton<COrvoApplicationManager> {
public:
    enum LockState : std::int32_t { kLocked = 0, kUnlocked = 1 };

    COrvoApplicationManager() = default;
    ~COrvoApplicationManager() override = default;
    COrvoApplicationManager(const COrvoApplicationManager&) = delete;
    COrvoApplicationManager& operator=(const COrvoApplicationManager&) = delete;

    // 1 unlocked, 0 locked. Read and written on the GUI thread only.
    std::int32_t getLockState() const { return m_nLockState; }
    void setLockState(const std::int32_t& state) { m_nLockState = state; }

private:
    std::int32_t m_nLockState = kUnlocked;
};

} // namespace clientframework
