#include "platform/os/ProcessKill.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using os::OwnedProcess;

struct SelectCase {
    const char* name;
    std::vector<OwnedProcess> table;
    std::vector<std::uint32_t> expected;
};

constexpr std::uint32_t kOwnUid = 1000;
constexpr std::uint32_t kOwnPid = 42;

TEST(ProcessKill, SelectsOnlyOtherProcessesOfTheCallingUserWithTheExactName)
{
    const std::vector<SelectCase> cases = {
        {"same name, same user, other pid", {{7, kOwnUid, "Calvia"}}, {7}},
        {"the caller itself", {{kOwnPid, kOwnUid, "Calvia"}}, {}},
        {"another user's process", {{8, 0, "Calvia"}, {9, 1001, "Calvia"}}, {}},
        {"name differing in case", {{10, kOwnUid, "calvia"}}, {}},
        {"longer name", {{11, kOwnUid, "Calvia2"}}, {}},
        {"several", {{12, kOwnUid, "Calvia"}, {kOwnPid, kOwnUid, "Calvia"}, {13, kOwnUid, "Calvia"}}, {12, 13}},
    };
    for (const SelectCase& c : cases)
        EXPECT_EQ(os::SelectProcessesToKill(c.table, "Calvia", kOwnUid, kOwnPid), c.expected) << c.name;
    EXPECT_TRUE(os::SelectProcessesToKill({{7, kOwnUid, ""}}, "", kOwnUid, kOwnPid).empty());
}

TEST(ProcessKill, EndsAChildOfTheSameNameButNeverTheCaller)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The child's executable is named after the real file behind /bin/sleep.
    std::string exeName;
    for (int i = 0; i < 100 && exeName != "sleep"; ++i) {
        for (const OwnedProcess& p : os::ListOwnedProcesses()) {
            if (p.pid == static_cast<std::uint32_t>(child))
                exeName = p.exeName;
        }
        if (exeName != "sleep")
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(exeName.empty());
    EXPECT_GE(os::KillProcessesByName(exeName), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);

    // The test program's own name: nothing is signalled, the caller lives on.
    std::string ownName;
    for (const OwnedProcess& p : os::ListOwnedProcesses()) {
        if (p.pid == static_cast<std::uint32_t>(::getpid()))
            ownName = p.exeName;
    }
    ASSERT_FALSE(ownName.empty());
    EXPECT_EQ(os::KillProcessesByName(ownName), 0);
}

} // namespace
