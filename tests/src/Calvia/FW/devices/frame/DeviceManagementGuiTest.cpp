// The device management page: the device list frame's widgets slide in over
// a shade of the whole main window in one panel that keeps to the window's
// right edge, and the maintenance module makes the page once, when its
// device entry is first opened.

#include <QtCore/QFile>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QResource>
#include <QtTest/QTest>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

#include "platform/Glimmet/BaseCentralWidget.h"
#include "platform/Glimmet/ShadeFrame.h"
#include "src/Calvia/FW/devices/DeviceManagement.h"
#include "src/Calvia/FW/devices/PyrometerStorageWgt.h"
#include "src/Calvia/FW/devices/TavoOnlineDevice.h"
#include "src/Calvia/FW/login/UserManagement.h"
#include "src/Calvia/FW/resources/maintainAndManagement.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"
#include "src/Calvia/FW/shell/OverlayFrame.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

using clientframework::CMainWindowManager;
using clientframework::CmaintainAndManagement;
using clientframework::DeviceManagement;
using namespace devframe;

namespace {

// Runs the device page inside a plain top-level widget registered as the client's main window, so
// that the shade and the panel have a known parent and size to be measured against. SetUp stacks
// window, page and registration on the logged-in fixture. A test then emits a signal of the list
// frame or of the discovery pane, or resizes the window, lets settle() run the loops, and reads
// visibility, parent and geometry. Positions are read only after the slide animation is gone. The
// last two tests drop that window and let the maintenance module make its own page.
class DeviceManagementTest : public DeviceFrameTest {
protected:
    void SetUp() override
    {
        DeviceFrameTest::SetUp();
        // The skin's style sheets of the page, as the client registers them.
        static const bool registered = [] {
            // The static local runs this once per process, as a registered resource stays for the
            // later tests. A failure is remembered too, so each later test of the class stops at
            // the assert below.
            const QString folder = QString::fromUtf8(ATELON_STAGE_DIR) + QStringLiteral("/Client/rcc/BlackRedSkin/");
            return QResource::registerResource(folder + QStringLiteral("TavoCommDialog.rcc"))
                && QResource::registerResource(folder + QStringLiteral("Device.rcc"));
        }();
        // A fatal failure here leaves SetUp at once with m_window still empty. The test body is
        // skipped but TearDown still runs, and its reset() of an empty pointer does nothing.
        ASSERT_TRUE(registered);
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The page is a child of the window and m_page is only a plain pointer to it: it is valid
        // until m_window is reset.
        m_page = new DeviceManagement(std::make_shared<quarrin::CDeviceManagerDelegate>(), m_window.get());
        layout->addWidget(m_page);
        m_window->resize(1200, 700);
        m_window->show();
        // The page needs this registration when a widget is shown: without a main window it makes
        // neither shade nor panel.
        CMainWindowManager::Instance()->setMainWindow(m_window.get());
        settle();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the registration and the window with its page go first, the base
        // fixture's login state last.
        CMainWindowManager::Instance()->setMainWindow(nullptr);
        m_window.reset();
        settle();
        DeviceFrameTest::TearDown();
    }

    // A widget for the panel, of the width the panel takes from it.
    static std::unique_ptr<QWidget> panelWidget(int width)
    {
        // Made without a parent, so the test owns it. As a local of the test body it is destroyed
        // before TearDown deletes the window; a widget that has a parent by then takes itself out
        // of it, so it is not deleted twice.
        auto widget = std::make_unique<QWidget>();
        // Only the width counts. The height of 300 is arbitrary, as the panel takes its height
        // from the main window.
        widget->resize(width, 300);
        return widget;
    }
    // The frame asks, as its dialogs do.
    void showThroughFrame(QWidget* widget, const QString& title)
    {
        emit m_page->deviceFrameForTesting()->signalShowShade(widget, title);
        settle();
    }
    // The panel, once its slide ended, is at the main window's right edge,
    // over its full height, as wide as the widget shown.
    bool panelAtRightEdge(int width)
    {
        // A QPropertyAnimation among the overlay's children is the sign that the slide still runs,
        // so its absence is awaited before the geometry is compared. In a window of 1200 by 700 a
        // widget 420 wide gives x = 1200 - 420 = 780 and the rectangle (780, 0, 420, 700). The
        // overlay must exist already.
        clientframework::COverlayFrame* overlay = m_page->overlayForTesting();
        if (!waitUntil([&] { return !overlay->findChild<QPropertyAnimation*>(); }))
            return false;
        return overlay->geometry() == QRect(m_window->width() - width, 0, width, m_window->height());
    }

