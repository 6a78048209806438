// The device event log search and export over a small simulated site: D1
// and D2 log in as 1001 and 1002 and keep event logs of their own.

#include <cstdlib>
#include <ctime>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QStackedWidget>

#include <gtest/gtest.h>

#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dravex/Dravex.h"
#include "platform/Glimmet/FlexibleWidget.h"
#include "platform/Glimmet/MultiPageTableView.h"
#include "platform/Glimmet/PathComboBox.h"
#include "platform/Glimmet/RangeDateTimeEdit.h"
#include "platform/Quarrin/EventKeldaProtoWraper.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Site.h"
#include "src/Calvia/FW/alarms/AlarmCheckedEntireGroupModel.h"
#include "src/Calvia/FW/alarms/EventLogDataWidget.h"
#include "src/Calvia/FW/alarms/EventLogExportWidget.h"
#include "src/Calvia/FW/alarms/EventLogSearchWidget.h"
#include "src/Calvia/FW/alarms/EventLogTypeNames.h"
#include "src/Calvia/FW/alarms/EventLogWidget.h"
#include "tests/src/Calvia/FW/mainview/tree/FakeGroups.h"

#include "ui_EventLogDataWidget.h"
#include "ui_EventLogExportWidget.h"
#include "ui_EventLogSearchWidget.h"

using namespace clientframework;

namespace {

// In seconds and equal to the bootTime of both devices in siteText; Clock::fix takes milliseconds,
// hence the factor 1000 at its calls.
constexpr std::int64_t kBoot = 1765929600; // 2025-12-17 00:00:00 UTC

// The C library may keep using the old zone until tzset reads TZ again. The setting holds for the
// whole process, so a test that picks another zone has to have it put back.
void pinZone(const char* zone)
{
    setenv("TZ", zone, 1);
    tzset();
}

// D1: an operation every 5 minutes and an event every 20; D2: an "other"
// record every 7 minutes, a user name holding a comma. By the fixed clock
// (05:00) D1 has 61 + 16 records and D2 43.
std::string siteText(int d1Period = 300, int d1Seeds = 2)
{
    // The period is in seconds and the first record falls on the boot time. Five hours are 18000
    // seconds, so a period of 300 gives 18000 / 300 + 1 = 61 records and one of 1200 gives 16.
    std::string d1 = R"({"class": "Operation", "type": "localLogin", "user": "admin", "ip": "127.0.0.1",
                         "localId": "1", "period": )"
        + std::to_string(d1Period) + "}";
    // With one seed D1 keeps operations alone, which makes its record count depend on d1Period
    // only; the tests on paging and the row cap need that.
    if (d1Seeds > 1)
        d1 += R"(, {"class": "Event", "type": "hdFull", "localId": "2", "period": 1200})";
    // D2's user name and address are awkward on purpose: the export has to quote the comma and
    // guard the leading equals sign. Its seed has no localId, so the channel cell of its exported
    // rows is empty.
    return R"({"devices": [
      {"id": "D1", "guid": "{G1}", "loginHandle": 1001, "bootTime": "2025-12-17T00:00:00Z", "eventLog": [)"
        + d1 +
        R"(]},
      {"id": "D2", "guid": "{G2}", "loginHandle": 1002, "bootTime": "2025-12-17T00:00:00Z", "eventLog": [
        {"class": "Other", "type": "ntpCheckTime", "user": "op, night", "ip": "=1+1", "period": 420}]}]})";
}

// The window covers the whole day, so the fixed clock decides how many records exist. The user id
// selects the device, while the name is just what the rows show; a major type of 0 asks for all
// classes.
EventSearchCondition condition(const char* name, int userId, int majorType = 0)
{
    EventSearchCondition c;
    c.startTime = "2025-12-17T00:00:00Z";
    c.endTime = "2025-12-17T23:59:59Z";
    c.cameraName = name;
    c.resourceId = std::string("res-") + name;
    c.majorType = majorType;
    c.deviceUserId = userId;
    c.channelNo = 1;
    return c;
}

// Requests pile up across searches, so a count is meaningful only from the last
// MIXEP_ClearXMLRequestsForTesting call on.
std::vector<MIXEP_XML_REQUEST_FOR_TESTING> requestsOf(int userId)
{
    std::vector<MIXEP_XML_REQUEST_FOR_TESTING> out;
    for (const auto& r : MIXEP_GetXMLRequestsForTesting()) {
        if (r.userId == userId)
            out.push_back(r);
    }
    return out;
}

