// The snapshot and recording browsers over an index in memory: the period
// checks, camera and group searches, what is listed and how, Remove, the
// save-as with its checks and copy, and what a double click opens.

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>

#include "platform/Base/FileUtil.h"
#include "platform/Base/LaunchApp.h"
#include "platform/Dorvane/EncodeLogicModel.h"
#include "platform/Dorvane/ExpandTreeView.h"
#include "platform/Glimmet/DateTimeEdit.h"
#include "platform/Glimmet/PageInfo.h"
#include "platform/Glimmet/PicLabelList.h"
#include "src/Calvia/FW/mainview/SnapShotExplorer.h"
#include "src/Calvia/FW/mainview/VedioExplorer.h"
#include "src/Calvia/FW/playwindow/OpenAnalyzer.h"
#include "src/Calvia/FW/resources/CTreeViewWidget.h"
#include "tests/src/Calvia/FW/mainview/browsers/BrowserFixture.h"

using namespace browsertest;
namespace sg = scriptedgroups;

namespace {

// Local midnight that the tests count from. Pictures default to one hour after it and recordings
// lie about two hours after it, so a period from kDay to the next midnight takes them in.
const QDateTime kDay(QDate(2026, 3, 10), QTime(0, 0, 0));

// Fixture that puts an index in memory, scripted groups, a grant and a log sink under the
// browsers. Much of this goes in through static setters that receive pointers or lambdas into this
// object, so TearDown has to take them back before the fixture dies.
class BrowsersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        sg::install();
        // The tests reach camera a as row 0 of the first group. The second group is given an empty
        // camera string.
        sg::setGroups({ sg::group("{G1}", "G1", 0, "ab"), sg::group("{G2}", "G2", 1, "") });
        CBaseDisplayCtrl::SetLocalFileForTesting(&index);
        m_permissions.reset(Dorvane::CPermissionManager::CreateInstance());
        m_permissions->init(&grant);
        Dorvane::CLocalLogManager::Instance().init(&logSink());
        // take() also empties the shared sink, so entries left by an earlier test do not count in
        // this one.
        logSink().take();
        Glimmet::ResetDialogAnswersForTesting();
        // The lambda reads both members at the moment of the call, so a test changes the free
        // space or the outcome between two saves simply by assigning to them.
        CBaseDisplayCtrl::SetSpaceProviderForTesting(
            [this](const std::string&, std::uint64_t& all, std::uint64_t& free) {
                all = free = freeBytes;
                return spaceResult;
            });
        // The sender is a singleton, so notices land here whichever object raised them. A new spy
        // per test starts with no recorded calls.
        notices = std::make_unique<QSignalSpy>(
            Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    }
    void TearDown() override
    {
        CBaseDisplayCtrl::SetLocalFileForTesting(nullptr);
        CBaseDisplayCtrl::SetTargetChooserForTesting({});
        CBaseDisplayCtrl::SetSpaceProviderForTesting({});
        CBaseDisplayCtrl::SetBeforeCopyForTesting({});
        Glimmet::ResetDialogAnswersForTesting();
        m_permissions.reset();
        // Events still queued are handled here, while the scripted groups are in place; after
        // uninstall() they would run without them.
        QCoreApplication::processEvents();
        sg::uninstall();
    }

