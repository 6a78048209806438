// Fuzz target of the channel picture keys: any bytes as a key (read as
// UTF-8, as the key texts are made). A key parses exactly when its pieces
// between commas, empty ones dropped, are two; then the outputs are those
// pieces, and the key made of them parses back to them. A key that does not
// parse leaves the outputs untouched. A result that breaks this aborts.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QtCore/QString>

#include "src/Calvia/FW/resources/ChannelCaptureCacheManager.h"

namespace {

using clientframework::CChannelCaptureCacheManager;

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// The pieces between commas, written out here the plain way.
std::vector<std::string> pieces(const std::string& text)
{
    std::vector<std::string> out;
    std::string piece;
    for (char c : text) {
        if (c == ',') {
            if (!piece.empty())
                out.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        out.push_back(piece);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString key = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const std::vector<std::string> expected = pieces(key.toStdString());

    std::string device = "untouched";
    std::string channel = "untouched";
    const bool ok = CChannelCaptureCacheManager::parseCaptureKey(device, channel, key);
    Check(ok == (expected.size() == 2u), "valid exactly for two pieces");
    if (!ok) {
        Check(device == "untouched" && channel == "untouched", "outputs untouched");
        return 0;
    }
    Check(device == expected[0] && channel == expected[1], "the two pieces");

    const QString again = CChannelCaptureCacheManager::makeCaptureKey(device, channel);
    std::string device2;
    std::string channel2;
    Check(CChannelCaptureCacheManager::parseCaptureKey(device2, channel2, again), "a made key parses");
    Check(device2 == device && channel2 == channel, "a made key gives its pieces back");
    return 0;
}
