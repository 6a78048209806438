#pragma once

#include <atomic>
#include <memory>
#include <mutex>

namespace Base {
namespace details {

// A weak reference to an object that its owner can invalidate. References
// may be copied, checked and destroyed on any thread; IsValid turns false
// for every reference handed out before the owner's Invalidate.
class CWeakReference {
public:
    // Shared validity flag between an owner and its references.
    class CFlag {
    public:
        bool IsValid() const { return m_valid.load(std::memory_order_acquire); }
        void Invalidate() { m_valid.store(false, std::memory_order_release); }

    private:
        std::atomic<bool> m_valid{true};
    };

    CWeakReference() = default;
    explicit CWeakReference(std::shared_ptr<const CFlag> flag) : m_flag(std::move(flag)) {}

    // False for an empty reference and once the owner has invalidated it.
    bool IsValid() const { return m_flag && m_flag->IsValid(); }

private:
    std::shared_ptr<const CFlag> m_flag;
};

// Hands out weak references to the object that holds it. The owner
// invalidates them all with Invalidate, and at the latest when it dies.
class CWeakReferenceOwner {
public:
    CWeakReferenceOwner() = default;
    ~CWeakReferenceOwner() { Invalidate(); }
    CWeakReferenceOwner(const CWeakReferenceOwner&) = delete;
    CWeakReferenceOwner& operator=(const CWeakReferenceOwner&) = delete;

    // A new reference; after Invalidate the next call starts a fresh flag.
    CWeakReference GetRef() const;
    // True while some reference handed out since the last Invalidate exists.
    bool HasRefs() const;
    void Invalidate();

private:
    // Guards m_flag: references are taken from any thread that posts a task.
    mutable std::mutex m_mutex;
    mutable std::shared_ptr<CWeakReference::CFlag> m_flag;
};

// The reference part of a weak pointer; the pointer to the object is kept
// beside it by whoever holds it.
class CWeakPtrBase {
public:
    CWeakPtrBase() = default;
    explicit CWeakPtrBase(const CWeakReference& ref) : m_ref(ref) {}

    bool IsValid() const { return m_ref.IsValid(); }
    const CWeakReference& GetRef() const { return m_ref; }
    // Drops the reference, so that IsValid is false from now on.
    void Reset() { m_ref = CWeakReference(); }

protected:
    CWeakReference m_ref;
};

} // namespace details
} // namespace Base
