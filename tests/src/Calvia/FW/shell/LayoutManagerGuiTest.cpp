/*
 * Checks how a layout plug-in is searched for and chosen, and how the built-in title, main window
 * and control panel APIs arrange the widgets they are given. The plug-in tests work on private
 * copies of real libraries, whose load and unload lines are collected in a trace file named by an
 * environment variable. The listing order of those copies decides which plug-in is found first, so
 * it is arranged or read before a search. The remaining tests call the built-in APIs directly and
 * compare layouts, menu order and object lifetime.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPluginLoader>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "src/Calvia/FW/controlpanel/PanelFrame.h"
#include "src/Calvia/FW/shell/ComponentManager.h"
#include "src/Calvia/FW/shell/ControlPanelManager.h"
#include "src/Calvia/FW/shell/DefaultClientControlPanelAPI.h"
#include "src/Calvia/FW/shell/DefaultClientMainWindowAPI.h"
#include "src/Calvia/FW/shell/DefaultClientTabSceneAPI.h"
#include "src/Calvia/FW/shell/DefaultClientTitleAPI.h"
#include "src/Calvia/FW/shell/ILayoutPlugin.h"
#include "src/Calvia/FW/shell/LayoutManager.h"
#include "src/Calvia/FW/shell/ShellResources.h"
#include "src/Calvia/FW/shell/ViewStoregeManager.h"
#include "tests/src/Calvia/FW/shell/RestoreTestSupport.h"

using namespace clientframework;

namespace {

// The build supplies this folder. The libraries in it are only copied from; the tests load the
// copies.
const QString kPluginDir = QString::fromUtf8(LAYOUT_PLUGIN_DIR);
const QString kPluginA = QStringLiteral("libtest_layout_blackred_a.so");
const QString kPluginB = QStringLiteral("libtest_layout_blackred_b.so");
const QString kPluginOther = QStringLiteral("libtest_layout_other.so");

QString tempRoot()
{
    // The default applies only when the variable is unset; a variable set to an empty string is
    // returned as it is.
    return qEnvironmentVariable("ATELON_TEST_TMP", QDir::tempPath());
}

// A file that cannot be opened reads as no lines, so a trace that no plug-in has written yet is
// simply empty.
QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A plug-in folder holding copies of the test plug-ins under fresh names
// (each test loads its own libraries) and a file that is no plug-in. The
// file system decides the listing order, so the copies are made again
// under other names until the listing puts the one that offers only
// "blackred" before both that offer "BlackRed".
class PluginFolder {
public:
    PluginFolder()
        : m_root(QDir(tempRoot()).filePath(QStringLiteral("layout-XXXXXX")))
    {
        QDir(tempRoot()).mkpath(QStringLiteral("."));
        // The attempt number becomes part of the file names, so each round offers the file system
        // different names to order. After 200 failed rounds ready() stays false, and the tests
        // assert on it.
        for (int attempt = 0; attempt < 200 && !m_ready; ++attempt)
            m_ready = arrange(attempt);
        // The trace lies beside the plugins folder, not in it, so it never shows up in the
        // listing.
        m_trace = QDir(m_root.path()).filePath(QStringLiteral("trace.txt"));
        // The variable is process-wide and has to be set before the first library is loaded, so
        // two of these folders must not be alive at once.
        qputenv("LAYOUT_PLUGIN_TRACE", QFile::encodeName(m_trace));
    }
    ~PluginFolder() { qunsetenv("LAYOUT_PLUGIN_TRACE"); }

    bool ready() const { return m_ready; }
    QString folder() const { return QDir(m_root.path()).filePath(QStringLiteral("plugins")); }
    // Takes the original library name and maps it to the copy of the successful round, for example
    // "3_libtest_layout_other.so" after attempt 3.
    QString path(const QString& plugin) const { return QDir(folder()).filePath(m_names.value(plugin)); }
    QStringList trace() const { return readLines(m_trace); }
    // Unsorted keeps the order in which the file system hands out the names. A sorted list would
    // not tell which plug-in a search meets first.
    QStringList listing() const { return QDir(folder()).entryList(QDir::Files, QDir::Unsorted); }

private:
    // Fills the folder anew and tells whether the order is usable. With the listing junk, other,
    // b, a the indices are other 1, b 2, a 3, so the result is true and b will be the first to
    // offer "BlackRed".
    bool arrange(int attempt)
    {
        // Copies from a failed round have to go, or the search would find each plug-in more than
        // once.
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        m_names.clear();
        for (const QString& plugin : {kPluginA, kPluginB, kPluginOther}) {
            const QString name = QStringLiteral("%1_%2").arg(attempt).arg(plugin);
            if (!QFile::copy(QDir(kPluginDir).filePath(plugin), QDir(folder()).filePath(name)))
                return false;
            m_names.insert(plugin, name);
        }
        // Named like a shared library, so that a search has to get past a file that cannot be
        // loaded.
        QFile junk(QDir(folder()).filePath(QStringLiteral("%1_libnot_a_plugin.so").arg(attempt)));
        if (!junk.open(QIODevice::WriteOnly) || junk.write("not a shared library\n") < 0)
            return false;
        junk.close();
        const QStringList order = listing();
        const int other = order.indexOf(m_names.value(kPluginOther));
        return other < order.indexOf(m_names.value(kPluginA)) && other < order.indexOf(m_names.value(kPluginB));
    }

    QTemporaryDir m_root;
    QMap<QString, QString> m_names;
    QString m_trace;
    bool m_ready = false;
};

} // namespace

TEST(LayoutManager, WithoutPluginTheBuiltInApisAreHandedOutEveryTime)
{
    QTemporaryDir empty(QDir(tempRoot()).filePath(QStringLiteral("layout-empty-XXXXXX")));
    // Covers a folder that exists but is empty and one that does not exist; both have to end with
    // the built-in APIs.
    for (const QString& folder : {empty.path(), QStringLiteral("/nonexistent/plugins/layouts/")}) {
        CLayoutManager manager;
        manager.setPluginFolderForTesting(folder);
        manager.loadLayoutPlugin();
        // The flag tells that the search was done, not that a plug-in was found: here it is true
        // without any.
        EXPECT_TRUE(manager.isLayoutPluginLoaded());
        // This manager never runs a search, yet it hands out the same main window, tab scene and
        // control panel objects, so those built-in APIs are shared between managers.
        CLayoutManager other;
        EXPECT_NE(dynamic_cast<CDefaultClientMainWindowAPI*>(manager.getMainWindowAPI()), nullptr);
        EXPECT_NE(dynamic_cast<CDefaultClientTitleAPI*>(manager.getTitleAPI()), nullptr);
        EXPECT_NE(dynamic_cast<CDefaultClientTabSceneAPI*>(manager.getTabSceneAPI()), nullptr);
        EXPECT_NE(dynamic_cast<CDefaultClientControlPanelAPI*>(manager.getControlPanelAPI()), nullptr);
        EXPECT_EQ(manager.getMainWindowAPI(), other.getMainWindowAPI());
        EXPECT_EQ(manager.getTitleAPI(), manager.getTitleAPI());
        EXPECT_EQ(manager.getTabSceneAPI(), other.getTabSceneAPI());
        EXPECT_EQ(manager.getControlPanelAPI(), other.getControlPanelAPI());
        EXPECT_EQ(manager.getDefaultTitleMenuBar(),
                  static_cast<CDefaultClientTitleAPI*>(manager.getTitleAPI())->menuBar());
        EXPECT_EQ(manager.getTabSceneAPI()->getTabDisplayMode(), 2);
        EXPECT_EQ(manager.getTabSceneAPI()->getTabOrientation(), 0);
        manager.unInit();
        EXPECT_FALSE(manager.isLayoutPluginLoaded());
    }
}

TEST(LayoutManager, TheFirstPluginOfferingBlackRedWins)
{
    PluginFolder plugins;
    ASSERT_TRUE(plugins.ready()) << "no listing order with the other plug-in first";
    const QStringList order = plugins.listing();
    const int a = order.indexOf(QFileInfo(plugins.path(kPluginA)).fileName());
    const int b = order.indexOf(QFileInfo(plugins.path(kPluginB)).fileName());
    // The expected winner follows from the listing, as either order of a and b is allowed. With b
    // at 2 and a at 3 the winner is b and the trace reads load other, unload other, load b.
    const QString winner = a < b ? QStringLiteral("a") : QStringLiteral("b");
    const QString loser = a < b ? QStringLiteral("b") : QStringLiteral("a");

    // Declared after the plug-in folder so that it is destroyed first, while the copies and the
    // trace variable still exist.
    CLayoutManager manager;
    // The path ends in a slash here but not in FindLayoutPluginCases, so both forms are covered.
    manager.setPluginFolderForTesting(plugins.folder() + QLatin1Char('/'));
    manager.loadLayoutPlugin();
    // Comparing the whole trace also shows that the search stopped at the winner, since the loser
    // would have added a line.
    EXPECT_EQ(plugins.trace(), (QStringList{"load other", "unload other", "load " + winner}))
        << "listing: " << order.join(QLatin1Char(' ')).toStdString();

    // The winner's tab-scene API (its display mode names it); the APIs it
    // does not supply stay the built-in ones.
    EXPECT_EQ(manager.getTabSceneAPI()->getTabDisplayMode(), winner == QLatin1String("a") ? 0 : 1);
    // The built-in tab scene API reports orientation 0, so 2 can only come from the plug-in.
    EXPECT_EQ(manager.getTabSceneAPI()->getTabOrientation(), 2);
    EXPECT_NE(dynamic_cast<CDefaultClientMainWindowAPI*>(manager.getMainWindowAPI()), nullptr);
    EXPECT_NE(dynamic_cast<CDefaultClientControlPanelAPI*>(manager.getControlPanelAPI()), nullptr);
    // Only plug-in a has a title API of its own.
    const bool ownTitle = winner == QLatin1String("a");
    EXPECT_EQ(dynamic_cast<CDefaultClientTitleAPI*>(manager.getTitleAPI()) == nullptr, ownTitle);
    // The default menu bar belongs to the built-in title API, so there is none once the plug-in
    // supplies its own title.
    EXPECT_EQ(manager.getDefaultTitleMenuBar() == nullptr, ownTitle);

    // Loaded once: a second call looks at no file.
    manager.loadLayoutPlugin();
    EXPECT_EQ(plugins.trace().size(), 3);
    // A new loader on the same path reports whether that library is already loaded in this
    // process, and does not load it by asking.
    EXPECT_FALSE(QPluginLoader(plugins.path(loser == QLatin1String("a") ? kPluginA : kPluginB)).isLoaded());
}

TEST(LayoutManager, FindLayoutPluginCases)
{
    PluginFolder plugins;
    ASSERT_TRUE(plugins.ready());
    EXPECT_EQ(CLayoutManager::findLayoutPlugin(QString(), plugins.folder()), nullptr);
    EXPECT_TRUE(plugins.trace().isEmpty()) << "a null name loads nothing";

    // The name test is case-sensitive: plug-in "other" offers only
    // "blackred" and "Grey".
    ILayoutPlugin* grey = CLayoutManager::findLayoutPlugin(QStringLiteral("Grey"), plugins.folder());
    ASSERT_NE(grey, nullptr);
    EXPECT_TRUE(grey->getLayoutNames().contains(QStringLiteral("blackred")));
    EXPECT_FALSE(grey->getLayoutNames().contains(QStringLiteral("BlackRed")));

    // A plug-in that is loaded already is tested and stays loaded when it
    // does not offer the name.
    ILayoutPlugin* found = CLayoutManager::findLayoutPlugin(QStringLiteral("BlackRed"), plugins.folder());
    // The other plug-in comes first in the listing, so this search is certain to pass it. It must
    // stay loaded because grey still points to an object inside it.
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found, grey);
    EXPECT_TRUE(QPluginLoader(plugins.path(kPluginOther)).isLoaded());
    EXPECT_FALSE(plugins.trace().contains(QStringLiteral("unload other")));

    EXPECT_EQ(CLayoutManager::findLayoutPlugin(QStringLiteral("Missing"), QStringLiteral("/nonexistent")), nullptr);
}

TEST(DefaultClientTitleAPI, MenusEnterTheMenuBarInKeyOrderSixFirst)
{
    CDefaultClientTitleAPI api;
    QWidget title;
    api.layoutMainTitle(&title, {});
    QMenu one(QStringLiteral("one")), three(QStringLiteral("three")), six(QStringLiteral("six"));
    // Key 6 goes to the front and the rest follow in ascending order, so keys 1, 3, 6 give the bar
    // six, one, three.
    api.setMenus({{1, &one}, {3, &three}, {6, &six}, {5, nullptr}});
    EXPECT_EQ(api.menuBar()->actions(),
              (QList<QAction*>{six.menuAction(), one.menuAction(), three.menuAction()}));
    EXPECT_EQ(api.menus().keys(), (QList<int>{1, 3, 6})) << "a null menu is skipped";

    // The bar is emptied and filled in the order of this list, not in key order. Keys 2 and 4 have
    // no stored menu and are passed over.
    api.showMenus({3, 1, 2, 4});
    EXPECT_EQ(api.menuBar()->actions(), (QList<QAction*>{three.menuAction(), one.menuAction()}));

    // setMenus forgets the stored menus but does not clear the bar.
    api.setMenus({{6, &six}});
    EXPECT_EQ(api.menuBar()->actions(), (QList<QAction*>{three.menuAction(), one.menuAction(), six.menuAction()}));
    // Only six is still stored, so emptying the bar and looking up 1, 3 and 6 leaves six alone.
    api.showMenus({1, 3, 6});
    EXPECT_EQ(api.menuBar()->actions(), (QList<QAction*>{six.menuAction()}));
}

namespace {

// The layout's items from left to right: "S" a spacer, "M" the menu bar,
// "Pn" part n.
QStringList items(QLayout* layout, QMenuBar* menuBar, const QMap<int, QWidget*>& parts)
{
    QStringList out;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        // Spacers are tested first because they have no widget to compare. A widget that is
        // neither the menu bar nor a known part comes out as "P-1", which matches no expected
        // list.
        if (item->spacerItem())
            out << QStringLiteral("S");
        else if (item->widget() == menuBar)
            out << QStringLiteral("M");
        else
            out << QStringLiteral("P%1").arg(parts.key(item->widget(), -1));
    }
    return out;
}

} // namespace

TEST(DefaultClientTitleAPI, TitleLayoutsPlaceTheirParts)
{
    struct Case {
        const char* name;
        bool main;
        QList<int> keys;
        QStringList expected;
    };
    // The main title has a fixed frame of three spacers, the menu bar and one more spacer. The
    // logo, key 2, enters after the first spacer; keys 4 and 3 follow the menu bar, each bringing
    // a spacer of its own; key 6 ends the row. A missing part leaves the fixed spacers in place.
    const Case cases[] = {
        {"main, logo and buttons", true, {2, 6}, {"S", "P2", "S", "S", "M", "S", "P6"}},
        {"main, every part", true, {2, 3, 4, 6}, {"S", "P2", "S", "S", "M", "S", "P4", "S", "P3", "S", "P6"}},
        {"main, no part", true, {}, {"S", "S", "S", "M", "S"}},
        {"auxiliary, logo and buttons", false, {2, 6}, {"P2", "S", "P6"}},
        {"auxiliary, buttons", false, {6}, {"S", "P6"}},
    };
    for (const Case& c : cases) {
        CDefaultClientTitleAPI api;
        QWidget title;
        QMap<int, QWidget*> parts;
        for (int key : c.keys)
            parts.insert(key, new QLabel(&title));
        if (c.main)
            api.layoutMainTitle(&title, parts);
        else
            api.layoutAuxiliaryTitle(&title, parts);
        ASSERT_NE(title.layout(), nullptr) << c.name;
        EXPECT_EQ(items(title.layout(), api.menuBar(), parts), c.expected) << c.name;
        const QMargins margins = title.layout()->contentsMargins();
        EXPECT_EQ(margins, QMargins(1, 0, 2, 0)) << c.name;
        EXPECT_EQ(title.layout()->spacing(), 0) << c.name;
        if (c.main) {
            EXPECT_EQ(api.menuBar()->parentWidget(), &title) << c.name;
            EXPECT_EQ(api.menuBar()->minimumWidth(), 250) << c.name;
        }
        if (parts.contains(2)) {
            auto* logo = static_cast<QBoxLayout*>(title.layout());
            // The logo is at index 1 in the main title, after the first spacer, and at index 0 in
            // the auxiliary title, so its place is looked up.
            const int at = logo->indexOf(parts.value(2));
            EXPECT_EQ(logo->stretch(at), 1) << c.name;
            EXPECT_EQ(logo->itemAt(at)->alignment(), Qt::AlignLeft) << c.name;
        }
    }
    // A null title widget gets nothing, and the menu bar stays unparented.
    CDefaultClientTitleAPI api;
    api.layoutMainTitle(nullptr, {});
    api.layoutAuxiliaryTitle(nullptr, {});
    EXPECT_EQ(api.menuBar()->parentWidget(), nullptr);
    // The API notices that its menu bar was deleted from outside and returns null from then on.
    // The menu calls below have to work without a bar.
    delete api.menuBar();
    EXPECT_EQ(api.menuBar(), nullptr);
    QMenu menu;
    api.setMenus({{1, &menu}});
    api.showMenus({1});
    EXPECT_EQ(api.menus().size(), 1) << "the menus are kept without a menu bar";
}

TEST(DefaultClientMainWindowAPI, GridWithoutTheTitleAndColumnForAuxiliaryWindows)
{
    CDefaultClientMainWindowAPI api;
    QWidget window;
    // Declared after the window so that they are destroyed before it. The layout makes them
    // children of the window, which would otherwise delete objects on the stack.
    QWidget tabBar, pages;
    api.layoutMainWindow(&window, {{2, &tabBar}, {3, &pages}});
    auto* grid = qobject_cast<QGridLayout*>(window.layout());
    ASSERT_NE(grid, nullptr);
    // The title's row stays empty when key 1 is missing; the other rows do not move up. The tab
    // bar stays at row 1, column 1, and the pages at row 2 span both columns.
    EXPECT_EQ(grid->itemAtPosition(0, 1), nullptr);
    ASSERT_NE(grid->itemAtPosition(1, 1), nullptr);
    EXPECT_EQ(grid->itemAtPosition(1, 1)->widget(), &tabBar);
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(&pages), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({2, 0, 1, 2}));
    EXPECT_EQ(grid->contentsMargins(), QMargins(1, 0, 1, 1));
    EXPECT_EQ(grid->spacing(), 0);

    // A second call only re-enables the grid it made.
    grid->setEnabled(false);
    QWidget title;
    // The title passed here is ignored, because the parts are placed only when the grid is first
    // made.
    api.layoutMainWindow(&window, {{1, &title}});
    EXPECT_EQ(window.layout(), grid);
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_EQ(grid->indexOf(&title), -1);

    QWidget auxiliary;
    QWidget auxTitle, auxTabs, auxPages;
    // The parts are given out of order on purpose: the column follows the keys 1, 2, 3 from top to
    // bottom.
    api.layoutAuxiliaryWindow(&auxiliary, {{3, &auxPages}, {1, &auxTitle}, {2, &auxTabs}});
    auto* column3 = qobject_cast<QVBoxLayout*>(auxiliary.layout());
    ASSERT_NE(column3, nullptr);
    ASSERT_EQ(column3->count(), 3);
    EXPECT_EQ(column3->itemAt(0)->widget(), &auxTitle);
    EXPECT_EQ(column3->itemAt(1)->widget(), &auxTabs);
    EXPECT_EQ(column3->itemAt(2)->widget(), &auxPages);
    EXPECT_EQ(column3->contentsMargins(), QMargins(3, 3, 3, 3));
}

TEST(DefaultClientMainWindowAPI, RebuildsTheGridWhenItsWindowIsGone)
{
    CDefaultClientMainWindowAPI api;
    {
        // The grid dies with this window at the end of the block. An API that still trusted its
        // old pointer would leave the second window without a layout.
        QWidget first;
        api.layoutMainWindow(&first, {});
        EXPECT_NE(first.layout(), nullptr);
    }
    QWidget second;
    QWidget pages;
    api.layoutMainWindow(&second, {{3, &pages}});
    ASSERT_NE(second.layout(), nullptr);
    EXPECT_NE(second.layout()->indexOf(&pages), -1);
}

TEST(DefaultClientControlPanelAPI, HandsTheManagerToItsFrameAndReleasesIt)
{
    CDefaultClientControlPanelAPI api;
    auto* frame = qobject_cast<CPanelFrame*>(api.getControlPanelFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->parentWidget(), nullptr);
    api.initControlPanel();

    initShellResources();
    CComponentManager::Instance()->init();
    CViewStoregeManager::Instance()->init();
    CControlPanelManager manager(nullptr);
    api.setControlPanelManager(&manager);
    EXPECT_EQ(frame->operationTitle(), manager.getOperationTitle());
    EXPECT_EQ(frame->tiles(0).size(), 3);
    EXPECT_EQ(frame->tiles(1).size(), 1);

    // Releasing deletes the frame, so the local pointer must not be used from here on. A second
    // release and a new manager then have to be accepted without a frame.
    api.releaseControlPanelFrame();
    EXPECT_EQ(api.getControlPanelFrame(), nullptr);
    api.releaseControlPanelFrame();
    api.setControlPanelManager(&manager);

    // A frame deleted by whoever took it in is not deleted again.
    CDefaultClientControlPanelAPI taken;
    QWidget host;
    taken.getControlPanelFrame()->setParent(&host);
    delete taken.getControlPanelFrame();
    EXPECT_EQ(taken.getControlPanelFrame(), nullptr);
    taken.releaseControlPanelFrame();
    // Ends what init() began above, since the store is process-wide and outlives this test.
    CViewStoregeManager::Instance()->unInit();
}
