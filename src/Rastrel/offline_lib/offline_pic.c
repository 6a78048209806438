/* The thermal picture container: decompose. */
#include "src/Rastrel/offline_lib/offline_internal.h"
#include "src/Rastrel/offline_lib/offline_pic_block.h"
#include "src/Rastrel/offline_lib/offline_scan.h"

/* ------------------------------------------------------------------------ */
/* Decompose                                                                */
/* ------------------------------------------------------------------------ */

int Offline_Pic_Decompose_Thm_Vis_Raw(unsigned char *pic, int length, int *scan_pos, int *header_offset,
                                      OFFLINE_PIC_INFO_V2 *pic_info)
{
    /* Missing output pointers are folded into a null picture, so one check rejects them before the
       scan writes through them. */
    int ret = offline_check_pic_args(scan_pos == NULL || header_offset == NULL ? NULL : pic, length, pic_info,
                                     OFFLINE_PIC_OUTPUT_PIC_INFO_ERR);
    if (ret != 0) {
        return ret;
    }
    /* Binds the shared scan to the thermal record's fields. The initialisers are positional and
       must follow the order of pic_scan_parts, or flags and data would land in the wrong part. */
    const pic_scan_parts parts = {&pic_info->has_thermal_JPEG_flag, &pic_info->thermal_JPEG,
                                  &pic_info->has_visible_JPEG_flag, &pic_info->visible_JPEG,
                                  &pic_info->has_rawData_flag,      &pic_info->ifr_raw_pack_header,
                                  &pic_info->rawData};
    return offline_decompose_thm_vis_raw(pic, length, scan_pos, header_offset, &parts);
}

/* Copies a fixed-size body; a version other than 0 gives bad_version_code. */
static int read_fixed(const unsigned char *block, const OFFLINE_DATA_HEAD *head, void *dst, size_t size, uint8_t *flag,
                      int32_t *version, int bad_version_code, const char *what)
{
    /* The version is tested before anything is copied, so with an unknown layout dst and *flag
       keep their earlier contents. */
    if (head->version != 0) {
        OFFLINE_LOG_ERR("%s version error,0x%x\n", what, head->version);
        *version = -1;
        return bad_version_code;
    }
    *version = 0;
    /* There is no bounds check here: the caller must already have had the block checked for at
       least size bytes of body. */
    memcpy(dst, block + sizeof(OFFLINE_DATA_HEAD), size);
    *flag = 1;
    return 0;
}

/* Client fusion and ISP files: the data head's length is the file's length. */
static void read_client_file(const unsigned char *block, const OFFLINE_DATA_ENTRY *entry, const OFFLINE_DATA_HEAD *head,
                             uint32_t *len, unsigned char **data, uint8_t *flag, int32_t *version, const char *what)
{
    /* The file must fit in what the directory entry leaves after the data head. With an entry of
       sizeof(OFFLINE_DATA_HEAD) + 500 bytes, lengths 1 to 500 are accepted, while 0 and 501 drop
       the file. The subtraction is unsigned and relies on an entry no shorter than the data head,
       so call this only after offline_check_block gave BLOCK_OK. */
    if (head->version != 0 || head->length == 0 || head->length > 0x7FFFFFFFu ||
        head->length > entry->off_line_data_len - sizeof(OFFLINE_DATA_HEAD)) {
        OFFLINE_LOG_ERR("%s version error,0x%x length=%u\n", what, head->version, head->length);
        *version = -1;
        *len = 0;
        *data = NULL;
        /* Dropping the file is not an error for the picture: there is no result code, and *flag
           stays as it was. */
        return;
    }
    *version = 0;
    *len = head->length;
    *data = (unsigned char *)block + sizeof(OFFLINE_DATA_HEAD);
    *flag = 1;
}

/* Reads the second-level directory held in the extend block. Its entries are resolved with the
   same base and hpos as the first level, not relative to the block. A wrong version in a fixed
   block, the ex2 header or the SSID block ends the decompose; a client file with one is merely
   dropped. */
