/*
 * Turns the choices on the temperature search panel into history queries, draws the answers as
 * curves and exports the same kind of request to a CSV file. The combos, the checked rules of the
 * shared tree model and the calendar inputs become one list of conditions; CTempDataManager is
 * asked for each condition behind a waiting display, and the results are drawn afterwards. A
 * search handed over by another view is stored, mirrored in the controls and run once in place of
 * the panel's own choices. The export builds its request afresh from the controls, so it follows
 * what is checked at that moment and not the curves on the chart.
 */
#include "src/Calvia/FW/temperature/data/TempSearchWidget.h"

#include <algorithm>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QUuid>
#include <QtWidgets/QPushButton>

#include "Common/Protocol/Contract/ExportFolder.h"
#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Base/CodePage.h"
#include "platform/Base/Error.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/File.h"
#include "platform/Glimmet/WaitWatcher.h"
#include "platform/Harrowin/UserDataPath.h"
#include "platform/Pemrose/Pemrose.h"
#include "src/Calvia/FW/mainview/ExportDataDialog.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"
#include "src/Calvia/FW/temperature/data/DevRulerTreeModel.h"
#include "src/Calvia/FW/temperature/data/MainViewMuiltToTempSearchWidget.h"
#include "src/Calvia/FW/temperature/data/SequenceChart.h"
#include "src/Calvia/FW/temperature/data/TempDataManager.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/SourceDataModel.h"
#include "src/Calvia/FW/temperature/data/ui_TempSearchWidget.h"

