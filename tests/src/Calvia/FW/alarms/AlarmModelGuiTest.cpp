// The real-time alarm list: rows from "alarmMessage" pushes (delivered on
// the Notify loop), pictures from "alarmImage" pushes, the two limits, the
// proxy's look-ups and filter, and the new-alarm warning.

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <cjson/cJSON.h>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/WebSocket/AlarmNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/TempNotifyJSONStruct.h"
#include "platform/Base/MessageLoop.h"
#include "platform/Base/Singleton.h"
#include "src/Calvia/FW/alarms/AlarmModel.h"
#include "src/Calvia/FW/alarms/AlarmSortFilterModel.h"
#include "src/Calvia/FW/alarms/AlarmTypeName.h"
#include "src/Calvia/FW/alarms/WarnStatusMgr.h"

using namespace clientframework;

namespace {

// Builds a notification body from JSON text. cJSON_Parse returns a tree that the caller has to
// free, and it is freed only after the constructor has run, because the body is read from that
// tree.
template <typename Body> std::shared_ptr<Body> parse(const std::string& json)
{
    cJSON* item = cJSON_Parse(json.c_str());
    auto body = std::make_shared<Body>(item);
    cJSON_Delete(item);
    return body;
}

// Pairs a type name with a body by hand, so that a test can also combine a name with a null body
// or with a body of another type, as IgnoresPushesItCannotRead does.
INotifyCenterManagerObserver::Param param(const std::string& type, std::shared_ptr<protocol::IWebsocketData> data)
{
    INotifyCenterManagerObserver::Param p;
    p.type = type;
    p.data = std::move(data);
    return p;
}

// Writes the text of one alarm push. The arguments are pasted in without escaping, so they must
// hold no quotes or backslashes. The other fields are fixed, and RowRolesAndCells expects their
// values, so a change here has to be made there too.
std::string alarmJson(const std::string& guid, const std::vector<std::string>& images = {},
    const std::string& objectGuid = "CAM-1", int eventType = 1)
{
    std::string list;
    // Only entries after the first get a leading comma: IMG-1 and IMG-2 become "IMG-1","IMG-2",
    // and an empty vector leaves nothing between the brackets.
    for (const std::string& image : images)
        list += (list.empty() ? "\"" : ",\"") + image + "\"";
    return R"({"alarmContent":{"guid":")" + guid + R"(","eventType":)" + std::to_string(eventType)
        + R"(,"occurTime":1700000000,"detail":"Hot spot","objectGuid":")" + objectGuid
        + R"(","objectName":"Camera 01","deviceName":"D1","imageGuidList":[)" + list
        + R"(],"presetNo":2,"ruleID":3,"ruleID2":4,"tempAlarmType":5,"alarmState":1,"deviceGuid":"DEV"}})";
}

// A model fed through its own observer operation, as the Notify loop does;
// the queued hand-over to the GUI thread is run at once.
class AlarmModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The warning manager is one object for the whole process, so what an earlier test left in
        // it is reset before this test's model exists.
        WarnStatusMgr::Instance().resetForTesting();
        model = std::make_unique<CAlarmModel>(nullptr, &centre);
    }
    // Pushes one alarm and turns the event loop before returning, so a test can check the new row
    // on its next line. An empty objectGuid makes an alarm without a linked camera.
    void alarm(const std::string& guid, const std::vector<std::string>& images = {},
        const std::string& objectGuid = "CAM-1", int eventType = 1)
    {
        model->onNotify(param(
            "alarmMessage", parse<protocol::AlarmMessageNotifyData>(alarmJson(guid, images, objectGuid, eventType))));
        QCoreApplication::processEvents();
    }
    // Fills the body field by field instead of through JSON. The url and the code are independent,
    // so a failed picture can be sent as an empty url with an error code.
    void picture(const std::string& guid, const std::string& alarmGuid, const std::string& url, const std::string& code)
    {
        auto body = std::make_shared<protocol::AlarmImageNotifyData>();
        body->imageInfo.guid = guid;
        body->imageInfo.alarmGuid = alarmGuid;
        body->imageInfo.url = url;
        body->imageInfo.code = code;
        model->onNotify(param("alarmImage", body));
        QCoreApplication::processEvents();
    }
    // Reads one cell. The column defaults to 1, where the tests read the alarm's own roles; the
    // check state is read from column 0 and the texts from their own columns.
    QVariant role(int row, int role, int column = 1) const { return model->index(row, column).data(role); }

    // Declared before the model, which holds a pointer to it: members are destroyed in reverse
    // order, so the centre outlives the model.
    CNotifyCenterManager centre;
    std::unique_ptr<CAlarmModel> model;
};

