/*
 * Implements the record of parsed keys and the filter that decides which keys a built tree
 * receives. The key set is a list without duplicates, kept so by searching before each append. The
 * typed Add methods ask the filter first, then pass their new item to AddItemToObject, the one
 * place that attaches or deletes it.
 */
#include "Common/Protocol/JSONStruct/ParseJSONUtil/IJSONStruct.h"

#include <cstring>

#include <cjson/cJSON.h>

namespace protocol {

ParsedKeySet::const_iterator ParsedKeySet::find(std::string_view key) const
{
    for (auto it = m_keys.begin(); it != m_keys.end(); ++it) {
        if (it->key == key)
            return const_iterator(it);
    }
    return end();
}

bool ParsedKeySet::insert(std::string_view key)
{
    if (find(key) != end())
        return false;
    // The text sits in its own heap object, so the view stays valid when m_keys grows or the set
    // is copied.
    auto owned = std::make_shared<const std::string>(key);
    const std::string_view view(*owned);
    m_keys.push_back(Entry{view, std::move(owned)});
    return true;
}

void ParsedKeySet::RecordTableKey(const char* key)
{
    const std::string_view view(key ? key : "");
    if (find(view) == end())
        m_keys.push_back(Entry{view, nullptr});
}

ParsedKeySet::operator std::unordered_set<std::string>() const
{
    std::unordered_set<std::string> keys;
    for (const Entry& e : m_keys)
        keys.emplace(e.key);
    return keys;
}

bool operator==(const ParsedKeySet& a, const ParsedKeySet& b)
{
    // Neither side holds duplicates, so equal sizes plus every key of a found in b prove equality,
    // whatever the order.
    if (a.size() != b.size())
        return false;
    for (const ParsedKeySet::Entry& e : a.m_keys) {
        if (!b.count(e.key))
            return false;
    }
    return true;
}

bool operator==(const ParsedKeySet& a, const std::unordered_set<std::string>& b)
{
    if (a.size() != b.size())
        return false;
    for (const ParsedKeySet::Entry& e : a.m_keys) {
        if (!b.count(std::string(e.key)))
            return false;
    }
    return true;
}

bool SerializationIgnoreItemFeatures::IsIgnored(const char* key) const
{
    if (!key || !*key)
        return false;
    if (mode != 0 && mode != 1)
        return false;
    bool listed = false;
    for (const std::string& item : items) {
        // strcmp stops at the first NUL; the length test rejects an item with more bytes after it.
        if (std::strcmp(item.c_str(), key) == 0 && item.size() == std::strlen(key)) {
            listed = true;
            break;
        }
    }
    // With items {"guid"}, mode 0 drops "guid" and mode 1 drops everything else; an empty list in
    // mode 1 drops every named key.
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
    // Ownership of item passes to this method on every path, so the caller must not free it
    // afterwards.
    if (!object || IsIgnored(key)) {
        cJSON_Delete(item);
        return;
    }
    // A key of its own for the item: the tree owns every key text it holds.
    if (!cJSON_AddItemToObject(object, key ? key : "", item))
        cJSON_Delete(item);
}

} // namespace protocol
