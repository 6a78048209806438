#include "src/Rastrel/RecorderUtil.h"

#include <cmath>
#include <mutex>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include "platform/Base/FileUtil.h"
#include "platform/SimSite/Disk.h"

namespace Rastrel {

namespace {
// Local-time conversions reach the C library's time-zone state, which
// mktime and localtime rebuild without a lock this library can see: the
// recorder's own conversions, on any of its threads, take turns.
std::mutex g_localTimeMutex;
} // namespace

bool availableBytes(const QString& path, std::uint64_t& available)
{
    // The volumes are those of the (simulated) machine: the site says what
    // is free.
    std::uint64_t total = 0;
    return simsite::volumeSpace(QFileInfo(path).path().toStdString(), total, available);
}

bool hasFreeSpace(const QString& path, std::uint64_t minBytes)
{
    std::uint64_t available = 0;
    if (!availableBytes(path, available))
        return false;
    return available >= minBytes;
}

bool hasFreeSpace2GiB(const QString& path) { return hasFreeSpace(path, kMinFreeBytes); }

bool exceedsFileSizeLimit(const QString& path)
{
    return static_cast<std::uint64_t>(QFileInfo(path).size()) > kFileSizeLimit;
}

QString applicationFolder()
{
    // A host without a Qt application object still has a program folder.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath() + "/";
    return QString::fromStdString(Base::FileUtil::GetCurExeDir());
}

std::tm unpackDeviceTime(std::uint32_t packed)
{
    std::tm t{};
    if (packed == 0xFFFFFFFFu)
        return t;
    t.tm_sec = static_cast<int>(packed & 0x3F);
    t.tm_min = static_cast<int>((packed >> 6) & 0x3F);
    t.tm_hour = static_cast<int>((packed >> 12) & 0x1F);
    t.tm_mday = static_cast<int>((packed >> 17) & 0x1F);
    t.tm_mon = static_cast<int>((packed >> 22) & 0x0F) - 1;
    t.tm_year = static_cast<int>((packed >> 26) & 0x3F) + 100;
    t.tm_wday = 0;
    t.tm_yday = 0;
    t.tm_isdst = -1;
    return t;
}

double roundTo(double value, std::int32_t decimals)
{
    if (decimals < 0)
        return 0.0;
    const double f = decimals == 2 ? 100.0 : std::pow(10.0, decimals);
    if (value >= 0)
        return std::trunc((0.5 / f + value) * f) / f;
    return -(std::trunc((0.5 / f - value) * f) / f);
}

std::uint32_t toTimeT(const OFFLINE_SYSTEMTIME& time)
{
    std::lock_guard<std::mutex> lock(g_localTimeMutex);
    const QDateTime dt(QDate(time.wYear, time.wMonth, time.wDay),
                       QTime(time.wHour, time.wMinute, time.wSecond, time.wMilliseconds));
    return dt.toTime_t();
}

QString localTimeText()
{
    std::lock_guard<std::mutex> lock(g_localTimeMutex);
    return QDateTime::currentDateTime().toString("yyyyMMddhhmmsszzz");
}

} // namespace Rastrel