    // Gives the first argument of each recorded signal in the order of emission. Tests compare the
    // whole list, so a surplus notice fails them as much as a missing one.
    QStringList noticeTexts() const
    {
        QStringList out;
        for (const QList<QVariant>& call : *notices)
            out << call.at(0).toString();
        return out;
    }
    // The record is independent of the disk: the path need not exist, the size is whatever the
    // caller says, and the group is {G1} whichever camera is named. Tests use this to index a
    // missing file or a size of 0. Without `when` the picture dates from 01:00 on kDay.
    LocalPictureRecord picture(const std::string& id, const std::string& camera, const QString& path, int size = 4,
        std::int64_t when = kDay.addSecs(3600).toSecsSinceEpoch())
    {
        LocalPictureRecord r;
        r.ID = id;
        r.CameraID = camera;
        r.GroupID = "{G1}";
        r.FileName = QFileInfo(path).fileName().toStdString();
        r.FilePath = path.toStdString();
        r.OccurTime = when;
        r.FileSize = size;
        return r;
    }
    // Fills in the two edits only; the tests call OnSearch() afterwards to put the period to use.
    static void setPeriod(CExplorer& explorer, const QDateTime& from, const QDateTime& to)
    {
        explorer.form().m_pEditStartDateTime->setDateTime(from);
        explorer.form().m_pEditStopDateTime->setDateTime(to);
    }
    static void selectRow(CExplorer& explorer, const QModelIndex& index)
    {
        explorer.form().m_pGroupTreeViewWidget->treeView()->setCurrentIndex(index);
    }
    // Groups are the top-level rows and cameras their children, so the group's index serves as the
    // parent. Both numbers count from 0.
    static QModelIndex cameraRow(CExplorer& explorer, int group, int camera)
    {
        QAbstractItemModel* model = explorer.form().m_pGroupTreeViewWidget->treeView()->model();
        return model->index(camera, 0, model->index(group, 0));
    }

    QTemporaryDir dir;
    MemoryIndex index;
    Grant grant;
    // Initialised with the address of grant, so grant is declared above it and outlives it.
    std::unique_ptr<Dorvane::CPermissionManager> m_permissions;
    std::unique_ptr<QSignalSpy> notices;
    // 1 GiB, ample for the small files of these tests.
    std::uint64_t freeBytes = 1u << 30;
    // Result of the space provider: 0 means the sizes could be read, and the save test uses 5 for
    // a failed read.
    int spaceResult = 0;
};

} // namespace

TEST_F(BrowsersTest, APeriodMustEndAfterItsStartAndSpanAtMostOneMonth)
{
    CSnapShotExplorer explorer;
    EXPECT_EQ(explorer.form().m_pEditStopDateTime->dateTime(), QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    // This default is why the accepted case below queries group:{G1} although no row was selected.
    EXPECT_EQ(explorer.form().m_pGroupTreeViewWidget->currentIndex().row(), 0) << "the first group is current";
    // The month is a calendar month, not a number of days. From 31 January 10:00 it ends on 28
    // February 10:00, since 2026 is no leap year, and that very end is still accepted. 1 March
    // 10:00 is refused although it is only 29 days after the start; a fixed limit of 30 days would
    // let it through. The first two cases fix the lower bound: an empty period is refused like a
    // reversed one.
    const struct {
        QDateTime from, to;
        const char* refusal; // empty: searched
    } cases[] = {
        { kDay, kDay, "TheStartTimeCannotBeEqualOrLargerThanTheEndTime" },
        { kDay.addSecs(1), kDay, "TheStartTimeCannotBeEqualOrLargerThanTheEndTime" },
        { QDateTime(QDate(2026, 1, 31), QTime(10, 0)), QDateTime(QDate(2026, 2, 28), QTime(10, 0)), "" },
        { QDateTime(QDate(2026, 1, 31), QTime(10, 0)), QDateTime(QDate(2026, 3, 1), QTime(10, 0)),
            "CanOnlyInquireRecordsWithinOneMonth" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.from.toString(Qt::ISODate) + " " + c.to.toString(Qt::ISODate)).toStdString());
        // One explorer serves the four cases, so whatever the previous case recorded is thrown
        // away first.
        index.queries.clear();
        notices->clear();
        setPeriod(explorer, c.from, c.to);
        explorer.OnSearch();
        if (*c.refusal) {
            EXPECT_EQ(noticeTexts(), QStringList { c.refusal });
            // A refused period has to stop before the index is asked, not merely leave the list
            // empty.
            EXPECT_TRUE(index.queries.empty());
        } else {
            EXPECT_TRUE(noticeTexts().isEmpty());
            EXPECT_EQ(index.queries, std::vector<std::string> { "group:{G1}" });
        }
    }
}

