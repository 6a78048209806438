#include "src/Calvia/FW/shell/ServerLauncher.h"

#include <mutex>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <easylogging++.h>

#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "platform/Base/Error.h"
#include "platform/Base/NamedProcessIterator.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Glimmet/TargetPath.h"
#include "platform/Glimmet/Wait.h"
#include "platform/Pemrose/Pemrose.h"
#include "platform/os/StartDetached.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/ServerTime.h"
#include "src/Calvia/FW/logical/SessionManager.h"

namespace {

// The network library's "connection refused": the service is not listening
// yet, so the next probe is worth sending at once.
constexpr int kNetworkModule = 64;
constexpr int kConnectionRefused = 7;
// The service's code when it is closing.
constexpr int kServerQuitCode = 13;

bool lastErrorIsRefused()
{
    const Base::Error::ErrorCode error = Base::Error::GetLastError();
    return error.module == kNetworkModule && error.code == kConnectionRefused;
}

// Pending events except user input: the splash and the wait dialog repaint,
// but no click reaches a window while the service is awaited.
void processNonUserEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool processRuns(const std::string& name)
{
    Base::ProcessUtil::CNamedProcessIterator it(name);
    return it.NextProcessEntry() != nullptr;
}

} // namespace

CServerLauncher* CServerLauncher::Instance()
{
    // A function-local static is created once even when the GUI thread and
    // the connect page's task ask at the same time.
    static CServerLauncher* instance = new CServerLauncher;
    return instance;
}

std::string CServerLauncher::getDebugExeName(const std::string& exeName)
{
    const std::string::size_type pos = exeName.find(".exe");
    if (pos == std::string::npos)
        return exeName;
    return exeName.substr(0, pos) + "_D.exe";
}

const std::string& CServerLauncher::exeName()
{
    static const std::string name = PemroseSpace::Pemrose::getBackgroundExeName();
    return name;
}

const std::string& CServerLauncher::debugExeName()
{
    static const std::string name = getDebugExeName(exeName());
    return name;
}

bool CServerLauncher::isServerRunning()
{
    return processRuns(exeName()) || processRuns(debugExeName());
}

bool CServerLauncher::probe(protocol::PreInfoData& out)
{
    if (m_probeForTesting)
        return m_probeForTesting(out, kProbeTimeoutMs);
    return clientframework::CPreInfoComm::Request(out, kProbeTimeoutMs);
}

void CServerLauncher::storeAnswer(const protocol::PreInfoData& reply)
{
    CServerTime::getInstance()->setServerTime(Base::TimeUtil::StrUTCDatetime2TimeT(reply.preInfo.serverTime));
    clientframework::CSessionManager::getInstance()->setPreInfo(reply.preInfo);
}

void CServerLauncher::startServer(bool& started)
{
    started = false;
    if (isServerRunning())
        return;

    const QString relative = QStringLiteral("../Server/") + Glimmet::ConvertToUnicode(QByteArray::fromStdString(exeName()));
    const QString file = QDir::cleanPath(
        m_programFolderForTesting.isEmpty() ? Glimmet::GetTargetPathFile(relative) : m_programFolderForTesting + relative);
    const QString folder = QFileInfo(file).absolutePath();
    const std::string program = Glimmet::ConvertFromUnicode(file).toStdString();
    const std::string workingFolder = Glimmet::ConvertFromUnicode(folder).toStdString();
    // The result is not examined: a program that did not start shows up as a
    // service that never answers, and the probes below find that out.
    if (m_startForTesting)
        m_startForTesting(program, workingFolder);
    else
        os::StartDetached(program, workingFolder);

    Glimmet::qWait(kStartPauseMs);
    protocol::PreInfoData reply;
    bool answered = probe(reply);
    for (int retry = 0; !answered && retry < kStartRetries; ++retry) {
        if (!lastErrorIsRefused())
            Glimmet::qWait(kRetryPauseMs);
        processNonUserEvents();
        reply = protocol::PreInfoData();
        answered = probe(reply);
    }
    if (!answered)
        return;
    storeAnswer(reply);
    started = true;
}

bool CServerLauncher::waitForServer(int count)
{
    protocol::PreInfoData reply;
    bool answered = probe(reply);
    for (int retry = 0; !answered;) {
        if (Base::Error::GetLastError().code == kServerQuitCode) {
            LOG(INFO) << "server has been quit";
            return false;
        }
        if (retry >= kProcessCheckAfterRetries && !isServerRunning()) {
            LOG(INFO) << "server has not start";
            return false;
        }
        if (retry >= 2 * count)
            return false;
        if (!lastErrorIsRefused())
            Glimmet::qWait(kRetryPauseMs);
        ++retry;
        processNonUserEvents();
        reply = protocol::PreInfoData();
        answered = probe(reply);
    }
    storeAnswer(reply);
    return true;
}
