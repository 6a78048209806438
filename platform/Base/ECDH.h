#pragma once

#include <map>
#include <mutex>
#include <string>

#include <openssl/types.h>

namespace Base {

// Elliptic-curve Diffie-Hellman on NIST P-256, the key agreement of the
// client's session with the service. Key pairs are kept by a caller-chosen id
// until FreeResource. Reached through Base::CSingleton<Base::ECDH>::Instance();
// safe for concurrent use.
class ECDH {
public:
    ECDH() = default;
    ~ECDH();
    ECDH(const ECDH&) = delete;
    ECDH& operator=(const ECDH&) = delete;

    // The public key of pair `keyId` as the uncompressed point (65 bytes:
    // 0x04, X, Y); the pair is created when it does not exist. Empty on failure.
    std::string GeneratePublicKey(const std::string& keyId);
    // The shared secret of pair `keyId` with the peer's public key (an
    // uncompressed or compressed P-256 point): the X coordinate, 32 bytes.
    // Empty when the pair does not exist or the peer key is not a valid point.
    std::string ComputeSharedKey(const std::string& keyId, const std::string& peerPublicKey);
    // Discards pair `keyId`; nothing when there is none.
    void FreeResource(const std::string& keyId);

private:
    std::mutex m_mutex; // guards m_keys
    std::map<std::string, EVP_PKEY*> m_keys;
};

} // namespace Base
