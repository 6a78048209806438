// The arming window and the alarm output window against the service of the
// test process on a copy of the demo site whose D7 has two alarm outputs,
// logged in through the client's path: what each click sends, what the
// service holds afterwards, the local logs and the notices.

#include <fstream>
#include <string>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSortFilterProxyModel>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QComboBox>

#include "Common/Protocol/JSONStruct/HTTP/AlarmOutputJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/GuardJSONStruct.h"
#include "platform/Caddon/Control.h"
#include "platform/Caddon/Store.h"
#include "platform/Glimmet/ComboBoxModel.h"
#include "platform/Glimmet/TableView.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/Vextor/AlarmComm.h"
#include "platform/Vextor/GuardComm.h"
#include "src/Calvia/FW/alarms/AlarmControlModel.h"
#include "src/Calvia/FW/alarms/AlarmIOControlDialog.h"
#include "src/Calvia/FW/alarms/DeviceGuard.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

namespace {

using clientframework::CAlarmControlModel;
using clientframework::CAlarmIOControlDialog;
using clientframework::CDeviceGuard;

// The output named Lamp. Its fixed GUID lets the tests find its requests and its state in the
// service.
constexpr char kD7SecondOutput[] = "{5A1E0000-0000-4000-8001-000000000072}";
constexpr int kLocalOperator = 1;
// Function numbers that go into an operator's permission entries. The tests show that this one
// allows arming a device, while switching its outputs needs the next one.
constexpr int kFuncDeviceParam = 13;
constexpr int kFuncAlarmOutput = 18;

std::string guidOf(const char* id)
{
    // The device must be in the loaded site; the result of the lookup is used without a check.
    return simsite::Site::instance().deviceById(id)->guid;
}

// What the service holds for every device: armed as asked.
std::map<std::string, bool> heldGuards()
{
    protocol::DeviceGuardStateListData states;
    // Asks the service itself, so the result does not depend on what the window shows. A failed
    // request marks the test as failed and gives an empty map.
    EXPECT_TRUE(tirel::CGetDeviceGuards::request(states));
    std::map<std::string, bool> held;
    // This is the order that was given, which for an offline device can differ from whether it is
    // really armed.
    for (const protocol::DeviceGuardState& s : states.deviceGuardStateList)
        held[s.guid] = s.autoGuard;
    return held;
}

std::map<std::string, bool> heldOutputs()
{
    protocol::AlarmOutputInfoData reply;
    EXPECT_TRUE(tirel::CAlarmoutputComm::requestAllDeviceAlarmoutput(reply));
    std::map<std::string, bool> held;
    // Keyed by output GUID across the devices. Reading a GUID that is not in the map with [] gives
    // false.
    for (const protocol::AlarmOutputParam& p : reply.alarmOutputInfo.alarmOutputParamList)
        held[p.guid] = p.state;
    return held;
}

// Adds a changed site and recorders for notices and logs to the device frame fixture. Tests add
// their devices first and then open the window, so its first load already finds them.
class ArmingAndOutputsTest : public devframe::DeviceFrameTest {
protected:
    void SetUp() override
    {
        DeviceFrameTest::SetUp();
        // A failed ASSERT in the base leaves only the base's SetUp(), so it is checked before
        // going on.
        if (HasFatalFailure())
            return;
        // D7 gets a second alarm output.
        QFile in(QString::fromUtf8(ATELON_DEMO_SITE));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QJsonObject site = QJsonDocument::fromJson(in.readAll()).object();
        QJsonArray devices = site.value("devices").toArray();
        for (int i = 0; i < devices.size(); ++i) {
            // Qt's JSON values are copies: the changed outputs go back into the device, the device
            // into the array and the array into the site, or the change is lost.
            QJsonObject device = devices[i].toObject();
            if (device.value("id").toString() != "D7")
                continue;
            QJsonArray outputs;
            outputs.append(QJsonObject{{"guid", "{5A1E0000-0000-4000-8001-000000000071}"}, {"name", "Siren"}});
            outputs.append(QJsonObject{{"guid", kD7SecondOutput}, {"name", "Lamp"}});
            device["alarmOutputs"] = outputs;
            devices[i] = device;
        }
        site["devices"] = devices;
        // Written to a temporary folder, so the demo site file that other tests read stays as it
        // is.
        m_site = acceptance::makeTempFolder("arming-site") + "/site.json";
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before it is loaded.
        std::ofstream(m_site, std::ios::binary | std::ios::trunc) << QJsonDocument(site).toJson().toStdString();
        ASSERT_TRUE(simsite::Site::instance().load(m_site));
        m_notices.start();
        // Taking the entries empties the log, so those left from logging in or from earlier tests
        // are not counted.
        Dorvane::CLocalLogManager::Instance().takeDeviceManageLogs();
    }
    void TearDown() override
    {
        m_notices.stop();
        // The store hooks are shared by the process; resetting them keeps one test's forced
        // failure out of the next.
        caddon::CStore::SetHooksForTesting(caddon::StoreHooks());
        DeviceFrameTest::TearDown();
    }

