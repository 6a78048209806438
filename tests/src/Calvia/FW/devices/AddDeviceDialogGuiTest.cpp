// The add-device dialog against the service started in the test process on
// a copy of the demo site: input faults told at their field with nothing
// sent, the bodies "AddAndNew" sends in each network mode (recorded on the
// way to the service, and what the service made of them), the remembered
// credentials, the modify and serial pages, the group option's permission
// across a user switch, and the serial table's name editor.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>

#include <cjson/cJSON.h>

#include "Common/Protocol/JSONStruct/HTTP/DeviceQueryJSONStruct.h"
#include "platform/Glimmet/LineEdit.h"
#include "platform/Glimmet/TemporaryDataManager.h"
#include "platform/Glimmet/ToolTip.h"
#include "platform/Vextor/Vextor.h"
#include "src/Calvia/FW/devices/AddDeviceDialog.h"
#include "src/Calvia/FW/devices/ComDeviceSerachDelegate.h"
#include "src/Calvia/FW/devices/DeviceLoginInfo.h"
#include "src/Calvia/FW/logical/NetworkComm/DeviceManagementComm.h"
#include "src/Calvia/FW/logical/UserInfoRecord.h"
#include "tests/src/Calvia/FW/login/users/UserAdminFixture.h"

using namespace useradmin;
using clientframework::CAddDeviceDialog;

namespace {

constexpr int kDeviceManagement = 14;

// Forwards every request to the client's own HTTP adapter and keeps the
// add-device bodies it carried.
class RecordingHttpClient final : public tirel::IHTTPClient {
public:
    // Looks into the body on the way through and forwards the request unchanged. A body that is
    // not JSON, or that has no add request in it, is forwarded without being recorded. The client
    // under test therefore gets the service's real reply in either case.
    bool send(tirel::CommHttpReply& reply, const tirel::CommHttpRequest& request) override
    {
        if (cJSON* root = cJSON_Parse(request.body.c_str())) {
            if (const cJSON* body = cJSON_GetObjectItemCaseSensitive(root, "deviceAddReq")) {
                // Held only for the insertion and released before the request is forwarded, so a
                // slow reply does not block a test that reads the list.
                std::lock_guard<std::mutex> lock(m_mutex);
                // The record is built while the parsed tree still exists, since body points into
                // root, which is deleted below.
                m_adds.emplace_back(body);
            }
            cJSON_Delete(root);
        }
        return next->send(reply, request);
    }
    // Returns a copy taken under the lock, so a test can walk through it while further requests
    // arrive.
    std::vector<protocol::DeviceAddReq> adds()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_adds;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_adds.clear();
    }

    // The client's own adapter, not owned. It is set by recordingVextorInit(), and send() needs
    // it, so nothing may be sent before that.
    tirel::IHTTPClient* next = nullptr;

private:
    // Guards m_adds: the address range is sent from a pool thread.
    std::mutex m_mutex;
    std::vector<protocol::DeviceAddReq> m_adds;
};

// One recorder for the whole process: the communication layer is given its address once, while the
// tests come and go. They empty it with clear() instead of making a new one.
RecordingHttpClient& recorder()
{
    static RecordingHttpClient client;
    return client;
}

// The start-up hands the communication layer the recorder in place of the
// client's adapter, which the recorder forwards to.
bool recordingVextorInit(const tirel::VextorInitParams& params)
{
    // Set before VextorInit() runs, so a request made during the start-up already has somewhere to
    // go.
    recorder().next = params.httpClient;
    // A copy, since the parameters are const; everything but the HTTP client is passed on as it
    // was.
    tirel::VextorInitParams recorded = params;
    recorded.httpClient = &recorder();
    return tirel::VextorInit(recorded);
}

