#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Dorvane/SystemStatusMonitor.h"

using Dorvane::CSystemStatusMonitor;

namespace {

// A fake machine: a /proc and a /sys tree the monitor reads instead of the
// real ones.
class FakeMachine {
public:
    FakeMachine()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("proc/net"));
        QDir(m_dir.path()).mkpath(QStringLiteral("sys/class/net"));
    }
    QString proc() const { return m_dir.path() + QStringLiteral("/proc"); }
    QString sys() const { return m_dir.path() + QStringLiteral("/sys"); }

    void write(const QString& relative, const QByteArray& text)
    {
        const QString path = m_dir.path() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    void remove(const QString& relative) { QFile::remove(m_dir.path() + QLatin1Char('/') + relative); }

    // user nice system idle iowait irq softirq steal guest guest_nice
    void cpu(quint64 busy, quint64 idle, quint64 iowait = 0)
    {
        write(QStringLiteral("proc/stat"),
            QStringLiteral("cpu  %1 0 0 %2 %3 0 0 0 0 0\ncpu0 1 2 3 4 5 6 7 8 9 10\nintr 12\n")
                .arg(busy)
                .arg(idle)
                .arg(iowait)
                .toLatin1());
    }
    void mem(qint64 total, qint64 available)
    {
        write(QStringLiteral("proc/meminfo"),
            QStringLiteral("MemTotal:       %1 kB\nMemFree:         1 kB\nMemAvailable:   %2 kB\n")
                .arg(total)
                .arg(available)
                .toLatin1());
    }
    struct Link {
        const char* name;
        quint64 received;
        quint64 sent;
    };
    void net(std::initializer_list<Link> links)
    {
        QByteArray text = "Inter-|   Receive                            |  Transmit\n"
                          " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets\n";
        for (const Link& l : links)
            text += QStringLiteral("%1: %2 0 0 0 0 0 0 0 %3 0 0 0 0 0 0 0\n").arg(l.name).arg(l.received).arg(l.sent).toLatin1();
        write(QStringLiteral("proc/net/dev"), text);
    }
    void link(const char* name, const QByteArray& state, const QByteArray& speed, const QByteArray& type = "1")
    {
        const QString base = QStringLiteral("sys/class/net/%1/").arg(name);
        write(base + "operstate", state + "\n");
        if (speed.isNull())
            remove(base + "speed");
        else
            write(base + "speed", speed + "\n");
        write(base + "type", type + "\n");
    }

private:
    QTemporaryDir m_dir;
};

struct Fixture : ::testing::Test {
    FakeMachine machine;
    CSystemStatusMonitor monitor;
    void SetUp() override { monitor.setRootsForTesting(machine.proc(), machine.sys()); }
};

