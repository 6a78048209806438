/*
 * Drives CHighTempConfigDevCotrl against a simulated device and checks both what the caller gets
 * and what the device ends up storing. Each test loads the site described in kSite and calls the
 * control through its singleton; many then read the raw tables back with MIXEP_GetSTDConfig, so a
 * mistake that cancels out between reading and writing still shows. Rules span two device tables,
 * one for the rules and one for their alarms, which setRules has to keep in step. The temperature
 * unit lives in the shared client configuration and not in the fixture, so SetUp and TearDown both
 * put it back to 0.
 */
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <json/value.h>

#include "platform/Base/Error.h"
#include "platform/Dravex/Dravex.h"
#include "platform/Dravex/ThermometryBlocks.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "platform/SimSite/WrittenRules.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/temperature/rules/HighTempConfigDevCotrl.h"
#include "src/Calvia/FW/temperature/rules/ThermometryRuleTables.h"

using clientframework::CHighTempConfigDevCotrl;

namespace {

// Must equal the loginHandle of device T1 in kSite, or calls would find no device.
constexpr int kLogin = 3101;

// Channel 1: distances in centimetres, rules 1 and 3 on preset 1 with alarm
// rules (1 a difference, 3 a temperature). Channel 2: distances in feet and
// an alarm-rule capability that refuses. Channel 3: an optical channel.
const char* const kSite = R"({"devices":[
 {"id":"T1","guid":"G-T1","ipv4":"127.0.31.1","loginHandle":3101,"channels":[
  {"no":1,"basic":{"emissivity":0.95,"distance":500,"distanceUnit":2,"reflective":20,"reflectiveEnabled":true,
                   "alert":50,"alarm":60},
   "roiMode":0,
   "capabilities":{"modes":{"normal":true,"expert":true},
     "basicRanges":{"alert":[-20,550],"alarm":[-20,550],"emissivity":[0.01,1.0],"reflective":[-40,2000],
                    "distance":[0,10000]},
     "scene":{"maxPoints":5,"maxLines":4,"maxAreas":3},
     "alarmRule":{"alert":[-20,550],"alarm":[-20,550],"conditions":["highestGreater","diffTempLess"],
                  "line":["highestGreater"]}},
   "rules":{"1":[{"id":1,"name":"P1","type":"point","points":[[0.25,0.5]],"emissivity":0.9,"distance":500,"unit":2},
                 {"id":3,"name":"R3","type":"area","points":[[0.1,0.1],[0.4,0.1],[0.4,0.4],[0.1,0.4]],
                  "emissivity":0.8,"distance":10,"unit":1,"reflective":25,"reflectiveEnabled":true}]},
   "alarmRules":{"1":[{"id":1,"condition":6,"alert":2.0,"alarm":3.0},{"id":3,"condition":0,"alert":100.0,"alarm":120.0}]}},
  {"no":2,"basic":{"emissivity":0.9,"distance":10,"distanceUnit":1},
   "capabilities":{"modes":{"normal":true},"scene":{"maxPoints":2},"alarmRuleError":23}},
  {"no":3,"kind":"optical"}]}]})";

