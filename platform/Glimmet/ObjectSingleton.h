#pragma once

// An object of which at most one lives at a time, created by its owner (a
// page, a component wrapper) and reached by everyone else through
// Instance(), which is null before the object is created and again once it
// is gone.

#include <mutex>
#include <utility>

namespace Glimmet {

template <typename T>
class CObjectSingleton {
public:
    CObjectSingleton(const CObjectSingleton&) = delete;
    CObjectSingleton& operator=(const CObjectSingleton&) = delete;

    // The live instance, or null.
    static T* Instance()
    {
        std::lock_guard<std::recursive_mutex> lock(mutex());
        return state().object;
    }

    // Creates the instance with `args` (for a QObject: its parent) when none
    // lives, and returns the live one. The caller (or the parent) owns it.
    template <typename... Args>
    static T* CreateInstance(Args&&... args)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex());
        if (!state().object) {
            T* object = new T(std::forward<Args>(args)...);
            state().object = object;
            state().base = object;
        }
        return state().object;
    }

    // Deletes the live instance, if any; Instance() is null afterwards. Only
    // for an instance that no parent owns (or on the owner's thread, before
    // the parent goes).
    static void DeleteInstance()
    {
        T* object = nullptr;
        {
            std::lock_guard<std::recursive_mutex> lock(mutex());
            object = state().object;
            state().object = nullptr;
            state().base = nullptr;
        }
        // Deleted outside the lock: the destructor may ask for other singletons.
        delete object;
    }

protected:
    CObjectSingleton() = default;
    virtual ~CObjectSingleton()
    {
        std::lock_guard<std::recursive_mutex> lock(mutex());
        if (state().base == this) {
            state().object = nullptr;
            state().base = nullptr;
        }
    }

private:
    struct State {
        T* object = nullptr;
        const CObjectSingleton* base = nullptr; // the same object, to recognise it in the destructor
    };
    static State& state()
    {
        static State s;
        return s;
    }
    // Guards the state. Recursive, because the object's own constructor or
    // destructor may ask for Instance() while CreateInstance holds it.
    static std::recursive_mutex& mutex()
    {
        static std::recursive_mutex m;
        return m;
    }
};

} // namespace Glimmet
