#pragma once

#include <map>
#include <shared_mutex>
#include <string>

#include "platform/Base/Singleton.h"

namespace comm_method {

// One process-wide table from source text to translated text, filled from
// Qt translation-source files (".ts") and read from any thread.
//
// Each message pairs its own <source> with its own <translation>, so a
// message without a translation shifts nothing. A translation that is empty
// (unfinished, or held only in plural forms) is not stored: such a source
// translates to itself.
class CTSLoadManager {
public:
    static CTSLoadManager& Instance() { return Base::CSingleton<CTSLoadManager>::Instance(); }
    ~CTSLoadManager();
    CTSLoadManager(const CTSLoadManager&) = delete;
    CTSLoadManager& operator=(const CTSLoadManager&) = delete;

    // Empties the table and starts answering lookups from it; nothing when
    // already initialised.
    void init();
    // Empties the table and stops answering from it; nothing when not
    // initialised.
    void unInit();
    // Adds the messages of one file (local 8-bit path); a later file replaces
    // the entries of an earlier one. An unreadable file logs
    // "Faild to load translate file [<path>]." and changes nothing.
    void loadTranslate(const std::string& path);
    void reloadTranslate(const std::string& path);
    // The translation of `source`, or `source` itself when there is none or
    // the object is not initialised.
    std::string translate(const std::string& source) const;

    // The number of messages held.
    std::size_t sizeForTesting() const
    {
        std::shared_lock<std::shared_mutex> lock(m_lock);
        return m_table.size();
    }

private:
    friend class Base::CSingleton<CTSLoadManager>;
    CTSLoadManager() = default;

    // Exclusive for changes of the table and the state, shared for lookups.
    mutable std::shared_mutex m_lock;
    bool m_initialised = false;
    std::map<std::string, std::string> m_table;
};

} // namespace comm_method
