#include "platform/Glimmet/Ip4.h"

#include <QtCore/QVector>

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
