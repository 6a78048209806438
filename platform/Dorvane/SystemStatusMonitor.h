#pragma once

#include <cstdint>
#include <functional>
#include <string>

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
//
// Each sample also checks for shortages: memory at 90 % or more in two
// samples in a row emits SignalMemoryNotEnough, less than 1 GiB free on the
// disk of the recording folder emits SignalRecordSpaceNotEnough; each once per
// shortage, again only after the shortage has ended.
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

    // Free space for the client's files: a snapshot needs 10 MiB, a
    // recording 1 GiB on the volume of its folder. A volume that cannot be
    // queried counts as too small.
    static constexpr std::uint64_t kSnapshotSpaceBytes = 10ull * 1024 * 1024;
    static constexpr std::uint64_t kRecordSpaceBytes = 1024ull * 1024 * 1024;
    static bool IsSnapshotSpaceEnough(const std::string& folder);
    static bool IsRecordSpaceEnough(const std::string& folder);
    // Where free space comes from: Base::DiskDriveUtil::GetLocalDriveSpace
    // unless a test gives its own (null restores it). Same arguments and
    // result (0 on success).
    using SpaceProvider = std::function<int(const std::string&, std::uint64_t&, std::uint64_t&)>;
    static void SetSpaceProviderForTesting(SpaceProvider provider);
    // The options pages' names of the two tests (a folder in UTF-8).
    static bool IsRecordSpaceEnoughForPath(const std::string& folder) { return IsRecordSpaceEnough(folder); }
    static bool IsSnapshotSpaceEnoughForPath(const std::string& folder) { return IsSnapshotSpaceEnough(folder); }
    // The folders the options name: recordings (watched for space) and
    // snapshots.
    void SetRecordPath(const std::string& folder) { SetRecordFolder(folder); }
    void SetSnapshotPath(const std::string& folder) { m_snapshotFolder = folder; }
    std::string GetSnapshotPath() const { return m_snapshotFolder; }

    int GetCpuUsage() const { return m_cpu; }
    int GetMemUsage() const { return m_mem; }
    int GetNetUsage() const { return m_net; }

    static constexpr int kMemoryShortPercent = 90;
    static constexpr int kMemoryShortSamples = 2;
    static constexpr std::uint64_t kRecordSpaceShortBytes = 1024ull * 1024ull * 1024ull;
    // Free bytes of the disk that holds a path; false when it cannot be read.
    using FreeSpaceProvider = std::function<bool(const std::string& path, std::uint64_t& freeBytes)>;

    // The recording folder (local 8-bit text); the video folder of the user
    // data paths by default.
    void SetRecordFolder(const std::string& folder) { m_recordFolder = folder; }
    std::string GetRecordFolder() const;
    // Over the space provider above by default.
    void setFreeSpaceProviderForTesting(FreeSpaceProvider provider) { m_freeSpace = std::move(provider); }
    // The shortage checks of one sample on the readings as they stand.
    void checkShortagesForTesting() { checkShortages(); }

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

signals:
    void SignalMemoryNotEnough();
    // The recording folder's disk is short of space, or a recording stopped
    // or was refused for lack of it.
    void SignalRecordSpaceNotEnough();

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
    void checkShortages();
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
    std::string m_recordFolder;
    std::string m_snapshotFolder;
    FreeSpaceProvider m_freeSpace;
    int m_memoryShortRun = 0;
    bool m_bMemoryReported = false;
    bool m_bSpaceReported = false;
};

} // namespace Dorvane
