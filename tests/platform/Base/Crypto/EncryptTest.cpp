/*
 * Checks hashing, Base64 and AES against published vectors first, and then against the rules for
 * bad input. Binary values are written as hex text and converted by two local helpers. The cipher
 * object needs a key and vector before it encrypts, and its output is Base64 text, so the tests
 * decode that text before they compare raw blocks. The last test works on AES parameters held
 * outside any object, which is why it sets them to empty at its start and end.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/Base/Encrypt.h"
#include "platform/Base/Error.h"

using namespace Base::Encrypt;

namespace {

// Turns two digits at a time into one byte, so "7649" gives 0x76 0x49. The bound i + 1 < size
// drops an odd last digit, and std::stoi throws if a pair does not begin with a hex digit.
std::string Hex(const std::string& hex)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return out;
}

std::string ToHex(const unsigned char* p, std::size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        // The high half of the byte comes first: 0xba gives 'b' and then 'a'. The unsigned type
        // keeps the shift from producing a negative index.
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

} // namespace

TEST(BaseEncryptKnownAnswers, Sha256Rounds)
{
    struct Case {
        std::string in;
        int rounds;
        const char* digest;
    };
    const Case cases[] = {
        {"", 1, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", 1, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1,
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        // Two rounds: the digest of the first digest.
        {"abc", 2, "4f8b42c22dd3729b519ba6f68d2da7cc5b2d606d05daed5ad5128cc03e6c6358"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in + " x" + std::to_string(c.rounds));
        unsigned char out[32] = {};
        ASSERT_TRUE(Sha256(out, 32, c.in, c.rounds));
        EXPECT_EQ(ToHex(out, 32), c.digest);
    }
    // A shorter buffer receives the leading bytes of the digest, so 8 bytes match the first 16 hex
    // digits of the "abc" vector.
    unsigned char shortOut[8] = {};
    ASSERT_TRUE(Sha256(shortOut, sizeof shortOut, "abc", 1));
    EXPECT_EQ(ToHex(shortOut, 8), "ba7816bf8f01cfea");
    unsigned char out[32];
    EXPECT_FALSE(Sha256(out, 32, "abc", 0));
    EXPECT_EQ(Sha256AndBase64("abc", 1), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
    EXPECT_NE(Sha256AndBase64("abc", 100), Sha256AndBase64("abc", 10));
}

TEST(BaseEncryptKnownAnswers, Base64)
{
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\x10", 3), "AP8Q"},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.second);
        std::string encoded;
        EXPECT_TRUE(Base64Encode(encoded, v.first));
        EXPECT_EQ(encoded, v.second);
        EXPECT_EQ(Base64EncodeEx(v.first), v.second);
        // The old content shows that decoding replaces the target instead of appending to it, also
        // for the empty vector.
        std::string decoded = "junk";
        EXPECT_TRUE(Base64Decode(decoded, v.second));
        EXPECT_EQ(decoded, v.first);
    }
    std::string decoded;
    // A line end after the text is accepted, while the blank inside "Zm 9v" below is refused.
    EXPECT_TRUE(Base64Decode(decoded, "Zm9v\r\n"));
    EXPECT_EQ(decoded, "foo");
    // In order: a length that is no multiple of four, a character outside the alphabet, one
    // character that carries just 6 bits, padding in the middle, and a blank inside. The target
    // still holds "foo" before the first call, so the emptiness check shows that a failure clears
    // it.
    for (const char* bad : {"Zm9", "Zm9v!A==", "Z===", "Zg==Zg==", "Zm 9v"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Base64Decode(decoded, bad));
        EXPECT_TRUE(decoded.empty());
    }
}

TEST(BaseEncryptKnownAnswers, CbcVectorAndPadding)
{
    // NIST SP 800-38A, F.2.1/F.2.2 (CBC-AES128), followed by one PKCS#7 block.
    const std::string key = Hex("2b7e151628aed2a6abf7158809cf4f3c");
    const std::string iv = Hex("000102030405060708090a0b0c0d0e0f");
    const std::string plain = Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                  "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const std::string cipher = Hex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                                   "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7");
    CAES aes;
    ASSERT_TRUE(aes.SetAesKeyAndVector(key, iv));
    std::string text;
    ASSERT_EQ(aes.Encrypt(plain, text), 0);
    std::string raw;
    ASSERT_TRUE(Base64Decode(raw, text));
    // The 64 bytes of plain text already fill four blocks, so the padding adds a whole fifth one:
    // 64 + 16 = 80. The published vector covers the first 64.
    ASSERT_EQ(raw.size(), 80u);
    EXPECT_EQ(raw.substr(0, 64), cipher);
    std::string back;
    ASSERT_EQ(aes.Decrypt(text, back), 0);
    EXPECT_EQ(back, plain);

    // A short text still fills one whole block.
    ASSERT_EQ(aes.Encrypt("x", text), 0);
    ASSERT_TRUE(Base64Decode(raw, text));
    EXPECT_EQ(raw.size(), 16u);
}

TEST(BaseEncryptKnownAnswers, EcbBlockKeySetting)
{
    // FIPS-197 appendix C.1, with the block key given by its setting.
    setenv("ATELON_BLOCK_KEY", "000102030405060708090a0b0c0d0e0f", 1);
    const std::string block = Hex("69c4e0d86a7b0430d8cdb78070b4c55a");
    EXPECT_EQ(ecbDecrypt(reinterpret_cast<const unsigned char*>(block.data()), block.size()),
              Hex("00112233445566778899aabbccddeeff"));
    // The same block must now decrypt to something else, so a key remembered from the first call
    // would fail here.
    unsetenv("ATELON_BLOCK_KEY");
    EXPECT_NE(ecbDecrypt(reinterpret_cast<const unsigned char*>(block.data()), block.size()),
              Hex("00112233445566778899aabbccddeeff"));
    // Neither 15 bytes, which is less than a block, nor a null pointer gives any output.
    EXPECT_EQ(ecbDecrypt(reinterpret_cast<const unsigned char*>(block.data()), 15), "");
    EXPECT_EQ(ecbDecrypt(nullptr, 16), "");
}

TEST(BaseEncryptCipher, KeyRules)
{
    CAES aes;
    std::string out = "x";
    EXPECT_NE(aes.Encrypt("text", out), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(aes.SetAesKeyAndVector("short", std::string(16, 'i')));
    EXPECT_TRUE(aes.GetAesKey().empty());
    // The literal spells 15 characters; the explicit length of 16 takes in its terminating zero as
    // well. Zero bytes in the key must survive the way into the cipher and back out.
    const std::string key("k\0y-with-zeros\0", 16);
    ASSERT_TRUE(aes.SetAesKeyAndVector(key, std::string(16, '\0')));
    EXPECT_EQ(aes.GetAesKey(), key);
    EXPECT_EQ(aes.GetAesVector(), std::string(16, '\0'));

    std::string cipher;
    ASSERT_EQ(aes.Encrypt("hello", cipher), 0);
    CAES other;
    ASSERT_TRUE(other.SetAesKeyAndVector(std::string(16, 'o'), std::string(16, '\0')));
    std::string plain;
    // A wrong key shows up as broken padding after decryption. Random keys would slip through now
    // and then, but both keys and the text are fixed here, so the outcome is the same on each run.
    EXPECT_NE(other.Decrypt(cipher, plain), 0) << plain;
    EXPECT_NE(aes.Decrypt("not base64!", plain), 0);
    // This is valid Base64, but the 15 bytes inside are not a whole number of blocks.
    EXPECT_NE(aes.Decrypt(Base64EncodeEx(std::string(15, 'a')), plain), 0);
}

TEST(BaseEncryptParams, ScopedParamsAndLibraryCipher)
{
    // Clearing the error first ensures that the code read below comes from the failing encode.
    Base::Error::ClearLastError();
    SetAESParams(AESParams());
    std::string out;
    EXPECT_FALSE(Base64AndAESEncode(out, "name"));
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(17, 1));

    const AESParams outer{"0123456789ABCDEF", "FEDCBA9876543210"};
    // Setting returns the parameters that were in force before, here the empty ones from above.
    EXPECT_EQ(SetAESParams(outer), AESParams());
    std::string outerCipher;
    ASSERT_TRUE(Base64AndAESEncode(outerCipher, "name"));
    {
        // Replaces the outer parameters until the end of this block, after which the outer ones
        // must be back and still decode the earlier cipher text.
        CAESParamsSetRAII scoped(AESParams{"aaaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbbb"});
        EXPECT_EQ(GetAESParams().key, "aaaaaaaaaaaaaaaa");
        std::string inner;
        ASSERT_TRUE(Base64AndAESEncode(inner, "name"));
        EXPECT_NE(inner, outerCipher);
        std::string plain;
        EXPECT_TRUE(AESBase64Decode(plain, inner));
        EXPECT_EQ(plain, "name");
    }
    EXPECT_EQ(GetAESParams(), outer);
    std::string plain;
    ASSERT_TRUE(AESBase64Decode(plain, outerCipher));
    EXPECT_EQ(plain, "name");
    // A stored text in plain form does not decode.
    EXPECT_FALSE(AESBase64Decode(plain, "plainName"));

    // The wrong lengths come to light in the encode, with code 2 where empty parameters gave code
    // 1.
    SetAESParams(AESParams{"too short", "x"});
    EXPECT_FALSE(Base64AndAESEncode(out, "name"));
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(17, 2));
    SetAESParams(AESParams());
}
