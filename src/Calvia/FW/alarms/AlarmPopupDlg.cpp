/*
 * Runs the pop-up that shows one alarm at a time: its details, pictures, live video and
 * temperature chart. New alarms come in through showAlarmIndex and the user's steps through the
 * previous and next buttons; both paths meet in showAlarm, where the video's hold can turn away
 * only the automatic one. m_strCurAlarmGuid names the alarm shown and steers the buttons, while
 * m_iCurOccurTime decides whether a chart result that arrives later still belongs. The window's
 * place is read at construction, but the dialog stays hidden until the first alarm, and onBtnClose
 * writes the place back.
 */
#include "src/Calvia/FW/alarms/AlarmPopupDlg.h"

#include <algorithm>

#include <QtCore/QAbstractItemModel>
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QMouseEvent>
#include <QtGui/QResizeEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QPushButton>

#include "platform/Glimmet/File.h"
#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/alarms/AlarmPicWidget.h"
#include "src/Calvia/FW/alarms/AlarmPlayWidget.h"
#include "src/Calvia/FW/alarms/AlarmViewPictures.h"
#include "src/Calvia/FW/alarms/PublicLiveViewPlugin.h"
#include "src/Calvia/FW/alarms/ThreadReadTempDates.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/temperature/data/SequenceChart.h"
#include "src/Calvia/FW/utilities/AlarmConfig.h"

#include "ui_AlarmPopupDlg.h"

