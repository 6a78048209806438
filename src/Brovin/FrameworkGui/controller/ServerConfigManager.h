#pragma once

#include "platform/Base/Singleton.h"

#include <cstdint>
#include <string>

namespace serverframework {

// The service's settings in "<component folder>/Setup.xml": language and the
// Http, Web and WebSocket ports. The file is checked (and restored from
// "<exe>/maintain/Setup.xml.benchmark") and read once, at first use.
class CServerConfigManager final : public Base::CSingleton<CServerConfigManager> {
public:
    std::uint16_t m_language = 0;
    std::uint16_t m_webSocketPort = 0;
    std::uint16_t m_httpPort = 0;
    std::uint16_t m_webPort = 0;

    // Each writes one port to the file; on success the member follows.
    bool setHttpPort(int port);
    bool setWebPort(int port);
    bool setWebSocketPort(int port);
    bool setPort2xml(int port, const std::string& name);

    std::string getBackgroundSoftwareName() const;
    std::string workingPath() const;

    static bool readWholeFile(std::string& text, const std::string& path, const std::string& alternate);
    // Replaces the file by the text padded with "\n" to whole 512-byte blocks,
    // never shorter than the file was: written to a temporary file first and
    // renamed over the old one, so a failed write leaves the old file whole.
    static bool writeWholeFile(const std::string& path, const std::string& text);
    static bool splitPath(const std::string& path, std::string& folder, std::string& baseName,
                          std::string& extension);

    // Reads the file again (used after the user-data folder was changed).
    void init();

private:
    friend class Base::CSingleton<CServerConfigManager>;
    CServerConfigManager() { init(); }

    void checkConfig();
};

} // namespace serverframework
