// The whole runtime started as the client's start-up does, loaded from
// several threads, and shut down in the client's order.
#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "Common/CommonMethod/MessageLoopForCronTask.h"
#include "Common/CommonMethod/ThreadPoolDelegate.h"
#include "Common/CommonMethod/ThreadPoolSteal.h"
#include "platform/Base/MessageLoop.h"
#include "platform/Base/Singleton.h"
#include "platform/Zyr/Zyr.h"
#include "src/Calvia/FW/senv/api/delegate/logwrapper.h"

using namespace std::chrono_literals;

namespace {

// With 300 tasks per thread this gives 8 * 300 = 2400 slots for each kind of task.
const int kPosters = 8;
const int kPerPoster = 300; // tasks of each kind per posting thread

// Per task: how often it ran. Every slot must end at exactly 1.
struct Record {
    // Raised by each task constructor and lowered by each destructor. A leaked task leaves it
    // above 0 at the end, a task deleted twice pulls it below.
    std::atomic<int> alive{0};
    std::vector<std::atomic<int>> stealRuns = std::vector<std::atomic<int>>(kPosters * kPerPoster);
    std::vector<std::atomic<int>> delegateRuns = std::vector<std::atomic<int>>(kPosters * kPerPoster);
    std::vector<std::atomic<int>> notifyRuns = std::vector<std::atomic<int>>(kPosters * kPerPoster);
    std::atomic<int> orderBreaks{0};
    // Starts at -1 so that the first task of a key, number 0, passes the check -1 + 1 == 0. The
    // ints are not atomic, so the vector relies on tasks of one key never running at the same
    // time.
    std::vector<int> lastOfKey = std::vector<int>(kPosters, -1); // per key, touched by its one worker thread
    std::atomic<int> done{0};
};

class StealTask final : public comm_method::CInnerTask {
public:
    // All 300 tasks of one poster share the key "poster-N", which is what makes their order
    // checkable; tasks of different posters may interleave freely.
    StealTask(Record& r, int poster, int i)
        : CInnerTask(1, false, -1, "poster-" + std::to_string(poster), false), m_r(r), m_poster(poster), m_i(i)
    {
        ++m_r.alive;
    }
    ~StealTask() override { --m_r.alive; }
    void run() override
    {
        // Poster 2 with task 5 lands in slot 2 * 300 + 5 = 605, the same numbering the other two
        // kinds and the log check use.
        ++m_r.stealRuns[m_poster * kPerPoster + m_i];
        // A skipped, repeated or overtaken task counts as a break: after number 4, number 6 fails
        // because 4 + 1 is not 6.
        if (m_r.lastOfKey[m_poster] + 1 != m_i) {
            ++m_r.orderBreaks;
        }
        m_r.lastOfKey[m_poster] = m_i;
        // Raised last, so once the waiting test sees the full count, the run counters and the
        // order check of every task are already written.
        ++m_r.done;
    }

private:
    Record& m_r;
    int m_poster, m_i;
};

class DelegateTask final : public comm_method::CDelegateTask {
public:
    // The remainder spreads the slots over five names, so slot 7 becomes "kind-2" and tasks of one
    // name come from all posters.
    DelegateTask(Record& r, int slot) : CDelegateTask("kind-" + std::to_string(slot % 5), 0), m_r(r), m_slot(slot)
    {
        ++m_r.alive;
    }
    ~DelegateTask() override { --m_r.alive; }
    void run() override
    {
        ++m_r.delegateRuns[m_slot];
        ++m_r.done;
    }
    void onTimeout() override { ADD_FAILURE() << "no task of this run has a time-out"; }

private:
    Record& m_r;
    int m_slot;
};

class NotifyTask final : public Base::CTask {
public:
    NotifyTask(Record& r, int slot) : m_r(r), m_slot(slot) { ++m_r.alive; }
    ~NotifyTask() override { --m_r.alive; }
    void Run() override
    {
        ++m_r.notifyRuns[m_slot];
        ++m_r.done;
    }

private:
    Record& m_r;
    int m_slot;
};

void discard(const char*, void*) {}

// A file that cannot be opened reads as empty; its lines then show up as missing in the final
// count.
std::string readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

} // namespace

