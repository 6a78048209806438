/*
 * Puts the real-time events, the alarm log and the event log behind one side menu and shows the
 * export panels of both log pages in a shared overlay. The shade and the overlay are built at the
 * first export request, then filled, placed and shown by onLogExportWidget(). Opening and closing
 * the real-time tab goes through the tab itself: setAlarmTabClosed() only tells it, and the state
 * here changes when its signal reaches onAlarmTabOpenClosed().
 */
#include "src/Calvia/FW/alarms/AlarmMainWidget.h"

#include <QtCore/QDebug>
#include <QtGui/QIcon>

#include "platform/Base/Singleton.h"
#include "platform/Glimmet/BaseCentralWidget.h"
#include "platform/Glimmet/File.h"
#include "platform/Glimmet/ShadeFrame.h"
#include "platform/Quarrin/ConfigMgr.h"
#include "src/Calvia/FW/alarms/AlarmEvent.h"
#include "src/Calvia/FW/alarms/AlarmLogPictures.h"
#include "src/Calvia/FW/alarms/AlarmLogWidget.h"
#include "src/Calvia/FW/alarms/EventLogWidget.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"
#include "src/Calvia/FW/shell/OverlayFrame.h"
#include "ui_AlarmMainWidget.h"

namespace clientframework {

namespace {

Glimmet::StruSideMenuAction entry(const QString& title, const QString& selected, const QString& normal)
{
    Glimmet::StruSideMenuAction action;
    action.text = title;
    action.selectedIcon = QIcon(selected);
    action.normalIcon = QIcon(normal);
    action.kind = 0;
    return action;
}

// The main window's name of the alarm centre's tab.
constexpr char kAlarmWindName[] = "Alarm";

const QString kLogSearchSelected = QStringLiteral(":/public/Images/public/logsearch_sli.png");
const QString kLogSearchNormal = QStringLiteral(":/public/Images/public/logsearch_nor.png");

} // namespace

AlarmMainWidget::AlarmMainWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::AlarmMainWidget)
{
    // Must come before the menu icons are built, as a resource path that is not registered yet
    // finds no picture.
    InitAlarmLogPictures();
    m_ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setStyleSheet(
        Glimmet::CFile::ReadAll({ QStringLiteral("Public.qss") }, QStringLiteral(":/AlarmCenter/Qss/Alarm/")));

    m_pAlarmEvent = new CAlarmEvent(this);
    m_pAlarmEvent->setObjectName(QStringLiteral("AlarmEvent"));
    connect(m_pAlarmEvent, &CAlarmEvent::signalAlarmTabOpenClosed, this, &AlarmMainWidget::onAlarmTabOpenClosed);
    m_ui->widget->setSkinType(QString::fromStdString(Base::CSingleton<quarrin::CConfigMgr>::Instance().skinName()));
    m_ui->widget->insert(0,
        entry(tr("Real-timeEvent"), QStringLiteral(":/public/Images/public/realtime_sli.png"),
            QStringLiteral(":/public/Images/public/realtime_nor.png")),
        m_pAlarmEvent);

    m_pAlarmLog = new CAlarmLogWidget(this);
    m_pAlarmLog->setObjectName(QStringLiteral("AlarmLogWidget"));
    m_ui->widget->insert(1, entry(tr("AlarmEventQueryName"), kLogSearchSelected, kLogSearchNormal), m_pAlarmLog);

    m_pEventLog = new EventLogWidget(this);
    m_pEventLog->setObjectName(QStringLiteral("EventLogWidget"));
    m_ui->widget->insert(3, entry(tr("DiagnosticEventQueName"), kLogSearchSelected, kLogSearchNormal), m_pEventLog);

    connect(m_pAlarmLog, &CAlarmLogWidget::signalShowAlarmLogExport, this, &AlarmMainWidget::onLogExportWidget);
    connect(m_pAlarmLog, &CAlarmLogWidget::signalCloseAlarmLogExport, this, &AlarmMainWidget::onLogExportWidgetClose);
    connect(m_pEventLog, &EventLogWidget::signalShowEventLogExport, this, &AlarmMainWidget::onLogExportWidget);
    connect(m_pEventLog, &EventLogWidget::signalCloseEventLogExport, this, &AlarmMainWidget::onLogExportWidgetClose);
    m_ui->widget->setTriggered(0);
}

