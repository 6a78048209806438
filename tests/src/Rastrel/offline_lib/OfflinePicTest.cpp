// Thermal picture container: the JPEG scan, the directory stage, generation
// edge cases and identification.
#include <cstddef>

#include "tests/src/Rastrel/offline_lib/PicFixture.h"

using namespace offline_test;

namespace {

// Takes pic by value, so the caller's picture stays as it was and can serve as a case of its own.
Bytes withTrailer(Bytes pic, const Bytes &trailer)
{
    append(pic, trailer);
    return pic;
}

// Runs the two decomposition stages by hand. The first stage finds the information header and
// returns its position in off, which the second stage needs. Calling the second stage directly
// shows its detailed error code, which Offline_Pic_Decompose_V2 replaces with the general
// OFFLINE_PIC_RAW_DATA_INFO_ERR.
int decomposeStage2(Bytes &pic, OFFLINE_PIC_INFO_V2 *out)
{
    int pos = 0, off = 0;
    EXPECT_EQ(Offline_Pic_Decompose_Thm_Vis_Raw(pic.data(), static_cast<int>(pic.size()), &pos, &off, out), 0);
    return Offline_Pic_Decompose_Raw_Data_Info_Header(pic.data(), reinterpret_cast<RAW_DATA_INFO_HEADER *>(pic.data() + off),
                                                      off, static_cast<int>(pic.size()), out);
}

}  // namespace

// The scan accepts the JPEG and then finds no raw data behind it. The thermal flag is already set
// by then, so callers have to go by the return code and not by the flag.
TEST(OfflinePicScan, PlainJpegGives64AfterSettingTheThermalFlag)
{
    Bytes jpeg = minimalJpeg();
    auto rec = newRecord();
    std::string log = captureLog([&] {
        EXPECT_EQ(Offline_Pic_Decompose_V2(jpeg.data(), static_cast<int>(jpeg.size()), rec.get()),
                  OFFLINE_PIC_DECOMPOSE_THM_VIS_RAW_ERR);
    });
    EXPECT_EQ(rec->has_thermal_JPEG_flag, 1);
    EXPECT_NE(log.find("Normal JPEG file, do not have any useful thermal infomations!\n"), std::string::npos);

    // The same input given to the first stage alone yields the raw data error; the full decomposer
    // reports its own code for a failure of that stage.
    int pos = 0, off = 0;
    auto rec2 = newRecord();
    EXPECT_EQ(Offline_Pic_Decompose_Thm_Vis_Raw(jpeg.data(), static_cast<int>(jpeg.size()), &pos, &off, rec2.get()),
              OFFLINE_PIC_RAW_DATA_INFO_ERR);
}

TEST(OfflinePicScan, ThumbnailInsideTheFirstSegmentDoesNotEndTheJpeg)
{
    // FF D8, APP1 with an embedded thumbnail (its own FF D8 ... FF D9), then
    // the image data and the real end marker.
    Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x0C, 0xFF, 0xD8, 0x01, 0x02, 0xFF, 0xD9, 0x00, 0x00,
                  0xFF, 0xDB, 0x00, 0x03, 0x07, 0xFF, 0xD9};
    auto info = newRecord();
    info->has_thermal_JPEG_flag = 1;
    info->thermal_JPEG = {static_cast<int32_t>(jpeg.size()), jpeg.data()};
    Bytes raw(6, 0x22);
    info->has_rawData_flag = 1;
    info->rawData = {6, raw.data()};
    // The decomposer refuses a picture without a temperature or a device block, so both are
    // flagged even though this test is about the scan.
    info->has_temp_info_flag = info->has_device_info_flag = 1;
    Bytes pic = generate(*info);
    auto out = newRecord();
    ASSERT_EQ(Offline_Pic_Decompose_V2(pic.data(), static_cast<int>(pic.size()), out.get()), 0);
    // A scan that stopped at the first FF D9 would report 12 bytes, the end of the thumbnail,
    // instead of all 21. The raw data would then not be found where it is expected.
    EXPECT_EQ(out->thermal_JPEG.length, static_cast<int32_t>(jpeg.size()));
    EXPECT_EQ(out->has_visible_JPEG_flag, 0);
    EXPECT_EQ(out->rawData.raw_data_len, 6);
}