namespace clientframework {

const char* const TempSearchWidget::kStyleFolder = ":/Orvo7731/Qss/Qss/TempSearchWidget/";
// Showing and hiding the export overlay must name the same host, so both calls take it from here.
const char* const TempSearchWidget::kOverlayHost = "MaintanceAndManagement";

namespace {

const char* const kLoading = ":/Orvo7731/Dialog/Images/Public/Control/Dialog/Loading.gif";
// Indexed by measure kind minus one, so the order must follow the kinds: max, min, average, point.
// The macro only marks the keys for translation; tr() looks them up when a label is built.
const char* const kMeasureKeys[] = { QT_TRANSLATE_NOOP("clientframework::TempSearchWidget", "TheHighTemperatureuIEkCsoA"),
    QT_TRANSLATE_NOOP("clientframework::TempSearchWidget", "TheLowTemperatureDHmGCtpx"),
    QT_TRANSLATE_NOOP("clientframework::TempSearchWidget", "TheAverageTemperatureLrWRIyq"),
    QT_TRANSLATE_NOOP("clientframework::TempSearchWidget", "TemperatureMeasuringPointsDJzIuymu") };

// The combo items' keys, in item order.
const char* const kCompareKeys[] = { QT_TRANSLATE_NOOP("clientframework::TempSearchWidget", "TheRules"),
    QT_TRANSLATE_NOOP("clientframework::TempSearchWidget", "Time") };
// Each item's position is also its data, so the order must match the kInterval values. The
// constructor relies on this when it selects the day item by index.
const char* const kIntervalKeys[] = { QT_TRANSLATE_NOOP("clientframework::TempSearchWidget", "FifthReportName"),
    QT_TRANSLATE_NOOP("clientframework::TempSearchWidget", "TimeReportMsg"),
    QT_TRANSLATE_NOOP("clientframework::TempSearchWidget", "DailyReport"),
    QT_TRANSLATE_NOOP("clientframework::TempSearchWidget", "WeeklyReport"),
    QT_TRANSLATE_NOOP("clientframework::TempSearchWidget", "MonthlyReport"),
    QT_TRANSLATE_NOOP("clientframework::TempSearchWidget", "AnnualReport") };

// A single arg() call fills both %1 markers, so the normal and the hover picture come from the
// same name.
QString shrinkStyle(bool collapsed)
{
    const QString name = collapsed ? QStringLiteral("SepShow") : QStringLiteral("SepHide");
    return QStringLiteral("QPushButton{ border-image: url(:/Orvo7731/Split/Images/Public/Control/Split/%1_nor.svg); }"
                          "QPushButton:hover{ border-image: url(:/Orvo7731/Split/Images/Public/Control/Split/"
                          "%1_hov.svg); }")
        .arg(name);
}

// Flags are only added here, so calling it once for each checked item of a rule gathers all its
// measures in one condition. An unknown kind changes nothing.
void setFlag(SearchRuleCondition& rule, int kind)
{
    switch (kind) {
    case DevRulerTreeModel::kMeasureMax:
        rule.isMax = true;
        break;
    case DevRulerTreeModel::kMeasureMin:
        rule.isMin = true;
        break;
    case DevRulerTreeModel::kMeasureAvg:
        rule.isAvg = true;
        break;
    case DevRulerTreeModel::kMeasurePoint:
        rule.isPoint = true;
        break;
    default:
        break;
    }
}

// A type outside minute to year is treated as a day. Minute and hour searches keep the chosen time
// of day; longer ones start from midnight of the chosen date, so a time left in the input does not
// shift the period.
std::pair<std::int64_t, std::int64_t> periodOfEdit(const QDateTimeEdit* edit, int type)
{
    if (type < kIntervalMinute || type > kIntervalYear)
        type = kIntervalDay;
    const QDateTime chosen = type <= kIntervalHour ? edit->dateTime() : QDateTime(edit->date(), QTime(0, 0));
    return searchPeriodOf(type, chosen);
}

} // namespace

// The combos are filled and preset before their signals are connected, so no slot runs on a
// half-built panel. The fields those slots would keep up to date are therefore set by hand here.
TempSearchWidget::TempSearchWidget(QWidget* parent)
    : QWidget(parent)
    , m_pUi(std::make_unique<Ui::TempSearchWidget>())
{
    setStyleSheet(Glimmet::CFile::ReadAll(QStringList { QStringLiteral("TempSearchWidget.qss") },
        QString::fromLatin1(kStyleFolder)));
    m_pUi->setupUi(this);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TempSearchWidget"));

    m_pUi->m_pFilterTabWidget->tabBar()->hide();

    using namespace publicchartwork;
    // The three arrays run in parallel: colour, swatch and text with the same index form one
    // legend slot. A change of order in one must be made in the others.
    const int colours[6] = { kCurveLightBlue, kCurveDarkBlue, kCurvePink, kCurveRed, kCurveOrange, kCurveYellow };
    QLabel* swatches[6] = { m_pUi->m_pLightBlueLabel, m_pUi->m_pDarkBlueLabel, m_pUi->m_pPinkLabel,
        m_pUi->m_pRedLabel, m_pUi->m_pOrangeLabel, m_pUi->m_pYellowLabel };
    QLabel* texts[6] = { m_pUi->m_pLightBlueLegendLabel, m_pUi->m_pDarkBlueLegendLabel, m_pUi->m_pPinkLegendLabel,
        m_pUi->m_pRedLegendLabel, m_pUi->m_pOrangeLegendLabel, m_pUi->m_pYellowLegendLabel };
    for (int i = 0; i < 6; ++i) {
        m_slots[static_cast<std::size_t>(i)] = { colours[i], false, swatches[i], texts[i] };
        // Padding keeps leading zeros, which the style sheet needs for a six-digit colour:
        // 0x00FF7F gives "ff7f", then "FF7F", then "00FF7F".
        const QString hex = QString::number(colours[i], 16).toUpper().rightJustified(6, QLatin1Char('0'));
        swatches[i]->setStyleSheet(QStringLiteral("QLabel\n{\n    background-color:  #%1;\n}").arg(hex));
        swatches[i]->hide();
        texts[i]->hide();
    }

    // The item data is 1 for comparing by rule and 2 for comparing by time; the other methods read
    // this value, not the index.
    for (int i = 0; i < 2; ++i)
        m_pUi->m_pContrastComboBox->addItem(tr(kCompareKeys[i]), i + 1);
    m_pUi->m_pContrastComboBox->setCurrentIndex(0);
    for (int i = 0; i < 6; ++i)
        m_pUi->m_pTimeIntervalComboBox->addItem(tr(kIntervalKeys[i]), i);
    m_pUi->m_pTimeIntervalComboBox->setCurrentIndex(kIntervalDay);
    retranslate();
    m_iCurrentInterval = kIntervalDay;
    m_pUi->m_pExportButton->setEnabled(false);
    m_pUi->m_pExportRawButton->setEnabled(false);
    m_pUi->widgetGap->hide();

    // The button belongs to no layout, because it sits on the edge of the filter panel, so
    // placeShrinkButton() has to position it by hand.
    m_pShrinkButton = new QPushButton(this);
    m_pShrinkButton->setObjectName(QStringLiteral("m_pShrinkButton"));
    m_pShrinkButton->setFixedSize(9, 60);
    m_pShrinkButton->setSizeIncrement(8, 39);
    m_pShrinkButton->setCursor(Qt::PointingHandCursor);
    m_pShrinkButton->setFlat(false);
    m_pShrinkButton->setStyleSheet(shrinkStyle(false));
    placeShrinkButton();

    // The model is a shared instance: the rules checked in this view are read back from it when a
    // search or an export is built.
    DevRulerTreeModel* tree = DevRulerTreeModel::Instance();
    tree->setCompareByRule(1);
    tree->loadRulerTree();
    m_pTreeView = m_pUi->m_pDeviceRulerTreeView;
    m_pTreeView->setModel(tree);
    m_pTreeView->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_pTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTreeView->setHeaderHidden(true);
    m_pUi->m_pTreeSearchEdit->SetView(m_pTreeView);
    m_pUi->m_pTimeEdit->show();
    m_pUi->m_pTimeEdit2->hide();

    connect(m_pShrinkButton, &QPushButton::clicked, this, &TempSearchWidget::OnShrinkBtnClicked);
    connect(m_pUi->m_pContrastComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &TempSearchWidget::OnContrastValueChanged);
    connect(m_pUi->m_pTimeIntervalComboBox, &QComboBox::currentTextChanged, this,
        &TempSearchWidget::onChangeTimeInterval);
    connect(m_pUi->m_pSearchButton, &QPushButton::clicked, this, &TempSearchWidget::OnSearchBtnClicked);
    connect(m_pUi->m_pExportButton, &QPushButton::clicked, this, &TempSearchWidget::OnExport);
    connect(m_pUi->m_pExportRawButton, &QPushButton::clicked, this, &TempSearchWidget::OnExportOriginalData);
    // Without the relay the panel still works from its own search button; only searches sent by
    // the other view do not arrive.
    if (MainViewMuiltToTempSearchWidget* relay = MainViewMuiltToTempSearchWidget::Instance())
        connect(relay, &MainViewMuiltToTempSearchWidget::signalSearchTempHistory, this,
            &TempSearchWidget::onSearchTempHistory);
    // The search task emits this signal while it runs. With the widget as context, an emission
    // from another thread is queued to the GUI thread, where a notice may be shown.
    connect(this, &TempSearchWidget::signalSerachFail, this, [this](const QString& text) { notice(text); });

    applyPermission();
    CSwitchUserMgr::Instance()->RegisterObserver(this);
    connect(this, &TempSearchWidget::signalUpdateFramePermession, this, &TempSearchWidget::onUpdateFramePermession);
}

TempSearchWidget::~TempSearchWidget()
{
    // Unregistering comes before the members are destroyed, so that a user change does not reach a
    // widget that is being torn down.
    CSwitchUserMgr::Instance()->SyncUnregisterObserver(this);
}

// Used at construction and again on a language change. There it runs after retranslateUi(), so
// where both set a text, the one given here stands.
void TempSearchWidget::retranslate()
{
    const auto setLabel = [](QLabel* label, const QString& text) {
        label->setText(text);
        label->setToolTip(text);
    };
    setLabel(m_pUi->m_pContrastLabel, tr("ComparingVariableLzPdZYnwYY"));
    setLabel(m_pUi->m_pMonitoryPointLabel, tr("MonitoryPoint"));
    setLabel(m_pUi->m_pTimeIntervalLabel, tr("QueryIntervalfuXZEHerwi"));
    setLabel(m_pUi->m_pTempTimeLabel, tr("TemperatureMeasuringWTQaPxGB"));
    m_pUi->m_pSearchButton->setText(tr("Search"));
    m_pUi->m_pSearchButton->setToolTip(tr("Search"));
    // Only the texts change: the chosen items and their data stay.
    for (int i = 0; i < m_pUi->m_pContrastComboBox->count() && i < 2; ++i)
        m_pUi->m_pContrastComboBox->setItemText(i, tr(kCompareKeys[i]));
    for (int i = 0; i < m_pUi->m_pTimeIntervalComboBox->count() && i < 6; ++i)
        m_pUi->m_pTimeIntervalComboBox->setItemText(i, tr(kIntervalKeys[i]));
}

void TempSearchWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_pUi->retranslateUi(this);
        retranslate();
    }
    QWidget::changeEvent(event);
}

