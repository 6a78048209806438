#pragma once

#include <string>

namespace serverframework {

// The service's "System" database in the component folder: the one-row
// table AutoRunConfig (EnableAutoRun) of the automatic-start flag.
namespace systemdb {

std::string databasePath();
// Creates the database and its tables from "<exe>/maintain/System.sql" when
// they are missing; false when the database cannot be opened or the schema
// cannot be applied.
bool ensureSchema();
// value: the stored flag; false when the table has no row (found = false)
// or cannot be read.
bool readAutoRun(bool& found, bool& value);
// Replaces the row by one holding the flag, in one transaction.
bool writeAutoRun(bool value);

} // namespace systemdb
} // namespace serverframework