TEST(OfflinePicScan, WithoutVisibleJpegRawDataIsFoundBehindTheThermalJpeg)
{
    // Raw data that itself holds JPEG markers must not be taken for a
    // visible JPEG.
    Bytes jpeg = minimalJpeg();
    // Starts like a JPEG and contains an end marker, so a plain search for FF D8 behind the
    // thermal JPEG would take the wrong path.
    Bytes raw = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00, 0xFF, 0xD9, 0x10, 0x20};
    auto info = newRecord();
    info->has_thermal_JPEG_flag = 1;
    info->thermal_JPEG = {10, jpeg.data()};
    info->has_rawData_flag = 1;
    info->rawData = {static_cast<int32_t>(raw.size()), raw.data()};
    info->has_temp_info_flag = info->has_device_info_flag = 1;
    Bytes pic = generate(*info);
    auto out = newRecord();
    // 7 is neither of the values a flag normally has, so any write to the field would be noticed.
    out->has_visible_JPEG_flag = 7;  // untouched when no visible JPEG is found
    ASSERT_EQ(Offline_Pic_Decompose_V2(pic.data(), static_cast<int>(pic.size()), out.get()), 0);
    EXPECT_EQ(out->has_visible_JPEG_flag, 7);
    ASSERT_EQ(out->rawData.raw_data_len, static_cast<int32_t>(raw.size()));
    EXPECT_EQ(0, std::memcmp(out->rawData.data, raw.data(), raw.size()));
}

// Each case breaks one thing at the front of the file and must be refused by the first stage. The
// first two fail inside the JPEG, the other three in the raw part behind it.
TEST(OfflinePicScan, DamagedHeadsAreRejected)
{
    struct Case {
        const char *name;
        Bytes pic;
        int expected;
    };
    // The layout the offsets below rely on: JPEG at 0 to 9, raw magic at 10 to 13, raw pack header
    // from 14, raw data from 54.
    Bytes good = assemble({emptyTempBlock(), deviceBlock()});
    Bytes hugeRaw = good;
    IFR_RAW_PACK_HEADER h{};
    // This length fits a signed 32-bit integer, but adding the start position 54 exceeds its
    // maximum. The check has to hold without such an addition overflowing.
    h.totalLen = 0x7FFFFFF0u;
    std::memcpy(hugeRaw.data() + 14, &h, sizeof(h));
    Bytes badMagic = good;
    badMagic[10] ^= 0xFF;
    Bytes noEnd = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x00};
    // The segment claims 65535 bytes in an 8-byte file. The end marker in the last two bytes must
    // not rescue it, since following the claimed length leads past the end.
    Bytes segmentPastEnd = {0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF, 0xFF, 0xD9};
    // 30 bytes hold the JPEG, the magic and 16 of the 40 bytes of the raw pack header.
    Bytes cutHeader(good.begin(), good.begin() + 30);
    const Case cases[] = {
        {"no end marker", noEnd, OFFLINE_PIC_THM_JPEG_ERR},
        {"segment length past the end", segmentPastEnd, OFFLINE_PIC_THM_JPEG_ERR},
        {"raw length past the end", hugeRaw, OFFLINE_PIC_RAW_DATA_INFO_ERR},
        {"wrong raw magic", badMagic, OFFLINE_PIC_RAW_DATA_INFO_ERR},
        {"raw pack header cut", cutHeader, OFFLINE_PIC_RAW_DATA_INFO_ERR},
    };
    for (const Case &c : cases) {
        // The cases are const and the decomposer takes a pointer to writable data, so each one
        // works on a copy.
        Bytes pic = c.pic;
        auto rec = newRecord();
        int pos = 0, off = 0;
        EXPECT_EQ(Offline_Pic_Decompose_Thm_Vis_Raw(pic.data(), static_cast<int>(pic.size()), &pos, &off, rec.get()),
                  c.expected)
            << c.name;
    }
}

