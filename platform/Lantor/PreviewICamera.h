#pragma once

#include "platform/Lantor/BasePreview.h"

namespace orvo7731 {
class ICamera;
} // namespace orvo7731

namespace Lantor {

// A preview of one camera: which camera (SetParam) and its stream on a
// surface (the CBasePreview operations). One per tile; made and used on the
// GUI thread.
class CPreviewICamera final : public CBasePreview {
public:
    CPreviewICamera() = default;
    ~CPreviewICamera() override = default;

    // The camera used by the next StartPreview; null forgets it. The camera
    // is not owned and must outlive its use here.
    void SetParam(orvo7731::ICamera* camera);
    // The camera set last, or null.
    orvo7731::ICamera* GetPreviewCamera() const override;

protected:
    bool GetTarget(Target& target) const override;

private:
    orvo7731::ICamera* m_pCamera = nullptr;
};

} // namespace Lantor