static int read_extend(const unsigned char *base, int64_t hpos, int64_t total_len, const unsigned char *block,
                       OFFLINE_PIC_INFO_V2 *info)
{
    /* Copied out because block can lie at any alignment; the table below then points at entries in
       this copy, which must outlive the loop. */
    EXTEND_INFO_HEADER ext;
    memcpy(&ext, block + sizeof(OFFLINE_DATA_HEAD), sizeof(ext));
    OFFLINE_EXTEND_INFO_FLAGS *f = &info->offline_extend_info;
    OFFLINE_PIC_VERSIONS *v = &info->versions;
    const unsigned char *b;
    OFFLINE_DATA_HEAD h;
    int ret;

    /* One row describes one fixed-size block, so a further block of this kind needs a row and no
       new code. dst and size must name the same record member, since size is both the length
       demanded of the block and the number of bytes copied. */
    struct fixed_second_level {
        const OFFLINE_DATA_ENTRY *entry;
        uint8_t type;
        uint32_t magic;
        void *dst;
        size_t size;
        uint8_t *flag;
        int32_t *version;
        int code;
        const char *what;
    } fixed[] = {
        {&ext.st_fuse_resulation_info, EN_OFF_LINE_RESULATION_INFO, RESULOTION_INFO_MAGIC_HEAD, &info->resolution_info,
         sizeof(info->resolution_info), &f->has_resulotion_fuse_flag, &v->resolution_version,
         OFFLINE_PIC_RESOLUTION_VERSION_ERR, "resolution_info"},
        {&ext.st_diff_temp_param, EN_OFF_LINE_DIFF_TEMP_INFO, DIFF_TEMP_PARAM_MAGIC_HEAD, &info->diff_temp_param,
         sizeof(info->diff_temp_param), &f->has_diff_param_flag, &v->diff_temp_version,
         OFFLINE_PIC_DIFF_TEMP_VERSION_ERR, "diff_temp_param"},
        {&ext.st_geography_info, EN_OFF_LINE_GEOGRAPHY_INFO, GEOGRAPHY_INFO_MAGIC_HEAD, &info->geography_info,
         sizeof(info->geography_info), &f->has_geography_flag, &v->geography_version,
         OFFLINE_PIC_GEOGRAPHY_VERSION_ERR, "geography_info"},
        {&ext.st_temp_rise_param, EN_OFF_LINE_TEMP_RISE_INFO, TEMP_RISE_PARM_MAGIC_HEAD, &info->temp_rise_param,
         sizeof(info->temp_rise_param), &f->has_rise_param_flag, &v->temp_rise_version,
         OFFLINE_PIC_TEMP_RISE_VERSION_ERR, "temp_rise_param"},
        {&ext.st_genaral_info, EN_OFF_LINE_GENERAL_INFO, GEGERAL_INFO_MAGIC_HEAD, &info->general_info,
         sizeof(info->general_info), &f->has_general_info_flag, &v->general_info_version,
         OFFLINE_PIC_GENERAL_INFO_VERSION_ERR, "general_info"},
        {&ext.st_diagnosis_result_info, EN_OFF_LINE_DIAGNOSIS_RESULT_INFO, DIAGNOSIS_RESULT_MAGIC_HEAD,
         &info->diagnosis_result, sizeof(info->diagnosis_result), &f->has_diagnosis_result_info_flag,
         &v->diagnosis_version, OFFLINE_PIC_DIAGNOSIS_VERSION_ERR, "diagnosis_result"},
        {&ext.st_diagnosis_result_info_ex, EN_OFF_LINE_DIAGNOSIS_RESULT_INFO_EX, DIAGNOSIS_RESULT_EX_MAGIC_HEAD,
         &info->diagnosis_result_ex, sizeof(info->diagnosis_result_ex), &f->has_diagnosis_result_info_ex_flag,
         &v->diagnosis_ex_version, OFFLINE_PIC_DIAGNOSIS_EX_VERSION_ERR, "diagnosis_result_ex"},
    };
    /* Rows are handled in table order, and the first version error stops the rest; blocks from
       earlier rows stay filled in the record. */
    for (size_t i = 0; i < sizeof(fixed) / sizeof(fixed[0]); ++i) {
        struct fixed_second_level *s = &fixed[i];
        /* Absent and damaged blocks are both skipped here, so damage at this level does not fail
           the picture, whereas a readable block with another version does. */
        if (offline_check_block(base, hpos, total_len, s->entry, s->type, s->magic, (uint32_t)s->size, &b, &h) !=
            BLOCK_OK) {
            continue;
        }
        ret = read_fixed(b, &h, s->dst, s->size, s->flag, s->version, s->code, s->what);
        if (ret != 0) {
            return ret;
        }
        /* General information needs a further step after the copy, and its row is recognised by
           its destination. read_fixed has already set version 0 and the flag by now, so both are
           taken back when that step fails. */
        if (s->dst == &info->general_info && offline_fix_general_info(info) != 0) {
            *s->version = -1;
            *s->flag = 0;
            return s->code;
        }
    }
    /* The minimum body size is 0 because the file's length varies; read_client_file checks the
       real length from the data head. */
    if (offline_check_block(base, hpos, total_len, &ext.st_client_fusion_bin_param, EN_OFF_LINE_CLIENT_FUSION_BIN_PARAM,
                            CLINET_FUSION_BIN_MAGIC_HEAD, 0, &b, &h) == BLOCK_OK) {
        read_client_file(b, &ext.st_client_fusion_bin_param, &h, &info->client_fusion_file.fusion_file_length,
                         &info->client_fusion_file.data, &f->has_client_fusion_bin_flag, &v->client_fusion_version,
                         "client_fusion_bin");
    }
    /* Runs whether or not the fusion file was accepted, as the two files are independent of each
       other. */
    if (offline_check_block(base, hpos, total_len, &ext.st_client_isp_bin_param, EN_OFF_LINE_CLIENT_ISP_BIN_PARAM,
                            CLINET_ISP_BIN_MAGIC_HEAD, 0, &b, &h) == BLOCK_OK) {
        read_client_file(b, &ext.st_client_isp_bin_param, &h, &info->client_isp_file.isp_file_length,
                         &info->client_isp_file.data, &f->has_client_isp_bin_flag, &v->client_isp_version,
                         "client_isp_bin");
    }
    /* This entry leads to a third-level directory, which in turn holds the entry of the SSID
       block. */
    if (offline_check_block(base, hpos, total_len, &ext.st_res_extend, EN_OFF_LINE_EXTEND_EX2_PARAM_INFO,
                            EXTEND_PARAM_EX2_MAGIC_HEAD, sizeof(EXTEND_PARAM_EX2_HEADER), &b, &h) == BLOCK_OK) {
        if (h.version != 0) {
            OFFLINE_LOG_ERR("extend_param_ex2 version error,0x%x\n", h.version);
            return OFFLINE_PIC_EXTEND_EX2_VERSION_ERR;
        }
        EXTEND_PARAM_EX2_HEADER ex2;
        memcpy(&ex2, b + sizeof(OFFLINE_DATA_HEAD), sizeof(ex2));
        const unsigned char *sb;
        OFFLINE_DATA_HEAD sh;
        /* A missing or damaged SSID block is skipped; a readable one with a version other than 0
           fails the whole extend block. */
        if (offline_check_block(base, hpos, total_len, &ex2.st_ssid_info, EN_OFF_LINE_SSID_INFO,
                                EXTEND_SSID_INFO_MAGIC_INFO, sizeof(OFFLINE_SSID_INFO), &sb, &sh) == BLOCK_OK) {
            if (sh.version != 0) {
                OFFLINE_LOG_ERR("ssid_info version error,0x%x\n", sh.version);
                return OFFLINE_PIC_SSID_VERSION_ERR;
            }
            memcpy(&info->ssid_info, sb + sizeof(OFFLINE_DATA_HEAD), sizeof(info->ssid_info));
            info->has_ssid_info_flag = 1;
        }
        /* Says that the ex2 header was read, not that it held an SSID; has_ssid_info_flag tells
           that. After an SSID version error neither flag is set here. */
        f->has_extend_param_ex2_flag = 1;
    }
    /* Reached only when no step above returned an error, though second-level blocks may have been
       skipped. */
    info->has_extend_info_flag = 1;
    return 0;
}