std::string between(const std::string& text, const std::string& open, const std::string& close)
{
    const std::size_t a = text.find(open);
    if (a == std::string::npos)
        return "<none>";
    const std::size_t b = text.find(close, a + open.size());
    return text.substr(a + open.size(), b - a - open.size());
}

// Each test starts at 05:00 UTC, five hours after both devices booted, with a freshly loaded site
// and an empty request record. Notices shown at the screen's corner are collected in m_notices, so
// a test can also check that nothing was said.
class EventLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With UTC as the local zone, the local times in the rows read the same as the device
        // times in the requests.
        pinZone("UTC");
        simsite::Clock::fix((kBoot + 5 * 3600) * 1000);
        ASSERT_TRUE(simsite::Site::instance().loadText(siteText()));
        // The recorded requests outlive a test, so those of the one before would be counted here.
        MIXEP_ClearXMLRequestsForTesting();
        // The information manager is a singleton that outlives the fixture. With m_context as the
        // receiver the connection ends with the fixture, so later notices do not reach a destroyed
        // list.
        QObject::connect(Dorvane::CInformationMgr::Instance(),
            &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom, &m_context,
            [this](const QString& text, QWidget*, bool, bool, bool, bool) { m_notices << text; });
    }
    void TearDown() override
    {
        simsite::Clock::set(nullptr);
        // Needed after DeviceTimesFollowTheSystemZone, whose cases pin other zones.
        pinZone("UTC");
    }
    void search(EventLogDataWidget& w, const std::vector<EventSearchCondition>& conditions)
    {
        w.startSearch(conditions);
        // Callers read the rows and the page straight after this, so whatever the search left on
        // the event loop has to run first.
        QCoreApplication::processEvents();
    }
    static QStackedWidget* pages(EventLogDataWidget& w) { return w.formForTesting()->stackedWidget; }

    QObject m_context;
    QStringList m_notices;
};

} // namespace

TEST_F(EventLog, TwoCamerasMergedNewestFirstFiftyAPage)
{
    EventLogDataWidget w;
    EXPECT_EQ(pages(w)->currentIndex(), 0);
    search(w, { condition("Cam1", 1001), condition("Cam2", 1002) });
    const auto& rows = w.rowsForTesting();
    ASSERT_EQ(rows.size(), 61u + 16u + 43u);
    // Equal times are allowed: D1 logs an operation and an event together every 20 minutes, and
    // both devices have a record at boot.
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i - 1].time, rows[i].time) << i;
    EXPECT_EQ(rows.front().time, "2025-12-17 05:00:00");
    EXPECT_EQ(rows.back().time, "2025-12-17 00:00:00");
    int cam1 = 0, cam2 = 0;
    for (const EventLogRecord& r : rows) {
        cam1 += r.objectName == "Cam1";
        // The user name is compared whole, so the comma in it must survive the way from the reply
        // to the row.
        cam2 += r.objectName == "Cam2" && r.majorTypeName == "Other" && r.minorTypeName == "NtpCheckTime"
            && r.userName == "op, night";
    }
    EXPECT_EQ(cam1, 77);
    EXPECT_EQ(cam2, 43);
    EXPECT_EQ(pages(w)->currentWidget(), w.formForTesting()->pageData);
    EXPECT_TRUE(m_notices.isEmpty());

    // The exact requests of D1: positions 0 and 100 (77 records), the
    // prefix alone for all classes, the search id from the resource id.
    const auto d1 = requestsOf(1001);
    // D1's 77 records fit into one reply of at most 100, so no second position is asked for.
    ASSERT_EQ(d1.size(), 1u);
    EXPECT_EQ(d1[0].request, std::string("POST ") + MIXEP_LOG_SEARCH_PATH);
    EXPECT_EQ(between(d1[0].body, "<metaId>", "</metaId>"), MIXEP_LOG_META_PREFIX);
    EXPECT_EQ(between(d1[0].body, "<maxResults>", "<"), "100");
    EXPECT_EQ(between(d1[0].body, "<searchResultPosition>", "<"), "0");
    EXPECT_EQ(between(d1[0].body, "<startTime>", "<"), "2025-12-17T00:00:00Z");
    // Searching backwards from position 0 is a starts-with check; what follows "res-Cam1_" is left
    // open.
    EXPECT_EQ(between(d1[0].body, "<searchID>", "<").rfind("res-Cam1_", 0), 0u);

    EventLogModel* model = w.modelForTesting();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->rowCount(), 50);
    EXPECT_EQ(model->index(0, 0).data().toString(), "1");
    EXPECT_EQ(model->index(0, 1).data().toString(), QString::fromStdString(rows[0].time));
    // The 120 rows fill two pages of 50 and leave 20 for the third. The first column numbers rows
    // across pages, so page 3 starts at 2 * 50 + 1 = 101, which is rows[100].
    w.onPageInfoChanged(50, 3);
    EXPECT_EQ(model->rowCount(), 20);
    EXPECT_EQ(model->index(0, 0).data().toString(), "101");
    EXPECT_EQ(model->index(0, 4).data().toString(), QString::fromStdString(rows[100].objectName));
    w.onPageInfoChanged(50, 9); // beyond the last page: empty, the pager still told the total
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(w.formForTesting()->logTableView->GetPageBar()->total(), 120);

    // A new search keeps the page; one class only asks "<prefix>/<class>".
    MIXEP_ClearXMLRequestsForTesting();
    search(w, { condition("Cam1", 1001, 2) });
    // The row list holds the whole result whatever page is shown, so all 16 events are there
    // although the page number is still 9.
    EXPECT_EQ(w.rowsForTesting().size(), 16u);
    EXPECT_EQ(w.pageNoForTesting(), 9);
    ASSERT_EQ(requestsOf(1001).size(), 1u);
    EXPECT_EQ(between(requestsOf(1001)[0].body, "<metaId>", "<"), std::string(MIXEP_LOG_META_PREFIX) + "/Event");
}

