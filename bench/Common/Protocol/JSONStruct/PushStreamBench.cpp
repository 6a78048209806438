// Parse and build of a mixed push stream of about 1 MB through the envelope
// and the bodies, against cJSON_Parse + cJSON_Print of the same texts.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <cjson/cJSON.h>

#include "Common/Protocol/JSONStruct/WebSocket/WebSocketCommonJSONStruct.h"

namespace {

// Seven push texts, each an envelope of guid, type and data with a different type, so the stream
// exercises seven kinds of body, from the flat groupAdded to the nested lists of RealTempMessage.
const char* const kSamples[] = {
    R"({"guid":"p1","type":"groupAdded","data":{"guid":"6b7c0f0e-1a2b-4c3d-9e8f-0a1b2c3d4e5f","name":"Lobby","sequence":2,"byDevice":true}})",
    R"({"guid":"p2","type":"elementOnlineChanged","data":{"guid":"6b7c0f0e-1a2b-4c3d-9e8f-0a1b2c3d4e60","groupGuid":"6b7c0f0e-1a2b-4c3d-9e8f-0a1b2c3d4e5f","online":true}})",
    R"({"guid":"p3","type":"alarmMessage","data":{"alarmContent":{"guid":"a1","alarmState":1,"eventType":5,"occurTime":1700000000,"receiveTime":1700000001,"detail":"Over temperature","objectGuid":"o1","objectType":2,"objectName":"Gate","deviceGuid":"d1","deviceCategory":4,"deviceName":"Cam","imageGuidList":["i1","i2"],"presetNo":1,"ruleID":3,"ruleID2":4,"tempAlarmType":5}}})",
    R"({"guid":"p4","type":"RealTempMessage","data":{"deviceId":"d1","realTimeData":{"channelNo":1,"presetNo":2,"ruleDataList":[{"ruleName":"R1","absTime":1700000000,"absTimeMs":250,"tempFeatureDataList":[{"temperature":36500,"tempFeatureType":0,"capability":1},{"temperature":21000,"tempFeatureType":1,"capability":1},{"temperature":28000,"tempFeatureType":2,"capability":1}]},{"ruleName":"R2","absTime":1700000000,"absTimeMs":250,"tempFeatureDataList":[{"temperature":30500,"tempFeatureType":3,"capability":0}]}]}}})",
    R"({"guid":"p5","type":"deviceLogin","data":{"guid":"d1","deviceCategory":3,"serailNo":"SN0001","loginIp":"127.0.0.5","loginPort":8000,"encryptLevel":1,"loginID":12,"deviceTypeEx":7,"realTimeThermalType":1}})",
    R"({"guid":"p6","type":"deviceToGroupFailed","data":{"name":"G","code":"1-450","failedResourceList":[{"name":"r1"},{"name":"r2"}]}})",
    R"({"guid":"p7","type":"channelEnableState","data":{"guid":"c1","deviceGuid ":"d1","enable":true}})",
};

const std::vector<std::string>& Stream()
{
    // Built on the first call and kept for the life of the process, so both benchmarks walk the
    // very same strings in the same order.
    static const std::vector<std::string> stream = [] {
        std::vector<std::string> texts;
        std::size_t total = 0;
        // The modulo repeats the samples in order, text 7 being sample 0 again. The loop stops
        // once the total reaches 1,048,576 bytes, so it overshoots by less than one text.
        for (std::size_t i = 0; total < (1u << 20); ++i) {
            texts.emplace_back(kSamples[i % (sizeof(kSamples) / sizeof(kSamples[0]))]);
            total += texts.back().size();
        }
        return texts;
    }();
    return stream;
}

void BareLibrary(benchmark::State& state)
{
    for (auto _ : state) {
        for (const std::string& text : Stream()) {
            cJSON* tree = cJSON_Parse(text.c_str());
            // cJSON_Print allocates a new string that is independent of the tree, so each pass has
            // two things to release: the string through cJSON_free and the tree through
            // cJSON_Delete.
            char* printed = cJSON_Print(tree);
            benchmark::DoNotOptimize(printed);
            cJSON_free(printed);
            cJSON_Delete(tree);
        }
    }
    // Counts the 1 MiB threshold rather than the exact sum of the texts. The other benchmark uses
    // the same figure, so the two rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1 << 20));
}

void EnvelopeAndBodies(benchmark::State& state)
{
    for (auto _ : state) {
        for (const std::string& text : Stream()) {
            // A new envelope for each text, so nothing parsed from the previous one can show up in
            // what is printed.
            protocol::WebSocketNotifyData envelope;
            envelope.Parse(text);
            std::string printed = envelope.Serialise();
            benchmark::DoNotOptimize(printed);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1 << 20));
}

} // namespace

BENCHMARK(BareLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(EnvelopeAndBodies)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
