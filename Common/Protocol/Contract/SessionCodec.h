#pragma once

// The session scheme shared by the client and the service, both halves:
// the key derivation from the ECDH secret, and the three session texts
//   SID    = sessionID "," AES(plainToken "," timeText)
//   sInfo  = AES(name "," digest "," sessionID "," timeText)
//   sToken = AES(plainToken) "," Sha256AndBase64(plainToken, 1)
// with timeText the UTC text "yyyy-MM-ddTHH:mm:ssZ". The client builds SID
// and sInfo and opens sToken; the service opens SID and sInfo and builds
// sToken. Every function returns false on failure and leaves its outputs
// empty; none logs a value it handles.

#include <ctime>
#include <string>

namespace Base {
namespace Encrypt {
class CAES;
} // namespace Encrypt
} // namespace Base

namespace protocol {
namespace contract {

// --- Key agreement ----------------------------------------------------------

// The 24-character key ingredient: the setting ATELON_SESSION_INGREDIENT when
// it holds exactly 24 printable ASCII characters, otherwise (with a warning
// that does not show the value) the built-in text. Read once per process.
const std::string& SessionKeyIngredient();
// Base64 of the ingredient (32 characters): what is appended to the secret.
std::string SessionKeyIngredientBase64();

// key = d[0..16), iv = d[16..32) of d = SHA-256^10(secret ‖ ingredient Base64).
// False for an empty secret.
bool DeriveSessionKey(const std::string& sharedSecret, std::string& key, std::string& iv);

// The whole agreement for one side: decodes the peer's Base64 public key,
// computes the shared secret with the key pair `keyId` of the base library's
// ECDH singleton, derives key and IV and sets them on `aes`. On any failure
// (not Base64, not a point of the curve, no such key pair, digest failure)
// `aes` is left without key and IV, so that no one encrypts under a key the
// peer does not share.
bool AgreeSessionKey(Base::Encrypt::CAES& aes, const std::string& keyId,
                     const std::string& peerPublicKeyBase64);

// --- Times ------------------------------------------------------------------

// True when `t` lies within kTimeWindowSeconds of `now`, either side.
bool WithinTimeWindow(std::time_t t, std::time_t now);

// --- SID --------------------------------------------------------------------

// Client half. False when a value is empty, the session id holds "," or the
// encryption fails.
bool MakeSID(std::string& sid, const Base::Encrypt::CAES& aes, const std::string& sessionID,
             const std::string& plainToken, std::time_t now);
// Service half, step one: the session id before the first "," and the sealed
// rest (the service finds the session, and with it the AES object, by id).
bool SplitSID(const std::string& sid, std::string& sessionID, std::string& sealed);
// Step two: decrypts the sealed rest and splits it at its last ",".
bool OpenSID(const std::string& sealed, const Base::Encrypt::CAES& aes, std::string& plainToken,
             std::time_t& time);

// --- sInfo ------------------------------------------------------------------

// Client half. False when a value is empty, the name holds "," (it could not
// be split again) or the encryption fails.
bool MakeSInfo(std::string& sInfo, const Base::Encrypt::CAES& aes, const std::string& name,
               const std::string& digest, const std::string& sessionID, std::time_t now);
// Service half: decrypts and splits from the right into name, digest,
// session id and time. The name may come out empty (the caller validates
// it); digest and session id may not.
bool OpenSInfo(const std::string& sInfo, const Base::Encrypt::CAES& aes, std::string& name,
               std::string& digest, std::string& sessionID, std::time_t& time);

// --- sToken -----------------------------------------------------------------

// Service half.
bool MakeSToken(std::string& sToken, const Base::Encrypt::CAES& aes, const std::string& plainToken);
// Client half: decrypts the token and checks it against its hash; false on a
// mismatch, so that a token that does not hold is never used.
bool OpenSToken(const std::string& sToken, const Base::Encrypt::CAES& aes, std::string& plainToken);

// --- Other values -----------------------------------------------------------

// Sha256AndBase64(password, 100): the 44-character digest log-in carries.
std::string PasswordDigest(const std::string& password);
// Fresh values from the CSPRNG (service half): 32 hex characters, and 32
// bytes in Base64. Empty when the generator fails.
std::string NewSessionId();
std::string NewPlainToken();

} // namespace contract
} // namespace protocol
