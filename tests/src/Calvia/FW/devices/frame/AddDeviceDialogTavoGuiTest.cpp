// The dialogs that add devices found on the local network: which entries
// each accepts (and the tip at the field it refuses), what goes into the
// caller's record, the credentials remembered for the next add form, and the
// record reaching the service through the device list's hand-over, one
// device or a batch.

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>

#include "platform/Glimmet/CommandButton.h"
#include "platform/Glimmet/TemporaryDataManager.h"
#include "platform/Glimmet/ToolTip.h"
#include "src/Calvia/FW/devices/AddDeviceDialog.h"
#include "src/Calvia/FW/devices/AddDeviceDialogTavo.h"
#include "src/Calvia/FW/devices/DeviceLoginInfo.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

using namespace devframe;
using clientframework::AddDeviceDialogTavo;
using clientframework::AddDeviceDialogTavoBatch;

namespace {

constexpr char kDevices[] = "deviceManagement/devices";
constexpr char kSitePassword[] = "Atelon12345";

// Bodies of the recorded add requests in the order sent. Other requests to the same path are left
// out by their method. The recorder accumulates, so callers clear it before the step they want to
// count.
std::vector<QJsonObject> addBodies()
{
    std::vector<QJsonObject> bodies;
    for (const RecordedRequest& r : recorder().to(kDevices))
        if (r.method == 1)
            bodies.push_back(bodyOf(r, "deviceAddReq"));
    return bodies;
}

// Searches all descendants and returns null if there is no such field. run() uses that to skip
// fields a dialog does not have; the other callers use the result directly and must name an
// existing one.
QLineEdit* edit(QWidget& dialog, const char* name)
{
    return dialog.findChild<QLineEdit*>(QLatin1String(name));
}

// Reads the store in which the dialogs keep the last accepted entry. It is shared by all dialogs
// of the process, and a key without a value reads as an empty text here.
QString remembered(const char* key)
{
    return Glimmet::CTemporaryDataManager::Instance()->GetValue(QLatin1String(key)).toString();
}

// Form fields by object name; a null text leaves the field as it is.
struct Entry {
    // Null and "" differ: "" empties the field, while null keeps what the dialog filled in itself,
    // such as remembered credentials or an address set by the caller.
    const char* name = nullptr;
    const char* address = nullptr;
    const char* port = nullptr;
    const char* userName = nullptr;
    const char* password = nullptr;
};

// What one run of a dialog gave: its result, the tip shown and whether the
// tip's field has the focus.
struct Outcome {
    // The start value -1 is neither Rejected (0) nor Accepted (1), so a run that never happened
    // cannot pass for either.
    int result = -1;
    QString tip;
    QString focused;
};

class AddDeviceDialogTavoTest : public DeviceFrameTest {
protected:
    void SetUp() override
    {
        DeviceFrameTest::SetUp();
        // The store outlives a test; left as it is, credentials accepted in one test would prefill
        // the dialogs of the next.
        Glimmet::CTemporaryDataManager::Instance()->ClearForTesting();
    }