TEST_F(BrowsersTest, ASearchListsTheExistingPicturesOfItsCameraOrGroupWithTheirTips)
{
    const QString a1 = writeFile(dir, "a1.jpg");
    const QString raw = writeFile(dir, "TR_a.jpeg");
    index.pictures = {
        picture("1", "a", a1, 0),
        picture("2", "a", dir.filePath("gone.jpg")), // counted, not shown
        picture("3", "a", writeFile(dir, "upper.JPG")), // not listed
        picture("4", "b", writeFile(dir, "b1.jpg"), 2048),
        picture("5", "a", raw),
    };
    CSnapShotExplorer explorer;
    setPeriod(explorer, kDay, kDay.addDays(1));
    selectRow(explorer, cameraRow(explorer, 0, 0));
    explorer.OnSearch();
    CSnapShotDisplayPicture* page = explorer.page();
    EXPECT_EQ(index.queries, std::vector<std::string> { "camera:a" });
    // Four of the five records belong to camera a. upper.JPG, with its suffix in capitals, drops
    // out before the count, which leaves 3; gone.jpg is in the count but has no file, so two
    // labels remain. The count and the number of labels may therefore differ.
    EXPECT_EQ(page->resultCount(), 3) << "a1, gone and the raw capture";
    ASSERT_EQ(page->ids().size(), 2);
    // Page ids number the labels and are not the IDs of the index. The way back from a label to
    // its record is the item's data, checked below: record ID, camera, and time in seconds.
    const uint first = page->ids().at(0);
    EXPECT_EQ(page->labelList()->GetPicPath(first), a1);
    // The record has size 0, yet the tip says 1 KB. The time is shown in local time, here
    // 2026-03-10 01:00:00.
    EXPECT_EQ(page->labelList()->GetLabelTip(first),
        "Name a1.jpg\nPath " + a1 + "\nSize(KB)1\nCreated " + kDay.addSecs(3600).toString("yyyy-MM-dd hh:mm:ss"));
    const Glimmet::CDataItem item = page->displayModel()->GetItem(first);
    EXPECT_EQ(item.GetPairData(259).toString(), "1");
    EXPECT_EQ(item.GetPairData(260).toString(), "a");
    EXPECT_EQ(item.GetPairData(261).toLongLong(), kDay.addSecs(3600).toSecsSinceEpoch());
    EXPECT_EQ(explorer.form().pPageInfo->GetCurrentPage(), 1u);

    // The group: every camera's pictures.
    index.queries.clear();
    // The group's own row is selected instead of a camera below it, which turns the query from
    // camera: to group:. The picture of camera b joins the two labels from before, hence 3.
    selectRow(explorer, explorer.form().m_pGroupTreeViewWidget->treeView()->model()->index(0, 0));
    explorer.OnSearch();
    EXPECT_EQ(index.queries, std::vector<std::string> { "group:{G1}" });
    EXPECT_EQ(page->ids().size(), 3);
}

