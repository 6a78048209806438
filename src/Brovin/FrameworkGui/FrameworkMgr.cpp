/*
 * Keeps the service reachable from the system tray through an icon, its menu and a hidden main
 * window. Menu choices and clicks on the icon end up as calls on that window, which carries out
 * port changes and closing. In the other direction, the window's close and restart signals are
 * relayed as this class's own, so the application need only listen here.
 */
#include "src/Brovin/FrameworkGui/FrameworkMgr.h"

#include "platform/Caddon/Caddon.h"
#include "src/Brovin/FrameworkGui/MainWindow.h"
#include "src/Brovin/FrameworkGui/SoftwareInfo.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>

namespace serverframework {

CFrameworkMgr::CFrameworkMgr(QWidget* parent) : QDialog(parent)
{
    // The icon must come first, since createTrayMenu() attaches the menu to it.
    createTrayIcon();
    createTrayMenu();
}

CFrameworkMgr::~CFrameworkMgr()
{
    if (m_trayIcon) {
        m_trayIcon->hide();
        // The icon is also a child of this dialog; deleting it here takes it off the child list,
        // so the base destructor does not delete it again.
        delete m_trayIcon;
        m_trayIcon = nullptr;
    }
    // The menu has no parent; the window lives on with the process (it is a
    // child only when onModifyPort had to create it).
    delete m_trayMenu;
}

void CFrameworkMgr::createTrayIcon()
{
    m_trayIcon = new QSystemTrayIcon(this);
    m_trayIcon->setIcon(softinfo::backgroundSoftwareIcon());
    m_trayIcon->setToolTip(QString::fromLocal8Bit(softinfo::backgroundSoftwareName().c_str()) + tr("Server"));
    m_trayIcon->setVisible(true);
    if (!m_mainWindow) {
        m_mainWindow = new CMainWindow(nullptr);
        m_mainWindow->hide();
    }
    // These connections are matched by text at run time. A signal renamed on one side only, even
    // to mend its spelling, still compiles but is no longer connected.
    connect(m_mainWindow, SIGNAL(singnalAppClose()), this, SIGNAL(signalQuitApp()));
    connect(m_mainWindow, SIGNAL(signalRestarServer()), this, SLOT(onReStart()));
    connect(m_trayIcon, SIGNAL(activated(QSystemTrayIcon::ActivationReason)), this,
            SLOT(onActivated(QSystemTrayIcon::ActivationReason)));
}

void CFrameworkMgr::createTrayMenu()
{
    if (!m_trayMenu) {
        m_trayMenu = new QMenu(nullptr);
        m_trayIcon->setContextMenu(m_trayMenu);
    }
    m_quitAction = new QAction(tr("Quit"), this);
    // The number, not the text, selects the branch in menu_clicked(), so translation does not
    // affect it.
    m_quitAction->setData(2);
    m_showAction = new QAction(tr("Show"), this);
    m_showAction->setData(0);
    m_modifyPortAction = new QAction(tr("ModifyPort"), this);
    m_modifyPortAction->setData(3);
    m_exportSecurityAction = new QAction(tr("ExportSecurity"), this);
    m_exportSecurityAction->setData(4);
    m_trayMenu->addAction(m_showAction);
    m_trayMenu->addAction(m_modifyPortAction);
    m_trayMenu->addAction(m_quitAction);
    connect(m_trayMenu, SIGNAL(triggered(QAction*)), this, SLOT(menu_clicked(QAction*)));
}

void CFrameworkMgr::menu_clicked(QAction* pAction)
{
    // A null action becomes -1 and does nothing. An action without data would read as 0 and act as
    // Show, so a new one needs a number of its own.
    switch (pAction ? pAction->data().toInt() : -1) {
    case 0:
        if (m_mainWindow && m_mainWindow->isHidden())
            m_mainWindow->show();
        break;
    case 2:
        if (m_mainWindow)
            m_mainWindow->onCloseApp();
        break;
    case 3:
        onModifyPort();
        break;
    default:
        break;
    }
}

void CFrameworkMgr::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    const QPoint cursor = QCursor::pos();
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        break;
    case QSystemTrayIcon::Trigger:
        m_mainWindow->setFixedSize(700, 347);
        m_mainWindow->show();
        break;
    // Other reasons, such as a right or middle click, open the menu at the mouse pointer.
    default:
        if (m_trayMenu)
            m_trayMenu->popup(cursor);
        break;
    }
}

void CFrameworkMgr::onModifyPort()
{
    // The constructor normally makes the window; one made here is a child of this dialog and is
    // deleted with it.
    if (!m_mainWindow) {
        m_mainWindow = new CMainWindow(this);
        m_mainWindow->hide();
    }
    m_mainWindow->onModifyPort();
}

void CFrameworkMgr::onReStart()
{
    // The window is asked to close before listeners hear of the restart.
    if (m_mainWindow)
        m_mainWindow->close();
    emit signalReStartApp();
}

void CFrameworkMgr::onCloseApp()
{
    uninitFramework();
    close();
    // Queued, so the quit runs from the event loop after this slot has returned, not in the middle
    // of closing.
    QMetaObject::invokeMethod(QCoreApplication::instance(), "quit", Qt::QueuedConnection);
}

void CFrameworkMgr::onMenuQuit()
{
    if (m_mainWindow)
        m_mainWindow->onCloseApp();
}

void CFrameworkMgr::onMenuShow()
{
    if (m_mainWindow && m_mainWindow->isHidden())
        m_mainWindow->show();
}

// tr() is evaluated when an action is made, so a language change needs each text set again.
void CFrameworkMgr::retranslateActions()
{
    if (m_quitAction)
        m_quitAction->setText(tr("Quit"));
    if (m_showAction)
        m_showAction->setText(tr("Show"));
    if (m_modifyPortAction)
        m_modifyPortAction->setText(tr("ModifyPort"));
    if (m_exportSecurityAction)
        m_exportSecurityAction->setText(tr("ExportSecurity"));
}

void CFrameworkMgr::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateActions();
        return;
    }
    QDialog::changeEvent(event);
}

} // namespace serverframework