class ThermometryAccess : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name into its argument, so this has to be a writable array and
        // not a pointer to a literal. The new directory gives each test its own state file,
        // without the rules saved by an earlier test.
        char pattern[] = "/tmp/thermo-access-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        simsite::State::instance().setPath(std::string(pattern) + "/site-state.json");
        ASSERT_TRUE(simsite::Site::instance().loadText(kSite));
        setUnit(0);
        // An error left by an earlier test could otherwise satisfy a check on GetLastError.
        Base::Error::ClearLastError();
    }
    void TearDown() override { setUnit(0); }

    static clientframework::CSystemConfig* config() { return CClientConfigMgr::Instance()->getSystemConfig(); }
    // The unit in use, as loaded from the service; the edited unit follows.
    static void setUnit(int unit)
    {
        // 0 is Celsius, 1 Fahrenheit and 2 Kelvin. Both units are set together here; the test that
        // needs them to differ calls setTempUnit afterwards.
        config()->setServiceTempUnitForTesting(unit);
        config()->setTempUnit(unit);
    }

    // Reads the table straight from the device, past the class under test. A failed read is
    // recorded by the ASSERT in get, but that only leaves get, so the test carries on with the
    // block as it stands.
    static std::unique_ptr<MIXEP_RULE_TABLE> ruleTable(int channel, int preset)
    {
        auto table = std::make_unique<MIXEP_RULE_TABLE>();
        get(MIXEP_GET_THERMOMETRY_RULES, channel, preset, table.get(), sizeof *table);
        return table;
    }
    static std::unique_ptr<MIXEP_ALARM_RULE_TABLE> alarmTable(int channel, int preset)
    {
        auto table = std::make_unique<MIXEP_ALARM_RULE_TABLE>();
        get(MIXEP_GET_THERMOMETRY_ALARMRULES, channel, preset, table.get(), sizeof *table);
        return table;
    }
    // Wraps one read command: the condition names the channel and preset, and the reply lands in
    // the caller's block. ASSERT_NE needs a function that returns void, so the result has to go
    // out through a pointer.
    static void get(unsigned command, int channel, int preset, void* out, unsigned size)
    {
        MIXEP_PRESET_COND cond {};
        cond.size = sizeof cond;
        cond.channel = channel;
        cond.preset = static_cast<std::uint16_t>(preset);
        MIXEP_STD_CONFIG request;
        request.condBuffer = &cond;
        request.condSize = sizeof cond;
        request.outBuffer = out;
        request.outSize = size;
        ASSERT_NE(MIXEP_GetSTDConfig(kLogin, command, &request), 0);
    }
    // Writes a block into the site's state as the device's stored table.
    static void storeTable(const char* table, const void* block, std::size_t size)
    {
        static const char kDigits[] = "0123456789abcdef";
        const auto* bytes = static_cast<const std::uint8_t*>(block);
        std::string hex;
        for (std::size_t i = 0; i < size; ++i) {
            hex += kDigits[bytes[i] >> 4];
            hex += kDigits[bytes[i] & 15];
        }
        ASSERT_TRUE(simsite::State::instance().set({"devices", "G-T1", "channels", "1", "thermometry", "1", table}, hex));
    }

    CHighTempConfigDevCotrl& control = CHighTempConfigDevCotrl::Instance();
};

TEST_F(ThermometryAccess, BlocksKeepTheirSizesAndOffsets)
{
    // The sizes every command's block declares; the device refuses others.
    EXPECT_EQ(sizeof(MIXEP_BASICPARAM_BLOCK), 136u);
    EXPECT_EQ(sizeof(MIXEP_RULE_TABLE), 8168u);
    EXPECT_EQ(sizeof(MIXEP_ALARM_RULE_TABLE), 4612u);
    EXPECT_EQ(sizeof(MIXEP_MODE_BLOCK), 68u);
    EXPECT_EQ(sizeof(MIXEP_PRESET_COND), 72u);
    // Byte positions of the described rule 3 as the device lays them out.
    const auto table = ruleTable(1, 1);
    // Checked through raw bytes, because struct fields would move along with a changed layout and
    // hide it.
    const auto* raw = reinterpret_cast<const std::uint8_t*>(table.get());
    // An 8-byte head is followed by entries of 204 bytes, and rule 3 sits at index 2, so it starts
    // at byte 8 + 408 = 416. Forty such entries make up the full size: 8 + 40 * 204 = 8168.
    const std::uint8_t* entry = raw + 8 + 2 * 204;
    EXPECT_EQ(entry[0], 1);
    EXPECT_EQ(entry[1], 3);
    EXPECT_EQ(entry[8], 1); // feet
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry + 16)), "R3");
    EXPECT_EQ(entry[111], 1);
    std::int32_t count = 0;
    std::memcpy(&count, entry + 120, 4);
    EXPECT_EQ(count, 4);
    const auto alarms = alarmTable(1, 1);
    // The alarm table has a 4-byte head and 112-byte entries, so rule 3 starts at 4 + 224 = 228.
    const auto* rawAlarm = reinterpret_cast<const std::uint8_t*>(alarms.get()) + 4 + 2 * 112;
    float alert = 0;
    std::memcpy(&alert, rawAlarm + 36, 4);
    EXPECT_EQ(rawAlarm[1], 3);
    EXPECT_EQ(rawAlarm[2], 0);
    EXPECT_FLOAT_EQ(alert, 100.0F);
}

