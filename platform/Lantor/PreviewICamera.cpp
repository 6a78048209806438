/*
 * Remembers one camera and fills a preview target from it, asking the camera anew for its
 * identity, channel and stream type at each call.
 */
#include "platform/Lantor/PreviewICamera.h"

#include "platform/orvo7731/ICamera.h"

namespace Lantor {

void CPreviewICamera::SetParam(orvo7731::ICamera* camera)
{
    m_pCamera = camera;
}

orvo7731::ICamera* CPreviewICamera::GetPreviewCamera() const
{
    return m_pCamera;
}

bool CPreviewICamera::GetTarget(Target& target) const
{
    // Without a camera the target is left untouched.
    if (!m_pCamera) {
        return false;
    }
    target.cameraId = m_pCamera->GetID();
    target.deviceId = m_pCamera->GetDeviceID();
    target.channelNo = m_pCamera->GetChannelNo();
    target.previewStreamType = m_pCamera->GetPreviewConfig().iStreamType;
    return true;
}

} // namespace Lantor
