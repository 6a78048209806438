// Build tool: makes a plain database template from its schema script.
//   atelon_make_database <schema.sql> <output>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <QFile>

#include "platform/Ostrel/SQLite3Conn.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <schema.sql> <output>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream schema;
    schema << in.rdbuf();
    // Only a file that cannot be opened stops here; an empty script marks the string stream as
    // failed, not this one.
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    // The script must meet a new database: a CREATE TABLE left over from an earlier run would make
    // the same statement fail.
    QFile::remove(QString::fromLocal8Bit(argv[2]));
    try {
        Ostrel::CSQLite3Conn::SetStaticKey("");
        Ostrel::CSQLite3Conn db;
        db.Open(argv[2], true, "");
        db.Execute(schema.str());
    } catch (const Ostrel::CSQlite3Error& e) {
        std::fprintf(stderr, "%s: error %d: %s\n", argv[1], e.GetErrorCode(), e.GetErrorMessage().c_str());
        // The connection was destroyed when the exception left the try block, so the half-built
        // file is removed after its user is gone.
        QFile::remove(QString::fromLocal8Bit(argv[2]));
        return 1;
    }
    return 0;
}
