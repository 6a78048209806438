/*
 * Runs the management window of the service and turns clicks into signals or stored settings.
 * Quitting and restarting are only asked for here: the window emits a signal once the user
 * confirms, and the receiver does the work. The constructor loads the style sheet, starts a
 * one-second timer for the run time and fills in the port and the automatic-start box. Style
 * reloads come in through onQssReload and reach the widgets by a queued signal. A change of the
 * automatic-start box writes the start entry first and the database flag second, and the box goes
 * back if either fails.
 */
#include "src/Brovin/FrameworkGui/MainWindow.h"

#include "platform/os/OsUtil.h"
#include "src/Brovin/FrameworkGui/EditPortDlg.h"
#include "src/Brovin/FrameworkGui/RCCLoadManager.h"
#include "src/Brovin/FrameworkGui/RegModify.h"
#include "src/Brovin/FrameworkGui/SoftwareInfo.h"
#include "src/Brovin/FrameworkGui/SystemDatabase.h"
#include "src/Brovin/FrameworkGui/WaringDlg.h"
#include "src/Brovin/FrameworkGui/controller/ServerConfigManager.h"
#include "src/Brovin/FrameworkGui/ui_MainWindow.h"
#include "src/Brovin/FrameworkGui/logical/PortMgr.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopWidget>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <easylogging++.h>

