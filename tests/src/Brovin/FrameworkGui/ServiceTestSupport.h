#pragma once

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <easylogging++.h>

#include <fstream>
#include <functional>
#include <mutex>
#include <vector>
#include <utility>
#include <string>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace brovintest {

// What the shared test main sets up before the tests run.
enum class App {
    None,    // no application object
    Widgets, // a QApplication
    Service, // the service's own application object (created last)
};
struct MainSetup {
    explicit MainSetup(App a, QString id = QString(), bool database = false, bool xdg = false)
        : app(a), serviceId(std::move(id)), systemDatabase(database), ownXdgConfig(xdg)
    {
    }
    App app;
    QString serviceId;   // Service: its application id; empty gives a fresh one
    bool systemDatabase; // the "System" database schema is made
    bool ownXdgConfig;   // machine-wide autostart entries go into the root
};
// Each test program defines what its main needs.
MainSetup mainSetup();
// The temporary root of the run and the staged program folder in it.
QTemporaryDir& root();
const std::string& exeDir();

// Copies the staged Server/ folder (resources and script) into `root`
// /Server and returns that folder with a trailing "/"; the user data then
// lands in `root`/UserData.
inline std::string stageServerCopy(const QString& root)
{
    const QString from = QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Server"));
    const QString to = root + QStringLiteral("/Server");
    std::function<void(const QString&, const QString&)> copyDir = [&](const QString& a, const QString& b) {
        QDir().mkpath(b);
        for (const QFileInfo& fi : QDir(a).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (fi.isDir())
                copyDir(fi.filePath(), b + "/" + fi.fileName());
            else if (fi.fileName() != QLatin1String("Brovin"))
                QFile::copy(fi.filePath(), b + "/" + fi.fileName());
        }
    };
    copyDir(from, to);
    return (to + "/").toStdString();
}

// A loopback port that was free a moment ago.
inline quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// The envelope code of framework/users/preinfo on 127.0.0.1:`port`, or ""
// when nothing answers.
inline std::string preinfoCode(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(500))
        return std::string();
    socket.write("POST /atelon/v1/framework/users/preinfo HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                 "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    QByteArray reply;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 2000 && socket.waitForReadyRead(200))
        reply += socket.readAll();
    reply += socket.readAll();
    const int key = reply.indexOf("\"code\"");
    if (key < 0)
        return std::string();
    const int open = reply.indexOf('"', reply.indexOf(':', key) + 1);
    const int close = reply.indexOf('"', open + 1);
    return open < 0 || close < 0 ? std::string() : reply.mid(open + 1, close - open - 1).toStdString();
}

// The service's Setup.xml in `componentFolder` (ending with "/") with the
// given Http and WebSocket ports (the Web port is not used).
inline bool writeServiceSetup(const std::string& componentFolder, quint16 http, quint16 webSocket)
{
    QDir().mkpath(QString::fromStdString(componentFolder));
    std::ofstream out(componentFolder + "Setup.xml", std::ios::binary | std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configs>\n"
        << "    <Translator>\n        <Value>0</Value>\n    </Translator>\n    <ServerPort>\n"
        << "        <Http>" << http << "</Http>\n        <WebSocket>" << webSocket << "</WebSocket>\n"
        << "        <Web>8090</Web>\n    </ServerPort>\n</Configs>\n";
    return static_cast<bool>(out.flush());
}

// Acts on the next modal dialog as soon as it is shown (the code under test
// runs it with exec()).
inline void onNextModal(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act]() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start();
}

// Logging as the service sets it up (a Fatal record never aborts) and the
// skin registered, for suites that build windows without the application.
inline void setUpServiceBasics(const std::string& exeDir, bool skin);

// Collects every log record ("LEVEL text") while it lives.
class LogCapture {
public:
    LogCapture()
    {
        std::lock_guard<std::mutex> lock(mutex());
        lines().clear();
        el::Helpers::installLogDispatchCallback<Sink>("brovintest-capture");
    }
    ~LogCapture() { el::Helpers::uninstallLogDispatchCallback<Sink>("brovintest-capture"); }
    // The first record holding every one of the texts, or "".
    std::string find(std::initializer_list<std::string> parts) const
    {
        std::lock_guard<std::mutex> lock(mutex());
        for (const std::string& line : lines()) {
            bool all = true;
            for (const std::string& p : parts)
                all = all && line.find(p) != std::string::npos;
            if (all)
                return line;
        }
        return {};
    }

private:
    class Sink : public el::LogDispatchCallback {
    protected:
        void handle(const el::LogDispatchData* data) override
        {
            std::lock_guard<std::mutex> lock(mutex());
            const el::LogMessage* m = data->logMessage();
            lines().push_back(std::string(el::LevelHelper::convertToString(m->level())) + " " + m->message());
        }
    };
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> l;
        return l;
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
};

template <typename T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

} // namespace brovintest

#include "src/Brovin/FrameworkGui/RCCLoadManager.h"
#include "src/Brovin/FrameworkGui/UserDataPath.h"

inline void brovintest::setUpServiceBasics(const std::string& exeDir, bool skin)
{
    initLog("");
    if (!skin)
        return;
    Dorvane::CRCCLoadManager::Instance().setRccPath(exeDir + "rcc");
    Dorvane::CRCCLoadManager::Instance().loadSkin("BlackRed");
}