TEST_F(Fixture, ProcessorUsageFromTheDeltasOfTwoSamples)
{
    struct Case {
        const char* name;
        quint64 busy1, idle1, wait1, busy2, idle2, wait2;
        int expected;
    } cases[] = {
        {"a quarter busy", 100, 300, 0, 200, 600, 0, 25},
        {"iowait counts as idle", 100, 100, 100, 150, 200, 200, 20},
        {"all busy", 0, 0, 0, 500, 0, 0, 100},
        {"no time passed", 100, 100, 0, 100, 100, 0, 0},
        {"counters went back", 900, 900, 0, 100, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSystemStatusMonitor m;
        m.setRootsForTesting(machine.proc(), machine.sys());
        machine.cpu(c.busy1, c.idle1, c.wait1);
        m.sampleForTesting(1000);
        EXPECT_EQ(m.GetCpuUsage(), 0) << "one sample measures no interval";
        machine.cpu(c.busy2, c.idle2, c.wait2);
        m.sampleForTesting(1000);
        EXPECT_EQ(m.GetCpuUsage(), c.expected);
    }
}

TEST_F(Fixture, MemoryUsageIsTheShareNotAvailable)
{
    struct Case {
        qint64 total, available;
        int expected;
    } cases[] = {{1000, 250, 75}, {1000, 1000, 0}, {1000, 0, 100}, {1000, 2000, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        machine.mem(c.total, c.available);
        monitor.sampleForTesting(1000);
        EXPECT_EQ(monitor.GetMemUsage(), c.expected);
    }
}

TEST_F(Fixture, NetworkUsageCountsUpLinksOverTheirSpeeds)
{
    // eth0 100 Mbit/s and wlan0 without a speed (1000 Mbit/s) are up; lo,
    // a down link and a loopback-typed link are left out.
    machine.link("eth0", "up", "100");
    machine.link("wlan0", "up", QByteArray());
    machine.link("eth1", "down", "1000");
    machine.link("lo", "unknown", QByteArray(), "772");
    machine.link("vlo", "up", "10", "772");
    machine.net({{"lo", 0, 0}, {"eth0", 1000, 1000}, {"wlan0", 0, 0}, {"eth1", 0, 0}, {"vlo", 0, 0}});
    monitor.sampleForTesting(1000);
    EXPECT_EQ(monitor.GetNetUsage(), 0);

    // 1100 Mbit/s of capacity; 55 Mbit in and out over two seconds is
    // 27.5 Mbit/s, 2.5 percent. The traffic of the links left out counts for
    // nothing.
    const quint64 bytes = 55'000'000 / 8;
    machine.net({{"lo", 9'000'000'000ull, 9'000'000'000ull}, {"eth0", 1000 + bytes / 2, 1000 + bytes / 2},
        {"wlan0", 0, 0}, {"eth1", 9'000'000'000ull, 0}, {"vlo", 9'000'000'000ull, 0}});
    monitor.sampleForTesting(2000);
    EXPECT_EQ(monitor.GetNetUsage(), 2);

    // More than the links carry is shown as 100; a reset counter adds
    // nothing.
    machine.net({{"eth0", 1000 + bytes / 2 + 1'000'000'000ull, 0}, {"wlan0", 0, 0}});
    monitor.sampleForTesting(1000);
    EXPECT_EQ(monitor.GetNetUsage(), 100);
}

TEST_F(Fixture, UnreadableOrBrokenFilesGiveZero)
{
    machine.cpu(100, 100);
    machine.mem(1000, 100);
    machine.link("eth0", "up", "1");
    machine.net({{"eth0", 0, 0}});
    monitor.sampleForTesting(1000);
    machine.cpu(300, 100);
    machine.net({{"eth0", 1'000'000, 0}});
    monitor.sampleForTesting(1000);
    ASSERT_EQ(monitor.GetCpuUsage(), 100);
    ASSERT_EQ(monitor.GetMemUsage(), 90);
    ASSERT_EQ(monitor.GetNetUsage(), 100);

    machine.remove("proc/stat");
    machine.remove("proc/meminfo");
    machine.remove("proc/net/dev");
    monitor.sampleForTesting(1000);
    EXPECT_EQ(monitor.GetCpuUsage(), 0);
    EXPECT_EQ(monitor.GetMemUsage(), 0);
    EXPECT_EQ(monitor.GetNetUsage(), 0);

    // Cut or garbled contents.
    machine.write("proc/stat", "cpu 1 2 x\n");
    machine.write("proc/meminfo", "MemTotal: lots\n");
    machine.write("proc/net/dev", "eth0: 1 2\n");
    monitor.sampleForTesting(1000);
    EXPECT_EQ(monitor.GetCpuUsage(), 0);
    EXPECT_EQ(monitor.GetMemUsage(), 0);
    EXPECT_EQ(monitor.GetNetUsage(), 0);
}

TEST_F(Fixture, WatchingSamplesAtOnceAndStops)
{
    machine.mem(1000, 500);
    EXPECT_FALSE(monitor.isWatching());
    monitor.BeginWatch();
    EXPECT_TRUE(monitor.isWatching());
    EXPECT_EQ(monitor.GetMemUsage(), 50);
    monitor.EndWatch();
    EXPECT_FALSE(monitor.isWatching());
}

TEST(SystemStatusMonitorTest, RealMachineReadingsStayInRange)
{
    CSystemStatusMonitor monitor;
    monitor.sampleForTesting(1000);
    monitor.sampleForTesting(1000);
    for (int v : {monitor.GetCpuUsage(), monitor.GetMemUsage(), monitor.GetNetUsage()}) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 100);
    }
    EXPECT_GT(monitor.GetMemUsage(), 0);
}

} // namespace

// Memory counts as short at 90 % or more in two samples in a row; the disk
// of the recording folder below 1 GiB free. Each shortage is told once and
// again only after it has ended; a disk that cannot be read is not short.
TEST_F(Fixture, ShortagesAreToldOncePerShortage)
{
    constexpr std::uint64_t kGiB = 1024ull * 1024ull * 1024ull;
    std::uint64_t freeBytes = 10 * kGiB;
    bool readable = true;
    std::string asked;
    monitor.SetRecordFolder("/records");
    monitor.setFreeSpaceProviderForTesting([&](const std::string& path, std::uint64_t& out) {
        asked = path;
        out = freeBytes;
        return readable;
    });
    int memory = 0;
    int space = 0;
    QObject::connect(&monitor, &CSystemStatusMonitor::SignalMemoryNotEnough, [&] { ++memory; });
    QObject::connect(&monitor, &CSystemStatusMonitor::SignalRecordSpaceNotEnough, [&] { ++space; });

    const struct Step {
        int memPercent;
        std::uint64_t free;
        bool readable;
        int memoryTold, spaceTold;
    } steps[] = {
        { 95, 10 * kGiB, true, 0, 0 }, // one high sample is a peak
        { 89, 10 * kGiB, true, 0, 0 }, // the run is broken
        { 90, 10 * kGiB, true, 0, 0 },
        { 92, kGiB - 1, true, 1, 1 }, // two in a row; the disk is short
        { 99, kGiB / 2, true, 1, 1 }, // still the same shortages
        { 50, kGiB, true, 1, 1 }, // both end (exactly 1 GiB is enough)
        { 91, 0, false, 1, 1 }, // an unreadable disk is not short
        { 91, 100, true, 2, 2 }, // new shortages are told again
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.memPercent);
        monitor.setUsageForTesting(0, 0, s.memPercent);
        freeBytes = s.free;
        readable = s.readable;
        monitor.checkShortagesForTesting();
        EXPECT_EQ(memory, s.memoryTold);
        EXPECT_EQ(space, s.spaceTold);
    }
    EXPECT_EQ(asked, "/records");
}