SequenceChart* TempSearchWidget::chart() const
{
    return m_pUi->m_pSeqChart;
}

// No widget is touched here. The signal carries the change to the slot, so a notification from
// another thread is handled on the GUI thread.
void TempSearchWidget::onNotify(const CSwitchUserMgrObserver::Param& param)
{
    if (param.kind == CSwitchUserMgrObserver::kUpdateFrame)
        emit signalUpdateFramePermession();
}

// A missing permission manager counts as a refusal. When the permission comes back, only the
// search panel is enabled again; the export buttons stay off until a new search has succeeded.
void TempSearchWidget::applyPermission()
{
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    const bool granted = permissions
        && permissions->verityFunPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncHistoryTempSearch, this, Dorvane::kShowNoPrivilegeNone);
    m_pUi->m_pTempSeachInfo->setEnabled(granted);
    // The export buttons follow the permission with the search panel: a
    // user without it must not export what an earlier user found.
    if (!granted) {
        m_pUi->m_pExportButton->setEnabled(false);
        m_pUi->m_pExportRawButton->setEnabled(false);
    }
}

void TempSearchWidget::onUpdateFramePermession()
{
    applyPermission();
}

// Expanded, the button covers the right edge of the filter panel; collapsed, it moves to the left
// edge of the widget. With a panel 300 wide, a widget 600 high and the 9 by 60 button, it goes to
// x = 291, y = 270. Raising it keeps it above the panel it overlaps.
void TempSearchWidget::placeShrinkButton()
{
    const QRect r = rect();
    const int x = m_bCollapsed ? r.left() : r.left() + m_pUi->m_pFilterTabWidget->width() - m_pShrinkButton->width();
    const int y = r.top() + r.height() / 2 - m_pShrinkButton->height() / 2;
    m_pShrinkButton->move(x, y);
    m_pShrinkButton->show();
    m_pShrinkButton->raise();
}