// The dialog's form parts by object name.
struct Form {
    explicit Form(const QWidget& dialog)
        : dialog(dialog)
    {
    }
    // Must stay the first member: the pointers below are initialised in order of declaration and
    // search through it. They belong to the dialog, so a Form must not be used after its dialog is
    // gone. A name the dialog does not have gives a null pointer.
    const QWidget& dialog;
    QPushButton* m_pBtnAddIP = dialog.findChild<QPushButton*>(QStringLiteral("m_pBtnAddIP"));
    QPushButton* m_pBtnAddRS485 = dialog.findChild<QPushButton*>(QStringLiteral("m_pBtnAddRS485"));
    QPushButton* m_pBtnCancelIP = dialog.findChild<QPushButton*>(QStringLiteral("m_pBtnCancelIP"));
    QPushButton* m_pBtnContinueIP = dialog.findChild<QPushButton*>(QStringLiteral("m_pBtnContinueIP"));
    QPushButton* m_pBtnContinueRS485 = dialog.findChild<QPushButton*>(QStringLiteral("m_pBtnContinueRS485"));
    QCheckBox* m_pCheckBoxNewGroup = dialog.findChild<QCheckBox*>(QStringLiteral("m_pCheckBoxNewGroup"));
    QCheckBox* m_pCheckBoxNewGroupCom = dialog.findChild<QCheckBox*>(QStringLiteral("m_pCheckBoxNewGroupCom"));
    QLineEdit* m_pEndIpLEdit = dialog.findChild<QLineEdit*>(QStringLiteral("m_pEndIpLEdit"));
    QWidget* m_pFrame = dialog.findChild<QWidget*>(QStringLiteral("m_pFrame"));
    QLineEdit* m_pHttpPortLEdit = dialog.findChild<QLineEdit*>(QStringLiteral("m_pHttpPortLEdit"));
    QLineEdit* m_pIpLEdit = dialog.findChild<QLineEdit*>(QStringLiteral("m_pIpLEdit"));
    QLineEdit* m_pLineEditAddModeIP = dialog.findChild<QLineEdit*>(QStringLiteral("m_pLineEditAddModeIP"));
    QLineEdit* m_pLineEditDevName = dialog.findChild<QLineEdit*>(QStringLiteral("m_pLineEditDevName"));
    QLineEdit* m_pPasswordLEdit = dialog.findChild<QLineEdit*>(QStringLiteral("m_pPasswordLEdit"));
    QLineEdit* m_pPortLEdit = dialog.findChild<QLineEdit*>(QStringLiteral("m_pPortLEdit"));
    QRadioButton* m_pRadioBtnRS485 = dialog.findChild<QRadioButton*>(QStringLiteral("m_pRadioBtnRS485"));
    QRadioButton* m_pRadioBtnZirk = dialog.findChild<QRadioButton*>(QStringLiteral("m_pRadioBtnZirk"));
    QStackedWidget* m_pStackedWidgetAddDevice = dialog.findChild<QStackedWidget*>(QStringLiteral("m_pStackedWidgetAddDevice"));
    QLineEdit* m_pUserNameLEdit = dialog.findChild<QLineEdit*>(QStringLiteral("m_pUserNameLEdit"));
};

// Form fields by object name; a null text leaves the field as it is.
struct Entry {
    // Initialised by position, in this order; fields left out at the end stay null.
    const char* name = nullptr;
    const char* address = nullptr;
    const char* endAddress = nullptr;
    const char* port = nullptr;
    const char* httpPort = nullptr;
    const char* userName = nullptr;
    const char* password = nullptr;
};

class AddDeviceDialogTest : public UserAdminTest {
protected:
    static void SetUpTestSuite()
    {
        // Starts from the default calls and swaps a single one. This has to come before the base
        // class's set-up, which starts the client with the calls in force at that time.
        clientframework::CommunicationLibraryCalls calls = clientframework::defaultCommunicationLibraryCalls();
        calls.vextorInit = &recordingVextorInit;
        clientframework::setCommunicationLibraryCallsForTesting(calls);
        UserAdminTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        UserAdminTest::SetUp();
        // Each test is a fresh client run for the remembered values.
        Glimmet::CTemporaryDataManager::Instance()->ClearForTesting();
        // The recorder outlives each test, so bodies from the test before would otherwise be
        // counted in this one.
        recorder().clear();
    }

    // A dialog to add in `mode`, switched to it as the operator would.
    std::unique_ptr<CAddDeviceDialog> openToAdd(int mode)
    {
        // The false asks for the add form; the modify test passes true. The dialog writes into the
        // fixture's record, so a test that opens several dialogs resets the record in between. The
        // dialog is shown because visibility and focus are checked on it.
        auto dialog = std::make_unique<CAddDeviceDialog>(nullptr, false, mode, &record);
        dialog->show();
        return dialog;
    }

