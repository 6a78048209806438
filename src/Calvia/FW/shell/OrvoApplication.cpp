/*
 * Carries the client from process start to exit and watches its events in between. The constructor
 * makes the Qt-wide settings and installs the filters, Init runs the start-up steps in order and
 * stops at the first one that fails, and the shut-down is split between UnInit, triggered by
 * aboutToQuit, and the destructor. During Init the database check and the logical objects run on
 * two parallel tasks, whose results are collected before the log-in. The lock state kept by
 * COrvoApplicationManager ties notify and eventFilter together: the first swallows events of
 * locked views, the second shows the lock bar over a full-screen view.
 */
#include "src/Calvia/FW/shell/OrvoApplication.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopWidget>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QScreen>
#include <QWidget>

#include <easylogging++.h>
#include <libxml/parser.h>

#include <future>
#include <limits>

#include "Common/CommonMethod/MessageLoopForCronTask.h"
#include "Common/CommonMethod/ThreadPoolDelegate.h"
#include "Common/CommonMethod/ThreadPoolSteal.h"
#include "Common/Protocol/JSONStruct/HTTP/ServerManageJSONStruct.h"
#include "platform/Base/FileUtil.h"
#include "platform/Base/LogStorage.h"
#include "platform/Base/MessageLoop.h"
#include "platform/Base/Singleton.h"
#include "platform/Brantix/Brantix.h"
#include "platform/Dorvane/LogStorage.h"
#include "platform/Dorvane/SystemStatusMonitor.h"
#include "platform/Glimmet/FullScreenWidget.h"
#include "platform/Glimmet/ObjectSingleton.h"
#include "platform/Glimmet/SplashScreen.h"
#include "platform/Glimmet/TargetPath.h"
#include "platform/Glimmet/ToolTipNormal.h"
#include "platform/Glimmet/Wait.h"
#include "platform/Glimmet/WarningDlg.h"
#include "platform/Glimmet/Windows.h"
#include "platform/Harrowin/UserDataPath.h"
#include "platform/Lantor/Lantor.h"
#include "platform/Lantor/LogStorage.h"
#include "platform/Pellox/LogStorage.h"
#include "platform/Quarrin/LogStorage.h"
#include "platform/Sirrow/LogStorage.h"
#include "platform/Sorwen/DBCheckImplHelper.h"
#include "platform/Sorwen/DataEncryptionMgr.h"
#include "platform/Tambrel/LogStorage.h"
#include "platform/Vextor/FrameworkComm.h"
#include "platform/Vextor/LogStorage.h"
#include "src/Calvia/FW/devices/DeviceModelNotifyCenter.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/LocalDataManagerDelegate.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "src/Calvia/FW/logs/LocalLogController.h"
#include "src/Calvia/FW/playwindow/PublicSignalManager.h"
#include "src/Calvia/FW/senv/api/delegate/logwrapper.h"
#include "src/Calvia/FW/shell/7731EventFilter.h"
#include "src/Calvia/FW/shell/ClientPropertyMgr.h"
#include "src/Calvia/FW/shell/FullScreenLockWidget.h"
#include "src/Calvia/FW/shell/InitAppControlSplashObjct.h"
#include "src/Calvia/FW/shell/InitGuiObject.h"
#include "src/Calvia/FW/shell/InitLogicalObject.h"
#include "src/Calvia/FW/shell/OrvoApplicationManager.h"
#include "src/Calvia/FW/shell/StartUpObject.h"
#include "src/Calvia/FW/temperature/data/TempDataManager.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/CurveChartDrawing.h"
#include "src/Calvia/FW/utilities/FunctionTimer.h"

