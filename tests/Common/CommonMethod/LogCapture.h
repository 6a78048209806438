#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <easylogging++.h>

namespace testsupport {

// Collects the records written to the logging library while it is installed,
// so a test can state which error texts an operation wrote.
class LogCapture {
public:
    struct Record {
        std::string logger;
        el::Level level;
        std::string message;
        std::string file;     // the source file the line was written from
        std::string function; // the signature text of the writing function
    };

    LogCapture()
    {
        el::Helpers::installLogDispatchCallback<Sink>(kName);
        sink()->clear();
    }
    ~LogCapture() { el::Helpers::uninstallLogDispatchCallback<Sink>(kName); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Record> records() const { return sink()->records(); }

    // True when an error record of logger "default" has exactly this text.
    bool hasError(const std::string& text) const
    {
        for (const Record& r : records()) {
            if (r.logger == "default" && r.level == el::Level::Error && r.message == text) {
                return true;
            }
        }
        return false;
    }
    // The error records of logger "default", oldest first.
    std::vector<Record> errors() const
    {
        std::vector<Record> out;
        for (const Record& r : records()) {
            if (r.logger == "default" && r.level == el::Level::Error) {
                out.push_back(r);
            }
        }
        return out;
    }
    std::size_t errorCount() const
    {
        std::size_t n = 0;
        for (const Record& r : records()) {
            n += r.level == el::Level::Error ? 1 : 0;
        }
        return n;
    }

private:
    static constexpr const char* kName = "atelon-test-capture";

    class Sink : public el::LogDispatchCallback {
    public:
        void clear()
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_records.clear();
        }
        std::vector<Record> records() const
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            return m_records;
        }

    protected:
        void handle(const el::LogDispatchData* data) override
        {
            const el::LogMessage* m = data->logMessage();
            std::lock_guard<std::mutex> lock(m_mutex);
            m_records.push_back({m->logger()->id(), m->level(), m->message(), m->file(), m->func()});
        }

    private:
        mutable std::mutex m_mutex; // guards m_records
        std::vector<Record> m_records;
    };

    static Sink* sink() { return el::Helpers::logDispatchCallback<Sink>(kName); }
};

} // namespace testsupport
