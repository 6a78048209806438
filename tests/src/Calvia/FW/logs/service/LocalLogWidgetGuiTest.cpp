// The log search page against the service: the request each action sends
// (as the service received it), the backups, the permission after a user
// switch, the clip player and a search that fails.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "platform/Base/LaunchApp.h"
#include "platform/Glimmet/ComboBox3.h"
#include "platform/Glimmet/MultiPageTableView.h"
#include "platform/Glimmet/PathComboBox.h"
#include "platform/Glimmet/TableView.h"
#include "platform/Glimmet/TableWidget.h"
#include "src/Calvia/FW/logical/LocalFile.h"
#include "src/Calvia/FW/logical/LocalFileHolder.h"
#include "src/Calvia/FW/logical/SwitchUserMgr.h"
#include "src/Calvia/FW/logs/LoadLogFile.h"
#include "src/Calvia/FW/logs/LocalLogWidget.h"
#include "src/Calvia/FW/logs/LogBackup.h"
#include "src/Calvia/FW/logs/LogFilterWidget.h"
#include "src/Calvia/FW/logs/LogModels.h"
#include "tests/src/Calvia/FW/logs/LogTestSupport.h"
#include "tests/src/Calvia/FW/logs/service/LogServiceFixture.h"
#include "ui_LocalLogWidget.h"

namespace logservice {
namespace {

using namespace clientframework;

constexpr char kOperatorPassword[] = "0per-pass";
// SetUp grants this function number to viewer and leaves it out for guest, who holds only function
// 1. The panel test rests on that difference.
constexpr int kLogFunction = 11;

// Adds to the running service two ordinary users and a few log records made under two different
// logins, so that searches return rows and the user column has more than one value to filter by.
class LocalLogWidgetTest : public LogServiceTest {
protected:
    // The order of the steps counts. Each record belongs to the user logged in when it is written,
    // so the logins are switched between the writes, and the super user comes back last because
    // the tests build their pages as that user.
    void SetUp() override
    {
        LogServiceTest::SetUp();
        m_withLogs = createUser("viewer", kOperatorPassword, 1, {kLogFunction});
        m_withoutLogs = createUser("guest", kOperatorPassword, 1, {1});
        // Records of two users through the client's own log manager.
        Dorvane::CLocalLogManager::Instance().writeOperationLog(
            211, "Gate", 1, "Group 1", "Gate ch1", 1, "{el}", "broadcast, \"loud\"", "", "");
        Dorvane::CLocalLogManager::Instance().writeOtherLog(1800);
        Dorvane::CLocalLogManager::Instance().writeSystemLog(Dorvane::CLocalLogManager::kSystemLogIn);
        ASSERT_TRUE(relogin("viewer", kOperatorPassword));
        Dorvane::CLocalLogManager::Instance().writeOtherLog(1400);
        ASSERT_TRUE(relogin(kAdminName, kAdminPassword));
        // Forgets every search body recorded up to now, so that sentCount() starts at 0 in each
        // test. The sorting test relies on it when it expects 0 before its first search.
        routes().ClearSearchBodiesForTesting();
    }
    void TearDown() override
    {
        // The clip test installs a launch hook that writes into a local vector of that test.
        // Setting an empty function takes the hook away, so no later launch can reach the vector
        // after it is gone.
        Base::ProcessUtil::SetLaunchAppForTesting({});
        LogServiceTest::TearDown();
    }

    // The last search the service received.
    static protocol::LogCodition lastSent()
    {
        // Parses the newest body of the service's record. ASSERT cannot be used in a function that
        // returns a value, so failures are noted with EXPECT, and the guard keeps back() away from
        // an empty vector; the caller then gets a default-made LogCodition.
        const std::vector<std::string> bodies = routes().SearchBodiesForTesting();
        protocol::LogCodition c;
        EXPECT_FALSE(bodies.empty());
        if (!bodies.empty()) {
            EXPECT_TRUE(protocol::TParseJSONStr(c, bodies.back()));
        }
        return c;
    }
    static std::size_t sentCount() { return routes().SearchBodiesForTesting().size(); }
    static QStringList column(const CLocalLogWidget& page, int c)
    {
        QStringList out;
        for (int r = 0; r < page.model()->rowCount(); ++r)
            out << page.model()->index(r, c).data().toString();
        return out;
    }

