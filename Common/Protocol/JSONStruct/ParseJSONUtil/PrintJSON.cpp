#include "Common/Protocol/JSONStruct/ParseJSONUtil/PrintJSON.h"

#include <vector>

#include <cjson/cJSON.h>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/IJSONStruct.h"

namespace protocol {

std::string PrintJSON(cJSON* tree, bool formatted)
{
    if (!tree)
        return std::string();
    // Printed into a buffer kept per thread, so a message costs one
    // allocation (the returned text) instead of the library's growing buffer.
    // The library may ask for a few bytes more than it writes; a buffer too
    // small is doubled and the print repeated, up to a size past which the
    // library's own allocating print is used. The kept buffer never grows
    // beyond that size.
    constexpr std::size_t kSlack = 8;
    constexpr std::size_t kLargest = std::size_t(1) << 20;
    thread_local std::vector<char> buffer(4096);
    std::string text;
    bool printed = false;
    for (;;) {
        if (cJSON_PrintPreallocated(tree, buffer.data(), static_cast<int>(buffer.size() - kSlack), formatted ? 1 : 0)) {
            text.assign(buffer.data());
            printed = true;
            break;
        }
        if (buffer.size() >= kLargest)
            break;
        buffer.resize(buffer.size() * 2);
    }
    if (!printed) {
        if (char* out = formatted ? cJSON_Print(tree) : cJSON_PrintUnformatted(tree)) {
            text.assign(out);
            cJSON_free(out);
        }
    }
    cJSON_Delete(tree);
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