    // The row of the device named `name` in the arming table; -1 for none.
    static int guardRow(CDeviceGuard& guard, const QString& name)
    {
        QStandardItemModel* model = guard.modelForTesting();
        // Searched anew on each call, so a reload of the table between two steps does not leave a
        // stale row number.
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->item(r, CDeviceGuard::kColumnDevice)->text() == name)
                return r;
        return -1;
    }
    static QStandardItem* status(CDeviceGuard& guard, const QString& name)
    {
        const int r = guardRow(guard, name);
        // Null when the device has no row; tests use it for devices they have added themselves.
        return r < 0 ? nullptr : guard.modelForTesting()->item(r, CDeviceGuard::kColumnStatus);
    }
    static void clickSwitch(CDeviceGuard& guard, const QString& name, int role = Glimmet::OperationIcon1Role)
    {
        const int r = guardRow(guard, name);
        // Ends only this helper on a missing row, and the test goes on with its own checks.
        ASSERT_GE(r, 0) << name.toStdString();
        auto* view = guard.findChild<Glimmet::CTableView*>("m_pVideoView");
        // Emits the view's signal in place of a mouse click. The role tells which icon of the cell
        // was hit, so a test can also send one that is not the switch.
        emit view->SignalClicked(guard.modelForTesting()->index(r, CDeviceGuard::kColumnOperation),
            static_cast<Glimmet::CItemDataRole>(role));
        // The service's answer is handled on the event loop, so callers may check the results only
        // after this.
        settle();
    }
    static void press(CDeviceGuard& guard, const char* button)
    {
        useradmin::button(guard, button)->click();
        settle();
    }
    // The modify orders (method 1; the state reads are method 2).
    static std::size_t guardOrders()
    {
        std::size_t n = 0;
        // Orders and state reads go to the same route, and the window reads back after a change,
        // so the method has to be compared. The count runs from the last clear of the recorder.
        for (const devframe::RecordedRequest& r : devframe::recorder().to("deviceManagement/guards"))
            n += r.method == 1 ? 1 : 0;
        return n;
    }

    static std::vector<int> logTypes()
    {
        std::vector<int> types;
        // Reading takes the entries out, so a call returns what was logged since the previous
        // call. Some tests call it just to discard earlier entries.
        for (const Dorvane::DeviceManageLogEntry& e : Dorvane::CLocalLogManager::Instance().takeDeviceManageLogs())
            types.push_back(e.logType);
        return types;
    }

    // Logs the client in as an operator holding exactly `entries`.
    void becomeOperator(const std::vector<std::string>& entries)
    {
        // The user is created under the current login, so this comes before the new login. An
        // entry is a device GUID, a comma and a function code.
        ASSERT_NE(createUser("op", useradmin::kOperatorPassword, kLocalOperator, entries), nullptr);
        ASSERT_TRUE(relogin("op", useradmin::kOperatorPassword));
    }

