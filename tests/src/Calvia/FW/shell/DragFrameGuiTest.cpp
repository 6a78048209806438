/*
 * Drives a main drag frame with synchronously sent custom events and direct slot calls, then
 * checks its tabs, the shown page, the restore registry, the overlay and its signals. Each test
 * gets its own window, frame, home label and registry file, while the fake modules are made once
 * and stay in the process-wide store. Module flags therefore outlive a test and have to be put
 * back by the test or by the fixture. Teardown takes the pages out of the frame, then destroys the
 * window, then the registry.
 */
#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtGui/QCloseEvent>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "src/Calvia/FW/shell/ClientRestoreManager.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "src/Calvia/FW/shell/ClientWriterProperty.h"
#include "src/Calvia/FW/shell/CustomEvent.h"
#include "src/Calvia/FW/shell/MainDragFrame.h"
#include "src/Calvia/FW/shell/MainWindowTitle.h"
#include "src/Calvia/FW/shell/OverlayFrame.h"
#include "src/Calvia/FW/shell/PanelTabScene.h"
#include "src/Calvia/FW/shell/ShellResources.h"
#include "src/Calvia/FW/shell/ViewStoregeManager.h"
#include "tests/src/Calvia/FW/shell/RestoreTestSupport.h"
#include "tests/src/Calvia/FW/shell/ShellModuleTestSupport.h"

using namespace clientframework;
using shelltest::FakeModule;

namespace {

// The modules every test can open; they live in the process-wide store.
FakeModule* g_alpha = nullptr;
FakeModule* g_beta = nullptr;
FakeModule* g_busy = nullptr;
FakeModule* g_alarm = nullptr;
FakeModule* g_noPage = nullptr;

class DragFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        initShellResources();
        auto add = [](const char* name) {
            auto* module = new FakeModule(QLatin1String(name));
            CViewStoregeManager::Instance()->addResidentWidget(module);
            return module;
        };
        g_alpha = add("Alpha");
        g_beta = add("Beta");
        g_busy = add("Busy");
        g_alarm = add("Alarm");
        g_noPage = add("NoPage");
        g_noPage->hasPage = false;
    }

    void SetUp() override
    {
        // A fatal failure here skips the test body but not TearDown, which therefore has to cope
        // with an unset window and registry.
        ASSERT_TRUE(m_dir.isValid());
        m_registry = std::make_unique<CClientRestoreManager>(m_dir.filePath(QStringLiteral("ClientRestore.xml")));
        m_window = std::make_unique<QWidget>();
        // The window owns the frame as its parent, and the frame gets the registry as a plain
        // pointer, so the registry has to outlive the window.
        m_frame = new CMainDragFrame(m_window.get(), Qt::WindowFlags(), m_registry.get());
        m_frame->resize(1280, 800);
        m_home = new QLabel(QStringLiteral("home"), m_window.get());
        m_frame->setPanelWidget(m_home);
        // ABusyModuleIsAskedFirst leaves this flag set, and the module is shared, so a later close
        // would otherwise run into the question dialog.
        g_busy->busy = false;
    }

    void TearDown() override
    {
        // The frame's pages go back to their modules before the frame goes.
        for (FakeModule* module : {g_alpha, g_beta, g_busy, g_alarm}) {
            // A page still inside the window would be deleted with it, although its module lives
            // on. g_noPage is not in the list because it offers no page.
            if (module->page())
                module->page()->setParent(nullptr);
        }
        m_window.reset();
        m_registry.reset();
    }

    // Gives the tabs from front to back, each as its data list joined with a slash: name "Beta"
    // with parameter "p" reads "Beta/p", and an empty parameter leaves "Alpha/".
    QStringList tabNames() const
    {
        QStringList names;
        for (int i = 0; i < m_frame->tabScene()->count(); ++i)
            names << m_frame->tabScene()->tabData(i).toStringList().join(QLatin1Char('/'));
        return names;
    }

    // Reads the entries of the first writer only. A null writer gives an empty list as well, so an
    // empty result does not tell whether a writer exists.
    QStringList registryEntries() const
    {
        QStringList out;
        const CClientWriterProperty* writer = m_registry->writerAt(0);
        if (writer) {
            for (const auto& entry : writer->m_listEntries)
                out << entry.first + QLatin1Char('/') + entry.second;
        }
        return out;
    }

    // Looks at index 0 and not at the stack's current widget, so it relies on the frame keeping
    // the shown page first. An empty stack gives null.
    QWidget* shownPage() const { return m_frame->pageStack()->widget(0); }

    // sendEvent returns only after the frame has handled the event, so the event can live on the
    // stack and callers can check the result at once.
    void sendOpen(const QString& name, const QString& parameter)
    {
        CCustomEvent event(CCustomEvent::kTypeOpenFrame);
        event.InsertPairData(CCustomEvent::kKeyName, name);
        event.InsertPairData(CCustomEvent::kKeyParameter, parameter);
        QCoreApplication::sendEvent(m_frame, &event);
    }

    void sendOverlay(QWidget* content, int width)
    {
        CCustomEvent event(CCustomEvent::kTypeShowOverlay);
        event.InsertPairData(CCustomEvent::kKeyName, QStringLiteral("Editor"));
        // The pointer travels as an integer, and a null content becomes 0. The caller has to keep
        // the widget alive while the overlay may use it.
        event.InsertPairData(CCustomEvent::kKeyContent, static_cast<qlonglong>(reinterpret_cast<quintptr>(content)));
        event.InsertPairData(CCustomEvent::kKeyWidth, width);
        QCoreApplication::sendEvent(m_frame, &event);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CClientRestoreManager> m_registry;
    std::unique_ptr<QWidget> m_window;
    // This and m_home are plain pointers to widgets that die with the window, so neither may be
    // used after TearDown.
    CMainDragFrame* m_frame = nullptr;
    QLabel* m_home = nullptr;
};

