// One second of real-time temperatures: "RealTempMessage" for 64 thermal
// channels of 3 rules (a point, a line, an area) built with the protocol
// classes and queued for 8 sessions through the push hub interface, against
// cJSON building and printing the same messages and queueing the same texts.
// The statistics are taken once beforehand: both sides start from the same
// readings. Run: build/bench/bench_CaddonRealTemp

#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <cjson/cJSON.h>

#include "platform/Base/GuidUtil.h"
#include "platform/Caddon/PushHub.h"
#include "platform/Caddon/TempFeed.h"

namespace {

constexpr int kChannels = 64;
constexpr int kSessions = 8;
// The last three digits give a millisecond part that is not zero: cjsonEnvelope splits this value
// into absTime 1765000000 and absTimeMs 250.
constexpr std::int64_t kNowMs = 1765000000250;

// kind fills the fourth group and n the last, both in upper-case hex: kind 0x8100 with n = 63
// gives {B0000000-0000-4000-8100-00000000003F}. That is 38 characters plus the terminator, so it
// fits the 40 bytes.
std::string hexGuid(int kind, int n)
{
    char text[40];
    std::snprintf(text, sizeof text, "{B0000000-0000-4000-%04X-%012X}", kind, n);
    return text;
}

// A hub that queues each push for every session its audience admits, as
// the WebSocket server's per-connection queues do.
class QueueHub final : public caddon::CPushHub {
public:
    QueueHub()
    {
        for (int s = 0; s < kSessions; ++s)
            m_ids.push_back(hexGuid(0x5E55, s));
    }
    // An empty audience admits every session; a filled one is asked once per session. The envelope
    // is copied into each queue, and operator[] creates a session's queue at its first push.
    void Push(const std::string& envelope, bool, const Audience& audience) override
    {
        for (const std::string& id : m_ids)
            if (!audience || audience(id))
                queues[id].push_back(envelope);
    }
    // The id is not checked against m_ids: an unknown one gets a queue of its own that ids() does
    // not report.
    void PushTo(const std::string& sessionId, const std::string& envelope, bool) override
    {
        queues[sessionId].push_back(envelope);
    }
    void CloseSession(const std::string&) override {}
    void CloseAll() override {}
    std::vector<std::string> ConnectedSessions() const override { return m_ids; }
    // Empties the queues but keeps their map entries, so iterations after the first do not pay for
    // inserting the sessions again.
    void clear()
    {
        for (auto& q : queues)
            q.second.clear();
    }
    const std::vector<std::string>& ids() const { return m_ids; }

    std::map<std::string, std::deque<std::string>> queues;

private:
    std::vector<std::string> m_ids;
};

std::vector<caddon::ChannelReading> readings()
{
    std::vector<caddon::ChannelReading> out;
    // Device and channel c share the last GUID group. Adding c makes the numbers differ between
    // channels: for c = 63, Point1 holds 36575 three times and Line1 holds 41297, 22037 and the
    // fixed 30555.
    for (int c = 0; c < kChannels; ++c) {
        caddon::ChannelReading r;
        r.deviceGuid = hexGuid(0x8000, c);
        r.channelGuid = hexGuid(0x8100, c);
        r.channelNo = 1;
        r.presetNo = 1;
        r.rules.push_back({"Point1", true, 36512 + c, 36512 + c, 36512 + c});
        r.rules.push_back({"Line1", false, 41234 + c, 22100 - c, 30555});
        r.rules.push_back({"Area1", false, 78901 + c, 20300, 33333 + c});
        out.push_back(std::move(r));
    }
    return out;
}

// The returned object has no parent yet: the caller must attach it to a tree, which then owns it.
cJSON* feature(int temperature, int type)
{
    cJSON* f = cJSON_CreateObject();
    cJSON_AddNumberToObject(f, "temperature", temperature);
    cJSON_AddNumberToObject(f, "tempFeatureType", type);
    cJSON_AddNumberToObject(f, "capability", 1);
    return f;
}

std::string cjsonEnvelope(const caddon::ChannelReading& r, std::int64_t ms)
{
    cJSON* root = cJSON_CreateObject();
    cJSON_AddStringToObject(root, "guid", Base::GuidUtil::CreateGuid().c_str());
    cJSON_AddStringToObject(root, "type", "RealTempMessage");
    cJSON* data = cJSON_AddObjectToObject(root, "data");
    cJSON_AddStringToObject(data, "deviceId", r.deviceGuid.c_str());
    cJSON* rt = cJSON_AddObjectToObject(data, "realTimeData");
    cJSON_AddNumberToObject(rt, "channelNo", r.channelNo);
    cJSON_AddNumberToObject(rt, "presetNo", r.presetNo);
    cJSON* list = cJSON_AddArrayToObject(rt, "ruleDataList");
    for (const caddon::RuleReading& rule : r.rules) {
        cJSON* o = cJSON_CreateObject();
        cJSON_AddStringToObject(o, "ruleName", rule.ruleName.c_str());
        cJSON_AddNumberToObject(o, "absTime", static_cast<double>(ms / 1000));
        cJSON_AddNumberToObject(o, "absTimeMs", static_cast<double>(ms % 1000));
        cJSON* values = cJSON_AddArrayToObject(o, "tempFeatureDataList");
        // A point carries its avg alone, as type 3; the other rules carry max, min and avg as
        // types 0, 1 and 2. The three rules from readings() give 1 + 3 + 3 = 7 features a message.
        if (rule.point) {
            cJSON_AddItemToArray(values, feature(rule.avg, 3));
        } else {
            cJSON_AddItemToArray(values, feature(rule.max, 0));
            cJSON_AddItemToArray(values, feature(rule.min, 1));
            cJSON_AddItemToArray(values, feature(rule.avg, 2));
        }
        cJSON_AddItemToArray(list, o);
    }
    // The print returns null on failure, and a std::string must not be built from null, hence the
    // empty fallback. The printed buffer is not part of the tree, so it is freed separately, after
    // the copy.
    char* text = cJSON_PrintUnformatted(root);
    std::string out(text ? text : "");
    cJSON_free(text);
    cJSON_Delete(root);
    return out;
}

// Every session sees every camera (the super user's sessions).
caddon::CPushHub::Audience everyone()
{
    // A filled function, not an empty one, so Push makes the audience call for each session.
    return [](const std::string&) { return true; };
}

void BM_RealTempPublish(benchmark::State& state)
{
    const std::vector<caddon::ChannelReading> in = readings();
    QueueHub hub;
    for (auto _ : state) {
        for (const caddon::ChannelReading& r : in)
            hub.Push(caddon::RealTempEnvelope(r, kNowMs), false, everyone());
        benchmark::DoNotOptimize(hub.queues);
        // One iteration leaves 64 x 8 = 512 texts queued. They are freed outside the timing, and
        // without the clear the queues would grow with the number of iterations.
        state.PauseTiming();
        hub.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RealTempPublish);

void BM_CJsonPrintSame(benchmark::State& state)
{
    const std::vector<caddon::ChannelReading> in = readings();
    QueueHub hub;
    for (auto _ : state) {
        for (const caddon::ChannelReading& r : in) {
            // Printed once per reading, before the session loop, just as Push receives one
            // finished envelope. The texts then go straight into the queues, with no audience
            // call.
            const std::string text = cjsonEnvelope(r, kNowMs);
            for (const std::string& id : hub.ids())
                hub.queues[id].push_back(text);
        }
        benchmark::DoNotOptimize(hub.queues);
        state.PauseTiming();
        hub.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CJsonPrintSame);

} // namespace

BENCHMARK_MAIN();
