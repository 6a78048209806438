/* The thermal picture container: generate, size, identification, in-place rewrite. */
#include <stdlib.h>

#include "src/Rastrel/offline_lib/offline_internal.h"
#include "src/Rastrel/offline_lib/offline_scan.h"
#include "src/Rastrel/offline_lib/offline_writer.h"

/* Sub_Pic_Type_Identification compares these bytes with the end of a picture by memcmp, so the
   table has exactly OFFLINE_PIC_IDENTIFY_TAG_LEN bytes and no terminating zero. */
static const unsigned char k_binary_tag[OFFLINE_PIC_IDENTIFY_TAG_LEN] = {0x37, 0x66, 0x07, 0x1a, 0x12, 0x3a, 0x4c, 0x9f,
                                               0xa9, 0x5d, 0x21, 0xd2, 0xda, 0x7d, 0x26, 0xbc};

/* Which parts of a record are written; Offline_Pic_Get_Size and the generator
 * share these so that the size is exactly the generated length. */
static int rules_valid(const OFFLINE_PIC_INFO_V2 *p)
{
    /* Each kind is limited on its own, and a count equal to the limit passes. The counts later
       decide how many rules put_temp_block copies out of the record's arrays, so this test has to
       pass before anything is written. */
    return p->point_rule_num <= OFFLINE_MAX_RULES_PER_KIND && p->line_rule_num <= OFFLINE_MAX_RULES_PER_KIND &&
           p->polygon_rule_num <= OFFLINE_MAX_RULES_PER_KIND && p->ellipse_rule_num <= OFFLINE_MAX_RULES_PER_KIND;
}

static uint32_t rule_total(const OFFLINE_PIC_INFO_V2 *p)
{
    /* The sum is only meaningful for counts that pass rules_valid. Offline_Pic_Get_Size may
       compute a size from larger counts, but it then discards that size. */
    return p->point_rule_num + p->line_rule_num + p->polygon_rule_num + p->ellipse_rule_num;
}

/* Only the first calibration file is ever written, even when calibration_file_cnt is larger, so
   only its length and data are examined. The flag is tested here, which is why
   offline_data_present gets a constant 1. */
static int calibration_present(const OFFLINE_PIC_INFO_V2 *p)
{
    return p->has_calibration_info_flag == 1 && p->calibration_file_cnt > 0 &&
           offline_data_present(1, p->calibration_file[0].calibration_file_length, p->calibration_file[0].data);
}

/* Flags count as set only when they equal 1; other non-zero values mean absent. pic_size and
   put_extend both ask here, so they cannot disagree about the extension. */
static int ex2_present(const OFFLINE_PIC_INFO_V2 *p)
{
    return p->offline_extend_info.has_extend_param_ex2_flag == 1;
}

/* Bytes of the second-level blocks of the extend block (without the block itself). */
static uint64_t extend_second_level_size(const OFFLINE_PIC_INFO_V2 *p)
{
    /* Each term mirrors one block written by put_extend, under the same condition. A block added
       there without a term here would make the reported size too small for the generator. */
    const OFFLINE_EXTEND_INFO_FLAGS *f = &p->offline_extend_info;
    uint64_t n = 0;
    if (f->has_resulotion_fuse_flag == 1) n += sizeof(OFFLINE_DATA_HEAD) + sizeof(OFFLINE_RESOLUTION_INFO);
    if (f->has_diff_param_flag == 1) n += sizeof(OFFLINE_DATA_HEAD) + sizeof(OFFLINE_DIFF_TEMP_PARAM);
    if (f->has_geography_flag == 1) n += sizeof(OFFLINE_DATA_HEAD) + sizeof(OFFLINE_GEOGRAPHY_INFO);
    if (f->has_rise_param_flag == 1) n += sizeof(OFFLINE_DATA_HEAD) + sizeof(OFFLINE_TEMP_RISE_PARAM);
    if (f->has_general_info_flag == 1) n += sizeof(OFFLINE_DATA_HEAD) + sizeof(OFFLINE_GENERAL_INFO);
    if (f->has_diagnosis_result_info_flag == 1) n += sizeof(OFFLINE_DATA_HEAD) + sizeof(OFFLINE_DIAGNOSIS_RESULT);
    if (f->has_diagnosis_result_info_ex_flag == 1) n += sizeof(OFFLINE_DATA_HEAD) + sizeof(OFFLINE_DIAGNOSIS_RESULT_EX);
    /* The client files have variable length, so the flag alone does not decide: the length and the
       data pointer are judged with it, just as in put_extend. The length is widened to 64 bits
       before it is added. */
    if (offline_data_present(f->has_client_fusion_bin_flag, p->client_fusion_file.fusion_file_length, p->client_fusion_file.data))
        n += sizeof(OFFLINE_DATA_HEAD) + (uint64_t)p->client_fusion_file.fusion_file_length;
    if (offline_data_present(f->has_client_isp_bin_flag, p->client_isp_file.isp_file_length, p->client_isp_file.data))
        n += sizeof(OFFLINE_DATA_HEAD) + (uint64_t)p->client_isp_file.isp_file_length;
    if (ex2_present(p)) {
        n += sizeof(OFFLINE_DATA_HEAD) + sizeof(EXTEND_PARAM_EX2_HEADER);
        /* The SSID block is nested in the second-level extension. Its flag therefore has no effect
           unless the extension itself is present, which matches put_extend_ex2. */
        if (p->has_ssid_info_flag == 1) n += sizeof(OFFLINE_DATA_HEAD) + sizeof(OFFLINE_SSID_INFO);
    }
    return n;
}

