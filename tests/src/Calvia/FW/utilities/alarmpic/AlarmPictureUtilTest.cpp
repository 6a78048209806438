// Alarm picture ids, the picture fetches through the communication layer,
// the picture dump into the log folder and the free-space check.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Harrowin/UserDataPath.h"
#include "src/Calvia/FW/utilities/AlarmPictureUtil.h"
#include "tests/platform/Vextor/ScriptedHttpClient.h"

using vextortest::ScriptedHttpClient;
using vextortest::VextorSession;

namespace {

// An id of the service's form: five fields filling exactly 108 characters,
// the separating character, then the storage address.
std::string PictureId(const std::string& kind, const std::string& address)
{
    std::string head = kind + "-6F9619FF8B86D011B42D00C04FC964FF-20260301T101500-0002-";
    // With a four-character kind the text so far has 59 characters, so 49 sevens complete the
    // fifth field. The count is unsigned, so kind may have at most 53 characters; a longer one
    // would wrap it to a huge number.
    head.append(108 - head.size(), '7');
    return head + "#" + address;
}

QStringList List(std::initializer_list<const char*> entries)
{
    QStringList list;
    for (const char* e : entries)
        list << QString::fromUtf8(e);
    return list;
}

} // namespace

TEST(SplitPictureIdTest, TakesTheHeadFieldsAndTheAddressApart)
{
    const std::string id = PictureId("0001", "store/2026-03-01/a-b.jpg");
    // 108 characters of head and one separator make 109, and the address adds 24. The address has
    // hyphens of its own, which must not be split: only the head is taken apart.
    ASSERT_EQ(id.size(), 109u + 24u);
    const QStringList fields = SplitPictureId(id);
    ASSERT_EQ(fields.size(), 6); // five head fields, then the address
    EXPECT_EQ(fields.first(), "0001");
    EXPECT_EQ(fields.last(), "store/2026-03-01/a-b.jpg");

    // Ids too short to reach the separator have an empty address. Their head is padded with empty
    // fields up to five, so "a-b" gives two texts, three fillers and the address. A longer head is
    // not cut: "1-2-3-4-5-6" gives six head fields and the address, seven entries in all. An empty
    // field between two hyphens keeps its place.
    struct Row {
        std::string id;
        QStringList expected;
    } rows[] = {
        {"a-b", List({"a", "b", "", "", "", ""})},
        {"", List({"", "", "", "", "", ""})},
        {"1-2-3-4-5-6", List({"1", "2", "3", "4", "5", "6", ""})},
        {"0001--x", List({"0001", "", "x", "", "", ""})},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SplitPictureId(row.id), row.expected) << row.id;

    // 109 characters: the separating character is dropped, the address is empty.
    const std::string exact = std::string("0001-a-b-c-d-") + std::string(96, 'e');
    ASSERT_EQ(exact.size(), 109u);
    // The first 108 characters are the head: 13 up to the last hyphen, then 95 times "e". That
    // makes six head fields, so the long one is at index 5 and the address at index 6.
    const QStringList exactFields = SplitPictureId(exact);
    EXPECT_EQ(exactFields.last(), "");
    EXPECT_EQ(exactFields.at(5), QString(95, QLatin1Char('e'))); // the 109th "e" is lost
}

TEST(PictureIdListTest, CompleteAndPresentFollowTheMissingMarker)
{
    // The count is the number of pictures expected. "a##b" is complete for two but not for three,
    // and a marker among the pieces leaves the list incomplete. One piece that differs from the
    // marker is enough for HasPictureId, yet a wholly empty list has none.
    struct Row {
        const char* list;
        int count;
        bool complete;
        bool has;
    } rows[] = {
        {"", 0, false, false},
        {"a##b", 3, false, true},
        {"a##b", 2, true, true},
        {"a##0-0", 1, false, true},
        {"0-0", 0, false, false},
        {"0-0##", 1, false, true},   // an empty piece is not the marker
        {"a##b##", 3, true, true},    // empty pieces count
        {"0-0##0-0", 0, false, false},
        {"0-0x##0-O", 2, true, true}, // exact, case-sensitive comparison
    };
    for (const Row& row : rows) {
        EXPECT_EQ(IsPictureIdListComplete(QString::fromUtf8(row.list), row.count), row.complete) << row.list;
        EXPECT_EQ(HasPictureId(QString::fromUtf8(row.list)), row.has) << row.list;
    }
}

