/*
 * Feeds one fuzz input to the message parsers and aborts when a body does not survive its own
 * output. Both entry points first run the text through the push and reply envelopes and stop if it
 * is not JSON. FuzzOneInput then picks bodies by the tree's "type" string, while
 * FuzzOneInputAllBodies goes through the registered keys. CheckRoundTrip does the checking for
 * both and only borrows the tree, which the entry point deletes at the end.
 */
#include "tests/Common/Protocol/JSONStruct/Fuzz/PushFuzzInput.h"

#include <cstdlib>
#include <string>

#include <cjson/cJSON.h>

#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/CMessageFactory.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"
#include "Common/Protocol/JSONStruct/WebSocket/WebSocketCommonJSONStruct.h"

namespace {

// The input is not compared with the first build, because parsing may drop or convert values. What
// must hold is that the built text, parsed by a new body, builds the same text again.
void CheckRoundTrip(const std::string& key, const cJSON* tree)
{
    // Undoes MakeKey: "deviceLogin2" splits into "deviceLogin" and 2. This needs kinds of one
    // digit.
    const std::size_t kind = key.back() - '0';
    const std::string name = key.substr(0, key.size() - 1);
    auto* factory = protocol::CMessageFactory::getInstance();
    auto body = factory->Create(name, static_cast<int>(kind));
    if (!body)
        std::abort();
    body->Parse(tree);
    const std::string built = protocol::PrintJSON(body->Build());
    cJSON* printed = cJSON_Parse(built.c_str());
    auto again = factory->Create(name, static_cast<int>(kind));
    again->Parse(printed);
    cJSON_Delete(printed);
    if (protocol::PrintJSON(again->Build()) != built)
        std::abort();
}

// The envelopes on the text; the parsed tree, or null when it is not JSON.
cJSON* ParseEnvelopes(const std::string& text)
{
    protocol::WebSocketNotifyData push;
    if (push.Parse(text))
        (void)push.Serialise();

    protocol::ReturnData reply(nullptr);
    (void)reply.Parse(text);

    // The length is passed because fuzz data may contain zero bytes.
    return cJSON_ParseWithLength(text.data(), text.size());
}

} // namespace

void FuzzOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    cJSON* tree = ParseEnvelopes(text);
    if (!tree)
        return;
    const cJSON* type = cJSON_GetObjectItem(tree, "type");
    if (cJSON_IsString(type) && type->valuestring) {
        const cJSON* body = cJSON_GetObjectItem(tree, "data");
        auto* factory = protocol::CMessageFactory::getInstance();
        for (int kind : {protocol::CMessageFactory::ComponentRequest, protocol::CMessageFactory::ComponentResponse,
                         protocol::CMessageFactory::Notification}) {
            const std::string key = protocol::CMessageFactory::MakeKey(type->valuestring, kind);
            // A type from the input may be unknown for this kind, which is normal here, whereas
            // CheckRoundTrip aborts if no body can be created.
            if (!factory->Create(type->valuestring, kind))
                continue;
            CheckRoundTrip(key, tree);
            if (body)
                CheckRoundTrip(key, body);
        }
    }
    cJSON_Delete(tree);
}

void FuzzOneInputAllBodies(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    cJSON* tree = ParseEnvelopes(text);
    if (!tree)
        return;
    // Every body, fed the whole text and each of its top-level members.
    static const std::vector<std::string> keys = protocol::CMessageFactory::getInstance()->RegisteredKeys();
    for (const std::string& key : keys) {
        CheckRoundTrip(key, tree);
        for (const cJSON* child = tree->child; child; child = child->next)
            CheckRoundTrip(key, child);
    }
    cJSON_Delete(tree);
}
