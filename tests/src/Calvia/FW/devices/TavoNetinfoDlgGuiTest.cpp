// The network-parameter dialog over the discovery library on a copy of the
// demo site: the 440-byte block handed to the library, byte for byte, for
// each way of filling the form; the entries it refuses before sending; the
// library's refusals (wrong password with the attempts left, the lock-out
// with and without the device's lock bit); a success that updates the
// caller's record; keys that do nothing; the copy buttons; and that the
// password reaches neither the log nor outlives the dialog.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/ToolTip.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "platform/Tavo/Tavo.h"
#include "src/Calvia/FW/devices/TavoDeviceInfo.h"
#include "src/Calvia/FW/devices/TavoNetinfoDlg.h"

using TavoCommDialog::CTavoNetinfoDlg;

namespace {

// Accepted by the demo site's device until too many wrong attempts have locked it.
constexpr char kSitePassword[] = "Atelon12345";

// The blocks handed to the library, as bytes, and the library's answers.
std::vector<QByteArray>& sentBlocks()
{
    // Static because recordingCall is passed as a plain function pointer and cannot carry state of
    // its own. The list outlives a test, so it has to be cleared before counting.
    static std::vector<QByteArray> blocks;
    return blocks;
}

// Stands in the place of the library call: it notes the block, then passes everything on
// unchanged. The tests thus see the exact bytes and still get the library's real answer, and a
// refused call is recorded as well.
int recordingCall(const char* mac, const char* password, const TAVO_NET_PARAM* param, unsigned char* result, int size)
{
    // Copies the bytes with an explicit size, so the zeros inside the block do not end it and the
    // caller's block may go away afterwards.
    sentBlocks().push_back(QByteArray(reinterpret_cast<const char*>(param), TAVO_NET_PARAM_SIZE));
    return Tavo_ModifyDeviceNetParam_V40(mac, password, param, result, size);
}

// The block as the library expects it, written at its byte offsets.
struct Block {
    const char* ipv4;
    const char* mask;
    const char* gateway;
    const char* ipv6;
    const char* ipv6Gateway;
    int port;
    int prefix;
    int dhcp;
    int httpPort;