namespace clientframework {

namespace {

constexpr const char* kTimerTag = "Kelm";
constexpr int kTimerThresholdMs = 5;
constexpr int kMinimumWidth = 1280;
constexpr int kMinimumHeight = 768;
constexpr int kLockBarHeight = 45;
constexpr int kTopEdgeZone = 20;
constexpr int kFinalEventsMs = 10;

// notify and eventFilter find the widgets by climbing the parents and comparing object names, so
// renaming a widget elsewhere takes it out of the locking without any build error. The last name
// is the one Qt gives the viewport of its scroll areas.
const char* const kMainViewLockName = "_kestrun_MainView_Lock";
const char* const kFullScreenLockName = "_kestrun_FullScreenLockWidget";
const char* const kScrollViewportName = "qt_scrollarea_viewport";

// Declares a local variable that lives to the end of the enclosing scope, and its fixed name
// allows one use per scope. The argument must be a string literal, because it is joined to the
// prefix by literal concatenation.
#define ORVO_TIMER(name) CFunctionTimer orvoTimer_("clientframework::COrvoApplication::" name, kTimerTag, kTimerThresholdMs)

// The geometry of the screen at the given index into QGuiApplication::screens().
// -1 stands for the primary screen, the first of the list; any other index
// outside the list gives an empty rectangle.
QRect screenGeometryOf(int index)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (index == -1)
        index = 0;
    if (index < 0 || index >= screens.size())
        return QRect();
    return screens.at(index)->geometry();
}

// The index into QGuiApplication::screens() of the screen holding the point;
// 0, the primary screen, when no screen holds it.
int screenIndexAt(const QPoint& point)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    return screen ? QGuiApplication::screens().indexOf(screen) : 0;
}

// The screen with the given number, its height cut to the lock bar's.
QRect lockBarGeometry(int screenNumber)
{
    // setHeight keeps the top left corner and moves the bottom edge: a 1920x1080 screen at (1920,
    // 0) gives a bar of 1920x45 at (1920, 0).
    QRect geometry = screenGeometryOf(screenNumber);
    geometry.setHeight(kLockBarHeight);
    return geometry;
}

void showLockBar(QWidget* bar, int screenNumber)
{
    bar->setGeometry(lockBarGeometry(screenNumber));
    bar->show();
    bar->raise();
}

} // namespace

bool IsSameExeProcessRunning(const std::vector<os::ProcessInfo>& table, const std::string& ownName,
                             std::uint32_t ownPid)
{
    // An unknown own name must not match table entries whose name is empty too.
    if (ownName.empty())
        return false;
    for (const os::ProcessInfo& p : table) {
        // The process finds itself in the table as well, so the id has to differ before a
        // same-named entry counts.
        if (p.exeName == ownName && p.pid != ownPid)
            return true;
    }
    return false;
}

bool IsSameExeProcessRunning()
{
    const QString path = QCoreApplication::applicationFilePath();
    // Keeps what follows the last slash: "/opt/app/client" gives "client". Without a slash
    // lastIndexOf returns -1, the start becomes 0 and the whole string is kept.
    const std::string ownName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toLocal8Bit().toStdString();
    return IsSameExeProcessRunning(os::ListProcesses(), ownName, os::CurrentProcessId());
}

bool HasScreenOfMinimumSize(const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return false;
    // Width and height are collected separately, so two screens can meet the minimum together: one
    // of 1280x720 and one of 1024x768 pass.
    bool wide = false;
    bool high = false;
    for (const QRect& r : screens) {
        // QRect::right() is left + width - 1, so a 1280 wide screen at x 0 reports 1279 and needs
        // the + 1. As this is a desktop coordinate, a 1024 wide screen starting at x 1280 reaches
        // 2304 and counts as wide.
        wide = wide || r.right() + 1 >= kMinimumWidth;
        high = high || r.bottom() + 1 >= kMinimumHeight;
    }
    return wide && high;
}

bool HasScreenOfMinimumSize()
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    return HasScreenOfMinimumSize(screens);
}

QString SplashPercentText(int from, int to, const QString& text, int random)
{
    // Equal ends skip the modulo, which would otherwise divide by zero. For the range 1 to 6 a
    // random 13 gives 1 + 13 % 5 = 4, shown as "(04%)"; the upper end itself is never reached.
    int value = from;
    if (from < to)
        value = from + (random < 0 ? -random : random) % (to - from);
    // Only %1 is a place marker; the percent sign before the bracket has no digit after it and
    // stays in the text.
    if (value >= 10)
        return text + QStringLiteral("(%1%)").arg(value);
    return text + QStringLiteral("(0%1%)").arg(value);
}