/* Temperature and device blocks are required. The other blocks may be absent, yet several still
   fail the call when their version is unknown. The coordinate block has to be read before the
   extend block, because the path without extend information depends on it. An early return leaves
   the blocks read so far in the record. */
int Offline_Pic_Decompose_Raw_Data_Info_Header(unsigned char *base, const RAW_DATA_INFO_HEADER *header,
                                               int header_offset, int total_len, OFFLINE_PIC_INFO_V2 *info)
{
    /* Work goes on with this copy; header itself may be unaligned inside the picture. */
    RAW_DATA_INFO_HEADER hdr;
    int ret = offline_open_directory(base, header, header_offset, total_len, info, &hdr, sizeof(hdr));
    if (ret != 0) {
        return ret;
    }
    const int64_t hpos = header_offset;
    OFFLINE_PIC_VERSIONS *v = &info->versions;
    const unsigned char *b;
    OFFLINE_DATA_HEAD h;

    /* Temperature parameters: required. */
    block_state st = offline_check_block(base, hpos, total_len, &hdr.st_temp_param_info, EN_OFF_LINE_DATA_TEMP_PARAM,
                                         TEMP_PARAM_INFO_MAGIC_HEAD, 0, &b, &h);
    /* Absent and damaged are not told apart here: both set version -1 and return the same code. */
    if (st != BLOCK_OK) {
        OFFLINE_LOG_ERR("Not satisfied temp_param_info!\n");
        v->temp_param_version = -1;
        return OFFLINE_PIC_TEMP_PARAM_ERR;
    }
    /* The block was checked with a minimum body of 0, so the decoder is given the entry's length
       to judge the actual size. */
    ret = offline_decode_temp_block(b, hdr.st_temp_param_info.off_line_data_len, &h, info);
    if (ret != 0) {
        return ret;
    }

    /* Device information: required. */
    st = offline_check_block(base, hpos, total_len, &hdr.st_device_info, EN_OFF_LINE_DATA_DEVICE_INFO,
                             DEVICE_INFO_MAGIC_HEAD, sizeof(OFFLINE_DEVICE_INFO), &b, &h);
    if (st != BLOCK_OK) {
        OFFLINE_LOG_ERR("Not satisfied device_info!\n");
        /* device_info_version is left alone on this path; it becomes -1 only when read_fixed finds
           another version. */
        return OFFLINE_PIC_PARAM_VERSION_ERR;
    }
    ret = read_fixed(b, &h, &info->device_info, sizeof(info->device_info), &info->has_device_info_flag,
                     &v->device_info_version, OFFLINE_PIC_PARAM_VERSION_ERR, "device_info");
    if (ret != 0) {
        return ret;
    }

    /* Coordinate (fusion) parameters. */
    int coordinate_read = 0;
    /* coordinate_read is kept for the extend step, which without an extend block can derive the
       fusion resolution only if coordinates were read. */
    ret = offline_read_coordinate(base, hpos, total_len, &hdr.st_fusion_coordinate_info, &info->coordinate_param,
                                  &info->has_fusion_info_flag, &v->coordinate_version, &coordinate_read);
    if (ret != 0) {
        return ret;
    }

    /* Remarks and calibration: a bad version drops the block. */
    const offline_remark_slot text = {&info->text_remark_info, &info->text_remark.text_file_length,
                                      &info->text_remark.data, &info->has_text_remark_flag, &v->text_remark_version};
    const offline_remark_slot audio = {&info->audio_remark_info, &info->audio_remark.audio_file_length,
                                       &info->audio_remark.data, &info->has_audio_remark_flag,
                                       &v->audio_remark_version};
    /* No result is looked at, so a bad remark cannot stop the blocks after it from being read. */
    offline_read_remarks(base, hpos, total_len, &hdr.st_text_remark_info, &text, &hdr.st_audio_remark_info, &audio);
    if (offline_check_block(base, hpos, total_len, &hdr.st_calibration_info, EN_OFF_LINE_DATA_CALIBRATION,
                            CALIBRATION_INFO_MAGIC_HEAD, 0, &b, &h) == BLOCK_OK) {
        /* Another version empties the calibration entry and lets the decompose continue, so a
           count of 0 is a normal outcome. */
        if (h.version != 0) {
            OFFLINE_LOG_ERR("calibration_info version error,0x%x\n", h.version);
            v->calibration_version = -1;
            info->calibration_file_cnt = 0;
            info->calibration_file[0].calibration_file_length = 0;
            info->calibration_file[0].data = NULL;
        } else {
            v->calibration_version = 0;
            info->calibration_file_cnt = 1;
            /* The length comes from the directory entry, not from the data head: an entry of
               sizeof(OFFLINE_DATA_HEAD) + 2048 bytes gives a file of 2048. */
            info->calibration_file[0].calibration_file_length =
                hdr.st_calibration_info.off_line_data_len - (uint32_t)sizeof(OFFLINE_DATA_HEAD);
            /* Points into the picture buffer, so the buffer must stay alive and unchanged while
               the record is in use. */
            info->calibration_file[0].data = (unsigned char *)b + sizeof(OFFLINE_DATA_HEAD);
            info->has_calibration_info_flag = 1;
        }
    }

    /* Extend information. */
    st = offline_check_block(base, hpos, total_len, &hdr.st_extend_param_info, EN_OFF_LINE_EXTEND_PARAM_INFO,
                             EXTEND_INFO_MAGIC_HEAD, sizeof(EXTEND_INFO_HEADER), &b, &h);
    /* A damaged extend block takes the else branch just like an absent one; only a readable block
       with another version is an error. */
    if (st == BLOCK_OK) {
        if (h.version != 0) {
            OFFLINE_LOG_ERR("p_stDataHead.version error,0x%x\n", h.version);
            v->extend_info_version = -1;
            return OFFLINE_PIC_EXTEND_VERSION_ERR;
        }
        v->extend_info_version = 0;
        ret = read_extend(base, hpos, total_len, b, info);
        if (ret != 0) {
            return ret;
        }
    } else {
        /* Without an extend block there is no resolution_info to read, so the resolution is
           derived from the coordinate block instead. */
        if (coordinate_read) {
            ret = offline_derive_fusion_resolution(info);
            if (ret != 0) {
                return ret;
            }
        } else {
            OFFLINE_LOG_INFO("Not has_fusion_info_flag!\n");
        }
        /* Must stay after the derivation, which receives the whole record and would otherwise find
           these codes already cleared. They are zeroed even when no coordinates were read, and
           left alone when the extend block is usable. */
        info->coordinate_param.vis_resolution = 0;
        info->coordinate_param.thm_resolution = 0;
    }

    /* Body temperature parameters and BIOS. */
    if (offline_check_block(base, hpos, total_len, &hdr.st_body_param_info, EN_OFF_LINE_DATA_BODY_PARAM,
                            BODY_PARAM_INFO_MAGIC_HEAD, sizeof(OFFLINE_BODY_PARAM), &b, &h) == BLOCK_OK) {
        /* The block is optional, but once it is found intact its version must be 0, otherwise the
           whole call fails. */
        ret = read_fixed(b, &h, &info->body_param, sizeof(info->body_param), &info->has_body_param_info_flag,
                         &v->body_param_version, OFFLINE_PIC_PARAM_VERSION_ERR, "body_param");
        if (ret != 0) {
            return ret;
        }
    }
    /* Same rule as for the body parameters, and the same result code, so the code alone does not
       show which block was refused; bios_version does. */
    if (offline_check_block(base, hpos, total_len, &hdr.st_bios_info, EN_OFF_LINE_DATA_BIOS_INFO, BIOS_INFO_MAGIC_HEAD,
                            sizeof(OFFLINE_BIOS_INFO), &b, &h) == BLOCK_OK) {
        ret = read_fixed(b, &h, &info->bios_info, sizeof(info->bios_info), &info->has_bios_info_flag,
                         &v->bios_version, OFFLINE_PIC_PARAM_VERSION_ERR, "bios_info");
        if (ret != 0) {
            return ret;
        }
    }

    /* Comes after every step that can fail, so a call that returned an error has not touched the
       identification fields. It works from the buffer alone, without a directory entry. */
    offline_read_identification(base, total_len, info->pic_identify, &info->has_pic_identify_flag,
                                &v->identify_version);
    return 0;
}

