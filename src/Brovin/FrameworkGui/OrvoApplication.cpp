#include "src/Brovin/FrameworkGui/OrvoApplication.h"

#include "platform/Base/FileUtil.h"
#include "platform/Caddon/Caddon.h"
#include "platform/Dorvane/Translations.h"
#include "platform/os/OsUtil.h"
#include "src/Brovin/FrameworkGui/FrameworkMgr.h"
#include "src/Brovin/FrameworkGui/QssReloadNotifyMgr.h"
#include "src/Brovin/FrameworkGui/RCCLoadManager.h"
#include "src/Brovin/FrameworkGui/SoftwareInfo.h"
#include "src/Brovin/FrameworkGui/SystemDatabase.h"
#include "src/Brovin/FrameworkGui/UserDataPath.h"
#include "src/Brovin/FrameworkGui/WaringDlg.h"
#include "src/Brovin/FrameworkGui/WatchDog.h"
#include "src/Brovin/FrameworkGui/controller/ServerConfigManager.h"
#include "src/Brovin/FrameworkGui/logical/PortMgr.h"

#include <QDir>
#include <QSystemTrayIcon>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <easylogging++.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace serverframework {

std::atomic<bool> rebootRequested {false};

namespace {

// The pipe from the stop signals' handler to the event loop.
int g_stopPipe[2] = {-1, -1};
// The application whose service runs, for the stop at exit; null once it
// stopped in order or is destroyed.
std::atomic<COrvoApplication*> g_running {nullptr};

} // namespace

COrvoApplication::COrvoApplication(const QString& id, int& argc, char** argv)
    : SharedTools::QtSingleApplication(id, argc, argv)
{
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
    setQuitOnLastWindowClosed(false);
    connect(&CSignalSet::Instance(), &CSignalSet::signalCloseFrame, this, &COrvoApplication::onQuitAppDelay);
    connect(this, &COrvoApplication::singnalLanguageChange, this, &COrvoApplication::onLanguageChange);
}

COrvoApplication::~COrvoApplication()
{
    g_running.store(nullptr);
    // No reload may be delivered to windows that are going away.
    comm_method::CQssReloadNotifyMgr::Instance().stop();
    releaseFrameworkMgr();
    Dorvane::unloadTranslations(m_translators);
}

QString COrvoApplication::languageFolderName(int language)
{
    return Dorvane::languageTypeName(language);
}

void COrvoApplication::loadServiceSkin()
{
    Dorvane::CRCCLoadManager& skins = Dorvane::CRCCLoadManager::Instance();
    skins.setRccPath(Base::FileUtil::GetCurExeDirUtf8() + "rcc");
    skins.loadSkin("BlackRed");
}

void COrvoApplication::showWarning(const char* key, const std::string& detail)
{
    CWaringDlg dlg(nullptr);
    dlg.setTitle(QString::fromUtf8(CServerConfigManager::Instance().getBackgroundSoftwareName().c_str()));
    dlg.hideCancelButton(true);
    QString text = tr(key);
    if (!detail.empty())
        text += QStringLiteral("\n") + QString::fromStdString(detail);
    dlg.setWaringText(text);
    dlg.exec();
}

bool COrvoApplication::initApp()
{
    shareLogStorage();
    watchStopSignals();
    loadServiceSkin();
    loadTranslations();

    if (isRunning() || isSameNameProcessRunning()) {
        LOG(WARNING) << "The service is already running.";
        showWarning(QT_TR_NOOP("TheServiceIsAlreadyStarted"));
        m_frameworkActive = false;
        return false;
    }

    if (!CPortMgr::Instance().CheckServerPorts()) {
        LOG(INFO) << "The port dialog was cancelled at start-up.";
        m_frameworkActive = false;
        return false;
    }

    if (!systemdb::ensureSchema())
        LOG(ERROR) << "Failed to prepare the System database. [db-" << systemdb::databasePath() << "]";

    const std::string name = softinfo::backgroundSoftwareName();
    // The framework serves what the check settled on, not what it would read
    // again from a Setup.xml that may hold no usable port.
    CPortMgr::Instance().HandPortsToFramework();
    if (!initFrameworkFirst(name)) {
        LOG(ERROR) << "Failed to start the framework: the first stage failed.";
        showWarning(QT_TR_NOOP("ReadConfigFileFailed"));
        return false;
    }
    // From here on an exit() stops the service in order. Registered after
    // the singletons the stop uses (and the framework's own) were made:
    // handlers run before the destructors of the statics made before them.
    WatchDog::Instance();
    static const bool stopsAtExit = std::atexit(&COrvoApplication::stopAtExit) == 0;
    if (!stopsAtExit)
        LOG(WARNING) << "Failed to register the stop at exit.";
    g_running.store(this);
    const bool second = initFrameworkSecond();
    const bool last = initFrameworkLast(name);
    if (!second || !last) {
        // The framework says what failed (a full disk, a port taken); the
        // log and the dialog name it.
        const std::string failure = frameworkStartFailure();
        LOG(ERROR) << "Failed to start the framework. [second-" << second << "] [last-" << last << "] ["
                   << (failure.empty() ? std::string("no reason given") : failure) << "]";
        if (!m_quitPending)
            showWarning(QT_TR_NOOP("FrameworkStartFailed"), failure);
        return false;
    }

    setRebootCallback(&COrvoApplication::onFrameworkReboot, this);
    setCloseCallback(&COrvoApplication::onFrameworkClose, this);
    setRegisterRccCallback(&COrvoApplication::onRegisterRcc, this);
    setLanguageCallback([this](int language) { onFrameworkLanguage(language); });

    WatchDog::Instance().start();

    if (!m_frameworkMgr) {
        m_frameworkMgr = new CFrameworkMgr(nullptr);
        connect(m_frameworkMgr, &CFrameworkMgr::signalQuitApp, this, &COrvoApplication::onQuitApp);
        connect(m_frameworkMgr, &CFrameworkMgr::signalReStartApp, this, &COrvoApplication::onReStartServer);
        if (!QSystemTrayIcon::isSystemTrayAvailable()) {
            // Nobody could open the window from a tray icon (a virtual X
            // server, a desktop without a tray): show it now.
            LOG(WARNING) << "No system tray is available; the management window is shown at start.";
            m_frameworkMgr->onActivated(QSystemTrayIcon::Trigger);
        }
    }
    return true;
}