// Takes the whole way of a push, from addNotify on a foreign thread through the Notify loop to a
// row, where the fixture's tests call onNotify directly.
TEST(AlarmModelThreads, PushesFromAWorkerThreadArriveAsRowsOnTheGuiThreadNewestFirst)
{
    // The centre delivers on this loop, so it has to run before the worker pushes anything.
    auto& loop = Base::CSingleton<Base::CMessageLoopForNotify>::Instance();
    ASSERT_TRUE(loop.Start());
    CNotifyCenterManager centre;
    CAlarmModel model(nullptr, &centre);
    QThread* gui = QThread::currentThread();
    std::vector<QThread*> insertedOn;
    // Without a context object the lambda runs directly in whichever thread emits the signal, so
    // the thread it records is the one that inserted the row.
    QObject::connect(
        &model, &QAbstractItemModel::rowsInserted, [&] { insertedOn.push_back(QThread::currentThread()); });

    std::thread worker([&centre] {
        for (const char* guid : { "A1", "A2", "A3" })
            centre.addNotify(parse<protocol::AlarmMessageNotifyData>(alarmJson(guid)));
        // A push of another type goes through the same centre and must not become a row: the
        // counts below stay at three.
        centre.addNotify(parse<protocol::RealTempMessageNotifyData>(R"({"deviceId":"D1"})"));
    });
    worker.join();

    // The rows arrive through the event loop of this thread, so the check has to keep turning it
    // until they are there. A plain comparison after join() could still see an empty model.
    QTRY_COMPARE(model.rowCount(), 3);
    EXPECT_EQ(model.index(0, 1).data(AlarmGuidRole).toString(), "A3");
    EXPECT_EQ(model.index(2, 1).data(AlarmGuidRole).toString(), "A1");
    EXPECT_EQ(model.index(0, 1).data(Qt::DisplayRole).toString(), "3");
    ASSERT_EQ(insertedOn.size(), 3u);
    for (QThread* thread : insertedOn)
        EXPECT_EQ(thread, gui);
    // The loop is a singleton that outlives this test, so it is stopped again here.
    loop.Stop();
}

