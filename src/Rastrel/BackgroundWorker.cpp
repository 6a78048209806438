#include "src/Rastrel/BackgroundWorker.h"

#include <future>
#include <stdexcept>

#include <easylogging++.h>

namespace cplusplusx {

NormalBackgroundWorker::NormalBackgroundWorker()
{
    m_thread = std::thread([this] { run(); });
    m_threadId.store(m_thread.get_id());
}

NormalBackgroundWorker::~NormalBackgroundWorker() { stop(); }

void NormalBackgroundWorker::enqueue(Task task)
{
    if (m_stopped.load())
        throw std::runtime_error("enqueue on stopped background worker");
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(task));
    }
    m_wakeup.notify_one();
}

void NormalBackgroundWorker::stop()
{
    std::deque<Task> dropped;
    {
        // Set under the lock that the running task's successor must take, so
        // no pending task starts once a caller has seen the worker stopped.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped.store(true);
        dropped.swap(m_queue);
    }
    // Pending tasks are destroyed here, outside the lock, unrun.
    dropped.clear();
    m_wakeup.notify_all();
    if (m_thread.joinable() && !isCurrentThread())
        m_thread.join();
}

void NormalBackgroundWorker::run()
{
    for (;;) {
        Task task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wakeup.wait(lock, [this] { return m_stopped.load() || !m_queue.empty(); });
            if (m_queue.empty())
                return; // stopped
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // A failing task must not end the thread: every later task of every
        // recorder in the process would be lost with it.
        try {
            task();
        } catch (const std::exception& e) {
            LOG(ERROR) << "Failed to run background task. [" << e.what() << "]";
        } catch (...) {
            LOG(ERROR) << "Failed to run background task. [unknown exception]";
        }
    }
}

void SharedWorker::acquire()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_users.fetch_add(1) > 0 && m_owner)
        return;
    if (!m_owner) {
        m_owner = std::make_shared<NormalBackgroundWorker>();
        m_observer = m_owner;
    }
}

void SharedWorker::release()
{
    std::shared_ptr<NormalBackgroundWorker> last;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_users.load() == 0)
            return;
        if (m_users.fetch_sub(1) != 1)
            return;
        last.swap(m_owner);
    }
    if (!last)
        return;
    if (last->isCurrentThread()) {
        // The last use was given back by one of the worker's own tasks: it
        // cannot join itself, so a helper thread stops and destroys it once
        // that task has returned.
        std::thread([w = std::move(last)]() mutable { w.reset(); }).detach();
        return;
    }
    last.reset(); // stops and joins, unless an enqueue still holds a reference
}

std::shared_ptr<NormalBackgroundWorker> SharedWorker::instance()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_observer.lock();
}

bool SharedWorker::post(NormalBackgroundWorker::Task task)
{
    const std::shared_ptr<NormalBackgroundWorker> worker = instance();
    if (!worker) {
        LOG(WARNING) << "Failed to post task, no " << m_name << " worker.";
        return false;
    }
    try {
        worker->enqueue(std::move(task));
    } catch (const std::exception& e) {
        LOG(WARNING) << "Failed to post task. [" << m_name << "][" << e.what() << "]";
        return false;
    }
    return true;
}

void SharedWorker::drain()
{
    const std::shared_ptr<NormalBackgroundWorker> worker = instance();
    if (!worker || worker->isCurrentThread())
        return;
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> f = done->get_future();
    // Only the task holds the promise, so a task dropped by stop also ends
    // the wait (broken promise).
    try {
        worker->enqueue([done = std::move(done)] { done->set_value(); });
    } catch (const std::exception&) {
        return;
    }
    f.wait();
}

SharedWorker& GeneralWorker()
{
    static SharedWorker worker("general");
    return worker;
}

SharedWorker& RecordWorker()
{
    static SharedWorker worker("record");
    return worker;
}

} // namespace cplusplusx