    // Builds the expected block from literal offsets rather than through TAVO_NET_PARAM, so a
    // shifted member in that struct shows up as a difference. The three IPv4 texts start 16 bytes
    // apart, the two IPv6 texts 128 bytes apart (48 and 176), and the numbers follow from 304 on.
    QByteArray bytes() const
    {
        // The zero fill supplies the terminators that text() leaves out, and it makes the unused
        // rest, from byte 310 to 439, part of the comparison.
        QByteArray b(440, '\0');
        auto text = [&b](int offset, const char* t) { std::memcpy(b.data() + offset, t, std::strlen(t)); };
        // Port 8001 is 0x1F41, so 0x41 lands at the offset and 0x1F behind it.
        auto u16 = [&b](int offset, int v) {
            b[offset] = static_cast<char>(v & 0xFF); // little-endian, as the library reads it
            b[offset + 1] = static_cast<char>((v >> 8) & 0xFF);
        };
        text(0, ipv4);
        text(16, mask);
        text(32, gateway);
        text(48, ipv6);
        text(176, ipv6Gateway);
        u16(304, port);
        b[306] = static_cast<char>(prefix);
        b[307] = static_cast<char>(dhcp);
        u16(308, httpPort);
        return b;
    }
};

// Clears the field first, so nothing of an earlier text stays behind a shorter one, and copies at
// most N - 1 characters, so a terminator remains.
template <std::size_t N>
void put(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// Gives each test its own copy of the site in a temporary folder, the recording call in place of
// the library's, and a dialog opened on a record the test owns. Site, state and tooltip are
// process-wide, which is why SetUp sets them afresh.
class TavoNetinfoDlgTest : public ::testing::Test {
public: // the form helpers are used by the cases' fill steps
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so no test works on a site
        // that was not loaded.
        ASSERT_TRUE(m_folder.isValid());
        const QString site = m_folder.filePath(QStringLiteral("site.json"));
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(ATELON_DEMO_SITE), site));
        // The state file goes into the temporary folder too, so changes made by one test are not
        // left for the next.
        simsite::State::instance().setPath(m_folder.filePath(QStringLiteral("site-state.json")).toStdString());
        ASSERT_TRUE(simsite::Site::instance().load(site.toStdString()));
        TavoCommDialog::setNetParamCallForTesting(&recordingCall);
        sentBlocks().clear();
        Glimmet::CToolTip::HideText();
    }
    void TearDown() override
    {
        // The dialog goes before the recording call is taken out again.
        m_dialog.reset();
        TavoCommDialog::setNetParamCallForTesting(nullptr);
    }

    // The discovery record of D1 as the pane keeps it.
    static TavoDeviceInfo recordOf(const char* id, unsigned char supportFlags = 0, unsigned char gatewayFlag = 1)
    {
        const simsite::Site::DeviceRef d = simsite::Site::instance().deviceById(id);
        EXPECT_TRUE(d);
        // Starts from the defaults, so the fields not set below have known values.
        TavoDeviceInfo info = defaultTavoDeviceInfo();
        put(info.serialNumber, d->serial);
        put(info.macAddress, d->mac);
        put(info.ipv4Address, d->ipv4);
        put(info.ipv4SubnetMask, d->mask);
        put(info.ipv4Gateway, d->gateway);
        // The IPv6 values are fixed here, not read from the site; the expected blocks repeat them
        // wherever the record's IPv6 is to be sent.
        put(info.ipv6Address, "fd00::11");
        put(info.ipv6Gateway, "fd00::1");
        put(info.firmwareVersion, d->firmware);
        info.ipv6PrefixLength = 64;
        info.port = d->port;
        info.httpPort = d->httpPort;
        // In the cases below, 4 goes with switching DHCP on, 3 with editable IPv6 fields, and 1
        // with IPv6 fields that are shown but disabled.
        info.supportFlags = supportFlags;
        info.gatewayFlag = gatewayFlag;
        return info;
    }

    // Replaces the dialog of an earlier call. The dialog gets the address of the record, so a
    // success is visible in the caller's info; widgets fetched before this call belong to the old
    // dialog.
    CTavoNetinfoDlg& open(TavoDeviceInfo& info)
    {
        m_dialog = std::make_unique<CTavoNetinfoDlg>(nullptr, &info);
        m_dialog->show();
        // Lets the events queued by show() run, so the form is up before a test fills it.
        QCoreApplication::processEvents();
        return *m_dialog;
    }
    QLineEdit* edit(const char* name) { return m_dialog->findChild<QLineEdit*>(QLatin1String(name)); }
    QCheckBox* box(const char* name) { return m_dialog->findChild<QCheckBox*>(QLatin1String(name)); }
    // setText() is not held back by a validator, so this can put in what a user could not type.
    void set(const char* name, const char* text) { edit(name)->setText(QString::fromUtf8(text)); }
    // click() runs the directly connected slots before it returns, so the callers check blocks and
    // signals right afterwards.
    void confirm() { m_dialog->findChild<QPushButton*>(QStringLiteral("m_pComfirmBtn"))->click(); }

    QTemporaryDir m_folder;
    std::unique_ptr<CTavoNetinfoDlg> m_dialog;
};