TEST_F(AlarmModelTest, RowRolesAndCells)
{
    alarm("G-1", { "IMG-1", "IMG-2" });
    ASSERT_EQ(model->rowCount(), 1);
    ASSERT_EQ(model->columnCount(), 6);
    // The expected text goes through the same local-time conversion as the clock of the machine
    // uses, so the test holds in every time zone.
    const QString time = QDateTime::fromSecsSinceEpoch(1700000000).toLocalTime().toString("yyyy-MM-dd hh:mm:ss");
    // Each entry names a column and a role and the value expected there for the one row. The sort
    // key is the serial plus 1000, so serial 1 gives 1001, and several image GUIDs are joined with
    // "##".
    const struct {
        const char* name;
        int column;
        int role;
        QVariant value;
    } cases[] = {
        { "check state", 0, AlarmCheckStateRole, 0 },
        { "check state through role 10", 0, Qt::CheckStateRole, 0 },
        { "guid", 1, AlarmGuidRole, "G-1" },
        { "serial", 1, AlarmSerialRole, 1u },
        { "serial text", 1, Qt::DisplayRole, "1" },
        { "sort key", 1, AlarmSortKeyRole, 1001u },
        { "source", 1, AlarmSourceRole, "D1 Camera 01" },
        { "type name", 1, AlarmTypeNameRole, getAlarmTypeName(1) },
        { "time", 1, AlarmTimeRole, qint64(1700000000) },
        { "detail", 1, AlarmDetailRole, "Hot spot" },
        { "cameras", 1, AlarmCameraGuidsRole, "CAM-1" },
        { "images", 1, AlarmImageGuidsRole, "IMG-1##IMG-2" },
        { "picture serial", 1, AlarmPictureSerialRole, 1u },
        { "linked camera", 1, AlarmHasLinkedCameraRole, true },
        { "pop-up allowed", 1, AlarmPopupAllowedRole, true },
        { "sound allowed", 1, AlarmSoundAllowedRole, true },
        { "event type", 1, AlarmEventTypeRole, 1 },
        { "preset", 1, AlarmPresetNoRole, 2 },
        { "rule", 1, AlarmRuleIdRole, 3 },
        { "second rule", 1, AlarmRuleId2Role, 4 },
        { "temperature alarm type", 1, AlarmTempAlarmTypeRole, 5 },
        { "source cell", 2, Qt::DisplayRole, "D1 Camera 01" },
        { "type cell", 3, Qt::DisplayRole, getAlarmTypeName(1) },
        { "time cell", 4, Qt::DisplayRole, time },
        { "detail cell", 5, Qt::DisplayRole, "Hot spot" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(role(0, c.role, c.column), c.value) << c.name;
    // The image GUIDs come with the alarm itself, but the addresses come only with "alarmImage"
    // pushes, so this role stays invalid rather than an empty text.
    EXPECT_FALSE(role(0, AlarmPictureUrlsRole).isValid()) << "no picture arrived yet";
    // Cells can be checked but not edited, and each of the six columns supplies a valid text
    // colour.
    for (int column = 0; column < 6; ++column) {
        const QModelIndex index = model->index(0, column);
        EXPECT_FALSE(model->flags(index) & Qt::ItemIsEditable) << column;
        EXPECT_TRUE(model->flags(index) & Qt::ItemIsUserCheckable) << column;
        EXPECT_TRUE(index.data(Qt::ForegroundRole).value<QColor>().isValid()) << column;
    }
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Index");
    EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString(), "EventDetail");
    // 0x81 is Qt::AlignLeft (0x01) combined with Qt::AlignVCenter (0x80).
    EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), 0x81);
    EXPECT_TRUE(model->headerData(0, Qt::Horizontal, 386).toBool());

    // A check made through the view's role lands in the model's own key.
    EXPECT_TRUE(model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    // Both roles read the same stored state, so the view and code using the model's own role
    // cannot disagree.
    EXPECT_EQ(role(0, AlarmCheckStateRole, 0).toInt(), int(Qt::Checked));
    EXPECT_EQ(role(0, Qt::CheckStateRole, 0).toInt(), int(Qt::Checked));
}

TEST_F(AlarmModelTest, SourceTypeAndLinkedCameraCases)
{
    // The source text is the device name, a space and the object name, but a device that reports
    // itself is named once. An empty object name still leaves the space, which gives "D1 " in the
    // last case.
    const struct {
        const char* name;
        const char* object;
        const char* device;
        const char* objectGuid;
        int eventType;
        const char* source;
        bool linked;
    } cases[] = {
        { "object of a device", "Camera 01", "D1", "CAM-1", 1, "D1 Camera 01", true },
        { "the device itself", "D1", "D1", "CAM-1", 99, "D1", true },
        // No object GUID names no camera: no pop-up, no video.
        { "no object guid", "Camera 01", "D1", "", 2, "D1 Camera 01", false },
        { "unknown type", "", "D1", "CAM-1", 7, "D1 ", true },
    };
    for (const auto& c : cases) {
        // Each case uses the GUID "G" again, so the list is emptied first and the row to check is
        // row 0.
        model->clearAll();
        const std::string json = R"({"alarmContent":{"guid":"G","eventType":)" + std::to_string(c.eventType)
            + R"(,"objectGuid":")" + c.objectGuid + R"(","objectName":")" + c.object + R"(","deviceName":")" + c.device
            + R"("}})";
        model->onNotify(param("alarmMessage", parse<protocol::AlarmMessageNotifyData>(json)));
        QCoreApplication::processEvents();
        ASSERT_EQ(model->rowCount(), 1) << c.name;
        EXPECT_EQ(role(0, Qt::DisplayRole, 2).toString(), c.source) << c.name;
        EXPECT_EQ(role(0, Qt::DisplayRole, 3).toString(), getAlarmTypeName(c.eventType)) << c.name;
        // An alarm without a camera answers this role with an invalid value, not with false, so
        // the test is for validity.
        EXPECT_EQ(role(0, AlarmHasLinkedCameraRole).isValid(), c.linked) << c.name;
        EXPECT_EQ(role(0, AlarmCameraGuidsRole).toString(), c.objectGuid) << c.name;
    }
    // Type 7 has no name, so the type cell of the last case was compared with an empty text.
    EXPECT_TRUE(getAlarmTypeName(7).isEmpty());
}

