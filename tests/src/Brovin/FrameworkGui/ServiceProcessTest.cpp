// The real program, started from its own copy of the install tree: the
// ports it settles on are the ones the service serves, and every way it is
// ended from outside (SIGTERM, its X display going away) stops the service
// in order instead of ending it in the middle.
#include "ServiceTestSupport.h"

#include "src/Brovin/FrameworkGui/OrvoApplication.h"
#include "src/Brovin/FrameworkGui/controller/ServerConfigManager.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using serverframework::COrvoApplication;

// One staged copy of the program in a fresh root.
class ServiceProcess {
public:
    ServiceProcess()
    {
        brovintest::stageServerCopy(m_root.path());
        const QString exe = m_root.path() + QStringLiteral("/Server/Brovin");
        QFile::copy(QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Server/Brovin")), exe);
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~ServiceProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    std::string component() const { return (m_root.path() + QStringLiteral("/UserData/Brovin/")).toStdString(); }

    // Starts the program on `platform` ("offscreen", or "xcb" on `display`).
    bool start(const QString& platform, const QString& display = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(m_root.path());
        m_process.start(m_root.path() + QStringLiteral("/Server/Brovin"), QStringList());
        return m_process.waitForStarted(5000);
    }

    // Until preinfo on `port` answers "0-0" (the service is ready), or the
    // program ended, or the bound.
    bool ready(quint16 port, int ms = 20000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms && m_process.state() == QProcess::Running) {
            if (brovintest::preinfoCode(port) == "0-0")
                return true;
            m_process.waitForFinished(50);
        }
        return false;
    }

    // Waits for the end: false when it did not end within the bound.
    bool ended(int ms = 20000) { return m_process.waitForFinished(ms) || m_process.state() == QProcess::NotRunning; }

    QProcess& process() { return m_process; }

    // The lines of the program's main log.
    QStringList logLines() const
    {
        QFile file(m_root.path() + QStringLiteral("/UserData/Log/Brovin/Brovin.txt"));
        QStringList lines;
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                lines << line;
        return lines;
    }

private:
    QTemporaryDir m_root;
    QProcess m_process;
};

// The log of an orderly stop: the stop line, the framework's stop, and the
// stopped line last of all.
void expectOrderlyStopAtTheEnd(const QStringList& lines, const char* what)
{
    ASSERT_FALSE(lines.isEmpty()) << what;
    EXPECT_TRUE(lines.last().contains(QString::fromLatin1(COrvoApplication::kStoppedLine)))
        << what << ": the log ends with " << lines.last().toStdString();
    int stop = -1, service = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(QString::fromLatin1(COrvoApplication::kStopLine)))
            stop = i;
        if (lines[i].contains(QStringLiteral("The service has stopped.")))
            service = i;
    }
    EXPECT_GE(stop, 0) << what;
    EXPECT_GT(service, stop) << what << ": the framework stopped inside the orderly stop";
}

bool portFree(quint16 port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, port);
}

