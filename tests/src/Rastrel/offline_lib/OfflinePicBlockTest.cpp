// Picture blocks: temperature-parameter layouts and versions, derived
// values, resolution codes and the single-block readers.
#include <array>
#include <cmath>
#include <limits>

#include "tests/src/Rastrel/offline_lib/PicFixture.h"

using namespace offline_test;

namespace {

// Runs the two decompose steps by hand. The first finds the JPEG and raw parts and leaves in off
// the position of the info header, from which the second reads the blocks. Returning the second
// step's own code lets tests see which block failed, where Offline_Pic_Decompose_V2 can report a
// general error instead. The first step is checked with EXPECT because ASSERT cannot be used in a
// function that returns a value.
int decomposeStage2(Bytes &pic, OFFLINE_PIC_INFO_V2 *out)
{
    int pos = 0, off = 0;
    EXPECT_EQ(Offline_Pic_Decompose_Thm_Vis_Raw(pic.data(), static_cast<int>(pic.size()), &pos, &off, out), 0);
    return Offline_Pic_Decompose_Raw_Data_Info_Header(pic.data(), reinterpret_cast<RAW_DATA_INFO_HEADER *>(pic.data() + off),
                                                      off, static_cast<int>(pic.size()), out);
}

void putInt(TEMP_CTRL_CFG &cfg, size_t offset, int32_t v)
{
    // Copies the integer's bits unchanged into the field at that byte offset. A plain assignment
    // to a float field would convert the value, and the tests need the unconverted form as input.
    std::memcpy(reinterpret_cast<unsigned char *>(&cfg) + offset, &v, 4);
}

// A fixed-rule temperature block with integer temperatures.
Block fixedTempBlock(uint32_t version, std::vector<OFFLINE_TEMP_RULE> rules, std::array<uint8_t, 4> counts)
{
    TEMP_PARAM_BODY_FIXED t{};
    putInt(t.cfg, 16, 25);   // enviro_temp
    putInt(t.cfg, 20, 60);   // humidity_temp
    putInt(t.cfg, 24, 2);    // correct_temp
    putInt(t.cfg, 56, 150);  // colour high
    putInt(t.cfg, 60, -20);  // colour low
    uint32_t distance = 7;
    std::memcpy(&t.cfg.distance, &distance, 4);
    int32_t agcHigh = 90, agcLow = 10;
    std::memcpy(&t.agc_param.HighTemperature, &agcHigh, 4);
    std::memcpy(&t.agc_param.LowTemperature, &agcLow, 4);
    // The counts are taken as given and not worked out from rules, so a test can make the two
    // disagree.
    std::memcpy(t.small_rules.rule_num, counts.data(), 4);
    // There is no bounds check, so callers must not pass more rules than small_rules.rules can
    // hold.
    for (size_t i = 0; i < rules.size(); ++i) t.small_rules.rules[i] = rules[i];
    // This field lies in the second part of the body, which not all versions read, so 120 in the
    // result shows that the part was used.
    t.cfg_ex.temprange_high_temperature = 120.0f;
    Bytes b;
    append(b, t);
    return {0, EN_OFF_LINE_DATA_TEMP_PARAM, TEMP_PARAM_INFO_MAGIC_HEAD, version, b};
}

}  // namespace

