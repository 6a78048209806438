/*
 * Plays one recording in an external player process, holds that player's window inside the dialog
 * and draws the temperature history beside it. OpenRecording drives the sequence: the previous
 * player and curve go, the dialog registers as historical listener, the player is launched and its
 * window verified, and the history is searched last. Records arrive through AddHistoryTempData and
 * are filed under m_curveKey, the key PrepareCurve uses to set up the series. m_pid, m_window and
 * m_pContainer describe the current player, and KillPlayer resets them together.
 */
#include "src/Calvia/FW/mainview/VedioChartWidget.h"

#include <map>
#include <mutex>

#include <QtCore/QDateTime>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QPushButton>

#include <easylogging++.h>

#include "platform/Base/LaunchApp.h"
#include "platform/Glimmet/WaitWatcher.h"
#include "platform/os/ProcessWindow.h"
#include "src/Calvia/FW/temperature/data/VedioSequenceChart.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/SourceDataModel.h"

#include "ui_VedioChartWidget.h"

namespace clientframework {

namespace {

// Sizes both the video area and the window container inside it, so the held window covers the area
// exactly.
constexpr int kVideoSize = 500;
constexpr int kCurveColor = publicchartwork::kCurveLightBlue;
const char* const kRuleName = "Temp.";
const char* const kKeySeparator = "#Z#E#T#";

// Guards the four values below. Readers copy them under the lock and call the copies after
// releasing it, so a finder may take its time, or call a setter, without blocking on this mutex.
std::mutex g_seamMutex;
int g_attempts = 150;
int g_intervalMs = 10;
VedioChartWidget::WindowFinder g_finder;
std::function<qint64(quint32)> g_ownerOf;

} // namespace

void VedioChartWidget::SetWindowWaitForTesting(int attempts, int intervalMs)
{
    std::lock_guard<std::mutex> lock(g_seamMutex);
    g_attempts = attempts;
    g_intervalMs = intervalMs;
}

void VedioChartWidget::SetWindowFinderForTesting(WindowFinder finder, std::function<qint64(quint32)> ownerOf)
{
    std::lock_guard<std::mutex> lock(g_seamMutex);
    g_finder = std::move(finder);
    g_ownerOf = std::move(ownerOf);
}

VedioChartWidget::VedioChartWidget(QWidget* parent)
    : Glimmet::CBaseDialog(parent)
    , m_pUi(new Ui::VedioChartWidget)
{
    setObjectName(QStringLiteral("VedioChartWidget"));
    m_pUi->setupUi(GetSetUpUiWidget());
    setFixedSize(1100, 595);
    SetCloseBtnVisible(true);
    m_pUi->VedioWidget->setFixedSize(kVideoSize, kVideoSize);
    m_pUi->LightBlueLabel->setStyleSheet(QStringLiteral("QLabel\n{\n    background-color:  #26BDEB;\n}"));

    VedioSequenceChart* curve = chart();
    curve->setUpdateMode(VedioSequenceChart::kModeTimer);
    curve->relayout();
    curve->clear();
    m_pUi->ColorWidget->hide();
    connect(GetCloseBtn(), &QPushButton::clicked, this, &VedioChartWidget::OnCloseClicked);
}

VedioChartWidget::~VedioChartWidget()
{
    // Must run while the child widgets still exist: the base destructor would otherwise delete the
    // container, and the player's window with it.
    KillPlayer();
    if (CTempDataManager* manager = CTempDataManager::Instance()) {
        // Another listener may have registered since; its registration must survive this dialog.
        if (manager->historicalListener() == this)
            manager->clearHistoricalTempListener();
    }
    delete m_pUi;
}

VedioSequenceChart* VedioChartWidget::chart() const
{
    return m_pUi->TempChartWidget;
}

QWidget* VedioChartWidget::videoArea() const
{
    return m_pUi->VedioWidget;
}

bool VedioChartWidget::OpenRecording(const VedioOpenParam& param)
{
    // One player at a time: the one still running goes, and its curve.
    KillPlayer();
    chart()->clear();
    // Registered before the search, so the listener is in place when records arrive. It stays
    // registered if the launch below fails, until the dialog is closed or destroyed.
    if (CTempDataManager* manager = CTempDataManager::Instance())
        manager->setHistoricalTempListener(param.deviceGuid, param.channelNo, this);
    if (!LaunchPlayer(param.program, param.arguments))
        return false;
    SearchTemperature(param);
    return true;
}

// Starts the process, then polls for its window. When no valid window turns up it returns false
// with m_pid still set, so the process keeps running until the caller uses KillPlayer.
bool VedioChartWidget::LaunchPlayer(const QString& program, const QStringList& arguments)
{
    Base::ProcessUtil::ProcessHandle handle;
    if (!Base::ProcessUtil::LaunchEmbeddedApp(program, arguments, false, false, true, handle)) {
        LOG(ERROR) << "LaunchEmbeddedApp Failed.";
        return false;
    }
    m_pid = Base::ProcessUtil::GetProcId(handle);

    int attempts = 0;
    int intervalMs = 0;
    WindowFinder finder;
    {
        std::lock_guard<std::mutex> lock(g_seamMutex);
        attempts = g_attempts;
        intervalMs = g_intervalMs;
        finder = g_finder;
    }
    quint32 window = 0;
    // Sleeps before each look and stops at the first non-zero window. With 150 attempts of 10 ms
    // the calling thread is blocked for about 1.5 s at worst. If nothing is found, window stays 0
    // and the check below fails.
    for (int i = 0; i < attempts && !window; ++i) {
        QThread::msleep(static_cast<unsigned long>(intervalMs));
        window = finder ? finder(m_pid) : os::FindWindowOfProcess(m_pid);
    }
    if (!CheckWindowProcess(window))
        return false;

    // releaseWindow sets m_window to 0, so the new id has to be stored after it.
    releaseWindow();
    m_window = window;
    // A foreign window can only be held on the X display.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (QWindow* foreign = QWindow::fromWinId(static_cast<WId>(window))) {
            QWidget* container = QWidget::createWindowContainer(foreign, m_pUi->VedioWidget);
            container->setGeometry(0, 0, kVideoSize, kVideoSize);
            container->show();
            m_pContainer = container;
        }
    }
    return true;
}

