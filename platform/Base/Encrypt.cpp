/*
 * Runs AES-128 over texts and supplies the Base64 and SHA-256 helpers around it, all on OpenSSL's
 * EVP layer. CBC work goes through CbcEncrypt and CbcDecrypt, which check the key sizes, call
 * RunCipher and convert to or from Base64. Their key and IV come either from the process-wide
 * g_params or from one CAES object; in both cases they are copied under a mutex and the cipher
 * runs after it is released. The free functions turn a non-zero code into the thread's last error,
 * while CAES::Encrypt and CAES::Decrypt only return it.
 */
#include "platform/Base/Encrypt.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <openssl/evp.h>

#include "platform/Base/Error.h"

namespace Base {
namespace Encrypt {
namespace {

constexpr int kModuleAES = 17;
constexpr int kNoParams = 1;
constexpr int kBadKey = 2;
constexpr int kCipherFailure = 3;
constexpr int kBadInput = 4;
constexpr std::size_t kKeySize = 16;

std::mutex g_paramsMutex; // guards g_params
AESParams g_params;

// The built-in key of ecbDecrypt, used unless ATELON_BLOCK_KEY is set.
constexpr unsigned char kBuiltInBlockKey[kKeySize] = {0x5f, 0x3a, 0x9c, 0x17, 0xe2, 0xb8, 0x4d, 0x06,
                                                      0xa1, 0xc7, 0xf3, 0x9e, 0x28, 0xd4, 0xb6, 0xc0};

// Value 0 to 15 of one hexadecimal digit in either case, or -1 for any other character.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string BlockKey()
{
    const char* setting = std::getenv("ATELON_BLOCK_KEY");
    // A setting of another length, or with one character that is not a hexadecimal digit, is
    // passed over as a whole; no partial key is ever used.
    if (setting && std::strlen(setting) == 2 * kKeySize) {
        std::string key;
        for (std::size_t i = 0; i < kKeySize; ++i) {
            const int hi = HexDigit(setting[2 * i]);
            const int lo = HexDigit(setting[2 * i + 1]);
            if (hi < 0 || lo < 0) {
                key.clear();
                break;
            }
            // Two digits make one byte, high digit first: "2A" gives 2 * 16 + 10 = 42.
            key += static_cast<char>(hi * 16 + lo);
        }
        if (key.size() == kKeySize) {
            return key;
        }
    }
    return std::string(reinterpret_cast<const char*>(kBuiltInBlockKey), kKeySize);
}

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// The AES-128 ciphers, fetched from the provider once: a cipher named by
// EVP_aes_128_cbc() is looked up again at every initialisation, which costs
// more than the few blocks a session text holds.
const EVP_CIPHER* FetchedCipher(const char* name, const EVP_CIPHER* fallback)
{
    // The fetched cipher is never freed. Its callers keep it in a function-local static, which is
    // initialised once even when threads race, so it lives as long as the process.
    const EVP_CIPHER* fetched = EVP_CIPHER_fetch(nullptr, name, nullptr);
    return fetched ? fetched : fallback;
}

const EVP_CIPHER* Aes128Cbc()
{
    static const EVP_CIPHER* const cipher = FetchedCipher("AES-128-CBC", EVP_aes_128_cbc());
    return cipher;
}

const EVP_CIPHER* Aes128Ecb()
{
    static const EVP_CIPHER* const cipher = FetchedCipher("AES-128-ECB", EVP_aes_128_ecb());
    return cipher;
}

// One pass of an EVP cipher over `in`. `iv` may be empty for ECB.
bool RunCipher(const EVP_CIPHER* cipher, bool encrypt, bool padding, const std::string& key, const std::string& iv,
               const unsigned char* in, std::size_t inLen, std::string& out)
{
    out.clear();
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) {
        return false;
    }
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const auto* v = iv.empty() ? nullptr : reinterpret_cast<const unsigned char*>(iv.data());
    // A null IV is passed for ECB, which uses none. The padding choice has to follow this call,
    // since it applies to the cipher set up here.
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, k, v, encrypt ? 1 : 0) != 1) {
        return false;
    }
    EVP_CIPHER_CTX_set_padding(ctx.get(), padding ? 1 : 0);
    // EVP takes and returns lengths as int, so the input plus the 32 spare bytes must fit in one.
    if (inLen > static_cast<std::size_t>(INT32_MAX) - 32) {
        return false;
    }
    // Padding adds 1 to 16 bytes, so the spare room is enough: 5 bytes in give 16 out, and 16 in
    // give 32.
    std::vector<unsigned char> buffer(inLen + 32);
    int written = 0;
    int finalLen = 0;
    if (EVP_CipherUpdate(ctx.get(), buffer.data(), &written, in, static_cast<int>(inLen)) != 1) {
        return false;
    }
    // Writes the last block after the bytes already produced. When decrypting with padding this is
    // also where wrong padding fails; without padding an incomplete block fails here.
    if (EVP_CipherFinal_ex(ctx.get(), buffer.data() + written, &finalLen) != 1) {
        return false;
    }
    // The result is handed over only after the final step has succeeded, so a failed run leaves
    // out empty.
    out.assign(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(written + finalLen));
    return true;
}