TEST_F(AlarmModelTest, IgnoresPushesItCannotRead)
{
    // Five pushes that must leave no row: a null body, a wrong body under each of the two names, a
    // name in the wrong case, and a type the list does not show.
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    model->onNotify(param("alarmMessage", nullptr));
    model->onNotify(param("alarmMessage", parse<protocol::AlarmImageNotifyData>("{}")));
    model->onNotify(param("alarmImage", parse<protocol::AlarmMessageNotifyData>(alarmJson("G"))));
    // The type name is compared with case: "AlarmMessage" is not "alarmMessage", even though the
    // body is a good one.
    model->onNotify(param("AlarmMessage", parse<protocol::AlarmMessageNotifyData>(alarmJson("G"))));
    model->onNotify(param("RealTempMessage", parse<protocol::RealTempMessageNotifyData>("{}")));
    QCoreApplication::processEvents();
    EXPECT_EQ(inserted.count(), 0);

    // An alarm without any key is still a row.
    model->onNotify(param("alarmMessage", parse<protocol::AlarmMessageNotifyData>("{}")));
    QCoreApplication::processEvents();
    ASSERT_EQ(model->rowCount(), 1);
    // Serial 1 shows that the ignored pushes above used up no number.
    EXPECT_EQ(role(0, AlarmSerialRole).toUInt(), 1u);
    EXPECT_FALSE(role(0, AlarmHasLinkedCameraRole).isValid());
}

TEST_F(AlarmModelTest, KeepsTheNewestThousandRows)
{
    QSignalSpy aboutRemove(model.get(), &CAlarmModel::signalAlarmRowAboutRemove);
    std::vector<int> rowsWhenTold;
    // The lambda reads the row while the signal is being emitted, so it records the serial that
    // the row holds at that moment. Reading it after the push would find serial 2 in row 999.
    QObject::connect(model.get(), &CAlarmModel::signalAlarmRowAboutRemove,
        [&](int row) { rowsWhenTold.push_back(model->index(row, 1).data(AlarmSerialRole).toInt()); });
    for (int i = 1; i <= 1000; ++i)
        alarm("G" + std::to_string(i));
    EXPECT_EQ(model->rowCount(), 1000);
    EXPECT_EQ(aboutRemove.count(), 0);

    alarm("G1001");
    EXPECT_EQ(model->rowCount(), 1000);
    ASSERT_EQ(aboutRemove.count(), 1);
    // The newest alarm is row 0, so the oldest of 1000 is row 999. That the signal names 999 and
    // not 1000 shows that the old row goes before the new one is inserted.
    EXPECT_EQ(aboutRemove.at(0).at(0).toInt(), 999);
    ASSERT_EQ(rowsWhenTold.size(), 1u);
    EXPECT_EQ(rowsWhenTold[0], 1) << "told while the oldest row is still there";
    EXPECT_EQ(role(0, AlarmSerialRole).toUInt(), 1001u);
    EXPECT_EQ(role(0, Qt::DisplayRole).toString(), "1001");
    // Serials are not renumbered when a row goes: with 1 removed, the rows run from 1001 down to
    // 2, and the look-up by GUID follows.
    EXPECT_EQ(role(999, AlarmSerialRole).toUInt(), 2u);
    EXPECT_FALSE(model->findAlarmIndex("G1").isValid());
    EXPECT_EQ(model->findAlarmIndex("G2").row(), 999);
}

TEST_F(AlarmModelTest, OnlyTheFiftyNewestPictureRowsKeepTheirImages)
{
    // Fifty picture rows are exactly the limit, so the oldest, P1 in row 49, still has its image.
    for (int i = 1; i <= 50; ++i)
        alarm("P" + std::to_string(i), { "IMG" + std::to_string(i) });
    EXPECT_EQ(role(49, AlarmImageGuidsRole).toString(), "IMG1");

    // The 51st picture row takes the images of the first.
    alarm("P51", { "IMG51" });
    // A persistent index, because N1 is inserted above this row later and a plain index would then
    // point to another alarm.
    const QPersistentModelIndex first = model->findAlarmIndex("P1");
    EXPECT_EQ(first.data(AlarmImageGuidsRole).toString(), "");
    // Only the images are taken; the row itself and its picture number stay.
    EXPECT_EQ(first.data(AlarmPictureSerialRole).toUInt(), 1u);
    EXPECT_EQ(model->findAlarmIndex("P2").data(AlarmImageGuidsRole).toString(), "IMG2");
    EXPECT_EQ(role(0, AlarmPictureSerialRole).toUInt(), 51u);

    // A row without pictures gets no picture number and takes nothing.
    alarm("N1");
    // Had N1 counted as a picture row, P2 would now be the one beyond the fifty and would lose
    // IMG2.
    EXPECT_FALSE(role(0, AlarmPictureSerialRole).isValid());
    EXPECT_EQ(model->findAlarmIndex("P2").data(AlarmImageGuidsRole).toString(), "IMG2");

    // A picture that arrives for a row out of the fifty still lands.
    picture("PIC", "P1", "url-1", "0-0");
    EXPECT_EQ(first.data(AlarmPictureUrlsRole).toString(), "url-1");
}

