/*
 * Reads and writes a thermal camera's measuring settings through the device SDK, turning the SDK's
 * fixed-size blocks into the client's records and back. The block and wrapper operations turn away
 * login -1 first, then fetch the user's temperature unit where temperatures are involved, and only
 * then talk to the device. The three capability queries have no login check of their own and
 * report the library's status instead. Block writes start from what the device holds now, so
 * fields the client does not edit go back as read. Writing rules touches two tables in turn, the
 * rule table before the alarm table, and undoes the first when a later step fails.
 */
#include "src/Calvia/FW/temperature/rules/HighTempConfigDevCotrl.h"
#include "src/Calvia/FW/temperature/rules/ThermometryRuleTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <QByteArray>
#include <QString>

#include "platform/Base/Error.h"
#include "platform/Dravex/Dravex.h"
#include "platform/Dravex/ThermometryBlocks.h"
#include "platform/Glimmet/TargetPath.h"
#include "platform/Pellox/ThermometryModeCap.h"
#include "platform/Pellox/ThermometryRuleCaps.h"
#include "platform/Quarrin/ExpertRuleKeldaProtoWraper.h"
#include "platform/Quarrin/ThermometryBasicParamKeldaWraper.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/utilities/TempUnitConverter.h"

namespace clientframework {

namespace {

// The module of the device SDK's and capability library's errors, and of
// the client's own checks.
constexpr int kDeviceSdkModule = 50;
constexpr int kClientModule = 2;

// True means the caller must stop: the last error is already set to {2, 3}, so the caller just
// returns false. Only -1 counts as not logged in; other stale ids are left for the SDK to refuse.
bool notLoggedIn(int loginId)
{
    if (loginId != -1)
        return false;
    Base::Error::SetLastError(kClientModule, kErrorNotLoggedIn);
    return true;
}

// Reads the SDK's own last error, so call it straight after the failed SDK step, before another
// SDK call can replace that code. It returns false so that callers can write it as their return
// value.
bool sdkFailed()
{
    Base::Error::SetLastError(kDeviceSdkModule, static_cast<int>(MIXEP_GetLastError()));
    return false;
}

// Takes the code from the query's status argument, not from the SDK's last error as sdkFailed
// does, but files it under the same module 50.
bool capabilityFailed(unsigned int status)
{
    Base::Error::SetLastError(kDeviceSdkModule, static_cast<int>(status));
    return false;
}

// The temperature unit in use (as last loaded from the service; an edited
// unit waits for the restart its change asks for); false (with {2, 203})
// without system options.
bool userTempUnit(int& unit)
{
    // Either step can come back null, the holder or its system options, and both cases end in the
    // same error. The output unit is then left unset, so callers must not go on with it.
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    CSystemConfig* config = holder ? holder->getSystemConfig() : nullptr;
    if (!config) {
        Base::Error::SetLastError(kClientModule, kErrorNoSystemOptions);
        return false;
    }
    unit = config->getServiceTempUnit();
    return true;
}

// Table entries are addressed by id - 1, so this range check is what keeps setRules inside the
// arrays: id 1 is entry 0, id 40 is entry 39, and id 0 would land before the first.
bool validRuleId(int id) { return id >= 1 && id <= static_cast<int>(MIXEP_RULE_COUNT); }

// Clears the whole field first, so a shorter new name leaves no tail of the old one. At most 32
// bytes are copied; a name of 32 bytes or more fills the field with no closing zero, so a reader
// must stop at the field's size.
void putName(char (&field)[32], const std::string& name)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name.data(), std::min(sizeof field, name.size()));
}

// The fields not set here stay zero. The preset travels in 16 bits, so it must lie within 0 to
// 65535.
MIXEP_PRESET_COND presetCondition(int channel, int preset)
{
    MIXEP_PRESET_COND cond {};
    cond.size = MIXEP_PRESET_COND_SIZE;
    cond.channel = channel;
    cond.preset = static_cast<std::uint16_t>(preset);
    return cond;
}

// One standard-configuration get or set of a whole block.
template <typename Block, typename Condition>
bool getBlock(int loginId, unsigned int command, Condition& cond, Block& block)
{
    // The size goes in after the clearing, which would otherwise wipe it. Block must be a plain
    // structure, since it is cleared bytewise. The last error is left to the caller, which follows
    // a false result with sdkFailed or restore.
    std::memset(&block, 0, sizeof block);
    block.size = sizeof block;
    MIXEP_STD_CONFIG request;
    request.condBuffer = &cond;
    request.condSize = sizeof cond;
    request.outBuffer = &block;
    request.outSize = sizeof block;
    return MIXEP_GetSTDConfig(loginId, command, &request) != 0;
}

