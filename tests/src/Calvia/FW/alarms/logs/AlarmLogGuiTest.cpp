// The alarm log page's pieces over a scripted service: the row model and
// its checked copy, the source tree's check states, the results page's
// requests, polls, pages and failures, the logs-only export of the checked
// rows, and the alarm centre page's side menu and export overlay.

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>

#include <gtest/gtest.h>

#include "platform/Base/Error.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/BaseCentralWidget.h"
#include "platform/Glimmet/ChaseDialog.h"
#include "platform/Glimmet/MultiPageTableView.h"
#include "platform/Glimmet/PathComboBox.h"
#include "platform/Glimmet/ProgressDialogWithClose.h"
#include "platform/Glimmet/TableView.h"
#include "platform/Glimmet/ToolPushButton.h"
#include "src/Calvia/FW/alarms/AlarmCheckedEntireGroupModel.h"
#include "src/Calvia/FW/alarms/AlarmLogDataWidget.h"
#include "src/Calvia/FW/alarms/AlarmLogExportWidget.h"
#include "src/Calvia/FW/alarms/AlarmLogModel.h"
#include "src/Calvia/FW/alarms/AlarmLogRequest.h"
#include "src/Calvia/FW/alarms/AlarmLogSearchWidget.h"
#include "src/Calvia/FW/alarms/AlarmLogWidget.h"
#include "src/Calvia/FW/alarms/AlarmMainWidget.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"
#include "src/Calvia/FW/shell/OverlayFrame.h"
#include "tests/src/Calvia/FW/mainview/tree/FakeGroups.h"
#include "ui_AlarmLogData.h"
#include "ui_LogExportWidget.h"

using namespace clientframework;

namespace {

// Upper bound in milliseconds for waitUntil. A passing wait ends as soon as its condition holds,
// so the full time is spent just by a failing test.
constexpr int kWaitMs = 10000;

// Polls done and runs this thread's event loop between polls, in slices of at most 10 ms. Queued
// signals and timers are delivered that way, whereas a plain sleep would hold them back. A
// condition that already holds returns true without an event being processed.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = kWaitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // The clock is read after done() has said no, so a condition that comes true late still
        // counts as success.
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Builds a row whose guid, minute and type follow from n: record(1) has type 1 at 10:01:00,
// record(2) has type 99 at 10:02:00. The n % 10 keeps guid and time well formed with one digit, so
// n and n + 10 share both.
protocol::AlarmLogData record(int n, const std::string& detail = "Hot spot", const std::string& device = "D1")
{
    protocol::AlarmLogData data;
    protocol::Common& c = data.common;
    c.guid = "{0000000" + std::to_string(n % 10) + "-0000-4000-8000-000000000000}";
    // The export test relies on this split: type 1 is shown as "TemperatureDetectionAlarm" and
    // type 99 as "DeviceOfflineAlarm".
    c.eventType = n % 2 ? 1 : 99;
    c.occurTime = "2026-12-17 10:0" + std::to_string(n % 10) + ":00";
    c.devName = device;
    c.groupName = "G1";
    c.objectName = "Camera 01";
    c.picUrl = "";
    c.detailInfo = detail;
    return data;
}

// Builds a reply whose row count is independent of its page size and total, so a test can claim
// 100000 records with three rows. The rows start at record(1) whatever pageNo is; different pages
// therefore repeat the same guids, and just the model's numbering tells them apart.
protocol::AlarmLogResponse page(int pageNo, int pageSize, int rows, int total)
{
    protocol::AlarmLogResponse response;
    response.pageNo = pageNo;
    response.pageSize = pageSize;
    response.total = total;
    // Rounds up: 120 records at 50 per page give (120 + 49) / 50 = 3 pages. A page size of 0,
    // which the record limit test sends, gives 0 pages instead of a division by zero.
    response.totalPages = pageSize ? (total + pageSize - 1) / pageSize : 0;
    for (int i = 0; i < rows; ++i)
        response.alarmLogDataList.push_back(record(i + 1));
    return response;
}

// A scripted alarm log service: every request is recorded; `answer` fills
// the reply of the n-th request (0-based) or fails it.
class ScriptedService final {
public:
    using Answer = std::function<bool(int n, const protocol::AlarmLogCondition& c, protocol::AlarmLogResponseData& r)>;

    // Installs a process-wide request hook that holds this, so the object must stay where it is
    // while requests can run, and two of these must not overlap in time: the first one destroyed
    // would take the hook away from the other.
    explicit ScriptedService(Answer answer)
        : m_answer(std::move(answer))
    {
        setAlarmLogPollMsForTesting(5);
        setAlarmLogRequestForTesting(
            [this](protocol::AlarmLogResponseDataData& reply, const protocol::AlarmLogCondition& condition) {
                int n = 0;
                {
                    // Reading the size and appending under one lock makes n the request's position
                    // in m_sent, even when requests come from several threads. The lock is dropped
                    // before m_answer runs, so a slow answer does not block sent().
                    std::lock_guard<std::mutex> lock(m_mutex);
                    n = static_cast<int>(m_sent.size());
                    m_sent.push_back(condition);
                }
                return m_answer(n, condition, reply.alarmLogResponseData);
            });
    }
    ~ScriptedService()
    {
        // The order matters: work still in the global pool may call the hook, which uses m_answer
        // and m_sent. It has to finish before the hook is removed and the members are destroyed.
        QThreadPool::globalInstance()->waitForDone();
        setAlarmLogRequestForTesting(nullptr);
        setAlarmLogPollMsForTesting(-1);
    }
    // Returns a snapshot taken under the lock. Requests made later do not show up in it, so a test
    // calls this again after a further step.
    std::vector<protocol::AlarmLogCondition> sent()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sent;
    }

private:
    // Runs outside the mutex. A variable its lambda captures by reference must be declared before
    // the service, so that it outlives the wait in the destructor.
    Answer m_answer;
    std::mutex m_mutex; // guards m_sent
    std::vector<protocol::AlarmLogCondition> m_sent;
};

