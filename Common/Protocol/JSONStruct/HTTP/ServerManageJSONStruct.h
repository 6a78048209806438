#pragma once

#include <string>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

// Administration of the service: its port, a delayed reboot, the skin and the
// service's language. Every body here records the keys it finds.

namespace protocol {

struct ServerPort final : IReturnData {
    explicit ServerPort(const cJSON* item = nullptr) { Parse(item); }
    int nginxPort = 0;
    PROTOCOL_KEY_TABLE(ServerPort)
};

struct ServerPortData final : IReturnData {
    explicit ServerPortData(const cJSON* item = nullptr) { Parse(item); }
    ServerPort serverPort;
    PROTOCOL_KEY_TABLE(ServerPortData)
};

struct Reboot final : IInboundData {
    explicit Reboot(const cJSON* item = nullptr) { Parse(item); }
    int delaySecond = 0;
    PROTOCOL_KEY_TABLE(Reboot)
    const char* GetTypeName() const override { return "reboot"; }
};

struct SkinInfo final : IInboundData {
    explicit SkinInfo(const cJSON* item = nullptr) { Parse(item); }
    std::string skinType;
    PROTOCOL_KEY_TABLE(SkinInfo)
    const char* GetTypeName() const override { return "skinInfo"; }
};

// The service's language; the log-in request names the same setting
// "languageType", this body "langType".
struct Setserverlang final : IInboundData {
    explicit Setserverlang(const cJSON* item = nullptr) { Parse(item); }
    int langType = 0; // 0 English, 1 Chinese
    PROTOCOL_KEY_TABLE(Setserverlang)
    const char* GetTypeName() const override { return "setserverlang"; }
};

} // namespace protocol