    static void fill(CAddDeviceDialog& dialog, const Entry& entry)
    {
        const Form form(dialog);
        const Form* ui = &form;
        const std::pair<QLineEdit*, const char*> fields[] = {
            {ui->m_pLineEditDevName, entry.name},
            {ui->m_pIpLEdit, entry.address},
            {ui->m_pEndIpLEdit, entry.endAddress},
            {ui->m_pPortLEdit, entry.port},
            {ui->m_pHttpPortLEdit, entry.httpPort},
            {ui->m_pUserNameLEdit, entry.userName},
            {ui->m_pPasswordLEdit, entry.password},
        };
        // An empty text is set and clears the field, while a null one skips it. setText() does not
        // consult a validator, so entries that could not be typed can be tried too.
        for (const auto& field : fields) {
            if (field.second)
                field.first->setText(QString::fromUtf8(field.second));
        }
    }

    // A value from the store that carries entries over from one dialog to the next; empty if
    // nothing is stored under the key.
    static QString remembered(const char* key)
    {
        return Glimmet::CTemporaryDataManager::Instance()->GetValue(QLatin1String(key)).toString();
    }

    // Shared with the dialog through a pointer: the input of the modify form and the output of
    // both forms.
    LDEVICE_LOGIN_INFO record;
};

// One entry, the form mode it is tried in and the outcome expected.
struct FaultCase {
    const char* name;
    int mode;
    Entry entry;
    const char* message; // empty: the input passes
    const char* field;   // object name of the field that gets the tip
};

TEST_F(AddDeviceDialogTest, AFaultyEntryIsToldAtItsFieldAndNothingIsSentOrRemembered)
{
    // An entry that passes in mode 1 and is the base for the rows below, so that each row can
    // spoil what it is about and leave the rest good.
    const Entry good{"Gate", "127.0.10.11", "", "8000", "80", "admin", "Atelon12345"};
    // Takes the good entry's text wherever the row gives null. An empty text counts as given, so
    // with({nullptr, nullptr, nullptr, ""}) is the good entry with an empty port.
    auto with = [&good](Entry e) {
        auto pick = [](const char* a, const char* b) { return a ? a : b; };
        return Entry{pick(e.name, good.name), pick(e.address, good.address), pick(e.endAddress, good.endAddress),
            pick(e.port, good.port), pick(e.httpPort, good.httpPort), pick(e.userName, good.userName),
            pick(e.password, good.password)};
    };
    const FaultCase cases[] = {
        {"end below start", 2, with({nullptr, "192.168.1.10", "192.168.1.9"}), "TheEndIpCanNotBeSmallerThanTheStartIp",
            "m_pEndIpLEdit"},
        {"other segment", 2, with({nullptr, "192.168.1.10", "192.168.2.20"}),
            "YouCantUseIPAddressesInDifferentNetSegment", "m_pEndIpLEdit"},
        {"leading zero in the start", 2, with({nullptr, "192.168.1.010", "192.168.1.20"}), "InvalidIPAddress",
            "m_pIpLEdit"},
        {"leading zero in the end", 2, with({nullptr, "192.168.1.10", "192.168.1.020"}), "InvalidIPAddress",
            "m_pEndIpLEdit"},
        {"leading zero in one address", 1, with({nullptr, "192.168.1.010"}), "InvalidIPAddress", "m_pIpLEdit"},
        {"start not an address", 2, with({nullptr, "camera.local", "192.168.1.20"}), "InvalidIPAddress",
            "m_pIpLEdit"},
        {"empty port", 1, with({nullptr, nullptr, nullptr, ""}), "PortNumberRange1-65535", "m_pPortLEdit"},
        {"port 0", 2, with({nullptr, "192.168.1.10", "192.168.1.12", "0"}), "PortNumberRange1-65535",
            "m_pPortLEdit"},
        {"cloud: empty HTTP port", 3, with({nullptr, nullptr, nullptr, nullptr, ""}), "PortNumberRange1-65535",
            "m_pHttpPortLEdit"},
        {"cloud: only the HTTP port is tested", 3, with({nullptr, nullptr, nullptr, ""}), "", ""},
        {"no user name", 1, with({nullptr, nullptr, nullptr, nullptr, nullptr, "  "}), "UserNameCannotBeEmpty",
            "m_pUserNameLEdit"},
        {"range: no user name", 2, with({nullptr, "192.168.1.10", "192.168.1.12", nullptr, nullptr, ""}),
            "UserNameCannotBeEmpty", "m_pUserNameLEdit"},
        {"no name", 1, with({" "}), "TheNameIsRequired", "m_pLineEditDevName"},
        {"no password", 3, with({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, ""}),
            "ThePasswordCannotBeEmpty", "m_pPasswordLEdit"},
        {"no address", 1, with({nullptr, ""}), "AddressCannotBeEmpty", "m_pIpLEdit"},
        {"range: no name and no password needed", 2,
            with({"", "192.168.1.10", "192.168.1.10", nullptr, nullptr, nullptr, ""}), "", ""},
        {"host name", 1, with({nullptr, "camera.local"}), "", ""},
    };
    for (const FaultCase& c : cases) {
        // Both buttons must refuse a faulty entry in the same way.
        for (const char* button : {"m_pBtnAddIP", "m_pBtnContinueIP"}) {
            SCOPED_TRACE(std::string(c.name) + " with " + button);
            const bool passes = *c.message == '\0';
            if (passes && std::string(button) == "m_pBtnContinueIP")
                continue; // what a good entry sends is the next test's
            // A passing row remembers its values, which would prefill the next dialog and break
            // the checks that nothing is remembered.
            Glimmet::CTemporaryDataManager::Instance()->ClearForTesting();
            Glimmet::CToolTip::HideText();
            record = LDEVICE_LOGIN_INFO();
            auto dialog = openToAdd(c.mode);
            fill(*dialog, c.entry);
            // The spies must be in place before the click, because the signals may come while it
            // is being handled.
            QSignalSpy added(dialog.get(), &CAddDeviceDialog::signalAdd);
            QSignalSpy closed(dialog.get(), &CAddDeviceDialog::signalCancel);
            dialog->findChild<QPushButton*>(QLatin1String(button))->click();
            settle();
            if (passes) {
                // A good entry sends both signals: signalAdd asks the frame to add, and
                // signalCancel closes the form. The latter therefore does not by itself mean that
                // the operator cancelled.
                EXPECT_EQ(added.count(), 1);
                EXPECT_EQ(closed.count(), 1);
                EXPECT_EQ(record.addMode, c.mode);
                EXPECT_FALSE(Glimmet::CToolTip::IsVisible()) << Glimmet::CToolTip::GetText().toStdString();
                continue;
            }
            EXPECT_EQ(Glimmet::CToolTip::GetText(), QLatin1String(c.message));
            QWidget* field = dialog->findChild<QWidget*>(QLatin1String(c.field));
            // Asks for the focus within the dialog, which does not depend on the window being the
            // active one.
            EXPECT_EQ(dialog->focusWidget(), field);
            EXPECT_EQ(added.count(), 0);
            EXPECT_EQ(closed.count(), 0) << "the form stays open";
            EXPECT_TRUE(recorder().adds().empty()) << "nothing is sent";
            EXPECT_TRUE(remembered("Device/UserName").isEmpty()) << "nothing is remembered";
            EXPECT_TRUE(remembered("Device/Port").isEmpty());
        }
    }
}

