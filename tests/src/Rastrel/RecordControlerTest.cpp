/*
 * Drives the recording controller from stream bytes to finished files on disk. A simulated
 * camera's frames are cut into pieces and given to the controller, whose shared workers parse
 * them, choose frames, write recordings and pictures, and report through a callback. Results
 * therefore arrive on other threads: the tests wait for a callback, or for the controller to be
 * idle, before they look at files or state. Parameters must be set before a recording starts.
 * Clock, free space and program folder are replaced, so outcomes do not depend on the machine.
 */
#include <chrono>
#include <csignal>
#include <future>
#include <regex>
#include <sys/resource.h>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Base/FileUtil.h"
#include "platform/SimSite/Disk.h"
#include "src/Rastrel/BackgroundWorker.h"
#include "src/Rastrel/RecordControler.h"
#include "src/Rastrel/RecorderUtil.h"
#include "tests/src/Rastrel/RecorderTestSupport.h"
#include "tests/src/Rastrel/RecordingReader.h"

using namespace Rastrel;
using rectest::Collector;

namespace {

constexpr std::int64_t kStart = 1718000000000; // a whole second
constexpr int kD1 = 1001;

// Sets up a controller that is ready for stream data, a simulated stream that begins at kStart,
// and a collector for the callbacks. The stream's position moves on with each feed, so tests that
// depend on a certain second set it back.
class RecordControlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(rectest::loadSite(rectest::demoSite()));
        Base::FileUtil::SetCurExeDir(m_dir.path().toStdString());
        // 100 GiB, well above the minimum, so the real disk cannot end a recording.
        simsite::setFreeBytesOverride(100ull << 30);
        // The player's picture is of the second after the stream's first.
        simsite::Clock::fix(kStart + 1500);
        m_stream.channel = rectest::d1Thermal();
        m_stream.startMs = kStart;
        m_ctl = std::make_unique<CRecordControler>();
        initSettled();
    }
    void TearDown() override
    {
        // The controller goes first, so that it does not meet the real clock or the real free
        // space while it still has work to finish.
        m_ctl.reset();
        simsite::setFreeBytesOverride(std::nullopt);
        simsite::Clock::set(nullptr);
    }

    // Ends in a slash because the file name is appended directly and isRecordName cuts this text
    // off as a prefix.
    std::string dir() const { return m_dir.path().toStdString() + "/rec/"; }

    RawRecordParam recordParam(int fps)
    {
        RawRecordParam p;
        p.fps = fps;
        p.userId = kD1;
        p.channel = 1;
        p.saveDir = dir();
        p.playerText1 = "D1";
        p.playerText2 = m_dir.path().toStdString() + "/player";
        p.userData = m_calls.userData();
        p.callback = &Collector::callback;
        return p;
    }
    // init() posts the parser's reset, which drops whatever the ring holds
    // when it runs: a stream fed before it ran would lose its first frames.
    void initSettled()
    {
        m_ctl->init();
        m_ctl->waitIdle();
    }
    // True means that the parameters were accepted, not that a recording runs: with too little
    // free space startRecord still refuses, and isRecording has to be asked.
    bool start(int fps)
    {
        if (!m_ctl->setRecordParam(recordParam(fps)))
            return false;
        m_ctl->startRecord();
        return true;
    }
    // Frames follow on from the previous feed. headerFps lets a test announce another rate in the
    // headers than the stream's own. On return the controller has worked off the bytes.
    void feed(std::uint32_t frames, int headerFps = -1)
    {
        const auto bytes = m_stream.take(frames, headerFps);
        // The pieces do not follow frame borders, so the parser has to join frames from parts. The
        // fixed seed of m_rng makes the cuts repeatable.
        rectest::feedRandomly(bytes, m_rng, [this](const std::uint8_t* p, std::size_t n) { m_ctl->inputStream(p, n); });
        m_ctl->waitIdle();
    }
    RawSnapshotParam snapshotParam()
    {
        RawSnapshotParam p;
        p.userId = kD1;
        p.channel = 1;
        p.saveDir = m_dir.path().toStdString() + "/snap/";
        p.playerText1 = "D1";
        p.playerText2 = m_dir.path().toStdString() + "/player";
        p.userData = m_calls.userData();
        p.callback = &Collector::callback;
        return p;
    }

    QTemporaryDir m_dir;
    Collector m_calls;
    rectest::Stream m_stream;
    std::mt19937 m_rng{7};
    // Declared last and so destroyed first, because its callbacks write into m_calls.
    std::unique_ptr<CRecordControler> m_ctl;
};

