/*
 * Takes a snapshot through Sirrow::CPlayRealStream for three spellings of a camera and checks the
 * file left on disk against the reported length, the capture time and the JPEG markers at both
 * ends; a camera without the needed channel must fail and leave an empty path.
 */
#include <fstream>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Sirrow/PlayRealStream.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/RawFrame.h"
#include "platform/SimSite/Site.h"

TEST(Sirrow, SnapshotIsAJpegOfTheCurrentSecond)
{
    ASSERT_TRUE(simsite::Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json"));
    QTemporaryDir dir;
    // Pinned 700 ms into a second: the expected 1718000001000 shows that the fraction is dropped,
    // not rounded up to 1718000002000.
    simsite::Clock::fix(1718000001700);
    for (const char* camera : {"D1", "{5A1E0000-0000-4000-8000-000000000001}", "D1:1"}) {
        SCOPED_TRACE(camera);
        Sirrow::CPlayRealStream stream(true, true);
        Sirrow::SnapshotParam param;
        param.camera = camera;
        param.folder = dir.path().toStdString();
        ASSERT_TRUE(stream.Snapshot(param, 0));
        const Sirrow::PictureFileInfo info = stream.GetLastSnapshotFileInfo();
        EXPECT_EQ(info.captureTime, simsite::packDeviceTime(1718000001000));
        std::ifstream in(info.path, std::ios::binary);
        const std::vector<unsigned char> jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(jpeg.size(), info.length);
        // Fatal on purpose, since the marker checks below index from both ends of the vector.
        ASSERT_GT(jpeg.size(), 4u);
        EXPECT_EQ(jpeg[0], 0xFF);
        EXPECT_EQ(jpeg[1], 0xD8);
        EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
        EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
    }
    Sirrow::CPlayRealStream stream(true, true);
    Sirrow::SnapshotParam param;
    param.camera = "D3"; // no thermal channel
    EXPECT_FALSE(stream.Snapshot(param, 0));
    EXPECT_TRUE(stream.GetLastSnapshotFileInfo().path.empty());
    simsite::Clock::set(nullptr);
}