// Fills the form in one way per case and compares the whole block with the expected bytes. The
// pattern behind the table: a group of fields that is switched off, read-only or left to DHCP
// sends the record's values, whatever its edits contain, while the port is taken from the form in
// each case.
TEST_F(TavoNetinfoDlgTest, EachWayOfFillingTheFormHandsTheLibraryItsBlock)
{
    const struct {
        const char* name;
        unsigned char supportFlags;
        unsigned char gatewayFlag;
        std::function<void(TavoNetinfoDlgTest&)> fill;
        Block block;
    } cases[] = {
        { "IPv4 changed", 0, 1,
            [](TavoNetinfoDlgTest& t) {
                // The blanks around the address must be gone in the block.
                t.set("m_pLineEditIpAddr", " 127.0.10.21 ");
                t.set("m_pLineEditSubnetMask", "255.255.0.0");
                t.set("m_pLineEditGateway", "127.0.0.1");
                t.set("m_pLineEditPort", "8001");
            },
            { "127.0.10.21", "255.255.0.0", "127.0.0.1", "fd00::11", "fd00::1", 8001, 64, 0, 80 } },
        { "DHCP on: the record's addresses", 4, 1,
            [](TavoNetinfoDlgTest& t) {
                t.box("m_pCheckBoxDHCP")->setChecked(true);
                t.set("m_pLineEditIpAddr", "127.0.10.99");
                t.set("m_pLineEditPort", "2000");
            },
            { "127.0.10.11", "255.255.255.0", "127.0.10.1", "fd00::11", "fd00::1", 2000, 64, 1, 80 } },
        { "IPv4 box off: the record's IPv4", 0, 1,
            [](TavoNetinfoDlgTest& t) {
                t.box("m_pCheckBox_IPv4")->setChecked(false);
                // Would be refused as an IPv4 address with the box ticked; with it off the text is
                // neither checked nor sent.
                t.set("m_pLineEditIpAddr", "fd00::5");
                t.set("m_pLineEditPort", "65535");
            },
            { "127.0.10.11", "255.255.255.0", "127.0.10.1", "fd00::11", "fd00::1", 65535, 64, 0, 80 } },
        { "IPv6 editable", 3, 1,
            [](TavoNetinfoDlgTest& t) {
                t.box("m_pCheckBox_IPv6")->setChecked(true);
                // Typed, so that the field's validator must take the colons.
                t.edit("lineEditIPv6")->clear();
                QTest::keyClicks(t.edit("lineEditIPv6"), QStringLiteral("fd00::21"));
                t.set("lineEditSubnetPrefixLength", "48");
                // The unspecified address is accepted as an IPv6 gateway and sent as typed.
                t.set("lineEditIPv6GateWay", "::");
            },
            { "127.0.10.11", "255.255.255.0", "127.0.10.1", "fd00::21", "::", 8000, 48, 0, 80 } },
        { "IPv6 read-only: the record's IPv6", 1, 1,
            [](TavoNetinfoDlgTest& t) {
                t.box("m_pCheckBox_IPv6")->setChecked(true);
                EXPECT_FALSE(t.edit("lineEditIPv6")->isEnabled());
                EXPECT_TRUE(t.edit("lineEditIPv6")->isVisible());
                // A disabled field can still be changed from code; the block must carry fd00::11
                // from the record all the same.
                t.set("lineEditIPv6", "fd00::99");
            },
            { "127.0.10.11", "255.255.255.0", "127.0.10.1", "fd00::11", "fd00::1", 8000, 64, 0, 80 } },
        { "gateway flag 0: the empty gateway unchecked", 0, 0,
            [](TavoNetinfoDlgTest& t) { EXPECT_TRUE(t.edit("m_pLineEditGateway")->text().isEmpty()); },
            { "127.0.10.11", "255.255.255.0", "", "fd00::11", "fd00::1", 8000, 64, 0, 80 } },
        { "gateway 0.0.0.0 unchecked", 0, 1,
            [](TavoNetinfoDlgTest& t) { t.set("m_pLineEditGateway", "0.0.0.0"); },
            { "127.0.10.11", "255.255.255.0", "0.0.0.0", "fd00::11", "fd00::1", 8000, 64, 0, 80 } },
    };
    for (const auto& c : cases) {
        // Each case starts from the site as described.
        const simsite::Site::DeviceRef d1 = simsite::Site::instance().deviceById("D1");
        // The case before was really carried out by the library, so address, port and DHCP are put
        // back before recordOf() reads the device; otherwise port 8001 of the first case would
        // turn up in the second.
        simsite::Site::Network net = simsite::Site::instance().network(*d1.device);
        net.ipv4 = "127.0.10.11";
        net.port = 8000;
        net.dhcp = false;
        ASSERT_TRUE(simsite::Site::instance().setNetwork(*d1.device, net));
        TavoDeviceInfo info = recordOf("D1", c.supportFlags, c.gatewayFlag);
        open(info);
        // Runs after the dialog has read the record, since it changes what the dialog put into its
        // fields.
        c.fill(*this);
        set("m_pLineEditPassword", kSitePassword);
        sentBlocks().clear();
        QSignalSpy confirmed(m_dialog.get(), &CTavoNetinfoDlg::signalConfirm);
        confirm();
        // Fatal because [0] is read next; the tooltip in the message names the entry the form
        // refused, if that was the cause.
        ASSERT_EQ(sentBlocks().size(), 1u) << c.name << ": " << Glimmet::CToolTip::GetText().toStdString();
        // Compared as hex so that a difference can be read: byte n stands at digits 2n and 2n + 1,
        // the port's at 608 to 611.
        EXPECT_EQ(sentBlocks()[0].toHex(), c.block.bytes().toHex()) << c.name;
        EXPECT_EQ(confirmed.count(), 1) << c.name;
        EXPECT_EQ(info.port, c.block.port) << c.name;
        EXPECT_EQ(info.dhcpEnabled, c.block.dhcp) << c.name;
        // With DHCP on the record keeps its old address, since the typed one was not used.
        EXPECT_EQ(std::string(tavoText(info.ipv4Address).constData()),
            c.block.dhcp ? std::string("127.0.10.11") : std::string(c.block.ipv4))
            << c.name;
    }
}