// The gap widget is visible exactly while the filter panel is hidden. The button is placed last,
// because its position depends on the new state.
void TempSearchWidget::OnShrinkBtnClicked()
{
    m_bCollapsed = !m_bCollapsed;
    m_pUi->m_pFilterTabWidget->setVisible(!m_bCollapsed);
    m_pUi->widgetGap->setVisible(m_bCollapsed);
    m_pShrinkButton->setStyleSheet(shrinkStyle(m_bCollapsed));
    placeShrinkButton();
}

// The second calendar input only matters when two periods are compared, so it is hidden while
// rules are compared.
void TempSearchWidget::OnContrastValueChanged()
{
    const int type = m_pUi->m_pContrastComboBox->currentData().toInt();
    DevRulerTreeModel::Instance()->setCompareByRule(type == 1 ? 1 : 0);
    m_pUi->m_pTimeEdit2->setVisible(type != 1);
}

void TempSearchWidget::OnCheckedDeviceRuler(QStandardItem*) { }

// The text passed in depends on the language, so the interval is read from the item data instead.
// Both inputs need the old and the new type, which is why the stored interval is updated last.
void TempSearchWidget::onChangeTimeInterval(QString)
{
    const int type = m_pUi->m_pTimeIntervalComboBox->currentData().toInt();
    m_pUi->m_pTimeEdit->setWidgetType(m_iCurrentInterval, type);
    m_pUi->m_pTimeEdit2->setWidgetType(m_iCurrentInterval, type);
    m_iCurrentInterval = type;
}

// Items checked for the same camera and rule are merged into one condition with several measure
// flags. When comparing by time, each rule gives two neighbouring entries, the first period at an
// even index and the second at the odd index after it; the drawing code depends on that order.
// With max and min of one rule checked, the result is two entries, both carrying both flags.
SearchConditions TempSearchWidget::buildSearchConditions() const
{
    SearchConditions out;
    const int compare = m_pUi->m_pContrastComboBox->currentData().toInt();
    const int interval = m_pUi->m_pTimeIntervalComboBox->currentData().toInt();
    const std::vector<CheckedRuleItem> checked = DevRulerTreeModel::Instance()->getCheckedRules();
    const auto first = periodOfEdit(m_pUi->m_pTimeEdit, interval);
    const auto second = periodOfEdit(m_pUi->m_pTimeEdit2, interval);
    // Two equal periods would give the same curve twice, so they are handled as a comparison by
    // rule with one entry per rule.
    const bool byRule = compare == 1 || first == second;
    out.compareType = byRule ? SearchConditions::kCompareByRule : SearchConditions::kCompareByTime;
    for (const CheckedRuleItem& item : checked) {
        const std::string guid = item.cameraGuid.toStdString();
        const std::string rule = item.ruleName.toStdString();
        int found = -1;
        // Going backwards finds the second-period entry of a pair first, so its partner is the
        // entry just before. For the first rule the hit is index 1, and the flag is then set at 1
        // and 0.
        for (int j = static_cast<int>(out.rules.size()) - 1; j >= 0; --j) {
            const SearchRuleCondition& c = out.rules[static_cast<std::size_t>(j)];
            if (c.cameraGuid == guid && c.ruleName == rule) {
                found = j;
                break;
            }
        }
        if (found >= 0) {
            setFlag(out.rules[static_cast<std::size_t>(found)], item.measureKind);
            if (!byRule && found >= 1)
                setFlag(out.rules[static_cast<std::size_t>(found - 1)], item.measureKind);
            continue;
        }
        SearchRuleCondition entry;
        entry.cameraGuid = guid;
        entry.cameraName = item.cameraName.toStdString();
        entry.ruleName = rule;
        setFlag(entry, item.measureKind);
        entry.intervalType = interval;
        entry.beginTime = first.first;
        entry.endTime = first.second;
        out.rules.push_back(entry);
        if (!byRule) {
            entry.beginTime = second.first;
            entry.endTime = second.second;
            out.rules.push_back(entry);
        }
    }
    return out;
}

// Builds the chart's time points in seconds, at a spacing that grows with the interval type. No
// conditions or an unlisted interval give an empty axis.
std::vector<double> TempSearchWidget::timeAxisOf(const SearchConditions& conditions)
{
    std::vector<double> axis;
    if (conditions.rules.empty())
        return axis;
    const SearchRuleCondition* base = &conditions.rules[0];
    if (conditions.compareType == SearchConditions::kCompareByTime && conditions.rules.size() > 1) {
        const SearchRuleCondition& a = conditions.rules[0];
        const SearchRuleCondition& b = conditions.rules[1];
        // The longer period sets the axis, and the second one on a tie. OnSearchBtnClicked() moves
        // the other period's samples onto it by the same comparison, so the two must be changed
        // together.
        base = a.endTime - a.beginTime > b.endTime - b.beginTime ? &a : &b;
    }
    std::int64_t step = 0;
    switch (base->intervalType) {
    case kIntervalMinute:
    case kIntervalHour:
        step = 1;
        break;
    case kIntervalDay:
        step = 60;
        break;
    case kIntervalWeek:
        step = 3600;
        break;
    case kIntervalMonth:
        step = 86400;
        break;
    case kIntervalYear:
        // A step of the year axis is a fixed 30 days (30 * 86400 seconds), not a calendar month.
        step = 2592000;
        break;
    default:
        return axis;
    }
    // Division drops any incomplete step. From 600 to 659 with a step of 1, the count is 59 and
    // the loop gives 600 to 658; the closing point below is 660, one second past the end. A period
    // shorter than one step leaves only that closing point.
    const std::int64_t count = (base->endTime - base->beginTime) / step;
    for (std::int64_t i = 0; i < count; ++i)
        axis.push_back(static_cast<double>(base->beginTime + i * step));
    if (axis.empty() || axis.back() < static_cast<double>(base->endTime))
        axis.push_back(static_cast<double>(base->endTime + 1));
    return axis;
}

