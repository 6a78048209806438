/*
 * Runs the alarm tab: a sorted and filtered list of alarms above a detail area with picture, text,
 * video and temperature chart. A row entering the proxy model updates the latest-alarm label and,
 * as the options and the row's own flags allow, selects the row, plays a sound and opens the
 * pop-up window. A selection hands the source index to the panes and starts a worker whose result
 * draws the chart later. Closing the tab leaves a status bar that can blink, expand and hide
 * itself, and widgetTopStatus being shown marks that state.
 */
#include "src/Calvia/FW/alarms/AlarmEvent.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QTextBlockFormat>
#include <QtGui/QTextCursor>
#include <QtWidgets/QHeaderView>

#include "platform/Glimmet/File.h"
#include "platform/Glimmet/HeaderView.h"
#include "platform/Glimmet/Menu.h"
#include "platform/Glimmet/MoreRightPixmapDelegate.h"
#include "platform/Glimmet/ScrollBar.h"
#include "platform/Glimmet/WarningDlg.h"
#include "platform/Harrowin/UserDataPath.h"
#include "src/Calvia/FW/alarms/AlarmCentrePictures.h"
#include "src/Calvia/FW/alarms/AlarmModel.h"
#include "src/Calvia/FW/alarms/AlarmPopupDlg.h"
#include "src/Calvia/FW/alarms/AlarmSortFilterModel.h"
#include "src/Calvia/FW/alarms/PublicLiveViewPlugin.h"
#include "src/Calvia/FW/alarms/ThreadReadTempDates.h"
#include "src/Calvia/FW/alarms/WarnStatusMgr.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"
#include "src/Calvia/FW/utilities/AlarmConfig.h"

#include "ui_AlarmEvent.h"