    static void takeOffline(const char* id)
    {
        simsite::TimelineEvent event;
        // The event falls between now and the new clock time: at 5000 ms it is due at 6000 and the
        // clock goes to 7000, so the next tick finds it due.
        event.atMs = simsite::Clock::nowMs() + 1000;
        event.target = id;
        event.kind = simsite::EventKind::Offline;
        simsite::Site::instance().scheduleForTesting(event);
        caddon::control::setClockMs(simsite::Clock::nowMs() + 2000);
        caddon::control::runSiteTick();
        settle();
    }


    // D1 with one alarm output and D7 with two.
    static void addOutputDevices()
    {
        // The order sets the numbering the tests expect: D1's output is row 1, then D7's Siren and
        // Lamp are rows 2 and 3.
        addSite("D1");
        addSite("D7");
    }
    static QComboBox* combo(CAlarmIOControlDialog& dialog) { return dialog.findChild<QComboBox*>("pComboDevice"); }
    // The combo entry of a device, once the device list has it.
    static int entryOf(CAlarmIOControlDialog& dialog, const std::string& guid)
    {
        int found = -1;
        waitUntil([&] {
            auto* model = static_cast<Glimmet::CComboBoxModel*>(combo(dialog)->model());
            // Starts at 1 because entry 0 stands for all devices. The result is therefore above 0
            // when found and -1 after the wait runs out.
            for (int row = 1; row < model->rowCount(); ++row)
                if (model->sourceIndex(row).data(Dorvane::kKeyGuid).toString().toStdString() == guid)
                    found = row;
            return found > 0;
        });
        return found;
    }
    // (number, name) of every shown row.
    static std::vector<std::pair<QString, QString>> shown(CAlarmIOControlDialog& dialog)
    {
        QSortFilterProxyModel* proxy = dialog.filterForTesting();
        std::vector<std::pair<QString, QString>> rows;
        // Read through the filter, so rows it hides are missing and the numbers are those the user
        // sees.
        for (int r = 0; r < proxy->rowCount(); ++r)
            rows.emplace_back(proxy->index(r, 0).data().toString(), proxy->index(r, 1).data().toString());
        return rows;
    }
    static void click(CAlarmIOControlDialog& dialog, const QString& name, int column)
    {
        QSortFilterProxyModel* proxy = dialog.filterForTesting();
        for (int r = 0; r < proxy->rowCount(); ++r) {
            if (proxy->index(r, 1).data().toString() == name) {
                auto* view = dialog.findChild<Glimmet::CTableView*>("m_pTreeView");
                // The index belongs to the filter model, which is what the view shows, so the
                // dialog has to map it back itself.
                emit view->SignalClicked(proxy->index(r, column), Glimmet::OperationIcon1Role);
                settle();
                // Leaves at once, since the answer to the click may have changed the rows being
                // walked.
                return;
            }
        }
        ADD_FAILURE() << "no row " << name.toStdString();
    }
    static std::size_t switchRequests() { return devframe::recorder().to(kD7SecondOutputPath()).size(); }
    static std::string kD7SecondOutputPath()
    {
        // The GUID's braces may not stand in a URL path as they are, so it is encoded the way the
        // request carries it.
        return devframe::devicePath(guidOf("D7"), "/alarmOutputs/" + protocol::routes::PercentEncode(kD7SecondOutput));
    }

    std::string m_site;
    devframe::NoticeRecorder m_notices;
};

// ---- Arming ------------------------------------------------------------------