COrvoApplication::COrvoApplication(const QString& id, int& argc, char** argv)
    : SharedTools::QtSingleApplication(id, argc, argv)
{
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
    // Closing or hiding the last window must not end the event loop; the program ends only when a
    // quit is asked for explicitly.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // libxml2 wants its global set-up done on the main thread before other threads use it, and
    // Init starts such threads later. The destructor holds the matching xmlCleanupParser.
    xmlInitParser();
    qInfo("InitLibxml2 Success.");
    InitLibraryPath();
    qInfo("InitLibraryPath Success.");
    LoadFont();
    qInfo("LoadFont Success.");

    lockedMainViewEventTypes << QEvent::MouseButtonDblClick << QEvent::ContextMenu << QEvent::Enter;
    // The viewport list starts as a copy, so a type that should be blocked in both places has to
    // be added to the first list before this line.
    lockedViewportEventTypes = lockedMainViewEventTypes;
    lockedViewportEventTypes << QEvent::MouseMove << QEvent::UpdateRequest << QEvent::MouseButtonPress
                             << QEvent::MouseButtonRelease;

    // A filter on the application object sees the events of the GUI thread's objects before they
    // do. It runs inside QApplication::notify, so events that notify swallows never get to it.
    installEventFilter(this);

    // Qt does not take ownership of a native filter, so the destructor removes and deletes it.
    m_pNativeFilter = new C7731EventFilter;
    installNativeEventFilter(m_pNativeFilter);
    connect(m_pNativeFilter, &C7731EventFilter::SignalEventFilter, this, &COrvoApplication::OnCurEvent);
    connect(this, &QCoreApplication::aboutToQuit, this, &COrvoApplication::OnAboutToQuit);

    Base::FileUtil::InitCurExeDirUtf8();
}

// Second half of the shut-down, for what UnInit leaves standing: the log controller, the status
// monitor, the native filter, the logical object, libxml2 and the splash.
COrvoApplication::~COrvoApplication()
{
    ORVO_TIMER("~COrvoApplication");
    if (m_pLocalLogController) {
        delete m_pLocalLogController;
        m_pLocalLogController = nullptr;
    }
    // Init creates the monitor only after a successful log-in, so a start that stopped earlier
    // comes here without one.
    if (Dorvane::CSystemStatusMonitor* monitor = Glimmet::CObjectSingleton<Dorvane::CSystemStatusMonitor>::Instance()) {
        monitor->EndWatch();
        Glimmet::CObjectSingleton<Dorvane::CSystemStatusMonitor>::DeleteInstance();
    }
    if (m_pNativeFilter) {
        removeNativeEventFilter(m_pNativeFilter);
        delete m_pNativeFilter;
        m_pNativeFilter = nullptr;
    }
    UnititLogical();
    // The logical object was made without parent on its task (Qt refuses a
    // parent on another thread), so it is deleted here, after its clean-up.
    delete m_pInitLogicalObject.data();
    xmlCleanupParser();
    qInfo("UninitLibxml2 Success.");
    CloseSplash();
    if (m_pFullScreenLockWidget && !m_pFullScreenLockWidget->parent())
        delete m_pFullScreenLockWidget;
    m_pFullScreenLockWidget = nullptr;
}

CInitLogicalObject* COrvoApplication::logicalObjectForTesting() const
{
    return m_pInitLogicalObject.data();
}

bool COrvoApplication::IsAnotherInstanceRunning()
{
    if (m_stepsForTesting.anotherInstance)
        return m_stepsForTesting.anotherInstance();
    // Either sign is enough: the application id known to the single-application base, or a
    // same-named process in the table. The table is read only when the first check finds nothing.
    return isRunning() || IsSameExeProcessRunning();
}

void COrvoApplication::InitLibraryPath()
{
    // The two-argument form of arg replaces both markers in one pass, so a "%2" that happens to be
    // in the directory path is not replaced. "/opt/client" gives "/opt/client/plugins".
    addLibraryPath(QStringLiteral("%1%2plugins").arg(QCoreApplication::applicationDirPath(), QStringLiteral("/")));
}

