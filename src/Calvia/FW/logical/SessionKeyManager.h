#pragma once

#include <memory>
#include <string>

namespace Base {
namespace Encrypt {
class CAES;
} // namespace Encrypt
} // namespace Base

// The Base64 of the 24-character key ingredient that both sides append to the
// ECDH secret. Its value is a setting shared with the service and is never
// logged.
std::string makeSessionKeyIngredient();

// The client's half of the session key agreement: its ECDH key pair (kept by
// the base library's ECDH singleton under id "1") and the one session AES
// object that every encrypting user of the session shares.
class CSessionKeyManager final {
public:
    static CSessionKeyManager* getInstance();

    CSessionKeyManager(const CSessionKeyManager&) = delete;
    CSessionKeyManager& operator=(const CSessionKeyManager&) = delete;

    // The client's public key (uncompressed P-256 point) in Base64; the pair
    // is created when it does not exist. Empty when it cannot be made.
    std::string generateLocalPublicKey();
    // Derives key and IV from the service's Base64 public key and sets them on
    // the AES object. Any failure (not Base64, not a point, no key pair)
    // leaves the object without key and IV, so getAES turns empty rather than
    // handing out a key the service does not share.
    void computeSessionKey(const std::string& serverPublicKey);
    // The AES object once it holds a key and an IV; empty before.
    std::shared_ptr<Base::Encrypt::CAES> getAES() const;
    // Discards the key pair; the key and IV in force stay.
    void freeResource();

private:
    CSessionKeyManager();
    ~CSessionKeyManager() = default;
    friend struct std::default_delete<CSessionKeyManager>;

    std::shared_ptr<Base::Encrypt::CAES> m_aes;
    const std::string m_keyId;
};
