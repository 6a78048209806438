#include <cmath>

#include <gtest/gtest.h>

#include "platform/SimSite/RawFrame.h"
#include "platform/SimSite/RuleStats.h"
#include "platform/SimSite/Site.h"

namespace {

constexpr std::int64_t kAt = 1765000000000; // a fixed second

simsite::Channel sceneChannel()
{
    simsite::Channel ch;
    ch.sensorW = 64;
    ch.sensorH = 48;
    ch.scene.background = 20;
    ch.scene.hotSpots.push_back({0.25, 0.25, 0.05, 60, 0, 0}); // 80 °C at its centre
    return ch;
}

simsite::Rule rule(int type, std::vector<simsite::RulePoint> points)
{
    simsite::Rule r;
    r.id = 1;
    r.type = type;
    r.points = std::move(points);
    return r;
}

double pixelAt(const simsite::Channel& ch, double x, double y)
{
    return simsite::pixelTemperature(ch.scene, ch.sensorW, ch.sensorH, static_cast<int>(x * ch.sensorW),
                                     static_cast<int>(y * ch.sensorH), std::floor(kAt / 1000.0));
}

TEST(SimSiteRuleStats, GeometriesReadTheFramePixels)
{
    const simsite::Channel ch = sceneChannel();
    // A point is its pixel of the frame.
    const auto point = simsite::ruleStatistics(ch, rule(0, {{0.25, 0.25}}), kAt);
    EXPECT_EQ(point.samples, 1);
    EXPECT_DOUBLE_EQ(point.max, pixelAt(ch, 0.25, 0.25));
    EXPECT_DOUBLE_EQ(point.min, point.max);
    EXPECT_DOUBLE_EQ(point.avg, point.max);
    EXPECT_GT(point.max, 70);

    // A line across the spot sees its peak and the background.
    const auto line = simsite::ruleStatistics(ch, rule(2, {{0.0, 0.25}, {0.9, 0.25}}), kAt);
    EXPECT_GE(line.samples, 57);
    EXPECT_NEAR(line.max, point.max, 2.0);
    EXPECT_NEAR(line.min, 20.0, 0.01);
    EXPECT_GT(line.avg, line.min);
    EXPECT_LT(line.avg, line.max);

    // An area away from the spot is background only; one around it holds the peak.
    const auto cold = simsite::ruleStatistics(ch, rule(1, {{0.6, 0.6}, {0.9, 0.6}, {0.9, 0.9}, {0.6, 0.9}}), kAt);
    EXPECT_NEAR(cold.max, 20.0, 0.01);
    EXPECT_NEAR(cold.min, 20.0, 0.01);
    const auto hot = simsite::ruleStatistics(ch, rule(1, {{0.1, 0.1}, {0.4, 0.1}, {0.4, 0.4}, {0.1, 0.4}}), kAt);
    EXPECT_GT(hot.samples, 200);
    EXPECT_NEAR(hot.max, point.max, 2.0);
    EXPECT_DOUBLE_EQ(simsite::conditionValue(hot, 6), hot.max - hot.min);
    EXPECT_DOUBLE_EQ(simsite::conditionValue(hot, 2), hot.min);
    EXPECT_DOUBLE_EQ(simsite::conditionValue(hot, 5), hot.avg);
}

TEST(SimSiteRuleStats, DegenerateRulesStayFinite)
{
    const simsite::Channel ch = sceneChannel();
    EXPECT_EQ(simsite::ruleStatistics(ch, rule(1, {}), kAt).samples, 0);
    // A sliver area with no pixel centre inside falls back to its first point.
    const auto sliver = simsite::ruleStatistics(ch, rule(1, {{0.5, 0.5}, {0.5001, 0.5}, {0.5, 0.5001}}), kAt);
    EXPECT_EQ(sliver.samples, 1);
    // Points outside the picture or not finite are clamped to its edge.
    const auto outside = simsite::ruleStatistics(ch, rule(2, {{-3.0, NAN}, {7.0, 2.0}}), kAt);
    EXPECT_GT(outside.samples, 0);
    EXPECT_TRUE(std::isfinite(outside.avg));
    // A channel without a sensor size uses the fallback grid.
    simsite::Channel bare = ch;
    bare.sensorW = bare.sensorH = 0;
    EXPECT_EQ(simsite::ruleStatistics(bare, rule(0, {{0.25, 0.25}}), kAt).samples, 1);
}

TEST(SimSiteRuleStats, AlarmRulesAreReadFromTheDescription)
{
    simsite::SiteData site;
    const char* text = R"({"devices":[{"id":"X","guid":"g","ipv4":"10.0.0.1","port":8000,"channels":[{"no":1,
        "kind":"thermal","rules":{"2":[{"id":4,"name":"r4","type":0,"points":[[0.1,0.1]]}]},
        "alarmRules":{"2":[{"id":4,"condition":9,"alert":60,"alarm":80,"enabled":false}]}}]}]})";
    std::string error;
    ASSERT_TRUE(simsite::parseSite(text, site, &error)) << error;
    ASSERT_EQ(site.devices.size(), 1u);
    const simsite::Channel& ch = site.devices[0].channels.at(0);
    ASSERT_EQ(ch.alarmRules.count(2), 1u);
    const simsite::AlarmRule& a = ch.alarmRules.at(2).at(0);
    EXPECT_EQ(a.id, 4);
    EXPECT_EQ(a.condition, 7); // clamped to the last condition code
    EXPECT_FLOAT_EQ(a.alert, 60);
    EXPECT_FLOAT_EQ(a.alarm, 80);
    EXPECT_FALSE(a.enabled);
    EXPECT_EQ(simsite::currentPreset(ch), 2);
    ASSERT_NE(simsite::ruleById(ch, 2, 4), nullptr);
    EXPECT_EQ(simsite::ruleById(ch, 1, 4), nullptr);
}

} // namespace