TEST(OfflineTempBlock, VariableRulesAreReadFromTheirOffsets)
{
    // Counts 2, 0, 1, 0 with a gap of junk between the arrays.
    TEMP_PARAM_BODY_V1_2_2 t{};
    t.rule_num[0] = 2;
    t.rule_num[2] = 1;
    // Rule offsets count from the start of the block, so the 28-byte data head is added to the
    // size of the body structure. A rule takes 92 bytes, which puts the point rules at base + 10
    // and the polygon rule at base + 10 + 184 + 5 = base + 199.
    const uint32_t base = 28 + sizeof(t);
    t.rule_offset[0] = base + 10;
    // Kinds with a count of zero point at the junk bytes; nothing may be read from there.
    t.rule_offset[1] = base;
    t.rule_offset[2] = base + 10 + 2 * 92 + 5;
    t.rule_offset[3] = base;
    Bytes body;
    append(body, t);
    // The filler makes a reader fail that expects the arrays to follow each other without gaps
    // instead of using the offsets.
    body.resize(body.size() + 10, 0xCC);
    append(body, makeRule(1, 0, {{1, 2}}, "pA"));
    append(body, makeRule(1, 0, {{3, 4}}, "pB"));
    body.resize(body.size() + 5, 0xCC);
    append(body, makeRule(1, 4, {{5, 6}, {7, 8}, {9, 10}}, "poly"));
    Bytes pic = assemble({{0, EN_OFF_LINE_DATA_TEMP_PARAM, TEMP_PARAM_INFO_MAGIC_HEAD, TEMP_PARAM_VERSION_V1_2_2, body},
                          deviceBlock()});
    auto rec = newRecord();
    ASSERT_EQ(decomposeStage2(pic, rec.get()), 0);
    EXPECT_EQ(rec->point_rule_num, 2u);
    EXPECT_EQ(rec->line_rule_num, 0u);
    EXPECT_EQ(rec->polygon_rule_num, 1u);
    EXPECT_STREQ(rec->point_rule[0].name, "pA");
    EXPECT_STREQ(rec->point_rule[1].name, "pB");
    EXPECT_STREQ(rec->polygon_rule[0].name, "poly");
    // The rule's own point count must survive too, which shows that the read started exactly at
    // the rule and not a few bytes off.
    EXPECT_EQ(rec->polygon_rule[0].point_num, 3u);
}

TEST(OfflineTempBlock, FixedRulesAreSortedByRegionAndCounted)
{
    std::vector<OFFLINE_TEMP_RULE> rules = {
        makeRule(1, 4, {{1, 1}, {2, 2}, {3, 1}}, "poly4"),
        makeRule(0, 0, {{1, 1}}, "disabled"),
        makeRule(1, 0, {{5, 5}}, "point"),
        makeRule(1, 9, {{5, 5}}, "unknown type"),
    };
    // The counts claim one point and two polygons, but of the four rules just one of each is
    // enabled and of a known type. The disabled rule and the one of type 9 are skipped.
    Bytes pic = assemble({fixedTempBlock(0, rules, {1, 0, 2, 0}), deviceBlock()});
    auto rec = newRecord();
    std::string log = captureLog([&] { ASSERT_EQ(decomposeStage2(pic, rec.get()), 0); });
    EXPECT_EQ(rec->point_rule_num, 1u);
    EXPECT_EQ(rec->polygon_rule_num, 1u);
    EXPECT_STREQ(rec->polygon_rule[0].name, "poly4");
    // The mismatch of two claimed polygons against one found is logged, while the call still
    // returns 0 and the record keeps the numbers actually found.
    EXPECT_NE(log.find("small_rules turn to dynamic_rules error!"), std::string::npos);
    // 384V1_0: the integer distance becomes the float distance of every rule.
    EXPECT_FLOAT_EQ(rec->temp_ctrl_cfg.distance, 7.0f);
    EXPECT_FLOAT_EQ(rec->point_rule[0].distance, 7.0f);
}