// A temperature block with the right magic and a device block of an accepted version are both
// required. Each failing case misses one of these conditions.
TEST(OfflinePicDirectory, RequiredAndBoundedBlocks)
{
    Block temp = emptyTempBlock();
    Block wrongMagic = temp;
    wrongMagic.magic ^= 1;
    Block badDevice = deviceBlock(1);
    struct Case {
        const char *name;
        std::vector<Block> blocks;
        int expected;
    } cases[] = {
        {"temperature block absent", {deviceBlock()}, OFFLINE_PIC_TEMP_PARAM_ERR},
        {"temperature block with wrong magic", {wrongMagic, deviceBlock()}, OFFLINE_PIC_TEMP_PARAM_ERR},
        {"device block absent", {temp}, OFFLINE_PIC_PARAM_VERSION_ERR},
        {"device block version 1", {temp, badDevice}, OFFLINE_PIC_PARAM_VERSION_ERR},
        {"both present", {temp, deviceBlock()}, 0},
    };
    for (Case &c : cases) {
        Bytes pic = assemble(c.blocks);
        auto rec = newRecord();
        EXPECT_EQ(decomposeStage2(pic, rec.get()), c.expected) << c.name;
        // The same pictures through the full decomposer: the specific stage code is replaced by
        // the general one.
        if (c.expected != 0) {
            EXPECT_EQ(Offline_Pic_Decompose_V2(pic.data(), static_cast<int>(pic.size()), rec.get()),
                      OFFLINE_PIC_RAW_DATA_INFO_ERR)
                << c.name;
        }
    }
    // The generator can write a picture without the temperature block, the
    // decomposer refuses it.
    auto info = newRecord();
    // This record flags no thermal JPEG either, so the refusal already comes from the JPEG scan of
    // the first stage and the directory is not reached.
    info->has_device_info_flag = 1;
    Bytes pic = generate(*info);
    auto rec = newRecord();
    int pos = 0, off = 0;
    ASSERT_EQ(Offline_Pic_Decompose_Thm_Vis_Raw(pic.data(), static_cast<int>(pic.size()), &pos, &off, rec.get()),
              OFFLINE_PIC_THM_JPEG_ERR);
}

// Lengths, offsets and counts read from the file are untrusted input. Each case changes one of
// them in an otherwise valid picture and expects the error of the block concerned.
TEST(OfflinePicDirectory, OffsetsAndCountsFromTheFileStayInsideIt)
{
    Bytes pic = assemble({emptyTempBlock(), deviceBlock()});
    // JPEG, raw magic, raw pack header and 8 bytes of raw data, which puts the information header
    // at 62.
    const size_t infoPos = 10 + 4 + 40 + 8;
    // Changes one directory entry in a copy of the picture. The entries are 12 bytes each and
    // follow a 12-byte head, so slot 1, the device block, is at 62 + 12 + 12 = 86. A len or off of
    // 0 keeps the stored value, so 0 itself cannot be patched in.
    auto patchEntry = [&](Bytes p, int slot, uint32_t len, uint32_t off) {
        OFFLINE_DATA_ENTRY e;
        std::memcpy(&e, p.data() + infoPos + 12 + 12 * slot, sizeof(e));
        if (len) e.off_line_data_len = len;
        if (off) e.off_line_data_offset = off;
        std::memcpy(p.data() + infoPos + 12 + 12 * slot, &e, sizeof(e));
        return p;
    };
    // Changes the number of point rules and the offset of their array. The temperature block
    // follows the 120-byte information header, and its body starts behind a 28-byte head, at 210.
    // The count is therefore at 274 and the array offset at 290.
    auto patchTempCount = [&](Bytes p, uint32_t count, uint32_t offset) {
        const size_t body = infoPos + 120 + 28;
        std::memcpy(p.data() + body + 64, &count, 4);
        std::memcpy(p.data() + body + 80, &offset, 4);
        return p;
    };
    // The last case is about wrapping: 0xFFFFFFF0 plus one 92-byte rule is 76 in 32 bits, which
    // would look like a valid end. Two rules at 196 would end at 380, past a block that was built
    // without rules.
    struct Case {
        const char *name;
        Bytes pic;
        int expected;
    } cases[] = {
        {"device block offset past the end", patchEntry(pic, 1, 0, 0x7FFFFFF0u), OFFLINE_PIC_PARAM_VERSION_ERR},
        {"device block length past the end", patchEntry(pic, 1, 0xFFFFFFF0u, 0), OFFLINE_PIC_PARAM_VERSION_ERR},
        {"device block shorter than its body", patchEntry(pic, 1, 40, 0), OFFLINE_PIC_PARAM_VERSION_ERR},
        {"300 point rules", patchTempCount(pic, 300, 196), OFFLINE_PIC_TEMP_PARAM_ERR},
        {"rule array past the block", patchTempCount(pic, 2, 196), OFFLINE_PIC_TEMP_PARAM_ERR},
        {"rule offset wrapping", patchTempCount(pic, 1, 0xFFFFFFF0u), OFFLINE_PIC_TEMP_PARAM_ERR},
    };
    for (Case &c : cases) {
        auto rec = newRecord();
        EXPECT_EQ(decomposeStage2(c.pic, rec.get()), c.expected) << c.name;
    }
    // A header offset beyond the buffer and a header shorter than 120 bytes.
    auto rec = newRecord();
    // With 100 bytes declared and the header at 10, 90 bytes remain for a header of 120.
    EXPECT_EQ(Offline_Pic_Decompose_Raw_Data_Info_Header(pic.data(), reinterpret_cast<RAW_DATA_INFO_HEADER *>(pic.data() + 10),
                                                         10, 100, rec.get()),
              OFFLINE_PIC_RAW_DATA_INFO_ERR);
    // An empty buffer gets the length error, which is distinct from that of a header that does not
    // fit.
    EXPECT_EQ(Offline_Pic_Decompose_Raw_Data_Info_Header(pic.data(), reinterpret_cast<RAW_DATA_INFO_HEADER *>(pic.data()),
                                                         0, 0, rec.get()),
              OFFLINE_PIC_LENGTH_ERR);
}

