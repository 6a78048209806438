#include "platform/os/OpenLocalFile.h"

#include <atomic>
#include <mutex>

#include <QtCore/QObject>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QDesktopServices>

namespace os {

namespace {

// Guards opener().
std::mutex g_openerMutex;

OpenUrlFunction& opener()
{
    static OpenUrlFunction replacement;
    return replacement;
}

// How long the desktop's opener is given to say that it cannot open a file.
// "xdg-open" hands the file to the desktop's own opener, which ends at once
// (0 when a program took the file, non-zero when none can); on a machine
// without a desktop it runs the chosen program in its own foreground
// instead, so an opener still running after this long has found one.
constexpr int kOpenerVerdictMs = 3000;
std::atomic<int> g_openerVerdictMs{kOpenerVerdictMs};

// Opens a local file or folder with "xdg-open". Qt's desktop services start
// the same program but take its start for success, so a machine with no
// program for the file type reported a file as opened that nobody showed.
bool OpenLocalPath(const QString& path)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty())
        return false;
    // Lives until the opener ends: destroying it earlier would kill the
    // program it runs.
    auto* process = new QProcess;
    process->setProgram(program);
    // The path is one argument of its own, never read by a shell.
    process->setArguments({path});
    process->setStandardInputFile(QProcess::nullDevice());
    // Nobody reads the opener's output: a full pipe would stop it.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    if (process->waitForFinished(g_openerVerdictMs.load())) {
        const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return opened;
    }
    QObject::connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process,
        &QObject::deleteLater);
    return true;
}

} // namespace

bool OpenUrl(const QUrl& url)
{
    OpenUrlFunction replacement;
    {
        std::lock_guard<std::mutex> lock(g_openerMutex);
        replacement = opener();
    }
    if (replacement)
        return replacement(url);
    if (url.isLocalFile())
        return OpenLocalPath(url.toLocalFile());
    return QDesktopServices::openUrl(url);
}

bool OpenLocalFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    return OpenUrl(QUrl::fromLocalFile(path));
}

void SetOpenUrlForTesting(OpenUrlFunction replacement)
{
    std::lock_guard<std::mutex> lock(g_openerMutex);
    opener() = std::move(replacement);
}

void SetOpenerVerdictForTesting(int milliseconds)
{
    g_openerVerdictMs.store(milliseconds > 0 ? milliseconds : kOpenerVerdictMs);
}

} // namespace os
