#include "platform/Base/CodePage.h"
#include "platform/Base/FileUtil.h"
#include "platform/Pemrose/Pemrose.h"
#include "platform/os/DisplayWitness.h"
#include "src/Brovin/FrameworkGui/OrvoApplication.h"
#include "src/Brovin/FrameworkGui/SoftwareInfo.h"
#include "src/Brovin/FrameworkGui/UserDataPath.h"

#include <QDir>

#include <QtGlobal>

#include <csignal>
#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

// The message handler in place before the application object is made.
QtMessageHandler g_previousHandler = nullptr;

// While the application object connects to its display: the display may
// have gone away since it was found usable, and the GUI platform then ends
// the program with a fatal message (an abort). Such an end is the same
// refusal as a display found unusable. Other messages pass on.
void handleStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "Brovin cannot start: %s\n", qPrintable(message));
        std::fflush(stderr);
        ::_exit(1);
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// While the application object connects to its display, the X platform
// reads the replies to its first requests without checking them: a display
// that goes away between two of them crashes it (SIGSEGV on a null reply).
// A crash there with the display gone is the same refusal; any other crash
// stays a crash, under the handling it had before.
const os::DisplayWitness* g_witness = nullptr;
struct sigaction g_previousCrash[2];
constexpr int kCrashSignals[2] = {SIGSEGV, SIGBUS};

void handleStartCrash(int signal, siginfo_t*, void*)
{
    // The server's own end of the witness closes with the rest of its
    // connections; a live server leaves it open, and the wait bounds the
    // delay of a real crash.
    if (g_witness && g_witness->serverGone(2000)) {
        static const char text[] = "Brovin cannot start: the X display went away while it was being opened.\n";
        if (::write(STDERR_FILENO, text, sizeof text - 1) < 0) {
            // Nothing more can be said.
        }
        ::_exit(1);
    }
    // Returning runs the faulting instruction again, now under the earlier
    // handling (a core dump by default).
    for (int i = 0; i < 2; ++i)
        if (kCrashSignals[i] == signal)
            ::sigaction(signal, &g_previousCrash[i], nullptr);
}

void guardStartCrashes(const os::DisplayWitness* witness)
{
    g_witness = witness;
    struct sigaction action {};
    action.sa_sigaction = &handleStartCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;
    for (int i = 0; i < 2; ++i)
        ::sigaction(kCrashSignals[i], &action, &g_previousCrash[i]);
}

void endStartCrashGuard()
{
    for (int i = 0; i < 2; ++i)
        ::sigaction(kCrashSignals[i], &g_previousCrash[i], nullptr);
    g_witness = nullptr;
}

} // namespace

int main(int argc, char* argv[])
{
    PemroseSpace::Pemrose::initPemrose();
    const std::string exeDir = Base::FileUtil::GetCurExeDir();
    const std::string exeDirUtf8 = Base::LocalToUTF8(exeDir);
    const bool userData =
        CUserDataPath::Instance().init(exeDir, "Brovin", serverframework::softinfo::backgroundSoftwareName());
    Base::FileUtil::SetCurExeDir(exeDirUtf8);

    // Without its user-data folder the service would run without logs and
    // keep its settings wherever it was started from: it does not start.
    const std::string userDataText = userDataRefusalText(CUserDataPath::Instance());
    if (!userData)
        std::fprintf(stderr, "%s\n", userDataText.c_str());

    // Held until the application object is made, from before the check of
    // the display: whether the display went away meanwhile. As a client of
    // its own it also keeps the server from resetting (and dropping the
    // next connection) whenever one of the start's short connections ends.
    std::unique_ptr<os::DisplayWitness> witness;
    if (serverframework::COrvoApplication::usesXDisplay(argc, argv))
        witness = std::make_unique<os::DisplayWitness>();

    std::string why;
    if (!serverframework::COrvoApplication::displayUsable(argc, argv, why)) {
        std::fprintf(stderr, "Brovin cannot start: %s.\n", why.c_str());
        return 1;
    }

    // A display that came up only during the check has no witness: the start
    // goes on without the crash guard rather than refuse a usable display.
    if (witness && !witness->connected())
        witness.reset();

    // The host paints only plain widgets. Without this, the X platform loads
    // its OpenGL integration for the first window, and a display that goes
    // away while that window is being made crashes inside the GL driver
    // instead of ending the program through the orderly stop.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");

    if (serverframework::COrvoApplication::isLargeDisplay())
        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    else
        QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling, true);

    int result = 0;
    {
        g_previousHandler = qInstallMessageHandler(&handleStartMessage);
        if (witness)
            guardStartCrashes(witness.get());
        serverframework::COrvoApplication app(QStringLiteral("Varnok-Atelon.Brovin"), argc, argv);
        if (witness)
            endStartCrashGuard();
        witness.reset();
        qInstallMessageHandler(g_previousHandler);
        QCoreApplication::addLibraryPath(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) +
                                         QDir::separator() + QStringLiteral("plugins"));
        if (!userData) {
            serverframework::COrvoApplication::refuseStart(QString::fromLocal8Bit(userDataText.c_str()));
            return 1;
        }
        if (app.initApp()) {
            QApplication::exec();
            if (serverframework::rebootRequested)
                app.shutdownAfterReboot();
            result = 0;
        } else {
            app.shutdownAfterFailedStart();
            // A stop asked for while the start was failing (SIGTERM during
            // its warning) ends the program as a stop does.
            result = app.stopRequested() ? 0 : -1;
        }
    }
    return result;
}