bool isRecordName(const std::string& path, const std::string& folder)
{
    static const std::regex name("TR_[0-9]{17}\\.rv");
    // The prefix is tested first; a path shorter than the folder therefore never reaches substr,
    // which would throw.
    return path.rfind(folder, 0) == 0 && std::regex_match(path.substr(folder.size()), name);
}

} // namespace

TEST_F(RecordControlerTest, StoresTheChosenEntriesOfEachSecondWithTheDevicesParameters)
{
    struct Case {
        int fps;
        std::vector<int> entries; // 1-based entries of each 25-frame second
    };
    // The k-th stored frame of a second is entry k x 25 / fps, rounded down: at 10 fps that is 2,
    // 5, 7, 10 and so on. At 25 fps every entry is taken.
    const Case cases[] = {
        {10, {2, 5, 7, 10, 12, 15, 17, 20, 22, 25}},
        {25, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        m_calls.calls.clear();
        // The second case needs a fresh start, as the history and the stream's rate are kept until
        // init. The stream is rewound with it to match the fixed clock.
        initSettled();
        m_stream.next = 0;
        feed(10); // before the recording: history only
        ASSERT_TRUE(start(c.fps));
        EXPECT_TRUE(m_ctl->isRecording());
        // Ten frames have gone before, so the recording's first entry is stream frame 10 and its
        // seconds are counted from there.
        const std::uint32_t first = m_stream.next;
        feed(50);
        m_ctl->stopRecord();
        Collector::Call done;
        ASSERT_TRUE(m_calls.waitFor(RecordFinished, done));
        EXPECT_TRUE(isRecordName(done.path, dir())) << done.path;
        // The reported size includes the terminating zero of the path.
        EXPECT_EQ(done.size, static_cast<int>(done.path.size() + 1));
        // The finished callback can come while other work is still queued, such as the cover
        // picture read further down.
        m_ctl->waitIdle();

        const rectest::Recording rec = rectest::readRecording(done.path);
        ASSERT_TRUE(rec.ok);
        ASSERT_EQ(rec.headers.size(), 2 * c.entries.size());
        for (std::size_t i = 0; i < rec.headers.size(); ++i) {
            const std::size_t second = i / c.entries.size();
            // For stored frame 10 at 10 fps, second is 1 and the entry is 2, so the source is 10 +
            // 25 + 2 - 1 = frame 36.
            const std::uint32_t source = first + static_cast<std::uint32_t>(second * 25 + c.entries[i % c.entries.size()] - 1);
            EXPECT_EQ(rec.headers[i].SysTime.wMilliseconds, m_stream.timeOf(source) % 1000) << i;
            // The stored header keeps the source's time but gets the recording's rate and a number
            // counted from zero. Offsets are evenly spaced, 100 ms at 10 fps and 40 ms at 25,
            // whatever the gaps between the source frames.
            EXPECT_EQ(rec.headers[i].FrameRate, c.fps);
            EXPECT_EQ(rec.headers[i].FrmNum, static_cast<int>(i));
            EXPECT_EQ(rec.frameHeaders[i].time_offset, static_cast<int>(i) * (1000 / c.fps));
            EXPECT_EQ(rec.payloads[i], simsite::rawPayload(m_stream.channel, m_stream.timeOf(source)));
        }
        EXPECT_EQ(rec.info.general_info.fps, static_cast<std::uint32_t>(c.fps));

        ASSERT_TRUE(rec.load);
        const OFFLINE_PIC_INFO_V2& load = *rec.load;
        EXPECT_STREQ(load.device_info.serial_number, "TB2560/B1/0001");
        EXPECT_STREQ(load.device_info.device_name, "TB-2560");
        ASSERT_EQ(load.calibration_file_cnt, 1u);
        const auto* dev = simsite::Site::instance().deviceById("D1").device;
        const std::vector<std::uint8_t> calib = simsite::calibrationBytes(*dev);
        ASSERT_EQ(load.calibration_file[0].calibration_file_length, calib.size());
        EXPECT_EQ(0, std::memcmp(load.calibration_file[0].data, calib.data(), calib.size()));
        EXPECT_FLOAT_EQ(load.temp_ctrl_cfg_ex.temprange_high_temperature, 1200.0f);
        EXPECT_FLOAT_EQ(load.temp_ctrl_cfg_ex.temprange_low_temperature, 0.0f);
        EXPECT_EQ(load.point_rule_num, 1u);
        EXPECT_EQ(load.line_rule_num, 1u);
        EXPECT_EQ(load.polygon_rule_num, 1u);
        // The camera measures no environment: the frame's own block gives it.
        EXPECT_FLOAT_EQ(load.temp_ctrl_cfg.enviro_temp, 24.5f);
        EXPECT_FLOAT_EQ(load.temp_ctrl_cfg.humidity_temp, 55.0f);

        // The cover picture has the recording's name and its second's frame.
        QString cover = QString::fromStdString(done.path);
        cover.replace(".rv", ".jpeg");
        const rectest::Picture pic = rectest::readPicture(cover.toStdString());
        ASSERT_TRUE(pic.ok) << cover.toStdString();
        EXPECT_EQ(pic.info->has_rawData_flag, 1);
        // The cover does not count as a snapshot, so no last picture is reported.
        EXPECT_TRUE(m_ctl->getLastPicturePath().empty());
    }
}

TEST_F(RecordControlerTest, StopKeepsEveryFrameGivenBeforeIt)
{
    // No wait between the last piece of the stream and the stop: the
    // parser may not have reached those bytes yet when stop is called.
    ASSERT_TRUE(start(25));
    const auto bytes = m_stream.take(50);
    rectest::feedRandomly(bytes, m_rng, [this](const std::uint8_t* p, std::size_t n) { m_ctl->inputStream(p, n); });
    m_ctl->stopRecord();
    Collector::Call done;
    ASSERT_TRUE(m_calls.waitFor(RecordFinished, done));
    m_ctl->waitIdle();
    const rectest::Recording rec = rectest::readRecording(done.path);
    ASSERT_TRUE(rec.ok);
    // At 25 fps nothing is skipped, so any frame lost at the stop shows in the count, and the last
    // payload shows that the tail arrived.
    ASSERT_EQ(rec.headers.size(), 50u);
    EXPECT_EQ(rec.payloads.back(), simsite::rawPayload(m_stream.channel, m_stream.timeOf(49)));
}

TEST_F(RecordControlerTest, StartLeavesOutEveryFrameGivenBeforeIt)
{
    // The parser's thread is held while ten frames are given, so their bytes
    // are still unparsed when the start comes; it is let go from another
    // thread, as the start waits for the parser to reach them.
    std::promise<void> hold;
    // A shared future can be copied into the task, which a plain one cannot.
    std::shared_future<void> held = hold.get_future().share();
    // Occupies the worker on which the parser runs, so the bytes given next stay in the ring.
    ASSERT_TRUE(cplusplusx::GeneralWorker().post([held] { held.wait(); }));
    const auto before = m_stream.take(10);
    rectest::feedRandomly(before, m_rng, [this](const std::uint8_t* p, std::size_t n) { m_ctl->inputStream(p, n); });
    std::thread release([&hold] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        hold.set_value();
    });
    const bool started = start(25);
    // Joined before the assertion, since a failed assertion returns at once and a thread that is
    // still joinable would end the program.
    release.join();
    ASSERT_TRUE(started);
    feed(25);
    m_ctl->stopRecord();
    Collector::Call done;
    ASSERT_TRUE(m_calls.waitFor(RecordFinished, done));
    m_ctl->waitIdle();
    const rectest::Recording rec = rectest::readRecording(done.path);
    ASSERT_TRUE(rec.ok);
    ASSERT_EQ(rec.headers.size(), 25u);
    // Frames 0 to 9 were given before the start, so the file runs from frame 10 to frame 34.
    EXPECT_EQ(rec.payloads.front(), simsite::rawPayload(m_stream.channel, m_stream.timeOf(10)));
    EXPECT_EQ(rec.payloads.back(), simsite::rawPayload(m_stream.channel, m_stream.timeOf(34)));
}