    std::string m_withLogs;
    std::string m_withoutLogs;
};

TEST_F(LocalLogWidgetTest, ANewSearchSendsTheFormAndStoresItsQuery)
{
    const logtest::StagedLanguage english(0);
    ASSERT_TRUE(english.loaded());
    CLocalLogWidget page;
    Ui::CLocalLogWidgetClass& ui = *page.ui();
    ASSERT_EQ(ui.m_pComboBoxUser->count(), 4); // "All" and three users
    EXPECT_EQ(ui.m_pComboBoxUser->itemText(0).toStdString(), "All");
    // Item 0 is "All", so the GUIDs are read from items 1 to 3. While "All" is chosen, the request
    // must list these three in the order of the box.
    std::vector<std::string> boxGuids;
    for (int i = 1; i < 4; ++i)
        boxGuids.push_back(ui.m_pComboBoxUser->itemData(i).toString().toStdString());
    EXPECT_EQ(ui.m_pComboBoxUser->itemText(1).toStdString(), kAdminName); // the super user's type comes first

    // The expected logType adds 1 for the system box and 2 for the operation box: only system
    // gives 1, only operation 2, both 3 and neither 0.
    const struct {
        bool operation;
        bool system;
        int logType;
    } types[] = {{false, false, 0}, {false, true, 1}, {true, false, 2}, {true, true, 3}};
    for (const auto& t : types) {
        ui.m_pCheckBoxOperatorLog->setChecked(t.operation);
        ui.m_pCheckBoxSystemLog->setChecked(t.system);
        page.onSearchBtnClicked();
        const protocol::LogCodition sent = lastSent();
        EXPECT_EQ(sent.logQueryCondition.logType, t.logType);
        EXPECT_TRUE(sent.isQuery);
        EXPECT_EQ(sent.logQueryCondition.userGUIDList, boxGuids);
        EXPECT_EQ(sent.logFilterCondition.pageNo, 1);
        EXPECT_EQ(sent.logFilterCondition.pageSize, ui.m_pTableLog->GetCurrentPageSize());
        EXPECT_FALSE(sent.logFilterCondition.pageChangeOnly);
        EXPECT_EQ(sent.logFilterCondition.sortRole, "time");
        EXPECT_TRUE(sent.logFilterCondition.descending);
        EXPECT_TRUE(sent.logFilterCondition.userNameList.empty());
    }
    // The begin and end of the range, in ISO form.
    const protocol::LogCodition sent = lastSent();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(sent.logQueryCondition.beginTime, QDateTime(today, QTime(0, 0)).toString(Qt::ISODate).toStdString());
    EXPECT_EQ(sent.logQueryCondition.endTime, QDateTime(today, QTime(23, 59, 59)).toString(Qt::ISODate).toStdString());
    // Both kinds: the records show with their readable types, newest first.
    EXPECT_TRUE(column(page, 3).contains("Start Broadcast"));
    EXPECT_TRUE(column(page, 3).contains("Search Logs")); // the page's own searches
    EXPECT_TRUE(column(page, 2).contains("System Log"));

    ui.m_pComboBoxUser->setCurrentIndex(2);
    page.onSearchBtnClicked();
    EXPECT_EQ(lastSent().logQueryCondition.userGUIDList, std::vector<std::string>({boxGuids[1]}));
}

// After one search, header clicks, a page change and the column popups must repeat the stored
// query conditions and change only the filter part of the request. A new search at the end starts
// again without filters.
TEST_F(LocalLogWidgetTest, SortPageAndColumnFiltersReQueryTheStoredSearch)
{
    // In English the popups' words are the service's texts.
    const logtest::StagedLanguage english(0);
    ASSERT_TRUE(english.loaded());
    CLocalLogWidget page;
    // Before the first search: no popup, a header click sends nothing.
    page.onHeadPixmapClicked(1);
    EXPECT_EQ(page.filterPopup(1), nullptr);
    page.onTableHeaderClicked(1);
    EXPECT_EQ(sentCount(), 0u);

    page.onSearchBtnClicked();
    const protocol::LogCodition search = lastSent();
    ASSERT_GT(page.model()->rowCount(), 0);

    // Column 10 has no sort role, so its row expects no request and its last three fields are
    // never compared. The page change expects "time" again, although the last sorting click before
    // it used "subType".
    const struct {
        const char* action;
        std::function<void()> act;
        bool sends;
        const char* sortRole;
        bool pageChangeOnly;
        int pageNo;
    } steps[] = {
        {"a click on the user header", [&] { page.onTableHeaderClicked(1); }, true, "userName", false, 1},
        {"a click on the description header", [&] { page.onTableHeaderClicked(3); }, true, "subType", false, 1},
        {"a click on the operation header", [&] { page.onTableHeaderClicked(10); }, false, "", false, 0},
        {"a page change", [&] { page.onPageInfoChanged(20, 2); }, true, "time", true, 2},
    };
    for (const auto& s : steps) {
        const std::size_t before = sentCount();
        s.act();
        ASSERT_EQ(sentCount(), before + (s.sends ? 1 : 0)) << s.action;
        if (!s.sends)
            continue;
        const protocol::LogCodition sent = lastSent();
        EXPECT_FALSE(sent.isQuery) << s.action;
        EXPECT_EQ(sent.logQueryCondition.userGUIDList, search.logQueryCondition.userGUIDList) << s.action;
        EXPECT_EQ(sent.logQueryCondition.beginTime, search.logQueryCondition.beginTime) << s.action;
        EXPECT_EQ(sent.logQueryCondition.logType, search.logQueryCondition.logType) << s.action;
        EXPECT_EQ(sent.logFilterCondition.sortRole, s.sortRole) << s.action;
        EXPECT_EQ(sent.logFilterCondition.pageChangeOnly, s.pageChangeOnly) << s.action;
        EXPECT_EQ(sent.logFilterCondition.pageNo, s.pageNo) << s.action;
    }
    // onPageInfoChanged(20, 2) takes the page size first and the page number second; the loop has
    // checked the 2, this line the 20.
    EXPECT_EQ(lastSent().logFilterCondition.pageSize, 20);

    // Column filters: the user popup confirmed with one user unchecked.
    page.onHeadPixmapClicked(1);
    CLogFilterWidget* users = page.filterPopup(1);
    ASSERT_NE(users, nullptr);
    // The column's values as the service offered them. There are two, the super user and viewer,
    // because guest never logs in during this test.
    const std::vector<std::string> allUsers = page.currentValues(1);
    ASSERT_EQ(allUsers.size(), 2u);
    // Popup row 0 stands for allUsers[0], so after confirming only allUsers[1] may be in the
    // request, and no shown row may name the unchecked user.
    users->table()->setRowCheckState(0, Qt::Unchecked);
    users->onConfirmBtnClicked();
    protocol::LogCodition sent = lastSent();
    EXPECT_EQ(sent.logFilterCondition.userNameList, std::vector<std::string>({allUsers[1]}));
    EXPECT_EQ(sent.logFilterCondition.sortRole, "userName");
    EXPECT_TRUE(column(page, 1).filter(QString::fromStdString(allUsers[0])).isEmpty());
    // The description popup closed outside still takes part afterwards.
    page.onHeadPixmapClicked(3);
    CLogFilterWidget* types = page.filterPopup(3);
    ASSERT_NE(types, nullptr);
    types->table()->setRowCheckState(0, Qt::Unchecked);
    // Hiding stands for a click outside the popup: the count must not change, yet the unchecked
    // row stays in the popup and goes out with the next request.
    const std::size_t before = sentCount();
    types->hide();
    EXPECT_EQ(sentCount(), before);
    // Reset of the user popup sends the full list; the hidden one its rows.
    users->onCancelSelect();
    sent = lastSent();
    EXPECT_EQ(sent.logFilterCondition.userNameList, allUsers);
    std::vector<std::string> checkedTypes;
    bool reset = false;
    types->getCheckedValues(checkedTypes, reset);
    EXPECT_EQ(sent.logFilterCondition.logTypeList, checkedTypes);
    EXPECT_EQ(page.model()->headerData(3, Qt::Horizontal, Glimmet::HeaderPixmapRole).toString(),
        ":/Glimmet/Tree/Images/Tree/filter.svg");
    // A new search drops the popups and their lists.
    page.onSearchBtnClicked();
    EXPECT_EQ(page.filterPopup(1), nullptr);
    EXPECT_TRUE(lastSent().logFilterCondition.logTypeList.empty());
}

// Opens the popup of each filter column and compares the request list by list. The pointers to
// members tie a column number to its list, so one loop can catch two columns whose lists were
// swapped.
TEST_F(LocalLogWidgetTest, EachColumnsPopupFillsItsOwnListOfTheRequest)
{
    CLocalLogWidget page;
    page.onSearchBtnClicked();
    ASSERT_GT(page.model()->rowCount(), 0);
    page.onTableHeaderClicked(0);
    EXPECT_EQ(lastSent().logFilterCondition.sortRole, "time");

    // Every column's popup, opened and closed outside; the last one
    // confirmed. Each column's checked rows must reach that column's list.
    using List = std::vector<std::string> protocol::LogFilterCondition::*;
    const struct {
        int column;
        List list;
    } columns[] = {{1, &protocol::LogFilterCondition::userNameList},
        {2, &protocol::LogFilterCondition::mainTypeList}, {3, &protocol::LogFilterCondition::logTypeList},
        {4, &protocol::LogFilterCondition::deviceNameList}, {5, &protocol::LogFilterCondition::deviceCategoryList},
        {6, &protocol::LogFilterCondition::groupNameList}, {7, &protocol::LogFilterCondition::elementNameList},
        {8, &protocol::LogFilterCondition::elementTypeList}, {9, &protocol::LogFilterCondition::detailList}};
    // Every row stays checked: each list carries all the values the service
    // offered for its column, as the service wrote them.
    std::map<int, std::vector<std::string>> offered;
    // A column can be without a popup. Then nothing is stored for it, and offered[c.column]
    // further down creates an empty vector, which is just what the request must carry for that
    // column.
    for (const auto& c : columns) {
        page.onHeadPixmapClicked(c.column);
        if (CLogFilterWidget* popup = page.filterPopup(c.column)) {
            popup->hide();
            std::vector<std::string> values = page.currentValues(c.column);
            // Blank values are taken out because the request is expected without them; erase with
            // remove keeps the order of the rest, which the vector comparison needs.
            values.erase(std::remove(values.begin(), values.end(), std::string()), values.end());
            offered[c.column] = values;
        }
    }
    ASSERT_NE(page.filterPopup(9), nullptr) << "the records carry details";
    page.filterPopup(9)->onConfirmBtnClicked();
    const protocol::LogCodition sent = lastSent();
    EXPECT_EQ(sent.logFilterCondition.sortRole, "detail");
    int filled = 0;
    for (const auto& c : columns) {
        const std::vector<std::string>& values = offered[c.column];
        filled += values.empty() ? 0 : 1;
        EXPECT_EQ(sent.logFilterCondition.*(c.list), values) << c.column;
    }
    EXPECT_GE(filled, 4) << "enough columns with values to tell their lists apart";
}

// In Chinese, the type popups read as the table does, while the filter the
// page sends names the types as the service offered them (in English here).
TEST_F(LocalLogWidgetTest, TheTypePopupsShowTheClientsWordsAndSendTheServicesTexts)
{
    const logtest::StagedLanguage chinese(1);
    ASSERT_TRUE(chinese.loaded());
    CLocalLogWidget page;
    page.onSearchBtnClicked();
    ASSERT_GT(page.model()->rowCount(), 0);
    const struct {
        int column;
        std::vector<std::string> protocol::LogFilterCondition::*list;
        const char* serviceWord; // one of the service's texts offered
        const char* shownWord; // its Chinese word
    } columns[] = {
        { 2, &protocol::LogFilterCondition::mainTypeList, "Operation Log",
            "\xE6\x93\x8D\xE4\xBD\x9C\xE6\x97\xA5\xE5\xBF\x97" },
        { 3, &protocol::LogFilterCondition::logTypeList, "Back Up Logs",
            "\xE5\xA4\x87\xE4\xBB\xBD\xE6\x97\xA5\xE5\xBF\x97" },
    };
    for (const auto& c : columns) {
        SCOPED_TRACE(c.column);
        std::vector<std::string> offered = page.currentValues(c.column);
        ASSERT_NE(std::find(offered.begin(), offered.end(), c.serviceWord), offered.end());
        page.onHeadPixmapClicked(c.column);
        CLogFilterWidget* popup = page.filterPopup(c.column);
        ASSERT_NE(popup, nullptr);
        popup->hide();
        QStringList rows;
        // The row is found by its shown word rather than by the position in offered, so the test
        // makes no assumption about the popup's row order. It stays -1 if the word is missing.
        int row = -1;
        for (int r = 0; r < popup->table()->rowCount(); ++r) {
            rows << popup->table()->rowText(r);
            if (rows.back() == QString::fromUtf8(c.shownWord))
                row = r;
        }
        ASSERT_GE(row, 0) << rows.join('|').toStdString();
        EXPECT_FALSE(rows.contains(QString::fromUtf8(c.serviceWord)));
        popup->table()->setRowCheckState(row, Qt::Unchecked);
        popup->onConfirmBtnClicked();
        offered.erase(std::find(offered.begin(), offered.end(), c.serviceWord));
        EXPECT_EQ(lastSent().logFilterCondition.*(c.list), offered);
    }
}

TEST_F(LocalLogWidgetTest, BacksUpTheSearchToXmlOrCsvAndTheViewerShowsTheSameRows)
{
    CLocalLogWidget page;
    QSignalSpy notices(Dorvane::CInformationMgr::Instance(),
        &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    page.onBackupBtnClicked(); // an empty table opens no dialog
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.takeFirst().at(0).toString().toStdString(), "NoLogToBackup");

    page.onSearchBtnClicked();
    QTemporaryDir dir;
    // Through the dialog once, as the operator does it.
    const QString xml = dir.filePath("logs.XML");
    // The answer is queued before the button is pressed because the dialog is run inside
    // onBackupBtnClicked. The cast to a reference throws if any other dialog comes up.
    Glimmet::PushDialogAnswerForTesting([&](QDialog& d) {
        auto& dialog = dynamic_cast<CLogBackup&>(d);
        dialog.pathBox()->setCurrentText(xml);
        QTest::mouseClick(dialog.GetConfirmBtn(), Qt::LeftButton);
        return dialog.result();
    });
    page.onBackupBtnClicked();
    page.onLogBackUp(dir.filePath("logs.Csv"));
    settle(); // the CSV writer's result may arrive after its wait
    page.onLogBackUp(dir.filePath("logs.txt"));
    QStringList texts;
    for (const auto& n : notices)
        texts << n.at(0).toString();
    // One text for each attempt, in order. The suffix decides the format whatever its case: .XML
    // and .Csv succeed, .txt is refused.
    EXPECT_EQ(texts.join(',').toStdString(), "BackupingSucceeded,BackupingSucceeded,TheFormatIsNotSupported");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("logs.txt")));

