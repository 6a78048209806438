#include "platform/os/ProcessKill.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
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
    // The child runs a copy of sleep under a name no other process of this
    // user has: killing by the plain name "sleep" would also end every other
    // sleep of the user (other tests, scripts, the shell running the tests).
    namespace fs = std::filesystem;
    std::string dirTemplate = (fs::temp_directory_path() / "atelon-kill-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dirTemplate.data()), nullptr);
    const fs::path dir = dirTemplate;
    const std::string uniqueName = "atelonkill" + std::to_string(::getpid());
    const fs::path program = dir / uniqueName;
    fs::copy_file("/bin/sleep", program);
    fs::permissions(program, fs::perms::owner_all);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl(program.c_str(), uniqueName.c_str(), "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The child's executable name is the name of the file it runs.
    std::string exeName;
    for (int i = 0; i < 100 && exeName != uniqueName; ++i) {
        for (const OwnedProcess& p : os::ListOwnedProcesses()) {
            if (p.pid == static_cast<std::uint32_t>(child))
                exeName = p.exeName;
        }
        if (exeName != uniqueName)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (exeName != uniqueName)
        ::kill(child, SIGKILL);
    EXPECT_EQ(exeName, uniqueName);
    if (exeName == uniqueName) {
        EXPECT_GE(os::KillProcessesByName(exeName), 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    fs::remove_all(dir);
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
