// The device list when things go wrong: the service killed while an add
// with a group is held before its commit reports the failure once, and the
// restarted service lists the device whole (with its group) or not at all;
// a device going offline while its modify dialog is open is saved with the
// changed name alone; bad input shows a tip, keeps what was typed and
// reaches no route.

#include <thread>

#include <QtWidgets/QAbstractButton>

#include "platform/Caddon/Control.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/ToolTip.h"
#include "src/Calvia/FW/devices/AddDeviceDialog.h"
#include "tests/platform/Caddon/acceptance/HostProcess.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

using namespace devframe;
using clientframework::CAddDeviceDialog;

namespace {

// Three failures are played through the frame's own dialogs: a service process killed in the
// middle of an add, a device that drops out during an edit, and entries the dialog must reject.
// The kill test runs its own host processes and points the client at them, while the other two use
// the fixture's service and the simulated site in this process. Notices are recorded for the
// length of each test, so a test can tell a failure reported once from one reported twice or not
// at all. Requests are read from the shared recorder, which is cleared just before the button is
// pressed.
constexpr char kDevices[] = "deviceManagement/devices";

class DeviceMgrFrameReliabilityTest : public DeviceFrameTest {
protected:
    void SetUp() override
    {
        DeviceFrameTest::SetUp();
        // Recording starts after the base set-up and stops before the base tear-down, so notices
        // raised by those two are not collected.
        m_notices.start();
    }
    void TearDown() override
    {
        m_notices.stop();
        DeviceFrameTest::TearDown();
    }

    // Needs a frame and an enabled Add button, because the dialog pointer is dereferenced right
    // after the click.
    CAddDeviceDialog& openAdd()
    {
        button("m_pBtnAdd")->click();
        settle();
        return *frame().addDialogForTesting();
    }
    // setText replaces the whole entry, so typing into a field after fillSite overrides just that
    // one value.
    static void type(QWidget& dialog, const char* name, const QString& text)
    {
        if (QLineEdit* edit = useradmin::field(dialog, name))
            edit->setText(text);
    }
    static void press(QWidget& dialog, const char* name)
    {
        if (auto* b = useradmin::part<QAbstractButton>(dialog, name))
            b->click();
        settle();
    }
    // The values come from the simulated device's own record, so an add filled this way has the
    // right address, port and login. The device's id serves as its name.
    void fillSite(QWidget& dialog, const char* id)
    {
        const simsite::Site::DeviceRef site = simsite::Site::instance().deviceById(id);
        type(dialog, "m_pIpLEdit", QString::fromStdString(site->ipv4));
        type(dialog, "m_pLineEditDevName", QLatin1String(id));
        type(dialog, "m_pPortLEdit", QString::number(site->port));
        type(dialog, "m_pUserNameLEdit", QString::fromStdString(site->user));
        type(dialog, "m_pPasswordLEdit", QString::fromStdString(site->password));
    }
    int noticesWith(const QString& part) const { return m_notices.countWith(part); }

