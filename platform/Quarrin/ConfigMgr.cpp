/*
 * Keeps one set of settings under a mutex; the getters return copies, so no caller holds a
 * reference into data that init may be replacing.
 */
#include "platform/Quarrin/ConfigMgr.h"

namespace quarrin {

void CConfigMgr::init(const ConfigParams& params)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_params = params;
    // Before this the getters answer the ConfigParams defaults.
    m_initialized = true;
}

bool CConfigMgr::isInitialized() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_initialized;
}

ConfigParams CConfigMgr::params() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_params;
}

std::uint32_t CConfigMgr::languageId() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_params.languageId;
}

std::string CConfigMgr::skinName() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_params.skinName;
}

} // namespace quarrin