/* Adds the parts up in 64 bits and leaves the range check to Offline_Pic_Get_Size. The directory
   header and the identify block are added unconditionally, so a record without any optional part
   still has a non-zero size. */
static uint64_t pic_size(const OFFLINE_PIC_INFO_V2 *p)
{
    uint64_t n = 0;
    if (offline_jpeg_present(p->has_thermal_JPEG_flag, &p->thermal_JPEG)) n += (uint64_t)p->thermal_JPEG.length;
    if (offline_jpeg_present(p->has_visible_JPEG_flag, &p->visible_JPEG)) n += (uint64_t)p->visible_JPEG.length;
    if (offline_raw_present(p->has_rawData_flag, &p->rawData))
        n += 4 + sizeof(IFR_RAW_PACK_HEADER) + (uint64_t)p->rawData.raw_data_len;
    n += sizeof(RAW_DATA_INFO_HEADER);
    /* The four rule lists share one block, so there is one data head and one body however the
       rules are spread. Two point rules and one polygon rule add three OFFLINE_TEMP_RULE. */
    if (p->has_temp_info_flag == 1)
        n += sizeof(OFFLINE_DATA_HEAD) + sizeof(TEMP_PARAM_BODY_V1_2_2) + (uint64_t)sizeof(OFFLINE_TEMP_RULE) * rule_total(p);
    if (p->has_device_info_flag == 1) n += sizeof(OFFLINE_DATA_HEAD) + sizeof(OFFLINE_DEVICE_INFO);
    if (p->has_fusion_info_flag == 1) n += sizeof(OFFLINE_DATA_HEAD) + sizeof(OFFLINE_COORDINATE_PARAM);
    /* For both remarks the bytes ahead of the data are counted by OFFLINE_REMARK_DATA_OFFSET, not
       by the size of a plain data head as for the other blocks. */
    if (offline_data_present(p->has_text_remark_flag, p->text_remark.text_file_length, p->text_remark.data))
        n += OFFLINE_REMARK_DATA_OFFSET + (uint64_t)p->text_remark.text_file_length;
    if (offline_data_present(p->has_audio_remark_flag, p->audio_remark.audio_file_length, p->audio_remark.data))
        n += OFFLINE_REMARK_DATA_OFFSET + (uint64_t)p->audio_remark.audio_file_length;
    if (calibration_present(p))
        n += sizeof(OFFLINE_DATA_HEAD) + (uint64_t)p->calibration_file[0].calibration_file_length;
    if (p->has_extend_info_flag == 1) n += sizeof(OFFLINE_DATA_HEAD) + sizeof(EXTEND_INFO_HEADER) + extend_second_level_size(p);
    if (p->has_body_param_info_flag == 1) n += sizeof(OFFLINE_DATA_HEAD) + sizeof(OFFLINE_BODY_PARAM);
    if (p->has_bios_info_flag == 1) n += sizeof(OFFLINE_DATA_HEAD) + sizeof(OFFLINE_BIOS_INFO);
    n += sizeof(OFFLINE_PIC_IDENTIFY_BLOCK);
    return n;
}

