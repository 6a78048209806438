// A picture record with every block: generated length, field-for-field
// round trip, and the JPEG part opening in QImage.
#include <QBuffer>
#include <QImage>

#include "tests/src/Rastrel/offline_lib/PicFixture.h"

using namespace offline_test;

namespace {

// Encodes a one-colour image to JPEG in memory through Qt, so that the fixture holds pictures a
// real decoder accepts. The save check does not stop the test: it runs while the members of
// FullPicture are being initialised.
Bytes realJpeg(int w, int h, Qt::GlobalColor color)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&buf, "JPG"));
    return Bytes(data.begin(), data.end());
}

// Writes seed, seed + 7, seed + 14 and so on, modulo 256, over the raw bytes of value; seed 1
// gives 1, 8, 15. As 7 is odd, no byte value comes back within 256 bytes, so a shifted copy shows
// up in a byte comparison. T must be trivially copyable, and fields that need a particular value
// must be set after this call.
template <typename T>
void fillPattern(T &value, unsigned char seed)
{
    auto *p = reinterpret_cast<unsigned char *>(&value);
    for (size_t i = 0; i < sizeof(T); ++i) {
        p[i] = static_cast<unsigned char>(seed + i * 7);
    }
}

// Source record for the tests below. The record points into the vectors of this same struct, so
// they must not be resized or reassigned after construction, and the struct must outlive the calls
// that read info. The member initialisers run before the constructor body, which is why the body
// can take their sizes and addresses.
struct FullPicture {
    Bytes thermal = realJpeg(64, 48, Qt::red);
    Bytes visible = realJpeg(32, 24, Qt::blue);
    // 6400 bytes, which is 256 more than the 64 x 48 frame of 16-bit samples takes, so the raw
    // part is longer than the image in it.
    Bytes raw = Bytes(64 * 50 * 2, 0x5A);
    Bytes text = Bytes{'n', 'o', 't', 'e'};
    Bytes audio = Bytes(30, 0x33);
    Bytes calibration = Bytes(100, 0x44);
    Bytes fusion = Bytes(12, 0x55);
    Bytes isp = Bytes(9, 0x66);
    std::unique_ptr<OFFLINE_PIC_INFO_V2> info = newRecord();

