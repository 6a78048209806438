// The exit shared memory: one segment per holder, a segment left by a
// killed client is no obstacle, a segment of a running client gives the
// critical line and the start goes on.

#include <csignal>
#include <string>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtCore/QFile>
#include <QtCore/QSharedMemory>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include "src/Calvia/FW/shell/ExitSharedMemoryHolder.h"

namespace {

QStringList& criticalLines()
{
    static QStringList lines;
    return lines;
}

void recordCritical(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg)
        criticalLines() << text;
}

constexpr char kFailureLine[] = "Failed to create ExitSharedMemory.";

// A key of this test run only, so that parallel runs do not meet.
QString testKey(const char* tag)
{
    return QStringLiteral("atelon_exitsm_test_%1_%2").arg(QString::number(::getpid()), QString::fromLatin1(tag));
}

// Asks the system without attaching: an attach and detach would itself
// remove an orphan. Qt's System V key is ftok of its key file, project 'Q'.
bool segmentExists(const QString& key)
{
    const QByteArray file = QFile::encodeName(QSharedMemory(key).nativeKey());
    const key_t systemKey = ::ftok(file.constData(), 'Q');
    return systemKey != -1 && ::shmget(systemKey, 0, 0) != -1;
}

// A child that creates the segment through a holder, says so on the pipe and
// then waits to be killed.
pid_t startHoldingChild(const QString& key)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        CExitSharedMemoryHolder holder(key);
        holder.create();
        const char ok = holder.holdsSegmentForTesting() ? '1' : '0';
        (void)!::write(fds[1], &ok, 1);
        for (;;)
            ::pause();
    }
    ::close(fds[1]);
    char ok = '0';
    (void)!::read(fds[0], &ok, 1);
    ::close(fds[0]);
    if (ok != '1') {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

void killChild(pid_t pid)
{
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

class ExitSharedMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        criticalLines().clear();
        m_previous = qInstallMessageHandler(recordCritical);
    }
    void TearDown() override { qInstallMessageHandler(m_previous); }

private:
    QtMessageHandler m_previous = nullptr;
};

TEST_F(ExitSharedMemoryTest, TheProductKeyIsFixed)
{
    EXPECT_STREQ(CExitSharedMemoryHolder::kKey, "ipc_Varnok_Atelon_exitsm_EFDF5567-77DC-4B9A-8FBD-F4EB6133AA9D");
}

TEST_F(ExitSharedMemoryTest, CreateTwiceMakesOneSegmentAndReleaseRemovesIt)
{
    const QString key = testKey("twice");
    CExitSharedMemoryHolder holder(key);
    holder.release(); // nothing yet: nothing happens
    EXPECT_FALSE(holder.holdsSegmentForTesting());

    holder.create();
    holder.create();
    EXPECT_TRUE(holder.holdsSegmentForTesting());
    EXPECT_TRUE(criticalLines().isEmpty());
    QSharedMemory view(key);
    ASSERT_TRUE(view.attach(QSharedMemory::ReadOnly));
    EXPECT_GE(view.size(), CExitSharedMemoryHolder::kSegmentSize);
    view.detach();

    holder.release();
    EXPECT_FALSE(holder.holdsSegmentForTesting());
    EXPECT_FALSE(segmentExists(key));
    holder.release();
}

TEST_F(ExitSharedMemoryTest, ASegmentLeftByAKilledClientIsNoObstacle)
{
    const QString key = testKey("killed");
    const pid_t child = startHoldingChild(key);
    ASSERT_GT(child, 0);
    killChild(child);
    // The killed child never detached: its segment is still there.
    EXPECT_TRUE(segmentExists(key));

    CExitSharedMemoryHolder holder(key);
    holder.create();
    EXPECT_TRUE(holder.holdsSegmentForTesting());
    EXPECT_TRUE(criticalLines().isEmpty()) << criticalLines().join("|").toStdString();
    holder.release();
    EXPECT_FALSE(segmentExists(key));
}

TEST_F(ExitSharedMemoryTest, ASegmentOfARunningClientGivesTheCriticalLineAndTheStartGoesOn)
{
    const QString key = testKey("live");
    const pid_t child = startHoldingChild(key);
    ASSERT_GT(child, 0);

    CExitSharedMemoryHolder holder(key);
    holder.create();
    EXPECT_FALSE(holder.holdsSegmentForTesting());
    EXPECT_EQ(criticalLines(), QStringList{QString::fromLatin1(kFailureLine)});
    // The running client's segment survived the attempt.
    EXPECT_TRUE(segmentExists(key));
    // The object stays: a second create neither retries nor logs again.
    holder.create();
    EXPECT_EQ(criticalLines().size(), 1);
    holder.release();

    killChild(child);
    CExitSharedMemoryHolder after(key);
    after.create();
    EXPECT_TRUE(after.holdsSegmentForTesting());
}

} // namespace
