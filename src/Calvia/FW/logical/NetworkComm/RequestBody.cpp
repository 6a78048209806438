/*
 * Wraps a protocol body in a one-member JSON object named after its type and returns the printed
 * text.
 */
#include "src/Calvia/FW/logical/NetworkComm/RequestBody.h"

#include <cjson/cJSON.h>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/IJSONStruct.h"

namespace clientframework {

std::string makeRequestBody(const protocol::IInboundData& body)
{
    cJSON* inner = body.Build();
    if (!inner) {
        return std::string();
    }
    cJSON* outer = cJSON_CreateObject();
    if (!outer) {
        cJSON_Delete(inner);
        return std::string();
    }
    // From here outer owns inner, so the single delete of outer frees both.
    cJSON_AddItemToObject(outer, body.GetTypeName(), inner);
    char* printed = cJSON_Print(outer);
    std::string text = printed ? printed : "";
    cJSON_free(printed);
    cJSON_Delete(outer);
    return text;
}

} // namespace clientframework
