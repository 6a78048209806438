#include "platform/QtSingleApplication/QtLocalPeer.h"

#include <QSignalSpy>
#include <QUuid>

#include <future>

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
