// The demonstration routines on real files: a synthetic picture, its raw
// video and the split files.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "src/Rastrel/offline_lib/demo/offline_demo.h"
#include "tests/src/Rastrel/offline_lib/PicFixture.h"

using namespace offline_test;

namespace {

// Reads in 4096-byte chunks until fread returns zero. A file that cannot be opened and an empty
// file both give an empty vector, so a caller that needs the file to exist has to check that the
// result is not empty.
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

bool writeAll(const QString &path, const Bytes &bytes)
{
    FILE *f = std::fopen(path.toUtf8().constData(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The stream is buffered, so a write error may first show up when fclose flushes. fclose is
    // evaluated before ok, which closes the file even after a short write, and success needs both
    // the full byte count and a successful close.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

// Runs the demo routines in the order they depend on each other: the synthetic picture must exist
// before it can be split, and the regenerated copy is compared with the bytes read at the start.
// Splitting and regenerating name their output after the picture path with the extension dropped,
// so pic.jpg yields pic_textRemark.txt beside it.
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
    // The two JPEG contents are built with an explicit length of 10 (4 marker bytes, 4 zeros, 2
    // marker bytes), since a plain C string would stop at the first zero and compare just 4 bytes.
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
        // A file that was not written reads back empty and fails here too, because none of the
        // expected contents is empty.
        EXPECT_EQ(std::string(got.begin(), got.end()), f.content) << f.suffix;
    }
    // Splitting the synthetic picture must give no fusion file at all, not even an empty one.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("pic_fusion.bin")));

    // Regenerating the decomposed picture gives the same bytes.
    pic_generate_demo(pic.toUtf8().constData());
    EXPECT_EQ(readAll(dir.filePath("pic_generate.jpeg")), bytes);
}

// The expected numbers follow from 10 frames at 5 per second: 10 / 5 = 2 seconds in total and 1000
// / 5 = 200 milliseconds between frames. The file is a 120-byte head, ten records of 192 + 20 =
// 212 bytes, then the extend info, which starts at 120 + 2120 = 2240 and runs to the end of the
// file.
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
    // Construction hands back a stream through fd, which Video_Info then reads. Deconstruction
    // takes the address of that pointer and has to come after the last use of the stream.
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
        // The length is passed by non-const pointer, so it is set afresh for each frame and
        // nothing left by one call can influence the next.
        int32_t frameLen = vi.one_raw_data_length;
        // Frames are decoded from the copy in memory, as fd is already given up. Record i starts
        // at 120 + i * 212, so frame 3 starts at 756.
        ASSERT_EQ(Offline_Video_Decompose_One_Raw_Frame(file.data() + 120 + i * (192 + len), &frameLen, &fr), 0);
        EXPECT_EQ(fr.frame_header.frame_index, i);
        EXPECT_EQ(fr.frame_header.time_offset, 200 * i);
        EXPECT_EQ(fr.payload_header.StdStamp, 200 * i);
        // Each frame header repeats the position of the shared extend info, 2240 for all ten.
        EXPECT_EQ(fr.frame_header.extend_info_offset, vi.extend_info_offset);
        ASSERT_EQ(fr.raw_data_length, len);
        EXPECT_EQ(std::string(fr.raw_data, fr.raw_data + len), std::string(20, '\xA5'));
    }
    // The closing log message is the evidence that the routine got through the whole file.
    std::string log = captureLog([&] { video_decompose_demo(rv.toUtf8().constData()); });
    EXPECT_NE(log.find("Decompose_LoadInfo END"), std::string::npos);
}