TEST(OfflineTempBlock, FixedLayoutVersionsConvertTheirIntegers)
{
    // Each row tells which integers of the block become floats for that version. A field that is
    // not converted keeps its integer bits, so its expected value is those same bits seen as a
    // float. The distance is 7.0f for version 0 and the raw bits of 7 in the other rows.
    struct Case {
        uint32_t version;
        int expected;
        float enviro;     // after decompose
        float humidity;
        float agcHigh;
        float distanceBitsAsFloat;  // 0 when converted from the integer 7
        float rangeHigh;
    };
    float rawSeven;
    uint32_t seven = 7;
    std::memcpy(&rawSeven, &seven, 4);
    float intBits25, intBits90;
    int32_t i25 = 25, i90 = 90;
    std::memcpy(&intBits25, &i25, 4);
    std::memcpy(&intBits90, &i90, 4);
    const Case cases[] = {
        {0x10001, 0, intBits25, 60.0f, intBits90, rawSeven, 120.0f},   // V1_1_1: only humidity, second part read
        {0x10003, 0, intBits25, 60.0f, intBits90, rawSeven, 120.0f},   // V1_1_2
        {0x10000, 0, 25.0f, 60.0f, 90.0f, rawSeven, 0.0f},             // 384V1_1: all seven, no distance
        {0, 0, 25.0f, 60.0f, 90.0f, 7.0f, 0.0f},                       // 384V1_0
        {5, OFFLINE_PIC_PARAM_VERSION_ERR, 25.0f, 60.0f, 90.0f, rawSeven, 0.0f},
    };
    for (const Case &c : cases) {
        Bytes pic = assemble({fixedTempBlock(c.version, {}, {0, 0, 0, 0}), deviceBlock()});
        auto rec = newRecord();
        ASSERT_EQ(decomposeStage2(pic, rec.get()), c.expected) << std::hex << c.version;
        // Compared bit by bit, because an unconverted 25 is a tiny denormal float. EXPECT_FLOAT_EQ
        // accepts four units in the last place and would also take neighbouring bit patterns such
        // as 24 or 27.
        EXPECT_EQ(std::memcmp(&rec->temp_ctrl_cfg.enviro_temp, &c.enviro, 4), 0) << std::hex << c.version;
        EXPECT_FLOAT_EQ(rec->temp_ctrl_cfg.humidity_temp, c.humidity) << std::hex << c.version;
        EXPECT_EQ(std::memcmp(&rec->agc_param.HighTemperature, &c.agcHigh, 4), 0) << std::hex << c.version;
        // Version 5 is refused, yet the checks above expect its temperatures to be converted
        // already. Callers must therefore not take an error to mean that the record is unchanged.
        if (c.expected == 0) {
            EXPECT_EQ(std::memcmp(&rec->temp_ctrl_cfg.distance, &c.distanceBitsAsFloat, 4), 0) << c.version;
            EXPECT_FLOAT_EQ(rec->temp_ctrl_cfg_ex.temprange_high_temperature, c.rangeHigh) << c.version;
            EXPECT_EQ(rec->versions.temp_param_version, static_cast<int32_t>(c.version));
        } else {
            // -1 marks a block whose version was not accepted; it cannot be confused with the
            // valid version 0.
            EXPECT_EQ(rec->versions.temp_param_version, -1);
        }
    }
}

// The source leaves the four range temperatures of general_info unset, so decomposing fills them
// from the temperature block's range: 100 and -20 are taken over as maximum and minimum, and give
// 105 and -29 as the outer limits.
TEST(OfflineGeneralInfo, RangeTemperaturesAreDerivedWhenAllZero)
{
    auto info = newRecord();
    Bytes jpeg = minimalJpeg();
    Bytes raw(4, 0);
    recorderParts(*info, jpeg, raw);
    info->has_extend_info_flag = 1;
    info->offline_extend_info.has_general_info_flag = 1;
    info->temp_ctrl_cfg_ex.temprange_high_temperature = 100.0f;
    info->temp_ctrl_cfg_ex.temprange_low_temperature = -20.0f;
    info->temp_ctrl_cfg.humidity_temp = 10.0f;
    info->general_info.humidity_temp = 55.0f;
    // With this flag set, the humidity temperature of general_info replaces the one in the
    // temperature block, so 55 wins over 10.
    info->general_info.b_humidity_temp_flag = 1;
    Bytes pic = generate(*info);
    auto rec = newRecord();
    ASSERT_EQ(Offline_Pic_Decompose_V2(pic.data(), static_cast<int>(pic.size()), rec.get()), 0);
    EXPECT_FLOAT_EQ(rec->general_info.aboveMaxRangeTemp, 105.0f);
    EXPECT_FLOAT_EQ(rec->general_info.underMinRangeTemp, -29.0f);
    EXPECT_FLOAT_EQ(rec->general_info.maxRangeTemp, 100.0f);
    EXPECT_FLOAT_EQ(rec->general_info.minRangeTemp, -20.0f);
    EXPECT_FLOAT_EQ(rec->temp_ctrl_cfg.humidity_temp, 55.0f);

    // With both ends of the range at zero there is nothing to derive from, and the results become
    // -1 instead of 0.
    info->temp_ctrl_cfg_ex.temprange_high_temperature = 0;
    info->temp_ctrl_cfg_ex.temprange_low_temperature = 0;
    pic = generate(*info);
    // Clears the first result, so that values left from it cannot stand in for fields the second
    // call fails to fill.
    std::memset(rec.get(), 0, sizeof(*rec));
    ASSERT_EQ(Offline_Pic_Decompose_V2(pic.data(), static_cast<int>(pic.size()), rec.get()), 0);
    EXPECT_FLOAT_EQ(rec->general_info.aboveMaxRangeTemp, -1.0f);
    EXPECT_FLOAT_EQ(rec->general_info.minRangeTemp, -1.0f);
}

