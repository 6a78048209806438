#pragma once

#include <cstddef>
#include <mutex>
#include <string>

namespace Base {
namespace Encrypt {

// Choices fixed once for the client and the service (both use this code):
// - Texts are enciphered with AES-128-CBC and PKCS#7 padding; the text form
//   of a cipher text is its standard Base64 (RFC 4648, with "=" padding).
// - ecbDecrypt alone uses AES-128-ECB, without padding, for stored blocks.
// - Sha256(out, len, in, rounds) applies SHA-256 `rounds` times: round 1
//   digests the input, every further round digests the previous digest, so
//   rounds == 1 is plain SHA-256.
// - Keys and IVs are 16 bytes; an AESParams text is used as its own bytes.
// Failures set the last error: module 17 (AES parameters) with code 1 (no
// parameters), 2 (bad key or IV length), 3 (cipher failure), 4 (bad input).

// The process-wide AES parameters of Base64AndAESEncode and AESBase64Decode:
// a key text and an IV text of 16 bytes each.
struct AESParams {
    std::string key;
    std::string iv;

    bool operator==(const AESParams& o) const { return key == o.key && iv == o.iv; }
    bool operator!=(const AESParams& o) const { return !(*this == o); }
};

// Makes `params` the process-wide AES parameters; returns the earlier ones.
AESParams SetAESParams(const AESParams& params);
AESParams GetAESParams();

// Makes other AES parameters current for its scope and restores the earlier
// ones when it ends. The change is process-wide for that time.
class CAESParamsSetRAII {
public:
    explicit CAESParamsSetRAII(const AESParams& params);
    ~CAESParamsSetRAII();
    CAESParamsSetRAII(const CAESParamsSetRAII&) = delete;
    CAESParamsSetRAII& operator=(const CAESParamsSetRAII&) = delete;

private:
    AESParams m_previous;
};

// AES-128-CBC of `in` under the current AES parameters, then Base64.
bool Base64AndAESEncode(std::string& out, const std::string& in);
// The inverse: Base64 text to plain bytes. False (and `out` emptied) when the
// text is not Base64, the parameters are missing or the padding is wrong.
bool AESBase64Decode(std::string& out, const std::string& in);

// Deciphers `len` bytes (a multiple of 16) of a stored block with AES-128-ECB
// under the block key; trailing NUL bytes are dropped from the result. The
// block key is the setting ATELON_BLOCK_KEY (32 hexadecimal digits in the
// environment), by default the built-in key. Empty on failure.
std::string ecbDecrypt(const unsigned char* block, std::size_t len);

// Standard Base64, output first. Decoding ignores trailing line breaks and
// fails on any other character outside the alphabet.
bool Base64Encode(std::string& out, const std::string& in);
bool Base64Decode(std::string& out, const std::string& in);
// Base64 of `len` raw bytes.
std::string Base64EncodeEx(const unsigned char* data, std::size_t len);
std::string Base64EncodeEx(const std::string& bytes);

// Writes min(outLen, 32) bytes of the `rounds`-times SHA-256 of `in` to
// `out`. False when rounds < 1 or out is null.
bool Sha256(unsigned char* out, std::size_t outLen, const std::string& in, int rounds);
// Base64 text of the `rounds`-times SHA-256 of `in` (the password hash form).
std::string Sha256AndBase64(const std::string& in, int rounds);

// One AES-128-CBC cipher with its own key and IV. Safe for concurrent use:
// one object is shared by every sender and receiver of a session, and a new
// key agreement replaces its key while others may be encrypting.
class CAES {
public:
    CAES() = default;
    CAES(const CAES&) = delete;
    CAES& operator=(const CAES&) = delete;

    // Key and IV of 16 bytes each; false (nothing changed) otherwise.
    bool SetAesKeyAndVector(const std::string& key, const std::string& iv);
    // Forgets key and IV: GetAesKey and GetAesVector are empty afterwards and
    // every Encrypt and Decrypt fails until the next SetAesKeyAndVector.
    void ClearAesKeyAndVector();
    std::string GetAesKey() const;
    std::string GetAesVector() const;

    // Plain text to Base64 cipher text; 0 on success.
    int Encrypt(std::string in, std::string& out) const;
    // Base64 cipher text to plain text; 0 on success.
    int Decrypt(std::string in, std::string& out) const;

private:
    mutable std::mutex m_mutex; // guards m_key and m_iv
    std::string m_key;
    std::string m_iv;
};

} // namespace Encrypt

// Callers also name the cipher without its namespace.
using Encrypt::CAES;

} // namespace Base
