/*
 * Holds one set of encryption values behind a mutex, written together and read one at a time. Init
 * replaces the whole set under a single lock, so no getter sees a half-written value. Two getter
 * calls with an Init between them can still return values from different sets.
 */
#include "platform/Sorwen/DataEncryptionMgr.h"

namespace Sorwen {

void CDataEncryptionMgr::Init(const Base::Encrypt::AESParams& params, const std::string& staticKey, bool changed,
                              const Base::Encrypt::AESParams& oldParams, const std::string& oldStaticKey,
                              const Base::Encrypt::AESParams& previousParams)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Before the first Init the getters return default values; this flag tells the two cases
    // apart. A repeated Init overwrites everything, the old and previous values included.
    m_initialized = true;
    m_params = params;
    m_staticKey = staticKey;
    m_changed = changed;
    m_oldParams = oldParams;
    m_oldStaticKey = oldStaticKey;
    m_previousParams = previousParams;
}

bool CDataEncryptionMgr::IsInitialized() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_initialized;
}

Base::Encrypt::AESParams CDataEncryptionMgr::GetAESParams() const
{
    // The returned copy is made before the lock is released.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_params;
}

std::string CDataEncryptionMgr::GetStaticKey() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_staticKey;
}

bool CDataEncryptionMgr::IsChanged() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_changed;
}

Base::Encrypt::AESParams CDataEncryptionMgr::GetOldAESParams() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_oldParams;
}

std::string CDataEncryptionMgr::GetOldStaticKey() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_oldStaticKey;
}

Base::Encrypt::AESParams CDataEncryptionMgr::GetPreviousAESParams() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_previousParams;
}

void setStoragePointerSorwen(el::base::type::StoragePointer storage)
{
    el::Helpers::setStorage(storage);
}

} // namespace Sorwen
