// The request lines written off the caller's thread: none lost, each
// caller's in order, the composing site named, and everything queued
// written by Flush, FlushRequestLogs and the destructor.
#include "platform/Caddon/RequestLog.h"

#include <easylogging++.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Points the default logger at a file of the test's own and reads that file back, so the tests
// judge what was really written.
class RequestLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_file = ::testing::TempDir() + "request-log-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
        // The logger appends to an existing file, so lines left from an earlier run would spoil
        // the counts. A missing file is no problem; the result is ignored.
        std::remove(m_file.c_str());
        el::Configurations conf;
        conf.setToDefault();
        conf.setGlobally(el::ConfigurationType::ToFile, "true");
        conf.setGlobally(el::ConfigurationType::ToStandardOutput, "false");
        conf.setGlobally(el::ConfigurationType::Filename, m_file);
        // Puts the site in front of the message, as in "Here.cpp:7|Compose|t0 12", which the tests
        // take apart again.
        conf.setGlobally(el::ConfigurationType::Format, "%fbase:%line|%func|%msg");
        // Flushes the file after every record. Otherwise lines could sit in the stream's buffer
        // while Lines() reads the file through another stream.
        conf.setGlobally(el::ConfigurationType::LogFlushThreshold, "1");
        el::Loggers::reconfigureLogger("default", conf);
    }

    // Sees only what has reached the file, so a test must first flush or destroy the log. A file
    // that cannot be opened gives an empty list.
    std::vector<std::string> Lines() const
    {
        std::ifstream in(m_file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::string m_file;
};

constexpr caddon::CRequestLog::Site kSite {"Here.cpp", 7, "Compose"};

TEST_F(RequestLogTest, EveryLineOfManyThreadsIsWrittenInItsOrderThroughASmallQueue)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 500;
    caddon::CRequestLog log(3); // writers often find the queue full and wait
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop goes on changing it, while log is shared by reference and
        // must outlive the threads.
        threads.emplace_back([&log, t] {
            for (int i = 0; i < kLines; ++i)
                log.Write(kSite, "t" + std::to_string(t) + " " + std::to_string(i));
        });
    }
    // Joining first ensures that all 2000 lines have been handed over before Flush is asked to
    // write them.
    for (auto& thread : threads)
        thread.join();
    log.Flush();

    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
    // Holds the number expected next from each thread. Lines of different threads may mix freely:
    // "t2 0", "t0 0", "t2 1" passes, but "t2 1" before "t2 0" fails.
    std::vector<int> next(kThreads, 0);
    for (const std::string& line : lines) {
        int t = -1;
        int i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "Here.cpp:7|Compose|t%d %d", &t, &i), 2) << line;
        // These two checks end the test on a bad thread number, which would otherwise index
        // outside next.
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(i, next[t]) << "out of order: " << line;
        // Continues from the number just read, so one gap is reported once and not again for each
        // later line.
        next[t] = i + 1;
    }
}

TEST_F(RequestLogTest, TheRecordNamesTheSiteThatComposedTheLine)
{
    caddon::CRequestLog log;
    // Holds the line number of the Write call, which must therefore stay directly below.
    const int line = __LINE__ + 1;
    log.Write(CADDON_REQUEST_LOG_SITE, "HTTP POST /x");
    log.Flush();
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("RequestLogTest.cpp:" + std::to_string(line) + "|", 0), 0u) << lines[0];
    // Searches for the name instead of comparing the whole field, because the function part may
    // hold more than the bare name.
    EXPECT_NE(lines[0].find("TestBody"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("|HTTP POST /x"), std::string::npos) << lines[0];
}

TEST_F(RequestLogTest, FlushRequestLogsAndTheDestructorWriteWhatIsQueued)
{
    // Held by pointer so that it can be destroyed while second is still alive.
    auto first = std::make_unique<caddon::CRequestLog>();
    caddon::CRequestLog second;
    for (int i = 0; i < 50; ++i) {
        first->Write(kSite, "first " + std::to_string(i));
        second.Write(kSite, "second " + std::to_string(i));
    }
    // One call reaches both logs: 50 lines from each make 100.
    caddon::FlushRequestLogs();
    EXPECT_EQ(Lines().size(), 100u);

    for (int i = 0; i < 50; ++i)
        first->Write(kSite, "late " + std::to_string(i));
    first.reset(); // no Flush: the destructor writes them
    EXPECT_EQ(Lines().size(), 150u);
    // A destroyed log must have left the set that this call walks through, or the call would touch
    // freed memory.
    caddon::FlushRequestLogs(); // only the live log is left
    second.Flush();             // nothing queued: returns at once
}

} // namespace
