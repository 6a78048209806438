#pragma once

namespace orvo7731 {
class ILocalDataManager;
}

namespace Lantor {

// Starts the library with the client's local-data manager, through which it
// indexes snapshots and recordings and reads the system options. Reference
// counted: every successful call is matched by an UninitLantor. A later
// call keeps the first manager. False for a null manager.
bool InitLantor(orvo7731::ILocalDataManager* manager);
// Ends one start; the last one forgets the manager. False when the library
// was not started.
bool UninitLantor();
// The manager given at the start; null while the library is stopped.
orvo7731::ILocalDataManager* GetLocalDataManager();

} // namespace Lantor
