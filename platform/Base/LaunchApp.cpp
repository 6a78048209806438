/*
 * Starts detached programs and ends processes by id. Each start function first looks for a
 * replacement installed by its setter and uses QProcess only when there is none.
 */
#include "platform/Base/LaunchApp.h"

#include <mutex>

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QThread>

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>

namespace Base {
namespace ProcessUtil {

namespace {

// Guards launcher(); starts may come from any thread.
std::mutex g_launcherMutex;

// Hands out a reference to shared state, so callers must hold g_launcherMutex while they use it.
LaunchAppFunction& launcher()
{
    static LaunchAppFunction replacement;
    return replacement;
}

// Shares g_launcherMutex with launcher().
LaunchEmbeddedAppFunction& embeddedLauncher()
{
    static LaunchEmbeddedAppFunction replacement;
    return replacement;
}

} // namespace

bool LaunchApp(const QString& program, const QStringList& arguments)
{
    LaunchAppFunction replacement;
    {
        std::lock_guard<std::mutex> lock(g_launcherMutex);
        // Copied under the lock and called after it, so a replacement may itself call the setters
        // without a deadlock.
        replacement = launcher();
    }
    if (replacement)
        return replacement(program, arguments);
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}

void SetLaunchAppForTesting(LaunchAppFunction replacement)
{
    std::lock_guard<std::mutex> lock(g_launcherMutex);
    launcher() = std::move(replacement);
}

// The three unnamed flags have no effect here. The handle's pid is zeroed first and stays 0 on
// failure.
bool LaunchEmbeddedApp(const QString& program, const QStringList& arguments, bool, bool, bool, ProcessHandle& handle)
{
    handle.pid = 0;
    LaunchEmbeddedAppFunction replacement;
    {
        std::lock_guard<std::mutex> lock(g_launcherMutex);
        replacement = embeddedLauncher();
    }
    qint64 pid = 0;
    bool started = false;
    if (replacement)
        started = replacement(program, arguments, pid);
    else if (!program.isEmpty())
        started = QProcess::startDetached(program, arguments, QString(), &pid);
    // A replacement that reports success must also supply a positive pid, or the start counts as
    // failed.
    if (!started || pid <= 0)
        return false;
    handle.pid = pid;
    return true;
}

qint64 GetProcId(const ProcessHandle& handle)
{
    return handle.pid;
}

bool KillProcessById(qint64 pid, int, bool wait, int waitMs)
{
    // Ids below 1 are refused because kill would take 0 or a negative id as a whole group of
    // processes.
    if (pid < 1 || ::kill(static_cast<pid_t>(pid), SIGTERM) != 0)
        return false;
    if (wait) {
        QElapsedTimer timer;
        timer.start();
        // Signal 0 only tests whether the process exists. An ended child still exists until it is
        // reaped, so without waitpid the loop would run to the time limit.
        while (::kill(static_cast<pid_t>(pid), 0) == 0 && timer.elapsed() < waitMs) {
            // A child of ours is reaped here; another process just goes.
            ::waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG);
            QThread::msleep(10);
        }
    }
    // True means the signal was sent; after waitMs the process may still be running.
    return true;
}

void SetLaunchEmbeddedAppForTesting(LaunchEmbeddedAppFunction replacement)
{
    std::lock_guard<std::mutex> lock(g_launcherMutex);
    embeddedLauncher() = std::move(replacement);
}

} // namespace ProcessUtil
} // namespace Base
