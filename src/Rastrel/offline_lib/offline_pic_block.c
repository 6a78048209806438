/* Picture blocks: temperature parameters, derived values, resolution codes
 * and the readers that pick single blocks out of a picture. */
#include "src/Rastrel/offline_lib/offline_pic_block.h"

#include <stddef.h>

#include "src/Rastrel/offline_lib/offline_internal.h"
#include "src/Rastrel/offline_lib/offline_scan.h"

/* ------------------------------------------------------------------------ */
/* Resolution codes                                                         */
/* ------------------------------------------------------------------------ */

typedef struct {
    /* The lookup key, not an index: the codes have gaps (7 is followed by 12, 105 by 160), so a
       row is found by comparing this field. */
    int code;
    /* Width and height must both be nonzero in a row, because the getters treat a zero size as an
       unknown code and return -1. */
    int width;
    int height;
} resolution_row;

/* Codes must stay unique, since the first match wins and a later duplicate would be unreachable.
   Sizes may repeat: 27 and 37 both stand for 1920x1080, so a size cannot be turned back into one
   code. */
static const resolution_row k_resolutions[] = {
    {0, 528, 320},     {1, 352, 288},     {2, 176, 120},     {3, 704, 480},     {4, 704, 240},
    {6, 320, 240},     {7, 160, 120},     {12, 384, 288},    {15, 400, 300},    {16, 640, 480},
    {17, 1600, 1200},  {18, 800, 600},    {19, 1280, 720},   {20, 1280, 960},   {21, 1600, 912},
    {27, 1920, 1080},  {28, 2560, 1920},  {30, 2048, 1536},  {35, 1280, 1024},  {36, 960, 480},
    {37, 1920, 1080},  {44, 2592, 2048},  {45, 3296, 2472},  {46, 1376, 768},   {47, 1366, 768},
    {48, 1360, 768},   {49, 1680, 1050},  {50, 720, 720},    {51, 1280, 1280},  {52, 2048, 768},
    {53, 2048, 2048},  {54, 2560, 2048},  {55, 3072, 2048},  {62, 4000, 3000},  {63, 4096, 2160},
    {64, 3840, 2160},  {65, 4000, 2250},  {66, 3072, 1728},  {67, 2592, 1944},  {68, 2464, 1520},
    {69, 1280, 1920},  {70, 2560, 1440},  {71, 1024, 1024},  {72, 160, 128},    {73, 324, 240},
    {74, 324, 256},    {75, 336, 256},    {76, 640, 512},    {77, 2720, 2048},  {78, 384, 256},
    {79, 384, 216},    {80, 320, 256},    {81, 320, 180},    {82, 320, 192},    {83, 512, 384},
    {84, 352, 256},    {85, 256, 192},    {86, 640, 360},    {87, 1920, 1440},  {88, 2090, 1175},
    {89, 2245, 845},   {90, 2310, 650},   {91, 1920, 1200},  {92, 4064, 3040},  {93, 3040, 3040},
    {94, 3072, 3040},  {95, 3072, 1152},  {96, 2560, 2560},  {97, 2688, 1536},  {98, 2688, 1520},
    {99, 1024, 1536},  {100, 704, 1056},  {101, 352, 528},   {102, 1080, 1620}, {103, 720, 1080},
    {104, 600, 900},   {105, 300, 450},   {160, 3264, 2448},
};
/* Stops the build when a row is added or lost without this number being changed too. */
OFFLINE_STATIC_ASSERT(sizeof(k_resolutions) / sizeof(k_resolutions[0]) == 78, "78 resolution codes");

/* Linear scan in table order. The returned pointer refers to the static table, so it stays valid
   and nothing has to be freed; NULL means the code has no row. */
static const resolution_row *find_resolution(int code)
{
    for (size_t i = 0; i < sizeof(k_resolutions) / sizeof(k_resolutions[0]); ++i) {
        if (k_resolutions[i].code == code) {
            return &k_resolutions[i];
        }
    }
    return NULL;
}

/* Returns -1 for a code without a usable width, so callers test for a negative result. Code 0 is a
   real entry (528x320) and is not treated as "not set" here. */
int Offline_Pic_Get_Resolution_Width(int code)
{
    const resolution_row *r = find_resolution(code);
    if (r == NULL || r->width == 0) {
        OFFLINE_LOG_ERR("index = %d\n", code);
        return -1;
    }
    return r->width;
}

/* Counterpart of the width getter with the same -1 convention. It repeats the search, so the two
   can be called independently and in either order. */
int Offline_Pic_Get_Resolution_Height(int code)
{
    const resolution_row *r = find_resolution(code);
    if (r == NULL || r->height == 0) {
        OFFLINE_LOG_ERR("index = %d\n", code);
        return -1;
    }
    return r->height;
}

/* Turns the two resolution codes of the coordinate parameters into pixel sizes in resolution_info.
   It reads coordinate_param and versions.coordinate_version, so both must be filled in before the
   call. */
