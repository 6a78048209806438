#include "src/Brovin/FrameworkGui/UserDataPath.h"

#include "platform/Caddon/Caddon.h"

#include <easylogging++.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

bool isDir(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string toForwardSlashes(std::string path);

// The folder that could not be made last, and why.
std::string g_lastFolderFailure;

// A plain file of the folder's name is no folder: it fails like a folder
// that cannot be made. The reason is mkdir's own: the check that follows it
// sets errno anew.
bool makeDir(const std::string& path)
{
    if (::mkdir(path.c_str(), 0755) == 0)
        return true;
    const int error = errno;
    if (isDir(path))
        return true;
    const std::string reason
        = error == EEXIST ? std::string("a file of that name is in the way") : std::string(std::strerror(error));
    g_lastFolderFailure
        = "cannot create the folder " + CUserDataPath::collapseParentSegments(toForwardSlashes(path)) + ": " + reason;
    return false;
}

// Non-empty text of a readable file.
bool hasContent(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return in && in.peek() != std::ifstream::traits_type::eof();
}

std::string toForwardSlashes(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

const char* utcDateTime(const el::LogMessage*)
{
    thread_local char buf[40];
    const auto now = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm {};
    if (!::gmtime_r(&secs, &tm)) {
        buf[0] = '\0';
        return buf;
    }
    const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(ms));
    return buf;
}

// The logging library calls every resolver for every record, whether the
// format names it or not: each text is made once (per process, per thread)
// instead of asking the kernel on every line.
const char* processId(const el::LogMessage*)
{
    static const std::string text = std::to_string(static_cast<int>(::getpid()));
    return text.c_str();
}

const char* threadId(const el::LogMessage*)
{
    thread_local char buf[24] = {};
    if (buf[0] == '\0')
        std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(::syscall(SYS_gettid)));
    return buf;
}

} // namespace

bool CUserDataPath::init(const std::string& exeDir, const std::string& name, const std::string& softwareName)
{
    (void)softwareName; // names the public-folder root of the other platform only
    if (name.empty())
        return false;
    m_exeDir = exeDir;
    const std::string root = exeDir + "../UserData/";
    const std::string clean = collapseParentSegments(toForwardSlashes(root));
    g_lastFolderFailure.clear();
    if (!isDir(root)) {
        if (!makeDir(root) || !makeDir(root + "Dump") || !makeDir(root + "Log")) {
            m_error = g_lastFolderFailure;
            return false;
        }
    }
    m_rootPath = clean;
    m_name = name;
    if (componentPath().empty() || logPath().empty()) {
        // Without its folders the service would write its settings and
        // database wherever it was started from.
        m_error = g_lastFolderFailure.empty() ? "cannot create the folders in " + clean : g_lastFolderFailure;
        m_rootPath.clear();
        m_name.clear();
        m_componentPath.clear();
        return false;
    }
    m_error.clear();
    createLogPropertiesFile(exeDir);
    return true;
}

std::string userDataRefusalText(const CUserDataPath& paths)
{
    return "Brovin cannot start: its user-data folder is not usable (" + paths.failureText() + ").";
}

std::string CUserDataPath::collapseParentSegments(std::string path)
{
    for (;;) {
        const std::size_t up = path.find("/../");
        if (up == std::string::npos || up == 0)
            return path;
        const std::size_t before = path.rfind('/', up - 1);
        if (before == std::string::npos)
            return path;
        path.erase(before, up + 3 - before);
    }
}

std::string CUserDataPath::makeSubFolder(const std::string& sub)
{
    if (m_rootPath.empty() || m_name.empty())
        return {};
    const std::string path = m_rootPath + sub + m_name + "/";
    return makeDir(path) ? path : std::string();
}

std::string CUserDataPath::componentPath()
{
    if (m_componentPath.empty()) {
        m_componentPath = makeSubFolder("");
        logPath();
        dumpPath();
    }
    return m_componentPath;
}

std::string CUserDataPath::logPath()
{
    if (m_rootPath.empty() || !makeDir(m_rootPath + "Log/"))
        return {};
    return makeSubFolder("Log/");
}

std::string CUserDataPath::dumpPath()
{
    if (m_rootPath.empty() || !makeDir(m_rootPath + "Dump/"))
        return {};
    return makeSubFolder("Dump/");
}

