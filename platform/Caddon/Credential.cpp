/*
 * Turns a client's digest into a salted hash and checks later digests against it. MakeCredential
 * draws a salt, takes the current iteration count and returns both beside the hash;
 * VerifyCredential repeats the derivation with the stored salt and count, so rows made under an
 * older count still verify. Both go through Derive, which rejects counts out of range. Unless a
 * test sets the count, it is read from the environment on first use and then kept.
 */
#include "platform/Caddon/Credential.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace caddon {
namespace {

constexpr int kDefaultIterations = 200000;
constexpr int kSaltBytes = 16;
// VerifyCredential refuses a stored hash of another length, so changing this invalidates the rows
// already stored.
constexpr int kHashBytes = 32;
// Above this a stored count is taken for a damaged row, not for work to do.
constexpr int kMaxIterations = 100000000;
constexpr char kIterationsSetting[] = "ATELON_PBKDF2_ITERATIONS";

std::atomic<int> g_iterations{0}; // 0: not read yet

int FromSetting()
{
    const char* text = std::getenv(kIterationsSetting);
    if (!text || !*text) {
        return kDefaultIterations;
    }
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // Trailing characters ("500x"), 0 and counts above the maximum give the default. As 0 is never
    // returned, it can mark the unread state in g_iterations.
    if (*end != '\0' || v < 1 || v > kMaxIterations) {
        return kDefaultIterations;
    }
    return static_cast<int>(v);
}

bool Derive(const std::string& digest, const std::string& salt, int iterations, unsigned char* out)
{
    if (iterations < 1 || iterations > kMaxIterations) {
        return false;
    }
    return PKCS5_PBKDF2_HMAC(digest.data(), static_cast<int>(digest.size()),
                             reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                             iterations, EVP_sha256(), kHashBytes, out) == 1;
}

} // namespace

int CredentialIterations()
{
    int v = g_iterations.load();
    if (v == 0) {
        v = FromSetting();
        int expected = 0;
        // Of several first callers one sets the value; the reload gives the others that same
        // value, or a count a test set meanwhile.
        g_iterations.compare_exchange_strong(expected, v);
        v = g_iterations.load();
    }
    return v;
}

void SetCredentialIterationsForTesting(int iterations)
{
    // A count out of range, such as 0, gives the default and does not cause the setting to be read
    // again.
    g_iterations.store(iterations >= 1 && iterations <= kMaxIterations ? iterations : kDefaultIterations);
}

bool MakeCredential(const std::string& digest, Credential& out)
{
    unsigned char salt[kSaltBytes];
    if (RAND_bytes(salt, kSaltBytes) != 1) {
        return false;
    }
    Credential made;
    made.salt.assign(reinterpret_cast<const char*>(salt), kSaltBytes);
    made.iterations = CredentialIterations();
    unsigned char hash[kHashBytes];
    if (!Derive(digest, made.salt, made.iterations, hash)) {
        return false;
    }
    made.hash.assign(reinterpret_cast<const char*>(hash), kHashBytes);
    OPENSSL_cleanse(hash, sizeof hash);
    // `out` is written only here, so a failure leaves it as it was.
    out = std::move(made);
    return true;
}

namespace {
std::mutex g_stretchHookMutex; // guards g_stretchHook
std::function<void()> g_stretchHook;

void RunStretchHook()
{
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(g_stretchHookMutex);
        // Copied so that the hook runs without the mutex: one that blocks does not hold up
        // SetStretchHookForTesting.
        hook = g_stretchHook;
    }
    if (hook)
        hook();
}
} // namespace

void SetStretchHookForTesting(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(g_stretchHookMutex);
    g_stretchHook = std::move(hook);
}

bool VerifyCredential(const std::string& digest, const Credential& stored)
{
    RunStretchHook();
    unsigned char hash[kHashBytes];
    // The length test comes first because the comparison below reads kHashBytes bytes from the
    // stored hash.
    if (stored.hash.size() != static_cast<std::size_t>(kHashBytes) || !Derive(digest, stored.salt, stored.iterations, hash)) {
        return false;
    }
    const bool same = CRYPTO_memcmp(hash, stored.hash.data(), kHashBytes) == 0;
    OPENSSL_cleanse(hash, sizeof hash);
    return same;
}

void DummyVerify()
{
    RunStretchHook();
    static const std::string salt(kSaltBytes, '\x5a');
    unsigned char hash[kHashBytes];
    Derive(std::string(44, 'A'), salt, CredentialIterations(), hash);
}

} // namespace caddon