/* On success *size receives the length Offline_Pic_Generate_V2 will produce for the same record.
   On an error *size is left as it was. */
int Offline_Pic_Get_Size(const OFFLINE_PIC_INFO_V2 *pic_info, unsigned int *size)
{
    if (pic_info == NULL || size == NULL) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_INPUT_PIC_INFO_ERR>.\n");
        return OFFLINE_PIC_INPUT_PIC_INFO_ERR;
    }
    uint64_t n = pic_size(pic_info);
    /* The limit is the largest 32-bit signed value, because the generator takes and reports its
       length as an int. A sum of 0x7FFFFFFF still passes, 0x80000000 is refused. */
    if (!rules_valid(pic_info) || n > 0x7FFFFFFFu) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_INPUT_PIC_INFO_ERR>.\n");
        return OFFLINE_PIC_INPUT_PIC_INFO_ERR;
    }
    *size = (unsigned int)n;
    OFFLINE_LOG_INFO("pic size=%u\n", *size);
    return 0;
}

/* ------------------------------------------------------------------------ */
/* Generate                                                                 */
/* ------------------------------------------------------------------------ */

/* A data head written in front of a body that is put in parts. */
static void put_head(offline_writer *w, uint32_t magic, uint32_t length)
{
    /* Cleared first, so that whatever is not assigned below goes into the picture as zeros and not
       as leftover stack bytes. There is no room check here; the callers of put_directory_block
       make it beforehand for the whole block. */
    OFFLINE_DATA_HEAD h;
    memset(&h, 0, sizeof(h));
    h.magic_head = magic;
    h.length = length;
    h.version = 0;
    offline_put(w, &h, sizeof(h));
}

/* Writes the temperature block with its four rule lists. Room for all of it is checked once before
   the first byte goes out, so the block is written whole or not at all. The order point, line,
   polygon, ellipse must be the same in rule_num, in rule_offset and in the writes below. */
static int put_temp_block(offline_writer *w, const OFFLINE_PIC_INFO_V2 *p, RAW_DATA_INFO_HEADER *hdr)
{
    const size_t rule_size = sizeof(OFFLINE_TEMP_RULE);
    TEMP_PARAM_BODY_V1_2_2 t;
    memset(&t, 0, sizeof(t));
    t.cfg = p->temp_ctrl_cfg;
    t.rule_num[0] = p->point_rule_num;
    t.rule_num[1] = p->line_rule_num;
    t.rule_num[2] = p->polygon_rule_num;
    t.rule_num[3] = p->ellipse_rule_num;
    /* The rule arrays follow the body head back to back. */
    uint32_t off = sizeof(OFFLINE_DATA_HEAD) + sizeof(TEMP_PARAM_BODY_V1_2_2);
    /* Offsets count from the block's data head, not from the start of the picture. With counts 2,
       0, 1, 0, a first offset B and a rule size R they become B, B+2R, B+2R and B+3R, so an empty
       list shares its offset with the list after it. */
    for (int k = 0; k < 4; ++k) {
        t.rule_offset[k] = off;
        off += (uint32_t)rule_size * t.rule_num[k];
    }
    t.agc_param = p->agc_param;
    memcpy(t.temp_cfg_word, p->temp_cfg_word, sizeof(t.temp_cfg_word));
    t.cfg_ex = p->temp_ctrl_cfg_ex;
    /* This length goes into the data head and covers all four lists, although offline_put_block
       below is handed only the point rules. */
    const uint64_t body = sizeof(TEMP_PARAM_BODY_V1_2_2) + (uint64_t)rule_size * rule_total(p);
    if (!offline_room(w, sizeof(OFFLINE_DATA_HEAD) + body)) {
        return OFFLINE_PIC_BUF_OUT_OF_MEMORY_ERR;
    }
    OFFLINE_LOG_INFO("temp_info head shift:%d\n", (int)(w->pos - w->info_pos));
    /* Written in parts: the head, then the four lists from the record. */
    OFFLINE_DATA_ENTRY *e = &hdr->st_temp_param_info;
    offline_put_block(w, e, &hdr->total_len, EN_OFF_LINE_DATA_TEMP_PARAM, TEMP_PARAM_INFO_MAGIC_HEAD, (uint32_t)body,
                      TEMP_PARAM_VERSION_V1_2_2, &t, sizeof(t), p->point_rule, rule_size * p->point_rule_num);
    offline_put(w, p->line_rule, rule_size * p->line_rule_num);
    offline_put(w, p->polygon_rule, rule_size * p->polygon_rule_num);
    offline_put(w, p->ellipse_rule, rule_size * p->ellipse_rule_num);
    /* The directory entry and total_len so far include only what was passed to offline_put_block,
       so the other three lists are added by hand. With 2 point, 1 line and 3 polygon rules this
       adds four rule sizes. Without it the entry would end after the point rules. */
    const uint32_t rest = (uint32_t)(rule_size * (p->line_rule_num + p->polygon_rule_num + p->ellipse_rule_num));
    e->off_line_data_len += rest;
    hdr->total_len += rest;
    return 0;
}