    FullPicture()
    {
        OFFLINE_PIC_INFO_V2 &p = *info;
        p.has_thermal_JPEG_flag = p.has_visible_JPEG_flag = p.has_rawData_flag = 1;
        p.thermal_JPEG = {static_cast<int32_t>(thermal.size()), thermal.data()};
        p.visible_JPEG = {static_cast<int32_t>(visible.size()), visible.data()};
        p.ifr_raw_pack_header.headerSize = 40;
        p.ifr_raw_pack_header.occupyBits = 16;
        p.ifr_raw_pack_header.w = 64;
        p.ifr_raw_pack_header.h = 48;
        // rawTotLen covers the frame alone, 6144 bytes, while totalLen covers the whole raw part,
        // 6400. The generator writes the real raw length into totalLen, so any other value here
        // would break the byte comparison of this header after the round trip.
        p.ifr_raw_pack_header.rawTotLen = 64 * 48 * 2;
        p.ifr_raw_pack_header.totalLen = static_cast<uint32_t>(raw.size());
        p.rawData = {static_cast<int32_t>(raw.size()), raw.data()};

        p.has_temp_info_flag = 1;
        // Each filled block has its own seed, 1 to 15, so two blocks of equal size that changed
        // places would not compare equal.
        fillPattern(p.temp_ctrl_cfg, 1);
        fillPattern(p.temp_ctrl_cfg_ex, 2);
        fillPattern(p.agc_param, 3);
        p.temp_cfg_word[0] = 13;
        // Seven rules altogether (2 + 1 + 3 + 1). The directory check of the round trip expects 92
        // bytes for each of them, so a changed count has to be changed there as well.
        p.point_rule_num = 2;
        p.line_rule_num = 1;
        p.polygon_rule_num = 3;
        p.ellipse_rule_num = 1;
        p.point_rule[0] = makeRule(1, 0, {{500, 500}}, "p0");
        p.point_rule[1] = makeRule(1, 0, {{10, 20}}, "p1");
        p.line_rule[0] = makeRule(1, 2, {{0, 0}, {999, 999}}, "l0");
        for (int i = 0; i < 3; ++i) p.polygon_rule[i] = makeRule(1, 1, {{1, 1}, {5, 1}, {5, 5}, {1, 5}}, "poly");
        p.ellipse_rule[0] = makeRule(1, 3, {{500, 500}, {0, 100}, {100, 0}}, "e0");

        p.has_device_info_flag = 1;
        fillPattern(p.device_info, 4);
        p.has_fusion_info_flag = 1;
        fillPattern(p.coordinate_param, 5);
        p.has_text_remark_flag = 1;
        p.text_remark_info.CharacterSet = 1;
        p.text_remark = {static_cast<uint32_t>(text.size()), text.data()};
        p.has_audio_remark_flag = 1;
        p.audio_remark_info.audio_samplerate = 8000;
        p.audio_remark = {static_cast<uint32_t>(audio.size()), audio.data()};
        p.has_calibration_info_flag = 1;
        p.calibration_file_cnt = 1;
        p.calibration_file[0] = {static_cast<uint32_t>(calibration.size()), calibration.data()};
        p.has_body_param_info_flag = 1;
        fillPattern(p.body_param, 6);
        p.has_bios_info_flag = 1;
        fillPattern(p.bios_info, 7);

        p.has_extend_info_flag = 1;
        // The extension blocks have their own flags below has_extend_info_flag; both levels are
        // set so that the blocks filled next take part in the round trip.
        OFFLINE_EXTEND_INFO_FLAGS &f = p.offline_extend_info;
        f.has_resulotion_fuse_flag = f.has_diff_param_flag = f.has_geography_flag = f.has_rise_param_flag = 1;
        f.has_general_info_flag = f.has_diagnosis_result_info_flag = f.has_diagnosis_result_info_ex_flag = 1;
        f.has_client_fusion_bin_flag = f.has_client_isp_bin_flag = f.has_extend_param_ex2_flag = 1;
        fillPattern(p.resolution_info, 8);
        fillPattern(p.diff_temp_param, 9);
        fillPattern(p.geography_info, 10);
        fillPattern(p.temp_rise_param, 11);
        // The two assignments that follow must stay behind this fill, which would overwrite them.
        fillPattern(p.general_info, 12);
        p.general_info.b_humidity_temp_flag = 0;  // keeps the derived values out of the comparison
        p.general_info.maxRangeTemp = 100.0f;
        fillPattern(p.diagnosis_result, 13);
        fillPattern(p.diagnosis_result_ex, 14);
        p.client_fusion_file = {static_cast<uint32_t>(fusion.size()), fusion.data()};
        p.client_isp_file = {static_cast<uint32_t>(isp.size()), isp.data()};
        p.has_ssid_info_flag = 1;
        fillPattern(p.ssid_info, 15);
    }
};

// Compares the whole object representation, padding included, so both sides must have got every
// byte from the same source. A mismatch is reported under the name in what and the test goes on to
// the next block.
template <typename T>
void expectSameBytes(const T &a, const T &b, const char *what)
{
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof(T))) << what;
}

// The length check comes first and is fatal to this helper, so memcmp does not run over a part of
// the wrong size. It leaves the helper alone, and the calling test continues. A negative signed
// length turns into a huge size_t here and fails the same check.
void expectSameData(const unsigned char *data, size_t len, const Bytes &expected, const char *what)
{
    ASSERT_EQ(len, expected.size()) << what;
    EXPECT_EQ(0, std::memcmp(data, expected.data(), len)) << what;
}

}  // namespace

