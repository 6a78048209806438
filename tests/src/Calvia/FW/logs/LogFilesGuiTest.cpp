// The backup files: the XML writer against golden files, its refusal to
// replace an earlier file unless the whole new one was written, and the CSV
// writer and reader with cells that need quotes.
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include "src/Calvia/FW/logs/CSVParser.h"
#include "src/Calvia/FW/logs/LogWriteThread.h"
#include "tests/src/Calvia/FW/logs/LogTestSupport.h"

namespace {

using clientframework::CCSVLogController;
using clientframework::CCSVParser;
using clientframework::CLogWriteThread;
using logtest::record;

std::vector<protocol::LogData> systemOnly()
{
    return {record("2026-12-16 08:00:00", "admin", "System Log", "Log In"),
        record("2026-12-16 08:30:00", "operator1", "System Log", "Lock Screen")};
}

// The detail and the device hold characters that XML must escape. None of them needs quotes in
// CSV, where this record is used as well.
std::vector<protocol::LogData> escaped()
{
    protocol::LogData d = record("2026-12-16 09:00:00", "admin", "Operation Log", "Search Logs", "a < b & c", "Gate & Yard");
    d.videoFileGUID = "{clip-1}";
    return {d};
}

std::vector<protocol::LogData> chinese()
{
    protocol::LogData op = record("2026-12-16 10:00:00", "\xE7\xAE\xA1\xE7\x90\x86\xE5\x91\x98", logtest::kChineseOperation,
        "\xE6\x90\x9C\xE7\xB4\xA2\xE6\x97\xA5\xE5\xBF\x97");
    op.pictureFileGUID = "{pic-1}";
    const protocol::LogData sys = record("2026-12-16 10:05:00", "\xE7\xAE\xA1\xE7\x90\x86\xE5\x91\x98",
        logtest::kChineseSystem, "\xE7\x99\xBB\xE5\xBD\x95");
    // Another main type (here one differing only in case) stays out.
    const protocol::LogData other = record("2026-12-16 10:06:00", "admin", "system log", "Log In");
    return {op, other, sys};
}

TEST(LogBackupXml, WritesTheGoldenDocuments)
{
    // The records' texts as they are, whatever the language in use: an
    // English service's under a Chinese client, a Chinese one's under an
    // English client.
    const struct {
        // Names both the golden document and the file written for comparison.
        const char* golden;
        int language;
        std::vector<protocol::LogData> logs;
    } cases[] = {
        { "empty.xml", 0, {} },
        { "system-only.xml", 1, systemOnly() },
        { "escaped.xml", 1, escaped() },
        { "chinese.xml", 0, chinese() },
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        // Staged anew for each case and held until the end of the pass, so it covers the whole
        // write.
        const logtest::StagedLanguage language(c.language);
        ASSERT_TRUE(language.loaded());
        const QString path = dir.filePath(QLatin1String(c.golden));
        ASSERT_TRUE(CLogWriteThread::writeFile(path, c.logs)) << c.golden;
        // Compares the whole text, so a change in indentation, element order or line ends fails
        // too.
        EXPECT_EQ(logtest::readAll(path).toStdString(), logtest::readAll(logtest::golden(c.golden)).toStdString())
            << c.golden;
    }
}

TEST(LogBackupXml, TheThreadSignalsOneForAWrittenFileAndZeroOtherwise)
{
    QTemporaryDir dir;
    // The second path lies in a folder that does not exist. The writer does not create it, so the
    // write fails and the signal carries 0.
    for (const auto& [path, expected] : std::vector<std::pair<QString, int>>{
             {dir.filePath("ok.xml"), 1}, {dir.filePath("missing/folder/x.xml"), 0}}) {
        CLogWriteThread writer;
        writer.setFilePath(path);
        writer.setLogs(systemOnly());
        // The spy has to be connected before start(), or a quick write could signal with nobody
        // listening.
        QSignalSpy spy(&writer, &CLogWriteThread::signalSendWriteOver);
        writer.start();
        ASSERT_TRUE(spy.wait(5000));
        EXPECT_EQ(spy.takeFirst().at(0).toInt(), expected) << path.toStdString();
    }
}

// Writes past this many bytes fail with EFBIG while it lives.
class FileSizeLimit final {
public:
    // The limit holds for the whole process, not just for one file, so an instance should live
    // only around the write under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // By default SIGXFSZ ends the process. Ignoring it lets the write return with EFBIG
        // instead, so the writer's own error path runs.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard limit stays as it was, because an ordinary
        // process could not raise it again afterwards.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is lifted before the handler returns, so no write can meet the low limit while the
    // signal is deadly again.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST(LogBackupXml, AFailedWriteGivesZeroAndKeepsTheEarlierFileByteForByte)
{
    QTemporaryDir dir;
    const QByteArray earlier("<earlier backup/>\n");
    std::vector<protocol::LogData> many;
    // 2000 records take far more than the 4096 bytes allowed in the last case, so that write
    // cannot fit.
    for (int i = 0; i < 2000; ++i)
        many.push_back(record("2026-12-16 08:00:00", "admin", "Operation Log", "Search Logs", "row"));
    // Each case first finds the earlier file in place. prepare then changes the target, and write
    // has to fail for a different reason each time: no write permission, a folder under the same
    // name, or an error in the middle of writing.
    const struct {
        const char* name;
        std::function<void(const QString& path)> prepare;
        std::function<bool(const QString& path)> write;
    } cases[] = {
        {"read-only target",
            [](const QString& path) { QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser); },
            [&](const QString& path) { return CLogWriteThread::writeFile(path, many); }},
        {"a folder in its place",
            [](const QString& path) {
                QFile::remove(path);
                QDir().mkpath(path);
            },
            [&](const QString& path) { return CLogWriteThread::writeFile(path, many); }},
        {"writer failing after opening", [](const QString&) {},
            [&](const QString& path) {
                // Lives until the lambda returns, so the checks that follow run without the limit.
                const FileSizeLimit limit(4096);
                return CLogWriteThread::writeFile(path, many);
            }},
    };
    for (const auto& c : cases) {
        // Gives each case its own file: "read-only target" becomes read-only-target.xml.
        const QString path = dir.filePath(QString::fromLatin1(c.name).replace(' ', '-') + ".xml");
        ASSERT_TRUE(logtest::writeAll(path, earlier));
        c.prepare(path);
        EXPECT_FALSE(c.write(path)) << c.name;
        // In the folder case there is no file left to compare, so it is enough that the folder
        // still stands.
        if (QFileInfo(path).isFile())
            EXPECT_EQ(logtest::readAll(path), earlier) << c.name;
        else
            EXPECT_TRUE(QFileInfo(path).isDir()) << c.name;
        // No half-written temporary file is left beside it.
        EXPECT_EQ(QDir(dir.path()).entryList({"*.xml*"}, QDir::Files | QDir::Hidden).filter(".xml.").size(), 0)
            << c.name;
    }
}

TEST(LogBackupCsv, TwoAppendsOnOneFileGiveOneTitleAndOneHeader)
{
    const logtest::StagedLanguage english(0);
    ASSERT_TRUE(english.loaded());
    QTemporaryDir dir;
    CCSVParser parser;
    ASSERT_TRUE(parser.openFile(dir.filePath("b.csv")));
    parser.appendLogs(systemOnly());
    // An empty list adds no row, not even a second header.
    parser.appendLogs({});
    parser.appendLogs(escaped());
    // Title, header, two system records and one operation record make five.
    ASSERT_EQ(parser.rows().size(), 5u);
    // The title is padded to the width of the header: 11 cells, so ten commas.
    EXPECT_EQ(parser.rows()[0], "Client Log,,,,,,,,,,");
    EXPECT_EQ(parser.rows()[1], "OperationTime,UserName,LogType,LogDescription,ServerName,ServerType,Detail,"
                                "GroupName,ObjectName,ObjectType,Operation");
    // systemOnly() sets no clip or picture id, so the last cell holds the two labels with nothing
    // after them.
    EXPECT_EQ(parser.rows()[2], "2026-12-16 08:00:00,admin,System Log,Log In,,,,,,,ClipFileID#CaptureID#");
    // writeFile() signals before it returns, so the result can be taken without waiting.
    QSignalSpy spy(&parser, &CCSVParser::signalWriteOver);
    EXPECT_TRUE(parser.writeFile());
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), 1);
    parser.closeFile();
    // One line end per row; no cell here holds a line break, which would raise the count.
    EXPECT_EQ(logtest::readAll(dir.filePath("b.csv")).count('\n'), 5);
}