namespace clientframework {

namespace {

// Roles of the alarm model's column-1 item.
constexpr int kRoleGuid = 257;
constexpr int kRoleSource = 260;
constexpr int kRoleType = 261;
constexpr int kRoleAlarmTime = 262;
constexpr int kRoleDetail = 263;
constexpr int kRoleMayPopUp = 269;
constexpr int kRoleEventType = 272;
// An event of this type has no temperatures to chart.
constexpr int kEventTypeWithoutChart = 3;

constexpr int kTitleButtonSize = 24;
const char* const kMaximizeIcon = ":/realTime/Images/RealTime/maximize.svg";
const char* const kRestoreIcon = ":/realTime/Images/RealTime/ic_narrow_nor.svg";
const char* const kCloseIcon = ":/realTime/Images/RealTime/Close.svg";
const char* const kStyleFolder = ":/AlarmCenter/Qss/Alarm/";
const char* const kStyleSheet = "AlarmPopup.qss";
const char* const kTimeFormat = "yyyy/MM/dd hh:mm:ss";

// The measured items the chart labels name, translated in this dialog's
// context (the drawing picks one by the alarm's item type).
const char* const kChartItemKeys[] = {
    QT_TRANSLATE_NOOP("clientframework::AlarmPopupDlg", "TheHighTemperatureuIEkCsoA"),
    QT_TRANSLATE_NOOP("clientframework::AlarmPopupDlg", "TheLowTemperatureDHmGCtpx"),
    QT_TRANSLATE_NOOP("clientframework::AlarmPopupDlg", "TheAverageTemperatureLrWRIyq"),
    QT_TRANSLATE_NOOP("clientframework::AlarmPopupDlg", "TemperatureDifference00JE80UA"),
};

QPushButton* makeTitleButton(QWidget* parent, const char* icon)
{
    auto* button = new QPushButton(parent);
    button->setFixedSize(kTitleButtonSize, kTitleButtonSize);
    button->setStyleSheet(QStringLiteral("border:none;"));
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setIconSize(QSize(kTitleButtonSize, kTitleButtonSize));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The number is a position in QGuiApplication::screens(), the list restoreWindowGeometry builds
// its rectangles from. A centre that lies on no screen gives 0.
int screenNumberOf(const QWidget* widget)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* screen = QGuiApplication::screenAt(widget->frameGeometry().center());
    const int at = screens.indexOf(screen);
    return at < 0 ? 0 : at;
}

} // namespace

AlarmPopupDlg::AlarmPopupDlg(QAbstractItemModel* alarmListModel, QWidget* parent)
    : Glimmet::CBaseDialog(parent)
    , m_ui(new Ui::AlarmPopupDlg)
    , m_pAlarmListModel(alarmListModel)
{
    InitAlarmViewPictures();
    m_ui->setupUi(GetSetUpUiWidget());
    m_ui->btnPre->setEnabled(false);
    m_ui->btnNext->setEnabled(false);
    initTitleBar();

    connect(m_ui->btnPre, &QPushButton::clicked, this, &AlarmPopupDlg::onBtnPre);
    connect(m_ui->btnNext, &QPushButton::clicked, this, &AlarmPopupDlg::onBtnNext);
    connect(m_ui->btnExit, &QPushButton::clicked, this, &AlarmPopupDlg::onBtnClose);
    connect(m_ui->checkBoxAutoLatest, &QCheckBox::stateChanged, this, &AlarmPopupDlg::onCkAutoUpdateLatest);
    connect(m_ui->checkBoxAutoPlay, &QCheckBox::stateChanged, this, &AlarmPopupDlg::onCkAutoPlayVideo);
    connect(m_ui->widgetVideo, &AlarmPlayWidget::signalPlayWndDClicked, this, &AlarmPopupDlg::onShowFullWnd);
    connect(m_ui->widgetPic, &AlarmPicWidget::signalPicWndDClicked, this, &AlarmPopupDlg::onShowFullWnd);
    connect(m_ui->widgetVideo, &AlarmPlayWidget::signalPreviewTimeOut, this, &AlarmPopupDlg::signalPreviewTimeOut);

    // Set before the first alarm, because the mode decides which pair of options the video reads.
    m_ui->widgetVideo->setPlayWidgetMode(1);
    m_ui->widgetChart->setUpdateMode(2);
    // The alarm's window reads alike from end to end: no bold first label.
    m_ui->widgetChart->setUniformTimeLabels(true);

    restoreWindowGeometry();

    // The slots are already connected, so setChecked may write the options back. Each slot changes
    // one flag to the value just read, so the stored options stay as they were.
    const CAlarmConfig::Flags flags = CAlarmConfig::Instance()->getConfig();
    m_ui->checkBoxAutoLatest->setChecked(flags.popupAutoUpdateLatest);
    m_ui->checkBoxAutoPlay->setChecked(flags.popupAutoPlayVideo);
    m_pLiveViewPlugin = new CPublicLiveViewPlugin;
}

AlarmPopupDlg::~AlarmPopupDlg()
{
    delete m_pLiveViewPlugin;
    delete m_ui;
}

void AlarmPopupDlg::initTitleBar()
{
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    showNormalSized();
    SetTitle(tr("AlarmInfo"));
    SetTitleDoubleClickEnable(true);

    // resizeEvent uses this button. Qt holds back the resize event of a hidden window until it is
    // shown, so the resize above does not reach it too early.
    m_pBtnMax = makeTitleButton(this, kMaximizeIcon);
    m_pBtnMax->setObjectName(QStringLiteral("btnAlarmPopupMax"));
    AddTitleWidget(m_pBtnMax);
    connect(m_pBtnMax, &QPushButton::clicked, this, &AlarmPopupDlg::onMaxNormalSwitch);
    m_pBtnClose = makeTitleButton(this, kCloseIcon);
    m_pBtnClose->setObjectName(QStringLiteral("btnAlarmPopupClose"));
    AddTitleWidget(m_pBtnClose);
    connect(m_pBtnClose, &QPushButton::clicked, this, &AlarmPopupDlg::onBtnClose);

    setStyleSheet(
        Glimmet::CFile::ReadAll(QStringList { QString::fromLatin1(kStyleSheet) }, QString::fromLatin1(kStyleFolder)));
}

void AlarmPopupDlg::showNormalSized()
{
    // The dialog is built hidden and shown by the first alarm: before that
    // only its size is set, so that nothing shows at construction.
    if (isVisible())
        ShowNormal(kNormalWidth, kNormalHeight);
    else
        resize(kNormalWidth, kNormalHeight);
}

// Chooses the opening place from plain rectangles. Take two 1920 x 1080 screens side by side and a
// 1000 x 700 window: a record at (2000, 100) on screen 1 reopens there, but one at (3000, 100)
// would end past x = 3839, so the window is centred on the parent's screen, at (460, 190) if that
// is the left one.
AlarmPopupDlg::Placement AlarmPopupDlg::placementOf(
    const CAlarmWindowConfig& record, const QList<QRect>& screens, const QSize& size, const QRect& parentScreen)
{
    if (!screens.isEmpty()) {
        // A stored number may name a screen that is gone, or be negative in
        // a damaged row: it is clamped to the screens there are.
        const int number = std::max(0, std::min(record.screen, static_cast<int>(screens.size()) - 1));
        const QRect area = screens.at(number);
        const QRect stored(record.x, record.y, record.width, record.height);
        // The stored rectangle has to overlap its screen before the rest of the record counts; a 0
        // x 0 one overlaps nothing and leads to centring.
        if (!area.intersected(stored).isEmpty()) {
            if (record.maximized)
                return { Placement::Maximized, {} };
            // Tests the size the window will have; the stored width and height serve only the
            // overlap test above.
            if (area.contains(QRect(QPoint(record.x, record.y), size)))
                return { Placement::Stored, QPoint(record.x, record.y) };
        }
    }
    return { Placement::Centred,
        QPoint(parentScreen.left() + (parentScreen.width() - size.width()) / 2,
            parentScreen.top() + (parentScreen.height() - size.height()) / 2) };
}

void AlarmPopupDlg::restoreWindowGeometry()
{
    CAlarmWindowConfig record;
    CAlarmWindowConfig::load(record);
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back(screen->geometry());
    QScreen* parentScreen = nullptr;
    if (QWidget* parent = parentWidget())
        parentScreen = QGuiApplication::screenAt(parent->frameGeometry().center());
    // Covers a missing parent and one whose centre is on no screen. Without a primary screen
    // either, the rectangle of the dialog's own size below leads to (0, 0).
    if (!parentScreen)
        parentScreen = QGuiApplication::primaryScreen();
    const Placement placement
        = placementOf(record, screens, size(), parentScreen ? parentScreen->geometry() : QRect(QPoint(), size()));
    if (placement.kind == Placement::Maximized) {
        // Only noted here; showAlarm maximizes when the first alarm brings the dialog up.
        m_bOpenMaximized = true;
        return;
    }
    showNormalSized();
    move(placement.pos);
}

void AlarmPopupDlg::setAlarmModel(QObject* alarmModel)
{
    m_ui->widgetPic->bindAlarmModel(alarmModel);
}

QModelIndexList AlarmPopupDlg::navigationList() const
{
    if (!m_pAlarmListModel || m_pAlarmListModel->rowCount() == 0)
        return {};
    // Searches column 1 from the first row; -1 asks for all hits, which come in model order. The
    // list is built anew for each use, so added and removed alarms count.
    return m_pAlarmListModel->match(
        m_pAlarmListModel->index(0, 1), kRoleMayPopUp, QVariant(true), -1, Qt::MatchExactly);
}

// Compares GUIDs, because row numbers shift as alarms are added or removed.
int AlarmPopupDlg::indexOfShown(const QModelIndexList& list) const
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).data(kRoleGuid).toString() == m_strCurAlarmGuid)
            return i;
    }
    return -1;
}

