// The one main of the service host's test programs: a staged copy of Server/
// in a temporary root (the user data lands beside it), then what the program
// asks for in its mainSetup().
#include "ServiceTestSupport.h"

#include "platform/Base/FileUtil.h"
#include "platform/Caddon/Control.h"
#include "src/Brovin/FrameworkGui/MainWindow.h"
#include "src/Brovin/FrameworkGui/OrvoApplication.h"
#include "src/Brovin/FrameworkGui/SystemDatabase.h"
#include "src/Brovin/FrameworkGui/UserDataPath.h"

#include <QUuid>

#include <memory>

#include <gtest/gtest.h>

namespace {

QTemporaryDir* g_root = nullptr;
std::string g_exeDir;

} // namespace

QTemporaryDir& brovintest::root() { return *g_root; }
const std::string& brovintest::exeDir() { return g_exeDir; }

int main(int argc, char** argv)
{
    const brovintest::MainSetup setup = brovintest::mainSetup();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QApplication> widgets;
    if (setup.app == brovintest::App::Widgets)
        widgets = std::make_unique<QApplication>(argc, argv);
    QTemporaryDir root;
    g_root = &root;
    if (setup.ownXdgConfig)
        qputenv("XDG_CONFIG_DIRS", root.filePath(QStringLiteral("xdg")).toUtf8());
    g_exeDir = brovintest::stageServerCopy(root.path());
    Base::FileUtil::SetCurExeDir(g_exeDir);
    CUserDataPath::Instance().init(g_exeDir, "Brovin", "Varnok Atelon");
    if (setup.app != brovintest::App::Service) {
        brovintest::setUpServiceBasics(g_exeDir, setup.app == brovintest::App::Widgets);
    } else {
        serverframework::CMainWindow::setAdminCheck([] { return false; });
        // The service's servers really listen: on free ports of this run,
        // from the component folder of this run.
        const std::string component = CUserDataPath::Instance().componentPath();
        const quint16 http = brovintest::freePort();
        quint16 webSocket = brovintest::freePort();
        while (webSocket == http)
            webSocket = brovintest::freePort();
        brovintest::writeServiceSetup(component, http, webSocket);
        caddon::control::setComponentFolder(component);
    }
    if (setup.systemDatabase)
        serverframework::systemdb::ensureSchema();
    ::testing::InitGoogleTest(&argc, argv);
    if (setup.app != brovintest::App::Service)
        return RUN_ALL_TESTS();
    const QString id = setup.serviceId.isEmpty() ? QStringLiteral("test-service-") + QUuid::createUuid().toString()
                                                 : setup.serviceId;
    serverframework::COrvoApplication app(id, argc, argv);
    return RUN_ALL_TESTS();
}