/* A directory block (extend or second-level extension): data head and its
 * header, which is rewritten once the blocks it lists are written. Returns
 * where the header stands. */
static int64_t put_directory_block(offline_writer *w, OFFLINE_DATA_ENTRY *entry, uint8_t type, uint32_t magic,
                                   void *header, size_t header_size)
{
    /* The header stays in the caller's memory and goes on collecting entries after this function
       returns. The copy written below mainly reserves the bytes. */
    offline_init_directory(header, header_size, magic);
    entry->off_line_data_type = type;
    /* The entry covers the data head and the directory header only, not the blocks listed in it.
       No running total is touched here; that is left to the caller. */
    entry->off_line_data_len = (uint32_t)(sizeof(OFFLINE_DATA_HEAD) + header_size);
    /* Taken before put_head moves the position, so the offset points at the data head. It is
       relative to info_pos, as is the position logged for the temperature block. */
    entry->off_line_data_offset = (uint32_t)(w->pos - w->info_pos);
    put_head(w, magic, (uint32_t)header_size);
    const int64_t at = w->pos;
    offline_put(w, header, header_size);
    return at;
}

/* The second-level extension with its SSID block. Returns 0 or 40. */
static int put_extend_ex2(offline_writer *w, const OFFLINE_PIC_INFO_V2 *p, EXTEND_INFO_HEADER *ext,
                          uint32_t *sub_total)
{
    const int with_ssid = p->has_ssid_info_flag == 1;
    /* The extension and its SSID block are measured together, so either both fit or nothing is
       written. The result of offline_put_block further down needs no test for that reason. */
    const uint64_t ex2_len = sizeof(OFFLINE_DATA_HEAD) + sizeof(EXTEND_PARAM_EX2_HEADER) +
                             (with_ssid ? sizeof(OFFLINE_DATA_HEAD) + sizeof(OFFLINE_SSID_INFO) : 0);
    if (!offline_room(w, ex2_len)) {
        return OFFLINE_PIC_BUF_OUT_OF_MEMORY_ERR;
    }
    EXTEND_PARAM_EX2_HEADER ex2;
    const int64_t ex2_pos = put_directory_block(w, &ext->st_res_extend, EN_OFF_LINE_EXTEND_EX2_PARAM_INFO,
                                                EXTEND_PARAM_EX2_MAGIC_HEAD, &ex2, sizeof(ex2));
    if (with_ssid) {
        /* The SSID bytes are charged to the extension's own total_len here. They reach the
           caller's sub_total through ex2_len, so passing sub_total here as well would count them
           twice. */
        offline_put_block(w, &ex2.st_ssid_info, &ex2.total_len, EN_OFF_LINE_SSID_INFO, EXTEND_SSID_INFO_MAGIC_INFO,
                          sizeof(OFFLINE_SSID_INFO), 0, &p->ssid_info, sizeof(OFFLINE_SSID_INFO), NULL, 0);
    } else {
        OFFLINE_LOG_INFO("Not has_ssid_info_flag!\n");
    }
    /* The header in the picture was written before the SSID entry existed. This copy replaces it,
       and without it a reader would not find the SSID block. */
    memcpy(w->out + ex2_pos, &ex2, sizeof(ex2));
    *sub_total += (uint32_t)ex2_len;
    return 0;
}

