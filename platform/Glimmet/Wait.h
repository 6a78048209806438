#pragma once

// Waiting on the GUI thread without freezing it.

#include <functional>

namespace Glimmet {

// Returns after `milliseconds`, processing the thread's events (and posted
// deferred deletes) meanwhile. A negative time returns at once.
void qWait(int milliseconds);

// Replaces what qWait does (tests make long waits return at once and count
// them); an empty function restores the real wait. Set it before the code
// under test runs and reset it after: qWait reads it without a lock.
using WaitFunctionForTesting = std::function<void(int milliseconds)>;
void SetWaitFunctionForTesting(WaitFunctionForTesting wait);

} // namespace Glimmet
