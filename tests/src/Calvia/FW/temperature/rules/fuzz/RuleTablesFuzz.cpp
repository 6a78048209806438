// Fuzz target of a preset's rule table (8168 bytes) followed by its alarm-rule
// table (4612 bytes), as the device hands them to the client; a short input
// is zero-filled, the byte after the two tables picks the temperature unit.
// A parsed rule that breaks what the rule editor relies on aborts.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/Dravex/ThermometryBlocks.h"
#include "src/Calvia/FW/temperature/rules/ThermometryRuleTables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto rules = std::make_unique<MIXEP_RULE_TABLE>();
    auto alarms = std::make_unique<MIXEP_ALARM_RULE_TABLE>();
    std::memset(rules.get(), 0, sizeof *rules);
    std::memset(alarms.get(), 0, sizeof *alarms);
    std::size_t used = std::min(size, sizeof *rules);
    std::memcpy(rules.get(), data, used);
    if (size > sizeof *rules)
        std::memcpy(alarms.get(), data + sizeof *rules, std::min(size - sizeof *rules, sizeof *alarms));
    const std::size_t unitAt = sizeof *rules + sizeof *alarms;
    const int unit = size > unitAt ? data[unitAt] % 4 : 0;

    const auto list = clientframework::ParseThermometryRuleTables(*rules, *alarms, unit);
    if (list.size() > 40)
        std::abort();
    for (const TempRuleParam& p : list) {
        if (p.iRuleId < 1 || p.iRuleId > 40 || p.iPointNum < 0 || p.iPointNum > kTempRuleMaxPoints
            || p.strName.size() > 32)
            std::abort();
    }
    return 0;
}