// Run before each search draws, because slots are handed out only while unused and would otherwise
// stay taken by the previous curves.
void TempSearchWidget::freeLegendSlots()
{
    for (LegendSlot& slot : m_slots) {
        slot.used = false;
        slot.swatch->hide();
        slot.text->hide();
    }
}

// The first free slot is taken, or, with a preferred colour, the free slot of just that colour; 0
// means no preference. The result is 0 when no slot fits, as for a seventh curve, which then has
// no legend entry.
int TempSearchWidget::takeLegendSlot(const QString& label, int preferredColor)
{
    for (LegendSlot& slot : m_slots) {
        if (slot.used || (preferredColor != 0 && slot.color != preferredColor))
            continue;
        slot.swatch->show();
        slot.text->setText(label);
        slot.text->setToolTip(label);
        slot.text->show();
        slot.used = true;
        return slot.color;
    }
    return 0;
}

// Without an information manager the text is dropped silently; callers do not learn of it.
void TempSearchWidget::notice(const QString& text)
{
    if (Dorvane::CInformationMgr* notices = Dorvane::CInformationMgr::Instance())
        notices->ShowInformationAtScreenRightBottom(text, this, false, false, false, false);
}

// Callers capture their local variables by reference and read the results right after the call, so
// this must not return before the task has finished. A runner that has been set takes the place of
// the waiting display and has to keep the same rule.
void TempSearchWidget::runWaiting(const std::function<void()>& task)
{
    if (m_waitRunner) {
        m_waitRunner(this, task);
        return;
    }
    Glimmet::CWaitWatcher::Run(this, QString::fromLatin1(kLoading), QObject::tr("Processing"), [&task] { task(); });
}