// Three ways lead to the same page: no camera at all, a camera without matching records, and the
// search column's report that there is nothing to search.
TEST_F(EventLog, EmptySearchesShowNoLogFound)
{
    EventLogDataWidget w;
    search(w, {});
    EXPECT_EQ(pages(w)->currentWidget(), w.formForTesting()->pageNoData);
    search(w, { condition("Cam1", 1001, 3) }); // D1 keeps no "other" records
    EXPECT_EQ(pages(w)->currentWidget(), w.formForTesting()->pageNoData);
    // A search with results comes in between, so the step after it shows that onSearchEmpty drops
    // existing rows and leaves the data page.
    search(w, { condition("Cam1", 1001) });
    EXPECT_EQ(pages(w)->currentWidget(), w.formForTesting()->pageData);
    w.onSearchEmpty();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.rowsForTesting().empty());
    EXPECT_EQ(pages(w)->currentWidget(), w.formForTesting()->pageNoData);
}

TEST_F(EventLog, TheRowCapStopsTheSearchWithItsNotice)
{
    // D1: an operation a second, the clock gives 10000 or 10001 of them; D2
    // keeps no operations.
    ASSERT_TRUE(simsite::Site::instance().loadText(siteText(1, 1)));
    // Both sides of the limit: at 9999 seconds after boot D1 has exactly 10000 records, which is
    // still allowed, and one second later it has 10001.
    for (int extra : { 0, 1 }) {
        SCOPED_TRACE(extra);
        simsite::Clock::fix((kBoot + 9999 + extra) * 1000);
        MIXEP_ClearXMLRequestsForTesting();
        m_notices.clear();
        EventLogDataWidget w;
        search(w, { condition("Cam1", 1001, 1), condition("Cam2", 1002, 1) });
        EXPECT_EQ(w.rowsForTesting().size(), 10000u);
        EXPECT_EQ(w.overCapForTesting(), extra == 1);
        // In the exact case D2 is asked too and adds nothing, so the total stays at 10000.
        EXPECT_EQ(requestsOf(1002).empty(), extra == 1); // later cameras not asked
        if (extra == 0) {
            EXPECT_TRUE(m_notices.isEmpty());
            // 9999 seconds after midnight is 2 hours, 46 minutes and 39 seconds, the time of the
            // last record.
            EXPECT_EQ(w.rowsForTesting().front().time, "2025-12-17 02:46:39");
        } else {
            EXPECT_EQ(m_notices, QStringList { "NoMoreRulesAllowed--10000Records" });
            EXPECT_EQ(w.rowsForTesting().back().time, "2025-12-17 00:00:00"); // the oldest kept
        }
    }
}