TEST_F(TavoNetinfoDlgTest, AFaultyEntryIsToldAtItsFieldAndNothingIsSent)
{
    const struct {
        const char* name;
        const char* field;
        const char* text;
        const char* tip;
    } cases[] = {
        { "port 1999", "m_pLineEditPort", "1999", "PortNumberRange2000-65535" },
        { "port empty", "m_pLineEditPort", "", "PortNumberRange2000-65535" },
        { "IPv6 in the IPv4 address", "m_pLineEditIpAddr", "fd00::21", "InvalidIPAddress" },
        { "no IPv4 address", "m_pLineEditIpAddr", " ", "IPAddressCannotBeEmpty" },
        { "a mask with a gap", "m_pLineEditSubnetMask", "255.0.255.0", "SubnetMaskIsInvalid" },
        { "no mask", "m_pLineEditSubnetMask", "", "SubnetMaskCannotBeEmpty" },
        { "IPv6 in the IPv4 gateway", "m_pLineEditGateway", "fd00::1", "IncorrectDefaultGateway" },
        { "no gateway", "m_pLineEditGateway", "", "TheDefaultGatewayCannotBeEmpty" },
        { "prefix 2", "lineEditSubnetPrefixLength", "2", "TheSubnetPrefixLengthShouldBeFrom3To127" },
        { "no IPv6 address", "lineEditIPv6", "", "TheIPv6AddressCannotBeEmpty" },
        { "an IPv6 address with two gaps", "lineEditIPv6", "fd00::1::2", "TheIPv6AddressIsIllegal" },
        { "an IPv6 gateway with a bad group", "lineEditIPv6GateWay", "fd00::12345", "TheGatewayOfIPv6IsIllegal" },
        { "empty password", "m_pLineEditPassword", "", "ThePasswordCannotBeEmpty" },
    };
    for (const auto& c : cases) {
        // Flags 3 make the IPv6 fields editable, so wrong IPv6 entries count as the user's own and
        // get checked.
        TavoDeviceInfo info = recordOf("D1", 3);
        const TavoDeviceInfo before = info;
        open(info);
        box("m_pCheckBox_IPv6")->setChecked(true);
        set("m_pLineEditPassword", kSitePassword);
        // The validators keep some of these from being typed; set text still
        // reaches the check.
        edit(c.field)->setValidator(nullptr);
        set(c.field, c.text);
        QSignalSpy confirmed(m_dialog.get(), &CTavoNetinfoDlg::signalConfirm);
        QSignalSpy cancelled(m_dialog.get(), &CTavoNetinfoDlg::signalCancel);
        // Without this the tip of the case before could satisfy the check; two neighbouring cases
        // expect the same port text.
        Glimmet::CToolTip::HideText();
        confirm();
        EXPECT_EQ(Glimmet::CToolTip::GetText(), QLatin1String(c.tip)) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), edit(c.field)) << c.name;
        // The list is not emptied between the cases, so a block sent by an earlier one would still
        // be seen here.
        EXPECT_TRUE(sentBlocks().empty()) << c.name;
        // A refused entry leaves the dialog waiting and gives no signal, unlike a refusal by the
        // library, which ends in signalCancel.
        EXPECT_EQ(confirmed.count() + cancelled.count(), 0) << c.name;
        EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0) << c.name;
    }
}