// What is entered in the form and the one request body expected from it.
struct BodyCase {
    const char* name;
    int mode;
    Entry entry;
    bool group;
    // The body the service must receive.
    std::string alias;
    // The body's own numbering, not the form's: form modes 1 and 2 both send 0, and form mode 3
    // sends 1.
    int addMode;
    std::vector<std::string> addresses;
    // Taken from the form's port field in modes 1 and 2 and from the HTTP port field in mode 3.
    int port;
    // Follows the group box except in mode 3, which sends false although the box is checked.
    bool importGroup;
};

TEST_F(AddDeviceDialogTest, AddAndNewSendsOneRequestOfTheModeAndClearsOnlyTheAddresses)
{
    // A range is written out address by address with both ends included, so .250 to .255 gives
    // six. It is sent without a name when it holds several addresses; a range of one, .10 to .10,
    // goes out under that address as its name.
    const BodyCase cases[] = {
        {"address", 1, {"Gate", "127.0.10.11", nullptr, "8000", "80", "admin", "Atelon12345"}, true, "Gate", 0,
            {"127.0.10.11"}, 8000, true},
        {"cloud pass-through: the HTTP port, no group", 3,
            {"Yard", "127.0.10.16", nullptr, "8000", "8081", "admin", "Atelon12345"}, true, "Yard", 1,
            {"127.0.10.16"}, 8081, false},
        {"range of six", 2, {nullptr, "192.168.1.250", "192.168.1.255", "8001", "80", "admin", "pw"}, false, "", 0,
            {"192.168.1.250", "192.168.1.251", "192.168.1.252", "192.168.1.253", "192.168.1.254", "192.168.1.255"},
            8001, false},
        {"range of one is named by its address", 2,
            {nullptr, "192.168.1.10", "192.168.1.10", "8000", "80", "admin", "pw"}, true, "192.168.1.10", 0,
            {"192.168.1.10"}, 8000, true},
        {"range of the site's devices", 2,
            {nullptr, "127.0.10.12", "127.0.10.13", "8000", "80", "admin", "Atelon12345"}, false, "", 0,
            {"127.0.10.12", "127.0.10.13"}, 8000, false},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, since the row expects exactly one body.
        recorder().clear();
        record = LDEVICE_LOGIN_INFO();
        auto dialog = openToAdd(c.mode);
        fill(*dialog, c.entry);
        const Form form(*dialog);
        const Form* ui = &form;
        // Set in either case, so the row does not depend on the state the dialog chose for the
        // box.
        ui->m_pCheckBoxNewGroup->setChecked(c.group);
        QSignalSpy closed(dialog.get(), &CAddDeviceDialog::signalCancel);
        ui->m_pBtnContinueIP->click();
        // The range is sent from a pool thread, so the recorder is read only after this.
        settle();

        const std::vector<protocol::DeviceAddReq> adds = recorder().adds();
        ASSERT_EQ(adds.size(), 1u) << "one request, also for a range";
        EXPECT_EQ(adds[0].alias, c.alias);
        EXPECT_EQ(adds[0].addMode, c.addMode);
        EXPECT_EQ(adds[0].addressList, c.addresses);
        EXPECT_EQ(adds[0].port, c.port);
        EXPECT_EQ(adds[0].username, "admin");
        EXPECT_EQ(adds[0].importGroup, c.importGroup);
        EXPECT_EQ(closed.count(), 0) << "the form stays open for the next device";
        // Refused or not, the addresses go and the rest stays.
        EXPECT_TRUE(ui->m_pLineEditDevName->text().isEmpty());
        EXPECT_TRUE(ui->m_pIpLEdit->text().isEmpty());
        EXPECT_TRUE(ui->m_pEndIpLEdit->text().isEmpty());
        EXPECT_EQ(ui->m_pUserNameLEdit->text(), QLatin1String(c.entry.userName));
        EXPECT_EQ(ui->m_pPasswordLEdit->text(), QLatin1String(c.entry.password));
        // The port field keeps its text in mode 3 as well, where the port that was sent came from
        // the other field.
        EXPECT_EQ(ui->m_pPortLEdit->text(), QLatin1String(c.entry.port));
    }

    // What the service made of the site's devices: "Gate" by address, the
    // range named by the service.
    protocol::DeviceQueryCondition cond;
    cond.queryType = 1;
    protocol::DeviceResponseListData list;
    ASSERT_TRUE(clientframework::CGetDevicesComm::Request(list, cond));
    std::map<std::string, std::string> aliasByAddress;
    for (const protocol::DeviceResponse& device : list.deviceResponseList)
        aliasByAddress[device.address] = device.alias;
    // An address that is not in the list gives an empty alias here, which fails the comparison.
    EXPECT_EQ(aliasByAddress["127.0.10.11"], "Gate");
    // Only the presence is checked, as the service picks the name. count() is used because
    // operator[] would insert the address it is asked for.
    EXPECT_EQ(aliasByAddress.count("127.0.10.12"), 1u);
    EXPECT_EQ(aliasByAddress.count("127.0.10.13"), 1u);
    EXPECT_EQ(aliasByAddress.count("192.168.1.250"), 0u) << "no such device on the site";
}

