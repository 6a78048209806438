/*
 * Creates P-256 key pairs under caller-chosen ids and derives shared secrets from them through
 * OpenSSL. The map holds raw EVP_PKEY pointers and owns them: GeneratePublicKey puts them in,
 * FreeResource and the destructor free them. ComputeSharedKey never creates a pair, so
 * GeneratePublicKey must have run for the same id first. Failures return an empty string and set
 * the thread's last error to module 17, code 5.
 */
#include "platform/Base/ECDH.h"

#include <memory>
#include <vector>

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include "platform/Base/Error.h"

namespace Base {
namespace {

constexpr int kModuleAES = 17;
constexpr int kKeyAgreementFailure = 5;
const char kCurve[] = "prime256v1";

struct PkeyDeleter {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct PkeyCtxDeleter {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
struct ParamBldDeleter {
    void operator()(OSSL_PARAM_BLD* b) const { OSSL_PARAM_BLD_free(b); }
};
struct ParamDeleter {
    void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyDeleter>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxDeleter>;

std::string PublicPoint(EVP_PKEY* key)
{
    // Uncompressed form, as the service expects it.
    EVP_PKEY_set_utf8_string_param(key, OSSL_PKEY_PARAM_EC_POINT_CONVERSION_FORMAT, "uncompressed");
    std::size_t len = 0;
    // The null buffer makes this call report only the length; the second call below then fills a
    // string of that size.
    if (EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, nullptr, 0, &len) != 1 || len == 0) {
        return {};
    }
    std::string out(len, '\0');
    if (EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, reinterpret_cast<unsigned char*>(&out[0]),
                                        len, &len) != 1) {
        return {};
    }
    out.resize(len);
    return out;
}

// Builds a public-only key from an encoded point. Every failure gives null, so the caller needs a
// single test.
Pkey PeerKey(const std::string& point)
{
    if (point.empty()) {
        return nullptr;
    }
    std::unique_ptr<OSSL_PARAM_BLD, ParamBldDeleter> bld(OSSL_PARAM_BLD_new());
    if (!bld ||
        OSSL_PARAM_BLD_push_utf8_string(bld.get(), OSSL_PKEY_PARAM_GROUP_NAME, kCurve, 0) != 1 ||
        OSSL_PARAM_BLD_push_octet_string(bld.get(), OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size()) != 1) {
        return nullptr;
    }
    // The builder keeps only pointers to the curve name and the point bytes until this call copies
    // them, so both must stay alive up to here.
    std::unique_ptr<OSSL_PARAM, ParamDeleter> params(OSSL_PARAM_BLD_to_param(bld.get()));
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    EVP_PKEY* key = nullptr;
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 ||
        EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1) {
        return nullptr;
    }
    // Owned from here on, so the failed check below also frees the key.
    Pkey peer(key);
    // The point must lie on the curve; a foreign point would leak key bits.
    PkeyCtx check(EVP_PKEY_CTX_new_from_pkey(nullptr, peer.get(), nullptr));
    if (!check || EVP_PKEY_public_check(check.get()) != 1) {
        return nullptr;
    }
    return peer;
}

} // namespace

// Takes no lock, so no other call may still be running on the object.
ECDH::~ECDH()
{
    for (auto& entry : m_keys) {
        EVP_PKEY_free(entry.second);
    }
}

std::string ECDH::GeneratePublicKey(const std::string& keyId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_keys.find(keyId);
    // An existing pair is reused: repeated calls with one id give the same public key until
    // FreeResource.
    if (it == m_keys.end()) {
        EVP_PKEY* key = EVP_EC_gen(kCurve);
        if (!key) {
            Error::SetLastError(kModuleAES, kKeyAgreementFailure);
            return {};
        }
        // The map now owns the raw pointer.
        it = m_keys.emplace(keyId, key).first;
    }
    std::string point = PublicPoint(it->second);
    if (point.empty()) {
        Error::SetLastError(kModuleAES, kKeyAgreementFailure);
    }
    return point;
}

std::string ECDH::ComputeSharedKey(const std::string& keyId, const std::string& peerPublicKey)
{
    // Parsed and checked before the lock is taken, so a slow point check does not hold up other
    // threads.
    Pkey peer = PeerKey(peerPublicKey);
    // Held until the secret is derived, because FreeResource could otherwise free the key while it
    // is in use.
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_keys.find(keyId);
    if (it == m_keys.end() || !peer) {
        Error::SetLastError(kModuleAES, kKeyAgreementFailure);
        return {};
    }
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, it->second, nullptr));
    std::size_t len = 0;
    if (!ctx || EVP_PKEY_derive_init(ctx.get()) != 1 || EVP_PKEY_derive_set_peer(ctx.get(), peer.get()) != 1 ||
        EVP_PKEY_derive(ctx.get(), nullptr, &len) != 1) {
        Error::SetLastError(kModuleAES, kKeyAgreementFailure);
        return {};
    }
    std::string secret(len, '\0');
    if (EVP_PKEY_derive(ctx.get(), reinterpret_cast<unsigned char*>(&secret[0]), &len) != 1) {
        Error::SetLastError(kModuleAES, kKeyAgreementFailure);
        return {};
    }
    secret.resize(len);
    return secret;
}

void ECDH::FreeResource(const std::string& keyId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_keys.find(keyId);
    if (it != m_keys.end()) {
        // Freed before the erase, which would drop only the pointer and not the key behind it.
        EVP_PKEY_free(it->second);
        m_keys.erase(it);
    }
}

} // namespace Base
