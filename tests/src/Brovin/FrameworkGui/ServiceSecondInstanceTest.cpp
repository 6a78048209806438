// A second start while the service program runs is refused with
// "TheServiceIsAlreadyStarted" and starts nothing.
#include "ServiceTestSupport.h"

#include "platform/Base/FileUtil.h"
#include "platform/Caddon/Caddon.h"
#include "platform/Common/WatchDog.h"
#include "src/Brovin/FrameworkGui/OrvoApplication.h"
#include "src/Brovin/FrameworkGui/WaringDlg.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

serverframework::COrvoApplication* serviceApp() { return static_cast<serverframework::COrvoApplication*>(qApp); }


TEST(ServiceSecondInstance, RefusedWhileTheProgramRuns)
{
    // The real program, from its own copy of the install tree.
    QTemporaryDir other;
    brovintest::stageServerCopy(other.path());
    QFile::copy(QStringLiteral(ATELON_STAGE_DIR "/Server/Brovin"), other.path() + "/Server/Brovin");
    QFile::setPermissions(other.path() + "/Server/Brovin", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString trace = other.path() + "/caddon.txt";
    QProcess service;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("CADDON_TRACE", trace);
    service.setProcessEnvironment(env);
    service.start(other.path() + "/Server/Brovin", QStringList());
    ASSERT_TRUE(service.waitForStarted(5000));
    QElapsedTimer t;
    t.start();
    auto started = [&] {
        QFile f(trace);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("setLanguageCallback");
    };
    while (!started() && t.elapsed() < 10000 && service.state() == QProcess::Running)
        service.waitForFinished(50);
    ASSERT_TRUE(started()) << service.readAllStandardError().toStdString();

    QString shown;
    brovintest::onNextModal([&](QWidget* w) {
        if (auto* dlg = qobject_cast<serverframework::CWaringDlg*>(w)) {
            shown = dlg->waringText();
            dlg->accept();
        }
    });
    EXPECT_FALSE(serviceApp()->initApp());
    EXPECT_EQ(shown, QStringLiteral("The service is already started."));
    EXPECT_EQ(caddon::recordedCalls(), std::vector<std::string> {"setCaddonStoragePointer"})
        << "no framework stage ran";
    serviceApp()->shutdownAfterFailedStart();
    EXPECT_TRUE(common_watchdog::recordedHeartbeats().empty()) << "no watchdog for a refused start";

    service.kill();
    service.waitForFinished(5000);
}

} // namespace

brovintest::MainSetup brovintest::mainSetup() { return brovintest::MainSetup {brovintest::App::Service, QStringLiteral("Varnok-Atelon.Brovin")}; }
