#pragma once

// The capability library's configuration calls in its JSON form: the
// manual click thermometry of a channel.

#include <string>

namespace Pellox {

// The state of a JSON configuration call, built from the device's answer.
class JsonStatus {
public:
    explicit JsonStatus(const std::string& text = std::string());
    int GetStatusCode() const { return m_statusCode; }
    void SetStatusCode(int code) { m_statusCode = code; }

private:
    int m_statusCode = 0;
};

// A manual measuring point, as fractions of the picture.
class ManualClickThermometry {
public:
    explicit ManualClickThermometry(const std::string& text = std::string());
    float m_fX = 0;
    float m_fY = 0;
};

class JsonConfigApp {
public:
    // Error codes of the calls.
    enum : int {
        kNoError = 0,
        kNotLoggedIn = 7,
        kBadParameter = 17,
        kNoSuchChannel = 23,
        kRulesFull = 3006, // the channel holds its most point rules already
    };

    // Adds the point as a point rule of preset 1 of the channel (kept in the
    // site's state). False with errorCode set (3006 at the channel's
    // maximum of point rules).
    static bool SetMaunalClickThermomtry(JsonStatus& status, const ManualClickThermometry& point, int& errorCode,
        long userId, int channel);
};

} // namespace Pellox
