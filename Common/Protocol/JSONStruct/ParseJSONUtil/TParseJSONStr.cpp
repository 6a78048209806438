/*
 * Reads and writes the wrapped form of a message body without knowing the body's class. Reading
 * parses the text, finds the wrapper member and hands it to a callback; a failure on a non-empty
 * text is logged at the caller's site. A per-thread route, set by a scope object, decides whether
 * the line for an unparsable text may show a prefix of it.
 */
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"

#include <cjson/cJSON.h>
#include <easylogging++.h>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/JSONValue.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/PrintJSON.h"

namespace protocol {
namespace detail {

namespace {

// The route of the request body being parsed on this thread, or null.
thread_local const char* t_bodyRoute = nullptr;

} // namespace

ScopedParseLogRoute::ScopedParseLogRoute(const char* route) : m_previous(t_bodyRoute)
{
    // A null route becomes the empty text, because a null t_bodyRoute means that no scope is
    // active and would let a prefix into the line.
    t_bodyRoute = route ? route : "";
}

ScopedParseLogRoute::~ScopedParseLogRoute() { t_bodyRoute = m_previous; }

std::string ParseFailureText(const std::string& text, const char* stop)
{
    if (t_bodyRoute)
        return std::string("Failed to parse a request body. [route-") + t_bodyRoute + "] [length-" +
               std::to_string(text.size()) + "]";
    // A stop pointer outside the text counts as its end: for 10 bytes, data() + 3 gives 3 and null
    // gives 10.
    const std::size_t offset =
        (stop && stop >= text.data() && stop <= text.data() + text.size()) ? static_cast<std::size_t>(stop - text.data())
                                                                           : text.size();
    return "Failed to cJSON_Parse( [" + json::DescribeForLog(text) + "] ). Error info: [at offset " +
           std::to_string(offset) + "].";
}

std::string WrapperMissingText(const char* typeName)
{
    return std::string("Failed to cJSON_GetObjectItem([") + (typeName ? typeName : "") + "]). Error info: [].";
}

cJSON* ParseText(const std::string& text, std::string& failure)
{
    failure.clear();
    if (text.empty())
        return nullptr;
    const char* stop = nullptr;
    cJSON* root = cJSON_ParseWithLengthOpts(text.data(), text.size(), &stop, 0);
    if (!root)
        failure = ParseFailureText(text, stop);
    return root;
}

void LogErrorAt(const LogSite& site, const std::string& text)
{
    el::base::Writer(el::Level::Error, site.file, static_cast<el::base::type::LineNumber>(site.line), site.function)
            .construct(1, "default")
        << text;
}

bool ParseWrappedText(const std::string& text, const char* typeName, void (*parse)(void* body, const cJSON* member),
                      void* body, const LogSite& site)
{
    std::string failure;
    cJSON* root = ParseText(text, failure);
    if (!root) {
        // An empty text leaves failure empty, so it returns false without a log line.
        if (!failure.empty())
            LogErrorAt(site, failure);
        return false;
    }
    const cJSON* member = json::FindMember(root, typeName);
    if (!member) {
        LogErrorAt(site, WrapperMissingText(typeName));
        cJSON_Delete(root);
        return false;
    }
    parse(body, member);
    // member points into root, so the tree may go only after the callback has read it.
    cJSON_Delete(root);
    return true;
}

std::string BuildWrappedText(const char* typeName, cJSON* built)
{
    cJSON* wrapper = cJSON_CreateObject();
    if (!wrapper) {
        // built is owned here, so it is freed even when there is no wrapper to hold it.
        cJSON_Delete(built);
        return std::string();
    }
    if (built && !cJSON_AddItemToObject(wrapper, typeName ? typeName : "", built))
        cJSON_Delete(built);
    return PrintJSON(wrapper);
}

} // namespace detail
} // namespace protocol
