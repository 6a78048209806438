#pragma once

#include "platform/Base/Singleton.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace serverframework {

// The service's settings in "<component folder>/Setup.xml": language and the
// Http, Web and WebSocket ports. The file is checked (and restored from
// "<exe>/maintain/Setup.xml.benchmark") and read once, at first use.
class CServerConfigManager final : public Base::CSingleton<CServerConfigManager> {
public:
    // The ports the service uses when the file holds no usable value for one
    // (the shipped defaults).
    static constexpr std::uint16_t kDefaultHttpPort = 8080;
    static constexpr std::uint16_t kDefaultWebSocketPort = 8081;
    static constexpr std::uint16_t kDefaultWebPort = 8090;
    // A settings file holds four numbers; anything larger is not a settings
    // file and is refused before it is read.
    static constexpr std::uint64_t kMaxFileBytes = 1024 * 1024;

    std::uint16_t m_language = 0;
    std::uint16_t m_webSocketPort = 0;
    std::uint16_t m_httpPort = 0;
    std::uint16_t m_webPort = 0;

    // Each writes one port to the file; on success the member follows, since
    // the framework restarts in place and the window keeps reading them.
    bool setHttpPort(int port);
    bool setWebPort(int port);
    bool setWebSocketPort(int port);
    bool setPort2xml(int port, const std::string& name);
    // Writes several ports ("Http", "Web", "WebSocket" with their values) in
    // one write of one document.
    bool setPorts(const std::vector<std::pair<std::string, int>>& ports);
    // Writes the language (0 English, 1 Chinese) the window is shown in, so
    // that the next start shows it so too; on success the member follows.
    bool setLanguage(int language);

    // False when no readable Setup.xml could be had at start: the members then
    // hold the defaults and nothing is ever written to the file.
    bool loaded() const { return m_loaded; }

    std::string getBackgroundSoftwareName() const;
    std::string workingPath() const;

    static bool readWholeFile(std::string& text, const std::string& path, const std::string& alternate);
    // Replaces the file by the text padded with "\n" to whole 512-byte blocks,
    // never shorter than the file was: written to "<path>.tmp" first and
    // renamed over the old one, so a failed write leaves the old file whole.
    static bool writeWholeFile(const std::string& path, const std::string& text);
    static bool splitPath(const std::string& path, std::string& folder, std::string& baseName,
                          std::string& extension);

    // Reads the file again (used after the user-data folder was changed).
    void init();

    static int writesForTesting();

private:
    friend class Base::CSingleton<CServerConfigManager>;
    CServerConfigManager() { init(); }

    void checkConfig();
    void useDefaults();

    bool m_loaded = false;
};

} // namespace serverframework
