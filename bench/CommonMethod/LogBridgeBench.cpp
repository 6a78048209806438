// 8 threads x 100,000 lines: through the log bridge (Qt messages, log
// thread started as the client starts it) against easylogging++
// written directly. Each run checks that every line reached the file.
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <easylogging++.h>

#include "platform/Zyr/Zyr.h"
#include "src/Calvia/FW/senv/api/delegate/logwrapper.h"

namespace {

// Together these give the 800,000 lines that each run must find in its file.
const int kThreads = 8;
const int kLines = 100000;

void discard(const char*, void*) {}

// A fresh log file per run: the library keeps streams by file name.
std::string configure(QTemporaryDir& dir, int run)
{
    const std::string log = dir.filePath(QString("bench%1.log").arg(run)).toStdString();
    const std::string conf = dir.filePath(QString("bench%1.conf").arg(run)).toStdString();
    std::ofstream out(conf);
    // Standard output is switched off so that the terminal is not timed. The format puts one
    // message on one line, which is what lets a line count stand for a message count.
    out << "* GLOBAL:\n    FORMAT = \"%datetime %level %mythread %msg\"\n    FILENAME = \"" << log
        << "\"\n    ENABLED = true\n    TO_FILE = true\n    TO_STANDARD_OUTPUT = false\n";
    // Closed before initLog, which gets only the path: the text must have left the stream's buffer
    // by then.
    out.close();
    clientframework::EasyLog::initLog(conf);
    return log;
}

// A file that cannot be opened counts as 0 lines, so it fails the caller's comparison just as lost
// lines do.
long countLines(const std::string& path)
{
    std::ifstream in(path);
    long n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
    }
    return n;
}

template <typename Write>
void writeFromThreads(Write write)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The callable is shared by reference and called from eight threads at once, so it must
        // bear concurrent calls; the joins below keep it alive long enough. The thread number is
        // copied because the loop goes on changing it.
        threads.emplace_back([&write, t] {
            for (int i = 0; i < kLines; ++i) {
                write(t, i);
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
}

void BM_LogBridge(benchmark::State& state)
{
    QTemporaryDir dir;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string log = configure(dir, ++run);
        QThread logThread;
        clientframework::EasyLog::startLogThread(&logThread);
        clientframework::EasyLog::createLogObject(&logThread);
        // Installed last, when the log thread and its object have been set up, so that no writer's
        // message comes in before them.
        qInstallMessageHandler(&clientframework::EasyLog::messageHandler);
        state.ResumeTiming();

        writeFromThreads([](int t, int i) { qDebug("thread %d line %d", t, i); });
        // Ending the log thread writes whatever is still queued.
        logThread.quit();
        // Still inside the timed part, so the bridge pays for draining its queue and not just for
        // accepting lines. It also has to finish before logThread leaves scope, as Qt does not
        // allow a running QThread to be destroyed.
        logThread.wait();

        state.PauseTiming();
        qInstallMessageHandler(nullptr);
        if (countLines(log) != long(kThreads) * kLines) {
            state.SkipWithError("lines lost");
        }
        QFile::remove(QString::fromStdString(log));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kThreads * kLines);
}

void BM_EasyloggingDirect(benchmark::State& state)
{
    QTemporaryDir dir;
    // Files here are numbered from 101, apart from the bridge's, which start at 1.
    int run = 100;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string log = configure(dir, ++run);
        state.ResumeTiming();

        writeFromThreads([](int t, int i) { CLOG(DEBUG, "default") << "thread " << t << " line " << i; });

        state.PauseTiming();
        if (countLines(log) != long(kThreads) * kLines) {
            state.SkipWithError("lines lost");
        }
        QFile::remove(QString::fromStdString(log));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kThreads * kLines);
}

} // namespace

// Five runs of each side; compare the medians of BM_EasyloggingDirect's median
// time with BM_LogBridge's for the ratio.
BENCHMARK(BM_LogBridge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
// Real time is used because the writing happens on other threads, whose work the main thread's CPU
// time would not show.
BENCHMARK(BM_EasyloggingDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Zyr_SetOutputDebugHook(&discard, nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
