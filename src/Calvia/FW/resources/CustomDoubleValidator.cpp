/*
 * Takes QDoubleValidator's verdict first, then turns some of its Intermediate or Acceptable
 * answers into Invalid so that the keystroke is refused; empty text stays Intermediate so that the
 * field can be cleared.
 */
#include "src/Calvia/FW/resources/CustomDoubleValidator.h"

CustomDoubleValidator::CustomDoubleValidator(QObject* parent)
    : QDoubleValidator(parent)
{
}

CustomDoubleValidator::CustomDoubleValidator(double bottom, double top, int decimals, QObject* parent)
    : QDoubleValidator(bottom, top, decimals, parent)
{
}

QValidator::State CustomDoubleValidator::validate(QString& text, int& position) const
{
    const State state = QDoubleValidator::validate(text, position);
    if (text.isEmpty())
        return Intermediate;
    // A leading "." does not count: there is no whole part to go with it yet.
    const int dot = text.indexOf(QLatin1Char('.'));
    // With two decimals allowed, "1.234" gives 5 - 1 - 1 = 3 and is refused.
    if (dot > 0 && text.size() - dot - 1 > decimals())
        return Invalid;
    if (state == Intermediate) {
        bool ok = false;
        double value = locale().toDouble(text, &ok);
        if (!ok)
            value = text.toDouble(&ok);
        // Only the upper bound is tested: a number below the lower one may still grow into range.
        if (ok && value > top())
            return Invalid;
    }
    return state;
}

void CustomDoubleValidator::fixup(QString& /*text*/) const { }

void CustomDoubleValidator::setRange(double bottom, double top, int decimals)
{
    QDoubleValidator::setRange(bottom, top, decimals);
}
