#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <easylogging++.h>
#include <gtest/gtest.h>

namespace bodytest {

// Collects the error lines of logger "default" with the place each was
// written from, so a test can state which function and file a line names.
class LogLineCapture final {
public:
    struct Line {
        std::string message;
        std::string file;
        std::string function;
    };

    LogLineCapture()
    {
        el::Helpers::installLogDispatchCallback<Sink>(kName);
        sink()->clear();
    }
    ~LogLineCapture() { el::Helpers::uninstallLogDispatchCallback<Sink>(kName); }
    LogLineCapture(const LogLineCapture&) = delete;
    LogLineCapture& operator=(const LogLineCapture&) = delete;

    std::vector<Line> lines() const { return sink()->lines(); }

private:
    static constexpr const char* kName = "atelon-protocol-line-capture";

    class Sink : public el::LogDispatchCallback {
    public:
        void clear()
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.clear();
        }
        std::vector<Line> lines() const
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            return m_lines;
        }

    protected:
        void handle(const el::LogDispatchData* data) override
        {
            const el::LogMessage* m = data->logMessage();
            if (m->logger()->id() != "default" || m->level() != el::Level::Error)
                return;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back({m->message(), m->file(), m->func()});
        }

    private:
        mutable std::mutex m_mutex; // guards m_lines
        std::vector<Line> m_lines;
    };

    static Sink* sink() { return el::Helpers::logDispatchCallback<Sink>(kName); }
};

// Exactly one line was written, with this text, from a file whose path ends
// with `file` and a function whose signature text holds `function`.
inline ::testing::AssertionResult WroteOneLine(const LogLineCapture& log, const std::string& message,
                                               const std::string& file, const std::string& function)
{
    const std::vector<LogLineCapture::Line> lines = log.lines();
    if (lines.size() != 1)
        return ::testing::AssertionFailure() << lines.size() << " lines written";
    const LogLineCapture::Line& line = lines.front();
    const bool fileMatches =
        line.file.size() >= file.size() && line.file.compare(line.file.size() - file.size(), file.size(), file) == 0;
    if (line.message != message || !fileMatches || line.function.find(function) == std::string::npos)
        return ::testing::AssertionFailure() << "wrote [" << line.message << "] from " << line.file << " in "
                                             << line.function;
    return ::testing::AssertionSuccess();
}

} // namespace bodytest
