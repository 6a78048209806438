#include "platform/SimSite/State.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <json/reader.h>
#include <json/writer.h>

#include "platform/Base/FileUtil.h"

namespace simsite {

namespace {
constexpr auto kCheckPeriod = std::chrono::milliseconds(200);

constexpr int kLockWaitMs = 5000;

std::string defaultStatePath()
{
    if (const char* dir = std::getenv("ATELON_SIM_STATE"))
        return std::string(dir) + "/site-state.json";
    return Base::FileUtil::GetCurExeDir() + "../UserData/Sim/site-state.json";
}

// The writers' lock of all processes: flock on the lock file, which the
// kernel drops when its holder ends, however it ends. A lock file that only
// names its holder's process id outlived a killed holder, and after a
// restart in a new PID namespace that id was soon alive again, so each
// write of the next start waited out the whole bound for a holder long gone.
class WriterLock {
public:
    WriterLock(const std::string& path, int waitMs)
    {
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0)
            return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~WriterLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // drops the lock
    }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    bool locked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// "site-state.json.XXXXXX": the state file's name, a dot and the six
// letters or digits of a temporary file made beside it.
bool IsLeftoverName(const QString& name, const QString& stateName)
{
    if (name.size() != stateName.size() + 7 || !name.startsWith(stateName + QLatin1Char('.')))
        return false;
    for (int i = stateName.size() + 1; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
              (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return false;
    }
    return true;
}
} // namespace

State& State::instance()
{
    static State state;
    return state;
}

std::string State::path()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_path.empty())
        m_path = defaultStatePath();
    return m_path;
}

void State::setPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_path = path;
    m_mtime = m_size = -1;
    m_root = Json::Value();
    m_lastCheck = {};
}

void State::reloadIfChanged(bool force)
{
    // Called with m_mutex held.
    if (m_path.empty())
        m_path = defaultStatePath();
    const auto now = std::chrono::steady_clock::now();
    if (!force && m_lastCheck != std::chrono::steady_clock::time_point{} && now - m_lastCheck < kCheckPeriod)
        return;
    m_lastCheck = now;
    const QFileInfo info(QString::fromStdString(m_path));
    if (!info.exists()) {
        m_root = Json::Value();
        m_mtime = m_size = -1;
        return;
    }
    const std::int64_t mtime = info.lastModified().toMSecsSinceEpoch();
    const std::int64_t size = info.size();
    if (!force && mtime == m_mtime && size == m_size)
        return;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(bytes.constData(), bytes.constData() + bytes.size(), &root, &errors) || !root.isObject())
        return; // a half-written or foreign file: keep what was read before
    m_root = root;
    m_mtime = mtime;
    m_size = size;
}

Json::Value State::get(const std::vector<std::string>& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    reloadIfChanged(false);
    const Json::Value* v = &m_root;
    for (const std::string& key : path) {
        if (!v->isObject() || !v->isMember(key))
            return Json::Value();
        v = &(*v)[key];
    }
    return *v;
}

std::int64_t State::generation()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    reloadIfChanged(false);
    return m_root.isObject() ? m_root.get("generation", 0).asInt64() : 0;
}

void State::refresh()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    reloadIfChanged(true);
}

bool State::set(const std::vector<std::string>& path, const Json::Value& value)
{
    return update(path, [&value](const Json::Value&) { return value; });
}

bool State::update(const std::vector<std::string>& path, const std::function<Json::Value(const Json::Value&)>& change)
{
    if (path.empty())
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    return writeLocked(path, change);
}

bool State::writeLocked(const std::vector<std::string>& path, const std::function<Json::Value(const Json::Value&)>& change)
{
    // Called with m_mutex held.
    if (m_path.empty())
        m_path = defaultStatePath();
    const QString filePath = QString::fromStdString(m_path);
    QDir().mkpath(QFileInfo(filePath).path());
    // The lock file serialises writers of all processes; the read below then
    // sees the latest file, so no other writer's change is lost.
    const WriterLock lock(m_path + ".lock", kLockWaitMs);
    const bool locked = lock.locked();
    if (locked)
        reloadIfChanged(true);
    Json::Value root = m_root.isObject() ? m_root : Json::Value(Json::objectValue);
    Json::Value* v = &root;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        if (!(*v)[path[i]].isObject())
            (*v)[path[i]] = Json::Value(Json::objectValue);
        v = &(*v)[path[i]];
    }
    const Json::Value old = v->isMember(path.back()) ? (*v)[path.back()] : Json::Value();
    (*v)[path.back()] = change(old);
    root["generation"] = Json::Int64(root.get("generation", 0).asInt64() + 1);
    // From here the process sees the new value even if the file cannot take it.
    m_root = root;
    if (!locked)
        return false;

    Json::StreamWriterBuilder writer;
    const std::string text = Json::writeString(writer, root);
    QSaveFile save(filePath);
    if (!save.open(QIODevice::WriteOnly))
        return false;
    if (save.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        save.cancelWriting();
        return false;
    }
    if (!save.commit())
        return false;
    reloadIfChanged(true);
    return true;
}

int State::removeLeftoverFiles()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_path.empty())
        m_path = defaultStatePath();
    const QFileInfo state(QString::fromStdString(m_path));
    const QDir folder = state.dir();
    if (!folder.exists())
        return 0;
    const WriterLock lock(m_path + ".lock", kLockWaitMs);
    if (!lock.locked())
        return 0; // a writer holds it: its file may be among them
    int removed = 0;
    const QString name = state.fileName();
    for (const QString& entry : folder.entryList({name + QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
        if (IsLeftoverName(entry, name) && QFile::remove(folder.filePath(entry)))
            ++removed;
    return removed;
}

} // namespace simsite