// Deriving the limits needs the range as integers, and converting a float that does not fit into
// int is undefined in C++. 3.0e9 is beyond 2147483647 and -3.0e9 below -2147483648; infinities and
// NaN have no integer value at all. One bad end is enough to refuse the block.
TEST(OfflineGeneralInfo, RangeTemperaturesWithoutAnIntegerPartMakeTheBlockWrong)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char *name;
        float high;
        float low;
    } cases[] = {
        {"high beyond the int range", 3.0e9f, -20.0f},
        {"largest float", std::numeric_limits<float>::max(), 0.0f},
        {"high not a number", std::nanf(""), -20.0f},
        {"high infinite", inf, -20.0f},
        {"low beyond the int range", 100.0f, -3.0e9f},
        {"low infinite", 100.0f, -inf},
    };
    Bytes jpeg = minimalJpeg();
    Bytes raw(4, 0);
    for (const auto &c : cases) {
        auto info = newRecord();
        recorderParts(*info, jpeg, raw);
        info->has_extend_info_flag = 1;
        info->offline_extend_info.has_general_info_flag = 1;
        info->temp_ctrl_cfg_ex.temprange_high_temperature = c.high;
        info->temp_ctrl_cfg_ex.temprange_low_temperature = c.low;
        // generate accepts these values and writes them out, so the refusal has to come from
        // decomposing.
        Bytes pic = generate(*info);
        auto rec = newRecord();
        EXPECT_EQ(decomposeStage2(pic, rec.get()), OFFLINE_PIC_GENERAL_INFO_VERSION_ERR) << c.name;
        EXPECT_EQ(rec->versions.general_info_version, -1) << c.name;
        // The flag was 1 in the source. It is cleared so that a reader of the record does not use
        // a half-filled block.
        EXPECT_EQ(rec->offline_extend_info.has_general_info_flag, 0) << c.name;
        std::memset(rec.get(), 0, sizeof(*rec));
        // The full entry point reports the same failure under the wider raw-data-info code, not
        // under the block's own.
        EXPECT_EQ(Offline_Pic_Decompose_V2(pic.data(), static_cast<int>(pic.size()), rec.get()),
                  OFFLINE_PIC_RAW_DATA_INFO_ERR)
            << c.name;
    }
}

TEST(OfflineCoordinate, FusionResolutionWithoutExtendBlock)
{
    // Builds a coordinate block for slot 2 in which everything but the version and the two
    // resolution codes is zero.
    auto coordinate = [](uint32_t version, int32_t vis, int32_t thm) {
        OFFLINE_COORDINATE_PARAM c{};
        c.vis_resolution = vis;
        c.thm_resolution = thm;
        Bytes b;
        append(b, c);
        return Block{2, EN_OFF_LINE_DATA_COORDINATE, COORDINATE_PARAM_MAGIC_HEAD, version, b};
    };
    struct Case {
        const char *name;
        Block block;
        int expected;
        int vw, vh, tw, th;
    } cases[] = {
        {"version 0 uses codes 27 and 12", coordinate(0, 76, 76), 0, 1920, 1080, 384, 288},
        {"0x10000 with both codes 0 uses 17 and 16", coordinate(0x10000, 0, 0), 0, 1600, 1200, 640, 480},
        {"0x10000 with its own codes", coordinate(0x10000, 19, 76), 0, 1280, 720, 640, 512},
        {"unknown code", coordinate(0x10000, 5, 76), OFFLINE_PIC_RESOLUTION_ERR, 0, 0, 0, 0},
        {"bad version", coordinate(2, 19, 76), OFFLINE_PIC_COORDINATE_VERSION_ERR, 0, 0, 0, 0},
    };
    // Version 0 ignores its own codes: the row holds 76 twice, yet gives the sizes of 27 and 12.
    // Version 0x10000 uses its codes, here 19 and 76 for 1280 x 720 and 640 x 512, and falls back
    // to 17 and 16 when both are 0.
    for (Case &c : cases) {
        Bytes pic = assemble({emptyTempBlock(), deviceBlock(), c.block});
        auto rec = newRecord();
        ASSERT_EQ(decomposeStage2(pic, rec.get()), c.expected) << c.name;
        // After an error the resolution fields have no defined meaning for this test, so they are
        // not looked at.
        if (c.expected != 0) continue;
        // The picture has no extend block, so the flag and the sizes are filled from the
        // coordinate block alone.
        EXPECT_EQ(rec->offline_extend_info.has_resulotion_fuse_flag, 1) << c.name;
        EXPECT_EQ(readPacked<int32_t>(&rec->resolution_info.vis_width), c.vw) << c.name;
        EXPECT_EQ(readPacked<int32_t>(&rec->resolution_info.vis_height), c.vh) << c.name;
        EXPECT_EQ(readPacked<int32_t>(&rec->resolution_info.thm_width), c.tw) << c.name;
        EXPECT_EQ(readPacked<int32_t>(&rec->resolution_info.thm_height), c.th) << c.name;
        // The codes do not stay in the record once the sizes are known: even the row with 19 and
        // 76 ends with zeros.
        EXPECT_EQ(rec->coordinate_param.vis_resolution, 0) << c.name;
        EXPECT_EQ(rec->coordinate_param.thm_resolution, 0) << c.name;
    }
}

