#pragma once

// The measuring rules of a preset as the device has them now: the rule table
// a client wrote (stored in the state file by the device SDK's set), else
// the described rules. Every layer that measures or pushes rules reads them
// here, so that a saved rule is measured at once.

#include <string>
#include <vector>

#include "platform/SimSite/Site.h"

namespace simsite {

std::vector<Rule> presetRules(const std::string& deviceGuid, const Channel& channel, int preset);

} // namespace simsite