TEST_F(BrowsersTest, RemoveTakesTheSelectionOutOfTheIndexAndKeepsTheFiles)
{
    std::vector<QString> paths;
    for (int i = 0; i < 3; ++i) {
        paths.push_back(writeFile(dir, QString("p%1.jpg").arg(i)));
        index.pictures.push_back(picture(std::to_string(i), "a", paths.back()));
    }
    CSnapShotExplorer explorer;
    setPeriod(explorer, kDay, kDay.addDays(1));
    selectRow(explorer, cameraRow(explorer, 0, 0));
    explorer.OnSearch();
    CSnapShotDisplayPicture* page = explorer.page();
    // A copy taken before any removal; the later checks name labels by their old positions in it.
    const QList<uint> ids = page->ids();
    ASSERT_EQ(ids.size(), 3);

    // With nothing selected there is a notice and no question, so no dialog answer is queued for
    // this call.
    explorer.OnRemoveBtnClicked();
    EXPECT_EQ(noticeTexts(), QStringList { "SelectAPicture" });

    page->labelList()->ClickPic(ids.at(1), false);
    // Answers are queued before the call that asks, because the question is put and answered
    // inside OnRemoveBtnClicked(). 0 declines, 1 agrees.
    Glimmet::PushDialogResultForTesting(0); // declined
    explorer.OnRemoveBtnClicked();
    EXPECT_TRUE(index.deleted.empty());

    Glimmet::PushDialogResultForTesting(1);
    explorer.OnRemoveBtnClicked();
    // Records were numbered from 0 in the order of the labels, so the label at position 1 is the
    // record "1". The index is given that ID, not the page id.
    EXPECT_EQ(index.deleted, std::vector<std::string> { "1" });
    EXPECT_EQ(page->labelList()->GetPicIds(), (QList<uint> { ids.at(0), ids.at(2) }));
    EXPECT_EQ(page->labelList()->GetSelectedPics(), QList<uint> { ids.at(2) }) << "the next label";
    for (const QString& path : paths)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();

    // The last one removed: the first remaining is selected; an index that
    // throws still takes the label off.
    index.throwOnDelete = true;
    Glimmet::PushDialogResultForTesting(1);
    // No click comes before this call: it removes ids.at(2), which the previous removal left
    // selected. Nothing follows that label, so the selection goes back to ids.at(0).
    explorer.OnRemoveBtnClicked();
    EXPECT_EQ(page->labelList()->GetSelectedPics(), QList<uint> { ids.at(0) });
}

