#pragma once

#include <QApplication>
#include <QString>

namespace SharedTools {

class QtLocalPeer;

// A QApplication that knows whether another instance with the same id runs
// for this user, and can hand that instance a message.
class QtSingleApplication : public QApplication {
    Q_OBJECT

public:
    QtSingleApplication(const QString& id, int& argc, char** argv);
    ~QtSingleApplication() override;

    bool isRunning();
    QString id() const;
    bool sendMessage(const QString& message, int timeout = 5000);

signals:
    void messageReceived(const QString& message);

private:
    QtLocalPeer* m_peer = nullptr;
};

} // namespace SharedTools
