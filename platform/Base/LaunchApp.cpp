#include "platform/Base/LaunchApp.h"

#include <mutex>

#include <QtCore/QProcess>

namespace Base {
namespace ProcessUtil {

namespace {

// Guards launcher(); starts may come from any thread.
std::mutex g_launcherMutex;

LaunchAppFunction& launcher()
{
    static LaunchAppFunction replacement;
    return replacement;
}

} // namespace

bool LaunchApp(const QString& program, const QStringList& arguments)
{
    LaunchAppFunction replacement;
    {
        std::lock_guard<std::mutex> lock(g_launcherMutex);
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

} // namespace ProcessUtil
} // namespace Base
