/*
 * Checks how the main window manager turns calls into custom events and which frame receives them.
 * Each test has its own registry and manager; the manager looks up the frame hosting a module in
 * the registry and falls back to the first registered frame, and the recording frames keep what
 * arrives. The window manager's critical messages are captured through Qt's message handler.
 * Further tests cover page switching, window visibility, the event class itself and the control
 * panel's groups and observers.
 */
#include <QtCore/QCoreApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "platform/Glimmet/BaseCentralWidget.h"
#include "src/Calvia/FW/controlpanel/GuideManager.h"
#include "src/Calvia/FW/resources/maintainAndManagement.h"
#include "src/Calvia/FW/shell/ClientRestoreManager.h"
#include "src/Calvia/FW/shell/ComponentManager.h"
#include "src/Calvia/FW/shell/ControlPanelManager.h"
#include "src/Calvia/FW/shell/CustomEvent.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"
#include "src/Calvia/FW/shell/ShellResources.h"
#include "src/Calvia/FW/shell/ViewElementManager.h"
#include "src/Calvia/FW/shell/ViewStoregeManager.h"
#include "tests/src/Calvia/FW/shell/RestoreTestSupport.h"

namespace clientframework {

// Stands in for the main window: the manager finds it by its class name.
class CMainWindow final : public QWidget {
    Q_OBJECT

public:
    // Callable by name through Qt's meta-object system, so the manager needs no knowledge of this
    // class's declaration.
    Q_INVOKABLE void setAlarmDockVisible(bool visible) { dock << visible; }
    // The arguments in call order, which shows both how often and with what the dock was told.
    QList<bool> dock;
};

} // namespace clientframework

using namespace clientframework;

namespace {

// A copy of the event's content, because the event itself is gone once its delivery ends.
struct Received {
    int type = 0;
    QMap<int, QVariant> values;
};

// A drag frame that records the custom events it is sent.
class RecordingFrame final : public QObject {
public:
    // Recognises the event by its class, not its number, so an unexpected type is recorded too and
    // the test can see it. Other events take the normal QObject path.
    bool event(QEvent* e) override
    {
        if (auto* custom = dynamic_cast<CCustomEvent*>(e)) {
            Received r;
            r.type = custom->type();
            // Only keys that are present get copied. An empty map therefore means that the event
            // carried none of these five.
            for (int key : {2356, 2357, 2358, 2359, 2360}) {
                if (custom->HasPairData(key))
                    r.values.insert(key, custom->GetPairData(key));
            }
            received << r;
            return true;
        }
        return QObject::event(e);
    }
    QList<Received> received;
};

QStringList g_messages;

// qInstallMessageHandler takes a plain function pointer, so the text has to go into a global list.
// Messages below critical are dropped while this is installed.
void recordMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg)
        g_messages << text;
}

class MainWindowManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        initShellResources();
        CComponentManager::Instance()->init();
        CViewStoregeManager::Instance()->init();
    }
    static void TearDownTestSuite() { CViewStoregeManager::Instance()->unInit(); }

    void SetUp() override
    {
        g_messages.clear();
        m_previous = qInstallMessageHandler(recordMessage);
    }
    // The frames are destroyed before the registry, as members die in reverse order of
    // declaration, so they are unregistered first. Some tests register neither, so unregistering
    // an unknown frame has to be harmless.
    void TearDown() override
    {
        qInstallMessageHandler(m_previous);
        for (QObject* frame : {static_cast<QObject*>(&first), static_cast<QObject*>(&second)})
            registry.unregisterFrame(frame);
    }

    // Declared before the manager, which is given its address. The path names no existing file, so
    // nothing is loaded from it.
    CClientRestoreManager registry{QStringLiteral("/nonexistent/ClientRestore.xml")};
    CMainWindowManager manager{&registry};
    RecordingFrame first;
    RecordingFrame second;
    QWidget window;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

TEST_F(MainWindowManagerTest, OpenFrameReachesTheHostingFrame)
{
    manager.openFrame(QStringLiteral("History"), QString());
    EXPECT_TRUE(g_messages.isEmpty()) << "no frame registered: no effect and no line";

    registry.registerFrame(&first, &window, 0);
    registry.registerFrame(&second, &window, 0);
    // Makes the second frame host Alarm with "p". The lookup must then prefer it over the first
    // frame, although both share a window.
    registry.addEntry(&second, 0, QStringLiteral("Alarm"), QStringLiteral("p"));
    manager.openFrame(QStringLiteral("History"), QString());
    manager.openFrame(QStringLiteral("Alarm"), QStringLiteral("p"));

    ASSERT_EQ(first.received.size(), 1) << "a module not open goes to the first frame";
    EXPECT_EQ(first.received[0].type, 1102);
    EXPECT_EQ(first.received[0].values.value(2356).toString(), QStringLiteral("History"));
    EXPECT_EQ(first.received[0].values.value(2357).toString(), QString());
    ASSERT_EQ(second.received.size(), 1);
    EXPECT_EQ(second.received[0].values.value(2356).toString(), QStringLiteral("Alarm"));
    EXPECT_EQ(second.received[0].values.value(2357).toString(), QStringLiteral("p"));

    // An unknown module is refused before anything is sent: one critical line appears and neither
    // frame's count changes.
    manager.openFrame(QStringLiteral("Nope"), QString());
    EXPECT_EQ(g_messages, (QStringList{"Failed to Open [Nope] Frame."}));
    EXPECT_EQ(first.received.size(), 1);
    EXPECT_EQ(second.received.size(), 1);
}

