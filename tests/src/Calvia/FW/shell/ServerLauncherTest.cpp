// The service launcher with its process table, its waits and its probe
// replaced: how many probes and pauses each outcome takes, what it stores
// of an answer, and where it starts the service program.

#include <string>
#include <utility>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "platform/Base/Error.h"
#include "platform/Base/NamedProcessIterator.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Glimmet/TargetPath.h"
#include "platform/Glimmet/Wait.h"
#include "src/Calvia/FW/logical/ServerTime.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "src/Calvia/FW/shell/ServerLauncher.h"
#include "tests/Common/CommonMethod/LogCapture.h"

using Base::ProcessUtil::CNamedProcessIterator;
using clientframework::CSessionManager;

namespace {

// Runs the service launcher without a real service or real delays: SetUp replaces its process
// table, wait, start and probe with functions that read and record in the fixture. A test sets the
// processes, the failure and the probe that is to answer, calls startServer or waitForServer, and
// then compares the counts. The launcher is a shared instance, so TearDown takes the replacements
// out again. A last case checks the process iterator on its own, first with a fixed table and then
// with the real one.
constexpr char kServiceTime[] = "2025-12-06T05:46:40Z";

struct Pair {
    int module;
    int code;
};
constexpr Pair kTimedOut{64, 28};
constexpr Pair kRefused{64, 7};
constexpr Pair kQuit{1, 13};
constexpr Pair kInitialising{1, 500};

class ServerLauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CNamedProcessIterator::SetProcessTableProviderForTesting([this]() {
            ++tableReads;
            return processes;
        });
        // Records the requested milliseconds and returns at once, so hundreds of pauses cost no
        // time.
        Glimmet::SetWaitFunctionForTesting([this](int ms) { waits.push_back(ms); });
        launcher()->setStartForTesting([this](const std::string& program, const std::string& folder) {
            starts.emplace_back(program, folder);
            return true;
        });
        launcher()->setProbeForTesting([this](protocol::PreInfoData& out, int timeoutMs) {
            EXPECT_EQ(timeoutMs, CServerLauncher::kProbeTimeoutMs);
            // Every probe fills a fresh body.
            EXPECT_TRUE(out.preInfo.sessionID.empty());
            ++probes;
            // With answerAtProbe at 3, probes 1 and 2 fail, and the third and every later one
            // succeed.
            if (answerAtProbe > 0 && probes >= answerAtProbe) {
                // The number in the session id tells which probe's answer was stored, such as
                // "pre-4".
                out.preInfo.sessionID = "pre-" + std::to_string(probes);
                out.preInfo.serverTime = kServiceTime;
                out.preInfo.needRegister = true;
                out.preInfo.serverPublicKey = "service-key";
                return true;
            }
            // The launcher learns the reason from the last error, and its next step depends on it:
            // a time-out pauses, a refusal retries at once and a quitting service ends the wait.
            Base::Error::SetLastError(failure.module, failure.code);
            return false;
        });
        // The session manager is shared between tests, so an earlier answer is wiped before the
        // next one is checked.
        CSessionManager::getInstance()->setPreInfo(protocol::PreInfo());
    }
    void TearDown() override
    {
        // The functions set in SetUp hold a pointer to this fixture, which is destroyed after each
        // test; left in place, they would be called on a dead object.
        CNamedProcessIterator::SetProcessTableProviderForTesting({});
        Glimmet::SetWaitFunctionForTesting({});
        launcher()->setStartForTesting({});
        launcher()->setProbeForTesting({});
    }
    static CServerLauncher* launcher() { return CServerLauncher::Instance(); }
    void serviceRuns() { processes = {{10, "bash"}, {42, "Brovin"}}; }

    // The default table has no service, only a name that begins like it, so a match by prefix
    // would show up as a running service.
    std::vector<os::ProcessInfo> processes{{10, "bash"}, {11, "Brovin-helper"}};
    Pair failure = kTimedOut;
    int answerAtProbe = 0; // 0: never
    int probes = 0;
    int tableReads = 0;
    std::vector<int> waits;
    std::vector<std::pair<std::string, std::string>> starts;
};

