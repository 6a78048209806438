#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/Common/CommonMethod/LogCapture.h"

namespace bodytest {

// Collects the error lines of logger "default" with the place each was
// written from, so a test can state which function and file a line names.
class LogLineCapture final {
public:
    using Line = testsupport::LogCapture::Record;
    std::vector<Line> lines() const { return m_capture.errors(); }

private:
    testsupport::LogCapture m_capture;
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