namespace clientframework {

namespace {

constexpr char kImages[] = ":/realTime/Images/RealTime/";
// One width per model column: the constructor reads this table up to CAlarmModel::kColumnCount, so
// a new column needs an entry here.
constexpr int kColumnWidths[] = {54, 60, 200, 150, 160, 350};
constexpr int kColumnSerial = 1;
constexpr int kColumnSource = 2;
constexpr int kColumnType = 3;
constexpr int kEventTypeNoChart = 3;
constexpr int kDetailLineHeight = 20;
constexpr int kDetailMaxWithChart = 75;
constexpr int kSearchMaxLength = 32;
constexpr int kSortUpdateMode = 2; // whole data, no update timer of its own
constexpr char kHeaderName[] = "AlarmCenter/CAlarmEvent/CAlarmEvent/pHeader";
constexpr char kAlarmWindName[] = "Alarm";
constexpr char kOpenBackground[] = "54, 57, 62";
constexpr char kClosedBackground[] = "25, 28, 31";

QIcon picture(const char* name)
{
    return QIcon(QString::fromLatin1(kImages) + QLatin1String(name));
}

QPixmap pixmap(const char* name)
{
    return QPixmap(QString::fromLatin1(kImages) + QLatin1String(name));
}

// The measured items the chart's curve labels name.
const char* const kChartItemKeys[] = {
    QT_TRANSLATE_NOOP("clientframework::CAlarmEvent", "TheHighTemperatureuIEkCsoA"),
    QT_TRANSLATE_NOOP("clientframework::CAlarmEvent", "TheLowTemperatureDHmGCtpx"),
    QT_TRANSLATE_NOOP("clientframework::CAlarmEvent", "TheAverageTemperatureLrWRIyq"),
    QT_TRANSLATE_NOOP("clientframework::CAlarmEvent", "TemperatureDifference00JE80UA"),
};

QString chartItemText(const char* key)
{
    // The table only marks the keys for translation extraction, and the key to translate comes in
    // as the argument. Q_UNUSED keeps the otherwise unread table from raising a warning.
    Q_UNUSED(kChartItemKeys);
    return QCoreApplication::translate("clientframework::CAlarmEvent", key);
}

// The alarm options live in the client database, which the start-up makes
// from the shipped template; a tab made where there is none (a main window
// laid out without the start-up) keeps the defaults and stores nothing.
bool optionsStored()
{
    // Asked again at each read and store, so the options take effect as soon as the database
    // exists.
    return QFileInfo::exists(
        QString::fromStdString(harrowin::CUserDataPath::Instance().componentPath() + "ClientFramework"));
}

CAlarmConfig::Flags readOptions()
{
    return optionsStored() ? CAlarmConfig::Instance()->getConfig() : CAlarmConfig::Flags();
}

void storeOptions(const CAlarmConfig::Flags& flags)
{
    if (optionsStored())
        CAlarmConfig::Instance()->setConfig(flags);
}

// The blink phase of the warning icon, shared by every tab of the process.
bool& warnPhase()
{
    static bool phase = false;
    return phase;
}

} // namespace

CAlarmEvent::CAlarmEvent(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), m_ui(new Ui::CAlarmEventClass),
      m_bCanPlaySound(std::make_shared<std::atomic<bool>>(true))
{
    // Before setupUi and the first picture: a ":/" path finds nothing until its resources are
    // registered.
    InitAlarmCentrePictures();
    m_ui->setupUi(this);
    m_ui->labelDetail->setVerticalScrollBar(new Glimmet::CScrollBar(Qt::Vertical, m_ui->labelDetail));

    m_pAlarmModel = new CAlarmModel(this);
    m_pAlarmProxyModel = new AlarmSortFilterModel(this);
    // A change in an alarm already listed does not by itself sort or filter the list again, so
    // rows do not move under the operator.
    m_pAlarmProxyModel->setDynamicSortFilter(false);
    m_pAlarmProxyModel->setSourceModel(m_pAlarmModel);
    m_pAlarmProxyModel->setFilterKeyColumn(kColumnSource);
    m_pAlarmProxyModel->setFilterRole(Qt::DisplayRole);
    m_pAlarmProxyModel->setSortRole(AlarmSortKeyRole);
    m_pAlarmProxyModel->setThirdFilterKeyColumn(-1);
    m_pAlarmProxyModel->setThirdFilterRole(Qt::DisplayRole);
    m_ui->m_pEventSearch->SetPlaceholderText(tr("Filter"));
    m_ui->m_pEventSearch->SetMaxLineEditLength(kSearchMaxLength);
    connect(m_ui->m_pEventSearch, &Glimmet::CSearchLineEdit::SignalFilterChanged, this, &CAlarmEvent::onSearchAlarm);
    // Listening to the proxy, not to the source model, means that an alarm the filters hide causes
    // no sound, selection or pop-up. The row numbers that arrive are proxy rows.
    connect(m_pAlarmProxyModel, &QAbstractItemModel::rowsInserted, this, &CAlarmEvent::onAlarmRowInserted);

    connect(m_pAlarmModel, &CAlarmModel::signalAlarmRowAboutRemove, this, &CAlarmEvent::onAlarmRowAboutRemove);
    connect(m_ui->widgetVideo, &AlarmPlayWidget::signalPreviewTimeOut, this, &CAlarmEvent::onPreviewTimeOut);
    m_ui->widgetVideo->setPlayWidgetMode(0);
    m_ui->widgetPic->setAlarmModel(m_pAlarmModel);
    m_ui->widgetChart->setUpdateMode(kSortUpdateMode);
    // The alarm's window reads alike from end to end: no bold first label.
    m_ui->widgetChart->setUniformTimeLabels(true);

    Glimmet::CTableView* list = m_ui->tableAlarmList;
    list->setItemDelegate(new Glimmet::CMoreRightPixmapDelegate(list));
    list->setModel(m_pAlarmProxyModel);
    list->setSortingEnabled(true);
    list->setAutoScroll(false);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Newest on top at start.
    list->sortByColumn(kColumnSerial, Qt::DescendingOrder);
    for (int column = 0; column < CAlarmModel::kColumnCount; ++column)
        list->setColumnWidth(column, kColumnWidths[column]);
    list->setUniformRowHeights(true);

    setStyleSheet(Glimmet::CFile::ReadAll(QStringList{QStringLiteral("Alarm.qss")},
        QStringLiteral(":/AlarmCenter/Qss/Alarm/")));
    setFrameBackground(true);
    m_ui->widgetTopStatus->hide();
    m_ui->iconWarning->setPixmap(pixmap("alarmWarn_nor.svg"));
    m_ui->iconLock->setChecked(true);

    // The stored options are applied before the signals below are connected. The other way round,
    // setChecked would run the handlers and write the options back while the tab is still being
    // built.
    const CAlarmConfig::Flags flags = readOptions();
    setPopupImageState(flags.popupImage);
    setVoiceState(flags.voice);
    m_ui->checkAutoUpdateLatest->setChecked(flags.autoUpdateLatest);
    m_ui->checkAutoPlayVideo->setChecked(flags.autoPlayVideo);

    connect(m_ui->btnClear, &QAbstractButton::clicked, this, &CAlarmEvent::onBtnClear);
    connect(m_ui->iconClear, &QAbstractButton::clicked, this, &CAlarmEvent::onBtnClear);
    connect(m_ui->btnPopup, &QAbstractButton::clicked, this, &CAlarmEvent::onBtnPopupImage);
    connect(m_ui->iconPopup, &QAbstractButton::clicked, this, &CAlarmEvent::onBtnPopupImage);
    connect(m_ui->btnVoice, &QAbstractButton::clicked, this, &CAlarmEvent::onBtnVoice);
    connect(m_ui->iconVoice, &QAbstractButton::clicked, this, &CAlarmEvent::onBtnVoice);
    connect(m_ui->checkAutoUpdateLatest, &QCheckBox::stateChanged, this, &CAlarmEvent::onBtnAutoUpdateLatest);
    connect(m_ui->iconLock, &QAbstractButton::clicked, this, &CAlarmEvent::onBtnLockBar);
    connect(m_ui->iconMax, &QAbstractButton::clicked, this, &CAlarmEvent::onBtnMaximize);
    connect(m_ui->iconExpand, &QAbstractButton::clicked, this, &CAlarmEvent::onBtnExpand);
    connect(m_ui->checkAutoPlayVideo, &QCheckBox::stateChanged, this, &CAlarmEvent::onCheckAutoPlayVideo);
    connect(m_ui->btnCloseDetail, &QAbstractButton::clicked, this, &CAlarmEvent::onBtnOpenCloseDetail);
    connect(list->header(), &QHeaderView::sectionClicked, this, &CAlarmEvent::onSortTable);
    connect(list, &QWidget::customContextMenuRequested, this, &CAlarmEvent::onAlarmListRightClicked);
    // Connected after setModel, which gives the view a new selection model; an earlier connection
    // would stay on the old one.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CAlarmEvent::onSelectionChanged);
    connect(&WarnStatusMgr::Instance(), &WarnStatusMgr::sigWarn, this, &CAlarmEvent::warnNewAlarm);

    if (auto* header = qobject_cast<Glimmet::CHeaderView*>(list->header())) {
        header->SetIsSupportRightClickMenu(true);
        header->SetApplyPath(QString::fromStdString(harrowin::CUserDataPath::Instance().componentPath()));
        header->SetHeaderViewName(QLatin1String(kHeaderName));
        header->setSectionResizeMode(0, QHeaderView::Fixed);
    }

    m_pLiveViewPlugin = new CPublicLiveViewPlugin;
    // Stays hidden until showSelectedAlarm meets an alarm whose type has a chart.
    m_ui->widgetChart->hide();
}

CAlarmEvent::~CAlarmEvent()
{
    // The plug-in was made without a parent and the Ui object is a plain struct of pointers, so
    // both are deleted by hand. The widgets themselves go with their parent.
    delete m_pLiveViewPlugin;
    delete m_ui;
}

// The rule names the frame by its object name, so the colour does not spread to the widgets inside
// it.
void CAlarmEvent::setFrameBackground(bool open)
{
    m_ui->frameBk->setStyleSheet(QStringLiteral("QFrame#frameBk{background-color: rgb(%1);}")
                                     .arg(QLatin1String(open ? kOpenBackground : kClosedBackground)));
}

// ---- New alarms ----------------------------------------------------------------

void CAlarmEvent::onAlarmRowInserted(const QModelIndex& parent, int iStart, int iEnd)
{
    Q_UNUSED(parent);
    const QHeaderView* header = m_ui->tableAlarmList->header();
    // Finds the row of the newest alarm in the batch. Sorted by serial number it is at the top
    // when descending and at the end of the batch when ascending: for rows 5 to 7 that is row 0 or
    // row 7. Under another sort column the first inserted row is taken.
    int row = iStart;
    if (header->sortIndicatorSection() == kColumnSerial)
        row = header->sortIndicatorOrder() == Qt::DescendingOrder ? 0 : iEnd;
    const QModelIndex typeIndex = m_pAlarmProxyModel->index(row, kColumnType);
    const QModelIndex index = m_pAlarmProxyModel->index(row, kColumnSerial);
    m_ui->labelLatestAlarm->setText(typeIndex.data().toString());

    const CAlarmConfig::Flags flags = readOptions();
    if (flags.autoUpdateLatest && m_ui->widgetVideo->isAlarmSwitchAllowed()) {
        // setCurrentIndex runs showSelectedAlarm before it returns, and the flag tells the video
        // pane that no operator made this choice. It is set again here because showSelectedAlarm
        // may return before it does so itself.
        m_bUserSelect = false;
        m_ui->tableAlarmList->setCurrentIndex(typeIndex);
        m_bUserSelect = true;
    }

    const bool popsUpWithCamera = index.data(AlarmHasLinkedCameraRole).toBool();
    const bool mayPopUp = index.data(AlarmPopupAllowedRole).toBool();
    const bool maySound = index.data(AlarmSoundAllowedRole).toBool();

    // While a sound is recent the flag is false, so a burst of alarms plays one sound, not one for
    // each alarm.
    if (maySound && flags.voice && m_bCanPlaySound->load()) {
        // Cleared only when a sound really started: without system options
        // or a sound file nothing starts, and nothing would re-arm it.
        if (playAlarmSound())
            m_bCanPlaySound->exchange(false);
    }

    // Three consents are needed: the row has a linked camera, the option is on, and the row allows
    // a pop-up.
    if (popsUpWithCamera && flags.popupImage && mayPopUp) {
        if (!m_pAlarmPopupDlg) {
            m_pAlarmPopupDlg = new AlarmPopupDlg(m_pAlarmProxyModel, this);
            m_pAlarmPopupDlg->setAlarmModel(m_pAlarmModel);
            connect(m_pAlarmPopupDlg, &AlarmPopupDlg::signalPreviewTimeOut, this, &CAlarmEvent::onPreviewTimeOut);
        }
        // A pop-up already open stays on the alarm being looked at unless it is set to follow the
        // latest. Its previous and next buttons are still refreshed, as the list has grown.
        if (!m_pAlarmPopupDlg->isVisible() || flags.popupAutoUpdateLatest)
            m_pAlarmPopupDlg->showAlarmIndex(index);
        else
            m_pAlarmPopupDlg->updatePrevNextButtons();
    }
}

// Returns false, with no timer started, when there is no configuration holder, no system options
// or no sound path. The caller then leaves the flag set and the next alarm tries again.
bool CAlarmEvent::playAlarmSound()
{
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    CSystemConfig* options = holder ? holder->getSystemConfig() : nullptr;
    if (!options)
        return false;
    const QString path = QString::fromStdString(options->getAlarmSoundSavedPath());
    if (path.isEmpty())
        return false;
    m_soundPlayer.play(path);
    // The re-arm holds only the flag, so it may run after the tab is gone.
    const std::shared_ptr<std::atomic<bool>> flag = m_bCanPlaySound;
    // The timer fires from the event loop, so it cannot set the flag before the caller has cleared
    // it.
    QTimer::singleShot(m_iSoundRearmMs, [flag] { flag->exchange(true); });
    return true;
}

void CAlarmEvent::onPreviewTimeOut(int iPlayWidgetMode)
{
    Q_UNUSED(iPlayWidgetMode);
}

// ---- Selection and details ---------------------------------------------------------

void CAlarmEvent::onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    Q_UNUSED(selected);
    Q_UNUSED(deselected);
    showSelectedAlarm();
}

