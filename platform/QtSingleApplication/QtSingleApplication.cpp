/*
 * Hands each call on to one QtLocalPeer, which holds the id and the link between instances.
 */
#include "platform/QtSingleApplication/QtSingleApplication.h"

#include "platform/QtSingleApplication/QtLocalPeer.h"

namespace SharedTools {

QtSingleApplication::QtSingleApplication(const QString& id, int& argc, char** argv)
    : QApplication(argc, argv), m_peer(new QtLocalPeer(id, this))
{
    // Signal to signal: a message the peer receives is emitted again as the application's own, so
    // listeners need not know the peer.
    connect(m_peer, &QtLocalPeer::messageReceived, this, &QtSingleApplication::messageReceived);
}

QtSingleApplication::~QtSingleApplication() = default;

bool QtSingleApplication::isRunning() { return m_peer->isClient(); }

QString QtSingleApplication::id() const { return m_peer->applicationId(); }

bool QtSingleApplication::sendMessage(const QString& message, int timeout)
{
    return m_peer->sendMessage(message, timeout);
}

} // namespace SharedTools