TEST(LogBackupCsv, CellsWithSeparatorsQuotesAndLineBreaksReadBackAsTheyWere)
{
    // One cell for each hard case: a separator, inner quotes, LF, CRLF, nothing at all, a lone
    // quote and a separator at the end.
    const QStringList cells{"plain", "a,b", "say \"hi\"", "two\nlines", "cr\r\nlf", "", "\"", "end,"};
    QTemporaryDir dir;
    const QString path = dir.filePath("q.csv");
    CCSVParser parser;
    ASSERT_TRUE(parser.openFile(path));
    parser.appendRow(cells);
    // The second row shows that the reader finds the true row end after cells with line breaks
    // inside them.
    parser.appendRow({"next", "row"});
    ASSERT_TRUE(parser.writeFile());
    parser.closeFile();
    // Only the cells that need it are quoted.
    EXPECT_TRUE(logtest::readAll(path).startsWith("plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\","));

    CCSVLogController reader;
    std::vector<QStringList> lines;
    ASSERT_TRUE(reader.readFile(lines, path));
    ASSERT_EQ(lines.size(), 2u);
    // A CR before LF reads as a line end, inside quotes too.
    QStringList expected = cells;
    // Index 4 is the CRLF cell, the only one that does not come back exactly as written.
    expected[4] = "cr\nlf";
    EXPECT_EQ(lines[0], expected);
    EXPECT_EQ(lines[1], QStringList({"next", "row"}));
}

