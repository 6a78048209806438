#pragma once

#include <map>
#include <string>

namespace quarrin {

// Keys of the camera's parameter interface.
extern const char* const kdistanceMode;
extern const char* const kemissivity;
extern const char* const kdistance;
extern const char* const kdistanceUnit;
extern const char* const kreflectiveEnable;
extern const char* const kreflectiveTemperature;
extern const char* const kalert;
extern const char* const kalarm;

// Base of the wrappers of the camera's own parameter interface: init reads a
// parameter set of one channel into text values, get_value reads one.
class BaseKeldaWraper {
public:
    BaseKeldaWraper() = default;
    virtual ~BaseKeldaWraper() = default;

    // True when the camera answered; the values are then those of the camera.
    virtual bool init(int userId, int channel);
    std::string get_value(const std::string& key, const std::string& defaultValue) const;

protected:
    virtual bool load(int userId, int channel) = 0;
    std::map<std::string, std::string> m_values;
};

} // namespace quarrin