TEST_F(AlarmModelTest, PicturesJoinTheirAlarmInArrivalOrder)
{
    alarm("A", { "I1", "I2" });
    alarm("B", { "I3" });
    QSignalSpy urls(model.get(), &CAlarmModel::signalAlarmUrlUpdate);

    picture("I1", "A", "0001-x-y-z-w-url1", "0-0");
    picture("I2", "A", "", "15-2904");
    const QModelIndex a = model->findAlarmIndex("A");
    // The second picture has no address, so its code stands in its place in the list of addresses.
    // Both lists therefore keep one entry for each picture, in the same order.
    EXPECT_EQ(a.data(AlarmPictureUrlsRole).toString(), "0001-x-y-z-w-url1##15-2904");
    EXPECT_EQ(a.data(AlarmPictureCodesRole).toString(), "0-0##15-2904");
    EXPECT_FALSE(model->findAlarmIndex("B").data(AlarmPictureCodesRole).isValid());
    ASSERT_EQ(urls.count(), 2);
    // The signal carries the picture as it was pushed: the url is empty here, although the role
    // above shows the code in its place.
    const auto second = urls.at(1).at(0).value<AlarmPicture>();
    EXPECT_EQ(second.guid, "I2");
    EXPECT_EQ(second.alarmGuid, "A");
    EXPECT_EQ(second.url, "");
    EXPECT_EQ(second.code, "15-2904");

    // Nothing for an unknown alarm or a picture that names none.
    picture("I9", "Z", "u", "0-0");
    picture("I9", "", "u", "0-0");
    EXPECT_EQ(urls.count(), 2);
    EXPECT_EQ(a.data(AlarmPictureCodesRole).toString(), "0-0##15-2904");
}

