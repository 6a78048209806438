#include "src/Calvia/FW/resources/CameraExtInfoRules.h"

#include <cmath>
#include <limits>

#include <cjson/cJSON.h>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/JSONValue.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"

namespace clientframework {
namespace camerasettings {

namespace {

const char* const kIntegerKeys[] = { "protocolType", "streamType", "rotateType", "streamProtocolType",
    "streamTypeDisplay" };
const char* const kFlagKey = "enableAutoSwitchStreamType";

bool isIntegral(const cJSON* item)
{
    if (!cJSON_IsNumber(item))
        return false;
    const double v = item->valuedouble;
    return std::isfinite(v) && v == std::floor(v) && v >= std::numeric_limits<int>::min()
        && v <= std::numeric_limits<int>::max();
}

// The keys the editor reads, looked up as the body's parse looks them up
// (ignoring letter case), hold values of their kinds.
bool kindsFit(const cJSON* object)
{
    if (!cJSON_IsObject(object))
        return false;
    for (const char* key : kIntegerKeys) {
        const cJSON* item = protocol::json::FindMember(object, key);
        if (item && !isIntegral(item))
            return false;
    }
    const cJSON* flag = protocol::json::FindMember(object, kFlagKey);
    return !flag || cJSON_IsBool(flag);
}

bool isProtocolRead(int v) { return (v >= 0 && v <= 2) || (v >= 5 && v <= 8); }
bool isProtocolWritten(int v) { return v == 1 || v == 2 || (v >= 5 && v <= 8); }

} // namespace

ReadOutcome readExtInfo(const std::string& text, protocol::CameraExtInfo& body)
{
    if (text.empty())
        return ReadOutcome::None;
    // The kinds are checked on a tree of our own first: the body's parse
    // takes any kind (a text reads as 0), which would pass damage on as
    // settings.
    cJSON* root = cJSON_ParseWithLength(text.data(), text.size());
    const bool fits = root && kindsFit(protocol::json::FindMember(root, body.GetTypeName()));
    cJSON_Delete(root);
    protocol::CameraExtInfo parsed;
    // The parse logs a text that is not JSON in its own short form.
    if (!protocol::TParseJSONStr(parsed, text) || !fits)
        return ReadOutcome::Unreadable;
    body = parsed;
    return ReadOutcome::Read;
}

void applyReadingRules(const protocol::CameraExtInfo& body, Choices& choices)
{
    if (isProtocolRead(body.protocolType))
        choices.protocolType = body.protocolType;
    if (body.rotateType >= 0 && body.rotateType <= 3)
        choices.rotateType = body.rotateType;
    if (body.streamProtocolType >= 0 && body.streamProtocolType <= 2)
        choices.streamProtocolType = body.streamProtocolType;
    if (body.streamType == 0 || body.streamType == 1)
        choices.streamType = body.streamType;
    if (body.enableAutoSwitchStreamType) {
        choices.streamType = kAutoStream;
        choices.autoSwitchStream = true;
    } else {
        choices.autoSwitchStream = false;
    }
}

protocol::CameraExtInfo buildBody(const Choices& choices, int& displayMask, bool withAutoSwitch)
{
    protocol::CameraExtInfo body;
    body.protocolType = isProtocolWritten(choices.protocolType) ? choices.protocolType : 0;
    body.streamType = choices.streamType == 1 ? 1 : 0;
    body.enableAutoSwitchStreamType = choices.autoSwitchStream;
    displayMask |= body.streamType == 1 ? 2 : 1;
    body.streamTypeDisplay = displayMask;
    body.rotateType = (choices.rotateType >= 1 && choices.rotateType <= 3) ? choices.rotateType : 0;
    body.streamProtocolType =
        (choices.streamProtocolType == 1 || choices.streamProtocolType == 2) ? choices.streamProtocolType : 0;
    body.mode = 1;
    body.items = { "protocolType", "streamType" };
    if (withAutoSwitch)
        body.items.push_back(kFlagKey);
    body.items.insert(body.items.end(), { "streamTypeDisplay", "rotateType", "streamProtocolType" });
    return body;
}

} // namespace camerasettings
} // namespace clientframework