// The program settles on its ports (its defaults where Setup.xml holds none
// it can use) and the service serves exactly those.
TEST(ServiceProcess, TheServiceServesThePortsTheProgramSettledOn)
{
    const quint16 http = brovintest::freePort();
    const struct {
        const char* what;
        quint16 servedHttp;
        std::function<void(const std::string& component)> prepare;
    } cases[] = {
        {"WebSocket port out of range", http,
         [http](const std::string& component) {
             QFile file(QString::fromStdString(component + "Setup.xml"));
             file.open(QIODevice::WriteOnly);
             file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configs><Translator><Value>0</Value></Translator>"
                        "<ServerPort><Http>" + QByteArray::number(http) +
                        "</Http><WebSocket>70000</WebSocket><Web>8090</Web></ServerPort></Configs>\n");
         }},
        // The broken file is kept as Setup.xml.broken before the shipped copy
        // replaces it; a folder of that name makes the replacement fail.
        {"broken Setup.xml that cannot be replaced", serverframework::CServerConfigManager::kDefaultHttpPort,
         [](const std::string& component) {
             QDir().mkpath(QString::fromStdString(component + "Setup.xml.broken/kept"));
             QFile file(QString::fromStdString(component + "Setup.xml"));
             file.open(QIODevice::WriteOnly);
             file.write("<Configs><ServerPort>");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A taken Http port would be asked for in a dialog.
        if (!portFree(c.servedHttp)) {
            std::cout << "[ SKIPPED  ] " << c.what << ": its Http port is taken on this machine\n";
            continue;
        }
        ServiceProcess service;
        QDir().mkpath(QString::fromStdString(service.component()));
        c.prepare(service.component());
        ASSERT_TRUE(service.start(QStringLiteral("offscreen")));
        EXPECT_TRUE(service.ready(c.servedHttp)) << service.process().readAllStandardError().toStdString();
        service.process().terminate();
        EXPECT_TRUE(service.ended());
    }
}

// Two free ports, never the same one twice.
std::pair<quint16, quint16> twoFreePorts()
{
    const quint16 http = brovintest::freePort();
    quint16 webSocket = brovintest::freePort();
    while (webSocket == http)
        webSocket = brovintest::freePort();
    return {http, webSocket};
}

// SIGTERM takes the quit's path: the service stops in order and the program
// ends with 0.
TEST(ServiceProcess, SigtermStopsInOrder)
{
    ServiceProcess service;
    const auto [http, webSocket] = twoFreePorts();
    ASSERT_TRUE(brovintest::writeServiceSetup(service.component(), http, webSocket));
    ASSERT_TRUE(service.start(QStringLiteral("offscreen")));
    ASSERT_TRUE(service.ready(http)) << service.process().readAllStandardError().toStdString();
    service.process().terminate();
    ASSERT_TRUE(service.ended());
    EXPECT_EQ(service.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(service.process().exitCode(), 0);
    expectOrderlyStopAtTheEnd(service.logLines(), "SIGTERM");
    EXPECT_EQ(brovintest::preinfoCode(http), "") << "nothing listens any more";
}

// The whole reply to a preinfo request, "" when nothing answered.
QByteArray preinfoReply(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(500))
        return QByteArray();
    socket.write("POST /atelon/v1/framework/users/preinfo HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                 "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    QByteArray reply;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 2000 && socket.waitForReadyRead(200))
        reply += socket.readAll();
    return reply + socket.readAll();
}

// The service cannot open its store (as on a full disk): it answers why,
// never that it is starting; the log names the failure; SIGTERM during the
// warning ends the program as a stop does, with 0.
TEST(ServiceProcess, AFailedServiceStartSaysWhyAndSigtermStopsIt)
{
    ServiceProcess service;
    const auto [http, webSocket] = twoFreePorts();
    ASSERT_TRUE(brovintest::writeServiceSetup(service.component(), http, webSocket));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(service.component() + "ServiceData.db/blocked")));
    ASSERT_TRUE(service.start(QStringLiteral("offscreen")));
    QByteArray reply;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && service.process().state() == QProcess::Running &&
           !reply.contains("could not start"))
        reply = preinfoReply(http);
    EXPECT_TRUE(reply.contains("\"1-500\"")) << reply.toStdString();
    EXPECT_TRUE(reply.contains("the service store cannot be opened")) << reply.toStdString();
    service.process().terminate();
    ASSERT_TRUE(service.ended());
    EXPECT_EQ(service.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(service.process().exitCode(), 0);
    // The host's own error record names the failure too.
    QFile errors(QString::fromStdString(service.component()) + QStringLiteral("../Log/Brovin/Brovin.Error.txt"));
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(errors.readAll()).split(QLatin1Char('\n'));
    EXPECT_FALSE(lines.filter(QStringLiteral("Failed to start the framework"))
                     .filter(QStringLiteral("the service store cannot be opened"))
                     .isEmpty());
}

