#pragma once

// Pushes made by a test: a body that carries the device push it stands for,
// the reader that hands it to the library's centre, and a scripted device
// list provider.

#include <memory>
#include <mutex>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/IJSONStruct.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "platform/Quarrin/NotifyCenterManager.h"

namespace scripted {

struct Body final : protocol::IWebsocketData {
    explicit Body(quarrin::DevicePush p)
        : push(std::move(p))
    {
    }
    void Parse(const cJSON*) override { }
    cJSON* Build() const override { return nullptr; }
    quarrin::DevicePush push;
};

// A body that is no device push.
struct OtherBody final : protocol::IWebsocketData {
    void Parse(const cJSON*) override { }
    cJSON* Build() const override { return nullptr; }
};

inline bool readBody(const protocol::IWebsocketData& body, quarrin::DevicePush& push)
{
    const auto* scripted = dynamic_cast<const Body*>(&body);
    if (!scripted)
        return false;
    push = scripted->push;
    return true;
}

// The devices the provider lists; a test changes them between reads.
inline std::vector<quarrin::DeviceRecord>& devices()
{
    static std::vector<quarrin::DeviceRecord> list;
    return list;
}

inline int& providerCalls()
{
    static int calls = 0;
    return calls;
}

// Installs the reader and a provider answering devices().
inline void install()
{
    quarrin::SetDevicePushReader(&readBody);
    providerCalls() = 0;
    quarrin::SetDeviceListProvider([](std::vector<quarrin::DeviceRecord>& out) {
        ++providerCalls();
        out = devices();
        return true;
    });
}

inline void uninstall()
{
    quarrin::SetDevicePushReader(quarrin::DevicePushReader());
    quarrin::SetDeviceListProvider(quarrin::DeviceListProvider());
    devices().clear();
}

inline quarrin::DeviceRecord device(const std::string& guid, const std::string& name,
    int kind = orvo7731::IAbstractDevice::DEVICE_KIND_NETWORK, bool online = true, int channels = 0)
{
    quarrin::DeviceRecord r;
    r.guid = guid;
    r.name = name;
    r.kind = kind;
    r.online = online;
    r.address = "127.0.10.1";
    r.port = 8000;
    r.addMode = kind == orvo7731::IAbstractDevice::DEVICE_KIND_RS485 ? 2 : 0;
    r.serialNo = "SN-" + guid;
    for (int i = 1; i <= channels; ++i)
        r.channels.push_back({ guid + "-ch" + std::to_string(i), name + " ch" + std::to_string(i), i, online });
    return r;
}

inline void push(const quarrin::DevicePush& p)
{
    quarrin::CNotifyCenterManager::Instance().addNotify(std::make_shared<Body>(p));
}

inline quarrin::DevicePush make(quarrin::DevicePush::Type type, const std::string& guid, const std::string& name = {})
{
    quarrin::DevicePush p;
    p.type = type;
    p.deviceGuid = guid;
    p.name = name;
    return p;
}

} // namespace scripted