TEST_F(EventLog, OfflineMidSearchAndCancelKeepTheRowsFound)
{
    {
        // D1 drops off after its first reply; D2 is still searched.
        EventLogDataWidget w;
        // The hook runs before each request with the camera's index and the position about to be
        // asked. Taking D1 offline at the current moment makes its second request fail, after 100
        // of its rows have arrived.
        w.setBeforeRequestForTesting([](int camera, int position) {
            if (camera == 0 && position == 100)
                simsite::Site::instance().scheduleForTesting(
                    { simsite::Clock::nowMs(), "D1", simsite::EventKind::Offline });
        });
        ASSERT_TRUE(simsite::Site::instance().loadText(siteText(60, 1))); // 301 records
        search(w, { condition("Cam1", 1001), condition("Cam2", 1002) });
        // The rows of the first reply are kept, and D2 adds its 43.
        EXPECT_EQ(w.rowsForTesting().size(), 100u + 43u);
        EXPECT_EQ(pages(w)->currentWidget(), w.formForTesting()->pageData);
    }
    // D1 went offline above, so the site is loaded again to give the cancel case all 301 records.
    ASSERT_TRUE(simsite::Site::instance().loadText(siteText(60, 1)));
    EventLogDataWidget w;
    // Cancelling from inside the hook puts the cancel at a known point, between two replies,
    // without threads or timing.
    w.setBeforeRequestForTesting([&w](int camera, int position) {
        if (camera == 0 && position == 200)
            w.onCancelSearchLog();
    });
    MIXEP_ClearXMLRequestsForTesting();
    search(w, { condition("Cam1", 1001), condition("Cam2", 1002) });
    // The request under way (position 200) completes; the next is not made.
    EXPECT_EQ(w.rowsForTesting().size(), 300u);
    EXPECT_EQ(requestsOf(1001).size(), 3u);
    EXPECT_TRUE(requestsOf(1002).empty());
    EXPECT_EQ(pages(w)->currentWidget(), w.formForTesting()->pageData);
    // The device sends its oldest records first, so the one never fetched is position 300, the
    // record of 05:00. The newest row is therefore position 299, at 04:59.
    EXPECT_EQ(w.rowsForTesting().front().time, "2025-12-17 04:59:00");
}

