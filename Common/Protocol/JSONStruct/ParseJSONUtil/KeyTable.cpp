/*
 * Turns a request body into its wire text: the built body goes under its type name in a wrapper
 * object, which is printed and freed.
 */
#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

#include <cstdlib>

namespace protocol {

std::string PrintJSON(cJSON* tree)
{
    if (!tree)
        return std::string();
    char* printed = cJSON_Print(tree);
    // Deleted before the check, so that a failed print frees the tree as well.
    cJSON_Delete(tree);
    if (!printed)
        return std::string();
    std::string text(printed);
    cJSON_free(printed);
    return text;
}

std::string BuildRequestText(const IInboundData& body)
{
    cJSON* wrapper = cJSON_CreateObject();
    if (!wrapper)
        return std::string();
    const char* name = body.GetTypeName();
    cJSON* built = body.Build();
    if (built && !cJSON_AddItemToObject(wrapper, name ? name : "", built))
        cJSON_Delete(built);
    return PrintJSON(wrapper);
}

} // namespace protocol