int offline_derive_fusion_resolution(OFFLINE_PIC_INFO_V2 *info)
{
    int vis = info->coordinate_param.vis_resolution;
    int thm = info->coordinate_param.thm_resolution;
    /* Coordinate version 0 ignores the stored codes and takes 27 and 12, which gives 1920x1080
       visible and 384x288 thermal. For other versions the defaults 17 and 16 (1600x1200 and
       640x480) apply when both codes are zero. If just one is zero it is looked up as it stands,
       as code 0, 528x320. */
    if (info->versions.coordinate_version == 0) {
        vis = 27;
        thm = 12;
    } else if (vis == 0 && thm == 0) {
        vis = 17;
        thm = 16;
    }
    int vw = Offline_Pic_Get_Resolution_Width(vis);
    int vh = Offline_Pic_Get_Resolution_Height(vis);
    int tw = Offline_Pic_Get_Resolution_Width(thm);
    int th = Offline_Pic_Get_Resolution_Height(thm);
    /* All four sizes are fetched before one is stored, so an unknown code leaves resolution_info
       and the flag below as they were. */
    if (vw < 0 || vh < 0 || tw < 0 || th < 0) {
        OFFLINE_LOG_ERR("Offline_Pic_Get_Resolution_Width error! index is error\n");
        return OFFLINE_PIC_RESOLUTION_ERR;
    }
    info->resolution_info.vis_width = vw;
    info->resolution_info.vis_height = vh;
    info->resolution_info.thm_width = tw;
    info->resolution_info.thm_height = th;
    info->offline_extend_info.has_resulotion_fuse_flag = 1;
    return 0;
}

/* ------------------------------------------------------------------------ */
/* Temperature parameters                                                   */
/* ------------------------------------------------------------------------ */

static float int_bits_to_float(const void *p)
{
    /* Takes the four bytes as a signed integer and converts its value, not its bit pattern: a
       stored integer 25 becomes 25.0f. The memcpy lets p point at a float field without breaking
       the aliasing rules. */
    int32_t v;
    memcpy(&v, p, sizeof(v));
    return (float)v;
}

/* Rewrites a four-byte field in place from integer to float. It must run just once per field: a
   second pass would read the bits of 25.0f as the integer 1103626240. */
static void convert_int_field(void *p)
{
    float f = int_bits_to_float(p);
    memcpy(p, &f, sizeof(f));
}

/* Maps a kind number to its rule array inside info: 0 point, 1 line, 2 polygon, anything else
   ellipse. This numbering has to match rule_count and the order of the rule_num and rule_offset
   arrays in the dynamic body, which are indexed with the same number. */
static OFFLINE_TEMP_RULE *rule_list(OFFLINE_PIC_INFO_V2 *info, int kind)
{
    switch (kind) {
    case 0: return info->point_rule;
    case 1: return info->line_rule;
    case 2: return info->polygon_rule;
    default: return info->ellipse_rule;
    }
}

/* Returns a pointer so that callers can both set and increment the count. It must keep the same
   kind order as rule_list, or a count would end up beside the wrong array. */
static uint32_t *rule_count(OFFLINE_PIC_INFO_V2 *info, int kind)
{
    switch (kind) {
    case 0: return &info->point_rule_num;
    case 1: return &info->line_rule_num;
    case 2: return &info->polygon_rule_num;
    default: return &info->ellipse_rule_num;
    }
}

/* Variable-rule layouts: counts and offsets from the body, each array
 * checked against the record's capacity and the block. */
static int decode_dynamic(const unsigned char *block, uint32_t dir_len, uint32_t version, OFFLINE_PIC_INFO_V2 *info)
{
    const int with_second = (version & TEMP_PARAM_VERSION_SECOND_PART_BIT) != 0;
    /* The shorter body is a leading part of the longer structure, so one local variable serves
       both layouts and just the number of bytes copied differs. */
    const uint32_t head_body = with_second ? sizeof(TEMP_PARAM_BODY_V1_2_2) : TEMP_PARAM_BODY_V1_2_SIZE;
    if (dir_len < sizeof(OFFLINE_DATA_HEAD) + head_body) {
        OFFLINE_LOG_ERR("Not satisfied temp_param_info! length=%u\n", dir_len);
        return OFFLINE_PIC_TEMP_PARAM_ERR;
    }
    TEMP_PARAM_BODY_V1_2_2 t;
    /* Clears the part that a shorter body does not fill. cfg_ex is then passed on to info only
       when the second part is present. */
    memset(&t, 0, sizeof(t));
    memcpy(&t, block + sizeof(OFFLINE_DATA_HEAD), head_body);
    info->temp_ctrl_cfg = t.cfg;
    info->agc_param = t.agc_param;
    memcpy(info->temp_cfg_word, t.temp_cfg_word, sizeof(info->temp_cfg_word));
    if (with_second) {
        info->temp_ctrl_cfg_ex = t.cfg_ex;
        /* Printing is diagnostic: a failure is logged and decoding carries on. */
        if (Offline_Pic_Temp_Ctrl_cfg_Print(info) != 0) {
            OFFLINE_LOG_ERR("Offline_Pic_Temp_Ctrl_cfg_Print err!\n");
        }
    }
    /* Checks all four kinds before the copy loop starts, so a bad third kind cannot leave the
       first two already copied. Offsets count from the start of the block, head included, which is
       why they are compared with dir_len. The size is computed in 64 bits so that a large count
       cannot wrap. The configuration fields copied above stay in info even when this check fails. */
    for (int k = 0; k < 4; ++k) {
        if (t.rule_num[k] > OFFLINE_MAX_RULES_PER_KIND ||
            !off_fits(t.rule_offset[k], (int64_t)sizeof(OFFLINE_TEMP_RULE) * t.rule_num[k], dir_len)) {
            OFFLINE_LOG_ERR("Not satisfied temp_param_info! rules kind %d count=%u offset=%u\n", k, t.rule_num[k],
                            t.rule_offset[k]);
            return OFFLINE_PIC_TEMP_PARAM_ERR;
        }
    }
    for (int k = 0; k < 4; ++k) {
        *rule_count(info, k) = t.rule_num[k];
        /* rule_num was bounded by OFFLINE_MAX_RULES_PER_KIND above, which is what keeps this copy
           inside the list. A count of zero copies nothing. */
        memcpy(rule_list(info, k), block + t.rule_offset[k], sizeof(OFFLINE_TEMP_RULE) * t.rule_num[k]);
    }
    return 0;
}