TEST_F(AlarmModelTest, ClearAllRestartsBothNumberings)
{
    alarm("A", { "I1" });
    alarm("B", { "I2" });
    model->clearAll();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_FALSE(model->findAlarmIndex("A").isValid());
    alarm("C");
    // C has no picture and takes only serial 1. D then gets serial 2 but picture number 1, which
    // shows that the two counters run separately and both restarted.
    alarm("D", { "I3" });
    EXPECT_EQ(role(1, Qt::DisplayRole).toString(), "1");
    EXPECT_EQ(role(0, AlarmSerialRole).toUInt(), 2u);
    EXPECT_EQ(role(0, AlarmSortKeyRole).toUInt(), 1002u);
    EXPECT_EQ(role(0, AlarmPictureSerialRole).toUInt(), 1u);
    model->clearAlarms();
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(AlarmModelTest, ProxyFindsLinkedAlarmsInItsOrderAndFiltersByLiteralText)
{
    AlarmSortFilterModel proxy;
    // With dynamic sorting off, the order is made by the explicit sort() calls below and not by
    // each insertion.
    proxy.setDynamicSortFilter(false);
    proxy.setSourceModel(model.get());
    // The built-in filter looks at the source column. The third filter is separate, and its column
    // -1 stands for all columns.
    proxy.setFilterKeyColumn(2);
    proxy.setFilterRole(Qt::DisplayRole);
    proxy.setSortRole(AlarmSortKeyRole);
    proxy.setThirdFilterKeyColumn(-1);
    proxy.setThirdFilterRole(Qt::DisplayRole);
    EXPECT_FALSE(proxy.firstLinkedAlarm().isValid());
    EXPECT_TRUE(proxy.linkedAlarms().isEmpty());

    alarm("A");
    alarm("B", {}, "");
    alarm("C");
    // Serial 10 sorts after 9 by its key, not before it as the text would.
    for (int i = 4; i <= 10; ++i)
        alarm("X" + std::to_string(i), {}, "");
    proxy.sort(1, Qt::AscendingOrder);
    ASSERT_EQ(proxy.rowCount(), 10);
    EXPECT_EQ(proxy.index(9, 1).data().toString(), "10");
    QStringList linked;
    // The indexes belong to the proxy and not to the source model, so their rows follow the
    // proxy's current order.
    for (const QModelIndex& index : proxy.linkedAlarms()) {
        EXPECT_EQ(index.column(), 1);
        EXPECT_EQ(index.model(), &proxy);
        linked << index.data(AlarmGuidRole).toString();
    }
    EXPECT_EQ(linked, QStringList({ "A", "C" }));
    EXPECT_EQ(proxy.getLinkedCameraRows(), proxy.linkedAlarms());
    EXPECT_EQ(proxy.firstLinkedAlarm().data(AlarmGuidRole).toString(), "A");
    // Of the ten alarms only A and C have a camera, so turning the order round makes C the first
    // linked one, below the unlinked X rows.
    proxy.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(proxy.firstLinkedAlarm().data(AlarmGuidRole).toString(), "C");

    // As a pattern ".*" would match all ten rows and "D1 (" would be invalid; as plain text
    // neither occurs in a row, so both give 0.
    const struct {
        const char* text;
        int rows;
    } searches[] = {
        { "camera 01", 10 }, // any column, any case
        { "Hot", 10 },
        { "D1 (", 0 }, // a literal, not a broken pattern
        { ".*", 0 },
        { "", 10 },
    };
    for (const auto& s : searches) {
        proxy.setThirdFilterRegExp(QString::fromUtf8(s.text));
        EXPECT_EQ(proxy.rowCount(), s.rows) << s.text;
    }
    // A key column of its own: only the serial numbers are searched.
    proxy.setThirdFilterKeyColumn(1);
    proxy.setThirdFilterRegExp(QStringLiteral("10"));
    // Among the serials 1 to 10 only the last contains "10".
    EXPECT_EQ(proxy.rowCount(), 1);
    proxy.setThirdFilterKeyColumn(-1);
    // Both filters hold at once.
    proxy.setThirdFilterRegExp(QStringLiteral("Hot"));
    proxy.setFilterFixedString(QStringLiteral("nothing"));
    // "Hot" alone keeps all ten rows, but no source contains "nothing", so a row has to pass both
    // filters to stay.
    EXPECT_EQ(proxy.rowCount(), 0);
}

TEST_F(AlarmModelTest, EveryAlarmRenewsTheWarningThatEndsOnceAfterTheLast)
{
    WarnStatusMgr& warn = WarnStatusMgr::Instance();
    // The interval is longer than the 100 ms between the alarms, so each alarm arrives while the
    // warning of the one before is still running.
    warn.setWarnIntervalForTesting(300); // stands for the 10 s
    EXPECT_FALSE(warn.isWarning());
    std::vector<bool> signals_;
    QElapsedTimer sinceLast;
    qint64 endAfterLast = -1;
    QObject::connect(&warn, &WarnStatusMgr::sigWarn, model.get(), [&](bool start) {
        signals_.push_back(start);
        if (!start)
            endAfterLast = sinceLast.elapsed();
    });
    for (const char* guid : { "A", "B", "C" }) { // 100 ms apart stand for a second
        alarm(guid);
        // Started again after each alarm, so at the end it holds the time since the last one.
        sinceLast.start();
        EXPECT_TRUE(warn.isWarning());
        QTest::qWait(100);
    }
    QTRY_COMPARE_WITH_TIMEOUT(signals_.size(), size_t(4), 3000);
    // Each alarm signals a start, also while a warning is already on, and a single end follows.
    EXPECT_EQ(signals_, std::vector<bool>({ true, true, true, false }));
    // Counted from the first alarm it would end some 100 ms after the last;
    // the timer itself may fire up to 5 % early.
    EXPECT_GE(endAfterLast, 270) << "the end counts from the last alarm";
    EXPECT_FALSE(warn.isWarning());
    // Longer than the 300 ms interval, so a second end from a timer left running would be counted
    // here.
    QTest::qWait(400);
    EXPECT_EQ(signals_.size(), 4u) << "one end only";
    // The manager outlives this test, so its normal interval is put back.
    warn.setWarnIntervalForTesting(WarnStatusMgr::kWarnIntervalMs);
}

} // namespace