TEST_F(BrowsersTest, SaveAsCopiesWhereTheUserChoosesAndLogsOnlyAFullSave)
{
    QTemporaryDir target;
    std::vector<QString> paths;
    for (int i = 0; i < 2; ++i) {
        paths.push_back(writeFile(dir, QString("s%1.jpg").arg(i)));
        index.pictures.push_back(picture(std::to_string(i), "a", paths.back()));
    }
    CSnapShotExplorer explorer;
    setPeriod(explorer, kDay, kDay.addDays(1));
    selectRow(explorer, cameraRow(explorer, 0, 0));
    explorer.OnSearch();
    CSnapShotDisplayPicture* page = explorer.page();
    ASSERT_EQ(page->ids().size(), 2);
    QString answer;
    bool askedFolder = false;
    // Stands in for the file dialog. `answer` is captured by reference, so each save gets the
    // value assigned last, and `askedFolder` tells which kind of target was asked for. Both are
    // locals, so no save may run once the test body has ended.
    CBaseDisplayCtrl::SetTargetChooserForTesting([&](bool several, const QString&, const QString& filter) {
        askedFolder = several;
        EXPECT_TRUE(filter.endsWith("(*.png *.jpg *.jpeg *.bmp)"));
        return answer;
    });

    // One picture under a name without suffix.
    page->labelList()->ClickPic(page->ids().at(0), false);
    // The source's suffix is added to a name that has none: "copy" becomes copy.jpg.
    answer = target.filePath("copy");
    EXPECT_TRUE(page->SaveSelectedFiles());
    EXPECT_FALSE(askedFolder);
    EXPECT_TRUE(QFileInfo::exists(target.filePath("copy.jpg")));
    EXPECT_EQ(logSink().take(), std::vector<int> { 208 });
    EXPECT_EQ(noticeTexts().last(), "Saved");

    // Both into a folder given with its "/": the same names; they exist now,
    // so the replace question comes, declined first.
    page->labelList()->SetPicSelected(page->ids().at(1), true);
    answer = target.path() + "/";
    EXPECT_TRUE(page->SaveSelectedFiles());
    EXPECT_TRUE(askedFolder);
    EXPECT_TRUE(QFileInfo::exists(target.filePath("s0.jpg")) && QFileInfo::exists(target.filePath("s1.jpg")));
    // copy.jpg is already in the folder, but the question depends on the target names, and s0.jpg
    // and s1.jpg were not there yet.
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 0) << "nothing to replace yet";
    // Drops the entry of the save that just succeeded, so the empty log checked further down
    // speaks for the failed saves alone.
    logSink().take();
    Glimmet::PushDialogResultForTesting(0);
    EXPECT_FALSE(page->SaveSelectedFiles());
    EXPECT_EQ(Glimmet::AnsweredDialogTextsForTesting(), QStringList { "ThereIsASameFileReplaceIt" });

    // No room, or room that cannot be read: a notice, nothing copied.
    for (int result : { 0, 5 }) {
        spaceResult = result;
        // Result 0 comes with 10 bytes free: read, but too little. Result 5 comes with 1 GiB free,
        // so there only the failed read can cause the refusal.
        freeBytes = result ? 1u << 30 : 10;
        notices->clear();
        EXPECT_FALSE(page->SaveSelectedFiles());
        EXPECT_EQ(noticeTexts(), QStringList { "NoEnoughSpace" });
    }
    // Both are put back so that the next failure can come from nothing but the stop.
    spaceResult = 0;
    freeBytes = 1u << 30;

    // Cancelled before the copy began: every file failed, no log entry.
    CBaseDisplayCtrl::SetBeforeCopyForTesting([](CCopyFileThread& thread) { thread.OnStopCopyFileThread(); });
    // s0.jpg and s1.jpg exist from the folder save, so the replace question has to be agreed to
    // before the copy is reached.
    Glimmet::PushDialogResultForTesting(1);
    notices->clear();
    EXPECT_FALSE(page->SaveSelectedFiles());
    // One notice for the whole save, with the bare file names one per line, not one notice per
    // file.
    EXPECT_EQ(noticeTexts(), QStringList { "Files\ns0.jpg\ns1.jpg\nSavingAsFailed" });
    EXPECT_TRUE(logSink().take().empty());

    // A refused permission saves nothing.
    CBaseDisplayCtrl::SetBeforeCopyForTesting({});
    // The permission manager was given the address of this object, so the change counts from the
    // next check on. It needs no undoing, as each test has a fixture of its own.
    grant.allow = false;
    answer = target.filePath("never");
    page->labelList()->ClickPic(page->ids().at(0), false);
    EXPECT_FALSE(page->SaveSelectedFiles());
    // The suffix would have been added as it was for "copy", so never.jpg is the name to look for.
    EXPECT_FALSE(QFileInfo::exists(target.filePath("never.jpg")));
}

// Calls CopyFiles() directly on the test's thread, so results can be checked as soon as it
// returns.
TEST(CopyFileThreadTest, MissingAndUnwritableFilesFailAndAStopListsTheRest)
{
    QTemporaryDir dir;
    const QString a = writeFile(dir, "a.bin", 10);
    const QString b = writeFile(dir, "b.bin", 10);
    CCopyFileThread thread;
    QStringList failed;
    // Source and destination are paired by position: the first pair can be copied, the second has
    // no source, and the third has a destination folder that does not exist.
    thread.SetFiles({ a, dir.filePath("missing.bin"), b },
        { dir.filePath("a2.bin"), dir.filePath("m2.bin"), dir.filePath("nofolder/b2.bin") }, true);
    EXPECT_FALSE(thread.CopyFiles(failed));
    // Failures are listed by source path, even for b, where the destination is at fault.
    EXPECT_EQ(failed, (QStringList { dir.filePath("missing.bin"), b }));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("a2.bin")));

    // Paths longer than 260 bytes are copied like any other.
    const QString deep = dir.filePath(QString(120, 'd') + "/" + QString(120, 'e') + "/" + QString(40, 'f'));
    ASSERT_TRUE(QDir().mkpath(deep));
    thread.SetFiles({ a }, { deep + "/a.bin" }, true);
    ASSERT_GT((deep + "/a.bin").toLocal8Bit().size(), 260);
    EXPECT_TRUE(thread.CopyFiles(failed));
    EXPECT_TRUE(QFileInfo::exists(deep + "/a.bin"));

    thread.SetFiles({ a }, {}, true);
    EXPECT_TRUE(thread.CopyFiles(failed)) << "lists of unequal length are dropped: nothing to copy";

    thread.SetFiles({ a, b }, { dir.filePath("a3.bin"), dir.filePath("b3.bin") }, true);
    // The stop arrives before the copy starts and must still hold when it does, so CopyFiles() may
    // not clear it on entry.
    thread.OnStopCopyFileThread();
    EXPECT_FALSE(thread.CopyFiles(failed));
    // The list went in with entries from the first copy; exactly two here shows that a call does
    // not add to what is already there.
    EXPECT_EQ(failed, (QStringList { a, b }));
}

