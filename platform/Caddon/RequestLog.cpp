#include "platform/Caddon/RequestLog.h"

#include <algorithm>
#include <chrono>
#include <set>

#include <easylogging++.h>

namespace caddon {

namespace {

// How long the writer gathers lines after a batch before it writes again.
constexpr auto kGatherTime = std::chrono::milliseconds(2);

// The live request logs, for FlushRequestLogs.
struct Registry {
    std::mutex mutex;
    std::set<CRequestLog*> logs;
};

Registry& Logs()
{
    static Registry* registry = new Registry; // never destroyed: logs may end during exit
    return *registry;
}

} // namespace

CRequestLog::CRequestLog(std::size_t capacity) : m_capacity(std::max<std::size_t>(1, capacity))
{
    m_thread = std::thread([this] { Run(); });
    Registry& registry = Logs();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.logs.insert(this);
}

CRequestLog::~CRequestLog()
{
    {
        Registry& registry = Logs();
        std::lock_guard<std::mutex> lock(registry.mutex);
        registry.logs.erase(this);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_queued.notify_one();
    m_thread.join();
}

void CRequestLog::Write(const Site& site, std::string text)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_queue.size() >= m_capacity) {
            m_queued.notify_one();
            m_written.wait(lock, [this] { return m_queue.size() < m_capacity; });
        }
        m_queue.push_back(Line {site, std::move(text)});
        ++m_queuedCount;
        // A busy writer comes back by itself (waking it costs a system
        // call), unless the queue is filling up.
        if (!m_idle && m_queue.size() != (m_capacity + 1) / 2)
            return;
    }
    m_queued.notify_one();
}

void CRequestLog::Flush()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const std::uint64_t target = m_queuedCount;
    if (m_writtenCount >= target)
        return;
    ++m_flushes;
    m_queued.notify_one();
    m_written.wait(lock, [&] { return m_writtenCount >= target; });
    --m_flushes;
}

void CRequestLog::Run()
{
    std::vector<Line> batch;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_queue.empty()) {
            m_idle = true;
            m_queued.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            m_idle = false;
            if (m_queue.empty())
                return; // stopping, and everything is written
        }
        batch.swap(m_queue);
        lock.unlock();
        // Room in the queue again for writers that wait.
        m_written.notify_all();
        for (const Line& line : batch) {
            try {
                el::base::Writer(el::Level::Info, line.site.file, line.site.line, line.site.func)
                        .construct(1, el::base::consts::kDefaultLoggerId)
                    << line.text;
            } catch (...) {
                // A record the library cannot write is lost alone; the
                // writer goes on with the next.
            }
        }
        const std::size_t n = batch.size();
        batch.clear();
        lock.lock();
        m_writtenCount += n;
        m_written.notify_all();
        // While lines keep coming, gather them for a moment instead of
        // being woken for each; a flush or the end cuts the pause short.
        m_queued.wait_for(lock, kGatherTime, [this] {
            return m_stop || m_flushes > 0 || m_queue.size() >= (m_capacity + 1) / 2;
        });
    }
}

void FlushRequestLogs()
{
    Registry& registry = Logs();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (CRequestLog* log : registry.logs)
        log->Flush();
}

} // namespace caddon