// Previous leads towards the end of the list and next towards its start, so each button goes off
// when the shown alarm is at that end.
void AlarmPopupDlg::updatePrevNextButtons()
{
    const QModelIndexList list = navigationList();
    if (list.size() < 2) {
        m_ui->btnPre->setEnabled(false);
        m_ui->btnNext->setEnabled(false);
        return;
    }
    m_ui->btnPre->setEnabled(list.last().data(kRoleGuid).toString() != m_strCurAlarmGuid);
    m_ui->btnNext->setEnabled(list.first().data(kRoleGuid).toString() != m_strCurAlarmGuid);
}

// With three entries and entry 2 shown, next gives 1, then 0, then nothing. If the shown alarm has
// left the list, it starts at the last entry; an empty list gives -1 and nothing happens.
void AlarmPopupDlg::onBtnNext()
{
    const QModelIndexList list = navigationList();
    const int shown = indexOfShown(list);
    const int at = shown < 0 ? list.size() - 1 : shown - 1;
    if (at < 0 || at >= list.size())
        return;
    showAlarm(list.at(at), list.at(at).data(kRoleGuid).toString(), true);
}

void AlarmPopupDlg::onBtnPre()
{
    const QModelIndexList list = navigationList();
    const int shown = indexOfShown(list);
    if (shown < 0 || shown + 1 >= list.size())
        return;
    showAlarm(list.at(shown + 1), list.at(shown + 1).data(kRoleGuid).toString(), true);
}