    // Both files show the page's rows in the viewer, columns 0 to 9.
    QStringList live;
    for (int r = 0; r < page.model()->rowCount(); ++r)
        for (int c = 0; c < 10; ++c)
            live << page.model()->index(r, c).data().toString();
    // Both sides are sorted, so the files need not keep the row order of the page; a missing,
    // extra or altered cell still makes the lists differ.
    live.sort();
    for (const QString& path : {xml, dir.filePath("logs.Csv")}) {
        CLoadLogFile viewer;
        ASSERT_TRUE(viewer.openPath(path)) << path.toStdString();
        QStringList shown;
        for (int r = 0; r < viewer.model()->rowCount(); ++r)
            for (int c = 0; c < 10; ++c)
                shown << viewer.model()->index(r, c).data().toString();
        shown.sort();
        EXPECT_EQ(shown, live) << path.toStdString();
    }
}

// The page is built for the super user and must follow each later switch. Going from guest to
// viewer shows that the panels come back as well as go off.
TEST_F(LocalLogWidgetTest, ASwitchToAUserWithoutTheLogFunctionDisablesBothPanels)
{
    CLocalLogWidget page;
    EXPECT_TRUE(page.ui()->m_pLeftWidget->isEnabled());
    const struct {
        const char* name;
        const char* password;
        bool enabled;
    } users[] = {{"guest", kOperatorPassword, false}, {"viewer", kOperatorPassword, true}};
    for (const auto& u : users) {
        ASSERT_TRUE(relogin(u.name, u.password));
        CSwitchUserMgr::Instance()->updateFrame(u.name);
        settle();
        EXPECT_EQ(page.ui()->m_pLeftWidget->isEnabled(), u.enabled) << u.name;
        EXPECT_EQ(page.ui()->m_pRightWidget->isEnabled(), u.enabled) << u.name;
    }
}