TEST_F(AddDeviceDialogTest, TheNextDialogOffersTheValuesOfTheLastGoodEntryNotOfACancelledOne)
{
    {
        auto first = openToAdd(1);
        const Form form(*first);
        const Form* ui = &form;
        EXPECT_TRUE(ui->m_pUserNameLEdit->text().isEmpty());
        EXPECT_TRUE(ui->m_pPasswordLEdit->text().isEmpty());
        // With nothing remembered the form starts with its own default ports, 8000 and 80.
        EXPECT_EQ(ui->m_pPortLEdit->text(), QLatin1String("8000"));
        EXPECT_EQ(ui->m_pHttpPortLEdit->text(), QLatin1String("80"));
        // Each value differs from the defaults above, so the second dialog can show them only if
        // they were remembered.
        fill(*first, {"Gate", "192.168.1.7", nullptr, "8001", "81", " keeper ", "Pass-1"});
        ui->m_pBtnAddIP->click();
        // The trimmed name reaches the record, and the next dialog offers it trimmed as well.
        EXPECT_EQ(record.userName, QLatin1String("keeper")) << "trimmed";
    }
    {
        auto second = openToAdd(1);
        const Form form(*second);
        const Form* ui = &form;
        EXPECT_EQ(ui->m_pUserNameLEdit->text(), QLatin1String("keeper"));
        EXPECT_EQ(ui->m_pPasswordLEdit->text(), QLatin1String("Pass-1"));
        EXPECT_EQ(ui->m_pPortLEdit->text(), QLatin1String("8001"));
        EXPECT_EQ(ui->m_pHttpPortLEdit->text(), QLatin1String("81"));
        // Different in each remembered field, so a cancel that stored anything would show in the
        // third dialog.
        fill(*second, {"Other", "192.168.1.8", nullptr, "9000", "90", "other", "Pass-2"});
        QSignalSpy closed(second.get(), &CAddDeviceDialog::signalCancel);
        ui->m_pBtnCancelIP->click();
        EXPECT_EQ(closed.count(), 1);
    }
    // The first two dialogs are destroyed by now; what this one shows can only come from the
    // shared store.
    auto third = openToAdd(1);
    const Form form(*third);
        const Form* ui = &form;
    EXPECT_EQ(ui->m_pUserNameLEdit->text(), QLatin1String("keeper")) << "a cancel remembers nothing";
    EXPECT_EQ(ui->m_pPortLEdit->text(), QLatin1String("8001"));
    EXPECT_TRUE(recorder().adds().empty()) << "Add leaves the sending to the frame";
}

