/*
 * Tests how the shell turns a name into a page: the component table holds the rows, the view store
 * answers a name with a resident module or a wrapper, and a wrapper makes its page when first
 * asked for it. Further tests cover jumps in a module's side menu and the list of stored modules
 * by type. The fixture tests share one process-wide component table, but each has its own store.
 * The last test uses the process-wide store, so it must fill that store before the element list
 * reads it and empty it at the end.
 */
#include <QtWidgets/QTabWidget>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include "platform/Glimmet/BaseCentralWidget.h"
#include "src/Calvia/FW/alarms/AlarmMainWidget.h"
#include "src/Calvia/FW/resources/maintainAndManagement.h"
#include "src/Calvia/FW/shell/ComponentAppWidget.h"
#include "src/Calvia/FW/shell/ComponentManager.h"
#include "src/Calvia/FW/shell/ShellResources.h"
#include "src/Calvia/FW/shell/ViewElementManager.h"
#include "src/Calvia/FW/shell/ViewStoregeManager.h"
#include "tests/src/Calvia/FW/shell/RestoreTestSupport.h"

using namespace clientframework;

namespace {

// A module widget that answers with fixed texts and counts the calls.
class FakeModule final : public orvo7731::IAbstractWidget {
public:
    explicit FakeModule(QString name) : m_name(std::move(name)) {}
    QString getName() override { return m_name; }
    QString getDisplayName() override { return m_name + QStringLiteral(" shown"); }
    QString getDescription() override { return QStringLiteral("about ") + m_name; }
    QPixmap getPanelIcon() override { return QPixmap(); }
    QString getTabTitle() override { return m_name; }
    QPixmap getTabIcon() override { return QPixmap(); }
    QPixmap getTabSelectedIcon() override { return QPixmap(); }
    QString getMenuText() override { return m_name; }
    QPixmap getMenuIcon() override { return QPixmap(); }
    QWidget* getWidget(QWidget*) override { return nullptr; }
    void onGuiInitialized() override { ++initialized; }
    bool isShowInTab() override { return true; }
    void onTabRemoved() override {}
    void onPermissionChanged() override {}
    bool isWorking() override { return false; }
    void stopWorking() override {}
    QString getWorkingTip() override { return QString(); }
    void onCloseImmediately() override { ++closed; }

    // Public so that a test can read the counters directly; one notification through the store
    // must leave exactly 1.
    int initialized = 0;
    int closed = 0;

private:
    QString m_name;
};

class ViewStore : public ::testing::Test {
protected:
    // Runs once before the first test of this fixture. The resources come before init, since the
    // rows that init fills carry pictures.
    static void SetUpTestSuite()
    {
        initShellResources();
        CComponentManager::Instance()->init();
    }
    // Runs even when a fatal assertion has ended the test body early. After a test that already
    // called unInit it is a second call, so unInit has to bear repetition.
    void TearDown() override { store.unInit(); }

    CViewStoregeManager store;
};

} // namespace

TEST(ComponentTable, HoldsTheThreeMainComponentsAfterInit)
{
    initShellResources();
    CComponentManager table;
    // Two blank rows go in, so an empty result also shows that getAppItems clears what the
    // caller's vector held.
    std::vector<AppItem> items(2);
    table.getAppItems(items);
    EXPECT_TRUE(items.empty()) << "before init";

    table.init();
    table.getAppItems(items);
    // Fatal, because the lines below index the rows directly.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].key, "MainView");
    EXPECT_EQ(items[1].key, "Alarm");
    EXPECT_EQ(items[2].key, "History");
    for (const AppItem& item : items) {
        EXPECT_FALSE(item.panelIcon.isNull()) << item.key;
        EXPECT_FALSE(item.tabIcon.isNull()) << item.key;
        EXPECT_FALSE(item.tabSelectedIcon.isNull()) << item.key;
        EXPECT_FALSE(item.menuIcon.isNull()) << item.key;
        EXPECT_EQ(item.title, item.name);
        EXPECT_EQ(item.tip, item.description);
    }
    EXPECT_EQ(items[0].panelIcon.size(), QSize(64, 64));
    EXPECT_EQ(items[0].menuIcon.size(), QSize(16, 16));
    EXPECT_EQ(items[1].tabSelectedIcon.size(), QSize(32, 32));
    // History's one file serves all four pictures.
    const QImage history = items[2].panelIcon.toImage();
    // QPixmap has no equality operator, so the pictures are compared as images.
    EXPECT_EQ(items[2].tabIcon.toImage(), history);
    EXPECT_EQ(items[2].tabSelectedIcon.toImage(), history);
    EXPECT_EQ(items[2].menuIcon.toImage(), history);

    struct Lookup {
        const char* key;
        bool found;
    };
    // The match is exact: a different case or a trailing space finds nothing.
    for (const Lookup& lookup : {Lookup{"alarm", false}, Lookup{"Alarm ", false}, Lookup{"Alarm", true},
                                 Lookup{"", false}}) {
        AppItem item;
        // A marker that must survive a failed lookup, which shows that the output row is written
        // only on success.
        item.key = "untouched";
        EXPECT_EQ(table.findAppItem(item, lookup.key), lookup.found) << lookup.key;
        EXPECT_EQ(item.key, lookup.found ? std::string("Alarm") : std::string("untouched")) << lookup.key;
    }
}