void COrvoApplication::LoadFont()
{
    QFont font(QStringLiteral("Microsoft YaHei"));
    // A size in pixels stays the same whatever the logical DPI of the screen, unlike a point size.
    font.setPixelSize(12);
    font.setKerning(false);
    font.setStyleHint(QFont::AnyStyle, QFont::PreferAntialias);
    QApplication::setFont(font);
}

bool COrvoApplication::Init()
{
    // Logging comes up first so that the steps below can write to it; UnInit stops this thread as
    // its last step.
    EasyLog::startLogThread(&m_logThread);
    EasyLog::createLogObject(&m_logThread);
    EasyLog::initLog(harrowin::CUserDataPath::Instance().logPropertiesPath());
    SetStoragePointers();

    LoadConfigFile();
    qInfo("LoadConfigFile Success.");
    LoadSkin();
    qInfo("LoadSkin Success.");
    LoadStyle();
    qInfo("LoadStyle Success.");
    InitGuiToolKit();
    qInfo("InitGuiToolKit Success.");

    // Checked after skin and style are loaded, as this and the next check may open a dialog.
    if (IsAnotherInstanceRunning()) {
        Glimmet::CWarningDlg::ShowMessageInfo(softNameString(), tr("ClientIsAlreadyRunning"), nullptr, QPixmap());
        return false;
    }
    const bool screenOk = m_stepsForTesting.screenOfMinimumSize ? m_stepsForTesting.screenOfMinimumSize()
                                                                 : HasScreenOfMinimumSize();
    if (!screenOk) {
        // The markers are filled by plain text replacement. The two numbers repeat kMinimumWidth
        // and kMinimumHeight and have to change together with them.
        const QString text = tr("MonitorResolutionLessThan%1%2SureToContinue")
                                 .replace(QLatin1String("%1"), QStringLiteral("1280"))
                                 .replace(QLatin1String("%2"), QStringLiteral("768"));
        // An answer of 0 stops the start; with any other the client goes on in spite of the small
        // screen.
        if (Glimmet::CWarningDlg::CheckMessageInfo(softNameString(), text, nullptr, QPixmap()) == 0)
            return false;
    }

    const QString splashText = tr("InitializingPleaseWait");
    ShowSplashMessage(splashText);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Qt stacks override cursors, so the one set above needs exactly one restore; the guard does
    // it on each return below, including the failing ones.
    struct CursorGuard {
        ~CursorGuard() { QApplication::restoreOverrideCursor(); }
    } cursorGuard;

    SetSplashPercent(1, 6, splashText);
    InitBase();
    qInfo("Init Base Success.");

    // Both futures block in their destructors, so every return below waits
    // for a task that still runs.
    std::future<bool> database = std::async(std::launch::async, [this] { return InitDatabase(); });
    // Runs beside InitDatabase, so neither step may count on the other's result.
    std::future<bool> logical = std::async(std::launch::async, [this] { return InitLogical(); });

    // get() waits for the task and also rethrows here whatever exception left it.
    if (!database.get()) {
        qInfo("InitDatabase Failed.");
        return false;
    }
    // The local config is loaded once the database check has passed, while InitLogical may still
    // be running; the user list waits for both.
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    if (holder->getSystemConfig())
        holder->getSystemConfig()->loadLocalConfig();
    if (!logical.get()) {
        qInfo("InitLogical Failed.");
        return false;
    }
    if (holder->getUserConfig())
        holder->getUserConfig()->loadUserList();
    SetSplashPercent(7, 20, splashText);

    Glimmet::CObjectSingleton<CTempDataManager>::CreateInstance(this);
    // The chart kit reads the fonts and pictures it is asked for from the resources.
    publicchartwork::registerChartResourceLoader();

    if (!ShowLogin()) {
        qInfo("ShowLogin Failed.");
        Glimmet::CWarningDlg::ShowMessageInfo(softNameString(), tr("LoggingIntoTheZOVFailed"), nullptr, QPixmap());
        return false;
    }
    qInfo("ShowLogin Success.");

    // Has to come before InitMonitorAndLocalLog, which looks this instance up to begin the watch.
    Glimmet::CObjectSingleton<Dorvane::CSystemStatusMonitor>::CreateInstance();
    InitMonitorAndLocalLog();
    qInfo("CSystemStatusMonitor Create Instance.");
    SetSplashPercent(21, 40, splashText);
    SetSplashPercent(61, 75, splashText);

    holder->reloadSystemConfig();
    CDeviceModelNotifyCenter::Instance()->registerToNotifyCenter();

    // The delegate lives until the process ends: the preview library and the
    // play windows keep its pointer.
    static CLocalDataManagerDelegate* const localData = new CLocalDataManagerDelegate;
    Lantor::InitLantor(localData);
    initPlayWindowModule(nullptr, localData);

    InitGui();
    m_exitSharedMemory.create();
    qInfo("InitGui Success.");
    SetSplashPercent(76, 99, splashText);
    InitFullScreenLockWidget();
    qInfo("InitFullScreenLockWidget Success.");
    SetSplashPercent(100, 100, splashText);

    // Leaves a moment between the 100 percent line and hiding the splash. The splash is only
    // hidden here; CloseSplash deletes it in the destructor.
    Glimmet::qWait(kFinalEventsMs);
    if (m_pSplash)
        m_pSplash->hide();
    return true;
}

