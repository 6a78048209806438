/*
 * Runs the picture, video and toolbar-status tables through a real SQLite database and checks both
 * what the calls return and what the rows then hold. One environment prepares a temporary root and
 * the database for the whole program, so the fixture empties the three tables before each test and
 * exact row counts stay valid. Tests write through CLocalFile or the table functions, then read
 * back through the same API or through raw SQL with Rows. Times are Unix seconds counted from one
 * fixed base.
 */
#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QFile>

#include <gtest/gtest.h>

#include "platform/Base/TimeUtil.h"
#include "src/Calvia/FW/logical/LocalFile.h"
#include "src/Calvia/FW/logical/LocalFileHolder.h"
#include "src/Calvia/FW/logical/PictureFileTable.h"
#include "src/Calvia/FW/logical/SplitBtnStatusTable.h"
#include "src/Calvia/FW/logical/VideoFileTable.h"
#include "tests/src/Calvia/FW/logical/localdb/LocalDbFixture.h"

using namespace clientframework;
using testsupport::Rows;

namespace {

// Registered during static initialisation, so it is set up before the first test. The test
// framework owns and deletes the object; this pointer only lends its temporary folder to the
// tests.
testsupport::LocalDbEnv* g_env =
    static_cast<testsupport::LocalDbEnv*>(::testing::AddGlobalTestEnvironment(new testsupport::LocalDbEnv));

constexpr std::int64_t kT0 = 1700000000;

class LocalFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Rows outlive a test because the connection is shared by the program. Without this,
        // counts such as "2;" would depend on which tests ran earlier.
        CLocalDatabase::getInstance().execute("DELETE FROM PictureFile; DELETE FROM VideoFile; "
                                              "DELETE FROM SplitBtnStatusInToolBar;");
    }
    // A file of `bytes` bytes in the temporary root; its UTF-8 path.
    std::string file(const std::string& name, int bytes)
    {
        // Truncate lets a second call with the same name change the size of an existing file; the
        // video test relies on that to go from 2048 to 4096 bytes.
        const std::string path = g_env->dir.filePath(QString::fromStdString(name)).toStdString();
        QFile f(QString::fromStdString(path));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(std::string(static_cast<std::size_t>(bytes), 'b').data(), bytes);
        return path;
    }
    // Returns the new row's ID. The default path names no real file, so such rows suit tests that
    // don't look at the size.
    std::string addPicture(const std::string& camera, const std::string& group, std::int64_t t,
                           const std::string& path = "/none/p.jpg")
    {
        std::string id;
        return local.addPictureFile(id, camera, group, "p.jpg", path, t);
    }
    CLocalFile local;
};