// A device as the frame hands it over for editing, and how the form should present it.
struct ModifyCase {
    const char* name;
    int addMode;          // the record's, as the frame fills it
    const char* shown;    // the mode display
    int opensIn;          // the mode the form works in
    const char* portField; // the one port field shown
};

// One record is prepared for each mode, opened in the modify form, compared field by field and
// sent back with a new password.
TEST_F(AddDeviceDialogTest, ModifyingShowsTheDevicesValuesInItsModeAndAsksForAModify)
{
    const ModifyCase cases[] = {
        {"address", 1, "IPDomain", 1, "m_pPortLEdit"},
        {"range device opens as one address", 2, "IPDomain", 1, "m_pPortLEdit"},
        {"cloud pass-through", 3, "Zirk", 3, "m_pHttpPortLEdit"},
    };
    for (const ModifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        record = LDEVICE_LOGIN_INFO();
        record.addMode = c.addMode;
        record.name = QStringLiteral("Gate");
        record.address = QStringLiteral("127.0.10.11");
        // Both ports get the same number, so the one field shown must read 8005 whichever of the
        // two it is bound to; 8005 is neither default.
        record.port = 8005;
        record.httpPort = 8005;
        record.userName = QStringLiteral("admin");
        record.password = QStringLiteral("Atelon12345");
        // The mode argument is 1 for every row, yet the cloud row must open in mode 3: when
        // modifying, the record's mode decides.
        CAddDeviceDialog dialog(nullptr, true, 1, &record);
        dialog.show();
        const Form form(dialog);
        const Form* ui = &form;
        EXPECT_EQ(dialog.currentAddModeForTesting(), c.opensIn);
        EXPECT_EQ(ui->m_pLineEditAddModeIP->text(), QLatin1String(c.shown));
        EXPECT_TRUE(ui->m_pLineEditAddModeIP->isVisible());
        // The mode is shown for information only, as it cannot be changed for an existing device.
        EXPECT_FALSE(ui->m_pLineEditAddModeIP->isEnabled());
        EXPECT_EQ(ui->m_pBtnAddIP->text(), QLatin1String("Modify"));
        // The parts that make sense only for adding are hidden: the button for a further device,
        // the frame and the group option.
        EXPECT_FALSE(ui->m_pBtnContinueIP->isVisible());
        EXPECT_FALSE(ui->m_pFrame->isVisible());
        EXPECT_FALSE(ui->m_pCheckBoxNewGroup->isVisible());
        EXPECT_EQ(ui->m_pLineEditDevName->text(), QLatin1String("Gate"));
        EXPECT_EQ(ui->m_pIpLEdit->text(), QLatin1String("127.0.10.11"));
        auto* port = dialog.findChild<QLineEdit*>(QLatin1String(c.portField));
        EXPECT_TRUE(port->isVisible());
        EXPECT_EQ(port->text(), QLatin1String("8005"));

        ui->m_pPasswordLEdit->setText(QStringLiteral("New-pass-1"));
        QSignalSpy modified(&dialog, &CAddDeviceDialog::signalModify);
        QSignalSpy added(&dialog, &CAddDeviceDialog::signalAdd);
        ui->m_pBtnAddIP->click();
        // The same button as in the add form, but it must send signalModify in place of signalAdd.
        EXPECT_EQ(modified.count(), 1);
        EXPECT_EQ(added.count(), 0);
        EXPECT_EQ(record.password, QLatin1String("New-pass-1"));
        // The mode the form worked in is written back, so a range device (2) leaves as a single
        // address (1).
        EXPECT_EQ(record.addMode, c.opensIn);
    }
}