// The smallest useful record: raw data and no directory block at all. It shows which parts the
// generator writes regardless of flags, and what it leaves out or corrects.
TEST(OfflinePicGenerate, RawOnlyRecordAndOmittedParts)
{
    Bytes raw(20, 0xA5);
    auto info = newRecord();
    info->has_rawData_flag = 1;
    info->rawData = {20, raw.data()};
    info->ifr_raw_pack_header.totalLen = 999;  // differs: written as the real length
    Bytes text;  // remarks of length 0 are left out although flagged
    info->has_text_remark_flag = info->has_audio_remark_flag = 1;
    // Both remarks have a valid pointer, so it is the length of 0 that makes the generator skip
    // them.
    info->text_remark = {0, raw.data()};
    info->audio_remark = {0, raw.data()};
    unsigned int size = 0;
    ASSERT_EQ(Offline_Pic_Get_Size(info.get(), &size), 0);
    // Raw magic, raw pack header, raw data, information header and identification block, 228 bytes
    // in total.
    EXPECT_EQ(size, 4u + 40u + 20u + 120u + 44u);
    Bytes pic = generate(*info);
    ASSERT_EQ(pic.size(), size);
    uint32_t magic;
    std::memcpy(&magic, pic.data(), 4);
    EXPECT_EQ(magic, IMAGE_RAW_DATA_MAGIC_HEAD);
    IFR_RAW_PACK_HEADER h;
    std::memcpy(&h, pic.data() + 4, sizeof(h));
    EXPECT_EQ(h.totalLen, 20u);
    RAW_DATA_INFO_HEADER hdr;
    // The information header starts at 64, behind 4 + 40 + 20 bytes.
    std::memcpy(&hdr, pic.data() + 64, sizeof(hdr));
    EXPECT_EQ(hdr.raw_data_info_head, RAW_DATA_INFO_MAGIC_HEAD);
    EXPECT_EQ(hdr.header_len, 30);
    EXPECT_EQ(hdr.has_ext, 1);
    // With no blocks the total is the header itself; the 44 bytes of the identification block are
    // left out of it.
    EXPECT_EQ(hdr.total_len, 120u);
    // The nine directory entries of 12 bytes that follow the 12-byte head. A skipped part leaves
    // its entry zero and not half filled.
    const Bytes zeros(108, 0);
    EXPECT_EQ(0, std::memcmp(pic.data() + 64 + 12, zeros.data(), zeros.size())) << "all entries 0";
    EXPECT_EQ(0, std::memcmp(pic.data() + pic.size() - 16, OFFLINE_PIC_IDENTIFY_TAG, 16));
}

