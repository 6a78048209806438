#pragma once

namespace Glimmet {

// One instance of T per process for objects of the user interface: created
// on first use (by the GUI thread, whose event loop then delivers its
// signals) and destroyed at exit.
template <typename T>
class CUiSingleton {
public:
    static T* Instance()
    {
        static T instance;
        return &instance;
    }

protected:
    CUiSingleton() = default;
    ~CUiSingleton() = default;
    CUiSingleton(const CUiSingleton&) = delete;
    CUiSingleton& operator=(const CUiSingleton&) = delete;
};

} // namespace Glimmet