// The order of attempts matters, because the site counts wrong passwords: the first leaves 4, the
// second 3, and after the fifth even the right password is refused with 2018. Adding or moving an
// attempt shifts the numbers in the texts.
TEST_F(TavoNetinfoDlgTest, TheLibrarysRefusalsAreToldWithTheirDetailAndLeaveTheRecord)
{
    QSignalSpy notices(Dorvane::CInformationMgr::Instance(),
        &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    // Opens a new dialog on the given record, sends one change and returns the text of the last
    // notice, or an empty string if there was none.
    auto attempt = [&](TavoDeviceInfo& info, const char* password) {
        open(info);
        set("m_pLineEditIpAddr", "127.0.10.31");
        set("m_pLineEditPassword", password);
        QSignalSpy cancelled(m_dialog.get(), &CTavoNetinfoDlg::signalCancel);
        // The spy listens to a process-wide object and lives through all attempts, so the notices
        // of earlier ones are dropped first.
        notices.clear();
        confirm();
        EXPECT_EQ(cancelled.count(), 1) << password;
        return notices.isEmpty() ? QString() : notices.last().at(0).toString();
    };
    TavoDeviceInfo info = recordOf("D1");
    const TavoDeviceInfo before = info;
    EXPECT_EQ(attempt(info, "wrong-1"),
        QStringLiteral("FailedToEditTheNetworkParametersIncorrectPasswordRemaining4PasswordAttempts(2024)"));
    EXPECT_EQ(attempt(info, "wrong-2"),
        QStringLiteral("FailedToEditTheNetworkParametersIncorrectPasswordRemaining3PasswordAttempts(2024)"));
    EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
    // Their notices are not looked at; they use up the last three attempts, so that the device
    // locks.
    for (const char* more : { "wrong-3", "wrong-4", "wrong-5" })
        attempt(info, more);

    // Locked: the minutes are told only when the device's answers carry the
    // lock bit; without it the library's own text for the code.
    const QString fallback = Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(61, TAVO_DEVICE_LOCKED);
    // An empty text would make the next comparison pass without any detail being shown.
    EXPECT_FALSE(fallback.isEmpty());
    EXPECT_EQ(attempt(info, kSitePassword),
        QStringLiteral("FailedToEditTheNetworkParameters%1(2018)").arg(fallback));
    // Sets the lock bit in the record the dialog reads; device, password and code stay as in the
    // attempt before, so the bit alone changes the text.
    info.statusFlags = 2;
    EXPECT_EQ(attempt(info, kSitePassword),
        QStringLiteral("FailedToEditTheNetworkParametersTheDeviceIsLockedPleaseTryAgainAfter30Minutes(2018)"));

    // Any other code: the library's text for it (an unknown device here).
    TavoDeviceInfo stranger = recordOf("D1");
    // The library call names the device by its MAC, so an unknown one gives 2003 although D1
    // itself is locked by now.
    put(stranger.macAddress, "02:00:00:00:00:99");
    const QString unknown = Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(61, TAVO_DEVICE_NOT_FOUND);
    EXPECT_EQ(attempt(stranger, kSitePassword),
        QStringLiteral("FailedToEditTheNetworkParameters%1(2003)").arg(unknown));
}

// Changes every address field at once and follows the values to both places they must reach: the
// caller's record and the site behind the library.
TEST_F(TavoNetinfoDlgTest, ASuccessUpdatesTheRecordAndTheDeviceIsFoundAtItsNewAddress)
{
    TavoDeviceInfo info = recordOf("D1", 3);
    open(info);
    set("m_pLineEditIpAddr", "127.0.10.41");
    set("m_pLineEditSubnetMask", "255.255.0.0");
    set("m_pLineEditGateway", "127.0.0.1");
    set("m_pLineEditPort", "8041");
    box("m_pCheckBox_IPv6")->setChecked(true);
    set("lineEditIPv6", "fd00::41");
    set("lineEditSubnetPrefixLength", "56");
    set("lineEditIPv6GateWay", "fd00::4");
    set("m_pLineEditPassword", kSitePassword);
    QSignalSpy confirmed(m_dialog.get(), &CTavoNetinfoDlg::signalConfirm);
    QSignalSpy notices(Dorvane::CInformationMgr::Instance(),
        &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    confirm();
    ASSERT_EQ(confirmed.count(), 1) << Glimmet::CToolTip::GetText().toStdString();
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_EQ(notices.last().at(0).toString(), QStringLiteral("EditingNetworkParametersCompleted"));
    EXPECT_EQ(tavoText(info.ipv4Address), QByteArray("127.0.10.41"));
    EXPECT_EQ(tavoText(info.ipv4SubnetMask), QByteArray("255.255.0.0"));
    EXPECT_EQ(tavoText(info.ipv4Gateway), QByteArray("127.0.0.1"));
    EXPECT_EQ(tavoText(info.ipv6Address), QByteArray("fd00::41"));
    EXPECT_EQ(tavoText(info.ipv6Gateway), QByteArray("fd00::4"));
    EXPECT_EQ(info.ipv6PrefixLength, 56);
    EXPECT_EQ(info.port, 8041);
    // Asks the site, not the dialog, which shows that the change took effect on the device.
    EXPECT_TRUE(simsite::Site::instance().deviceByAddress("127.0.10.41", 8041));
    EXPECT_TRUE(m_dialog->isVisible()) << "the dialog stays open after a success";
}

// QDialog by default closes on Escape and presses a default button on Enter. The password is
// filled in so that a stray confirmation would really send a block and be noticed, instead of
// stopping at the empty password.
TEST_F(TavoNetinfoDlgTest, EnterAndEscapeDoNothing)
{
    TavoDeviceInfo info = recordOf("D1");
    open(info);
    set("m_pLineEditPassword", kSitePassword);
    QSignalSpy confirmed(m_dialog.get(), &CTavoNetinfoDlg::signalConfirm);
    QSignalSpy cancelled(m_dialog.get(), &CTavoNetinfoDlg::signalCancel);
    // Return is the main key and Enter the one on the keypad; Qt reports them as different keys.
    for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape }) {
        QTest::keyClick(m_dialog.get(), key);
        // Sent to the field as well, because a key the line edit does not use travels up to the
        // dialog.
        QTest::keyClick(edit("m_pLineEditPassword"), key);
    }
    EXPECT_EQ(confirmed.count() + cancelled.count(), 0);
    EXPECT_TRUE(sentBlocks().empty());
    EXPECT_TRUE(m_dialog->isVisible());
}

