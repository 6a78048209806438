// The demonstration routines on real files: a synthetic picture, its raw
// video and the split files.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "src/Rastrel/offline_lib/demo/offline_demo.h"
#include "tests/src/Rastrel/offline_lib/PicFixture.h"

using namespace offline_test;

namespace {

Bytes readAll(const QString &path)
{
    Bytes out;
    FILE *f = std::fopen(path.toUtf8().constData(), "rb");
    if (!f) return out;
    unsigned char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

}  // namespace

TEST(OfflineDemo, SyntheticPictureSplitsIntoItsBlocks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pic = dir.filePath("pic.jpg");
    pic_generate_online_demo(pic.toUtf8().constData());
    Bytes bytes = readAll(pic);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(Offline_Pic_Identification(bytes.data(), static_cast<int>(bytes.size())));

    pic_decompose_demo(pic.toUtf8().constData());
    const struct {
        const char *suffix;
        std::string content;
    } files[] = {
        {"_textRemark.txt", "This is a text remark test file."},
        {"_audioRemark.pcm", "This is a audio remark test file."},
        {"_calibration.txt", "calibration file."},
        {"_raw.txt", std::string(20, '\xA5')},
        {"_thm.jpeg", std::string("\xFF\xD8\xFF\xE0\0\0\0\0\xFF\xD9", 10)},
        {"_vis.jpeg", std::string("\xFF\xD8\xFF\xE0\0\0\0\0\xFF\xD9", 10)},
    };
    for (const auto &f : files) {
        Bytes got = readAll(dir.filePath(QString("pic") + f.suffix));
        EXPECT_EQ(std::string(got.begin(), got.end()), f.content) << f.suffix;
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("pic_fusion.bin")));

    // Regenerating the decomposed picture gives the same bytes.
    pic_generate_demo(pic.toUtf8().constData());
    EXPECT_EQ(readAll(dir.filePath("pic_generate.jpeg")), bytes);
}

TEST(OfflineDemo, VideoOfTenFramesAtFiveFramesPerSecond)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pic = dir.filePath("shot.jpg");
    pic_generate_online_demo(pic.toUtf8().constData());
    video_generate_demo(pic.toUtf8().constData());
    const QString rv = dir.filePath("shot_offline_video.rv");
    Bytes file = readAll(rv);
    ASSERT_FALSE(file.empty());

    FILE *fd = nullptr;
    ASSERT_EQ(Offline_Video_Decompose_Construction(rv.toUtf8().constData(), &fd), 0);
    OFFLINE_VIDEO_INFO vi{};
    ASSERT_EQ(Offline_Video_Decompose_Video_Info(fd, &vi), 0);
    Offline_Video_Decompose_Deconstruction(&fd);
    const int len = 20;  // the synthetic picture's raw data
    EXPECT_EQ(vi.general_info.frame_total, 10u);
    EXPECT_EQ(vi.general_info.total_time, 2u);
    EXPECT_EQ(vi.general_info.fps, 5u);
    EXPECT_EQ(vi.one_raw_data_length, 192 + len);
    EXPECT_EQ(vi.extend_info_offset, 120 + 10 * (192 + len));
    EXPECT_EQ(static_cast<size_t>(vi.extend_info_offset + vi.extend_info_length), file.size());
    for (int i = 0; i < 10; ++i) {
        OFFLINE_VIDEO_FRAME fr{};
        int32_t frameLen = vi.one_raw_data_length;
        ASSERT_EQ(Offline_Video_Decompose_One_Raw_Frame(file.data() + 120 + i * (192 + len), &frameLen, &fr), 0);
        EXPECT_EQ(fr.frame_header.frame_index, i);
        EXPECT_EQ(fr.frame_header.time_offset, 200 * i);
        EXPECT_EQ(fr.payload_header.StdStamp, 200 * i);
        EXPECT_EQ(fr.frame_header.extend_info_offset, vi.extend_info_offset);
        ASSERT_EQ(fr.raw_data_length, len);
        EXPECT_EQ(std::string(fr.raw_data, fr.raw_data + len), std::string(20, '\xA5'));
    }
    std::string log = captureLog([&] { video_decompose_demo(rv.toUtf8().constData()); });
    EXPECT_NE(log.find("Decompose_LoadInfo END"), std::string::npos);
}

TEST(OfflineDemo, BadPathsWriteNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString noDot = dir.filePath("nodot");
    pic_generate_online_demo(dir.filePath("x.jpg").toUtf8().constData());
    QFile::copy(dir.filePath("x.jpg"), noDot);
    std::string log = captureLog([&] { pic_decompose_demo(noDot.toUtf8().constData()); });
    EXPECT_NE(log.find("FilePath is illegal without '.'\n"), std::string::npos);
    const std::string longBase = dir.filePath(QString(240, 'a') + ".jpg").toStdString();
    log = captureLog([&] { video_generate_demo(longBase.c_str()); });
    EXPECT_NE(log.find("The length of filePath is not enough.\n"), std::string::npos);
    log = captureLog([&] { pic_type_test_demo(dir.filePath("missing.jpg").toUtf8().constData()); });
    EXPECT_NE(log.find("Open picture file failed!\n"), std::string::npos);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}
