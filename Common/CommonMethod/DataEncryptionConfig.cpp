/*
 * Deciphers an AES-enciphered XML configuration, derives an AES key, an IV and a static key from
 * its four segments, and can replace those segments with new GUIDs. Loading reads the file, strips
 * its line-feed padding, deciphers and parses it, then hashes the segments. Regenerating opens the
 * document the same way, changes it in memory, enciphers it and writes it back through a temporary
 * file. The derived values are set only in loadConfig, so after regenerateConfig the getters still
 * return the old ones until the file is loaded again.
 */
#include "Common/CommonMethod/DataEncryptionConfig.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <easylogging++.h>

#include "Common/CommonMethod/XmlProto.h"
#include "platform/Base/GuidUtil.h"
#include "platform/Base/StringUtil.h"

namespace comm_method {
namespace {

constexpr int kSegments = 4;
constexpr int kDigestRounds = 100;
constexpr std::size_t kPadding = 512;

// The built-in file cipher key and IV texts, enciphered with the base
// library's block key (AES-128-ECB, text NUL-padded to 32 bytes).
constexpr unsigned char kFileKeyBlock[32] = {0x3b, 0x31, 0x87, 0x6b, 0x31, 0x01, 0x51, 0x27, 0xf1, 0xc6, 0x60,
                                             0x68, 0x1f, 0x63, 0x5f, 0xd0, 0x21, 0xdf, 0xa9, 0x5f, 0x8b, 0x68,
                                             0x1b, 0xb8, 0x80, 0x9b, 0xaa, 0x5e, 0x64, 0x59, 0x5f, 0x62};
constexpr unsigned char kFileIvBlock[32] = {0xb9, 0x1e, 0x6d, 0xa2, 0xea, 0xdb, 0xfd, 0xb3, 0x68, 0x1c, 0xed,
                                            0xf0, 0x0b, 0x66, 0x5b, 0xee, 0x21, 0xdf, 0xa9, 0x5f, 0x8b, 0x68,
                                            0x1b, 0xb8, 0x80, 0x9b, 0xaa, 0x5e, 0x64, 0x59, 0x5f, 0x62};

// The environment value counts only when it is exactly 16 characters long; one of 15 or 17 is
// passed over like an unset one, and the enciphered block is used. The block pointer carries no
// length, so every block handed in must hold 32 bytes.
std::string Setting(const char* name, const unsigned char* block)
{
    const char* value = std::getenv(name);
    if (value && std::strlen(value) == 16) {
        return value;
    }
    return Base::Encrypt::ecbDecrypt(block, 32);
}

// Built at each use, so the texts do not stay in memory between uses.
Base::Encrypt::AESParams FileCipherParams()
{
    return Base::Encrypt::AESParams{Setting("ATELON_DESETUP_KEY", kFileKeyBlock),
                                    Setting("ATELON_DESETUP_IV", kFileIvBlock)};
}

// The format must hold exactly one %s, which takes the path.
void LogError(const char* format, const std::string& path)
{
    CLOG(ERROR, "default") << Base::StringUtil::FormatString(format, path.c_str());
}

// Segments are numbered from 1 in the document, so callers that keep them in an array store
// segment n at index n - 1.
std::string SegmentPath(int n)
{
    return Base::StringUtil::FormatString("/DESetup/Segments/Segment%d", n);
}

bool ReadWhole(const std::string& path, std::string& content)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    content = s.str();
    // An empty file counts as unreadable, which is what sends readFile on to its second file.
    return !content.empty();
}

// The configuration is the seed of the client's keys: it and its ".data"
// copy are 0600 and their folder 0700, also where an older install left them
// readable by everyone. A folder is narrowed only when it is ours and not a
// shared sticky folder such as /tmp.
void KeepFolderPrivate(const std::string& folder)
{
    struct stat st;
    if (!folder.empty() && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        !(st.st_mode & S_ISVTX) && (st.st_mode & 0777) != 0700) {
        ::chmod(folder.c_str(), 0700);
    }
}

// For "/a/DESetup.xml" this narrows that file, "/a/DESetup.data" and then the folder "/a". A file
// that does not exist is skipped, and a path without a separator changes nothing.
void KeepKeyFilesPrivate(const std::string& path)
{
    std::string folder;
    std::string base;
    std::string extension;
    if (!splitPath(path, folder, base, extension)) {
        return;
    }
    // Only regular files are touched, and only when their mode differs from 0600.
    for (const std::string& file : {path, folder + "/" + base + ".data"}) {
        struct stat st;
        if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0777) != 0600) {
            ::chmod(file.c_str(), 0600);
        }
    }
    KeepFolderPrivate(folder);
}

} // namespace

