#pragma once

// Waiting on the GUI thread without freezing it.

namespace Glimmet {

// Returns after `milliseconds`, processing the thread's events (and posted
// deferred deletes) meanwhile. A negative time returns at once.
void qWait(int milliseconds);

} // namespace Glimmet
