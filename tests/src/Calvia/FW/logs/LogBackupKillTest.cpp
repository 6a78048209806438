// A process writing a 100,000-record XML backup over an earlier file is
// killed at random points of the write: the file is always either the
// earlier one or the whole new one.
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "src/Calvia/FW/logs/LogWriteThread.h"
#include "tests/src/Calvia/FW/logs/LogTestSupport.h"

namespace {

using clientframework::CLogWriteThread;

std::vector<protocol::LogData> manyRecords()
{
    std::vector<protocol::LogData> logs;
    logs.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        logs.push_back(logtest::record("2026-12-16 08:00:00", "admin", i % 4 ? "Operation Log" : "System Log",
            "Search Logs", "record " + std::to_string(i), "Gate"));
    return logs;
}

TEST(LogBackupKill, TheFileIsTheEarlierOneOrTheWholeNewOne)
{
    QTemporaryDir dir;
    const std::vector<protocol::LogData> logs = manyRecords();
    // The whole new file, and how long writing it takes.
    const QString reference = dir.filePath("reference.xml");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(CLogWriteThread::writeFile(reference, logs));
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    const QByteArray whole = logtest::readAll(reference);
    const QByteArray earlier("<?xml version=\"1.0\"?>\n<LogTypes><AlarmLog/></LogTypes>");

    std::mt19937 random(20261216);
    std::uniform_int_distribution<long long> at(0, took.count() * 3 / 2);
    int old = 0;
    int replaced = 0;
    for (int run = 0; run < 16; ++run) {
        const QString target = dir.filePath("backup.xml");
        ASSERT_TRUE(logtest::writeAll(target, earlier));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const bool ok = CLogWriteThread::writeFile(target, logs);
            _exit(ok ? 0 : 3);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(at(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const QByteArray now = logtest::readAll(target);
        if (now == earlier) {
            ++old;
        } else {
            ASSERT_EQ(now.size(), whole.size()) << "run " << run;
            ASSERT_TRUE(now == whole) << "run " << run;
            ++replaced;
        }
        // A killed writer may leave its unfinished save file; it never
        // stands in the backup's place.
        for (const QString& name : QDir(dir.path()).entryList({"backup.xml.*"}, QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(name));
    }
    EXPECT_EQ(old + replaced, 16);
    RecordProperty("earlier", old);
    RecordProperty("replaced", replaced);
}

} // namespace
