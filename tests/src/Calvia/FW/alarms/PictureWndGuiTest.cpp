// The alarm picture pane without a service: what it does with each
// identity it is handed, the fit of a picture into the pane, the saved
// file's name and the file writer, the wait for the picture notification,
// and a pane closed while its fetch still runs.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "platform/Base/Error.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Glimmet/Label.h"
#include "src/Calvia/FW/alarms/AlarmPictureFile.h"
#include "src/Calvia/FW/alarms/PictureWnd.h"
#include "src/Calvia/FW/alarms/ThreadDownloadPic.h"

using clientframework::AlarmPicture;
using clientframework::PictureWnd;
using clientframework::ThreadDownloadPic;
using Action = PictureWnd::LoadAction;

namespace {

// A picture id of the service: a 108-character head, "-", the storage key.
std::string pictureId()
{
    std::string head = "0001-" + std::string(36, 'a') + "-" + std::string(36, 'b') + "-0001-" + std::string(24, 'c');
    // The parts already add up to 5 + 36 + 1 + 36 + 6 + 24 = 108 characters, so this neither cuts
    // nor pads; it holds the head at 108 should a part change length. The dash then sits at index
    // 108 and the storage key starts at 109.
    head.resize(108, 'd');
    return head + "-pic/2025/12/06/x.jpg";
}

// Looks the expected text up at run time, so the tests compare against the error table and fix no
// wording of their own.
QString errorText(int module, int code)
{
    return Dorvane::CErrorInfoMgr::Instance().GetErrorInfoForOffLineByCode(module, code);
}

// Holds every fetch at its start until released; counts the fetches.
class FetchGate final {
public:
    FetchGate()
    {
        // The hook runs on the pool's threads and captures this, so the gate has to outlive every
        // fetch that may call it.
        ThreadDownloadPic::setFetchHookForTesting([this](const std::string&, const std::string&) {
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_started;
            m_cv.notify_all();
            // Waiting releases the mutex, so further fetches can enter and be counted while
            // earlier ones are held. Once m_open is true the predicate holds at once and later
            // fetches pass straight through.
            m_cv.wait(lock, [this] { return m_open; });
        });
    }
    ~FetchGate()
    {
        // The order matters: a fetch still held would keep waitForDone from returning, and the
        // hook may go only when no pool thread can still be inside it, using the mutex and
        // condition variable about to be destroyed.
        open();
        QThreadPool::globalInstance()->waitForDone();
        ThreadDownloadPic::setFetchHookForTesting(nullptr);
    }
    bool waitStarted(int n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Gives up after ten seconds and returns false, so a fetch that never starts fails the
        // test instead of hanging it. A count above n also passes.
        return m_cv.wait_for(lock, std::chrono::seconds(10), [&] { return m_started >= n; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }
    int started()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_started;
    }

private:
    std::mutex m_mutex; // guards m_started and m_open
    std::condition_variable m_cv;
    int m_started = 0;
    bool m_open = false;
};

// Lets the queued results of the pool reach the GUI thread.
void settle()
{
    // A fetch held by a closed gate would block here forever, so a test that started one opens the
    // gate first. Results posted by the pool stay queued during this wait and are delivered by the
    // rounds below; several rounds let an event that queues another be followed through.
    QThreadPool::globalInstance()->waitForDone();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(PictureWndDecision, EachIdentityGetsItsAction)
{
    const std::string id = pictureId();
    struct Case {
        const char* name;
        std::string guid;
        std::string url;
        std::string current;
        Action action;
    };
    // With no address, the GUID's first character decides: "0-" and "1-" fetch, "2-" waits. An
    // address shorter than 20 characters with a dash counts as a code, but "0-g" still fetches in
    // spite of it. Only a real address equal to the current one is Unchanged; a repeated code is
    // shown again.
    const Case cases[] = {
        {"success code, picture not stored yet", "2-g", "0-0", "", Action::ShowCode},
        {"error code without GUID", "", "15-2904", "", Action::ShowCode},
        {"code with a GUID to fetch by", "0-g", "15-2904", "", Action::Fetch},
        {"19 characters with '-' are a code", "2-g", "1234567890-12345678", "", Action::ShowCode},
        {"20 characters are an address", "2-g", "1234567890-123456789", "", Action::Fetch},
        {"the same address again", "2-g", id, id, Action::Unchanged},
        {"the same code again is shown again", "2-g", "15-2904", "15-2904", Action::ShowCode},
        {"no identity", "", "", "x", Action::Clear},
        {"not stored yet, no address", "2-g", "", "", Action::WaitForUrl},
        {"by GUID", "0-g", "", "", Action::Fetch},
        {"by GUID for the address", "1-g", "", "", Action::Fetch},
        {"by address", "", id, "", Action::Fetch},
        {"a 500-character address", "2-g", std::string(500, 'a'), "", Action::Fetch},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureWnd::decideLoad(c.guid, c.url, c.current), c.action) << c.name;
}

TEST(PictureWndDecision, FitKeepsTheAspectRatioInsideTheLabel)
{
    struct Case {
        QSize picture;
        QSize label;
        QSize fitted;
    };
    // The side that limits the fit is taken whole and the other is scaled and cut down, not
    // rounded: 720 * 300 / 1280 = 168.75 gives 168, and 1 * 300 / 1000 gives 0. An empty picture
    // or label gives the invalid QSize, -1 by -1, which differs from a fitted width of 0. In the
    // last row 50000 * 50000 = 2,500,000,000 exceeds a signed 32-bit int.
    const Case cases[] = {
        {{1280, 720}, {400, 300}, {400, 225}}, // wider than the label: full width
        {{720, 1280}, {400, 300}, {168, 300}}, // taller: full height
        {{640, 480}, {400, 300}, {400, 300}}, // the same ratio
        {{1, 1000}, {400, 300}, {0, 300}},
        {{0, 480}, {400, 300}, {}},
        {{640, 480}, {400, 0}, {}},
        {{640, 480}, {-1, -1}, {}},
        {{60000, 50000}, {50000, 60000}, {50000, 41666}}, // products beyond 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureWnd::fitSize(c.picture, c.label), c.fitted) << c.picture.width() << "x"
                                                                     << c.picture.height();
}

TEST(PictureWndDecision, TheSavedFileIsNamedAfterTheLocalTimeAndWhatItHolds)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* file;
    };
    // Explicit lengths keep the zero byte inside the JPEG sample; the bitmap literal has none and
    // ends at its first zero, leaving the three bytes "BM6". Content that isn't recognised falls
    // back to .png.
    const Case cases[] = {
        { "JPEG", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), "20240314090507.jpg" },
        { "PNG", std::string("\x89PNG\r\n\x1A\n", 8), "20240314090507.png" },
        { "bitmap", "BM6\x00\x00", "20240314090507.bmp" },
        { "JPEG marker cut short", std::string("\xFF\xD8", 2), "20240314090507.png" },
        { "nothing known", "GIF89a", "20240314090507.png" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureWnd::saveFileName(QDateTime(QDate(2024, 3, 14), QTime(9, 5, 7)), c.bytes),
            QString::fromLatin1(c.file))
            << c.name;
}

TEST(AlarmPictureFile, WritesTheBytesAndMakesTheFolders)
{
    QTemporaryDir dir;
    // The zero byte in the middle shows that the writer goes by the length passed and doesn't stop
    // at a terminator.
    const std::string bytes("\x89PNG\0rest", 9);
    const std::string path = (dir.path() + "/a/b/c.png").toStdString();
    ASSERT_TRUE(SaveDataToFile(bytes.data(), static_cast<quint32>(bytes.size()), path.c_str(), path.c_str()));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), bytes);
    // Only a and b may be made as folders; a writer that also made the last part of the path would
    // leave a folder named c.png.
    EXPECT_FALSE(QFileInfo(QString::fromStdString(path)).isDir());

