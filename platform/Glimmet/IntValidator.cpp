/*
 * Sorts typed text into Invalid, Intermediate or Acceptable by looking at its characters first and
 * comparing the number with the range second.
 */
#include "platform/Glimmet/IntValidator.h"

namespace Glimmet {

CIntValidator::CIntValidator(int bottom, int top, QObject* parent)
    : QIntValidator(bottom, top, parent)
{
}

QValidator::State CIntValidator::validate(QString& input, int& /*pos*/) const
{
    if (input.isEmpty())
        return Intermediate;
    int start = 0;
    if (input.at(0) == QLatin1Char('-')) {
        if (bottom() >= 0)
            return Invalid;
        start = 1;
        if (input.size() == 1)
            return Intermediate;
    }
    for (int i = start; i < input.size(); ++i) {
        if (input.at(i) < QLatin1Char('0') || input.at(i) > QLatin1Char('9'))
            return Invalid;
    }
    bool ok = false;
    // Read as 64 bits, so a number just beyond int still compares with the range; one too long
    // even for that is Invalid.
    const qlonglong value = input.toLongLong(&ok);
    if (!ok)
        return Invalid;
    if (value >= bottom() && value <= top())
        return Acceptable;
    // Above the top (or below the bottom) more digits only move further away.
    if (value > top() || (value < bottom() && value < 0))
        return Invalid;
    // With a range of 10 to 200, "5" ends here because "50" would fit.
    return Intermediate;
}

} // namespace Glimmet
