#pragma once

// Process-wide instance of a client object, created on first use under a
// lock and kept until the program ends.

#include <atomic>

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

namespace Glimmet {

template <typename T>
class CUiSingleton {
public:
    CUiSingleton(const CUiSingleton&) = delete;
    CUiSingleton& operator=(const CUiSingleton&) = delete;

    // The one instance; the pointer is tested before and again after taking
    // the lock, so concurrent first calls create it once.
    static T* getInstance()
    {
        T* instance = s_instance.load(std::memory_order_acquire);
        if (instance)
            return instance;
        QMutexLocker locker(&mutex());
        instance = s_instance.load(std::memory_order_relaxed);
        if (!instance) {
            instance = new T;
            s_instance.store(instance, std::memory_order_release);
        }
        return instance;
    }

protected:
    CUiSingleton() = default;
    virtual ~CUiSingleton() = default;

private:
    // Guards the creation of the instance; a function-local static, so that
    // it exists also for a first call made while statics are initialised.
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }

    static std::atomic<T*> s_instance;
};

template <typename T>
std::atomic<T*> CUiSingleton<T>::s_instance{nullptr};

} // namespace Glimmet
