/*
 * Brings the user from process start to a logged-in session, and back to the log-in window when
 * the keep-alive fails. ShowLogin reaches the service through CServerLauncher, then takes one of
 * three paths: log-in without a connection, creation of the first user, or normal log-in with
 * optional auto log-in. On the normal path a pool task prepares the client key meanwhile, and
 * waitForKeyTask is the barrier before its result is used. Session notifications arrive on another
 * thread and are passed to the GUI thread by a signal.
 */
#include "src/Calvia/FW/shell/StartUpObject.h"

#include <exception>

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QCoreApplication>

#include <easylogging++.h>

#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "platform/Base/Error.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Glimmet/InformationDlg.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/HttpRequest.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/ServerTime.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "src/Calvia/FW/login/AutoLogin.h"
#include "src/Calvia/FW/login/LoginFrame.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"
#include "src/Calvia/FW/shell/ServerLauncher.h"

namespace clientframework {

namespace {

int lastErrorCode()
{
    return Base::Error::GetLastError().code;
}

void showConnectionFailed()
{
    Glimmet::CInformationDlg::ShowInformationAtScreenRightBottom(
        CStartUpObject::tr("LoggingIntoTheZOVFailed"), nullptr, false, false, false, false, false);
}

} // namespace

CStartUpObject::CStartUpObject(QObject* parent) : QObject(parent)
{
    // Connected before the observer is registered, so no early notification is lost. The automatic
    // connection queues the slot when the signal is emitted from a thread other than this
    // object's.
    connect(this, &CStartUpObject::signalKeepAliveAbnormal, this, &CStartUpObject::onKeepAliveAbnormal,
        Qt::AutoConnection);
    CSessionManager::getInstance()->RegisterObserver(this);
}

CStartUpObject::~CStartUpObject()
{
    // An exception leaving a destructor would end the process; catching it also lets the wait
    // below still happen.
    try {
        CSessionManager::getInstance()->SyncUnregisterObserver(this);
    } catch (...) {
        LOG(WARNING) << "throw exception.";
    }
    // The task writes into the user configuration; it must not outlive us.
    waitForKeyTask();
}

void CStartUpObject::onSessionNotify(const Param& param)
{
    // Notify loop thread: only hand over to the GUI thread.
    if (param.code == CSessionManager::kKeepAliveAbnormal)
        emit signalKeepAliveAbnormal();
}

// Blocks the calling thread until the task is done; returns at once when none was started or it
// has already finished, so repeated calls are harmless.
void CStartUpObject::waitForKeyTask()
{
    if (m_keyTask.isStarted())
        m_keyTask.waitForFinished();
}

// The lambda holds the bare pointer, so the user configuration must outlive the task. The gate is
// copied, so replacing the member later does not affect a running task.
void CStartUpObject::startKeyTask(CUserConfig* userConfig)
{
    m_bKeyTaskStarted = true;
    std::function<void()> gate = m_keyTaskGateForTesting;
    // The pool owns the task; the future kept here is waited for before any
    // log-in reads what the task writes, and before this object goes.
    m_keyTask = QtConcurrent::run([userConfig, gate]() {
        if (gate)
            gate();
        userConfig->prepareClientPublicKey();
    });
}

int CStartUpObject::runLoginWindow(CLoginFrame& window)
{
    if (m_loginRunnerForTesting)
        return m_loginRunnerForTesting(window);
    return window.exec();
}

bool CStartUpObject::ShowLogin()
{
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    CSystemConfig* systemConfig = holder ? holder->getSystemConfig() : nullptr;
    CUserConfig* userConfig = holder ? holder->getUserConfig() : nullptr;
    if (!systemConfig || !userConfig)
        return false;

    CClientConfigManager* settings = CClientConfigManager::getInstance();
    CSessionManager::Address address;
    address.host = settings->getServerAddress().toStdString();
    address.port = static_cast<std::uint16_t>(settings->getHttpPort());
    // Set before startServer, which may send the first request to the service.
    CSessionManager::getInstance()->setServerAddress(address);

    CServerLauncher* launcher = CServerLauncher::Instance();
    bool connected = false;
    // The flag also stays false when the service was already running, as startServer then returns
    // without a probe; waitForServer below makes the first one.
    launcher->startServer(connected);
    if (!connected) {
        // A service that reports it is initialising skips this wait and goes straight to the
        // splash message and the second wait.
        if (lastErrorCode() != kServerInitialisingCode)
            connected = launcher->waitForServer(kWaitCount);
        if (!connected) {
            // Asked again because the service may have begun to report initialising during the
            // wait above.
            if (lastErrorCode() == kServerInitialisingCode) {
                SetSplashMessage(splash(),
                    tr("TheServiceIsCurrentlyBeingInitializedItMayBeWorkingOnADatabaseUpgradeOrImportThisProcessMayTakeAFewMinutes"));
                connected = launcher->waitForServer(kInitialisingWaitCount);
            }
        }
        if (!connected) {
            showConnectionFailed();
            HideSplashRestoreCursor(splash());
            // The log-in window opens even without a service, marked as not connected and with its
            // mode left at the default. This path starts no key task itself.
            CLoginFrame window;
            window.setBeforeLoginWait([this]() { waitForKeyTask(); });
            window.setServerConnected(false);
            const bool accepted = runLoginWindow(window) == QDialog::Accepted;
            if (accepted)
                ShowSplashWithWaitCursor(splash());
            return accepted;
        }
    }

    if (CSessionManager::getInstance()->needRegister()) {
        // No key task: the registration runs its own key agreement.
        CLoginFrame window;
        HideSplashRestoreCursor(splash());
        window.setLoginMode(CLoginFrame::kCreateSuperUser);
        window.hidePasswordTip();
        window.setServerConnected(true);
        const bool accepted = runLoginWindow(window) == QDialog::Accepted;
        if (accepted)
            ShowSplashWithWaitCursor(splash());
        return accepted;
    }

    // Started before the window is built, so the key is prepared while the window is set up and
    // the user types.
    startKeyTask(userConfig);
    bool result = false;
    {
        CLoginFrame window;
        window.setBeforeLoginWait([this]() { waitForKeyTask(); });
        window.setLoginMode(CLoginFrame::kLogin);
        window.setServerConnected(true);
        bool showWindow = true;
        if (systemConfig->isEnableAutoLogin()) {
            // Auto log-in does not go through the window and its wait callback, so the wait is
            // made here.
            waitForKeyTask();
            if (autoLogin()) {
                // The window is never shown after a successful auto log-in, and the splash stays
                // up.
                result = true;
                showWindow = false;
            } else {
                HideSplashRestoreCursor(splash());
                // Checks whether the service still answers, to tell a lost connection from a
                // refused log-in. The window is shown in both cases.
                if (!launcher->waitForServer(kWaitCount))
                    showConnectionFailed();
            }
        } else {
            HideSplashRestoreCursor(splash());
        }
        if (showWindow) {
            result = runLoginWindow(window) == QDialog::Accepted;
            if (result)
                ShowSplashWithWaitCursor(splash());
        }
    }
    // The window is already destroyed here. Waiting also after a cancelled log-in means the task
    // is finished whenever this path returns.
    waitForKeyTask();
    return result;
}

void CStartUpObject::onKeepAliveAbnormal()
{
    protocol::PreInfoData reply;
    // One probe only, without starting the service. Success refreshes the clock and the session's
    // pre-log-in data; failure marks the network as abnormal.
    bool connected = CPreInfoComm::probeService(reply, kReloginProbeTimeoutMs);
    if (connected) {
        CServerTime::getInstance()->setServerTime(Base::TimeUtil::StrUTCDatetime2TimeT(reply.preInfo.serverTime));
        CSessionManager::getInstance()->setPreInfo(reply.preInfo);
    } else {
        CHTTPBreaker::setNetworkAbnormal();
    }
    CMainWindowManager::Instance()->setWindowsVisible(false);

    CLoginFrame window;
    window.setBeforeLoginWait([this]() { waitForKeyTask(); });
    window.setLoginMode(CLoginFrame::kLogin);
    window.setServerConnected(connected);
    // The main windows return only after an accepted log-in; otherwise they stay hidden.
    if (runLoginWindow(window) == QDialog::Accepted)
        CMainWindowManager::Instance()->setWindowsVisible(true);
}

} // namespace clientframework