TEST_F(ThermometryAccess, RulesReadInTheUsersUnitAndWriteBackTheDevicesValues)
{
    // In Fahrenheit the two kinds of threshold part ways. Rule 1 compares a difference, so 2.0
    // becomes 2.0 * 1.8 = 3.6; rule 3 holds a temperature, so 100 becomes 100 * 1.8 + 32 = 212.
    // The condition, 6 against 0, decides which applies.
    setUnit(1);
    TempRuleParamMap rules;
    ASSERT_TRUE(control.getRules(kLogin, 1, 1, rules));
    ASSERT_EQ(rules.size(), 2u);
    const TempRuleParam& p1 = rules.at(1);
    EXPECT_EQ(p1.strName, "P1");
    EXPECT_EQ(p1.iAlarmCondition, 6);
    EXPECT_FLOAT_EQ(p1.fAlertTemperature, 3.6F); // a difference scales
    EXPECT_FLOAT_EQ(p1.fAlarmTemperature, 5.4F);
    EXPECT_FLOAT_EQ(p1.fDistance, 5.0F); // 500 cm
    EXPECT_FLOAT_EQ(p1.fPointX, 0.25F);
    const TempRuleParam& r3 = rules.at(3);
    EXPECT_FLOAT_EQ(r3.fAlertTemperature, 212.0F); // a temperature converts
    EXPECT_NEAR(r3.fDistance, 3.048F, 1e-5); // 10 ft
    EXPECT_EQ(r3.iPointNum, 4);
    EXPECT_FLOAT_EQ(r3.points[2].fX, 0.4F);
    EXPECT_TRUE(r3.bReflectiveEnable);
    EXPECT_FLOAT_EQ(r3.fReflectiveTemperature, 77.0F);

    // Saves the map untouched. Each conversion has to be undone with the same rule that made it:
    // scaling 3.6 back gives 2, whereas treating it as a temperature would give (3.6 - 32) / 1.8,
    // about -15.8.
    ASSERT_TRUE(control.setRules(kLogin, 1, 1, rules));
    const auto table = ruleTable(1, 1);
    EXPECT_EQ(table->entries[2].distance, 10); // not 9: no drift on an unchanged save
    EXPECT_EQ(table->entries[0].distance, 500);
    EXPECT_NEAR(table->entries[2].reflective, 25.0F, 1e-4);
    const auto alarms = alarmTable(1, 1);
    EXPECT_NEAR(alarms->entries[0].alert, 2.0F, 1e-5);
    EXPECT_NEAR(alarms->entries[0].alarm, 3.0F, 1e-5);
    EXPECT_NEAR(alarms->entries[2].alert, 100.0F, 1e-4);
    EXPECT_EQ(alarms->entries[2].condition, 0);

    // A re-read gives the same values again.
    TempRuleParamMap again;
    ASSERT_TRUE(control.getRules(kLogin, 1, 1, again));
    EXPECT_FLOAT_EQ(again.at(1).fAlertTemperature, 3.6F);
    EXPECT_FLOAT_EQ(again.at(3).fAlertTemperature, 212.0F);
}