// The bottom-right notices.
class Notices final {
public:
    // Listens to the process-wide notice source. The lambda has no context object, so Qt cannot
    // end the connection when this object dies; the handle is kept for the destructor to do it.
    Notices()
    {
        m_connection = QObject::connect(Dorvane::CInformationMgr::Instance(),
            &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom,
            [this](const QString& text, QWidget*, bool, bool, bool, bool) { texts << text; });
    }
    // Without this, a notice from a later test would be appended to a destroyed list.
    ~Notices() { QObject::disconnect(m_connection); }
    // Texts in the order they were raised. Tests that share one object between cases clear it
    // before the case they judge.
    QStringList texts;

private:
    QMetaObject::Connection m_connection;
};

// The fields that differ between a new search, a poll and a page change. It is filled by position:
// { "Q1", false, 0, 0, true } is a poll of query Q1 that names no page.
struct Sent {
    std::string queryGuid;
    bool isQuery;
    int pageNo;
    int pageSize;
    bool pageChangeOnly;
};

// Besides the wanted fields, this pins what the requests it is used on have in common: not
// cancelled, sorted by time, newest first. A poll that carries a cancel therefore has to be
// checked by hand.
void expectSent(const protocol::AlarmLogCondition& c, const Sent& want)
{
    EXPECT_EQ(c.queryGuid, want.queryGuid);
    EXPECT_EQ(c.isQuery, want.isQuery);
    EXPECT_FALSE(c.isCancel);
    EXPECT_EQ(c.alarmLogFilterCondition.pageNo, want.pageNo);
    EXPECT_EQ(c.alarmLogFilterCondition.pageSize, want.pageSize);
    EXPECT_EQ(c.alarmLogFilterCondition.pageChangeOnly, want.pageChangeOnly);
    EXPECT_EQ(c.alarmLogFilterCondition.sortRole, "time");
    EXPECT_TRUE(c.alarmLogFilterCondition.descending);
}

QStringList columnTexts(const QAbstractItemModel& model, int column)
{
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r)
        texts << model.index(r, column).data().toString();
    return texts;
}

// A file that cannot be opened reads as empty, the same as an empty file. Callers compare with
// text or a minimum line count, so a missing file still fails the test.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// ---- The row model and its checked copy ------------------------------------

TEST(AlarmLogModel, RowsAreNumberedFromTheirPageAndShowTheirTexts)
{
    CAlarmLogModel model;
    // Numbers start at (pageNo - 1) * pageSize + 1, here (2 - 1) * 50 + 1 = 51.
    model.setAlarmLogs(page(2, 50, 3, 120));
    EXPECT_EQ(columnTexts(model, 1), (QStringList { "51", "52", "53" }));
    model.setAlarmLogs(page(1, 50, 2, 2));
    EXPECT_EQ(columnTexts(model, 1), (QStringList { "1", "2" }));
    // The appended page starts at (2 - 1) * 2 + 1 = 3, which is also the next number after the two
    // rows already there.
    model.appendAlarmLogs(page(2, 2, 1, 3));
    EXPECT_EQ(columnTexts(model, 1), (QStringList { "1", "2", "3" })) << "pages appended in order keep counting";

    const QModelIndex first = model.index(0, 1);
    EXPECT_EQ(first.data(CAlarmLogModel::kGuidRole).toString(), "{00000001-0000-4000-8000-000000000000}");
    EXPECT_EQ(model.index(0, 2).data().toString(), "D1");
    EXPECT_EQ(model.index(0, 4).data().toString(), "2026-12-17 10:01:00");
    EXPECT_EQ(model.index(0, 7).data().toString(), "Hot spot");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Index");
    EXPECT_EQ(model.headerData(7, Qt::Horizontal).toString(), "EventDetail");

    // A default reply has no rows, so this is the way to empty the table while its eight columns
    // stay.
    model.setAlarmLogs(protocol::AlarmLogResponse());
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 8) << "the header stays";
}

TEST(AlarmLogModel, TimeAndTypeTexts)
{
    struct Case {
        const char* time;
        const char* shown;
    };
    // Only the form with a space between date and time is shown. The "T" form, an empty text and
    // month 13 with day 40 each give an empty cell rather than the raw text.
    for (const Case& c : { Case { "2026-12-17 08:09:10", "2026-12-17 08:09:10" }, Case { "2026-12-17T08:09:10", "" },
             Case { "", "" }, Case { "2026-13-40 08:09:10", "" } }) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(CAlarmLogModel::formatAlarmTime(QString::fromLatin1(c.time)), QString::fromLatin1(c.shown));
    }
    protocol::AlarmLogResponse response = page(1, 50, 2, 2);
    // Replaces the types 1 and 99 that page() gave the two rows. Type 4 has no text here and must
    // leave the cell empty, not show its number.
    response.alarmLogDataList[0].common.eventType = 4;
    response.alarmLogDataList[1].common.eventType = 99;
    CAlarmLogModel model;
    model.setAlarmLogs(response);
    EXPECT_EQ(model.index(0, 3).data().toString(), "");
    EXPECT_EQ(model.index(1, 3).data().toString(), "DeviceOfflineAlarm");
}