// Sorted because the tests fix which rows a query finds, not their order. Expected lists must go
// through Sorted before comparing.
std::vector<std::string> Ids(const std::vector<LocalPictureRecord>& records)
{
    std::vector<std::string> ids;
    for (const auto& r : records) {
        ids.push_back(r.ID);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

TEST_F(LocalFileTest, PicturesAreFoundByCameraGroupAndInclusiveRange)
{
    const std::string atFrom = addPicture("cam'1", "g1", kT0);
    const std::string inside = addPicture("cam'1", "g2", kT0 + 50);
    const std::string atTo = addPicture("cam'1", "g1", kT0 + 100);
    // These two rows lie one second outside the range on either side, so an end that is off by one
    // would bring one of them in.
    addPicture("cam'1", "g1", kT0 - 1);
    addPicture("cam'1", "g1", kT0 + 101);
    const std::string other = addPicture("cam2", "g1", kT0 + 10);

    struct Case {
        const char* name;
        bool byGroup;
        std::string key;
        std::int64_t from, to;
        std::vector<std::string> expected;
    };
    // "cam" is a prefix of both stored cameras, so it finds nothing only if the match is exact.
    // The quoted group would select every row if it were pasted into the SQL unescaped; its range
    // covers all the times, so the empty result can't come from the dates.
    const Case cases[] = {
        {"camera, both ends", false, "cam'1", kT0, kT0 + 100, {atFrom, inside, atTo}},
        {"camera, one second", false, "cam'1", kT0 + 50, kT0 + 50, {inside}},
        {"camera, from after to", false, "cam'1", kT0 + 100, kT0, {}},
        {"unknown camera", false, "cam", kT0, kT0 + 100, {}},
        {"group, both ends", true, "g1", kT0, kT0 + 100, {atFrom, atTo, other}},
        {"group quoted, nothing", true, "g1' OR '1'='1", 0, kT0 * 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LocalPictureRecord> found(3); // replaced, also by nothing
        EXPECT_TRUE(c.byGroup ? local.getPictureFilesByGroup(found, c.key, c.from, c.to)
                              : local.getPictureFilesByCamera(found, c.key, c.from, c.to));
        EXPECT_EQ(Ids(found), Sorted(c.expected));
    }

    LocalPictureRecord r;
    ASSERT_TRUE(local.getPictureFile(r, inside));
    EXPECT_EQ(r.CameraID, "cam'1");
    EXPECT_EQ(r.GroupID, "g2");
    EXPECT_EQ(r.OccurTime, kT0 + 50);
    // The column holds date-time text while the record holds seconds, so a read has to convert
    // back to the same second.
    EXPECT_EQ(Rows("SELECT OccurTime FROM PictureFile WHERE ID = '" + inside + "'"),
              Base::TimeUtil::TimeT2StrDatetime(kT0 + 50) + ";");
}

TEST_F(LocalFileTest, CameraListsOfEverySizeSelectTheirRows)
{
    // 1200 cameras are stored and 1100 of them asked for, so C1100 to C1199 must stay out. The
    // 1101 names exceed SQLite's default expression depth of 1000, which one long chain of OR
    // terms would hit.
    for (int i = 0; i < 1200; ++i) {
        PictureFileTable::insert("P" + std::to_string(i), "C" + std::to_string(i), "G", "f", "p", kT0, 0);
    }
    std::vector<LocalPictureRecord> found(1);
    // An empty camera list means no rows, not all rows, and it still clears the record already in
    // the vector.
    PictureFileTable::queryByCameras({}, 0, kT0 * 2, found);
    EXPECT_TRUE(found.empty());

    std::vector<std::string> cameras;
    for (int i = 0; i < 1100; i += 1) {
        cameras.push_back("C" + std::to_string(i));
    }
    cameras.push_back("none");
    PictureFileTable::queryByCameras(cameras, 0, kT0 * 2, found);
    EXPECT_EQ(found.size(), 1100u);
    std::vector<LocalVideoRecord> videos(1);
    VideoFileTable::queryByCameras(cameras, 0, kT0 * 2, videos);
    EXPECT_TRUE(videos.empty());
}

TEST_F(LocalFileTest, PictureAddedTwiceIsTwoRowsAndLongQuotedPathsRoundTrip)
{
    const std::string path = "/pic/it's " + std::string(10 * 1024, 'x') + ".jpg";
    const std::string a = addPicture("c", "g", kT0, path);
    const std::string b = addPicture("c", "g", kT0, path);
    // Every argument is equal, even the second, so the ID can't be derived from the arguments
    // alone.
    EXPECT_NE(a, b);
    EXPECT_EQ(Rows("SELECT count(*) FROM PictureFile"), "2;");
    LocalPictureRecord r;
    // Two rows share this path and either may come back, so only the path is checked.
    ASSERT_TRUE(local.getPictureFileByPath(r, path));
    EXPECT_EQ(r.FilePath, path);
    r = LocalPictureRecord();
    r.CameraID = "unchanged";
    EXPECT_FALSE(local.getPictureFile(r, "missing"));
    EXPECT_EQ(r.CameraID, "unchanged");

    local.deletePictureFile("missing");
    EXPECT_EQ(Rows("SELECT count(*) FROM PictureFile"), "2;");
    local.deletePictureFile(a);
    EXPECT_EQ(Rows("SELECT ID FROM PictureFile"), b + ";");
}

TEST_F(LocalFileTest, FileSizesAreWholeKilobytes)
{
    struct Case {
        const char* name;
        int bytes; // -1: no file
        int kb;
    };
    // Sizes are divided by 1024 and rounded down: 5000 / 1024 is 4.88, stored as 4. A missing file
    // still gets its row, with size 0.
    const Case cases[] = {{"missing", -1, 0}, {"empty", 0, 0}, {"1023 bytes", 1023, 0},
                          {"1024 bytes", 1024, 1}, {"5000 bytes", 5000, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.bytes < 0 ? g_env->dir.filePath("absent").toStdString()
                                             : file(std::string("size ") + c.name, c.bytes);
        LocalPictureRecord r;
        ASSERT_TRUE(local.getPictureFile(r, addPicture("c", "g", kT0, path)));
        EXPECT_EQ(r.FileSize, c.kb);
    }
    EXPECT_EQ(CLocalFile::fileSizeKB(g_env->dir.path().toStdString()), 0); // a folder
}

TEST_F(LocalFileTest, SecondAddOfAVideoPathUpdatesThatRowOnly)
{
    const std::string path = file("it's video.mp4", 2048);
    std::string first;
    local.addVideoFile(first, "cam1", "g1", "v.mp4", path, "/cover'1.jpg", kT0, kT0 - 60, kT0);
    std::string neighbour;
    local.addVideoFile(neighbour, "cam1", "g1", "n.mp4", "/other.mp4", "/c.jpg", kT0, kT0 - 60, kT0);

    // Grows the file between the two adds. The 4 KB expected below shows that the second add
    // measures the file again instead of keeping the first 2 KB.
    file("it's video.mp4", 4096);
    std::string second;
    EXPECT_EQ(local.addVideoFile(second, "cam9", "g9", "v2.mp4", path, "/cover2.jpg", kT0 + 5, kT0 + 1, kT0 + 4),
              first);
    EXPECT_EQ(second, first);
    EXPECT_EQ(Rows("SELECT count(*) FROM VideoFile"), "2;");

    LocalVideoRecord r;
    // Marker values that differ from a fresh record's, so an overwrite by the read would show.
    r.CameraText = "kept";
    r.CameraNumber1 = 7;
    ASSERT_TRUE(local.getVideoFileByPath(r, path));
    EXPECT_EQ(r.ID, first);
    EXPECT_EQ(r.CameraID, "cam1"); // camera and group stay those of the first add
    EXPECT_EQ(r.GroupID, "g1");
    EXPECT_EQ(r.FileName, "v2.mp4");
    EXPECT_EQ(r.PicturePath, "/cover2.jpg");
    EXPECT_EQ(r.OccurTime, kT0 + 5);
    EXPECT_EQ(r.BeginTime, kT0 + 1);
    EXPECT_EQ(r.EndTime, kT0 + 4);
    EXPECT_EQ(r.FileSize, 4);
    EXPECT_EQ(r.CameraText, "kept"); // a single-row read leaves these alone
    EXPECT_EQ(r.CameraNumber1, 7);

    LocalVideoRecord n;
    ASSERT_TRUE(local.getVideoFile(n, neighbour));
    EXPECT_EQ(n.FileName, "n.mp4");
}

TEST_F(LocalFileTest, UpdateVideoFileChangesTheOneRowOfThatCameraAndPath)
{
    std::string ids[3];
    for (int i = 0; i < 3; ++i) {
        local.addVideoFile(ids[i], "cam", "g", "v.mp4", "/v" + std::to_string(i) + ".mp4", "/c.jpg", kT0, kT0, kT0);
    }
    std::string foreign;
    // This path begins with "/v1.mp4" and sits in the same group, so a prefix match or an update
    // by group would alter it.
    local.addVideoFile(foreign, "other", "g", "v.mp4", "/v1.mp4x", "/c.jpg", kT0, kT0, kT0);

    local.updateVideoFile("new'name.mp4", "/v1.mp4", "/new.jpg", kT0 + 9, kT0 + 1, kT0 + 8, 77, "cam");
    // Both the camera and the path exist, but in different rows. An update that matched on either
    // one alone would put "nobody.mp4" somewhere.
    local.updateVideoFile("nobody.mp4", "/v1.mp4", "/x.jpg", 0, 0, 0, 1, "other"); // not that camera's path

    std::vector<LocalVideoRecord> found(1);
    ASSERT_TRUE(local.getVideoFilesByCamera(found, "cam", kT0, kT0 + 9));
    ASSERT_EQ(found.size(), 3u);
    for (const LocalVideoRecord& r : found) {
        SCOPED_TRACE(r.FilePath);
        const bool changed = r.FilePath == "/v1.mp4";
        EXPECT_EQ(r.FileName, changed ? "new'name.mp4" : "v.mp4");
        // The update stores the 77 it is given without measuring a file; the other rows have 0
        // because their paths don't exist.
        EXPECT_EQ(r.FileSize, changed ? 77 : 0);
        EXPECT_EQ(r.EndTime, changed ? kT0 + 8 : kT0);
        EXPECT_EQ(r.CameraText, "");
        EXPECT_EQ(r.CameraNumber2, 0);
    }
    // The group spans both cameras and holds four rows. The range is now the single second kT0,
    // which leaves v0, v2 and the other camera's row.
    ASSERT_TRUE(local.getVideoFilesByGroup(found, "g", kT0, kT0));
    EXPECT_EQ(found.size(), 3u); // the updated row moved to kT0 + 9

    local.deleteVideoFileByPath("/v0.mp4");
    local.deleteVideoFile(ids[2]);
    local.deleteVideoFile("missing");
    EXPECT_EQ(Rows("SELECT FilePath FROM VideoFile ORDER BY FilePath"), "/v1.mp4;/v1.mp4x;");
}

TEST_F(LocalFileTest, SplitButtonStatusRoundTrips)
{
    std::string status = "untouched";
    // With no row stored, the read reports false and leaves the caller's text as it was.
    EXPECT_FALSE(readSplitBtnStatus(status));
    EXPECT_EQ(status, "untouched");
    EXPECT_TRUE(saveSplitBtnStatus("0_9'_"));
    // The second save replaces the first, so the table never grows past one row.
    EXPECT_TRUE(saveSplitBtnStatus("1_4_"));
    EXPECT_EQ(Rows("SELECT count(*) FROM SplitBtnStatusInToolBar"), "1;");
    ASSERT_TRUE(readSplitBtnStatus(status));
    EXPECT_EQ(status, "1_4_");
}

TEST_F(LocalFileTest, HolderGivesOneObjectAndWritersFromManyThreadsLoseNothing)
{
    // Sized before the threads start, so each thread writes its own slot and no lock is needed.
    // The joins below must come before the slots are read.
    std::vector<CLocalFile*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&seen, t] {
            CLocalFile* lf = CLocalFileHolder::getInstance().getLocalFile();
            seen[static_cast<std::size_t>(t)] = lf;
            for (int i = 0; i < 25; ++i) {
                std::string id;
                lf->addPictureFile(id, "c", "g", "f", "/p", kT0);
                // All threads add the same video path: one row in the end.
                lf->addVideoFile(id, "c", "g", "f", "/shared.mp4", "/c", kT0, kT0, kT0);
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    EXPECT_EQ(std::set<CLocalFile*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_NE(seen[0], nullptr);
    // 8 threads times 25 adds give 200 rows; the distinct count also catches an ID handed out
    // twice under contention.
    EXPECT_EQ(Rows("SELECT count(*), count(DISTINCT ID) FROM PictureFile"), "200,200;");
    // 200 adds of one path must end as one row. That holds only if looking up the path and
    // inserting it can't interleave between threads.
    EXPECT_EQ(Rows("SELECT count(*) FROM VideoFile"), "1;");
}