// The buffer pointer, the capacity and the record each have their own error code. The calls break
// one argument at a time, so they do not settle which check comes first.
TEST(OfflinePicGenerate, ArgumentErrors)
{
    auto info = newRecord();
    Bytes out(100);
    int len = 100;
    EXPECT_EQ(Offline_Pic_Generate_V2(info.get(), nullptr, &len), OFFLINE_PIC_BUF_ERR);
    int zero = 0;
    EXPECT_EQ(Offline_Pic_Generate_V2(info.get(), out.data(), &zero), OFFLINE_PIC_LENGTH_ERR);
    EXPECT_EQ(Offline_Pic_Generate_V2(nullptr, out.data(), &len), OFFLINE_PIC_INPUT_PIC_INFO_ERR);
    unsigned int size;
    EXPECT_EQ(Offline_Pic_Get_Size(nullptr, &size), OFFLINE_PIC_INPUT_PIC_INFO_ERR);
    info->has_temp_info_flag = 1;
    // Both entry points must refuse this count before walking the rule array. The 256 rules would
    // also need 23552 bytes, far above the capacity of 100, so the expected code shows that the
    // count is checked before the space.
    info->point_rule_num = 256;  // more than the record holds
    EXPECT_EQ(Offline_Pic_Get_Size(info.get(), &size), OFFLINE_PIC_INPUT_PIC_INFO_ERR);
    EXPECT_EQ(Offline_Pic_Generate_V2(info.get(), out.data(), &len), OFFLINE_PIC_INPUT_PIC_INFO_ERR);
}

// Two questions are asked of each picture: which type it is, and whether it is accepted. They are
// not the same, as the binary tag has a type of its own and is still refused.
TEST(OfflinePicIdentify, TypesByTagAndLayout)
{
    const unsigned char binaryTag[16] = {0x37, 0x66, 0x07, 0x1a, 0x12, 0x3a, 0x4c, 0x9f,
                                         0xa9, 0x5d, 0x21, 0xd2, 0xda, 0x7d, 0x26, 0xbc};
    Bytes tagged = assemble({emptyTempBlock(), deviceBlock()});
    // The last argument leaves out the identification tag, so this picture can be recognised by
    // its layout alone.
    Bytes untagged = assemble({emptyTempBlock(), deviceBlock()}, Bytes(8, 0x11), {}, false);
    Bytes binary = withTrailer(untagged, Bytes(binaryTag, binaryTag + 16));
    Bytes plain = minimalJpeg();
    struct Case {
        const char *name;
        Bytes pic;
        int type;
        bool accepted;
    } cases[] = {
        {"RADIOMETRICIMAGE tag", tagged, OFFLINE_PIC_TYPE_RADIOMETRIC, true},
        {"no tag, raw data behind the JPEG", untagged, OFFLINE_PIC_TYPE_NO_TAG, true},
        {"binary tag", binary, OFFLINE_PIC_TYPE_BINARY, false},
        {"plain JPEG", plain, 0, false},
        {"shorter than a tag", Bytes{0xFF, 0xD8, 0xFF}, 0, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Sub_Pic_Type_Identification(c.pic.data(), static_cast<int>(c.pic.size())), c.type) << c.name;
        EXPECT_EQ(Offline_Pic_Identification(c.pic.data(), static_cast<int>(c.pic.size())), c.accepted) << c.name;
    }
    // Types and error codes share one return value, so a caller has to tell them apart. The
    // boolean function below reports bad arguments simply as false.
    EXPECT_EQ(Sub_Pic_Type_Identification(nullptr, 5), OFFLINE_PIC_BUF_ERR);
    EXPECT_EQ(Sub_Pic_Type_Identification(plain.data(), 0), OFFLINE_PIC_LENGTH_ERR);
    EXPECT_FALSE(Offline_Pic_Identification(nullptr, 0));
    // The layout check names the reason, no raw data behind the JPEG, where the type function
    // returned 0 for the same picture.
    EXPECT_EQ(Sub_Offline_Pic_No_Tag_Identify(plain.data(), static_cast<int>(plain.size())),
              OFFLINE_PIC_RAW_DATA_INFO_ERR);
}