TEST(Runtime, StartsLoadsAndStopsWithoutLossLeakOrDoubleRun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString logPath = dir.filePath("Calvia.txt");
    {
        // The enclosing block closes the stream, so the configuration is on disk before initLog
        // reads it.
        std::ofstream conf(dir.filePath("log.conf").toStdString());
        conf << "* GLOBAL:\n    FORMAT = \"%level|%process|%mythread|%msg\"\n"
             << "    FILENAME = \"" << logPath.toStdString() << "\"\n"
             << "    ENABLED = true\n    TO_FILE = true\n    TO_STANDARD_OUTPUT = false\n"
             << "    MAX_LOG_FILE_SIZE = 65536\n";
    }
    // Installed before the logging library is initialised and cleared after it is finished, so the
    // hook covers its whole life.
    Zyr_SetOutputDebugHook(&discard, nullptr);
    ASSERT_EQ(Zyr_InitEx(), 0);

    // Program start and start-up, as the application shell drives them.
    qInstallMessageHandler(&clientframework::EasyLog::messageHandler);
    // Destroying a QThread that still runs aborts the program, which is why the shut-down below
    // waits for this one before the test ends.
    QThread logThread;
    clientframework::EasyLog::startLogThread(&logThread);
    clientframework::EasyLog::createLogObject(&logThread);
    clientframework::EasyLog::initLog(dir.filePath("log.conf").toStdString());

    auto& notify = Base::CSingleton<Base::CMessageLoopForNotify>::Instance();
    auto& cleanup = Base::CSingleton<Base::CMessageLoopForCleanup>::Instance();
    auto& dravex = Base::CSingleton<Base::CMessageLoopForDravex>::Instance();
    ASSERT_TRUE(notify.Start());
    ASSERT_TRUE(cleanup.Start());
    ASSERT_TRUE(dravex.Start());
    comm_method::CThreadPoolSteal::getInstance().start(4);
    ASSERT_EQ(comm_method::CThreadPoolDelegate::getInstance().start(8, 0, 0), 0);
    auto& cron = comm_method::CMessageLoopForCronTask::Instance();
    // A clock that jumps ten seconds once the job is registered, so the
    // job is due at the first cycle.
    static std::atomic<std::int64_t> jump{0};
    // Only the monotonic reading is replaced; the rest of the copied system clock stays as it is.
    comm_method::CCronClock jumping = comm_method::CCronClock::system();
    jumping.monotonicMs = [] {
        return jump.load() + std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    };
    cron.setClock(jumping);
    std::atomic<int> cronRuns{0};
    // The job holds cronRuns by reference, so cron has to be stopped before the test function
    // returns.
    const int cronId = cron.addIntervalTask([&] { ++cronRuns; }, 1000000);
    jump = 10000;
    ASSERT_TRUE(cron.start(2, 1000));

    // Every task keeps a reference to this record, so it must outlive the pools' and the notify
    // loop's last task.
    Record r;
    const int total = 3 * kPosters * kPerPoster;
    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p) {
        // p is captured by value because the loop goes on changing it while the thread runs.
        posters.emplace_back([&r, &notify, p] {
            for (int i = 0; i < kPerPoster; ++i) {
                const int slot = p * kPerPoster + i;
                // The test never deletes a task it has posted; the count of living tasks at the
                // end shows whether the receivers did.
                comm_method::CThreadPoolSteal::getInstance().postTask(new StealTask(r, p, i));
                EXPECT_TRUE(comm_method::CThreadPoolDelegate::getInstance().postTask(new DelegateTask(r, slot)));
                EXPECT_TRUE(notify.PostTask(new NotifyTask(r, slot)));
                // The level follows from the number alone, 0 debug, 1 warning, 2 critical and so
                // on, so the log check can work out the expected level from the text.
                switch (i % 3) {
                case 0:
                    qDebug().noquote() << QString("p%1 i%2").arg(p).arg(i);
                    break;
                case 1:
                    qWarning().noquote() << QString("p%1 i%2").arg(p).arg(i);
                    break;
                default:
                    qCritical().noquote() << QString("p%1 i%2").arg(p).arg(i);
                    break;
                }
            }
        });
    }
    for (auto& t : posters) {
        t.join();
    }

    // The limit turns a lost task into failed expectations below instead of an endless wait.
    const auto until = std::chrono::steady_clock::now() + 20s;
    while ((r.done.load() < total || cronRuns.load() < 1) && std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
    }

    // UninitBase order.
    cron.stop();
    comm_method::CThreadPoolDelegate::getInstance().stop();
    comm_method::CThreadPoolSteal::getInstance().stop();
    notify.Stop();
    cleanup.Stop();
    dravex.Stop();
    cron.removeTask(cronId);
    // Shut-down: the log thread ends and takes its log object with it.
    logThread.quit();
    // Waiting for the thread's end comes before the log files are read, so no line is still on its
    // way when they are counted.
    ASSERT_TRUE(logThread.wait(10000));
    qInstallMessageHandler(nullptr);
    Zyr_FiniEx();
    Zyr_SetOutputDebugHook(nullptr, nullptr);

    // A task that ran twice would push this above 7200; the per-slot checks below then name the
    // slot.
    EXPECT_EQ(r.done.load(), total);
    EXPECT_EQ(cronRuns.load(), 1);
    EXPECT_EQ(r.alive.load(), 0) << "every task deleted";
    EXPECT_EQ(r.orderBreaks.load(), 0) << "tasks of one key run in posting order";
    for (int s = 0; s < kPosters * kPerPoster; ++s) {
        ASSERT_EQ(r.stealRuns[s].load(), 1) << s;
        ASSERT_EQ(r.delegateRuns[s].load(), 1) << s;
        ASSERT_EQ(r.notifyRuns[s].load(), 1) << s;
    }

    // Every line, once, in the log file or one of its numbered copies.
    std::vector<QString> files{logPath};
    // The copies are numbered without gaps, so the first missing number ends the search.
    for (int n = 1; QFile::exists(logPath + "." + QString::number(n)); ++n) {
        files.push_back(logPath + "." + QString::number(n));
    }
    // The pattern below needs at least 62 characters a line, so 2400 lines exceed 148,800 bytes,
    // more than two files of 65,536 can hold.
    EXPECT_GE(files.size(), 3u) << "the size limit keeps .1 and .2 copies";
    // Captures 1 and 4 are the two spellings of the level, 5 and 6 the poster and its number. The
    // anchors at both ends reject a line that was cut or mixed with another thread's.
    const QRegularExpression line(
        R"(^(DEBUG|WARNING|ERROR)\|(\d+)\|(\d+)\|\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z\] \[(DEBUG|WARN|ERROR)\] \[0x[0-9a-f]+\] \[:0/\] p(\d+) i(\d+)$)");
    std::vector<int> seen(kPosters * kPerPoster, 0);
    for (const QString& f : files) {
        std::istringstream in(readFile(f));
        for (std::string text; std::getline(in, text);) {
            const auto m = line.match(QString::fromStdString(text));
            ASSERT_TRUE(m.hasMatch()) << text;
            const int p = m.captured(5).toInt(), i = m.captured(6).toInt();
            // Number 7 gives 7 % 3 = 1, hence WARNING in the first field and WARN in the bracketed
            // label.
            const char* level = i % 3 == 0 ? "DEBUG" : i % 3 == 1 ? "WARNING" : "ERROR";
            const char* label = i % 3 == 0 ? "DEBUG" : i % 3 == 1 ? "WARN" : "ERROR";
            EXPECT_EQ(m.captured(1), level) << text;
            EXPECT_EQ(m.captured(4), label) << text;
            ++seen[p * kPerPoster + i];
        }
    }
    for (int s = 0; s < kPosters * kPerPoster; ++s) {
        ASSERT_EQ(seen[s], 1) << "line of poster " << s / kPerPoster << " number " << s % kPerPoster;
    }
}
