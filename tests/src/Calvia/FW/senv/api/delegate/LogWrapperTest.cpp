/*
 * Tests EasyLog, which turns Qt messages into easylogging++ records, by reading back the log file
 * and the captured debugger output. The fixture writes a configuration into a temporary directory,
 * loads it and remembers the file it names, so a test can log and then compare lines. Some tests
 * log with no log object and expect the line in the file at once. Others start a QThread, create
 * the log object on it, install the message handler and check order, completeness and the writing
 * thread. Those must stop the thread before it goes out of scope. The remaining ones cover a fatal
 * message in a child process and the numbered copies made when a file is full.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <easylogging++.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/Zyr/Zyr.h"
#include "src/Calvia/FW/senv/api/delegate/logwrapper.h"

using clientframework::EasyLog;

namespace {

// Returns the marker "<missing>" when the file cannot be opened, so a test can tell an absent file
// from an empty one. Passed through linesOf, the marker counts as one line.
std::string readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return "<missing>";
    }
    return f.readAll().toStdString();
}

// A final newline adds no empty element: "a\nb\n" gives two lines, and empty text gives none.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

// Everything sent to the debugger output.
struct DebugCapture {
    // Needed because the hook runs on whichever thread logs, while the test reads from its own.
    std::mutex mutex;
    std::string text; // guarded by mutex

    // The hook gets this object's address, so the destructor has to unhook it before the members
    // go away.
    DebugCapture() { Zyr_SetOutputDebugHook(&DebugCapture::hook, this); }
    ~DebugCapture() { Zyr_SetOutputDebugHook(nullptr, nullptr); }
    std::string get()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return text;
    }
    static void hook(const char* t, void* user)
    {
        auto* self = static_cast<DebugCapture*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->text += t;
    }
};

// A log configuration writing "<level>|<message>" into one file.
class LogBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        configure("%level|%msg");
    }
    // The Qt message handler is process-wide. Resetting it here also covers a test that left early
    // through a failed ASSERT.
    void TearDown() override { qInstallMessageHandler(nullptr); }

    // Each configuration writes a file of its own: the library keeps the
    // stream of a file name it has opened once.
    void configure(const std::string& format, int maxSize = 0)
    {
        // SetUp already takes app1.log, so a test that calls configure itself writes to app2.log,
        // and logPath follows the newest file.
        logPath = dir.filePath(QString("app%1.log").arg(++m_configs));
        const QString conf = dir.filePath("log.conf");
        std::ofstream out(conf.toStdString());
        out << "* GLOBAL:\n"
            << "    FORMAT = \"" << format << "\"\n"
            << "    FILENAME = \"" << logPath.toStdString() << "\"\n"
            << "    ENABLED = true\n    TO_FILE = true\n    TO_STANDARD_OUTPUT = false\n"
            << "    MAX_LOG_FILE_SIZE = " << maxSize << "\n";
        // Closing flushes the configuration to disk before initLog reads it by name.
        out.close();
        EasyLog::initLog(conf.toStdString());
    }
    std::vector<std::string> logLines() { return linesOf(readFile(logPath)); }

    QTemporaryDir dir;
    QString logPath;
    DebugCapture debug;
    int m_configs = 0;
};

// Captures label, file, line number, function and text, in that order. "[view.cpp:42/void
// View::paint()] x" yields "view.cpp", "42", "void View::paint()" and "x". The groups are greedy,
// so a text containing "] " would be split at its last occurrence; keep that sequence out of test
// messages. The dot option lets the text span several lines.
const QRegularExpression kLine(
    R"(^\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z\] \[(DEBUG|WARN|ERROR|FATAL|INFO)\] \[0x[0-9a-f]+\] \[(.*):(\d+)/(.*)\] (.*)$)",
    QRegularExpression::DotMatchesEverythingOption);

} // namespace

TEST(LogLine, FormatCarriesUtcTimeLabelThreadLocationAndText)
{
    struct Case {
        QtMsgType type;
        const char* label;
    };
    const Case cases[] = {{QtDebugMsg, "DEBUG"},
                          {QtWarningMsg, "WARN"},
                          {QtCriticalMsg, "ERROR"},
                          {QtFatalMsg, "FATAL"},
                          {QtInfoMsg, "INFO"}};
    const QMessageLogContext none;
    for (const Case& c : cases) {
        const QString line = EasyLog::formatLine(c.type, none, QStringLiteral("hello %1 %2"));
        const auto m = kLine.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        EXPECT_EQ(m.captured(1), c.label);
        EXPECT_EQ(m.captured(2) + ":" + m.captured(3) + "/" + m.captured(4), ":0/"); // no source location
        EXPECT_EQ(m.captured(5), "hello %1 %2"); // place markers in the text stay as they are
    }
    // Printed with %p, the thread id has the 0x form that kLine expects.
    const QString tid = QString::asprintf("%p", static_cast<void*>(QThread::currentThreadId()));
    EXPECT_TRUE(EasyLog::formatLine(QtDebugMsg, none, "x").contains("[" + tid + "]"));

    const QMessageLogContext located("view.cpp", 42, "void View::paint()", "default");
    EXPECT_TRUE(EasyLog::formatLine(QtWarningMsg, located, "x").endsWith("[view.cpp:42/void View::paint()] x"));

    // The text ends at its first NUL; non-ASCII survives the UTF-8 code page.
    const QString withNul = QString::fromUtf8("before\0after", 12);
    // The explicit length 12 (6 + 1 + 5) carries the NUL into the QString; without it fromUtf8
    // would already stop at "before".
    EXPECT_TRUE(EasyLog::formatLine(QtDebugMsg, none, withNul).endsWith("] before"));
    EXPECT_TRUE(EasyLog::formatLine(QtDebugMsg, none, QString::fromUtf8("Temperatur 25 °C")).endsWith("] Temperatur 25 °C"));
}

TEST_F(LogBridgeTest, WithoutALogObjectLinesAreWrittenOnTheCallingThreadWithoutAnError)
{
    EasyLog::messageHandler(QtWarningMsg, QMessageLogContext(), "direct one");
    EasyLog::messageHandler(QtCriticalMsg, QMessageLogContext(), "direct two");
    const auto lines = logLines();
    // Exactly two lines also proves that the missing log object added no message of its own.
    ASSERT_EQ(lines.size(), 2u);
    // The level column is easylogging++'s name, WARNING, while the label inside the prefix is the
    // bridge's own, WARN.
    EXPECT_EQ(lines[0].substr(0, 8), "WARNING|");
    EXPECT_NE(lines[0].find("[WARN] "), std::string::npos);
    EXPECT_NE(lines[0].find("] direct one"), std::string::npos);
    EXPECT_EQ(lines[1].substr(0, 6), "ERROR|");
    EXPECT_NE(lines[1].find("] direct two"), std::string::npos);

    const auto dbg = linesOf(debug.get());
    ASSERT_EQ(dbg.size(), 2u);
    // The debugger gets the formatted line without the level column, so putting that back must
    // reproduce the line in the file.
    EXPECT_EQ("WARNING|" + dbg[0], lines[0]);
}

// Records written straight into the library (the common code and the
// libraries log so) carry the bridge's prefix too; the bridge's own lines
// are not prefixed twice.
TEST_F(LogBridgeTest, EveryRecordCarriesOnePrefix)
{
    // Here the prefix comes from a format specifier instead of being part of the message, so
    // records that bypass the bridge get one as well.
    configure("%atelonprefix%msg");
    EasyLog::messageHandler(QtInfoMsg, QMessageLogContext(), "through the bridge");
    CLOG(ERROR, "default") << "straight in";
    CLOG(INFO, "default") << "straight in too";
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 3u);
    const char* texts[] = { "through the bridge", "straight in", "straight in too" };
    const char* labels[] = { "INFO", "ERROR", "INFO" };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto m = kLine.match(QString::fromStdString(lines[i]));
        ASSERT_TRUE(m.hasMatch()) << lines[i];
        EXPECT_EQ(m.captured(1), labels[i]);
        EXPECT_EQ(m.captured(5), texts[i]) << lines[i];
    }
    // The straight records name where they were written.
    const auto m = kLine.match(QString::fromStdString(lines[1]));
    // CLOG passes on __FILE__, whose directory part depends on the build, so just the end is
    // compared. Renaming this source file means changing the string.
    EXPECT_TRUE(m.captured(2).endsWith("LogWrapperTest.cpp")) << lines[1];
    EXPECT_GT(m.captured(3).toInt(), 0);
}

TEST_F(LogBridgeTest, LinesReachTheLogThreadInOrderAndNoneIsLostWhenItEnds)
{
    configure("%level|%mythread|%process|%msg");
    QThread logThread;
    logThread.start();
    EasyLog::createLogObject(&logThread);
    qInstallMessageHandler(&EasyLog::messageHandler);

    // The lambdas read this without capturing it, which compiles because it is a const int with a
    // constant initialiser.
    const int perThread = 300;
    std::vector<std::thread> loggers;
    for (int t = 0; t < 4; ++t) {
        loggers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i) {
                if (i % 3 == 0) {
                    // noquote matters: QDebug would otherwise put the QString in quotes, and the
                    // parsing below expects the text to begin with "t".
                    qDebug().noquote() << QString("t%1 n%2").arg(t).arg(i);
                } else if (i % 3 == 1) {
                    qWarning().noquote() << QString("t%1 n%2").arg(t).arg(i);
                } else {
                    qInfo().noquote() << QString("t%1 n%2").arg(t).arg(i);
                }
            }
        });
    }
    for (auto& l : loggers) {
        l.join();
    }
    // The thread ends with lines still queued: they are written, not lost.
    logThread.quit();
    ASSERT_TRUE(logThread.wait(10000));
    // No event loop runs on this thread, so deferred deletions of objects living here have to be
    // carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With the log object gone the direct path is back.
    qWarning() << "after the end";
    qInstallMessageHandler(nullptr);

    const auto lines = logLines();
    // For each logging thread, the number its next line must carry.
    std::vector<int> next(4, 0);
    std::string writer;
    bool afterEnd = false;
    for (const std::string& line : lines) {
        const auto parts = QString::fromStdString(line).split('|');
        // The columns are split at '|', so neither the messages nor their source locations may
        // contain one.
        ASSERT_EQ(parts.size(), 4) << line;
        EXPECT_EQ(parts[2].toLongLong(), static_cast<long long>(::getpid()));
        EXPECT_EQ(parts[3].indexOf("already exist"), -1) << line;
        const auto m = kLine.match(parts[3]);
        ASSERT_TRUE(m.hasMatch()) << line;
        const QStringList words = m.captured(5).split(' ');
        // Written directly after the log thread ended, so it is exempt from the writer and order
        // checks.
        if (words[0] == "after") {
            afterEnd = true;
            continue;
        }
        if (writer.empty()) {
            writer = parts[1].toStdString();
        }
        EXPECT_EQ(parts[1].toStdString(), writer) << "every queued line is written on the log thread";
        // "t2 n17" gives t = 2 and i = 17; next[2] must be 17 and becomes 18, and 17 % 3 = 2 means
        // INFO. A lost, doubled or swapped line breaks the sequence.
        const int t = words[0].mid(1).toInt();
        const int i = words[1].mid(1).toInt();
        EXPECT_EQ(i, next[t]) << "lines of one thread keep their order";
        next[t] = i + 1;
        const char* level = i % 3 == 0 ? "DEBUG" : i % 3 == 1 ? "WARNING" : "INFO";
        const char* label = i % 3 == 0 ? "DEBUG" : i % 3 == 1 ? "WARN" : "INFO";
        EXPECT_EQ(parts[0], level);
        EXPECT_EQ(m.captured(1), label);
    }
    // The order check cannot notice lines missing at the end of a sequence; this one does.
    EXPECT_EQ(next, std::vector<int>(4, perThread));
    EXPECT_TRUE(afterEnd) << "with the log object gone lines are written directly";
    // The queued lines must not have been written by the thread running the test.
    EXPECT_NE(writer, std::to_string(static_cast<long>(::syscall(SYS_gettid))));
}

// The machine saturated by busy threads of this process, two per processor:
// the log thread as the client starts it, scheduled as the thread that
// started it, still writes every line. The wait is for the last line to
// arrive, generous for a loaded machine.
TEST_F(LogBridgeTest, TheLogThreadKeepsUpWhileTheMachineIsSaturated)
{
    // Replaces the fixture's capture, which would otherwise store all this output in memory;
    // debug.get() is of no use in this test.
    Zyr_SetOutputDebugHook([](const char*, void*) {}, nullptr);
    configure("%msg");
    QThread logThread;
    EasyLog::startLogThread(&logThread);
    EasyLog::createLogObject(&logThread);
    qInstallMessageHandler(&EasyLog::messageHandler);
    // Scheduled as the thread that started it, not below it.
    int logPolicy = -1;
    // Lives on the log thread so that the lambda runs there. The blocking call makes logPolicy
    // readable afterwards, and would deadlock if made from the log thread itself. The start value
    // -1 is no valid policy.
    QObject onLogThread;
    onLogThread.moveToThread(&logThread);
    QMetaObject::invokeMethod(
        &onLogThread, [&] { logPolicy = sched_getscheduler(0); }, Qt::BlockingQueuedConnection);
    EXPECT_EQ(logPolicy, sched_getscheduler(0));

    std::atomic<bool> spin{true};
    // Do not put an ASSERT between here and the joins: returning early would destroy joinable
    // threads, which terminates the program.
    std::vector<std::thread> busy;
    // hardware_concurrency may return 0, hence the minimum: 0 gives four busy threads, 8 gives
    // sixteen.
    const unsigned processors = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < 2 * processors; ++i) {
        busy.emplace_back([&spin] {
            // At the lowest nice value: still above an idle-priority log
            // thread, which they would starve, but hardly in the way of the
            // other test programs running beside this one.
            setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
            // volatile keeps the compiler from removing the counting.
            volatile unsigned long n = 0;
            while (spin.load(std::memory_order_relaxed)) {
                n = n + 1;
            }
        });
    }

    const int total = 100000;
    std::thread producer([] {
        for (int i = 0; i < total; ++i) {
            qDebug("saturated line %d", i);
        }
    });
    producer.join();

    // Counts the lines of the file as they come, reading only what is new.
    QFile file(logPath);
    int written = 0;
    // The file stays open between calls, so each readAll continues where the last one stopped.
    // Counting newlines leaves a half-written line for a later call. If the file cannot be opened
    // yet, the next call tries again.
    auto countNewLines = [&] {
        if (!file.isOpen() && !file.open(QIODevice::ReadOnly)) {
            return;
        }
        const QByteArray more = file.readAll();
        written += static_cast<int>(more.count('\n'));
    };
    // Generous: while the machine is saturated the log thread writes these
    // lines in seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    countNewLines();
    while (written < total && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        countNewLines();
    }
    spin = false;
    for (auto& b : busy) {
        b.join();
    }
    // An EXPECT, so that the log thread is still shut down properly after a failure.
    EXPECT_EQ(written, total) << "lines still queued for the log thread";

    qInstallMessageHandler(nullptr);
    logThread.quit();
    ASSERT_TRUE(logThread.wait(60000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    file.close();
    // Each line once, none lost or doubled.
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(total));
    std::vector<bool> seen(total, false);
    for (const std::string& line : lines) {
        const std::size_t at = line.rfind(' ');
        ASSERT_NE(at, std::string::npos) << line;
        const int n = std::stoi(line.substr(at + 1));
        // The range is tested before seen is indexed. Together with the line count above, no
        // duplicates means that each number from 0 to total - 1 is there.
        ASSERT_TRUE(n >= 0 && n < total && !seen[n]) << line;
        seen[n] = true;
    }
}

TEST_F(LogBridgeTest, ALineLoggedOnTheLogThreadIsWrittenBeforeTheCallReturns)
{
    QThread logThread;
    logThread.start();
    EasyLog::createLogObject(&logThread);
    qInstallMessageHandler(&EasyLog::messageHandler);
    std::atomic<bool> written{false};
    QObject onLogThread;
    onLogThread.moveToThread(&logThread);
    QMetaObject::invokeMethod(
        &onLogThread,
        [&] {
            qCritical() << "from the log thread";
            // Reads the file while still inside the log thread's call. A line merely queued to
            // this thread could not be there yet, since its event loop is busy with this lambda.
            written = readFile(logPath).find("from the log thread") != std::string::npos;
        },
        Qt::BlockingQueuedConnection);
    EXPECT_TRUE(written.load());
    qInstallMessageHandler(nullptr);
    logThread.quit();
    logThread.wait(10000);
}

TEST_F(LogBridgeTest, AFatalLineIsInTheFileBeforeTheProcessEnds)
{
    // The child is started afresh rather than forked from this process, whose
    // earlier cases may have left threads (a fork would copy their locks). It
    // runs this case from its start, so the file it must write is named by the
    // environment it inherits: the parent's, not the one of its own fixture.
    static const char kFatalLog[] = "ATELON_TEST_FATAL_LOG";
    // In the child the variable is already set, so the child keeps the parent's path.
    if (!qEnvironmentVariableIsSet(kFatalLog)) {
        qputenv(kFatalLog, dir.filePath("fatal.log").toUtf8());
    }
    const QString fatalLog = qEnvironmentVariable(kFatalLog);
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The statement runs in the child alone; the empty pattern accepts whatever it prints.
    EXPECT_DEATH(
        {
            const QString conf = fatalLog + ".conf";
            std::ofstream out(conf.toStdString());
            out << "* GLOBAL:\n    FORMAT = \"%level|%msg\"\n"
                << "    FILENAME = \"" << fatalLog.toStdString() << "\"\n"
                << "    ENABLED = true\n    TO_FILE = true\n    TO_STANDARD_OUTPUT = false\n";
            out.close();
            EasyLog::initLog(conf.toStdString());
            QThread logThread;
            logThread.start();
            EasyLog::createLogObject(&logThread);
            qInstallMessageHandler(&EasyLog::messageHandler);
            qFatal("disk gone");
        },
        "");
    // Lets a repeated run in the same process choose a path in its own new directory.
    qunsetenv(kFatalLog);
    const auto lines = linesOf(readFile(fatalLog));
    ASSERT_FALSE(lines.empty());
    // A fatal message is recorded at level ERROR, with FATAL just in the prefix. If the child
    // wrote nothing, the "<missing>" marker fails here.
    EXPECT_EQ(lines.back().substr(0, 6), "ERROR|");
    EXPECT_NE(lines.back().find("[FATAL] "), std::string::npos);
    EXPECT_NE(lines.back().find("] disk gone"), std::string::npos);
}

TEST_F(LogBridgeTest, RollOverCopiesTheFullLogIntoTheFirstFreeNumber)
{
    struct Case {
        const char* name;
        std::vector<int> present;
        int expected;
    };
    // Copies are numbered from 1 and the lowest free number wins: with 1 and 2 taken the copy is
    // .3, with 2 alone it is .1.
    const Case cases[] = {
        {"no copy yet", {}, 1},
        {"1 and 2 present", {1, 2}, 3},
        {"gap filled first", {2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir d;
        const QString log = d.filePath("app.log");
        {
            // The inner scope closes the file, so its content is on disk before the callback
            // copies it.
            QFile f(log);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("full content\nsecond line\n");
        }
        for (int n : c.present) {
            QFile f(log + "." + QString::number(n));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        // 25 is the size of the content written above: 13 + 12 bytes including newlines.
        EasyLog::preRollOutCallback(log.toUtf8().constData(), 25);
        EXPECT_EQ(readFile(log + "." + QString::number(c.expected)), "full content\nsecond line\n");
        // Copies that were there before must not be overwritten.
        for (int n : c.present) {
            EXPECT_EQ(readFile(log + "." + QString::number(n)), "old");
        }
    }
}

TEST_F(LogBridgeTest, AFailedRollOverCopyIsLogged)
{
    const QString missing = dir.filePath("gone.log");
    EasyLog::preRollOutCallback(missing.toUtf8().constData(), 0);
    // Logged so that the failure has a following line: the error is expected after it, not before.
    EasyLog::logOnLogThreadExit(QtInfoMsg, "next line");
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "INFO|next line");
    // rfind with position 0 is a starts-with test, leaving the rest of the message open.
    EXPECT_EQ(lines[1].rfind("ERROR|Failed to copy log file. [" + missing.toStdString() + "]", 0), 0u) << lines[1];
    EXPECT_NE(debug.get().find("Failed to copy log file."), std::string::npos);
}

TEST_F(LogBridgeTest, ASmallSizeLimitKeepsNumberedCopies)
{
    // A record takes 48 to 50 bytes, so 200 of them come to nearly 9900 bytes against a limit of
    // 2000, enough for the file to roll over several times.
    configure("%level|%msg", 2000);
    for (int i = 0; i < 200; ++i) {
        EasyLog::logOnLogThreadExit(QtDebugMsg, QString("line %1 with some padding to fill the file").arg(i));
    }
    int seen = 0;
    for (const QString& name : {logPath, logPath + ".1", logPath + ".2"}) {
        const std::string text = readFile(name);
        ASSERT_NE(text, "<missing>") << name.toStdString();
        seen += static_cast<int>(linesOf(text).size());
    }
    // Copies are numbered without gaps, so counting stops at the first number that does not exist.
    for (int n = 3; QFile::exists(logPath + "." + QString::number(n)); ++n) {
        seen += static_cast<int>(linesOf(readFile(logPath + "." + QString::number(n))).size());
    }
    EXPECT_EQ(seen, 200); // every line is in exactly one file

}