TEST(ComponentAppWidget, AnswersFromItsRowAndMakesItsPageOnce)
{
    initShellResources();
    CComponentManager table;
    table.init();
    AppItem item;
    ASSERT_TRUE(table.findAppItem(item, "History"));
    CComponentAppWidget wrapper(item, false);
    EXPECT_EQ(wrapper.getName(), QStringLiteral("History"));
    EXPECT_EQ(wrapper.getTabTitle(), wrapper.getDisplayName());
    EXPECT_EQ(wrapper.getMenuText(), wrapper.getDisplayName());
    EXPECT_FALSE(wrapper.isWorking());
    EXPECT_TRUE(wrapper.getWorkingTip().isEmpty());
    EXPECT_TRUE(wrapper.isShowInTab());

    // Both parents are declared after the wrapper and so are destroyed before it; the page goes
    // with its parent, first.
    QWidget first;
    QWidget second;
    QWidget* page = wrapper.getWidget(&first);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), QStringLiteral("TempSearchWidget"));
    // A later parent is ignored: the same page comes back and stays a child of first.
    EXPECT_EQ(wrapper.getWidget(&second), page);
    EXPECT_EQ(page->parentWidget(), &first);

    AppItem other = item;
    // Only the key differs from the valid row, so the null page below comes from the key alone.
    other.key = "Unknown";
    CComponentAppWidget none(other, false);
    EXPECT_EQ(none.getWidget(&first), nullptr);
}

TEST_F(ViewStore, MakesEachComponentOnceAndNothingForAnUnknownName)
{
    orvo7731::IAbstractWidget* history = store.getAppWidget(QStringLiteral("History"), false);
    ASSERT_NE(history, nullptr);
    // The flag is not part of the identity: asking again with the other value gives the same
    // wrapper.
    EXPECT_EQ(store.getAppWidget(QStringLiteral("History"), true), history);
    QVector<StoredView> components;
    store.getComponentWidgets(components);
    EXPECT_EQ(components.size(), 1);

    for (const char* name : {"alarm", "Nothing", ""})
        EXPECT_EQ(store.getAppWidget(QString::fromLatin1(name), false), nullptr) << name;
    // The same vector is passed again. It would hold 2 entries if the call appended or if an
    // unknown name had left a wrapper behind.
    store.getComponentWidgets(components);
    EXPECT_EQ(components.size(), 1);

    // The clean-up empties the store; a later request makes a new wrapper.
    store.unInit();
    QVector<StoredView> all;
    store.getAllWidgets(all);
    EXPECT_TRUE(all.isEmpty());
    // Tested only for not being null, since a new wrapper may get the address of the old one.
    EXPECT_NE(store.getAppWidget(QStringLiteral("History"), false), nullptr);
    store.getComponentWidgets(components);
    EXPECT_EQ(components.size(), 1);
}

TEST_F(ViewStore, AlarmRequestsApplyTheDockedFlagToItsPage)
{
    orvo7731::IAbstractWidget* alarm = store.getAppWidget(QStringLiteral("Alarm"), true);
    ASSERT_NE(alarm, nullptr);
    // The first request makes the wrapper only; the next makes the page,
    // without parent, closed by the wrapper's flag and opened by this one.
    auto* page = dynamic_cast<AlarmMainWidget*>(alarm->getWidget(nullptr));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->parentWidget(), nullptr);
    EXPECT_FALSE(page->isAlarmTabOpen());
    // Attached once the page exists, so the count starts at 0 and the single request below must
    // bring it to 1.
    QSignalSpy opened(page, SIGNAL(signalAlarmTabOpenClosed(bool)));
    EXPECT_EQ(store.getAppWidget(QStringLiteral("Alarm"), false), alarm);
    EXPECT_TRUE(page->isAlarmTabOpen());
    ASSERT_EQ(opened.count(), 1);
    EXPECT_TRUE(opened.at(0).at(0).toBool());
    EXPECT_EQ(store.getAppWidget(QStringLiteral("Alarm"), true), alarm);
    EXPECT_FALSE(page->isAlarmTabOpen());
    EXPECT_EQ(page->centralWidget()->entryCount(), 3) << "the log pages stay";
    // The page has no parent that would delete it, so the test does.
    delete page;
}

