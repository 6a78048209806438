/*
 * Brings user SQLite databases up to their templates, one name after another. Each template is
 * attached to the opened user database as tpl, the object lists of the two are compared, and
 * whatever main lacks is created inside one transaction. The first database error or missing
 * template ends the run with a message; databases finished before it keep their changes, since
 * each has its own transaction.
 */
#include "platform/Sorwen/DBCheckImplHelper.h"

#include <set>

#include <QFile>
#include <QString>

#include "platform/Ostrel/SQLite3Conn.h"

namespace Sorwen {
namespace {

// Identifiers cannot be bound as parameters, so they are pasted in as quoted names with inner
// quotes doubled: a"b becomes "a""b".
std::string Quoted(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

std::set<std::string> Names(Ostrel::CSQLite3Conn& db, const std::string& schema, const std::string& type)
{
    std::set<std::string> names;
    Ostrel::CSQLite3Recordset rs;
    db.Execute("SELECT name FROM " + schema + ".sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%'", {type},
               rs);
    for (; !rs.IsEOF(); rs.Next()) {
        names.insert(rs.GetString(0));
    }
    return names;
}

std::set<std::string> Columns(Ostrel::CSQLite3Conn& db, const std::string& schema, const std::string& table)
{
    std::set<std::string> columns;
    Ostrel::CSQLite3Recordset rs;
    db.Execute("PRAGMA " + schema + ".table_info(" + Quoted(table) + ")", rs);
    for (; !rs.IsEOF(); rs.Next()) {
        // In a table_info row, field 1 is the column's name, 2 its type and 4 its default; Upgrade
        // reads the same positions.
        columns.insert(rs.GetString(1));
    }
    return columns;
}

// Brings the open user database (main) up to the attached template (tpl).
void Upgrade(Ostrel::CSQLite3Conn& db)
{
    // The lists of main are taken before the loop changes anything, so they describe the user's
    // file as it was found.
    const std::set<std::string> existing = Names(db, "main", "table");
    Ostrel::CSQLite3Recordset rs;
    // Tables come first because indexes, views and triggers refer to them. Entries without sql are
    // the indexes SQLite makes itself for UNIQUE and PRIMARY KEY; they appear along with their
    // table.
    db.Execute("SELECT type, name, sql FROM tpl.sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' "
               "ORDER BY CASE type WHEN 'table' THEN 0 WHEN 'index' THEN 1 ELSE 2 END, rowid",
               rs);
    const std::set<std::string> indexes = Names(db, "main", "index");
    const std::set<std::string> views = Names(db, "main", "view");
    const std::set<std::string> triggers = Names(db, "main", "trigger");
    for (; !rs.IsEOF(); rs.Next()) {
        const std::string type = rs.GetString(0);
        const std::string name = rs.GetString(1);
        const std::string sql = rs.GetString(2);
        if (type == "table") {
            if (!existing.count(name)) {
                // The stored CREATE text carries no schema name, so it creates the table in main.
                db.Execute(sql);
                // SELECT * pairs columns by position, which fits because the table was just made
                // from the template's own statement. Tables that already existed get no template
                // rows.
                db.Execute("INSERT INTO main." + Quoted(name) + " SELECT * FROM tpl." + Quoted(name));
                continue;
            }
            // Columns added to a table of an older file.
            const std::set<std::string> have = Columns(db, "main", name);
            Ostrel::CSQLite3Recordset cols;
            db.Execute("PRAGMA tpl.table_info(" + Quoted(name) + ")", cols);
            for (; !cols.IsEOF(); cols.Next()) {
                const std::string column = cols.GetString(1);
                if (have.count(column)) {
                    continue;
                }
                // The definition is built from type and default alone. SQLite reports the default
                // as SQL text, quotes included, so it is appended unchanged: "note" TEXT DEFAULT
                // 'x'.
                std::string definition = Quoted(column) + " " + cols.GetString(2);
                const std::string defaultValue = cols.GetString(4);
                if (!defaultValue.empty()) {
                    definition += " DEFAULT " + defaultValue;
                }
                db.Execute("ALTER TABLE main." + Quoted(name) + " ADD COLUMN " + definition);
            }
        } else if ((type == "index" && !indexes.count(name)) || (type == "view" && !views.count(name)) ||
                   (type == "trigger" && !triggers.count(name))) {
            db.Execute(sql);
        }
    }
}

} // namespace

bool CDBCheckImplHelper::checkAndUpdateDB(std::string& msg, const DBCheckImplHelperParams& params)
{
    msg.clear();
    for (const std::string& name : params.dbNames) {
        const std::string templatePath = params.templateDir + name;
        const std::string userPath = params.dbDir + name;
        if (!QFile::exists(QString::fromUtf8(templatePath.c_str()))) {
            msg = "database template not found [" + templatePath + "]";
            return false;
        }
        try {
            Ostrel::CSQLite3Conn db;
            db.Open(userPath, true, "");
            // An empty key attaches the template as a plain file.
            db.Execute("ATTACH DATABASE ? AS tpl KEY ''", {templatePath});
            db.Begin();
            try {
                Upgrade(db);
                db.Commit();
            } catch (...) {
                // Schema changes are transactional in SQLite, so this also undoes tables and
                // columns already added. The rethrow lets the outer handler write the message.
                db.Rollback();
                throw;
            }
            // The template was read inside the transaction, so it can be detached only after the
            // commit.
            db.Execute("DETACH DATABASE tpl");
        } catch (const Ostrel::CSQlite3Error& e) {
            msg = "database " + name + " error " + std::to_string(e.GetErrorCode()) + ": " + e.GetErrorMessage();
            return false;
        }
    }
    return true;
}

} // namespace Sorwen
