#include "src/Calvia/FW/logical/LocalUserRecord.h"

#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QDebug>

#include "platform/Base/Encrypt.h"
#include "platform/Harrowin/UserDataPath.h"
#include "platform/Obeltine/Obeltine.h"
#include "src/Calvia/FW/logical/LocalTableLock.h"
#include "src/Calvia/FW/utilities/LocalDatabase.h"

namespace clientframework {
namespace {

// Positions in "SELECT * FROM User".
enum UserColumn { kGuid = 0, kName = 1, kPassword = 2, kHdSign = 3 };

constexpr const char* kKeyFileName = "LoginKey";
constexpr std::size_t kKeyBytes = 16; // AES-128
constexpr std::size_t kIvBytes = 16;
constexpr std::size_t kBlockBytes = 16;
// Marks a value enciphered with the installation key: ':' is outside the
// Base64 alphabet, so no value of the older forms (plain text or the base
// library's Base64 cipher text) starts with it.
constexpr const char* kKeyedPrefix = "K1:";
constexpr std::size_t kKeyedPrefixLength = 3;

std::mutex g_keyMutex; // serialises the making of the installation key in this process

bool readKeyFile(const std::string& path, std::string& key)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    struct stat st;
    char bytes[kKeyBytes + 1];
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == static_cast<off_t>(kKeyBytes);
    if (ok) {
        ssize_t n;
        do {
            n = ::read(fd, bytes, sizeof(bytes));
        } while (n < 0 && errno == EINTR);
        ok = n == static_cast<ssize_t>(kKeyBytes);
    }
    ::close(fd);
    if (ok) {
        key.assign(bytes, kKeyBytes);
    }
    return ok;
}

void syncFolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Makes the key file: written in full to a private temporary file first,
// then linked into place, so no reader ever sees a part of a key, and a
// second process that got there first keeps its key (which is then used).
bool createKeyFile(const std::string& path, std::string& key)
{
    unsigned char fresh[kKeyBytes];
    if (RAND_bytes(fresh, sizeof(fresh)) != 1) {
        return false;
    }
    const std::string temp = path + ".new" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, fresh, sizeof(fresh)) == static_cast<ssize_t>(sizeof(fresh)) &&
              ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) {
        if (::link(temp.c_str(), path.c_str()) == 0) {
            key.assign(reinterpret_cast<const char*>(fresh), sizeof(fresh));
        } else if (errno == EEXIST && readKeyFile(path, key)) {
            // another writer made it first
        } else if (errno == EEXIST && ::rename(temp.c_str(), path.c_str()) == 0) {
            // a broken key file (cut short by a crash) is replaced
            key.assign(reinterpret_cast<const char*>(fresh), sizeof(fresh));
        } else {
            ok = false;
        }
    }
    ::unlink(temp.c_str());
    if (ok) {
        syncFolderOf(path);
    }
    return ok;
}

// The installation key; made when `create` is set and there is none yet.
// Read from its file each time: log-ins are rare, and a key file that was
// replaced or removed is noticed at once.
bool installationKey(bool create, std::string& key)
{
    const std::string folder = harrowin::CUserDataPath::Instance().componentPath();
    if (folder.empty()) {
        return false;
    }
    const std::string path = folder + kKeyFileName;
    std::lock_guard<std::mutex> lock(g_keyMutex);
    return readKeyFile(path, key) || (create && createKeyFile(path, key));
}

// AES-128-CBC with a fresh random IV per value; the stored text is the
// prefix and the Base64 of IV and cipher text.
bool keyedEncode(const std::string& plain, std::string& out)
{
    std::string key;
    if (!installationKey(true, key)) {
        return false;
    }
    std::string bytes(kIvBytes + plain.size() + kBlockBytes, '\0');
    auto* iv = reinterpret_cast<unsigned char*>(&bytes[0]);
    if (RAND_bytes(iv, kIvBytes) != 1) {
        return false;
    }
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) {
        return false;
    }
    int n = 0;
    int tail = 0;
    auto* cipher = iv + kIvBytes;
    const bool ok =
        EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), iv) ==
            1 &&
        EVP_EncryptUpdate(ctx, cipher, &n, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx, cipher + n, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) {
        return false;
    }
    bytes.resize(kIvBytes + static_cast<std::size_t>(n + tail));
    out = kKeyedPrefix + Base::Encrypt::Base64EncodeEx(bytes);
    return true;
}

bool isKeyed(const std::string& stored)
{
    return stored.compare(0, kKeyedPrefixLength, kKeyedPrefix) == 0;
}