TEST_F(DragFrameTest, NewTabsGoToTheFrontAndReopeningSelects)
{
    sendOpen(QStringLiteral("Alpha"), QString());
    sendOpen(QStringLiteral("Beta"), QStringLiteral("p"));
    EXPECT_EQ(tabNames(), (QStringList{"Beta/p", "Alpha/"}));
    EXPECT_EQ(m_frame->tabScene()->currentIndex(), 0);
    EXPECT_EQ(shownPage(), g_beta->page());
    const QStringList before = registryEntries();

    // Alpha with an empty parameter is already open at index 1, so this only selects it. The tab
    // order stays, and the registry may neither gain nor reorder an entry.
    sendOpen(QStringLiteral("Alpha"), QString());
    EXPECT_EQ(tabNames(), (QStringList{"Beta/p", "Alpha/"}));
    EXPECT_EQ(m_frame->tabScene()->currentIndex(), 1);
    EXPECT_EQ(shownPage(), g_alpha->page());
    EXPECT_EQ(registryEntries(), before);
    EXPECT_EQ(m_frame->currentName(), QStringLiteral("Alpha"));
    EXPECT_EQ(m_frame->panelButton()->styleSheet(), m_frame->tabShownButtonStyle());
}

TEST_F(DragFrameTest, AModuleWithoutPageOrRefusingGetsNoTab)
{
    sendOpen(QStringLiteral("NoPage"), QString());
    sendOpen(QStringLiteral("NoSuchModule"), QString());
    // The refusal is withdrawn right after the request and before the checks, because later tests
    // open the same module.
    g_beta->mayOpen = false;
    sendOpen(QStringLiteral("Beta"), QString());
    g_beta->mayOpen = true;
    EXPECT_EQ(m_frame->tabScene()->count(), 0);
    EXPECT_EQ(shownPage(), m_home);
}

TEST_F(DragFrameTest, TheLastCloseShowsTheHomePanel)
{
    sendOpen(QStringLiteral("Alpha"), QString());
    ASSERT_EQ(m_frame->panelButton()->styleSheet(), m_frame->tabShownButtonStyle());
    m_frame->OnTabClosed(0);
    EXPECT_EQ(m_frame->tabScene()->count(), 0);
    EXPECT_EQ(m_frame->tabScene()->currentIndex(), -1);
    EXPECT_EQ(shownPage(), m_home);
    // The window is never shown, so isVisible() would be false in any case; isVisibleTo() asks
    // whether the label would appear if the window did.
    EXPECT_TRUE(m_home->isVisibleTo(m_window.get()));
    EXPECT_EQ(m_frame->panelButton()->styleSheet(), m_frame->homeShownButtonStyle());
    EXPECT_EQ(g_alpha->tabRemoved, 1);
    EXPECT_TRUE(registryEntries().isEmpty());
    // The module's page is hidden, never deleted.
    ASSERT_NE(g_alpha->page(), nullptr);
    EXPECT_FALSE(g_alpha->page()->isVisibleTo(m_window.get()));
}

TEST_F(DragFrameTest, ABusyModuleIsAskedFirst)
{
    struct Row {
        const char* name;
        int answer;
        bool closed;
        int stops;
    };
    // The declined row leaves its tab open, so sendOpen in the confirmed row finds that tab and
    // adds none: the count stays 1 and then drops to 0.
    for (const Row& row : {Row{"declined", 0, false, 0}, Row{"confirmed", 1, true, 1}}) {
        SCOPED_TRACE(row.name);
        sendOpen(QStringLiteral("Busy"), QString());
        g_busy->busy = true;
        g_busy->stops = 0;
        Glimmet::ResetDialogAnswersForTesting();
        // The answer has to be queued before the close, since the question is asked and answered
        // inside OnTabClosed.
        Glimmet::PushDialogResultForTesting(row.answer == 1 ? QDialog::Accepted : QDialog::Rejected);
        m_frame->OnTabClosed(0);
        EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 1);
        EXPECT_EQ(Glimmet::AnsweredDialogTextsForTesting(), QStringList{"RecordingStopItNow"});
        EXPECT_EQ(m_frame->tabScene()->count(), row.closed ? 0 : 1);
        EXPECT_EQ(g_busy->stops, row.stops);
    }
}