// Changes one value in a finished picture and decomposes it again. Success must keep the length
// and the other parts; failure must leave the buffer as it was.
TEST(OfflinePicWrite, DiagnosisResultIsRewrittenInPlace)
{
    auto info = newRecord();
    Bytes jpeg = minimalJpeg();
    Bytes raw(16, 3);
    recorderParts(*info, jpeg, raw);
    info->has_extend_info_flag = 1;
    info->offline_extend_info.has_diagnosis_result_info_flag = 1;
    info->diagnosis_result.diag_result = 3;
    Bytes pic = generate(*info);
    int len = static_cast<int>(pic.size());
    const int value = 11;
    ASSERT_EQ(Offline_Pic_Write_info(pic.data(), &len, OFFLINE_WRITE_DIAG_RESULT, &value), 0);
    EXPECT_EQ(len, static_cast<int>(pic.size()));
    auto out = newRecord();
    ASSERT_EQ(Offline_Pic_Decompose_V2(pic.data(), len, out.get()), 0);
    EXPECT_EQ(readPacked<int32_t>(&out->diagnosis_result.diag_result), 11);
    EXPECT_EQ(out->rawData.raw_data_len, 16);

    // Without a diagnosis block there is no room for the value: a failure,
    // not a success that dropped it.
    info->has_extend_info_flag = 0;
    Bytes small = generate(*info);
    len = static_cast<int>(small.size());
    // Taken before the failing call, to prove that no byte of the picture was touched.
    const Bytes before = small;
    EXPECT_EQ(Offline_Pic_Write_info(small.data(), &len, OFFLINE_WRITE_DIAG_RESULT, &value),
              OFFLINE_PIC_WRITE_GENERATE_ERR);
    EXPECT_EQ(small, before);
    // A plain JPEG cannot be decomposed, which gives a different code from a picture that merely
    // has no room for the value.
    Bytes junk = minimalJpeg();
    len = 10;
    EXPECT_EQ(Offline_Pic_Write_info(junk.data(), &len, 0, &value), OFFLINE_PIC_WRITE_DECOMPOSE_ERR);
    EXPECT_EQ(Offline_Pic_Write_info(nullptr, &len, 0, &value), OFFLINE_PIC_BUF_ERR);
}

// The acoustic picture has its own record, directory and size rule, and shares the raw part and
// the closing identification block with the thermal one.
TEST(OfflineAicPic, GeneratesAndDecomposesTheAcousticVariant)
{
    auto aic = std::make_unique<OFFLINE_AIC_PIC_INFO>();
    std::memset(aic.get(), 0, sizeof(*aic));
    Bytes jpeg = minimalJpeg();
    Bytes raw(12, 9);
    Bytes text = {'h', 'i'};
    aic->has_aic_JPEG_flag = aic->has_rawData_flag = aic->has_acoustic_cfg_param_flag = aic->has_device_info_flag = 1;
    aic->has_text_remark_flag = aic->has_aic_extend_info_flag = 1;
    aic->aic_JPEG = {10, jpeg.data()};
    aic->rawData = {12, raw.data()};
    aic->acoustic_cfg_param.data[0] = 0x42;
    aic->text_remark = {2, text.data()};
    unsigned int size = 0;
    ASSERT_EQ(Offline_Aic_Pic_Get_Size(aic.get(), &size), 0);
    // 2220 bytes. The first three terms are the JPEG, the raw magic with its pack header, and the
    // raw data; the final 44 is the identification block.
    const unsigned int exact = 10 + 44 + 12 + 84 + 1680 + 152 + 46 + 148 + 44;
    // Here the calculated size is 100 bytes more than is written, unlike the thermal variant,
    // where both are equal. The length returned by the generator is the one to use afterwards.
    EXPECT_EQ(size, exact + 100);
    Bytes pic(size);
    int len = static_cast<int>(size);
    ASSERT_EQ(Offline_Aic_Pic_Generate(aic.get(), pic.data(), &len), 0);
    EXPECT_EQ(static_cast<unsigned int>(len), exact);
    auto out = std::make_unique<OFFLINE_AIC_PIC_INFO>();
    std::memset(out.get(), 0, sizeof(*out));
    ASSERT_EQ(Offline_Aic_Pic_Decompose(pic.data(), len, out.get()), 0);
    EXPECT_EQ(out->has_acoustic_cfg_param_flag, 1);
    EXPECT_EQ(out->acoustic_cfg_param.data[0], 0x42);
    EXPECT_EQ(out->text_remark.text_file_length, 2u);
    // The flag was set on the source record, but the decomposer does not report it back.
    EXPECT_EQ(out->has_aic_extend_info_flag, 0);
    EXPECT_EQ(out->has_pic_identify_flag, 1);

    aic->has_acoustic_cfg_param_flag = 0;
    // The first call left 2220 in len, so the capacity has to be set again before the buffer is
    // reused.
    len = static_cast<int>(size);
    ASSERT_EQ(Offline_Aic_Pic_Generate(aic.get(), pic.data(), &len), 0);
    std::memset(out.get(), 0, sizeof(*out));
    // The generator accepts a record without the acoustic block and the decomposer does not, so
    // successful generation does not guarantee a readable picture.
    EXPECT_EQ(Offline_Aic_Pic_Decompose(pic.data(), len, out.get()), OFFLINE_PIC_ACOUSTIC_CFG_MISSING_ERR);
}