TEST_F(ThermometryAccess, DistancesRoundToTheNearestDeviceUnit)
{
    struct Row {
        float metres;
        int unit;
        unsigned device;
    };
    // The device holds whole units, so 1.5 m rounds up to 2 and 99.4 cm goes down to 99. A
    // negative distance becomes 0, and 1e9 m in centimetres stops at 65535, the largest unsigned
    // 16-bit value. Rounding also brings 3.048 m back to 10 ft should the float quotient fall just
    // short of 10.
    const std::vector<Row> rows {
        {3.048F, 1, 10}, {1.5F, 0, 2}, {1.4F, 0, 1}, {5.0F, 2, 500}, {0.994F, 2, 99}, {-1.0F, 0, 0},
        {1e9F, 2, 65535}, {2.0F, 7, 2}, // an unknown unit counts as metres
    };
    for (const Row& row : rows)
        EXPECT_EQ(clientframework::MetresToDeviceDistance(row.metres, row.unit), row.device)
            << row.metres << " m in unit " << row.unit;
    EXPECT_FLOAT_EQ(clientframework::DeviceDistanceToMetres(7, 9), 7.0F);
}

TEST_F(ThermometryAccess, SetRulesDisablesMissingRulesAndKeepsTheirAlarmEntries)
{
    TempRuleParamMap rules;
    ASSERT_TRUE(control.getRules(kLogin, 1, 1, rules));
    // Rules 1 and 3 are left out of this map and rule 2 is new, so one save has to disable two
    // entries and fill a third.
    TempRuleParamMap only;
    TempRuleParam r2 = rules.at(3);
    r2.iRuleId = 2;
    r2.strName = std::string(40, 'N'); // cut at the field's 32 bytes
    r2.iPointNum = 99; // at most the ten points an entry holds
    only[2] = r2;
    ASSERT_TRUE(control.setRules(kLogin, 1, 1, only));

    const auto table = ruleTable(1, 1);
    for (int id = 1; id <= 40; ++id)
        EXPECT_EQ(table->entries[id - 1].enabled, id == 2 ? 1 : 0) << id;
    EXPECT_EQ(table->entries[1].ruleId, 2);
    EXPECT_EQ(table->entries[1].pointCount, 10);
    // The name fills its field with no room for a terminating zero, so the length has to be given.
    EXPECT_EQ(std::string(table->entries[1].name, 32), std::string(32, 'N'));
    EXPECT_EQ(table->entries[2].ruleId, 3); // disabled, not cleared
    const auto alarms = alarmTable(1, 1);
    EXPECT_EQ(alarms->entries[0].enabled, 1); // rule 1's alarm entry as it was
    EXPECT_FLOAT_EQ(alarms->entries[0].alert, 2.0F);
    EXPECT_EQ(alarms->entries[1].ruleId, 2);
    EXPECT_EQ(alarms->entries[1].condition, 0);

    TempRuleParamMap read;
    ASSERT_TRUE(control.getRules(kLogin, 1, 1, read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.begin()->first, 2);

    // What the device measures and pushes from now on.
    const simsite::Site::DeviceRef device = simsite::Site::instance().deviceByLoginHandle(kLogin);
    // Asks the simulated site which rules it would measure on preset 1, so the saved table is
    // checked by a second reader.
    const std::vector<simsite::Rule> measured = simsite::presetRules("G-T1", *device->channel(1), 1);
    ASSERT_EQ(measured.size(), 1u);
    EXPECT_EQ(measured[0].id, 2);
    EXPECT_EQ(measured[0].name, std::string(32, 'N'));
    EXPECT_EQ(measured[0].points.size(), 10u);
    EXPECT_TRUE(simsite::presetRules("G-T1", *device->channel(1), 2).empty()); // nothing there
}

TEST_F(ThermometryAccess, AlarmHysteresisIsRaisedToOne)
{
    // kSite gives no hysteresis, so the values are patched into a copy of the whole table; the
    // other fields stay as the device reported them.
    auto alarms = alarmTable(1, 1);
    alarms->entries[0].hysteresis = 0.5F;
    alarms->entries[2].hysteresis = 2.0F;
    storeTable("alarmTable", alarms.get(), sizeof *alarms);
    TempRuleParamMap rules;
    ASSERT_TRUE(control.getRules(kLogin, 1, 1, rules));
    ASSERT_TRUE(control.setRules(kLogin, 1, 1, rules));
    const auto written = alarmTable(1, 1);
    EXPECT_FLOAT_EQ(written->entries[0].hysteresis, 1.0F);
    EXPECT_FLOAT_EQ(written->entries[2].hysteresis, 2.0F);
}

TEST_F(ThermometryAccess, FailedAlarmStepPutsTheRuleTableBack)
{
    // A failure in the alarm step must leave no trace of the rule write that belongs to the same
    // save. The whole block is kept for a byte-by-byte comparison.
    const auto before = ruleTable(1, 1);
    TempRuleParamMap rules;
    ASSERT_TRUE(control.getRules(kLogin, 1, 1, rules));
    // Without this the rules would match the stored table, and a missing undo could go unnoticed.
    rules.erase(1);
    for (unsigned command : {unsigned(MIXEP_SET_THERMOMETRY_ALARMRULES), unsigned(MIXEP_GET_THERMOMETRY_ALARMRULES)}) {
        MIXEP_FailCommandForTesting(command, MIXEP_NETWORK_FAIL_CONNECT);
        EXPECT_FALSE(control.setRules(kLogin, 1, 1, rules)) << command;
        EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(50, MIXEP_NETWORK_FAIL_CONNECT)) << command;
        const auto after = ruleTable(1, 1);
        EXPECT_EQ(std::memcmp(before.get(), after.get(), sizeof *before), 0) << command;
    }
}

