/*
 * Checks the JSON records that the log manager builds for operation, system and device-management
 * events. A recording sink takes the place of the real one: the manager asks it for the current
 * user and hands it each finished record, which the tests parse again and compare field by field.
 * The manager is a single shared instance, so the fixture attaches its sink before each test and
 * detaches it afterwards.
 */
#include <string>
#include <vector>

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>

#include "platform/Dorvane/LocalLogManager.h"
#include "platform/orvo7731/ILogcalLog.h"

using Dorvane::CLocalLogManager;

namespace {

class RecordingSink final : public orvo7731::ILogcalLog {
public:
    void sendLog(const std::string& record) override { records.push_back(record); }
    // A fixed user, so the tests can tell that the manager asks the sink and copies both texts
    // into the record unchanged.
    bool getLogUser(std::string& guid, std::string& name) override
    {
        guid = "5F0C-USER-GUID";
        name = "c2VjcmV0TmFtZQ==";
        return true;
    }
    std::vector<std::string> records;
};

// The "log" object of a record, as the service reads it.
struct Record {
    // Owns the parsed tree and frees it in the destructor, so a Record must not be copied: both
    // copies would delete the same root.
    explicit Record(const std::string& text) : root(cJSON_Parse(text.c_str())) {}
    ~Record() { cJSON_Delete(root); }
    // Null when the text did not parse or has no "log"; cJSON accepts null in the lookups below,
    // which then give their marker values.
    const cJSON* log() const { return cJSON_GetObjectItemCaseSensitive(root, "log"); }
    std::string text(const char* key) const
    {
        const cJSON* item = cJSON_GetObjectItemCaseSensitive(log(), key);
        // The marker keeps a missing field apart from an empty one, since "" is an expected value
        // in several tests.
        return cJSON_IsString(item) ? item->valuestring : "<not a text>";
    }
    int number(const char* key) const
    {
        const cJSON* item = cJSON_GetObjectItemCaseSensitive(log(), key);
        // Far from the values expected here; -1 would not do, as it is a real deviceCategory.
        return cJSON_IsNumber(item) ? item->valueint : -9999;
    }
    cJSON* root;
};

struct LocalLogManagerTest : ::testing::Test {
    RecordingSink sink;
    CLocalLogManager& mgr = CLocalLogManager::Instance();
    void SetUp() override { mgr.init(&sink); }
    // The sink dies with the fixture while the manager lives on, so the pointer has to be taken
    // back.
    void TearDown() override { mgr.init(nullptr); }
};

TEST_F(LocalLogManagerTest, OperationLogMapsItsNineArgumentsInOrder)
{
    // All the arguments differ from each other, so two swapped fields cannot pass unnoticed.
    mgr.writeOperationLog(1902, "dev", -1, "grp", "ZW5jcnlwdGVk", 1, "USER-GUID-2", "detail", "video", "picture");
    ASSERT_EQ(sink.records.size(), 1u);
    const Record r(sink.records[0]);
    ASSERT_NE(r.log(), nullptr) << sink.records[0];
    // The eleven fields checked next, the two of the user and "time" make 14; a field added to the
    // record has to be counted here.
    EXPECT_EQ(cJSON_GetArraySize(r.log()), 14);
    EXPECT_EQ(r.number("mainType"), 2);
    EXPECT_EQ(r.number("logType"), 1902);
    EXPECT_EQ(r.text("deviceName"), "dev");
    EXPECT_EQ(r.number("deviceCategory"), -1);
    EXPECT_EQ(r.text("groupName"), "grp");
    EXPECT_EQ(r.text("elementName"), "ZW5jcnlwdGVk");
    EXPECT_EQ(r.number("elementType"), 1);
    EXPECT_EQ(r.text("elementGUID"), "USER-GUID-2");
    EXPECT_EQ(r.text("detailInfo"), "detail");
    EXPECT_EQ(r.text("videoFileGUID"), "video");
    EXPECT_EQ(r.text("pictureFileGUID"), "picture");
    // The user comes from the sink; the "USER-GUID-2" passed in belongs to the element.
    EXPECT_EQ(r.text("userGUID"), "5F0C-USER-GUID");
    EXPECT_EQ(r.text("userName"), "c2VjcmV0TmFtZQ==");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"))
                    .match(QString::fromStdString(r.text("time")))
                    .hasMatch())
        << r.text("time");
}

