#pragma once

#include <memory>
#include <string>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/IJSONStruct.h"

namespace protocol {

// The envelope of every WebSocket push: {"guid": text, "type": type name,
// "data": body}. When no body is attached, Parse asks the message factory for
// the body registered under "type" and fills it from "data".
struct WebSocketNotifyData {
    std::string guid;
    std::string type;
    std::shared_ptr<IWebsocketData> data;

    explicit WebSocketNotifyData(std::shared_ptr<IWebsocketData> body = nullptr);
    ~WebSocketNotifyData();

    // True when `text` is JSON; `data` then holds the filled body when the text
    // had "data" and the type is known (or a body was attached).
    bool Parse(const std::string& text);
    // The envelope printed formatted; "data" only when a body is held.
    std::string Serialise() const;
};

} // namespace protocol