// Feeds made-up replies straight to the static readReply, without a device or a running search. A
// bad reply must add no rows and must not ask for more, or a device could keep the search going
// without end.
TEST_F(EventLog, RepliesEndTheCameraWhenTheyCannotBeTrusted)
{
    const EventNameTable classes = eventLogClassNames();
    const EventNameTable types = eventLogTypeNames();
    const std::string item = "<searchMatchItem><logDescriptor><metaId>p/Event/hdFull</metaId>"
                             "<StartDateTime>2025-12-17T01:00:00Z</StartDateTime></logDescriptor></searchMatchItem>";
    // The count is passed as text and independently of the number of items, so a reply can claim a
    // count that is no number or does not fit its list.
    auto reply = [&](const std::string& status, const std::string& matches, int items) {
        std::string list;
        for (int i = 0; i < items; ++i)
            list += item;
        return "<R><responseStatus>true</responseStatus><responseStatusStrg>" + status
            + "</responseStatusStrg><numOfMatches>" + matches + "</numOfMatches><matchList>" + list
            + "</matchList></R>";
    };
    // The fields are the rows expected from the reply, whether to go on, and the position to go on
    // from.
    struct Case {
        std::string xml;
        int added;
        bool more;
        int next;
    };
    // Every case is read as the reply to position 100, so two accepted rows lead on to 102. The
    // count has to be a whole number from 0 to the 100 asked for; 2147483648 is one more than a
    // signed 32-bit integer holds.
    const Case cases[] = {
        { reply("MORE", "2", 2), 2, true, 102 },
        { reply("OK", "2", 2), 2, false, 100 },
        { reply("MORE", "99999999999", 2), 0, false, 100 }, // huge
        { reply("MORE", "2147483648", 2), 0, false, 100 },
        { reply("MORE", "101", 2), 0, false, 100 }, // more than asked
        { reply("MORE", "-1", 2), 0, false, 100 },
        { reply("MORE", "2x", 2), 0, false, 100 },
        { reply("MORE", "", 2), 0, false, 100 },
        { reply("BUSY", "0", 0), 0, false, 100 }, // unknown status, no row: no endless asking
        { reply("BUSY", "1", 1), 1, true, 101 },
        { reply("NO MATCHES", "1", 1), 0, false, 100 },
        { "<R><responseStatus>false</responseStatus></R>", 0, false, 100 },
    };
    for (const Case& c : cases) {
        quarrin::EventKeldaProtoWraper w;
        ASSERT_TRUE(w.setReply(c.xml)) << c.xml;
        std::vector<EventLogRecord> rows;
        const EventLogReplyOutcome o
            = EventLogDataWidget::readReply(w, 100, condition("Cam1", 1001), classes, types, rows);
        EXPECT_EQ(o.rowsAdded, c.added) << c.xml;
        EXPECT_EQ(static_cast<int>(rows.size()), c.added) << c.xml;
        EXPECT_EQ(o.more, c.more) << c.xml;
        // The next position matters only if another request follows, so it is not compared
        // otherwise.
        if (o.more) {
            EXPECT_EQ(o.nextPosition, c.next) << c.xml;
        }
    }
    // Meta identifiers: too few parts leave the names empty; an unknown type
    // is shown as the device sent it.
    quarrin::EventKeldaProtoWraper w;
    // The class is the second part of the identifier and the type the third. "p/Event" has no
    // third part and loses both names, while the fourth part of "p/Event/newKind/x" is ignored.
    ASSERT_TRUE(w.setReply("<R><responseStatus>true</responseStatus><responseStatusStrg>OK</responseStatusStrg>"
                           "<numOfMatches>2</numOfMatches><matchList>"
                           "<searchMatchItem><logDescriptor><metaId>p/Event</metaId></logDescriptor></searchMatchItem>"
                           "<searchMatchItem><logDescriptor><metaId>p/Event/newKind/x</metaId><localID>7</localID>"
                           "<userName>u</userName><ipAddress>10.0.0.9</ipAddress></logDescriptor></searchMatchItem>"
                           "</matchList></R>"));
    std::vector<EventLogRecord> rows;
    EventLogDataWidget::readReply(w, 0, condition("Cam1", 1001), classes, types, rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].majorTypeName, "");
    EXPECT_EQ(rows[0].minorTypeName, "");
    EXPECT_EQ(rows[1].majorTypeName, "Event");
    EXPECT_EQ(rows[1].minorTypeName, "newKind");
    EXPECT_EQ(rows[1].localId, "7");
    EXPECT_EQ(rows[1].userName, "u");
    EXPECT_EQ(rows[1].ipAddress, "10.0.0.9");
    // The reply does not carry the camera's name; it comes from the condition the search was made
    // with.
    EXPECT_EQ(rows[1].objectName, "Cam1");
}

TEST_F(EventLog, DeviceTimesFollowTheSystemZone)
{
    struct Case {
        const char* zone;
        const char* utc;
        const char* local;
    };
    // Shanghai is eight hours ahead of UTC, so 20:00 on the last day of December becomes 04:00 in
    // the next year. Text that is no time, the empty one included, comes back unchanged.
    const Case cases[] = {
        { "UTC", "2025-12-17T01:40:00Z", "2025-12-17 01:40:00" },
        { "Asia/Shanghai", "2025-12-17T01:40:00Z", "2025-12-17 09:40:00" },
        { "Asia/Shanghai", "2025-12-31T20:00:00Z", "2026-01-01 04:00:00" },
        { "Asia/Shanghai", "yesterday", "yesterday" },
        { "UTC", "", "" },
    };
    for (const Case& c : cases) {
        pinZone(c.zone);
        EXPECT_EQ(EventLogDataWidget::localTimeOf(c.utc), c.local) << c.zone << " " << c.utc;
    }
}