namespace serverframework {

namespace {

std::function<bool()>& adminCheck()
{
    // Built on first use and returned by reference, so setAdminCheck replaces the very function
    // the constructor calls. A replacement made after a window exists does not change that window.
    static std::function<bool()> check = [] { return os::IsUserAnAdmin(); };
    return check;
}

QString softwareName() { return QString::fromUtf8(CServerConfigManager::Instance().getBackgroundSoftwareName().c_str()); }

QString twoDigits(int v) { return (v < 10 ? QStringLiteral("0") : QString()) + QString::number(v); }

} // namespace

void CMainWindow::setAdminCheck(std::function<bool()> check) { adminCheck() = std::move(check); }

CMainWindow::CMainWindow(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint), m_ui(new Ui::mainWindow)
{
    m_isAdmin = adminCheck()();
    m_ui->setupUi(this);
    setWindowTitle(softwareName());
    comm_method::CQssReloadNotifyMgr::Instance().RegisterObserver(this);
    // Called directly so the window is styled before it is first shown; later reloads take the
    // queued path.
    onLoadQss();
    // Reloads announced on the notifier's thread reach the GUI thread as a
    // queued call; the notifier never waits for it, so shutting down while a
    // reload is on its way cannot deadlock.
    connect(this, &CMainWindow::signalLoadQss, this, &CMainWindow::onLoadQss, Qt::QueuedConnection);

    m_runTimer = new QTimer(this);
    connect(m_runTimer, &QTimer::timeout, this, &CMainWindow::onUpdateTime);
    m_runTimer->start(1000);
    connect(m_ui->minBtn, &QPushButton::clicked, this, &CMainWindow::onMinShow);
    connect(m_ui->closeBtn, &QPushButton::clicked, this, &CMainWindow::onCloseApp);
    connect(m_ui->m_EditBtn, &QPushButton::clicked, this, &CMainWindow::onModifyPort);
    connect(m_ui->m_AutoStart, &QCheckBox::stateChanged, this, &CMainWindow::onAutoRun);

    m_ui->m_HTTPport->setText(QString::number(CServerConfigManager::Instance().m_httpPort));
    const bool stored = readAutoRunConfig();
    // The connection to onAutoRun already exists, so a change of state made here also runs it.
    if (!m_isAdmin)
        m_ui->m_AutoStart->hide();
    else
        m_ui->m_AutoStart->setCheckState(stored ? Qt::Checked : Qt::Unchecked);
    m_ui->m_AppName->setText(softwareName());
    // Without a readable Setup.xml the service runs on defaults; say so.
    m_ui->m_configError->setVisible(!CServerConfigManager::Instance().loaded());
    applySkinParts();
}

CMainWindow::~CMainWindow()
{
    // Comes first, while the object is still whole, so that no reload is announced to a window
    // being torn down. The form object is no QObject and has to be deleted by hand; the widgets it
    // points to are children of this dialog and go with it.
    comm_method::CQssReloadNotifyMgr::Instance().SyncUnregisterObserver(this);
    delete m_ui;
}

void CMainWindow::applySkinParts()
{
    m_ui->m_serverLogo->setPixmap(softinfo::backgroundSoftwareTrayPix());
    // Rendered from the skin's vector image at the label's size.
    m_ui->label_3->setPixmap(
        QIcon(QStringLiteral(":/FrameworkGui/TrayIcon/Image/ic_video_manange.svg")).pixmap(25, 25));
    // Set in code rather than in the form, so it has to be set again after each retranslateUi;
    // changeEvent calls this method for that reason.
    m_ui->m_timeName->setText(tr("RunTime") + QLatin1Char(' '));
}

void CMainWindow::onMinShow() { hide(); }

QPoint CMainWindow::dialogPosition(int w, int h, int dx, int dy) const
{
    // While hidden in the tray the window's own position is no useful anchor. On a 1920x1080
    // screen at the origin a 360x198 dialog lands at (780, 441); over a visible window at (100,
    // 100), offset (170, 75) gives (270, 175).
    if (isHidden()) {
        const QRect screen = QApplication::desktop()->screenGeometry(this);
        return screen.topLeft() + QPoint((screen.width() - w) / 2, (screen.height() - h) / 2);
    }
    return pos() + QPoint(dx, dy);
}

void CMainWindow::onCloseApp()
{
    // Made on first use and kept for later ones, with this window as its owner. The texts are set
    // at each opening, so they follow a language change.
    if (!m_quitDlg)
        m_quitDlg = new CWaringDlg(this);
    m_quitDlg->setTitle(tr("Quit"));
    m_quitDlg->hideCancelButton(false);
    m_quitDlg->setWaringText(tr("ConfirmToExitTheService"));
    m_quitDlg->move(dialogPosition(360, 198, 170, 75));
    if (m_quitDlg->exec() == QDialog::Accepted) {
        hide();
        emit singnalAppClose();
    }
}

void CMainWindow::onModifyPort()
{
    CPortMgr& ports = CPortMgr::Instance();
    QMap<int, bool> used = ports.GetUsedPorts();
    // The service's own port is taken off the list, so keeping it does not count as a clash.
    used.remove(ports.GetHttpPort());

    CEditPortDlg dlg(this);
    dlg.move(dialogPosition(450, 230, 125, 58));
    dlg.setUsedPorts(used);
    dlg.setPortText(QString::number(CServerConfigManager::Instance().m_httpPort));
    if (dlg.exec() != QDialog::Accepted)
        return;
    int port = 0;
    dlg.getPort(port);
    m_ui->m_HTTPport->setText(QString::number(port));
    // The new port is handed over before the restart question, so declining only leaves out the
    // restart and does not bring the old port back.
    ports.ReplaceHttpPort(port);

    CWaringDlg confirm(nullptr);
    confirm.move(dialogPosition(360, 198, 170, 75));
    confirm.setFixedSize(CServerConfigManager::Instance().m_language == 1 ? 360 : 450, 198);
    confirm.setTitle(tr("Caution"));
    confirm.setWaringText(tr("Restart") + QStringLiteral(" ?"));
    if (confirm.exec() == QDialog::Accepted)
        emit signalRestarServer();
}

void CMainWindow::onUpdateTime()
{
    // Counts timer ticks, not clock time. Each unit carries into the next: after 23:59:59 the next
    // tick clears all three and makes m_days 1, and the day count then stands in front of
    // 00:00:00.
    if (++m_seconds > 59) {
        m_seconds = 0;
        if (++m_minutes > 59) {
            m_minutes = 0;
            if (++m_hours > 23) {
                m_hours = 0;
                ++m_days;
            }
        }
    }
    const QString clock = twoDigits(m_hours) + QLatin1Char(':') + twoDigits(m_minutes) + QLatin1Char(':') +
                          twoDigits(m_seconds);
    m_ui->m_timeShow->setText(m_days <= 0 ? clock : QString::number(m_days) + tr("Sky") + clock);
}

void CMainWindow::onLoadQss()
{
    setStyleSheet(loadStyleSheets({QStringLiteral("ServerFramework.qss")}, QStringLiteral(":/Qss/Qss/")));
}

// May run on the notifier's thread, so it touches no widget and only emits.
void CMainWindow::onQssReload(const Param&) { emit signalLoadQss(); }

void CMainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi puts the form's own texts back into the labels, so the live port and run
        // time are saved here and restored afterwards.
        const QString port = m_ui->m_HTTPport->text();
        const QString clock = m_ui->m_timeShow->text();
        m_ui->retranslateUi(this);
        applySkinParts();
        setWindowTitle(softwareName());
        m_ui->m_AppName->setText(softwareName());
        m_ui->m_HTTPport->setText(port);
        m_ui->m_timeShow->setText(clock);
        return;
    }
    QDialog::changeEvent(event);
}

void CMainWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::LeftButton) {
        // Window corner minus cursor, so adding a later cursor position gives the new corner.
        // Window (100, 100) pressed at (130, 110) stores (-30, -10); a cursor at (230, 160) then
        // moves it to (200, 150).
        m_dragOffset = pos() - event->globalPos();
        m_dragging = true;
    }
}

void CMainWindow::mouseMoveEvent(QMouseEvent* event)
{
    // m_dragging leaves out moves whose press did not start in this window's own handler.
    if (event->buttons() == Qt::LeftButton && m_dragging)
        move(event->globalPos() + m_dragOffset);
}

void CMainWindow::mouseReleaseEvent(QMouseEvent*) { m_dragging = false; }

// ---- automatic start --------------------------------------------------------

bool CMainWindow::readAutoRunConfig()
{
    // Both start as false, so whatever a failed read leaves unset counts as off.
    bool found = false;
    bool value = false;
    if (!systemdb::readAutoRun(found, value))
        LOG(ERROR) << "Failed to read the automatic-start flag. [db-" << systemdb::databasePath() << "]";
    // An empty table means "off"; nothing is written and nobody is warned.
    return found && value;
}

bool CMainWindow::writeAutoRunConfig(bool flag)
{
    if (systemdb::writeAutoRun(flag))
        return true;
    LOG(ERROR) << "Failed to store the automatic-start flag. [flag-" << flag << "] [db-" << systemdb::databasePath()
               << "]";
    return false;
}

void CMainWindow::setAutoStartSilently(Qt::CheckState state)
{
    // Only this one connection is cut, and it must be restored exactly once: a second connect
    // would run onAutoRun twice per click.
    disconnect(m_ui->m_AutoStart, &QCheckBox::stateChanged, this, &CMainWindow::onAutoRun);
    m_ui->m_AutoStart->setCheckState(state);
    connect(m_ui->m_AutoStart, &QCheckBox::stateChanged, this, &CMainWindow::onAutoRun);
}

void CMainWindow::showNotice(const QString& title, const QString& text)
{
    CWaringDlg dlg(this);
    dlg.setTitle(title);
    dlg.setWaringText(text);
    dlg.hideCancelButton(true);
    dlg.exec();
}

void CMainWindow::onAutoRun(int iFlag)
{
    // The signal carries only the new state, so the old one is taken as its opposite: 0
    // (unchecked) gives Checked, 2 (checked) gives Unchecked.
    const Qt::CheckState previous = iFlag == 0 ? Qt::Checked : Qt::Unchecked;
    if (!m_isAdmin) {
        setAutoStartSilently(previous);
        showNotice(tr("Caution"), tr("FailedPrivilegesOfAdministratorAreRequired"));
        return;
    }
    const bool enable = iFlag == Qt::Checked;
    bool written = false;
    {
        CRegModify key(kRunKey, 0);
        if (enable) {
            // The quotes keep a program path with spaces together as one command.
            const QString command = QLatin1Char('"') + QCoreApplication::applicationFilePath() + QLatin1Char('"');
            written = key.setValue(kAutoRunValueName, command.toLocal8Bit().constData());
        } else {
            written = key.deleteValue(kAutoRunValueName);
        }
        if (!written)
            LOG(ERROR) << "Failed to " << (enable ? "write" : "remove") << " the automatic-start entry. [folder-"
                       << key.folder() << "]";
    }
    // The flag follows the entry: it is stored only once the entry is in place.
    if (!written || !writeAutoRunConfig(enable)) {
        // The box goes back before the notice opens, because the notice blocks until the user
        // closes it.
        setAutoStartSilently(previous);
        showNotice(tr("Caution"), tr("SetAutoLaunchFailed"));
    }
}

} // namespace serverframework
