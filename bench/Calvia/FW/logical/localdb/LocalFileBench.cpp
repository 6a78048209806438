// The picture index through CLocalFile (GUID, file measurement, bound
// statement through the database wrapper, record filling) against bare
// prepared SQLite statements writing and reading the same rows, both on a
// keyed database file made from the shipped schema:
//   - 10,000 addPictureFile against 10,000 prepared inserts (each its own
//     transaction, as the client writes them);
//   - 1,000 getPictureFilesByCamera over a time range against 1,000 runs of
//     the same prepared select, its rows copied into records.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include "platform/Base/Encrypt.h"
#include "platform/Base/GuidUtil.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Harrowin/UserDataPath.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "src/Calvia/FW/logical/LocalFile.h"
#include "src/Calvia/FW/utilities/LocalDatabase.h"

namespace {

// Pictures lie one second apart from kT0 and go round the 10 cameras, so each camera has 1,000
// pictures, one every 10 seconds.
constexpr int kPictures = 10000;
constexpr int kQueries = 1000;
constexpr int kCameras = 10;
constexpr std::int64_t kT0 = 1700000000;
// Each query asks one camera for a window holding 100 of its pictures.
constexpr std::int64_t kWindow = 100 * kCameras - 1;

// The schema is read from the source tree, whose root comes from a build macro. A file that cannot
// be opened yields an empty text.
std::string schema()
{
    std::ifstream in(std::string(ATELON_SOURCE_DIR) + "/resources/Client/maintain/ClientFramework.sql");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The same rotation serves pictures and queries, so query q always names a camera that has rows.
std::string camera(int i)
{
    return "C" + std::to_string(i % kCameras);
}

// The client's database (through CLocalDatabase) and a second file of the
// same schema and key for the bare statements.
struct Databases {
    // Declared first and so destroyed last: the bare connection is gone before the temporary
    // directory is removed.
    QTemporaryDir dir;
    Ostrel::CSQLite3Conn bare;
    std::string folder;
    Databases()
    {
        // The static key comes before either database is used, so that both files are created with
        // the same key.
        Ostrel::CSQLite3Conn::SetStaticKey(Base::Encrypt::Base64EncodeEx(std::string(32, 'k')));
        // The data path must be initialised before the component folder is read and before the
        // client's database is first used.
        harrowin::CUserDataPath::Instance().init(dir.filePath("Client/").toStdString(), "Bench", "Brovin");
        folder = harrowin::CUserDataPath::Instance().componentPath();
        clientframework::CLocalDatabase::getInstance().execute(schema());
        bare.Open(dir.filePath("bare").toStdString(), true, "");
        bare.Execute(schema());
    }
    // Only the name is made up; no picture file is created here. The bare insert accordingly
    // stores a size of 0.
    std::string path(int i) const { return folder + "pictures/pic" + std::to_string(i) + ".jpg"; }
};

Databases& dbs()
{
    static Databases d;
    return d;
}

// Writes one row through a prepared statement. The GUID and the time text are made here too, so
// the bare side also pays for them and the difference left is that of the client's layers.
void bareInsert(sqlite3* db, sqlite3_stmt* stmt, int i)
{
    const std::string id = Base::GuidUtil::CreateGuid();
    const std::string cam = camera(i);
    const std::string name = "pic" + std::to_string(i) + ".jpg";
    const std::string path = dbs().path(i);
    const std::string time = Base::TimeUtil::TimeT2StrDatetime(kT0 + i);
    // SQLITE_TRANSIENT makes SQLite copy the text, as these strings end with the function. The
    // literal "G" lives for the whole program and can be bound as static.
    sqlite3_bind_text(stmt, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, cam.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 3, "G", -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 4, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 5, path.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 6, time.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(stmt, 7, 0);
    // A failed insert ends the program, since a run with missing rows could not be compared.
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        std::abort();
    }
    // A statement that has been stepped must be reset before it takes new values; without this the
    // binds of the next row would fail.
    sqlite3_reset(stmt);
    (void)db;
}

void BM_AddPicture_LocalFile(benchmark::State& state)
{
    Databases& d = dbs();
    clientframework::CLocalFile local;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration starts from an empty table, and the clearing is not timed.
        clientframework::CLocalDatabase::getInstance().execute("DELETE FROM PictureFile");
        state.ResumeTiming();
        for (int i = 0; i < kPictures; ++i) {
            std::string id;
            local.addPictureFile(id, camera(i), "G", "pic" + std::to_string(i) + ".jpg", d.path(i), kT0 + i);
        }
    }
}

void BM_AddPicture_BareSQLite(benchmark::State& state)
{
    Databases& d = dbs();
    // The handle still belongs to the connection in dbs(); only the statement is released here.
    sqlite3* db = d.bare.GetHandle();
    sqlite3_stmt* stmt = nullptr;
    // Prepared once and reused for all rows, so parsing the SQL is left out of the bare cost. No
    // BEGIN surrounds the loop, so each step commits on its own.
    sqlite3_prepare_v2(db,
                       "INSERT INTO PictureFile (ID, CameraID, GroupID, FileName, FilePath, OccurTime, FileSize) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)",
                       -1, &stmt, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        d.bare.Execute("DELETE FROM PictureFile");
        state.ResumeTiming();
        for (int i = 0; i < kPictures; ++i) {
            bareInsert(db, stmt, i);
        }
    }
    sqlite3_finalize(stmt);
}

void fillBoth()
{
    // The benchmark library may call a benchmark several times while it settles the iteration
    // count, and two benchmarks need these rows. The flag makes the fill happen once.
    static bool filled = false;
    if (filled) {
        return;
    }
    filled = true;
    Databases& d = dbs();
    clientframework::CLocalFile local;
    // Rows left by the insert benchmarks would add to the result of each query, so both tables are
    // cleared first.
    clientframework::CLocalDatabase::getInstance().execute("DELETE FROM PictureFile");
    d.bare.Execute("DELETE FROM PictureFile");
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(d.bare.GetHandle(),
                       "INSERT INTO PictureFile (ID, CameraID, GroupID, FileName, FilePath, OccurTime, FileSize) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)",
                       -1, &stmt, nullptr);
    // One transaction around all inserts avoids 10,000 separate commits. Each database needs its
    // own, as they are separate connections.
    clientframework::CLocalDatabase::getInstance().execute("BEGIN");
    d.bare.Execute("BEGIN");
    for (int i = 0; i < kPictures; ++i) {
        std::string id;
        // Both sides get the same camera, name, path and time for i, so a query finds the same
        // pictures in either database.
        local.addPictureFile(id, camera(i), "G", "pic" + std::to_string(i) + ".jpg", d.path(i), kT0 + i);
        bareInsert(d.bare.GetHandle(), stmt, i);
    }
    clientframework::CLocalDatabase::getInstance().execute("COMMIT");
    d.bare.Execute("COMMIT");
    sqlite3_finalize(stmt);
}

void BM_PicturesByCamera_LocalFile(benchmark::State& state)
{
    fillBoth();
    clientframework::CLocalFile local;
    std::vector<LocalPictureRecord> records;
    std::size_t rows = 0;
    for (auto _ : state) {
        for (int q = 0; q < kQueries; ++q) {
            // The start moves by 37 seconds per query and wraps at 10,000 - 999 = 9,001. The
            // latest start is 9,000, whose window ends at 9,999, the last picture, so no window
            // runs past the data.
            const std::int64_t from = kT0 + (q * 37) % (kPictures - kWindow);
            local.getPictureFilesByCamera(records, camera(q), from, from + kWindow);
            // The vector is reused, and its size after the call is taken as the row count of this
            // query alone.
            rows += records.size();
        }
    }
    // Both select benchmarks should show 100: a window spans 1,000 seconds with both ends
    // included, and one picture in ten belongs to the camera. A different value means the timings
    // are not comparable.
    state.counters["rows/query"] = static_cast<double>(rows) / (state.iterations() * kQueries);
}

void BM_PicturesByCamera_BareSQLite(benchmark::State& state)
{
    fillBoth();
    sqlite3* db = dbs().bare.GetHandle();
    sqlite3_stmt* stmt = nullptr;
    // SELECT * returns the columns in schema order, and the reads by index below depend on that
    // order.
    sqlite3_prepare_v2(db, "SELECT * FROM PictureFile WHERE CameraID IN (?) AND OccurTime >= ? AND OccurTime <= ?", -1,
                       &stmt, nullptr);
    std::vector<LocalPictureRecord> records;
    std::size_t rows = 0;
    // A NULL column comes back as a null pointer and is turned into an empty string. The text is
    // copied because SQLite's pointer is valid only until the next step or reset.
    auto text = [stmt](int c) {
        const unsigned char* t = sqlite3_column_text(stmt, c);
        return std::string(t ? reinterpret_cast<const char*>(t) : "");
    };
    for (auto _ : state) {
        for (int q = 0; q < kQueries; ++q) {
            const std::int64_t from = kT0 + (q * 37) % (kPictures - kWindow);
            const std::string cam = camera(q);
            // The bounds are bound as text, like the stored times, so the range test needs a
            // format in which text order equals time order. The conversion is timed, as the client
            // also starts from numbers.
            const std::string a = Base::TimeUtil::TimeT2StrDatetime(from);
            const std::string b = Base::TimeUtil::TimeT2StrDatetime(from + kWindow);
            sqlite3_bind_text(stmt, 1, cam.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, a.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 3, b.c_str(), -1, SQLITE_TRANSIENT);
            // Empties the vector but keeps its capacity, so later queries seldom allocate for the
            // records themselves.
            records.clear();
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                LocalPictureRecord r;
                r.ID = text(0);
                r.CameraID = text(1);
                r.GroupID = text(2);
                r.FileName = text(3);
                r.FilePath = text(4);
                // Parsed back into a number, so the bare loop fills the same record type with the
                // same kind of values as the client.
                r.OccurTime = Base::TimeUtil::StrDatetime2TimeT(text(5));
                r.FileSize = sqlite3_column_int(stmt, 6);
                records.push_back(std::move(r));
            }
            // Ends this run of the select, so that the next query can bind its own camera and
            // times.
            sqlite3_reset(stmt);
            rows += records.size();
        }
    }
    sqlite3_finalize(stmt);
    state.counters["rows/query"] = static_cast<double>(rows) / (state.iterations() * kQueries);
}

} // namespace

// One iteration is already 10,000 separately committed inserts, so the count is fixed at one. The
// selects are left to the library, which picks their iteration count itself.
BENCHMARK(BM_AddPicture_LocalFile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AddPicture_BareSQLite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PicturesByCamera_LocalFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PicturesByCamera_BareSQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