    NoticeRecorder m_notices;
    // A second name for the recorder's own list: clearing it clears what the recorder has
    // collected.
    QStringList& notices = m_notices.texts;
};

TEST_F(DeviceMgrFrameReliabilityTest, AKillDuringAnAddWithAGroupIsReportedOnceAndLeavesAllOrNothing)
{
    // Both hosts below are started on this folder, so the second one finds whatever the first had
    // stored when it was killed.
    const std::string folder = acceptance::makeTempFolder("frame-kill") + "/";
    const std::string siteFolder = acceptance::makeTempFolder("frame-kill-site") + "/";
    {
        // The inner block closes the stream, which writes the file out before a host is started on
        // it.
        std::ofstream site(siteFolder + "site.json", std::ios::binary);
        site << acceptance::readFile(ATELON_DEMO_SITE);
    }
    const std::string d1 = simsite::Site::instance().deviceById("D1")->guid;
    {
        acceptance::CHostProcess host;
        const std::uint16_t http = acceptance::freePort();
        ASSERT_TRUE(host.start(folder, http, acceptance::freePort(), siteFolder));
        ASSERT_TRUE(loginAt(http, true));
        makeFrame();
        CAddDeviceDialog& dialog = openAdd();
        fillSite(dialog, "D1");
        // The pause must be in place before the button is pressed, or the add could finish before
        // the kill.
        ASSERT_TRUE(host.control("pause deviceAdd"));
        // The add runs on the GUI thread and waits for its reply there; the
        // host is killed once the add's transaction is held.
        bool held = false;
        // A second thread is needed because the press does not return until the add has its reply
        // or has failed. The thread waits for the host's line about the held add, so the kill
        // cannot come too early.
        std::thread killer([&host, &held] {
            held = host.waitForLine("held deviceAdd");
            host.kill9();
        });
        notices.clear();
        press(dialog, "m_pBtnAddIP");
        // Joining first makes it sound to read held here, as the other thread writes it without a
        // lock.
        killer.join();
        EXPECT_TRUE(held) << "the add reached its transaction before the kill";
        settle();
        EXPECT_EQ(noticesWith(QStringLiteral("AddingDeviceFailed")), 1) << notices.join(QLatin1Char('|')).toStdString();
        m_frame.reset();
    }
    {
        acceptance::CHostProcess host;
        const std::uint16_t http = acceptance::freePort();
        ASSERT_TRUE(host.start(folder, http, acceptance::freePort(), siteFolder));
        // The login flag is true for the first host on the new folder and false for this one,
        // which starts on the folder already used.
        ASSERT_TRUE(loginAt(http, false));
        makeFrame();
        settle();
        const int listed = frame().deviceModel()->rowCount();
        // Both outcomes are allowed, as the kill may fall on either side of the commit. What must
        // agree is the device and its group: one row requires "D1:" in the group listing, no row
        // requires its absence.
        ASSERT_LE(listed, 1);
        const std::string groups = acceptance::groupListing();
        if (listed == 1) {
            EXPECT_EQ(frame().deviceModel()->index(0, 0).data(706).toString().toStdString(), d1);
            EXPECT_NE(groups.find("D1:"), std::string::npos) << groups;
        } else {
            EXPECT_EQ(groups.find("D1:"), std::string::npos) << groups;
        }
        m_frame.reset();
        config()->logout();
    }
    // The client still points at the host of the block above, so it is turned back to the
    // fixture's service for the tear-down.
    acceptance::pointClientAt(service.httpPort());
}

TEST_F(DeviceMgrFrameReliabilityTest, ADeviceGoingOfflineWhileItsModifyDialogIsOpenIsSavedWithTheNameAlone)
{
    const std::string d1 = addSite("D1");
    makeFrame();
    ASSERT_TRUE(waitForRows(1));
    // The dialog is opened while the device is still online; the order matters, because the change
    // of state has to reach a dialog that is already filled.
    emit view()->doubleClicked(proxy().index(rowNamed(QStringLiteral("D1")), 1));
    settle();
    CAddDeviceDialog* dialog = frame().addDialogForTesting();
    ASSERT_NE(dialog, nullptr);

    simsite::TimelineEvent offline;
    offline.atMs = simsite::Clock::nowMs() + 1000;
    offline.target = "D1";
    offline.kind = simsite::EventKind::Offline;
    simsite::Site::instance().scheduleForTesting(offline);
    caddon::control::setClockMs(simsite::Clock::nowMs() + 2000);
    caddon::control::runSiteTick();
    const auto status = [&] { return frame().deviceModel()->index(0, 0).data(717).toString(); };
    ASSERT_TRUE(waitUntil([&] { return status() == QLatin1String("Offline"); })) << status().toStdString();

    type(*dialog, "m_pLineEditDevName", QStringLiteral("Front door"));
    recorder().clear();
    press(*dialog, "m_pBtnAddIP");
    std::vector<QJsonObject> sent;
    // Method 1 on the device's path is the save. Reads of the same path are passed over, so they
    // do not disturb the count.
    for (const RecordedRequest& r : recorder().to(devicePath(d1)))
        if (r.method == 1)
            sent.push_back(bodyOf(r, "deviceBasicInfo"));
    ASSERT_EQ(sent.size(), 1u);
    // The address, port and login shown in the dialog are not part of the body; the new name is
    // its single key.
    EXPECT_EQ(keysOf(sent[0]), QStringList { QStringLiteral("alias") });
    EXPECT_TRUE(waitUntil([&] { return rowNamed(QStringLiteral("Front door")) >= 0; }));
    EXPECT_EQ(status(), QStringLiteral("Offline"));
}

TEST_F(DeviceMgrFrameReliabilityTest, BadInputShowsATipKeepsTheEntriesAndReachesNoRoute)
{
    makeFrame();
    // Each case spoils one field of an otherwise correct form, so the tip can come from that field
    // alone. In the first, the third part of the address is written "010".
    const struct {
        const char* name;
        const char* field;
        const char* value;
    } cases[] = {
        { "leading zero", "m_pIpLEdit", "127.0.010.11" },
        { "empty port", "m_pPortLEdit", "" },
        { "no user name", "m_pUserNameLEdit", "" },
    };
    for (const auto& c : cases) {
        CAddDeviceDialog& dialog = openAdd();
        // The dialog stays open from the case before, so refilling it also replaces the bad value
        // left there.
        fillSite(dialog, "D1");
        type(dialog, c.field, QLatin1String(c.value));
        recorder().clear();
        notices.clear();
        // A tip from the previous case would satisfy the check below, so it is hidden first.
        Glimmet::CToolTip::HideText();
        press(dialog, "m_pBtnAddIP");
        EXPECT_TRUE(Glimmet::CToolTip::IsVisible()) << c.name;
        EXPECT_FALSE(Glimmet::CToolTip::GetText().isEmpty()) << c.name;
        EXPECT_EQ(useradmin::field(dialog, c.field)->text(), QLatin1String(c.value)) << c.name;
        EXPECT_EQ(useradmin::field(dialog, "m_pPasswordLEdit")->text(),
            QString::fromStdString(simsite::Site::instance().deviceById("D1")->password))
            << c.name;
        EXPECT_TRUE(recorder().to(kDevices).empty()) << c.name;
        // Bad input is answered by the tip alone; a notice would mean that the add had gone
        // further than the form.
        EXPECT_TRUE(notices.isEmpty()) << c.name;
        EXPECT_TRUE(dialog.isVisible()) << c.name << ": the dialog stays open";
    }
}

} // namespace
