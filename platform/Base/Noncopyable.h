#pragma once

namespace Base {

// Base of classes whose objects must never be copied or moved.
class CNoncopyable {
protected:
    CNoncopyable() = default;
    ~CNoncopyable() = default;

public:
    CNoncopyable(const CNoncopyable&) = delete;
    CNoncopyable& operator=(const CNoncopyable&) = delete;
};

// Marker base: the object is used from one thread at a time; callers guard it.
class CNonThreadSafe {
protected:
    CNonThreadSafe() = default;
    ~CNonThreadSafe() = default;
};

} // namespace Base
