// The backup viewer: paging, the file rules, the XML and CSV backups of one
// search against the live page's columns, failed loads that keep the table,
// the column filters and the open permission.
#include <string>
#include <vector>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Glimmet/MultiPageTableView.h"
#include "platform/Glimmet/TableWidget.h"
#include "src/Calvia/FW/logs/CSVParser.h"
#include "src/Calvia/FW/logs/LoadLogFile.h"
#include "src/Calvia/FW/logs/LogFilterWidget.h"
#include "src/Calvia/FW/logs/LogModels.h"
#include "src/Calvia/FW/logs/LogWriteThread.h"
#include "tests/Common/CommonMethod/LogCapture.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/src/Calvia/FW/logs/LogTestSupport.h"

namespace {

using namespace clientframework;
using logtest::record;

// GoogleTest builds a new fixture for each test, so each one has its own folder, removed with the
// fixture. The dialog answers are shared by the whole process, which is why they are cleared both
// before and after a test.
class LoadLogFileTest : public ::testing::Test {
protected:
    void SetUp() override { Glimmet::ResetDialogAnswersForTesting(); }
    void TearDown() override { Glimmet::ResetDialogAnswersForTesting(); }

    // Writes through the parser itself, so the file carries the title and header rows that the
    // viewer looks for. The checks are EXPECT because a function that returns a value cannot use
    // ASSERT.
    QString writeCsv(const char* name, const std::vector<protocol::LogData>& logs)
    {
        const QString path = m_dir.filePath(QLatin1String(name));
        CCSVParser parser;
        EXPECT_TRUE(parser.openFile(path));
        parser.appendLogs(logs);
        EXPECT_TRUE(parser.writeFile());
        parser.closeFile();
        return path;
    }
    // Calls the static writer directly on this thread, so the file is complete on return and there
    // is no signal to wait for.
    QString writeXml(const char* name, const std::vector<protocol::LogData>& logs)
    {
        const QString path = m_dir.filePath(QLatin1String(name));
        EXPECT_TRUE(CLogWriteThread::writeFile(path, logs));
        return path;
    }
    // Takes any item model, so the same reading serves the viewer and the live page. The default
    // covers columns 0 to 9.
    static QStringList row(const QAbstractItemModel& model, int r, int columns = 10)
    {
        QStringList out;
        for (int c = 0; c < columns; ++c)
            out << model.index(r, c).data().toString();
        return out;
    }
    // Reads user names (column 1) through the proxy, so the result follows sorting and filters,
    // which viewer.model() does not show.
    static QString shownFirstColumn(const CLoadLogFile& viewer)
    {
        QStringList out;
        const QAbstractItemModel* m = viewer.proxy();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 1).data().toString();
        return out.join(',');
    }

    QTemporaryDir m_dir;
};

// Three records in time order with a different user each, so a user name alone identifies a row.
// The types run operation, system, operation, so grouping by section changes the order. The
// details hold commas, quotes, markup characters and a line break, which the two formats must each
// carry through.
std::vector<protocol::LogData> mixed()
{
    protocol::LogData op = record("2026-12-16 09:00:00", "admin", "Operation Log", "Search Logs", "a, \"b\" & <c>",
        "Gate");
    op.videoFileGUID = "{clip}";
    return {op, record("2026-12-16 09:01:00", "operator1", "System Log", "Log In", "", ""),
        record("2026-12-16 09:02:00", "bob", "Operation Log", "Back Up Logs", "two\nlines", "Yard")};
}

TEST_F(LoadLogFileTest, ShowsAHundredRowsAPage)
{
    std::vector<protocol::LogData> logs;
    for (int i = 0; i < 250; ++i)
        logs.push_back(record("t" + std::to_string(i), "admin", "Operation Log", "Search Logs"));
    CLoadLogFile viewer;
    ASSERT_TRUE(viewer.openPath(writeCsv("250.csv", logs)));
    Glimmet::CMultiPageTableView* table = viewer.table();
    std::vector<int> pages;
    // Pages count from 1. The 250 rows fill two pages of 100 and leave 50 for the third.
    for (int p = 1; p <= table->GetPageCount(); ++p) {
        table->SetCurrentPage(p);
        pages.push_back(table->GetShownRowCount());
    }
    EXPECT_EQ(pages, std::vector<int>({100, 100, 50}));
}