TEST_F(ThermometryAccess, RuleIdsOutsideTheTableFailBeforeAnyWrite)
{
    for (int id : {0, 41, -3}) {
        TempRuleParamMap rules;
        rules[id].strName = "X";
        EXPECT_FALSE(control.setRules(kLogin, 1, 1, rules)) << id;
        EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(2, 204)) << id;
    }
    // Nothing is stored under this key until a table is written, as the rules of kSite are not
    // copied there; a null therefore means no write took place.
    EXPECT_TRUE(simsite::State::instance().get({"devices", "G-T1", "channels", "1", "thermometry"}).isNull());
}

TEST_F(ThermometryAccess, HostileTablesAreSkippedOrClamped)
{
    auto table = std::make_unique<MIXEP_RULE_TABLE>();
    std::memset(table.get(), 0, sizeof *table);
    table->size = sizeof *table;
    // 0, 41 and 255 are outside 1 to 40 and are skipped. 7 and 9 sit at indexes 3 and 4, so a
    // rule's id is read from its entry and not worked out from its position.
    const int ids[] = {0, 41, 255, 7, 9};
    for (int i = 0; i < 5; ++i) {
        MIXEP_RULE_ENTRY& e = table->entries[i];
        e.enabled = 1;
        e.ruleId = static_cast<std::uint8_t>(ids[i]);
        // The letter tells the entries apart: index 3, with id 7, is filled with D.
        std::memset(e.name, 'A' + i, sizeof e.name); // no terminating zero
        e.pointCount = 200;
        e.regionType = 1;
    }
    table->entries[4].pointCount = -5;
    // The last slot is used to show that the reader reaches the end of the table.
    table->entries[39].enabled = 1;
    table->entries[39].ruleId = 12;
    std::memcpy(table->entries[39].name, "Last", 5);
    storeTable("ruleTable", table.get(), sizeof *table);

    TempRuleParamMap rules;
    ASSERT_TRUE(control.getRules(kLogin, 1, 1, rules));
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules.at(7).strName, std::string(32, 'D'));
    EXPECT_EQ(rules.at(7).iPointNum, 10);
    EXPECT_EQ(rules.at(9).iPointNum, 0);
    EXPECT_EQ(rules.at(12).strName, "Last");

    std::vector<std::string> names;
    ASSERT_TRUE(control.getRuleNames(kLogin, 1, 1, {7, 12}, names));
    EXPECT_EQ(names, (std::vector<std::string> {std::string(32, 'D'), "Last"}));
}