TEST(OfflineAicPic, DamagedAcousticBlockIsReportedWithoutAVersion)
{
    // An acoustic block entry that points past the picture: its data head is
    // never read, so no version can be shown for it.
    auto aic = std::make_unique<OFFLINE_AIC_PIC_INFO>();
    std::memset(aic.get(), 0, sizeof(*aic));
    Bytes jpeg = minimalJpeg();
    Bytes raw(4, 1);
    aic->has_aic_JPEG_flag = aic->has_rawData_flag = aic->has_acoustic_cfg_param_flag = aic->has_device_info_flag = 1;
    aic->aic_JPEG = {10, jpeg.data()};
    aic->rawData = {4, raw.data()};
    unsigned int size = 0;
    ASSERT_EQ(Offline_Aic_Pic_Get_Size(aic.get(), &size), 0);
    Bytes pic(size);
    int len = static_cast<int>(size);
    ASSERT_EQ(Offline_Aic_Pic_Generate(aic.get(), pic.data(), &len), 0);
    // Cuts off the reserve that the size calculation adds, so the buffer ends where the picture
    // ends.
    pic.resize(static_cast<size_t>(len));
    // JPEG, raw magic, raw pack header and 4 bytes of raw data come before the information header,
    // which puts it at 58; offsetof then leads to the acoustic entry.
    const size_t entry = 10 + 4 + 40 + 4 + offsetof(AIC_RAW_DATA_INFO_HEADER, st_acoustic_cfg_param_info);
    OFFLINE_DATA_ENTRY e;
    std::memcpy(&e, pic.data() + entry, sizeof(e));
    // Guards the computed position: if the layout shifts, the test stops here instead of damaging
    // some other field.
    ASSERT_EQ(e.off_line_data_type, EN_OFF_LINE_ACOUSTIC_CFG_PARAM);
    e.off_line_data_offset = 0x7FFFFF00u;
    std::memcpy(pic.data() + entry, &e, sizeof(e));

    auto out = std::make_unique<OFFLINE_AIC_PIC_INFO>();
    std::memset(out.get(), 0, sizeof(*out));
    std::string log = captureLog([&] {
        EXPECT_EQ(Offline_Aic_Pic_Decompose(pic.data(), len, out.get()), OFFLINE_PIC_ACOUSTIC_CFG_ERR);
    });
    // The record was zeroed before the call, so -1 must have been written by the decomposer to
    // mark the version as unknown.
    EXPECT_EQ(out->acoustic_cfg_version, -1);
    EXPECT_NE(log.find("acoustic_cfg_param error, block damaged.\n"), std::string::npos) << log;
    // The message that carries a version number must not appear as well.
    EXPECT_EQ(log.find("acoustic_cfg_param error,0x"), std::string::npos) << log;
}
