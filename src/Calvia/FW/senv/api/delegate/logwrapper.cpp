#include "src/Calvia/FW/senv/api/delegate/logwrapper.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <ios>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QThread>
#include <easylogging++.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/Base/CodePage.h"
#include "platform/Zyr/Zyr.h"

namespace clientframework {

namespace {

// The log object that the handler hands lines to; null before it is created
// and after its destruction has begun.
std::atomic<LogObject*> g_logObject{nullptr};
// Held shared by the handler from reading g_logObject until its line is
// queued or written, and exclusively by the destructor while it clears the
// pointer, so a line never meets an object that is being destroyed.
// Lock order: g_logObjectLock, then g_pendingMutex.
std::shared_mutex g_logObjectLock;

// Lines of other threads waiting for the log thread, in the order they were
// handed over. One queued call to the log object writes all lines that
// gathered until it runs: a queued signal per line cost an allocation, a
// lock of Qt's event queue and a wake-up of the log thread for every line,
// and the log thread spent more time taking events than writing lines.
struct PendingLine {
    int type;
    std::string utf8;
};
std::mutex g_pendingMutex; // guards g_pending and g_drainPosted
std::vector<PendingLine> g_pending;
// A call that writes g_pending is on its way to the log thread.
bool g_drainPosted = false;
// initLog has configured the library. Until then lines wait in g_pending,
// whether or not the log object exists yet: written earlier they would go
// to the library's default place and form, not into the client's log. The
// application object logs before its start-up creates the log thread.
bool g_configured = false;
// Lines held before the configuration beyond this many are written at once.
constexpr std::size_t kMaxHeldLines = 10000;
// The slot's type argument for that call: not a Qt message type.
constexpr int kPendingLines = -1;
// The handler takes the direct path when it runs inside itself on one
// thread (a message logged while a line is being written).
thread_local bool t_inHandler = false;
// The record being written is a line of the bridge, which carries its own
// prefix; every other record of the library gets the same prefix from the
// format specifier "%atelonprefix".
thread_local bool t_bridgeRecord = false;

// Roll-over copy failures, noticed while the library holds the log file
// closed; they are written as records after the write that caused them.
std::mutex g_rollFailuresMutex; // guards g_rollFailures
std::vector<std::string> g_rollFailures;
std::atomic<bool> g_hasRollFailures{false};

void writeRollFailures()
{
    if (!g_hasRollFailures.load()) {
        return;
    }
    std::vector<std::string> failures;
    {
        std::lock_guard<std::mutex> lock(g_rollFailuresMutex);
        failures.swap(g_rollFailures);
        g_hasRollFailures.store(false);
    }
    for (const std::string& f : failures) {
        CLOG(ERROR, "default") << f;
    }
}

void writeHeldLines(std::vector<PendingLine>& lines);

const char* labelOf(int type)
{
    switch (type) {
    case QtDebugMsg:
        return "DEBUG";
    case QtWarningMsg:
        return "WARN";
    case QtCriticalMsg:
        return "ERROR";
    case QtFatalMsg:
        return "FATAL";
    case QtInfoMsg:
        return "INFO";
    default:
        return "UNKNOWN";
    }
}

} // namespace

// Writes one record at the level of the message type, then the line to the
// debugger output. A macro, so that the record carries the location of the
// function that writes it.
#define ATELON_WRITE_LOG_LINE(type, line)                                                                              \
    do {                                                                                                               \
        const QByteArray bytes = (line).toUtf8();                                                                      \
        ATELON_WRITE_UTF8_LINE(type, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));          \
    } while (false)

#define ATELON_WRITE_UTF8_LINE(type, utf8Line)                                                                         \
    do {                                                                                                               \
        const std::string& utf8 = (utf8Line);                                                                          \
        t_bridgeRecord = true;                                                                                         \
        switch (type) {                                                                                                \
        case QtDebugMsg:                                                                                               \
            CLOG(DEBUG, "default") << utf8;                                                                            \
            break;                                                                                                     \
        case QtWarningMsg:                                                                                             \
            CLOG(WARNING, "default") << utf8;                                                                          \
            break;                                                                                                     \
        case QtCriticalMsg:                                                                                            \
        case QtFatalMsg:                                                                                               \
            CLOG(ERROR, "default") << utf8;                                                                            \
            break;                                                                                                     \
        case QtInfoMsg:                                                                                                \
            CLOG(INFO, "default") << utf8;                                                                             \
            break;                                                                                                     \
        default:                                                                                                       \
            break;                                                                                                     \
        }                                                                                                              \
        t_bridgeRecord = false;                                                                                        \
        Zyr_OutputDebug("%s\n", utf8.c_str());                                                                         \
        writeRollFailures();                                                                                           \
    } while (false)