// Init calls this before it launches the database and logical tasks, so the loops and pools are
// already started when those begin. Each start here has its stop in UninitBase.
void COrvoApplication::InitBase()
{
    ORVO_TIMER("InitBase");
    Base::CSingleton<Base::CMessageLoopForNotify>::Instance().Start();
    Base::CSingleton<Base::CMessageLoopForCleanup>::Instance().Start();
    Base::CSingleton<Base::CMessageLoopForDravex>::Instance().Start();
    comm_method::CThreadPoolSteal::getInstance().start(4);
    comm_method::CThreadPoolDelegate::getInstance().start(8, 0, 0);
    comm_method::CMessageLoopForCronTask::Instance().start(2, 1000);
}

bool COrvoApplication::InitDatabase()
{
    ORVO_TIMER("InitDatabase");
    if (m_stepsForTesting.initDatabase)
        return m_stepsForTesting.initDatabase();
    Sorwen::DBCheckImplHelperParams params;
    // Joined without a separator, so the directory has to end in one already.
    params.templateDir = Base::FileUtil::GetCurExeDir() + "maintain/";
    params.dbDir = harrowin::CUserDataPath::Instance().componentPath();
    params.dbNames.push_back("ClientFramework");
    std::string msg;
    // Runs on a task thread, so a failure is only logged here and returned; Init, on its own
    // thread, decides to stop.
    if (!Sorwen::CDBCheckImplHelper::checkAndUpdateDB(msg, params)) {
        LOG(ERROR) << "Failed to checkAndUpdateDB. [msg-" << msg << "].";
        return false;
    }
    return true;
}

bool COrvoApplication::InitLogical()
{
    ORVO_TIMER("InitLogical");
    // Made without parent: Qt refuses a parent that lives on another thread.
    // Its singletons become its children here; before the task ends the
    // whole tree moves to the GUI thread, where the shut-down deletes it.
    if (!m_pInitLogicalObject)
        m_pInitLogicalObject = new CInitLogicalObject(nullptr);
    // Objects created in here belong to the task's thread until the move below.
    const bool ok = m_pInitLogicalObject->Init();
    // Qt lets an object be moved only from the thread it currently lives on, so this cannot wait
    // until Init has the result. It is done after a failed Init as well, since the destructor
    // deletes the object in either case.
    m_pInitLogicalObject->moveToThread(thread());
    return ok;
}

bool COrvoApplication::ShowLogin()
{
    if (m_stepsForTesting.showLogin)
        return m_stepsForTesting.showLogin();
    if (!m_pStartUpObject)
        m_pStartUpObject = new CStartUpObject(this);
    // Passed on each call, so a start-up object made earlier also gets the present splash.
    m_pStartUpObject->setSplash(m_pSplash.data());
    return m_pStartUpObject->ShowLogin();
}