// Clears the chart and legend, picks the request, fetches all results while waiting, and only then
// draws. The export buttons go off first, so a search that finds nothing leaves them disabled.
void TempSearchWidget::OnSearchBtnClicked()
{
    m_pUi->m_pExportButton->setEnabled(false);
    m_pUi->m_pExportRawButton->setEnabled(false);
    SequenceChart* seq = chart();
    seq->resetData();
    seq->updateFullRange();
    freeLegendSlots();

    // A stored request serves for one search only. The flag is cleared on each way out, so the
    // next click reads the controls again.
    const SearchConditions request = m_bUseStored ? m_stored : buildSearchConditions();
    if (request.rules.empty()) {
        notice(tr("PleaseSelectARule"));
        m_bUseStored = false;
        return;
    }
    seq->showControlBar();
    seq->setTimeAxis(timeAxisOf(request));

    // Both vectors get their full size before the task starts, so result i always belongs to rule
    // i, even when queries in between fail.
    std::vector<SearchHistoricalTempData> results(request.rules.size());
    std::vector<char> found(request.rules.size(), 1);
    runWaiting([this, &request, &results, &found] {
        CTempDataManager* manager = CTempDataManager::Instance();
        for (std::size_t i = 0; i < request.rules.size(); ++i) {
            const SearchRuleCondition& rule = request.rules[i];
            if (manager && manager->getHistoricalTempData(results[i], rule))
                continue;
            // The flag tells a failed query from one that succeeded without samples. Only the
            // failure brings a notice; the empty success still counts as found, though it draws no
            // curve.
            found[i] = 0;
            // A failed search leaves no partial samples behind.
            results[i] = SearchHistoricalTempData();
            const QString begin = QDateTime::fromSecsSinceEpoch(rule.beginTime).toString(Qt::ISODate);
            const QString end = QDateTime::fromSecsSinceEpoch(rule.endTime).toString(Qt::ISODate);
            emit signalSerachFail(tr("NoDataFoundthDqgAmg") + QStringLiteral(": ")
                + QString::fromUtf8(rule.cameraName.c_str()) + QStringLiteral(" - ")
                + QString::fromUtf8(rule.ruleName.c_str()) + QStringLiteral(" - ") + begin + QStringLiteral(" - ")
                + end);
        }
    });

    bool anyFound = false;
    for (std::size_t i = 0; i < request.rules.size(); ++i) {
        if (!found[i])
            continue;
        anyFound = true;
        SearchHistoricalTempData& result = results[i];
        if (result.times.empty())
            continue;
        const SearchRuleCondition& rule = request.rules[i];
        // To lie over each other, the shorter period's samples move to the longer one's place; on
        // equal lengths the first period moves. If the periods begin at 1000 and 5000 and are
        // equally long, the shift is 4000 and is added to the even entries. Were the first longer,
        // 4000 would be taken from the odd ones. The first pair serves for all, since every pair
        // built from the panel has the same two periods.
        if (request.compareType == SearchConditions::kCompareByTime && request.rules.size() > 1) {
            const std::int32_t d0 = static_cast<std::int32_t>(request.rules[0].endTime - request.rules[0].beginTime);
            const std::int32_t d1 = static_cast<std::int32_t>(request.rules[1].endTime - request.rules[1].beginTime);
            const std::int32_t shift
                = static_cast<std::int32_t>(request.rules[1].beginTime - request.rules[0].beginTime);
            if (i % 2 == 0 && d0 <= d1)
                for (double& t : result.times)
                    t += shift;
            else if (i % 2 == 1 && d0 > d1)
                for (double& t : result.times)
                    t -= shift;
        }
        // The begin time belongs in the key because, in a comparison by time, both curves have the
        // same camera and rule and would otherwise replace each other.
        const std::string base = rule.cameraGuid + "-" + rule.ruleName + "-" + std::to_string(rule.beginTime);
        struct Wanted {
            bool wanted;
            const std::vector<double>* values;
            const char* suffix;
            int kind;
        };
        // Point readings are taken from the maximum samples, so they are drawn from that list and
        // under its suffix; only the label differs.
        const Wanted measures[] = {
            { rule.isAvg, &result.avgTemps, "-3Avg", DevRulerTreeModel::kMeasureAvg },
            { rule.isMin, &result.minTemps, "-2Min", DevRulerTreeModel::kMeasureMin },
            { rule.isMax, &result.maxTemps, "-1Max", DevRulerTreeModel::kMeasureMax },
            { rule.isPoint, &result.maxTemps, "-1Max", DevRulerTreeModel::kMeasurePoint },
        };
        for (const Wanted& m : measures) {
            if (!m.wanted || m.values->empty())
                continue;
            const QString label = QString::fromUtf8(rule.ruleName.c_str()) + tr(kMeasureKeys[m.kind - 1]);
            // A colour given in the condition asks for that legend slot, so a request from another
            // view can choose its curve colours; 0 takes the next free one.
            const int colour = takeLegendSlot(label, rule.color);
            const std::string key = base + m.suffix;
            seq->setSeriesData(key, colour, result.times, *m.values);
            seq->setSeriesVisible(true, key);
            // The range holds the rule's real period, even where the samples were shifted for the
            // comparison.
            publicchartwork::SeriesTimeRange range;
            range.begin = static_cast<double>(rule.beginTime);
            range.end = static_cast<double>(rule.endTime);
            range.title = rule.cameraName;
            range.label = label.toStdString();
            seq->setSeriesTimeRange(key, range);
        }
    }
    // The panel is checked again because the permission may have been withdrawn while the search
    // was waiting; the results alone must not turn the export back on.
    if (anyFound && m_pUi->m_pTempSeachInfo->isEnabled()) {
        m_pUi->m_pExportButton->setEnabled(true);
        m_pUi->m_pExportRawButton->setEnabled(true);
    }
    seq->refresh();
    m_bUseStored = false;
    Dorvane::CLocalLogManager::Instance().writeOtherLog(kSearchLogType);
}

