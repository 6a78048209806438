// An upgrade of the settings file killed with SIGKILL at a random moment
// leaves the user's "Setup.xml" either as it was or fully upgraded, and the
// starts that follow finish the upgrade.
//
// The child is this program again, running only KillChild.Upgrade with the
// folder in the environment; it writes one byte to a pipe right before it
// starts the upgrade, and the parent kills it a random time after that.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include "Common/CommonMethod/DataEncryptionConfig.h"
#include "src/Calvia/FW/logical/ConfigUpgradeManager.h"
#include "tests/src/Calvia/FW/logical/settings/SettingsTestSupport.h"

using clientframework::CConfigUpgradeManager;

namespace {

const char kFolderVariable[] = "ATELON_UPGRADE_KILL_DIR";
const char kPipeVariable[] = "ATELON_UPGRADE_KILL_FD";
constexpr int kKills = 60;
// Further kills allowed while every kill so far fell on one side of the
// replacement, as it can on a loaded machine.
constexpr int kMaxKills = 400;

const QByteArray kShipped = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Setup Version=\"2.0\">"
                            "<Translator><Value>0</Value></Translator><Skin><Value>BlackRedSkin</Value></Skin>"
                            "<ServerConfig><HttpPort><Value>8080</Value></HttpPort></ServerConfig>"
                            "<NewSetting><Value>fresh</Value></NewSetting></Setup>\n";
const QByteArray kUser = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Setup Version=\"1.0\">"
                         "<Translator><Value>1</Value></Translator><Skin><Value>WhiteSkin</Value></Skin>"
                         "<ServerConfig><HttpPort><Value>9000</Value></HttpPort></ServerConfig></Setup>\n";

QString programOf(const QString& folder)
{
    return folder + "program/";
}

QString componentOf(const QString& folder)
{
    return folder + "UserData/Calvia/";
}

// A second start of an installation: the encryption file exists, the user's
// settings are of the older release.
void prepare(const QString& folder)
{
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(programOf(folder) + "maintain"));
    ASSERT_TRUE(QDir().mkpath(componentOf(folder)));
    const QByteArray plain = readBytes(QString::fromUtf8(atelonPath(ATELON_SOURCE_DIR, "/resources/Client/maintain/DESetup.xml")));
    std::string stored;
    ASSERT_TRUE(comm_method::CDataEncryptionConfig::encryptionXML(plain.toStdString(), stored));
    ASSERT_TRUE(comm_method::writeFile((componentOf(folder) + "DESetup.xml").toStdString(), stored));
    comm_method::CDataEncryptionConfig reader;
    ASSERT_TRUE(reader.regenerateConfig((componentOf(folder) + "DESetup.xml").toStdString()));
    ASSERT_TRUE(writeBytes(programOf(folder) + "maintain/Setup.xml.benchmark", kShipped));
    ASSERT_TRUE(writeBytes(componentOf(folder) + "Setup.xml", kUser));
}

bool runUpgrade(const QString& folder)
{
    CConfigUpgradeManager upgrade;
    upgrade.setFoldersForTesting(programOf(folder), componentOf(folder));
    QString error;
    const bool ok = upgrade.upgradeConfigFiles(error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return ok;
}

TEST(KillChild, Upgrade)
{
    const char* folder = std::getenv(kFolderVariable);
    const char* fd = std::getenv(kPipeVariable);
    if (!folder || !fd)
        GTEST_SKIP() << "runs only as the child of ConfigUpgradeKill";
    const char ready = 'r';
    ASSERT_EQ(::write(std::atoi(fd), &ready, 1), 1);
    EXPECT_TRUE(runUpgrade(QString::fromLocal8Bit(folder)));
}

// Starts the child on `folder`; returns its pid once it is about to upgrade.
pid_t startChild(const QString& folder)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const std::string folderText = folder.toStdString();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The child's own test report would bury the parent's in the log.
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0)
            ::dup2(quiet, STDOUT_FILENO);
        ::setenv(kFolderVariable, folderText.c_str(), 1);
        ::setenv(kPipeVariable, std::to_string(fds[1]).c_str(), 1);
        char filter[] = "--gtest_filter=KillChild.Upgrade";
        char* argv[] = {const_cast<char*>("child"), filter, nullptr};
        ::execv("/proc/self/exe", argv);
        ::_exit(127);
    }
    ::close(fds[1]);
    char byte = 0;
    const bool ready = pid > 0 && ::read(fds[0], &byte, 1) == 1;
    ::close(fds[0]);
    if (!ready && pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

TEST(ConfigUpgradeKill, UserFileIsOldOrWholeAfterEveryKill)
{
    CSettingsTempDir dir;
    ASSERT_TRUE(dir.isValid());

    // The fully upgraded file.
    const QString reference = dir.path() + "reference/";
    prepare(reference);
    ASSERT_TRUE(runUpgrade(reference));
    const QByteArray upgraded = readBytes(componentOf(reference) + "Setup.xml");
    ASSERT_TRUE(upgraded.contains("Version=\"2.0\"") && upgraded.contains("9000")) << upgraded.toStdString();

    // How long a child takes from its signal to its end, so that the kills
    // spread over the whole upgrade.
    const QString folder = dir.path() + "run/";
    prepare(folder);
    const pid_t timed = startChild(folder);
    ASSERT_GT(timed, 0);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(::waitpid(timed, nullptr, 0), timed);
    const long took =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
    ASSERT_EQ(readBytes(componentOf(folder) + "Setup.xml"), upgraded);

    std::mt19937 random(20261215);
    long window = took;
    int oldSeen = 0;
    int newSeen = 0;
    for (int i = 0; i < kKills || ((oldSeen == 0 || newSeen == 0) && i < kMaxKills); ++i) {
        SCOPED_TRACE(i);
        // The measured time need not hold under load: when ten kills in a row
        // left one side unseen, the window moves towards the other.
        if (i > 0 && i % 10 == 0) {
            if (newSeen == 0)
                window = window * 2 + 1;
            else if (oldSeen == 0)
                window /= 2;
        }
        prepare(folder);
        const pid_t pid = startChild(folder);
        ASSERT_GT(pid, 0);
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<long>(0, window)(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);

        const QByteArray after = readBytes(componentOf(folder) + "Setup.xml");
        ASSERT_TRUE(after == kUser || after == upgraded) << after.toStdString();
        (after == kUser ? oldSeen : newSeen)++;

        // The next starts finish the upgrade: a working copy left behind is
        // dropped by the first, the second compares the versions again.
        runUpgrade(folder);
        runUpgrade(folder);
        EXPECT_EQ(readBytes(componentOf(folder) + "Setup.xml"), upgraded);
        EXPECT_FALSE(QFile::exists(programOf(folder) + "maintain/Setup.xml"));
    }
    std::printf("kills: %d left the old file, %d the upgraded one\n", oldSeen, newSeen);
    // Kills landed on both sides of the replacement.
    EXPECT_GT(oldSeen, 0) << "measured " << took << " us, last window " << window << " us";
    EXPECT_GT(newSeen, 0) << "measured " << took << " us, last window " << window << " us";
}

} // namespace