/* Fixed-rule layouts: 21 small rules, some temperatures stored as integers. */
static int decode_fixed(const unsigned char *block, uint32_t dir_len, uint32_t version, OFFLINE_PIC_INFO_V2 *info)
{
    /* Both the 384V1_1 bit and bit 0 have to be set. This one decision selects the body length,
       whether cfg_ex is read and which temperatures are integers. */
    const int v1_1_x = (version & TEMP_PARAM_VERSION_384V1_1_BIT) && (version & 1u);
    /* Without that variant the body ends where cfg_ex would begin, so a shorter block is accepted
       and cfg_ex is left out of the copy. */
    const uint32_t need = v1_1_x ? sizeof(TEMP_PARAM_BODY_FIXED) : offsetof(TEMP_PARAM_BODY_FIXED, cfg_ex);
    if (dir_len < sizeof(OFFLINE_DATA_HEAD) + need) {
        OFFLINE_LOG_ERR("Not satisfied temp_param_info! length=%u\n", dir_len);
        return OFFLINE_PIC_TEMP_PARAM_ERR;
    }
    TEMP_PARAM_BODY_FIXED t;
    memset(&t, 0, sizeof(t));
    memcpy(&t, block + sizeof(OFFLINE_DATA_HEAD), need);
    if (v1_1_x) {
        /* In this variant the humidity temperature is the one field here still stored as an
           integer; converting the others as well would destroy valid floats. */
        convert_int_field(&t.cfg.humidity_temp);
        info->temp_ctrl_cfg_ex = t.cfg_ex;
    } else {
        /* The remaining fixed layouts store these seven temperatures as integers. The conversion
           works on the local copy and has to come before the assignments to info below. */
        convert_int_field(&t.cfg.enviro_temp);
        convert_int_field(&t.cfg.humidity_temp);
        convert_int_field(&t.cfg.correct_temp);
        convert_int_field(&t.cfg.color_info.high_temperature);
        convert_int_field(&t.cfg.color_info.low_temperature);
        convert_int_field(&t.agc_param.HighTemperature);
        convert_int_field(&t.agc_param.LowTemperature);
    }
    info->temp_ctrl_cfg = t.cfg;
    info->agc_param = t.agc_param;
    memcpy(info->temp_cfg_word, t.temp_cfg_word, sizeof(info->temp_cfg_word));
    if (Offline_Pic_Temp_Ctrl_cfg_Print(info) != 0) {
        OFFLINE_LOG_ERR("Offline_Pic_Temp_Ctrl_cfg_Print err!\n");
    }
    if (version & TEMP_PARAM_VERSION_384V1_1_BIT) {
        /* 384V1_1: nothing more to convert. */
    } else if (version == 0) {
        /* 384V1_0: the distance is an unsigned integer and also the rules' distance. */
        uint32_t d;
        /* The field still holds the raw integer bits at this point, since the conversions above
           leave distance alone. Read as unsigned, a stored 5 becomes 5.0f, and the loop writes
           that into every small rule before the rules are sorted into the lists. */
        memcpy(&d, &info->temp_ctrl_cfg.distance, sizeof(d));
        info->temp_ctrl_cfg.distance = (float)d;
        for (int i = 0; i < OFFLINE_SMALL_RULE_NUM; ++i) {
            t.small_rules.rules[i].distance = info->temp_ctrl_cfg.distance;
        }
    } else {
        /* A version that fits neither case is marked with -1 in info, and the function returns
           before the rule lists and their counts are touched. The configuration copied above
           remains in info. */
        info->versions.temp_param_version = -1;
        OFFLINE_LOG_ERR("int temp_cfg_version error,0x%x\n", version);
        return OFFLINE_PIC_PARAM_VERSION_ERR;
    }

    /* Sum of the counts the block declares. It serves just for the comparison at the end; the
       lists themselves are built from the enabled rules. */
    const unsigned total = (unsigned)t.small_rules.rule_num[0] + t.small_rules.rule_num[1] +
                           t.small_rules.rule_num[2] + t.small_rules.rule_num[3];
    /* The counts double as the append positions below, so they must start at zero or old entries
       in info would be kept and the writes would start too far in. */
    for (int k = 0; k < 4; ++k) {
        *rule_count(info, k) = 0;
    }
    unsigned appended = 0;
    /* Sorts the single array of small rules into the four lists, keeping file order within each
       kind. All of them may belong to one kind, so each list needs room for OFFLINE_SMALL_RULE_NUM
       entries. */
    for (int i = 0; i < OFFLINE_SMALL_RULE_NUM; ++i) {
        const OFFLINE_TEMP_RULE *r = &t.small_rules.rules[i];
        if (r->enable != 1) {
            continue;
        }
        int kind;
        /* The two _EX region types share the list of their plain counterpart. An unknown type is
           skipped without an error, but being left out of appended it can show up in the
           comparison after the loop. */
        switch (r->region_type) {
        case OFFLINE_RULE_REGION_POINT: kind = 0; break;
        case OFFLINE_RULE_REGION_LINE: kind = 1; break;
        case OFFLINE_RULE_REGION_POLYGON:
        case OFFLINE_RULE_REGION_POLYGON_EX: kind = 2; break;
        case OFFLINE_RULE_REGION_ELLIPSE:
        case OFFLINE_RULE_REGION_ELLIPSE_EX: kind = 3; break;
        default: continue;
        }
        uint32_t *n = rule_count(info, kind);
        rule_list(info, kind)[*n] = *r;
        ++*n;
        ++appended;
    }
    /* A mismatch is logged and still counts as success. For example, a declared total of 3 with
       one of those rules not enabled gives two appended rules, and the caller gets those two. */
    if (appended != total) {
        OFFLINE_LOG_INFO("<<< small_rules turn to dynamic_rules error! (point+polygon+line+ellipse) != total_rules>>>\n");
    }
    return 0;
}

