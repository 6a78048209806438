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
extern const char* const kdisplayMaxTemperatureEnabled;
extern const char* const kdisplayMinTemperatureEnabled;
extern const char* const kdisplayAverageTemperatureEnabled;
extern const char* const kstreamOverlay;
extern const char* const kdisplayTemperatureInOpticalChannelEnabled;

// Base of the wrappers of the camera's own parameter interface: init reads a
// parameter set of one channel into text values, get_value reads one.
class BaseKeldaWraper {
public:
    BaseKeldaWraper() = default;
    virtual ~BaseKeldaWraper() = default;

    // True when the camera answered; the values are then those of the camera.
    virtual bool init(int userId, int channel);
    std::string get_value(const std::string& key, const std::string& defaultValue) const;
    // Changes one value for the next set; booleans are "true" or "false".
    void set_value(const std::string& key, const std::string& value);
    void set_value(const std::string& key, bool value);
    void set_value(const std::string& key, int value);
    void set_value(const std::string& key, double value);
    // Writes the values back to the camera; true when it took them.
    virtual bool set(int userId, int channel);

protected:
    virtual bool load(int userId, int channel) = 0;
    // Writes the values; the wrappers without a write side refuse.
    virtual bool store(int userId, int channel);
    std::map<std::string, std::string> m_values;
};

} // namespace quarrin
