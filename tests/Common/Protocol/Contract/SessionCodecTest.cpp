// The session codec: both halves agree, and every malformed or tampered
// text is refused instead of yielding a wrong value.

#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/SessionCodec.h"
#include "platform/Base/ECDH.h"
#include "platform/Base/Encrypt.h"
#include "platform/Base/Singleton.h"

using namespace protocol::contract;
using Base::Encrypt::CAES;

namespace {

// The key pairs live in this one instance under their ids, beyond the end of a test, so tests that
// make pairs release them with FreeResource.
Base::ECDH& Ecdh()
{
    return Base::CSingleton<Base::ECDH>::Instance();
}

// Makes a key pair under keyId and returns its public half in Base64, the form in which
// AgreeSessionKey takes the peer's key. The private half stays with Ecdh() and is found again by
// the same id.
std::string PublicKeyB64(const std::string& keyId)
{
    return Base::Encrypt::Base64EncodeEx(Ecdh().GeneratePublicKey(keyId));
}

// The loop variable is unsigned so that bytes from 0x80 up do not turn negative and index before
// kHex. The byte 0xC8 gives 12 and 8, thus "c8".
std::string Hex(const std::string& bytes)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
    }
    return out;
}

// The vector is filled with the next character, so 'a' means a key of sixteen 'a' and a vector of
// sixteen 'b'. A failed ASSERT here leaves only this helper; the calling test runs on.
void Key(CAES& aes, char fill)
{
    ASSERT_TRUE(aes.SetAesKeyAndVector(std::string(16, fill), std::string(16, static_cast<char>(fill + 1))));
}

const std::time_t kNow = 1700000000; // 2023-11-14T22:13:20Z

} // namespace

// The derivation and the digests against values computed independently.
TEST(SessionCodec, DigestsMatchKnownAnswers)
{
    // The derived key depends on the ingredient, so a valid setting would change the expected
    // values. A setting of another length is ignored by the codec, and the test still runs.
    const char* setting = std::getenv(kIngredientSetting);
    if (setting && std::strlen(setting) == kIngredientChars)
        GTEST_SKIP() << "known answers hold for the built-in ingredient";
    // The secret is the bytes 0 to 31. It starts with a zero byte, so a derivation that treated it
    // as a C string would see nothing.
    std::string secret;
    for (int i = 0; i < 32; ++i)
        secret.push_back(static_cast<char>(i));
    std::string key, iv;
    ASSERT_TRUE(DeriveSessionKey(secret, key, iv));
    EXPECT_EQ(Hex(key), "c83e6b35abd0dfbde327591a0d3fa456");
    EXPECT_EQ(Hex(iv), "35cef2b8a0854739c507d85e5a6633e1");
    // key and iv still hold the values from the successful call, so the next line shows that a
    // refusal clears them.
    EXPECT_FALSE(DeriveSessionKey("", key, iv));
    EXPECT_TRUE(key.empty() && iv.empty());

    EXPECT_EQ(PasswordDigest(""), "yjgny7ZvPKsd7Gm34+e3lS06fan9pR3L6bpjiQmLygp=");
    // The password is UTF-8, with C3 A4 as one letter. The escape \xA4 ends there because the
    // following 's' is not a hex digit.
    EXPECT_EQ(PasswordDigest("p\xC3\xA4sswort"), "Ipkn5kgF3px4bhmmpsMtJvc9Xu4hdhgdG52UD0ov4So=");
    EXPECT_EQ(PasswordDigest("x").size(), kPasswordDigestChars);
}

// Registered three times: without the setting, with a valid one and with
// one of 23 characters (which must fall back to the built-in text).
TEST(SessionCodec, IngredientFollowsAValidSettingOnly)
{
    const std::string& ingredient = SessionKeyIngredient();
    ASSERT_EQ(ingredient.size(), kIngredientChars);
    // Printable ASCII without the blank. Where char is signed, a byte from 0x80 up is negative and
    // fails the first comparison; where it is unsigned, it fails the second.
    for (char c : ingredient)
        EXPECT_TRUE(c > 0x20 && c < 0x7F);
    EXPECT_EQ(SessionKeyIngredientBase64().size(), kIngredientBase64Chars);
    const char* setting = std::getenv(kIngredientSetting);
    // The length alone decides here which text is expected, so a setting used for this test must
    // also consist of characters that the loop above accepts.
    if (setting && std::strlen(setting) == kIngredientChars) {
        EXPECT_EQ(ingredient, setting);
    } else if (setting) {
        EXPECT_NE(ingredient, setting);
    }
}

