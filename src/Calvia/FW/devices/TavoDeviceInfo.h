#pragma once

#include <cstdint>

#include <QtCore/QByteArray>
#include <QtCore/QEvent>
#include <QtCore/QMetaType>

#include "platform/Tavo/Tavo.h"

// The client's copy of one device found by LAN discovery. Texts are 8-bit
// strings zero-filled behind the text; a text may fill its whole field
// (bootTime, serialNumber's head), so every reader bounds it by the field's
// width (tavoText).
struct TavoDeviceInfo {
    char serialNumber[64];
    char macAddress[20];
    char ipv4Address[20];
    char ipv4SubnetMask[20];
    char ipv4Gateway[16];
    char ipv6Address[46];
    char ipv6Gateway[46];
    char firmwareVersion[48];
    char extraVersionText[20];
    char bootTime[24];
    char deviceModel[24];
    std::int32_t libraryCode;
    std::int32_t port;
    std::int32_t httpPort;
    std::int32_t spareValue1;
    std::int32_t spareValue2;
    unsigned char validMark;
    unsigned char ipv6PrefixLength;
    unsigned char dhcpEnabled;
    unsigned char gatewayFlag;
    unsigned char supportFlags;
    unsigned char inactive;
    unsigned char statusFlags;
    unsigned char extraFlag;
};

// The default record: all zero but validMark 1.
TavoDeviceInfo defaultTavoDeviceInfo();

// The text of a fixed-width field, up to its first zero byte or its width.
template <std::size_t N>
QByteArray tavoText(const char (&field)[N])
{
    std::size_t n = 0;
    while (n < N && field[n] != '\0')
        ++n;
    return QByteArray(field, static_cast<int>(n));
}

// Same device: serial number and MAC address equal (exact, bounded).
bool sameTavoDevice(const TavoDeviceInfo& a, const TavoDeviceInfo& b);

// Reads the library's record into info: the event kind (1 found, 2 changed,
// 3 gone), or 0 when the record's kind posts nothing (info is then zero).
int readTavoRecord(const TAVO_DEVICE_RECORD& record, TavoDeviceInfo& info);

namespace clientframework {

// One discovery notice carried from the library's thread to the GUI thread.
// Type QEvent::User (1000); a receiver tells it apart by its class.
class CTavoEvent : public QEvent {
public:
    CTavoEvent();
    CTavoEvent(int kind, const TavoDeviceInfo& info);
    CTavoEvent(const CTavoEvent& other);
    ~CTavoEvent() override;

    int kind() const { return m_kind; }
    const TavoDeviceInfo& info() const { return m_info; }

private:
    TavoDeviceInfo m_info;
    int m_kind = 1;
};

} // namespace clientframework

Q_DECLARE_METATYPE(clientframework::CTavoEvent)

// Registered with Tavo_Start_V40 (flag 1, the receiving object as userData):
// turns the record into a CTavoEvent posted to userData (a QObject*).
void tavoDeviceCallback(const TAVO_DEVICE_RECORD* record, void* userData);
