/*
 * Settles the service's ports at start and answers whether another process holds one.
 * CheckServerPorts takes the configured ports in turn, records each settled one in usedPorts and
 * saves moved ones through the settings manager. Conflicts are decided from the socket owner
 * tables alone; the external script only supplies the owner's name. RestartFramework later passes
 * the settled Http and WebSocket ports to the framework, so CheckServerPorts has to run before it
 * for them to be the checked ones.
 */
#include "src/Brovin/FrameworkGui/logical/PortMgr.h"

#include "platform/Base/FileUtil.h"
#include "platform/Base/StringUtil.h"
#include "platform/Caddon/Caddon.h"
#include "platform/os/OsUtil.h"
#include "src/Brovin/FrameworkGui/EditPortDlg.h"
#include "src/Brovin/FrameworkGui/SoftwareInfo.h"
#include "src/Brovin/FrameworkGui/controller/ServerConfigManager.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QThread>

#include <easylogging++.h>

#include <future>

namespace serverframework {

namespace {

std::vector<PortEntry> readSystemTables()
{
    std::vector<PortEntry> rows;
    for (const auto& table : {os::ReadTcpOwnerTable(), os::ReadUdpOwnerTable()}) {
        for (const auto& r : table) {
            PortEntry e;
            e.transport = r.transport;
            e.localAddress = r.localAddress;
            e.localPort = r.localPort;
            e.remoteAddress = r.remoteAddress;
            e.remotePort = r.remotePort;
            e.state = r.state;
            e.owningPid = r.owningPid;
            rows.push_back(std::move(e));
        }
    }
    return rows;
}

} // namespace

void PortTable::setReader(Reader reader)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reader = std::move(reader);
}

std::vector<PortEntry> PortTable::refresh()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The reader runs with the mutex held, so it must not call back into this table. The rows are
    // also copied for the caller under the lock.
    m_rows = m_reader ? m_reader() : readSystemTables();
    return m_rows;
}

CPortMgr::CPortMgr()
    : m_ownPid(os::CurrentProcessId()),
      m_scriptPath(QString::fromStdString(Base::FileUtil::GetCurExeDirUtf8() + "checkport.sh"))
{
}

void CPortMgr::setCheckPortScript(const QString& path, int timeoutMs)
{
    m_scriptPath = path;
    m_scriptTimeoutMs = timeoutMs;
}

bool CPortMgr::CheckPortConflict(unsigned port)
{
    const std::vector<PortEntry> rows = table.refresh();
    std::vector<std::uint32_t> pids;
    bool hiddenOwner = false;
    for (const auto& row : rows) {
        // Only the local port number is compared, not the address or transport, so a UDP socket of
        // another process on 8080 also counts as a conflict for 8080.
        if (static_cast<unsigned>(row.localPort) != port)
            continue;
        if (row.owningPid != 0) {
            if (row.owningPid != m_ownPid)
                pids.push_back(row.owningPid);
        } else if (isLiveSocket(row)) {
            // Another user's socket: its process is not visible to us, but
            // the port is taken all the same.
            hiddenOwner = true;
        }
    }
    for (std::uint32_t pid : pids)
        LOG(WARNING) << Base::StringUtil::FormatString("port conflict, the port is %d, conflict process id is %d.",
                                                       static_cast<int>(port), static_cast<int>(pid));
    if (hiddenOwner)
        LOG(WARNING) << Base::StringUtil::FormatString(
            "port conflict, the port is %d, held by a socket whose process is not visible.", static_cast<int>(port));
    return !pids.empty() || hiddenOwner;
}

bool CPortMgr::isLiveSocket(const PortEntry& row)
{
    // A TCP listener, or a bound UDP socket. Rows without a process in other
    // states (time-wait and the like) hold nothing.
    return row.transport == os::kTransportUdp ||
           (row.transport == os::kTransportTcp && row.state == os::kTcpStateListen);
}