// AES-128-CBC with PKCS#7 and Base64 text form; returns the error code or 0.
int CbcEncrypt(const std::string& key, const std::string& iv, const std::string& in, std::string& out)
{
    out.clear();
    // Two empty values mean that nothing was set (code 1); every other mismatch is a bad length
    // (code 2). A 16-byte key with an empty IV therefore gives 2.
    if (key.size() != kKeySize || iv.size() != kKeySize) {
        return key.empty() && iv.empty() ? kNoParams : kBadKey;
    }
    std::string cipherText;
    if (!RunCipher(Aes128Cbc(), true, true, key, iv, reinterpret_cast<const unsigned char*>(in.data()),
                   in.size(), cipherText)) {
        return kCipherFailure;
    }
    out = Base64EncodeEx(cipherText);
    return 0;
}

// Mirrors CbcEncrypt: the same size checks, then Base64 to bytes, then the cipher. The input must
// not be the same string as the output, which is emptied before the input is read.
int CbcDecrypt(const std::string& key, const std::string& iv, const std::string& in, std::string& out)
{
    out.clear();
    if (key.size() != kKeySize || iv.size() != kKeySize) {
        return key.empty() && iv.empty() ? kNoParams : kBadKey;
    }
    std::string cipherText;
    // Padding makes even an empty text encrypt to one full block, so an empty cipher text or a
    // broken block cannot come from CbcEncrypt and is refused with code 4.
    if (!Base64Decode(cipherText, in) || cipherText.empty() || cipherText.size() % 16 != 0) {
        return kBadInput;
    }
    if (!RunCipher(Aes128Cbc(), false, true, key, iv, reinterpret_cast<const unsigned char*>(cipherText.data()),
                   cipherText.size(), out)) {
        out.clear();
        return kCipherFailure;
    }
    return 0;
}

