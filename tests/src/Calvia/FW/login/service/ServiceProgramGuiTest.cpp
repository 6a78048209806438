// The launcher with the real service program: in a temporary copy of the
// install tree with free ports in both settings files, the launcher starts
// <tree>/Server/Brovin, which answers with its empty store; the service is
// closed afterwards through its close request.

#include <cstdint>
#include <functional>
#include <string>

#include <signal.h>
#include <sys/types.h>

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/RouteTable.h"
#include "platform/Base/NamedProcessIterator.h"
#include "platform/Caddon/Credential.h"
#include "platform/Glimmet/Wait.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "src/Calvia/FW/shell/ServerLauncher.h"
#include "tests/platform/Caddon/acceptance/AcceptanceSupport.h"

namespace {

constexpr int kReadyTimeoutMs = 30000;

std::uint16_t freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// The envelope code of the pre-log-in request, "" when nothing answers.
std::string preinfoCode(std::uint16_t port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(200))
        return std::string();
    socket.write("POST /atelon/v1/framework/users/preinfo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n"
                 "Connection: close\r\n\r\n");
    QByteArray reply;
    while (socket.waitForReadyRead(1000))
        reply += socket.readAll();
    const int key = reply.indexOf("\"code\"");
    if (key < 0)
        return std::string();
    const int open = reply.indexOf('"', reply.indexOf(':', key) + 1);
    const int close = reply.indexOf('"', open + 1);
    return open < 0 || close < 0 ? std::string() : reply.mid(open + 1, close - open - 1).toStdString();
}

void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (fi.isDir())
            copyTree(fi.filePath(), to + "/" + fi.fileName());
        else
            QFile::copy(fi.filePath(), to + "/" + fi.fileName());
    }
}

bool writeText(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream(&file) << text;
    return true;
}

bool serviceProcessRuns()
{
    return CServerLauncher::Instance()->isServerRunning();
}

// The id of a process whose program is the service program of `tree`, or 0.
// Other service programs of the machine (other test runs) are not ours.
qint64 ownServiceProcess(const QString& tree)
{
    const QString program = QFileInfo(tree + "/Server/Brovin").canonicalFilePath();
    for (const QFileInfo& entry : QDir("/proc").entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.fileName().toLongLong(&isPid);
        if (isPid && QFileInfo(entry.filePath() + "/exe").symLinkTarget() == program)
            return pid;
    }
    return 0;
}

TEST(ServiceProgram, TheLauncherStartsTheInstalledServiceWhichAnswers)
{
    if (serviceProcessRuns())
        GTEST_SKIP() << "another service program runs on this machine; it refuses a second one";
    QTemporaryDir tree;
    ASSERT_TRUE(tree.isValid());
    copyTree(QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Server")), tree.path() + "/Server");
    QFile::setPermissions(tree.path() + "/Server/Brovin",
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QFileInfo(tree.path() + "/Server/Brovin").isExecutable());
    QDir().mkpath(tree.path() + "/Client");

    const std::uint16_t http = freePort();
    std::uint16_t webSocket = freePort();
    while (webSocket == http)
        webSocket = freePort();
    ASSERT_TRUE(writeText(tree.path() + "/UserData/Brovin/Setup.xml",
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configs>\n<Translator><Value>0</Value></Translator>\n"
                       "<ServerPort><Http>%1</Http><WebSocket>%2</WebSocket><Web>8090</Web></ServerPort>\n</Configs>\n")
            .arg(http)
            .arg(webSocket)));
    const QString clientSettings = tree.path() + "/UserData/Calvia/Setup.xml";
    ASSERT_TRUE(writeText(clientSettings,
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Setup Version=\"1.0.0\">\n"
                       "<Translator><Value>0</Value></Translator>\n<Languages><Value>0,1</Value></Languages>\n"
                       "<IPAddress><Value>127.0.0.1</Value></IPAddress>\n<HttpPort><Value>%1</Value></HttpPort>\n"
                       "</Setup>\n")
            .arg(http)));
    auto* settings = clientframework::CClientConfigManager::getInstance();
    ASSERT_TRUE(settings->loadConfig(clientSettings));
    ASSERT_EQ(settings->getHttpPort(), http);

    acceptance::startClientRuntime();
    acceptance::pointClientAt(static_cast<std::uint16_t>(settings->getHttpPort()));
    CServerLauncher* launcher = CServerLauncher::Instance();
    launcher->setProgramFolderForTesting(tree.path() + "/Client/");
    // The launcher's pauses end as soon as the service answers with its
    // store ready; the first one, after the start, allows the program the
    // time a loaded test machine needs to come up.
    Glimmet::SetWaitFunctionForTesting([http](int ms) {
        QDeadlineTimer deadline(ms == CServerLauncher::kStartPauseMs ? kReadyTimeoutMs : ms);
        while (!deadline.hasExpired() && preinfoCode(http) != "0-0")
            QTest::qWait(20);
    });
    bool answered = false;
    launcher->startServer(answered);
    // Whatever happened, the program must not outlive the test.
    struct Closer {
        QString tree;
        ~Closer()
        {
            // A program of this test that did not close is ended here; no
            // other process is touched.
            if (const qint64 pid = ownServiceProcess(tree))
                ::kill(static_cast<pid_t>(pid), SIGKILL);
            acceptance::clientDrop();
            Glimmet::SetWaitFunctionForTesting({});
            CServerLauncher::Instance()->setProgramFolderForTesting(QString());
            acceptance::stopClientRuntime();
        }
    } closer{tree.path()};
    ASSERT_TRUE(answered);
    EXPECT_NE(ownServiceProcess(tree.path()), 0);
    EXPECT_TRUE(clientframework::CSessionManager::getInstance()->needRegister());
    // A second start finds it running and starts nothing.
    bool again = true;
    launcher->startServer(again);
    EXPECT_FALSE(again);

    // The close request needs a session: the first user is registered.
    ASSERT_TRUE(acceptance::clientLogin("admin", "Admin123", true));
    HttpResponseParam response;
    EXPECT_TRUE(acceptance::clientRequest(response, protocol::routes::kServerClose));
    QDeadlineTimer gone(kReadyTimeoutMs);
    while (!gone.hasExpired() && ownServiceProcess(tree.path()) != 0)
        QTest::qWait(50);
    EXPECT_EQ(ownServiceProcess(tree.path()), 0);
    EXPECT_EQ(preinfoCode(http), std::string());
}

} // namespace
