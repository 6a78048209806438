/*
 * Starts the client, runs its event loop and takes it down in a fixed order. Logging and the
 * user-data paths are set up before the application object exists. The main window is made only
 * when Init succeeds, and a failed start returns -1. Both outcomes then pass through the same
 * closing steps.
 */
#include <QApplication>
#include <QDir>

#include <future>
#include <string>

#include "platform/Base/CodePage.h"
#include "platform/Base/FileUtil.h"
#include "platform/Harrowin/UserDataPath.h"
#include "platform/Merrik/Merrik.h"
#include "platform/Pemrose/Pemrose.h"
#include "src/Calvia/FW/senv/api/delegate/logwrapper.h"
#include "src/Calvia/FW/shell/MainWindow.h"
#include "src/Calvia/FW/shell/OrvoApplication.h"
#include "src/Calvia/FW/shell/ProgramEntry.h"

#include <easylogging++.h>

int main(int argc, char* argv[])
{
    el::Helpers::setArgs(argc, argv);
    qInstallMessageHandler(clientframework::EasyLog::messageHandler);
    PemroseSpace::Pemrose::initPemrose();

    const std::string exeDir = Base::FileUtil::GetCurExeDir();
    harrowin::CUserDataPath::Instance().init(exeDir, PemroseSpace::Pemrose::getSoftName(),
                                             PemroseSpace::Pemrose::getBackgroundSoftwareName());
    harrowin::CUserDataPath::Instance().createABREMConfigFile(exeDir);
    Base::FileUtil::SetCurExeDir(Base::LocalToUTF8(exeDir));

    // Without a launch policy the call may run on another thread or be put off until wait() below.
    std::future<void> crashReport = std::async(clientframework::InitCrashReport);

    // Qt sees the arguments as received: the Windows platform option has no
    // plug-in here.
    clientframework::ApplyHighDpiScalingChoice(clientframework::IsDisplayResolutionEnough());

    int result = -1;
    auto* app = new clientframework::COrvoApplication(QStringLiteral("Varnok Atelon Client Application"), argc, argv);
    QCoreApplication::addLibraryPath(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) +
                                     QDir::separator() + QStringLiteral("plugins"));
    if (!clientframework::HasScreenOfMinimumSize())
        QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling, true);

    if (app->Init()) {
        auto* window = new clientframework::CMainWindow(nullptr);
        window->show();
        window->restoreViews();
        result = QApplication::exec();
        // Widgets have to be destroyed before the application object.
        delete window;
    } else {
        app->UnInit();
        result = -1;
    }

    crashReport.wait();
    Merrik_Uninit();
    // Asks app, so this has to come before its delete; the kill is skipped while another instance
    // runs.
    if (!app->IsAnotherInstanceRunning())
        clientframework::KillClientProcesses();
    delete app;
    return result;
}
