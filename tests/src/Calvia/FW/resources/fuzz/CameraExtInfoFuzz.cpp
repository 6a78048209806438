// Fuzz target of a camera's stored ext-info text as the camera editor meets
// it: the body's parse, the editor's check of the text, its reading rules
// and its writing rules. What the editor writes must read back to the same
// choices and mask, with exactly the keys of its white list; a text it does
// not take leaves the defaults. A result that breaks this aborts.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <easylogging++.h>

#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "src/Calvia/FW/resources/CameraExtInfoRules.h"

namespace {

namespace rules = clientframework::camerasettings;

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

bool isDefault(const protocol::CameraExtInfo& b)
{
    const protocol::CameraExtInfo d;
    return b.streamType == d.streamType && b.protocolType == d.protocolType && b.rotateType == d.rotateType
        && b.streamProtocolType == d.streamProtocolType && b.streamTypeDisplay == d.streamTypeDisplay
        && b.enableAutoSwitchStreamType == d.enableAutoSwitchStreamType;
}

// The choices as the lists can hold them.
bool listed(const rules::Choices& c)
{
    const int p = c.protocolType;
    return ((p >= 0 && p <= 2) || (p >= 5 && p <= 8)) && c.rotateType >= 0 && c.rotateType <= 3
        && c.streamProtocolType >= 0 && c.streamProtocolType <= 2
        && (c.streamType == 0 || c.streamType == 1 || c.streamType == rules::kAutoStream)
        && (c.streamType != rules::kAutoStream || c.autoSwitchStream);
}

// Writes `choices` with the mask, reads the text back and checks that the
// same choices and mask come out of it under exactly the written keys.
void roundTrip(const rules::Choices& choices, int mask, bool withAutoSwitch)
{
    int written = mask;
    const protocol::CameraExtInfo body = rules::buildBody(choices, written, withAutoSwitch);
    Check((written & mask) == mask, "the mask only gains bits");
    const std::string text = protocol::TBuildJSONStr(body);
    protocol::CameraExtInfo back;
    Check(rules::readExtInfo(text, back) == rules::ReadOutcome::Read, "a written text reads");
    Check(back.parsedKeys.size() == (withAutoSwitch ? 6u : 5u), "exactly the white-listed keys are written");
    Check(back.streamTypeDisplay == written, "the written mask reads back");
    if (!withAutoSwitch)
        return;
    rules::Choices again;
    rules::applyReadingRules(back, again);
    Check(again == choices, "written choices read back to the same choices");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        el::Loggers::reconfigureAllLoggers(el::ConfigurationType::Enabled, "false");
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    protocol::CameraExtInfo body;
    const rules::ReadOutcome outcome = rules::readExtInfo(text, body);
    if (outcome != rules::ReadOutcome::Read) {
        Check(isDefault(body), "a text not taken leaves the defaults");
        Check(outcome == rules::ReadOutcome::None || !text.empty(), "only an empty text has no settings");
        return 0;
    }
    rules::Choices choices;
    rules::applyReadingRules(body, choices);
    Check(listed(choices), "the reading rules give choices the lists carry");
    roundTrip(choices, body.streamTypeDisplay, true);
    roundTrip(choices, body.streamTypeDisplay, false);
    return 0;
}
