#pragma once

// Real-time temperatures as the data manager hands them to their listener
// (the live-view page), temperatures already in the user's unit.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace clientframework {

struct TempFeatureValue {
    float value = 0.0f; // in the user's unit
    int itemType = 0; // 0 highest, 1 lowest, 2 average, 3 point (4 none)
    int capability = 0; // 1 = measured
};

// One rule of one device channel at one moment.
struct RuleTempSample {
    std::string deviceId;
    int channelNo = 0;
    int presetNo = 0;
    std::string ruleName; // local 8-bit text
    std::int64_t timeMs = 0; // since 1970
    std::vector<TempFeatureValue> items;
};

// One device channel with its rules.
struct CameraTempSnapshot {
    std::string deviceId;
    int channelNo = 0;
    std::vector<std::pair<std::string, std::vector<TempFeatureValue>>> rules;
};

// A curve shown for a camera: which rule item, in which colour.
struct TempCurveItem {
    std::string cameraId; // the camera element (third text of its CameraInfo)
    std::string cameraName; // sixth text of its CameraInfo
    std::string ruleName; // UTF-8
    int itemType = 0;
    int color = 0; // RGB; 0 for none
};

// The names the live view uses for the same records.
using RealtimeTempItem = TempFeatureValue;
using RealtimeRuleTemp = RuleTempSample;
using RealtimeChannelTemp = CameraTempSnapshot;
using RealtimeCurveRule = TempCurveItem;

// (device id, channel number): the identity under which real-time
// temperatures are subscribed, drawn and released.
using CameraPair = std::pair<std::string, int>;

// The receiver of real-time temperatures, called on the GUI thread for each
// "RealTempMessage": first with all its rules, then, when some of them are
// subscribed, with the channel and the subscribed rules.
class IRealtimeTempListener {
public:
    virtual void UpdatePlayWindowTemperature(const std::vector<RealtimeRuleTemp>& records) = 0;
    virtual void AddRealtimeCurveSeries(const RealtimeChannelTemp& channel) = 0;
    virtual void AppendRealtimeCurvePoints(std::int64_t timeMs, const std::vector<RealtimeRuleTemp>& records) = 0;

protected:
    ~IRealtimeTempListener() = default;
};

} // namespace clientframework
