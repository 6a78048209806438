#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"

#include <easylogging++.h>

namespace protocol {
namespace detail {

void LogTextParseFailure(const std::string& text, const char* stop)
{
    const std::size_t offset =
        (stop && stop >= text.data() && stop <= text.data() + text.size()) ? static_cast<std::size_t>(stop - text.data())
                                                                           : text.size();
    CLOG(ERROR, "default") << "Failed to cJSON_Parse( [" << json::DescribeForLog(text) << "] ). Error info: [at offset "
                           << offset << "].";
}

void LogWrapperMissing(const char* typeName)
{
    CLOG(ERROR, "default") << "Failed to cJSON_GetObjectItem([" << (typeName ? typeName : "") << "]). Error info: [].";
}

cJSON* ParseTextOrLog(const std::string& text)
{
    if (text.empty())
        return nullptr;
    const char* stop = nullptr;
    cJSON* root = cJSON_ParseWithLengthOpts(text.data(), text.size(), &stop, 0);
    if (!root)
        LogTextParseFailure(text, stop);
    return root;
}

} // namespace detail
} // namespace protocol
