#pragma once

#include <map>
#include <string>

namespace quarrin {

// The expert-mode measuring rules of a channel as the camera's parameter
// interface gives them; only their names are read here.
class ExpertRuleKeldaProtoWraper final {
public:
    // True when the camera's expert rules could be loaded.
    bool init(int userId, int channel);
    // The name of a rule; empty for an id the camera does not have.
    std::string get_ruleName(int ruleId) const;

private:
    std::map<int, std::string> m_names;
};

} // namespace quarrin
