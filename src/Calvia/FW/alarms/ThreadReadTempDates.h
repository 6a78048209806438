#pragma once

// The temperature history of an alarm's rules around the alarm time: the
// worker that asks the camera's device for the rule names and the service
// for the stored samples on a pool thread, and the drawing of its result
// into the time-sequence chart of the alarm centre and of the pop-up.
//
// Starting a read: create the worker without parent, set the request,
// connect signalFinished to the finish slot and to the worker's deleteLater,
// switch the runnable's auto-deletion off and start it on the global thread
// pool. The finish slot draws (drawAlarmTempChart) when the result is still
// the alarm shown, then deletes the worker; otherwise the deferred deletion
// releases it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QRunnable>
#include <QtCore/QString>

namespace orvo7731 {
class ICamera;
} // namespace orvo7731

class QModelIndex;

namespace clientframework {

class CPublicLiveViewPlugin;
class SequenceChart;

// What a read needs of an alarm row.
struct AlarmTempRequest {
    int iPresetNo = 0; // role 273
    int iRuleID = 0; // role 274; 0 means the rule "G", without asking the device
    int iRuleID2 = 0; // role 275; a second curve only when above 0
    // Role 276: 0 maximum, 1 minimum, 2 average, 3 maximum minus minimum,
    // 4 maximum.
    int iTempAlarmType = 0;
    std::int64_t tmAlarm = 0; // role 262, seconds since 1970
    QString strCameraGuid; // role 264: the linked cameras, joined by "##"

    // The request of a column-1 index of the alarm model (or its proxy).
    static AlarmTempRequest fromIndex(const QModelIndex& index);
};

// The chart's time window before the alarm and the step of its time axis,
// in seconds.
struct AlarmChartWindow {
    int window = 0;
    int step = 0;
};

// By the camera's device category and the system options' save interval
// (the pyrometer one for category 1); (0, 0) without system options. A
// value equal to a threshold stays in the lower row.
AlarmChartWindow getAlarmChartWindow(int deviceCategory);
// The same from a save interval directly.
AlarmChartWindow alarmChartWindowOf(int deviceCategory, std::int64_t saveInterval);
// How far the axis runs past the alarm: 30 s for category 1, else 60 s.
int alarmChartTail(int deviceCategory);
// The axis: tmAlarm - window + k * step for every k with k * step below
// window + tail; empty for a step of 0.
std::vector<double> alarmChartAxis(std::int64_t tmAlarm, const AlarmChartWindow& window, int tail);
// The first camera GUID of a "##"-joined list; empty when there is none.
std::string firstCameraGuid(const QString& joined);

class ThreadReadTempDates final : public QObject, public QRunnable {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThreadReadTempDates)

public:
    ThreadReadTempDates();
    ~ThreadReadTempDates() override;

    void setRequest(const AlarmTempRequest& request) { m_request = request; }
    AlarmTempRequest getRequest() const { return m_request; }

    struct Series {
        std::vector<double> times1;
        std::vector<double> values1;
        std::vector<double> times2;
        std::vector<double> values2;
    };
    Series getSeries() const { return { m_vecTimes1, m_vecValues1, m_vecTimes2, m_vecValues2 }; }
    const std::vector<std::string>& getRuleNames() const { return m_vecRuleNames; }

    // On a pool thread: rule names, then the history of each rule; ends
    // with signalFinished in every case, emitted on the worker's thread.
    void run() override;

    // Starts a read of the request on the global thread pool; `receiver`'s
    // `slot` gets signalFinished (queued, on the receiver's thread).
    template <typename Receiver, typename Slot>
    static ThreadReadTempDates* start(const AlarmTempRequest& request, Receiver* receiver, Slot slot)
    {
        auto* worker = new ThreadReadTempDates;
        worker->setRequest(request);
        QObject::connect(worker, &ThreadReadTempDates::signalFinished, receiver, slot, Qt::QueuedConnection);
        QObject::connect(
            worker, &ThreadReadTempDates::signalFinished, worker, &QObject::deleteLater, Qt::QueuedConnection);
        worker->startOnPool();
        return worker;
    }

    // The result as a test gives it, in place of a run.
    void setResultForTesting(const Series& series, const std::vector<std::string>& names);

    // The curve of the alarm's measured item out of one history result:
    // the maxima for 0 and 4, the minima for 1, the averages for 2, maximum
    // minus minimum sample by sample for 3, nothing for another type.
    static std::vector<double> valuesOfType(
        int type, const std::vector<double>& max, const std::vector<double>& min, const std::vector<double>& avg);

signals:
    void signalFinished();

private:
    void startOnPool();
    void finish();

    AlarmTempRequest m_request;
    CPublicLiveViewPlugin* m_pLiveViewPlugin = nullptr;
    std::vector<double> m_vecTimes1;
    std::vector<double> m_vecValues1;
    std::vector<double> m_vecTimes2;
    std::vector<double> m_vecValues2;
    std::vector<std::string> m_vecRuleNames;
};

// The translation key of an alarm's measured item; null for another type.
const char* alarmTempItemKey(int tempAlarmType);

// Draws a finished read into the chart for `camera` (not null): resets the
// chart, sets the axis of the camera's window when a series has samples,
// and adds the red "FIRST" and, for a second rule, the blue "SECOND" curve,
// each labelled with the camera's name and the rule name followed by the
// translated item (`translate` turns a key into the text). Samples after
// the axis's last time are left out, since the chart refuses a series that
// ends beyond its axis. False when the chart or camera is missing or there
// are no system options (the chart is then unchanged).
bool drawAlarmTempChart(SequenceChart* chart, const ThreadReadTempDates& worker, orvo7731::ICamera* camera,
    const std::function<QString(const char*)>& translate);

} // namespace clientframework