void COrvoApplication::InitMonitorAndLocalLog()
{
    if (Dorvane::CSystemStatusMonitor* monitor = Glimmet::CObjectSingleton<Dorvane::CSystemStatusMonitor>::Instance())
        monitor->BeginWatch();
    m_pLocalLogController = new CLocalLogController(this);
    // The service names log and alarm texts, and its host's window reads, in
    // the language it was last told; a client that starts in its language
    // (without switching at the log-in page, where the service takes it only
    // from a session) tells it now. Sent as the log-in page sends it, on this
    // thread: the service has just answered the log-in, and no request is
    // left running when the communication libraries are shut down.
    protocol::Setserverlang body;
    body.langType = CClientPropertyMgr::Instance()->getLanguageType();
    // A refused or lost request is only logged; the start goes on.
    if (!tirel::CSetServerLang::request(body))
        LOG(WARNING) << "Failed to tell the service the language. [langType-" << body.langType << "]";
}

void COrvoApplication::InitGui()
{
    ORVO_TIMER("InitGui");
    if (!m_pInitGuiObject)
        m_pInitGuiObject = new CInitGuiObject(this);
    m_pInitGuiObject->Init();
}

void COrvoApplication::InitFullScreenLockWidget()
{
    ORVO_TIMER("InitFullScreenLockWidget");
    // As long as the pointer is null, eventFilter returns at its first test, so events sent during
    // the earlier start-up steps pass untouched.
    if (!m_pFullScreenLockWidget) {
        // The desktop widget exists before the filter starts asking for it.
        QApplication::desktop();
        m_pFullScreenLockWidget = new CFullScreenLockWidget(Glimmet::GetParentWindow());
        m_pFullScreenLockWidget->hide();
    }
}

void COrvoApplication::SetStoragePointers()
{
    // One easylogging++ storage is shared by the client and the libraries listed here. Init calls
    // this after initLog; a further library that logs needs its own line.
    const el::base::type::StoragePointer storage = el::Helpers::storage();
    quarrin::setStoragePointer(storage);
    Sirrow::setStoragePointer(storage);
    Tambrel::setStoragePointer(storage);
    Lantor::setStoragePointer(storage);
    Base::setStoragePointer(storage);
    Pellox::setStoragePointer(storage);
    harrowin::setStoragePointer(storage);
    tirel::setStoragePointer(storage);
    Sorwen::setStoragePointerSorwen(storage);
    brantix::setStoragePointer(storage);
    Dorvane::setStoragePointer(storage);
}

void COrvoApplication::ShowSplashMessage(const QString& text)
{
    // The first call creates the splash, later ones only change its text. Qt::Tool keeps it from
    // getting a taskbar entry of its own on Windows.
    if (!m_pSplash) {
        m_pSplash = new Glimmet::CSplashScreen(CClientPropertyMgr::Instance()->getWelcomePixmap());
        m_pSplash->setWindowFlags(m_pSplash->windowFlags() | Qt::Tool);
    }
    m_pSplash->SetMessageInfo(text, kSplashMessageAlignment, SplashMessageColor());
    m_pSplash->show();
}

void COrvoApplication::SetSplashPercent(int from, int to, const QString& text)
{
    // The random number is drawn from 0 up to, but not including, the largest int, so the shown
    // percentage varies within the range from start to start.
    ShowSplashMessage(
        SplashPercentText(from, to, text, QRandomGenerator::global()->bounded(std::numeric_limits<int>::max())));
}

void COrvoApplication::CloseSplash()
{
    ORVO_TIMER("CloseSplash");
    if (m_pSplash) {
        m_pSplash->hide();
        // The QPointer turns null with the deletion, so a second call finds nothing to do.
        delete m_pSplash.data();
    }
}

void COrvoApplication::OnAboutToQuit()
{
    UnInit();
}

bool COrvoApplication::OnCurEvent(MSG* /*msg*/, long* /*result*/)
{
    return false;
}