// A damaged store: the service does not start on it; its reply, and the
// warning the program shows and logs, name the file and SQLite's reason;
// the file is left as it was.
TEST(ServiceProcess, ADamagedStoreIsNamedWithItsPlaceAndLeftAsItWas)
{
    ServiceProcess service;
    const auto [http, webSocket] = twoFreePorts();
    ASSERT_TRUE(brovintest::writeServiceSetup(service.component(), http, webSocket));
    const QString store = QString::fromStdString(service.component() + "ServiceData.db");
    const QByteArray damaged(8192, '\0'); // a store whose header was zeroed
    {
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(damaged), damaged.size());
    }
    ASSERT_TRUE(service.start(QStringLiteral("offscreen")));
    const QByteArray named = "the service store " + QFileInfo(store).canonicalFilePath().toUtf8() +
                             " is damaged: file is encrypted or is not a database";
    QByteArray reply;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && service.process().state() == QProcess::Running && !reply.contains("could not start"))
        reply = preinfoReply(http);
    EXPECT_TRUE(reply.contains("\"1-500\"")) << reply.toStdString();
    EXPECT_TRUE(reply.contains(named)) << reply.toStdString();
    service.process().terminate();
    ASSERT_TRUE(service.ended());
    // The warning's text is the failure the log line names.
    QFile errors(QString::fromStdString(service.component()) + QStringLiteral("../Log/Brovin/Brovin.Error.txt"));
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(errors.readAll()).split(QLatin1Char('\n'));
    EXPECT_FALSE(
        lines.filter(QStringLiteral("Failed to start the framework")).filter(QString::fromUtf8(named)).isEmpty())
        << lines.join(QLatin1Char('\n')).toStdString();
    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
    for (const char* beside : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFile::exists(store + QLatin1String(beside))) << beside;
}

// Starts an X server of its own in `xvfb` and gives its display (":N").
// Nothing where this machine has no Xvfb (said on the output, the test
// passes) or where it named no display (the test fails).
std::optional<QString> startXvfb(QProcess& xvfb)
{
    xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                        QStringLiteral("0"), QStringLiteral("1280x800x24"),
                                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!xvfb.waitForStarted(5000)) {
        std::cout << "[ SKIPPED  ] no Xvfb on this machine\n";
        return std::nullopt;
    }
    QByteArray number;
    QElapsedTimer t;
    t.start();
    while (!number.contains('\n') && t.elapsed() < 20000 && xvfb.state() == QProcess::Running) {
        xvfb.waitForReadyRead(100);
        number += xvfb.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        ADD_FAILURE() << "Xvfb named no display: " << xvfb.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return QStringLiteral(":") + QString::fromLatin1(number.trimmed());
}

// The X display goes away under the running program: the GUI platform ends
// it with exit(), and the service still stops in order (it used to crash in
// the framework's static destructor, 48 times in 50).
TEST(ServiceProcess, DisplayGoingAwayStopsInOrderWithoutACrash)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QProcess xvfb;
        const std::optional<QString> display = startXvfb(xvfb);
        if (!display)
            return;

        ServiceProcess service;
        const auto [http, webSocket] = twoFreePorts();
        ASSERT_TRUE(brovintest::writeServiceSetup(service.component(), http, webSocket));
        ASSERT_TRUE(service.start(QStringLiteral("xcb"), *display));
        ASSERT_TRUE(service.ready(http)) << service.process().readAllStandardError().toStdString();

        xvfb.kill();
        xvfb.waitForFinished(5000);
        ASSERT_TRUE(service.ended());
        EXPECT_EQ(service.process().exitStatus(), QProcess::NormalExit)
            << "ended by a signal: " << service.process().exitCode();
        expectOrderlyStopAtTheEnd(service.logLines(), "display gone");
        EXPECT_EQ(brovintest::preinfoCode(http), "") << "nothing listens any more";
    }
}

// The end of a program whose display went away while it started: any end
// but a signal (a refusal with 1, an orderly stop).
void expectEndWithoutASignal(ServiceProcess& service, const std::string& what)
{
    ASSERT_TRUE(service.ended()) << what;
    EXPECT_EQ(service.process().exitStatus(), QProcess::NormalExit)
        << what << ": ended by signal " << service.process().exitCode() << "\n"
        << service.process().readAllStandardError().toStdString();
}

