#pragma once

// The display names of a device event log's classes and types: the texts
// the device sends in a record's meta identifier ("Operation", "localLogin")
// mapped to their translations.

#include <map>
#include <string>

#include <QtCore/QString>

namespace clientframework {

using EventNameTable = std::map<std::string, QString>;

// The three log classes, translated now.
EventNameTable eventLogClassNames();
// The device's log types, translated now.
EventNameTable eventLogTypeNames();
// The name of a key; a key not in the table is its own name (also "").
QString eventLogName(const EventNameTable& table, const std::string& key);

} // namespace clientframework