/* Entry point for a temperature block; dir_len is the length of the block including its head. The
   version and the flag are stored before decoding, so they are set even when a decoder then fails,
   and callers must go by the return value. The dynamic bit is tested first and wins over the other
   version bits. */
int offline_decode_temp_block(const unsigned char *block, uint32_t dir_len, const OFFLINE_DATA_HEAD *head,
                              OFFLINE_PIC_INFO_V2 *info)
{
    const uint32_t version = head->version;
    info->versions.temp_param_version = (int32_t)version;
    info->has_temp_info_flag = 1;
    if (version & TEMP_PARAM_VERSION_DYNAMIC_BIT) {
        return decode_dynamic(block, dir_len, version, info);
    }
    return decode_fixed(block, dir_len, version, info);
}

/* Integer part (toward zero) of a range temperature derived from the file.
 * A value that is not finite or lies outside the int range has no integer
 * part to take: the block is wrong. */
static int range_integer_part(double v, float *out)
{
    /* Written as a negated range test so that NaN, for which both comparisons are false, is
       rejected too. The limits are one beyond the int range because truncation brings values such
       as 2147483647.5 back inside it. Without the test the cast would be undefined for larger
       values. */
    if (!(v > (double)INT32_MIN - 1.0 && v < (double)INT32_MAX + 1.0)) {
        return 0;
    }
    *out = (float)(int32_t)v;
    return 1;
}

/* Reconciles general_info with the temperature parameters in both directions: humidity goes from
   general_info to temp_ctrl_cfg, the range limits come from temp_ctrl_cfg_ex. Both sources must
   therefore be in info before the call. */
int offline_fix_general_info(OFFLINE_PIC_INFO_V2 *info)
{
    OFFLINE_GENERAL_INFO *g = &info->general_info;
    if (g->b_humidity_temp_flag == 1) {
        info->temp_ctrl_cfg.humidity_temp = g->humidity_temp;
    }
    /* Four zeros are taken as "no range given". If even one limit is nonzero, all four are kept
       unchanged. */
    if (g->aboveMaxRangeTemp == 0 && g->underMinRangeTemp == 0 && g->maxRangeTemp == 0 && g->minRangeTemp == 0) {
        const float high = info->temp_ctrl_cfg_ex.temprange_high_temperature;
        const float low = info->temp_ctrl_cfg_ex.temprange_low_temperature;
        if (high == 0 && low == 0) {
            /* With no range in either place the limits become -1, which marks them as unknown and
               also keeps a second call from entering this branch. */
            g->aboveMaxRangeTemp = g->underMinRangeTemp = g->maxRangeTemp = g->minRangeTemp = -1.0f;
        } else {
            float above;
            float under;
            /* The outer limits lie 5 percent above high and 10 below low. With high 100 and low
               -20, 105.5 gives 105 and -29.5 gives -29, since the cut is toward zero. Both are
               computed before the first store, so a failure leaves the four limits at zero. */
            if (!range_integer_part(high * 1.05 + 0.5, &above) || !range_integer_part(low - 10 + 0.5, &under)) {
                OFFLINE_LOG_ERR("general_info range temperature error, high=%f low=%f\n", high, low);
                return OFFLINE_PIC_GENERAL_INFO_VERSION_ERR;
            }
            g->aboveMaxRangeTemp = above;
            g->maxRangeTemp = high;
            g->minRangeTemp = low;
            g->underMinRangeTemp = under;
        }
    }
    return 0;
}

