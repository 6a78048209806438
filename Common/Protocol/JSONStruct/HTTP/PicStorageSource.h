#pragma once

// The picture storage source: names an alarm picture on the service's picture
// storage. It is a request body and a reply body at once, with one key filter
// shared by both sides and one Parse and Build that either base reaches; its
// parse records no keys.

#include <string>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

namespace protocol {

struct PicStorageSource final : IInboundData, IReturnData {
    explicit PicStorageSource(const cJSON* item = nullptr) { Parse(item); }

    std::string picUrl; // address of the picture on the storage

    PROTOCOL_KEY_TABLE(PicStorageSource)
    const char* GetTypeName() const override { return "picStorageSource"; }
};

} // namespace protocol