TEST_F(ArmingAndOutputsTest, ASwitchSendsOneOrderAndTheConfirmedChangeIsLoggedAndReadBack)
{
    addSite("D1");
    addSite("D2");
    CDeviceGuard guard;
    ASSERT_EQ(guard.modelForTesting()->rowCount(), 2);
    // Added devices start armed.
    EXPECT_EQ(status(guard, "D1")->data(Qt::DisplayRole).toString(), "Armed");
    EXPECT_TRUE(status(guard, "D1")->data(CDeviceGuard::kRoleSwitchOn).toBool());
    // Forgets the requests made while adding devices and loading the window.
    devframe::recorder().clear();

    clickSwitch(guard, "D1");
    EXPECT_EQ(guardOrders(), 1u);
    // Comparing the whole map also shows that D2 was left alone.
    EXPECT_EQ(heldGuards(), (std::map<std::string, bool>{{guidOf("D1"), false}, {guidOf("D2"), true}}));
    EXPECT_EQ(status(guard, "D1")->data(Qt::DisplayRole).toString(), "NoProtection");
    EXPECT_FALSE(status(guard, "D1")->data(CDeviceGuard::kRoleArmed).toBool());
    // The switch picture sits in the first column while the switch state is kept on the status
    // item, so both have to change together.
    EXPECT_EQ(guard.modelForTesting()->item(guardRow(guard, "D1"), 0)->data(CDeviceGuard::kRoleSwitchPicture),
        QVariant(QStringLiteral(":/ClientFramework/System/Images/System/System/switch-off.svg")));
    EXPECT_EQ(logTypes(), std::vector<int>{CDeviceGuard::kLogDisarmed});
    // A disarm that succeeds tells nothing.
    EXPECT_TRUE(m_notices.texts.isEmpty()) << m_notices.texts.join(",").toStdString();

    clickSwitch(guard, "D1");
    EXPECT_EQ(guardOrders(), 2u);
    EXPECT_TRUE(heldGuards()[guidOf("D1")]);
    EXPECT_EQ(status(guard, "D1")->data(Qt::DisplayRole).toString(), "Armed");
    EXPECT_EQ(logTypes(), std::vector<int>{CDeviceGuard::kLogArmed});
    // The list was not cleared after the first click, so this one entry covers both: arming is
    // confirmed and disarming is silent.
    EXPECT_EQ(m_notices.texts, QStringList{"OperationCompleted"});

    // A click the view tells with another role changes nothing.
    clickSwitch(guard, "D1", Glimmet::OperationIcon2Role);
    EXPECT_EQ(guardOrders(), 2u);
    EXPECT_TRUE(status(guard, "D1")->data(CDeviceGuard::kRoleSwitchOn).toBool());
}

TEST_F(ArmingAndOutputsTest, ArmAllSendsOnlyTheDevicesTheOperatorMayArm)
{
    addSite("D1");
    addSite("D2");
    // The super user disarms both first.
    {
        CDeviceGuard guard;
        press(guard, "m_pBtnAllOff");
    }
    ASSERT_EQ(heldGuards(), (std::map<std::string, bool>{{guidOf("D1"), false}, {guidOf("D2"), false}}));
    // Throws away the log entries of the preparation.
    logTypes();
    m_notices.texts.clear();
    // The operator sees both devices but may arm only D1.
    becomeOperator({guidOf("D1") + "," + useradmin::code(kFuncDeviceParam),
        guidOf("D2") + "," + useradmin::code(kFuncAlarmOutput)});
    devframe::recorder().clear();
    CDeviceGuard guard;
    ASSERT_EQ(guard.modelForTesting()->rowCount(), 2);

    press(guard, "m_pBtnAllOn");
    std::vector<devframe::RecordedRequest> orders;
    for (const devframe::RecordedRequest& r : devframe::recorder().to("deviceManagement/guards"))
        if (r.method == 1)
            orders.push_back(r);
    ASSERT_EQ(orders.size(), 1u);
    // The body is checked as well as the count, since one order can carry several devices.
    const QJsonArray list = devframe::bodyOf(orders[0], "deviceGuard").value("guardList").toArray();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].toObject().value("deviceGuid").toString().toStdString(), guidOf("D1"));
    EXPECT_TRUE(list[0].toObject().value("autoGuard").toBool());
    EXPECT_FALSE(status(guard, "D2")->data(CDeviceGuard::kRoleSwitchOn).toBool());
    EXPECT_EQ(logTypes(), std::vector<int>{CDeviceGuard::kLogArmed});
    // Both notices are expected: one for the device left out and one for the device that was
    // armed.
    EXPECT_EQ(m_notices.countWith("TheUserHasNoPermission"), 1);
    EXPECT_EQ(m_notices.countWith("OperationCompleted"), 1);

}

