// A logs-only alarm log export of 100,000 rows: the export panel writing the
// checked-rows model through the CSV writer, against a bare QFile write of
// the same bytes built from the same model texts.

#include <memory>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include "src/Calvia/FW/alarms/AlarmLogExportWidget.h"
#include "src/Calvia/FW/alarms/AlarmLogModel.h"

namespace {

constexpr int kRows = 100000;
constexpr int kPageSize = 100;

// The rows are built on the first call and shared after that. Both benchmarks call this before
// their timed loop, so filling the model is not measured.
std::shared_ptr<clientframework::CAlarmLogModel> model()
{
    static const std::shared_ptr<clientframework::CAlarmLogModel> rows = [] {
        auto m = std::make_shared<clientframework::CAlarmLogModel>(nullptr, 1);
        // Pages count from 1: 100,000 rows at 100 a page make 1,000 responses. The row values
        // depend on i alone, so each page repeats the same 100 rows.
        for (int page = 1; page <= kRows / kPageSize; ++page) {
            protocol::AlarmLogResponse response;
            response.pageNo = page;
            response.pageSize = kPageSize;
            for (int i = 0; i < kPageSize; ++i) {
                protocol::AlarmLogData d;
                protocol::Common& c = d.common;
                // Starting at 10000 keeps the number five digits wide: i = 7 gives 10007, which
                // fills the last GUID group to twelve digits.
                c.guid = "{5A1E0000-0000-4000-8000-0000000" + std::to_string(10000 + i) + "}";
                c.eventType = i % 3 ? 1 : 2;
                // The minutes run from 10 to 59, so they have two digits without padding.
                c.occurTime = "2026-12-17 08:" + std::to_string(10 + i % 50) + ":00";
                c.devName = "Gate " + std::to_string(i % 40);
                c.groupName = "Group " + std::to_string(i % 9);
                c.objectName = "Gate ch" + std::to_string(i % 4);
                // One row in ten has a comma and quotes in its detail, the characters that make a
                // CSV field need quoting.
                c.detailInfo = i % 10 ? "Max 63.5 above 60.0" : "Max 63.5, \"hot\" spot";
                response.alarmLogDataList.push_back(d);
            }
            m->appendAlarmLogs(response);
        }
        return m;
    }();
    return rows;
}

void Export_LogsOnlyThroughCsvWriter(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("alarms.csv");
    clientframework::CAlarmLogExportWidget panel;
    panel.setQueryAll(false);
    panel.setExportModel(model());
    for (auto _ : state)
        panel.exportAlarmLogs(path, clientframework::CAlarmLogExportWidget::kLogsOnly);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(Export_LogsOnlyThroughCsvWriter)->Unit(benchmark::kMillisecond);

void Floor_BareQFileWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("alarms.csv");
    const clientframework::CAlarmLogModel& m = *model();
    for (auto _ : state) {
        QFile file(path);
        // Truncating makes each pass write the file from empty.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            state.SkipWithError("the file does not open");
            break;
        }
        // The whole text is gathered in memory and written with one call. The file closes at the
        // end of the pass, inside the timed loop.
        QByteArray out;
        // Column 0 is left out of the header and of the rows below. The comma goes before each
        // column after the first one written, so no line ends with one.
        for (int c = 1; c < m.columnCount(); ++c)
            out += (c > 1 ? "," : "") + m.headerData(c, Qt::Horizontal).toString().toLocal8Bit();
        out += '\n';
        for (int r = 0; r < m.rowCount(); ++r) {
            for (int c = 1; c < m.columnCount(); ++c) {
                if (c > 1)
                    out += ',';
                out += m.index(r, c).data().toString().toLocal8Bit();
            }
            out += '\n';
        }
        file.write(out);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(Floor_BareQFileWrite)->Unit(benchmark::kMillisecond);

} // namespace
