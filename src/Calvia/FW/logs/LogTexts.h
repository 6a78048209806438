#pragma once

#include <string>

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

#include "Common/Protocol/JSONStruct/HTTP/LogJSONStruct.h"

namespace clientframework {

// The words a log record's cells read as in the language of the installed
// translations. The service names a record's main and log type in the
// language it was set to (or a log type by its number), and keeps the
// device and object kinds as numbers; the client reads the type back from
// any of these forms and shows its own words, so that the log reads in one
// language whatever the service's.
class CLogTexts final {
    Q_DECLARE_TR_FUNCTIONS(clientframework::CLogTexts)

public:
    // "System Log", "Operation Log" in either language; another text as it is.
    static QString mainType(const std::string& service);
    // A log type's name in either language or its number; a type the client
    // has no words for stays as the service gave it.
    static QString logType(const std::string& service);
    // -1 (no device) reads empty, 0 a camera, 1 a pyrometer; another text
    // as it is.
    static QString deviceType(const std::string& service);
    // The kind of a record's object: empty without an object, a user for the
    // user logs, a camera for the others' element kinds 0 and 1.
    static QString objectType(const protocol::LogData& log);
    // A copy of a record whose main type, log type, device type and object
    // type read as words (UTF-8).
    static protocol::LogData readable(const protocol::LogData& log);
    // The log type number of a service text; -1 when it names none.
    static int logTypeCode(const std::string& service);
};

} // namespace clientframework