TEST_F(LocalLogManagerTest, SystemLogsOfTheFourTypes)
{
    for (int type : {0, 1, 2, 3}) {
        SCOPED_TRACE(type);
        sink.records.clear();
        mgr.writeSystemLog(type);
        ASSERT_EQ(sink.records.size(), 1u);
        const Record r(sink.records[0]);
        EXPECT_EQ(r.number("mainType"), 1);
        EXPECT_EQ(r.number("logType"), type);
        EXPECT_EQ(r.text("userGUID"), "5F0C-USER-GUID");
        EXPECT_EQ(r.text("userName"), "c2VjcmV0TmFtZQ==");
        // Fields without a meaning for a system log are still written, as "" or -1, and not left
        // out.
        EXPECT_EQ(r.text("deviceName"), "");
        EXPECT_EQ(r.text("elementGUID"), "");
        EXPECT_EQ(r.number("deviceCategory"), -1);
    }
}

TEST_F(LocalLogManagerTest, UnknownSystemTypeOrNoSinkSendsNothing)
{
    // 4 and -1 lie just outside the known types 0 to 3 on either side.
    mgr.writeSystemLog(4);
    mgr.writeSystemLog(-1);
    EXPECT_TRUE(sink.records.empty());
    // The local sink is still alive after being detached, so its list can show that nothing more
    // arrived.
    mgr.init(nullptr);
    mgr.writeSystemLog(0);
    mgr.writeOperationLog(1900, "", -1, "", "", 1, "", "", "", "");
    EXPECT_TRUE(sink.records.empty());
}

TEST_F(LocalLogManagerTest, DeviceManagementEntriesAreRecordedAsWhatTheyWere)
{
    struct Row {
        int kind;
        int logType;
    };
    // Kinds 0, 1 and 2 are translated to log types of their own; another number, such as 2100, is
    // taken as the log type itself.
    const Row rows[] = {
        {0, CLocalLogManager::kDeviceAdded},
        {1, CLocalLogManager::kDeviceModified},
        {2, CLocalLogManager::kDeviceRemoved},
        {2100, 2100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        sink.records.clear();
        mgr.writeDeviceManageLog(row.kind, QString::fromUtf8("\xe9\x97\xa8 Gate"), 3);
        ASSERT_EQ(sink.records.size(), 1u);
        const Record r(sink.records[0]);
        EXPECT_EQ(r.number("mainType"), 2);
        EXPECT_EQ(r.number("logType"), row.logType);
        EXPECT_EQ(r.text("deviceName"), "\xe9\x97\xa8 Gate");
        EXPECT_EQ(r.number("deviceCategory"), 3);
        EXPECT_EQ(r.text("userGUID"), "5F0C-USER-GUID");
        // The kept entry holds the kind as it was passed, not the translated type. Its size of 1
        // in every pass also shows that taking the entries empties the list.
        const auto kept = mgr.takeDeviceManageLogs();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].logType, row.kind);
    }
}

TEST_F(LocalLogManagerTest, TextsAreEscapedNotSpliced)
{
    // Pasted unescaped into the record, this text would close its string and object and add a
    // "mainType" of 9. Escaped, it comes back whole as the device name and mainType stays 2.
    const std::string tricky = "a\"},\"mainType\":9,\"x\":{\"";
    mgr.writeOperationLog(1901, tricky, -1, "", "", 1, "", "\xe7\x94\xa8\xe6\x88\xb7", "", "");
    ASSERT_EQ(sink.records.size(), 1u);
    const Record r(sink.records[0]);
    EXPECT_EQ(r.text("deviceName"), tricky);
    EXPECT_EQ(r.number("mainType"), 2);
    EXPECT_EQ(r.text("detailInfo"), "\xe7\x94\xa8\xe6\x88\xb7");
}

} // namespace
