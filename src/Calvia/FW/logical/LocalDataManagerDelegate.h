#pragma once

#include "platform/orvo7731/ILocalDataManager.h"

namespace clientframework {

// What the preview library and the play windows get of the client's local
// data: the one local-file object and the system options. Made once at
// start-up and kept for the life of the program.
class CLocalDataManagerDelegate final : public orvo7731::ILocalDataManager {
public:
    CLocalDataManagerDelegate() = default;

    // The object of CLocalFileHolder.
    orvo7731::ILocalFile* getLocalFile() override;
    // The system options of the configuration holder.
    orvo7731::ISystemConfig* getSystemConfig() override;
};

} // namespace clientframework