// The X display goes away while the program is still starting (between
// its check of the display and the connection its GUI platform makes, the
// platform used to abort): whenever the display goes, the program ends
// without a signal.
TEST(ServiceProcess, DisplayGoingAwayDuringTheStartEndsWithoutASignal)
{
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        QProcess xvfb;
        const std::optional<QString> display = startXvfb(xvfb);
        if (!display)
            return;

        ServiceProcess service;
        const auto [http, webSocket] = twoFreePorts();
        ASSERT_TRUE(brovintest::writeServiceSetup(service.component(), http, webSocket));
        ASSERT_TRUE(service.start(QStringLiteral("xcb"), *display));
        // Early in the start, a little later each round.
        QThread::msleep(static_cast<unsigned long>(100 + 25 * round));
        xvfb.kill();
        xvfb.waitForFinished(5000);
        expectEndWithoutASignal(service, "display killed after " + std::to_string(100 + 25 * round) + " ms");
    }
}

// An X display in front of a real one that goes away after its clients
// were sent a set number of bytes: every connection gets the server's setup
// and, all of them together, `budget` bytes more; then the display closes
// every connection and takes no more. The loss lands at the same step of
// the start on every run, whatever the machine's speed.
class VanishingDisplay {
public:
    // `real`: the display behind it, ":N".
    VanishingDisplay(const QString& real, std::size_t budget)
        : m_real("/tmp/.X11-unix/X" + real.mid(1).toStdString()), m_budget(budget)
    {
        // A display number whose abstract socket (where X clients look
        // first) is free on this machine.
        for (int n = 160; n < 400 && m_listener < 0; ++n) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
            sockaddr_un addr {};
            addr.sun_family = AF_UNIX;
            std::memcpy(addr.sun_path + 1, name.data(), name.size());
            const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), length) == 0 && ::listen(fd, 16) == 0) {
                m_listener = fd;
                m_number = n;
            } else {
                ::close(fd);
            }
        }
        // A client of its own keeps the server from resetting (and closing
        // every connection) whenever the last of the program's goes.
        m_keeper = connectTo(m_real);
        const char setupRequest[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        if (m_keeper >= 0 && ::write(m_keeper, setupRequest, sizeof setupRequest) != sizeof setupRequest) {
            ::close(m_keeper);
            m_keeper = -1;
        }
        if (m_listener >= 0 && m_keeper >= 0)
            m_thread = std::thread([this]() { run(); });
    }
    ~VanishingDisplay()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        closeAll();
        if (m_keeper >= 0)
            ::close(m_keeper);
    }
    QString name() const { return m_thread.joinable() ? QStringLiteral(":%1").arg(m_number) : QString(); }
    bool vanished() const { return m_vanished; }

