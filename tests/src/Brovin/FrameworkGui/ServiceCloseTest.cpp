// The framework's close request ends the service after the (shortened)
// delay, with heartbeats 0 before and exactly one heartbeat 2 at the end.
#include "ServiceTestSupport.h"

#include "platform/Base/FileUtil.h"
#include "platform/Caddon/Caddon.h"
#include "platform/Common/WatchDog.h"
#include "src/Brovin/FrameworkGui/MainWindow.h"
#include "src/Brovin/FrameworkGui/OrvoApplication.h"
#include "src/Brovin/FrameworkGui/WatchDog.h"
#include "src/Brovin/FrameworkGui/logical/PortMgr.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

serverframework::COrvoApplication* g_app = nullptr;

TEST(ServiceClose, CloseCallbackQuitsAfterTheDelayWithTheFinalHeartbeat)
{
    serverframework::CPortMgr::Instance().setOwnerTableReader([] { return std::vector<serverframework::PortEntry> {}; });
    serverframework::WatchDog::Instance().setPeriod(std::chrono::milliseconds(50));
    g_app->setQuitDelay(400);
    ASSERT_TRUE(g_app->initApp());

    QElapsedTimer elapsed;
    QTimer::singleShot(250, [&] {
        elapsed.start();
        ASSERT_TRUE(caddon::fireClose()); // on the library's thread
    });
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    ASSERT_EQ(QApplication::exec(), 0);
    EXPECT_GE(elapsed.elapsed(), 400);

    const auto beats = common_watchdog::recordedHeartbeats();
    ASSERT_GE(std::count(beats.begin(), beats.end(), 0), 2) << "heartbeats ran while the service lived";
    EXPECT_EQ(std::count(beats.begin(), beats.end(), 2), 1);
    EXPECT_EQ(beats.back(), 2);
    const auto calls = caddon::recordedCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "uninitFramework"), 1);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    const std::string exeDir = brovintest::stageServerCopy(root.path());
    Base::FileUtil::SetCurExeDir(exeDir);
    CUserDataPath::Instance().init(exeDir, "Brovin", "Varnok Atelon");
    serverframework::CMainWindow::setAdminCheck([] { return false; });
    ::testing::InitGoogleTest(&argc, argv);
    serverframework::COrvoApplication app(QStringLiteral("test-close-") + QUuid::createUuid().toString(), argc, argv);
    g_app = &app;
    return RUN_ALL_TESTS();
}
