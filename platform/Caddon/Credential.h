#pragma once

// The stored credential of a user: PBKDF2-HMAC-SHA256 (OpenSSL) of the
// digest the client sends, with 16 random bytes of salt and an iteration
// count stored per row. The digest itself is never stored.

#include <functional>
#include <string>

namespace caddon {

struct Credential {
    std::string salt; // 16 raw bytes
    std::string hash; // 32 raw bytes
    int iterations = 0;
};

// The iteration count new credentials get: the service setting
// (ATELON_PBKDF2_ITERATIONS), default 200 000; tests set a small count.
int CredentialIterations();
void SetCredentialIterationsForTesting(int iterations);

bool MakeCredential(const std::string& digest, Credential& out);
// Constant-time comparison of PBKDF2(digest) with the stored hash.
bool VerifyCredential(const std::string& digest, const Credential& stored);
// The same work as one verification, for an unknown user (equal timing).
void DummyVerify();
// Runs before each verification's key stretching (tests hold log-ins there).
void SetStretchHookForTesting(std::function<void()> hook);

} // namespace caddon