TEST_F(MainWindowManagerTest, OverlayGoesToTheHostOrTheFirstFrame)
{
    QWidget content;
    // No frame is registered yet, so this call must have no effect. The exact counts further down
    // also show that it is not delivered late.
    manager.showOverlayFrame(QStringLiteral("Editor"), &content, QStringLiteral("History"), 300, QString());
    registry.registerFrame(&first, &window, 0);
    registry.registerFrame(&second, &window, 0);
    registry.addEntry(&second, 0, QStringLiteral("MaintanceAndManagement"), QString());

    manager.showOverlayFrame(QStringLiteral("Editor"), &content, QStringLiteral("MaintanceAndManagement"), 360,
                             QStringLiteral("page"));
    ASSERT_EQ(second.received.size(), 1);
    const Received& shown = second.received[0];
    EXPECT_EQ(shown.type, 1109);
    EXPECT_EQ(shown.values.value(2356).toString(), QStringLiteral("Editor"));
    // The widget travels as an integer holding its address. The event does not keep it alive, so
    // the content must exist for as long as the receiver uses it.
    EXPECT_EQ(shown.values.value(2357).toLongLong(), static_cast<qlonglong>(reinterpret_cast<quintptr>(&content)));
    EXPECT_EQ(shown.values.value(2358).toString(), QStringLiteral("MaintanceAndManagement"));
    EXPECT_EQ(shown.values.value(2359).toInt(), 360);
    EXPECT_EQ(shown.values.value(2360).toString(), QStringLiteral("page"));

    manager.hideOverlayFrame(QStringLiteral("MaintanceAndManagement"), QStringLiteral("page"));
    ASSERT_EQ(second.received.size(), 2);
    EXPECT_EQ(second.received[1].type, 1110);
    // Hiding sends none of the recorded keys, so the host and page names serve to choose the frame
    // and are not passed on.
    EXPECT_TRUE(second.received[1].values.isEmpty());

    // No frame has an entry for History, so both the show and the matching hide must pick the same
    // fallback frame.
    manager.showOverlayFrame(QStringLiteral("Editor"), &content, QStringLiteral("History"), 300, QStringLiteral("x"));
    manager.hideOverlayFrame(QStringLiteral("History"), QStringLiteral("x"));
    ASSERT_EQ(first.received.size(), 2) << "a host that is not open falls back to the first frame";
    EXPECT_EQ(first.received[0].type, 1109);
    EXPECT_EQ(first.received[1].type, 1110);
}

TEST_F(MainWindowManagerTest, SwitchMaintainPageSelectsTheModulesEntry)
{
    manager.switchMaintainPage(QStringLiteral("MaintanceAndManagement"), QString(), 2, std::string());
    auto* module = dynamic_cast<CmaintainAndManagement*>(
        CViewStoregeManager::Instance()->getAppWidget(QStringLiteral("MaintanceAndManagement"), false));
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->sideMenu()->currentWidget(), module->sideMenu()->widgetAt(2));
    // Uses another index on purpose: if the call wrongly reached this module, entry 3 would become
    // current instead of 2.
    manager.switchMaintainPage(QStringLiteral("History"), QString(), 3, std::string());
    EXPECT_EQ(module->sideMenu()->currentWidget(), module->sideMenu()->widgetAt(2));
}

TEST_F(MainWindowManagerTest, WindowsVisibleReachesTheWindowsAndTheAlarmDock)
{
    CMainWindow mainWindow;
    QWidget other;
    manager.setMainWindow(&mainWindow);
    registry.registerFrame(&first, &mainWindow, 0);
    registry.registerFrame(&second, &other, 0);
    CGuideManager::Instance()->init(&mainWindow);
    // Shows the windows known to the registry and also tells the main window's alarm dock, once
    // per call. Hence the two entries, true then false, checked below.
    manager.setWindowsVisible(true);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_TRUE(other.isVisible());
    // The guides follow, but none is open yet, so none shows.
    for (int id : CGuideManager::Instance()->guideIds())
        EXPECT_FALSE(CGuideManager::Instance()->guide(id)->isVisible()) << id;
    manager.setWindowsVisible(false);
    EXPECT_FALSE(mainWindow.isVisible());
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(mainWindow.dock, (QList<bool>{true, false}));

    // Any other main window is left to the windows' list.
    QWidget plain;
    // A plain QWidget does not have the class name the manager looks for, so no dock call is made
    // and the earlier list stays at two.
    manager.setMainWindow(&plain);
    manager.setWindowsVisible(true);
    EXPECT_EQ(mainWindow.dock.size(), 2);
}