// Shows another view's request in the controls and then searches with the stored copy. The copy is
// needed because the controls cannot express all of it: for a comparison by time the tree is left
// unchecked, and a request built from it would be empty.
void TempSearchWidget::onSearchTempHistory(clientframework::SearchConditions conditions)
{
    if (conditions.rules.empty())
        return;
    // Unlike applyPermission(), this check tells the user about a missing privilege, since the
    // search was asked for by hand elsewhere. It comes before any control is changed.
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    if (!permissions
        || !permissions->verityFunPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncHistoryTempSearch, this, Dorvane::kShowNoPrivilegeNotice))
        return;
    const SearchRuleCondition& first = conditions.rules[0];
    // findData() gives -1 for a value the combo does not have; the current choice then stays.
    const int compareIndex = m_pUi->m_pContrastComboBox->findData(conditions.compareType);
    if (compareIndex >= 0)
        m_pUi->m_pContrastComboBox->setCurrentIndex(compareIndex);
    const int intervalIndex = m_pUi->m_pTimeIntervalComboBox->findData(first.intervalType);
    if (intervalIndex >= 0) {
        // The combo's own signal switches the calendar inputs.
        m_pUi->m_pTimeIntervalComboBox->setCurrentIndex(intervalIndex);
        m_iCurrentInterval = intervalIndex;
    }
    DevRulerTreeModel* tree = DevRulerTreeModel::Instance();
    if (conditions.compareType == SearchConditions::kCompareByTime) {
        tree->setCompareByRule(0);
        tree->uncheckAllRules();
    } else {
        tree->setCompareByRule(1);
        std::vector<CheckedRuleItem> items;
        for (const SearchRuleCondition& rule : conditions.rules) {
            // The order must follow the measure kinds 1 to 4. A rule with max and average set
            // gives two items, of kinds 1 and 3, which is how the tree stores its check marks.
            const bool flags[4] = { rule.isMax, rule.isMin, rule.isAvg, rule.isPoint };
            for (int kind = 1; kind <= 4; ++kind) {
                if (!flags[kind - 1])
                    continue;
                CheckedRuleItem item;
                item.cameraGuid = QString::fromStdString(rule.cameraGuid);
                item.ruleName = QString::fromUtf8(rule.ruleName.c_str());
                item.measureKind = kind;
                items.push_back(item);
            }
        }
        tree->setCheckedRules(items);
    }
    m_pTreeView->expandAll();
    if (first.intervalType >= kIntervalDay && first.intervalType <= kIntervalYear) {
        m_pUi->m_pTimeEdit->setWidgetType(first.intervalType, first.intervalType);
        m_pUi->m_pTimeEdit2->setWidgetType(first.intervalType, first.intervalType);
    }
    // Going through the text form cuts off the time of day, so the input receives just the local
    // date on which the first period begins.
    const QString day = QDateTime::fromSecsSinceEpoch(first.beginTime).toString(QStringLiteral("yyyy.MM.dd"));
    m_pUi->m_pTimeEdit->setDate(QDate::fromString(day, QStringLiteral("yyyy.MM.dd")));
    // Both must be set before the search is started, as it reads them at once.
    m_stored = conditions;
    m_bUseStored = true;
    OnSearchBtnClicked();
}

void TempSearchWidget::OnExport()
{
    m_bExportRaw = false;
    showExportDialog();
}

// The choice is remembered until the dialog delivers a path. A path that is refused leaves it set,
// so a second try in the same dialog still exports raw data.
void TempSearchWidget::OnExportOriginalData()
{
    m_bExportRaw = true;
    showExportDialog();
}

// The dialog is made once and reused, so its signals are connected once and one save does not run
// the export twice. The old path is cleared on each opening.
void TempSearchWidget::showExportDialog()
{
    if (!m_pExportDialog) {
        m_pExportDialog = new CExportDataDialog(this);
        connect(m_pExportDialog, &CExportDataDialog::signalSaveData, this, &TempSearchWidget::onExportData);
        connect(m_pExportDialog, &CExportDataDialog::signalClosed, this, [] {
            CMainWindowManager::Instance()->hideOverlayFrame(QString::fromLatin1(kOverlayHost), QString());
        });
    }
    m_pExportDialog->clearFilePath();
    CMainWindowManager::Instance()->showOverlayFrame(
        tr("Export"), m_pExportDialog, QString::fromLatin1(kOverlayHost), m_pExportDialog->width(), QString());
}

// Translates the column names in heading lines and copies the other lines byte for byte. The three
// bytes put in front mark the file as UTF-8, which spreadsheet programs need to show non-ASCII
// names correctly.
QByteArray TempSearchWidget::readableExport(const QByteArray& written)
{
    // The service heads each rule's rows with its fixed English names.
    static const QByteArray kFixedColumns("Camera,Rule,Time");
    const std::pair<const char*, QString> names[]
        = { { "Camera", tr("Camera") }, { "Rule", tr("Rule") }, { "Time", tr("Time") }, { "Max", tr("Max") },
              { "Min", tr("Min") }, { "Avg", tr("Avg") }, { "Point", tr("Point") } };
    QByteArray out("\xEF\xBB\xBF");
    out.reserve(written.size() + 3);
    int at = 0;
    while (at < written.size()) {
        // The line includes its newline; a last line without one runs to the end of the data, so
        // nothing is lost.
        int end = written.indexOf('\n', at);
        end = end < 0 ? written.size() : end + 1;
        const QByteArray line = written.mid(at, end - at);
        at = end;
        if (!line.startsWith(kFixedColumns)) {
            out += line;
            continue;
        }
        // The line ending is taken off before splitting and put back afterwards. Otherwise the
        // last cell would be "Max\r\n" and match no name.
        const QByteArray ending = line.endsWith("\r\n") ? QByteArray("\r\n")
            : line.endsWith('\n')                       ? QByteArray("\n")
                                                        : QByteArray();
        QList<QByteArray> cells = line.left(line.size() - ending.size()).split(',');
        for (QByteArray& cell : cells)
            for (const auto& name : names)
                if (cell == name.first) {
                    cell = name.second.toUtf8();
                    break;
                }
        out += cells.join(',') + ending;
    }
    return out;
}

// "Dev" and "Cam" give "Dev - Cam". Equal names are written once, and if one is empty the other
// stands alone, without a separator.
std::string TempSearchWidget::exportCameraName(const std::string& deviceName, const std::string& cameraName)
{
    if (deviceName.empty() || deviceName == cameraName)
        return cameraName;
    if (cameraName.empty())
        return deviceName;
    return deviceName + " - " + cameraName;
}