/* ------------------------------------------------------------------------ */
/* Single-block readers                                                     */
/* ------------------------------------------------------------------------ */

/* One block of a single-block reader: where its entry stands in
 * RAW_DATA_INFO_HEADER, what it must be, and the reader's code for a block
 * that is damaged or a header that is not usable. */
typedef struct {
    /* Byte offset taken with offsetof, so one routine can pick any of the entries without a switch
       over the block types. */
    size_t entry_at;
    uint8_t type;
    uint32_t magic;
    /* Smallest body the block check has to demand; it must cover what the reader copies after the
       head. */
    uint32_t min_body;
    int bad_code;
} reader_block;

/* The common part of the single-block readers: the null checks (32), the
 * handed header copied where it is said to be, the block checked. Returns
 * 0 with *state set, or a code. */
static int find_reader_block(const unsigned char *base, const RAW_DATA_INFO_HEADER *header, int header_offset,
                             int total_len, const void *output, const reader_block *kind, OFFLINE_DATA_ENTRY *entry,
                             const unsigned char **block, OFFLINE_DATA_HEAD *head, block_state *state)
{
    /* For the remark readers output is the address of the description, which is NULL when the
       caller passed no structure. */
    if (base == NULL || header == NULL || output == NULL) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_BUF_ERR>.\n");
        return OFFLINE_PIC_BUF_ERR;
    }
    RAW_DATA_INFO_HEADER hdr;
    if (!offline_copy_info_header(base, header, header_offset, total_len, &hdr, sizeof(hdr))) {
        return kind->bad_code;
    }
    /* The entry is taken from the local header copy at the offset given by kind. A return of 0
       just says that the check was carried out: callers must look at state before they use block
       or head. */
    memcpy(entry, (const unsigned char *)&hdr + kind->entry_at, sizeof(*entry));
    *state = offline_check_block(base, header_offset, total_len, entry, kind->type, kind->magic, kind->min_body,
                                 block, head);
    return 0;
}

/* The remark readers: an absent block 0 with the output untouched, a bad
 * block its code, another version 0 with length and pointer cleared. */
static int read_remark_out(unsigned char *base, const RAW_DATA_INFO_HEADER *header, int header_offset, int total_len,
                           const reader_block *kind, void *desc, uint32_t *len, unsigned char **data)
{
    OFFLINE_DATA_ENTRY entry;
    const unsigned char *b = NULL;
    OFFLINE_DATA_HEAD h;
    block_state st = BLOCK_ABSENT;
    int ret = find_reader_block(base, header, header_offset, total_len, desc, kind, &entry, &b, &h, &st);
    /* ret is 0 when the block is absent, so this one line passes on both a failure and the
       successful "nothing there" case. b and h may be used only after this test and the next. */
    if (ret != 0 || st == BLOCK_ABSENT) return ret;
    if (st == BLOCK_BAD) return kind->bad_code;
    /* The description is left untouched in this case; callers recognise it by the zero length and
       NULL pointer. */
    if (h.version != 0) {
        *len = 0;
        *data = NULL;
        return 0;
    }
    /* The description is copied, but data points into the picture buffer itself. It must not be
       freed separately and is valid only as long as that buffer. The length is what remains of the
       entry after OFFLINE_REMARK_DATA_OFFSET. */
    memcpy(desc, b + sizeof(OFFLINE_DATA_HEAD), OFFLINE_REMARK_DESC_SIZE);
    *len = entry.off_line_data_len - (uint32_t)OFFLINE_REMARK_DATA_OFFSET;
    *data = (unsigned char *)b + OFFLINE_REMARK_DATA_OFFSET;
    return 0;
}

/* Audio and text remarks share read_remark_out; these two constants hold everything that differs
   between them in the block lookup. */
static const reader_block k_audio_block = {offsetof(RAW_DATA_INFO_HEADER, st_audio_remark_info),
                                           EN_OFF_LINE_DATA_AUDIO_RAMARK, AUDIO_RAMARK_INFO_MAGIC_HEAD,
                                           OFFLINE_REMARK_DESC_SIZE, OFFLINE_PIC_CHECK_AUDIOREMARK_ERR};