TEST_F(ServerLauncherTest, DebugNameReplacesTheExtension)
{
    // A doubled extension ends up as a single one, and a name without .exe, even an empty one,
    // comes back unchanged.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"a.exe", "a_D.exe"},
        {"Varnok Atelon.S.exe", "Varnok Atelon.S_D.exe"},
        {"two.exe.exe", "two_D.exe"},
        {"Brovin", "Brovin"},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CServerLauncher::getDebugExeName(row.first), row.second) << row.first;
}

TEST_F(ServerLauncherTest, RunningServiceIsLeftAloneAndNotProbed)
{
    serviceRuns();
    EXPECT_TRUE(launcher()->isServerRunning());
    // Starts as the opposite of the expected result, so the check proves that startServer sets it.
    bool started = true;
    launcher()->startServer(started);
    EXPECT_FALSE(started);
    EXPECT_TRUE(starts.empty());
    EXPECT_EQ(probes, 0);
    EXPECT_TRUE(waits.empty());
}

TEST_F(ServerLauncherTest, AProcessOfAnotherNameDoesNotCount)
{
    EXPECT_FALSE(launcher()->isServerRunning());
}

TEST_F(ServerLauncherTest, StartsTheServiceBesideTheProgramFolderAndStoresItsFirstAnswer)
{
    answerAtProbe = 1;
    bool started = false;
    launcher()->startServer(started);
    EXPECT_TRUE(started);
    EXPECT_EQ(probes, 1);
    // An answer to the first probe leaves only the pause after the start; no retry pause is added.
    EXPECT_EQ(waits, std::vector<int>{CServerLauncher::kStartPauseMs});

    ASSERT_EQ(starts.size(), 1u);
    const QString programFolder = QDir::cleanPath(Glimmet::GetTargetPath());
    // The service lies in a Server folder next to the program folder, and its own folder is passed
    // as the second argument of the start.
    const QString expected = QDir::cleanPath(programFolder + "/../Server/Brovin");
    EXPECT_EQ(QString::fromStdString(starts[0].first), expected);
    EXPECT_EQ(QString::fromStdString(starts[0].second), QFileInfo(expected).absolutePath());

    EXPECT_EQ(CSessionManager::getInstance()->getSessionID(), "pre-1");
    EXPECT_TRUE(CSessionManager::getInstance()->needRegister());
    EXPECT_EQ(CSessionManager::getInstance()->getServerPublicKey(), "service-key");
    EXPECT_EQ(CServerTime::getInstance()->now(), Base::TimeUtil::StrUTCDatetime2TimeT(kServiceTime));
}