TEST_F(LoadLogFileTest, XmlAndCsvBackupsShowTheColumnsAsTheLivePageDoes)
{
    const logtest::StagedLanguage english(0);
    ASSERT_TRUE(english.loaded());
    const std::vector<protocol::LogData> logs = mixed();
    // The live model supplies the expected cells, so a change in how it shows a column must be
    // matched by the viewer.
    CClientLogModel live;
    live.setLogs(logs);
    for (const QString& path : {writeXml("b.xml", logs), writeCsv("b.csv", logs)}) {
        CLoadLogFile viewer;
        ASSERT_TRUE(viewer.openPath(path)) << path.toStdString();
        ASSERT_EQ(viewer.model()->rowCount(), 3) << path.toStdString();
        // The XML sections come operation logs first.
        const int order[] = {0, 2, 1};
        // In the XML, viewer row 1 is record 2 (bob, the second operation log) and row 2 is record
        // 1 (operator1, the system log). The CSV keeps the written order, so r stands for itself.
        const bool xml = path.endsWith(".xml");
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(row(*viewer.model(), r), row(live, xml ? order[r] : r)) << path.toStdString() << " row " << r;
        // A value list is sorted and holds a value once: operator1 comes before bob in the CSV but
        // after him here, and the two operation logs give one entry.
        EXPECT_EQ(viewer.valueList(1), QStringList({"admin", "bob", "operator1"}));
        EXPECT_EQ(viewer.valueList(2), QStringList({"Operation Log", "System Log"}));
    }
}

// A backup written from a Chinese service's records opens with its log
// type, detail and kinds in their columns, read in the language in use; the
// main type comes from the section.
TEST_F(LoadLogFileTest, AChineseServicesBackupOpensInTheLanguageInUse)
{
    const logtest::StagedLanguage english(0);
    ASSERT_TRUE(english.loaded());
    const QString path = m_dir.filePath(QLatin1String("chinese.xml"));
    ASSERT_TRUE(logtest::writeAll(path, logtest::readAll(logtest::golden("chinese.xml"))));
    CLoadLogFile viewer;
    ASSERT_TRUE(viewer.openPath(path));
    ASSERT_EQ(viewer.model()->rowCount(), 2);
    // Row 0 comes from the operation section and row 1 from the system section; mid(2, 2) takes
    // columns 2 and 3, the log type and its description.
    const QStringList operation = row(*viewer.model(), 0);
    const QStringList system = row(*viewer.model(), 1);
    EXPECT_EQ(operation.mid(2, 2), QStringList({ "Operation Log", "Search Logs" }));
    EXPECT_EQ(system.mid(2, 2), QStringList({ "System Log", "Log In" }));
    // No device (-1) and no object read empty.
    EXPECT_EQ(operation[5], "");
    EXPECT_EQ(operation[8], "");
    EXPECT_EQ(operation[9], "");
    EXPECT_EQ(viewer.valueList(2), QStringList({ "Operation Log", "System Log" }));
    EXPECT_EQ(viewer.valueList(3), QStringList({ "Log In", "Search Logs" }));
}

TEST_F(LoadLogFileTest, RowsStandInTheOrderOfTheTimeArrowAcrossSystemAndOperationRows)
{
    // The XML backup holds the operation rows before the system rows.
    CLoadLogFile viewer;
    QHeaderView* header = viewer.table()->GetTableView()->header();
    ASSERT_TRUE(header->isSortIndicatorShown());
    struct Case {
        Qt::SortOrder order;
        const char* users;
    };
    // By time the users are admin (09:00), operator1 (09:01) and bob (09:02). The file holds
    // admin, bob, operator1, which matches neither expected order, so rows left unsorted would
    // fail both cases.
    const Case cases[] = {
        { Qt::DescendingOrder, "bob,operator1,admin" },
        { Qt::AscendingOrder, "admin,operator1,bob" },
    };
    for (const Case& c : cases) {
        // The arrow is set before the file is opened, so the load itself has to respect it. The
        // second open also has to replace the rows of the first: three users are expected, not
        // six.
        header->setSortIndicator(CClientLogModel::kTime, c.order);
        ASSERT_TRUE(viewer.openPath(writeXml("b.xml", mixed())));
        EXPECT_EQ(shownFirstColumn(viewer), QString::fromLatin1(c.users)) << "order " << c.order;
    }
}