/* Writes the extend block in three steps: reserve its header, append the second-level blocks while
   their entries are filled in, then write the header again. After a failed block no further ones
   are tried, and the error is returned once the header has been brought up to date. */
static int put_extend(offline_writer *w, const OFFLINE_PIC_INFO_V2 *p, RAW_DATA_INFO_HEADER *hdr)
{
    const OFFLINE_EXTEND_INFO_FLAGS *f = &p->offline_extend_info;
    const uint32_t ext_len = sizeof(OFFLINE_DATA_HEAD) + sizeof(EXTEND_INFO_HEADER);
    if (!offline_room(w, ext_len)) {
        return OFFLINE_PIC_BUF_OUT_OF_MEMORY_ERR;
    }
    EXTEND_INFO_HEADER ext;
    const int64_t ext_pos =
        put_directory_block(w, &hdr->st_extend_param_info, EN_OFF_LINE_EXTEND_PARAM_INFO, EXTEND_INFO_MAGIC_HEAD, &ext,
                            sizeof(ext));
    /* Only the head and the directory header are charged here. The second-level blocks are
       gathered in sub_total and added at the end. */
    hdr->total_len += ext_len;

    /* The fixed-size second-level blocks, in file order. */
    const struct {
        /* The order of the rows is the order of the blocks in the picture. The entry pointers lead
           into the local ext, so the loop fills that header directly. A new row also needs its
           term in extend_second_level_size. */
        uint8_t flag;
        OFFLINE_DATA_ENTRY *entry;
        uint8_t type;
        uint32_t magic;
        const void *body;
        size_t size;
    } fixed[] = {
        {f->has_resulotion_fuse_flag, &ext.st_fuse_resulation_info, EN_OFF_LINE_RESULATION_INFO,
         RESULOTION_INFO_MAGIC_HEAD, &p->resolution_info, sizeof(p->resolution_info)},
        {f->has_diff_param_flag, &ext.st_diff_temp_param, EN_OFF_LINE_DIFF_TEMP_INFO, DIFF_TEMP_PARAM_MAGIC_HEAD,
         &p->diff_temp_param, sizeof(p->diff_temp_param)},
        {f->has_geography_flag, &ext.st_geography_info, EN_OFF_LINE_GEOGRAPHY_INFO, GEOGRAPHY_INFO_MAGIC_HEAD,
         &p->geography_info, sizeof(p->geography_info)},
        {f->has_rise_param_flag, &ext.st_temp_rise_param, EN_OFF_LINE_TEMP_RISE_INFO, TEMP_RISE_PARM_MAGIC_HEAD,
         &p->temp_rise_param, sizeof(p->temp_rise_param)},
        {f->has_general_info_flag, &ext.st_genaral_info, EN_OFF_LINE_GENERAL_INFO, GEGERAL_INFO_MAGIC_HEAD,
         &p->general_info, sizeof(p->general_info)},
        {f->has_diagnosis_result_info_flag, &ext.st_diagnosis_result_info, EN_OFF_LINE_DIAGNOSIS_RESULT_INFO,
         DIAGNOSIS_RESULT_MAGIC_HEAD, &p->diagnosis_result, sizeof(p->diagnosis_result)},
        {f->has_diagnosis_result_info_ex_flag, &ext.st_diagnosis_result_info_ex, EN_OFF_LINE_DIAGNOSIS_RESULT_INFO_EX,
         DIAGNOSIS_RESULT_EX_MAGIC_HEAD, &p->diagnosis_result_ex, sizeof(p->diagnosis_result_ex)},
    };
    int ret = 0;
    uint32_t sub_total = 0;
    /* The first failing block ends the loop and its code stays in ret, which also skips the client
       files and the extension below. */
    for (size_t i = 0; ret == 0 && i < sizeof(fixed) / sizeof(fixed[0]); ++i) {
        if (fixed[i].flag == 1) {
            ret = offline_put_block(w, fixed[i].entry, &sub_total, fixed[i].type, fixed[i].magic,
                                    (uint32_t)fixed[i].size, 0, fixed[i].body, fixed[i].size, NULL, 0);
        }
    }
    /* The two client files stay out of the table because its rows test a flag only and take fixed
       sizes. Here one length field serves both as the declared length and as the number of bytes
       copied. */
    if (ret == 0 && offline_data_present(f->has_client_fusion_bin_flag, p->client_fusion_file.fusion_file_length,
                                         p->client_fusion_file.data)) {
        ret = offline_put_block(w, &ext.st_client_fusion_bin_param, &sub_total, EN_OFF_LINE_CLIENT_FUSION_BIN_PARAM,
                                CLINET_FUSION_BIN_MAGIC_HEAD, p->client_fusion_file.fusion_file_length, 0,
                                p->client_fusion_file.data, p->client_fusion_file.fusion_file_length, NULL, 0);
    }
    if (ret == 0 &&
        offline_data_present(f->has_client_isp_bin_flag, p->client_isp_file.isp_file_length, p->client_isp_file.data)) {
        ret = offline_put_block(w, &ext.st_client_isp_bin_param, &sub_total, EN_OFF_LINE_CLIENT_ISP_BIN_PARAM,
                                CLINET_ISP_BIN_MAGIC_HEAD, p->client_isp_file.isp_file_length, 0,
                                p->client_isp_file.data, p->client_isp_file.isp_file_length, NULL, 0);
    }
    if (ret == 0 && ex2_present(p)) {
        ret = put_extend_ex2(w, p, &ext, &sub_total);
    }
    /* Both directories count the second-level blocks: the extend header for its own contents, the
       main header for the whole picture. Blocks of 100 and 60 bytes add 160 to each. */
    ext.total_len += sub_total;
    hdr->total_len += sub_total;
    memcpy(w->out + ext_pos, &ext, sizeof(ext));
    return ret;
}