// Needs neither site nor clock, so it runs without the fixture. A display key is the device's type
// name with its first letter raised, with "locked" as the one exception.
TEST(EventLogTypeNames, EveryTypeHasItsKeyByTheCapitalRule)
{
    const EventNameTable types = eventLogTypeNames();
    ASSERT_EQ(types.size(), 284u);
    int capitals = 0;
    for (const auto& t : types) {
        QString expected = QString::fromStdString(t.first);
        // Counted before the letter is raised: 17 names already start with a capital, and for
        // these the key equals the name.
        capitals += expected.at(0).isUpper();
        expected[0] = expected.at(0).toUpper();
        if (t.first == "locked")
            expected = "LockedName";
        EXPECT_EQ(t.second, expected) << t.first;
    }
    EXPECT_EQ(capitals, 17);
    EXPECT_EQ(eventLogName(types, "localLogin"), "LocalLogin");
    EXPECT_EQ(eventLogName(types, "SDCardDamage"), "SDCardDamage");
    EXPECT_EQ(eventLogName(types, "locked"), "LockedName");
    EXPECT_EQ(eventLogName(types, "LocalLogin"), "LocalLogin"); // not a key: unchanged
    EXPECT_EQ(eventLogName(types, "brandNewKind"), "brandNewKind");
    EXPECT_EQ(eventLogName(types, ""), "");
    const EventNameTable classes = eventLogClassNames();
    EXPECT_EQ(classes.size(), 3u);
    EXPECT_EQ(eventLogName(classes, "Event"), "Event");
    // Classes 1 to 3 append their name to the prefix; 0 and a number outside that range, such as
    // 7, give the prefix alone and so ask for all classes.
    EXPECT_EQ(EventLogDataWidget::metaIdOf(0), MIXEP_LOG_META_PREFIX);
    EXPECT_EQ(EventLogDataWidget::metaIdOf(1), std::string(MIXEP_LOG_META_PREFIX) + "/Operation");
    EXPECT_EQ(EventLogDataWidget::metaIdOf(3), std::string(MIXEP_LOG_META_PREFIX) + "/Other");
    EXPECT_EQ(EventLogDataWidget::metaIdOf(7), MIXEP_LOG_META_PREFIX);
}