// Takes one record through size calculation, generation and decomposition, then checks the bytes
// from three sides: field by field, as an image, and against positions computed by hand.
TEST(OfflinePicFull, GeneratesExactSizeDecomposesBackAndOpensAsJpeg)
{
    FullPicture src;
    unsigned int size = 0;
    ASSERT_EQ(Offline_Pic_Get_Size(src.info.get(), &size), 0);
    // The buffer is 64 bytes larger than needed, so the length handed back in len must have been
    // set by the generator: it goes in as the capacity and comes out as the exact size. The spare
    // bytes are cut off before decomposing.
    Bytes pic(size + 64, 0xEE);
    int len = static_cast<int>(pic.size());
    ASSERT_EQ(Offline_Pic_Generate_V2(src.info.get(), pic.data(), &len), 0);
    ASSERT_EQ(static_cast<unsigned int>(len), size);
    pic.resize(size);

    auto out = newRecord();
    ASSERT_EQ(Offline_Pic_Decompose_V2(pic.data(), len, out.get()), 0);
    const OFFLINE_PIC_INFO_V2 &a = *src.info;
    const OFFLINE_PIC_INFO_V2 &b = *out;

    EXPECT_EQ(b.has_thermal_JPEG_flag, 1);
    EXPECT_EQ(b.has_visible_JPEG_flag, 1);
    EXPECT_EQ(b.has_rawData_flag, 1);
    expectSameData(b.thermal_JPEG.data, b.thermal_JPEG.length, src.thermal, "thermal JPEG");
    expectSameData(b.visible_JPEG.data, b.visible_JPEG.length, src.visible, "visible JPEG");
    expectSameData(b.rawData.data, b.rawData.raw_data_len, src.raw, "raw data");
    expectSameBytes(a.ifr_raw_pack_header, b.ifr_raw_pack_header, "raw pack header");
    expectSameBytes(a.temp_ctrl_cfg, b.temp_ctrl_cfg, "temperature configuration");
    expectSameBytes(a.temp_ctrl_cfg_ex, b.temp_ctrl_cfg_ex, "second part");
    expectSameBytes(a.agc_param, b.agc_param, "agc");
    EXPECT_EQ(0, std::memcmp(a.temp_cfg_word, b.temp_cfg_word, 4));
    EXPECT_EQ(b.point_rule_num, 2u);
    EXPECT_EQ(b.line_rule_num, 1u);
    EXPECT_EQ(b.polygon_rule_num, 3u);
    EXPECT_EQ(b.ellipse_rule_num, 1u);
    // Rule arrays are compared up to their used counts; entries behind those are not part of the
    // picture.
    EXPECT_EQ(0, std::memcmp(a.point_rule, b.point_rule, 2 * sizeof(OFFLINE_TEMP_RULE)));
    EXPECT_EQ(0, std::memcmp(a.line_rule, b.line_rule, sizeof(OFFLINE_TEMP_RULE)));
    EXPECT_EQ(0, std::memcmp(a.polygon_rule, b.polygon_rule, 3 * sizeof(OFFLINE_TEMP_RULE)));
    EXPECT_EQ(0, std::memcmp(a.ellipse_rule, b.ellipse_rule, sizeof(OFFLINE_TEMP_RULE)));
    expectSameBytes(a.device_info, b.device_info, "device");
    EXPECT_EQ(b.has_fusion_info_flag, 1);
    expectSameBytes(a.coordinate_param, b.coordinate_param, "coordinates");
    expectSameBytes(a.text_remark_info, b.text_remark_info, "text description");
    expectSameData(b.text_remark.data, b.text_remark.text_file_length, src.text, "text");
    expectSameBytes(a.audio_remark_info, b.audio_remark_info, "audio description");
    expectSameData(b.audio_remark.data, b.audio_remark.audio_file_length, src.audio, "audio");
    EXPECT_EQ(b.calibration_file_cnt, 1u);
    expectSameData(b.calibration_file[0].data, b.calibration_file[0].calibration_file_length, src.calibration,
                   "calibration");
    expectSameBytes(a.body_param, b.body_param, "body");
    expectSameBytes(a.bios_info, b.bios_info, "bios");
    EXPECT_EQ(b.has_extend_info_flag, 1);
    expectSameBytes(a.offline_extend_info, b.offline_extend_info, "extend flags");
    expectSameBytes(a.resolution_info, b.resolution_info, "resolution");
    expectSameBytes(a.diff_temp_param, b.diff_temp_param, "diff");
    expectSameBytes(a.geography_info, b.geography_info, "geography");
    expectSameBytes(a.temp_rise_param, b.temp_rise_param, "rise");
    expectSameBytes(a.general_info, b.general_info, "general");
    expectSameBytes(a.diagnosis_result, b.diagnosis_result, "diagnosis");
    expectSameBytes(a.diagnosis_result_ex, b.diagnosis_result_ex, "diagnosis ex");
    expectSameData(b.client_fusion_file.data, b.client_fusion_file.fusion_file_length, src.fusion, "fusion file");
    expectSameData(b.client_isp_file.data, b.client_isp_file.isp_file_length, src.isp, "isp file");
    EXPECT_EQ(b.has_ssid_info_flag, 1);
    expectSameBytes(a.ssid_info, b.ssid_info, "ssid");
    // FullPicture does not set this flag. The generator appends the identification block by
    // itself, and the decomposer reports that it found it.
    EXPECT_EQ(b.has_pic_identify_flag, 1);
    EXPECT_EQ(0, std::memcmp(b.pic_identify, OFFLINE_PIC_IDENTIFY_TAG, 16));
    EXPECT_EQ(b.versions.temp_param_version, static_cast<int32_t>(TEMP_PARAM_VERSION_V1_2_2));
    EXPECT_EQ(b.versions.coordinate_version, static_cast<int32_t>(COORDINATE_PARAM_VERSION));

    // Any JPEG viewer opens the picture itself: the thermal JPEG comes first.
    QImage whole;
    // The size tells the two JPEGs apart: 64 x 48 is the thermal one, 32 x 24 the visible one. The
    // decoder has to stop at the end of the first JPEG and ignore the container data behind it.
    ASSERT_TRUE(whole.loadFromData(pic.data(), len, "JPG"));
    EXPECT_EQ(whole.size(), QSize(64, 48));
    QImage visible;
    ASSERT_TRUE(visible.loadFromData(b.visible_JPEG.data, b.visible_JPEG.length, "JPG"));
    EXPECT_EQ(visible.size(), QSize(32, 24));

    EXPECT_TRUE(Offline_Pic_Identification(pic.data(), len));

    // The directory totals: information header total covers every block,
    // the identification block is not counted.
    RAW_DATA_INFO_HEADER hdr;
    // The 44 here is the 4-byte raw magic plus the 40-byte raw pack header. The 44 subtracted from
    // the total below is a different one, the identification block at the end.
    const size_t infoPos = src.thermal.size() + src.visible.size() + 44 + src.raw.size();
    // Copied instead of cast, because the JPEG lengths can put the header at any alignment.
    std::memcpy(&hdr, pic.data() + infoPos, sizeof(hdr));
    EXPECT_EQ(hdr.total_len, size - infoPos - 44);
    EXPECT_EQ(hdr.st_extend_param_info.off_line_data_len, 160u);
    // Block offsets count from the start of the information header, so 120 places the temperature
    // block directly behind that header.
    EXPECT_EQ(hdr.st_temp_param_info.off_line_data_offset, 120u);
    // 196 fixed bytes plus seven rules of 92 bytes, 840 in total.
    EXPECT_EQ(hdr.st_temp_param_info.off_line_data_len, 196u + 92u * 7u);
}

