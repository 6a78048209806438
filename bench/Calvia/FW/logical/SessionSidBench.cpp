// The SID of one request (CSessionManager::makeSID) against the bare OpenSSL
// calls it makes: one AES-128-CBC decryption of the token, one SHA-256 of the
// plain token and one AES-128-CBC encryption of the SID text, with the
// Base64 steps of the text forms.

#include <string>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include "Common/Protocol/Contract/SessionCodec.h"
#include "platform/Base/Encrypt.h"
#include "src/Calvia/FW/logical/ServerTime.h"
#include "src/Calvia/FW/logical/SessionKeyManager.h"
#include "src/Calvia/FW/logical/SessionManager.h"

namespace {

// Prepares one session for both benchmarks: a key agreement, a token sealed with that key, and the
// session manager started on it. Both sides then work with the same key and token.
struct Session {
    std::string sToken;
    std::string plainToken;
    std::string key;
    std::string iv;
    Session()
    {
        auto* keys = CSessionKeyManager::getInstance();
        keys->computeSessionKey(keys->generateLocalPublicKey()); // agreement with itself
        auto aes = keys->getAES();
        // Key and vector are copied out so that the bare calls can use them directly. cbc reads 16
        // bytes from each without checking their length.
        key = aes->GetAesKey();
        iv = aes->GetAesVector();
        plainToken = protocol::contract::NewPlainToken();
        protocol::contract::MakeSToken(sToken, *aes, plainToken);
        // The server time is set before the session starts, as the SID text contains a time.
        CServerTime::getInstance()->setServerTime(1760000000);
        auto* session = clientframework::CSessionManager::getInstance();
        // The long keep-alive period has to be set before start(); it is meant to keep keep-alive
        // work out of the timed loops.
        session->setKeepAlivePeriodForTesting(3600 * 1000);
        session->start(sToken, 0);
    }
    ~Session() { clientframework::CSessionManager::getInstance()->stop(); }
};

Session& session()
{
    static Session s;
    return s;
}

std::string base64(const unsigned char* data, int len)
{
    // Each group of 3 bytes, the last one rounded up, becomes 4 characters: a 32-byte digest gives
    // 11 groups and 44 characters. The zero that EVP_EncodeBlock adds lands on the string's own
    // terminator.
    std::string out(4 * ((len + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]), data, len);
    out.resize(n);
    return out;
}

std::string unbase64(const std::string& text)
{
    std::string out(3 * text.size() / 4 + 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(&out[0]),
        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    // A negative result means the text is not valid Base64, and the caller gets an empty string.
    if (n < 0) {
        return std::string();
    }
    std::size_t pad = 0;
    // EVP_DecodeBlock counts padding as decoded zero bytes, so one byte is dropped for each '=' at
    // the end: 44 characters with one '=' decode to 33 bytes, of which 32 are real.
    while (pad < text.size() && text[text.size() - 1 - pad] == '=') {
        ++pad;
    }
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

std::string cbc(bool encrypt, const std::string& in, const std::string& key, const std::string& iv)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
        reinterpret_cast<const unsigned char*>(iv.data()), encrypt ? 1 : 0);
    // Encryption pads to the next full block and adds a whole block when the input already fits:
    // 47 bytes become 48, but 48 become 64. Sixteen extra bytes cover both cases.
    std::string out(in.size() + 16, '\0');
    int n = 0;
    int tail = 0;
    EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(&out[0]), &n,
        reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
    // The last block is written behind the n bytes already produced, and the final length is the
    // sum of both parts. On decryption this step removes the padding.
    EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(&out[0]) + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<std::size_t>(n + tail));
    return out;
}

void BM_MakeSID(benchmark::State& state)
{
    // Starts the shared session before the loop, so the key agreement is not timed.
    session();
    for (auto _ : state) {
        benchmark::DoNotOptimize(clientframework::CSessionManager::getInstance()->makeSID());
    }
}
BENCHMARK(BM_MakeSID);

void BM_BareOpenSSL(benchmark::State& state)
{
    Session& s = session();
    // The token is the sealed text, a comma and the hash. Base64 contains no comma, so the first
    // one is the separator.
    const std::string sealed = s.sToken.substr(0, s.sToken.find(','));
    const std::string hash = s.sToken.substr(s.sToken.find(',') + 1);
    // Taken once outside the loop, so fetching and formatting the time is not part of the bare
    // cost.
    const std::string timeText = CServerTime::getInstance()->getUTCTimeString();
    for (auto _ : state) {
        const std::string plain = cbc(false, unbase64(sealed), s.key, s.iv);
        unsigned char digest[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), digest);
        // The Base64 text of the digest is compared with the second half of the token, so a wrong
        // decryption ends the run instead of being timed.
        if (base64(digest, sizeof digest) != hash) {
            state.SkipWithError("hash");
            break;
        }
        const std::string sid = cbc(true, plain + "," + timeText, s.key, s.iv);
        benchmark::DoNotOptimize(base64(reinterpret_cast<const unsigned char*>(sid.data()), static_cast<int>(sid.size())));
    }
}
BENCHMARK(BM_BareOpenSSL);

} // namespace

BENCHMARK_MAIN();