TEST_F(ArmingAndOutputsTest, AnEmptyPassSendsNothingAndShowsNothing)
{
    addSite("D2");
    // The device is visible but may not be armed, so nothing is left to send after the permission
    // check.
    becomeOperator({guidOf("D2") + "," + useradmin::code(kFuncAlarmOutput)});
    CDeviceGuard guard;
    ASSERT_EQ(guard.modelForTesting()->rowCount(), 1);
    for (const char* button : {"m_pBtnAllOn", "m_pBtnAllOff"}) {
        SCOPED_TRACE(button);
        devframe::recorder().clear();
        m_notices.texts.clear();
        press(guard, button);
        EXPECT_EQ(guardOrders(), 0u);
        EXPECT_EQ(m_notices.countWith("OperationCompleted"), 0);
    }
    // Checked once after the loop; nothing empties the log between the passes, so this covers both
    // buttons.
    EXPECT_TRUE(logTypes().empty());
}

TEST_F(ArmingAndOutputsTest, AnOfflineDeviceIsToldInBothDirectionsWithItsOwnText)
{
    addSite("D1");
    addSite("D2");
    // Done before the window opens, so its first load already has the failure to show.
    takeOffline("D2");
    CDeviceGuard guard;
    // The load shows why D2 is not armed.
    EXPECT_TRUE(status(guard, "D2")->data(CDeviceGuard::kRoleStatusTip).toString().startsWith("NoProtection: "));
    QStringList tips;
    QObject::connect(&guard, &CDeviceGuard::signalTip, [&tips](const QString& text) { tips << text; });

    // Switching off comes first because both devices start armed; the second pass then changes D1
    // back.
    for (const char* button : {"m_pBtnAllOff", "m_pBtnAllOn"}) {
        SCOPED_TRACE(button);
        tips.clear();
        m_notices.texts.clear();
        press(guard, button);
        // One tip per pass: D1 succeeds without one and D2 brings its own.
        ASSERT_EQ(tips.size(), 1);
        EXPECT_TRUE(tips[0].startsWith("NoProtection:")) << tips[0].toStdString();
        EXPECT_EQ(status(guard, "D2")->data(CDeviceGuard::kRoleErrorCode).toString(), "17-4501");
        EXPECT_EQ(m_notices.countWith(tips[0]), 1);
        EXPECT_EQ(m_notices.countWith("OperationCompleted"), 0);
    }
    // D1 was changed both times; D2 never.
    EXPECT_EQ(logTypes(), (std::vector<int>{CDeviceGuard::kLogDisarmed, CDeviceGuard::kLogArmed}));
    // Switched on but not armed: the hint stands beside its switch.
    EXPECT_EQ(guard.modelForTesting()->item(guardRow(guard, "D2"), 0)->data(CDeviceGuard::kRoleHintText).toString(),
        "Guarding");
}

TEST_F(ArmingAndOutputsTest, ARefusedOrderPutsTheSwitchesBackLogsNothingAndTellsWhy)
{
    addSite("D1");
    addSite("D2");
    CDeviceGuard guard;
    caddon::StoreHooks hooks;
    hooks.beforeCommit = [](const std::string& name) {
        // Fails the write named "guards" just before it commits; other writes of the service go
        // through.
        if (name == "guards")
            throw Ostrel::CSQlite3Error(10, "disk I/O error");
    };
    // Set after the window has loaded, so only the order below meets the failure.
    caddon::CStore::SetHooksForTesting(hooks);

    press(guard, "m_pBtnAllOff");
    for (const char* name : {"D1", "D2"}) {
        SCOPED_TRACE(name);
        // The window had switched both devices off with the click, so the refusal has to bring
        // back the state and also its picture.
        EXPECT_TRUE(status(guard, name)->data(CDeviceGuard::kRoleSwitchOn).toBool());
        EXPECT_EQ(guard.modelForTesting()->item(guardRow(guard, name), 0)->data(CDeviceGuard::kRoleSwitchPicture),
            QVariant(QStringLiteral(":/ClientFramework/System/Images/System/System/switch-on.svg")));
    }
    EXPECT_TRUE(logTypes().empty());
    // One notice for the refused order, not one per device.
    EXPECT_EQ(m_notices.texts.size(), 1);
    // The failed commit left no partial change: both devices are still held as armed.
    EXPECT_EQ(heldGuards(), (std::map<std::string, bool>{{guidOf("D1"), true}, {guidOf("D2"), true}}));
}

