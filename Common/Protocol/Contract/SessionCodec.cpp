/*
 * Turns key material and session fields into the texts that the client and the service exchange,
 * and back. AgreeSessionKey puts a key and IV, derived from the shared secret and the process-wide
 * ingredient, on a CAES object; the Make and Open functions then seal and unseal with that object,
 * so agreement has to come first. Each Make function joins its fields with commas, and its
 * counterpart splits them in the same order. Times are parsed but not judged here: comparing them
 * with a clock through WithinTimeWindow is left to the caller.
 */
#include "Common/Protocol/Contract/SessionCodec.h"

#include <cstdlib>
#include <cstring>

#include <openssl/rand.h>

#include <easylogging++.h>

#include "Common/Protocol/Contract/Constants.h"
#include "platform/Base/ECDH.h"
#include "platform/Base/Encrypt.h"
#include "platform/Base/Singleton.h"
#include "platform/Base/StringUtil.h"
#include "platform/Base/TimeUtil.h"

namespace protocol {
namespace contract {

namespace {

// The built-in ingredient, used unless the setting replaces it. Assembled at
// run time so that the text does not stand as one literal in the binary.
std::string BuiltInIngredient()
{
    // Each part is 8 characters plus the terminating null, hence the 9; three parts give 3 * 8 =
    // 24 characters, the length a replacement setting must have too.
    static const char kParts[][9] = {"Vk7rQe2W", "mT9xLp4Z", "aH3sNd8F"};
    std::string text;
    for (const char* part : kParts)
        text += part;
    return text;
}

bool IsValidIngredient(const char* text)
{
    if (!text || std::strlen(text) != kIngredientChars)
        return false;
    // Space (0x20) and control characters fall below the range. A byte from 0x80 up is refused
    // whether char is signed (negative, so below 0x21) or unsigned (above 0x7E).
    for (const char* p = text; *p; ++p)
        if (*p < 0x21 || *p > 0x7E)
            return false;
    return true;
}

std::string LoadIngredient()
{
    const char* setting = std::getenv(kIngredientSetting);
    // An unset or empty setting falls back silently; only a non-empty one of the wrong form is
    // worth a warning.
    if (!setting || !*setting)
        return BuiltInIngredient();
    if (!IsValidIngredient(setting)) {
        LOG(WARNING) << "The session key ingredient setting " << kIngredientSetting
                     << " is not 24 printable ASCII characters; the built-in one is used.";
        return BuiltInIngredient();
    }
    return setting;
}

bool Seal(std::string& out, const Base::Encrypt::CAES& aes, const std::string& plain)
{
    std::string cipher;
    // An empty cipher counts as a failure even when Encrypt reports 0, so a true result comes with
    // a non-empty text.
    if (aes.Encrypt(plain, cipher) != 0 || cipher.empty()) {
        out.clear();
        return false;
    }
    out = std::move(cipher);
    return true;
}

bool Unseal(std::string& out, const Base::Encrypt::CAES& aes, const std::string& sealed)
{
    // The output is cleared before the input is read, so `out` and `sealed` must not be the same
    // string. A successful result may still be empty, which callers have to check.
    out.clear();
    if (sealed.empty())
        return false;
    std::string plain;
    if (aes.Decrypt(sealed, plain) != 0)
        return false;
    out = std::move(plain);
    return true;
}

// The UTC text of a SID or sInfo, strictly in its one form.
bool ParseTimeText(const std::string& text, std::time_t& t)
{
    // The date takes indexes 0 to 9, "T" is at 10, the time takes 11 to 18 and "Z" is at 19, so
    // the length is 20.
    if (text.size() != 20 || text[10] != 'T' || text[19] != 'Z')
        return false;
    t = Base::TimeUtil::StrUTCDatetime2TimeT(text);
    return t != static_cast<std::time_t>(-1);
}

std::string RandomBytes(std::size_t n)
{
    std::string bytes(n, '\0');
    // RAND_bytes reports success only with 1; any other result yields an empty string, never a
    // partly filled buffer.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&bytes[0]), static_cast<int>(n)) != 1)
        return {};
    return bytes;
}

} // namespace

const std::string& SessionKeyIngredient()
{
    // The static is initialised once, even with concurrent first callers, so later changes to the
    // environment have no effect and both halves of a process use one value.
    static const std::string ingredient = LoadIngredient();
    return ingredient;
}

std::string SessionKeyIngredientBase64()
{
    std::string encoded;
    Base::Encrypt::Base64Encode(encoded, SessionKeyIngredient());
    return encoded;
}

bool DeriveSessionKey(const std::string& sharedSecret, std::string& key, std::string& iv)
{
    key.clear();
    iv.clear();
    if (sharedSecret.empty())
        return false;
    // The order, secret first and then ingredient, is part of the scheme: a side that joined them
    // the other way would derive a different key.
    const std::string joined = sharedSecret + SessionKeyIngredientBase64();
    unsigned char digest[kSessionDigestBytes] = {};
    if (!Base::Encrypt::Sha256(digest, sizeof digest, joined, kSessionKeyRounds))
        return false;
    key.assign(reinterpret_cast<const char*>(digest), kAesKeyBytes);
    iv.assign(reinterpret_cast<const char*>(digest) + kAesKeyBytes, kAesIvBytes);
    return true;
}

bool AgreeSessionKey(Base::Encrypt::CAES& aes, const std::string& keyId,
                     const std::string& peerPublicKeyBase64)
{
    std::string peerKey;
    std::string secret;
    std::string key;
    std::string iv;
    // The chain stops at the first step that fails, and each step feeds the next: decoded peer
    // key, then secret (assigned inside the condition), then key and IV.
    const bool ok = !peerPublicKeyBase64.empty() &&
                    Base::Encrypt::Base64Decode(peerKey, peerPublicKeyBase64) && !peerKey.empty() &&
                    !(secret = Base::CSingleton<Base::ECDH>::Instance().ComputeSharedKey(keyId, peerKey))
                         .empty() &&
                    DeriveSessionKey(secret, key, iv) && aes.SetAesKeyAndVector(key, iv);
    if (!ok)
        aes.ClearAesKeyAndVector();
    return ok;
}

bool WithinTimeWindow(std::time_t t, std::time_t now)
{
    // Subtracting the smaller from the larger keeps the distance from going negative: 1000 against
    // 1030 gives 30 either way round. A distance equal to the limit is still accepted.
    const auto distance = t > now ? t - now : now - t;
    return distance <= kTimeWindowSeconds;
}

bool MakeSID(std::string& sid, const Base::Encrypt::CAES& aes, const std::string& sessionID,
             const std::string& plainToken, std::time_t now)
{
    sid.clear();
    // SplitSID cuts at the first comma, so one inside the session id would shift the cut. The
    // token needs no such check, because OpenSID cuts at the last comma.
    if (sessionID.empty() || plainToken.empty() || sessionID.find(',') != std::string::npos)
        return false;
    std::string sealed;
    if (!Seal(sealed, aes, plainToken + "," + Base::TimeUtil::TimeT2StrUTCDatetime(now)))
        return false;
    sid = sessionID + "," + sealed;
    return true;
}

bool SplitSID(const std::string& sid, std::string& sessionID, std::string& sealed)
{
    sessionID.clear();
    sealed.clear();
    const auto comma = sid.find(',');
    // Refuses a missing comma, an empty id (comma at 0) and an empty sealed part (comma at the
    // end).
    if (comma == std::string::npos || comma == 0 || comma + 1 == sid.size())
        return false;
    sessionID = sid.substr(0, comma);
    sealed = sid.substr(comma + 1);
    return true;
}

bool OpenSID(const std::string& sealed, const Base::Encrypt::CAES& aes, std::string& plainToken,
             std::time_t& time)
{
    plainToken.clear();
    std::string plain;
    if (!Unseal(plain, aes, sealed))
        return false;
    // The time text holds no comma, so the last one is always the separator: "a,b,<time>" gives
    // the token "a,b".
    const auto comma = plain.rfind(',');
    if (comma == std::string::npos || comma == 0)
        return false;
    if (!ParseTimeText(plain.substr(comma + 1), time))
        return false;
    plainToken = plain.substr(0, comma);
    return true;
}

bool MakeSInfo(std::string& sInfo, const Base::Encrypt::CAES& aes, const std::string& name,
               const std::string& digest, const std::string& sessionID, std::time_t now)
{
    sInfo.clear();
    if (name.empty() || digest.empty() || sessionID.empty())
        return false;
    // The service splits from the right, so only the name could hide a
    // separator; one that holds "," is refused on both sides.
    if (name.find(',') != std::string::npos || digest.find(',') != std::string::npos ||
        sessionID.find(',') != std::string::npos)
        return false;
    return Seal(sInfo, aes,
                name + "," + digest + "," + sessionID + "," + Base::TimeUtil::TimeT2StrUTCDatetime(now));
}

bool OpenSInfo(const std::string& sInfo, const Base::Encrypt::CAES& aes, std::string& name,
               std::string& digest, std::string& sessionID, std::time_t& time)
{
    name.clear();
    digest.clear();
    sessionID.clear();
    std::string plain;
    if (!Unseal(plain, aes, sInfo))
        return false;
    // For "bob,dig,s1,<time>" c3 is 10, c2 is 7 and c1 is 3, giving "bob", "dig" and "s1". The
    // tests for 0 keep c3 - 1 and c2 - 1 from wrapping round to npos, which would search the whole
    // text again.
    const auto c3 = plain.rfind(',');
    if (c3 == std::string::npos || c3 == 0)
        return false;
    const auto c2 = plain.rfind(',', c3 - 1);
    if (c2 == std::string::npos || c2 == 0)
        return false;
    // An empty name (c1 == 0) still splits: whether a name is acceptable is
    // the caller's check, which answers it as a bad value.
    const auto c1 = plain.rfind(',', c2 - 1);
    if (c1 == std::string::npos)
        return false;
    std::string n = plain.substr(0, c1);
    std::string d = plain.substr(c1 + 1, c2 - c1 - 1);
    std::string s = plain.substr(c2 + 1, c3 - c2 - 1);
    if (d.empty() || s.empty() || !ParseTimeText(plain.substr(c3 + 1), time))
        return false;
    // Outputs are filled only after every check has passed, so a failure leaves all three strings
    // empty.
    name = std::move(n);
    digest = std::move(d);
    sessionID = std::move(s);
    return true;
}

bool MakeSToken(std::string& sToken, const Base::Encrypt::CAES& aes, const std::string& plainToken)
{
    sToken.clear();
    if (plainToken.empty())
        return false;
    std::string sealed;
    if (!Seal(sealed, aes, plainToken))
        return false;
    // Hashes the plain token, not the sealed text, so OpenSToken can compare only after
    // decrypting.
    const std::string hash = Base::Encrypt::Sha256AndBase64(plainToken, kTokenHashRounds);
    if (hash.empty())
        return false;
    sToken = sealed + "," + hash;
    return true;
}

bool OpenSToken(const std::string& sToken, const Base::Encrypt::CAES& aes, std::string& plainToken)
{
    plainToken.clear();
    const auto comma = sToken.find(',');
    if (comma == std::string::npos || comma == 0 || comma + 1 == sToken.size())
        return false;
    std::string token;
    if (!Unseal(token, aes, sToken.substr(0, comma)) || token.empty())
        return false;
    // Must use the same number of rounds as MakeSToken, or every token would be refused.
    const std::string hash = Base::Encrypt::Sha256AndBase64(token, kTokenHashRounds);
    if (hash.empty() || hash != sToken.substr(comma + 1))
        return false;
    plainToken = std::move(token);
    return true;
}

std::string PasswordDigest(const std::string& password)
{
    // Base64 has no comma in its alphabet, so the digest passes the separator check in MakeSInfo.
    return Base::Encrypt::Sha256AndBase64(password, kPasswordDigestRounds);
}

std::string NewSessionId()
{
    const std::string bytes = RandomBytes(kSessionIdBytes);
    // Hex text holds no comma either, as MakeSID and MakeSInfo require of a session id.
    return bytes.empty() ? std::string() : Base::StringUtil::Vlue2HexString(bytes);
}

std::string NewPlainToken()
{
    const std::string bytes = RandomBytes(kPlainTokenBytes);
    return bytes.empty() ? std::string() : Base::Encrypt::Base64EncodeEx(bytes);
}

} // namespace contract
} // namespace protocol
