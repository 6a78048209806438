/*
 * Turns the main type, log type, device kind and object kind of a log record into words of the
 * installed language. A log type first becomes a number through logTypeCode, from its digits or
 * from a name in the contract's table, and that number then picks a translation key in
 * kLogTypeKeys. Text that matches nothing comes back unchanged, so a cell shows the service's own
 * words. readable applies all four conversions to a copy of a record; no state is kept between
 * calls.
 */
#include "src/Calvia/FW/logs/LogTexts.h"

#include <cstdlib>

#include "Common/Protocol/Contract/LogTypeTexts.h"

namespace clientframework {

namespace {

namespace c = protocol::contract;

// The client's words for every log type it writes.
struct LogTypeKey {
    int type;
    const char* key;
};
// QT_TRANSLATE_NOOP only marks a key for the translation tools and leaves the plain literal here.
// The lookup happens in logType at each call, so the words follow the translations installed at
// that moment. The context string must match the one logType passes, or the key is not found.
constexpr LogTypeKey kLogTypeKeys[] = {
    { 0, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeLogIn") },
    { 1, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeLogOut") },
    { 2, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeLockScreen") },
    { 3, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeUnlockScreen") },
    { 100, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeGroupCreatedForDevice") },
    { 103, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeElementCreatedForDevice") },
    { 200, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeStartLiveView") },
    { 201, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeStopLiveView") },
    { 204, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeCapturePicture") },
    { 205, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeStartRecording") },
    { 206, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeStopRecording") },
    { 208, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeSavePictureAs") },
    { 209, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeSaveRecordingAs") },
    { 211, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeStartBroadcast") },
    { 212, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeCaptureRawData") },
    { 213, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeStartRawRecording") },
    { 214, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeStopRawRecording") },
    { 300, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypePtzControl") },
    { 400, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeStartTwoWayAudio") },
    { 401, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeStopTwoWayAudio") },
    { 1000, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeAddDevice") },
    { 1001, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeDeleteDevice") },
    { 1002, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeModifyDevice") },
    { 1300, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeSearchLogs") },
    { 1400, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeBackUpLogs") },
    { 1800, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeSaveLocalConfiguration") },
    { 1900, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeAddUser") },
    { 1901, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeDeleteUser") },
    { 1902, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeModifyUser") },
    { 2100, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeArmDevice") },
    { 2101, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeDisarmDevice") },
    { 7000, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeDownloadAlarmPicture") },
    { 7001, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeSearchAlarmLogs") },
    { 7002, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeExportAlarmLogs") },
    { 10000, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeSearchTemperatureHistory") },
    { 10001, QT_TRANSLATE_NOOP("clientframework::CLogTexts", "LogTypeExportTemperatureHistory") },
};

QString utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// The number a text holds in full; -1 for any other text.
int wholeNumber(const std::string& text)
{
    // Nine digits at most keep the value inside an int: 999999999 fits, while a ten-digit number
    // might not.
    if (text.empty() || text.size() > 9)
        return -1;
    // Signs and spaces rule a text out too, so "-1" and "12 " both give -1, while "007" passes and
    // reads as 7.
    for (char ch : text)
        if (ch < '0' || ch > '9')
            return -1;
    return std::atoi(text.c_str());
}

} // namespace

QString CLogTexts::mainType(const std::string& service)
{
    // A matching entry of a third main type returns nothing inside the loop, so such a text also
    // ends up unchanged below.
    for (const c::LogTypeText& t : c::kLogMainTypeTexts) {
        if (service != t.english && service != t.chinese)
            continue;
        if (t.type == c::kLogMainTypeSystem)
            return tr("SystemLog");
        if (t.type == c::kLogMainTypeOperation)
            return tr("OperationLog");
    }
    return utf8(service);
}

int CLogTexts::logTypeCode(const std::string& service)
{
    // Digits are tried before names, and a number is returned even when no table lists it: "1901"
    // gives 1901 and "55" gives 55. Names must match exactly, including case.
    const int number = wholeNumber(service);
    if (number >= 0)
        return number;
    for (const c::LogTypeText& t : c::kLogTypeTexts)
        if (service == t.english || service == t.chinese)
            return t.type;
    return -1;
}

QString CLogTexts::logType(const std::string& service)
{
    const int code = logTypeCode(service);
    // A code of -1 matches no entry, because the table's types start at 0. "1901" finds
    // LogTypeDeleteUser; "55" finds nothing and stays "55".
    for (const LogTypeKey& k : kLogTypeKeys)
        if (k.type == code)
            return QCoreApplication::translate("clientframework::CLogTexts", k.key);
    return utf8(service);
}

QString CLogTexts::deviceType(const std::string& service)
{
    if (service == "-1")
        return QString();
    if (service == "0")
        return tr("DeviceTypeCamera");
    if (service == "1")
        return tr("DeviceTypePyrometer");
    return utf8(service);
}

QString CLogTexts::objectType(const protocol::LogData& log)
{
    if (log.elementName.empty())
        return QString();
    // The user range is tested before the element kind, so a user log whose elementType is "0"
    // reads as a user and not as a camera.
    const int code = logTypeCode(log.logType);
    if (code >= c::kLogTypeAddUser && code <= c::kLogTypeModifyUser)
        return tr("ObjectTypeUser");
    if (log.elementType == "0" || log.elementType == "1")
        return tr("ObjectTypeCamera");
    return utf8(log.elementType);
}

protocol::LogData CLogTexts::readable(const protocol::LogData& log)
{
    protocol::LogData out = log;
    out.mainType = mainType(log.mainType).toStdString();
    out.logType = logType(log.logType).toStdString();
    out.deviceCategory = deviceType(log.deviceCategory).toStdString();
    // objectType must get the original record: out.logType already holds translated words, from
    // which logTypeCode could no longer tell the number.
    out.elementType = objectType(log).toStdString();
    return out;
}

} // namespace clientframework
