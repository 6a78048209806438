/*
 * Turns the system's machine identity into a fixed-length signature: the identity file is read and
 * trimmed, the text is hashed, and the digest is written out as hexadecimal. The path lies in a
 * string behind a mutex, so a test can replace it while other threads compute signatures. Each
 * failing step ends the call with -1.
 */
#include "platform/Obeltine/Obeltine.h"

#include <fstream>
#include <mutex>

#include "platform/Base/Encrypt.h"

namespace {

constexpr const char* kMachineIdPath = "/etc/machine-id";
constexpr std::size_t kDigestBytes = 32;
// A machine-id file is 33 bytes; anything far larger is not one.
constexpr std::size_t kMaxIdentityBytes = 4096;

std::mutex g_pathMutex; // guards g_path
std::string g_path = kMachineIdPath;

std::string identityPath()
{
    std::lock_guard<std::mutex> lock(g_pathMutex);
    return g_path;
}

bool readIdentity(std::string& identity)
{
    std::ifstream in(identityPath(), std::ios::binary);
    if (!in) {
        return false;
    }
    // One byte more than the limit is requested, so a file at the limit can be told from a larger
    // one: 4096 bytes pass, while 4097 or more give n = 4097 and are refused.
    std::string text(kMaxIdentityBytes + 1, '\0');
    in.read(&text[0], static_cast<std::streamsize>(text.size()));
    const std::size_t n = static_cast<std::size_t>(in.gcount());
    if (n == 0 || n > kMaxIdentityBytes) {
        return false;
    }
    text.resize(n);
    const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return false; // an empty identity would make every machine alike
    }
    identity = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    return true;
}

} // namespace

int HD_Obeltine(char* signature, unsigned int size)
{
    if (!signature || size == 0) {
        return -1;
    }
    // Emptied before the size check, so a caller whose buffer is too short still gets an empty
    // text.
    signature[0] = '\0';
    if (size < HD_OBELTINE_SIZE) {
        return -1;
    }
    std::string identity;
    if (!readIdentity(identity)) {
        return -1;
    }
    unsigned char digest[kDigestBytes];
    if (!Base::Encrypt::Sha256(digest, sizeof(digest), identity, 1)) {
        return -1;
    }
    static const char hex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < kDigestBytes; ++i) {
        // The high half of the byte comes first: 0xa7 at i = 1 puts 'a' at index 2 and '7' at
        // index 3.
        signature[2 * i] = hex[digest[i] >> 4];
        signature[2 * i + 1] = hex[digest[i] & 0x0f];
    }
    signature[2 * kDigestBytes] = '\0';
    return 0;
}

void HD_SetMachineIdPathForTesting(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_pathMutex);
    g_path = path.empty() ? kMachineIdPath : path;
}
