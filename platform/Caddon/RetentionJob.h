#pragma once

// The daily retention job: with "uLogRetentionTime" (0 two years, 1 one
// year, 2 six months, 3 three months, 4 one month) it deletes older
// operation logs, alarms with their picture rows and files, and raw
// temperatures; the temperature aggregates are kept twice as long. It runs on
// the site tick by the service clock: on the first tick and then once a day.

#include <cstdint>
#include <mutex>

namespace caddon {

class CAlarmRepository;
class CLogRepository;
class CStore;
class CTempRepository;

// What one run deleted (-1 where that delete failed).
struct RetentionResult {
    std::int64_t logCutoff = 0; // UTC seconds: older rows went
    std::int64_t aggCutoff = 0;
    std::int64_t logs = 0;
    bool alarmsDeleted = false; // the alarm rows went (their files are counted below)
    std::int64_t pictureFiles = 0; // files removed
    std::int64_t rawTemps = 0;
    std::int64_t aggTemps = 0;
};

// `nowSeconds` less `months` calendar months (UTC), the day of the month
// kept where it exists and moved past the month's end where it does not.
std::int64_t MonthsBefore(std::int64_t nowSeconds, int months);
// The months kept by a "uLogRetentionTime" value (values outside 0..4 keep
// the longest period).
int RetentionMonths(int setting);

class CRetentionJob final {
public:
    static constexpr std::int64_t kPeriodMs = 24LL * 3600 * 1000;

    CRetentionJob(CStore& store, CLogRepository& logs, CAlarmRepository& alarms, CTempRepository& temps);

    // Runs the job when a day has passed since its last run (or it never
    // ran); called on the site tick.
    void Tick(std::int64_t nowMs);
    // One run now, whatever the time of the last.
    RetentionResult Run(std::int64_t nowMs);

private:
    CStore& m_store;
    CLogRepository& m_logs;
    CAlarmRepository& m_alarms;
    CTempRepository& m_temps;
    // Guards m_ran and m_lastRunMs, and keeps runs one at a time (the tick
    // thread and the test control's tick both call Tick).
    std::mutex m_mutex;
    bool m_ran = false;
    std::int64_t m_lastRunMs = 0;
};

} // namespace caddon