// Code 0 is a valid entry, so a missing code is reported as -1 in both directions. The codes have
// gaps: 5 and 106 are unknown although higher codes exist.
TEST(OfflineResolution, TableLookups)
{
    const struct {
        int code, w, h;
    } rows[] = {{0, 528, 320}, {12, 384, 288}, {76, 640, 512}, {105, 300, 450}, {160, 3264, 2448},
                {5, -1, -1},   {-1, -1, -1},   {106, -1, -1}};
    for (const auto &r : rows) {
        EXPECT_EQ(Offline_Pic_Get_Resolution_Width(r.code), r.w) << r.code;
        EXPECT_EQ(Offline_Pic_Get_Resolution_Height(r.code), r.h) << r.code;
    }
}

TEST(OfflineRemarks, BadVersionsDropTheBlockWithoutFailing)
{
    Bytes text = {'a', 'b', 'c'};
    // Sixteen zero bytes stand for the remark's info part, with the text itself behind them.
    Bytes body(16, 0);
    append(body, text);
    Block textV1{4, EN_OFF_LINE_DATA_TEXT_REAMARK, TEXT_RAMARK_INFO_MAGIC_HEAD, 1, body};
    textV1.slot = 4;  // text remark entry
    Block calibrationV1{5, EN_OFF_LINE_DATA_CALIBRATION, CALIBRATION_INFO_MAGIC_HEAD, 1, Bytes(10, 1)};
    Block audioBadMagic{3, EN_OFF_LINE_DATA_AUDIO_RAMARK, 0x12345678, 0, body};
    // Text and calibration carry version 1 and the audio block a wrong magic number. These
    // optional blocks are dropped one by one and the call succeeds, unlike the coordinate block,
    // where a bad version is an error.
    Bytes pic = assemble({emptyTempBlock(), deviceBlock(), textV1, calibrationV1, audioBadMagic});
    auto rec = newRecord();
    ASSERT_EQ(decomposeStage2(pic, rec.get()), 0);
    EXPECT_EQ(rec->text_remark.text_file_length, 0u);
    // Length and pointer are both cleared, so a caller that tests either one sees no remark.
    EXPECT_EQ(rec->text_remark.data, nullptr);
    EXPECT_EQ(rec->versions.text_remark_version, -1);
    EXPECT_EQ(rec->calibration_file_cnt, 0u);
    EXPECT_EQ(rec->versions.calibration_version, -1);
    EXPECT_EQ(rec->has_audio_remark_flag, 0);
}

TEST(OfflineSecondLevel, BadVersionsGiveTheirCodes)
{
    auto info = newRecord();
    Bytes jpeg = minimalJpeg();
    Bytes raw(4, 0);
    recorderParts(*info, jpeg, raw);
    info->has_extend_info_flag = 1;
    info->offline_extend_info.has_geography_flag = 1;
    Bytes pic = generate(*info);
    // Patch the geography block's data-head version.
    const size_t geography = pic.size() - 44 - (28 + sizeof(OFFLINE_GEOGRAPHY_INFO));
    uint32_t magic;
    std::memcpy(&magic, pic.data() + geography, 4);
    // Confirms that the computed position really is the block's start. Otherwise the patch would
    // damage other bytes and the test could fail or pass for the wrong reason.
    ASSERT_EQ(magic, GEOGRAPHY_INFO_MAGIC_HEAD);
    uint32_t one = 1;
    // The version sits 8 bytes into the data head.
    std::memcpy(pic.data() + geography + 8, &one, 4);
    auto rec = newRecord();
    EXPECT_EQ(decomposeStage2(pic, rec.get()), OFFLINE_PIC_GEOGRAPHY_VERSION_ERR);
}

