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

// Empties the logger's message stream, as the library does after a record
// (a manipulator: the stream is reached through the message builder only).
std::ostream& ClearMessage(std::ostream& stream)
{
    if (auto* text = dynamic_cast<el::base::type::stringstream_t*>(&stream))
        text->str(el::base::type::string_t());
    return stream;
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

void CRequestLog::WriteOne(const Line& line)
{
    try {
        el::base::Writer(el::Level::Info, line.site.file, line.site.line, line.site.func)
                .construct(1, el::base::consts::kDefaultLoggerId)
            << line.text;
    } catch (...) {
        // A record the library cannot write is lost alone; the writer goes
        // on with the next.
    }
}

// The common case, a default logger that writes its info records to a file
// only: the records of the batch are built as the library builds them (its
// format, one record a line, the time each is built at) and written into the
// file's stream one after another under the library's locks. Written record
// by record, each would cost a flush (a write call) and two size checks
// (seek calls) of the file; here the batch is flushed once. Wherever the
// library would flush after a record (and so check the size), the size is
// checked there too and the file rolled over at that same record: the size
// is counted from one check at the start of the batch, and the library's
// locks keep every other record out meanwhile. Returns false, having
// written nothing, where the logger is set up otherwise; the batch then
// takes the library's own path record by record.
bool CRequestLog::WriteToFile(const std::vector<Line>& batch)
{
    constexpr el::Level kLevel = el::Level::Info;
    if (el::Loggers::hasFlag(el::LoggingFlag::MultiLoggerSupport) ||
        el::Loggers::hasFlag(el::LoggingFlag::HierarchicalLogging) ||
        el::Loggers::hasFlag(el::LoggingFlag::AutoSpacing))
        return false;
    el::Logger* logger = el::Loggers::getLogger(el::base::consts::kDefaultLoggerId, false);
    if (logger == nullptr)
        return false;
    try {
        // The order of the library's own records: the logger's lock, then
        // the library's.
        el::base::threading::ScopedLock loggerLock(logger->lock());
        el::base::threading::ScopedLock libraryLock(el::Helpers::storage()->lock());
        el::base::TypedConfigurations* config = logger->typedConfigurations();
        if (!logger->enabled(kLevel))
            return true; // the library drops them too
        if (!config->toFile(kLevel) || config->toStandardOutput(kLevel))
            return false;
        el::base::type::fstream_t* file = config->fileStream(kLevel);
        if (file == nullptr)
            return false;
        const std::size_t limit = config->maxLogFileSize(kLevel);
        const bool strict = el::Loggers::hasFlag(el::LoggingFlag::StrictLogFileSizeCheck);
        // The library flushes after every record (and checks the size
        // then); a larger threshold counts records between flushes, which
        // the library's path keeps.
        if (!el::Loggers::hasFlag(el::LoggingFlag::ImmediateFlush) && config->logFlushThreshold(kLevel) > 1)
            return false;
        // As the library measures the file (a failed stream measures as
        // the largest size, and so rolls the file over).
        const auto sizeNow = [file] { return static_cast<std::size_t>(file->tellg()); };
        el::base::MessageBuilder builder;
        builder.initialize(logger);
        // Left empty for the next record, whatever happens here.
        struct Emptied {
            el::base::MessageBuilder& builder;
            ~Emptied() { builder << ClearMessage; }
        } emptied {builder};
        std::size_t size = sizeNow();
        bool pending = false; // written since the last flush
        for (const Line& line : batch) {
            // The check the library makes before every record.
            if (strict && limit != 0 && size >= limit) {
                el::Helpers::validateFileRolling(logger, kLevel);
                size = sizeNow();
            }
            // The text goes into the logger's message stream as a record's does.
            builder << ClearMessage << line.text;
            const el::LogMessage message(kLevel, line.site.file, line.site.line, line.site.func, 0, logger);
            const std::string record = logger->logBuilder()->build(&message, true);
            file->write(record.data(), static_cast<std::streamsize>(record.size()));
            if (file->fail()) {
                // Lost, as in the library, which does not flush then.
                size = sizeNow();
                continue;
            }
            size += record.size();
            pending = true;
            if (limit != 0 && size >= limit) {
                // The flush after this record rolls the file over.
                logger->flush(kLevel, file);
                pending = false;
                size = sizeNow();
            }
        }
        if (pending)
            logger->flush(kLevel, file);
        return true;
    } catch (...) {
        // A batch the library cannot write is lost alone.
        return true;
    }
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
        if (!WriteToFile(batch)) {
            for (const Line& line : batch)
                WriteOne(line);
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