// Accepts a window only if it belongs to the launched process. Window 0 counts as owner 0 without
// a lookup. The test for owner <= 0 is needed besides the comparison: an owner of -1 would equal
// the idle m_pid of -1.
bool VedioChartWidget::CheckWindowProcess(quint32 window) const
{
    std::function<qint64(quint32)> ownerOf;
    {
        std::lock_guard<std::mutex> lock(g_seamMutex);
        ownerOf = g_ownerOf;
    }
    const qint64 owner = window == 0 ? 0 : (ownerOf ? ownerOf(window) : os::ProcessOfWindow(window));
    if (owner != m_pid || owner <= 0) {
        LOG(ERROR) << "get WinID error, exe process: " << m_pid << "winID process is:" << owner;
        return false;
    }
    return true;
}

void VedioChartWidget::releaseWindow()
{
    // The container would destroy the player's window with it: hand the
    // window back to the display first.
    if (m_pContainer) {
        const QList<QWindow*> windows = QGuiApplication::allWindows();
        for (QWindow* w : windows) {
            if (w->winId() == static_cast<WId>(m_window) && w->parent()) {
                w->setParent(nullptr);
                break;
            }
        }
        // Deleting the container clears the QPointer, so a second call skips this block and just
        // resets m_window.
        delete m_pContainer.data();
    }
    m_window = 0;
}

