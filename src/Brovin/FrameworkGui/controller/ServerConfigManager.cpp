/*
 * Loads the language and the three ports from Setup.xml into public members and writes changes
 * back. init first lets checkConfig repair or restore the file, then parses it; a failure there
 * leaves the defaults in place and blocks later writes through m_loaded. The setters read the file
 * again, change the parsed document, replace the file as a whole and update the members last, so
 * members and file agree after a failed write too. Reading strips the newline padding that writing
 * adds.
 */
#include "src/Brovin/FrameworkGui/controller/ServerConfigManager.h"

#include "Common/CommonMethod/XmlProto.h"
#include "platform/Base/FileUtil.h"
#include "src/Brovin/FrameworkGui/SoftwareInfo.h"
#include "src/Brovin/FrameworkGui/UserDataPath.h"

#include <easylogging++.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace serverframework {

namespace {

constexpr std::size_t kBlock = 512;
// Counts the writes that reach replaceFile through writeWholeFile, failed ones included; the
// restoring copy in checkConfig is not counted.
std::atomic<int> g_writes {0};

std::string pristinePath() { return Base::FileUtil::GetCurExeDir() + "maintain/Setup.xml.benchmark"; }

// Reads a whole file that may hold at most `limit` bytes; a larger one is
// refused before anything of it is read.
bool readBounded(const std::string& path, std::uint64_t limit, std::string& out, bool& tooLarge)
{
    tooLarge = false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    // tellg gives -1 when the position cannot be had, so the sign is checked before the cast to an
    // unsigned type.
    const std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    if (static_cast<std::uint64_t>(size) > limit) {
        tooLarge = true;
        return false;
    }
    in.seekg(0, std::ios::beg);
    out.assign(static_cast<std::size_t>(size), '\0');
    if (size > 0 && !in.read(&out[0], size))
        return false;
    return true;
}

// A rename is recorded in the folder, not in the file, so the folder needs its own fsync to make
// the new name last through a power cut. For "/a/Setup.xml" it opens "/a/". Failures are ignored,
// since the file has already been replaced by then.
void syncFolderOf(const std::string& path)
{
    const std::size_t sep = path.find_last_of('/');
    const std::string folder = sep == std::string::npos ? std::string(".") : path.substr(0, sep + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes the bytes to "<path>.tmp" and renames it over `path`: the file is
// either the old one or the new one, whatever happens in between.
bool replaceFile(const std::string& path, const std::string& bytes)
{
    const std::string temp = path + ".tmp";
    // O_TRUNC drops what an earlier cut-off write left under this name, and O_NOFOLLOW makes the
    // open fail if the name is a symbolic link.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return false;
    std::size_t written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than asked, so the loop goes on from the count reached; an
        // interrupted call is simply repeated.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename, or a crash could leave the final name pointing
    // at incomplete content.
    const bool ok = written == bytes.size() && ::fsync(fd) == 0;
    const int saved = errno;
    // The order of the tests matters: close runs in every case, and rename only when the bytes
    // were written, synced and closed. The close and the remove may change errno, so the error of
    // a failed write or sync is put back for the caller's log.
    if (::close(fd) != 0 || !ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        if (!ok)
            errno = saved;
        return false;
    }
    syncFolderOf(path);
    return true;
}

bool copyFile(const std::string& from, const std::string& to)
{
    std::string bytes;
    bool tooLarge = false;
    if (!readBounded(from, CServerConfigManager::kMaxFileBytes, bytes, tooLarge)) {
        // No system call failed when the size limit refused the file, so errno is set here for the
        // message in checkConfig.
        if (tooLarge)
            errno = EFBIG;
        return false;
    }
    return replaceFile(to, bytes);
}

// A port from the file: decimal text read as its leading digits; a value
// outside 1..65535 is no port at all and becomes the default of its kind.
std::uint16_t readPort(const proto::CXmlProto& doc, const std::string& name, std::uint16_t fallback,
                       const std::string& file)
{
    const std::string text = doc.get_value("/Configs/ServerPort/" + name, std::string());
    if (text.empty())
        return static_cast<std::uint16_t>(-1); // missing or empty: the read default
    // strtoll reports overflow only through errno and never clears it, so an old ERANGE would
    // otherwise reject a good port.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    // "8080x" is read as 8080, while "abc" gives 0 and "70000" lies above the range, so these two
    // take the fallback.
    if (errno == ERANGE || value < 1 || value > 65535) {
        LOG(WARNING) << "Setup.xml holds no valid " << name << " port; the default is used. [file-" << file
                     << "] [value-" << text << "] [default-" << fallback << "]";
        return fallback;
    }
    return static_cast<std::uint16_t>(value);
}

} // namespace

std::string CServerConfigManager::workingPath() const { return CUserDataPath::Instance().componentPath() + "Setup.xml"; }

std::string CServerConfigManager::getBackgroundSoftwareName() const { return softinfo::backgroundSoftwareName(); }

int CServerConfigManager::writesForTesting() { return g_writes.load(); }

// Makes sure a parsable settings file is in place before init reads it. A missing file is copied
// from the shipped one; an unreadable or unparsable one is moved aside first.
void CServerConfigManager::checkConfig()
{
    const std::string working = workingPath();
    const std::string pristine = pristinePath();
    // Left by a write that was cut off; it never held the settings.
    std::remove((working + ".tmp").c_str());

    const bool present = ::access(working.c_str(), F_OK) == 0;
    std::string text;
    // The empty alternate makes readWholeFile try Setup.data in the same folder, so an empty
    // Setup.xml with a parsable Setup.data beside it does not lead to a restore.
    bool restore = !present || !readWholeFile(text, working, "");
    if (!restore) {
        proto::CXmlProto doc;
        restore = !doc.set_str(text);
    }
    if (!restore)
        return;
    if (present) {
        // The broken file stays beside the restored one (the newest only), so
        // that what the user had can still be looked at.
        const std::string broken = working + ".broken";
        // rename replaces an older ".broken" file. If it fails, the method returns before the
        // copy, which would otherwise overwrite the only version of the user's settings.
        if (std::rename(working.c_str(), broken.c_str()) != 0) {
            LOG(ERROR) << "Failed to keep the unreadable settings file; it is not replaced. [file-" << working
                       << "] [broken-" << broken << "] [error-" << errno << "-" << std::strerror(errno) << "]";
            return;
        }
        LOG(WARNING) << "Setup.xml could not be read and is replaced by the shipped copy; the old file is kept. [file-"
                     << working << "] [broken-" << broken << "] [copy-" << pristine << "]";
    }
    if (!copyFile(pristine, working))
        LOG(FATAL) << "Failed copy [file-" << pristine << "] to [file-" << working << "]. [error-" << errno << "-"
                   << std::strerror(errno) << "]";
}

void CServerConfigManager::useDefaults()
{
    m_loaded = false;
    m_language = 0;
    m_httpPort = kDefaultHttpPort;
    m_webSocketPort = kDefaultWebSocketPort;
    m_webPort = kDefaultWebPort;
}

void CServerConfigManager::init()
{
    checkConfig();
    const std::string working = workingPath();
    LOG(INFO) << "setup.xml path = " << working;
    std::string text;
    proto::CXmlProto doc;
    // The file is read again even after a restore, because checkConfig returns nothing and its
    // copy may have failed.
    if (!readWholeFile(text, working, "") || !doc.set_str(text)) {
        LOG(FATAL) << "ReadFile fail, path = " << working;
        // Writing later would replace the user's file by a document holding
        // only the ports written: run on the defaults and leave the file.
        LOG(ERROR) << "No readable Setup.xml; the service runs with the default settings and does not write it. [file-"
                   << working << "]";
        useDefaults();
        return;
    }
    m_loaded = true;
    m_language = static_cast<std::uint16_t>(doc.get_int("/Configs/Translator/Value", -1));
    m_httpPort = readPort(doc, "Http", kDefaultHttpPort, working);
    m_webSocketPort = readPort(doc, "WebSocket", kDefaultWebSocketPort, working);
    m_webPort = readPort(doc, "Web", kDefaultWebPort, working);
}

bool CServerConfigManager::setHttpPort(int port) { return setPort2xml(port, "Http"); }
bool CServerConfigManager::setWebPort(int port) { return setPort2xml(port, "Web"); }
bool CServerConfigManager::setWebSocketPort(int port) { return setPort2xml(port, "WebSocket"); }

bool CServerConfigManager::setPort2xml(int port, const std::string& name) { return setPorts({{name, port}}); }

// Changes the language in a freshly read document, so the other settings in the file are kept. The
// member changes only after the write succeeded.
bool CServerConfigManager::setLanguage(int language)
{
    const std::string working = workingPath();
    std::string text;
    proto::CXmlProto doc;
    if (!m_loaded || !readWholeFile(text, working, "") || !doc.set_str(text)) {
        LOG(ERROR) << "Failed to write the language: Setup.xml is not readable. [file-" << working << "]";
        return false;
    }
    if (!doc.set_int("/Configs/Translator/Value", language) || !writeWholeFile(working, doc.get_str(0))) {
        LOG(ERROR) << "Failed to write the language. [file-" << working << "] [language-" << language << "]";
        return false;
    }
    m_language = static_cast<std::uint16_t>(language);
    return true;
}

// Applies all pairs to one document in memory before anything is written: if one cannot be set,
// the method returns with file and members unchanged. When a name occurs twice, the later value
// wins in both.
bool CServerConfigManager::setPorts(const std::vector<std::pair<std::string, int>>& ports)
{
    const std::string working = workingPath();
    if (!m_loaded) {
        LOG(ERROR) << "Failed to write the ports: Setup.xml did not load at start and is left as it is. [file-"
                   << working << "]";
        return false;
    }
    std::string text;
    if (!readWholeFile(text, working, "")) {
        LOG(FATAL) << "ReadFile fail, path = " << working;
        return false;
    }
    proto::CXmlProto doc;
    if (!doc.set_str(text)) {
        LOG(ERROR) << "Failed to write the ports: Setup.xml no longer parses. [file-" << working << "]";
        return false;
    }
    for (const auto& [name, port] : ports) {
        if (!doc.set_int("/Configs/ServerPort/" + name, port)) {
            LOG(ERROR) << "Failed to set the port in the settings. [path-" << working << "] [key-" << name << "]";
            return false;
        }
    }
    if (!writeWholeFile(working, doc.get_str(0))) {
        LOG(FATAL) << "WriteFile fail, path = " << working;
        return false;
    }
    for (const auto& [name, port] : ports) {
        const auto value = static_cast<std::uint16_t>(port);
        if (name == "Http")
            m_httpPort = value;
        else if (name == "Web")
            m_webPort = value;
        else if (name == "WebSocket")
            m_webSocketPort = value;
    }
    return true;
}

// Reads `path`, or the alternate if `path` is unreadable, too large or empty. With no alternate
// given, "/a/Setup.xml" leads to "/a/Setup.data". `text` is assigned only on success, so a
// caller's old value survives a failure.
bool CServerConfigManager::readWholeFile(std::string& text, const std::string& path, const std::string& alternate)
{
    auto readAll = [](const std::string& p, std::string& out) {
        bool tooLarge = false;
        if (readBounded(p, kMaxFileBytes, out, tooLarge))
            return true;
        if (tooLarge)
            LOG(WARNING) << "Failed to read the settings: the file is larger than " << kMaxFileBytes
                         << " bytes. [file-" << p << "]";
        return false;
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
    // Removes the padding of writeWholeFile. A file of newlines alone gives an empty text and
    // still counts as read; the callers' parse decides on it.
    while (!data.empty() && data.back() == '\n')
        data.pop_back();
    text = data;
    return true;
}

bool CServerConfigManager::writeWholeFile(const std::string& path, const std::string& text)
{
    struct stat st {};
    std::size_t current = 0;
    // A file that does not exist yet counts as size 0; another stat error stops the write, since
    // the old size is then unknown.
    if (::stat(path.c_str(), &st) == 0)
        current = static_cast<std::size_t>(st.st_size);
    else if (errno != ENOENT)
        return false;
    std::string body = text;
    // Trailing newlines are cut before the length is worked out, so that padding in the text does
    // not add to the size.
    const std::size_t firstNonNewline = body.find_last_not_of('\n');
    if (firstNonNewline != std::string::npos)
        body.resize(firstNonNewline + 1);
    std::size_t length = std::max(body.size(), current);
    // Rounds up to a multiple of 512: a body of 700 bytes over a 512-byte file gives (700 + 511) /
    // 512 = 2 blocks, or 1024 bytes. A body of 300 over a 1024-byte file stays at 1024.
    length = (length + kBlock - 1) / kBlock * kBlock;
    // Reached only with an empty text and no old content; no empty file is created for it.
    if (length == 0)
        return false;
    std::string buffer(length, '\n');
    std::memcpy(&buffer[0], body.data(), body.size());
    ++g_writes;
    return replaceFile(path, buffer);
}

// Splits at the last slash of either kind and at the last dot of the name: "/a/b.c.xml" gives
// "/a", "b.c" and "xml". A path without a slash fails and leaves the outputs untouched;
// "/Setup.xml" succeeds with an empty folder.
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