TEST_F(ServerLauncherTest, StartGivesUpAfterThreeHundredRetries)
{
    struct Row {
        const char* name;
        Pair failure;
        std::size_t pauses; // of 500 ms after the first 2000 ms
    };
    // Both rows send 1 + 300 = 301 probes and differ only in their pauses. Time-outs give 301
    // waits, 2000 + 300 * 500 = 152000 ms in all; refusals give just the first wait.
    const Row rows[] = {
        {"time-out pauses before each retry", kTimedOut, 300},
        {"refused connection retries at once", kRefused, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both rows share one fixture, so the counters restart here or the second row would
        // include the first.
        probes = 0;
        waits.clear();
        failure = row.failure;
        bool started = true;
        launcher()->startServer(started);
        EXPECT_FALSE(started);
        EXPECT_EQ(probes, 301);
        // Has to hold before front() is read and the loop runs, hence the assertion.
        ASSERT_EQ(waits.size(), 1 + row.pauses);
        EXPECT_EQ(waits.front(), CServerLauncher::kStartPauseMs);
        for (std::size_t i = 1; i < waits.size(); ++i)
            EXPECT_EQ(waits[i], CServerLauncher::kRetryPauseMs);
    }
}

TEST_F(ServerLauncherTest, StartAnsweredOnALaterRetry)
{
    answerAtProbe = 4;
    bool started = false;
    launcher()->startServer(started);
    EXPECT_TRUE(started);
    EXPECT_EQ(probes, 4);
    EXPECT_EQ(CSessionManager::getInstance()->getSessionID(), "pre-4");
}

TEST_F(ServerLauncherTest, WaitEndsByAnswerQuitMissingProcessOrCount)
{
    struct Row {
        const char* name;
        bool running;
        Pair failure;
        int answerAt;
        int count;
        bool result;
        int probes;
        const char* logLine; // null: none of the two lines
    };
    // A count of n allows 2n retries after the first probe, so 0 gives 1 probe, 2 gives 5 and 3
    // gives 7. With 150 the limit would be 301, so the rows ending after 1, 3 or 6 probes were
    // stopped by something else. A missing process is noticed only on pass 6, after that pass has
    // sent its probe.
    const Row rows[] = {
        {"answer at once", true, kTimedOut, 1, 150, true, 1, nullptr},
        {"answer on the third probe", true, kTimedOut, 3, 150, true, 3, nullptr},
        {"count 0 sends one probe", true, kTimedOut, 0, 0, false, 1, nullptr},
        {"count 2 allows four retries", true, kTimedOut, 0, 2, false, 5, nullptr},
        {"quitting service gives up at once", true, kQuit, 0, 150, false, 1, "server has been quit"},
        {"no process from the sixth pass", false, kTimedOut, 0, 150, false, 6, "server has not start"},
        {"initialising service keeps being polled", true, kInitialising, 0, 3, false, 7, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The table outlives a row, so each row sets it anew.
        if (row.running)
            serviceRuns();
        else
            processes.clear();
        failure = row.failure;
        answerAtProbe = row.answerAt;
        probes = 0;
        // A new capture per row keeps the lines of earlier rows out of the counts.
        testsupport::LogCapture log;
        EXPECT_EQ(launcher()->waitForServer(row.count), row.result);
        EXPECT_EQ(probes, row.probes);
        int quitLines = 0;
        int missingLines = 0;
        for (const auto& record : log.records()) {
            // The comparison adds 1 for a match and 0 otherwise.
            quitLines += record.message == "server has been quit";
            missingLines += record.message == "server has not start";
        }
        // The null test comes first because a std::string must not be built from a null pointer.
        // Rows without a log line therefore expect 0 of both messages.
        EXPECT_EQ(quitLines, row.logLine && std::string(row.logLine) == "server has been quit" ? 1 : 0);
        EXPECT_EQ(missingLines, row.logLine && std::string(row.logLine) == "server has not start" ? 1 : 0);
    }
}

TEST_F(ServerLauncherTest, WaitAsksForTheProcessOnlyFromTheSixthPass)
{
    serviceRuns();
    tableReads = 0;
    EXPECT_FALSE(launcher()->waitForServer(4)); // 8 retries
    EXPECT_EQ(probes, 9);
    // Passes 6 to 9 each read the table for both names.
    EXPECT_EQ(tableReads, 4);
}

// Uses no fixture, so it installs and removes the process table itself.
TEST(NamedProcessIteratorTest, WalksEveryProcessOrOnlyThoseOfOneName)
{
    CNamedProcessIterator::SetProcessTableProviderForTesting([]() {
        return std::vector<os::ProcessInfo>{{1, "init"}, {7, "Brovin"}, {9, "Brovinx"}, {12, "Brovin"}};
    });
    CNamedProcessIterator all;
    int count = 0;
    while (all.NextProcessEntry())
        ++count;
    EXPECT_EQ(count, 4);
    // Asking again after the end still gives null and does not start over.
    EXPECT_EQ(all.NextProcessEntry(), nullptr);

    CNamedProcessIterator named("Brovin");
    const os::ProcessInfo* first = named.NextProcessEntry();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pid, 7u);
    const os::ProcessInfo* second = named.NextProcessEntry();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->pid, 12u);
    // Brovinx was passed over between the two hits, so the name has to match as a whole.
    EXPECT_EQ(named.NextProcessEntry(), nullptr);
    CNamedProcessIterator::SetProcessTableProviderForTesting({});

    // The real table holds at least this test program.
    CNamedProcessIterator real;
    EXPECT_NE(real.NextProcessEntry(), nullptr);
}

} // namespace
