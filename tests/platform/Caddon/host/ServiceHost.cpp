/*
 * Runs the service inside the calling process on a given or temporary folder. The constructor sets
 * the folder and writes a Setup.xml with two free ports; a caller may replace it through
 * WriteSetup before Start runs the three stages. The destructor stops the service and deletes the
 * folder only if it was made here.
 */
#include "tests/platform/Caddon/host/ServiceHost.h"

#include "platform/Caddon/Caddon.h"
#include "platform/Caddon/Control.h"
#include "platform/Caddon/Credential.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace caddontest {

namespace {

// Enough work for PBKDF2 to run, little enough for many log-ins per test.
constexpr int kTestIterations = 1000;
constexpr const char kSoftwareName[] = "Varnok Atelon";

// An unset or empty ATELON_TEST_TMP falls back to the system's temporary folder. mkdtemp replaces
// the X characters in `pattern` itself; a failure gives an empty string.
std::string MakeTempFolder()
{
    const char* base = std::getenv("ATELON_TEST_TMP");
    std::filesystem::path root = base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    std::string pattern = (root / "caddon-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return std::string();
    return pattern + "/";
}

} // namespace

ServiceHost::ServiceHost(std::string folder)
{
    if (folder.empty()) {
        m_folder = MakeTempFolder();
        m_ownFolder = true;
    } else {
        // The trailing slash is a rule for m_folder, since file names are appended to it directly.
        m_folder = folder.back() == '/' ? folder : folder + "/";
        std::error_code ec;
        std::filesystem::create_directories(m_folder, ec);
    }
    caddon::SetCredentialIterationsForTesting(kTestIterations);
    caddon::control::setComponentFolder(m_folder);
    UseNewPorts();
}

ServiceHost::~ServiceHost()
{
    // Stopped before the folder goes. This also runs when Start failed or Stop was already called,
    // so uninitFramework has to bear both.
    Stop();
    if (m_ownFolder && !m_folder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
}

// The first stage that fails keeps the later ones from running.
bool ServiceHost::Start() { return StartFirst() && StartSecond() && StartLast(); }

bool ServiceHost::StartFirst()
{
    // Set again because another host built since the constructor ran would have set its own
    // folder.
    caddon::control::setComponentFolder(m_folder);
    return initFrameworkFirst(kSoftwareName);
}

bool ServiceHost::StartSecond() { return initFrameworkSecond(); }

bool ServiceHost::StartLast() { return initFrameworkLast(kSoftwareName); }

void ServiceHost::Stop() { uninitFramework(); }

bool ServiceHost::UseNewPorts()
{
    std::uint16_t http = FreePort();
    std::uint16_t ws = FreePort();
    // FreePort releases its port on return, so the second call may get the same one.
    while (ws == http)
        ws = FreePort();
    return WriteSetup(http, ws);
}

bool ServiceHost::WriteSetup(std::uint16_t httpPort, std::uint16_t webSocketPort)
{
    m_httpPort = httpPort;
    m_webSocketPort = webSocketPort;
    std::ofstream out(m_folder + "Setup.xml", std::ios::binary | std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<Configs>\n"
        << "    <Translator>\n        <Value>0</Value>\n    </Translator>\n"
        << "    <ServerPort>\n"
        << "        <Http>" << httpPort << "</Http>\n"
        << "        <WebSocket>" << webSocketPort << "</WebSocket>\n"
        << "        <Web>0</Web>\n"
        << "    </ServerPort>\n"
        << "    <PictureDisks>\n"
        << "        <Disk>\n            <Name>Archive</Name>\n            <Path>" << m_folder << "Archive</Path>\n"
        << "        </Disk>\n"
        << "    </PictureDisks>\n"
        << "</Configs>\n";
    // The second picture root of every test service.
    std::error_code made;
    std::filesystem::create_directories(m_folder + "Archive", made);
    // False when the file could not be opened or written; a failure to create the Archive folder
    // does not show here.
    return static_cast<bool>(out.flush());
}

// Binding to port 0 lets the system choose; local_endpoint then tells which port it was. Returns 0
// on failure.
std::uint16_t ServiceHost::FreePort()
{
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io);
    boost::system::error_code ec;
    const boost::asio::ip::tcp::endpoint any(boost::asio::ip::make_address("127.0.0.1"), 0);
    acceptor.open(any.protocol(), ec);
    if (!ec)
        acceptor.bind(any, ec);
    if (ec)
        return 0;
    return acceptor.local_endpoint().port();
}

} // namespace caddontest
