#include "platform/QtSingleApplication/QtLocalPeer.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalSocket>
#include <QMutex>
#include <QSet>

#include "platform/os/OsUtil.h"

#include <unistd.h>

namespace SharedTools {

namespace {
// Bytes of a message on the wire: a QDataStream QString, then one ack byte back.
constexpr char kAck = 'k';

// Lock files held by peers of this process. A lock naming this process's id
// is held only when one of them holds it; otherwise it was left by an ended
// process whose id this one has been given again (a PID namespace hands out
// the same ids after each restart).
QMutex heldLocksMutex;
QSet<QString>& heldLocks()
{
    static QSet<QString> locks;
    return locks;
}

bool heldInThisProcess(const QString& path)
{
    QMutexLocker guard(&heldLocksMutex);
    return heldLocks().contains(path);
}

void markHeld(const QString& path, bool held)
{
    QMutexLocker guard(&heldLocksMutex);
    if (held)
        heldLocks().insert(path);
    else
        heldLocks().remove(path);
}
} // namespace

QtLocalPeer::QtLocalPeer(const QString& appId, QObject* parent) : QObject(parent), m_id(appId)
{
    // The id may hold any text; the hash keeps the socket name short and safe
    // as a file name, the user id keeps two users' instances apart.
    const QByteArray hash = QCryptographicHash::hash(appId.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    m_socketName = QStringLiteral("atelon-single-%1-%2").arg(QString::fromLatin1(hash)).arg(::getuid());
    m_lockPath = QDir::temp().absoluteFilePath(m_socketName + QStringLiteral(".lock"));
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    m_lock->setStaleLockTime(0); // a lock is stale only when its owner process is gone
}

QtLocalPeer::~QtLocalPeer()
{
    if (m_server)
        m_server->close();
    if (m_lock && m_lock->isLocked()) {
        m_lock->unlock();
        markHeld(m_lockPath, false);
    }
}

bool QtLocalPeer::isClient()
{
    if (m_decided)
        return m_client;
    m_decided = true;
    if (!m_lock->tryLock(0) && !(removeLockOfAnotherProgram() && m_lock->tryLock(0))) {
        m_client = true;
        return true;
    }
    markHeld(m_lockPath, true);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file left behind belongs to a dead owner.
    QLocalServer::removeServer(m_socketName);
    if (!m_server->listen(m_socketName))
        qWarning("QtLocalPeer: cannot listen on %s: %s", qPrintable(m_socketName),
                 qPrintable(m_server->errorString()));
    connect(m_server, &QLocalServer::newConnection, this, &QtLocalPeer::receiveConnection);
    m_client = false;
    return false;
}

bool QtLocalPeer::lockHolderIsThisProgram() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    // Unreadable while its writer is still filling it in: taken as held.
    if (!m_lock->getLockInfo(&pid, &host, &application))
        return true;
    if (pid == static_cast<qint64>(os::CurrentProcessId()))
        return heldInThisProcess(m_lockPath);
    // The lock lives in this machine's temporary folder, so its process id
    // is one of this machine whatever host name it records (a renamed host or
    // container leaves another name). A process of that id is the holder only
    // when it runs this program: the id of an ended holder is soon reused.
    const std::string holder = os::ProcessExeName(static_cast<std::uint32_t>(pid));
    return !holder.empty() && holder == os::ProcessExeName(os::CurrentProcessId());
}

bool QtLocalPeer::removeLockOfAnotherProgram()
{
    if (lockHolderIsThisProgram())
        return false;
    // Two starting peers must not both remove: the second could remove the
    // lock the first has just taken.
    QLockFile removal(m_lockPath + QStringLiteral(".rmlock"));
    if (!removal.tryLock(0) || lockHolderIsThisProgram())
        return false;
    return m_lock->removeStaleLockFile();
}

bool QtLocalPeer::sendMessage(const QString& message, int timeoutMs)
{
    if (!isClient())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_socketName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray payload;
    {
        QDataStream ds(&payload, QIODevice::WriteOnly);
        ds << message;
    }
    socket.write(payload);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    const bool acked = socket.waitForReadyRead(timeoutMs) && socket.read(1) == QByteArray(1, kAck);
    socket.disconnectFromServer();
    return acked;
}

void QtLocalPeer::receiveConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket]() {
            QDataStream ds(socket);
            ds.startTransaction();
            QString message;
            ds >> message;
            if (!ds.commitTransaction())
                return; // wait for the rest of the message
            socket->write(QByteArray(1, kAck));
            socket->flush();
            emit messageReceived(message);
        });
    }
}

} // namespace SharedTools
