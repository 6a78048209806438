/*
 * Delivers style-reload announcements on a thread that starts with the object. notifyQssReload
 * queues a name, loop takes one at a time, and dispatchQssReload calls the observers in
 * registration order. The queue and the observer list have separate locks, so announcing does not
 * wait for a slow observer. Once stop has run, new announcements are dropped and the thread is not
 * started again.
 */
#include "src/Brovin/FrameworkGui/QssReloadNotifyMgr.h"

#include <algorithm>

namespace comm_method {

// The thread may enter loop() at once, so m_thread must stay the last member: the mutexes, queue
// and flag it uses are then already constructed.
CQssReloadNotifyMgr::CQssReloadNotifyMgr() : m_thread([this] { loop(); }) {}

CQssReloadNotifyMgr::~CQssReloadNotifyMgr() { stop(); }

void CQssReloadNotifyMgr::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_queueCv.notify_all();
    // A second call finds nothing to join. An observer calling stop() runs on this very thread,
    // which cannot join itself.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

bool CQssReloadNotifyMgr::RegisterObserver(IQssReloadNotifyMgrObserver* observer)
{
    if (!observer)
        return false;
    std::lock_guard<std::mutex> lock(m_listMutex);
    // Duplicates are kept: a pointer registered twice is called twice per notification and needs
    // two removals.
    m_observers.push_back(observer);
    return true;
}

bool CQssReloadNotifyMgr::SyncUnregisterObserver(IQssReloadNotifyMgrObserver* observer)
{
    // Taking the list mutex waits for a running notification to end; the
    // notification thread never waits for anyone, so this cannot deadlock.
    std::lock_guard<std::mutex> removal(m_removeMutex);
    std::lock_guard<std::mutex> lock(m_listMutex);
    const auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it != m_observers.end())
        m_observers.erase(it);
    // An observer that was not in the list also yields true.
    return true;
}

void CQssReloadNotifyMgr::notifyQssReload(const std::string& name)
{
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        if (m_stopping)
            return;
        m_queue.push_back({name});
    }
    m_queueCv.notify_one();
}

void CQssReloadNotifyMgr::loop()
{
    for (;;) {
        IQssReloadNotifyMgrObserver::Param param;
        {
            std::unique_lock<std::mutex> lock(m_queueMutex);
            m_queueCv.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            // Taken out under the lock but delivered after its release, so an observer may itself
            // call notifyQssReload.
            param = std::move(m_queue.front());
            m_queue.pop_front();
        }
        dispatchQssReload(param);
    }
}

void CQssReloadNotifyMgr::dispatchQssReload(const IQssReloadNotifyMgrObserver::Param& param)
{
    const IQssReloadNotifyMgrObserver::Param copy = param;
    std::lock_guard<std::mutex> lock(m_listMutex);
    for (IQssReloadNotifyMgrObserver* observer : m_observers)
        observer->onQssReload(copy);
}

} // namespace comm_method