    // Runs `dialog`: fills it as the operator would, presses its confirm
    // button, and returns what came of it.
    static Outcome run(Glimmet::CBaseDialogWithBottom& dialog, const Entry& entry)
    {
        Outcome out;
        Glimmet::PushDialogAnswerForTesting([&](QDialog& shown) {
            const std::pair<const char*, const char*> fields[] = {
                { "m_pEditDeviceNickname", entry.name },
                { "m_pEditIP", entry.address },
                { "m_pEditPort", entry.port },
                { "m_pEditDeviceUserName", entry.userName },
                { "m_pEditDevicePassword", entry.password },
            };
            // One list serves both dialogs: a field is set only if the entry has a text for it and
            // the dialog has the field.
            for (const auto& [name, value] : fields) {
                if (value && edit(shown, name))
                    edit(shown, name)->setText(QString::fromUtf8(value));
            }
            // Removes the tip of an earlier run; otherwise an accepted entry could seem to have
            // been refused with the old text.
            Glimmet::CToolTip::HideText();
            dialog.GetConfirmBtn()->click();
            // Tip and focus are read straight after the click, while the dialog is still open,
            // since closing it would move the focus. No focused widget leaves `focused` empty.
            out.tip = Glimmet::CToolTip::GetText();
            if (QWidget* focus = QApplication::focusWidget())
                out.focused = focus->objectName();
            // After a good entry the click has already accepted the dialog, so this is Accepted.
            // After a refused one it is not, and returning it still ends the dialog, so a refusal
            // cannot hang the test.
            return shown.result();
        });
        out.result = dialog.exec();
        return out;
    }
};

// Each refused case spoils exactly one field, so the tip and the focus can be tied to it. The port
// cases take both ends of the range, 1 and 65535, and the values just outside, 0 and 65536. A
// password of three blanks is accepted, unlike an empty one, because passwords are not trimmed.
TEST_F(AddDeviceDialogTavoTest, TheSingleDialogAcceptsOnlyACompleteEntry)
{
    const QString range = QStringLiteral("PortNumberRange1-65535");
    const struct {
        const char* name;
        Entry entry;
        const char* tip; // null: accepted
        const char* field;
    } cases[] = {
        { "complete", { "Gate", "127.0.10.11", "8000", "admin", "Atelon12345" }, nullptr, nullptr },
        { "highest port", { "Gate", "127.0.10.11", "65535", "admin", "x" }, nullptr, nullptr },
        { "lowest port", { "Gate", "127.0.10.11", "1", "admin", "x" }, nullptr, nullptr },
        { "blank password", { "Gate", "127.0.10.11", "8000", "admin", "   " }, nullptr, nullptr },
        { "no name", { "  ", "127.0.10.11", "8000", "admin", "x" }, "TheNameIsRequired", "m_pEditDeviceNickname" },
        { "no address", { "Gate", " ", "8000", "admin", "x" }, "AddressCannotBeEmpty", "m_pEditIP" },
        { "port 0", { "Gate", "127.0.10.11", "0", "admin", "x" }, "range", "m_pEditPort" },
        { "port 65536", { "Gate", "127.0.10.11", "65536", "admin", "x" }, "range", "m_pEditPort" },
        { "port not a number", { "Gate", "127.0.10.11", "80a", "admin", "x" }, "range", "m_pEditPort" },
        { "no user name", { "Gate", "127.0.10.11", "8000", " ", "x" }, "UserNameCannotBeEmpty",
            "m_pEditDeviceUserName" },
        { "no password", { "Gate", "127.0.10.11", "8000", "admin", "" }, "ThePasswordCannotBeEmpty",
            "m_pEditDevicePassword" },
    };
    for (const auto& c : cases) {
        // A new record and a new dialog for each case, so a value left over from an accepted case
        // cannot make a later one pass.
        LDEVICE_LOGIN_INFO record;
        AddDeviceDialogTavo dialog(nullptr, 0, &record);
        // The validators would refuse some of these keys; pasted or set text
        // still reaches the check.
        for (QLineEdit* e : dialog.findChildren<QLineEdit*>())
            e->setValidator(nullptr);
        const Outcome out = run(dialog, c.entry);
        if (!c.tip) {
            EXPECT_EQ(out.result, QDialog::Accepted) << c.name << ": " << out.tip.toStdString();
            EXPECT_EQ(record.name, QLatin1String(c.entry.name)) << c.name;
            EXPECT_EQ(record.address, QLatin1String(c.entry.address)) << c.name;
            EXPECT_EQ(record.port, QString::fromLatin1(c.entry.port).toUInt()) << c.name;
            EXPECT_EQ(record.password, QLatin1String(c.entry.password)) << c.name << ": not trimmed";
        } else {
            EXPECT_NE(out.result, QDialog::Accepted) << c.name;
            // "range" in the table is only a marker for the longer port text; other entries are
            // compared as they stand.
            EXPECT_EQ(out.tip, qstrcmp(c.tip, "range") == 0 ? range : QLatin1String(c.tip)) << c.name;
            EXPECT_EQ(out.focused, QLatin1String(c.field)) << c.name;
            EXPECT_TRUE(remembered("Device/UserName").isEmpty()) << c.name << ": nothing remembered";
        }
        // Needed for the check that nothing is remembered: after "complete" the store holds the
        // user name "admin", and the following "no name" case would find it there although its own
        // entry was refused.
        Glimmet::CTemporaryDataManager::Instance()->ClearForTesting();
    }

    // Blanks around name, address and user name are cut.
    LDEVICE_LOGIN_INFO record;
    // This run keeps the validators and gives every field surrounding blanks. The password is the
    // one that must keep them.
    AddDeviceDialogTavo dialog(nullptr, 0, &record);
    ASSERT_EQ(run(dialog, { " Gate ", " 127.0.10.11 ", " 8000 ", " admin ", " pass " }).result, QDialog::Accepted);
    EXPECT_EQ(record.name, QStringLiteral("Gate"));
    EXPECT_EQ(record.address, QStringLiteral("127.0.10.11"));
    EXPECT_EQ(record.userName, QStringLiteral("admin"));
    EXPECT_EQ(record.password, QStringLiteral(" pass "));
    EXPECT_TRUE(record.createGroup) << "the super user may create groups";
}

// The batch dialog shares the record type with the single one but may write only part of it.
TEST_F(AddDeviceDialogTavoTest, TheBatchDialogTakesOnlyTheCredentialsAndTheGroupOption)
{
    const struct {
        const char* name;
        Entry entry;
        const char* tip;
        const char* field;
    } cases[] = {
        { "complete", { nullptr, nullptr, nullptr, " admin ", " Atelon12345" }, nullptr, nullptr },
        { "no user name", { nullptr, nullptr, nullptr, "", "x" }, "UserNameCannotBeEmpty", "m_pEditDeviceUserName" },
        { "no password", { nullptr, nullptr, nullptr, "admin", "" }, "ThePasswordCannotBeEmpty",
            "m_pEditDevicePassword" },
    };
    // The store is not cleared between these cases, so after "complete" the next dialogs open with
    // credentials filled in. The refused cases therefore use "" to empty a field; null would leave
    // the remembered text and the entry would be accepted.
    for (const auto& c : cases) {
        LDEVICE_LOGIN_INFO record;
        // Values the dialog has no field for. They must come out unchanged whether the entry is
        // accepted or refused, as the caller fills them for each device.
        record.name = QStringLiteral("kept");
        record.address = QStringLiteral("127.0.10.11");
        record.port = 8123;
        AddDeviceDialogTavoBatch dialog(nullptr, 0, &record);
        const Outcome out = run(dialog, c.entry);
        EXPECT_EQ(record.name, QStringLiteral("kept")) << c.name;
        EXPECT_EQ(record.address, QStringLiteral("127.0.10.11")) << c.name;
        EXPECT_EQ(record.port, 8123) << c.name;
        if (!c.tip) {
            EXPECT_EQ(out.result, QDialog::Accepted) << c.name;
            EXPECT_EQ(record.userName, QStringLiteral("admin")) << c.name;
            EXPECT_EQ(record.password, QStringLiteral(" Atelon12345")) << c.name;
            EXPECT_TRUE(record.createGroup) << c.name;
            EXPECT_TRUE(remembered("Device/Port").isEmpty()) << c.name << ": the batch has no port";
        } else {
            EXPECT_NE(out.result, QDialog::Accepted) << c.name;
            EXPECT_EQ(out.tip, QLatin1String(c.tip)) << c.name;
            EXPECT_EQ(out.focused, QLatin1String(c.field)) << c.name;
        }
    }
}

// Follows the remembered entry through four dialogs in turn: the single one stores it, a cancelled
// one must not touch it, the batch reads it and replaces the credentials, and the add form of the
// device list reads the mixture.
TEST_F(AddDeviceDialogTavoTest, TheLastCredentialsOpenTheNextAddFormAndCancellingKeepsThem)
{
    {
        LDEVICE_LOGIN_INFO record;
        AddDeviceDialogTavo first(nullptr, 0, &record);
        EXPECT_TRUE(edit(first, "m_pEditDeviceUserName")->text().isEmpty()) << "a fresh client run";
        EXPECT_TRUE(edit(first, "m_pEditDevicePassword")->text().isEmpty());
        ASSERT_EQ(run(first, { "Gate", "127.0.10.11", "8100", "operator", "Secret-1" }).result, QDialog::Accepted);
    }
    EXPECT_EQ(remembered("Device/Port"), QStringLiteral("8100"));

    // A cancelled dialog changes nothing remembered.
    {
        LDEVICE_LOGIN_INFO record;
        AddDeviceDialogTavo cancelled(nullptr, 0, &record);
        // Queued by hand instead of through run(), which would press the confirm button. The
        // fields are changed and the dialog is then rejected, so the typed "other" and 9000 must
        // not turn up in the checks below.
        Glimmet::PushDialogAnswerForTesting([](QDialog& shown) {
            edit(shown, "m_pEditDeviceUserName")->setText(QStringLiteral("other"));
            edit(shown, "m_pEditPort")->setText(QStringLiteral("9000"));
            return int(QDialog::Rejected);
        });
        EXPECT_EQ(cancelled.exec(), QDialog::Rejected);
    }
    {
        LDEVICE_LOGIN_INFO record;
        AddDeviceDialogTavoBatch batch(nullptr, 0, &record);
        // Still the entry of the first dialog, which shows that the two dialogs share their keys
        // and that the cancelled one stored nothing.
        EXPECT_EQ(edit(batch, "m_pEditDeviceUserName")->text(), QStringLiteral("operator"));
        EXPECT_EQ(edit(batch, "m_pEditDevicePassword")->text(), QStringLiteral("Secret-1"));
        ASSERT_EQ(run(batch, { nullptr, nullptr, nullptr, "viewer", "Secret-2" }).result, QDialog::Accepted);
    }
    EXPECT_EQ(remembered("Device/Port"), QStringLiteral("8100")) << "the batch leaves the port";

    // The device list's own add form reads the same entries.
    LDEVICE_LOGIN_INFO record;
    // The credentials come from the batch and the port from the single dialog before it, so user
    // name and password are the new ones while the port is still 8100.
    clientframework::CAddDeviceDialog form(nullptr, false, 1, &record);
    EXPECT_EQ(edit(form, "m_pUserNameLEdit")->text(), QStringLiteral("viewer"));
    EXPECT_EQ(edit(form, "m_pPasswordLEdit")->text(), QStringLiteral("Secret-2"));
    EXPECT_EQ(edit(form, "m_pPortLEdit")->text(), QStringLiteral("8100"));
}

// Passes accepted records to the frame as the caller of the dialogs does, and checks the recorded
// requests and the new rows.
TEST_F(AddDeviceDialogTavoTest, AnAcceptedRecordReachesTheServiceOneDeviceOrABatch)
{
    makeFrame();
    // One device, prefilled as the pane prefills it; the pane sets mode 1.
    const struct {
        // Both records go in with mode 1. For D1 the record stays at 1 and the request carries 0;
        // for D7 the hand-over changes the record to 3 and the request carries 1. The two
        // numberings are different, so do not compare a record's mode with a request's.
        const char* id;
        int recordMode; // after the hand-over (the cloud probe may change it)
        int addMode; // of the request
    } singles[] = {
        { "D1", 1, 0 },
        { "D7", 3, 1 },
    };
    for (const auto& c : singles) {
        const simsite::Site::DeviceRef site = simsite::Site::instance().deviceById(c.id);
        ASSERT_TRUE(site);
        LDEVICE_LOGIN_INFO record;
        // Set on the record directly, because SetAddressAndPort() below passes only the address
        // and the device port.
        record.httpPort = static_cast<std::uint16_t>(site->httpPort);
        AddDeviceDialogTavo dialog(nullptr, 0, &record);
        dialog.SetAddressAndPort(QString::fromStdString(site->ipv4), QString::number(site->port));
        EXPECT_EQ(edit(dialog, "m_pEditIP")->text(), QString::fromStdString(site->ipv4)) << c.id;
        // Address and port are null here, so the run confirms the prefilled values; the address in
        // the request below then shows that they were taken over.
        ASSERT_EQ(run(dialog, { c.id, nullptr, nullptr, "admin", kSitePassword }).result, QDialog::Accepted) << c.id;
        // Set after the dialog has closed and before the hand-over, which reads it and may change
        // it.
        record.addMode = 1;
        // Without this the requests of the previous device would be counted too, and the size
        // below would be 2 for D7.
        recorder().clear();
        frame().OnAddTavoDevice(&record);
        const std::vector<QJsonObject> sent = addBodies();
        ASSERT_EQ(sent.size(), 1u) << c.id;
        EXPECT_EQ(record.addMode, c.recordMode) << c.id;
        EXPECT_EQ(sent[0].value(QStringLiteral("addMode")).toInt(), c.addMode) << c.id;
        EXPECT_EQ(sent[0].value(QStringLiteral("alias")).toString(), QLatin1String(c.id)) << c.id;
        EXPECT_EQ(texts(sent[0].value(QStringLiteral("addressList"))), QStringList(QString::fromStdString(site->ipv4)))
            << c.id;
    }
    // D1 is in the list; D7's pass-through add is the frame's concern.
    ASSERT_TRUE(waitUntil([&] { return rowNamed(QStringLiteral("D1")) >= 0; }));
    const int before = frame().deviceModel()->rowCount();

    // A batch: one dialog, its credentials copied into each device's record.
    LDEVICE_LOGIN_INFO batchRecord;
    // Nothing but the credentials and the group option is taken from this record; its name,
    // address and port stay unset.
    AddDeviceDialogTavoBatch batch(nullptr, 0, &batchRecord);
    ASSERT_EQ(run(batch, { nullptr, nullptr, nullptr, "admin", kSitePassword }).result, QDialog::Accepted);
    std::vector<LDEVICE_LOGIN_INFO> devices;
    for (const char* id : { "D2", "D3" }) {
        const simsite::Site::DeviceRef site = simsite::Site::instance().deviceById(id);
        ASSERT_TRUE(site);
        LDEVICE_LOGIN_INFO one;
        // A batch has no names to enter, so each device gets its address as its name.
        one.name = one.address = QString::fromStdString(site->ipv4);
        one.port = static_cast<std::uint16_t>(site->port);
        one.addMode = 1;
        one.userName = batchRecord.userName;
        one.password = batchRecord.password;
        one.createGroup = batchRecord.createGroup;
        devices.push_back(one);
    }
    recorder().clear();
    // Loops by reference, because the frame takes a pointer to the record and may write to it, as
    // the singles above show.
    for (LDEVICE_LOGIN_INFO& one : devices)
        frame().OnAddTavoDevice(&one);
    const std::vector<QJsonObject> sent = addBodies();
    ASSERT_EQ(sent.size(), 2u);
    for (const QJsonObject& body : sent) {
        EXPECT_EQ(body.value(QStringLiteral("username")).toString(), QStringLiteral("admin"));
        // Mode 1 in the record becomes 0 in the request, as for D1 above.
        EXPECT_EQ(body.value(QStringLiteral("addMode")).toInt(), 0);
    }
    // The rows come after the requests, so this has to wait; two more than before means that both
    // devices were listed.
    EXPECT_TRUE(waitForRows(before + 2));
}

} // namespace
