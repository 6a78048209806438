// A second start while the service program runs is refused with
// "TheServiceIsAlreadyStarted" and starts nothing.
#include "ServiceTestSupport.h"

#include "platform/Base/FileUtil.h"
#include "platform/Caddon/Caddon.h"
#include "platform/Caddon/Control.h"
#include "platform/Common/WatchDog.h"
#include "src/Brovin/FrameworkGui/OrvoApplication.h"
#include "src/Brovin/FrameworkGui/WaringDlg.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The cast is unchecked. It holds because mainSetup() at the end of the file asks for
// App::Service, which makes qApp the service's own application object.
serverframework::COrvoApplication* serviceApp() { return static_cast<serverframework::COrvoApplication*>(qApp); }

TEST(ServiceSecondInstance, RefusedWhileTheProgramRuns)
{
    // The real program, from its own copy of the install tree.
    QTemporaryDir other;
    brovintest::stageServerCopy(other.path());
    // stageServerCopy skips files named Brovin, so the program is copied here, into the folder
    // that call has just made.
    QFile::copy(QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Server/Brovin")), other.path() + "/Server/Brovin");
    QFile::setPermissions(other.path() + "/Server/Brovin", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Its own free ports; it counts as started once preinfo answers "0-0",
    // which the service does only after its last stage.
    const quint16 http = brovintest::freePort();
    quint16 webSocket = brovintest::freePort();
    while (webSocket == http)
        webSocket = brovintest::freePort();
    ASSERT_TRUE(brovintest::writeServiceSetup((other.path() + "/UserData/Brovin/").toStdString(), http, webSocket));
    QProcess service;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    service.setProcessEnvironment(env);
    service.start(other.path() + "/Server/Brovin", QStringList());
    ASSERT_TRUE(service.waitForStarted(5000));
    QElapsedTimer t;
    t.start();
    auto started = [&] { return brovintest::preinfoCode(http) == "0-0"; };
    // waitForFinished paces the polling and returns early if the program ends, so a failed start
    // doesn't use up the 15 seconds.
    while (!started() && t.elapsed() < 15000 && service.state() == QProcess::Running)
        service.waitForFinished(50);
    ASSERT_TRUE(started()) << service.readAllStandardError().toStdString();

    QString shown;
    // Armed before initApp(), which blocks in the dialog's exec(); the helper's timer fires inside
    // that nested loop and accepts the dialog so that initApp() can return.
    brovintest::onNextModal([&](QWidget* w) {
        if (auto* dlg = qobject_cast<serverframework::CWaringDlg*>(w)) {
            shown = dlg->waringText();
            dlg->accept();
        }
    });
    EXPECT_FALSE(serviceApp()->initApp());
    EXPECT_EQ(shown, QStringLiteral("The service is already started."));
    // The whole list is compared before the shutdown below, so nothing that call records can enter
    // it.
    EXPECT_EQ(caddon::control::recordedCalls(), std::vector<std::string> {"setCaddonStoragePointer"})
        << "no framework stage ran";
    serviceApp()->shutdownAfterFailedStart();
    EXPECT_TRUE(common_watchdog::recordedHeartbeats().empty()) << "no watchdog for a refused start";

    service.kill();
    // The program must be gone before `other` removes its folder at the end of the test.
    service.waitForFinished(5000);
}

} // namespace

// The id is fixed because an empty one would give this process a fresh id, not one shared with the
// running program.
brovintest::MainSetup brovintest::mainSetup() { return brovintest::MainSetup {brovintest::App::Service, QStringLiteral("Varnok-Atelon.Brovin")}; }