LogObject::LogObject()
{
    connect(this, SIGNAL(signalLoginfo(const int, const QString&)), this, SLOT(onLoginfo(const int, const QString&)),
            Qt::AutoConnection);
    std::unique_lock<std::shared_mutex> lock(g_logObjectLock);
    g_logObject.store(this);
}

LogObject::~LogObject()
{
    bool wasCurrent = false;
    {
        std::unique_lock<std::shared_mutex> lock(g_logObjectLock);
        if (g_logObject.load() == this) {
            g_logObject.store(nullptr);
            wasCurrent = true;
        }
    }
    // Lines queued before the pointer was cleared are written now rather
    // than lost with the thread's event queue.
    if (wasCurrent) {
        onLoginfo(kPendingLines, QString());
    }
    if (thread() == QThread::currentThread()) {
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

void LogObject::onLoginfo(int type, QString qstrLogInfo)
{
    if (type != kPendingLines) {
        ATELON_WRITE_LOG_LINE(type, qstrLogInfo);
        return;
    }
    std::vector<PendingLine> lines;
    {
        std::lock_guard<std::mutex> lock(g_pendingMutex);
        lines.swap(g_pending);
        g_drainPosted = false;
    }
    for (const PendingLine& line : lines) {
        ATELON_WRITE_UTF8_LINE(line.type, line.utf8);
    }
}

namespace {

void writeHeldLines(std::vector<PendingLine>& lines)
{
    for (const PendingLine& line : lines) {
        ATELON_WRITE_UTF8_LINE(line.type, line.utf8);
    }
    lines.clear();
}

} // namespace

namespace {

// Holds a line that came before the configuration; false when it is to be
// written now (configured, or too many held).
bool holdUntilConfigured(int type, const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::lock_guard<std::mutex> lock(g_pendingMutex);
    if (g_configured || g_pending.size() >= kMaxHeldLines) {
        return false;
    }
    g_pending.push_back({ type, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())) });
    return true;
}

// The prefix of a line as formatLine makes it, for a record that did not
// come through the bridge.
std::string prefixOf(const el::LogMessage* message);

// The current UTC time as "2024-01-31T08:15:30.123Z". Formatted with
// gmtime_r: QDateTime's text forms were seen to come back empty now and then
// when many threads format at once.
QString utcTimeWithMs()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03lldZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms < 0 ? ms + 1000 : ms);
    return QString::fromLatin1(buf);
}

// Hands a line of another thread to the log thread; called with
// g_logObjectLock held shared, so the object stays alive.
void queueLine(LogObject* object, int type, const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::lock_guard<std::mutex> lock(g_pendingMutex);
    g_pending.push_back({type, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))});
    if (g_configured && !g_drainPosted) {
        g_drainPosted = true;
        QMetaObject::invokeMethod(
            object, [object] { object->onLoginfo(kPendingLines, QString()); }, Qt::QueuedConnection);
    }
}

} // namespace

namespace {

std::string prefixOf(const el::LogMessage* message)
{
    if (t_bridgeRecord || !message) {
        return std::string();
    }
    const char* label = "UNKNOWN";
    switch (message->level()) {
    case el::Level::Debug:
        label = "DEBUG";
        break;
    case el::Level::Warning:
        label = "WARN";
        break;
    case el::Level::Error:
        label = "ERROR";
        break;
    case el::Level::Fatal:
        label = "FATAL";
        break;
    case el::Level::Info:
        label = "INFO";
        break;
    case el::Level::Trace:
        label = "TRACE";
        break;
    case el::Level::Verbose:
        label = "VERBOSE";
        break;
    default:
        break;
    }
    const QByteArray time = utcTimeWithMs().toLatin1();
    char thread[32];
    std::snprintf(thread, sizeof thread, "%p", static_cast<void*>(QThread::currentThreadId()));
    return "[" + std::string(time.constData()) + "] [" + label + "] [" + thread + "] [" + message->file() + ":"
        + std::to_string(message->line()) + "/" + message->func() + "] ";
}

} // namespace

QString EasyLog::formatLine(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    // Through the local code page and back; the text ends at its first NUL.
    const std::string local = Base::UTF8ToLocal(msg.toUtf8().toStdString());
    const QString text = QString::fromUtf8(local.c_str());
    const QString time = utcTimeWithMs();
    const QString thread = QString::asprintf("%p", static_cast<void*>(QThread::currentThreadId()));
    return QStringLiteral("[%1] [%2] [%3] [%4:%5/%6] %7")
        .arg(time, QString::fromLatin1(labelOf(type)), thread, QString::fromUtf8(context.file),
             QString::number(context.line), QString::fromUtf8(context.function), text);
}

