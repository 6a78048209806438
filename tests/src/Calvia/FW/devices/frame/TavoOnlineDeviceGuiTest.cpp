// The LAN discovery pane as the operator sees it: notices make, refresh and
// remove rows by the device's identity (serial and MAC), the count counts
// every row, the filter and the numeric sort keys work, column 9 follows the
// device list, the buttons follow the checked rows and the device-management
// permission, and activation runs last row first with one notice per device,
// applying each result to its own device's row.

#include <cstring>

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QResource>
#include <QtWidgets/QLabel>

#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/FilterLineEdit.h"
#include "platform/Harrowin/UserDataPath.h"
#include "platform/Tavo/Tavo.h"
#include "src/Calvia/FW/devices/ActiveDeviceDialog.h"
#include "src/Calvia/FW/devices/TavoDeviceInfo.h"
#include "src/Calvia/FW/devices/TavoNetinfoDlg.h"
#include "src/Calvia/FW/devices/TavoOnlineDevice.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

using namespace devframe;
using clientframework::TavoOnlineDevice;

namespace {

// Item data roles the tests read straight from the pane's source model: 797 on column 0, 1257 and
// 1258 on column 1, 436 on column 10. A role that holds nothing gives an invalid QVariant, so a
// number that no longer matches the pane shows up as empty text or a null picture, not as a
// compile error.
constexpr int kRoleActive = 797;
constexpr int kRoleSerial = 1257;
constexpr int kRoleMac = 1258;
constexpr int kRoleNetIcon = 436;
constexpr char kNet[] = ":/Orvo7731/DeviceManagement/Images/Device/Net.svg";
constexpr char kNetDis[] = ":/Orvo7731/DeviceManagement/Images/Device/NetDis.svg";

// Plain aggregate filled by position, so the order of the fields matters to every initializer
// below. The pointers are not owned; the tests point them at string literals or at fields of other
// records.
struct Found {
    const char* serial;
    const char* mac;
    const char* address;
    bool inactive = false;
    int port = 8000;
    int httpPort = 80;
    const char* model = "TB-2560";
};

// N comes from the array itself, so a pointer does not compile here. The last byte stays zero
// whatever the length of the text: a 20-byte field takes at most 19 characters and the rest is
// cut.
template <std::size_t N> void put(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

TavoDeviceInfo recordOf(const Found& f)
{
    TavoDeviceInfo info {};
    // Clears the padding bytes too, which brace initialization does not promise.
    std::memset(&info, 0, sizeof info);
    put(info.serialNumber, f.serial);
    put(info.macAddress, f.mac);
    put(info.ipv4Address, f.address);
    put(info.deviceModel, f.model);
    put(info.firmwareVersion, "V5.5.1");
    put(info.bootTime, "2026-12-16 08:00:00");
    info.port = f.port;
    info.httpPort = f.httpPort;
    info.inactive = f.inactive ? 1 : 0;
    info.validMark = 1;
    return info;
}

// The site's devices as discovery reports them.
const Found kD1 { "VA-D1-20240001", "02:00:7f:0a:00:0b", "127.0.10.11" };
// The fourth value marks the device as inactive; ports and model keep their defaults 8000, 80 and
// TB-2560. The refresh test waits for discovery itself to report this serial and MAC, so they must
// stay equal to the site's.
const Found kD6 { "VA-D6-20240006", "02:00:7f:0a:00:10", "127.0.10.16", true };

// Fixture that owns one pane, feeds it discovery events through Qt's event queue and reads the
// results back from its models and widgets. A test calls makePane() first, since nearly every
// helper dereferences m_pane. Notices the client would show on screen are collected in m_notices.
class TavoOnlineDeviceTest : public DeviceFrameTest {
protected:
    static void SetUpTestSuite()
    {
        // The static function here hides the one of the base class, so the base's suite setup runs
        // only through this call.
        DeviceFrameTest::SetUpTestSuite();
        // The skin's device pictures, as the client registers them.
        QResource::registerResource(QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/rcc/BlackRedSkin/Device.rcc")));
    }
    void SetUp() override
    {
        DeviceFrameTest::SetUp();
        // Set on the class, not on a pane, so it is in place before makePane() builds one.
        TavoOnlineDevice::setShadeWaitForTesting(0);
        // The context object is qApp, which outlives the fixture, while the lambda writes to a
        // member. The handle is kept so that TearDown can cut the connection; otherwise a later
        // notice would reach a destroyed list.
        m_noticeConnection = QObject::connect(Dorvane::CInformationMgr::Instance(),
            &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom, qApp,
            [this](const QString& text, QWidget*, bool, bool, bool, bool) { m_notices << text; });
        // Queued answers and their count live outside the fixture. They are reset before and after
        // each test so that a leftover answer cannot serve another test's dialog or upset a
        // comparison of the count.
        Glimmet::ResetDialogAnswersForTesting();
    }
    void TearDown() override
    {
        Glimmet::ResetDialogAnswersForTesting();
        QObject::disconnect(m_noticeConnection);
        // The pane goes before the base class tears down, because it may still be tied to the
        // frame's device model through setDeviceModel().
        m_pane.reset();
        DeviceFrameTest::TearDown();
    }

    // A pane that is never shown: only the notices of a test make rows.
    TavoOnlineDevice& makePane()
    {
        // A second call in the same test destroys the former pane, and references taken from it
        // dangle.
        m_pane = std::make_unique<TavoOnlineDevice>();
        m_pane->resize(1014, 478);
        return *m_pane;
    }
    TavoOnlineDevice& pane() { return *m_pane; }

    void notify(int kind, const Found& f) { notify(kind, recordOf(f)); }
    // Kinds as the tests use them: 1 and 4 report a found device, 2 a change, 3 that it is gone.
    // The event is handled by the time this returns, so callers can check the rows at once.
    void notify(int kind, const TavoDeviceInfo& info)
    {
        // Qt takes ownership of a posted event and deletes it after delivery, so it must come from
        // new and is not deleted here.
        QCoreApplication::postEvent(m_pane.get(), new clientframework::CTavoEvent(kind, info));
        settle();
    }
    // Fills in nothing but serial and MAC, so the pane has to find the row by those two; address,
    // model and validMark are all zero.
    void gone(const Found& f)
    {
        TavoDeviceInfo info {};
        std::memset(&info, 0, sizeof info);
        put(info.serialNumber, f.serial);
        put(info.macAddress, f.mac);
        notify(3, info);
    }

    QStandardItemModel& model() { return *m_pane->onlineModelForTesting(); }
    // The filtered and sorted view of model(). Row numbers of the two are not interchangeable once
    // a sort or filter applies; rowOf() and cell() speak of source rows.
    QSortFilterProxyModel& shown() { return *m_pane->proxyForTesting(); }
    // A row of -1 gives an invalid index and so an empty string, which lets waiting conditions ask
    // for a device that has no row yet.
    QString cell(int row, int column, int role = Qt::DisplayRole)
    {
        return model().index(row, column).data(role).toString();
    }
    // The model row of that serial and MAC; -1 when none.
    int rowOf(const Found& f)
    {
        // Searched anew on each call, because removing a row shifts the numbers of those below it.
        for (int r = 0; r < model().rowCount(); ++r)
            if (cell(r, 1, kRoleSerial) == f.serial && cell(r, 1, kRoleMac) == f.mac)
                return r;
        return -1;
    }
    void checkRow(const Found& f, bool on = true)
    {
        const int r = rowOf(f);
        // Leaves this helper only; the calling test goes on after the failure.
        ASSERT_GE(r, 0) << f.serial;
        model().setData(model().index(r, 0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        settle();
    }
    // Also false when the device has no row, since an invalid index holds no check state.
    bool isChecked(const Found& f) { return model().index(rowOf(f), 0).data(Qt::CheckStateRole) == Qt::Checked; }
    QPixmap netIcon(int row) { return model().index(row, 10).data(kRoleNetIcon).value<QPixmap>(); }
    static QPixmap picture(const char* path) { return QPixmap(QLatin1String(path)); }
    QPushButton* paneButton(const char* name) { return useradmin::button(*m_pane, name); }
    QString count() { return useradmin::part<QLabel>(*m_pane, "m_pLabelAutoDiscoveryCount")->text(); }
    // The signal is emitted by hand so that the pane filters at once, whatever the field itself
    // does when code sets its text.
    void search(const QString& text)
    {
        auto* field = useradmin::part<Glimmet::CFilterLineEdit>(*m_pane, "m_pLineEditSearchTavo");
        field->setText(text);
        emit field->SignalFilterChanged(text);
        settle();
    }
    QStringList shownColumn(int column)
    {
        QStringList out;
        for (int r = 0; r < shown().rowCount(); ++r)
            out << shown().index(r, column).data().toString();
        return out;
    }
    // The header signal lets the pane react to the clicked column; the explicit sort then fixes
    // the direction, so the result does not depend on which way a click would toggle it.
    void sortBy(int column, Qt::SortOrder order = Qt::AscendingOrder)
    {
        auto* view = useradmin::part<Glimmet::CTableView>(*m_pane, "m_pTreeViewTavo");
        emit view->header()->sectionClicked(column);
        shown().sort(column, order);
    }

    // Queues the activation dialog's answer: the password typed twice and
    // confirmed.
    static void activateWith(const QString& password)
    {
        // Must be queued before the click that opens the dialog. The password is captured by value
        // because the answer runs after this function has returned.
        Glimmet::PushDialogAnswerForTesting([password](QDialog& dialog) {
            auto* first = dialog.findChild<QLineEdit*>(QStringLiteral("m_pPasswordLEdit"));
            auto* second = dialog.findChild<QLineEdit*>(QStringLiteral("m_pPasswordVerLEdit"));
            // An ASSERT would not compile here, as it returns void from a lambda that returns int;
            // hence the separate check below.
            EXPECT_TRUE(first && second);
            if (!first || !second)
                return int(QDialog::Rejected);
            first->setText(password);
            second->setText(password);
            // Called by name within the same thread, so the slot has finished when result() is
            // read.
            QMetaObject::invokeMethod(&dialog, "OnActive");
            return dialog.result();
        });
    }

    std::unique_ptr<TavoOnlineDevice> m_pane;
    QMetaObject::Connection m_noticeConnection;
    // Texts in order of arrival; googletest builds a new fixture for each test, so the list starts
    // empty.
    QStringList m_notices;
};

TEST_F(TavoOnlineDeviceTest, NoticesMakeRefreshAndRemoveRowsByTheDeviceIdentity)
{
    makePane();
    const Found twin { kD1.serial, "02:00:7f:0a:00:99", "127.0.10.99" };
    notify(1, kD1);
    notify(4, twin);
    ASSERT_EQ(model().rowCount(), 2) << "the same serial with another MAC is another device";
    EXPECT_EQ(count(), QStringLiteral("DeivceCounts2"));
    EXPECT_EQ(cell(rowOf(kD1), 7), QString::fromLatin1(kD1.serial));
    EXPECT_EQ(cell(rowOf(kD1), 4), QStringLiteral("Active"));
    EXPECT_EQ(model().index(rowOf(kD1), 0).data(Qt::CheckStateRole), Qt::Unchecked);

    Found again = kD1;
    // The address is not part of the identity, so rowOf() still finds the row of kD1 whichever
    // address it shows.
    again.address = "127.0.10.50";
    notify(1, again);
    EXPECT_EQ(model().rowCount(), 2);
    EXPECT_EQ(cell(rowOf(kD1), 1), QString::fromLatin1(kD1.address)) << "a found notice of a listed device is ignored";

    // Checked before the change, so that a pane replacing the row instead of updating it would
    // lose the mark and fail below.
    checkRow(kD1);
    notify(2, again);
    EXPECT_EQ(cell(rowOf(kD1), 1), QStringLiteral("127.0.10.50"));
    EXPECT_TRUE(isChecked(kD1)) << "a change keeps the check state";
    EXPECT_EQ(cell(rowOf(twin), 1), QString::fromLatin1(twin.address)) << "the twin is not changed";

    notify(2, Found { "VA-UNKNOWN", "02:00:00:00:00:01", "127.0.10.77" });
    EXPECT_EQ(model().rowCount(), 2) << "a change of an unlisted device makes no row";

    gone(twin);
    ASSERT_EQ(model().rowCount(), 1);
    EXPECT_EQ(rowOf(twin), -1);
    EXPECT_EQ(rowOf(kD1), 0) << "the twin's gone notice leaves the device of the same serial";
    EXPECT_EQ(count(), QStringLiteral("DeivceCounts1"));

    notify(1, twin);
    EXPECT_EQ(model().index(rowOf(twin), 0).data(Qt::CheckStateRole), Qt::Unchecked);
}

TEST_F(TavoOnlineDeviceTest, RefreshEmptiesTheTableAtOnceAndTheSiteDevicesComeBackUnchecked)
{
    // Unlike in the other tests, the rows come from the pane's own discovery of the simulated
    // site, started by showing it.
    makePane().show();
    ASSERT_TRUE(waitUntil([&] { return rowOf(kD6) >= 0 && rowOf(kD1) >= 0; }));
    // Taken from the run, so the expected number follows the site's devices.
    const int listed = model().rowCount();
    EXPECT_EQ(cell(rowOf(kD6), 4), QStringLiteral("Inactive"));
    // The mark tells old rows from new: if refresh kept the row, it would still be checked
    // afterwards.
    checkRow(kD1);

    paneButton("m_pBtnRefreshTavo")->click();
    // Nothing runs the event loop between the click and this check, so the table must be emptied
    // within the click itself.
    EXPECT_EQ(model().rowCount(), 0);
    ASSERT_TRUE(waitUntil([&] { return model().rowCount() == listed; }));
    EXPECT_FALSE(isChecked(kD1));

    pane().hide();
    pane().show();
    settle();
    EXPECT_EQ(model().rowCount(), listed) << "showing again keeps the rows";
}

TEST_F(TavoOnlineDeviceTest, TheCountCountsHiddenRowsAndSortsAreNumericWhereTheColumnHasAKey)
{
    makePane();
    notify(1, Found { "S-A", "M-A", "127.0.0.100", false, 10000, 8080, "beta" });
    notify(1, Found { "S-B", "M-B", "127.0.0.9", false, 8000, 80, "Alpha" });
    notify(1, Found { "S-C", "M-C", "127.0.0.10", false, 9000, 443, "gamma" });

    const struct {
        int column;
        QStringList ascending;
    } cases[] = {
        { 1, { "127.0.0.9", "127.0.0.10", "127.0.0.100" } },
        { 5, { "8000", "9000", "10000" } },
        { 6, { "80", "443", "8080" } },
        { 2, { "Alpha", "beta", "gamma" } },
    };
    for (const auto& c : cases) {
        sortBy(c.column);
        EXPECT_EQ(shownColumn(c.column), c.ascending) << "column " << c.column;
    }

    search(QStringLiteral("  s-b "));
    ASSERT_EQ(shown().rowCount(), 1) << "trimmed, a plain substring, any case";
    EXPECT_EQ(shown().index(0, 7).data().toString(), QStringLiteral("S-B"));
    EXPECT_EQ(count(), QStringLiteral("DeivceCounts3"));
    search(QStringLiteral("0.0.10"));
    EXPECT_EQ(shown().rowCount(), 2);
}

TEST_F(TavoOnlineDeviceTest, TheAddedColumnFollowsTheDeviceListByAddressAndSerial)
{
    makeFrame();
    makePane().setDeviceModel(frame().deviceModel());
    // Shares the address of kD1, so a match by address alone would mark both rows as added.
    const Found sameAddress { "VA-OTHER-1", "02:00:00:00:00:02", kD1.address };
    notify(1, kD1);
    notify(1, sameAddress);
    EXPECT_EQ(cell(rowOf(kD1), 9), QStringLiteral("No"));

    addSite("D1");
    // The column follows the list's own update, which comes later than the call above, so the test
    // waits.
    ASSERT_TRUE(waitUntil([&] { return cell(rowOf(kD1), 9) == QStringLiteral("Yes"); }));
    // Column 3 carries the same state as a number under Qt::UserRole: 1 when the device is in the
    // list, 0 when not.
    EXPECT_EQ(model().index(rowOf(kD1), 3).data(Qt::UserRole).toInt(), 1);
    EXPECT_EQ(cell(rowOf(sameAddress), 9), QStringLiteral("No")) << "the same address with another serial";
    EXPECT_EQ(model().index(rowOf(sameAddress), 3).data(Qt::UserRole).toInt(), 0);

    notify(1, Found { "VA-NEW", "02:00:00:00:00:03", "127.0.10.88" });
    EXPECT_EQ(cell(rowOf(kD1), 9), QStringLiteral("Yes"));

    // Found again after the list changed: its new row reads the list as it
    // is now, not as it was at the first notices.
    gone(kD1);
    ASSERT_EQ(rowOf(kD1), -1);
    notify(1, kD1);
    EXPECT_EQ(cell(rowOf(kD1), 9), QStringLiteral("Yes"));
    EXPECT_EQ(model().index(rowOf(kD1), 3).data(Qt::UserRole).toInt(), 1);
}

TEST_F(TavoOnlineDeviceTest, TheButtonsFollowTheCheckedRowsAndThePermission)
{
    ASSERT_TRUE(createUser("watcher", useradmin::kOperatorPassword, kLocalOperator, { useradmin::code(17) }));
    makePane();
    notify(1, kD1);
    notify(1, kD6);

    // Expected rule: Activate needs the permission, a checked inactive row and no checked active
    // one; Add needs the permission and a checked active row. With both kinds checked, Add is on
    // and Activate off.
    const struct {
        bool permitted;
        bool active;
        bool inactive;
        bool activate;
        bool add;
    } cases[] = {
        { true, false, false, false, false },
        { true, false, true, true, false },
        { true, true, false, false, true },
        { true, true, true, false, true },
        // Activate on just before the switch: it must not stay on after it.
        { true, false, true, true, false },
        { false, false, true, false, false },
        { false, true, false, false, false },
        { false, true, true, false, false },
    };
    // Two pictures that failed to load would compare equal, so the icon checks below would prove
    // nothing without these two lines.
    ASSERT_FALSE(picture(kNet).isNull());
    ASSERT_NE(picture(kNet).toImage(), picture(kNetDis).toImage());
    bool permitted = true;
    for (const auto& c : cases) {
        // The user changes only when the permission does, and the pane with its rows and marks
        // lives on across the switch.
        if (c.permitted != permitted) {
            ASSERT_TRUE(c.permitted ? relogin(acceptance::kAdminName, acceptance::kAdminPassword)
                                    : relogin("watcher", useradmin::kOperatorPassword));
            settle();
            permitted = c.permitted;
        }
        // In the first case after the switch both calls write the values already there, so it
        // falls to the login change itself to turn Activate off.
        checkRow(kD1, c.active);
        checkRow(kD6, c.inactive);
        const std::string name = std::string(c.permitted ? "permitted" : "not permitted") + (c.active ? ", active" : "")
            + (c.inactive ? ", inactive" : "");
        EXPECT_EQ(paneButton("m_pBtnActivateTavo")->isEnabled(), c.activate) << name;
        EXPECT_EQ(paneButton("m_pBtnAddTavo")->isEnabled(), c.add) << name;
        // Compared as images because QPixmap has no equality operator.
        EXPECT_EQ(netIcon(rowOf(kD1)).toImage(), picture(c.permitted ? kNet : kNetDis).toImage()) << name;
        EXPECT_EQ(netIcon(rowOf(kD6)).toImage(), picture(c.permitted ? kNetDis : kNetDis).toImage()) << name;
    }

    // Still not permitted: the slot itself asks again and opens nothing.
    checkRow(kD1, false);
    checkRow(kD6, true);
    // Called directly because click() does nothing on a disabled button, and the slot's own
    // permission check would go untested.
    QMetaObject::invokeMethod(&pane(), "onActiveTavoBtnClicked");
    settle();
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 0) << "no activation dialog without device management";
    emit useradmin::part<Glimmet::CTableView>(pane(), "m_pTreeViewTavo")->doubleClicked(shown().index(0, 1));
    settle();
    EXPECT_EQ(pane().netinfoDialogForTesting(), nullptr);
    // Gives the session back to the administrator the test began with.
    ASSERT_TRUE(relogin(acceptance::kAdminName, acceptance::kAdminPassword));
}

TEST_F(TavoOnlineDeviceTest, ARightClickOnTheCountSwitchesTheDiscoveryLog)
{
    makePane();
    auto* label = useradmin::part<QLabel>(pane(), "m_pLabelAutoDiscoveryCount");
    // This policy is what makes Qt turn a right click into the signal emitted below.
    EXPECT_EQ(label->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_FALSE(pane().discoveryLogOnForTesting());
    const QString log = QString::fromStdString(harrowin::CUserDataPath::Instance().logPath()) + "/Tavo.log";
    emit label->customContextMenuRequested(QPoint(1, 1));
    EXPECT_TRUE(pane().discoveryLogOnForTesting());
    EXPECT_TRUE(QFileInfo::exists(log)) << log.toStdString();
    emit label->customContextMenuRequested(QPoint(1, 1));
    EXPECT_FALSE(pane().discoveryLogOnForTesting());
}

TEST_F(TavoOnlineDeviceTest, ActivationRunsLastRowFirstWithANoticeEachAndAppliesResultsByIdentity)
{
    makePane();
    // View order X, A, B, C by address; A is the site's inactive device, B
    // is unknown to the site, C is already active there (refused).
    const Found x { "VA-X", "02:00:00:00:00:20", "127.0.10.1", true };
    const Found a = kD6;
    const Found b { "VA-B-UNKNOWN", "02:00:00:00:00:21", "127.0.10.20", true };
    const Found c { kD1.serial, kD1.mac, "127.0.10.30", true };
    for (const Found& f : { x, a, b, c })
        notify(1, f);
    // The first device stays unchecked: it is no part of the run and serves only to vanish and
    // shift the others.
    for (const Found& f : { a, b, c })
        checkRow(f);
    ASSERT_TRUE(paneButton("m_pBtnActivateTavo")->isEnabled());

    // While the run goes on, the first row goes and a new one comes, so the
    // rows below move up.
    const Found y { "VA-Y", "02:00:00:00:00:22", "127.0.10.40", true };
    bool moved = false;
    // Directly connected, so it runs inside the pane's emit. Once the first row has gone, rows 1
    // to 3 become 0 to 2, and a result stored by row number would land on the wrong device.
    QObject::connect(
        &pane(), qOverload<QString, bool, int, int>(&TavoOnlineDevice::signalActiveDeviceFinish), &pane(),
        [&](QString, bool, int, int) {
            // The signal can come again for the next device; the rows are to be moved just once.
            if (moved)
                return;
            moved = true;
            TavoDeviceInfo goneInfo {};
            std::memset(&goneInfo, 0, sizeof goneInfo);
            put(goneInfo.serialNumber, x.serial);
            put(goneInfo.macAddress, x.mac);
            // Posted without settling, unlike gone(), so that no nested event loop runs inside the
            // signal; the pane handles both events when its loop next turns.
            QCoreApplication::postEvent(&pane(), new clientframework::CTavoEvent(3, goneInfo));
            QCoreApplication::postEvent(&pane(), new clientframework::CTavoEvent(1, recordOf(y)));
        },
        Qt::DirectConnection);

    activateWith(QStringLiteral("Thermal-2026x"));
    paneButton("m_pBtnActivateTavo")->click();
    ASSERT_TRUE(waitUntil([&] { return m_notices.size() >= 3; }));
    // Lets any surplus notice arrive before the exact count is checked.
    settle();
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 1);

    ASSERT_EQ(m_notices.size(), 3) << m_notices.join('|').toStdString();
    const auto& errors = Base::CSingleton<Dorvane::CErrorInfoMgr>::Instance();
    // Failures are compared by their start because an error text follows; the addresses 30, 20, 16
    // show the run going from the last row up.
    EXPECT_TRUE(m_notices[0].startsWith(QStringLiteral("127.0.10.30OperationFailed"))) << m_notices[0].toStdString();
    EXPECT_TRUE(m_notices[1].startsWith(QStringLiteral("127.0.10.20OperationFailed"))) << m_notices[1].toStdString();
    EXPECT_EQ(m_notices[2].toStdString(), "127.0.10.16DeviceActivatedRememberYourPassword");
    const QString refusal = m_notices[0].mid(QStringLiteral("127.0.10.30OperationFailed").size());
    EXPECT_FALSE(refusal.isEmpty());
    bool known = false;
    // The code behind the refusal is not at hand, so its text is looked for among the module's
    // texts for codes 0 to 2099.
    for (int code = 0; code < 2100 && !known; ++code)
        known = refusal == errors.GetErrorInfoByCode(61, code);
    EXPECT_TRUE(known) << "a module-61 text: " << refusal.toStdString();

    EXPECT_EQ(rowOf(x), -1);
    ASSERT_GE(rowOf(y), 0);
    EXPECT_TRUE(model().index(rowOf(a), 0).data(kRoleActive).toBool());
    EXPECT_EQ(cell(rowOf(a), 4).toStdString(), "Active");
    for (const Found& f : { b, c, y })
        EXPECT_FALSE(model().index(rowOf(f), 0).data(kRoleActive).toBool()) << f.serial;
    const auto d6 = simsite::Site::instance().deviceById("D6");
    ASSERT_TRUE(d6);
    // Asks the simulated device itself, so a row that merely looks active is not enough.
    EXPECT_TRUE(simsite::Site::instance().isActivated(*d6.device));
}

TEST_F(TavoOnlineDeviceTest, AConfirmAfterTheDevicesGoneNoticeUpdatesNoRow)
{
    makePane();
    notify(1, kD1);
    auto* view = useradmin::part<Glimmet::CTableView>(pane(), "m_pTreeViewTavo");
    // Emitting doubleClicked by hand selects nothing, whereas a real double click would, so the
    // row is selected first.
    view->selectionModel()->select(
        shown().index(0, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    emit view->doubleClicked(shown().index(0, 1));
    settle();
    // A QPointer turns null if the dialog is deleted, so a dialog gone too early would not leave a
    // dangling pointer.
    QPointer<TavoCommDialog::CTavoNetinfoDlg> dialog = pane().netinfoDialogForTesting();
    ASSERT_TRUE(dialog);

    gone(kD1);
    EXPECT_EQ(model().rowCount(), 0) << "the row goes at once";
    Found back = kD1;
    back.address = "127.0.10.60";
    // Same serial and MAC as the dialog's device but a new row, so identity alone must not lead
    // the confirm to it.
    notify(1, back);
    emit dialog->signalConfirm();
    settle();
    EXPECT_EQ(cell(rowOf(kD1), 1), QStringLiteral("127.0.10.60")) << "the new row is not the dialog's";
    emit dialog->signalCancel();
}

TEST_F(TavoOnlineDeviceTest, AddingHandsOneOrEveryCheckedDeviceToTheDeviceList)
{
    makeFrame();
    makePane().setDeviceModel(frame().deviceModel());
    // The pane only announces the devices to add; the frame's slot opens the dialog and sends the
    // requests, so without this connection nothing would happen.
    QObject::connect(
        &pane(), &TavoOnlineDevice::signalAddDevice, &frame(), &clientframework::CDeviceMgrFrame::OnAddTavoDevice);
    const Found d2 { "VA-D2-20240002", "02:00:7f:0a:00:0c", "127.0.10.12" };
    const Found d3 { "VA-D3-20240003", "02:00:7f:0a:00:0d", "127.0.10.13" };
    for (const Found& f : { kD1, d2, d3 })
        notify(1, f);
    // Bodies of the add requests recorded so far, in recorded order; requests with another method
    // on the same path are left out.
    auto adds = [] {
        std::vector<QJsonObject> bodies;
        for (const RecordedRequest& r : recorder().to("deviceManagement/devices"))
            if (r.method == 1)
                bodies.push_back(bodyOf(r, "deviceAddReq"));
        return bodies;
    };
    auto typeInto = [](QDialog& dialog, const char* name, const QString& text) {
        QLineEdit* edit = dialog.findChild<QLineEdit*>(QLatin1String(name));
        EXPECT_NE(edit, nullptr) << name;
        if (edit)
            edit->setText(text);
    };

    // A cancelled dialog adds nothing.
    checkRow(kD1);
    Glimmet::PushDialogResultForTesting(QDialog::Rejected);
    paneButton("m_pBtnAddTavo")->click();
    settle();
    EXPECT_TRUE(adds().empty());

    // With one device checked, the dialog has a nickname field and is confirmed through
    // OnAddDevice; with several, the batch slot further down takes its place.
    Glimmet::PushDialogAnswerForTesting([&](QDialog& dialog) {
        typeInto(dialog, "m_pEditDeviceNickname", QStringLiteral("Gate"));
        typeInto(dialog, "m_pEditDeviceUserName", QStringLiteral("admin"));
        typeInto(dialog, "m_pEditDevicePassword", QStringLiteral("Atelon12345"));
        QMetaObject::invokeMethod(&dialog, "OnAddDevice");
        return dialog.result();
    });
    paneButton("m_pBtnAddTavo")->click();
    settle();
    std::vector<QJsonObject> sent = adds();
    // Stops the test here, since the lines below index the first element.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value(QStringLiteral("alias")).toString(), QStringLiteral("Gate"));
    EXPECT_EQ(texts(sent[0].value(QStringLiteral("addressList"))), QStringList { kD1.address });
    ASSERT_TRUE(waitUntil([&] { return cell(rowOf(kD1), 9) == QStringLiteral("Yes"); }));

    // Drops the first add, so that the count of two below covers the batch alone.
    recorder().clear();
    checkRow(kD1, false);
    checkRow(d2);
    checkRow(d3);
    Glimmet::PushDialogAnswerForTesting([&](QDialog& dialog) {
        typeInto(dialog, "m_pEditDeviceUserName", QStringLiteral("admin"));
        typeInto(dialog, "m_pEditDevicePassword", QStringLiteral("Atelon12345"));
        QMetaObject::invokeMethod(&dialog, "OnAddBatchDevice");
        return dialog.result();
    });
    paneButton("m_pBtnAddTavo")->click();
    // The batch goes out as one request per device, each with a single address, in the order the
    // devices were listed.
    ASSERT_TRUE(waitUntil([&] { return adds().size() == 2u; }));
    sent = adds();
    EXPECT_EQ(texts(sent[0].value(QStringLiteral("addressList"))), QStringList { d2.address });
    EXPECT_EQ(texts(sent[1].value(QStringLiteral("addressList"))), QStringList { d3.address });
    for (const QJsonObject& body : sent)
        EXPECT_EQ(body.value(QStringLiteral("username")).toString(), QStringLiteral("admin"));
    EXPECT_TRUE(waitUntil([&] { return cell(rowOf(d2), 9) == "Yes" && cell(rowOf(d3), 9) == "Yes"; }));
}

} // namespace