void VedioChartWidget::SearchTemperature(const VedioOpenParam& param)
{
    SearchConditions conditions;
    conditions.compareType = SearchConditions::kCompareByRule;
    SearchRuleCondition rule;
    rule.cameraGuid = param.cameraId;
    rule.cameraName = param.cameraText;
    rule.ruleName = kRuleName;
    rule.isPoint = true;
    rule.color = 0;
    rule.beginTime = param.begin;
    rule.endTime = param.end;
    rule.intervalType = 6;
    conditions.rules.push_back(rule);

    // Set before the query because AddHistoryTempData files whatever arrives under the current
    // key. Device "g1" with channel 2 gives "g1#Z#E#T#2#Z#E#T#3#Z#E#T#Temp.".
    m_curveKey = param.deviceGuid + kKeySeparator + std::to_string(param.channelNo) + kKeySeparator + "3"
        + kKeySeparator + rule.ruleName;

    int count = 0;
    bool found = true;
    Glimmet::CWaitWatcher::RunInChaseDialog(this, &VedioChartWidget::QueryHistorySize, this,
        QStringLiteral(":/Orvo7731/Dialog/Images/Public/Control/Dialog/Loading.gif"), QObject::tr("Processing"), &count,
        &found, conditions);
    // Without data the curve is left unprepared, yet OpenRecording still returns true: the video
    // plays without a curve.
    if (!found || count == 0)
        return;
    publicchartwork::SeriesTimeRange range;
    range.begin = param.begin;
    range.end = param.end;
    range.title = param.cameraId;
    range.label = rule.ruleName + tr("TemperatureMeasuringPointsDJzIuymu").toStdString();
    PrepareCurve(param.begin, param.end, count, range);
}

// The outcome is in *found and *count, not in the return value: true also covers the case of no
// data, and false means empty rules or a null pointer. A missing manager is treated as no data.
bool VedioChartWidget::QueryHistorySize(int* count, bool* found, const SearchConditions& conditions)
{
    if (conditions.rules.empty() || !count || !found)
        return false;
    const SearchRuleCondition& rule = conditions.rules.front();
    CTempDataManager* manager = CTempDataManager::Instance();
    if (manager && manager->getHistoricalTempDataSize(*count, rule) && *count > 0)
        return true;
    *found = false;
    emit signalSerachTempFail(tr("NoDataFoundthDqgAmg") + QStringLiteral(": ")
        + QString::fromUtf8(rule.cameraName.c_str()) + QStringLiteral(" - ") + QString::fromUtf8(rule.ruleName.c_str())
        + QStringLiteral(" - ") + QDateTime::fromSecsSinceEpoch(rule.beginTime).toString(Qt::ISODate)
        + QStringLiteral(" - ") + QDateTime::fromSecsSinceEpoch(rule.endTime).toString(Qt::ISODate));
    return true;
}

void VedioChartWidget::PrepareCurve(
    std::int64_t begin, std::int64_t end, int count, const publicchartwork::SeriesTimeRange& range)
{
    VedioSequenceChart* curve = chart();
    curve->startUpdateTimer(500);
    curve->setTimeAxis(std::vector<double>(static_cast<std::size_t>(count), 0.0));
    // The span is in seconds and at least 1: begin 100 and end 160 give 60, while equal or
    // reversed times give 1.
    curve->setTimeSpan(begin < end ? static_cast<int>(end - begin) : 1);
    curve->setSeriesVisible(true, m_curveKey);
    curve->setSeriesColor(kCurveColor, m_curveKey);
    curve->setSeriesTimeRange(m_curveKey, range);
}

// Takes the first item with capability 1 from each record. Items with capabilities 2, 1, 1 and
// values 30.0, 36.5, 40.0 yield 36.5. A record without such an item still adds its time with no
// value, and of two records with the same time the later one wins.
void VedioChartWidget::AddHistoryTempData(std::int64_t, const std::vector<RealtimeRuleTemp>& records)
{
    std::map<std::int64_t, std::map<std::string, double>> data;
    for (const RealtimeRuleTemp& record : records) {
        std::map<std::string, double> values;
        for (const RealtimeTempItem& item : record.items) {
            if (item.capability == 1) {
                values[m_curveKey] = item.value;
                break;
            }
        }
        data[record.timeMs] = std::move(values);
    }
    chart()->appendData(data);
}

void VedioChartWidget::OnCloseClicked()
{
    KillPlayer();
    if (CTempDataManager* manager = CTempDataManager::Instance())
        manager->clearHistoricalTempListener();
    chart()->clear();
}

// Hands the window back before killing its process. Calling it again is harmless, since m_pid is
// then -1, which is why opening, closing, destruction and a failed launch can all use it.
void VedioChartWidget::KillPlayer()
{
    releaseWindow();
    if (m_pid > 0) {
        Base::ProcessUtil::KillProcessById(m_pid, 0, false);
        m_pid = -1;
    }
}

} // namespace clientframework
