#pragma once

// The service's request lines (one info record per HTTP request), written by
// a thread of their own. A record costs the log lock and several system
// calls (write, flush, the size checks of the roll-over); taken on an I/O
// thread, it made every other connection of that thread wait. Lines are
// queued in order and written promptly; a full queue makes the caller wait,
// so no line is dropped. Flush returns once everything queued is written.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace caddon {

class CRequestLog {
public:
    // Where a line was composed: it names the record's file, line and
    // function. The texts must outlive the log (use literals).
    struct Site {
        const char* file;
        int line;
        const char* func;
    };

    explicit CRequestLog(std::size_t capacity = 8192);
    ~CRequestLog(); // flushes, then ends the writer
    CRequestLog(const CRequestLog&) = delete;
    CRequestLog& operator=(const CRequestLog&) = delete;

    // Queues one info record of the "default" logger.
    void Write(const Site& site, std::string text);
    // Returns once every line queued before the call is written.
    void Flush();

private:
    struct Line {
        Site site;
        std::string text;
    };
    void Run();
    static void WriteOne(const Line& line);
    static bool WriteToFile(const std::vector<Line>& batch);

    const std::size_t m_capacity;
    // guards everything below but the thread
    std::mutex m_mutex;
    std::condition_variable m_queued;  // the writer waits for lines or the end
    std::condition_variable m_written; // writers and Flush wait for progress
    std::vector<Line> m_queue;
    std::uint64_t m_queuedCount = 0;
    std::uint64_t m_writtenCount = 0;
    int m_flushes = 0;   // Flush calls that wait
    bool m_idle = false; // the writer waits for a first line
    bool m_stop = false;
    std::thread m_thread;
};

// Flush of every request log of the process, for a reader of the log files
// that must see the lines of the requests it has had answered.
void FlushRequestLogs();

} // namespace caddon

// The site of the line being composed (ELPP_FUNC comes from easylogging++.h).
#define CADDON_REQUEST_LOG_SITE (::caddon::CRequestLog::Site {__FILE__, __LINE__, ELPP_FUNC})
