#include "platform/QtSingleApplication/QtLocalPeer.h"

#include <QFile>
#include <QHostInfo>
#include <QSignalSpy>
#include <QUuid>

#include <future>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

QString freshId() { return QStringLiteral("test-peer-") + QUuid::createUuid().toString(); }

TEST(QtLocalPeer, FirstPeerServesLaterPeersAreClients)
{
    const QString id = freshId();
    SharedTools::QtLocalPeer first(id);
    EXPECT_FALSE(first.isClient());
    {
        SharedTools::QtLocalPeer second(id);
        EXPECT_TRUE(second.isClient());
        SharedTools::QtLocalPeer other(freshId());
        EXPECT_FALSE(other.isClient()) << "another id is another application";
    }
    EXPECT_FALSE(first.isClient()) << "the answer does not change";
}

TEST(QtLocalPeer, IdIsFreeAgainWhenTheServingPeerEnds)
{
    const QString id = freshId();
    {
        SharedTools::QtLocalPeer first(id);
        ASSERT_FALSE(first.isClient());
    }
    SharedTools::QtLocalPeer next(id);
    EXPECT_FALSE(next.isClient());
}

// A lock file left behind by a peer that has ended, whose process id now
// belongs to another program (the parent that runs this test), to nobody, or
// to the very process that checks it (a restart in a PID namespace gets the
// id of the killed holder), does not hold the id; one naming another live
// process of this program does, on whichever host name it records.
TEST(QtLocalPeer, LockOfAnEndedPeerIsFreedWhateverItsIdNowRuns)
{
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const pid_t twin = ::fork(); // another live process of this program
    if (twin == 0) {
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(twin, 0);
    const QString self = QCoreApplication::applicationFilePath().section(QLatin1Char('/'), -1);
    const QString here = QHostInfo::localHostName();
    const QString elsewhere = QStringLiteral("renamed-host");
    struct Row {
        const char* what;
        qint64 pid;
        QString host;
        bool held;
    };
    const Row rows[] = {
        { "id of another program, this host", ::getppid(), here, false },
        { "id of another program, another host name", ::getppid(), elsewhere, false },
        { "id of no process", gone, elsewhere, false },
        { "id of the checking process itself, this host", ::getpid(), here, false },
        { "id of the checking process itself, another host name", ::getpid(), elsewhere, false },
        { "id of another process of this program", twin, elsewhere, true },
    };
    for (const Row& row : rows) {
        const QString id = freshId();
        SharedTools::QtLocalPeer peer(id);
        {
            QFile lock(peer.lockFilePath());
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.write(QByteArray::number(row.pid) + '\n' + self.toUtf8() + '\n' + row.host.toUtf8() + '\n');
        }
        EXPECT_EQ(peer.isClient(), row.held) << row.what;
        if (row.held) {
            QFile::remove(peer.lockFilePath());
        } else {
            SharedTools::QtLocalPeer later(id);
            EXPECT_TRUE(later.isClient()) << row.what << ": the freed id is taken by the first peer";
        }
    }
    ::kill(twin, SIGKILL);
    ::waitpid(twin, nullptr, 0);
}

TEST(QtLocalPeer, MessageReachesTheServingPeer)
{
    const QString id = freshId();
    SharedTools::QtLocalPeer server(id);
    ASSERT_FALSE(server.isClient());
    QSignalSpy spy(&server, &SharedTools::QtLocalPeer::messageReceived);

    // The client blocks on its socket, so it runs on a thread of its own
    // while this thread's event loop serves.
    auto sent = std::async(std::launch::async, [id] {
        SharedTools::QtLocalPeer client(id);
        return client.sendMessage(QStringLiteral("show ä"), 5000);
    });
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("show ä"));
    for (int i = 0; i < 50 && sent.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_TRUE(sent.get());

    EXPECT_FALSE(server.sendMessage(QStringLiteral("x"), 100)) << "the serving peer has nobody to send to";
}

} // namespace