TEST_F(DragFrameTest, TheFramesCloseStopsAtADeclinedTab)
{
    sendOpen(QStringLiteral("Busy"), QString());
    // Alpha opens in front of Busy, so the tabs are "Alpha/", "Busy/". The refused close has
    // already removed Alpha and does not bring it back; only Busy remains.
    sendOpen(QStringLiteral("Alpha"), QString());
    g_busy->busy = true;
    Glimmet::ResetDialogAnswersForTesting();
    Glimmet::PushDialogResultForTesting(QDialog::Rejected);
    // A close event starts out accepted, so finding it not accepted shows that the frame turned it
    // down.
    QCloseEvent close;
    QCoreApplication::sendEvent(m_frame, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_EQ(tabNames(), (QStringList{"Busy/"}));

    g_busy->busy = false;
    QCloseEvent again;
    QCoreApplication::sendEvent(m_frame, &again);
    EXPECT_TRUE(again.isAccepted());
    EXPECT_EQ(m_frame->tabScene()->count(), 0);
}

TEST_F(DragFrameTest, TheAlarmTabIsReported)
{
    QSignalSpy opened(m_frame, &CBaseDragFrame::signalAlarmCenterOpened);
    QSignalSpy removed(m_frame, &CMainDragFrame::signalAlarmCenterRemoved);
    sendOpen(QStringLiteral("Alarm"), QString());
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(removed.count(), 0);
    m_frame->OnTabClosed(0);
    EXPECT_EQ(removed.count(), 1);
}

TEST_F(DragFrameTest, TheActiveStatusRequestAlertsTheTitlesWindow)
{
    std::vector<QWidget*> alerted;
    // The hook is static and its lambda refers to the local vector, so it has to be cleared before
    // this test returns.
    CWindowTitle::setAlertForTesting([&](QWidget* window) { alerted.push_back(window); });
    emit m_frame->SignalShowActiveStatus();
    CWindowTitle::setAlertForTesting({});
    EXPECT_EQ(alerted, std::vector<QWidget*>{m_window.get()});
}

TEST_F(DragFrameTest, TheOverlayFollowsTheModuleName)
{
    // Being local, it is destroyed before TearDown and leaves any parent it was given, so the
    // frame cannot delete it a second time.
    QWidget content;
    sendOpen(QStringLiteral("Alpha"), QStringLiteral("1"));
    sendOpen(QStringLiteral("Alpha"), QStringLiteral("2"));
    sendOpen(QStringLiteral("Beta"), QString());
    // Each new tab goes to the front, which gives Beta at 0, Alpha/2 at 1 and Alpha/1 at 2.
    m_frame->selectTab(1); // Alpha/2
    sendOverlay(&content, 400);
    ASSERT_NE(m_frame->overlay(), nullptr);
    ASSERT_TRUE(m_frame->overlay()->isShown());
    EXPECT_EQ(m_frame->overlay()->width(), 400);

    m_frame->selectTab(2); // Alpha/1: same name, another parameter
    EXPECT_EQ(m_frame->currentParameter(), QStringLiteral("1"));
    EXPECT_TRUE(m_frame->overlay()->isShown());

    m_frame->selectTab(0); // Beta
    EXPECT_EQ(m_frame->currentName(), QStringLiteral("Beta"));
    EXPECT_FALSE(m_frame->overlay()->isShown());
}

TEST_F(DragFrameTest, AnOverlayRequestWithoutContentOnlyPreparesIt)
{
    // The null content arrives as 0: the shade and the overlay are created, yet nothing is shown.
    // The hide request that follows meets an overlay that is already hidden and must leave it so.
    sendOverlay(nullptr, 400);
    ASSERT_NE(m_frame->shade(), nullptr);
    ASSERT_NE(m_frame->overlay(), nullptr);
    EXPECT_FALSE(m_frame->overlay()->isShown());
    CCustomEvent hide(CCustomEvent::kTypeHideOverlay);
    QCoreApplication::sendEvent(m_frame, &hide);
    EXPECT_FALSE(m_frame->overlay()->isShown());
}

TEST_F(DragFrameTest, TheHomePanelButtonShowsTheHomePanel)
{
    sendOpen(QStringLiteral("Alpha"), QString());
    // Showing the home panel deselects the tab but does not close it, hence index -1 with a count
    // still of 1.
    m_frame->panelButton()->click();
    EXPECT_EQ(shownPage(), m_home);
    EXPECT_EQ(m_frame->tabScene()->currentIndex(), -1);
    EXPECT_EQ(m_frame->panelButton()->styleSheet(), m_frame->homeShownButtonStyle());
    EXPECT_EQ(m_frame->tabScene()->count(), 1);
}

} // namespace