static const reader_block k_text_block = {offsetof(RAW_DATA_INFO_HEADER, st_text_remark_info),
                                          EN_OFF_LINE_DATA_TEXT_REAMARK, TEXT_RAMARK_INFO_MAGIC_HEAD,
                                          OFFLINE_REMARK_DESC_SIZE, OFFLINE_PIC_CHECK_TEXTREMARK_ERR};

/* A NULL o is handled apart so that no member address is formed from it. The NULL description
   makes find_reader_block return OFFLINE_PIC_BUF_ERR before the length and data pointers, also
   NULL then, could be written. */
int sub_Offline_Pic_Get_Audio_Info(unsigned char *base, const RAW_DATA_INFO_HEADER *header, int header_offset,
                                   int total_len, OFFLINE_AUDIO_REMARK_OUT *o)
{
    return o == NULL ? read_remark_out(base, header, header_offset, total_len, &k_audio_block, NULL, NULL, NULL)
                     : read_remark_out(base, header, header_offset, total_len, &k_audio_block, &o->audio_remark_info,
                                       &o->audio_file_length, &o->data);
}

/* Handles a NULL o in the same way as the audio reader; the absent, damaged and other-version
   cases are decided in read_remark_out. */
int sub_Offline_Pic_Get_Text_Info(unsigned char *base, const RAW_DATA_INFO_HEADER *header, int header_offset,
                                  int total_len, OFFLINE_TEXT_REMARK_OUT *o)
{
    return o == NULL ? read_remark_out(base, header, header_offset, total_len, &k_text_block, NULL, NULL, NULL)
                     : read_remark_out(base, header, header_offset, total_len, &k_text_block, &o->text_remark_info,
                                       &o->text_file_length, &o->data);
}

/* Returns 0 with output untouched both for an absent block and for a version other than 0. A
   caller who needs to tell these from a successful read should preset output. */
int sub_Offline_Pic_Get_Device_Info(unsigned char *base, const RAW_DATA_INFO_HEADER *header, int header_offset,
                                    int total_len, OFFLINE_DEVICE_INFO *output)
{
    static const reader_block device = {offsetof(RAW_DATA_INFO_HEADER, st_device_info), EN_OFF_LINE_DATA_DEVICE_INFO,
                                        DEVICE_INFO_MAGIC_HEAD, sizeof(OFFLINE_DEVICE_INFO),
                                        OFFLINE_PIC_CHECK_DEVICE_INFO_ERR};
    OFFLINE_DATA_ENTRY entry;
    const unsigned char *b = NULL;
    OFFLINE_DATA_HEAD h;
    block_state st = BLOCK_ABSENT;
    int ret = find_reader_block(base, header, header_offset, total_len, output, &device, &entry, &b, &h, &st);
    if (ret != 0 || st == BLOCK_ABSENT) return ret;
    if (st == BLOCK_BAD) {
        OFFLINE_LOG_ERR("device_info block damaged.\n");
        return OFFLINE_PIC_CHECK_DEVICE_INFO_ERR;
    }
    if (h.version != 0) {
        OFFLINE_LOG_INFO("device_info version error,0x%x\n", h.version);
        return 0;
    }
    memcpy(output, b + sizeof(OFFLINE_DATA_HEAD), sizeof(*output));
    return 0;
}

/* Copies just the leading TEMP_CTRL_CFG of the body, byte for byte as stored, without looking at
   the version. The integer conversions of decode_fixed are not applied here. */
int sub_Offline_Pic_Get_Temp_Info(unsigned char *base, const RAW_DATA_INFO_HEADER *header, int header_offset,
                                  int total_len, TEMP_CTRL_CFG *output)
{
    static const reader_block temp = {offsetof(RAW_DATA_INFO_HEADER, st_temp_param_info), EN_OFF_LINE_DATA_TEMP_PARAM,
                                      TEMP_PARAM_INFO_MAGIC_HEAD, sizeof(TEMP_CTRL_CFG), OFFLINE_PIC_TEMP_PARAM_ERR};
    OFFLINE_DATA_ENTRY entry;
    const unsigned char *b = NULL;
    OFFLINE_DATA_HEAD h;
    block_state st = BLOCK_ABSENT;
    int ret = find_reader_block(base, header, header_offset, total_len, output, &temp, &entry, &b, &h, &st);
    if (ret != 0 || st == BLOCK_ABSENT) return ret;
    if (st == BLOCK_BAD) return OFFLINE_PIC_TEMP_PARAM_ERR;
    memcpy(output, b + sizeof(OFFLINE_DATA_HEAD), sizeof(*output));
    return 0;
}