void COrvoApplication::watchStopSignals()
{
    if (m_stopSignals)
        return;
    if (g_stopPipe[0] < 0 && ::pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        LOG(ERROR) << "Failed to make the stop signal pipe; SIGTERM ends the program at once. [errno-" << errno
                   << "]";
        return;
    }
    m_stopSignals = new QSocketNotifier(g_stopPipe[0], QSocketNotifier::Read, this);
    connect(m_stopSignals, &QSocketNotifier::activated, this, &COrvoApplication::onStopSignal);
    struct sigaction action {};
    action.sa_handler = &COrvoApplication::writeStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT})
        ::sigaction(sig, &action, nullptr);
}

void COrvoApplication::writeStopSignal(int signal)
{
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    if (::write(g_stopPipe[1], &byte, 1) < 0) {
        // The pipe is full: a stop is pending already.
    }
    errno = saved;
}

void COrvoApplication::onStopSignal()
{
    char bytes[16];
    int signal = 0;
    for (ssize_t n; (n = ::read(g_stopPipe[0], bytes, sizeof bytes)) > 0;)
        signal = bytes[n - 1];
    LOG(INFO) << "A stop signal arrived; the service stops as on a quit. [signal-" << signal << "]";
    onQuitApp();
}

void COrvoApplication::stopAtExit()
{
    COrvoApplication* app = g_running.exchange(nullptr);
    if (!app)
        return;
    // The event loop is gone and so may be the display: no window is touched.
    LOG(WARNING) << "The program ends outside its event loop; the service stops in order.";
    LOG(INFO) << kStopLine;
    WatchDog::Instance().stop();
    if (app->m_frameworkActive) {
        app->m_frameworkActive = false;
        stopFrameworkAtExit();
    }
    LOG(INFO) << kStoppedLine;
}

void COrvoApplication::releaseFrameworkMgr()
{
    if (!m_frameworkMgr)
        return;
    disconnect(m_frameworkMgr, nullptr, this, nullptr);
    m_frameworkMgr->close();
    // Never deleted inside its own signal: the quit arrives through it.
    m_frameworkMgr->deleteLater();
    m_frameworkMgr = nullptr;
}

void COrvoApplication::stopFramework()
{
    if (m_frameworkActive) {
        m_frameworkActive = false;
        uninitFramework();
    }
}

void COrvoApplication::onQuitApp()
{
    if (m_quitPending)
        return;
    m_quitPending = true;
    g_running.store(nullptr);
    LOG(INFO) << kStopLine;
    WatchDog::Instance().stop();
    stopFramework();
    releaseFrameworkMgr();
    LOG(INFO) << kStoppedLine;
    QMetaObject::invokeMethod(this, "quit", Qt::QueuedConnection);
}

void COrvoApplication::onQuitAppDelay()
{
    // A timer, not a wait: the event loop, tray and window keep working.
    QTimer::singleShot(m_quitDelayMs, this, &COrvoApplication::onQuitApp);
}

void COrvoApplication::onReStartServer()
{
    // The framework restarts in place: loop, tray and window stay, and the
    // one owed stop happens at exit.
    if (!CPortMgr::Instance().RestartFramework())
        showWarning(QT_TR_NOOP("FrameworkStartFailed"));
}