TEST_F(RecordControlerTest, RefusesFrameRatesItCannotKeep)
{
    struct Case {
        const char* name;
        int fps;
        int streamFps;
    };
    const Case cases[] = {
        {"request above stream", 30, 25},
        {"stream above 120", 10, 125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls.calls.clear();
        initSettled();
        // Both requests lie within 1 to 120 and are accepted. The mismatch can only be seen once a
        // frame header tells the stream's rate.
        ASSERT_TRUE(start(c.fps));
        feed(3, c.streamFps);
        Collector::Call call;
        ASSERT_TRUE(m_calls.waitFor(FrameRateMismatch, call));
        EXPECT_EQ(call.path, "");
        EXPECT_EQ(call.size, 0);
        EXPECT_FALSE(m_ctl->isRecording());
        // The mismatch was already this recording's result, so the stop adds none and no file is
        // left.
        m_ctl->stopRecord();
        m_ctl->waitIdle();
        EXPECT_FALSE(m_calls.waitFor(RecordFinished, call, std::chrono::milliseconds(0)));
        EXPECT_TRUE(QDir(QString::fromStdString(dir())).entryList({"*.rv"}).isEmpty());
    }
}

TEST_F(RecordControlerTest, RefusesOutOfRangeRequestsAtStart)
{
    // Values just outside 1 to 120, and a negative one, are refused without a frame being needed.
    for (int fps : {0, -5, 121}) {
        SCOPED_TRACE(fps);
        m_calls.calls.clear();
        EXPECT_FALSE(start(fps));
        EXPECT_FALSE(m_ctl->isRecording());
        Collector::Call call;
        // No waiting time is allowed: the callback is made before setRecordParam returns.
        EXPECT_TRUE(m_calls.waitFor(FrameRateMismatch, call, std::chrono::milliseconds(0)));
    }
    m_calls.calls.clear();
    RawRecordParam p = recordParam(10);
    // Here the parameters are accepted, but the start does nothing: no recording, no callback and
    // no folder.
    p.userId = -1;
    ASSERT_TRUE(m_ctl->setRecordParam(p));
    m_ctl->startRecord();
    EXPECT_FALSE(m_ctl->isRecording());
    EXPECT_TRUE(m_calls.snapshot().empty());
    EXPECT_FALSE(QDir(QString::fromStdString(dir())).exists());

    // A record without a callback is served without one.
    p = recordParam(0);
    // The rate is refused as before, and the null callback must not be called on the way.
    p.callback = nullptr;
    EXPECT_FALSE(m_ctl->setRecordParam(p));
}

TEST_F(RecordControlerTest, AStreamRateChangeEndsTheRecordingNormally)
{
    ASSERT_TRUE(start(25));
    feed(30);
    // The first frame with the new rate ends the recording. The 30 frames before it are kept,
    // including the five beyond the first full second, and none of the new ones is stored.
    feed(5, 30);
    Collector::Call done;
    ASSERT_TRUE(m_calls.waitFor(RecordFinished, done));
    EXPECT_FALSE(m_ctl->isRecording());
    const rectest::Recording rec = rectest::readRecording(done.path);
    ASSERT_TRUE(rec.ok);
    EXPECT_EQ(rec.headers.size(), 30u);

    // The latched rate stays until init: a later recording stops at once.
    m_calls.calls.clear();
    // The start itself is accepted; the recording ends when frames arrive whose 30 differs from
    // the latched 25. It ends before a file is made, so the earlier one stays alone.
    ASSERT_TRUE(start(10));
    feed(2, 30);
    EXPECT_FALSE(m_ctl->isRecording());
    m_ctl->waitIdle();
    EXPECT_EQ(QDir(QString::fromStdString(dir())).entryList({"*.rv"}).size(), 1);
}

TEST_F(RecordControlerTest, LowFreeSpaceRefusesTheStartAndEndsARunningRecording)
{
    simsite::setFreeBytesOverride(kMinFreeBytes - 1);
    EXPECT_TRUE(start(10));
    EXPECT_FALSE(m_ctl->isRecording());
    Collector::Call call;
    // The refusal is reported during the start, without a path because no file was opened.
    ASSERT_TRUE(m_calls.waitFor(FreeSpaceLow, call, std::chrono::milliseconds(0)));
    EXPECT_EQ(call.path, "");
    EXPECT_EQ(call.size, 0);

    m_calls.calls.clear();
    simsite::setFreeBytesOverride(kMinFreeBytes); // exactly 2 GiB is enough
    ASSERT_TRUE(start(25));
    ASSERT_TRUE(m_ctl->isRecording());
    // One full second is written while there is just enough space. The limit is then undercut by a
    // byte before the next frames come.
    feed(25);
    simsite::setFreeBytesOverride(kMinFreeBytes - 1);
    feed(25);
    ASSERT_TRUE(m_calls.waitFor(FreeSpaceLow, call));
    EXPECT_TRUE(isRecordName(call.path, dir()));
    EXPECT_FALSE(m_ctl->isRecording());
    m_ctl->waitIdle();
    const rectest::Recording rec = rectest::readRecording(call.path);
    ASSERT_TRUE(rec.ok);
    EXPECT_EQ(rec.headers.size(), 26u); // one full second and the frame that found the volume full
    // The low-space result already closed this recording, so the stop must not report a second
    // one.
    m_ctl->stopRecord();
    m_ctl->waitIdle();
    for (const auto& c : m_calls.snapshot())
        EXPECT_NE(c.code, RecordFinished);
}

TEST_F(RecordControlerTest, TheSizeLimitClosesTheFileBeforeTheFrameThatWouldCrossIt)
{
    // A readable file ends within the limit: the frame that would take it
    // past is not stored, whether it would cross by a byte or by half a frame.
    const std::uint64_t frameBytes = 192 + m_stream.frame(0).size() - 132;
    // The file starts with 120 bytes. A stored frame takes 192 bytes of headers and its payload,
    // which is the stream's frame without its 132-byte header.
    const std::uint64_t tenFrames = 120 + 10 * frameBytes;
    struct Case {
        const char* name;
        std::uint64_t limit;
        std::size_t frames;
    };
    // The limit may be reached exactly but not passed. One byte less costs the tenth frame; half a
    // frame more does not buy an eleventh.
    const Case cases[] = {
        {"limit at the end of a frame", tenFrames, 10},
        {"limit one byte short of a frame's end", tenFrames - 1, 9},
        {"limit within a frame", tenFrames + frameBytes / 2, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls.calls.clear();
        initSettled();
        m_ctl->setFileSizeLimit(c.limit);
        ASSERT_TRUE(start(25));
        const std::uint32_t first = m_stream.next;
        feed(50);
        Collector::Call call;
        ASSERT_TRUE(m_calls.waitFor(RecordSizeLimit, call));
        EXPECT_TRUE(isRecordName(call.path, dir())) << call.path;
        EXPECT_FALSE(m_ctl->isRecording());
        m_ctl->stopRecord();
        m_ctl->waitIdle();
        EXPECT_EQ(m_calls.snapshot().size(), 1u); // the host's stop adds no result
        const rectest::Recording rec = rectest::readRecording(call.path);
        ASSERT_TRUE(rec.ok);
        ASSERT_EQ(rec.headers.size(), c.frames);
        // The limit covers the part up to the end of the frames. The closing block with the
        // parameters comes after this offset and is not counted.
        EXPECT_LE(static_cast<std::uint64_t>(rec.info.extend_info_offset), c.limit);
        EXPECT_EQ(rec.payloads.back(), simsite::rawPayload(m_stream.channel, m_stream.timeOf(first + c.frames - 1)));
        ASSERT_TRUE(rec.load);
        // Lets the next case begin without a recording in the folder.
        QFile::remove(QString::fromStdString(call.path));
    }
}

TEST_F(RecordControlerTest, AFailedFrameWriteKeepsTheFramesWrittenBefore)
{
    ASSERT_TRUE(start(25));
    feed(25); // one batch: 25 frames on disk
    // The path is looked up now, because no callback has named the file yet and the failure must
    // later report this one.
    const QStringList files = QDir(QString::fromStdString(dir())).entryList({"*.rv"});
    ASSERT_EQ(files.size(), 1);
    const std::string path = dir() + files.front().toStdString();
    const std::size_t frameSize = 192 + m_stream.frame(0).size() - 132;

    // The file may grow by half a frame more: the next frame fails, the
    // closing block still fits.
    std::signal(SIGXFSZ, SIG_IGN);
    // With the signal ignored, a write past the limit returns an error; otherwise it would end the
    // test program.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again
    // afterwards.
    rlimit small = old;
    // Room for the start of the file, the 25 frames already there and half of another. Once the
    // partial frame is discarded, the closing block fits into that half.
    small.rlim_cur = 120 + 25 * frameSize + frameSize / 2;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    feed(25);
    // Restored before the assertions, as the limit holds for the whole process and an early return
    // would leave it in place.
    setrlimit(RLIMIT_FSIZE, &old);

    Collector::Call call;
    ASSERT_TRUE(m_calls.waitFor(WriteFailed, call));
    EXPECT_EQ(call.path, path);
    EXPECT_EQ(call.size, static_cast<int>(path.size() + 1));
    EXPECT_FALSE(m_ctl->isRecording());
    m_ctl->stopRecord();
    m_ctl->waitIdle();
    const rectest::Recording rec = rectest::readRecording(path);
    ASSERT_TRUE(rec.ok);
    EXPECT_EQ(rec.headers.size(), 25u);
    ASSERT_TRUE(rec.load);
    EXPECT_EQ(rec.load->calibration_file_cnt, 1u);
    for (const auto& c : m_calls.snapshot())
        EXPECT_NE(c.code, RecordFinished);
}

TEST_F(RecordControlerTest, StopInTheFirstSecondStoresTheFramesBatchedSoFar)
{
    ASSERT_TRUE(start(10));
    // Fewer than 25 frames, so no full second has been written yet and the stop has to store the
    // open batch.
    feed(12);
    m_ctl->stopRecord();
    Collector::Call done;
    ASSERT_TRUE(m_calls.waitFor(RecordFinished, done));
    // The file is read without waiting for idle: by the time the finished result is given, it is
    // closed and complete.
    const rectest::Recording rec = rectest::readRecording(done.path);
    ASSERT_TRUE(rec.ok);
    EXPECT_EQ(rec.headers.size(), 5u); // entries 2, 5, 7, 10 and 12 of 25
}

TEST_F(RecordControlerTest, SnapshotWritesThePictureOfTheFrameOfItsSecond)
{
    EXPECT_TRUE(m_ctl->getLastPicturePath().empty());
    feed(50); // seconds kStart and kStart + 1
    ASSERT_TRUE(m_ctl->snapshot(snapshotParam()));
    Collector::Call call;
    // snapshot works on the calling thread's time: its result is already there when it returns, so
    // no waiting is needed.
    ASSERT_TRUE(m_calls.waitFor(SnapshotWritten, call, std::chrono::milliseconds(0)));
    static const std::regex name(".*/snap/IR_[0-9]{17}\\.jpeg");
    EXPECT_TRUE(std::regex_match(call.path, name)) << call.path;
    EXPECT_EQ(call.size, static_cast<int>(call.path.size() + 1));
    EXPECT_EQ(m_ctl->getLastPicturePath(), call.path);

    const rectest::Picture pic = rectest::readPicture(call.path);
    ASSERT_TRUE(pic.ok);
    ASSERT_EQ(pic.info->has_rawData_flag, 1);
    const std::vector<std::uint8_t> raw(pic.info->rawData.data,
                                        pic.info->rawData.data + pic.info->rawData.raw_data_len);
    bool sameSecond = false;
    // Frames 25 to 49 belong to the second of the player's picture. The match is made by second,
    // so any of them is right, but none of the first 25.
    for (std::uint32_t i = 25; i < 50; ++i)
        sameSecond = sameSecond || raw == simsite::rawPayload(m_stream.channel, m_stream.timeOf(i));
    EXPECT_TRUE(sameSecond);
    EXPECT_EQ(pic.info->ifr_raw_pack_header.h, static_cast<std::uint32_t>(m_stream.channel.sensorH));
    EXPECT_STREQ(pic.info->device_info.serial_number, "TB2560/B1/0001");
    EXPECT_EQ(pic.info->calibration_file_cnt, 1u);
    EXPECT_EQ(pic.info->has_thermal_JPEG_flag, 1);
    // FF D8 opens every JPEG, so the embedded thermal picture is really one.
    EXPECT_EQ(pic.info->thermal_JPEG.data[0], 0xFF);
    EXPECT_EQ(pic.info->thermal_JPEG.data[1], 0xD8);
}

TEST_F(RecordControlerTest, SnapshotFailuresAndThePathTheyLeave)
{
    feed(20); // second kStart only; the player's second is kStart + 1
    // Twenty frames at 40 ms reach only 760 ms into the first second, so there is no frame for the
    // player's picture.
    EXPECT_FALSE(m_ctl->snapshot(snapshotParam()));
    EXPECT_TRUE(m_calls.snapshot().empty());
    // The path is chosen before the picture is made. After a failure it names a file that does not
    // exist, so callers must go by snapshot's return value.
    const std::string chosen = m_ctl->getLastPicturePath();
    EXPECT_FALSE(chosen.empty());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(chosen)));

    simsite::setFreeBytesOverride(1000);
    // Now the wanted second is there too, which leaves the free space as the only reason to fail.
    feed(30);
    EXPECT_FALSE(m_ctl->snapshot(snapshotParam()));
    Collector::Call call;
    ASSERT_TRUE(m_calls.waitFor(FreeSpaceLow, call, std::chrono::milliseconds(0)));
    EXPECT_EQ(call.path, "");
}

