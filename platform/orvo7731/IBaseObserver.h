#pragma once

// Root of the client's observer interfaces. Observers are never deleted
// through it: each one leaves its subject's list in its own destructor.

namespace orvo7731 {

class IBaseObserver {
protected:
    IBaseObserver() = default;
    ~IBaseObserver() = default;
};

} // namespace orvo7731