TEST(AlarmLogModel, TheCheckedCopyKeepsNumbersButNoCheckState)
{
    CAlarmLogModel model;
    model.setAlarmLogs(page(2, 50, 4, 120));
    EXPECT_EQ(createCheckedAlarmLogModel(&model)->rowCount(), 0) << "nothing checked: an empty copy";
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    // Ticks sit in column 0. Rows 0 and 2 leave a gap, so the copy has to close up its rows and
    // still keep the numbers 51 and 53 instead of counting 51, 52.
    ASSERT_TRUE(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    ASSERT_TRUE(model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model.index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // The tick can be read under Qt's role and under the model's own kCheckRole, and the two must
    // agree.
    EXPECT_EQ(model.index(0, 0).data(CAlarmLogModel::kCheckRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

    const std::shared_ptr<CAlarmLogModel> copy = createCheckedAlarmLogModel(&model);
    ASSERT_EQ(copy->rowCount(), 2);
    EXPECT_EQ(copy->kind(), 1);
    EXPECT_EQ(columnTexts(*copy, 1), (QStringList { "51", "53" }));
    EXPECT_EQ(columnTexts(*copy, 2), columnTexts(model, 2).mid(0, 1) + columnTexts(model, 2).mid(2, 1));
    // The guid is what tells the rows apart, since they share device D1: row 1 of the copy must
    // carry the guid of source row 2.
    EXPECT_EQ(copy->index(1, 1).data(CAlarmLogModel::kGuidRole), model.index(2, 1).data(CAlarmLogModel::kGuidRole));
    // An invalid value is not the same as Qt::Unchecked, which is a valid 0. Code that reads a
    // copy has to expect no answer for these roles.
    EXPECT_FALSE(copy->index(0, 0).data(CAlarmLogModel::kCheckRole).isValid());
    EXPECT_FALSE(copy->index(0, 1).data(CAlarmLogModel::kDetailRole).isValid());
}

// ---- The source tree -----------------------------------------------------

TEST(AlarmSourceTree, CheckedCamerasAndGroups)
{
    // Top rows of the tree are G1 (C1, C2), G2 (no cameras) and G3 (C3). Cameras are children of
    // their group's index, so index(1, 0) is G2 while index(1, 0, index(0, 0)) is C2.
    auto groups = std::make_shared<treefake::Manager>();
    auto g1 = groups->addGroup("G1");
    groups->addCamera(g1, "C1");
    groups->addCamera(g1, "C2");
    auto empty = groups->addGroup("G2");
    auto g3 = groups->addGroup("G3");
    groups->addCamera(g3, "C3");
    CAlarmCheckedEntireGroupModel model(groups, nullptr);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "All");
    EXPECT_TRUE(model.checkedCameraGuids().empty());
    EXPECT_FALSE(model.hasCheckedGroup());

    // A partly checked group does not count; its checked camera does.
    model.setData(model.index(1, 0, model.index(0, 0)), Qt::Checked, Qt::CheckStateRole);
    // One of two cameras is ticked, so the state passed up to the group is partial, not checked.
    EXPECT_EQ(model.index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);
    EXPECT_EQ(model.index(1, 0, model.index(0, 0)).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.checkedCameraGuids(), std::vector<std::string> { "C2" });
    EXPECT_FALSE(model.hasCheckedGroup());

    // An empty group checked: no camera, but a checked group.
    model.setData(model.index(0, 0, model.index(0, 0)), Qt::Unchecked, Qt::CheckStateRole);
    model.setData(model.index(1, 0, model.index(0, 0)), Qt::Unchecked, Qt::CheckStateRole);
    // No camera but a checked group is the state in which the search column reports an empty
    // search; with no group checked either, it asks for a group instead.
    model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(model.checkedCameraGuids().empty());
    EXPECT_TRUE(model.hasCheckedGroup());

    // A checked group checks its cameras, in tree order.
    model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole);
    // G3 is ticked before G1 on purpose: the list must come out as C1, C2, C3 and not in the order
    // of the clicks. G2 is still checked and adds nothing.
    model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(model.checkedCameraGuids(), (std::vector<std::string> { "C1", "C2", "C3" }));
}

TEST(AlarmLogSearchColumn, NothingTickedAsksForAGroupAndSendsNothing)
{
    auto groups = std::make_shared<treefake::Manager>();
    auto g1 = groups->addGroup("G1");
    groups->addCamera(g1, "C1");
    groups->addGroup("G2"); // no cameras
    CAlarmLogSearchWidget column(nullptr, groups);
    std::vector<protocol::AlarmQueryCondition> searches;
    int empties = 0;
    QObject::connect(&column, &CAlarmLogSearchWidget::signalSearchBtnClicked,
        [&searches](protocol::AlarmQueryCondition c) { searches.push_back(c); });
    QObject::connect(&column, &CAlarmLogSearchWidget::signalSearchEmpty, [&empties] { ++empties; });
    CAlarmCheckedEntireGroupModel* model = column.sourceModel();
    // The last three numbers are running totals since the start of the test, not counts per step.
    // That is why the third step still expects one empty search and one notice.
    struct Step {
        const char* name;
        int checkedGroup; // -1: none
        int searches;
        int empties;
        int notices;
    };
    const Step steps[] = {
        { "nothing ticked", -1, 0, 0, 1 },
        { "a group without cameras", 1, 0, 1, 1 },
        { "a group with a camera", 0, 1, 1, 1 },
    };
    Notices notices;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Sets the state of each group in turn, so a tick left by the previous step is cleared.
        for (int r = 0; r < model->rowCount(); ++r)
            model->setData(
                model->index(r, 0), r == step.checkedGroup ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        // The signals are emitted on this thread and run the lambdas directly, so the counters can
        // be read as soon as the call returns.
        column.onSearchBtnClicked();
        EXPECT_EQ(static_cast<int>(searches.size()), step.searches);
        EXPECT_EQ(empties, step.empties);
        EXPECT_EQ(notices.texts.size(), step.notices);
    }
    EXPECT_EQ(notices.texts.value(0), "PleaseSelectAGroup");
    ASSERT_EQ(searches.size(), 1u);
    // The request names the ticked group's cameras, not the group itself.
    EXPECT_EQ(searches[0].objectGuidList, std::vector<std::string> { "C1" });
}

// ---- The results page ------------------------------------------------------

class AlarmLogResults : public ::testing::Test {
protected:
    CAlarmLogDataWidget widget;
    Notices notices;

    Ui::AlarmLogData& ui() { return *widget.formForTesting(); }
    // Null until a first result has been bound, so a test may call rowCount() on it only after a
    // search that shows something.
    QAbstractItemModel* tableModel() { return ui().m_logTableView->GetTableView()->model(); }
    // As the tests below use it: 0 before a result is shown, 1 for the table, 2 for the page that
    // says no log was found.
    int shownPage() { return ui().m_stackedWidgetMain->currentIndex(); }
    // The slot waits through the polls itself, so the requests can be counted when this returns.
    // The extra pass of the event loop delivers what was queued at the end of the search.
    void search(const std::vector<std::string>& cameras = { "C1" })
    {
        protocol::AlarmQueryCondition condition;
        condition.beginTime = "2026-12-17T00:00:00";
        condition.endTime = "2026-12-17T23:59:59";
        condition.objectGuidList = cameras;
        widget.onSearchBtnClicked(condition);
        QCoreApplication::processEvents();
    }
};

TEST_F(AlarmLogResults, ASearchPollsUntilReadyThenShowsItsFirstPage)
{
    ScriptedService service([](int n, const protocol::AlarmLogCondition& c, protocol::AlarmLogResponseData& r) {
        r.queryGuid = "Q1";
        // State 0 means not ready and 1 ready. With n < 2 the query and the first poll are told to
        // wait and the second poll gets the rows, which makes three requests.
        r.responseState = n < 2 ? 0 : 1;
        // Polls carry page number 0, for which the first page is answered. The later page change
        // asks for page 2 and gets that one.
        if (r.responseState)
            r.alarmLogResponse
                = page(c.alarmLogFilterCondition.pageNo ? c.alarmLogFilterCondition.pageNo : 1, 50, 50, 120);
        return true;
    });
    search({ "C1", "C2" });
    const std::vector<protocol::AlarmLogCondition> sent = service.sent();
    ASSERT_EQ(sent.size(), 3u);
    // A new search has no guid yet and sets isQuery. The guid from its reply, "Q1", is what the
    // two polls below must carry.
    expectSent(sent[0], { "", true, 1, 50, false });
    EXPECT_EQ(sent[0].alarmQueryCondition.objectGuidList, (std::vector<std::string> { "C1", "C2" }));
    EXPECT_EQ(sent[0].alarmQueryCondition.beginTime, "2026-12-17T00:00:00");
    expectSent(sent[1], { "Q1", false, 0, 0, true });
    expectSent(sent[2], { "Q1", false, 0, 0, true });
    EXPECT_EQ(sent[1].alarmQueryCondition.objectGuidList, sent[0].alarmQueryCondition.objectGuidList);

    ASSERT_EQ(tableModel(), widget.model());
    EXPECT_EQ(tableModel()->rowCount(), 50);
    EXPECT_EQ(shownPage(), 1);
    // 120 records at 50 per page need three pages.
    EXPECT_EQ(ui().m_logTableView->GetCurrentPageCount(), 3);
    // selectedRows() gives indexes in column 0 by default, hence index(0, 0) although the number
    // is in column 1.
    EXPECT_EQ(ui().m_logTableView->GetTableView()->selectionModel()->selectedRows(),
        QModelIndexList { tableModel()->index(0, 0) });
    // A selected row is not a ticked one: the first row is selected here and export stays off.
    EXPECT_FALSE(ui().m_exportPartBtn->isEnabled());
    EXPECT_TRUE(notices.texts.isEmpty());

    // A page change asks that page of the latest query, then polls it.
    widget.onPageInfoChanged(50, 2);
    QCoreApplication::processEvents();
    const std::vector<protocol::AlarmLogCondition> paged = service.sent();
    ASSERT_EQ(paged.size(), 4u);
    // A page change sends an empty guid again and leaves isQuery false. The reply is ready at
    // once, as n is now 3, so no poll follows and the total stays at four.
    expectSent(paged[3], { "", false, 2, 50, true });
    EXPECT_EQ(columnTexts(*tableModel(), 1).first(), "51");
}

TEST_F(AlarmLogResults, AResultWithoutPollIsBoundBeforeItsFirstRowIsSelected)
{
    ScriptedService service([](int, const protocol::AlarmLogCondition&, protocol::AlarmLogResponseData& r) {
        r.responseState = 1;
        r.alarmLogResponse = page(1, 50, 2, 2);
        return true;
    });
    search();
    EXPECT_EQ(service.sent().size(), 1u);
    // Checked before the selection because Qt gives a view a new selection model when its model is
    // set: a row selected before the binding would be lost.
    ASSERT_EQ(tableModel(), widget.model());
    EXPECT_EQ(ui().m_logTableView->GetTableView()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(shownPage(), 1);

    // Checking a row enables "Export"; unchecking the last disables it.
    widget.model()->setData(widget.model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(ui().m_exportPartBtn->isEnabled());
    widget.model()->setData(widget.model()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_FALSE(ui().m_exportPartBtn->isEnabled());
}

TEST_F(AlarmLogResults, TheDetailsButtonFoldsAndUnfoldsTheDetails)
{
    QWidget* details = ui().m_detailDataWidget;
    // The page is not shown in this test, so isVisible() would be false throughout. isHidden()
    // reports the explicit hide that the button controls.
    ASSERT_FALSE(details->isHidden());
    EXPECT_EQ(ui().m_tbDetailExpand->text(), "PackUp");
    ui().m_tbDetailExpand->click();
    EXPECT_TRUE(details->isHidden());
    EXPECT_EQ(ui().m_tbDetailExpand->text(), "Expand");
    ui().m_tbDetailExpand->click();
    EXPECT_FALSE(details->isHidden());
    EXPECT_EQ(ui().m_tbDetailExpand->text(), "PackUp");
}

TEST_F(AlarmLogResults, ExportHandsOverTheCheckedRowsWithTheirNumbers)
{
    ScriptedService service([](int, const protocol::AlarmLogCondition&, protocol::AlarmLogResponseData& r) {
        r.responseState = 1;
        // The reply is page 2, so the rows are numbered 51 to 54 and ticking rows 0 and 2 must
        // export 51 and 53. An export that counted afresh would write 1 and 2.
        r.alarmLogResponse = page(2, 50, 4, 120);
        return true;
    });
    search();
    QSignalSpy shown(&widget, &CAlarmLogDataWidget::signalShowAlarmLogExport);
    widget.model()->setData(widget.model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    widget.model()->setData(widget.model()->index(2, 0), Qt::Checked, Qt::CheckStateRole);
    ui().m_exportPartBtn->click();
    ASSERT_NE(widget.exportPartWidget(), nullptr);
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(0).value<QWidget*>(), static_cast<QWidget*>(widget.exportPartWidget()));

    QTemporaryDir dir;
    const QString path = dir.filePath("checked.csv");
    widget.exportPartWidget()->exportAlarmLogs(path, CAlarmLogExportWidget::kLogsOnly);
    const QList<QByteArray> lines = readAll(path).split('\n');
    // A header, two rows and the empty piece after the last line break make four parts. Three are
    // enough for the indexes used below, and a missing file gives fewer.
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("51,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("53,")) << lines[2].toStdString();
    EXPECT_EQ(service.sent().size(), 1u) << "the checked rows need no query";
}

TEST_F(AlarmLogResults, TheRecordLimitNoticeAndThePageSizeOfTheBar)
{
    struct Case {
        int total;
        int pageSize;
        bool notice;
    };
    // The notice starts at exactly 100000 records; 99999 raises none. The last case has page size
    // 0, which must leave the bar at its 50 rows.
    for (const Case& c : { Case { 100000, 50, true }, Case { 99999, 50, false }, Case { 3, 0, false } }) {
        SCOPED_TRACE(c.total);
        // The fixture's list lives through the three cases, so a notice from the first would
        // otherwise be found again in the second.
        notices.texts.clear();
        // Each pass has its own service. Its destructor removes the hook at the end of the pass,
        // before the next one installs its own.
        ScriptedService service([c](int, const protocol::AlarmLogCondition&, protocol::AlarmLogResponseData& r) {
            r.responseState = 1;
            r.alarmLogResponse = page(1, c.pageSize, 3, c.total);
            return true;
        });
        search();
        EXPECT_EQ(notices.texts.contains("NoMoreRulesAllowed--100000Records"), c.notice);
        EXPECT_EQ(ui().m_logTableView->GetCurrentPageSize(), c.pageSize ? c.pageSize : 50)
            << "page size 0 keeps the bar's";
    }
}

TEST_F(AlarmLogResults, AFailedRequestShowsItsErrorAndNoOldRows)
{
    // Declared before the service, which reads it by reference, and changed between the two
    // searches when no request is under way.
    bool fail = false;
    ScriptedService service([&fail](int, const protocol::AlarmLogCondition&, protocol::AlarmLogResponseData& r) {
        if (fail) {
            // Failure is told by the false return, with the reason left in the last error.
            Base::Error::SetLastError(17, 4501);
            return false;
        }
        r.responseState = 1;
        r.alarmLogResponse = page(1, 50, 5, 5);
        return true;
    });
    search();
    ASSERT_EQ(tableModel()->rowCount(), 5);
    fail = true;
    search();
    // The notice may come after search() has returned, so the test waits for it. Its wording is
    // not pinned, just that there is one.
    ASSERT_TRUE(waitUntil([&] { return !notices.texts.isEmpty(); }));
    EXPECT_FALSE(notices.texts.first().isEmpty());
    EXPECT_EQ(tableModel()->rowCount(), 0) << "the old rows do not answer the new search";
    EXPECT_EQ(shownPage(), 2);
    EXPECT_EQ(ui().m_lblNoData->text(), "NoLogFound");
}

TEST_F(AlarmLogResults, TheEmptySearchEmptiesTheTableWithoutARequest)
{
    ScriptedService service([](int, const protocol::AlarmLogCondition&, protocol::AlarmLogResponseData& r) {
        r.responseState = 1;
        r.alarmLogResponse = page(1, 50, 5, 5);
        return true;
    });
    search();
    widget.onSearchEmpty();
    ASSERT_TRUE(waitUntil([&] { return tableModel()->rowCount() == 0; }));
    // Still the one request of the search above: emptying the table asks the service nothing.
    EXPECT_EQ(service.sent().size(), 1u);
    EXPECT_EQ(shownPage(), 2);

    // "ExportAll" of the empty result asks no page and writes the header.
    widget.onBtnExportClicked();
    ASSERT_NE(widget.exportAllWidget(), nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath("alarms.csv");
    // The export runs to its end inside the call below, so the spy has to be in place first and
    // its count can be read without an event loop.
    QSignalSpy over(widget.exportAllWidget(), &CAlarmLogExportWidget::signalOver);
    widget.exportAllWidget()->exportAlarmLogs(path, CAlarmLogExportWidget::kLogsOnly);
    EXPECT_EQ(service.sent().size(), 1u);
    ASSERT_EQ(over.count(), 1);
    EXPECT_EQ(over.at(0).at(0).toInt(), CAlarmLogExportWidget::kDone);
    // No rows still makes a complete file: the header with its line break, reported as kDone and
    // not as a failure.
    EXPECT_EQ(readAll(path), QByteArray("Index,DeviceName,EventType,EventTime,GroupName,ObjectName,EventDetail\n"));
}

TEST_F(AlarmLogResults, ClosingTheWaitEndsTheQueryAndDropsALateResult)
{
    // The poll after the close carries the cancel and the loop ends at its
    // reply, also when that reply is the ready result: it is dropped.
    for (bool readyOnCancel : { false, true }) {
        SCOPED_TRACE(readyOnCancel);
        ScriptedService service(
            [readyOnCancel](int, const protocol::AlarmLogCondition& c, protocol::AlarmLogResponseData& r) {
                r.queryGuid = "Q";
                // Reads as (readyOnCancel && c.isCancel) ? 1 : 0. Before the cancel the state
                // stays 0 in both cases, so it is the close that ends the polling, not the reply.
                r.responseState = readyOnCancel && c.isCancel ? 1 : 0;
                // Rows are put into replies that are not ready too. An empty table afterwards
                // shows that their mere presence does not get them displayed.
                r.alarmLogResponse = page(1, 50, 5, 5);
                return true;
            });
        // Must be started before search(), which does not return while the query runs. It fires
        // inside the wait's own event loop, after some polls at 5 ms intervals.
        QTimer::singleShot(50, [] {
            if (auto* dialog = qobject_cast<Glimmet::CChaseDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        search();
        const std::vector<protocol::AlarmLogCondition> sent = service.sent();
        ASSERT_GE(sent.size(), 2u);
        EXPECT_TRUE(sent.back().isCancel);
        // Together with the check that the last request is the cancelled one, a count of one
        // proves that the cancel was sent once and nothing followed it.
        EXPECT_EQ(
            std::count_if(sent.begin(), sent.end(), [](const protocol::AlarmLogCondition& c) { return c.isCancel; }), 1)
            << "no poll after the cancelled one";
        // Gives a result that was queued late the chance to arrive before the test claims that
        // nothing is shown.
        QCoreApplication::processEvents();
        EXPECT_EQ(tableModel(), nullptr) << "nothing shown";
        EXPECT_EQ(shownPage(), 0);
    }
}

// ---- The export of the checked rows ----------------------------------------

TEST(AlarmLogExport, LogsOnlyQuotesFieldsAndGuardsDeviceTexts)
{
    QTemporaryDir dir;
    CAlarmLogModel model;
    protocol::AlarmLogResponse response = page(1, 50, 2, 2);
    // Three kinds of cell: a comma and quotes need quoting with the quotes doubled, while a
    // leading "=" or "-" gets an apostrophe in front. The guarded cells hold no comma or quote, so
    // they stay unquoted.
    response.alarmLogDataList[0].common.detailInfo = "Max 63.5, \"hot\" spot";
    response.alarmLogDataList[0].common.devName = "=cmd()";
    response.alarmLogDataList[1].common.detailInfo = "-5.2 below";
    model.setAlarmLogs(response);
    model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole);
    model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole);

    CAlarmLogExportWidget panel;
    // The panel writes the model it is given instead of asking for pages, so no scripted service
    // is needed here.
    panel.setQueryAll(false);
    panel.setExportModel(createCheckedAlarmLogModel(&model));
    QSignalSpy over(&panel, &CAlarmLogExportWidget::signalOver);
    const QString path = dir.filePath("alarms.csv");
    panel.exportAlarmLogs(path, CAlarmLogExportWidget::kLogsOnly);
    ASSERT_EQ(over.count(), 1);
    EXPECT_EQ(over.at(0).at(0).toInt(), CAlarmLogExportWidget::kDone);
    EXPECT_EQ(readAll(path),
        QByteArray("Index,DeviceName,EventType,EventTime,GroupName,ObjectName,EventDetail\n"
                   "1,'=cmd(),TemperatureDetectionAlarm,2026-12-17 10:01:00,G1,Camera 01,"
                   "\"Max 63.5, \"\"hot\"\" spot\"\n"
                   "2,D1,DeviceOfflineAlarm,2026-12-17 10:02:00,G1,Camera 01,'-5.2 below\n"));
}

TEST(AlarmLogExport, PictureFolderAndFileNames)
{
    struct Folder {
        const char* path;
        const char* folder;
    };
    // Only the last suffix is cut, so "a.b.csv" gives "a.b", and a path without a suffix stays as
    // it is. "/exp/.csv" has no name before the suffix and gives no folder at all.
    for (const Folder& f : { Folder { "/exp/alarms.csv", "/exp/alarms" }, Folder { "/exp/alarms", "/exp/alarms" },
             Folder { "/exp/a.b.csv", "/exp/a.b" }, Folder { "/exp/.csv", "" } }) {
        SCOPED_TRACE(f.path);
        EXPECT_EQ(CAlarmLogExportWidget::pictureFolderOf(QString::fromLatin1(f.path)), QString::fromLatin1(f.folder));
    }
    struct Guid {
        const char* guid;
        bool usable;
    };
    // Hex digits pass with or without braces and dashes. Separators, dots and a colon are refused,
    // as "../x" would lead out of the picture folder; so are an empty text and the last one, which
    // is four digits too long.
    for (const Guid& g : { Guid { "{5A1E0000-0000-4000-8000-000000000001}", true }, Guid { "5a1e0000ff", true },
             Guid { "../x", false }, Guid { "a/b", false }, Guid { "", false }, Guid { "C:x", false },
             Guid { "{5A1E0000-0000-4000-8000-0000000000011234}", false } }) {
        SCOPED_TRACE(g.guid);
        EXPECT_EQ(CAlarmLogExportWidget::isPictureFileGuid(QString::fromLatin1(g.guid)), g.usable);
    }
}

TEST(AlarmLogExport, AFailedPageEndsTheExportWithItsErrorAndNoFile)
{
    QTemporaryDir dir;
    ScriptedService service([](int n, const protocol::AlarmLogCondition& c, protocol::AlarmLogResponseData& r) {
        // The second request fails, which is page 2 of 3. Page 1 has then already delivered 50
        // rows, so the test can tell that no partial file is left behind.
        if (n == 1) {
            Base::Error::SetLastError(1, 801);
            return false;
        }
        r.responseState = 1;
        r.alarmLogResponse = page(c.alarmLogFilterCondition.pageNo, 50, 50, 150);
        return true;
    });
    CAlarmLogExportWidget panel;
    panel.setTotalPages(3);
    panel.setPageSize(50);
    QSignalSpy over(&panel, &CAlarmLogExportWidget::signalOver);
    QSignalSpy failed(&panel, &CAlarmLogExportWidget::signalFailed);
    const QString path = dir.filePath("alarms.csv");
    panel.exportAlarmLogs(path, CAlarmLogExportWidget::kLogsOnly);
    // The two signals exclude each other: a failed export reports through signalFailed and must
    // not announce that it is over.
    EXPECT_EQ(over.count(), 0);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(service.sent().size(), 2u) << "no page after the failed one";
    // An export asks for its pages as a page change does: no guid, isQuery false, pageChangeOnly
    // true.
    expectSent(service.sent()[0], { "", false, 1, 50, true });
    expectSent(service.sent()[1], { "", false, 2, 50, true });
}

TEST(AlarmLogExport, StartChecksAndCancelWhileQuerying)
{
    QTemporaryDir dir;
    Notices notices;
    CAlarmLogExportWidget panel;
    Ui::LogExportWidget& ui = *panel.formForTesting();
    // The path of a new panel is empty, and that is refused before a query is made.
    ui.m_BtnExport->click();
    EXPECT_EQ(notices.texts, QStringList { "FilePathCannotBeEmpty" });

    quint32 asked = 0;
    // The check is static and holds a reference to a local variable, so it has to be taken out
    // again before this test ends.
    CAlarmLogExportWidget::setFreeSpaceCheckForTesting([&asked](const QString&, quint32 bytes) {
        asked = bytes;
        return false;
    });
    const QString path = dir.filePath("alarms.csv");
    ui.m_pCmbExportPath->setCurrentText(path);
    ui.m_BtnExport->click();
    // 10485760 bytes are 10 * 1024 * 1024, or 10 MiB. The start value 0 would show that the check
    // was not called.
    EXPECT_EQ(asked, 10485760u);
    EXPECT_EQ(notices.texts.last(), "NoEnoughFreeSpace");
    CAlarmLogExportWidget::setFreeSpaceCheckForTesting(nullptr);

    // Cancelled while a page is being polled: no file, no notice.
    ScriptedService service([](int, const protocol::AlarmLogCondition&, protocol::AlarmLogResponseData& r) {
        r.queryGuid = "Q";
        r.responseState = 0;
        return true;
    });
    // Has to follow the service, whose constructor sets 5 ms. At 100 ms the timer below, due after
    // 50 ms, falls into the pause between two polls.
    setAlarmLogPollMsForTesting(100);
    panel.setTotalPages(2);
    panel.setPageSize(50);
    // Differs from the panel's reset state, so the check of m_rbAll at the end proves that a reset
    // took place.
    ui.m_rbLog->setChecked(true);
    QSignalSpy closed(&panel, &CAlarmLogExportWidget::signalCloseDlg);
    QTimer::singleShot(50, [] {
        if (auto* dialog = qobject_cast<Glimmet::ProgressDialogWithClose*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    // Drops the two notices of the checks above, so an empty list at the end speaks for the cancel
    // alone.
    notices.texts.clear();
    ui.m_BtnExport->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(service.sent().back().isCancel);
    EXPECT_GE(closed.count(), 1);
    EXPECT_TRUE(notices.texts.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(ui.m_rbAll->isChecked()) << "the panel is reset";
    EXPECT_TRUE(ui.m_pCmbExportPath->currentText().isEmpty());
}

// ---- The alarm centre page ---------------------------------------------------

TEST(AlarmCentrePage, WearsThePagesOwnSheet)
{
    QFile file(QStringLiteral(":/AlarmCenter/Qss/Alarm/Public.qss"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the page's sheet ships with it";
    const QString shipped = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(shipped.contains(QStringLiteral("QListWidget#SideMenuList")));
    AlarmMainWidget page(nullptr);
    // The sheet must be applied word for word. Its text may change freely, but code that edits it
    // while loading would fail here.
    EXPECT_EQ(page.styleSheet(), shipped);
}

TEST(AlarmCentrePage, SideMenuAndTheExportOverlay)
{
    QWidget mainWindow;
    mainWindow.resize(1200, 800);
    CMainWindowManager::Instance()->setMainWindow(&mainWindow);
    {
        // The page is a stack object with a parent. The inner scope destroys it before mainWindow,
        // which would otherwise try to delete it as its child.
        AlarmMainWidget page(&mainWindow);
        // The page starts 40 pixels down and is 760 high. An overlay 800 high at y = 0 is
        // therefore sized to the main window, not to the page.
        page.setGeometry(0, 40, 1200, 760);
        mainWindow.show();
        Glimmet::CBaseCentralWidget* menu = page.centralWidget();
        ASSERT_EQ(menu->entryCount(), 3);
        EXPECT_EQ(menu->widgetAt(1), static_cast<QWidget*>(page.alarmLogWidget()));

        // Selects the log entry first, so that the jump to entry 0 on closing the tab can be seen.
        menu->setTriggered(1);
        page.setAlarmTabClosed(true);
        EXPECT_FALSE(page.isAlarmTabOpen());
        EXPECT_TRUE(menu->menuForTesting()->isHidden());
        EXPECT_EQ(menu->currentWidget(), menu->widgetAt(0));
        page.setAlarmTabClosed(false);
        EXPECT_TRUE(page.isAlarmTabOpen());
        EXPECT_FALSE(menu->menuForTesting()->isHidden());

        // Both contents are stack objects that the overlay takes as children for a while, so it
        // must hand them back rather than delete them.
        QWidget first;
        first.setFixedSize(560, 300);
        QWidget second;
        second.setFixedSize(480, 300);
        page.onLogExportWidget(&first);
        COverlayFrame* overlay = page.overlayForTesting();
        ASSERT_NE(overlay, nullptr);
        // Once slid in, flush right and as tall as the main window.
        QTest::qWait(COverlayFrame::kSlideMilliseconds + 200);
        // The content's fixed width sets the overlay's: x = 1200 - 560 = 640.
        EXPECT_EQ(overlay->geometry(), QRect(1200 - 560, 0, 560, 800));
        page.onLogExportWidget(&second);
        EXPECT_EQ(page.overlayForTesting(), overlay) << "one overlay, reused";
        EXPECT_EQ(overlay->content(), &second);
        EXPECT_TRUE(first.isHidden());
        // The replaced content is hidden and has no parent any more, so its lifetime is the
        // caller's business again.
        EXPECT_EQ(first.parentWidget(), nullptr);

        mainWindow.resize(1000, 700);
        // Nothing lays the page out inside the window, so it is resized by hand, keeping the 40
        // pixels above it.
        page.resize(1000, 660);
        QCoreApplication::processEvents();
        EXPECT_NE(mainWindow.height(), 800);
        // Uses the window's actual size, as a window system may not grant the requested one. At
        // 1000 by 700 the overlay is at x = 520 and 700 high.
        EXPECT_EQ(overlay->geometry(), QRect(mainWindow.width() - 480, 0, 480, mainWindow.height()))
            << overlay->geometry().x() << " " << overlay->geometry().width();
        page.onLogExportWidgetClose();
        EXPECT_FALSE(overlay->isShown());
    }
    // The manager is a singleton and outlives this test; without the reset it would keep a pointer
    // to a destroyed window.
    CMainWindowManager::Instance()->setMainWindow(nullptr);
}