int Offline_Pic_Get_Additional_Info(unsigned char *pic, int length, int kind, void *output)
{
    /* Passing NULL for the picture when output is NULL lets the one argument check cover both
       pointers. */
    const int args = offline_check_buf_args(output == NULL ? NULL : pic, length);
    if (args != 0) {
        return args;
    }
    /* Receives the position of the info header in the picture, which the readers need alongside
       the pointer to locate and check the blocks. */
    int offset = 0;
    const RAW_DATA_INFO_HEADER *hdr =
        (const RAW_DATA_INFO_HEADER *)sub_Offline_Pic_Get_Add_Data_Header(pic, length, OFFLINE_HEADER_RAW_DATA_INFO, &offset);
    if (hdr == NULL) {
        OFFLINE_LOG_ERR("sub_Offline_Pic_Get_Add_Data_Header error = <OFFLINE_PIC_GET_ADDITIONAL_HEADER_ERR>.\n");
        return OFFLINE_PIC_GET_ADDITIONAL_HEADER_ERR;
    }
    int ret;
    /* kind also determines the type behind output: the caller must pass the structure that matches
       it, since the casts cannot verify this. */
    switch (kind) {
    case OFFLINE_ADD_INFO_AUDIO:
        ret = sub_Offline_Pic_Get_Audio_Info(pic, hdr, offset, length, (OFFLINE_AUDIO_REMARK_OUT *)output);
        break;
    case OFFLINE_ADD_INFO_TEXT:
        ret = sub_Offline_Pic_Get_Text_Info(pic, hdr, offset, length, (OFFLINE_TEXT_REMARK_OUT *)output);
        break;
    case OFFLINE_ADD_INFO_DEVICE:
        ret = sub_Offline_Pic_Get_Device_Info(pic, hdr, offset, length, (OFFLINE_DEVICE_INFO *)output);
        break;
    case OFFLINE_ADD_INFO_TEMP:
        ret = sub_Offline_Pic_Get_Temp_Info(pic, hdr, offset, length, (TEMP_CTRL_CFG *)output);
        break;
    default:
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_DATA_TYPE_ERR>.\n");
        return OFFLINE_PIC_DATA_TYPE_ERR;
    }
    if (ret != 0) {
        if (kind == OFFLINE_ADD_INFO_AUDIO) {
            OFFLINE_LOG_ERR("sub_Offline_Pic_Get_Audio_Info error = <OFFLINE_PIC_CHECK_AUDIOREMARK_ERR>.\n");
        } else {
            OFFLINE_LOG_ERR("sub_Offline_Pic_Get_Text_Info error = <OFFLINE_PIC_CHECK_TEXTREMARK_ERR>.\n");
        }
        /* The reader's own code ends here: whichever kind failed, the caller receives this one
           value. */
        return OFFLINE_PIC_CHECK_AUDIOREMARK_ERR;
    }
    return 0;
}

/* Bits 0-12 in fiftieths of a degree, bit 13 the sign. */
static float decode_sensor_word(uint16_t w)
{
    /* 0x04E2 is 1250 and gives 25.0; with bit 13 set, 0x24E2 gives -25.0. The largest magnitude is
       8191 / 50 = 163.82, and bits 14 and 15 are ignored. */
    float v = (float)(w & 0x1FFF) / 50.0f;
    return (w & 0x2000) ? -v : v;
}

/* Works out where the wanted value lies behind the frame, checks that position against the
   declared raw data and only then reads it. On an error *value is not written. */
