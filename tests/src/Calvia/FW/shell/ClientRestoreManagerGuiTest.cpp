/*
 * Checks how CClientRestoreManager turns registered frames and their tabs into an XML file and
 * back. Saving tests fill a registry, save it, and then reload the file in a second manager or
 * parse it with Qt's XML classes. Loading tests write hand-made XML first and let restoreViews
 * drive a RecordingWindow, whose call list is compared with the expected sequence. The
 * RestoreRegistry tests work on the registry alone, without a file, and cover which frame owns an
 * entry, out-of-range indexes and who deletes a frame.
 */
#include <utility>
#include <vector>

#include <QtCore/QXmlStreamReader>
#include <QtWidgets/QWidget>
#include <QtXml/QDomDocument>

#include <gtest/gtest.h>

#include "src/Calvia/FW/shell/ClientRestoreManager.h"
#include "tests/src/Calvia/FW/shell/RestoreTestSupport.h"

using clientframework::CClientRestoreManager;
using clientframework::restoreViews;
using namespace shelltest;

namespace {

// Each test gets a new object and so an empty folder of its own; no restore file exists until the
// test saves or writes one.
class RestoreFile : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("ClientRestore.xml")); }
    // Parses the file anew on each call, so it shows the latest save. The document stays in
    // m_saved, which lets a test look at the root element afterwards.
    QDomElement savedViews(int index = 0)
    {
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        m_saved.setContent(file.readAll());
        QDomElement views = m_saved.documentElement().firstChildElement(QStringLiteral("Views"));
        // Going past the last Views element gives a null element, whose attributes read as empty
        // strings, so the caller's comparison fails rather than crashes.
        for (int i = 0; i < index; ++i)
            views = views.nextSiblingElement(QStringLiteral("Views"));
        return views;
    }

    QTemporaryDir m_dir;
    QDomDocument m_saved;
};

// A drag frame inside its window, as the main window has it.
struct Frame {
    // The frame is a child of the window and also a member. Being declared after the window it is
    // destroyed first and leaves the parent's child list; in the opposite order the window would
    // delete a member.
    Frame() : frame(&window) { window.setGeometry(100, 120, 1000, 700); }
    QWidget window;
    QWidget frame;
};

} // namespace