TEST_F(ThermometryAccess, RuleNamesFollowTheRequestedOrder)
{
    std::vector<std::string> names {"stale"};
    // The two calls differ on rule 2, which does not exist. getRuleNames leaves it out, so its
    // result can be shorter than the request; getExpertRuleNames puts an empty string there, so
    // names and ids keep the same positions.
    ASSERT_TRUE(control.getRuleNames(kLogin, 1, 1, {3, 1, 2}, names));
    EXPECT_EQ(names, (std::vector<std::string> {"R3", "P1"}));
    std::vector<std::string> expert;
    ASSERT_TRUE(control.getExpertRuleNames(kLogin, 1, 1, {3, 2}, expert));
    EXPECT_EQ(expert, (std::vector<std::string> {"R3", ""}));
}

TEST_F(ThermometryAccess, ModesRoundTrip)
{
    // The device starts in mode 0, so beginning with 2 makes the first write a real change. The
    // loop ends on 1, the value the unknown mode below has to leave alone.
    for (int mode : {2, 0, 3, 1}) {
        ASSERT_TRUE(control.setROIMode(kLogin, 1, mode));
        unsigned read = 99;
        ASSERT_TRUE(control.getROIMode(kLogin, 1, read));
        EXPECT_EQ(read, static_cast<unsigned>(mode));
    }
    // An unknown mode writes the block back as it was read.
    ASSERT_TRUE(control.setROIMode(kLogin, 1, 9));
    unsigned read = 99;
    ASSERT_TRUE(control.getROIMode(kLogin, 1, read));
    EXPECT_EQ(read, 1u);
    unsigned char cap = 7;
    ASSERT_TRUE(control.getThermometryModeCap(kLogin, 1, cap));
    EXPECT_EQ(cap, 1);
}

TEST_F(ThermometryAccess, BasicParamsReadAndWriteInTheUsersUnit)
{
    setUnit(1);
    clientframework::ThermometryBasicParam params;
    ASSERT_TRUE(control.getBasicParams(kLogin, 1, params));
    EXPECT_FLOAT_EQ(params.fEmissivity, 0.95F);
    EXPECT_FLOAT_EQ(params.fDistance, 5.0F);
    EXPECT_FLOAT_EQ(params.fAlertTemperature, 122.0F);
    EXPECT_FLOAT_EQ(params.fReflectiveTemperature, 68.0F);
    EXPECT_TRUE(params.bReflectiveEnable);
    params.fAlarmTemperature = 212.0F;
    params.fDistance = 1.5F;
    params.bReflectiveEnable = false;
    ASSERT_TRUE(control.setBasicParams(kLogin, 1, params));
    // The save was made in Fahrenheit and the read is in Celsius, so 212 must come back as 100. In
    // one unit throughout, a save that skipped the conversion could go unseen.
    setUnit(0);
    clientframework::ThermometryBasicParam read;
    ASSERT_TRUE(control.getBasicParams(kLogin, 1, read));
    EXPECT_NEAR(read.fAlarmTemperature, 100.0F, 1e-4);
    EXPECT_NEAR(read.fAlertTemperature, 50.0F, 1e-4);
    EXPECT_FLOAT_EQ(read.fDistance, 1.5F); // 150 cm
    EXPECT_FALSE(read.bReflectiveEnable);

    clientframework::ThermometryBasicParam feet;
    ASSERT_TRUE(control.getBasicParams(kLogin, 2, feet));
    EXPECT_NEAR(feet.fDistance, 3.048F, 1e-5);
    ASSERT_TRUE(control.setBasicParams(kLogin, 2, feet));
    ASSERT_TRUE(control.getBasicParams(kLogin, 2, feet));
    EXPECT_NEAR(feet.fDistance, 3.048F, 1e-5);
}

