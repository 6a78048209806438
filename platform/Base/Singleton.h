#pragma once

#include "platform/Base/Noncopyable.h"

namespace Base {

// Process-wide instance of T, created on first use and destroyed at exit.
// The function-local static gives thread-safe creation without a data race.
template <typename T>
class CSingleton : public CNoncopyable {
public:
    static T& Instance()
    {
        static T instance;
        return instance;
    }

protected:
    CSingleton() = default;
    ~CSingleton() = default;
};

} // namespace Base