// Inserting C, B and A at index 0 gives the list A, B, C, so the current entry B has to come back
// as index 1.
TEST_F(RestoreFile, TabsComeBackInTheirOrderWithTheCurrentOne)
{
    {
        // The block ends the first manager before the second is created, so the second can know
        // the tabs from the file only.
        CClientRestoreManager manager(path());
        EXPECT_FALSE(manager.isLoaded());
        Frame f;
        manager.registerFrame(&f.frame, &f.window, 0);
        // The frame inserts every new tab at the front.
        for (const char* name : {"C", "B", "A"})
            manager.addEntry(&f.frame, 0, QString::fromLatin1(name), QString());
        manager.setCurrentEntry(&f.frame, QStringLiteral("B"), QString());
        manager.save();
        // Comes after the save, so the file keeps the tabs, and before f is destroyed, so the
        // registry is not left with a frame that is gone.
        manager.unregisterFrame(&f.frame);
    }
    CClientRestoreManager manager(path());
    ASSERT_TRUE(manager.isLoaded());
    ASSERT_EQ(manager.recordCount(), 1);

    RecordingWindow window;
    restoreViews(manager, window);
    EXPECT_EQ(window.tabs, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(window.current, 1);
    // The three tabs take calls 0 to 2, so position 3 means the selection follows directly once
    // all tabs are open.
    const int select = window.calls.indexOf(QStringLiteral("select 1"));
    EXPECT_EQ(select, 3) << window.calls.join(QLatin1String("; ")).toStdString();
}

TEST_F(RestoreFile, WritesTheWindowAndTheFramesOfEveryRegisteredFrame)
{
    CClientRestoreManager manager(path());
    Frame main;
    Frame second;
    manager.registerFrame(&main.frame, &main.window, 0);
    manager.registerFrame(&second.frame, &second.window, 3);
    manager.addEntry(&main.frame, 0, QStringLiteral("Alarm"), QString());
    // Index 5 lies beyond a list of one entry; the entry is expected at the end, directly after
    // Alarm.
    manager.addEntry(&main.frame, 5, QStringLiteral("History"), QStringLiteral("p1"));
    manager.save();

    const QDomElement views = savedViews();
    EXPECT_EQ(m_saved.documentElement().tagName(), QStringLiteral("ClientRestoreConfig"));
    EXPECT_EQ(views.attribute(QStringLiteral("CurrentIndex")), QStringLiteral("0")) << "a fresh registration";
    EXPECT_EQ(views.attribute(QStringLiteral("WindowFullScreen")), QStringLiteral("0"));
    // Compared with pos() instead of the 100 given to setGeometry, because pos() counts the
    // window's frame and the geometry does not.
    EXPECT_EQ(views.attribute(QStringLiteral("X")), QString::number(main.window.pos().x()));
    EXPECT_EQ(views.attribute(QStringLiteral("Width")), QStringLiteral("1000"));
    EXPECT_EQ(views.attribute(QStringLiteral("Height")), QStringLiteral("700"));
    EXPECT_EQ(views.attribute(QStringLiteral("WindowType")), QStringLiteral("0"));
    const QDomElement first = views.firstChildElement();
    EXPECT_EQ(first.tagName(), QStringLiteral("View"));
    EXPECT_EQ(first.attribute(QStringLiteral("FrameID")), QStringLiteral("Alarm"));
    const QDomElement last = first.nextSiblingElement();
    EXPECT_EQ(last.attribute(QStringLiteral("FrameID")), QStringLiteral("History"));
    EXPECT_EQ(last.attribute(QStringLiteral("PluginPID")), QStringLiteral("p1"));
    EXPECT_EQ(savedViews(1).attribute(QStringLiteral("WindowType")), QStringLiteral("3"));

    // The home panel is written as -1.
    manager.setCurrentEntry(&main.frame, QString(), QString());
    manager.save();
    EXPECT_EQ(savedViews().attribute(QStringLiteral("CurrentIndex")), QStringLiteral("-1"));
    // An entry is named by its frame ID together with its plugin ID; History with p1 is the second
    // in the list, hence the index 1 below.
    manager.setCurrentEntry(&main.frame, QStringLiteral("History"), QStringLiteral("p1"));
    manager.save();
    EXPECT_EQ(savedViews().attribute(QStringLiteral("CurrentIndex")), QStringLiteral("1"));
    manager.unregisterFrame(&main.frame);
    manager.unregisterFrame(&second.frame);
}

namespace {

// The attribute names of every element of an XML text, in their order there.
std::vector<std::pair<QString, QStringList>> attributeNames(const QByteArray& text)
{
    std::vector<std::pair<QString, QStringList>> elements;
    // A stream reader reports attributes in the order of the text, which QDom does not preserve,
    // so savedViews could not serve for this check.
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        // End tags, text and the XML declaration are passed over. A parse error also makes atEnd()
        // true, so a broken text ends the loop with the elements read so far.
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        QStringList names;
        for (const QXmlStreamAttribute& attribute : reader.attributes())
            names << attribute.name().toString();
        elements.emplace_back(reader.name().toString(), names);
    }
    return elements;
}

} // namespace

TEST_F(RestoreFile, TheAttributesAreWrittenInOneFixedOrder)
{
    CClientRestoreManager manager(path());
    Frame main;
    manager.registerFrame(&main.frame, &main.window, 0);
    manager.addEntry(&main.frame, 0, QStringLiteral("Alarm"), QString());
    manager.addEntry(&main.frame, 1, QStringLiteral("History"), QStringLiteral("p1"));
    QByteArray texts[2];
    // Saves the same state twice, since an order that varied between saves could match the
    // expected one by chance.
    for (QByteArray& text : texts) {
        manager.save();
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        text = file.readAll();
    }
    EXPECT_EQ(texts[0], texts[1]);
    const QStringList view{"FrameID", "PluginPID"};
    // Both View elements carry PluginPID, although Alarm was added with an empty one: an empty
    // value is written, not left out.
    const std::vector<std::pair<QString, QStringList>> expected{
        {"ClientRestoreConfig", {}},
        {"Views", {"Screen", "CurrentIndex", "WindowFullScreen", "X", "Y", "Width", "Height", "WindowType"}},
        {"View", view},
        {"View", view},
    };
    EXPECT_EQ(attributeNames(texts[0]), expected);
    manager.unregisterFrame(&main.frame);
}

