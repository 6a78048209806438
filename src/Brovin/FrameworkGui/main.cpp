#include "platform/Base/CodePage.h"
#include "platform/Base/FileUtil.h"
#include "platform/Pemrose/Pemrose.h"
#include "src/Brovin/FrameworkGui/OrvoApplication.h"
#include "src/Brovin/FrameworkGui/SoftwareInfo.h"
#include "src/Brovin/FrameworkGui/UserDataPath.h"

#include <QDir>

#include <QtGlobal>

#include <cstdio>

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

    std::string why;
    if (!serverframework::COrvoApplication::displayUsable(argc, argv, why)) {
        std::fprintf(stderr, "Brovin cannot start: %s.\n", why.c_str());
        return 1;
    }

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
        serverframework::COrvoApplication app(QStringLiteral("Varnok-Atelon.Brovin"), argc, argv);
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
