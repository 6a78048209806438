#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include "platform/Glimmet/ObjectSingleton.h"

namespace Dorvane {

// The machine's processor, memory and network usage as whole percentages
// (0 to 100), sampled once a second while watching:
//  - processor: busy share of the time counted in /proc/stat since the
//    previous sample;
//  - memory: (MemTotal - MemAvailable) / MemTotal of /proc/meminfo;
//  - network: bits per second received and sent by the interfaces that are
//    up (loopback left out), from /proc/net/dev, over the sum of their link
//    speeds (/sys/class/net/<if>/speed, 1000 Mbit/s when unknown).
// A file that cannot be read gives 0 for its reading. GUI thread.
class CSystemStatusMonitor final : public QObject, public Glimmet::CObjectSingleton<CSystemStatusMonitor> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSystemStatusMonitor)

public:
    static constexpr int kSamplePeriodMs = 1000;

    explicit CSystemStatusMonitor(QObject* parent = nullptr);
    ~CSystemStatusMonitor() override;

    // Takes a first sample and samples every second until EndWatch.
    void BeginWatch();
    void EndWatch();
    bool isWatching() const { return m_timer.isActive(); }

    int GetCpuUsage() const { return m_cpu; }
    int GetMemUsage() const { return m_mem; }
    int GetNetUsage() const { return m_net; }

    // Where /proc and /sys are read (no trailing separator).
    void setRootsForTesting(const QString& procRoot, const QString& sysRoot);
    // One sample as if `elapsedMs` had passed since the previous one.
    void sampleForTesting(qint64 elapsedMs) { sample(elapsedMs); }
    // Readings as given, outside the monitor's own range too, for the
    // readers' limits.
    void setUsageForTesting(int net, int cpu, int mem)
    {
        m_net = net;
        m_cpu = cpu;
        m_mem = mem;
    }

private:
    struct CpuTimes {
        quint64 total = 0;
        quint64 idle = 0;
        bool valid = false;
    };
    struct NetBytes {
        quint64 received = 0;
        quint64 sent = 0;
    };

    void onTimer();
    void sample(qint64 elapsedMs);
    void sampleCpu();
    void sampleMem();
    void sampleNet(qint64 elapsedMs);
    // Counters of the interfaces that are up, loopback left out.
    bool readNet(QHash<QString, NetBytes>& out) const;
    bool interfaceIsUp(const QString& name) const;
    // Link speed in Mbit/s; 1000 when unknown.
    quint64 interfaceSpeed(const QString& name) const;

    QString m_procRoot = QStringLiteral("/proc");
    QString m_sysRoot = QStringLiteral("/sys");
    QTimer m_timer;
    QElapsedTimer m_clock;
    CpuTimes m_lastCpu;
    QHash<QString, NetBytes> m_lastNet;
    bool m_haveNet = false;
    int m_cpu = 0;
    int m_mem = 0;
    int m_net = 0;
};

} // namespace Dorvane
