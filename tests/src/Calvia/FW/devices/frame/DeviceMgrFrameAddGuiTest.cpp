// Adding and modifying network devices from the device list: what the
// add dialog's Add sends in each mode and which mode the next dialog
// offers; a device handed over by the discovery pane; a modification sends
// only the keys that changed, refuses a name another device has (also one
// the search hides), and the device's password read for it is not kept.

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QRadioButton>

#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Glimmet/FilterLineEdit.h"
#include "src/Calvia/FW/devices/AddDeviceDialog.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

using namespace devframe;
using clientframework::CAddDeviceDialog;

namespace {

// Works the add and modify dialogs as a user does and judges them by the requests that reach the
// recorder. A test opens a dialog from the list, fills its fields by object name, clears the
// recorder and presses the dialog's button, then reads the JSON bodies sent. Clearing just before
// the press is what lets the tests demand exactly one request. Modifications also need the
// device's row to be in the table, so those tests wait for the rows first.
constexpr char kDevices[] = "deviceManagement/devices";
constexpr char kSitePassword[] = "Atelon12345";

// The add requests (method 1 on the collection) since the last clear.
std::vector<QJsonObject> addBodies()
{
    // The recorder matches the end of the path, so a request to a single device, whose path goes
    // on with its GUID, is not counted here.
    std::vector<QJsonObject> bodies;
    for (const RecordedRequest& r : recorder().to(kDevices))
        if (r.method == 1)
            bodies.push_back(bodyOf(r, "deviceAddReq"));
    return bodies;
}

// Bodies of the requests with method 1 on the device's own path. The GUID is compared
// percent-encoded, as the client sends it, and a path that goes on after the GUID does not match.
std::vector<QJsonObject> modifyBodies(const std::string& guid)
{
    std::vector<QJsonObject> bodies;
    for (const RecordedRequest& r : recorder().to(devicePath(guid)))
        if (r.method == 1)
            bodies.push_back(bodyOf(r, "deviceBasicInfo"));
    return bodies;
}

// Adds the dialog helpers to the frame fixture. Fields and buttons are looked up by object name,
// and a missing one is skipped or read as an empty text, so that a wrong name shows as a failed
// expectation further on.
class DeviceMgrFrameAddTest : public DeviceFrameTest {
protected:
    // The click returns while the dialog is still open, so the test can go on working it. EXPECT
    // is used since gtest's ASSERT needs a function returning void, and this one returns the
    // dialog.
    CAddDeviceDialog& openAdd()
    {
        button("m_pBtnAdd")->click();
        settle();
        CAddDeviceDialog* dialog = frame().addDialogForTesting();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    // Finds the row by the name shown, so the device must pass the current search. The double
    // click is emitted as the view's signal on the name column (1), without mouse events.
    CAddDeviceDialog& openModify(const QString& name)
    {
        const int r = rowNamed(name);
        EXPECT_GE(r, 0) << name.toStdString();
        emit view()->doubleClicked(proxy().index(r, 1));
        settle();
        CAddDeviceDialog* dialog = frame().addDialogForTesting();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    static void type(QWidget& dialog, const char* name, const QString& text)
    {
        if (QLineEdit* edit = useradmin::field(dialog, name))
            edit->setText(text);
    }
    static QString text(QWidget& dialog, const char* name)
    {
        QLineEdit* edit = useradmin::field(dialog, name);
        return edit ? edit->text() : QString();
    }
    // Takes any QAbstractButton, so it serves the mode radios as well as the push buttons.
    static void press(QWidget& dialog, const char* name)
    {
        if (auto* b = useradmin::part<QAbstractButton>(dialog, name))
            b->click();
        settle();
    }
};

TEST_F(DeviceMgrFrameAddTest, AddSendsTheBodyOfItsModeAndTheNextDialogOffersThatMode)
{
    makeFrame();
    // The range types no port and no name: the body must then carry the dialog's port 8000 and an
    // empty alias. Both ends belong to the range, so .250 to .255 makes six addresses. Only the
    // cloud mode takes its port from the HTTP field and leaves importGroup false.
    const struct {
        const char* name;
        const char* radio;
        std::vector<std::pair<const char*, const char*>> fields;
        int addMode;
        QStringList addresses;
        const char* alias;
        int port;
        bool importGroup;
    } cases[] = {
        { "address", "m_pRadioBtnIP",
            { { "m_pIpLEdit", "127.0.10.11" }, { "m_pLineEditDevName", "Front" }, { "m_pPortLEdit", "8000" } }, 0,
            { "127.0.10.11" }, "Front", 8000, true },
        { "range", "m_pRadioBtnIPRegion", { { "m_pIpLEdit", "127.0.10.250" }, { "m_pEndIpLEdit", "127.0.10.255" } }, 0,
            { "127.0.10.250", "127.0.10.251", "127.0.10.252", "127.0.10.253", "127.0.10.254", "127.0.10.255" }, "",
            8000, true },
        { "cloud", "m_pRadioBtnZirk",
            { { "m_pIpLEdit", "127.0.10.17" }, { "m_pLineEditDevName", "Gate" }, { "m_pHttpPortLEdit", "8080" } }, 1,
            { "127.0.10.17" }, "Gate", 8080, false },
    };
    for (const auto& c : cases) {
        CAddDeviceDialog& dialog = openAdd();
        press(dialog, c.radio); // the cloud radio is hidden, but it is the dialog's own mode switch
        // The fields are typed after the mode is chosen, so that the switch cannot affect what was
        // typed.
        for (const auto& [field, value] : c.fields)
            type(dialog, field, QLatin1String(value));
        type(dialog, "m_pUserNameLEdit", QStringLiteral("admin"));
        type(dialog, "m_pPasswordLEdit", QLatin1String(kSitePassword));
        recorder().clear();
        press(dialog, "m_pBtnAddIP");

        const std::vector<QJsonObject> sent = addBodies();
        // A range is one request with a list of addresses, not one request for each address.
        ASSERT_EQ(sent.size(), 1u) << c.name;
        const QJsonObject& body = sent[0];
        EXPECT_EQ(body.value(QStringLiteral("addMode")).toInt(), c.addMode) << c.name;
        EXPECT_EQ(texts(body.value(QStringLiteral("addressList"))), c.addresses) << c.name;
        EXPECT_EQ(body.value(QStringLiteral("alias")).toString(), QLatin1String(c.alias)) << c.name;
        EXPECT_EQ(body.value(QStringLiteral("port")).toInt(), c.port) << c.name;
        EXPECT_EQ(body.value(QStringLiteral("importGroup")).toBool(), c.importGroup) << c.name;
        EXPECT_EQ(body.value(QStringLiteral("username")).toString(), QStringLiteral("admin")) << c.name;

        // The next dialog opens in the mode of this add.
        CAddDeviceDialog& next = openAdd();
        // Each case uses another mode than the one before, so a radio left over from the previous
        // round would fail here.
        auto* radio = useradmin::part<QRadioButton>(next, c.radio);
        ASSERT_NE(radio, nullptr);
        EXPECT_TRUE(radio->isChecked()) << c.name;
        // Closes the dialog opened for the check, so the next round opens its own.
        press(next, "m_pBtnCancelIP");
    }
}

TEST_F(DeviceMgrFrameAddTest, ADiscoveredDeviceGoesThroughTheCloudWhenTheProbeKnowsIt)
{
    makeFrame();
    // The record and the request number the modes differently: a record that ends at 3 is sent as
    // addMode 1, and one that stays at 1 is sent as 0.
    const struct {
        const char* id;
        int recordMode; // the record's mode afterwards
        int addMode;
        int port;
        bool importGroup;
    } cases[] = {
        { "D7", 3, 1, 80, false }, // its cloud domains name the pass-through
        { "D1", 1, 0, 8000, true }, // an ordinary camera
    };
    for (const auto& c : cases) {
        const simsite::Site::DeviceRef site = simsite::Site::instance().deviceById(c.id);
        ASSERT_TRUE(site);
        LDEVICE_LOGIN_INFO record;
        // Both records start out alike, with mode 1 and a group wanted, so differences in what is
        // sent come from the device. For D7 importGroup goes out false although createGroup is
        // set.
        record.addMode = 1;
        record.createGroup = true;
        record.name = QLatin1String(c.id);
        record.address = QString::fromStdString(site->ipv4);
        // Both ports are filled in with different values, so the port sent tells which was used:
        // 8000 for the ordinary add, 80 for the cloud.
        record.port = 8000;
        record.httpPort = 80;
        record.userName = QString::fromStdString(site->user);
        record.password = QString::fromStdString(site->password);
        recorder().clear();
        // The frame writes the mode it settled on back into the record. The request has gone out
        // when the call returns, so there is nothing to wait for.
        frame().OnAddTavoDevice(&record);
        const std::vector<QJsonObject> sent = addBodies();
        ASSERT_EQ(sent.size(), 1u) << c.id;
        EXPECT_EQ(record.addMode, c.recordMode) << c.id;
        EXPECT_EQ(sent[0].value(QStringLiteral("addMode")).toInt(), c.addMode) << c.id;
        EXPECT_EQ(sent[0].value(QStringLiteral("port")).toInt(), c.port) << c.id;
        EXPECT_EQ(sent[0].value(QStringLiteral("importGroup")).toBool(), c.importGroup) << c.id;
    }
}

TEST_F(DeviceMgrFrameAddTest, AModificationSendsOnlyTheChangedKeysAndKeepsNoPassword)
{
    const std::string d1 = addSite("D1");
    makeFrame();
    ASSERT_TRUE(waitForRows(1));
    // The cases build on each other: the second renames the device, and the third finds its row by
    // the new name.
    const struct {
        const char* name;
        const char* field; // null: nothing changed
        const char* value;
        QStringList keys;
        const char* shownAfter; // the row's name afterwards
    } cases[] = {
        { "nothing", nullptr, nullptr, {}, "D1" },
        { "name", "m_pLineEditDevName", "Front door", { "alias" }, "Front door" },
        { "password", "m_pPasswordLEdit", "0ther-pass", { "password" }, "Front door" },
    };
    QString current = QStringLiteral("D1");
    for (const auto& c : cases) {
        CAddDeviceDialog& dialog = openModify(current);
        EXPECT_FALSE(frame().heldPasswordForTesting().empty()) << c.name << ": the read brings the password";
        if (c.field)
            type(dialog, c.field, QLatin1String(c.value));
        recorder().clear();
        // Taking the entries also empties the log, so the one entry expected below belongs to this
        // press.
        Dorvane::CLocalLogManager::Instance().takeDeviceManageLogs();
        press(dialog, "m_pBtnAddIP");

        const std::vector<QJsonObject> sent = modifyBodies(d1);
        // Saving without a change still sends one request, with an empty object as its body.
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(keysOf(sent[0]), c.keys) << c.name;
        EXPECT_EQ(lastNotice(), QStringLiteral("ParametersModificationSuccess")) << c.name;
        const auto entries = Dorvane::CLocalLogManager::Instance().takeDeviceManageLogs();
        ASSERT_EQ(entries.size(), 1u) << c.name;
        EXPECT_EQ(entries[0].logType, 1) << c.name;
        EXPECT_EQ(entries[0].deviceName, current) << c.name << ": the log names the device as it was";
        EXPECT_TRUE(frame().heldPasswordForTesting().empty()) << c.name;
        current = QLatin1String(c.shownAfter);
        // The new name reaches the row through the service's push, so it is waited for. The next
        // round needs it to find the row.
        EXPECT_TRUE(waitUntil([&] { return rowNamed(current) >= 0; })) << c.name;
    }

    // Cancelled: the password read for it goes too, and nothing is sent.
    CAddDeviceDialog& dialog = openModify(current);
    // Cleared after the dialog is open, so the empty list below covers the cancelling alone.
    recorder().clear();
    press(dialog, "m_pBtnCancelIP");
    EXPECT_TRUE(frame().heldPasswordForTesting().empty());
    EXPECT_TRUE(modifyBodies(d1).empty());
}

TEST_F(DeviceMgrFrameAddTest, ANameAnotherDeviceHasIsRefusedAlsoWhenTheSearchHidesIt)
{
    const std::string d1 = addSite("D1");
    addSite("D2");
    makeFrame();
    ASSERT_TRUE(waitForRows(2));
    auto* search = useradmin::part<Glimmet::CFilterLineEdit>(frame(), "m_pLineEditSearch");
    search->setText(QStringLiteral("D1"));
    // The filter signal is emitted by hand, so the search does not depend on setText() raising it.
    emit search->SignalFilterChanged(search->text());
    settle();
    // D2 is now out of the shown rows but still in the model, so a name check over the shown rows
    // alone would miss it.
    ASSERT_EQ(rows(), 1);

    CAddDeviceDialog& dialog = openModify(QStringLiteral("D1"));
    type(dialog, "m_pLineEditDevName", QStringLiteral("D2"));
    recorder().clear();
    press(dialog, "m_pBtnAddIP");
    // The refusal comes before sending: the service gets no modification at all.
    EXPECT_TRUE(modifyBodies(d1).empty());
    EXPECT_EQ(lastNotice(), QStringLiteral("FailedToEditTheDeviceNameAlreadyExists"));
}

TEST_F(DeviceMgrFrameAddTest, ACloudDeviceOpensInTheCloudModeAndSavesItsHttpPortField)
{
    const simsite::Site::DeviceRef site = simsite::Site::instance().deviceById("D7");
    // Added by a direct request and not through the dialog, because the result hands back the GUID
    // that the modification's path is matched with.
    protocol::DeviceAddReq add;
    add.alias = "Gate";
    add.addMode = protocol::kAddByCloud;
    add.addressList = { site->ipv4 };
    add.port = site->port;
    add.username = site->user;
    add.password = site->password;
    protocol::DeviceResultListData results;
    ASSERT_TRUE(tirel::CAddDevice::request(results, add));
    // One address was sent, so the result to check is the first; its code must report success
    // before its GUID is used.
    ASSERT_EQ(results.deviceResultList.at(0).code, "0-0");
    const std::string guid = results.deviceResultList[0].guid;
    makeFrame();
    ASSERT_TRUE(waitForRows(1));

    CAddDeviceDialog& dialog = openModify(QStringLiteral("Gate"));
    EXPECT_TRUE(useradmin::part<QRadioButton>(dialog, "m_pRadioBtnZirk")->isChecked());
    EXPECT_EQ(text(dialog, "m_pHttpPortLEdit"), QString::number(site->port));
    EXPECT_EQ(text(dialog, "m_pPortLEdit"), QString::number(site->port));
    // Both port fields held the same number; only the HTTP one is changed. The 8081 sent below as
    // "port" can therefore come from no other field.
    type(dialog, "m_pHttpPortLEdit", QStringLiteral("8081"));
    recorder().clear();
    press(dialog, "m_pBtnAddIP");
    const std::vector<QJsonObject> sent = modifyBodies(guid);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(keysOf(sent[0]), QStringList { QStringLiteral("port") });
    EXPECT_EQ(sent[0].value(QStringLiteral("port")).toInt(), 8081);
}

} // namespace