void COrvoApplication::shutdownAfterReboot()
{
    releaseFrameworkMgr();
    stopFramework();
    QMetaObject::invokeMethod(this, "quit", Qt::QueuedConnection);
}

void COrvoApplication::shutdownAfterFailedStart()
{
    if (m_frameworkActive) {
        releaseFrameworkMgr();
        WatchDog::Instance().stop();
        stopFramework();
    }
    QMetaObject::invokeMethod(this, "quit", Qt::QueuedConnection);
}

void COrvoApplication::loadTranslations()
{
    const QString folder = QString::fromStdString(Base::FileUtil::GetCurExeDirUtf8()) + QStringLiteral("translations/");
    m_translators = Dorvane::loadTranslations(CServerConfigManager::Instance().m_language, folder);
}

void COrvoApplication::onLanguageChange(int iLanguageType)
{
    const QString folder = QString::fromStdString(Base::FileUtil::GetCurExeDirUtf8()) + QStringLiteral("translations/");
    m_translators = Dorvane::reloadTranslations(iLanguageType, folder, m_translators);
    // The window starts in the language the client last set.
    CServerConfigManager& config = CServerConfigManager::Instance();
    if (config.m_language != iLanguageType)
        config.setLanguage(iLanguageType);
}

bool COrvoApplication::isSameNameProcessRunning() const
{
    const QString path = applicationFilePath();
    const std::string self = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toLocal8Bit().toStdString();
    const std::uint32_t me = os::CurrentProcessId();
    for (const os::ProcessInfo& p : os::ListProcesses())
        if (p.exeName == self && p.pid != me)
            return true;
    return false;
}

bool COrvoApplication::usesXDisplay(int argc, char** argv)
{
    std::string platform = qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            platform = argv[i + 1];
    return platform.empty() || platform.rfind("xcb", 0) == 0;
}

bool COrvoApplication::displayUsable(int argc, char** argv, std::string& why)
{
    if (!usesXDisplay(argc, argv))
        return true; // offscreen, wayland, vnc ...: no X server involved
    int width = 0, height = 0;
    if (os::GetDisplaySize(width, height))
        return true;
    const QByteArray display = qgetenv("DISPLAY");
    why = display.isEmpty() ? std::string("no X display is set (DISPLAY is empty)")
                            : "the X display \"" + display.toStdString() + "\" cannot be opened";
    return false;
}

void COrvoApplication::refuseStart(const QString& text)
{
    // The refusal comes before the start-up loads the skin; the dialog's
    // icon and close button are pictures of the skin's resources.
    loadServiceSkin();
    CWaringDlg dlg(nullptr);
    dlg.setTitle(QString::fromUtf8(softinfo::backgroundSoftwareName().c_str()));
    dlg.hideCancelButton(true);
    dlg.setWaringText(text);
    dlg.exec();
}

bool COrvoApplication::isLargeDisplay()
{
    int width = 0, height = 0;
    return os::GetDisplaySize(width, height) && width >= 1280 && height >= 768;
}

bool COrvoApplication::notify(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (receiver->isWidgetType()) {
            for (QWidget* w = static_cast<QWidget*>(receiver); w; w = w->parentWidget())
                if (!w->testAttribute(Qt::WA_Mapped))
                    w->setAttribute(Qt::WA_Mapped);
        }
        break;
    case QEvent::ApplicationFontChange:
    case QEvent::ApplicationPaletteChange:
        return true;
    case QEvent::ToolTip:
        if (receiver->property("toolTip").isNull() && !receiver->inherits("QLineEdit")) {
            const QPoint at = static_cast<QHelpEvent*>(event)->globalPos();
            const QVariant text = receiver->property("text");
            if (text.isValid() && !text.isNull()) {
                QToolTip::showText(at, text.toString());
                return true;
            }
            const QVariant current = receiver->property("currentText");
            if (current.isValid() && !current.isNull()) {
                QToolTip::showText(at, current.toString());
                return true;
            }
        }
        break;
    default:
        break;
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        return false;
    }
}

void COrvoApplication::onFrameworkReboot(void*)
{
    rebootRequested = true;
    // quit() posted to the application object runs on the GUI thread.
    QMetaObject::invokeMethod(QCoreApplication::instance(), "quit", Qt::QueuedConnection);
}

void COrvoApplication::onFrameworkClose(void*) { emit CSignalSet::Instance().signalCloseFrame(); }

void COrvoApplication::onRegisterRcc(const std::string& name, void*)
{
    loadServiceSkin();
    comm_method::CQssReloadNotifyMgr::Instance().notifyQssReload(name);
}

void COrvoApplication::onFrameworkLanguage(int language) { emit singnalLanguageChange(language); }

} // namespace serverframework
