#pragma once

// The recorded-video dialog: plays a thermometry camera's recording in the
// external player, whose window is held in the dialog's video area, beside
// the curve of the rule "Temp." over the recording's time range, as the
// service pushes its stored history.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include "platform/Glimmet/BaseDialog.h"
#include "src/Calvia/FW/temperature/data/SearchConditions.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/SourceDataModel.h"
#include "src/Calvia/FW/temperature/data/TempDataManager.h"

namespace Ui {
class VedioChartWidget;
}

namespace clientframework {

class VedioSequenceChart;

// What the recording browser hands over to open one recording.
struct VedioOpenParam {
    QString program; // the embedded player
    QStringList arguments; // language id, "0", the recording's path
    std::string cameraId;
    std::string cameraText;
    std::string deviceGuid;
    std::int64_t begin = 0; // seconds since 1970
    std::int64_t end = 0; // one second before the indexed end
    int channelNo = 0;
};

class VedioChartWidget : public Glimmet::CBaseDialog, public IHistoricalTempListener {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VedioChartWidget)

public:
    explicit VedioChartWidget(QWidget* parent = nullptr);
    ~VedioChartWidget() override;

    // Ends a player still running and clears the curve, then starts the
    // player, holds its window and searches the history; false when the
    // player does not start or its window is not found.
    bool OpenRecording(const VedioOpenParam& param);
    void KillPlayer();
    void AddHistoryTempData(std::int64_t firstTimeMs, const std::vector<RealtimeRuleTemp>& records) override;

    qint64 playerProcessId() const { return m_pid; }
    quint32 playerWindow() const { return m_window; }
    const std::string& curveKey() const { return m_curveKey; }
    VedioSequenceChart* chart() const;
    QWidget* videoArea() const;

    // The wait for the player's window (150 attempts 10 ms apart).
    static void SetWindowWaitForTesting(int attempts, int intervalMs);
    // Where the window of a process is looked for (null: the X display).
    using WindowFinder = std::function<quint32(qint64 pid)>;
    static void SetWindowFinderForTesting(WindowFinder finder, std::function<qint64(quint32)> ownerOf);

signals:
    void signalSerachTempFail(QString text);

public slots:
    void OnCloseClicked();

private:
    bool LaunchPlayer(const QString& program, const QStringList& arguments);
    bool CheckWindowProcess(quint32 window) const;
    void SearchTemperature(const VedioOpenParam& param);
    bool QueryHistorySize(int* count, bool* found, const SearchConditions& conditions);
    void PrepareCurve(std::int64_t begin, std::int64_t end, int count, const publicchartwork::SeriesTimeRange& range);
    void releaseWindow();

    Ui::VedioChartWidget* m_pUi = nullptr;
    qint64 m_pid = -1;
    std::string m_curveKey;
    quint32 m_window = 0;
    QPointer<QWidget> m_pContainer;
};

} // namespace clientframework