// The path holds spaces and quotation marks, so a command line glued together as one string would
// split it; the arguments must arrive as a list with the path whole.
TEST_F(LocalLogWidgetTest, AClipOpensInThePlayerWithItsPathAsOneArgument)
{
    QTemporaryDir dir;
    const QString clipPath = dir.filePath("my \"best\" clip.mp4");
    ASSERT_TRUE(logtest::writeAll(clipPath, "clip"));
    std::string clipId;
    CLocalFileHolder::getInstance().getLocalFile()->addVideoFile(
        clipId, "{cam}", "{group}", "clip.mp4", clipPath.toStdString(), std::string(), 1, 1, 2);
    ASSERT_FALSE(clipId.empty());
    // The two records differ only in the clip id: the first names the file added above, the second
    // an id under which no file was added.
    Dorvane::CLocalLogManager::Instance().writeOperationLog(206, "Gate", 1, "", "Gate ch1", 1, "", "", clipId, "");
    Dorvane::CLocalLogManager::Instance().writeOperationLog(206, "Gate", 1, "", "Gate ch1", 1, "", "", "{gone}", "");
    std::vector<QStringList> launched;
    // Takes the place of a real launch and returns true. The program goes in front of its
    // arguments, so launched[0][0] is the player and mid(1) the argument list.
    Base::ProcessUtil::SetLaunchAppForTesting([&](const QString& program, const QStringList& arguments) {
        launched.push_back(QStringList{program} + arguments);
        return true;
    });
    QSignalSpy notices(Dorvane::CInformationMgr::Instance(),
        &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    CLocalLogWidget page;
    page.onSearchBtnClicked();
    const QAbstractItemModel* shown = page.ui()->m_pTableLog->GetTableView()->model();
    for (int r = 0; r < shown->rowCount(); ++r) {
        const QModelIndex cell = shown->index(r, 10);
        if (!cell.data(Glimmet::ClipGuidRole).toString().isEmpty())
            page.OnClickAction(cell, Glimmet::OperationIcon1Role);
    }
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_TRUE(launched[0][0].endsWith("/Player/Player"));
    EXPECT_EQ(launched[0].mid(1), QStringList({clipPath, "1"}));
    // The record without a file opens nothing and says so.
    QStringList texts;
    for (const auto& n : notices)
        texts << n.at(0).toString();
    EXPECT_TRUE(texts.contains("FileDoesNotExist"));
}

// Stops the service between two kinds of request. A re-query that fails leaves the rows and filter
// values alone, a new search that fails empties both, and each of them raises one event, hence 2.
TEST_F(LocalLogWidgetTest, AFailedSearchShowsItsErrorAndANewSearchEmptiesTheTable)
{
    CLocalLogWidget page;
    page.onSearchBtnClicked();
    const int rows = page.model()->rowCount();
    ASSERT_GT(rows, 0);
    page.onHeadPixmapClicked(1);
    ASSERT_NE(page.filterPopup(1), nullptr);
    QSignalSpy events(Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalAddEvent);
    service.stop();
    // A re-query keeps the last result; a new search does not pass it off.
    page.onTableHeaderClicked(1);
    EXPECT_EQ(page.model()->rowCount(), rows);
    EXPECT_FALSE(page.currentValues(1).empty());
    page.onSearchBtnClicked();
    EXPECT_EQ(page.model()->rowCount(), 0);
    EXPECT_TRUE(page.currentValues(1).empty());
    ASSERT_EQ(events.size(), 2);
    EXPECT_FALSE(events[0].at(0).toString().isEmpty());
}

// Stops the service while a search is pending. Three parties take part: the page in its wait
// dialog, a timer that watches for the search to arrive, and a thread that runs the stop.
TEST_F(LocalLogWidgetTest, AServiceThatStopsDuringASearchThenDiesEndsTheWaitAndShowsTheError)
{
    CLocalLogWidget page;
    page.onSearchBtnClicked();
    const int rows = page.model()->rowCount();
    ASSERT_GT(rows, 0);
    QSignalSpy events(Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalAddEvent);
    // Kept: the service's stop waits for the held search, so its routes
    // outlive the stop's start.
    caddon::CLogRoutes* held = &routes();
    const std::string folder = service.folder();
    held->HoldSearchesForTesting(true);
    const std::size_t before = sentCount();
    std::thread killer;
    // While the page waits: once the search is held, the service goes.
    QTimer watch;
    // onSearchBtnClicked does not return while it waits, but its dialog keeps the event loop
    // going, so this timer fires in the meantime, every 20 ms.
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // joinable() is true once the thread exists, so the stop starts only once; an unchanged
        // count means the search has not reached the service yet.
        if (killer.joinable() || held->SearchBodiesForTesting().size() == before)
            return;
        // stop() waits for the held search. On the GUI thread it would block the event loop that
        // the page's wait dialog and this timer need.
        killer = std::thread([this] { service.stop(); });
    });
    watch.start();
    page.onSearchBtnClicked(); // returns when the wait dialog has ended
    watch.stop();
    // The hold must end before the join: stop() returns only when the held search has finished, so
    // joining first would wait forever.
    held->HoldSearchesForTesting(false);
    // join() on a thread that was never started throws, and destroying one that is still joinable
    // ends the program.
    if (killer.joinable())
        killer.join();
    EXPECT_EQ(page.model()->rowCount(), 0); // a new search that failed
    ASSERT_EQ(events.size(), 1);
    EXPECT_FALSE(events[0].at(0).toString().isEmpty());

    // After a restart on the same store the same search works.
    ASSERT_TRUE(service.start(folder));
    pointClientAt(service.httpPort());
    ASSERT_TRUE(relogin(kAdminName, kAdminPassword));
    page.onSearchBtnClicked();
    EXPECT_GT(page.model()->rowCount(), 0);
}

} // namespace
} // namespace logservice