/* Runs the front scan first, because it supplies the offset at which the directory is read. */
int Offline_Pic_Decompose_V2(unsigned char *pic, int length, OFFLINE_PIC_INFO_V2 *pic_info)
{
    int ret = offline_check_pic_args(pic, length, pic_info, OFFLINE_PIC_OUTPUT_PIC_INFO_ERR);
    if (ret != 0) {
        return ret;
    }
    int pos = 0;
    int header_offset = 0;
    /* The scan's own code is replaced by one general code; details are left to the log. */
    if (Offline_Pic_Decompose_Thm_Vis_Raw(pic, length, &pos, &header_offset, pic_info) != 0) {
        OFFLINE_LOG_ERR("Offline_Pic_Decompose_Thm_Vis_Raw ERROR.\n");
        return OFFLINE_PIC_DECOMPOSE_THM_VIS_RAW_ERR;
    }
    /* Every directory failure becomes OFFLINE_PIC_RAW_DATA_INFO_ERR: a wrong device version gives
       81 inside but 64 here. The acoustic counterpart lets some codes through. To learn more, look
       at the versions in the record, where -1 marks a refused block, or call the two steps
       separately. */
    if (Offline_Pic_Decompose_Raw_Data_Info_Header(pic, (const RAW_DATA_INFO_HEADER *)(pic + header_offset),
                                                   header_offset, length, pic_info) != 0) {
        OFFLINE_LOG_ERR("Offline_Pic_Decompose_Raw_Data_Info_Header ERROR.\n");
        return OFFLINE_PIC_RAW_DATA_INFO_ERR;
    }
    return 0;
}
