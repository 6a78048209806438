/*
 * Runs ParseDeviceAddress over one table of texts and checks both the kind and the text it
 * returns. IPv4 and host names come back trimmed and in lower case; a refused text comes back as
 * Invalid with an empty string.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/Caddon/DeviceAddress.h"

using caddon::AddressKind;
using caddon::ParseDeviceAddress;

namespace {

TEST(DeviceAddressTest, AddressesAreCanonicalOrRefused)
{
    struct Case {
        std::string text;
        AddressKind kind;
        std::string canonical;
    };
    const Case cases[] = {
        {"127.0.10.11", AddressKind::IPv4, "127.0.10.11"},
        {"  127.0.10.11\t", AddressKind::IPv4, "127.0.10.11"},
        {"0.0.0.0", AddressKind::IPv4, "0.0.0.0"},
        {"255.255.255.255", AddressKind::IPv4, "255.255.255.255"},
        {"Camera-1.Example.COM", AddressKind::HostName, "camera-1.example.com"},
        {"localhost", AddressKind::HostName, "localhost"},
        {"1.2.3.4a", AddressKind::HostName, "1.2.3.4a"},
        // Refused: octal-looking parts, out of range, short, empty labels,
        // dashes at a label's edge, no letter, blanks inside, controls.
        {"127.0.10.011", AddressKind::Invalid, ""},
        {"256.1.1.1", AddressKind::Invalid, ""},
        {"1.2.3", AddressKind::Invalid, ""},
        {"1.2.3.4.5", AddressKind::Invalid, ""},
        {"1..2.3", AddressKind::Invalid, ""},
        {"-a.b", AddressKind::Invalid, ""},
        {"a-.b", AddressKind::Invalid, ""},
        {"a.b.", AddressKind::Invalid, ""},
        {"12345", AddressKind::Invalid, ""},
        {"a b", AddressKind::Invalid, ""},
        {"a/b", AddressKind::Invalid, ""},
        {std::string("a\0b", 3), AddressKind::Invalid, ""},
        {"", AddressKind::Invalid, ""},
        {std::string(64, 'a'), AddressKind::Invalid, ""},
        {std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + "." + std::string(61, 'd'),
         AddressKind::HostName, std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + "." +
                                    std::string(61, 'd')},
        {std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + "." + std::string(62, 'd'),
         AddressKind::Invalid, ""}, // 254 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto address = ParseDeviceAddress(c.text);
        EXPECT_EQ(address.kind, c.kind);
        // Checked for refused texts too, so a parser that leaves a partial address behind fails
        // here.
        EXPECT_EQ(address.text, c.canonical);
    }
}

} // namespace