// The automatic way in. The alarm already shown is dropped here, so its video and chart are not
// set up again.
void AlarmPopupDlg::showAlarmIndex(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QString guid = index.data(kRoleGuid).toString();
    if (guid != m_strCurAlarmGuid)
        showAlarm(index, guid, false);
}

void AlarmPopupDlg::showAlarm(const QModelIndex& index, const QString& guid, bool userNavigation)
{
    if (!index.isValid())
        return;
    // A held-off alarm refreshes only the buttons, since the list may have grown. The check comes
    // before m_strCurAlarmGuid is set; otherwise the GUID would name an alarm not on screen, and
    // showAlarmIndex would drop that alarm when it is offered again.
    if (!userNavigation && !m_ui->widgetVideo->isAlarmSwitchAllowed()) {
        updatePrevNextButtons();
        return;
    }
    m_strCurAlarmGuid = guid;
    fillAlarmDetail(index);

    m_ui->widgetPic->setAlarmIndex(index);
    // Passing userNavigation on lets a manual step end the hold, while an automatic switch may
    // start it.
    m_ui->widgetVideo->setAlarmIndex(index, userNavigation);

    updatePrevNextButtons();
    m_ui->widgetChart->setVisible(index.data(kRoleEventType).toInt() != kEventTypeWithoutChart);
    // The window comes up after its content is set. The flag works once, so later alarms do not
    // maximize a window the user has made smaller.
    if (m_bOpenMaximized) {
        m_bOpenMaximized = false;
        Maximize();
    } else {
        show();
    }
}

void AlarmPopupDlg::fillAlarmDetail(const QModelIndex& index)
{
    const std::int64_t occurTime = static_cast<std::int64_t>(index.data(kRoleAlarmTime).toUInt());
    m_ui->labelSource->setText(index.data(kRoleSource).toString());
    m_ui->labelEventType->setText(index.data(kRoleType).toString());
    m_ui->labelTime->setText(
        QDateTime::fromSecsSinceEpoch(occurTime).toLocalTime().toString(QString::fromLatin1(kTimeFormat)));
    m_ui->labelPopupEventDetail->setText(index.data(kRoleDetail).toString());
    // Set before the reader starts, because onThreadReadTempFinish compares the result's time with
    // it. After a step from an alarm at 1000 to one at 1060, a late result for 1000 is dropped.
    m_iCurOccurTime = occurTime;
    ThreadReadTempDates::start(AlarmTempRequest::fromIndex(index), this, &AlarmPopupDlg::onThreadReadTempFinish);
}

void AlarmPopupDlg::onThreadReadTempFinish()
{
    auto* worker = qobject_cast<ThreadReadTempDates*>(sender());
    if (!worker)
        return;
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    if (!holder || !holder->getSystemConfig())
        return;
    const AlarmTempRequest request = worker->getRequest();
    // A result for an alarm no longer shown: its deferred deletion frees it.
    if (request.tmAlarm != m_iCurOccurTime)
        return;
    SequenceChart* chart = m_ui->widgetChart;
    // The first of several linked cameras is the alarm's chart camera.
    orvo7731::ICamera* camera = m_pLiveViewPlugin->getCamera(firstCameraGuid(request.strCameraGuid));
    if (camera) {
        // The class name serves as the translation context and has to match the one written in
        // kChartItemKeys, or the keys would appear untranslated.
        drawAlarmTempChart(chart, *worker, camera,
            [](const char* key) { return QCoreApplication::translate(staticMetaObject.className(), key); });
    } else {
        // No camera, so no kind to choose by: the window of a camera.
        const AlarmChartWindow window = getAlarmChartWindow(0);
        chart->resetChart();
        chart->setTimeAxis(alarmChartAxis(request.tmAlarm, window, alarmChartTail(0)));
        chart->refreshChart();
    }
    delete worker;
}

