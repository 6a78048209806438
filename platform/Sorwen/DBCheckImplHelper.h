#pragma once

#include <string>
#include <vector>

namespace Sorwen {

struct DBCheckImplHelperParams {
    // Folder of the shipped database templates (plain SQLite files), with
    // its trailing separator: the program folder followed by "maintain/".
    std::string templateDir;
    // Folder of the user's databases, with its trailing separator.
    std::string dbDir;
    // File names, the same in both folders ("ClientFramework").
    std::vector<std::string> dbNames;
};

class CDBCheckImplHelper {
public:
    // Brings every user database up to its template: a missing database is
    // made from the template (schema and rows); an existing one gets the
    // template's missing tables (with their rows), columns, indexes, views
    // and triggers, its own rows kept. User databases are opened with the
    // static key of the SQLite wrapper (Ostrel::CSQLite3Conn::SetStaticKey),
    // so a new one is enciphered with it. False with `msg` set when a
    // template is missing or a database cannot be opened or changed.
    static bool checkAndUpdateDB(std::string& msg, const DBCheckImplHelperParams& params);
};

} // namespace Sorwen
