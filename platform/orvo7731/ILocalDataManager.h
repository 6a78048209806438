#pragma once

// What the preview library and the play windows are given of the client's
// local data: the picture and video index and the system options. The order
// of the operations is fixed: libraries call them by position.

namespace orvo7731 {

class ILocalFile;
class ISystemConfig;

class ILocalDataManager {
public:
    virtual ~ILocalDataManager() = default;

    virtual ILocalFile* getLocalFile() = 0;
    virtual ISystemConfig* getSystemConfig() = 0;
    // Kept for the position of later operations; does nothing.
    virtual void reserved() {}
};

} // namespace orvo7731
