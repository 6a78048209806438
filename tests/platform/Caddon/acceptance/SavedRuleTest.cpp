// A rule saved through the rule editor's device line on D1 of the demo site,
// with the service in-process: the service's engine watches it as written
// (alert and alarm values, condition, position) from the next tick on, and
// no more once it is switched off.

#include <string>
#include <vector>

#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/WebSocket/AlarmNotifyJSONStruct.h"
#include "platform/Caddon/Control.h"
#include "platform/SimSite/Clock.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/temperature/rules/HighTempConfigDevCotrl.h"

#ifndef ATELON_DEMO_SITE
#define ATELON_DEMO_SITE atelonPath(ATELON_SOURCE_DIR, "/resources/sim/site.json")
#endif
#include "tests/platform/Caddon/acceptance/DeviceFixture.h"

using namespace acceptance;
using clientframework::CHighTempConfigDevCotrl;



namespace {

// D1's device handle in the demo site, its thermal channel and preset.
constexpr int kD1Handle = 1001;
constexpr int kChannelNo = 1;
constexpr int kPreset = 1;
// The new spot sits on the hot spot under D1's point rule, which stays
// between about 44 and 67 °C: always above the new rule's 30 °C alarm value
// and below the described rules' 80 °C.
constexpr int kNewRuleId = 4;

class SavedRuleTest : public DeviceAcceptanceTest {
protected:
    void SetUp() override
    {
        DeviceAcceptanceTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_tirel.start());
        addSiteDevice("D1", true);
        CClientConfigMgr::Instance()->getSystemConfig()->setTempUnit(0);
    }
    void TearDown() override
    {
        m_tirel.stop();
        DeviceAcceptanceTest::TearDown();
    }
    // The site ticks of the seconds [from, to] after `start`.
    static void tickSeconds(std::int64_t start, int from, int to)
    {
        for (int s = from; s <= to; ++s) {
            caddon::control::setClockMs(start + s * 1000LL);
            caddon::control::runSiteTick();
        }
    }
    // The alarm pushes of one rule, as the client's notification centre hands them on.
    std::vector<std::shared_ptr<protocol::AlarmMessageNotifyData>> alarmsOf(int ruleId)
    {
        std::vector<std::shared_ptr<protocol::AlarmMessageNotifyData>> out;
        for (const auto& m : pushes.all<protocol::AlarmMessageNotifyData>("alarmMessage"))
            if (m->alarmContent.ruleID == ruleId)
                out.push_back(m);
        return out;
    }

private:
    ClientTirel m_tirel;
};

TEST_F(SavedRuleTest, ASpotSavedInTheEditorIsWatchedWithItsOwnValues)
{
    CHighTempConfigDevCotrl& device = CHighTempConfigDevCotrl::Instance();
    TempRuleParamMap rules;
    ASSERT_TRUE(device.getRules(kD1Handle, kChannelNo, kPreset, rules));
    ASSERT_EQ(rules.count(1), 1u);
    ASSERT_EQ(rules.count(kNewRuleId), 0u);
    TempRuleParam spot;
    spot.iRuleId = kNewRuleId;
    spot.strName = "Spot4";
    spot.iRegionType = TEMP_RULE_REGION_POINT;
    spot.fPointX = rules.at(1).fPointX;
    spot.fPointY = rules.at(1).fPointY;
    spot.iPointNum = 1;
    spot.points[0] = {spot.fPointX, spot.fPointY};
    spot.iAlarmCondition = 0; // highest above
    spot.fAlertTemperature = 28.0F;
    spot.fAlarmTemperature = 30.0F;
    spot.fEmissivity = 0.95F;
    spot.fDistance = 3.0F;
    rules[kNewRuleId] = spot;
    // The service's own tick runs beside the test's on the same clock, so the
    // clock stands at the second a rule should first be seen before the rule
    // is written, and the pushes are taken from before the write.
    const std::int64_t start = (simsite::Clock::nowMs() / 1000 + 1) * 1000;
    caddon::control::setClockMs(start);
    pushes.clear();
    ASSERT_TRUE(device.setRules(kD1Handle, kChannelNo, kPreset, rules))
        << Base::Error::GetLastError().module << "-" << Base::Error::GetLastError().code;

    // The first tick finds the spot past its alarm value: one alarm at the
    // alarm level, named after the saved rule; none again while it stays.
    tickSeconds(start, 0, 3);
    ASSERT_TRUE(pushes.waitFor("alarmMessage"));
    quiet();
    const auto alarms = alarmsOf(kNewRuleId);
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(alarms[0]->alarmContent.occurTime, static_cast<int>(start / 1000));
    EXPECT_NE(alarms[0]->alarmContent.detail.find("Spot4"), std::string::npos) << alarms[0]->alarmContent.detail;
    EXPECT_NE(alarms[0]->alarmContent.detail.find("30.0"), std::string::npos) << alarms[0]->alarmContent.detail;

    // Switched off in the editor, it is watched no more: no alarm when the
    // levels would start afresh.
    rules.erase(kNewRuleId);
    ASSERT_TRUE(device.setRules(kD1Handle, kChannelNo, kPreset, rules));
    pushes.clear();
    tickSeconds(start, 4, 6);
    rules[kNewRuleId] = spot;
    caddon::control::setClockMs(start + 7000);
    ASSERT_TRUE(device.setRules(kD1Handle, kChannelNo, kPreset, rules));
    tickSeconds(start, 7, 7);
    ASSERT_TRUE(pushes.waitFor("alarmMessage"));
    quiet();
    const auto again = alarmsOf(kNewRuleId);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]->alarmContent.occurTime, static_cast<int>(start / 1000 + 7));
}

} // namespace