TEST(GetAlarmPictureTest, StorageIdFetchesTheAddressThroughThePictureStorage)
{
    ScriptedHttpClient http;
    VextorSession session(&http);
    // The length is given because the bytes contain a zero, at which a plain C string would end
    // after two bytes. The reply must be queued before the fetch asks for it.
    http.pushRaw(std::string("\xFF\xD8\x00\x10jpeg", 8));

    std::string data;
    // Starting from -1 shows that a success writes zeros to both values instead of leaving them
    // alone.
    int module = -1;
    int code = -1;
    ASSERT_TRUE(GetAlarmPicture(data, module, code, PictureId("0001", "store/a-b.jpg")));
    EXPECT_EQ(data, std::string("\xFF\xD8\x00\x10jpeg", 8));
    EXPECT_EQ(module, 0);
    EXPECT_EQ(code, 0);
    const auto sent = http.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, "/atelon/v1/alarmManagement/picStorage/pictures");
    EXPECT_EQ(sent[0].method, 2);
    // The request carries the address part alone, not the whole id. The searched text includes the
    // tab after the colon, so it depends on the layout of the JSON writer.
    EXPECT_NE(sent[0].body.find(R"("picUrl":	"store/a-b.jpg")"), std::string::npos) << sent[0].body;
}

TEST(GetAlarmPictureTest, OtherStoragesAndFailuresGiveTheirCodes)
{
    ScriptedHttpClient http;
    VextorSession session(&http);
    // A failed fetch must leave the caller's data as it was, which the last check of this test
    // relies on.
    std::string data = "untouched";
    int module = -1;
    int code = -1;

    // A kind other than "0001" is refused with module 16 before any request is sent; an empty id
    // is refused too, but with module 0.
    EXPECT_FALSE(GetAlarmPicture(data, module, code, PictureId("0002", "x")));
    EXPECT_EQ(module, 16);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(GetAlarmPicture(data, module, code, ""));
    EXPECT_EQ(module, 0);
    EXPECT_TRUE(http.sent().empty());

    // Here the request itself fails, and the two parts of its error code come back separately as
    // module and code.
    http.push({false, "", Base::Error::ErrorCode(64, 111)});
    EXPECT_FALSE(GetAlarmPicture(data, module, code, PictureId("0001", "x")));
    EXPECT_EQ(module, 64);
    EXPECT_EQ(code, 111);
    EXPECT_EQ(data, "untouched");
}

TEST(GetAlarmPictureByGuidTest, FetchesByGuidAndReportsTheRequestsError)
{
    ScriptedHttpClient http;
    VextorSession session(&http);
    std::string data;
    int module = -1;
    int code = -1;

    EXPECT_FALSE(GetAlarmPictureByGuid(data, module, code, ""));
    EXPECT_EQ(module, 0);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(http.sent().empty());

    // The reply is handed over byte for byte. This one is the text of a picture id, which is
    // returned as it stands and not followed to its storage address.
    const std::string idText = PictureId("0001", "store/c.jpg");
    http.pushRaw(idText);
    ASSERT_TRUE(GetAlarmPictureByGuid(data, module, code, "1-ALARM"));
    EXPECT_EQ(data, idText);
    EXPECT_EQ(http.sent().at(0).path, "/atelon/v1/alarmManagement/alarmPictures/1-ALARM");

    // The transfer succeeds but the service answers with an error. Its code "1-404" is split at
    // the hyphen into module 1 and code 404.
    http.push({true, R"({"code":"1-404","msg":"no picture","data":{}})", {}});
    EXPECT_FALSE(GetAlarmPictureByGuid(data, module, code, "0-ALARM"));
    EXPECT_EQ(module, 1);
    EXPECT_EQ(code, 404);
}

TEST(SaveTextToLogPathTest, ReplacesTheFileWithTheBytesGiven)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    harrowin::CUserDataPath& paths = harrowin::CUserDataPath::Instance();
    ASSERT_TRUE(paths.init(dir.filePath("Client/").toStdString(), "Calvia", "Brovin"));
    const QString file = QString::fromStdString(paths.logPath()) + "PictureWnd.jpg";
    QDir().mkpath(QString::fromStdString(paths.logPath()));

    // The first text is much longer than the second, so a write that did not truncate the file
    // would leave old bytes behind the new four.
    SaveTextToLogPath("PictureWnd.jpg", std::string(4096, 'x'));
    const std::string bytes("\xFF\xD8\x00\x01", 4);
    SaveTextToLogPath("PictureWnd.jpg", bytes);
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll().toStdString(), bytes);
}

TEST(CheckDiskSpaceTest, MeasuresTheFileSystemOfThePathOrItsNearestFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(CheckDiskSpace(dir.path(), 1));
    // None of these folders exist, so the check has to climb to the temporary folder to find a
    // file system to measure.
    EXPECT_TRUE(CheckDiskSpace(dir.filePath("exports/not/yet/alarm.csv"), 1));
    EXPECT_TRUE(CheckDiskSpace(dir.path(), 0));
}
