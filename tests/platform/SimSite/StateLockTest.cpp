// The writers' lock of the site state file and the files a killed writer
// leaves beside it.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/SimSite/State.h"

using simsite::State;

namespace {

class StateLockTest : public ::testing::Test {
protected:
    void SetUp() override { State::instance().setPath(path()); }
    void TearDown() override { State::instance().setPath(""); }

    std::string path() const { return m_dir.filePath(QStringLiteral("site-state.json")).toStdString(); }
    std::string lockPath() const { return path() + ".lock"; }

    static void Write(const std::string& file, const QByteArray& bytes)
    {
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QTemporaryDir m_dir;
};

// The program's own file name, as a lock file names its holder.
QByteArray OwnProgramName()
{
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName().toUtf8();
}

// A killed writer's lock file stays behind. Restarted in a new PID
// namespace, the next start may get the very process id the file names,
// alive again: that lock still holds nobody and the write goes ahead.
TEST_F(StateLockTest, ALockFileLeftByAKilledWriterHoldsNobody)
{
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const struct {
        const char* what;
        QByteArray content;
    } cases[] = {
        {"naming this process, its id given again", QByteArray::number(::getpid()) + "\n" + OwnProgramName() + "\n" +
                                                       host + "\n"},
        {"empty", ""},
    };
    int value = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(lockPath(), c.content);
        ASSERT_TRUE(State::instance().set({"written"}, ++value));
        State::instance().refresh();
        EXPECT_EQ(State::instance().get({"written"}).asInt(), value);
    }
}

// A live holder keeps the other writers out until it lets go, however it
// lets go: the kernel ends the lock with the holder's file.
TEST_F(StateLockTest, ALiveHolderKeepsWritersOutUntilItsFileCloses)
{
    ASSERT_TRUE(State::instance().set({"written"}, 1));
    const int holder = ::open(lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(State::instance().set({"written"}, 2)) << "refused once the wait is over";
    ::close(holder);
    ASSERT_TRUE(State::instance().set({"written"}, 3));
    State::instance().setPath(path()); // forget this process's copy: read the file
    EXPECT_EQ(State::instance().get({"written"}).asInt(), 3);
}

// A writer killed between writing its temporary file and renaming it leaves
// "site-state.json.XXXXXX"; only those go, the state and its lock stay.
TEST_F(StateLockTest, LeftoverTemporaryFilesAreRemovedAndNothingElse)
{
    ASSERT_TRUE(State::instance().set({"written"}, 1));
    const struct {
        const char* name;
        bool removed;
    } cases[] = {
        {"site-state.json.AbC123", true},
        {"site-state.json.x9Y8z7", true},
        {"site-state.json.lock", false},
        {"site-state.json.AbC12", false},
        {"site-state.json.AbC1234", false},
        {"site-state.json.Ab-123", false},
        {"other.json.AbC123", false},
    };
    for (const auto& c : cases)
        Write(m_dir.filePath(QString::fromLatin1(c.name)).toStdString(), "{\"half\":");
    EXPECT_EQ(State::instance().removeLeftoverFiles(), 2);
    for (const auto& c : cases)
        EXPECT_EQ(QFile::exists(m_dir.filePath(QString::fromLatin1(c.name))), !c.removed) << c.name;
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path())));
    State::instance().setPath(path());
    EXPECT_EQ(State::instance().get({"written"}).asInt(), 1);
}

} // namespace