TEST_F(ViewStore, ResidentModuleIsFoundByItsName)
{
    store.init();
    orvo7731::IAbstractWidget* module = store.getAppWidget(QStringLiteral("MaintanceAndManagement"), false);
    ASSERT_NE(module, nullptr);
    auto* maintain = dynamic_cast<CmaintainAndManagement*>(module);
    ASSERT_NE(maintain, nullptr);
    // This module is its own page, unlike a wrapper, which makes a separate one.
    EXPECT_EQ(module->getWidget(nullptr), maintain);
    EXPECT_FALSE(module->getPanelIcon().isNull());
    EXPECT_FALSE(module->getTabSelectedIcon().isNull());
    QVector<StoredView> components;
    store.getComponentWidgets(components);
    EXPECT_TRUE(components.isEmpty()) << "no wrapper is made for a resident name";

    auto* fake = new FakeModule(QStringLiteral("Extra"));
    store.addResidentWidget(fake);
    store.addResidentWidget(nullptr);
    store.notifyGuiInitialized();
    store.closeImmediately();
    EXPECT_EQ(fake->initialized, 1);
    EXPECT_EQ(fake->closed, 1);
    QVector<orvo7731::IAbstractWidget*> list;
    store.getWidgetList(list);
    // The module from init plus the fake make 2; the null pointer was not stored.
    EXPECT_EQ(list.size(), 2);
}

TEST(CMaintainAndManagement, JumpSelectsTheEntryOfTheSideMenu)
{
    CmaintainAndManagement module(nullptr);
    QSignalSpy clicked(module.sideMenu(), SIGNAL(signalActionClicked(const QString&)));
    struct Jump {
        int page;
        const char* text;
    };
    for (const Jump& jump : {Jump{2, "SystemParamConfig"}, Jump{1, "AccountManagement"}, Jump{3, "LogManagement"},
                             Jump{0, "Device"}}) {
        module.jumpToPage(jump.page, std::string());
        // Fatal, because last() must not be called on an empty list.
        ASSERT_FALSE(clicked.isEmpty());
        EXPECT_EQ(clicked.last().at(0).toString(), QString::fromLatin1(jump.text));
        // Page 0 is looked up with 0 as the second index, the other pages with -1.
        const QWidget* expected = module.sideMenu()->widgetAt(jump.page, jump.page == 0 ? 0 : -1);
        EXPECT_EQ(module.sideMenu()->currentWidget(), expected) << jump.page;
    }
    const int before = clicked.count();
    // Page 9 is outside the menu, so the jump must emit nothing.
    module.jumpToPage(9, std::string());
    EXPECT_EQ(clicked.count(), before);
}

TEST(ViewElements, ListTheStoredModulesByType)
{
    CViewStoregeManager* store = CViewStoregeManager::Instance();
    // Has to come before elements.init(), which takes its modules from this process-wide store.
    store->init();
    CViewElementManager elements;
    elements.init();
    QVector<ViewElement> all;
    elements.getAllElements(all);
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].key, QStringLiteral("MaintanceAndManagement"));
    // A resident tab need not be in the list: ControlPanel counts as one although the only element
    // is the maintenance module.
    EXPECT_TRUE(elements.isResidentTab(QStringLiteral("ControlPanel"), QString()));
    EXPECT_FALSE(elements.isResidentTab(QStringLiteral("Alarm"), QString()));

    QVector<ViewElement> out(3);
    EXPECT_TRUE(elements.getElements(1, out));
    ASSERT_EQ(out.size(), 1) << "type 1 replaces what the vector held";
    EXPECT_EQ(out[0].key, QStringLiteral("MaintanceAndManagement"));
    EXPECT_TRUE(elements.getElements(0, out));
    EXPECT_EQ(out.size(), 2) << "type 0 appends";
    // An unknown type reports failure and leaves the 2 entries alone.
    EXPECT_FALSE(elements.getElements(2, out));
    EXPECT_EQ(out.size(), 2);

    // Built-in pages stay out of type 0; a second registration is ignored;
    // "AlarmEvent" takes index 7.
    FakeModule account(QStringLiteral("AccountManagement"));
    elements.addElement(&account, QString());
    elements.addElement(&account, QString());
    // The element list gets bare pointers, so the fakes are owned here; unique_ptr keeps their
    // addresses fixed while the vector grows.
    std::vector<std::unique_ptr<FakeModule>> fillers;
    for (int i = 0; i < 7; ++i) {
        fillers.push_back(std::make_unique<FakeModule>(QStringLiteral("Module%1").arg(i)));
        elements.addElement(fillers.back().get(), QString());
    }
    FakeModule event(QStringLiteral("AlarmEvent"));
    elements.addElement(&event, QString());
    elements.getAllElements(all);
    // 1 stored module, 1 account page, 7 fillers and 1 event make 10; the repeated account page
    // adds nothing.
    ASSERT_EQ(all.size(), 10);
    // Added last, it would stand at index 9 if it were simply appended.
    EXPECT_EQ(all[7].key, QStringLiteral("AlarmEvent"));
    QVector<ViewElement> tiles;
    elements.getElements(0, tiles);
    // All 10 less the account page.
    EXPECT_EQ(tiles.size(), 9);
    for (const ViewElement& e : tiles)
        EXPECT_NE(e.key, QStringLiteral("AccountManagement"));
    ASSERT_NE(elements.findElement(QStringLiteral("AlarmEvent"), QString()), nullptr);
    // The second argument takes part in the match, so the right name alone is not enough.
    EXPECT_EQ(elements.findElement(QStringLiteral("AlarmEvent"), QStringLiteral("x")), nullptr);
    // No fixture empties the process-wide store, and its content would otherwise outlast this
    // test.
    store->unInit();
}
