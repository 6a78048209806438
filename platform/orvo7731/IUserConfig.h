#pragma once

#include <string>

namespace orvo7731 {

// What the UI data library asks of the client's user configuration: whether
// the current session holds a function permission code. The configuration
// holder owns the implementation and hands a pointer to the permission
// manager; nobody deletes it through this interface.
class IUserConfig {
public:
    virtual ~IUserConfig() = default;

    // True when the code is a valid function permission code and the
    // service grants it to the current session.
    virtual bool hasPermission(const std::string& code) = 0;

protected:
    IUserConfig() = default;
    IUserConfig(const IUserConfig&) = default;
    IUserConfig& operator=(const IUserConfig&) = default;
};

} // namespace orvo7731
