/*
 * Checks three event classes of the play window: the values each holds when default built, the way
 * the playback and search events turn a library record's code into the client's state number, and
 * the passage of a live-view event from a worker thread to the thread that runs the test. The
 * first two tests compare plain values. The last one needs event processing on the receiving side,
 * because the event is queued there.
 */
#include "src/Calvia/FW/playwindow/LiveViewEvent.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "platform/Lantor/BasePreview.h"
#include "platform/Tambrel/PlaybackRecords.h"

namespace {

TEST(LiveViewEvent, DefaultsAreStoppedWithoutCameraAndTheUnsetErrorPair)
{
    const OrvoPlayWindow::CLiveViewEvent live;
    EXPECT_EQ(live.GetState(), 1);
    EXPECT_EQ(live.GetCameraID(), "");
    EXPECT_EQ(live.GetText(), "");
    EXPECT_EQ(live.GetOrigin(), 1);
    EXPECT_EQ(std::make_pair(live.GetFirstErrorCode(), live.GetSecondErrorCode()), std::make_pair(4, 0));
    EXPECT_EQ(live.type(), QEvent::User);

    const OrvoPlayWindow::CPlaybackRemoteEvent playback;
    EXPECT_EQ(playback.GetState(), 0);
    EXPECT_FALSE(playback.GetFileFlag());
    EXPECT_EQ(std::make_pair(playback.GetFirstErrorCode(), playback.GetSecondErrorCode()), std::make_pair(4, 0));
    // Building from a number also raises the file flag, which a default-built event leaves down.
    const OrvoPlayWindow::CPlaybackRemoteEvent made(23);
    EXPECT_EQ(made.GetState(), 23);
    EXPECT_TRUE(made.GetFileFlag());

    const OrvoPlayWindow::CSearchFileEvent search;
    EXPECT_EQ(search.GetState(), 0);
    EXPECT_EQ(std::make_pair(search.GetFirstErrorCode(), search.GetSecondErrorCode()), std::make_pair(4, 0));
}

TEST(LiveViewEvent, PlaybackAndSearchCodesMapByTheirTables)
{
    struct Case {
        int library;
        int client;
    };
    // The mapping can't be reversed: 20 and 21 both give 17. Nor is it a plain copy, as 14 gives
    // 26 and 29 gives 14. Codes just past either end, 31 and -1, fall to 0, the same result as
    // code 0.
    const Case playback[] = { { 0, 0 }, { 1, 1 }, { 13, 13 }, { 14, 26 }, { 15, 27 }, { 16, 29 }, { 17, 25 },
        { 18, 15 }, { 19, 16 }, { 20, 17 }, { 21, 17 }, { 22, 18 }, { 23, 19 }, { 24, 20 }, { 25, 21 }, { 26, 22 },
        { 27, 24 }, { 28, 28 }, { 29, 14 }, { 30, 30 }, { 31, 0 }, { -1, 0 } };
    for (const Case& c : playback) {
        Tambrel::PlaybackEventRecord record;
        record.iCode = c.library;
        record.strFilePath = "/v/clip.mp4";
        record.iFirstErrorCode = 50;
        record.iSecondErrorCode = 7;
        const OrvoPlayWindow::CPlaybackRemoteEvent event(record);
        EXPECT_EQ(event.GetState(), c.client) << "library code " << c.library;
        EXPECT_EQ(event.GetFilePath(), "/v/clip.mp4");
        EXPECT_EQ(event.GetSecondErrorCode(), 7);
    }
    // Known search codes move up by one, so 3 gives 4, which leaves 0 for codes outside the table
    // such as 4 and -1.
    const Case search[] = { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 4 }, { 4, 0 }, { -1, 0 } };
    for (const Case& c : search) {
        Tambrel::SearchRecord record;
        record.iCode = c.library;
        EXPECT_EQ(OrvoPlayWindow::CSearchFileEvent(record).GetState(), c.client) << "library code " << c.library;
    }
}

// Emits an event by value, as the controller does from the preview's thread.
class Emitter final : public QObject {
    Q_OBJECT
public:
signals:
    void Report(OrvoPlayWindow::CLiveViewEvent event);
};

TEST(LiveViewEvent, AnEventEmittedOnAWorkerThreadArrivesWholeOnTheGuiThread)
{
    Emitter emitter;
    QThread* guiThread = QThread::currentThread();
    QThread* arrivedOn = nullptr;
    OrvoPlayWindow::CLiveViewEvent arrived;
    QObject receiver;
    // The receiver is the context object and lives in the test's thread, so an emit from the
    // worker is queued to that thread instead of running the lambda at once. Queuing copies the
    // argument, so the event must be copyable and known to Qt's meta-type system.
    QObject::connect(&emitter, &Emitter::Report, &receiver, [&](OrvoPlayWindow::CLiveViewEvent event) {
        arrivedOn = QThread::currentThread();
        arrived = event;
    });
    Lantor::PreviewState state;
    state.iCode = 7;
    state.strCameraId = "cam-1";
    state.strText = "lost";
    state.iFirstErrorCode = 50;
    state.iSecondErrorCode = 10;
    std::unique_ptr<QThread> worker(QThread::create([&] { emit emitter.Report(OrvoPlayWindow::CLiveViewEvent(state)); }));
    worker->start();
    // The lambda uses emitter and state by reference, so both must outlive the worker. Waiting
    // here processes no events; the queued call runs only inside qWaitFor below.
    worker->wait();
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrivedOn != nullptr; }, 5000));
    EXPECT_EQ(arrivedOn, guiThread);
    EXPECT_EQ(arrived.GetState(), 7);
    EXPECT_EQ(arrived.GetCameraID(), "cam-1");
    EXPECT_EQ(arrived.GetText(), "lost");
    EXPECT_EQ(arrived.GetOrigin(), 0);
    EXPECT_EQ(std::make_pair(arrived.GetFirstErrorCode(), arrived.GetSecondErrorCode()), std::make_pair(50, 10));
}

} // namespace

#include "LiveViewEventGuiTest.moc"
