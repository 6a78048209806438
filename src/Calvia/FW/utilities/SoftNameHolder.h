#pragma once

#include <string>

#include <QString>

#include "platform/Base/Singleton.h"

namespace clientframework {

// String helpers of the application object.
class COrvoString {
public:
    // The software's display name from the software-information library,
    // read afresh at each call and converted from the local code page.
    static QString softNameString();
};

// The software's display name as UTF-8, taken once when the holder is made.
class CSoftNameHolder {
public:
    static CSoftNameHolder& Instance() { return Base::CSingleton<CSoftNameHolder>::Instance(); }
    CSoftNameHolder(const CSoftNameHolder&) = delete;
    CSoftNameHolder& operator=(const CSoftNameHolder&) = delete;

    std::string getSoftName() const { return m_softName; }
    // Replaces the name, unless the text is missing or empty.
    void setSoftName(const char* name);
    void setSoftName(const std::string& name);

private:
    friend class Base::CSingleton<CSoftNameHolder>;
    CSoftNameHolder();

    std::string m_softName;
};

} // namespace clientframework
