// The framework's close request ends the service after the (shortened)
// delay, with heartbeats 0 before and exactly one heartbeat 2 at the end.
#include "ServiceTestSupport.h"

#include "platform/Base/FileUtil.h"
#include "platform/Caddon/Caddon.h"
#include "platform/Caddon/Control.h"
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

serverframework::COrvoApplication* serviceApp() { return static_cast<serverframework::COrvoApplication*>(qApp); }


TEST(ServiceClose, CloseCallbackQuitsAfterTheDelayWithTheFinalHeartbeat)
{
    // Without rows no port counts as taken, so the port check cannot open a dialog that would
    // block initApp.
    serverframework::CPortMgr::Instance().setOwnerTableReader([] { return std::vector<serverframework::PortEntry> {}; });
    // The close request comes after 250 ms and the quit 400 ms later. At one beat per 50 ms that
    // leaves room for about 13 beats, far more than the two required below.
    serverframework::WatchDog::Instance().setPeriod(std::chrono::milliseconds(50));
    serviceApp()->setQuitDelay(400);
    ASSERT_TRUE(serviceApp()->initApp());

    QElapsedTimer elapsed;
    QTimer::singleShot(250, [&] {
        // Started just before the request, so the measured time covers the quit delay and not the
        // 250 ms before it.
        elapsed.start();
        ASSERT_TRUE(caddon::control::fireClose()); // on the library's thread
    });
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    // Ends a loop that never quits with code 99, which the assertion on exec() reports.
    guard.start(10000);
    ASSERT_EQ(QApplication::exec(), 0);
    EXPECT_GE(elapsed.elapsed(), 400);

    const auto beats = common_watchdog::recordedHeartbeats();
    ASSERT_GE(std::count(beats.begin(), beats.end(), 0), 2) << "heartbeats ran while the service lived";
    EXPECT_EQ(std::count(beats.begin(), beats.end(), 2), 1);
    EXPECT_EQ(beats.back(), 2);
    const auto calls = caddon::control::recordedCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "uninitFramework"), 1);
}

} // namespace

// Creates the service application that serviceApp() casts to without a check.
brovintest::MainSetup brovintest::mainSetup() { return brovintest::MainSetup {brovintest::App::Service}; }