/* Builds the complete picture in out_buf. On entry *length is the capacity; on success it becomes
   the number of bytes written. On an error *length keeps its value, but out_buf may already hold
   part of a picture. The blocks are copied straight from the record's pointers, so out_buf must
   not overlap the data they refer to. */
int Offline_Pic_Generate_V2(const OFFLINE_PIC_INFO_V2 *p, unsigned char *out_buf, int *length)
{
    /* A missing length is turned into a null buffer of size zero, so that one helper can refuse it
       and *length is not read through a null pointer. */
    int ret = offline_check_pic_args(length == NULL ? NULL : out_buf, length == NULL ? 0 : *length, p,
                                     OFFLINE_PIC_INPUT_PIC_INFO_ERR);
    if (ret != 0) {
        return ret;
    }
    if (!rules_valid(p)) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_INPUT_PIC_INFO_ERR>.\n");
        return OFFLINE_PIC_INPUT_PIC_INFO_ERR;
    }
    offline_writer w = {out_buf, *length, 0, 0};
    const offline_front_parts front = {p->has_thermal_JPEG_flag, &p->thermal_JPEG, p->has_visible_JPEG_flag, &p->visible_JPEG,
                                       p->has_rawData_flag, &p->ifr_raw_pack_header, &p->rawData};
    RAW_DATA_INFO_HEADER hdr;
    ret = offline_begin_picture(&w, &front, &hdr, sizeof(hdr));
    if (ret != 0) {
        return ret;
    }

    /* From here on each block is written only while ret is 0, so the first error skips the rest
       and is the one returned. The order of these steps fixes the order of the blocks in the
       picture. */
    if (p->has_temp_info_flag == 1) {
        ret = put_temp_block(&w, p, &hdr);
    }
    if (ret == 0 && p->has_device_info_flag == 1) {
        ret = offline_put_block(&w, &hdr.st_device_info, &hdr.total_len, EN_OFF_LINE_DATA_DEVICE_INFO,
                                DEVICE_INFO_MAGIC_HEAD, sizeof(OFFLINE_DEVICE_INFO), 0, &p->device_info,
                                sizeof(OFFLINE_DEVICE_INFO), NULL, 0);
    }
    if (ret == 0 && p->has_fusion_info_flag == 1) {
        ret = offline_put_block(&w, &hdr.st_fusion_coordinate_info, &hdr.total_len, EN_OFF_LINE_DATA_COORDINATE,
                                COORDINATE_PARAM_MAGIC_HEAD, sizeof(OFFLINE_COORDINATE_PARAM), COORDINATE_PARAM_VERSION,
                                &p->coordinate_param, sizeof(OFFLINE_COORDINATE_PARAM), NULL, 0);
    }
    /* Unlike the other blocks, the remarks are not tested here. The flag, length and data pointer
       go to offline_put_remark, which is called for absent remarks too. */
    if (ret == 0)
        ret = offline_put_remark(&w, &hdr.st_text_remark_info, &hdr.total_len, EN_OFF_LINE_DATA_TEXT_REAMARK,
                                 TEXT_RAMARK_INFO_MAGIC_HEAD, p->has_text_remark_flag, &p->text_remark_info,
                                 p->text_remark.text_file_length, p->text_remark.data);
    if (ret == 0)
        ret = offline_put_remark(&w, &hdr.st_audio_remark_info, &hdr.total_len, EN_OFF_LINE_DATA_AUDIO_RAMARK,
                                 AUDIO_RAMARK_INFO_MAGIC_HEAD, p->has_audio_remark_flag, &p->audio_remark_info,
                                 p->audio_remark.audio_file_length, p->audio_remark.data);
    if (ret == 0 && calibration_present(p)) {
        ret = offline_put_block(&w, &hdr.st_calibration_info, &hdr.total_len, EN_OFF_LINE_DATA_CALIBRATION,
                                CALIBRATION_INFO_MAGIC_HEAD, p->calibration_file[0].calibration_file_length, 0,
                                p->calibration_file[0].data, p->calibration_file[0].calibration_file_length, NULL, 0);
    }
    if (ret == 0 && p->has_extend_info_flag == 1) {
        ret = put_extend(&w, p, &hdr);
    }
    if (ret == 0 && p->has_body_param_info_flag == 1) {
        ret = offline_put_block(&w, &hdr.st_body_param_info, &hdr.total_len, EN_OFF_LINE_DATA_BODY_PARAM,
                                BODY_PARAM_INFO_MAGIC_HEAD, sizeof(OFFLINE_BODY_PARAM), 0, &p->body_param,
                                sizeof(OFFLINE_BODY_PARAM), NULL, 0);
    }
    if (ret == 0 && p->has_bios_info_flag == 1) {
        ret = offline_put_block(&w, &hdr.st_bios_info, &hdr.total_len, EN_OFF_LINE_DATA_BIOS_INFO, BIOS_INFO_MAGIC_HEAD,
                                sizeof(OFFLINE_BIOS_INFO), 0, &p->bios_info, sizeof(OFFLINE_BIOS_INFO), NULL, 0);
    }
    /* The steps above have filled the entries and total_len of hdr in memory, so the header can be
       handed over only after the last block. */
    if (ret == 0) ret = offline_finish_picture(&w, &hdr, sizeof(hdr));
    if (ret != 0) return ret;
    *length = (int)w.pos;
    return 0;
}