bool IsBase64Char(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace

// Reads the old value and stores the new one under a single lock, so no other change can slip in
// between and get lost.
AESParams SetAESParams(const AESParams& params)
{
    std::lock_guard<std::mutex> lock(g_paramsMutex);
    AESParams previous = g_params;
    g_params = params;
    return previous;
}

AESParams GetAESParams()
{
    std::lock_guard<std::mutex> lock(g_paramsMutex);
    return g_params;
}

// Scopes must nest: the one opened last has to end first, because each destructor puts back what
// its own constructor found.
CAESParamsSetRAII::CAESParamsSetRAII(const AESParams& params) : m_previous(SetAESParams(params)) {}

CAESParamsSetRAII::~CAESParamsSetRAII()
{
    SetAESParams(m_previous);
}

// CbcEncrypt empties the output before it reads the input, so the two must be different strings.
bool Base64AndAESEncode(std::string& out, const std::string& in)
{
    // Works on a copy, so a change of the parameters during the call cannot mix an old key with a
    // new IV.
    const AESParams params = GetAESParams();
    const int rc = CbcEncrypt(params.key, params.iv, in, out);
    if (rc != 0) {
        Error::SetLastError(kModuleAES, rc);
        return false;
    }
    return true;
}

bool AESBase64Decode(std::string& out, const std::string& in)
{
    const AESParams params = GetAESParams();
    const int rc = CbcDecrypt(params.key, params.iv, in, out);
    if (rc != 0) {
        Error::SetLastError(kModuleAES, rc);
        return false;
    }
    return true;
}

std::string ecbDecrypt(const unsigned char* block, std::size_t len)
{
    // Padding is off for these blocks, so the length has to be a whole number of them from the
    // start.
    if (!block || len == 0 || len % 16 != 0) {
        Error::SetLastError(kModuleAES, kBadInput);
        return {};
    }
    std::string plain;
    if (!RunCipher(Aes128Ecb(), false, false, BlockKey(), std::string(), block, len, plain)) {
        Error::SetLastError(kModuleAES, kCipherFailure);
        return {};
    }
    // Only NUL bytes at the end are cut; those inside stay. "abc" followed by 13 NULs has its last
    // other byte at index 2, so the erase starts at 3. A block of nothing but NULs gives npos and
    // an empty result.
    const std::size_t end = plain.find_last_not_of('\0');
    plain.erase(end == std::string::npos ? 0 : end + 1);
    return plain;
}

std::string Base64EncodeEx(const unsigned char* data, std::size_t len)
{
    if (!data || len == 0) {
        return {};
    }
    // Every started group of 3 bytes takes 4 characters: 5 bytes give 4 * ((5 + 2) / 3) = 8.
    // EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator.
    std::string out(4 * ((len + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]), data, static_cast<int>(len));
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

std::string Base64EncodeEx(const std::string& bytes)
{
    return Base64EncodeEx(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Cannot report a failure; an empty input simply gives an empty text.
bool Base64Encode(std::string& out, const std::string& in)
{
    out = Base64EncodeEx(in);
    return true;
}

// Checks the text strictly before decoding, because EVP_DecodeBlock itself tolerates surrounding
// white space. The output is emptied first, so it must not be the same string as the input.
bool Base64Decode(std::string& out, const std::string& in)
{
    out.clear();
    std::string text = in;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    if (text.size() % 4 != 0) {
        return false;
    }
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '=') {
            // "=" only in the last two places, and nothing but "=" after it.
            if (i + 2 < text.size()) {
                return false;
            }
            ++padding;
        } else if (padding > 0 || !IsBase64Char(c)) {
            return false;
        }
    }
    // An empty text is valid and decodes to no bytes; CbcDecrypt refuses that case itself.
    if (text.empty()) {
        return true;
    }
    std::string decoded(3 * text.size() / 4, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(&decoded[0]),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0 || static_cast<std::size_t>(n) < padding) {
        return false;
    }
    // EVP_DecodeBlock returns 3 bytes for every 4 characters and counts "=" as zero bits, so the
    // padding is taken off here: "QQ==" gives 3 - 2 = 1 byte.
    decoded.resize(static_cast<std::size_t>(n) - padding);
    out.swap(decoded);
    return true;
}

bool Sha256(unsigned char* out, std::size_t outLen, const std::string& in, int rounds)
{
    if (!out || rounds < 1) {
        return false;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLen = 0;
    if (EVP_Digest(in.data(), in.size(), digest, &digestLen, EVP_sha256(), nullptr) != 1) {
        return false;
    }
    // Starts at 1 because the digest above was the first round; rounds == 3 runs this loop twice.
    for (int r = 1; r < rounds; ++r) {
        // A separate buffer keeps the previous digest intact while it is being read.
        unsigned char next[EVP_MAX_MD_SIZE];
        if (EVP_Digest(digest, digestLen, next, &digestLen, EVP_sha256(), nullptr) != 1) {
            return false;
        }
        std::memcpy(digest, next, digestLen);
    }
    // A shorter buffer gets the leading bytes of the digest; in a longer one the bytes after the
    // digest are left untouched.
    std::memcpy(out, digest, outLen < digestLen ? outLen : digestLen);
    return true;
}

// The 32 digest bytes always give 44 characters. The result is empty when rounds is below 1 or the
// digest fails.
std::string Sha256AndBase64(const std::string& in, int rounds)
{
    unsigned char digest[32] = {};
    if (!Sha256(digest, sizeof digest, in, rounds)) {
        return {};
    }
    return Base64EncodeEx(digest, sizeof digest);
}

bool CAES::SetAesKeyAndVector(const std::string& key, const std::string& iv)
{
    if (key.size() != kKeySize || iv.size() != kKeySize) {
        Error::SetLastError(kModuleAES, kBadKey);
        return false;
    }
    // Key and IV change under one lock, so Encrypt and Decrypt see either the old pair or the new
    // one.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_key = key;
    m_iv = iv;
    return true;
}

// With both values empty, CbcEncrypt and CbcDecrypt answer with code 1 rather than the bad-length
// code 2.
void CAES::ClearAesKeyAndVector()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_key.clear();
    m_iv.clear();
}

// Locks separately from GetAesVector, so a key change between the two calls yields values from
// different pairs.
std::string CAES::GetAesKey() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_key;
}

std::string CAES::GetAesVector() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_iv;
}

// The input is taken by value, so a caller may pass one string as both input and output although
// CbcEncrypt empties the output first.
int CAES::Encrypt(std::string in, std::string& out) const
{
    std::string key;
    std::string iv;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        key = m_key;
        iv = m_iv;
    }
    return CbcEncrypt(key, iv, in, out);
}

// Takes its input by value for the same reason as Encrypt.
int CAES::Decrypt(std::string in, std::string& out) const
{
    std::string key;
    std::string iv;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        key = m_key;
        iv = m_iv;
    }
    return CbcDecrypt(key, iv, in, out);
}

} // namespace Encrypt
} // namespace Base
