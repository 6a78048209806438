#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/IJSONStruct.h"

namespace protocol {

// Makes an empty message body from a message name and a kind:
//   0 component request, 1 component response (ILPCData bodies),
//   2 notification pushed by the service (IWebsocketData bodies).
// A body is handed out as a shared pointer made as its own class, so it is
// always destroyed as that class, whatever base the caller casts it to.
class CMessageFactory final {
public:
    using Creator = std::function<std::shared_ptr<IJSONStruct>()>;

    enum Kind { ComponentRequest = 0, ComponentResponse = 1, Notification = 2 };

    // The process-wide factory with every registration done; never null.
    static CMessageFactory* getInstance();

    // A new body for the notification `typeName` (kind 2, exact case), or
    // null when none is registered.
    std::shared_ptr<IJSONStruct> Create(const std::string& typeName) const;
    // A new body for any name and kind; null when none is registered.
    std::shared_ptr<IJSONStruct> Create(const std::string& name, int kind) const;

    // The registry key: the name followed by the kind's decimal digits.
    static std::string MakeKey(const std::string& name, int kind);

    // Adds the creator of `Body` under MakeKey(name, kind); the first
    // registration of a key wins. Used while a factory is being set up; the
    // process-wide one is never changed after getInstance.
    template <class Body>
    void Register(const std::string& name, int kind)
    {
        creators.emplace(MakeKey(name, kind), [] { return std::shared_ptr<IJSONStruct>(std::make_shared<Body>()); });
    }

    // The registered keys, in no particular order.
    std::vector<std::string> RegisteredKeys() const;

    // A factory holding every registration of the client's vocabulary.
    CMessageFactory();

private:
    std::unordered_map<std::string, Creator> creators;
};

} // namespace protocol