namespace {

class EventLogExport : public EventLog {
protected:
    void SetUp() override
    {
        // The base part must run first: it loads the site and connects the notices the export
        // tests read.
        EventLog::SetUp();
        ASSERT_TRUE(m_dir.isValid());
    }
    // Searches both cameras and opens the export panel as the button does.
    EventLogExportWidget* openExport(EventLogDataWidget& w)
    {
        // Gives 61 operations of D1 and 43 records of D2, 104 rows in all. The second name starts
        // with an equals sign, so the object name column needs guarding too.
        search(w, { condition("Cam1", 1001, 1), condition("=Cam2", 1002) });
        w.onBtnExportClicked();
        return w.exportWidgetForTesting();
    }
    static void setPath(EventLogExportWidget* e, const QString& path)
    {
        e->formForTesting()->cmbExportPath->setCurrentText(path);
    }
    static QByteArray readAll(const QString& path)
    {
        // The marker keeps a file that was never created apart from one that exists but is empty,
        // which the cancel case depends on.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Removes itself and the exported files when the fixture is destroyed.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(EventLogExport, WritesTheTitlesAndRowsNewestFirstWithQuotedAndGuardedCells)
{
    // A window of D1 operations and D2 records: 00:56 to 01:02.
    EventLogDataWidget w;
    // The window leaves one record of each device: D1 logs at 00:55, 01:00 and 01:05, and D2 at
    // 00:56 and 01:03. The record at 00:56 also shows that the start of the range is included.
    std::vector<EventSearchCondition> conditions { condition("Cam1", 1001, 1), condition("=Cam2", 1002) };
    for (auto& c : conditions) {
        c.startTime = "2025-12-17T00:56:00Z";
        c.endTime = "2025-12-17T01:02:00Z";
    }
    search(w, conditions);
    QObject* shown = nullptr;
    QObject::connect(&w, &EventLogDataWidget::signalShowEventLogExport, [&shown](QWidget* p) { shown = p; });
    w.onBtnExportClicked();
    EventLogExportWidget* e = w.exportWidgetForTesting();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(shown, e);
    EXPECT_EQ(e->titlesForTesting().size(), 7);
    const QString path = m_dir.filePath("events.csv");
    setPath(e, path);
    e->onExportBtnClicked();
    QCoreApplication::processEvents();
    // The whole file is compared, so column order, line ends and quoting are all fixed here. Cells
    // starting with an equals sign get an apostrophe in front, so that a spreadsheet takes them as
    // text. D2's channel cell is empty although its condition has channel 1.
    EXPECT_EQ(readAll(path),
        QByteArray("OperationTime,Type,DetailedDescriptionName,ObjectName,ChannelNumber100Name,Local/remoteUserMsg,"
                   "RemoteHostAddressName\n"
                   "2025-12-17 01:00:00,Operation,LocalLogin,Cam1,1,admin,127.0.0.1\n"
                   "2025-12-17 00:56:00,Other,NtpCheckTime,'=Cam2,,\"op, night\",'=1+1\n"));
    EXPECT_EQ(m_notices.back(), "Exported");
    // The end of an export closes and resets the panel; the next click hands
    // the rows over again.
    EXPECT_EQ(e->rowCountForTesting(), 0u);
    EXPECT_EQ(e->formForTesting()->cmbExportPath->currentText(), "");
    w.onBtnExportClicked();
    // The panel is kept and filled again instead of a new one being made.
    EXPECT_EQ(w.exportWidgetForTesting(), e);
    EXPECT_EQ(e->rowCountForTesting(), 2u);

    // Numbers stay as they are, texts that look like formulas are guarded.
    const QStringList cells = EventLogExportWidget::csvCells({ "t", "-x", "+y", "@z", "-5.2", "-7", "12" });
    EXPECT_EQ(cells, (QStringList { "t", "'-x", "'+y", "'@z", "-5.2", "-7", "12" }));
}

// The steps share one panel and build on each other: what an earlier step set, such as the
// replaced space check, still holds in the later ones.
TEST_F(EventLogExport, RefusalsAndCancelLeaveNoRowsInTheFile)
{
    EventLogDataWidget w;
    EventLogExportWidget* e = openExport(w);
    ASSERT_NE(e, nullptr);

    // Empty path, too little room: refused before any work.
    setPath(e, QString());
    e->onExportBtnClicked();
    EXPECT_EQ(m_notices.back(), "FilePathCannotBeEmpty");
    // Stays 0 if the check is never called, so the comparison below also proves that it was.
    quint32 asked = 0;
    e->setFreeSpaceCheckForTesting([&asked](const QString&, quint32 bytes) {
        asked = bytes;
        return false;
    });
    const QString path = m_dir.filePath("refused.csv");
    setPath(e, path);
    e->onExportBtnClicked();
    EXPECT_EQ(m_notices.back(), "NoEnoughFreeSpace");
    // This is 10 * 1024 * 1024 bytes, the free room asked for before an export starts.
    EXPECT_EQ(asked, 10485760u);
    EXPECT_FALSE(QFile::exists(path));

    // A file that cannot be opened.
    e->setFreeSpaceCheckForTesting([](const QString&, quint32) { return true; });
    // The check now reports enough room, so the export gets as far as opening the file, which
    // fails because the folder does not exist.
    setPath(e, m_dir.filePath("no/such/folder/x.csv"));
    e->onExportBtnClicked();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_notices.back(), "OpeningFileFailed");

    // A cancel during the rows: the file exists and is empty, no notice.
    w.onBtnExportClicked();
    const QString cancelled = m_dir.filePath("cancelled.csv");
    setPath(e, cancelled);
    // Cancels partway through the 104 rows, so the empty file shows that none of the rows already
    // handled is left in it.
    e->setBeforeRowForTesting([e](int row) {
        if (row == 3)
            e->onExportCancelBtnClicked();
    });
    // Earlier refusals already left notices in the list, so the cancel is judged by the count not
    // growing.
    const int notices = m_notices.size();
    bool closed = false;
    QObject::connect(&w, &EventLogDataWidget::signalExportDlgClose, [&closed] { closed = true; });
    e->onExportBtnClicked();
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFile::exists(cancelled));
    EXPECT_EQ(readAll(cancelled), QByteArray());
    EXPECT_EQ(m_notices.size(), notices);
    EXPECT_TRUE(closed);
    // The cancelled export has also emptied the panel, which gives the next step its case without
    // rows.
    EXPECT_EQ(e->rowCountForTesting(), 0u);

    // No rows: nothing written, nothing said.
    e->setBeforeRowForTesting(nullptr);
    const QString none = m_dir.filePath("none.csv");
    setPath(e, none);
    e->onExportBtnClicked();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(none));
    EXPECT_EQ(m_notices.size(), notices);
}

