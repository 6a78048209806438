#pragma once

// The observer list of a notifying object and the notification task that
// reaches its target only while the target lives.
//
// A subject keeps a CObserverableWrap<Subject, Observer> and a
// CScopedRunnableMethodFactory<Subject>. To notify, it posts a task made by
// the factory for its own notify member to the Notify loop; that member runs
// NotifyObservers there. The subject's destructor destroys the list first
// and then the factory (declare the factory before the list), so that every
// task still queued runs as a no-op.

#include <atomic>
#include <list>
#include <new>
#include <thread>

#include <boost/thread/locks.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

#include "platform/Base/Task.h"
#include "platform/Base/WeakReference.h"

namespace Base {

template <typename Subject, typename Observer>
class CObserverableWrap {
public:
    CObserverableWrap() = default;
    CObserverableWrap(const CObserverableWrap&) = delete;
    CObserverableWrap& operator=(const CObserverableWrap&) = delete;

    // Appends the observer (a second registration adds a second entry).
    // Waits for a running pass; must not be called from inside a pass of the
    // same list. False for a null observer.
    bool RegisterObserver(Observer* observer)
    {
        if (!observer)
            return false;
        boost::lock_guard<boost::mutex> lock(m_listMutex);
        m_observers.push_back(observer);
        return true;
    }

    // Removes the first entry equal to the observer once no pass runs. True
    // also when the observer was not registered. Called from inside a pass
    // of this list (its own thread holds the list lock, so waiting would
    // never end) it queues the removal as AsyncUnregisterObserver does.
    bool SyncUnregisterObserver(Observer* observer)
    {
        if (!observer)
            return true;
        if (m_passThread.load() == std::this_thread::get_id()) {
            queueRemoval(observer);
            return true;
        }
        // Lock order: the pass takes the list lock, then the removal lock.
        // Here the removal lock comes first, so the list lock is only tried,
        // and on failure both are released before the next attempt.
        for (;;) {
            m_removalMutex.lock();
            if (m_listMutex.try_lock())
                break;
            m_removalMutex.unlock();
            boost::this_thread::sleep(boost::get_system_time() + boost::posix_time::microseconds(10000));
        }
        eraseFirst(m_observers, observer);
        m_listMutex.unlock();
        m_removalMutex.unlock();
        return true;
    }

    // Removes without waiting: at once when no pass runs, otherwise the
    // running (or next) pass drops the observer. False for a null observer.
    bool AsyncUnregisterObserver(Observer* observer)
    {
        if (!observer)
            return false;
        if (m_passThread.load() != std::this_thread::get_id() && m_listMutex.try_lock()) {
            eraseFirst(m_observers, observer);
            m_listMutex.unlock();
            return true;
        }
        queueRemoval(observer);
        return true;
    }

    // Calls `method` of every observer with `param`, in registration order,
    // on the calling thread, holding the list lock for the whole pass.
    template <typename Param>
    void NotifyObservers(void (Observer::*method)(const Param&), const Param& param)
    {
        boost::lock_guard<boost::mutex> lock(m_listMutex);
        const std::thread::id previous = m_passThread.exchange(std::this_thread::get_id());
        for (auto it = m_observers.begin(); it != m_observers.end();) {
            if (takePending(*it)) {
                it = m_observers.erase(it);
                continue;
            }
            ((*it)->*method)(param);
            ++it;
        }
        {
            boost::lock_guard<boost::mutex> removalLock(m_removalMutex);
            for (Observer* pending : m_pendingRemoval)
                m_observers.remove(pending);
            m_pendingRemoval.clear();
        }
        m_passThread.store(previous);
    }

    // Number of entries (a test of the list's state).
    std::size_t ObserverCountForTesting()
    {
        boost::lock_guard<boost::mutex> lock(m_listMutex);
        return m_observers.size();
    }

private:
    static void eraseFirst(std::list<Observer*>& list, Observer* observer)
    {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (*it == observer) {
                list.erase(it);
                return;
            }
        }
    }

    void queueRemoval(Observer* observer)
    {
        boost::lock_guard<boost::mutex> lock(m_removalMutex);
        m_pendingRemoval.push_back(observer);
    }

    // True (and the entry dropped from the pending list) when the observer
    // waits for its removal.
    bool takePending(Observer* observer)
    {
        boost::lock_guard<boost::mutex> lock(m_removalMutex);
        for (auto it = m_pendingRemoval.begin(); it != m_pendingRemoval.end(); ++it) {
            if (*it == observer) {
                m_pendingRemoval.erase(it);
                return true;
            }
        }
        return false;
    }

    // Lock order: m_listMutex before m_removalMutex.
    std::list<Observer*> m_observers; // guarded by m_listMutex, held for a whole pass
    boost::mutex m_listMutex;
    std::list<Observer*> m_pendingRemoval; // guarded by m_removalMutex
    boost::mutex m_removalMutex;
    // The thread running a pass, so that a removal from inside it is queued
    // instead of waiting on the lock its own thread holds.
    std::atomic<std::thread::id> m_passThread{std::thread::id()};
};

// Makes tasks that call a member of one object with a copied argument, and
// reach it only while the factory (and with it the object) lives.
template <typename T>
class CScopedRunnableMethodFactory final {
public:
    // A posted notification: a weak reference to the object, the member and
    // a copy of its argument.
    template <typename Param>
    class RunnableMethod final : public CCancelableTask {
    public:
        using Method = void (T::*)(const Param&);

        RunnableMethod(const details::CWeakReference& ref, T* object, Method method, const Param& param)
            : m_target(ref), m_object(object), m_method(method), m_param(param)
        {
        }

        void Run() override
        {
            if (m_target.IsValid() && m_object)
                (m_object->*m_method)(m_param);
        }

        void Cancel() override
        {
            m_target.Reset();
            m_object = nullptr;
        }

    private:
        details::CWeakPtrBase m_target;
        T* m_object = nullptr;
        Method m_method = nullptr;
        Param m_param;
    };

    explicit CScopedRunnableMethodFactory(T* object) : m_object(object) {}
    ~CScopedRunnableMethodFactory() { m_owner.Invalidate(); }
    CScopedRunnableMethodFactory(const CScopedRunnableMethodFactory&) = delete;
    CScopedRunnableMethodFactory& operator=(const CScopedRunnableMethodFactory&) = delete;

    // A new task, null when it cannot be allocated; whoever posts it hands
    // it over to the loop.
    template <typename Param>
    RunnableMethod<Param>* NewRunnableMethod(void (T::*method)(const Param&), const Param& param)
    {
        return new (std::nothrow) RunnableMethod<Param>(m_owner.GetRef(), m_object, method, param);
    }

    // Every task made so far runs as a no-op from now on.
    void RevokeAll() { m_owner.Invalidate(); }

private:
    details::CWeakReferenceOwner m_owner;
    T* m_object = nullptr;
};

} // namespace Base