void COrvoApplication::UnInit()
{
    if (m_bUnInitDone)
        return;
    // Set before the work begins, so a direct call followed by aboutToQuit, or a call from within
    // one of the steps, does not run them again.
    m_bUnInitDone = true;
    ORVO_TIMER("UnInit");
    // Released first; Init creates it right after InitGui, so it exists while the GUI is up.
    m_exitSharedMemory.release();
    UninitGui();
    qInfo("UninitGui Success.");
    UninitBase();
    qInfo("UninitBase Success.");
    CClientConfigMgr::Instance()->shutdown();
    Lantor::UninitLantor();
    uninitPlayWindowModule();
    // The log thread ends last, so the steps above can still log. quit() only asks its event loop
    // to finish, and wait() is needed because a QThread must not be destroyed while running.
    m_logThread.quit();
    m_logThread.wait();
}

void COrvoApplication::UninitGui()
{
    ORVO_TIMER("UninitGui");
    // Null when the start stopped before InitGui.
    if (m_pInitGuiObject)
        m_pInitGuiObject->UnInit();
}

void COrvoApplication::UninitBase()
{
    ORVO_TIMER("UninitBase");
    // The groups stop in the reverse of their start order: cron thread, the two pools, then the
    // message loops.
    comm_method::CMessageLoopForCronTask::Instance().EndThread();
    comm_method::CThreadPoolDelegate::getInstance().stop();
    comm_method::CThreadPoolSteal::getInstance().stop();
    Base::CSingleton<Base::CMessageLoopForNotify>::Instance().Stop();
    Base::CSingleton<Base::CMessageLoopForCleanup>::Instance().Stop();
    Base::CSingleton<Base::CMessageLoopForDravex>::Instance().Stop();
}

void COrvoApplication::UnititLogical()
{
    ORVO_TIMER("UnititLogical");
    if (m_pInitLogicalObject)
        m_pInitLogicalObject->UnInit();
    qInfo("UnititLogical Success.");
}

// Works in three stages: special treatment by event type, swallowing for locked views, then normal
// delivery. Returning true early means that neither the event filters nor the receiver see the
// event.
bool COrvoApplication::notify(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (receiver && receiver->isWidgetType()) {
            // Marks the shown widget and each of its ancestors up to the window as mapped, not
            // just the receiver.
            for (QWidget* w = static_cast<QWidget*>(receiver); w; w = w->parentWidget()) {
                if (!w->testAttribute(Qt::WA_Mapped))
                    w->setAttribute(Qt::WA_Mapped);
            }
        }
        break;
    // Consumed for every receiver, so a later change of the application font or palette does not
    // reach existing widgets through these events.
    case QEvent::ApplicationFontChange:
    case QEvent::ApplicationPaletteChange:
        return true;
    case QEvent::ToolTip:
        if (receiver) {
            const QPoint pos = static_cast<QHelpEvent*>(event)->globalPos();
            // A widget that was never given a tool tip holds a null one and
            // falls through to its text; one given an empty tool tip shows
            // none (an empty text hides the tip) and keeps its text to itself.
            const QVariant tip = receiver->property("toolTip");
            if (!tip.isNull()) {
                Glimmet::CToolTipNormal::ShowText(pos, tip.toString());
                return true;
            }
            // Line edits and classes derived from them are left out, so what the user typed does
            // not pop up as a tip. Other objects offer "text" first and "currentText", as combo
            // boxes have it, second.
            if (!receiver->inherits("QLineEdit")) {
                const QVariant text = receiver->property("text");
                if (!text.isNull()) {
                    Glimmet::CToolTipNormal::ShowText(pos, text.toString());
                    return true;
                }
                const QVariant current = receiver->property("currentText");
                if (!current.isNull()) {
                    Glimmet::CToolTipNormal::ShowText(pos, current.toString());
                    return true;
                }
            }
        }
        break;
    default:
        break;
    }

    if (receiver && COrvoApplicationManager::Instance()->getLockState() == COrvoApplicationManager::kLocked) {
        bool mainView = false;
        bool viewport = false;
        bool lockStrip = false;
        // The climb begins at the receiver itself and goes up to the root, so several flags can be
        // true at once, for instance for a scroll viewport inside the main view.
        for (QObject* o = receiver; o; o = o->parent()) {
            const QString name = o->objectName();
            mainView = mainView || name == QLatin1String(kMainViewLockName);
            viewport = viewport || name == QLatin1String(kScrollViewportName);
            lockStrip = lockStrip || name == QLatin1String(kFullScreenLockName);
        }
        if (mainView || viewport || lockStrip) {
            const int type = event->type();
            if (type == QEvent::Wheel)
                return true;
            // While Ctrl is held, events for these widgets are dropped whatever their type. The
            // query asks the window system for the current key state instead of relying on the
            // last event.
            if (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier)
                return true;
            // A mouse press on a plain child of the main view is not in this list, so it goes on
            // to eventFilter, which can show the lock bar; the same press on a viewport ends at
            // the next test.
            if (mainView && lockedMainViewEventTypes.contains(type))
                return true;
            if (viewport && lockedViewportEventTypes.contains(type))
                return true;
        }
    }

    // Qt does not support exceptions passing through its event loop, so one thrown by a handler
    // ends here and the event counts as not handled.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        return false;
    }
}