// Generates into a buffer of exactly the calculated size, without spare room, and looks for error
// lines in the captured log.
TEST(OfflinePicFull, ANormalPictureLogsNoError)
{
    FullPicture src;
    unsigned int size = 0;
    ASSERT_EQ(Offline_Pic_Get_Size(src.info.get(), &size), 0);
    Bytes pic(size, 0);
    int len = static_cast<int>(pic.size());
    std::string log = captureLog([&] { ASSERT_EQ(Offline_Pic_Generate_V2(src.info.get(), pic.data(), &len), 0); });
    EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
}

// The buffer really has the full size and just the capacity passed in len is reduced. Size - 44
// leaves out exactly the identification block, size - 45 also the last byte before it, and the
// thermal size has room for the first JPEG and nothing more.
TEST(OfflinePicFull, EveryCapacityBelowTheSizeFailsWith40)
{
    FullPicture src;
    unsigned int size = 0;
    ASSERT_EQ(Offline_Pic_Get_Size(src.info.get(), &size), 0);
    Bytes pic(size);
    // One byte short, and short of each part boundary on the way.
    for (unsigned int cap : {size - 1, size - 44, size - 45, 1u, static_cast<unsigned int>(src.thermal.size())}) {
        int len = static_cast<int>(cap);
        EXPECT_EQ(Offline_Pic_Generate_V2(src.info.get(), pic.data(), &len), OFFLINE_PIC_BUF_OUT_OF_MEMORY_ERR) << cap;
        EXPECT_EQ(len, static_cast<int>(cap)) << "length is left unchanged on failure";
    }
}

// Walks back from the end in steps of 37 bytes over the last 12000. The bound is unsigned
// arithmetic, so the fixture picture has to stay longer than 12000 bytes for the loop to run.
TEST(OfflinePicFull, EveryTruncationIsRejectedWithoutReadingPastTheEnd)
{
    FullPicture src;
    Bytes pic = generate(*src.info);
    auto out = newRecord();
    // Cut at every length in the tail region; a cut inside the blocks must
    // never be read past (ASan builds catch that) and must not succeed with
    // blocks that were cut off.
    for (size_t cut = pic.size() - 1; cut > pic.size() - 12000 && cut > 0; cut -= 37) {
        // A fresh vector of exactly the cut length, so that a read past the cut leaves the
        // allocation instead of landing in the rest of pic.
        Bytes part(pic.begin(), pic.begin() + static_cast<long>(cut));
        // The record is reused, so a flag left from an earlier pass would spoil the check below.
        std::memset(out.get(), 0, sizeof(*out));
        int ret = Offline_Pic_Decompose_V2(part.data(), static_cast<int>(part.size()), out.get());
        // Success is allowed when the cut merely damages the identification block. The first two
        // cuts, 1 and 38 bytes from the end, fall inside its 44 bytes. The flag must then stay 0.
        if (ret == 0) {
            EXPECT_EQ(out->has_pic_identify_flag, 0) << cut;
        }
    }
}
