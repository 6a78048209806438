/*
 * Turns the envelope text into guid, type and a typed body, and back into text. Parse works on a
 * cJSON tree that it deletes before returning, and Serialise builds a new tree from the fields.
 * Both leave the content of "data" to the body itself.
 */
#include "Common/Protocol/JSONStruct/WebSocket/WebSocketCommonJSONStruct.h"

#include <cjson/cJSON.h>
#include <easylogging++.h>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/CMessageFactory.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/JSONValue.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"

namespace protocol {

WebSocketNotifyData::WebSocketNotifyData(std::shared_ptr<IWebsocketData> body) : data(std::move(body)) {}

WebSocketNotifyData::~WebSocketNotifyData() = default;

bool WebSocketNotifyData::Parse(const std::string& text)
{
    std::string failure;
    cJSON* root = detail::ParseText(text, failure);
    if (!root) {
        if (!failure.empty())
            CLOG(ERROR, "default") << failure;
        return false;
    }
    // A key that is absent leaves its field as it was.
    if (const cJSON* item = json::FindMember(root, "guid"))
        guid = json::TextOf(item);
    if (const cJSON* item = json::FindMember(root, "type"))
        type = json::TextOf(item);
    if (const cJSON* item = json::FindMember(root, "data")) {
        // "type" has to be read before this point, since it selects the body. A body already held
        // is kept, whatever the type says.
        if (!data && !type.empty()) {
            // The factory's body is held by a shared pointer that deletes it as
            // the class it was made as, so a failed cast loses nothing.
            data = std::dynamic_pointer_cast<IWebsocketData>(CMessageFactory::getInstance()->Create(type));
        }
        if (data)
            data->Parse(item);
    }
    cJSON_Delete(root);
    return true;
}

std::string WebSocketNotifyData::Serialise() const
{
    cJSON* object = cJSON_CreateObject();
    if (!object)
        return std::string();
    cJSON_AddItemToObject(object, "guid", cJSON_CreateString(guid.c_str()));
    cJSON_AddItemToObject(object, "type", cJSON_CreateString(type.c_str()));
    if (data) {
        if (cJSON* built = data->Build()) {
            // A successful add hands the body's tree to the envelope; after a failed one it still
            // belongs to this code.
            if (!cJSON_AddItemToObject(object, "data", built))
                cJSON_Delete(built);
        }
    }
    return PrintJSON(object);
}

} // namespace protocol