// Each side combines its own private key, looked up by id, with the other's public key, and both
// must reach the same secret. Eight rounds with new ids cover different random pairs.
TEST(SessionCodec, BothSidesAgreeOnKeyAndIvOverManyKeyPairs)
{
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const std::string clientId = "client" + std::to_string(i);
        const std::string serviceId = "service" + std::to_string(i);
        const std::string clientKey = PublicKeyB64(clientId);
        const std::string serviceKey = PublicKeyB64(serviceId);
        CAES client, service;
        ASSERT_TRUE(AgreeSessionKey(client, clientId, serviceKey));
        ASSERT_TRUE(AgreeSessionKey(service, serviceId, clientKey));
        EXPECT_EQ(client.GetAesKey(), service.GetAesKey());
        EXPECT_EQ(client.GetAesVector(), service.GetAesVector());
        EXPECT_EQ(client.GetAesKey().size(), kAesKeyBytes);
        // Equal halves would mean that one derived value had been used for both the key and the
        // vector.
        EXPECT_NE(client.GetAesKey(), client.GetAesVector());

        std::string sInfo, name, digest, sessionID;
        std::time_t t = 0;
        // The client seals and the service opens, so this passes only if the two separately agreed
        // ciphers really work together.
        ASSERT_TRUE(MakeSInfo(sInfo, client, "admin", PasswordDigest("pw"), "ABCDEF0123", kNow));
        ASSERT_TRUE(OpenSInfo(sInfo, service, name, digest, sessionID, t));
        EXPECT_EQ(name, "admin");
        EXPECT_EQ(digest, PasswordDigest("pw"));
        EXPECT_EQ(sessionID, "ABCDEF0123");
        EXPECT_EQ(t, kNow);
        Ecdh().FreeResource(clientId);
        Ecdh().FreeResource(serviceId);
    }
}

TEST(SessionCodec, MalformedPeerKeyLeavesTheCipherWithoutKey)
{
    const std::string good = PublicKeyB64("peer");
    std::string notOnCurve;
    ASSERT_TRUE(Base::Encrypt::Base64Decode(notOnCurve, good));
    // Flipping one bit keeps the length, so the text is still valid Base64 of the right size and
    // only a check of the point itself can refuse it.
    notOnCurve[40] ^= 0x01; // Y no longer matches X
    const struct {
        const char* name;
        std::string key;
        std::string keyId;
    } rows[] = {
        {"empty", "", "own"},
        {"not Base64", "!!!!", "own"},
        {"too short", good.substr(0, 40), "own"},
        {"not on the curve", Base::Encrypt::Base64EncodeEx(notOnCurve), "own"},
        {"no own key pair", good, "never-made"},
    };
    // This pair has to exist, so that the first four rows fail because of the peer's key and not
    // for want of an own one. The last row uses an id for which no pair was made.
    Ecdh().GeneratePublicKey("own");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CAES aes;
        Key(aes, 'k'); // an earlier session's key must not survive
        EXPECT_FALSE(AgreeSessionKey(aes, row.keyId, row.key));
        EXPECT_TRUE(aes.GetAesKey().empty());
        EXPECT_TRUE(aes.GetAesVector().empty());
        std::string out;
        // A cipher without key must make sealing fail as well, so a caller that ignores the failed
        // agreement still gets no text to send.
        EXPECT_FALSE(MakeSInfo(out, aes, "admin", "d", "s", kNow));
        EXPECT_TRUE(out.empty());
    }
    Ecdh().FreeResource("own");
    Ecdh().FreeResource("peer");
}

TEST(SessionCodec, SidRoundTripsAndChangesWithTheSecond)
{
    CAES aes;
    Key(aes, 'a');
    std::string sid, later, sessionID, sealed, token;
    std::time_t t = 0;
    // The token contains '+', '/' and '=', the Base64 characters that are not letters or digits,
    // and must come back unchanged.
    ASSERT_TRUE(MakeSID(sid, aes, "0123456789ABCDEF0123456789ABCDEF", "tok+/=", kNow));
    // The time is sealed together with the token, so the same id and token one second later give a
    // different text.
    ASSERT_TRUE(MakeSID(later, aes, "0123456789ABCDEF0123456789ABCDEF", "tok+/=", kNow + 1));
    EXPECT_NE(sid, later);
    // The id stands in clear before the comma, so a receiver can read it first and use it to
    // choose the cipher for the sealed rest.
    ASSERT_TRUE(SplitSID(sid, sessionID, sealed));
    EXPECT_EQ(sessionID, "0123456789ABCDEF0123456789ABCDEF");
    ASSERT_TRUE(OpenSID(sealed, aes, token, t));
    EXPECT_EQ(token, "tok+/=");
    EXPECT_EQ(t, kNow);

    CAES other;
    Key(other, 'b');
    EXPECT_FALSE(OpenSID(sealed, other, token, t));
    // token held "tok+/=" from the successful open, so an empty value shows that the failed one
    // cleared it.
    EXPECT_TRUE(token.empty());
    EXPECT_FALSE(OpenSID(sealed.substr(0, sealed.size() - 4), aes, token, t));

    // Both sides of the comma must be present and not empty.
    const char* badSids[] = {"", "noComma", ",rest", "id,"};
    for (const char* bad : badSids)
        EXPECT_FALSE(SplitSID(bad, sessionID, sealed)) << bad;
    EXPECT_FALSE(MakeSID(sid, aes, "", "tok", kNow));
    EXPECT_FALSE(MakeSID(sid, aes, "id,x", "tok", kNow)); // could not be split again
    EXPECT_FALSE(MakeSID(sid, aes, "id", "", kNow));
    // sid held a valid text before the three refused calls, so none of them may leave the old
    // value standing.
    EXPECT_TRUE(sid.empty());
}