int Offline_Pic_Get_Raw_Adddata(unsigned char *pic, int length, int kind, float *value)
{
    const int args = offline_check_buf_args(value == NULL ? NULL : pic, length);
    if (args != 0) {
        return args;
    }
    /* The range test relies on the kinds being numbered consecutively, and it lets the switches
       below use default for a known kind. */
    if (kind < RAW_ADDDATA_ENVIRTEMP || kind > RAW_ADDDATA_LENTEMP) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_DATA_TYPE_ERR>.\n");
        return OFFLINE_PIC_DATA_TYPE_ERR;
    }
    int raw_offset = 0;
    const unsigned char *raw_hdr = sub_Offline_Pic_Get_Add_Data_Header(pic, length, OFFLINE_HEADER_RAW_PACK, &raw_offset);
    if (raw_hdr == NULL) {
        OFFLINE_LOG_ERR("sub_Offline_Pic_Get_Add_Data_Header error = <OFFLINE_PIC_GET_ADDITIONAL_HEADER_ERR>.\n");
        return OFFLINE_PIC_GET_ADDITIONAL_HEADER_ERR;
    }
    /* Copied into a local structure because the header may start at any byte of the picture, where
       direct member access could be misaligned. */
    IFR_RAW_PACK_HEADER raw;
    memcpy(&raw, raw_hdr, sizeof(raw));
    const int64_t raw_end = (int64_t)raw_offset + raw.totalLen;
    /* Frame size in bytes added to the raw header's position. A 384x288 frame with 16 bits per
       pixel adds 221184. The casts make the products 64 bits wide, so large dimensions do not
       overflow a 32-bit int. */
    const int64_t add = (int64_t)raw_offset + (int64_t)((uint64_t)raw.w * raw.h * raw.occupyBits / 8);
    int64_t at;
    int64_t size;
    switch (kind) {
    case RAW_ADDDATA_ENVIRTEMP:
        /* This value is one pixel row further on than the base used for the other two: 768 more
           bytes for a width of 384 at 16 bits. */
        at = add + (int64_t)((uint64_t)raw.w * raw.occupyBits / 8) + RAW_ADDDATA_ENVIRTEMP_IN_ROW_AT;
        size = 4;
        break;
    case RAW_ADDDATA_CAV: at = add + RAW_ADDDATA_CAV_AT; size = 2; break;
    case RAW_ADDDATA_FPA: at = add + RAW_ADDDATA_FPA_AT; size = 2; break;
    /* Reached by RAW_ADDDATA_LENTEMP, which reports 0 and success without reading the picture, so
       it needs no position and leaves before the bounds check. */
    default:
        *value = 0.0f;
        OFFLINE_LOG_INFO("RAW_ADDDATA_LENTEMP=%f\n", *value);
        return 0;
    }
    /* The additional rows must lie inside the raw data the header declares. */
    if (at < raw_offset || !off_fits(at, size, raw_end)) {
        /* The lower bound also catches a position that turned negative through extreme header
           dimensions. The reads below depend on this check having passed. */
        OFFLINE_LOG_ERR("additional data lies outside the raw data, offset=%lld.\n", (long long)at);
        return OFFLINE_PIC_GET_ADDITIONAL_HEADER_ERR;
    }
    switch (kind) {
    /* Stored as an unsigned number of thousandths: 25000 becomes 25.0. */
    case RAW_ADDDATA_ENVIRTEMP:
        *value = (float)rd_u32(pic + at) / 1000.0f;
        OFFLINE_LOG_INFO("RAW_ADDDATA_ENVIRTEMP=%f\n", *value);
        break;
    case RAW_ADDDATA_CAV:
        *value = decode_sensor_word(rd_u16(pic + at));
        OFFLINE_LOG_INFO("RAW_ADDDATA_CAV=%f\n", *value);
        break;
    /* Only RAW_ADDDATA_FPA can arrive here, since the other kinds are handled above or have
       already returned. It uses the same word format as RAW_ADDDATA_CAV. */
    default:
        *value = decode_sensor_word(rd_u16(pic + at));
        OFFLINE_LOG_INFO("RAW_ADDDATA_FPA=%f\n", *value);
        break;
    }
    return 0;
}

/* Logs the decoded temperature settings and changes nothing in p. It reads the info record and not
   the decoders' local body, so they copy their fields first. The sole failure is a NULL argument. */
int Offline_Pic_Temp_Ctrl_cfg_Print(const OFFLINE_PIC_INFO_V2 *p)
{
    if (p == NULL) {
        OFFLINE_LOG_ERR("input param err!\n");
        return OFFLINE_PIC_BUF_ERR;
    }
    const TEMP_CTRL_CFG *c = &p->temp_ctrl_cfg;
    OFFLINE_LOG_INFO("float enviro_temp=%f\n", c->enviro_temp);
    OFFLINE_LOG_INFO("float humidity_temp=%f\n", c->humidity_temp);
    OFFLINE_LOG_INFO("float correct_temp=%f\n", c->correct_temp);
    OFFLINE_LOG_INFO("float color_info.color_type=%d\n", c->color_info.color_type);
    OFFLINE_LOG_INFO("float color_info.high_temperature=%f\n", c->color_info.high_temperature);
    OFFLINE_LOG_INFO("float color_info.low_temperature=%f\n", c->color_info.low_temperature);
    OFFLINE_LOG_INFO("INT agc_param.tempagcMode=%d\n", p->agc_param.tempagcMode);
    OFFLINE_LOG_INFO("float agc_param.HighTemperature=%f\n", p->agc_param.HighTemperature);
    OFFLINE_LOG_INFO("float agc_param.LowTemperature=%f\n", p->agc_param.LowTemperature);
    /* These two come from temp_ctrl_cfg_ex, which the decoders fill only for layouts that carry
       it; otherwise the values already in the record are shown. */
    OFFLINE_LOG_INFO("float temprange_high_temperature=%f\n", p->temp_ctrl_cfg_ex.temprange_high_temperature);
    OFFLINE_LOG_INFO("float temprange_low_temperature=%f\n", p->temp_ctrl_cfg_ex.temprange_low_temperature);
    OFFLINE_LOG_INFO("int temp_range_idx=%d\n", c->temp_range_idx);
    OFFLINE_LOG_INFO("float enviro_temp=%f\n", c->enviro_temp);
    OFFLINE_LOG_INFO("int sse_enable=%d\n", c->sse_enable);
    OFFLINE_LOG_INFO("float emission_ratio = %f\n", c->emission_ratio);
    OFFLINE_LOG_INFO("float distance = %f\n", c->distance);
    OFFLINE_LOG_INFO("float reflect_temp = %f\n", c->reflect_temp);
    OFFLINE_LOG_INFO("int temp_unit = %d\n", c->temp_unit);
    OFFLINE_LOG_INFO("int distance_unit = %d\n", c->distance_unit);
    return 0;
}