bool COrvoApplication::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_pFullScreenLockWidget)
        return false;
    Glimmet::CFullScreenWidget* area = nullptr;
    // The nearest named ancestor decides. Reaching the lock bar first leaves area null, so the
    // bar's own controls keep working while the view is locked. A main view of another class also
    // gives null through the dynamic_cast.
    for (QObject* o = watched; o; o = o->parent()) {
        if (o->objectName() == QLatin1String(kFullScreenLockName))
            break;
        if (o->objectName() == QLatin1String(kMainViewLockName)) {
            area = dynamic_cast<Glimmet::CFullScreenWidget*>(o);
            break;
        }
    }
    const int lockState = COrvoApplicationManager::Instance()->getLockState();
    if (!area || !area->IsFullScreen())
        return false;
    // Asked only now: making the desktop widget sends events through this
    // filter, and the walk above has already let those pass.
    QDesktopWidget* desktop = QApplication::desktop();
    if (!desktop)
        return false;
    // In the unlocked state the filter only looks on: each path returns false and the view still
    // receives the event.
    if (lockState == COrvoApplicationManager::kUnlocked) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape)
                m_pFullScreenLockWidget->hide();
            // The modifiers must equal Ctrl exactly, so Ctrl+Shift+L does not lock. The bar gets
            // its state first, then the manager, whose state notify and this filter read from the
            // next event on.
            if (key->key() == Qt::Key_L && key->modifiers() == Qt::ControlModifier) {
                m_pFullScreenLockWidget->setLockState(COrvoApplicationManager::kLocked);
                COrvoApplicationManager::Instance()->setLockState(COrvoApplicationManager::kLocked);
            }
        } else if (event->type() == QEvent::MouseMove) {
            const QPoint global = static_cast<QMouseEvent*>(event)->globalPos();
            // A pointer at global y 19 brings up the bar on its screen, one at y 20 does not.
            if (global.y() < kTopEdgeZone)
                showLockBar(m_pFullScreenLockWidget, screenIndexAt(global));
        }
        return false;
    }
    if (lockState == COrvoApplicationManager::kLocked) {
        // Each case that gets past the switch sets this. For keys and clicks it is the screen of
        // the view, for moves the screen under the pointer; a -1 from screenNumber means the
        // primary screen in screenGeometryOf.
        int screen = -1;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            screen = desktop->screenNumber(area);
            break;
        case QEvent::MouseMove: {
            const QPoint global = static_cast<QMouseEvent*>(event)->globalPos();
            if (global.y() >= kTopEdgeZone)
                return false;
            screen = screenIndexAt(global);
            break;
        }
        // Painting, timers and the like pass on, so the locked view keeps updating.
        default:
            return false;
        }
        showLockBar(m_pFullScreenLockWidget, screen);
        // Consumes the key, click or move that brought up the bar, so the locked view does not
        // react to it.
        return true;
    }
    return false;
}

} // namespace clientframework