// The serial page sends nothing itself: it reports by signal and leaves its group choice in the
// record. The recorder must stay empty to the end.
TEST_F(AddDeviceDialogTest, TheSerialPageHandsTheCheckedDevicesToTheFrame)
{
    auto dialog = openToAdd(1);
    const Form form(*dialog);
        const Form* ui = &form;
    EXPECT_FALSE(ui->m_pRadioBtnZirk->isVisible()) << "the cloud pass-through is never offered";
    ui->m_pRadioBtnRS485->click();
    EXPECT_EQ(ui->m_pStackedWidgetAddDevice->currentIndex(), 1);
    EXPECT_EQ(dialog->currentAddModeForTesting(), 1) << "the serial page keeps the network mode";
    // Both buttons start disabled and wait for setComAddButtonsEnabled(), which is called from
    // outside the dialog.
    EXPECT_FALSE(ui->m_pBtnAddRS485->isEnabled());
    EXPECT_FALSE(ui->m_pBtnContinueRS485->isEnabled());
    dialog->setComAddButtonsEnabled(true);
    EXPECT_TRUE(ui->m_pBtnAddRS485->isEnabled());
    EXPECT_TRUE(ui->m_pBtnContinueRS485->isEnabled());

    QSignalSpy more(dialog.get(), &CAddDeviceDialog::signalAddAndContinueComDev);
    QSignalSpy added(dialog.get(), &CAddDeviceDialog::signalAdd);
    QSignalSpy closed(dialog.get(), &CAddDeviceDialog::signalCancel);
    // The box is switched between the two clicks, so each value of createGroup must have been
    // written by its own click.
    ui->m_pCheckBoxNewGroupCom->setChecked(false);
    ui->m_pBtnContinueRS485->click();
    // Continuing has a signal of its own and leaves the form open; adding sends signalAdd and
    // closes it.
    EXPECT_EQ(more.count(), 1);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_FALSE(record.createGroup);
    ui->m_pCheckBoxNewGroupCom->setChecked(true);
    ui->m_pBtnAddRS485->click();
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(closed.count(), 1);
    // The record gets 4 for a serial device, although the dialog's current mode stayed 1 when the
    // page was opened.
    EXPECT_EQ(record.addMode, 4);
    EXPECT_TRUE(record.createGroup);
    EXPECT_TRUE(recorder().adds().empty());
}