    // Replaced, not appended.
    ASSERT_TRUE(SavePictureFile("xy", 2, path.c_str(), path.c_str()));
    EXPECT_EQ(QFileInfo(QString::fromStdString(path)).size(), 2);
}

TEST(AlarmPictureFile, RefusesNothingToWriteAndReportsAFileThatCannotBeOpened)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/p.png").toStdString();
    // A marker value: the four refusals below must leave it in place, while the failed open
    // further down replaces it with module 55.
    Base::Error::SetLastError(7, 7);
    EXPECT_FALSE(SaveDataToFile(nullptr, 3, path.c_str(), path.c_str()));
    EXPECT_FALSE(SaveDataToFile("abc", 0, path.c_str(), path.c_str()));
    EXPECT_FALSE(SaveDataToFile("abc", 3, nullptr, path.c_str()));
    EXPECT_FALSE(SaveDataToFile("abc", 3, path.c_str(), nullptr));
    EXPECT_EQ(Base::Error::GetLastError().module, 7) << "no error of its own for nothing to write";
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));

    // A folder where the file should be.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.png"));
    const std::string taken = (dir.path() + "/taken.png").toStdString();
    EXPECT_FALSE(SaveDataToFile("abc", 3, taken.c_str(), taken.c_str()));
    EXPECT_EQ(Base::Error::GetLastError().module, 55);
    EXPECT_NE(Base::Error::GetLastError().code, 0);
}

class PictureWndTest : public ::testing::Test {
protected:
    PictureWndTest() { pane.resize(320, 240); }
    QString text() const { return pane.labelForTesting()->text(); }
    // A fixture member outlives the locals of the test body, so a FetchGate there drains the pool
    // while the pane still exists.
    PictureWnd pane{nullptr, true};
};

TEST_F(PictureWndTest, ResultCodesShowTheirTextWithoutAFetch)
{
    FetchGate gate;
    QSignalSpy errors(&pane, &PictureWnd::signalPicError);
    // The success code has no text to show, so the label stays empty although no picture has
    // arrived.
    pane.loadPicture("2-g", "0-0");
    EXPECT_EQ(text(), QString());
    pane.loadPicture("2-g", "16-4001");
    EXPECT_EQ(text(), errorText(16, 4001));
    pane.loadPicture("", "15-2904");
    EXPECT_EQ(text(), errorText(15, 2904));
    settle();
    EXPECT_EQ(gate.started(), 0);
    EXPECT_EQ(errors.count(), 0) << "a code shown is no failed fetch";
}