TEST_F(RecordControlerTest, UnInitThenInitServesTheStreamAgain)
{
    feed(30);
    m_ctl->unInit();
    m_ctl->inputStream(m_stream.take(25).data(), 1000); // after the release: ignored
    initSettled();
    // The ignored bytes had moved the stream on to frame 55. It is set back to the first frame of
    // the second that the snapshot asks for.
    m_stream.next = 25;
    feed(25);
    EXPECT_TRUE(m_ctl->snapshot(snapshotParam()));
}

TEST_F(RecordControlerTest, ControllersShareTheWorkersAndLetGoOfThem)
{
    // Each initialised controller counts as one user of both workers.
    EXPECT_EQ(cplusplusx::RecordWorker().users(), 1);
    EXPECT_EQ(cplusplusx::GeneralWorker().users(), 1);
    {
        CRecordControler second;
        second.init();
        EXPECT_EQ(cplusplusx::RecordWorker().users(), 2);
        EXPECT_EQ(cplusplusx::GeneralWorker().users(), 2);
    }
    EXPECT_EQ(cplusplusx::RecordWorker().users(), 1);
    // The other controller's departure must not have stopped the workers that this one still uses.
    feed(50);
    EXPECT_TRUE(m_ctl->snapshot(snapshotParam()));
    m_ctl.reset();
    EXPECT_EQ(cplusplusx::RecordWorker().users(), 0);
    EXPECT_EQ(cplusplusx::GeneralWorker().users(), 0);
    // With the last user gone the worker itself is released, not just the count.
    EXPECT_FALSE(cplusplusx::RecordWorker().instance());
}