// ---- Alarm outputs -----------------------------------------------------------


TEST_F(ArmingAndOutputsTest, TheDeviceFilterShowsOneDevicesOutputsNumberedFromOne)
{
    addOutputDevices();
    CAlarmIOControlDialog dialog;
    dialog.show();
    settle();
    using Rows = std::vector<std::pair<QString, QString>>;
    EXPECT_EQ(shown(dialog), (Rows{{"1", "AlarmOut1"}, {"2", "Siren"}, {"3", "Lamp"}}));
    const int d6 = entryOf(dialog, guidOf("D7"));
    // Guards against the missing entry (-1) and against 0, which would select all devices.
    ASSERT_GT(d6, 0);
    combo(dialog)->setCurrentIndex(d6);
    settle();
    // The numbers follow the shown rows: Siren goes from 2 to 1 and Lamp from 3 to 2.
    EXPECT_EQ(shown(dialog), (Rows{{"1", "Siren"}, {"2", "Lamp"}}));
    combo(dialog)->setCurrentIndex(0);
    settle();
    EXPECT_EQ(shown(dialog), (Rows{{"1", "AlarmOut1"}, {"2", "Siren"}, {"3", "Lamp"}}));
}

TEST_F(ArmingAndOutputsTest, EachClickOnTheOperationCellSendsOneSwitchAndTheServiceHoldsIt)
{
    addOutputDevices();
    CAlarmIOControlDialog dialog;
    dialog.show();
    settle();
    devframe::recorder().clear();
    // Clicks outside the operation cell send nothing.
    for (int column : {0, 1, 2})
        click(dialog, "Lamp", column);
    // Sent before the operation clicks, so a request caused by another column cannot hide in the
    // later counts.
    EXPECT_EQ(switchRequests(), 0u);

    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        click(dialog, "Lamp", CAlarmControlModel::kColumnOperation);
        // The recorder is not cleared between the passes, so the total is 1 after switching on and
        // 2 after switching off.
        EXPECT_EQ(switchRequests(), on ? 1u : 2u);
        EXPECT_EQ(heldOutputs()[kD7SecondOutput], on);
        QSortFilterProxyModel* proxy = dialog.filterForTesting();
        // Without a device filter Lamp is the third row, index 2.
        const QModelIndex cell = proxy->index(2, CAlarmControlModel::kColumnOperation);
        // The role holds the opposite of the state: 0 while the output is on and 1 while it is
        // off.
        EXPECT_EQ(cell.data(CAlarmControlModel::kRoleOff).toInt(), on ? 0 : 1);
        EXPECT_EQ(cell.data(CAlarmControlModel::kRoleStatePicture).toString(),
            on ? CAlarmControlModel::onPicture() : CAlarmControlModel::offPicture());
    }
    // The other outputs were never touched.
    EXPECT_FALSE(heldOutputs()["{5A1E0000-0000-4000-8001-000000000071}"]);
}

TEST_F(ArmingAndOutputsTest, WithoutTheOutputPermissionNothingIsSent)
{
    addOutputDevices();
    // The permission covers arming D7 but not its outputs; its rows are still listed, so there is
    // a cell to click.
    becomeOperator({guidOf("D7") + "," + useradmin::code(kFuncDeviceParam)});
    CAlarmIOControlDialog dialog;
    dialog.show();
    settle();
    devframe::recorder().clear();
    click(dialog, "Lamp", CAlarmControlModel::kColumnOperation);
    EXPECT_EQ(switchRequests(), 0u);
    EXPECT_EQ(m_notices.countWith("TheUserHasNoPermission"), 1);
    // The state is read under the administrator's login, so the answer does not depend on what the
    // operator may see.
    ASSERT_TRUE(relogin(acceptance::kAdminName, acceptance::kAdminPassword));
    EXPECT_FALSE(heldOutputs()[kD7SecondOutput]);
}

} // namespace