TEST(OfflineBlockReaders, ReadSingleBlocksStraightFromAPicture)
{
    auto info = newRecord();
    Bytes jpeg = minimalJpeg();
    Bytes raw(4, 0);
    Bytes text = {'h', 'e', 'l', 'l', 'o'};
    recorderParts(*info, jpeg, raw);
    std::strcpy(info->device_info.device_name, "cam-7");
    info->temp_ctrl_cfg.emission_ratio = 0.95f;
    info->has_text_remark_flag = 1;
    info->text_remark_info.CharacterSet = 3;
    info->text_remark = {5, text.data()};
    Bytes pic = generate(*info);
    const int len = static_cast<int>(pic.size());

    OFFLINE_TEXT_REMARK_OUT t{};
    ASSERT_EQ(Offline_Pic_Get_Additional_Info(pic.data(), len, OFFLINE_ADD_INFO_TEXT, &t), 0);
    EXPECT_EQ(t.text_remark_info.CharacterSet, 3u);
    ASSERT_EQ(t.text_file_length, 5u);
    EXPECT_EQ(0, std::memcmp(t.data, "hello", 5));
    OFFLINE_AUDIO_REMARK_OUT a{};
    // A value the library would not produce by itself, so it can be seen that the call returns 0
    // without touching the output when the picture has no audio block. Callers have to initialise
    // the structure themselves.
    a.audio_file_length = 77;
    ASSERT_EQ(Offline_Pic_Get_Additional_Info(pic.data(), len, OFFLINE_ADD_INFO_AUDIO, &a), 0);
    EXPECT_EQ(a.audio_file_length, 77u) << "absent block leaves the output untouched";
    OFFLINE_DEVICE_INFO d{};
    ASSERT_EQ(Offline_Pic_Get_Additional_Info(pic.data(), len, OFFLINE_ADD_INFO_DEVICE, &d), 0);
    EXPECT_STREQ(d.device_name, "cam-7");
    TEMP_CTRL_CFG c{};
    ASSERT_EQ(Offline_Pic_Get_Additional_Info(pic.data(), len, OFFLINE_ADD_INFO_TEMP, &c), 0);
    EXPECT_FLOAT_EQ(c.emission_ratio, 0.95f);

    EXPECT_EQ(Offline_Pic_Get_Additional_Info(pic.data(), len, 5, &c), OFFLINE_PIC_DATA_TYPE_ERR);
    EXPECT_EQ(Offline_Pic_Get_Additional_Info(nullptr, len, 1, &c), OFFLINE_PIC_BUF_ERR);
    EXPECT_EQ(Offline_Pic_Get_Additional_Info(pic.data(), 0, 1, &c), OFFLINE_PIC_LENGTH_ERR);
    Bytes plain = minimalJpeg();
    // A bare 10-byte JPEG has none of the additional headers that the readers start from.
    EXPECT_EQ(Offline_Pic_Get_Additional_Info(plain.data(), 10, 1, &c), OFFLINE_PIC_GET_ADDITIONAL_HEADER_ERR);

    // A device entry of the wrong type: the reader's 100 becomes 102.
    Bytes bad = pic;
    // The info header follows the 10-byte JPEG, 44 bytes of raw head and the 4 raw bytes, so it
    // starts at 58.
    const size_t infoPos = 10 + 44 + 4;
    bad[infoPos + 12 + 12] = 99;
    int offset = 0;
    auto *hdr = reinterpret_cast<RAW_DATA_INFO_HEADER *>(
        sub_Offline_Pic_Get_Add_Data_Header(bad.data(), len, OFFLINE_HEADER_RAW_DATA_INFO, &offset));
    ASSERT_NE(hdr, nullptr);
    EXPECT_EQ(offset, static_cast<int>(infoPos));
    // The same damaged picture is read twice: called directly, the device reader gives its own
    // code, while the public function turns this into a different one.
    EXPECT_EQ(sub_Offline_Pic_Get_Device_Info(bad.data(), hdr, offset, len, &d), OFFLINE_PIC_CHECK_DEVICE_INFO_ERR);
    EXPECT_EQ(Offline_Pic_Get_Additional_Info(bad.data(), len, OFFLINE_ADD_INFO_DEVICE, &d),
              OFFLINE_PIC_CHECK_AUDIOREMARK_ERR);
    // The reader is bounded by the length it is given.
    EXPECT_EQ(sub_Offline_Pic_Get_Text_Info(pic.data(), hdr, offset, offset + 100, &t), OFFLINE_PIC_CHECK_TEXTREMARK_ERR);
    // The picture has no header of kind 3, and the search must end with null instead of running
    // past the buffer.
    EXPECT_EQ(sub_Offline_Pic_Get_Add_Data_Header(pic.data(), len, 3, &offset), nullptr);
}