void CAlarmEvent::showSelectedAlarm()
{
    // With nothing selected the panes keep what they show; emptying them is the work of
    // resetDetail.
    const QModelIndexList rows = m_ui->tableAlarmList->selectionModel()->selectedRows(kColumnSerial);
    if (rows.isEmpty())
        return;
    QModelIndex index;
    for (const QModelIndex& row : rows) {
        // The panes work on the source model, so the proxy index is mapped first. Of several
        // selected rows, the first that maps to a valid index is shown.
        index = m_pAlarmProxyModel->mapToSource(row);
        if (index.isValid())
            break;
    }
    // The panes fetch nothing while the detail area is closed.
    if (!m_ui->widgetDetail->isVisibleTo(this))
        return;
    m_ui->widgetPic->setAlarmIndex(index, true);

    const QString detail = index.data(AlarmDetailRole).toString();
    m_ui->labelDetail->setPlainText(detail.isEmpty() ? QStringLiteral("/") : detail);
    // setPlainText replaces the whole document, so the fixed line height has to be applied again
    // for each alarm.
    QTextCursor cursor(m_ui->labelDetail->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(kDetailLineHeight, QTextBlockFormat::FixedHeight);
    cursor.mergeBlockFormat(format);

    // Set before the worker starts, as onThreadReadTempFinish compares its result with this time.
    m_tmShownAlarm = index.data(AlarmTimeRole).toLongLong();
    ThreadReadTempDates::start(AlarmTempRequest::fromIndex(index), this, &CAlarmEvent::onThreadReadTempFinish);

    if (m_ui->widget1->isVisibleTo(this)) {
        // The flag is used up here: the next selection counts as the operator's unless
        // onAlarmRowInserted clears it again.
        m_ui->widgetVideo->setAlarmIndex(index, m_bUserSelect);
        m_bUserSelect = true;
    }

    const bool chart = index.data(AlarmEventTypeRole).toInt() != kEventTypeNoChart;
    m_ui->widgetChart->setVisible(chart);
    // Without a chart the text may fill the space; QWIDGETSIZE_MAX lifts the height limit.
    m_ui->labelDetail->setMaximumHeight(chart ? kDetailMaxWithChart : QWIDGETSIZE_MAX);
}

void CAlarmEvent::onThreadReadTempFinish()
{
    // sender() is set only while a signal is being delivered, so a direct call of this slot does
    // nothing.
    auto* worker = qobject_cast<ThreadReadTempDates*>(sender());
    if (!worker)
        return;
    // A result for an alarm no longer shown is dropped.
    if (worker->getRequest().tmAlarm != m_tmShownAlarm)
        return;
    orvo7731::ICamera* camera = m_pLiveViewPlugin->getCamera(firstCameraGuid(worker->getRequest().strCameraGuid));
    // Without its camera the alarm gets no new curve, and the chart stays as it was.
    if (!camera)
        return;
    drawAlarmTempChart(m_ui->widgetChart, *worker, camera, chartItemText);
}

// Leaves the chart alone; onBtnClear resets that itself.
void CAlarmEvent::resetDetail()
{
    m_ui->widgetVideo->setAlarmIndex(QModelIndex(), true);
    m_ui->widgetPic->clear();
    m_ui->labelDetail->setPlainText(QStringLiteral("/"));
}

void CAlarmEvent::onBtnOpenCloseDetail()
{
    // isVisibleTo(this) tells whether the area would show if the tab were on screen, so the answer
    // holds while the tab or a parent is hidden.
    const bool wasOpen = m_ui->widgetDetail->isVisibleTo(this);
    // Remembers the operator's choice. onCloseAlarmTab hides the area without changing this, and
    // openAlarmTab reads it to bring the area back.
    m_bDetailOpen = !wasOpen;
    m_ui->widgetDetail->setVisible(!wasOpen);
    if (wasOpen) {
        m_ui->btnCloseDetail->setIcon(picture("upBtn.svg"));
        m_ui->btnCloseDetail->setText(tr("Expand"));
        resetDetail();
    } else {
        m_ui->btnCloseDetail->setIcon(picture("downBtn.svg"));
        m_ui->btnCloseDetail->setText(tr("PackUp"));
        // Comes after setVisible, since showSelectedAlarm fills nothing while the area is hidden.
        // An alarm selected in the meantime is loaded now.
        showSelectedAlarm();
    }
}

// ---- Closing, opening and the warning icon -------------------------------------

void CAlarmEvent::onCloseAlarmTab()
{
    // From here on the other methods take the tab as closed, because they test whether this bar or
    // widgetMainOperation is shown.
    m_ui->widgetTopStatus->show();
    for (QWidget* w : {static_cast<QWidget*>(m_ui->widgetMainOperation), static_cast<QWidget*>(m_ui->tableAlarmList),
             m_ui->widgetDetail, m_ui->widgetDetailOperation, m_ui->widgetGap, static_cast<QWidget*>(m_ui->frameBk)})
        w->hide();
    m_ui->widgetVideo->pauseAllVideo();
    // setChecked emits no clicked signal, so onBtnExpand does not run here.
    m_ui->iconExpand->setChecked(false);
    setFrameBackground(false);
    emit signalAlarmTabOpenClosed(false);
}

void CAlarmEvent::openAlarmTab()
{
    // The detail area is missing from the list of widgets shown below, so it is opened here. The
    // toggle can only open it, as it was just found hidden.
    if (m_bDetailOpen && !m_ui->widgetDetail->isVisibleTo(this))
        onBtnOpenCloseDetail();
    // The tab is open already: no video is resumed and no signal goes out a second time.
    if (!m_ui->widgetTopStatus->isVisibleTo(this))
        return;
    m_ui->widgetTopStatus->hide();
    for (QWidget* w : {static_cast<QWidget*>(m_ui->widgetMainOperation), static_cast<QWidget*>(m_ui->tableAlarmList),
             m_ui->widgetDetailOperation, m_ui->widgetGap})
        w->show();
    setFrameBackground(true);
    m_ui->frameBk->show();
    m_ui->widgetVideo->resumeAllVideo();
    emit signalAlarmTabOpenClosed(true);
}

void CAlarmEvent::onFrameTabStatusChanged(int iBehaviour, std::string strWindName, int iWindLevel)
{
    Q_UNUSED(iWindLevel);
    if (strWindName != kAlarmWindName)
        return;
    if (iBehaviour == 0) {
        // Must come before warnNewAlarm, which ignores a warning while the status bar is hidden. A
        // warning raised while the tab was open starts to blink at this point.
        onCloseAlarmTab();
        if (WarnStatusMgr::Instance().isWarning())
            warnNewAlarm(true);
    } else if (iBehaviour == 1) {
        openAlarmTab();
        warnNewAlarm(false);
    }
}

void CAlarmEvent::warnNewAlarm(bool bWarn)
{
    if (!bWarn) {
        m_ui->iconWarning->setPixmap(pixmap("alarmWarn_nor.svg"));
        if (m_pWarnTimer)
            m_pWarnTimer->stop();
        return;
    }
    // The bar blinks only while the tab is closed.
    if (!m_ui->widgetTopStatus->isVisibleTo(this))
        return;
    if (!m_pWarnTimer) {
        m_pWarnTimer = new QTimer(this);
        m_pWarnTimer->setInterval(m_iWarnBlinkMs);
        connect(m_pWarnTimer, &QTimer::timeout, this, &CAlarmEvent::onWarnAlarm);
    }
    // Starting a running timer would restart its interval, and alarms arriving faster than that
    // would keep the icon from ever blinking.
    if (!m_pWarnTimer->isActive()) {
        m_ui->iconWarning->setPixmap(pixmap("alarmWarn.svg"));
        m_pWarnTimer->start();
    }
}

void CAlarmEvent::onWarnAlarm()
{
    // Each tick shows one picture and flips the phase: false gives the normal icon and leaves
    // true, so the next tick gives the warning icon.
    bool& phase = warnPhase();
    m_ui->iconWarning->setPixmap(pixmap(phase ? "alarmWarn.svg" : "alarmWarn_nor.svg"));
    phase = !phase;
}

// ---- The bar while the tab is closed -------------------------------------------

void CAlarmEvent::showAlarmCenter(bool maximize, const std::string& expand, const std::string& lock)
{
    // The main window's class belongs to the shell, above this library: its slot is reached
    // through the meta-object, as the window manager reaches the alarm dock.
    QWidget* window = CMainWindowManager::Instance()->getMainWindow();
    // The slot is found by name and argument types at run time. If its signature changes, this
    // still compiles, but the call fails with no more than a Qt warning.
    if (window && window->inherits("clientframework::CMainWindow"))
        QMetaObject::invokeMethod(window, "onAlarmCenterShowType", Qt::DirectConnection, Q_ARG(bool, maximize),
                                  Q_ARG(std::string, expand), Q_ARG(std::string, lock));
}

void CAlarmEvent::onBtnExpand()
{
    // Works from the button's state, so enterEvent and onAutoHide set that state first and then
    // call this themselves.
    const bool checked = m_ui->iconExpand->isChecked();
    m_ui->tableAlarmList->setVisible(checked);
    m_ui->frameBk->setVisible(checked);
    m_ui->iconExpand->setToolTip(checked ? tr("PackUp") : tr("Show"));
    showAlarmCenter(false, checked ? "expand" : "shrink", std::string());
}

void CAlarmEvent::onBtnLockBar()
{
    // clicked comes after the button has toggled, so isChecked is already the new state.
    if (m_ui->iconLock->isChecked()) {
        m_ui->iconLock->setToolTip(tr("AutoHide"));
        showAlarmCenter(false, std::string(), "lock");
    } else {
        m_ui->iconLock->setToolTip(tr("Locked"));
        showAlarmCenter(false, std::string(), "autoHide");
    }
}

void CAlarmEvent::onBtnMaximize()
{
    showAlarmCenter(true, std::string(), std::string());
}

void CAlarmEvent::enterEvent(QEvent* event)
{
    // Applies only to a closed tab whose bar is unlocked. Coming back before the delay is over
    // cancels the pending hide.
    if (!m_ui->widgetMainOperation->isVisibleTo(this) && !m_ui->iconLock->isChecked()) {
        if (m_pAutoHideTimer)
            m_pAutoHideTimer->stop();
        if (!m_ui->iconExpand->isChecked()) {
            m_ui->iconExpand->setChecked(true);
            onBtnExpand();
        }
    }
    QWidget::enterEvent(event);
}

void CAlarmEvent::leaveEvent(QEvent* event)
{
    if (!m_ui->widgetMainOperation->isVisibleTo(this) && !m_ui->iconLock->isChecked()
        && m_ui->iconExpand->isChecked()) {
        if (!m_pAutoHideTimer) {
            m_pAutoHideTimer = new QTimer(this);
            connect(m_pAutoHideTimer, &QTimer::timeout, this, &CAlarmEvent::onAutoHide);
        }
        // Starting again restarts the delay, so it counts from the last time the pointer left.
        m_pAutoHideTimer->start(m_iAutoHideMs);
    }
    QWidget::leaveEvent(event);
}

void CAlarmEvent::onAutoHide()
{
    // The tab may have been opened during the delay, and its list must then stay.
    if (m_ui->widgetMainOperation->isVisibleTo(this))
        return;
    // The timer repeats by default, so it is stopped by hand after its one use.
    m_pAutoHideTimer->stop();
    m_ui->tableAlarmList->hide();
    m_ui->iconExpand->setChecked(false);
    onBtnExpand();
}

void CAlarmEvent::mousePressEvent(QMouseEvent* event)
{
    // Not consumed: the press reaches the parent.
    QWidget::mousePressEvent(event);
}

void CAlarmEvent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

// ---- Clearing and list operations ------------------------------------------------

void CAlarmEvent::onBtnClear()
{
    // Only the answer 1 clears the list; any other result leaves everything in place.
    if (Glimmet::CWarningDlg::CheckMessageInfo(QObject::tr("Information"), QObject::tr("ClearEventInfo"), this) != 1)
        return;
    m_ui->labelLatestAlarm->clear();
    m_pAlarmModel->clearAlarms();
    m_ui->iconWarning->setPixmap(pixmap("alarmWarn_nor.svg"));
    if (m_pWarnTimer)
        m_pWarnTimer->stop();
    // Losing the selection does not empty the panes, because showSelectedAlarm returns early when
    // no row is selected.
    resetDetail();
    m_ui->widgetChart->resetChart();
    m_ui->widgetChart->refreshChart();
}

void CAlarmEvent::onSearchAlarm(const QString& strText)
{
    // Blanks at the ends are cut, so a search of spaces alone filters like an empty one.
    m_pAlarmProxyModel->setThirdFilterRegExp(strText.trimmed());
}

void CAlarmEvent::onSortTable(int iColumn)
{
    // The proxy has one sort role for all columns, so it has to be switched when the sort column
    // changes.
    m_pAlarmProxyModel->setSortRole(iColumn == kColumnSerial ? static_cast<int>(AlarmSortKeyRole) : Qt::DisplayRole);
}

void CAlarmEvent::onAlarmListRightClicked(const QPoint& point)
{
    // The menu opens at the mouse pointer, so the position within the list is not needed. It is
    // built at the first use and kept.
    Q_UNUSED(point);
    if (!m_pListMenu) {
        m_pListMenu = new Glimmet::CMenu(this);
        m_pListMenu->addAction(tr("Clear"), this, &CAlarmEvent::onBtnClear);
    }
    m_pListMenu->popup(QCursor::pos());
}

void CAlarmEvent::onAlarmRowAboutRemove(int iRow)
{
    // iRow counts in the source model, so the current row is mapped there before the two are
    // compared. Taking the current index away first keeps Qt from passing it to a neighbouring row
    // when this one goes, which in single selection would also select that row and load its
    // details. NoUpdate leaves the selection itself alone.
    const QModelIndex current = m_pAlarmProxyModel->mapToSource(m_ui->tableAlarmList->currentIndex());
    if (current.isValid() && current.row() == iRow)
        m_ui->tableAlarmList->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

// ---- Switches ------------------------------------------------------------------

void CAlarmEvent::onBtnPopupImage()
{
    // The flags are read afresh and stored as a whole, so a change made elsewhere to another
    // option is kept.
    CAlarmConfig::Flags flags = readOptions();
    flags.popupImage = !flags.popupImage;
    storeOptions(flags);
    setPopupImageState(flags.popupImage);
}

void CAlarmEvent::onBtnVoice()
{
    CAlarmConfig::Flags flags = readOptions();
    flags.voice = !flags.voice;
    storeOptions(flags);
    setVoiceState(flags.voice);
}

void CAlarmEvent::onBtnAutoUpdateLatest()
{
    CAlarmConfig::Flags flags = readOptions();
    // A check box has a state of its own, so that state is copied; the picture and sound buttons
    // flip the stored flag instead.
    flags.autoUpdateLatest = m_ui->checkAutoUpdateLatest->isChecked();
    storeOptions(flags);
}

void CAlarmEvent::onCheckAutoPlayVideo()
{
    CAlarmConfig::Flags flags = readOptions();
    flags.autoPlayVideo = m_ui->checkAutoPlayVideo->isChecked();
    storeOptions(flags);
}

void CAlarmEvent::setPopupImageState(bool on)
{
    const QIcon icon = picture(on ? "AlarmImage.svg" : "AlarmImageOff.svg");
    // The text says what the next click will do, not the present state; setVoiceState follows the
    // same rule.
    const QString text = on ? tr("DisableAlarmTriggeredPop-outImage") : tr("EnableAlarmTriggeredPop-upImage");
    m_ui->btnPopup->setIcon(icon);
    m_ui->btnPopup->setText(text);
    // The bar's button has room for its icon only; its text is its tip.
    m_ui->iconPopup->setIcon(icon);
    m_ui->iconPopup->setToolTip(text);
}

void CAlarmEvent::setVoiceState(bool on)
{
    const QIcon icon = picture(on ? "VolumeOn.svg" : "VolumOff.svg");
    const QString text = on ? tr("CloseVoice") : tr("AudioOn");
    m_ui->btnVoice->setIcon(icon);
    m_ui->btnVoice->setText(text);
    m_ui->iconVoice->setIcon(icon);
    m_ui->iconVoice->setToolTip(text);
}

void CAlarmEvent::stopAll()
{
    m_ui->widgetVideo->stopAllVideo();
    // The pop-up and both timers are made at their first use and may not exist yet. The one-shot
    // timer of the sound is left to run, as it only sets a shared flag.
    if (m_pAlarmPopupDlg)
        m_pAlarmPopupDlg->closeIfVisible();
    if (m_pWarnTimer)
        m_pWarnTimer->stop();
    if (m_pAutoHideTimer)
        m_pAutoHideTimer->stop();
}

} // namespace clientframework
