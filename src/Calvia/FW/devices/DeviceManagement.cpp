#include "src/Calvia/FW/devices/DeviceManagement.h"

#include <algorithm>

#include <QtCore/QEvent>
#include <QtCore/QPropertyAnimation>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QSplitter>

#include "platform/Glimmet/File.h"
#include "platform/Glimmet/ShadeFrame.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "src/Calvia/FW/devices/DeviceMgrFrame.h"
#include "src/Calvia/FW/devices/PyrometerStorageWgt.h"
#include "src/Calvia/FW/devices/TavoOnlineDevice.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"
#include "src/Calvia/FW/shell/OverlayFrame.h"

namespace clientframework {

namespace {

QWidget* mainWindow()
{
    return CMainWindowManager::Instance()->getMainWindow();
}

// The main window keeps this strip at its bottom for the docked alarm
// status bar, a window of its own that stands over it.
const char kAlarmStripName[] = "m_pAlarmSubstitute";

// Where the panel ends: above the alarm status bar while its strip shows,
// so that the panel's buttons stay in sight; else the window's bottom.
QWidget* alarmStrip(QWidget* window)
{
    return window->findChild<QWidget*>(QLatin1String(kAlarmStripName), Qt::FindDirectChildrenOnly);
}

int panelBottom(QWidget* window)
{
    const QWidget* strip = alarmStrip(window);
    if (strip && strip->isVisibleTo(window) && strip->geometry().top() > 0)
        return std::min(window->height(), strip->geometry().top());
    return window->height();
}

} // namespace

DeviceManagement::DeviceManagement(std::shared_ptr<quarrin::CDeviceManagerDelegate> delegate, QWidget* parent)
    : QFrame(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("DeviceManagement"));
    m_pSplitter = new QSplitter(this);
    m_pSplitter->setObjectName(QStringLiteral("m_splitter"));
    m_pSplitter->setOrientation(Qt::Vertical);
    m_pSplitter->setHandleWidth(1);

    m_pDeviceFrame = new CDeviceMgrFrame(std::move(delegate), m_pSplitter);
    m_pSplitter->addWidget(m_pDeviceFrame);

    // The pane marks the found devices that the list already holds.
    m_pOnlineDevice = new TavoOnlineDevice(m_pSplitter);
    m_pOnlineDevice->setDeviceModel(m_pDeviceFrame->deviceModel());

    // The page's background and the splitter's handle, then the pane's look.
    setStyleSheet(Glimmet::CFile::ReadAll(QStringLiteral(":/Orvo7731/Qss/Qss/TavoCommDialog/TavoComm.qss"))
        + QLatin1Char('\n') + Glimmet::CFile::ReadAll(QStringLiteral(":/Orvo7731/Qss/Qss/Device/OnlineDevice.qss")));

    m_pSplitter->addWidget(m_pOnlineDevice);
    m_pSplitter->setStretchFactor(0, 1);
    m_pSplitter->setStretchFactor(1, 1);
    m_pLayout = new QGridLayout(this);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->addWidget(m_pSplitter, 0, 0);
    m_pOnlineDevice->hide();
    m_pSplitter->setChildrenCollapsible(false);

    connect(m_pOnlineDevice, &TavoOnlineDevice::signalShowShade, this, &DeviceManagement::showShade);
    connect(m_pDeviceFrame, &CDeviceMgrFrame::signalShowShade, this, &DeviceManagement::showShade);
    connect(m_pOnlineDevice, &TavoOnlineDevice::signalHideShade, this, &DeviceManagement::hideShade);
    connect(m_pDeviceFrame, &CDeviceMgrFrame::signalHideShade, this, &DeviceManagement::hideShade);
    connect(m_pDeviceFrame, &CDeviceMgrFrame::SignalOnOnlineBtnClicked, this, &DeviceManagement::OnShowOnlineDevice);
    // Default connection: a record emitted from a worker thread reaches the
    // frame queued on the GUI thread.
    connect(m_pOnlineDevice, &TavoOnlineDevice::signalAddDevice, m_pDeviceFrame, &CDeviceMgrFrame::OnAddTavoDevice);
}

DeviceManagement::~DeviceManagement()
{
    // The panel and its shade serve this page only; the panel goes first,
    // with the widget it shows, while the frame that made it still exists.
    delete m_pOverlay.data();
    delete m_pShade.data();
}

Glimmet::CShadeFrame* DeviceManagement::shadeForTesting() const
{
    return m_pShade;
}

COverlayFrame* DeviceManagement::overlayForTesting() const
{
    return m_pOverlay;
}

void DeviceManagement::showShade(QWidget* pWidget, QString strTitle)
{
    if (!pWidget)
        return;
    if (!m_pShade) {
        if (QWidget* window = mainWindow()) {
            m_pShade = new Glimmet::CShadeFrame(window);
            m_pShade->setGeometry(window->rect());
            m_pShade->hide();
            m_pOverlay = new COverlayFrame(m_pShade, window);
            m_pOverlay->setGeometry(geometry());
            m_pOverlay->hide();
            m_pShade->installEventFilter(this);
            m_pOverlay->installEventFilter(this);
            if (QWidget* strip = alarmStrip(window))
                strip->installEventFilter(this);
        }
    }
    if (!m_pOverlay)
        return;
    // The width is the widget's own: once in the panel's stack it takes the
    // stack's.
    const int width = pWidget->width();
    m_pOverlayContent = pWidget;
    m_bCloseFromOutside = qobject_cast<PyrometerStorageWgt*>(pWidget) != nullptr;
    m_pOverlay->setContent(strTitle, pWidget);
    m_pOverlay->setFixedWidth(width);
    resizeOverlayFrame();
    m_pOverlay->onShowFrame();
    // Esc reaches the panel from whatever it holds.
    if (m_bCloseFromOutside)
        pWidget->setFocus(Qt::OtherFocusReason);
}

void DeviceManagement::hideShade()
{
    if (m_pOverlay)
        m_pOverlay->onHideFrame();
}

void DeviceManagement::resizeOverlayFrame()
{
    QWidget* window = mainWindow();
    if (!m_pShade || !window)
        return;
    m_pShade->setGeometry(0, 0, window->width(), window->height());
    if (!m_pOverlay)
        return;
    const QPoint place(window->width() - m_pOverlay->width(), 0);
    m_pOverlay->setGeometry(QRect(place, QSize(m_pOverlay->width(), panelBottom(window))));
    // A slide still under way ends at the new place, not where the panel
    // stood when it began.
    for (auto* slide : m_pOverlay->findChildren<QPropertyAnimation*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (slide->propertyName() == "pos" && slide->state() == QAbstractAnimation::Running)
            slide->setEndValue(place);
    }
}

void DeviceManagement::OnShowOnlineDevice()
{
    m_pOnlineDevice->setVisible(m_pOnlineDevice->isHidden());
}

bool DeviceManagement::eventFilter(QObject* watched, QEvent* event)
{
    if (m_bCloseFromOutside && m_pOverlay && m_pOverlay->isVisible()) {
        const bool outside = watched == m_pShade && event->type() == QEvent::MouseButtonPress;
        const bool escape = watched == m_pOverlay && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        if (outside || escape) {
            hideShade();
            return true;
        }
    }
    if (watched == m_pShade || watched == m_pOverlay)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (m_pOverlay)
            resizeOverlayFrame();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void DeviceManagement::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Only once a widget was shown: the shade and the panel exist then.
    if (m_pOverlay)
        resizeOverlayFrame();
}

} // namespace clientframework