// The detail pane's visibility is the state that toggles. The video widget enlarges or restores
// its tile before it sends the signal, so the two stay in step.
void AlarmPopupDlg::onShowFullWnd()
{
    QWidget* other = sender() == m_ui->widgetPic ? static_cast<QWidget*>(m_ui->widgetVideo)
                                                 : static_cast<QWidget*>(m_ui->widgetPic);
    if (m_ui->widgetDetail->isVisible()) {
        m_ui->widgetDetail->hide();
        other->hide();
        m_ui->checkBoxAutoPlay->hide();
    } else {
        m_ui->widgetDetail->show();
        m_ui->widgetVideo->show();
        m_ui->widgetPic->show();
        m_ui->checkBoxAutoPlay->show();
    }
}

// The place is read before the window closes. pos() here and move() in restoreWindowGeometry both
// include the frame, so reopening does not shift the window. Stopping the video also ends the
// hold, so it does not keep out the next alarm.
void AlarmPopupDlg::onBtnClose()
{
    CAlarmWindowConfig record;
    record.x = pos().x();
    record.y = pos().y();
    record.width = width();
    record.height = height();
    record.screen = screenNumberOf(this);
    record.maximized = IsMaximize();
    CAlarmWindowConfig::save(record);
    close();
    m_ui->widgetVideo->stopAllVideo();
}

// A hidden dialog is left alone, so its record is not written again.
void AlarmPopupDlg::closeIfVisible()
{
    if (isVisible())
        onBtnClose();
}

// Leaving the maximized state gives the fixed normal size, whatever size the window had before.
void AlarmPopupDlg::onMaxNormalSwitch()
{
    if (!IsMaximize())
        Maximize();
    else
        ShowNormal(kNormalWidth, kNormalHeight);
}

void AlarmPopupDlg::OnTitleDoubleClicked()
{
    onMaxNormalSwitch();
}

// Changes one flag in a fresh copy, so the other options keep their values. The video widget reads
// the options itself, so its next hold check already follows the box.
void AlarmPopupDlg::onCkAutoUpdateLatest()
{
    CAlarmConfig::Flags flags = CAlarmConfig::Instance()->getConfig();
    flags.popupAutoUpdateLatest = m_ui->checkBoxAutoLatest->isChecked();
    CAlarmConfig::Instance()->setConfig(flags);
}

// Counts from the next alarm: video that is already running is neither stopped nor started here.
void AlarmPopupDlg::onCkAutoPlayVideo()
{
    CAlarmConfig::Flags flags = CAlarmConfig::Instance()->getConfig();
    flags.popupAutoPlayVideo = m_ui->checkBoxAutoPlay->isChecked();
    CAlarmConfig::Instance()->setConfig(flags);
}

void AlarmPopupDlg::mousePressEvent(QMouseEvent* event)
{
    // Left to the window below; the base dialog's own press handling is
    // not wanted here.
    event->ignore();
}

void AlarmPopupDlg::resizeEvent(QResizeEvent* event)
{
    const QSize before = event->oldSize();
    const QSize after = event->size();
    if (!before.isValid() || !after.isValid())
        return;
    // The icon follows the change in size: from 800 x 600 to 1920 x 1040 both sides grow and the
    // restore icon appears, while shrinking, or growing on one side only, gives the maximize icon.
    const bool grew = after.width() > before.width() && after.height() > before.height();
    m_pBtnMax->setIcon(QIcon(QString::fromLatin1(grew ? kRestoreIcon : kMaximizeIcon)));
    Glimmet::CBaseDialog::resizeEvent(event);
}

void AlarmPopupDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(GetSetUpUiWidget());
        // The title is set in code and not by the form, so retranslateUi does not reach it.
        SetTitle(tr("AlarmInfo"));
    }
    Glimmet::CBaseDialog::changeEvent(event);
}

} // namespace clientframework
