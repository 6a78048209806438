/*
 * Turns kernel text files into processor, memory and network percentages, and tells whether a
 * folder's volume has room for a snapshot or a recording. Each timer tick runs sample(), which
 * refreshes the three readings and then lets checkShortages judge the new memory value and the
 * free space. Processor and network readings are differences between two samples, so m_lastCpu and
 * m_lastNet carry the counters from one tick to the next. The static space tests need no instance;
 * they go through DriveSpace and its process-wide provider.
 */
#include "platform/Dorvane/SystemStatusMonitor.h"

#include "platform/Base/FileUtil.h"
#include "platform/Harrowin/UserDataPath.h"

#include <algorithm>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QTextStream>

#include <mutex>

namespace Dorvane {
namespace {

std::mutex g_spaceMutex; // guards g_spaceProvider
CSystemStatusMonitor::SpaceProvider g_spaceProvider;

// Total and free bytes of the volume of `path` through the provider a test
// gave, else the drive utility; 0 on success.
int DriveSpace(const std::string& path, std::uint64_t& total, std::uint64_t& free)
{
    CSystemStatusMonitor::SpaceProvider provider;
    {
        // The provider is copied under the lock and called after it is released, so a slow
        // provider blocks nobody and one that sets a new provider does not deadlock on the
        // non-recursive mutex.
        std::lock_guard<std::mutex> lock(g_spaceMutex);
        provider = g_spaceProvider;
    }
    return provider ? provider(path, total, free) : Base::DiskDriveUtil::GetLocalDriveSpace(path, total, free);
}

// A failed query counts as too little space, and free space equal to the need is enough. An empty
// folder asks about "/".
bool Enough(const std::string& folder, std::uint64_t needed)
{
    std::uint64_t total = 0;
    std::uint64_t free = 0;
    // A folder not made yet is on the volume of its nearest existing parent.
    QString dir = QString::fromStdString(folder.empty() ? std::string("/") : folder);
    // With /data alone existing, /data/rec/today becomes /data/rec and then /data. The second test
    // ends the loop at the root, whose parent path is itself.
    while (!QFileInfo::exists(dir) && QFileInfo(dir).absolutePath() != dir) {
        dir = QFileInfo(dir).absolutePath();
    }
    const std::string path = dir.toStdString();
    const int rc = DriveSpace(path, total, free);
    return rc == 0 && free >= needed;
}

} // namespace

bool CSystemStatusMonitor::IsSnapshotSpaceEnough(const std::string& folder)
{
    return Enough(folder, kSnapshotSpaceBytes);
}

// The bound equals kRecordSpaceShortBytes, so a volume with exactly 1 GiB free passes here and is
// not reported by checkShortages either.
bool CSystemStatusMonitor::IsRecordSpaceEnough(const std::string& folder)
{
    return Enough(folder, kRecordSpaceBytes);
}

// The provider is global and outlives any monitor object, so a test has to put the null one back.
void CSystemStatusMonitor::SetSpaceProviderForTesting(SpaceProvider provider)
{
    std::lock_guard<std::mutex> lock(g_spaceMutex);
    g_spaceProvider = std::move(provider);
}


namespace {

// Reported when an interface gives no speed (virtual links, a down link).
constexpr quint64 kDefaultLinkMbps = 1000;
// ARPHRD_LOOPBACK in /sys/class/net/<if>/type.
constexpr int kLoopbackLinkType = 772;
// Fields of the first /proc/stat line that count time: user, nice, system,
// idle, iowait, irq, softirq, steal (guest time is already in user).
constexpr int kCpuTimeFields = 8;
// Idle and iowait both count as time not busy in sampleCpu.
constexpr int kIdleField = 3;
constexpr int kIoWaitField = 4;
// Columns of /proc/net/dev after "<if>:": bytes received first, bytes sent
// ninth.
constexpr int kReceivedBytesColumn = 0;
constexpr int kSentBytesColumn = 8;

// On failure `out` keeps its old content. An empty file still returns true, so the callers must
// cope with text that holds no fields.
bool ReadSmallFile(const QString& path, QByteArray& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The kernel files report a size of 0; read until the end.
    out = file.readAll();
    return true;
}

// The fraction is cut off, not rounded: 899 of 1000 gives 89, still below a limit of 90. The
// negated comparisons also send a NaN or a zero whole to 0 before the division.
int Percent(double part, double whole)
{
    if (!(whole > 0) || !(part > 0))
        return 0;
    const double value = part * 100.0 / whole;
    return value >= 100.0 ? 100 : static_cast<int>(value);
}

} // namespace

CSystemStatusMonitor::CSystemStatusMonitor(QObject* parent) : QObject(parent)
{
    m_timer.setInterval(kSamplePeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &CSystemStatusMonitor::onTimer);
}

CSystemStatusMonitor::~CSystemStatusMonitor() = default;

// A second call while watching returns at once and keeps the baselines. After a pause they are
// dropped, otherwise the first reading would average over the whole pause. The shortage flags are
// kept, so a shortage already reported is not reported again by a restart.
void CSystemStatusMonitor::BeginWatch()
{
    if (m_timer.isActive())
        return;
    m_lastCpu = CpuTimes();
    m_lastNet.clear();
    m_haveNet = false;
    // No interval exists yet, so this sets the baselines, reads memory and leaves processor and
    // network at 0.
    sample(0);
    m_clock.start();
    m_timer.start();
}

// The last readings stay available through the getters.
void CSystemStatusMonitor::EndWatch()
{
    m_timer.stop();
}

void CSystemStatusMonitor::setRootsForTesting(const QString& procRoot, const QString& sysRoot)
{
    m_procRoot = procRoot;
    m_sysRoot = sysRoot;
}

void CSystemStatusMonitor::onTimer()
{
    // restart() returns the time really passed, so a late tick does not inflate the network rate.
    sample(m_clock.restart());
}

void CSystemStatusMonitor::sample(qint64 elapsedMs)
{
    sampleCpu();
    sampleMem();
    sampleNet(elapsedMs);
    // Must follow sampleMem, since it judges the m_mem just read.
    checkShortages();
}

std::string CSystemStatusMonitor::GetRecordFolder() const
{
    return m_recordFolder.empty() ? harrowin::CUserDataPath::Instance().videoPath() : m_recordFolder;
}

// Signals fire on the change into a shortage. Memory readings of 92, 91, 95, 80, 90, 90 emit at
// the second and the sixth: the 80 clears both the run and the flag.
void CSystemStatusMonitor::checkShortages()
{
    // Memory: a single high sample may be a passing peak.
    if (m_mem >= kMemoryShortPercent) {
        ++m_memoryShortRun;
        if (m_memoryShortRun >= kMemoryShortSamples && !m_bMemoryReported) {
            // Set before the emit, so a directly connected slot that triggers another check does
            // not get the signal again.
            m_bMemoryReported = true;
            emit SignalMemoryNotEnough();
        }
    } else {
        m_memoryShortRun = 0;
        m_bMemoryReported = false;
    }

    std::uint64_t freeBytes = 0;
    bool read = false;
    const std::string folder = GetRecordFolder();
    if (m_freeSpace) {
        read = m_freeSpace(folder, freeBytes);
    } else {
        std::uint64_t total = 0;
        read = DriveSpace(folder, total, freeBytes) == 0;
    }
    // A disk that cannot be read is not reported as full.
    if (read && freeBytes < kRecordSpaceShortBytes) {
        if (!m_bSpaceReported) {
            m_bSpaceReported = true;
            emit SignalRecordSpaceNotEnough();
        }
    } else if (read) {
        // An unreadable disk leaves the flag alone, so short, unreadable, short is reported once.
        m_bSpaceReported = false;
    }
}

// The counters only grow, so load is the busy part of their increase. From total 1000 and idle 800
// to total 1200 and idle 950, 50 of 200 units were busy: 25 percent.
void CSystemStatusMonitor::sampleCpu()
{
    CpuTimes now;
    QByteArray text;
    if (ReadSmallFile(m_procRoot + QStringLiteral("/stat"), text)) {
        const QByteArray line = text.left(text.indexOf('\n'));
        const QList<QByteArray> fields = line.simplified().split(' ');
        // The exact label picks the line that sums the processors, not "cpu0". Nine fields are
        // needed, the label and eight times.
        if (fields.size() > kCpuTimeFields && fields[0] == "cpu") {
            now.valid = true;
            for (int i = 0; i < kCpuTimeFields && now.valid; ++i) {
                bool ok = false;
                const quint64 v = fields[i + 1].toULongLong(&ok);
                now.valid = ok;
                now.total += v;
                if (i == kIdleField || i == kIoWaitField)
                    now.idle += v;
            }
        }
    }
    if (!now.valid) {
        m_cpu = 0;
        // Without a baseline the next good sample starts afresh instead of spanning the gap.
        m_lastCpu = CpuTimes();
        return;
    }
    if (m_lastCpu.valid && now.total > m_lastCpu.total && now.idle >= m_lastCpu.idle) {
        const quint64 total = now.total - m_lastCpu.total;
        // The cap keeps the unsigned subtraction below from wrapping when idle grew by more than
        // the total.
        const quint64 idle = std::min(now.idle - m_lastCpu.idle, total);
        m_cpu = Percent(double(total - idle), double(total));
    } else {
        // The first sample, or counters that went back (a restart of the
        // counting): no interval to measure.
        m_cpu = 0;
    }
    m_lastCpu = now;
}

void CSystemStatusMonitor::sampleMem()
{
    m_mem = 0;
    QByteArray text;
    if (!ReadSmallFile(m_procRoot + QStringLiteral("/meminfo"), text))
        return;
    // -1 means the line was not seen; an available value of 0 is a real reading and gives 100
    // percent.
    qint64 total = -1;
    qint64 available = -1;
    for (const QByteArray& raw : text.split('\n')) {
        const QList<QByteArray> fields = raw.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        bool ok = false;
        const qint64 value = fields[1].toLongLong(&ok);
        if (!ok)
            continue;
        if (fields[0] == "MemTotal:")
            total = value;
        else if (fields[0] == "MemAvailable:")
            available = value;
    }
    if (total <= 0 || available < 0)
        return;
    m_mem = Percent(double(std::max<qint64>(total - available, 0)), double(total));
}

// Any state but "up" leaves the interface out, "unknown" included.
bool CSystemStatusMonitor::interfaceIsUp(const QString& name) const
{
    QByteArray state;
    if (!ReadSmallFile(m_sysRoot + QStringLiteral("/class/net/") + name + QStringLiteral("/operstate"), state))
        return false;
    return state.trimmed() == "up";
}

quint64 CSystemStatusMonitor::interfaceSpeed(const QString& name) const
{
    QByteArray text;
    if (!ReadSmallFile(m_sysRoot + QStringLiteral("/class/net/") + name + QStringLiteral("/speed"), text))
        return kDefaultLinkMbps;
    bool ok = false;
    // Parsed as signed, so a speed given as -1 falls back to the default.
    const qint64 speed = text.trimmed().toLongLong(&ok);
    return ok && speed > 0 ? quint64(speed) : kDefaultLinkMbps;
}

bool CSystemStatusMonitor::readNet(QHash<QString, NetBytes>& out) const
{
    QByteArray text;
    if (!ReadSmallFile(m_procRoot + QStringLiteral("/net/dev"), text))
        return false;
    for (const QByteArray& raw : text.split('\n')) {
        const int colon = raw.indexOf(':');
        if (colon <= 0)
            continue; // the two heading lines
        const QString name = QString::fromLatin1(raw.left(colon).trimmed());
        // The name becomes part of a path under m_sysRoot, so one with a slash is refused.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("lo"))
            continue;
        QByteArray type;
        if (ReadSmallFile(m_sysRoot + QStringLiteral("/class/net/") + name + QStringLiteral("/type"), type)
            && type.trimmed().toInt() == kLoopbackLinkType)
            continue;
        if (!interfaceIsUp(name))
            continue;
        // Split after the colon because the first number may follow it without a blank.
        const QList<QByteArray> columns = raw.mid(colon + 1).simplified().split(' ');
        if (columns.size() <= kSentBytesColumn)
            continue;
        bool okIn = false, okOut = false;
        NetBytes bytes;
        bytes.received = columns[kReceivedBytesColumn].toULongLong(&okIn);
        bytes.sent = columns[kSentBytesColumn].toULongLong(&okOut);
        if (okIn && okOut)
            out.insert(name, bytes);
    }
    return true;
}

// One 1000 Mbit/s link that received 20,000,000 and sent 5,000,000 bytes in 1000 ms moved
// 200,000,000 bits, which is 20 percent. Both directions count against a single link speed, and
// Percent caps the result at 100.
void CSystemStatusMonitor::sampleNet(qint64 elapsedMs)
{
    QHash<QString, NetBytes> now;
    if (!readNet(now)) {
        m_net = 0;
        m_lastNet.clear();
        m_haveNet = false;
        return;
    }
    double bits = 0;
    double capacityMbps = 0;
    if (m_haveNet && elapsedMs > 0) {
        for (auto it = now.constBegin(); it != now.constEnd(); ++it) {
            const auto last = m_lastNet.constFind(it.key());
            if (last == m_lastNet.constEnd())
                continue; // came up since the last sample: no interval yet
            capacityMbps += double(interfaceSpeed(it.key()));
            // A counter that went back (the interface was reset) adds nothing.
            if (it->received >= last->received)
                bits += double(it->received - last->received) * 8.0;
            if (it->sent >= last->sent)
                bits += double(it->sent - last->sent) * 8.0;
        }
    }
    const double seconds = double(elapsedMs) / 1000.0;
    m_net = (m_haveNet && seconds > 0) ? Percent(bits / seconds, capacityMbps * 1e6) : 0;
    // Replaced whole, so an interface that went down is forgotten and needs two new samples when
    // it returns.
    m_lastNet = now;
    m_haveNet = true;
}

} // namespace Dorvane
