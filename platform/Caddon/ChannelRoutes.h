#pragma once

// One channel of an added device (R19) and its picture (R20): a POST takes
// a new picture (the site renderer's frame of this second as JPEG) and
// stores it, MT=GET returns the stored one or takes one when there is none.
// Picture files are named by a fresh GUID under the first storage root;
// the store keeps one per channel.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Caddon/ServiceTypes.h"

namespace caddon {

class CDeviceRepository;
class CResourceAccess;
struct ChannelRow;
struct DeviceRow;

class CChannelRoutes final {
public:
    // The JPEG of a channel at a time (ms since 1970, service clock); false
    // when the site cannot render it.
    using Renderer = std::function<bool(const DeviceRow&, const ChannelRow&, std::int64_t ms, std::string& jpeg)>;

    CChannelRoutes(CDeviceRepository& devices, const CResourceAccess& access);

    HttpReply Info(const RouteCall& call);        // R19; {chan} a number or a channel GUID
    HttpReply TakePicture(const RouteCall& call); // R20, POST
    HttpReply ReadPicture(const RouteCall& call); // R20, MT=GET

    // Replaces the site renderer (an empty one restores it).
    void SetRendererForTesting(Renderer renderer);

private:
    HttpReply Picture(const RouteCall& call, bool renew);

    CDeviceRepository& m_devices;
    const CResourceAccess& m_access;
    Renderer m_renderer;
};

// The site renderer's frame of a channel as JPEG bytes.
bool RenderChannelJpeg(const DeviceRow& device, const ChannelRow& channel, std::int64_t ms, std::string& jpeg);

} // namespace caddon