TEST(CustomEvent, KeepsItsPairsAndTheMetaTypeDefault)
{
    CCustomEvent event(1102);
    event.InsertPairData(2356, QStringLiteral("Alarm"));
    const CCustomEvent copy(event);
    EXPECT_EQ(copy.type(), static_cast<QEvent::Type>(1102));
    EXPECT_EQ(copy.GetPairData(2356).toString(), QStringLiteral("Alarm"));
    // Reading a key that was never inserted gives an invalid QVariant, not an error.
    EXPECT_FALSE(copy.GetPairData(2357).isValid());
    // The lookup is by exact text, so the registered name must include the ampersand.
    const int id = QMetaType::type("CCustomEvent&");
    ASSERT_NE(id, QMetaType::UnknownType);
    void* made = QMetaType::create(id);
    ASSERT_NE(made, nullptr);
    // An event made without a source to copy is default constructed and has type 1000, the value
    // of QEvent::User.
    EXPECT_EQ(static_cast<CCustomEvent*>(made)->type(), static_cast<QEvent::Type>(1000));
    // Memory from QMetaType::create has to be released with the same type id.
    QMetaType::destroy(id, made);
}

namespace {

class CountingObserver final : public IControlPanelManagerObserver {
public:
    void updateControlPanel(const Param& param) override
    {
        ++calls;
        last = param.code;
    }
    int calls = 0;
    // Starts at -1 so that a received code of 0 differs from never having been called.
    int last = -1;
};

} // namespace

TEST_F(MainWindowManagerTest, ControlPanelGroupsAndObservers)
{
    CControlPanelManager panel(nullptr);
    // Starts with five entries to show that the result replaces them; appending would give eight
    // instead of three.
    QVector<ControlPanelEntry> items(5);
    ASSERT_TRUE(panel.getGroupItems(0, items));
    ASSERT_EQ(items.size(), 3);
    const QStringList keys = {"MainView", "Alarm", "History"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i].frameId, keys[i]);
        EXPECT_TRUE(items[i].pluginId.isEmpty());
        EXPECT_FALSE(items[i].picture.isNull());
    }
    QVector<ControlPanelEntry> maintenance;
    ASSERT_TRUE(panel.getGroupItems(1, maintenance));
    ASSERT_EQ(maintenance.size(), 1);
    EXPECT_EQ(maintenance[0].frameId, QStringLiteral("MaintanceAndManagement"));
    // An unknown group returns false and leaves the caller's two entries untouched.
    for (int group : {2, -1}) {
        QVector<ControlPanelEntry> kept(2);
        EXPECT_FALSE(panel.getGroupItems(group, kept)) << group;
        EXPECT_EQ(kept.size(), 2);
    }
    EXPECT_FALSE(panel.getOperationTitle().isEmpty());
    EXPECT_FALSE(panel.getMaintenanceTitle().isEmpty());

    CountingObserver a;
    CountingObserver b;
    EXPECT_TRUE(panel.registerObserver(&a));
    // A second registration is refused, which is why one change later produces one call and not
    // two.
    EXPECT_FALSE(panel.registerObserver(&a));
    EXPECT_TRUE(panel.registerObserver(&b));
    // Sender and receiver share a thread, so the call runs directly and the counters can be read
    // at once.
    QMetaObject::invokeMethod(&panel, "OnControlPanelManagerChanged");
    EXPECT_EQ(a.calls, 1) << "one registration, one call";
    EXPECT_EQ(a.last, 0);
    EXPECT_TRUE(panel.unregisterObserver(&a));
    EXPECT_FALSE(panel.unregisterObserver(&a));
    QMetaObject::invokeMethod(&panel, "OnControlPanelManagerChanged");
    EXPECT_EQ(a.calls, 1);
    // One call from each of the first two changes; removing the other observer between them must
    // not disturb this one.
    EXPECT_EQ(b.calls, 2);
    EXPECT_TRUE(panel.unregisterObserver(&b));
    QMetaObject::invokeMethod(&panel, "OnControlPanelManagerChanged");
    EXPECT_EQ(b.calls, 2) << "reaches nobody";
}

#include "MainWindowManagerGuiTest.moc"
