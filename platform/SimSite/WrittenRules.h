#pragma once

// The measuring and alarm rules of a preset as the device has them now: the
// tables a client wrote (stored in the state file by the device SDK's set),
// else the described rules. Every layer that measures, draws, watches or
// pushes rules reads them here, so that a saved rule is used at once.

#include <string>
#include <vector>

#include "platform/SimSite/Site.h"

namespace simsite {

std::vector<Rule> presetRules(const std::string& deviceGuid, const Channel& channel, int preset);
std::vector<AlarmRule> presetAlarmRules(const std::string& deviceGuid, const Channel& channel, int preset);

// A copy of the channel whose rules and alarm rules are, for every preset
// that has either, the ones above: for the code that takes a Channel
// (rendering, rule statistics, rule lookup by id).
Channel withWrittenRules(const std::string& deviceGuid, const Channel& channel);

} // namespace simsite
