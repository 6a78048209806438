#include "Common/Protocol/JSONStruct/ParseJSONUtil/IJSONStruct.h"

#include <cstring>

#include <cjson/cJSON.h>

namespace protocol {

bool SerializationIgnoreItemFeatures::IsIgnored(const char* key) const
{
    if (!key || !*key)
        return false;
    if (mode != 0 && mode != 1)
        return false;
    bool listed = false;
    for (const std::string& item : items) {
        if (std::strcmp(item.c_str(), key) == 0 && item.size() == std::strlen(key)) {
            listed = true;
            break;
        }
    }
    return mode == 0 ? listed : !listed;
}

void SerializationIgnoreItemFeatures::AddBoolToObject(cJSON* object, const char* key, bool value) const
{
    if (!IsIgnored(key))
        AddItemToObject(object, key, cJSON_CreateBool(value ? 1 : 0));
}

void SerializationIgnoreItemFeatures::AddNumberToObject(cJSON* object, const char* key, double value) const
{
    if (!IsIgnored(key))
        AddItemToObject(object, key, cJSON_CreateNumber(value));
}

void SerializationIgnoreItemFeatures::AddStringToObject(cJSON* object, const char* key, const char* value) const
{
    if (!IsIgnored(key))
        AddItemToObject(object, key, cJSON_CreateString(value ? value : ""));
}

void SerializationIgnoreItemFeatures::AddItemToObject(cJSON* object, const char* key, cJSON* item) const
{
    if (!item)
        return;
    if (!object || IsIgnored(key)) {
        cJSON_Delete(item);
        return;
    }
    // A key of its own for the item: the tree owns every key text it holds.
    if (!cJSON_AddItemToObject(object, key ? key : "", item))
        cJSON_Delete(item);
}

} // namespace protocol