// Counterpart of getBlock: the block goes in through the input buffer, and only its size field is
// changed here. Setting the size again means a block just read from the device can be passed on
// without preparing it.
template <typename Block, typename Condition>
bool setBlock(int loginId, unsigned int command, Condition& cond, Block& block)
{
    block.size = sizeof block;
    MIXEP_STD_CONFIG request;
    request.condBuffer = &cond;
    request.condSize = sizeof cond;
    request.inBuffer = &block;
    request.inSize = sizeof block;
    return MIXEP_SetSTDConfig(loginId, command, &request) != 0;
}

} // namespace

CHighTempConfigDevCotrl& CHighTempConfigDevCotrl::Instance()
{
    // Built at the first call, and the language makes that first construction safe between
    // threads.
    static CHighTempConfigDevCotrl instance;
    return instance;
}

bool CHighTempConfigDevCotrl::getRuleNames(
    int loginId, int channel, int preset, const std::vector<int>& ruleIds, std::vector<std::string>& names)
{
    if (notLoggedIn(loginId))
        return false;
    // The table is kept on the heap because of its size, as are the other rule and alarm tables
    // below.
    auto table = std::make_unique<MIXEP_RULE_TABLE>();
    MIXEP_PRESET_COND cond = presetCondition(channel, preset);
    if (!getBlock(loginId, MIXEP_GET_THERMOMETRY_RULES, cond, *table))
        return sdkFailed();
    // Cleared only once the table has been read, so a failed call leaves the caller's names alone.
    names.clear();
    for (int id : ruleIds) {
        for (const MIXEP_RULE_ENTRY& e : table->entries) {
            if (e.ruleId == id) {
                // The first entry with the id wins. The name's bytes are converted to Unicode and
                // handed out as UTF-8. An id listed twice in the request gives its name twice.
                names.push_back(Glimmet::ConvertToUnicode(QByteArray::fromStdString(RuleEntryName(e.name)), nullptr)
                                    .toStdString());
                break;
            }
        }
    }
    return true;
}

bool CHighTempConfigDevCotrl::getExpertRuleNames(
    int loginId, int channel, int /*preset*/, const std::vector<int>& ruleIds, std::vector<std::string>& names)
{
    if (notLoggedIn(loginId))
        return false;
    quarrin::ExpertRuleKeldaProtoWraper wrapper;
    if (!wrapper.init(loginId, channel))
        return sdkFailed();
    // The list is not cleared first, and ids are not checked against the device, so the new names
    // line up with ruleIds only from the list's old end onward.
    for (int id : ruleIds)
        names.push_back(wrapper.get_ruleName(id));
    return true;
}

bool CHighTempConfigDevCotrl::getThermometryModeCap(long userId, int channel, unsigned char& mode)
{
    Pellox::ThermometryModeCap cap { std::string() };
    unsigned int status = 0;
    if (!Pellox::ThermometryModeCap::GetThermalCapability(cap, status, userId, channel))
        return capabilityFailed(status);
    // The order of these two tests decides the result when both modes are offered: the later
    // assignment stands.
    if (cap.SupportsNormalMode())
        mode = 0;
    if (cap.SupportsExpertMode())
        mode = 1;
    return true;
}

bool CHighTempConfigDevCotrl::getBasicParamLimits(int loginId, int channel, ThermometryBasicParamLimits& limits)
{
    // The unit is fetched before the query, so without system options the device is not asked at
    // all and the limits stay untouched.
    int unit = 0;
    if (!userTempUnit(unit))
        return false;
    Pellox::ThermometryBasicParamCap cap { std::string() };
    unsigned int status = 0;
    if (!Pellox::ThermometryBasicParamCap::GetThermalCapability(cap, status, loginId, channel))
        return capabilityFailed(status);
    limits.fAlertMin = FromCelsius(unit, cap.alert.min);
    limits.fAlertMax = FromCelsius(unit, cap.alert.max);
    limits.fAlarmMin = FromCelsius(unit, cap.alarm.min);
    limits.fAlarmMax = FromCelsius(unit, cap.alarm.max);
    // Emissivity has no unit and distances stay in centimetres, so only the temperatures go
    // through the conversion.
    limits.fEmissivityMin = cap.emissivity.min;
    limits.fEmissivityMax = cap.emissivity.max;
    limits.fReflectiveMin = FromCelsius(unit, cap.reflective.min);
    limits.fReflectiveMax = FromCelsius(unit, cap.reflective.max);
    limits.uDistanceMin = cap.distanceMin;
    limits.uDistanceMax = cap.distanceMax;
    return true;
}

