/*
 * Drives OpenWatchDog and SendHeartbeat and reads back what they leave: first beyond the capacity
 * of the record, then in a short run, then through a trace file. The record and the trace are
 * shared by the whole process, so the fixture empties the record before and after each test and
 * stops the trace at the end.
 */
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/Common/WatchDog.h"
#include "tests/platform/Common/WatchDogTrace.h"

using common_watchdog::kRecordCapacity;
using common_watchdog::Record;

namespace {

class WatchDogTest : public ::testing::Test {
protected:
    void SetUp() override { common_watchdog::clearRecorded(); }
    void TearDown() override
    {
        watchdog_trace::traceToFile("");
        common_watchdog::clearRecorded();
    }
};

} // namespace

TEST_F(WatchDogTest, ARunLongerThanTheRecordKeepsOnlyTheLatestCallsInOrder)
{
    OpenWatchDog(5);
    const int beats = int(kRecordCapacity) * 4;
    for (int i = 0; i < beats; ++i) {
        // Only the last beat sends 2, so the value at the back shows whether the newest call was
        // kept.
        SendHeartbeat(i == beats - 1 ? 2 : 0);
    }
    const auto records = common_watchdog::recorded();
    ASSERT_EQ(records.size(), kRecordCapacity) << "the record stays bounded";
    // The open call came first, so a heartbeat at the front proves that it was pushed out.
    EXPECT_EQ(records.front().kind, Record::Heartbeat) << "the oldest calls went first";
    EXPECT_EQ(records.back().value, 2) << "the newest call is kept";
    EXPECT_EQ(common_watchdog::recordedHeartbeats().size(), kRecordCapacity);
}

TEST_F(WatchDogTest, ShortRunKeepsEveryCallAndClearEmptiesIt)
{
    OpenWatchDog(5);
    SendHeartbeat(0);
    SendHeartbeat(2);
    const auto records = common_watchdog::recorded();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, Record::Open);
    EXPECT_EQ(records[0].value, 5);
    EXPECT_EQ(common_watchdog::recordedHeartbeats(), (std::vector<int>{0, 2}));
    common_watchdog::clearRecorded();
    EXPECT_TRUE(common_watchdog::recorded().empty());
}

TEST_F(WatchDogTest, TestTraceWritesEachCallUntilStopped)
{
    const std::string path = ::testing::TempDir() + "watchdog_trace.txt";
    // The trace appends, so a file left by an earlier run would spoil the comparison.
    std::remove(path.c_str());
    watchdog_trace::traceToFile(path);
    OpenWatchDog(5);
    SendHeartbeat(0);
    watchdog_trace::traceToFile("");
    // Sent after the stop, so it must be missing from the file.
    SendHeartbeat(2);

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "open 5\nheartbeat 0\n");
    std::remove(path.c_str());
}