private:
    struct Link {
        int client;
        int server;
        std::size_t setupLeft; // bytes of the server's setup still to pass after its header
        QByteArray header;     // the setup's first 8 bytes, which give its length
    };

    static int connectTo(const std::string& path)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    void closeAll()
    {
        for (Link& l : m_links) {
            ::close(l.client);
            ::close(l.server);
        }
        m_links.clear();
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
    }

    // Passes `n` bytes of the server's to the client: the setup always,
    // the rest as far as the budget allows. False when some were withheld:
    // the display then vanishes.
    bool toClient(Link& l, const char* data, std::size_t n)
    {
        std::size_t setupPart = 0;
        if (l.header.size() < 8) {
            // The setup's first 8 bytes hold the length of the rest.
            const std::size_t take = std::min<std::size_t>(n, 8 - static_cast<std::size_t>(l.header.size()));
            l.header.append(data, static_cast<int>(take));
            setupPart = take;
            if (l.header.size() == 8) {
                const auto* b = reinterpret_cast<const unsigned char*>(l.header.constData());
                l.setupLeft = 4u * (b[6] | (b[7] << 8u));
            }
        }
        const std::size_t setupRest = std::min(n - setupPart, l.setupLeft);
        setupPart += setupRest;
        l.setupLeft -= setupRest;
        const std::size_t rest = std::min(n - setupPart, m_budget);
        m_budget -= rest;
        const std::size_t pass = setupPart + rest;
        for (std::size_t done = 0; done < pass;) {
            const ssize_t w = ::write(l.client, data + done, pass - done);
            if (w <= 0)
                break;
            done += static_cast<std::size_t>(w);
        }
        return pass == n;
    }

    void run()
    {
        char buffer[65536];
        while (!m_stop && !m_vanished) {
            std::vector<pollfd> fds {{m_listener, POLLIN, 0}};
            for (const Link& l : m_links) {
                fds.push_back({l.client, POLLIN, 0});
                fds.push_back({l.server, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                const int server = client < 0 ? -1 : connectTo(m_real);
                if (server >= 0)
                    m_links.push_back({client, server, 0, QByteArray()});
                else if (client >= 0)
                    ::close(client);
            }
            for (std::size_t i = 0; i < m_links.size() && !m_vanished;) {
                Link& l = m_links[i];
                bool closed = false;
                if (fds.size() > 1 + 2 * i && (fds[1 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR))) {
                    const ssize_t n = ::read(l.client, buffer, sizeof buffer);
                    closed = n <= 0 || ::write(l.server, buffer, static_cast<std::size_t>(n)) != n;
                }
                if (!closed && fds.size() > 2 + 2 * i && (fds[2 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR))) {
                    const ssize_t n = ::read(l.server, buffer, sizeof buffer);
                    if (n <= 0)
                        closed = true;
                    else if (!toClient(l, buffer, static_cast<std::size_t>(n)))
                        m_vanished = true;
                }
                if (closed) {
                    ::close(l.client);
                    ::close(l.server);
                    m_links.erase(m_links.begin() + static_cast<std::ptrdiff_t>(i));
                    fds.clear(); // the indices no longer match: wait for the next round
                    break;
                }
                ++i;
            }
            if (m_vanished)
                closeAll();
        }
    }

    std::string m_real;
    std::size_t m_budget;
    int m_listener = -1;
    int m_number = -1;
    int m_keeper = -1;
    std::vector<Link> m_links;
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_vanished {false};
    std::thread m_thread;
};

// The display goes away at each step of the GUI platform's connection and
// of the first window, by the bytes its server had sent (the platform reads
// some of the first replies without checking them, and a display gone
// between them used to crash it): the program ends without a signal.
TEST(ServiceProcess, DisplayGoingAwayAtEachStepOfItsConnectionEndsWithoutASignal)
{
    QProcess xvfb;
    const std::optional<QString> real = startXvfb(xvfb);
    if (!real)
        return;
    // Up to the first window's shared-memory picture (which the relay
    // cannot pass: it carries a file descriptor).
    for (std::size_t budget : {0, 32, 64, 128, 256, 512, 1024, 1536, 2048, 3072, 4096, 6144, 8192, 16384}) {
        const std::string what = "display gone after " + std::to_string(budget) + " bytes";
        SCOPED_TRACE(what);
        VanishingDisplay display(*real, budget);
        ASSERT_FALSE(display.name().isEmpty()) << "no free display number, or the real display is not reachable";
        ServiceProcess service;
        const auto [http, webSocket] = twoFreePorts();
        ASSERT_TRUE(brovintest::writeServiceSetup(service.component(), http, webSocket));
        ASSERT_TRUE(service.start(QStringLiteral("xcb"), display.name()));
        QElapsedTimer t;
        t.start();
        while (!display.vanished() && t.elapsed() < 20000 && service.process().state() == QProcess::Running)
            service.process().waitForFinished(20);
        EXPECT_TRUE(display.vanished()) << "the start ended or stood still before the display went";
        expectEndWithoutASignal(service, what);
    }
    xvfb.kill();
    xvfb.waitForFinished(5000);
}

} // namespace

brovintest::MainSetup brovintest::mainSetup() { return brovintest::MainSetup {brovintest::App::None}; }

