#include "src/Calvia/FW/utilities/TempUnitConverter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace clientframework {

double CTempUnitConverter::convert(int from, int to, double value) const
{
    double celsius = value;
    if (from == 1) {
        celsius = (value - 32) * 5 / 9;
    } else if (from == 2) {
        celsius = value - 273.15;
    }
    double result = celsius;
    if (to == 1) {
        result = celsius * 9 / 5 + 32;
    } else if (to == 2) {
        // Slightly above 273.15, so one-decimal Celsius values give kelvin
        // texts that round up at the half (0.0 gives 273.2).
        result = celsius + 273.1500000001;
    }
    return roundToTenth(result);
}

double CTempUnitConverter::roundToTenth(double value) const
{
    // Sized for any double ("%.1f" of 1e308 has 310 characters).
    char text[400];
    const int n = std::snprintf(text, sizeof text, "%.1f", value);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof text) {
        return value;
    }
    float rounded = 0;
    // Beyond the float range the reading would be infinite: keep the value.
    if (std::sscanf(text, "%f", &rounded) != 1 || !std::isfinite(rounded)) {
        return value;
    }
    return static_cast<double>(rounded);
}

} // namespace clientframework
