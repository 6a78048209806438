#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

namespace SharedTools {

// One side of the single-instance handshake for an application id: the first
// peer of an id takes a lock file and listens on a local socket; every later
// peer finds the lock held and can pass a message to the first one.
class QtLocalPeer final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtLocalPeer)

public:
    explicit QtLocalPeer(const QString& appId, QObject* parent = nullptr);
    ~QtLocalPeer() override;

    // True when another live peer holds the id (this peer then never serves).
    bool isClient();
    // Sends a message to the serving peer; false when none answered in time.
    bool sendMessage(const QString& message, int timeoutMs);
    QString applicationId() const { return m_id; }
    // Name of the local socket and lock file derived from the id and user.
    QString socketName() const { return m_socketName; }
    // The lock file that marks the serving peer.
    QString lockFilePath() const { return m_lockPath; }

signals:
    void messageReceived(const QString& message);

private slots:
    void receiveConnection();

private:
    // True when the process named in the lock file runs this program; a lock
    // naming this very process is held only by a peer of this process.
    bool lockHolderIsThisProgram() const;
    // Removes a lock whose process is gone or runs another program.
    bool removeLockOfAnotherProgram();

    QString m_id;
    QString m_socketName;
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_decided = false;
    bool m_client = false;
};

} // namespace SharedTools
