/*
 * Derives the client's data folders from the program folder and product name, and creates them on
 * request. init must succeed first: it makes the root and then stores root and names under the
 * mutex. The getters build a relative path and pass it to subFolder, which joins it to the root
 * and creates the folder. The logging configuration is written on top of these paths.
 */
#include "platform/Harrowin/UserDataPath.h"

#include <fstream>
#include <sstream>

#include <QDir>
#include <QFile>
#include <QString>

namespace harrowin {
namespace {

// An empty path stays empty, so it does not turn into "/", the file system's root. "C:\App"
// becomes "C:/App/".
std::string WithSlash(std::string path)
{
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

// mkpath creates missing parents and also succeeds for a folder that exists, so repeated calls are
// harmless.
bool MakePath(const std::string& path)
{
    return QDir().mkpath(QString::fromUtf8(path.c_str()));
}

} // namespace

bool CUserDataPath::init(const std::string& exeDir, const std::string& softName, const std::string& backgroundName)
{
    if (softName.empty() || exeDir.empty()) {
        return false;
    }
    // QDir::cleanPath resolves the parent step: /opt/x/Client/../UserData.
    const QString root = QDir::cleanPath(QString::fromUtf8(WithSlash(exeDir).c_str()) + "../UserData");
    // cleanPath drops a trailing slash; subFolder appends names directly to the root and needs it
    // back.
    const std::string rootText = WithSlash(root.toUtf8().toStdString());
    if (!MakePath(rootText)) {
        return false;
    }
    // Members change only after the root exists, so a failed init leaves the former state in
    // place.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_root = rootText;
    m_name = softName;
    m_backgroundName = backgroundName;
    return true;
}

std::string CUserDataPath::subFolder(const std::string& relative) const
{
    std::string path;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_root.empty()) {
            return {};
        }
        path = m_root + relative;
    }
    // The disk is touched after the lock is released. An empty result means no init yet or a
    // folder that could not be created.
    return MakePath(path) ? path : std::string();
}

std::string CUserDataPath::rootPath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_root;
}

std::string CUserDataPath::componentPath() const
{
    // The name is copied in a scope of its own because subFolder locks the same non-recursive
    // mutex; holding it across the call would deadlock.
    std::string name;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        name = m_name;
    }
    return subFolder(name + "/");
}

std::string CUserDataPath::logPath() const
{
    std::string name;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        name = m_name;
    }
    return subFolder("Log/" + name + "/");
}

std::string CUserDataPath::dumpPath() const
{
    std::string name;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        name = m_name;
    }
    return subFolder("Dump/" + name + "/");
}

std::string CUserDataPath::capturePath() const
{
    return subFolder("Capture/");
}

std::string CUserDataPath::videoPath() const
{
    return subFolder("Video/");
}

std::string CUserDataPath::pyrometerTempPath() const
{
    return subFolder("PyrometerTemp/");
}

std::string CUserDataPath::logPropertiesPath() const
{
    // Called before the lock below for the same reason: it locks the mutex itself.
    const std::string component = componentPath();
    if (component.empty()) {
        return {};
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return component + m_name + ".easylogging.conf";
}

bool CUserDataPath::createABREMConfigFile(const std::string& exeDir)
{
    // Asking for these two paths also creates their folders, so the file can be opened below.
    const std::string target = logPropertiesPath();
    const std::string logs = logPath();
    if (target.empty() || logs.empty()) {
        return false;
    }
    if (QFile::exists(QString::fromUtf8(target.c_str()))) {
        return true;
    }
    std::string name;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        name = m_name;
    }
    std::string text;
    std::ifstream in(WithSlash(exeDir) + "maintain/easylogging.conf", std::ios::binary);
    if (in) {
        std::ostringstream content;
        content << in.rdbuf();
        text = content.str();
        const std::string mark = "%LOG_PATH%";
        // The search goes on behind the inserted folder, so a folder name that contains the mark
        // cannot cause an endless replacement.
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + logs.size())) {
            text.replace(at, mark.size(), logs);
        }
    } else {
        // The log lines arrive fully formatted from the program's log bridge;
        // "%atelonprefix" gives records written past the bridge (straight
        // into the library) the same prefix, and adds nothing to the bridge's.
        text = "* GLOBAL:\n"
               "    FORMAT = \"%atelonprefix%msg\"\n"
               "    FILENAME = \"" + logs + name + ".txt\"\n"
               "    ENABLED = true\n"
               "    TO_FILE = true\n"
               "    TO_STANDARD_OUTPUT = false\n"
               "    MAX_LOG_FILE_SIZE = 20971520\n"
               "* ERROR:\n"
               "    FILENAME = \"" + logs + name + ".Error.txt\"\n"
               "* FATAL:\n"
               "    FILENAME = \"" + logs + name + ".Error.txt\"\n";
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing here brings a failed open or write into the result.
    return static_cast<bool>(out.flush());
}

void setStoragePointer(el::base::type::StoragePointer storage)
{
    el::Helpers::setStorage(storage);
}

} // namespace harrowin
