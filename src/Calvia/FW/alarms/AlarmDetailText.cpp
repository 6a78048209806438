/*
 * Reads a finished alarm sentence back into its parts and writes it again through the installed
 * translations. display() tries the temperature form first, then the offline form, and returns the
 * text untouched when neither fits. The two languages have separate word tables and patterns, but
 * both patterns capture the same eight groups in the same order, so parse() can read either match
 * with one set of group numbers.
 */
#include "src/Calvia/FW/alarms/AlarmDetailText.h"

#include <QtCore/QRegularExpression>

namespace clientframework {

namespace {

// The service's words, by language, in the order of the parts' enums.
const char* const kEnglishFeatures[]
    = { "highest temperature", "lowest temperature", "average temperature", "temperature difference" };
const char* const kChineseFeatures[] = { "\xE6\x9C\x80\xE9\xAB\x98\xE6\xB8\xA9", "\xE6\x9C\x80\xE4\xBD\x8E\xE6\xB8\xA9",
    "\xE5\xB9\xB3\xE5\x9D\x87\xE6\xB8\xA9", "\xE6\xB8\xA9\xE5\xB7\xAE" };
// The letter stands in a literal of its own because a hex escape runs on over any hex digits:
// written together, the C or F would be taken into the escape before it.
const char* const kEnglishUnits[] = { "\xC2\xB0"
                                      "C",
    "\xC2\xB0"
    "F",
    "K" };
const char* const kChineseUnits[] = { "\xE2\x84\x83", "\xE2\x84\x89", "K" };

// The position found becomes the enum value in AlarmDetailParts, so the order of a word table must
// not change without its enum. Returns -1 for a word not in the table.
int indexOf(const char* const* words, int count, const QString& word)
{
    for (int i = 0; i < count; ++i)
        if (word == QString::fromUtf8(words[i]))
            return i;
    return -1;
}

// Joins the words into one capturing group, such as "(a|b|c)". Each word is escaped so that it
// matches literally, and the group counts as one in the numbering parse() relies on.
QString alternatives(const char* const* words, int count)
{
    QStringList escaped;
    for (int i = 0; i < count; ++i)
        escaped << QRegularExpression::escape(QString::fromUtf8(words[i]));
    return QStringLiteral("(") + escaped.join(QLatin1Char('|')) + QStringLiteral(")");
}

// Takes "-12" and "36.5" but not ".5" or "+5". The group for the decimals does not capture, so a
// number adds one group, not two.
const QString kNumber = QStringLiteral("(-?\\d+(?:\\.\\d+)?)");

// "<rule>: <feature> <value> <unit> is above|below the alarm|alert value <threshold> <unit>"
const QRegularExpression& englishForm()
{
    // Groups: 1 rule, 2 feature, 3 value, 4 unit, 5 above or below, 6 alarm or alert, 7 threshold,
    // 8 its unit. The rule is matched greedily, so it may itself contain ": ", and it may span
    // lines. "Gate: lowest temperature 3.5 K is below the alert value 5 K" gives rule "Gate",
    // feature 1, value 3.5, unit 2 and threshold 5, with both flags false.
    static const QRegularExpression form(QStringLiteral("^(.*): ") + alternatives(kEnglishFeatures, 4)
            + QStringLiteral(" ") + kNumber + QStringLiteral(" ?") + alternatives(kEnglishUnits, 3)
            + QStringLiteral(" is (above|below) the (alarm|alert) value ") + kNumber + QStringLiteral(" ?")
            + alternatives(kEnglishUnits, 3) + QStringLiteral("$"),
        QRegularExpression::DotMatchesEverythingOption);
    return form;
}

// "<rule>：<feature> <value><unit> 高于|低于报警值|预警值 <threshold><unit>"
const QRegularExpression& chineseForm()
{
    // Keep the groups in the order of the English form: parse() uses the same numbers for both.
    static const QRegularExpression form(QString::fromUtf8("^(.*)\xEF\xBC\x9A") + alternatives(kChineseFeatures, 4)
            + QStringLiteral(" ?") + kNumber + QStringLiteral(" ?") + alternatives(kChineseUnits, 3)
            + QString::fromUtf8(" ?(\xE9\xAB\x98\xE4\xBA\x8E|\xE4\xBD\x8E\xE4\xBA\x8E)"
                                "(\xE6\x8A\xA5\xE8\xAD\xA6\xE5\x80\xBC|\xE9\xA2\x84\xE8\xAD\xA6\xE5\x80\xBC) ?")
            + kNumber + QStringLiteral(" ?") + alternatives(kChineseUnits, 3) + QStringLiteral("$"),
        QRegularExpression::DotMatchesEverythingOption);
    return form;
}

QString degrees(double value)
{
    // One decimal at all times: 80 is written "80.0".
    return QString::number(value, 'f', 1);
}

} // namespace

bool CAlarmDetailText::parse(const QString& text, AlarmDetailParts& parts)
{
    const QString trimmed = text.trimmed();
    QRegularExpressionMatch m = englishForm().match(trimmed);
    bool english = m.hasMatch();
    if (!english) {
        m = chineseForm().match(trimmed);
        if (!m.hasMatch())
            return false;
    }
    // The form that matched also picks the word tables, so a word is looked up in its own language
    // only.
    const char* const* features = english ? kEnglishFeatures : kChineseFeatures;
    const char* const* units = english ? kEnglishUnits : kChineseUnits;
    AlarmDetailParts out;
    out.rule = m.captured(1);
    out.feature = indexOf(features, 4, m.captured(2));
    out.value = m.captured(3).toDouble();
    out.unit = indexOf(units, 3, m.captured(4));
    out.above = english ? m.captured(5) == QLatin1String("above")
                        : m.captured(5) == QString::fromUtf8("\xE9\xAB\x98\xE4\xBA\x8E");
    out.alarmValue = english ? m.captured(6) == QLatin1String("alarm")
                             : m.captured(6) == QString::fromUtf8("\xE6\x8A\xA5\xE8\xAD\xA6\xE5\x80\xBC");
    out.threshold = m.captured(7).toDouble();
    // One unit for the value and its threshold; a text that mixes them is
    // not one the service writes.
    if (out.feature < 0 || out.unit < 0 || indexOf(units, 3, m.captured(8)) != out.unit)
        return false;
    // Copied only once every check has passed, so a refused text leaves the caller's parts as they
    // were.
    parts = out;
    return true;
}

bool CAlarmDetailText::parseOffline(const QString& text, QString& deviceName)
{
    // The name needs at least one character, and deviceName is written only on a match.
    static const QRegularExpression english(
        QStringLiteral("^The device (.+) went offline\\.$"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression chinese(QString::fromUtf8("^\xE8\xAE\xBE\xE5\xA4\x87(.+)\xE7\xA6\xBB\xE7\xBA\xBF$"),
        QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpression* form : { &english, &chinese }) {
        const QRegularExpressionMatch m = form->match(text.trimmed());
        if (m.hasMatch()) {
            deviceName = m.captured(1);
            return true;
        }
    }
    return false;
}

QString CAlarmDetailText::compose(const AlarmDetailParts& parts)
{
    QString feature;
    switch (parts.feature) {
    case AlarmDetailParts::kLowest:
        feature = tr("LowestTemperature");
        break;
    case AlarmDetailParts::kAverage:
        feature = tr("AverageTemperature");
        break;
    case AlarmDetailParts::kDifference:
        feature = tr("TemperatureDifference");
        break;
    // A feature outside the enum reads as the highest temperature; the unit below falls back to
    // Celsius in the same way.
    default:
        feature = tr("HighestTemperature");
        break;
    }
    QString unit;
    switch (parts.unit) {
    case AlarmDetailParts::kFahrenheit:
        unit = tr("DegreesFahrenheit");
        break;
    case AlarmDetailParts::kKelvin:
        unit = tr("Kelvin");
        break;
    default:
        unit = tr("DegreesCelsius");
        break;
    }
    // %1 rule, %2 feature, %3 value, %4 unit, %5 threshold.
    QString form;
    if (parts.above)
        form = parts.alarmValue ? tr("AlarmDetailAboveAlarmValue") : tr("AlarmDetailAboveAlertValue");
    else
        form = parts.alarmValue ? tr("AlarmDetailBelowAlarmValue") : tr("AlarmDetailBelowAlertValue");
    // All five values go into one arg() call, which replaces the markers in a single pass. With
    // chained calls, a rule name containing "%2" would have that part replaced too.
    return form.arg(parts.rule, feature, degrees(parts.value), unit, degrees(parts.threshold));
}

QString CAlarmDetailText::composeOffline(const QString& deviceName)
{
    return tr("DeviceWentOffline").arg(deviceName);
}

QString CAlarmDetailText::display(const QString& stored)
{
    AlarmDetailParts parts;
    if (parse(stored, parts))
        return compose(parts);
    QString device;
    if (parseOffline(stored, device))
        return composeOffline(device);
    return stored;
}

QString CAlarmDetailText::display(const std::string& storedUtf8)
{
    // The length is passed along, so the bytes are not cut at an embedded zero.
    return display(QString::fromUtf8(storedUtf8.data(), static_cast<int>(storedUtf8.size())));
}

} // namespace clientframework