    std::unique_ptr<QWidget> m_window;
    DeviceManagement* m_page = nullptr;
};

TEST_F(DeviceManagementTest, TheOnlineDeviceButtonTogglesThePaneBelowTheList)
{
    QWidget* pane = m_page->onlineDeviceForTesting();
    auto* splitter = m_page->findChild<QSplitter*>(QStringLiteral("m_splitter"));
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->orientation(), Qt::Vertical);
    ASSERT_EQ(splitter->count(), 2);
    EXPECT_EQ(splitter->widget(0), m_page->deviceFrameForTesting());
    EXPECT_EQ(splitter->widget(1), pane);
    EXPECT_FALSE(pane->isVisible()) << "the pane starts hidden";

    QPushButton* online = useradmin::button(*m_page, "m_pBtnOnlineDevice");
    // The third click proves that a hidden pane can be opened again, and leaves it visible for the
    // geometry checks below.
    for (const bool shown : { true, false, true }) {
        online->click();
        settle();
        EXPECT_EQ(pane->isVisible(), shown);
    }
    // Both are children of the splitter, so their tops are in the same coordinates.
    EXPECT_GT(pane->geometry().top(), m_page->deviceFrameForTesting()->geometry().top());
    EXPECT_GT(pane->height(), 0);
    EXPECT_GT(m_page->deviceFrameForTesting()->height(), 0) << "neither part collapses";
}

TEST_F(DeviceManagementTest, ThePageWearsTheSkinsPageAndOnlineDeviceSheets)
{
    // The page's own sheet: its background and the splitter's handle, then
    // the discovery pane's dialogs, in that order.
    const auto read = [](const char* path) {
        // A sheet that cannot be opened gives an empty string. The trimming keeps white space at
        // the ends from deciding the comparison.
        QFile file(QString::fromLatin1(path));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    };
    const QString page = read(":/Orvo7731/Qss/Qss/TavoCommDialog/TavoComm.qss");
    const QString online = read(":/Orvo7731/Qss/Qss/Device/OnlineDevice.qss");
    // These asserts must come before the searches: every string contains the empty one, so an
    // unread sheet would pass them.
    ASSERT_TRUE(page.contains(QStringLiteral("QSplitter#m_splitter::handle")));
    ASSERT_FALSE(online.isEmpty());
    const QString sheet = m_page->styleSheet();
    EXPECT_TRUE(sheet.contains(page));
    EXPECT_TRUE(sheet.contains(online));
    // The order matters because, of two style rules equally specific, the later one wins.
    EXPECT_LT(sheet.indexOf(page), sheet.indexOf(online));
}

TEST_F(DeviceManagementTest, ThePanesRequestsReachThePanelAndTheDeviceList)
{
    clientframework::TavoOnlineDevice* pane = m_page->onlineDeviceForTesting();
    auto dialog = panelWidget(380);
    emit pane->signalShowShade(dialog.get(), QStringLiteral("ModifyNetinfo"));
    settle();
    ASSERT_NE(m_page->overlayForTesting(), nullptr);
    EXPECT_EQ(m_page->overlayForTesting()->content(), dialog.get());
    EXPECT_TRUE(dialog->isVisible());
    // Hiding keeps the overlay object, which is why it can still be asked for its visibility
    // afterwards.
    emit pane->signalHideShade();
    settle();
    EXPECT_FALSE(m_page->overlayForTesting()->isVisible());

    const simsite::Site::DeviceRef site = simsite::Site::instance().deviceById("D1");
    ASSERT_TRUE(site);
    LDEVICE_LOGIN_INFO record;
    record.addMode = 1;
    record.name = QStringLiteral("D1");
    record.address = QString::fromStdString(site->ipv4);
    record.port = 8000;
    record.httpPort = 80;
    record.userName = QString::fromStdString(site->user);
    record.password = QString::fromStdString(site->password);
    // The signal carries the address of a local record, which lives until the end of the test and
    // so outlasts the wait below.
    emit pane->signalAddDevice(&record);
    // The row comes from the service's push and not from the call itself, so a single settle()
    // would not be enough.
    EXPECT_TRUE(waitUntil([&] { return m_page->deviceFrameForTesting()->deviceModel()->rowCount() == 1; }))
        << "the pane's record reaches the device list's add";
}