QString CPortMgr::runCheckPort(unsigned port) const
{
    const QString script = m_scriptPath;
    const int timeout = m_scriptTimeoutMs;
    QEventLoop* loop = nullptr;
    QEventLoop localLoop;
    // Only the application's main thread waits in an event loop; on other threads loop stays null
    // and future.get() does the waiting.
    const bool waitInLoop = QCoreApplication::instance() &&
                            QThread::currentThread() == QCoreApplication::instance()->thread();
    if (waitInLoop)
        loop = &localLoop;
    QPointer<QEventLoop> loopGuard(loop);

    // The script runs on a thread of its own; the GUI thread keeps serving
    // events until it has finished or timed out.
    auto future = std::async(std::launch::async, [script, port, timeout, loopGuard]() {
        QByteArray out;
        QProcess process;
        process.start(QStringLiteral("/bin/sh"), {script, QString::number(port)}, QIODevice::ReadOnly);
        if (process.waitForStarted(timeout)) {
            // Start and finish each get the full time-out, and a killed script gets one more
            // second: with the default of 3000 ms these waits add up to at most 7000 ms.
            if (process.waitForFinished(timeout)) {
                out = process.readAllStandardOutput();
            } else {
                process.kill();
                process.waitForFinished(1000);
            }
        }
        // The quit is queued because this runs on the worker thread and may come before exec has
        // begun; a direct quit would then be lost, while a queued one waits for the loop.
        if (loopGuard)
            QMetaObject::invokeMethod(loopGuard.data(), "quit", Qt::QueuedConnection);
        return out;
    });
    // The loop is skipped when the result is already there. Leaving out user input keeps clicks
    // from starting another action while this one waits.
    if (loop && future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        loop->exec(QEventLoop::ExcludeUserInputEvents);
    QString text = QString::fromLocal8Bit(future.get()).trimmed();
    text.remove(QLatin1Char('"'));
    return text;
}

// The script runs only after a conflict was found, since it can take seconds; for a free port
// `owner` is left as it was.
bool CPortMgr::IsPortOccupied(unsigned port, QString& owner)
{
    if (!CheckPortConflict(port))
        return false;
    owner = runCheckPort(port);
    return true;
}

QMap<int, bool> CPortMgr::GetUsedPorts() const
{
    QMap<int, bool> copy;
    for (const auto& [port, flag] : usedPorts)
        copy.insert(port, flag);
    return copy;
}

int CPortMgr::GetHttpPort() const { return httpPort; }

void CPortMgr::ReplaceHttpPort(int newPort)
{
    // Erasing before inserting keeps the port marked when the new port equals the old one.
    usedPorts.erase(httpPort);
    usedPorts[newPort] = true;
    httpPort = newPort;
}

void CPortMgr::HandPortsToFramework() const
{
    setCaddonServerPorts(static_cast<std::uint16_t>(httpPort), static_cast<std::uint16_t>(webSocketPort));
}

bool CPortMgr::RestartFramework()
{
    uninitFramework();
    // The ports must be handed over between the stop and the first stage, which binds them.
    HandPortsToFramework();
    if (!initFrameworkFirst(softinfo::backgroundSoftwareName())) {
        LOG(ERROR) << "Failed to restart the framework: the first stage failed.";
        return false;
    }
    // The last stage runs even if the second failed, so the log line shows the result of both.
    const bool second = initFrameworkSecond();
    const bool last = initFrameworkLast(softinfo::backgroundSoftwareName());
    if (!second || !last) {
        LOG(ERROR) << "Failed to restart the framework. [second-" << second << "] [last-" << last << "]";
        return false;
    }
    return true;
}

// Returns the first port from `from` up that is neither in usedPorts nor held by another process,
// or 0 if none is left up to 65535. With 8081 held elsewhere and 8082 already in usedPorts, it
// gives 8083.
int CPortMgr::findFreePort(int from)
{
    for (int candidate = from; candidate <= 65535; ++candidate) {
        QString owner;
        if (usedPorts.count(candidate) || IsPortOccupied(static_cast<unsigned>(candidate), owner))
            continue;
        return candidate;
    }
    return 0;
}

bool CPortMgr::CheckServerPorts()
{
    CServerConfigManager& config = CServerConfigManager::Instance();
    const int http = config.m_httpPort;
    const int webSocket = config.m_webSocketPort;
    const int web = config.m_webPort;

    QString owner;
    // Cancelling the dialog returns before httpPort is changed and before the other two ports are
    // looked at.
    if (IsPortOccupied(static_cast<unsigned>(http), owner) || usedPorts.count(http)) {
        CEditPortDlg dlg(nullptr);
        dlg.setUsedPorts(GetUsedPorts());
        dlg.setPortText(QString::number(http));
        if (dlg.exec() != QDialog::Accepted)
            return false;
        int chosen = 0;
        dlg.getPort(chosen);
        usedPorts[chosen] = true;
        httpPort = chosen;
    } else {
        usedPorts[http] = true;
        httpPort = http;
    }

    struct Move {
        const char* name;
        int configured;
        int searchFrom;
        int* settled; // where the settled port is kept, if anywhere
    };
    // Set first, so the configured port stays in force when it is free and also when the search
    // below finds nothing.
    webSocketPort = webSocket;
    // Both moves go to the file in one write: a stop between two writes
    // would keep only the first.
    std::vector<std::pair<std::string, int>> moves;
    // WebSocket is settled before Web and marked at once, so the two cannot end on one port: if
    // WebSocket moves from 8081 to 8082 and Web is configured as 8082, Web is found in usedPorts
    // and searched for from 8090.
    for (const Move& m : {Move {"WebSocket", webSocket, 8081, &webSocketPort}, Move {"Web", web, 8090, nullptr}}) {
        QString ignored;
        if (!usedPorts.count(m.configured) && !IsPortOccupied(static_cast<unsigned>(m.configured), ignored)) {
            usedPorts[m.configured] = true;
            continue;
        }
        const int moved = findFreePort(m.searchFrom);
        if (moved == 0) {
            LOG(ERROR) << "No free port found from " << m.searchFrom;
            continue;
        }
        moves.emplace_back(m.name, moved);
        usedPorts[moved] = true;
        if (m.settled)
            *m.settled = moved;
    }
    // With no port moved, the settings file is not written.
    if (!moves.empty() && !config.setPorts(moves))
        LOG(ERROR) << "Failed to save the moved ports; they are used for this run only.";
    return true;
}

} // namespace serverframework