// Callers append the file name directly, so the path has to end with a separator. The service
// folder comes in the local code page and is converted before it becomes a QString.
QString TempSearchWidget::exportFolder() const
{
    if (!m_exportFolder.isEmpty())
        return QDir(m_exportFolder).absolutePath() + QLatin1Char('/');
    const std::string folder = protocol::contract::ServiceExportFolder(
        harrowin::CUserDataPath::Instance().rootPath(), PemroseSpace::Pemrose::getBackgroundExeName());
    return QString::fromStdString(Base::LocalToUTF8(folder));
}

// Checks the path, builds the request, has the service write all rules into one temporary file,
// then translates that file into the chosen one. The temporary file is removed and the overlay
// closed whether or not this worked.
void TempSearchWidget::onExportData(QString& qstrFilePath)
{
    if (qstrFilePath.isEmpty()) {
        notice(tr("FilePathCannotBeEmpty"));
        return;
    }
    {
        // Only a test that the path can be written: the chosen file is
        // replaced by a complete export alone, never emptied beforehand.
        QFile probe(qstrFilePath);
        // Append mode is what protects an existing file here: WriteOnly alone would truncate it on
        // opening.
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            notice(tr("OpeningFileFailed"));
            return;
        }
        probe.close();
    }

    SearchConditions request = buildSearchConditions();
    if (m_bExportRaw) {
        // Only the interval changes to raw; each rule keeps the period worked out from the panel's
        // interval.
        for (SearchRuleCondition& rule : request.rules)
            rule.intervalType = kIntervalRaw;
        m_bExportRaw = false;
    }
    if (request.rules.empty()) {
        notice(tr("PleaseSelectARule"));
        return;
    }
    for (SearchRuleCondition& rule : request.rules) {
        const QString device = DevRulerTreeModel::Instance()->deviceNameOf(QString::fromStdString(rule.cameraGuid));
        rule.cameraName = exportCameraName(device.toStdString(), rule.cameraName);
    }

    // The service writes only into its export folder: the rows of every
    // rule go to a fresh file there, named by a new GUID, which is copied to
    // the chosen path once all requests have answered. Files an earlier
    // failed export left there are removed first: fresh files never copied,
    // and the hidden part files of a write the service did not finish (it
    // writes through a part file and a rename, and was stopped in between).
    const QString folder = exportFolder();
    QDir dir(folder);
    // The hidden filter is needed for the second pattern, as names beginning with a dot count as
    // hidden on Unix systems.
    const QStringList leftOver { QStringLiteral("*.csv"), QStringLiteral(".*.csv.*.part") };
    for (const QString& stale : dir.entryList(leftOver, QDir::Files | QDir::Hidden))
        dir.remove(stale);
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".csv");
    // The service gets the bare name in the local code page, not a path; it places the file in its
    // own folder.
    const std::string bareName = Base::UTF8ToLocal(name.toStdString());

    bool ok = true;
    QString error;
    runWaiting([&request, &bareName, &ok, &error] {
        CTempDataManager* manager = CTempDataManager::Instance();
        for (const SearchRuleCondition& rule : request.rules) {
            // The row count alone cannot tell an empty history from a failure, so the error code
            // decides. It is cleared before each rule; otherwise a rule with no records that
            // follows a failed one would be judged by the old code.
            Base::Error::ClearLastError();
            const int rows = manager ? manager->exportHistoricalTempData(rule, bareName) : 0;
            if (rows > 0)
                continue;
            // A rule without records answers 0 rows with success.
            const Base::Error::ErrorCode last = Base::Error::GetLastError();
            if (manager && last.code == 0)
                continue;
            // The remaining rules are still asked after a failure, but the message shown is that
            // of the first one.
            if (ok)
                error = Dorvane::CErrorInfoMgr::Instance().GetErrorInfo();
            ok = false;
        }
    });

    const QString written = folder + name;
    if (ok) {
        QFile source(written);
        QSaveFile target(qstrFilePath);
        const bool read = source.open(QIODevice::ReadOnly);
        const QByteArray content = read ? readableExport(source.readAll()) : QByteArray();
        // The steps stop at the first failure. QSaveFile replaces the chosen file only on commit,
        // so a failed read or an incomplete write leaves its previous content in place.
        ok = read && target.open(QIODevice::WriteOnly) && target.write(content) == content.size() && target.commit();
        if (!ok && error.isEmpty())
            error = read ? target.errorString() : source.errorString();
    }
    QFile::remove(written);
    CMainWindowManager::Instance()->hideOverlayFrame(QString::fromLatin1(kOverlayHost), QString());
    if (!ok) {
        notice(error.isEmpty() ? tr("SaveFailed") : tr("SaveFailed") + QStringLiteral(": ") + error);
        return;
    }
    Dorvane::CLocalLogManager::Instance().writeOtherLog(kExportLogType);
    notice(tr("SaveSuccessful"));
}

} // namespace clientframework
