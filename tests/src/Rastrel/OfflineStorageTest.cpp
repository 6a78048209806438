/*
 * Checks that a recording survives a frame that cannot be written. A good frame is stored first,
 * then one lacking its header or payload; the second write must fail, close the file and leave the
 * first frame readable.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "src/Rastrel/OfflineStorage.h"
#include "src/Rastrel/RecordControler.h"
#include "tests/src/Rastrel/RecorderTestSupport.h"
#include "tests/src/Rastrel/RecordingReader.h"

using namespace Rastrel;

TEST(OfflineStorage, AFrameWithoutDataIsAFailedWriteThatKeepsTheFramesBefore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    simsite::Channel ch;
    ch.sensorW = 16;
    ch.sensorH = 6;
    const auto bytes = simsite::rawFrame(ch, 1718000000000, 0, 25);
    FrameInfo good;
    good.header = std::make_shared<FRAME_PAYLOAD_HEADER>();
    std::memcpy(good.header.get(), bytes.data(), sizeof(FRAME_PAYLOAD_HEADER));
    good.payload = std::make_shared<std::vector<std::uint8_t>>(bytes.begin() + 132, bytes.end());

    struct Case {
        const char* name;
        FrameInfo bad;
    };
    // The bad frames share the good frame's header or payload, so the missing part is the sole
    // reason for the failure.
    const Case cases[] = {
        {"empty payload", FrameInfo{good.header, std::make_shared<std::vector<std::uint8_t>>()}},
        {"no payload", FrameInfo{good.header, nullptr}},
        {"no header", FrameInfo{nullptr, good.payload}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordControler ctl;
        COfflineStorage storage(&ctl);
        // A separate file for each case, so that the single frame found later is this case's own.
        const std::string path = dir.path().toStdString() + "/" + c.name + ".rv";
        ASSERT_TRUE(storage.writeRecordFrame(good, path.c_str(), false));
        EXPECT_FALSE(storage.writeRecordFrame(c.bad, path.c_str(), false));
        // FileKept tells the caller that the file is still usable. The reader below confirms it
        // once the storage has closed the file.
        EXPECT_EQ(storage.lastFailure(), COfflineStorage::Failure::FileKept);
        EXPECT_FALSE(storage.isOpen());
        const rectest::Recording rec = rectest::readRecording(path);
        ASSERT_TRUE(rec.ok);
        ASSERT_EQ(rec.payloads.size(), 1u);
        EXPECT_EQ(rec.payloads[0], *good.payload);
    }
}