TEST_F(DeviceManagementTest, NothingIsMadeBeforeAWidgetIsShownNorWithoutAMainWindow)
{
    // Hide and resize must both cope with a shade and a panel that do not exist yet, and must not
    // create them. The window's own resize below tests the same by way of the event.
    m_page->hideShade();
    m_page->resizeOverlayFrame();
    m_window->resize(1300, 760);
    settle();
    EXPECT_EQ(m_page->shadeForTesting(), nullptr);
    EXPECT_EQ(m_page->overlayForTesting(), nullptr);

    CMainWindowManager::Instance()->setMainWindow(nullptr);
    auto widget = panelWidget(400);
    showThroughFrame(widget.get(), QStringLiteral("Add"));
    EXPECT_EQ(m_page->overlayForTesting(), nullptr);
    EXPECT_EQ(m_page->shadeForTesting(), nullptr);
    // The refused widget was not taken over: it still has no parent and stays with the test.
    EXPECT_EQ(widget->parent(), nullptr);
}

TEST_F(DeviceManagementTest, ThePanelKeepsToTheMainWindowsRightEdgeOverItsShade)
{
    auto widget = panelWidget(420);
    showThroughFrame(widget.get(), QStringLiteral("Add"));
    clientframework::COverlayFrame* overlay = m_page->overlayForTesting();
    Glimmet::CShadeFrame* shade = m_page->shadeForTesting();
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(overlay->parentWidget(), m_window.get());
    EXPECT_EQ(shade->parentWidget(), m_window.get());
    EXPECT_TRUE(overlay->isShown());
    EXPECT_TRUE(widget->isVisible());
    ASSERT_TRUE(panelAtRightEdge(420)) << overlay->geometry().x() << "," << overlay->geometry().width();

    // One size larger and one smaller than the first: the panel's x becomes 1500 - 420 = 1080,
    // then 1000 - 420 = 580, while its width stays 420.
    for (const QSize size : { QSize(1500, 820), QSize(1000, 600) }) {
        m_window->resize(size);
        settle();
        EXPECT_TRUE(panelAtRightEdge(420)) << size.width() << ": " << overlay->geometry().x();
        EXPECT_EQ(shade->geometry(), m_window->rect()) << size.width();
    }

    emit m_page->deviceFrameForTesting()->signalHideShade();
    settle();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(shade->isVisible());
    EXPECT_FALSE(widget->isVisible());
}

TEST_F(DeviceManagementTest, ThePanelEndsAboveTheAlarmStatusBar)
{
    // The main window's bottom strip, over which the docked alarm status bar
    // stands: the add and modify panels' buttons at their bottom stay above it.
    auto* strip = new QFrame(m_window.get());
    // The strip is a plain QFrame, so the page can tell it only by what is set here: its name, its
    // height and its place in the window.
    strip->setObjectName(QStringLiteral("m_pAlarmSubstitute"));
    strip->setFixedHeight(40);
    // The cast holds because SetUp gave the window a QVBoxLayout. Added last, the strip lands
    // below the page.
    static_cast<QVBoxLayout*>(m_window->layout())->addWidget(strip);
    settle();
    auto widget = panelWidget(420);
    showThroughFrame(widget.get(), QStringLiteral("Add"));
    clientframework::COverlayFrame* overlay = m_page->overlayForTesting();
    ASSERT_NE(overlay, nullptr);
    // The slide is waited for once, before the loop, because the geometry below is compared right
    // after settle() and a panel under way would be off the edge.
    ASSERT_TRUE(waitUntil([&] { return !overlay->findChild<QPropertyAnimation*>(); }));
    for (const QSize size : {QSize(1200, 700), QSize(1500, 820), QSize(1000, 600)}) {
        SCOPED_TRACE(size.width());
        m_window->resize(size);
        settle();
        // QRect::bottom() is the last row inside the rectangle, hence the -1: in a window 700 high
        // the strip covers rows 660 to 699 and the panel ends at row 659.
        EXPECT_EQ(strip->geometry().bottom(), m_window->height() - 1);
        EXPECT_EQ(overlay->geometry(), QRect(m_window->width() - 420, 0, 420, m_window->height() - 40));
        EXPECT_FALSE(overlay->geometry().intersects(strip->geometry()));
        // The shade still dims the whole window.
        EXPECT_EQ(m_page->shadeForTesting()->geometry(), m_window->rect());
    }
    // With the alarm centre in a tab the strip is hidden: the full height.
    strip->hide();
    settle();
    // The window keeps its last size of 1000 by 600, so the hiding alone must make the panel grow
    // from 560 to 600.
    EXPECT_EQ(overlay->geometry(), QRect(m_window->width() - 420, 0, 420, m_window->height()));
}

