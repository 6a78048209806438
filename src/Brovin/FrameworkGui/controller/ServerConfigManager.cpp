#include "src/Brovin/FrameworkGui/controller/ServerConfigManager.h"

#include "Common/CommonMethod/XmlProto.h"
#include "platform/Base/FileUtil.h"
#include "src/Brovin/FrameworkGui/SoftwareInfo.h"
#include "src/Brovin/FrameworkGui/UserDataPath.h"

#include <easylogging++.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace serverframework {

namespace {

constexpr std::size_t kBlock = 512;

std::string pristinePath() { return Base::FileUtil::GetCurExeDir() + "maintain/Setup.xml.benchmark"; }

bool copyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return false;
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    return static_cast<bool>(out);
}

} // namespace

std::string CServerConfigManager::workingPath() const { return CUserDataPath::Instance().componentPath() + "Setup.xml"; }

std::string CServerConfigManager::getBackgroundSoftwareName() const { return softinfo::backgroundSoftwareName(); }

void CServerConfigManager::checkConfig()
{
    const std::string working = workingPath();
    const std::string pristine = pristinePath();
    std::string text;
    bool restore = ::access(working.c_str(), F_OK) != 0 || !readWholeFile(text, working, "");
    if (!restore) {
        proto::CXmlProto doc;
        restore = !doc.set_str(text);
    }
    if (restore && !copyFile(pristine, working))
        LOG(FATAL) << "Failed copy [file-" << pristine << "] to [file-" << working << "]. [error-" << errno << "-"
                   << std::strerror(errno) << "]";
}

void CServerConfigManager::init()
{
    checkConfig();
    const std::string working = workingPath();
    LOG(INFO) << "setup.xml path = " << working;
    std::string text;
    if (!readWholeFile(text, working, "")) {
        LOG(FATAL) << "ReadFile fail, path = " << working;
        return;
    }
    proto::CXmlProto doc;
    doc.set_str(text);
    m_language = static_cast<std::uint16_t>(doc.get_int("/Configs/Translator/Value", -1));
    m_httpPort = static_cast<std::uint16_t>(doc.get_int("/Configs/ServerPort/Http", -1));
    m_webSocketPort = static_cast<std::uint16_t>(doc.get_int("/Configs/ServerPort/WebSocket", -1));
    m_webPort = static_cast<std::uint16_t>(doc.get_int("/Configs/ServerPort/Web", -1));
}

bool CServerConfigManager::setHttpPort(int port) { return setPort2xml(port, "Http"); }
bool CServerConfigManager::setWebPort(int port) { return setPort2xml(port, "Web"); }
bool CServerConfigManager::setWebSocketPort(int port) { return setPort2xml(port, "WebSocket"); }

bool CServerConfigManager::setPort2xml(int port, const std::string& name)
{
    const std::string working = workingPath();
    std::string text;
    if (!readWholeFile(text, working, "")) {
        LOG(FATAL) << "ReadFile fail, path = " << working;
        return false;
    }
    proto::CXmlProto doc;
    doc.set_str(text);
    if (!doc.set_int("/Configs/ServerPort/" + name, port)) {
        LOG(ERROR) << "Failed to set the port in the settings. [path-" << working << "] [key-" << name << "]";
        return false;
    }
    if (!writeWholeFile(working, doc.get_str(0))) {
        LOG(FATAL) << "WriteFile fail, path = " << working;
        return false;
    }
    const auto value = static_cast<std::uint16_t>(port);
    if (name == "Http")
        m_httpPort = value;
    else if (name == "Web")
        m_webPort = value;
    else if (name == "WebSocket")
        m_webSocketPort = value;
    return true;
}

bool CServerConfigManager::readWholeFile(std::string& text, const std::string& path, const std::string& alternate)
{
    auto readAll = [](const std::string& p, std::string& out) {
        std::ifstream in(p, std::ios::binary);
        if (!in)
            return false;
        std::ostringstream ss;
        ss << in.rdbuf();
        out = ss.str();
        return true;
    };
    std::string data;
    if (!readAll(path, data) || data.empty()) {
        std::string alt = alternate;
        if (alt.empty()) {
            std::string folder, base, ext;
            if (!splitPath(path, folder, base, ext))
                return false;
            alt = folder + "/" + base + ".data";
        }
        if (!readAll(alt, data))
            return false;
    }
    if (data.empty())
        return false;
    while (!data.empty() && data.back() == '\n')
        data.pop_back();
    text = data;
    return true;
}

bool CServerConfigManager::writeWholeFile(const std::string& path, const std::string& text)
{
    struct stat st {};
    std::size_t current = 0;
    if (::stat(path.c_str(), &st) == 0)
        current = static_cast<std::size_t>(st.st_size);
    else if (errno != ENOENT)
        return false;
    std::string body = text;
    const std::size_t firstNonNewline = body.find_last_not_of('\n');
    if (firstNonNewline != std::string::npos)
        body.resize(firstNonNewline + 1);
    std::size_t length = std::max(body.size(), current);
    length = (length + kBlock - 1) / kBlock * kBlock;
    if (length == 0)
        return false;
    std::string buffer(length, '\n');
    std::memcpy(&buffer[0], body.data(), body.size());

    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    std::size_t written = 0;
    while (written < buffer.size()) {
        const ssize_t n = ::write(fd, buffer.data() + written, buffer.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    const bool ok = written == buffer.size() && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool CServerConfigManager::splitPath(const std::string& path, std::string& folder, std::string& baseName,
                                     std::string& extension)
{
    const std::size_t sep = path.find_last_of("/\\");
    if (path.empty() || sep == std::string::npos)
        return false;
    folder = path.substr(0, sep);
    const std::string file = path.substr(sep + 1);
    const std::size_t dot = file.rfind('.');
    baseName = dot == std::string::npos ? file : file.substr(0, dot);
    extension = dot == std::string::npos ? std::string() : file.substr(dot + 1);
    return true;
}

} // namespace serverframework