TEST(OfflineDemo, BadPathsWriteNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString noDot = dir.filePath("nodot");
    pic_generate_online_demo(dir.filePath("x.jpg").toUtf8().constData());
    // A valid picture under a name without a dot, so the rejection comes from the name and not
    // from the content.
    QFile::copy(dir.filePath("x.jpg"), noDot);
    std::string log = captureLog([&] { pic_decompose_demo(noDot.toUtf8().constData()); });
    EXPECT_NE(log.find("FilePath is illegal without '.'\n"), std::string::npos);
    // The file name alone is 240 + 4 = 244 characters. No such file exists, yet the length message
    // must appear.
    const std::string longBase = dir.filePath(QString(240, 'a') + ".jpg").toStdString();
    log = captureLog([&] { video_generate_demo(longBase.c_str()); });
    EXPECT_NE(log.find("The length of filePath is not enough.\n"), std::string::npos);
    log = captureLog([&] { pic_type_test_demo(dir.filePath("missing.jpg").toUtf8().constData()); });
    EXPECT_NE(log.find("Open picture file failed!\n"), std::string::npos);
    // The two files are x.jpg and nodot, which the test made itself; any output left by the three
    // rejected calls would raise the count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(OfflineDemo, AcousticPictureCarriesEveryFieldOfTheSource)
{
    // A source picture with fusion coordinates and both remarks; its extend
    // block keeps the resolution codes as they are.
    Bytes jpeg = minimalJpeg();
    Bytes vis = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00, 0x07, 0x08, 0xFF, 0xD9};
    Bytes raw(24, 0x5A);
    Bytes text = {'t', 'x', 't'};
    Bytes audio = {1, 2, 3, 4, 5};
    auto info = newRecord();
    info->has_thermal_JPEG_flag = info->has_visible_JPEG_flag = info->has_rawData_flag = 1;
    // The record holds bare pointers into jpeg, vis, raw, text and audio, so these vectors must
    // stay alive and keep their size until generate has run.
    info->thermal_JPEG = {10, jpeg.data()};
    info->visible_JPEG = {static_cast<int32_t>(vis.size()), vis.data()};
    // 24 bytes are 3 x 4 pixels of two bytes each, in agreement with w and h below.
    info->rawData = {24, raw.data()};
    info->ifr_raw_pack_header.w = 3;
    info->ifr_raw_pack_header.h = 4;
    info->has_temp_info_flag = info->has_device_info_flag = info->has_extend_info_flag = 1;
    std::strcpy(info->device_info.device_name, "aic-cam");
    info->has_fusion_info_flag = 1;
    // A rising pattern exposes a shifted copy in the later memcmp, which a constant fill would
    // hide.
    for (size_t i = 0; i < sizeof(info->coordinate_param.fusion_params); ++i)
        info->coordinate_param.fusion_params[i] = static_cast<uint8_t>(i);
    info->coordinate_param.vis_resolution = 27;
    info->coordinate_param.thm_resolution = 12;
    info->has_text_remark_flag = info->has_audio_remark_flag = 1;
    info->text_remark = {3, text.data()};
    info->text_remark_info.CharacterSet = 2;
    info->audio_remark = {5, audio.data()};
    info->audio_remark_info.audio_samplerate = 8000;

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString src = dir.filePath("src.jpg");
    ASSERT_TRUE(writeAll(src, generate(*info)));
    aic_pic_generate_demo(src.toUtf8().constData());
    Bytes pic = readAll(dir.filePath("src_aic_generate.jpeg"));
    ASSERT_FALSE(pic.empty());

    auto aic = std::make_unique<OFFLINE_AIC_PIC_INFO>();
    std::memset(aic.get(), 0, sizeof(*aic));
    ASSERT_EQ(Offline_Aic_Pic_Decompose(pic.data(), static_cast<int>(pic.size()), aic.get()), 0);
    EXPECT_EQ(aic->coordinate_version, static_cast<int32_t>(COORDINATE_PARAM_VERSION));
    EXPECT_EQ(aic->has_fusion_info_flag, 1);
    // The whole structure is compared, resolution codes 27 and 12 included, so clearing the codes
    // after working out the sizes would fail here.
    EXPECT_EQ(0, std::memcmp(&aic->coordinate_param, &info->coordinate_param, sizeof(OFFLINE_COORDINATE_PARAM)));
    // The source's thermal JPEG comes back as aic_JPEG.
    EXPECT_EQ(Bytes(aic->aic_JPEG.data, aic->aic_JPEG.data + aic->aic_JPEG.length), jpeg);
    EXPECT_EQ(Bytes(aic->visible_JPEG.data, aic->visible_JPEG.data + aic->visible_JPEG.length), vis);
    EXPECT_EQ(Bytes(aic->rawData.data, aic->rawData.data + aic->rawData.raw_data_len), raw);
    EXPECT_EQ(aic->ifr_raw_pack_header.w, 3u);
    EXPECT_EQ(aic->ifr_raw_pack_header.h, 4u);
    EXPECT_STREQ(aic->device_info.device_name, "aic-cam");
    EXPECT_EQ(Bytes(aic->text_remark.data, aic->text_remark.data + aic->text_remark.text_file_length), text);
    EXPECT_EQ(aic->text_remark_info.CharacterSet, 2u);
    EXPECT_EQ(Bytes(aic->audio_remark.data, aic->audio_remark.data + aic->audio_remark.audio_file_length), audio);
    EXPECT_EQ(aic->audio_remark_info.audio_samplerate, 8000u);
    // The source record sets neither this flag nor the identify flag, so both are gained on the
    // way through generate and the demo.
    EXPECT_EQ(aic->has_acoustic_cfg_param_flag, 1);
    EXPECT_EQ(aic->has_pic_identify_flag, 1);
}

TEST(OfflineDemo, DiagnosisIsWrittenIntoARecorderPicture)
{
    // What the recorder writes: JPEG, raw frame, temperature and device
    // blocks, no extend block, so the diagnosis block has to be added.
    Bytes jpeg = minimalJpeg();
    Bytes raw(32, 0x3C);
    auto info = newRecord();
    recorderParts(*info, jpeg, raw);
    info->temp_ctrl_cfg.enviro_temp = 23.5f;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString src = dir.filePath("snap.jpg");
    const Bytes original = generate(*info);
    ASSERT_TRUE(writeAll(src, original));

    pic_write_demo(src.toUtf8().constData());
    Bytes pic = readAll(dir.filePath("snap_generate.jpeg"));
    // A strictly larger file shows that data was added and not just overwritten in place.
    ASSERT_GT(pic.size(), original.size());
    auto out = newRecord();
    ASSERT_EQ(Offline_Pic_Decompose_V2(pic.data(), static_cast<int>(pic.size()), out.get()), 0);
    EXPECT_EQ(out->offline_extend_info.has_diagnosis_result_info_flag, 1);
    // The value 11 comes from the demo routine; the source record does not set it.
    EXPECT_EQ(readPacked<int32_t>(&out->diagnosis_result.diag_result), 11);
    // The temperature and raw bytes were set before the insertion and must still be found
    // afterwards, which needs the offsets of the old blocks to stay right.
    EXPECT_FLOAT_EQ(out->temp_ctrl_cfg.enviro_temp, 23.5f);
    EXPECT_EQ(Bytes(out->rawData.data, out->rawData.data + out->rawData.raw_data_len), raw);
    EXPECT_EQ(out->has_pic_identify_flag, 1);
    EXPECT_TRUE(Offline_Pic_Identification(pic.data(), static_cast<int>(pic.size())));
}
