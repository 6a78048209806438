#include "platform/SimSite/State.h"

#include <cstdlib>
#include <sstream>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <json/reader.h>
#include <json/writer.h>

#include "platform/Base/FileUtil.h"

namespace simsite {

namespace {
constexpr auto kCheckPeriod = std::chrono::milliseconds(200);

std::string defaultStatePath()
{
    if (const char* dir = std::getenv("ATELON_SIM_STATE"))
        return std::string(dir) + "/site-state.json";
    return Base::FileUtil::GetCurExeDir() + "../UserData/Sim/site-state.json";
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
    QLockFile lockFile(filePath + ".lock");
    const bool locked = lockFile.tryLock(5000);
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

} // namespace simsite
