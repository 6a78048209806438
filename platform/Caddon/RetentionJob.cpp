#include "platform/Caddon/RetentionJob.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <easylogging++.h>

#include "platform/Caddon/AlarmRepository.h"
#include "platform/Caddon/LogRepository.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/TempRepository.h"
#include "platform/Ostrel/SQLite3Conn.h"

namespace caddon {

namespace {

// Months kept by each "uLogRetentionTime" value.
constexpr int kRetentionMonths[] = {24, 12, 6, 3, 1};
// The aggregates outlive the raw samples by this factor.
constexpr int kAggregateFactor = 2;

} // namespace

constexpr std::int64_t CRetentionJob::kPeriodMs;

std::int64_t MonthsBefore(std::int64_t nowSeconds, int months)
{
    const std::time_t t = static_cast<std::time_t>(nowSeconds);
    std::tm tm {};
    if (::gmtime_r(&t, &tm) == nullptr)
        return nowSeconds;
    tm.tm_mon -= months; // timegm normalises the month and the year
    return static_cast<std::int64_t>(::timegm(&tm));
}

int RetentionMonths(int setting)
{
    if (setting < 0 || setting >= static_cast<int>(sizeof kRetentionMonths / sizeof kRetentionMonths[0]))
        return kRetentionMonths[0];
    return kRetentionMonths[setting];
}

CRetentionJob::CRetentionJob(CStore& store, CLogRepository& logs, CAlarmRepository& alarms, CTempRepository& temps)
    : m_store(store), m_logs(logs), m_alarms(alarms), m_temps(temps)
{
}

void CRetentionJob::Tick(std::int64_t nowMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A clock set back restarts the day from there.
    if (m_ran && nowMs >= m_lastRunMs && nowMs - m_lastRunMs < kPeriodMs)
        return;
    m_ran = true;
    m_lastRunMs = nowMs;
    Run(nowMs);
}

RetentionResult CRetentionJob::Run(std::int64_t nowMs)
{
    int setting = 0;
    m_store.Read([&setting](Ostrel::CSQLite3Conn& db) {
        Ostrel::CSQLite3Recordset rs;
        db.Execute("SELECT log_retention FROM system_config WHERE id = 1", {}, rs);
        if (!rs.IsEOF())
            setting = rs.GetInt(0);
        return true;
    });
    const std::int64_t now = nowMs / 1000;
    const int months = RetentionMonths(setting);
    RetentionResult r;
    r.logCutoff = MonthsBefore(now, months);
    r.aggCutoff = MonthsBefore(now, months * kAggregateFactor);
    r.logs = m_logs.DeleteOlderThan(r.logCutoff);
    // The rows go first, in one transaction; their files after it, so that
    // a crash between leaves files without rows (which the start-up clean-up
    // removes), never rows without files.
    const std::optional<std::vector<std::string>> files = m_alarms.DeleteOlderThan(r.logCutoff);
    if (files) {
        r.alarmsDeleted = true;
        for (const std::string& path : *files) {
            if (std::remove(path.c_str()) == 0)
                ++r.pictureFiles;
            else if (errno != ENOENT)
                LOG(WARNING) << "Failed to remove an alarm picture file. [" << path << "] [errno-" << errno << "]";
        }
    }
    r.rawTemps = m_temps.DeleteRawBefore(r.logCutoff);
    r.aggTemps = m_temps.DeleteAggBefore(r.aggCutoff);
    LOG(INFO) << "The retention job ran. [setting-" << setting << "] [logs-" << r.logs << "] [pictures-"
              << r.pictureFiles << "] [raw-" << r.rawTemps << "] [agg-" << r.aggTemps << "]";
    return r;
}

} // namespace caddon
