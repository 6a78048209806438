/*
 * Encrypts and decrypts short texts with AES under one 16-byte key that is kept in a file and held
 * in memory. Opening with a path loads that key, or makes and writes one when there is no such
 * file, and must succeed before Seal or the three-argument Open can work; until then both return
 * false. Each Seal draws a new IV and hands it back, and the caller has to keep it beside the
 * cipher text, because decryption needs both. The key is the only shared state: a mutex guards it,
 * and the ciphers work on a copy taken under the lock.
 */
#include "platform/Caddon/DeviceSecrets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <easylogging++.h>

#include "platform/Base/Encrypt.h"

namespace caddon {
namespace {

constexpr std::size_t kKeyBytes = 16;
constexpr std::size_t kIvBytes = 16;
constexpr const char kKeyFileName[] = "DeviceKey.bin";

bool RandomBytes(std::string& out, std::size_t n)
{
    out.assign(n, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&out[0]), static_cast<int>(n)) != 1) {
        out.clear();
        return false;
    }
    return true;
}

// The whole file, at most `limit + 1` bytes; false when it cannot be opened
// (errno tells whether it is missing).
bool ReadSmallFile(const std::string& path, std::string& bytes, std::size_t limit)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    // One byte beyond the limit is asked for so that an oversized file shows: with a limit of 16,
    // a 40-byte file yields 17 bytes and fails the caller's size check.
    bytes.assign(limit + 1, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, &bytes[got], bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return true;
}

bool WriteKeyFile(const std::string& path, const std::string& key)
{
    const std::string temporary = path + ".tmp";
    ::unlink(temporary.c_str());
    // O_EXCL together with the unlink above means the key goes into a newly created file with mode
    // 0600, not into a leftover with other rights.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    // The data is synced before the rename, so that the final name does not come to stand for a
    // file whose bytes never reached the disk.
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

struct CDeviceSecrets::Impl {
    mutable std::mutex mutex; // guards key
    std::string key;
    ~Impl()
    {
        if (!key.empty()) {
            // Unlike a plain memset before a free, this wipe is not optimised away.
            OPENSSL_cleanse(&key[0], key.size());
        }
    }
};

CDeviceSecrets::CDeviceSecrets() : m_impl(std::make_unique<Impl>()) {}

CDeviceSecrets::~CDeviceSecrets() = default;

const char* CDeviceSecrets::FileName() { return kKeyFileName; }

bool CDeviceSecrets::Open(const std::string& keyFilePath)
{
    std::string key;
    if (!ReadSmallFile(keyFilePath, key, kKeyBytes)) {
        // Only a missing file leads to a new key. Replacing a key that merely failed to open would
        // leave everything sealed under it undecipherable.
        if (errno != ENOENT) {
            LOG(ERROR) << "Failed to read the device key file. [file-" << keyFilePath << "] [errno-" << errno << "]";
            return false;
        }
        if (!RandomBytes(key, kKeyBytes) || !WriteKeyFile(keyFilePath, key)) {
            LOG(ERROR) << "Failed to make the device key file. [file-" << keyFilePath << "] [errno-" << errno << "]";
            return false;
        }
        LOG(INFO) << "Device key file made. [file-" << keyFilePath << "]";
    } else if (key.size() != kKeyBytes) {
        LOG(ERROR) << "The device key file is damaged. [file-" << keyFilePath << "] [bytes-" << key.size() << "]";
        return false;
    }
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->key = std::move(key);
    return true;
}

bool CDeviceSecrets::IsOpen() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return !m_impl->key.empty();
}

bool CDeviceSecrets::Seal(const std::string& plain, std::string& cipherText, std::string& iv) const
{
    cipherText.clear();
    iv.clear();
    std::string key;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        key = m_impl->key;
    }
    std::string freshIv;
    Base::Encrypt::CAES aes;
    // The IV is handed out only after the cipher succeeds, so a failed call leaves both outputs
    // empty.
    if (key.empty() || !RandomBytes(freshIv, kIvBytes) || !aes.SetAesKeyAndVector(key, freshIv) ||
        aes.Encrypt(plain, cipherText) != 0) {
        cipherText.clear();
        return false;
    }
    iv = std::move(freshIv);
    return true;
}

bool CDeviceSecrets::Open(const std::string& cipherText, const std::string& iv, std::string& plain) const
{
    plain.clear();
    std::string key;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        key = m_impl->key;
    }
    Base::Encrypt::CAES aes;
    if (key.empty() || !aes.SetAesKeyAndVector(key, iv) || aes.Decrypt(cipherText, plain) != 0) {
        plain.clear();
        return false;
    }
    return true;
}

} // namespace caddon
