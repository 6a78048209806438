/*
 * Shows one downloaded history file as a temperature curve. The constructor builds the dialog and
 * then loads the file, so a file that cannot be opened or decoded leaves a dialog without a curve
 * and, where the notice manager exists, a notice. Loading turns the file into a map of seconds to
 * points through the static reader, flattens that map into parallel time and temperature lists,
 * converts the unit and hands the lists to the chart. The system options must be available, since
 * both the folder and the unit depend on them.
 */
#include "src/Calvia/FW/devices/PyrometerHistoryTempChart.h"

#include <cstdio>

#include <QtCore/QDateTime>

#include "platform/Base/CodePage.h"
#include "platform/Dorvane/InformationMgr.h"
#include "src/Calvia/FW/devices/PyrometerRequests.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/temperature/data/SequenceChart.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/SourceDataModel.h"
#include "src/Calvia/FW/utilities/TempUnitConverter.h"
#include "src/Calvia/FW/utilities/TempUnitSign.h"
#include "ui_PyrometerHistoryTempChart.h"

namespace clientframework {

namespace {

// The name ties the data, visibility and time range of the curve together in loadHistoryFile, so
// the three calls must pass the same one.
constexpr char kCurveName[] = "Temp.";
constexpr int kCurveColor = publicchartwork::kCurveRed;

CSystemConfig* systemConfig()
{
    return CClientConfigMgr::Instance() ? CClientConfigMgr::Instance()->getSystemConfig() : nullptr;
}

} // namespace

PyrometerHistoryTempChart::PyrometerHistoryTempChart(
    const QString& deviceName, const QString& fileName, QWidget* parent)
    : Glimmet::CBaseDialog(parent)
    , ui(new Ui::PyrometerHistoryTempChart)
    , m_fileName(fileName)
    , m_deviceName(deviceName)
{
    ui->setupUi(GetSetUpUiWidget());
    GetSetUpUiWidget()->resize(871, 360);
    GetSetUpUiWidget()->setWindowTitle(tr("PyrometerHistoryTempChart"));
    SetCloseBtnVisible(true);
    SetTitle(m_fileName);
    resize(900, 450);
    loadHistoryFile();
}

PyrometerHistoryTempChart::~PyrometerHistoryTempChart() { delete ui; }

SequenceChart* PyrometerHistoryTempChart::chart() const { return ui->historyTempCurve; }

void PyrometerHistoryTempChart::loadHistoryFile()
{
    SequenceChart* curve = ui->historyTempCurve;
    curve->showControlBar();
    CSystemConfig* config = systemConfig();
    if (!config)
        return;
    const QString path = pyrometerHistoryFolder(m_deviceName) + m_fileName + ".dat";
    std::FILE* fp = std::fopen(Base::UTF8ToLocal(path.toStdString()).c_str(), "rb");
    Dorvane::CInformationMgr* notices = Dorvane::CInformationMgr::Instance();
    if (!fp) {
        if (notices)
            notices->ShowInformationAtScreenRightBottom(tr("FileDoesNotExist"), this);
        return;
    }
    PyrometerTimeMap timeMap;
    // The result code is dropped: a file that ends right after a whole block yields -5 although
    // its blocks were decoded. The map decides instead, and the reader has already closed `fp`.
    GetRealtimeP2PDataByFile(fp, timeMap);
    if (timeMap.empty()) {
        if (notices)
            notices->ShowInformationAtScreenRightBottom(tr("DataResolutionFailMsg"), this);
        return;
    }
    std::vector<double> x;
    std::vector<double> y;
    for (const auto& second : timeMap) {
        const QDateTime at = QDateTime::fromString(QString::fromStdString(second.first), "yyyy-MM-dd hh:mm:ss");
        // A head whose date fields make no valid date has no place on the axis.
        if (!at.isValid())
            continue;
        const double t = static_cast<double>(at.toSecsSinceEpoch());
        for (const auto& point : second.second) {
            // The point index counts milliseconds within the second, so index 250 lands at t +
            // 0.25.
            x.push_back(t + point.first * 0.001);
            y.push_back(point.second);
        }
    }
    // The unit in use, as every other temperature curve shows it.
    const int unit = TempUnitInUse(config);
    // The reader yields Celsius, which is unit 0, so only other units need converting.
    if (unit != 0) {
        for (double& v : y)
            v = CTempUnitConverter::Instance().convert(0, unit, v);
    }
    // The map can hold seconds and still give no points, when no head has a valid date or the
    // blocks carry no records. front() and back() below need at least one point.
    if (x.empty()) {
        if (notices)
            notices->ShowInformationAtScreenRightBottom(tr("DataResolutionFailMsg"), this);
        return;
    }
    std::vector<double> axis;
    const long long n = static_cast<long long>(x.back() - x.front());
    for (long long i = 0; i < n; ++i)
        axis.push_back(x.front() + static_cast<double>(i));
    axis.push_back(x.back() + 1);
    curve->setTimeAxis(axis);
    curve->setSeriesData(kCurveName, kCurveColor, x, y);
    curve->setSeriesVisible(true, kCurveName);
    publicchartwork::SeriesTimeRange range;
    range.begin = x.front();
    range.end = x.back();
    range.title = m_deviceName.toStdString();
    range.label = tr("TemperatureMeasuringPointsDJzIuymu").toStdString();
    curve->setSeriesTimeRange(kCurveName, range);
    curve->refresh();
}

} // namespace clientframework