bool CHighTempConfigDevCotrl::getRuleLimits(int loginId, int channel, ThermometryRuleLimits& limits)
{
    int unit = 0;
    if (!userTempUnit(unit))
        return false;
    Pellox::ThermometrySceneCap scene { std::string() };
    unsigned int status = 0;
    if (!Pellox::ThermometrySceneCap::GetThermalCapability(scene, status, loginId, channel))
        return capabilityFailed(status);
    limits.iMaxPoints = scene.maxPoints;
    limits.iMaxLines = scene.maxLines;
    limits.iMaxAreas = scene.maxAreas;
    limits.uDistanceMin = scene.distanceMin;
    limits.uDistanceMax = scene.distanceMax;
    limits.fEmissivityMin = scene.emissivity.min;
    limits.fEmissivityMax = scene.emissivity.max;
    limits.fReflectiveMin = FromCelsius(unit, scene.reflective.min);
    limits.fReflectiveMax = FromCelsius(unit, scene.reflective.max);
    Pellox::ThermometryAlarmRuleCap alarm { std::string() };
    // Runs after the scene limits are stored, so a failure here cannot lose them. Its status is
    // dropped and no last error is set.
    if (Pellox::ThermometryAlarmRuleCap::GetThermalCapability(alarm, status, loginId, channel)) {
        limits.fAlertMin = FromCelsius(unit, alarm.alert.min);
        limits.fAlertMax = FromCelsius(unit, alarm.alert.max);
        limits.fAlarmMin = FromCelsius(unit, alarm.alarm.min);
        limits.fAlarmMax = FromCelsius(unit, alarm.alarm.max);
        limits.pointConditions = alarm.pointConditions;
        limits.lineConditions = alarm.lineConditions;
        limits.areaConditions = alarm.areaConditions;
    }
    return true;
}

bool CHighTempConfigDevCotrl::getBasicParams(int loginId, int channel, ThermometryBasicParam& params)
{
    if (notLoggedIn(loginId))
        return false;
    int unit = 0;
    if (!userTempUnit(unit))
        return false;
    MIXEP_BASICPARAM_BLOCK block {};
    // The condition for channel-wide blocks is the bare channel number as a 32-bit integer, whose
    // size getBlock passes along; preset-wide tables use presetCondition instead.
    std::int32_t cond = channel;
    if (!getBlock(loginId, MIXEP_GET_THERMOMETRY_BASICPARAM, cond, block))
        return sdkFailed();
    params.fEmissivity = block.emissivity;
    // The block says which unit its distance is in, so the two must be read together.
    params.fDistance = DeviceDistanceToMetres(block.distance, block.distanceUnit);
    params.fAlertTemperature = FromCelsius(unit, block.alert);
    params.fAlarmTemperature = FromCelsius(unit, block.alarm);
    params.bReflectiveEnable = block.reflectiveEnable != 0;
    params.fReflectiveTemperature = FromCelsius(unit, block.reflective);
    return true;
}

bool CHighTempConfigDevCotrl::setBasicParams(int loginId, int channel, const ThermometryBasicParam& params)
{
    if (notLoggedIn(loginId))
        return false;
    int unit = 0;
    if (!userTempUnit(unit))
        return false;
    quarrin::ThermometryBasicParamKeldaWraper wrapper;
    if (!wrapper.init(loginId, channel))
        return sdkFailed();
    wrapper.set_value(quarrin::kemissivity, static_cast<double>(params.fEmissivity));
    // The distance is written in the unit the wrapper reports, so init must have succeeded before
    // this line. The cast drops any fraction left after the conversion.
    wrapper.set_value(quarrin::kdistance,
        static_cast<int>(MetresToDeviceDistance(params.fDistance, wrapper.get_DistanceUnit())));
    // Temperatures go back to Celsius with the same user unit getBasicParams reads them in, so
    // both directions must change together.
    wrapper.set_value(quarrin::kalert, static_cast<double>(ToCelsius(unit, params.fAlertTemperature)));
    wrapper.set_value(quarrin::kalarm, static_cast<double>(ToCelsius(unit, params.fAlarmTemperature)));
    wrapper.set_value(quarrin::kreflectiveEnable, params.bReflectiveEnable);
    wrapper.set_value(
        quarrin::kreflectiveTemperature, static_cast<double>(ToCelsius(unit, params.fReflectiveTemperature)));
    if (!wrapper.set(loginId, channel))
        return sdkFailed();
    return true;
}