TEST_F(LoadLogFileTest, ThePathChoosesTheReader)
{
    const std::vector<protocol::LogData> logs = mixed();
    const QString csv = writeCsv("plain.csv", logs);
    // Each file has the same CSV bytes, so only the name decides. The case of the extension does
    // not matter for upper.CSV, and x.csv.xml is read as CSV although it ends in .xml.
    const struct {
        const char* name;
        bool loads;
    } cases[] = {{"upper.CSV", true}, {"x.csv.xml", true}, {"log.Xml", false}, {"log.txt", false}};
    for (const auto& c : cases) {
        const QString path = m_dir.filePath(QLatin1String(c.name));
        // QFile::copy does not overwrite an existing file, so the name is freed first.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(csv, path));
        // Answers the message that log.Xml raises. The reset at the end of the pass drops an
        // answer that was not used, so it cannot reach the next case.
        Glimmet::PushDialogResultForTesting(QDialog::Accepted);
        CLoadLogFile viewer;
        EXPECT_EQ(viewer.openPath(path), c.loads) << c.name;
        EXPECT_EQ(viewer.model()->rowCount(), c.loads ? 3 : 0) << c.name;
        Glimmet::ResetDialogAnswersForTesting();
    }
    // A CSV text named .xml is not a backup XML; a .txt says nothing.
    Glimmet::PushDialogResultForTesting(QDialog::Accepted);
    // Two answers are queued though one message is expected: a message for the .txt would be
    // answered as well and then appear as a second text in the list below.
    Glimmet::PushDialogResultForTesting(QDialog::Accepted);
    // Opens the copies that the loop left in the folder.
    CLoadLogFile viewer;
    EXPECT_FALSE(viewer.openPath(m_dir.filePath("log.Xml")));
    EXPECT_FALSE(viewer.openPath(m_dir.filePath("log.txt")));
    EXPECT_EQ(Glimmet::AnsweredDialogTextsForTesting(), QStringList({"LogFileFormatMismatch"}));
}

TEST_F(LoadLogFileTest, TitleAndHeaderOnlyLoadAnEmptyTableWithoutIcons)
{
    CLoadLogFile viewer;
    // No records still gives a title and a header row, which is enough to open. A file of zero
    // bytes is refused, as the next test shows.
    ASSERT_TRUE(viewer.openPath(writeCsv("empty.csv", {})));
    EXPECT_EQ(viewer.model()->rowCount(), 0);
    // A role without a value reads as false, while a non-empty icon path would read as true.
    EXPECT_FALSE(viewer.model()->headerData(1, Qt::Horizontal, Glimmet::HeaderPixmapRole).toBool());
    EXPECT_TRUE(viewer.valueList(1).isEmpty());
}

TEST_F(LoadLogFileTest, AFileThatDoesNotReadFailsAndKeepsTheTable)
{
    const QByteArray whole = logtest::readAll(writeXml("whole.xml", mixed()));
    // The XML cases are a document cut at two thirds, a closing tag that does not match,
    // well-formed XML without the LogTypes root, and a field standing directly in a section before
    // its first Log. That last one fails without a message. The CSV cases have another title or no
    // content at all.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"cut.xml", whole.left(whole.size() * 2 / 3), "LogFileFormatMismatch"},
        {"malformed.xml", QByteArray(whole).replace("</UserName>", "</User>"), "LogFileFormatMismatch"},
        {"no-section.xml", "<?xml version=\"1.0\"?><Other><Log/></Other>", "LogFileFormatMismatch"},
        {"field-first.xml", "<LogTypes><OperationLog><UserName>x</UserName><Log/></OperationLog></LogTypes>", ""},
        {"not-a-backup.csv", "Server Log,,\na,b\n", "LogFileFormatMismatch"},
        {"empty.csv", "", "LogFileFormatMismatch"},
    };
    // One viewer serves all cases, so each failed open has the three rows and the path of good.csv
    // to lose.
    CLoadLogFile viewer;
    ASSERT_TRUE(viewer.openPath(writeCsv("good.csv", mixed())));
    for (const auto& c : cases) {
        const QString path = m_dir.filePath(QLatin1String(c.name));
        ASSERT_TRUE(logtest::writeAll(path, c.bytes));
        Glimmet::ResetDialogAnswersForTesting();
        Glimmet::PushDialogResultForTesting(QDialog::Accepted);
        EXPECT_FALSE(viewer.openPath(path)) << c.name;
        // With no message shown the joined text is empty, which is what field-first.xml expects; a
        // second message would add a '|' and fail the comparison.
        const QStringList shown = Glimmet::AnsweredDialogTextsForTesting();
        EXPECT_EQ(shown.join('|').toStdString(), c.message) << c.name;
        EXPECT_EQ(viewer.model()->rowCount(), 3) << c.name;
        EXPECT_EQ(viewer.filePath(), m_dir.filePath("good.csv")) << c.name;
    }
}

