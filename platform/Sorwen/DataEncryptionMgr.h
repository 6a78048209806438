#pragma once

#include <mutex>
#include <string>

#include <easylogging++.h>

#include "platform/Base/Encrypt.h"

namespace Sorwen {

// Keeps the data-encryption values that the start-up hands to the database
// library, for the library's own enciphered data. Reached as
// Base::CSingleton<Sorwen::CDataEncryptionMgr>::Instance(). The values are
// never logged.
class CDataEncryptionMgr {
public:
    // The current AES parameters and static key, whether they replace older
    // ones, the older parameters and key, and the parameters that were in
    // force in the base library before.
    void Init(const Base::Encrypt::AESParams& params, const std::string& staticKey, bool changed,
              const Base::Encrypt::AESParams& oldParams, const std::string& oldStaticKey,
              const Base::Encrypt::AESParams& previousParams);

    bool IsInitialized() const;
    Base::Encrypt::AESParams GetAESParams() const;
    std::string GetStaticKey() const;
    bool IsChanged() const;
    Base::Encrypt::AESParams GetOldAESParams() const;
    std::string GetOldStaticKey() const;
    Base::Encrypt::AESParams GetPreviousAESParams() const;

private:
    mutable std::mutex m_mutex; // guards every member below
    bool m_initialized = false;
    Base::Encrypt::AESParams m_params;
    std::string m_staticKey;
    bool m_changed = false;
    Base::Encrypt::AESParams m_oldParams;
    std::string m_oldStaticKey;
    Base::Encrypt::AESParams m_previousParams;
};

// Makes this library log into the program's logging storage.
void setStoragePointerSorwen(el::base::type::StoragePointer storage);

} // namespace Sorwen