std::string CUserDataPath::logPropertiesPath()
{
    const std::string component = componentPath();
    return component.empty() ? std::string() : component + m_name + ".easylogging.conf";
}

bool CUserDataPath::createLogPropertiesFile(const std::string& exeDir)
{
    if (m_rootPath.empty() || m_name.empty())
        return false;
    // Written afresh at every start: a file left empty by a full disk, or one
    // naming the folders of an earlier install place, would otherwise stay.
    const std::string target = logPropertiesPath();
    if (target.empty())
        return false;
    std::ifstream in(exeDir + "maintain/easylogging.conf", std::ios::binary);
    if (!in)
        return false;
    const std::string log = logPath();
    const std::string mainLine = "    FILENAME=\"" + log + m_name + ".txt\"";
    const std::string errorLine = "    FILENAME=\"" + log + m_name + ".Error.txt\"";
    std::stringstream text;
    text << in.rdbuf();
    // Lines end at "\n"; the text after the last one is a line too.
    std::vector<std::string> source;
    {
        const std::string all = text.str();
        std::size_t from = 0;
        for (;;) {
            const std::size_t nl = all.find('\n', from);
            source.push_back(all.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
            if (nl == std::string::npos)
                break;
            from = nl + 1;
        }
    }
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const std::string& line = source[i];
        lines.push_back(line);
        const std::string* replacement = nullptr;
        if (line.find("GLOBAL:") != std::string::npos)
            replacement = &mainLine;
        else if (line.find("WARNING:") != std::string::npos || line.find("ERROR:") != std::string::npos ||
                 line.find("FATAL:") != std::string::npos)
            replacement = &errorLine;
        // The line after a section line is copied (or replaced) unexamined.
        if (replacement && i + 1 < source.size()) {
            ++i;
            lines.push_back(source[i].find("FILENAME=") != std::string::npos ? *replacement : source[i]);
        }
    }
    // Through a temporary file and a rename: a failed write (a full disk)
    // leaves the previous file whole instead of an empty one.
    const std::string temp = target + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (const auto& l : lines)
            out << l << "\n";
        out.flush();
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

void rollOutLogFile(const char* fileName, std::size_t size)
{
    (void)size;
    if (!fileName)
        return;
    for (int n = 1;; ++n) {
        const std::string copy = std::string(fileName) + "." + std::to_string(n);
        if (exists(copy))
            continue;
        std::ifstream in(fileName, std::ios::binary);
        std::ofstream out(copy, std::ios::binary);
        out << in.rdbuf();
        return;
    }
}

void initLog(const std::string& configPath)
{
    static std::once_flag once;
    std::call_once(once, [&configPath] {
        el::Helpers::installCustomFormatSpecifier(el::CustomFormatSpecifier("%process", processId));
        el::Helpers::installCustomFormatSpecifier(el::CustomFormatSpecifier("%mythread", threadId));
        el::Helpers::installCustomFormatSpecifier(el::CustomFormatSpecifier("%utcdt", utcDateTime));
        el::Configurations conf;
        conf.setToDefault();
        // An empty or unreadable file counts as missing.
        if (!configPath.empty() && hasContent(configPath)) {
            conf.parseFromFile(configPath, nullptr);
        } else if (configPath.empty()) {
            conf.setGlobally(el::ConfigurationType::Format, "[%utcdt][%level][%mythread][%fbase:%line/%func] %msg");
            conf.setGlobally(el::ConfigurationType::ToFile, "false");
            conf.setGlobally(el::ConfigurationType::ToStandardOutput, "false");
            conf.setGlobally(el::ConfigurationType::MaxLogFileSize, "20971520");
        }
        el::Loggers::reconfigureAllLoggers(conf);
        el::Loggers::setDefaultConfigurations(conf, false);
        el::Loggers::addFlag(el::LoggingFlag::StrictLogFileSizeCheck);
        // A Fatal record is a record like any other: it never ends the service.
        el::Loggers::addFlag(el::LoggingFlag::DisableApplicationAbortOnFatalLog);
        el::Helpers::installPreRollOutCallback(rollOutLogFile);
    });
}

void shareLogStorage()
{
    initLog(CUserDataPath::Instance().logPropertiesPath());
    setCaddonStoragePointer(el::Helpers::storage());
}
