#pragma once

// The process-wide pair of the client's configuration objects: the system
// options and the user configuration. Reached through
// CClientConfigMgr::Instance(); pages and libraries keep the pointers
// without owning them.

namespace clientframework {
class CSystemConfig;
class CUserConfig;
} // namespace clientframework

class CLocalConfigHolder final {
public:
    // Creates the system options, then the user configuration, and hands the
    // latter to the permission manager when one exists.
    CLocalConfigHolder();
    // Deletes the system options, then the user configuration.
    ~CLocalConfigHolder();
    CLocalConfigHolder(const CLocalConfigHolder&) = delete;
    CLocalConfigHolder& operator=(const CLocalConfigHolder&) = delete;

    clientframework::CSystemConfig* getSystemConfig() const { return m_systemConfig; }
    clientframework::CUserConfig* getUserConfig() const { return m_userConfig; }
    // Reads the System row and the service options again.
    void reloadSystemConfig();
    // The user configuration's shut-down at the client's clean-up.
    void shutdown();
    // Puts other system options in place (null: none) and hands the ones
    // held so far to the caller, so a test can run without options.
    clientframework::CSystemConfig* swapSystemConfigForTesting(clientframework::CSystemConfig* config)
    {
        clientframework::CSystemConfig* held = m_systemConfig;
        m_systemConfig = config;
        return held;
    }

private:
    clientframework::CSystemConfig* m_systemConfig = nullptr;
    clientframework::CUserConfig* m_userConfig = nullptr;
};
