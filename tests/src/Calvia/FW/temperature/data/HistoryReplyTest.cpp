// The manager's history request over a scripted service reply: the first
// rule of the asked name is read, later rules of that name are not, and the
// samples stop at the shortest of the four lists and at "number".

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/temperature/data/SearchConditions.h"
#include "src/Calvia/FW/temperature/data/TempDataManager.h"
#include "tests/platform/Vextor/ScriptedHttpClient.h"

using namespace clientframework;
using vextortest::ScriptedHttpClient;
using vextortest::VextorSession;

namespace {

// One rule of the reply: `number` and the lengths of its four lists; sample
// i holds the time 1700000000 + i (and i milliseconds) and the temperatures
// base + 1000 i thousandths of a degree (the maximum; the minimum and the
// average 100 and 200 degrees above it).
std::string rule(const char* name, int number, int times, int maxes, int mins, int avgs, int base)
{
    auto list = [](int n, const char* key, int from) {
        std::string s = "[";
        for (int i = 0; i < n; ++i)
            s += (i ? "," : "") + std::string("{\"") + key + "\":" + std::to_string(from + i * 1000) + "}";
        return s + "]";
    };
    std::string ts = "[";
    for (int i = 0; i < times; ++i)
        ts += (i ? "," : "") + std::string("{\"timestamp\":") + std::to_string(1700000000 + i)
            + ",\"timestampMs\":" + std::to_string(i) + "}";
    ts += "]";
    return std::string("{\"ruleName\":\"") + name + "\",\"number\":" + std::to_string(number)
        + ",\"timestampsData\":" + ts + ",\"maxTempsData\":" + list(maxes, "maxTemp", base)
        + ",\"minTempsData\":" + list(mins, "minTemp", base + 100000)
        + ",\"averageTempData\":" + list(avgs, "avgTemp", base + 200000) + "}";
}

std::string reply(const std::vector<std::string>& rules)
{
    std::string list;
    for (const std::string& r : rules)
        list += (list.empty() ? "" : ",") + r;
    return "{\"HistoricalTempData\":{\"guid\":\"C1\",\"presetNo\":0,\"beginTime\":0,\"endTime\":0,"
           "\"ruleTempDataList\":["
        + list + "]}}";
}

class HistoryReply : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.started);
        CClientConfigMgr::Instance()->getSystemConfig()->setTempUnit(0);
        condition.cameraGuid = "C1";
        condition.ruleName = "Box1";
        condition.intervalType = 2;
    }
    ScriptedHttpClient http;
    VextorSession session { &http };
    CNotifyCenterManager centre;
    CTempDataManager manager { nullptr, &centre };
    SearchRuleCondition condition;
};

TEST_F(HistoryReply, FirstRuleOfTheNameIsReadUpToItsShortestList)
{
    // "Box1" twice: the second (other values, all lists full) is not read.
    http.pushData(reply({ rule("Other", 3, 3, 3, 3, 3, 90000), rule("Box1", 5, 3, 2, 3, 3, 23456),
        rule("Box1", 4, 4, 4, 4, 4, 50000) }));
    SearchHistoricalTempData out;
    out.times.push_back(1.0); // appended to, not emptied
    out.maxTemps.push_back(1.0);
    out.minTemps.push_back(1.0);
    out.avgTemps.push_back(1.0);
    ASSERT_TRUE(manager.getHistoricalTempData(out, condition));
    ASSERT_EQ(out.times.size(), 3u) << "two samples: the max list holds two";
    ASSERT_EQ(out.maxTemps.size(), 3u);
    ASSERT_EQ(out.minTemps.size(), 3u);
    ASSERT_EQ(out.avgTemps.size(), 3u);
    EXPECT_DOUBLE_EQ(out.times[1], 1700000000.0);
    EXPECT_DOUBLE_EQ(out.times[2], 1700000001.001);
    // Degrees Celsius to a tenth, as the tiles show them.
    EXPECT_NEAR(out.maxTemps[1], 23.5, 1e-4);
    EXPECT_NEAR(out.maxTemps[2], 24.5, 1e-4);
    EXPECT_NEAR(out.minTemps[2], 124.5, 1e-4);
    EXPECT_NEAR(out.avgTemps[2], 224.5, 1e-4);

    const auto sent = http.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("dailyTempData"), std::string::npos) << sent[0].body;
    EXPECT_NE(sent[0].body.find("Box1"), std::string::npos) << sent[0].body;
}

TEST_F(HistoryReply, NumberAndListLengthsBoundTheSamples)
{
    const struct {
        const char* what;
        int number, times, maxes, mins, avgs;
        std::size_t samples;
    } cases[] = {
        { "number below the lists", 1, 3, 3, 3, 3, 1 },
        { "number above the lists", 9, 3, 3, 3, 3, 3 },
        { "short time list", 3, 1, 3, 3, 3, 1 },
        { "short min list", 3, 3, 3, 2, 3, 2 },
        { "short average list", 3, 3, 3, 3, 0, 0 },
        { "negative number", -2, 3, 3, 3, 3, 0 },
        { "no samples", 0, 0, 0, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        http.pushData(reply({ rule("Box1", c.number, c.times, c.maxes, c.mins, c.avgs, 1000) }));
        SearchHistoricalTempData out;
        EXPECT_TRUE(manager.getHistoricalTempData(out, condition)) << c.what;
        EXPECT_EQ(out.times.size(), c.samples) << c.what;
        EXPECT_EQ(out.maxTemps.size(), c.samples) << c.what;
        EXPECT_EQ(out.minTemps.size(), c.samples) << c.what;
        EXPECT_EQ(out.avgTemps.size(), c.samples) << c.what;
    }
}

TEST_F(HistoryReply, NoRuleOfTheNameOrAFailedRequestLeavesTheResultAlone)
{
    SearchHistoricalTempData out;
    out.times.push_back(7.0);
    // Names compare exactly: neither a prefix nor another case matches.
    http.pushData(reply({ rule("Box", 2, 2, 2, 2, 2, 0), rule("box1", 2, 2, 2, 2, 2, 0) }));
    EXPECT_FALSE(manager.getHistoricalTempData(out, condition));
    http.push({ false, "", Base::Error::ErrorCode(64, 111) });
    EXPECT_FALSE(manager.getHistoricalTempData(out, condition));
    ASSERT_EQ(out.times.size(), 1u);
    EXPECT_TRUE(out.maxTemps.empty());
}

} // namespace