// Tries the permission from both sides: an open dialog that sees the user change, and a dialog
// opened by a user who lacks the permission from the start.
TEST_F(AddDeviceDialogTest, WithoutGroupCreationTheGroupOptionIsOffAndNoSwitchBringsItBack)
{
    // This user may manage devices but is given no permission to create groups, which is the one
    // difference the test needs.
    ASSERT_TRUE(createUser("manager", kManagerPassword, kLocalAdministrator, {code(kDeviceManagement)}));
    {
        auto dialog = openToAdd(1);
        const Form form(*dialog);
        const Form* ui = &form;
        EXPECT_TRUE(ui->m_pCheckBoxNewGroup->isEnabled());
        EXPECT_TRUE(ui->m_pCheckBoxNewGroup->isChecked());
        // The user changes while the dialog is open, and the dialog must react without being
        // opened again.
        ASSERT_TRUE(relogin("manager", kManagerPassword));
        // Disabled and unchecked together: a disabled box that stayed checked would still ask for
        // a group.
        EXPECT_FALSE(ui->m_pCheckBoxNewGroup->isEnabled()) << "a switch to a user without it";
        EXPECT_FALSE(ui->m_pCheckBoxNewGroup->isChecked());
        EXPECT_TRUE(ui->m_pCheckBoxNewGroupCom->isEnabled()) << "the serial option is not subject to it";
        ASSERT_TRUE(relogin(kAdminName, kAdminPassword));
        // The option stays off even though the administrator has the permission; it takes a new
        // dialog to offer it again.
        EXPECT_FALSE(ui->m_pCheckBoxNewGroup->isEnabled()) << "a switch back only ever disables";
    }
    ASSERT_TRUE(relogin("manager", kManagerPassword));
    auto dialog = openToAdd(1);
    const Form form(*dialog);
        const Form* ui = &form;
    EXPECT_FALSE(ui->m_pCheckBoxNewGroup->isEnabled());
    EXPECT_FALSE(ui->m_pCheckBoxNewGroup->isChecked());
    fill(*dialog, {"Gate", "192.168.1.7", nullptr, "8000", "80", "admin", "pw"});
    ui->m_pBtnAddIP->click();
    // The value written on Add follows the unchecked box, so the frame is not asked for a group
    // this user may not create.
    EXPECT_FALSE(record.createGroup);
}

// Needs neither the service nor the dialog: the delegate is called the way a view would call it,
// on a small model with the name in column 2.
TEST(CComDeviceSerachDelegate, ANameAnotherRowHoldsIsDroppedAndOnlyTheNameColumnIsEdited)
{
    QStandardItemModel model(3, 3);
    const char* names[] = {"Meter_1", "Meter_2", "Meter_3"};
    for (int row = 0; row < 3; ++row) {
        model.setData(model.index(row, 1), QStringLiteral("bus"));
        model.setData(model.index(row, 2), QLatin1String(names[row]));
    }
    clientframework::CComDeviceSerachDelegate delegate;
    QWidget parent;
    QStyleOptionViewItem option;

    // The editor also has a parent, but the pointer is declared later and so deletes it first; a
    // deleted child removes itself from its parent, and nothing is deleted twice.
    std::unique_ptr<QWidget> other(delegate.createEditor(&parent, option, model.index(0, 1)));
    // The other columns get an ordinary line edit; the name column's own editor type is checked
    // further down.
    EXPECT_EQ(qobject_cast<Glimmet::CLineEdit*>(other.get()), nullptr);
    auto* otherEdit = qobject_cast<QLineEdit*>(other.get());
    ASSERT_NE(otherEdit, nullptr);
    otherEdit->setText(QStringLiteral("changed"));
    // The editor holds a changed text, yet the call must leave the model alone for this column.
    delegate.setModelData(other.get(), &model, model.index(0, 1));
    EXPECT_EQ(model.index(0, 1).data().toString(), QLatin1String("bus")) << "only the name column is written";

    std::unique_ptr<QWidget> widget(delegate.createEditor(&parent, option, model.index(0, 2)));
    auto* editor = qobject_cast<Glimmet::CLineEdit*>(widget.get());
    ASSERT_NE(editor, nullptr);
    // Names are limited to 32 characters while they are typed.
    EXPECT_EQ(editor->maxLength(), 32);
    // Row 0 renamed in turn; rows 1 and 2 keep "Meter_2" and "Meter_3".
    struct Edit {
        // The text entered and what row 0 holds afterwards.
        const char* text;
        const char* after;
    };
    // The steps build on each other, as a dropped name leaves what the step before wrote. Step 1
    // keeps "Meter_1", step 2 writes "meter_2" because the comparison minds case, and step 3 takes
    // the old name back, which no row holds any more. Step 4 empties the name, so the refused last
    // step leaves it empty.
    const Edit edits[] = {
        {"Meter_3", "Meter_1"}, // another row's name: dropped
        {"meter_2", "meter_2"}, // differs in case: a new name
        {"Meter_1", "Meter_1"}, // the row's old name again
        {"", ""},               // no other row is empty
        {"Meter_2", ""},        // row 1's
    };
    for (const Edit& edit : edits) {
        editor->setText(QLatin1String(edit.text));
        // Called directly for row 0, so the duplicate check has to skip the row being edited and
        // look at the other two.
        delegate.setModelData(editor, &model, model.index(0, 2));
        EXPECT_EQ(model.index(0, 2).data(Qt::EditRole).toString(), QLatin1String(edit.after)) << edit.text;
    }
}

} // namespace
