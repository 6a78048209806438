// The device list as the operator sees it: devices added at the service
// appear by its pushes, the counter counts all of them whatever the search
// shows, sorting takes the sort key where a column has one, removal asks
// and sends the checked devices in one request, the buttons follow the
// device-management permission, remote configuration opens the device's
// page only where one is served, and the refresh icons reach the service.

#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>

#include "platform/Caddon/Control.h"
#include "src/Calvia/FW/devices/AddDeviceDialog.h"
#include "platform/Glimmet/FilterLineEdit.h"
#include "platform/os/OpenLocalFile.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

using namespace devframe;
using clientframework::CDeviceMgrTableViewDelegate;

namespace {

// These tests put devices into a simulated site, build the frame through the shared fixture, act
// on its widgets and then compare three things: the rows of the view's proxy, the requests kept by
// the recorder and the dialogs or notices that were answered. Data flows from the service's pushes
// into the source model and through the filtering, sorting proxy to the view, so row numbers
// passed to the view come from the proxy. The recorder gathers across steps, and a test clears it
// before an action when earlier traffic would spoil the count. Hooks for opening pages, refusing
// requests and logging are set inside a test and put back there.
constexpr char kDevices[] = "deviceManagement/devices";

// Additions go to the same path with method 1, so the method is what tells a removal apart. The
// requests are returned as copies in the order they were recorded.
std::vector<RecordedRequest> removals()
{
    std::vector<RecordedRequest> found;
    for (const RecordedRequest& r : recorder().to(kDevices))
        if (r.method == 3)
            found.push_back(r);
    return found;
}

class DeviceMgrFrameTest : public DeviceFrameTest {
protected:
    // Call it after makeFrame, since it waits on the frame's source model; an active search would
    // not disturb that wait. The assertion returns from this helper alone, so the calling test
    // goes on after a failure here.
    void addThree()
    {
        m_guids = { addSite("D1"), addSite("D2"), addSite("D3") };
        ASSERT_TRUE(waitForRows(3)) << frame().deviceModel()->rowCount();
    }
    void search(const QString& text)
    {
        // The filter signal is emitted by hand, so the search takes effect without relying on
        // setText alone to raise it.
        auto* field = useradmin::part<Glimmet::CFilterLineEdit>(frame(), "m_pLineEditSearch");
        field->setText(text);
        emit field->SignalFilterChanged(text);
        settle();
    }
    // Kept in the order of adding, which lets a test name a device by position: m_guids[1] belongs
    // to D2.
    std::vector<std::string> m_guids;
};

TEST_F(DeviceMgrFrameTest, DevicesAddedAtTheServiceAppearAndTheCounterCountsAllOfThem)
{
    makeFrame();
    // The label is compared letter for letter as its text key followed by the number, so this
    // spelling has to match what the frame shows. An empty list shows 0 rather than a blank.
    EXPECT_EQ(counter(), QStringLiteral("DeivceCounts0"));
    addThree();
    EXPECT_EQ(counter(), QStringLiteral("DeivceCounts3"));
    EXPECT_EQ(rows(), 3);

    // Lower-case input finds "D2", so the match ignores case. One of three rows is left in the
    // proxy while the source model still holds three, which is the number the counter keeps.
    search(QStringLiteral("d2"));
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(proxy().index(0, 1).data().toString(), QStringLiteral("D2"));
    EXPECT_EQ(counter(), QStringLiteral("DeivceCounts3")) << "the counter counts the hidden devices too";

    search(QString());
    EXPECT_EQ(rows(), 3);
}

TEST_F(DeviceMgrFrameTest, SortingTakesTheSortKeyWhereTheColumnHasOne)
{
    makeFrame();
    // The first six entries alternate between the two roles, so a click that failed to switch the
    // role would show up at once. For columns 0 and 7 the role is already 396 from column 6 and
    // must merely stay. No devices are needed, because just the role is read.
    const struct {
        int column;
        int role;
    } cases[] = { { 1, Qt::DisplayRole }, { 5, 396 }, { 2, Qt::DisplayRole }, { 3, 396 }, { 4, Qt::DisplayRole },
        { 6, 396 }, { 0, 396 }, { 7, 396 }, { 9, Qt::DisplayRole } };
    for (const auto& c : cases) {
        emit view()->header()->sectionClicked(c.column);
        EXPECT_EQ(proxy().sortRole(), c.role) << "column " << c.column;
    }
}

// The check box in the title of column 0 ticks or unticks every shown row
// and leaves the order and the arrow as they were; the box follows the rows.
TEST_F(DeviceMgrFrameTest, TheHeaderCheckBoxTicksEveryRowAndSortsNothing)
{
    makeFrame();
    addThree();
    QHeaderView* header = view()->header();
    // Sorting by name first gives the arrow a known place in column 1. Without it, a click on the
    // box that wrongly moved the arrow could not be told from the starting state.
    emit header->sectionClicked(1);
    // Reads the names in proxy order and joins them, for example "D1,D2,D3", so one string
    // comparison notices a change in the order.
    const auto names = [&] {
        QStringList out;
        for (int r = 0; r < rows(); ++r)
            out << proxy().index(r, 1).data().toString();
        return out.join(',');
    };
    const QString order = names();
    const int arrow = header->sortIndicatorSection();
    const Qt::SortOrder arrowOrder = header->sortIndicatorOrder();
    const auto checkedRows = [&] {
        int n = 0;
        for (int r = 0; r < rows(); ++r)
            n += proxy().index(r, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? 1 : 0;
        return n;
    };
    // The section position is measured in the header's viewport, which is also the widget that
    // receives the click: 8 px right of the section's left edge and at half height, where the box
    // is expected.
    const QPoint box(header->sectionViewportPosition(0) + 8, header->height() / 2);
    struct Step {
        const char* name;
        int checked;
        int headerState;
    };
    // The same point is clicked in both steps, so the second depends on the first: ticks go from 0
    // to 3, then from 3 back to 0.
    for (const Step& step : { Step { "tick all", 3, Qt::Checked }, Step { "untick all", 0, Qt::Unchecked } }) {
        SCOPED_TRACE(step.name);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, box);
        settle();
        EXPECT_EQ(checkedRows(), step.checked);
        EXPECT_EQ(proxy().headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(), step.headerState);
        EXPECT_EQ(names(), order) << "nothing sorted";
        EXPECT_EQ(header->sortIndicatorSection(), arrow);
        EXPECT_EQ(header->sortIndicatorOrder(), arrowOrder);
    }
    // One row unticked after all were ticked: the title's box is cleared.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, box);
    settle();
    check(QStringLiteral("D2"), false);
    // With two of three rows ticked the title reports Unchecked, not Qt::PartiallyChecked.
    EXPECT_EQ(proxy().headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(checkedRows(), 2);
}

TEST_F(DeviceMgrFrameTest, RemovalAsksForTheShownCheckedRowsAndSendsThemLastFirstInOneRequest)
{
    makeFrame();
    addThree();
    EXPECT_FALSE(button("m_pBtnDel")->isEnabled()) << "nothing checked";
    for (const char* name : { "D1", "D2", "D3" })
        check(QLatin1String(name));
    EXPECT_TRUE(button("m_pBtnDel")->isEnabled());

    // The search hides two checked rows: only the shown one is asked for,
    // and a declined question sends nothing.
    search(QStringLiteral("D2"));
    // The answer has to be queued before the click that raises the question.
    Glimmet::PushDialogResultForTesting(QDialog::Rejected);
    button("m_pBtnDel")->click();
    settle();
    ASSERT_EQ(Glimmet::AnsweredDialogCountForTesting(), 1);
    // The number in the question counts rows that are both ticked and shown: 1 here, although
    // three are ticked.
    EXPECT_TRUE(Glimmet::AnsweredDialogTextsForTesting().last().contains(
        QStringLiteral("AreYouSureYouWantToDeleteSelected1Device")))
        << Glimmet::AnsweredDialogTextsForTesting().last().toStdString();
    EXPECT_TRUE(removals().empty());

    search(QString());
    // Nothing is ticked again after the declined question, so the 3 asked for below also proves
    // that declining and filtering left the ticks alone.
    Glimmet::PushDialogResultForTesting(QDialog::Accepted);
    button("m_pBtnDel")->click();
    settle();
    EXPECT_TRUE(Glimmet::AnsweredDialogTextsForTesting().last().contains(
        QStringLiteral("AreYouSureYouWantToDeleteSelected3Device")));
    const std::vector<RecordedRequest> sent = removals();
    ASSERT_EQ(sent.size(), 1u);
    // The rows stand as D1, D2, D3, so working from the last row upwards gives the guids at
    // positions 2, 1 and 0.
    EXPECT_EQ(texts(bodyOf(sent[0], "deviceList").value(QStringLiteral("guidList"))),
        (QStringList { QString::fromStdString(m_guids[2]), QString::fromStdString(m_guids[1]),
            QString::fromStdString(m_guids[0]) }));
    EXPECT_TRUE(waitForRows(0)) << "the service's pushes take the rows away";
    EXPECT_EQ(counter(), QStringLiteral("DeivceCounts0"));
}

TEST_F(DeviceMgrFrameTest, WithoutDeviceManagementAddAndRemoveAreOffAndModifyDoesNothing)
{
    const std::string d1 = addSite("D1");
    // The operator gets code 17 twice, once by itself and once tied to D1's guid. D1 is still
    // listed for this user later on, while the buttons that need device management go off.
    ASSERT_TRUE(createUser("watcher", useradmin::kOperatorPassword, kLocalOperator,
        { useradmin::code(17), d1 + "," + useradmin::code(17) }));
    makeFrame();
    ASSERT_TRUE(waitForRows(1));
    check(QStringLiteral("D1"));
    // The baseline under the first login: the same row and the same tick turn both buttons on, so
    // the change below comes from the user.
    EXPECT_TRUE(button("m_pBtnAdd")->isEnabled());
    EXPECT_TRUE(button("m_pBtnDel")->isEnabled());

    ASSERT_TRUE(relogin("watcher", useradmin::kOperatorPassword));
    ASSERT_TRUE(waitUntil([&] { return !button("m_pBtnAdd")->isEnabled(); }));
    ASSERT_TRUE(waitForRows(1));
    // Ticked again after the new login, so that Remove is not off merely because nothing is
    // checked.
    check(QStringLiteral("D1"));
    EXPECT_FALSE(button("m_pBtnDel")->isEnabled()) << "a checked row does not turn Remove on";
    EXPECT_TRUE(button("m_pBtnRefreshAll")->isEnabled());
    EXPECT_TRUE(button("m_pBtnOnlineDevice")->isEnabled());

    recorder().clear();
    // Both ways into a modification are tried, the double click on the name and operation 436 of
    // the row. Neither may read the device or create the dialog.
    emit view()->doubleClicked(proxy().index(rowNamed(QStringLiteral("D1")), 1));
    clickOperation(QStringLiteral("D1"), 436);
    settle();
    EXPECT_TRUE(recorder().to(devicePath(d1)).empty()) << "no device read for a modification";
    EXPECT_EQ(frame().addDialogForTesting(), nullptr);

    ASSERT_TRUE(relogin(acceptance::kAdminName, acceptance::kAdminPassword));
    EXPECT_TRUE(waitUntil([&] { return button("m_pBtnAdd")->isEnabled(); }));
}

TEST_F(DeviceMgrFrameTest, RemoteConfigurationOpensTheDevicePageOnlyWhereOneIsServed)
{
    QList<QUrl> opened;
    // The hook takes the place of the real browser call and answers that the page was opened. It
    // holds a reference to the local list, so it must not outlive this test.
    os::SetOpenUrlForTesting([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    addSite("D1");
    addSite("D4");
    useradmin::UserAdminTest::addSerialDevice(1); // "serial 1"
    makeFrame();
    ASSERT_TRUE(waitForRows(3));

    const struct {
        const char* name;
        const char* url; // null: no page
    } cases[] = {
        { "D1", "http://127.0.10.11:80/" }, { "D4", nullptr }, // a pyrometer gateway serves none
        { "serial 1", nullptr }, // nor does a device on the serial bus
    };
    for (const auto& c : cases) {
        // Emptied for each case, or the page opened for D1 would be counted against the devices
        // that have none.
        opened.clear();
        clickOperation(QLatin1String(c.name), 437);
        if (c.url) {
            ASSERT_EQ(opened.size(), 1) << c.name;
            EXPECT_EQ(opened[0].toString(), QLatin1String(c.url)) << c.name;
        } else {
            EXPECT_TRUE(opened.isEmpty()) << c.name;
        }
    }

    // D1 goes offline by the site's clock: a notice instead of the page.
    simsite::TimelineEvent offline;
    offline.atMs = simsite::Clock::nowMs() + 1000;
    offline.target = "D1";
    offline.kind = simsite::EventKind::Offline;
    simsite::Site::instance().scheduleForTesting(offline);
    // The event is due at now + 1000 and the clock is set to now + 2000, so one tick of the site
    // finds it due without real waiting. It has to be scheduled before the clock moves and the
    // tick runs.
    caddon::control::setClockMs(simsite::Clock::nowMs() + 2000);
    caddon::control::runSiteTick();
    settle();
    opened.clear();
    clickOperation(QStringLiteral("D1"), 437);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(lastNotice(), QStringLiteral("TheDeviceIsOffline"));
    os::SetOpenUrlForTesting(nullptr);
}

TEST_F(DeviceMgrFrameTest, RefreshReachesTheServiceForOneDeviceAndForAll)
{
    makeFrame();
    addThree();
    recorder().clear();
    clickOperation(QStringLiteral("D2"), 438);
    EXPECT_EQ(recorder().to(devicePath(m_guids[1], "/refresh")).size(), 1u);
    EXPECT_TRUE(recorder().to(std::string(kDevices) + "/refresh").empty());

    button("m_pBtnRefreshAll")->click();
    settle();
    // The recorder is not cleared before this click; the check above already showed that no
    // refresh of the whole list had been sent.
    EXPECT_EQ(recorder().to(std::string(kDevices) + "/refresh").size(), 1u);
}

// The status button: 17 px in and 6 px down, 24 px high, the text's width
// and 29 px, never wider than its cell.
TEST(DeviceMgrTableViewDelegateTest, TheStatusButtonKeepsWithinItsCell)
{
    QFont font;
    font.setPixelSize(12);
    // Measured with the same font that is passed to the delegate, so the expected widths hold
    // whatever font the machine provides.
    const int textWidth = QFontMetrics(font).boundingRect(QStringLiteral("Online")).width();
    const struct {
        const char* name;
        QRect cell;
        int width;
    } cases[] = {
        { "roomy", QRect(100, 40, 200, 36), textWidth + 29 },
        { "narrow", QRect(100, 40, textWidth, 36), textWidth },
    };
    for (const auto& c : cases) {
        const QRect r = CDeviceMgrTableViewDelegate::statusButtonRect(c.cell, QStringLiteral("Online"), font);
        // The position follows from the cell at (100, 40): 100 + 17 = 117 and 40 + 6 = 46. In the
        // narrow case the text's width plus 29 exceeds the cell's width, so the width is cut to
        // that of the cell.
        EXPECT_EQ(r, QRect(117, 46, c.width, 24)) << c.name;
    }
}

TEST_F(DeviceMgrFrameTest, AModifyReadTheServiceRefusesIsLoggedAsCriticalAndOpensNothing)
{
    // The message handler is a plain function pointer, so its lambda cannot capture a local; the
    // list is static for that reason and is emptied first in case the test runs more than once in
    // a process.
    static QList<std::pair<QtMsgType, QString>> logged;
    logged.clear();
    const std::string d1 = addSite("D1");
    makeFrame();
    ASSERT_TRUE(waitForRows(1));
    const std::string path = devicePath(d1);
    // Refuses requests whose path ends in this device's path. The length is compared first,
    // because the subtraction of unsigned sizes would wrap for a shorter path.
    recorder().setRefused([path](const RecordedRequest& r) {
        return r.path.size() >= path.size() && r.path.compare(r.path.size() - path.size(), path.size(), path) == 0;
    });
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) { logged.append({ type, text }); });
    clickOperation(QStringLiteral("D1"), 436);
    // Put back before the assertions, since a fatal one returns from the test and would leave the
    // handler installed.
    qInstallMessageHandler(previous);
    recorder().setRefused({});

    ASSERT_FALSE(recorder().to(path).empty()) << "the modification reads the device first";
    int critical = 0;
    for (const auto& [type, text] : logged) {
        // Matching the beginning of the text leaves the error number open and skips unrelated
        // messages logged during the click.
        if (text.startsWith(QStringLiteral("Failed to tirel::CGetSingleDevicesComm::request. [error-"))) {
            EXPECT_EQ(type, QtCriticalMsg) << text.toStdString();
            ++critical;
        }
    }
    EXPECT_EQ(critical, 1);
    EXPECT_EQ(frame().renameWidgetForTesting(), nullptr);
    EXPECT_TRUE(frame().addDialogForTesting() == nullptr || !frame().addDialogForTesting()->isVisible());
}

} // namespace
