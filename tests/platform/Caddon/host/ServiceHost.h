#pragma once

// Runs the local service in this process for tests: a temporary component
// folder holding a Setup.xml with two free loopback ports, the three stages,
// and the stop. The clock, the migration hold and the pushes are steered
// through caddon::control (platform/Caddon/Control.h).

#include <cstdint>
#include <string>

namespace caddontest {

class ServiceHost final {
public:
    // `folder` empty: a fresh temporary folder, removed again by the
    // destructor. The PBKDF2 iteration count is set low (tests only).
    explicit ServiceHost(std::string folder = std::string());
    ~ServiceHost(); // Stop(), then the temporary folder is removed
    ServiceHost(const ServiceHost&) = delete;
    ServiceHost& operator=(const ServiceHost&) = delete;

    // The three stages in order; true when every one succeeded.
    bool Start();
    bool StartFirst();
    bool StartSecond();
    bool StartLast();
    // uninitFramework.
    void Stop();
    // Writes two new free ports into Setup.xml (for the next Start).
    bool UseNewPorts();
    // Writes the given ports into Setup.xml.
    bool WriteSetup(std::uint16_t httpPort, std::uint16_t webSocketPort);

    const std::string& folder() const { return m_folder; } // ends with "/"
    std::uint16_t httpPort() const { return m_httpPort; }
    std::uint16_t webSocketPort() const { return m_webSocketPort; }

    // A loopback TCP port that was free a moment ago.
    static std::uint16_t FreePort();

private:
    std::string m_folder;
    bool m_ownFolder = false;
    std::uint16_t m_httpPort = 0;
    std::uint16_t m_webSocketPort = 0;
};

} // namespace caddontest
