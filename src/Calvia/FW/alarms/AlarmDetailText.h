#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

namespace clientframework {

// The parts of a temperature alarm that its detail text is made of.
struct AlarmDetailParts {
    enum Feature { kHighest = 0, kLowest = 1, kAverage = 2, kDifference = 3 };
    enum Unit { kCelsius = 0, kFahrenheit = 1, kKelvin = 2 };
    QString rule;
    int feature = kHighest;
    double value = 0;
    bool above = true; // the value is above (else below) the threshold
    bool alarmValue = true; // the threshold is the alarm value (else the alert value)
    double threshold = 0;
    int unit = kCelsius;
};

// The detail an operator reads for an alarm, made in the language of the
// installed translations. The service stores and sends a detail text already
// written out in the language it used when the alarm came in; the client
// reads the alarm's parts back from that text (either language) and writes
// them out again in the chosen one, so that stored and exported alarms read
// in the language in use. A text of another form is shown as it is.
class CAlarmDetailText final {
    Q_DECLARE_TR_FUNCTIONS(clientframework::CAlarmDetailText)

public:
    // The parts of a temperature alarm's detail in either language; false
    // for any other text (parts unchanged).
    static bool parse(const QString& text, AlarmDetailParts& parts);
    // The detail of a device that went offline in either language; false
    // for any other text.
    static bool parseOffline(const QString& text, QString& deviceName);

    static QString compose(const AlarmDetailParts& parts);
    static QString composeOffline(const QString& deviceName);

    // The text to show for a detail the service sent.
    static QString display(const QString& stored);
    static QString display(const std::string& storedUtf8);
};

} // namespace clientframework
