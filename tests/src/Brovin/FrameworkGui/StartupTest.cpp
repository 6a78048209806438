// Start-up refusals of the real program: no usable display, no usable
// user-data folder. Each run starts the staged program from a copy in a
// fresh root and looks at its exit, its standard error and what it left.
#include "ServiceTestSupport.h"

#include "src/Brovin/FrameworkGui/OrvoApplication.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include <gtest/gtest.h>

namespace {

// The defaults describe a failed run, so a program that never started or had to be killed fails
// the caller's checks without an extra flag. `err` is filled only when the program ended within
// the wait.
struct ServiceRun {
    bool crashed = true;
    int exitCode = -1;
    QString err;
};

// Starts Brovin from `root`/Server with `env` added to an environment that
// has no display and no platform choice; `cwd` is where it is started from.
// `prepare` runs once the program is in place.
ServiceRun runService(const QString& root, const QStringList& env, const QString& cwd,
                      const std::function<void(const QString&)>& prepare)
{
    // The order matters: QFile::copy makes no folders, so Server/ must be there before the program
    // is copied in. `prepare` comes after both, because a root that has lost its write permission
    // could no longer take a new Server/.
    brovintest::stageServerCopy(root);
    const QString exe = root + QStringLiteral("/Server/Brovin");
    QFile::copy(QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Server/Brovin")), exe);
    QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner);
    if (prepare)
        prepare(root);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A developer's desktop or an offscreen setting would let the program start. They go before
    // `env` is added, so a case can still set its own DISPLAY.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
        environment.remove(QString::fromLatin1(name));
    // Only the first '=' separates name and value: "DISPLAY=:6543" gives DISPLAY and :6543, and
    // later '=' signs stay in the value.
    for (const QString& kv : env)
        environment.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(cwd);
    process.start(exe, QStringList());
    ServiceRun run;
    // This is also false when the program could not be started. After the kill, the second wait
    // lets the process end before QProcess is destroyed.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

TEST(Startup, RefusedWithExitCodeOneAndAMessageInsteadOfAnAbort)
{
    // The two user-data rows have no display either, so they pass only if the folder is reported
    // although the display is missing too.
    const struct {
        const char* what;
        QStringList env;
        std::function<void(const QString& root)> prepare;
        const char* message;
        bool needsNonRoot;
    } cases[] = {
        {"no X display", {}, nullptr, "no X display", false},
        {"the display went away", {QStringLiteral("DISPLAY=:6543")}, nullptr, "\":6543\" cannot be opened", false},
        {"the user-data folder is a plain file", {},
         [](const QString& root) { QFile f(root + QStringLiteral("/UserData")); f.open(QIODevice::WriteOnly); },
         "user-data folder is not usable", false},
        {"no right to create the user-data folder", {},
         [](const QString& root) { ::chmod(root.toLocal8Bit().constData(), 0555); },
         "user-data folder is not usable", true},
    };
    for (const auto& c : cases) {
        // Root may write into a 0555 folder, so the user-data folder would be made and the
        // expected message would not come.
        if (c.needsNonRoot && ::geteuid() == 0) {
            std::cout << "[ SKIPPED  ] " << c.what << ": rights do not bind root\n";
            continue;
        }
        // The start folder is separate from the root, so a file written relative to it is noticed.
        // The root gets its write permission back right after the run, since its contents could
        // not be removed otherwise.
        QTemporaryDir root, cwd;
        const ServiceRun run = runService(root.path(), c.env, cwd.path(), c.prepare);
        ::chmod(root.path().toLocal8Bit().constData(), 0755);
        EXPECT_FALSE(run.crashed) << c.what;
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << c.what << ": " << run.err.toStdString();
        EXPECT_TRUE(QDir(cwd.path()).isEmpty()) << c.what << ": nothing lands where it was started from";
    }
}

TEST(Startup, DisplayCheckAsksForAnXServerOnlyOnTheXPlatform)
{
    const QByteArray oldPlatform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray oldDisplay = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":6543");
    // The -platform argument wins over the environment in both directions, and an empty platform
    // counts as the X one. The false rows rely on no X server answering at :6543.
    const struct {
        const char* platform;
        std::vector<std::string> args;
        bool usable;
    } cases[] = {
        {"offscreen", {}, true},
        {"", {}, false},
        {"xcb", {}, false},
        {"offscreen", {"-platform", "xcb"}, false},
        {"", {"-platform", "offscreen"}, true},
    };
    for (const auto& c : cases) {
        qputenv("QT_QPA_PLATFORM", c.platform);
        // `words` owns the characters `argv` points into, so it must be complete before the
        // pointers are taken. The row with "-platform", "xcb" gives an argc of 3.
        std::vector<std::string> words = {"Brovin"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(&w[0]);
        std::string why;
        EXPECT_EQ(serverframework::COrvoApplication::displayUsable(static_cast<int>(argv.size()), argv.data(), why),
                  c.usable)
            << c.platform << " " << words.size();
        // A reason is given exactly when the display is refused.
        EXPECT_EQ(why.empty(), c.usable) << why;
    }
    qputenv("QT_QPA_PLATFORM", oldPlatform);
    qputenv("DISPLAY", oldDisplay);
}

} // namespace

// No application object is needed: QProcess can wait without an event loop, and displayUsable() is
// tested before one exists.
brovintest::MainSetup brovintest::mainSetup() { return brovintest::MainSetup {brovintest::App::None}; }