// With no separator the outputs keep what they held. A file directly under the root, such as
// "/x.xml", gives an empty folder, so folder + "/" + name still rebuilds the path.
bool splitPath(const std::string& path, std::string& folder, std::string& baseName, std::string& extension)
{
    const std::size_t sep = path.find_last_of("/\\");
    if (sep == std::string::npos) {
        return false;
    }
    folder = path.substr(0, sep);
    const std::string name = path.substr(sep + 1);
    // The dot is looked for in the file name alone, so one in a folder name is not taken for an
    // extension. "/a.b/c.tar.gz" gives folder "/a.b", base name "c.tar" and extension "gz".
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        baseName = name;
    } else {
        baseName = name.substr(0, dot);
        extension = name.substr(dot + 1);
    }
    return true;
}

bool readFile(const std::string& path, std::string& content, const std::string& secondName)
{
    std::string data;
    if (!ReadWhole(path, data)) {
        std::string second = secondName;
        if (second.empty()) {
            std::string folder;
            std::string base;
            std::string extension;
            if (!splitPath(path, folder, base, extension)) {
                return false;
            }
            second = folder + "/" + base + ".data";
        }
        if (!ReadWhole(second, data)) {
            return false;
        }
    }
    // These line feeds are the padding added by writeFile. A file made up of nothing else still
    // returns true, with empty content, so callers have to test for that themselves.
    while (!data.empty() && data.back() == '\n') {
        data.pop_back();
    }
    content = data;
    return true;
}

bool writeFile(const std::string& path, const std::string& text)
{
    // Trailing line feeds are dropped first so that only the real text counts towards the length.
    std::string body = text;
    while (!body.empty() && body.back() == '\n') {
        body.pop_back();
    }
    const QString target = QString::fromUtf8(path.c_str());
    const QFileInfo info(target);
    const std::size_t current = info.exists() ? static_cast<std::size_t>(info.size()) : 0;
    // The length never falls below the present file size. A body of 700 bytes over a file of 512
    // gives 700, and 700 % 512 = 188, so 324 are added to make 1024; over a file of 1536 bytes it
    // stays 1536.
    std::size_t length = body.size() > current ? body.size() : current;
    if (length % kPadding != 0) {
        length += kPadding - length % kPadding;
    }
    // Reached only when the body is empty and the target is missing or empty.
    if (length == 0) {
        return false;
    }
    body.resize(length, '\n');
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // The file that replaces the target is owner-only before any byte of
    // key material reaches it, whatever mode the old file or the umask had.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    // A short write counts as a failure, and the target keeps its old content because nothing has
    // been renamed yet.
    if (file.write(body.data(), static_cast<qint64>(body.size())) != static_cast<qint64>(body.size())) {
        file.cancelWriting();
        return false;
    }
    // commit() flushes the data to disk and renames the file over the target.
    if (!file.commit()) {
        return false;
    }
    std::string folder;
    std::string base;
    std::string extension;
    if (splitPath(path, folder, base, extension)) {
        KeepFolderPrivate(folder);
    }
    return true;
}

bool CDataEncryptionConfig::encryptionXML(const std::string& xml, std::string& out)
{
    // The encode call takes no key, so the parameters must be set before it and this object must
    // live until it has returned.
    Base::Encrypt::CAESParamsSetRAII scoped(FileCipherParams());
    return Base::Encrypt::Base64AndAESEncode(out, xml);
}