AlarmMainWidget::~AlarmMainWidget()
{
    qDebug() << "~AlarmMainWidget";
    delete m_ui;
}

Glimmet::CBaseCentralWidget* AlarmMainWidget::centralWidget() const
{
    return m_ui->widget;
}

void AlarmMainWidget::onAlarmTabOpenClosed(bool bOpen)
{
    m_bOpen = bOpen;
    m_ui->widget->setSideMenuVisible(bOpen);
    // The side menu is hidden now, so a user on a log page could not switch back; entry 0, the
    // real-time tab, is selected for them.
    if (!bOpen)
        m_ui->widget->setTriggered(0);
    emit signalAlarmTabOpenClosed(bOpen);
}

void AlarmMainWidget::setAlarmTabClosed(bool closed)
{
    // The main window's close and open of the alarm tab: a warning that
    // still runs when the tab closes goes on blinking in the closed bar, and
    // the opened tab stops it.
    m_pAlarmEvent->onFrameTabStatusChanged(closed ? 0 : 1, kAlarmWindName, 0);
}

void AlarmMainWidget::stopAlarmTab()
{
    m_pAlarmEvent->stopAlarmPlay();
}

void AlarmMainWidget::onLogExportWidget(QWidget* pWidget)
{
    // Without a main window nothing is built and m_pShade stays null, so the next request tries
    // again.
    if (!m_pShade) {
        if (QWidget* mainWindow = CMainWindowManager::Instance()->getMainWindow()) {
            m_pShade = new Glimmet::CShadeFrame(mainWindow);
            m_pShade->setGeometry(mainWindow->geometry());
            m_pShade->hide();
            m_pOverlay = new COverlayFrame(m_pShade, mainWindow);
            m_pOverlay->setGeometry(geometry());
            m_pOverlay->hide();
        }
    }
    if (!m_pOverlay || !pWidget)
        return;
    // Set only after the overlay is known to exist, so resizeEvent() may take a non-null value as
    // a sign that there is an overlay to place. The pointer is only tested, never followed.
    m_pExportWidget = pWidget;
    m_pOverlay->setContent(tr("Export"), pWidget);
    // Has to precede placeOverlay(), which reads the width back through maximumWidth(); without it
    // the first panel would be placed with Qt's huge default maximum.
    m_pOverlay->setFixedWidth(pWidget->width());
    placeOverlay();
    m_pOverlay->onShowFrame();
}

// Hides the overlay but keeps it, the shade and m_pExportWidget, so later resizes still place the
// hidden overlay.
void AlarmMainWidget::onLogExportWidgetClose()
{
    if (m_pOverlay)
        m_pOverlay->onHideFrame();
}

void AlarmMainWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_pExportWidget)
        placeOverlay();
}

void AlarmMainWidget::placeOverlay()
{
    QWidget* mainWindow = CMainWindowManager::Instance()->getMainWindow();
    // m_pShade and m_pOverlay are created together, so this one test covers both.
    if (!m_pShade || !mainWindow)
        return;
    const QRect window = mainWindow->geometry();
    m_pShade->setGeometry(0, 0, window.width(), window.height());
    // The fixed width: a panel not shown yet has not taken it on.
    const int width = m_pOverlay->maximumWidth();
    // Aligned to the right edge at full height: in a window 1920 wide a panel of 400 starts at x =
    // 1520.
    m_pOverlay->setGeometry(window.width() - width, 0, width, window.height());
}

} // namespace clientframework