TEST_F(RecordControlerTest, EveryStartGetsExactlyOneResult)
{
    const auto codes = [this] {
        std::vector<std::int32_t> out;
        for (const Collector::Call& c : m_calls.snapshot())
            out.push_back(c.code);
        return out;
    };
    // No frame at all since init: the stop still answers, without a file.
    ASSERT_TRUE(start(10));
    // The second stop finds nothing running and stays silent.
    m_ctl->stopRecord();
    m_ctl->stopRecord();
    m_ctl->waitIdle();
    EXPECT_EQ(codes(), std::vector<std::int32_t>{RecordFinished});
    // Without a frame no file was created, so the result carries an empty path.
    EXPECT_EQ(m_calls.snapshot().front().path, "");

    // A false header before the first real frame neither locks the stream
    // nor ends up in the file.
    m_calls.calls.clear();
    initSettled();
    std::vector<std::uint8_t> header(132);
    simsite::FrameHeaderFields f;
    f.width = 256;
    f.height = 600;
    // The header promises 307200 bytes of picture, but none follow. The parser meets real frames
    // there instead and must not swallow them as its payload.
    f.payloadLength = 256 * 600 * 2;
    simsite::writeFrameHeader(header.data(), f);
    m_ctl->inputStream(header.data(), header.size());
    ASSERT_TRUE(start(25));
    const std::uint32_t first = m_stream.next;
    feed(100);
    m_ctl->stopRecord();
    m_ctl->stopRecord();
    m_ctl->waitIdle();
    ASSERT_EQ(codes(), std::vector<std::int32_t>{RecordFinished});
    const rectest::Recording rec = rectest::readRecording(m_calls.snapshot().front().path);
    ASSERT_TRUE(rec.ok);
    ASSERT_EQ(rec.headers.size(), 100u);
    // Samples frames 0, 33, 66 and 99, which includes both ends, so a shift anywhere in the file
    // would show.
    for (std::uint32_t i = 0; i < 100; i += 33)
        EXPECT_EQ(rec.payloads[i], simsite::rawPayload(m_stream.channel, m_stream.timeOf(first + i))) << i;
    // The false header counts as one dropped frame, and no real frame was lost with it.
    EXPECT_EQ(m_ctl->droppedStreamFrames(), 1u);
}