bool CHighTempConfigDevCotrl::getRules(int loginId, int channel, int preset, TempRuleParamMap& rules)
{
    if (notLoggedIn(loginId))
        return false;
    int unit = 0;
    if (!userTempUnit(unit))
        return false;
    auto table = std::make_unique<MIXEP_RULE_TABLE>();
    auto alarms = std::make_unique<MIXEP_ALARM_RULE_TABLE>();
    MIXEP_PRESET_COND cond = presetCondition(channel, preset);
    if (!getBlock(loginId, MIXEP_GET_THERMOMETRY_RULES, cond, *table))
        return sdkFailed();
    if (!getBlock(loginId, MIXEP_GET_THERMOMETRY_ALARMRULES, cond, *alarms))
        return sdkFailed();
    // Reached only when both tables were read, so a failure leaves the caller's map as it was. An
    // id already in the map is skipped by emplace, not overwritten; pass an empty map to get the
    // device's values alone.
    for (const TempRuleParam& p : ParseThermometryRuleTables(*table, *alarms, unit))
        rules.emplace(p.iRuleId, p);
    return true;
}

bool CHighTempConfigDevCotrl::setRules(int loginId, int channel, int preset, const TempRuleParamMap& rules)
{
    if (notLoggedIn(loginId))
        return false;
    int unit = 0;
    if (!userTempUnit(unit))
        return false;
    // All ids are checked before the first device exchange, so one bad id refuses the whole map
    // with nothing written.
    for (const auto& rule : rules) {
        if (!validRuleId(rule.first)) {
            Base::Error::SetLastError(kClientModule, kErrorRuleIdOutOfRange);
            return false;
        }
    }
    auto original = std::make_unique<MIXEP_RULE_TABLE>();
    MIXEP_PRESET_COND cond = presetCondition(channel, preset);
    if (!getBlock(loginId, MIXEP_GET_THERMOMETRY_RULES, cond, *original))
        return sdkFailed();
    // Edits go into a copy, and the table as read stays untouched for the rollback. Starting from
    // the copy also keeps fields not set below, such as each entry's distance unit.
    auto table = std::make_unique<MIXEP_RULE_TABLE>(*original);
    // A rule missing from the map is only switched off; its name, region and points stay in the
    // entry.
    for (int id = 1; id <= static_cast<int>(MIXEP_RULE_COUNT); ++id) {
        if (rules.find(id) == rules.end())
            table->entries[id - 1].enabled = 0;
    }
    for (const auto& rule : rules) {
        const TempRuleParam& p = rule.second;
        MIXEP_RULE_ENTRY& e = table->entries[rule.first - 1];
        e.reflectiveEnable = p.bReflectiveEnable ? 1 : 0;
        e.reflective = ToCelsius(unit, p.fReflectiveTemperature);
        e.enabled = 1;
        // The entry's own distance unit, still as the device sent it, decides the scale, so it
        // must not be changed before this line.
        e.distance = static_cast<std::uint16_t>(MetresToDeviceDistance(p.fDistance, e.distanceUnit));
        e.emissivity = p.fEmissivity;
        e.ruleId = static_cast<std::uint8_t>(rule.first);
        putName(e.name, p.strName);
        e.regionType = static_cast<std::uint8_t>(p.iRegionType);
        e.pointX = p.fPointX;
        e.pointY = p.fPointY;
        // The count is clamped before it is stored and used as the loop bound, so the entry never
        // announces more points than are copied.
        const int count = ClampedRulePointCount(p.iPointNum);
        e.pointCount = count;
        for (int i = 0; i < count; ++i) {
            // Coordinates lie interleaved as x, y pairs: point 0 takes slots 0 and 1, point 2
            // takes slots 4 and 5. Slots past the count keep their old values.
            e.points[2 * i] = p.points[static_cast<std::size_t>(i)].fX;
            e.points[2 * i + 1] = p.points[static_cast<std::size_t>(i)].fY;
        }
    }
    if (!setBlock(loginId, MIXEP_SET_THERMOMETRY_RULES, cond, *table))
        return sdkFailed();

    // From here a failure puts the rule table back, so that the two tables
    // never disagree; the error reported is that of the failed step.
    const auto restore = [&]() {
        // The failed step's code is saved first, since writing the old table back is itself an SDK
        // call that can replace it; it is set as the last error afterwards.
        const Base::Error::ErrorCode error(kDeviceSdkModule, static_cast<int>(MIXEP_GetLastError()));
        setBlock(loginId, MIXEP_SET_THERMOMETRY_RULES, cond, *original);
        Base::Error::SetLastError(error);
        return false;
    };
    auto alarms = std::make_unique<MIXEP_ALARM_RULE_TABLE>();
    if (!getBlock(loginId, MIXEP_GET_THERMOMETRY_ALARMRULES, cond, *alarms))
        return restore();
    for (const auto& rule : rules) {
        const TempRuleParam& p = rule.second;
        MIXEP_ALARM_RULE_ENTRY& a = alarms->entries[rule.first - 1];
        a.enabled = 1;
        // The condition takes part in the conversion as well as the unit, so both thresholds must
        // be converted with the same condition that is stored in the entry below.
        a.alert = AlarmValueToDevice(p.iAlarmCondition, unit, p.fAlertTemperature);
        a.alarm = AlarmValueToDevice(p.iAlarmCondition, unit, p.fAlarmTemperature);
        // Keeps the hysteresis at 1 or more: 0.5 becomes 1, while 2.5 stays. Written as a negated
        // comparison, it also replaces a NaN, for which every ordered comparison is false.
        if (!(a.hysteresis >= 1.0F))
            a.hysteresis = 1.0F;
        a.condition = static_cast<std::uint8_t>(p.iAlarmCondition);
        a.ruleId = static_cast<std::uint8_t>(rule.first);
        putName(a.name, p.strName);
    }
    if (!setBlock(loginId, MIXEP_SET_THERMOMETRY_ALARMRULES, cond, *alarms))
        return restore();
    return true;
}