TEST_F(DeviceManagementTest, ASecondWidgetReplacesTheContentOfTheSamePanel)
{
    auto first = panelWidget(420);
    showThroughFrame(first.get(), QStringLiteral("Add"));
    clientframework::COverlayFrame* overlay = m_page->overlayForTesting();
    ASSERT_NE(overlay, nullptr);

    // The second widget comes without waiting for the first one's slide, so the replacement
    // happens with an animation possibly still running. The panel must then end at x = 1200 - 560
    // = 640.
    auto second = panelWidget(560);
    showThroughFrame(second.get(), QStringLiteral("Modify"));
    EXPECT_EQ(m_page->overlayForTesting(), overlay);
    EXPECT_EQ(m_page->overlayContentForTesting(), second.get());
    EXPECT_EQ(overlay->content(), second.get());
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(first->parent(), nullptr) << "the replaced widget goes back to its owner";
    EXPECT_TRUE(panelAtRightEdge(560)) << "the width follows the new widget, the slide under way ends at the edge";

    // Hidden and shown again, the same pair serves.
    m_page->hideShade();
    showThroughFrame(first.get(), QString());
    EXPECT_EQ(m_page->overlayForTesting(), overlay);
    EXPECT_TRUE(overlay->isShown());
    EXPECT_TRUE(panelAtRightEdge(420));
}

// The pyrometer's storage panel holds nothing typed: Esc and a click beside
// it close it. A panel with a form (here any other widget) stays for both.
TEST_F(DeviceManagementTest, TheStoragePanelClosesWithEscAndAClickBesideIt)
{
    // In each case `closes` equals `storage`: the kind of content decides, not whether Esc or a
    // click was used.
    struct Case {
        const char* name;
        bool storage;
        bool escape; // else a click on the shade
        bool closes;
    };
    const Case cases[] = {
        { "storage, Esc", true, true, true },
        { "storage, a click beside it", true, false, true },
        { "a form, Esc", false, true, false },
        { "a form, a click beside it", false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> content;
        if (c.storage)
            content = std::make_unique<clientframework::PyrometerStorageWgt>(QStringLiteral("D4"));
        else
            content = panelWidget(420);
        showThroughFrame(content.get(), QStringLiteral("FixesOfDevicesMsg"));
        clientframework::COverlayFrame* overlay = m_page->overlayForTesting();
        ASSERT_TRUE(overlay->isShown());
        // The key goes to the content itself, and the click to the shade near its left edge, far
        // from the panel on the right.
        if (c.escape)
            QTest::keyClick(content.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(m_page->shadeForTesting(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 200));
        settle();
        EXPECT_EQ(!overlay->isShown(), c.closes);
        // The form cases leave the panel open, so it is hidden here before `content` is destroyed
        // at the end of the round and the next case starts from a closed one.
        m_page->hideShade();
        settle();
    }
}

TEST_F(DeviceManagementTest, TheModuleMakesThePageOnceWhenItsDeviceEntryIsFirstOpened)
{
    // The fixture's window and page are not needed here, and m_page must not be used after this.
    m_window.reset();
    CmaintainAndManagement module(nullptr);
    module.jumpToPage(CmaintainAndManagement::kDeviceEntry, std::string());
    EXPECT_EQ(module.deviceManagementPage(), nullptr) << "the module selects the entry before anyone opens it";

    // No further jump is made: showing the module with the device entry already selected is what
    // makes the page.
    module.resize(1200, 700);
    module.show();
    settle();
    DeviceManagement* page = module.deviceManagementPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(module.sideMenu()->currentWidget(), page);
    EXPECT_EQ(module.sideMenu()->widgetAt(CmaintainAndManagement::kDeviceEntry, 0), page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("m_splitter")), nullptr);

    // Leaving the entry and coming back must give the same pointer, not a second page.
    module.jumpToPage(CmaintainAndManagement::kAccountEntry, std::string());
    module.jumpToPage(CmaintainAndManagement::kDeviceEntry, std::string());
    EXPECT_EQ(module.deviceManagementPage(), page);
    EXPECT_EQ(module.sideMenu()->currentWidget(), page);
}

TEST_F(DeviceManagementTest, OpeningTheDeviceEntryOfAShownModuleMakesThePage)
{
    m_window.reset();
    CmaintainAndManagement module(nullptr);
    // With another entry selected, showing the module makes no device page. The later jump has to
    // do it, the opposite order to the test above.
    module.jumpToPage(CmaintainAndManagement::kAccountEntry, std::string());
    module.show();
    settle();
    EXPECT_EQ(module.deviceManagementPage(), nullptr);
    module.jumpToPage(CmaintainAndManagement::kDeviceEntry, std::string());
    ASSERT_NE(module.deviceManagementPage(), nullptr);
    EXPECT_EQ(module.sideMenu()->currentWidget(), module.deviceManagementPage());
}

} // namespace
