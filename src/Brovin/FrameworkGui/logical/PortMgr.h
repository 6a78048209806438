#pragma once

#include "platform/Base/Singleton.h"

#include <QMap>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace serverframework {

// One row of the machine's socket owner tables.
struct PortEntry {
    int transport = 0; // 0 TCP, 1 UDP
    std::string localAddress;
    int localPort = 0;
    std::string remoteAddress;
    int remotePort = 0;
    int state = 0;
    std::uint32_t owningPid = 0;
};

// The rows of the owner tables, read afresh for every question.
class PortTable {
public:
    using Reader = std::function<std::vector<PortEntry>()>;

    void setReader(Reader reader);
    // Reads the tables and returns a copy of the rows.
    std::vector<PortEntry> refresh();

private:
    std::mutex m_mutex; // guards m_rows and m_reader
    std::vector<PortEntry> m_rows;
    Reader m_reader;
};

// What the service knows of its three server ports: whether a port is held by
// another program (and by which), the ports it took at start, and the restart
// of the framework library after a port change.
class CPortMgr final : public Base::CSingleton<CPortMgr> {
public:
    // True when a process other than the service holds the port, or when a
    // listening socket whose process is not visible holds it.
    bool CheckPortConflict(unsigned port);
    // True when another process holds the port; `owner` then receives the
    // name that "checkport.sh" prints for it (empty when it names none).
    bool IsPortOccupied(unsigned port, QString& owner);
    QMap<int, bool> GetUsedPorts() const;
    int GetHttpPort() const;
    // After the Http port was changed and saved: the old port is given up,
    // the new one taken.
    void ReplaceHttpPort(int newPort);

    // Hands the settled Http and WebSocket ports to the framework library,
    // which binds them in its next first stage: it serves the ports this
    // check settled on, also where Setup.xml held none it could use.
    void HandPortsToFramework() const;
    // Stops the framework and runs its three start stages again on the
    // settled ports; false (and logged) when a stage failed.
    bool RestartFramework();

    // Start-up check of the three configured ports: an occupied Http port goes
    // to the port dialog, occupied WebSocket and Web ports move to the first
    // free port from 8081 and 8090. False when the user cancelled the dialog.
    bool CheckServerPorts();

    // Injection points for tests: the owner-table source, the process whose
    // own sockets are no conflict (the service itself; 0 for none), and the
    // owner script with its time-out.
    void setOwnerTableReader(PortTable::Reader reader) { table.setReader(std::move(reader)); }
    void setOwnPid(std::uint32_t pid) { m_ownPid = pid; }
    void setCheckPortScript(const QString& path, int timeoutMs);

    PortTable table;
    std::map<int, bool> usedPorts;
    int httpPort = 8080;
    int webSocketPort = 8081; // as settled by CheckServerPorts

private:
    friend class Base::CSingleton<CPortMgr>;
    CPortMgr();

    int findFreePort(int from);
    static bool isLiveSocket(const PortEntry& row);
    QString runCheckPort(unsigned port) const;

    std::uint32_t m_ownPid = 0;
    QString m_scriptPath;
    int m_scriptTimeoutMs = 3000;
};

} // namespace serverframework
