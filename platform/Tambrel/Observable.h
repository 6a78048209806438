#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace Tambrel {

// The observers of a library object. Reports are made on the library's
// threads while the call lock is held, so a removal returns once a report
// in flight has been delivered; the lock is recursive, so an observer may
// remove itself from its callback.
template <class Observer>
class CObserverableWrap {
public:
    CObserverableWrap() = default;
    CObserverableWrap(const CObserverableWrap&) = delete;
    CObserverableWrap& operator=(const CObserverableWrap&) = delete;

    // A repeated registration is ignored.
    void RegisterObserver(Observer* observer)
    {
        std::lock_guard<std::recursive_mutex> lock(m_calls->mutex);
        if (observer && std::find(m_calls->observers.begin(), m_calls->observers.end(), observer)
                == m_calls->observers.end()) {
            m_calls->observers.push_back(observer);
        }
    }
    void AsyncUnregisterObserver(Observer* observer)
    {
        std::lock_guard<std::recursive_mutex> lock(m_calls->mutex);
        m_calls->observers.erase(
            std::remove(m_calls->observers.begin(), m_calls->observers.end(), observer), m_calls->observers.end());
    }

    struct Calls {
        std::recursive_mutex mutex;
        std::vector<Observer*> observers;
        template <class Record>
        void Notify(const Record& record)
        {
            std::lock_guard<std::recursive_mutex> lock(mutex);
            const std::vector<Observer*> copy = observers;
            for (Observer* observer : copy) {
                if (std::find(observers.begin(), observers.end(), observer) != observers.end()) {
                    observer->Notify(record);
                }
            }
        }
    };
    // Shared with the library's threads, which may outlive a report's caller.
    std::shared_ptr<Calls> CallsHandle() const { return m_calls; }

protected:
    ~CObserverableWrap() = default;

private:
    std::shared_ptr<Calls> m_calls = std::make_shared<Calls>();
};

} // namespace Tambrel