// An edited unit waits for the restart its change asks for: until then the
// device's values are read and written in the unit last loaded.
TEST_F(ThermometryAccess, TheUnitInUseConvertsNotTheEditedOne)
{
    struct Case {
        int inUse;
        int edited;
        float alert; // the device's 50 degrees Celsius
    };
    // 50 degrees Celsius is 50 * 1.8 + 32 = 122 in Fahrenheit and 50 + 273.2 = 323.2 in Kelvin.
    // The cases share one device, so each save has to bring the alert back to 50 for the next case
    // to hold.
    for (const Case& c : { Case { 0, 1, 50.0F }, Case { 1, 0, 122.0F }, Case { 2, 1, 323.2F } }) {
        SCOPED_TRACE(testing::Message() << "in use " << c.inUse << ", edited " << c.edited);
        setUnit(c.inUse);
        config()->setTempUnit(c.edited);
        clientframework::ThermometryBasicParam params;
        ASSERT_TRUE(control.getBasicParams(kLogin, 1, params));
        EXPECT_NEAR(params.fAlertTemperature, c.alert, 1e-3);
        clientframework::ThermometryBasicParamLimits limits;
        ASSERT_TRUE(control.getBasicParamLimits(kLogin, 1, limits));
        // The device's lower limit of -20 goes through the same conversion: -20 * 1.8 + 32 = -4
        // and -20 + 273.2 = 253.2.
        EXPECT_NEAR(limits.fAlertMin, c.inUse == 0 ? -20.0F : c.inUse == 1 ? -4.0F : 253.2F, 1e-3);
        ASSERT_TRUE(control.setBasicParams(kLogin, 1, params));
        setUnit(0);
        ASSERT_TRUE(control.getBasicParams(kLogin, 1, params));
        EXPECT_NEAR(params.fAlertTemperature, 50.0F, 0.11); // written back in Celsius
    }
}

TEST_F(ThermometryAccess, LimitsComeFromTheCapabilities)
{
    setUnit(1);
    // Temperatures are converted, 550 to 1022 for the upper limit, while the distance limit is
    // handed on as the device's own number, 10000, and not in metres.
    clientframework::ThermometryBasicParamLimits basic;
    ASSERT_TRUE(control.getBasicParamLimits(kLogin, 1, basic));
    EXPECT_FLOAT_EQ(basic.fAlertMin, -4.0F);
    EXPECT_FLOAT_EQ(basic.fAlarmMax, 1022.0F);
    EXPECT_FLOAT_EQ(basic.fEmissivityMin, 0.01F);
    EXPECT_EQ(basic.uDistanceMax, 10000u);

    clientframework::ThermometryRuleLimits limits;
    ASSERT_TRUE(control.getRuleLimits(kLogin, 1, limits));
    EXPECT_EQ(limits.iMaxPoints, 5);
    EXPECT_EQ(limits.iMaxAreas, 3);
    EXPECT_FLOAT_EQ(limits.fAlertMax, 1022.0F);
    EXPECT_EQ(limits.lineConditions, std::vector<std::string> {"highestGreater"});
    EXPECT_EQ(limits.areaConditions, (std::vector<std::string> {"highestGreater", "diffTempLess"}));

    // The alarm-rule query refusing keeps those fields and still succeeds.
    clientframework::ThermometryRuleLimits partial;
    partial.fAlertMax = 42.0F;
    ASSERT_TRUE(control.getRuleLimits(kLogin, 2, partial));
    EXPECT_EQ(partial.iMaxPoints, 2);
    EXPECT_FLOAT_EQ(partial.fAlertMax, 42.0F);
    EXPECT_TRUE(partial.pointConditions.empty());
}

