#pragma once

// What the service benchmarks share: the service started in this process on
// a temporary folder with free ports and logging off, with a super user
// registered through the real log-in exchange.

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/Caddon/Service.h"

namespace benchsupport {

// The text at a path of keys of a JSON document; "" when absent.
std::string stringAt(const std::string& json, std::initializer_list<const char*> path);

struct LoggedInService {
    std::unique_ptr<caddon::CService> service;
    std::string sid; // a valid SID of the registered user's session
    std::string folder; // the component folder, ending with "/"
};

// Aborts when the service does not start or the registration fails: a
// benchmark of a refusal would measure nothing.
LoggedInService StartLoggedInService();

} // namespace benchsupport