bool CHighTempConfigDevCotrl::getROIMode(int loginId, int channel, unsigned& mode)
{
    if (notLoggedIn(loginId))
        return false;
    MIXEP_MODE_BLOCK block {};
    std::int32_t cond = channel;
    if (!getBlock(loginId, MIXEP_GET_THERMOMETRY_MODE, cond, block))
        return sdkFailed();
    // modeB is looked at first and settles the answer when it is 1 or 2; modeA counts only
    // otherwise. So modeA 1 with modeB 2 reads as 2, and modeA 1 with modeB 0 reads as 1.
    if (block.modeB == 1)
        mode = 3;
    else if (block.modeB == 2)
        mode = 2;
    else
        mode = block.modeA != 0 ? 1 : 0;
    return true;
}

bool CHighTempConfigDevCotrl::setROIMode(int loginId, int channel, int mode)
{
    if (notLoggedIn(loginId))
        return false;
    MIXEP_MODE_BLOCK block {};
    std::int32_t cond = channel;
    // Read first, because the whole block is written back and only modeA and modeB are meant to
    // change.
    if (!getBlock(loginId, MIXEP_GET_THERMOMETRY_MODE, cond, block))
        return sdkFailed();
    // Indexed by mode, these pairs are the inverse of getROIMode: mode 2 writes modeA 0 and modeB
    // 2, which reads back as 2, and mode 3 writes 0 and 1, which reads back as 3. A change to one
    // side needs the same change on the other.
    static const std::uint8_t kA[4] = {0, 1, 0, 0};
    static const std::uint8_t kB[4] = {0, 0, 2, 1};
    // Guards the two lookups; a mode outside 0 to 3 leaves both fields as the device sent them.
    if (mode >= 0 && mode < 4) {
        block.modeA = kA[mode];
        block.modeB = kB[mode];
    }
    if (!setBlock(loginId, MIXEP_SET_THERMOMETRY_MODE, cond, block))
        return sdkFailed();
    return true;
}

} // namespace clientframework
