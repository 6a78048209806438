/*
 * Reads dotted IPv4 text into a 32-bit number in one pass; the stricter address checks, the net
 * mask test and the sortable form start from that pass. IPv6 text is filtered by its characters
 * and then handed to QHostAddress. No state is kept between calls, so the functions can be used in
 * any order.
 */
#include "platform/Glimmet/Ip4.h"

#include <QtCore/QStringList>
#include <QtCore/QVector>
#include <QtNetwork/QHostAddress>

namespace Glimmet {

namespace {
constexpr int kParts = 4;
constexpr int kMaxDigits = 3;
constexpr int kMaxPart = 255;
} // namespace

bool ParseIp4(const QString& text, quint32* address)
{
    quint32 value = 0;
    int parts = 0;
    int digits = 0;
    int part = 0;
    // Runs one step past the last character, so the final part is closed by the same branch as one
    // that ends in a dot.
    for (int i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const QChar c = end ? QChar() : text.at(i);
        if (end || c == QLatin1Char('.')) {
            if (digits == 0 || part > kMaxPart || ++parts > kParts)
                return false;
            value = (value << 8) | static_cast<quint32>(part);
            digits = 0;
            part = 0;
            continue;
        }
        // The digit count is checked before the digit is added, so `part` never exceeds 999 and
        // cannot overflow.
        if (c < QLatin1Char('0') || c > QLatin1Char('9') || ++digits > kMaxDigits)
            return false;
        part = part * 10 + (c.unicode() - '0');
    }
    if (parts != kParts)
        return false;
    if (address)
        *address = value;
    return true;
}

bool ParseIp4Strict(const QString& text, quint32* address)
{
    quint32 value = 0;
    if (!ParseIp4(text, &value))
        return false;
    for (int i = 0; i + 1 < text.size(); ++i) {
        const bool partStart = i == 0 || text.at(i - 1) == QLatin1Char('.');
        if (partStart && text.at(i) == QLatin1Char('0') && text.at(i + 1) != QLatin1Char('.'))
            return false;
    }
    if (address)
        *address = value;
    return true;
}

} // namespace Glimmet

namespace Glimmet {

bool ParseIp4Detach0(const QString& text)
{
    quint32 address = 0;
    return ParseIp4(text, &address) && address != 0;
}

bool ParseIpv6(const QString& text)
{
    // QHostAddress trims blanks and takes scope ids; a typed address has
    // neither.
    for (const QChar c : text) {
        if (c.isSpace() || c == QLatin1Char('%') || c == QLatin1Char('[') || c == QLatin1Char(']'))
            return false;
    }
    // Turns away plain dotted IPv4, which QHostAddress would also accept.
    if (!text.contains(QLatin1Char(':')))
        return false;
    QHostAddress address;
    return address.setAddress(text) && address.protocol() == QAbstractSocket::IPv6Protocol;
}

bool IsNetMask(const QString& text)
{
    quint32 mask = 0;
    if (!ParseIp4(text, &mask) || mask == 0 || mask == 0xffffffffu)
        return false;
    // Contiguous from the top: the inverted mask plus one is a power of two.
    const quint32 hostBits = ~mask;
    return (hostBits & (hostBits + 1)) == 0;
}

QString IPToFullString(const QString& text)
{
    quint32 v4 = 0;
    if (ParseIp4(text, &v4)) {
        // Three digits per part: written directly, as lists often key every
        // row by it.
        QString full(15, QLatin1Char('.'));
        QChar* at = full.data();
        for (int shift = 24; shift >= 0; shift -= 8, ++at) {
            const unsigned part = (v4 >> shift) & 0xff;
            *at++ = QLatin1Char(static_cast<char>('0' + part / 100));
            *at++ = QLatin1Char(static_cast<char>('0' + part / 10 % 10));
            *at++ = QLatin1Char(static_cast<char>('0' + part % 10));
        }
        return full;
    }
    if (!ParseIpv6(text))
        return QString();
    const Q_IPV6ADDR a = QHostAddress(text).toIPv6Address();
    QStringList groups;
    // Two bytes make one group, high byte first: 0xfe and 0x80 give "fe80".
    for (int i = 0; i < 16; i += 2)
        groups << QStringLiteral("%1").arg((a[i] << 8) | a[i + 1], 4, 16, QLatin1Char('0'));
    return groups.join(QLatin1Char(':'));
}

} // namespace Glimmet