TEST_F(ThermometryAccess, FailuresStoreTheirError)
{
    struct Row {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture anything. The values they
        // fill are static for that reason: statics can be used without a capture.
        bool (*call)(CHighTempConfigDevCotrl&, int);
        int login;
        Base::Error::ErrorCode error;
    };
    static TempRuleParamMap s_rules;
    static clientframework::ThermometryBasicParam s_params;
    static std::vector<std::string> s_names;
    static unsigned s_mode = 0;
    // Two kinds of error are told apart. A log-in of -1 gives {2, 3}, while a log-in or channel
    // the device library refuses gives module 50 with the library's code.
    const std::vector<Row> rows {
        {"getRules", [](CHighTempConfigDevCotrl& c, int l) { return c.getRules(l, 1, 1, s_rules); }, -1, {2, 3}},
        {"setRules", [](CHighTempConfigDevCotrl& c, int l) { return c.setRules(l, 1, 1, s_rules); }, -1, {2, 3}},
        {"getBasicParams", [](CHighTempConfigDevCotrl& c, int l) { return c.getBasicParams(l, 1, s_params); }, -1,
         {2, 3}},
        {"setBasicParams", [](CHighTempConfigDevCotrl& c, int l) { return c.setBasicParams(l, 1, s_params); }, -1,
         {2, 3}},
        {"getRuleNames", [](CHighTempConfigDevCotrl& c, int l) { return c.getRuleNames(l, 1, 1, {1}, s_names); }, -1,
         {2, 3}},
        {"getROIMode", [](CHighTempConfigDevCotrl& c, int l) { return c.getROIMode(l, 1, s_mode); }, -1, {2, 3}},
        {"setROIMode", [](CHighTempConfigDevCotrl& c, int l) { return c.setROIMode(l, 1, 1); }, -1, {2, 3}},
        {"unknown log-in", [](CHighTempConfigDevCotrl& c, int l) { return c.getRules(l, 1, 1, s_rules); }, 4711,
         {50, MIXEP_USER_NOT_EXIST}},
        {"optical channel", [](CHighTempConfigDevCotrl& c, int l) { return c.getROIMode(l, 3, s_mode); }, kLogin,
         {50, MIXEP_PARAMETER_ERROR}},
        {"basic write, unknown log-in",
         [](CHighTempConfigDevCotrl& c, int l) { return c.setBasicParams(l, 1, s_params); }, 4711,
         {50, MIXEP_USER_NOT_EXIST}},
    };
    for (const Row& row : rows) {
        // Several rows expect the same code, so one left over from the row before would let a
        // silent failure pass.
        Base::Error::ClearLastError();
        EXPECT_FALSE(row.call(control, row.login)) << row.name;
        EXPECT_EQ(Base::Error::GetLastError(), row.error) << row.name;
    }
}

TEST_F(ThermometryAccess, AScriptedRuleWriteFailureLeavesTheTable)
{
    const auto before = ruleTable(1, 1);
    MIXEP_FailCommandForTesting(MIXEP_SET_THERMOMETRY_RULES, MIXEP_NETWORK_FAIL_CONNECT);
    // An empty map would disable every entry, so a write that went through despite the error would
    // change the table.
    TempRuleParamMap rules;
    EXPECT_FALSE(control.setRules(kLogin, 1, 1, rules));
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(50, MIXEP_NETWORK_FAIL_CONNECT));
    const auto after = ruleTable(1, 1);
    EXPECT_EQ(std::memcmp(before.get(), after.get(), sizeof *before), 0);
    // The hook fired once: the next write goes through.
    EXPECT_TRUE(control.setRules(kLogin, 1, 1, rules));
}

} // namespace
