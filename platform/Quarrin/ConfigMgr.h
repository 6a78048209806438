#pragma once

// The client-logic library's copy of the client's interface settings: the
// language and the skin it draws its own texts and pictures with. Reached as
// Base::CSingleton<quarrin::CConfigMgr>::Instance().

#include <cstdint>
#include <mutex>
#include <string>

namespace quarrin {

struct ConfigParams {
    std::uint32_t languageId = 0;
    std::string skinName = "BlackRedSkin";
};

class CConfigMgr final {
public:
    // Takes the settings over; a later call replaces them.
    void init(const ConfigParams& params);

    bool isInitialized() const;
    ConfigParams params() const;
    std::uint32_t languageId() const;
    std::string skinName() const;

private:
    mutable std::mutex m_mutex; // guards both members below
    bool m_initialized = false;
    ConfigParams m_params;
};

} // namespace quarrin
