/*
 * Checks text against a length limit and a set of refused characters, counting whole code points.
 */
#include "platform/Glimmet/RegExpValidator.h"

#include <QtCore/QVector>

namespace Glimmet {

namespace {
// The characters that Base::StringUtil::IsInvalidChar rejects.
constexpr char kRefused[] = "\\/:*?\"<>|'%";
} // namespace

// A negative kind becomes 0, which accepts only empty text.
CRegExpValidator::CRegExpValidator(int kind, QObject* parent)
    : QValidator(parent)
    , m_kind(kind < 0 ? 0 : kind)
{
}

bool CRegExpValidator::IsRefusedChar(uint codePoint)
{
    if (codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0x80 && codePoint < 0xA0))
        return true;
    // Past the control ranges, only surrogate values are refused.
    if (codePoint > 0x7F)
        return QChar::category(codePoint) == QChar::Other_Surrogate;
    for (const char* c = kRefused; *c; ++c) {
        if (codePoint == static_cast<uint>(*c))
            return true;
    }
    return false;
}

QValidator::State CRegExpValidator::validate(QString& input, int& /*pos*/) const
{
    // Counted after conversion, so an emoji stored as two UTF-16 units uses one place.
    const QVector<uint> codePoints = input.toUcs4();
    if (codePoints.size() > m_kind)
        return Invalid;
    for (uint c : codePoints) {
        if (IsRefusedChar(c))
            return Invalid;
    }
    return Acceptable;
}

} // namespace Glimmet
