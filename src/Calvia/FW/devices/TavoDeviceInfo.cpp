#include "src/Calvia/FW/devices/TavoDeviceInfo.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaType>

namespace {

// Copies a library text of N bytes into a record field of M bytes, keeping a
// terminator in the field when the text is shorter than the field.
template <std::size_t M, std::size_t N>
void copyText(char (&to)[M], const char (&from)[N], std::size_t limit = N)
{
    const std::size_t n = strnlen(from, std::min({limit, N, M}));
    std::memcpy(to, from, n);
}

// Length of a library text bounded by its field.
template <std::size_t N>
std::size_t textLength(const char (&field)[N])
{
    return strnlen(field, N);
}

constexpr std::size_t kOverLong = 64;

// Registered once per process; later constructions find it done.
void registerTavoEvent()
{
    static const int id = qRegisterMetaType<clientframework::CTavoEvent>("CTavoEvent");
    (void)id;
}

} // namespace

TavoDeviceInfo defaultTavoDeviceInfo()
{
    TavoDeviceInfo info;
    std::memset(&info, 0, sizeof info);
    info.validMark = 1;
    return info;
}

bool sameTavoDevice(const TavoDeviceInfo& a, const TavoDeviceInfo& b)
{
    return tavoText(a.serialNumber) == tavoText(b.serialNumber) && tavoText(a.macAddress) == tavoText(b.macAddress);
}

int readTavoRecord(const TAVO_DEVICE_RECORD& r, TavoDeviceInfo& info)
{
    std::memset(&info, 0, sizeof info);
    int kind = 0;
    switch (r.kind) {
    case 1:
    case 4:
        kind = 1;
        break;
    case 2:
        kind = 2;
        break;
    case 3:
        kind = 3;
        break;
    default:
        return 0;
    }
    // No well-formed record has all seven texts over-long (none of the
    // library's fields is that wide); such a notice is dropped.
    const std::size_t lengths[] = {textLength(r.serialNumber), textLength(r.macAddress), textLength(r.ipv4Address),
                                   textLength(r.ipv4SubnetMask), textLength(r.firmwareVersion),
                                   textLength(r.secondVersion), textLength(r.bootTime)};
    if (std::all_of(std::begin(lengths), std::end(lengths), [](std::size_t n) { return n >= kOverLong; }))
        return 0;

    std::memcpy(info.serialNumber, r.serialNumber, sizeof r.serialNumber);
    std::memcpy(info.macAddress, r.macAddress, sizeof r.macAddress);
    if (kind == 3)
        return kind;
    // The 16-byte address and mask fields need not be terminated: the copy
    // stops at their width, so the record's 20-byte fields keep a terminator.
    copyText(info.ipv4Address, r.ipv4Address);
    copyText(info.ipv4SubnetMask, r.ipv4SubnetMask);
    info.libraryCode = r.deviceCode;
    info.port = r.port;
    std::memcpy(info.firmwareVersion, r.firmwareVersion, sizeof info.firmwareVersion);
    std::memcpy(info.extraVersionText, r.secondVersion, sizeof info.extraVersionText);
    std::memcpy(info.bootTime, r.bootTime, sizeof info.bootTime);
    std::memcpy(info.deviceModel, r.deviceModel, sizeof info.deviceModel);
    std::memcpy(info.ipv4Gateway, r.ipv4Gateway, sizeof info.ipv4Gateway);
    std::memcpy(info.ipv6Address, r.ipv6Address, sizeof info.ipv6Address);
    std::memcpy(info.ipv6Gateway, r.ipv6Gateway, sizeof info.ipv6Gateway);
    info.ipv6PrefixLength = r.ipv6PrefixLength;
    info.supportFlags = r.supportFlags;
    info.dhcpEnabled = r.dhcpEnabled;
    info.gatewayFlag = r.gatewayFlag;
    info.httpPort = r.httpPort;
    info.inactive = r.inactive;
    info.statusFlags = r.statusFlags;
    info.extraFlag = r.extraFlag;
    info.validMark = 1;
    return kind;
}

namespace clientframework {

CTavoEvent::CTavoEvent() : QEvent(QEvent::User), m_info(defaultTavoDeviceInfo())
{
    registerTavoEvent();
}

CTavoEvent::CTavoEvent(int kind, const TavoDeviceInfo& info) : QEvent(QEvent::User), m_info(info), m_kind(kind)
{
    registerTavoEvent();
}

CTavoEvent::CTavoEvent(const CTavoEvent& other) : QEvent(other), m_info(other.m_info), m_kind(other.m_kind)
{
    registerTavoEvent();
}

CTavoEvent::~CTavoEvent() = default;

} // namespace clientframework

void tavoDeviceCallback(const TAVO_DEVICE_RECORD* record, void* userData)
{
    if (!record || !userData)
        return;
    TavoDeviceInfo info;
    const int kind = readTavoRecord(*record, info);
    if (kind == 0)
        return;
    auto* event = new (std::nothrow) clientframework::CTavoEvent(kind, info);
    if (!event)
        return; // dropped: nothing else is touched on this thread
    QCoreApplication::postEvent(static_cast<QObject*>(userData), event, Qt::NormalEventPriority);
}