bool keyedDecode(const std::string& stored, std::string& out)
{
    out.clear();
    std::string bytes;
    std::string key;
    if (!Base::Encrypt::Base64Decode(bytes, stored.substr(kKeyedPrefixLength)) ||
        bytes.size() < kIvBytes + kBlockBytes || bytes.size() % kBlockBytes != 0 || !installationKey(false, key)) {
        return false;
    }
    const auto* iv = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t cipherBytes = bytes.size() - kIvBytes;
    std::string plain(cipherBytes, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) {
        return false;
    }
    int n = 0;
    int tail = 0;
    auto* p = reinterpret_cast<unsigned char*>(&plain[0]);
    const bool ok =
        EVP_DecryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), iv) ==
            1 &&
        EVP_DecryptUpdate(ctx, p, &n, iv + kIvBytes, static_cast<int>(cipherBytes)) == 1 &&
        EVP_DecryptFinal_ex(ctx, p + n, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) {
        return false;
    }
    plain.resize(static_cast<std::size_t>(n + tail));
    out = plain;
    return true;
}

// A stored name or digest back to plain text: the installation-key form,
// or the base library's cipher text that older rows hold.
bool decodeStored(const std::string& stored, std::string& out)
{
    return isKeyed(stored) ? keyedDecode(stored, out) : Base::Encrypt::AESBase64Decode(out, stored);
}

} // namespace

bool LocalUserRecord::operator==(const LocalUserRecord& o) const
{
    return GUID == o.GUID && Name == o.Name && Password == o.Password && HDSign == o.HDSign;
}

void LocalUserRecord::save(const std::string& name, const std::string& passwordDigest, const std::string& guid)
{
    LocalUserRecord record;
    record.GUID = guid;
    record.Name = name;
    record.Password = passwordDigest;
    record.HDSign = currentHDSign();
    CLocalDatabase& db = CLocalDatabase::getInstance();
    // One transaction: a crash between the delete and the insert keeps the
    // earlier log-in rather than none.
    std::lock_guard<std::recursive_mutex> lock(CLocalTableLock::mutex());
    db.inTransaction([&] {
        db.execute("DELETE FROM User;");
        if (record.HDSign.empty()) {
            // Stored without a signature the row would be accepted by any
            // machine that cannot read its own either.
            qCritical().noquote() << "Failed to save the log-in: no machine signature.";
            return;
        }
        insert(record);
    });
}

bool LocalUserRecord::load(LocalUserRecord& record)
{
    CLocalDatabase& db = CLocalDatabase::getInstance();
    Ostrel::CSQLite3Recordset rs;
    db.query("SELECT * FROM User", rs);
    if (rs.IsEOF()) {
        return false;
    }
    const std::string current = currentHDSign();
    if (current.empty()) {
        return false; // empty equal to empty would switch the machine binding off
    }
    LocalUserRecord read;
    read.GUID = rs.GetString(kGuid);
    read.HDSign = rs.GetString(kHdSign);
    if (read.HDSign != current) {
        db.execute("DELETE FROM User;");
        record = LocalUserRecord();
        return false;
    }
    const std::string storedName = rs.GetString(kName);
    if (!decodeStored(storedName, read.Name)) {
        qCritical().noquote() << QString::fromStdString("AESBase64Decode error, [" + storedName + "]");
    }
    const std::string storedPassword = rs.GetString(kPassword);
    if (!decodeStored(storedPassword, read.Password)) {
        if (isKeyed(storedPassword)) {
            // Enciphered with a key this installation no longer has: the
            // text is no digest, so there is no saved log-in to offer.
            qCritical().noquote() << "Failed to decode the saved log-in.";
            return false;
        }
        read.Password = storedPassword; // a row written in plain form
    }
    record = read;
    return true;
}

void LocalUserRecord::insert(const LocalUserRecord& record)
{
    std::string name;
    std::string password;
    if (!keyedEncode(record.Name, name) || !keyedEncode(record.Password, password)) {
        qCritical().noquote() << QString::fromStdString("Base64Encode error, [" + record.Name + "]");
        return;
    }
    CLocalDatabase::getInstance().execute("INSERT INTO User (GUID, Name, Password, HDSign) VALUES (?, ?, ?, ?)",
                                          {record.GUID, name, password, record.HDSign});
}

void LocalUserRecord::clear()
{
    CLocalDatabase::getInstance().execute("DELETE FROM User;");
}

std::string LocalUserRecord::currentHDSign()
{
    char buffer[HD_OBELTINE_SIZE] = {};
    if (HD_Obeltine(buffer, sizeof(buffer)) != 0) {
        qCritical().noquote() << "Failed to HD_Obeltine.";
    }
    buffer[sizeof(buffer) - 1] = '\0';
    return buffer;
}

} // namespace clientframework
