#pragma once

#include "platform/Sirrow/PlayBase.h"

namespace Sirrow {

// A live stream of a simulated camera: its picture is the camera's scene at
// the site clock's current second, drawn through a fixed palette.
class CPlayRealStream final : public CPlayBase {
public:
    CPlayRealStream(bool decode, bool display);

    bool Snapshot(const SnapshotParam& param, int option) override;

private:
    bool m_decode;
    bool m_display;
};

} // namespace Sirrow
