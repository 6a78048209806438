/*
 * Renders a channel's JPEG for one moment from the simulated site's description of its device; the
 * result is false, with `jpeg` empty, when there is nothing to draw.
 */
#include "platform/Caddon/ChannelRoutes.h"

#include "platform/Caddon/DeviceRepository.h"
#include "platform/Caddon/DeviceSite.h"
#include "platform/SimSite/Render.h"

namespace caddon {

bool RenderChannelJpeg(const DeviceRow& device, const ChannelRow& channel, std::int64_t ms, std::string& jpeg)
{
    jpeg.clear();
    const simsite::Site::DeviceRef site = SiteDeviceOf(device);
    if (!site)
        return false;
    // The GUID decides; the number is tried only when the GUID finds nothing.
    const simsite::Channel* described = site->channelByGuid(channel.guid);
    if (!described)
        described = site->channel(channel.no);
    if (!described)
        return false;
    const QByteArray bytes = simsite::renderJpeg(*described, ms);
    jpeg.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return !jpeg.empty();
}

} // namespace caddon