/* ------------------------------------------------------------------------ */
/* Identification                                                           */
/* ------------------------------------------------------------------------ */

int Sub_Offline_Pic_No_Tag_Identify(const unsigned char *pic, int length)
{
    int ret = offline_check_buf_args(pic, length);
    if (ret != 0) {
        return ret;
    }
    pic_scan_result scan;
    /* A JPEG error is final and is returned as it is. After any other scan error the result is
       still examined, because the raw header may have been found before the scan failed. A header
       at position 0 does not count. */
    ret = offline_scan_thm_vis_raw(pic, length, 0, 0, 1, &scan);
    if (ret == OFFLINE_PIC_THM_JPEG_ERR) {
        return ret;
    }
    /* Only the raw magic behind the JPEG data counts here. */
    if (ret == 0 || (scan.raw_header_pos > 0)) {
        return OFFLINE_PIC_TYPE_NO_TAG;
    }
    return OFFLINE_PIC_RAW_DATA_INFO_ERR;
}

/* Returns the code of the argument check, a picture type, or 0 when nothing matches. The two tags
   at the end are tried first; the scan through the picture runs only if neither is there. */
int Sub_Pic_Type_Identification(const unsigned char *pic, int length)
{
    const int args = offline_check_buf_args(pic, length);
    if (args != 0) {
        return args;
    }
    /* A picture shorter than the tag would put the tail pointer in front of the buffer, so it goes
       directly to the scan. */
    if (length >= OFFLINE_PIC_IDENTIFY_TAG_LEN) {
        const unsigned char *tail = pic + length - OFFLINE_PIC_IDENTIFY_TAG_LEN;
        if (memcmp(tail, k_binary_tag, OFFLINE_PIC_IDENTIFY_TAG_LEN) == 0) {
            OFFLINE_LOG_INFO("offine_pic_identify_index=0x%x\n", OFFLINE_PIC_TYPE_BINARY);
            return OFFLINE_PIC_TYPE_BINARY;
        }
        if (memcmp(tail, OFFLINE_PIC_IDENTIFY_TAG, OFFLINE_PIC_IDENTIFY_TAG_LEN) == 0) {
            OFFLINE_LOG_INFO("offine_pic_identify_index=0x%x\n", OFFLINE_PIC_TYPE_RADIOMETRIC);
            return OFFLINE_PIC_TYPE_RADIOMETRIC;
        }
    }
    /* The error codes of the scan are folded into 0 here, so callers cannot tell a broken JPEG
       from a missing raw header. */
    return Sub_Offline_Pic_No_Tag_Identify(pic, length) == OFFLINE_PIC_TYPE_NO_TAG ? OFFLINE_PIC_TYPE_NO_TAG : 0;
}