TEST(EventLogSearchColumn, TurnsTheCheckedCamerasIntoOneConditionEach)
{
    // A zone other than UTC is needed to see the conversion of the range. There is no fixture
    // here, so the zone is set back by hand at the end.
    pinZone("Asia/Shanghai");
    auto groups = std::make_shared<treefake::Manager>();
    auto g1 = groups->addGroup("G1");
    auto c1 = groups->addCamera(g1, "C1");
    c1->userId = 1001;
    auto c2 = groups->addCamera(g1, "C2");
    c2->userId = 1002;
    // Differs from the first camera's channel, so a channel taken from the wrong camera would be
    // noticed below.
    c2->channel = 2;
    groups->addGroup("G2"); // no cameras
    EventLogSearchWidget column(nullptr, groups);
    Ui::EventLogSearchWidget& ui = *column.formForTesting();
    // One entry for all types and one for each of the three classes; the item data, not the text,
    // carries the major type.
    ASSERT_EQ(ui.eventTypeComboBox->count(), 4);
    EXPECT_EQ(ui.eventTypeComboBox->itemText(0), "AllTypesName");
    EXPECT_EQ(ui.eventTypeComboBox->itemData(3).toInt(), 3);
    QDateTime begin, end;
    ui.m_timeEdit->GetDateTimeRange(begin, end);
    EXPECT_EQ(begin, QDateTime(QDate::currentDate(), QTime(0, 0, 0)));
    EXPECT_EQ(end, QDateTime(QDate::currentDate(), QTime(23, 59, 59)));

    std::vector<std::vector<EventSearchCondition>> searches;
    int empties = 0;
    QObject::connect(&column, &EventLogSearchWidget::signalSearchBtnClicked,
        [&searches](std::vector<EventSearchCondition> c) { searches.push_back(c); });
    QObject::connect(&column, &EventLogSearchWidget::signalSearchEmpty, [&empties] { ++empties; });
    CAlarmCheckedEntireGroupModel* model = column.treeModelForTesting();

    // Nothing checked: a search of no camera.
    column.onSearchBtnClicked();
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_TRUE(searches[0].empty());
    // Only the empty group: no search at all.
    model->setData(model->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    column.onSearchBtnClicked();
    EXPECT_EQ(empties, 1);
    EXPECT_EQ(searches.size(), 1u);

    // Both cameras, the event class, a range in local time sent as UTC.
    model->setData(model->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    // Checking the group takes in both of its cameras, so neither has to be checked by itself.
    model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    ui.eventTypeComboBox->setCurrentIndex(2);
    // 08:00 to 09:30 in Shanghai is 00:00 to 01:30 UTC, the form the conditions below must carry.
    ui.m_timeEdit->SetDateTimeRange(
        QDateTime(QDate(2025, 12, 17), QTime(8, 0, 0)), QDateTime(QDate(2025, 12, 17), QTime(9, 30, 0)));
    column.onSearchBtnClicked();
    ASSERT_EQ(searches.size(), 2u);
    ASSERT_EQ(searches[1].size(), 2u);
    const EventSearchCondition& a = searches[1][0];
    EXPECT_EQ(a.startTime, "2025-12-17T00:00:00Z");
    EXPECT_EQ(a.endTime, "2025-12-17T01:30:00Z");
    EXPECT_EQ(a.cameraName, "Camera C1");
    EXPECT_EQ(a.resourceId, "R-C1");
    EXPECT_EQ(a.majorType, 2);
    EXPECT_EQ(a.deviceUserId, 1001);
    EXPECT_EQ(searches[1][1].channelNo, 2);
    pinZone("UTC");
}

TEST(EventLogPage, BuildsOnFirstShowAndPassesTheExportPanelUp)
{
    EventLogWidget page;
    // Building the two halves is put off until the page is shown, so the getter gives null up to
    // then and a caller has to allow for that.
    EXPECT_EQ(page.dataWidgetForTesting(), nullptr);
    page.resize(1000, 600);
    page.show();
    ASSERT_NE(page.dataWidgetForTesting(), nullptr);
    ASSERT_NE(page.searchWidgetForTesting(), nullptr);
    // Found by its object name, so renaming the splitter breaks this lookup.
    auto* splitter = page.findChild<Glimmet::CFlexibleWidget*>("flexibleWidget");
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->flexibleWidget(), page.searchWidgetForTesting());
    EXPECT_EQ(splitter->unFlexibleWidget(), page.dataWidgetForTesting());
    EXPECT_TRUE(page.dataWidgetForTesting()->isVisible());
    QWidget* shown = nullptr;
    int closes = 0;
    QObject::connect(&page, &EventLogWidget::signalShowEventLogExport, [&shown](QWidget* w) { shown = w; });
    QObject::connect(&page, &EventLogWidget::signalCloseEventLogExport, [&closes] { ++closes; });
    // No search has run, yet the panel is still made and announced.
    page.dataWidgetForTesting()->onBtnExportClicked();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown, page.dataWidgetForTesting()->exportWidgetForTesting());
    // Sent from the panel itself, so the signal has to pass through the data widget to reach the
    // page; the count shows that it arrives exactly once.
    emit page.dataWidgetForTesting()->exportWidgetForTesting()->signalCloseDlg();
    EXPECT_EQ(closes, 1);
}
