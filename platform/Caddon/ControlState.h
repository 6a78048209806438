#pragma once

// What the test control keeps between runs of the service and the stages
// read (test builds only).

#include <string>

namespace caddon {
namespace control {
namespace detail {

void record(const std::string& call);
bool stageResult(int index);
std::string componentFolder();
bool migrationHeld();

} // namespace detail
} // namespace control
} // namespace caddon