/* True for pictures with the radiometric tag and for those recognised by the scan. A picture with
   the binary tag is identified too, but gives false here. */
bool Offline_Pic_Identification(const unsigned char *pic, int length)
{
    int type = Sub_Pic_Type_Identification(pic, length);
    return type == OFFLINE_PIC_TYPE_NO_TAG || type == OFFLINE_PIC_TYPE_RADIOMETRIC;
}

/* Changes one value by taking the picture apart into a record, editing the record and generating
   the picture again. pic and *length are changed only after the generator has succeeded, so a
   failure leaves the caller's picture as it was. */
int Offline_Pic_Write_info(unsigned char *pic, int *length, int kind, const int *value)
{
    if (pic == NULL || length == NULL || value == NULL) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_BUF_ERR>.\n");
        return OFFLINE_PIC_BUF_ERR;
    }
    /* Zeroed, so that a part the decomposition does not fill in reads as absent to the generator.
       A failed allocation is reported with the same code as a failed decomposition, and free
       accepts the null pointer. */
    OFFLINE_PIC_INFO_V2 *info = (OFFLINE_PIC_INFO_V2 *)calloc(1, sizeof(*info));
    if (info == NULL || Offline_Pic_Decompose_V2(pic, *length, info) != 0) {
        free(info);
        return OFFLINE_PIC_WRITE_DECOMPOSE_ERR;
    }
    if (kind == OFFLINE_WRITE_DIAG_RESULT) {
        /* The value lives in the diagnosis block under the extend block. */
        info->diagnosis_result.diag_result = *value;
        /* Both flags are needed: without the first the generator does not call put_extend at all,
           and without the second the diagnosis row is skipped and the new value is lost. */
        info->has_extend_info_flag = 1;
        info->offline_extend_info.has_diagnosis_result_info_flag = 1;
        OFFLINE_LOG_INFO("diag_result:%d\n", *value);
    }
    /* The record points into the picture, so it is generated into a second
     * buffer and copied back; generating over its own source would read
     * bytes it has already overwritten. */
    unsigned char *out = (unsigned char *)malloc((size_t)*length);
    /* Serves as capacity going in and as result coming out. The capacity is that of the old
       picture, so a picture that would grow beyond it ends in OFFLINE_PIC_WRITE_GENERATE_ERR. */
    int out_len = *length;
    int ret = out == NULL ? OFFLINE_PIC_BUF_OUT_OF_MEMORY_ERR : Offline_Pic_Generate_V2(info, out, &out_len);
    if (ret == 0) {
        memcpy(pic, out, (size_t)out_len);
        *length = out_len;
    }
    /* The copy above has overwritten the bytes the record points to, so info must not be used
       after it except to be freed. Only the record itself is freed, since its data belongs to pic. */
    free(out);
    free(info);
    return ret == 0 ? 0 : OFFLINE_PIC_WRITE_GENERATE_ERR;
}