TEST(SessionCodec, SInfoSplitsFromTheRightAndRefusesCommaNames)
{
    CAES aes;
    Key(aes, 'c');
    std::string sInfo, name, digest, sessionID;
    std::time_t t = 0;
    EXPECT_FALSE(MakeSInfo(sInfo, aes, "a,b", "d", "s", kNow));
    EXPECT_TRUE(sInfo.empty());

    // A peer that still sends a name with a comma: the three fields on the
    // right are taken, the rest is the name.
    std::string sealed;
    // Encrypted by hand, because MakeSInfo refuses such a name. Read from the right, the last
    // comma cuts off the time, the next "sess" and the next "dig", which leaves "a,b". Encrypt
    // returns 0 on success.
    ASSERT_EQ(aes.Encrypt("a,b,dig,sess,2023-11-14T22:13:20Z", sealed), 0);
    ASSERT_TRUE(OpenSInfo(sealed, aes, name, digest, sessionID, t));
    EXPECT_EQ(name, "a,b");
    EXPECT_EQ(digest, "dig");
    EXPECT_EQ(sessionID, "sess");

    // The first row has two commas where three are needed. The row with 31 February is well
    // formed, but a conversion that normalises dates would quietly make it 3 March, so the day has
    // to be checked.
    const char* badPlain[] = {
        "dig,sess,2023-11-14T22:13:20Z",          // no name
        "n,,sess,2023-11-14T22:13:20Z",           // empty digest
        "n,dig,sess,2023-11-14 22:13:20",         // not the UTC form
        "n,dig,sess,2023-02-31T10:00:00Z",        // no such day
        "n,dig,sess,",                            // no time
    };
    for (const char* plain : badPlain) {
        SCOPED_TRACE(plain);
        ASSERT_EQ(aes.Encrypt(plain, sealed), 0);
        EXPECT_FALSE(OpenSInfo(sealed, aes, name, digest, sessionID, t));
        EXPECT_TRUE(name.empty() && digest.empty() && sessionID.empty());
    }
}

TEST(SessionCodec, STokenIsCheckedAgainstItsHash)
{
    CAES aes;
    Key(aes, 'd');
    std::string sToken, token;
    ASSERT_TRUE(MakeSToken(sToken, aes, "token"));
    // The part after the comma is the hash of the plain token, so it does not vary with the
    // cipher's key.
    EXPECT_EQ(sToken.substr(sToken.find(',') + 1), "PEaenWxYddN6Q/NT1PiOYfz4EsZu7jRXRlpAsNpBU+A=");
    ASSERT_TRUE(OpenSToken(sToken, aes, token));
    EXPECT_EQ(token, "token");

    std::string otherToken;
    ASSERT_TRUE(MakeSToken(otherToken, aes, "other"));
    const std::string cipher = sToken.substr(0, sToken.find(','));
    const std::string hash = sToken.substr(sToken.find(',') + 1);
    // The first two rows join halves that are valid on their own. Their cipher text decrypts
    // properly, and only the comparison with the hash can refuse them.
    const std::string tampered[] = {
        cipher + "," + otherToken.substr(otherToken.find(',') + 1), // hash of another token
        otherToken.substr(0, otherToken.find(',')) + "," + hash,    // cipher of another token
        cipher,                                                     // no hash
        cipher + ",",
        "," + hash,
        "garbage," + hash,
    };
    for (const auto& t : tampered) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(OpenSToken(t, aes, token));
        EXPECT_TRUE(token.empty());
    }
}

TEST(SessionCodec, TimeWindowAndFreshValues)
{
    // The window is closed at both ends and reaches equally far into past and future, so exactly
    // kTimeWindowSeconds passes and one second more does not.
    EXPECT_TRUE(WithinTimeWindow(kNow + kTimeWindowSeconds, kNow));
    EXPECT_TRUE(WithinTimeWindow(kNow - kTimeWindowSeconds, kNow));
    EXPECT_FALSE(WithinTimeWindow(kNow + kTimeWindowSeconds + 1, kNow));
    EXPECT_FALSE(WithinTimeWindow(kNow - kTimeWindowSeconds - 1, kNow));

    const std::string id = NewSessionId();
    // An id is written in upper-case hex, two characters for a byte, hence twice kSessionIdBytes.
    // It contains no comma, which MakeSID would refuse.
    EXPECT_EQ(id.size(), 2 * kSessionIdBytes);
    EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_NE(id, NewSessionId());
    std::string raw;
    ASSERT_TRUE(Base::Encrypt::Base64Decode(raw, NewPlainToken()));
    EXPECT_EQ(raw.size(), kPlainTokenBytes);
}