TEST_F(TavoNetinfoDlgTest, TheCopyButtonsPutTheirValueOnTheClipboard)
{
    TavoDeviceInfo info = recordOf("D1");
    open(info);
    const simsite::Site::DeviceRef d = simsite::Site::instance().deviceById("D1");
    const std::pair<const char*, std::string> buttons[] = {
        { "m_pCopyMacInfoBtn", d->mac },
        { "m_pCopySoftvInfoBtn", d->firmware },
        { "m_pCopySeriInfoBtn", d->serial },
    };
    QSignalSpy notices(Dorvane::CInformationMgr::Instance(),
        &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    // The values come from the site, so the test covers the whole way from record to clipboard.
    for (const auto& [name, value] : buttons) {
        notices.clear();
        m_dialog->findChild<QPushButton*>(QLatin1String(name))->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdString(value)) << name;
        ASSERT_EQ(notices.count(), 1) << name;
        EXPECT_EQ(notices.last().at(0).toString(), QStringLiteral("Copied")) << name;
    }
}

// The log lines of the dialog's run, through Qt's message handler.
QStringList& loggedLines()
{
    // A message handler is a plain function pointer and cannot capture, so its lines are collected
    // in a static list.
    static QStringList lines;
    return lines;
}

TEST_F(TavoNetinfoDlgTest, ThePasswordReachesNoLogAndIsEmptiedWhenTheDialogGoes)
{
    loggedLines().clear();
    // The handler applies to the whole process, so the former one is kept to be put back.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { loggedLines() << text; });
    TavoDeviceInfo info = recordOf("D1");
    open(info);
    set("m_pLineEditPassword", "Secret-Pass-77");
    confirm(); // refused by the device, logged before the call
    // Put back before the first ASSERT, which could otherwise leave the test with this handler
    // still installed.
    qInstallMessageHandler(previous);
    // Shows that the attempt got as far as the library, so the log covers the sending too.
    ASSERT_EQ(sentBlocks().size(), 1u);
    const QString joined = loggedLines().join(QLatin1Char('\n'));
    // Finding the expected line proves that logging was captured; without it, the missing password
    // below would mean nothing.
    EXPECT_TRUE(joined.contains(QStringLiteral("Modify Network ip is[ip-127.0.10.11]. [sn-VA-D1-20240001]")))
        << joined.toStdString();
    EXPECT_FALSE(joined.contains(QStringLiteral("Secret-Pass-77")));

    QLineEdit* password = edit("m_pLineEditPassword");
    // A start value that is not empty: if the field were destroyed without being cleared, no
    // textChanged would come and the last check would fail.
    QString last = QStringLiteral("unset");
    QObject::connect(password, &QLineEdit::textChanged, [&](const QString& t) { last = t; });
    // The field is a child of the dialog, so the clearing must happen while the dialog is being
    // destroyed but the field still exists.
    m_dialog.reset();
    EXPECT_TRUE(last.isEmpty());
}

} // namespace
