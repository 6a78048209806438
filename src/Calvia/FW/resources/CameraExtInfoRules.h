#pragma once

// How the camera editor reads a camera's stream settings out of its ext-info
// text and writes its choices back: which stored values it takes, which it
// trusts at all, and the keys a save sends. Free of widgets, so that the
// rules can be run on their own.

#include <string>

#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"

namespace clientframework {
namespace camerasettings {

// The stream choice that stands for automatic switching.
constexpr int kAutoStream = 11;

// The editor's five choices.
struct Choices {
    int protocolType = 0;
    int streamType = 0; // 0 main stream, 1 sub-stream, kAutoStream automatic
    int rotateType = 0;
    int streamProtocolType = 0;
    bool autoSwitchStream = true;

    bool operator==(const Choices& o) const
    {
        return protocolType == o.protocolType && streamType == o.streamType && rotateType == o.rotateType
            && streamProtocolType == o.streamProtocolType && autoSwitchStream == o.autoSwitchStream;
    }
    bool operator!=(const Choices& o) const { return !(*this == o); }
};

enum class ReadOutcome {
    Read, // a camera ext-info text, read into the body
    None, // an empty text: the camera has no stored settings, the defaults hold
    Unreadable, // not JSON, no "cameraExtInfo" object, or a read key of the wrong kind
};

// Reads `text` into `body` (which keeps its defaults unless the outcome is
// Read). Besides the body's own parse, the wrapper must be a JSON object and
// each key the editor reads must be an integral number (the flag a JSON
// bool), so that a damaged text is not taken for settings.
ReadOutcome readExtInfo(const std::string& text, protocol::CameraExtInfo& body);

// The reading rules: the stored values that the lists carry replace the
// choices; any other value leaves its choice as it was.
void applyReadingRules(const protocol::CameraExtInfo& body, Choices& choices);

// The writing rules: the body to send, its white list naming exactly the
// keys written ("enableAutoSwitchStreamType" only when `withAutoSwitch`).
// The bit of the written stream type is added to `displayMask`, which keeps
// it, and the mask is written.
protocol::CameraExtInfo buildBody(const Choices& choices, int& displayMask, bool withAutoSwitch);

} // namespace camerasettings
} // namespace clientframework
