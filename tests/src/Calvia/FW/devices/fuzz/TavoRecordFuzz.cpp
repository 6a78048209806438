// Feeds arbitrary bytes to the discovery record reader as the library's
// record (shorter inputs zero-padded, longer ones cut) and checks what every
// reader of the result relies on: the kinds, the gone notice's emptiness and
// the terminators of the 20-byte address fields. A broken rule traps.

#include <cstdint>
#include <cstring>

#include "src/Calvia/FW/devices/TavoDeviceInfo.h"

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

bool allZero(const void* p, std::size_t n)
{
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i)
        if (b[i] != 0)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TAVO_DEVICE_RECORD record;
    std::memset(&record, 0, sizeof record);
    std::memcpy(&record, data, std::min(size, sizeof record));

    TavoDeviceInfo info;
    std::memset(&info, 0xEE, sizeof info);
    const int kind = readTavoRecord(record, info);
    check(kind >= 0 && kind <= 3);
    if (kind == 0) {
        check(allZero(&info, sizeof info));
        return 0;
    }
    check(info.ipv4Address[16] == 0 && info.ipv4Address[19] == 0);
    check(info.ipv4SubnetMask[16] == 0 && info.ipv4SubnetMask[19] == 0);
    check(allZero(info.serialNumber + 48, sizeof info.serialNumber - 48));
    check(tavoText(info.bootTime).size() <= 24);
    check(tavoText(info.ipv6Gateway).size() <= 46);
    if (kind == 3) {
        check(info.validMark == 0);
        check(allZero(info.ipv4Address, sizeof info - offsetof(TavoDeviceInfo, ipv4Address)));
    } else {
        check(info.validMark == 1);
        check(info.httpPort >= 0 && info.httpPort <= 65535);
    }
    const clientframework::CTavoEvent event(kind, info);
    const clientframework::CTavoEvent copy(event);
    check(copy.kind() == kind && std::memcmp(&copy.info(), &info, sizeof info) == 0);
    return 0;
}