std::string CDataEncryptionConfig::decryptionXML(const std::string& path)
{
    std::string content;
    // The second test catches a file that held only line feeds, for which readFile succeeds.
    if (!readFile(path, content) || content.empty()) {
        LogError("Failed to read xml file [%s].", path);
        return {};
    }
    // Declared outside the block so that the text outlives the scoped cipher parameters.
    std::string text;
    {
        Base::Encrypt::CAESParamsSetRAII scoped(FileCipherParams());
        if (!Base::Encrypt::AESBase64Decode(text, content)) {
            LogError("Failed to read xml file [%s].", path);
            return {};
        }
    }
    return text;
}

bool CDataEncryptionConfig::openConfig(const std::string& path, proto::CXmlProto& xml)
{
    const std::string text = decryptionXML(path);
    // An empty text is the only failure signal decryptionXML gives, so a document that deciphers
    // to nothing is refused as well.
    if (text.empty()) {
        LogError("Faild to decryption config file [%s].", path);
        return false;
    }
    m_path = path;
    if (!xml.set_str(text)) {
        LogError("Faild to load config file [%s].", path);
        return false;
    }
    return true;
}

bool CDataEncryptionConfig::loadConfig(const std::string& path)
{
    proto::CXmlProto xml;
    if (!openConfig(path, xml))
        return false;
    // Comes after openConfig has succeeded, so a path that does not lead to a valid configuration
    // keeps its modes.
    KeepKeyFilesPrivate(path);
    // Collected locally, so that the key members are assigned only once all four segments are
    // present.
    std::string segments[kSegments];
    for (int n = 1; n <= kSegments; ++n) {
        segments[n - 1] = xml.get_value(SegmentPath(n), std::string());
        // Without all four seeds the keys would be the same on every machine.
        if (segments[n - 1].empty()) {
            LogError("Faild to load config file [%s].", path);
            return false;
        }
    }
    unsigned char digest1[32] = {};
    unsigned char digest2[32] = {};
    // The order of the segments and the number of rounds are part of the derivation: changing
    // either gives other keys from the same file.
    Base::Encrypt::Sha256(digest1, 32, segments[0] + segments[1], kDigestRounds);
    Base::Encrypt::Sha256(digest2, 32, segments[2] + segments[3], kDigestRounds);
    // Eight bytes give 16 hex characters, the length of an AES-128 key or of one AES block. The
    // key takes the first eight bytes of digest 1, the IV the last eight of digest 2.
    m_aesParams.key = Base::StringUtil::Vlue2HexString(digest1, 8);
    m_aesParams.iv = Base::StringUtil::Vlue2HexString(digest2 + 24, 8);
    // The static key joins bytes 16 to 31 of digest 1 and bytes 0 to 15 of digest 2. These ranges
    // do not overlap those used for the AES key and IV.
    unsigned char keyBytes[32];
    std::memcpy(keyBytes, digest1 + 16, 16);
    std::memcpy(keyBytes + 16, digest2, 16);
    m_staticKey = Base::Encrypt::Base64EncodeEx(keyBytes, sizeof keyBytes);
    return true;
}

bool CDataEncryptionConfig::regenerateConfig(const std::string& path)
{
    proto::CXmlProto xml;
    if (!openConfig(path, xml))
        return false;
    for (int n = 1; n <= kSegments; ++n) {
        // Changes only the document in memory, so returning on a failure part of the way through
        // leaves the file as it was.
        if (!xml.set_value(SegmentPath(n), Base::GuidUtil::CreateGuid())) {
            LogError("Faild to load config file [%s].", path);
            return false;
        }
    }
    std::string enciphered;
    if (!encryptionXML(xml.get_str(0), enciphered)) {
        LogError("Failed to write xml file [%s].", path);
        return false;
    }
    if (!writeFile(path, enciphered)) {
        LogError("Failed to open [%s] for write.", path);
        return false;
    }
    // writeFile has already seen to the new file and its folder; this call also reaches the
    // ".data" copy.
    KeepKeyFilesPrivate(path);
    return true;
}

} // namespace comm_method