struct MalformedCase {
    const char* name;
    const char* text;  // null: no file at all
};

// Joins the temporary folder of RestoreFile with one malformed text per test.
class RestoreMalformedTest : public RestoreFile, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(RestoreMalformedTest, GivesTheDefaultStart)
{
    // A null text leaves the folder empty, while the empty string creates a file of zero bytes;
    // the two are separate cases.
    if (GetParam().text) {
        ASSERT_TRUE(writeFile(path(), GetParam().text));
    }
    CClientRestoreManager manager(path());
    EXPECT_FALSE(manager.isLoaded());
    RecordingWindow window;
    restoreViews(manager, window);
    // The whole call list is compared, so no tab may be opened or selected. The position is the
    // one that centres the window on a 1920x1080 screen: (1920 - 1280) / 2 = 320 and (1080 - 800)
    // / 2 = 140.
    EXPECT_EQ(window.calls, (QStringList{"showSize 1280x800", "move 320,140"}));
}

// A single bad entry rejects the whole file: EntryWithoutFrameID starts with a valid Alarm entry
// and still has to give the default start. The names become part of the test names, so they may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, RestoreMalformedTest,
    ::testing::Values(
        MalformedCase{"Missing", nullptr}, MalformedCase{"NotXml", "Views FrameID=Alarm"},
        MalformedCase{"Empty", ""}, MalformedCase{"Truncated", "<ClientRestoreConfig><Views><View FrameID=\"Al"},
        MalformedCase{"WrongRoot", "<Restore><Views><View FrameID=\"Alarm\"/></Views></Restore>"},
        MalformedCase{"ViewsWithoutView", "<ClientRestoreConfig><Views X=\"0\" Y=\"0\"/></ClientRestoreConfig>"},
        MalformedCase{"EntryWithoutFrameID",
                      "<ClientRestoreConfig><Views><View FrameID=\"Alarm\"/><View PluginPID=\"x\"/></Views>"
                      "</ClientRestoreConfig>"},
        MalformedCase{"EmptyFrameID", "<ClientRestoreConfig><Views><View FrameID=\"\"/></Views></ClientRestoreConfig>"},
        MalformedCase{"OtherRootChildrenOnly",
                      "<ClientRestoreConfig><Window><View FrameID=\"Alarm\"/></Window></ClientRestoreConfig>"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

// The attributes are pasted into the Views tag as they stand. geometryCalls lists only what
// follows the opening and selecting of the single tab.
struct GeometryCase {
    const char* name;
    const char* attributes;
    QList<QRect> screens;
    QStringList geometryCalls;
};

class RestoreGeometryTest : public RestoreFile, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(RestoreGeometryTest, PlacesTheWindowAsSaved)
{
    const GeometryCase& c = GetParam();
    ASSERT_TRUE(writeFile(path(), QByteArray("<ClientRestoreConfig><Views ") + c.attributes +
                                      "><View FrameID=\"Alarm\"/></Views></ClientRestoreConfig>"));
    CClientRestoreManager manager(path());
    ASSERT_TRUE(manager.isLoaded());
    RecordingWindow window;
    window.screens = c.screens;
    restoreViews(manager, window);
    ASSERT_GE(window.calls.size(), 2);
    // The tab is opened and selected before the window is sized or shown; the rest of the list is
    // left to the case.
    EXPECT_EQ(window.calls.mid(0, 2), (QStringList{"open Alarm", "select 0"}));
    EXPECT_EQ(window.calls.mid(2), c.geometryCalls);
}

const QRect kWide(0, 0, 1920, 1080);

// Without WindowFullScreen the window is maximised, which the call list shows as size -1x-1. A
// normal window is fixed at one pixel more, 901x601, and then at its saved 900x600. In the last
// case 900x600 would fit on the 1024x768 screen, yet the window is maximised, so the size of the
// screen decides and not the saved size.
INSTANTIATE_TEST_SUITE_P(
    Windows, RestoreGeometryTest,
    ::testing::Values(
        GeometryCase{"MissingFullScreenMaximises",
                     "Screen=\"0\" CurrentIndex=\"0\" X=\"10\" Y=\"20\" Width=\"900\" Height=\"600\"",
                     {kWide},
                     {"move 10,20", "fixed 1280x800", "showSize -1x-1"}},
        GeometryCase{"Normal",
                     "Screen=\"0\" CurrentIndex=\"0\" WindowFullScreen=\"0\" X=\"10\" Y=\"20\" Width=\"900\" "
                     "Height=\"600\"",
                     {kWide},
                     {"showSize 900x600", "move 10,20", "show", "fixed 901x601", "fixed 900x600"}},
        GeometryCase{"SmallScreenMaximises",
                     "Screen=\"1\" CurrentIndex=\"0\" WindowFullScreen=\"0\" X=\"10\" Y=\"20\" Width=\"900\" "
                     "Height=\"600\"",
                     {kWide, QRect(1920, 0, 1024, 768)},
                     {"move 10,20", "showSize -1x-1"}}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return info.param.name; });

// The first record lies outside every screen and loses both its position and its screen number 2;
// the second, at 5,6, shows that a visible rectangle is left alone.
TEST_F(RestoreFile, RectangleOffEveryScreenMovesToTheOriginOfScreenZero)
{
    ASSERT_TRUE(writeFile(path(), "<ClientRestoreConfig><Views Screen=\"2\" X=\"90000\" Y=\"90000\" Width=\"800\" "
                                  "Height=\"600\"><View FrameID=\"Alarm\"/></Views>"
                                  "<Views Screen=\"0\" X=\"5\" Y=\"6\" Width=\"300\" Height=\"200\">"
                                  "<View FrameID=\"History\"/></Views></ClientRestoreConfig>"));
    CClientRestoreManager manager(path());
    ASSERT_EQ(manager.recordCount(), 2);
    const auto* off = manager.record(0);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->m_iX, 0);
    EXPECT_EQ(off->m_iY, 0);
    EXPECT_EQ(off->m_iScreen, 0);
    const auto* on = manager.record(1);
    EXPECT_EQ(on->m_iX, 5);
    EXPECT_EQ(on->m_iY, 6);
    // An index outside the records gives null on either side, so callers can test the pointer
    // instead of the range.
    EXPECT_EQ(manager.record(2), nullptr);
    EXPECT_EQ(manager.record(-1), nullptr);
}

TEST_F(RestoreFile, RestoreSkipsOtherWindowTypesAndHonoursRegistration)
{
    // The second Views element has no WindowType and is still restored, so a missing type counts
    // as the main window's 0, while type 1 is skipped.
    ASSERT_TRUE(writeFile(path(), "<ClientRestoreConfig><Views WindowType=\"1\"><View FrameID=\"History\"/></Views>"
                                  "<Views CurrentIndex=\"1\"><View FrameID=\"AlarmMainApplication\"/>"
                                  "<View FrameID=\"MainView\" PluginPID=\"p\"/></Views></ClientRestoreConfig>"));
    CClientRestoreManager manager(path());
    ASSERT_TRUE(manager.isLoaded());
    RecordingWindow window;
    // With this set the entries are opened against their order in the file, MainView before
    // AlarmMainApplication, and the fourth call is home.
    window.register_ = true;
    restoreViews(manager, window);
    EXPECT_EQ(window.calls.mid(0, 4),
              (QStringList{"open MainView p", "open AlarmMainApplication", "hideAlarmDock", "home"}));
    EXPECT_FALSE(window.calls.contains(QStringLiteral("open History")));
}

// An entry, meaning a frame ID with its plugin ID, belongs to one record at a time. The path does
// not exist, so the manager starts with nothing loaded.
TEST(RestoreRegistry, AddEntryMovesAnEntryFromAnEarlierRecord)
{
    CClientRestoreManager manager(QStringLiteral("/nonexistent/ClientRestore.xml"));
    QObject first;
    QObject second;
    QObject unregistered;
    manager.registerFrame(&first, nullptr, 0);
    manager.registerFrame(&second, nullptr, 0);
    manager.addEntry(&first, 0, QStringLiteral("Alarm"), QString());
    manager.addEntry(&first, 1, QStringLiteral("History"), QString());
    EXPECT_EQ(manager.findFrame(QStringLiteral("Alarm"), QString()), &first);

    manager.addEntry(&second, 0, QStringLiteral("Alarm"), QString());
    EXPECT_EQ(manager.findFrame(QStringLiteral("Alarm"), QString()), &second);
    // Alarm has moved to the second record, which leaves History alone in the first.
    EXPECT_EQ(manager.writerAt(0)->m_listEntries.size(), 1);
    // The same frame ID under another plugin ID is a different entry and is not found.
    EXPECT_EQ(manager.findFrame(QStringLiteral("Alarm"), QStringLiteral("other")), nullptr);

    // An unregistered target: the registered records still lose the entry.
    manager.addEntry(&unregistered, 0, QStringLiteral("History"), QString());
    EXPECT_EQ(manager.findFrame(QStringLiteral("History"), QString()), nullptr);

    // A negative index counts as the front: the list becomes MainView, Alarm, and the move from 0
    // to 1 turns it into Alarm, MainView.
    manager.addEntry(&second, -4, QStringLiteral("MainView"), QString());
    manager.moveEntry(&second, 0, 1);
    EXPECT_EQ(manager.writerAt(1)->m_listEntries.at(1).first, QStringLiteral("MainView"));
    // Two entries allow the targets 0 and 1 only; target 2 leaves the list unchanged and is not
    // clamped to the end.
    manager.moveEntry(&second, 0, 2);  // out of range
    EXPECT_EQ(manager.writerAt(1)->m_listEntries.at(1).first, QStringLiteral("MainView"));
    manager.removeEntry(&second, QStringLiteral("MainView"), QString());
    EXPECT_EQ(manager.writerAt(1)->m_listEntries.size(), 1);
    EXPECT_EQ(manager.frameAt(1), &second);
    EXPECT_EQ(manager.frameAt(2), nullptr);
    QList<QWidget*> windows;
    manager.windows(windows);
    // Both frames were registered with a null window and still count, so the list has one item per
    // record and may hold null pointers.
    EXPECT_EQ(windows.size(), 2);
    // Indexes are positions and not fixed handles: once the first record is gone, the second frame
    // answers to index 0.
    manager.unregisterFrame(&first);
    EXPECT_EQ(manager.frameAt(0), &second);
    manager.unregisterFrame(&second);
}

// A top-level drag frame that leaves the registry from its destructor.
class SelfUnregisteringFrame final : public QWidget {
public:
    explicit SelfUnregisteringFrame(CClientRestoreManager& manager) : m_manager(manager)
    {
        // The widget is registered as the frame and as its own window, the case of a frame that
        // has no parent to delete it.
        m_manager.registerFrame(this, this, 0);
    }
    // The manager is held by reference, so it has to outlive each frame of this class.
    ~SelfUnregisteringFrame() override { m_manager.unregisterFrame(this); }

private:
    CClientRestoreManager& m_manager;
};

TEST(RestoreRegistry, FrameWithoutParentIsDeletedOnceWhicheverGoesFirst)
{
    // Held by pointer so that the manager can be ended in the middle of the test.
    auto manager = std::make_unique<CClientRestoreManager>(QStringLiteral("/nonexistent/ClientRestore.xml"));
    auto* frame = new SelfUnregisteringFrame(*manager);
    delete frame;  // unregisters itself; the record must not delete it again
    EXPECT_EQ(manager->frameCount(), 0);

    // Left registered at the manager's end: the record deletes it.
    QPointer<QWidget> left = new QWidget();
    // The QPointer turns null when its widget is destroyed, so the check after reset() can see the
    // deletion without touching freed memory. The test must not delete the widget itself.
    manager->registerFrame(left, nullptr, 0);
    manager.reset();
    EXPECT_TRUE(left.isNull());
}