TEST_F(LoadLogFileTest, AColumnFilterActsOnItsColumnUntilResetOrTheNextFile)
{
    CLoadLogFile viewer;
    // Oldest first: the rows stand as the file holds them.
    viewer.table()->GetTableView()->header()->setSortIndicator(CClientLogModel::kTime, Qt::AscendingOrder);
    ASSERT_TRUE(viewer.openPath(writeCsv("a.csv", mixed())));
    viewer.onHeadPixmapClicked(1);
    CLogFilterWidget* users = viewer.filterWidget(1);
    ASSERT_NE(users, nullptr);
    users->hide();
    // The filter lists the sorted values admin, bob, operator1, so row 0 is admin.
    users->table()->setRowCheckState(0, Qt::Unchecked); // admin
    // The unticked value takes effect on confirming; the other two rows keep their time order.
    users->onConfirmBtnClicked();
    EXPECT_EQ(shownFirstColumn(viewer).toStdString(), "operator1,bob");
    EXPECT_EQ(viewer.model()->headerData(1, Qt::Horizontal, Glimmet::HeaderPixmapRole).toString(),
        ":/Glimmet/Tree/Images/Tree/filter.svg");
    // The detail column has no list of its own; column 10 has none either.
    viewer.onHeadPixmapClicked(9);
    viewer.onHeadPixmapClicked(10);
    EXPECT_EQ(viewer.filterWidget(9), nullptr);
    EXPECT_EQ(viewer.filterWidget(10), nullptr);
    // Reset: every row again, the empty device cell of the system log too.
    viewer.onHeadPixmapClicked(4);
    // The reset is made from column 4, yet it brings back admin, whom the filter on column 1 had
    // hidden. It therefore reaches other columns' filters too.
    viewer.filterWidget(4)->hide();
    viewer.filterWidget(4)->onCancelSelect();
    EXPECT_EQ(shownFirstColumn(viewer).toStdString(), "admin,operator1,bob");
    // The search ignores case: YARD finds bob's "Yard" and drops the rows with "Gate" and with no
    // device.
    viewer.onSearchLineEditChanged("YARD");
    EXPECT_EQ(shownFirstColumn(viewer).toStdString(), "bob");
    // The new file holds the same three records, so seeing them all again means that the search
    // text no longer applies.
    ASSERT_TRUE(viewer.openPath(writeCsv("b.csv", mixed())));
    EXPECT_EQ(shownFirstColumn(viewer).toStdString(), "admin,operator1,bob");
    EXPECT_EQ(viewer.model()->headerData(1, Qt::Horizontal, Glimmet::HeaderPixmapRole).toString(),
        ":/Glimmet/Tree/Images/Tree/NoFilter.svg");
}

TEST_F(LoadLogFileTest, WithoutTheLogPermissionNothingOpens)
{
    {
        // Before any permission manager exists.
        testsupport::LogCapture log;
        CLoadLogFile viewer;
        viewer.onOpenFileBtnClicked();
        // Guards back(), which must not be called on an empty list.
        ASSERT_FALSE(log.records().empty());
        EXPECT_EQ(log.records().back().message, "Verity Open Log File Permission Failed");
    }
    // The manager is one instance for the whole process, and the block above needs it absent. It
    // is deleted at the end so that later tests start without it; the checks in between are
    // EXPECT, so a failure does not skip the delete.
    Dorvane::CPermissionManager::CreateInstance();
    Dorvane::CPermissionManager::Instance()->init(nullptr);
    testsupport::LogCapture log;
    CLoadLogFile viewer;
    viewer.onOpenFileBtnClicked(); // a file chooser here would hang the test
    bool warned = false;
    // Searches every captured record, since the warning need not be the last one logged here.
    for (const auto& r : log.records())
        warned |= r.level == el::Level::Warning && r.message == "Verity Open Log File Permission Failed";
    EXPECT_TRUE(warned);
    EXPECT_EQ(viewer.model()->rowCount(), 0);
    Dorvane::CPermissionManager::DeleteInstance();
}

} // namespace
