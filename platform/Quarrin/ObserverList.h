#pragma once

// An observer list whose removal is safe against a delivery on another
// thread: once remove() returns, no call reaches the observer. A delivery
// runs its calls outside the lock, in registration order; remove() from
// another thread waits for the running delivery to end; remove() from
// inside a delivery (the same thread) drops the observer at once from the
// rest of that delivery and erases the entry when the delivery ends.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace quarrin {

template <typename Observer> class CObserverList final {
public:
    CObserverList() = default;
    CObserverList(const CObserverList&) = delete;
    CObserverList& operator=(const CObserverList&) = delete;

    // False for a null or an already registered observer. An observer added
    // during a delivery first hears the next one.
    bool add(Observer* observer)
    {
        if (!observer)
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (std::find(m_entries.begin(), m_entries.end(), observer) != m_entries.end())
            return false;
        m_entries.push_back(observer);
        return true;
    }

    // False when the observer is not registered.
    bool remove(Observer* observer)
    {
        if (!observer)
            return false;
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto it = std::find(m_entries.begin(), m_entries.end(), observer);
        if (it == m_entries.end())
            return false;
        *it = nullptr; // skipped by every delivery from now on
        if (m_depth > 0 && m_deliveringThread == std::this_thread::get_id())
            return true; // erased when the delivery ends
        m_idle.wait(lock, [this] { return m_depth == 0; });
        compact();
        return true;
    }

    // Calls `call(observer)` for every observer registered when the delivery
    // starts. Deliveries of different threads follow each other; a delivery
    // started from inside one (the same thread) runs nested.
    template <typename Call> void forEach(Call call)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const std::thread::id self = std::this_thread::get_id();
        m_idle.wait(lock, [this, self] { return m_depth == 0 || m_deliveringThread == self; });
        m_deliveringThread = self;
        ++m_depth;
        const std::size_t count = m_entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            Observer* observer = m_entries[i];
            if (!observer)
                continue;
            lock.unlock();
            call(observer);
            lock.lock();
        }
        if (--m_depth == 0) {
            m_deliveringThread = std::thread::id();
            compact();
            lock.unlock();
            m_idle.notify_all();
        }
    }

    std::size_t size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<std::size_t>(
            std::count_if(m_entries.begin(), m_entries.end(), [](Observer* o) { return o != nullptr; }));
    }

private:
    // Drops the entries removed meanwhile; only while no delivery runs, so
    // that a running delivery's positions stay valid.
    void compact()
    {
        if (m_depth == 0)
            m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), nullptr), m_entries.end());
    }

    mutable std::mutex m_mutex; // guards every member below
    std::condition_variable m_idle; // signalled when the last delivery ends
    std::vector<Observer*> m_entries; // null: removed during a delivery
    int m_depth = 0; // deliveries running (nested ones on one thread)
    std::thread::id m_deliveringThread;
};

} // namespace quarrin
