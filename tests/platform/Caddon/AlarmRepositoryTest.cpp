/*
 * Runs the alarm repository against a real database file and a real picture folder, both inside a
 * temporary directory made anew for each test. Tests insert alarms together with their picture
 * rows, then query, page, read, expire or clean up through the same repository. A picture lives in
 * two places, a row in the database and a file under the storage root, and the disk name and
 * storage key in the row link them. Much of what is checked is that the two stay in step.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Caddon/AlarmRepository.h"
#include "platform/Caddon/Store.h"
#include "platform/Ostrel/SQLite3Conn.h"

using namespace caddon;
namespace fs = std::filesystem;

namespace {

// Member order matters: the repository refers to the store, and the store's database lies in the
// directory. Destruction runs in reverse, so the directory is removed last. The repository is
// built before the store is opened, so it may be used only after SetUp.
class AlarmRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.filePath("disk").toStdString();
        fs::create_directories(m_root);
        StoreOptions options;
        options.path = m_dir.filePath("ServiceData.db").toStdString();
        // The name "D1" must match the disk name in StoredPicture, since a picture's path is found
        // by looking up its disk here and appending the storage key.
        options.storageRoots = {{"D1", m_root}};
        ASSERT_TRUE(m_store.Open(options));
    }

    static AlarmRow Alarm(const std::string& guid, std::int64_t time, const std::string& object)
    {
        AlarmRow a;
        a.guid = guid;
        a.eventType = 1;
        a.occurTime = time;
        a.receiveTime = time;
        a.objectGuid = object;
        a.detail = "detail " + guid;
        return a;
    }
    // A stored picture with its file on the disk.
    AlarmPictureRow StoredPicture(const std::string& guid)
    {
        AlarmPictureRow p;
        p.guid = guid;
        p.storageKey = "pic/2026/12/15/" + guid + ".jpg";
        p.pictureId = "id-" + guid;
        p.diskName = "D1";
        p.size = 4;
        WriteFile(p.storageKey, "\xFF\xD8\xFF\xD9");
        return p;
    }
    void WriteFile(const std::string& key, const std::string& bytes)
    {
        const fs::path path = fs::path(m_root) / key;
        fs::create_directories(path.parent_path());
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and can be read straight away.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Keeps the order of the entries, so comparing the result also checks the sorting.
    static std::vector<std::string> Guids(const std::vector<AlarmListEntry>& entries)
    {
        std::vector<std::string> guids;
        for (const auto& e : entries) {
            guids.push_back(e.alarm.guid);
        }
        return guids;
    }

    QTemporaryDir m_dir;
    std::string m_root;
    CStore m_store;
    CAlarmRepository m_repo{m_store};
};

TEST_F(AlarmRepositoryTest, ListsByTimeAndObjectNewestFirstWithPagesAndCount)
{
    ASSERT_TRUE(m_repo.Insert(Alarm("A1", 100, "E1"), {StoredPicture("P1")}));
    // A2 and A3 share time 200 and differ in insertion order, which decides the tie.
    ASSERT_TRUE(m_repo.Insert(Alarm("A2", 200, "E2"), {}));
    ASSERT_TRUE(m_repo.Insert(Alarm("A3", 200, "E1"), {}));
    ASSERT_TRUE(m_repo.Insert(Alarm("A4", 300, "E1"), {}));
    ASSERT_TRUE(m_repo.Insert(Alarm("A5", 999, "E1"), {}));

    struct Case {
        const char* name;
        // The fields are the first time, the last time and the objects. No object list means every
        // object, while an empty list matches nothing. A limit of -1 means no limit.
        AlarmListQuery query;
        int offset;
        int limit;
        std::vector<std::string> expected;
        std::int64_t count;
    };
    const std::vector<std::string> e1 = {"E1"};
    const std::vector<Case> cases = {
        {"every object, inclusive range", {100, 300, std::nullopt}, 0, -1, {"A4", "A3", "A2", "A1"}, 4},
        {"same second: later stored first", {200, 200, std::nullopt}, 0, -1, {"A3", "A2"}, 2},
        {"one object", {0, 1000, e1}, 0, -1, {"A5", "A4", "A3", "A1"}, 4},
        {"second page of two", {0, 1000, e1}, 2, 2, {"A3", "A1"}, 4},
        {"empty object list lists none", {0, 1000, std::vector<std::string>()}, 0, -1, {}, 0},
        {"unknown object", {0, 1000, std::vector<std::string>{"E9"}}, 0, -1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto listed = m_repo.List(c.query, c.offset, c.limit);
        // A query that matches nothing must still succeed with an empty list; a false result would
        // mean failure.
        ASSERT_TRUE(listed);
        EXPECT_EQ(Guids(*listed), c.expected);
        // The count ignores offset and limit: the second page holds two entries, yet four match.
        EXPECT_EQ(m_repo.Count(c.query), c.count);
    }

    // Both ends are inclusive, so the range 100 to 100 finds exactly A1.
    const auto withPicture = m_repo.List({100, 100, e1});
    ASSERT_TRUE(withPicture && withPicture->size() == 1);
    ASSERT_EQ(withPicture->front().pictures.size(), 1u);
    EXPECT_EQ(withPicture->front().pictures.front().pictureId, "id-P1");
    EXPECT_EQ(withPicture->front().alarm.detail, "detail A1");
}

TEST_F(AlarmRepositoryTest, LongObjectListsGiveTheSameResultAsShortOnes)
{
    // More GUIDs than one statement binds: the rows are matched in memory.
    std::vector<std::string> many;
    for (int i = 0; i < 1200; ++i) {
        many.push_back("X" + std::to_string(i));
    }
    // The one GUID that matches comes last, after 1200 others, so a list cut short would find
    // nothing.
    many.push_back("E1");
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(m_repo.Insert(Alarm("A" + std::to_string(i), 100 + i, i % 2 ? "E2" : "E1"), {}));
    }
    const AlarmListQuery query{0, 1000, many};
    // Even numbers belong to E1, so the matches are A4, A2, A0 and the second is A2. Paging has to
    // follow the object filter: offset 1 over all rows would land on A3, which belongs to E2.
    const auto page = m_repo.List(query, 1, 1);
    ASSERT_TRUE(page);
    EXPECT_EQ(Guids(*page), std::vector<std::string>({"A2"}));
    EXPECT_EQ(m_repo.Count(query), 3);
}

TEST_F(AlarmRepositoryTest, PicturesAreFoundByIdGuidAndKeyAndReadThroughTheirDisk)
{
    AlarmPictureRow failed;
    failed.guid = "P2";
    failed.code = "15-2908";
    AlarmPictureRow failedToo;
    failedToo.guid = "P3";
    failedToo.code = "15-2904";
    // Two pictures without a file: no storage key is NULL, not a duplicate "".
    ASSERT_TRUE(m_repo.Insert(Alarm("A1", 100, "E1"), {StoredPicture("P1"), failed, failedToo}));

    const auto byId = m_repo.PictureById("id-P1");
    const auto byGuid = m_repo.PictureByGuid("P1");
    const auto byKey = m_repo.PictureByStorageKey("pic/2026/12/15/P1.jpg");
    ASSERT_TRUE(byId && byGuid && byKey);
    // The row was built without an alarm GUID, so this value comes from Insert.
    EXPECT_EQ(byId->alarmGuid, "A1");
    EXPECT_EQ(byGuid->pictureId, "id-P1");
    EXPECT_EQ(byKey->guid, "P1");
    std::string jpeg;
    ASSERT_TRUE(m_repo.ReadPicture(*byId, jpeg, 1024));
    EXPECT_EQ(jpeg, "\xFF\xD8\xFF\xD9");
    // The file has 4 bytes, one more than the limit, and the read is refused as a whole.
    EXPECT_FALSE(m_repo.ReadPicture(*byId, jpeg, 3)) << "larger than allowed";

    const auto missing = m_repo.PictureByGuid("P2");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->stored());
    EXPECT_EQ(missing->code, "15-2908");
    EXPECT_EQ(m_repo.PicturePath(*missing), "");
    // P2 and P3 were stored without a picture id, and an empty id must not find them.
    EXPECT_FALSE(m_repo.PictureById(""));
    EXPECT_FALSE(m_repo.PictureByGuid("nope"));

    // A row whose disk is no longer a storage root names no file.
    AlarmPictureRow elsewhere = *byId;
    // Only the disk name changes; the storage key still names an existing file under D1, so the
    // path must depend on the row's own disk.
    elsewhere.diskName = "gone";
    EXPECT_EQ(m_repo.PicturePath(elsewhere), "");
}

TEST_F(AlarmRepositoryTest, RetentionDeletesOlderAlarmsAndReturnsTheirFiles)
{
    ASSERT_TRUE(m_repo.Insert(Alarm("OLD", 100, "E1"), {StoredPicture("P1")}));
    ASSERT_TRUE(m_repo.Insert(Alarm("EDGE", 200, "E1"), {StoredPicture("P2")}));
    // The limit is exclusive: OLD at 100 goes, EDGE at exactly 200 stays. The call hands back the
    // file paths of the deleted pictures.
    const auto paths = m_repo.DeleteOlderThan(200);
    ASSERT_TRUE(paths);
    ASSERT_EQ(paths->size(), 1u);
    // Comparing as paths rather than text keeps differences in separators from mattering.
    EXPECT_EQ(fs::path(paths->front()), fs::path(m_root) / "pic/2026/12/15/P1.jpg");
    EXPECT_FALSE(m_repo.Alarm("OLD"));
    EXPECT_FALSE(m_repo.PictureByGuid("P1")) << "picture rows go with their alarm";
    EXPECT_TRUE(m_repo.Alarm("EDGE"));
    EXPECT_TRUE(m_repo.PictureByGuid("P2"));
}

TEST_F(AlarmRepositoryTest, StartUpCleanUpRemovesOnlyFilesWithoutARow)
{
    ASSERT_TRUE(m_repo.Insert(Alarm("A1", 100, "E1"), {StoredPicture("P1")}));
    WriteFile("pic/2026/12/15/ORPHAN.jpg", "x");
    WriteFile("pic/2026/12/15/P9.jpg.part", "x");
    WriteFile("other/keep.jpg", "x"); // not a picture folder of ours
    // The two removed files are ORPHAN.jpg and the partial P9.jpg.part. P1.jpg stays because a row
    // holds its key, and keep.jpg because it lies outside "pic".
    EXPECT_EQ(m_repo.RemoveUnknownPictureFiles(), 2);
    EXPECT_TRUE(fs::exists(fs::path(m_root) / "pic/2026/12/15/P1.jpg"));
    EXPECT_FALSE(fs::exists(fs::path(m_root) / "pic/2026/12/15/ORPHAN.jpg"));
    EXPECT_FALSE(fs::exists(fs::path(m_root) / "pic/2026/12/15/P9.jpg.part"));
    EXPECT_TRUE(fs::exists(fs::path(m_root) / "other/keep.jpg"));
}

} // namespace