TEST(OfflineRawAdddata, ValuesFromTheAdditionalRows)
{
    // 4×2 image of 16-bit pixels, then the additional data (the environment
    // temperature sits one row plus 16 bytes into it).
    const uint32_t w = 4, h = 2;
    Bytes raw(w * h * 2 + 32, 0);
    // The pixels take 4 x 2 x 2 = 16 bytes, so the additional data starts at byte 16 and the
    // remaining 32 bytes belong to it.
    const size_t add = w * h * 2;
    const uint16_t fpa = 0x2064, cav = 0x0032;
    std::memcpy(raw.data() + add, &fpa, 2);
    std::memcpy(raw.data() + add + 2, &cav, 2);
    const uint32_t env = 23500;
    // One row is 8 bytes, so the value lands at 16 + 8 + 16 = 40. It is stored in thousandths:
    // 23500 reads back as 23.5.
    std::memcpy(raw.data() + add + w * 2 + 16, &env, 4);
    IFR_RAW_PACK_HEADER rh{};
    rh.occupyBits = 16;
    rh.w = w;
    rh.h = h;
    Bytes pic = assemble({emptyTempBlock(), deviceBlock()}, raw, rh);
    const int len = static_cast<int>(pic.size());
    const struct {
        int kind;
        float value;
    } rows[] = {{RAW_ADDDATA_ENVIRTEMP, 23.5f}, {RAW_ADDDATA_CAV, 1.0f}, {RAW_ADDDATA_FPA, -2.0f}, {RAW_ADDDATA_LENTEMP, 0.0f}};
    for (const auto &r : rows) {
        // Starts at 99 so that an output left unwritten fails, above all in the row that expects
        // 0.
        float v = 99;
        ASSERT_EQ(Offline_Pic_Get_Raw_Adddata(pic.data(), len, r.kind, &v), 0) << r.kind;
        EXPECT_FLOAT_EQ(v, r.value) << r.kind;
    }
    float v;
    EXPECT_EQ(Offline_Pic_Get_Raw_Adddata(pic.data(), len, 5, &v), OFFLINE_PIC_DATA_TYPE_ERR);
    EXPECT_EQ(Offline_Pic_Get_Raw_Adddata(pic.data(), 0, 1, &v), OFFLINE_PIC_LENGTH_ERR);
    // A header claiming a larger image than the raw data holds.
    rh.h = 1000;
    Bytes lying = assemble({emptyTempBlock(), deviceBlock()}, raw, rh);
    // 4 x 1000 pixels of two bytes would put the additional data at byte 8000, far past the 48
    // bytes present. The claimed size must be checked against the real length before anything is
    // read.
    EXPECT_EQ(Offline_Pic_Get_Raw_Adddata(lying.data(), static_cast<int>(lying.size()), RAW_ADDDATA_FPA, &v),
              OFFLINE_PIC_GET_ADDITIONAL_HEADER_ERR);
}

TEST(OfflineTempPrint, NullRecord)
{
    EXPECT_EQ(Offline_Pic_Temp_Ctrl_cfg_Print(nullptr), OFFLINE_PIC_BUF_ERR);
    auto rec = newRecord();
    // With a record to print the call returns 0, and a unit that was not set shows as 0 in the
    // log.
    std::string log = captureLog([&] { EXPECT_EQ(Offline_Pic_Temp_Ctrl_cfg_Print(rec.get()), 0); });
    EXPECT_NE(log.find("int distance_unit = 0"), std::string::npos);
}