void EasyLog::messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    const QString line = formatLine(type, context, msg);
    if (type == QtFatalMsg) {
        // The process ends as soon as the handler returns: a queued line
        // could be lost, and it may be the only trace of the failure.
        std::vector<PendingLine> held;
        {
            std::lock_guard<std::mutex> lock(g_pendingMutex);
            if (!g_configured) {
                held.swap(g_pending);
            }
        }
        writeHeldLines(held);
        logOnLogThreadExit(type, line);
        el::Loggers::flushAll();
        return;
    }
    if (!t_inHandler) {
        t_inHandler = true;
        std::shared_lock<std::shared_mutex> lock(g_logObjectLock);
        LogObject* object = g_logObject.load();
        if (object || holdUntilConfigured(type, line)) {
            if (!object) {
                t_inHandler = false;
                return;
            }
            if (object->thread() == QThread::currentThread()) {
                // On the log thread itself the line is written at once.
                emit object->signalLoginfo(type, line);
            } else {
                queueLine(object, type, line);
            }
            t_inHandler = false;
            return;
        }
        t_inHandler = false;
    }
    // No log thread: before it starts (once configured) and after it has
    // ended, lines are written on the calling thread, as every shut-down
    // writes its last lines.
    logOnLogThreadExit(type, line);
}

void EasyLog::startLogThread(QThread* logThread)
{
    if (logThread) {
        logThread->start(QThread::InheritPriority);
    }
}

void EasyLog::createLogObject(QThread* logThread)
{
    if (!logThread) {
        return;
    }
    auto* object = new LogObject;
    object->moveToThread(logThread);
    QObject::connect(logThread, SIGNAL(finished()), object, SLOT(deleteLater()));
}

void EasyLog::initLog(const std::string& confPath)
{
    // The library asks every resolver for every record, whether its
    // specifier is in the format or not: each resolver keeps its text so that
    // a record costs no system call.
    el::Helpers::installCustomFormatSpecifier(el::CustomFormatSpecifier("%process", [](const el::LogMessage*) {
        static const std::string text = std::to_string(::getpid());
        return text;
    }));
    el::Helpers::installCustomFormatSpecifier(el::CustomFormatSpecifier("%mythread", [](const el::LogMessage*) {
        thread_local const std::string text = std::to_string(static_cast<long>(::syscall(SYS_gettid)));
        return text;
    }));
    el::Helpers::installCustomFormatSpecifier(el::CustomFormatSpecifier("%atelonprefix", prefixOf));
    el::Configurations conf(confPath, true);
    try {
        el::Loggers::reconfigureAllLoggers(conf);
    } catch (const std::ios_base::failure&) {
        // A configuration that cannot be applied leaves the loggers as
        // they were.
    }
    el::Loggers::addFlag(el::LoggingFlag::StrictLogFileSizeCheck);
    el::Helpers::installPreRollOutCallback(&EasyLog::preRollOutCallback);

    // The lines that waited for the configuration go out now, ahead of every
    // later one: through the log thread when it is there, else at once.
    std::vector<PendingLine> held;
    {
        std::shared_lock<std::shared_mutex> objectLock(g_logObjectLock);
        std::lock_guard<std::mutex> lock(g_pendingMutex);
        g_configured = true;
        LogObject* object = g_logObject.load();
        if (!object) {
            held.swap(g_pending);
        } else if (!g_pending.empty() && !g_drainPosted) {
            g_drainPosted = true;
            QMetaObject::invokeMethod(
                object, [object] { object->onLoginfo(kPendingLines, QString()); }, Qt::QueuedConnection);
        }
    }
    writeHeldLines(held);
}

void EasyLog::logOnLogThreadExit(int type, const QString& qstrLogInfo)
{
    ATELON_WRITE_LOG_LINE(type, qstrLogInfo);
}

void EasyLog::preRollOutCallback(const char* fileName, std::size_t /*size*/)
{
    if (!fileName) {
        return;
    }
    const std::string base(fileName);
    std::string target;
    for (unsigned n = 1;; ++n) {
        target = base + "." + std::to_string(n);
        if (Zyr_AccessFile(target.c_str()) != 0) {
            break;
        }
    }
    if (Zyr_CopyFile(base.c_str(), target.c_str(), 1) == 0) {
        return;
    }
    // Logging from here would write into the file the library holds closed.
    std::string failure = "Failed to copy log file. [" + base + "] [" + target + "] [error-" +
                          std::to_string(Zyr_GetLastError()) + "-" + std::to_string(Zyr_GetSystemLastError()) + "]";
    Zyr_OutputDebug("%s\n", failure.c_str());
    std::lock_guard<std::mutex> lock(g_rollFailuresMutex);
    g_rollFailures.push_back(std::move(failure));
    g_hasRollFailures.store(true);
}

} // namespace clientframework