TEST(ReplaceLastSuffixTest, OnlyTheLastSuffixIsSwapped)
{
    // The first case keeps a folder that looks like a recording. The others show that .mp4 and
    // .avi give .jpg, that .rv gives .jpeg, and that a suffix in capitals is not recognised and
    // comes back unchanged.
    const struct {
        const char *path, *cover;
    } cases[] = {
        { "/r/x.mp4/clip.mp4", "/r/x.mp4/clip.jpg" },
        { "/r/clip.avi", "/r/clip.jpg" },
        { "/r/TR_1.rv", "/r/TR_1.jpeg" },
        { "/r/clip.MP4", "/r/clip.MP4" },
        { "/r/x.mp4", "/r/x.jpg" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CVedioDisplay::CoverOf(c.path), c.cover) << c.path;
}

class RecordingsTest : public BrowsersTest {
protected:
    // The three times differ on purpose: begin at 7000 seconds, end at 7100, occurrence at 7200. A
    // check for one of them therefore shows which field was used. The size is in KB.
    LocalVideoRecord video(const std::string& id, const std::string& camera, const QString& path, int sizeKb)
    {
        LocalVideoRecord r;
        r.ID = id;
        r.CameraID = camera;
        r.GroupID = "{G1}";
        r.FileName = QFileInfo(path).fileName().toStdString();
        r.FilePath = path.toStdString();
        r.OccurTime = kDay.addSecs(7200).toSecsSinceEpoch();
        r.BeginTime = kDay.addSecs(7000).toSecsSinceEpoch();
        r.EndTime = kDay.addSecs(7100).toSecsSinceEpoch();
        r.FileSize = sizeKb;
        return r;
    }
};

TEST_F(RecordingsTest, RecordingsShowTheirCoversAndAPlainOnePlaysInThePlayerAlone)
{
    // A folder named like a recording keeps its name in the cover's path.
    const QString clip = writeFile(dir, "x.mp4/it's a clip.mp4", 100);
    writeFile(dir, "x.mp4/it's a clip.jpg");
    // Only the first recording has a cover on disk; the second is listed all the same.
    index.videos = { video("v1", "a", clip, 0), video("v2", "a", writeFile(dir, "y.mp4", 10), 3000) };
    CVedioExplorer explorer;
    setPeriod(explorer, kDay, kDay.addDays(1));
    selectRow(explorer, cameraRow(explorer, 0, 0));
    explorer.OnSearch();
    CVedioDisplay* page = explorer.page();
    ASSERT_EQ(page->ids().size(), 2);
    const uint first = page->ids().at(0);
    EXPECT_EQ(page->labelList()->GetPicPath(first), dir.filePath("x.mp4/it's a clip.jpg"));
    // Sizes come from the record and are shown in MB with two decimals: 3000 / 1024 = 2.93. A
    // record of 0 KB shows 0.01 instead of 0.00.
    EXPECT_TRUE(page->labelList()->GetLabelTip(first).contains("\nSize(MB)0.01\n"));
    EXPECT_TRUE(page->labelList()->GetLabelTip(page->ids().at(1)).contains("\nSize(MB)2.93\n"));
    const Glimmet::CDataItem item = page->displayModel()->GetItem(first);
    EXPECT_EQ(item.GetPairData(257).toString(), clip) << "the recording, not its cover";
    EXPECT_EQ(item.GetPairData(265).toInt(), 0) << "scripted cameras are not thermometry ones";
    // 7000 seconds is the begin of the recording, not its occurrence time.
    EXPECT_EQ(item.GetPairData(262).toDateTime().toSecsSinceEpoch(), kDay.addSecs(7000).toSecsSinceEpoch());

    QString program;
    QStringList arguments;
    // Keeps the command instead of starting a player. It writes to locals, so it is removed right
    // after the double click.
    Base::ProcessUtil::SetLaunchAppForTesting([&](const QString& p, const QStringList& a) {
        program = p;
        arguments = a;
        return true;
    });
    page->labelList()->DoubleClickPic(first);
    Base::ProcessUtil::SetLaunchAppForTesting({});
    EXPECT_EQ(program, CVedioDisplay::PlayerProgram(false));
    EXPECT_TRUE(program.endsWith("/Player/Player"));
    ASSERT_EQ(arguments.size(), 3);
    EXPECT_EQ(arguments.at(1), "0");
    EXPECT_EQ(arguments.at(2), clip) << "the path with its quote and blanks is one argument";
    EXPECT_EQ(page->chartDialog(), nullptr);

    // The file goes after the search, so its label is still there; the double click has to look at
    // the disk again.
    QFile::remove(clip);
    notices->clear();
    page->labelList()->DoubleClickPic(first);
    EXPECT_EQ(noticeTexts(), QStringList { "FileDoesNotExist" });
}

TEST_F(RecordingsTest, RawFilesOpenInTheAnalysisProgram)
{
    // An analysis program that knows the options.
    QTemporaryDir tools;
    QDir().mkpath(tools.filePath("Analyzer Tool"));
    // Has to come before ProgramPath() is asked, which builds on this folder. The folder made
    // above contains a blank, so the path does too.
    clientframework::OpenAnalyzer::SetBaseFolderForTesting(tools.path());
    QFile script(clientframework::OpenAnalyzer::ProgramPath());
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho 'usage: -t TYPE -F FILE'\n");
    // Closing writes the text out, and Linux refuses to execute a file that is still open for
    // writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QStringList opened;
    // Nothing is started; the arguments of both double clicks collect in one list, which is why
    // the checks ask only whether a path is contained.
    clientframework::OpenAnalyzer::SetStarterForTesting([&](const QString&, const QStringList& a) {
        opened << a;
        return true;
    });

    const QString rv = writeFile(dir, "TR_1.rv", 10);
    index.videos = { video("r", "a", rv, 10) };
    const QString capture = writeFile(dir, "TR_2.jpeg");
    index.pictures = { picture("c", "a", capture) };
    CVedioExplorer recordings;
    setPeriod(recordings, kDay, kDay.addDays(1));
    selectRow(recordings, cameraRow(recordings, 0, 0));
    recordings.OnSearch();
    // No cover was written for TR_1.rv, and the recording is listed nevertheless.
    ASSERT_EQ(recordings.page()->ids().size(), 1);
    recordings.page()->labelList()->DoubleClickPic(recordings.page()->ids().at(0));
    CSnapShotExplorer pictures;
    setPeriod(pictures, kDay, kDay.addDays(1));
    selectRow(pictures, cameraRow(pictures, 0, 0));
    pictures.OnSearch();
    ASSERT_EQ(pictures.page()->ids().size(), 1);
    pictures.page()->labelList()->DoubleClickPic(pictures.page()->ids().at(0));
    clientframework::OpenAnalyzer::SetStarterForTesting({});
    clientframework::OpenAnalyzer::SetBaseFolderForTesting(QString());

    EXPECT_TRUE(opened.contains(rv));
    EXPECT_TRUE(opened.contains(capture));
    EXPECT_EQ(pictures.page()->viewer(), nullptr) << "no picture viewer for a raw capture";
}