TEST_F(PictureWndTest, APictureNotStoredYetWaitsForItsNotification)
{
    FetchGate gate;
    pane.loadPicture("2-abc", "");
    EXPECT_EQ(text(), QStringLiteral("Downloading"));
    // While waiting, the pane holds the pair 16 and 4000; it staying unchanged below shows that a
    // foreign notification was ignored.
    EXPECT_EQ(pane.errorFirstForTesting(), 16);
    EXPECT_EQ(pane.errorSecondForTesting(), 4000);

    // Another picture's notification, and a GUID that only ends alike.
    pane.onUrlUpdate(AlarmPicture{"abd", "alarm", pictureId(), "0-0"});
    // "bc" is a suffix of the awaited "2-abc", so a match by ending would wrongly accept it; what
    // follows the "2-" has to match whole.
    pane.onUrlUpdate(AlarmPicture{"bc", "alarm", pictureId(), "0-0"});
    EXPECT_EQ(text(), QStringLiteral("Downloading"));
    EXPECT_EQ(pane.errorSecondForTesting(), 4000);

    // Its own: the picture failed on the service.
    pane.onUrlUpdate(AlarmPicture{"abc", "alarm", "", "15-2908"});
    EXPECT_EQ(text(), errorText(15, 2908));
    settle();
    EXPECT_EQ(gate.started(), 0);
}

TEST_F(PictureWndTest, TheNotificationsAddressIsFetchedOnceAndANotificationNotAwaitedIsIgnored)
{
    FetchGate gate;
    gate.open();
    pane.loadPicture("2-abc", "");
    pane.onUrlUpdate(AlarmPicture{"abc", "alarm", pictureId(), "0-0"});
    EXPECT_EQ(pane.urlForTesting(), pictureId());
    // Taking the address clears the GUID, which ends the wait. The later loadPicture with the same
    // address and no GUID is therefore Unchanged, and the count stays at 1.
    EXPECT_EQ(pane.guidForTesting(), std::string());
    ASSERT_TRUE(gate.waitStarted(1));
    // The pane no longer waits: a repeated notification changes nothing.
    pane.onUrlUpdate(AlarmPicture{"abc", "alarm", pictureId(), "0-0"});
    pane.loadPicture("", pictureId());
    settle();
    EXPECT_EQ(gate.started(), 1);
}

TEST_F(PictureWndTest, AFailedFetchShowsTheReasonAndReportsThePair)
{
    // No service is reachable here: the communication layer refuses.
    QSignalSpy errors(&pane, &PictureWnd::signalPicError);
    pane.loadPicture("0-g", "");
    EXPECT_EQ(text(), QStringLiteral("Downloading"));
    settle();
    ASSERT_EQ(errors.count(), 1);
    const int first = errors.at(0).at(0).toInt();
    const int second = errors.at(0).at(1).toInt();
    // The exact pair depends on the communication layer, so the test takes it from the signal and
    // checks that the label and the pane's stored error agree with it.
    EXPECT_NE(second, 0);
    EXPECT_EQ(text(), QStringLiteral("FailedToGetThePicture") + errorText(first, second));
    EXPECT_EQ(pane.errorFirstForTesting(), first);
    EXPECT_TRUE(pane.bytesForTesting().empty());
}

TEST_F(PictureWndTest, AnEarlierFetchFinishingLateIsDropped)
{
    FetchGate gate;
    QSignalSpy errors(&pane, &PictureWnd::signalPicError);
    pane.loadPicture("0-first", "");
    ASSERT_TRUE(gate.waitStarted(1));
    // The first fetch is still held when the pane moves on to waiting for a notification, so its
    // failure arrives only after the gate opens and must not disturb the text or the pair 16 and
    // 4000.
    pane.loadPicture("2-second", "");
    gate.open();
    settle();
    EXPECT_EQ(errors.count(), 0) << "the first picture's failure belongs to no pane any more";
    EXPECT_EQ(text(), QStringLiteral("Downloading"));
    EXPECT_EQ(pane.errorSecondForTesting(), 4000);
}

TEST(PictureWndLifetime, APaneClosedWhileItsFetchRunsDropsTheResult)
{
    FetchGate gate;
    int reported = 0;
    {
        auto* pane = new PictureWnd(nullptr, true);
        QObject::connect(pane, &PictureWnd::signalPicError, [&reported] { ++reported; });
        pane->loadPicture("0-g", "");
        pane->loadPicture("", pictureId());
        // Both fetches are held at the same time, which takes two free threads in the global pool.
        // Waiting for both ensures the pane is deleted while they are running, not before they
        // start.
        ASSERT_TRUE(gate.waitStarted(2));
        delete pane;
    }
    gate.open();
    settle();
    EXPECT_EQ(reported, 0);
}
