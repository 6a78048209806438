/*
 * Holds the client's session key and runs the key agreement that fills it. The local public key is
 * generated first, then the server's key is combined with it under the same key id, after which
 * the AES object becomes available to callers.
 */
#include "src/Calvia/FW/logical/SessionKeyManager.h"

#include <mutex>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/SessionCodec.h"
#include "platform/Base/ECDH.h"
#include "platform/Base/Encrypt.h"
#include "platform/Base/Singleton.h"

std::string makeSessionKeyIngredient()
{
    return protocol::contract::SessionKeyIngredientBase64();
}

CSessionKeyManager* CSessionKeyManager::getInstance()
{
    static std::unique_ptr<CSessionKeyManager> instance;
    static std::once_flag once;
    std::call_once(once, [] { instance.reset(new CSessionKeyManager()); });
    return instance.get();
}

// The AES object exists from the start, so m_aes is never null and getAES can query it directly.
CSessionKeyManager::CSessionKeyManager()
    : m_aes(std::make_shared<Base::Encrypt::CAES>()), m_keyId(protocol::contract::kClientKeyId)
{
}

std::string CSessionKeyManager::generateLocalPublicKey()
{
    const std::string point = Base::CSingleton<Base::ECDH>::Instance().GeneratePublicKey(m_keyId);
    if (point.empty()) {
        return std::string();
    }
    return Base::Encrypt::Base64EncodeEx(point);
}

void CSessionKeyManager::computeSessionKey(const std::string& serverPublicKey)
{
    // Works on the shared object itself, so holders of an earlier getAES result see the change
    // too. No result is returned; getAES shows whether a key is present.
    protocol::contract::AgreeSessionKey(*m_aes, m_keyId, serverPublicKey);
}

std::shared_ptr<Base::Encrypt::CAES> CSessionKeyManager::getAES() const
{
    // Both key and vector are required; with just one of them callers get null, as if no key had
    // been agreed.
    if (m_aes->GetAesKey().empty() || m_aes->GetAesVector().empty()) {
        return nullptr;
    }
    return m_aes;
}

void CSessionKeyManager::freeResource()
{
    // Releases only the ECDH side under this key id. The agreed AES key stays in m_aes and remains
    // usable.
    Base::CSingleton<Base::ECDH>::Instance().FreeResource(m_keyId);
}