TEST(LogBackupCsv, ReadsOlderUnquotedFilesAndSkipsAByteOrderMark)
{
    // The byte-order mark must not become part of the first cell. A quote that does not open a
    // cell is plain text, and one never closed takes the rest of the file, line break included,
    // without an error. The first literal is split after the mark because a hex escape would
    // otherwise swallow the C of "Client".
    const struct {
        const char* name;
        QByteArray bytes;
        std::vector<QStringList> expected;
    } cases[] = {
        {"byte-order mark and CRLF", QByteArray("\xEF\xBB\xBF" "Client Log,,\r\na,,b\r\n"),
            {{"Client Log", "", ""}, {"a", "", "b"}}},
        {"a quote inside an unquoted cell", QByteArray("x say \"hi,y\nz\n"), {{"x say \"hi", "y"}, {"z"}}},
        {"a quote never closed", QByteArray("\"open\nrest"), {{"open\nrest"}}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        // The same file is written again for each case, so the reader must see just the new bytes.
        const QString path = dir.filePath("in.csv");
        ASSERT_TRUE(logtest::writeAll(path, c.bytes));
        CCSVLogController reader;
        std::vector<QStringList> lines;
        ASSERT_TRUE(reader.readFile(lines, path)) << c.name;
        EXPECT_EQ(lines, c.expected) << c.name;
    }
    CCSVLogController reader;
    std::vector<QStringList> lines;
    // An empty path is refused with a text of its own to show the user.
    EXPECT_FALSE(reader.readFile(lines, QString()));
    EXPECT_EQ(reader.errorText().toStdString(), "PleaseSelectTheFileToImport");
    EXPECT_FALSE(reader.readFile(lines, dir.filePath("missing.csv")));
}

TEST(LogBackupCsv, AModelWithoutTitleLeavesColumnZeroOut)
{
    // A cell's text is its row and column, so "12" is row 1, column 2, and a shifted or missing
    // column shows at once. The model owns the items given to it.
    QStandardItemModel model(2, 5);
    model.setHorizontalHeaderLabels({"No", "A", "B", "C", "D"});
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c)
            model.setItem(r, c, new QStandardItem(QStringLiteral("%1%2").arg(r).arg(c)));
    QTemporaryDir dir;
    CCSVParser parser;
    ASSERT_TRUE(parser.openFile(dir.filePath("m.csv")));
    // Without a title the numbering column "No" is left out of the header and the rows alike, and
    // no title row is written.
    parser.appendModel(&model, false);
    EXPECT_EQ(parser.rows(), std::vector<std::string>({"A,B,C,D", "01,02,03,04", "11,12,13,14"}));
    parser.appendModel(&model, true);
    parser.appendModel(&model, true);
    // Three rows from the first call, then title, header and two rows (7), then header and two
    // rows (10). Unlike appendLogs, each call writes its header again.
    ASSERT_EQ(parser.rows().size(), 10u);
    EXPECT_EQ(parser.rows()[3], "Client Log,,,,");
    EXPECT_EQ(parser.rows()[4], "No,A,B,C,D");
    EXPECT_EQ(parser.rows()[7], "No,A,B,C,D"); // the second call adds no title
    // A null model is accepted and adds nothing.
    parser.appendModel(nullptr, true);
    EXPECT_EQ(parser.rows().size(), 10u);
    EXPECT_FALSE(CCSVParser().openFile(QString()));
    // The parser does not create a missing folder; opening fails instead.
    EXPECT_FALSE(CCSVParser().openFile(dir.filePath("missing/m.csv")));
    // No file was opened here, so exporting has to report failure.
    CCSVParser closed;
    EXPECT_FALSE(closed.exportRows());
}

} // namespace
