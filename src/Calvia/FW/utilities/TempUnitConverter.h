#pragma once

#include "platform/Base/Singleton.h"

namespace clientframework {

// Converts temperatures between the units of the system (0 degrees Celsius,
// 1 degrees Fahrenheit, 2 kelvin), always through Celsius, and rounds the
// result to one decimal. Stateless; any thread.
class CTempUnitConverter {
public:
    static CTempUnitConverter& Instance() { return Base::CSingleton<CTempUnitConverter>::Instance(); }
    CTempUnitConverter(const CTempUnitConverter&) = delete;
    CTempUnitConverter& operator=(const CTempUnitConverter&) = delete;

    // Units other than 0, 1 and 2 leave the value as it is on that side.
    double convert(int from, int to, double value) const;
    // The value printed with one decimal and read back as a float.
    double roundToTenth(double value) const;

private:
    friend class Base::CSingleton<CTempUnitConverter>;
    CTempUnitConverter() = default;
};

} // namespace clientframework
