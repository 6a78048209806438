/* The acoustic picture variant of the container. */
#include "src/Rastrel/offline_lib/offline_internal.h"

/* The acoustic configuration's data head carries 28 in its length field;
 * readers of acoustic pictures expect exactly that. */
#define AIC_CFG_HEAD_LENGTH 28
/* Offline_Aic_Pic_Get_Size answers this much more than the generator writes. */
#define AIC_SIZE_MARGIN 100

static int aic_raw_present(const OFFLINE_AIC_PIC_INFO *p)
{
    return p->has_rawData_flag == 1 && p->rawData.raw_data_len >= 0 &&
           (p->rawData.raw_data_len == 0 || p->rawData.data != NULL);
}

static uint64_t aic_size(const OFFLINE_AIC_PIC_INFO *p)
{
    uint64_t n = 0;
    if (offline_jpeg_present(p->has_aic_JPEG_flag, &p->aic_JPEG)) n += (uint64_t)p->aic_JPEG.length;
    if (offline_jpeg_present(p->has_visible_JPEG_flag, &p->visible_JPEG)) n += (uint64_t)p->visible_JPEG.length;
    if (aic_raw_present(p)) n += 4 + sizeof(IFR_RAW_PACK_HEADER) + (uint64_t)p->rawData.raw_data_len;
    n += sizeof(AIC_RAW_DATA_INFO_HEADER);
    if (p->has_acoustic_cfg_param_flag == 1) n += 28 + sizeof(OFFLINE_ACOUSTIC_CFG_PARAM);
    if (p->has_device_info_flag == 1) n += 28 + sizeof(OFFLINE_DEVICE_INFO);
    if (p->has_fusion_info_flag == 1) n += 28 + sizeof(OFFLINE_COORDINATE_PARAM);
    if (offline_data_present(p->has_audio_remark_flag, p->audio_remark.audio_file_length, p->audio_remark.data))
        n += 44 + (uint64_t)p->audio_remark.audio_file_length;
    if (offline_data_present(p->has_text_remark_flag, p->text_remark.text_file_length, p->text_remark.data))
        n += 44 + (uint64_t)p->text_remark.text_file_length;
    if (p->has_aic_extend_info_flag == 1) n += 28 + sizeof(AIC_EXTEND_INFO_HEADER);
    n += sizeof(OFFLINE_PIC_IDENTIFY_BLOCK);
    return n;
}

int Offline_Aic_Pic_Get_Size(const OFFLINE_AIC_PIC_INFO *pic_info, unsigned int *size)
{
    if (pic_info == NULL || size == NULL) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_INPUT_PIC_INFO_ERR>.\n");
        return OFFLINE_PIC_INPUT_PIC_INFO_ERR;
    }
    uint64_t n = aic_size(pic_info) + AIC_SIZE_MARGIN;
    if (n > 0x7FFFFFFFu) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_INPUT_PIC_INFO_ERR>.\n");
        return OFFLINE_PIC_INPUT_PIC_INFO_ERR;
    }
    *size = (unsigned int)n;
    return 0;
}

typedef offline_writer aic_writer;

static int aic_block(aic_writer *w, OFFLINE_DATA_ENTRY *e, uint32_t *total, uint8_t type, uint32_t magic,
                     uint32_t head_length, const void *a, size_t a_len, const void *b, size_t b_len)
{
    const uint64_t len = 28 + (uint64_t)a_len + b_len;
    if (!offline_room(w, len)) {
        return OFFLINE_PIC_BUF_OUT_OF_MEMORY_ERR;
    }
    e->off_line_data_type = type;
    e->off_line_data_len = (uint32_t)len;
    e->off_line_data_offset = (uint32_t)(w->pos - w->info_pos);
    OFFLINE_DATA_HEAD h;
    memset(&h, 0, sizeof(h));
    h.magic_head = magic;
    h.length = head_length;
    offline_put(w, &h, sizeof(h));
    offline_put(w, a, a_len);
    offline_put(w, b, b_len);
    *total += (uint32_t)len;
    return 0;
}

int Offline_Aic_Pic_Generate(const OFFLINE_AIC_PIC_INFO *p, unsigned char *out_buf, int *length)
{
    if (out_buf == NULL || length == NULL) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_BUF_ERR>.\n");
        return OFFLINE_PIC_BUF_ERR;
    }
    if (*length <= 0) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_LENGTH_ERR>.\n");
        return OFFLINE_PIC_LENGTH_ERR;
    }
    if (p == NULL) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_INPUT_PIC_INFO_ERR>.\n");
        return OFFLINE_PIC_INPUT_PIC_INFO_ERR;
    }
    aic_writer w = {out_buf, *length, 0, 0};
    if (offline_jpeg_present(p->has_aic_JPEG_flag, &p->aic_JPEG)) {
        if (!offline_room(&w, (uint64_t)p->aic_JPEG.length)) return OFFLINE_PIC_BUF_OUT_OF_MEMORY_ERR;
        offline_put(&w, p->aic_JPEG.data, (size_t)p->aic_JPEG.length);
    }
    if (offline_jpeg_present(p->has_visible_JPEG_flag, &p->visible_JPEG)) {
        if (!offline_room(&w, (uint64_t)p->visible_JPEG.length)) return OFFLINE_PIC_BUF_OUT_OF_MEMORY_ERR;
        offline_put(&w, p->visible_JPEG.data, (size_t)p->visible_JPEG.length);
    }
    if (aic_raw_present(p)) {
        if (!offline_room(&w, 4 + sizeof(IFR_RAW_PACK_HEADER) + (uint64_t)p->rawData.raw_data_len +
                              sizeof(AIC_RAW_DATA_INFO_HEADER)))
            return OFFLINE_PIC_BUF_OUT_OF_MEMORY_ERR;
        uint32_t magic = IMAGE_RAW_DATA_MAGIC_HEAD;
        IFR_RAW_PACK_HEADER raw = p->ifr_raw_pack_header;
        raw.totalLen = (uint32_t)p->rawData.raw_data_len;
        offline_put(&w, &magic, 4);
        offline_put(&w, &raw, sizeof(raw));
        offline_put(&w, p->rawData.data, (size_t)p->rawData.raw_data_len);
    }
    if (!offline_room(&w, sizeof(AIC_RAW_DATA_INFO_HEADER))) return OFFLINE_PIC_BUF_OUT_OF_MEMORY_ERR;
    AIC_RAW_DATA_INFO_HEADER hdr;
    memset(&hdr, 0, sizeof(hdr));
    hdr.raw_data_info_head = RAW_DATA_INFO_MAGIC_HEAD;
    hdr.header_len = sizeof(AIC_RAW_DATA_INFO_HEADER) / 4;
    hdr.has_ext = 1;
    hdr.total_len = sizeof(AIC_RAW_DATA_INFO_HEADER);
    w.info_pos = w.pos;
    offline_put(&w, &hdr, sizeof(hdr));

    int ret = 0;
    if (p->has_acoustic_cfg_param_flag == 1)
        ret = aic_block(&w, &hdr.st_acoustic_cfg_param_info, &hdr.total_len, EN_OFF_LINE_ACOUSTIC_CFG_PARAM,
                        ACOUSTIC_CFG_PARAM_MAGIC_HEAD, AIC_CFG_HEAD_LENGTH, &p->acoustic_cfg_param,
                        sizeof(p->acoustic_cfg_param), NULL, 0);
    if (ret == 0 && p->has_device_info_flag == 1)
        ret = aic_block(&w, &hdr.st_device_info, &hdr.total_len, EN_OFF_LINE_DATA_DEVICE_INFO, DEVICE_INFO_MAGIC_HEAD,
                        sizeof(OFFLINE_DEVICE_INFO), &p->device_info, sizeof(OFFLINE_DEVICE_INFO), NULL, 0);
    if (ret == 0 && p->has_fusion_info_flag == 1)
        ret = aic_block(&w, &hdr.st_fusion_coordinate_info, &hdr.total_len, EN_OFF_LINE_DATA_COORDINATE,
                        COORDINATE_PARAM_MAGIC_HEAD, sizeof(OFFLINE_COORDINATE_PARAM), &p->coordinate_param,
                        sizeof(OFFLINE_COORDINATE_PARAM), NULL, 0);
    if (ret == 0 && offline_data_present(p->has_audio_remark_flag, p->audio_remark.audio_file_length, p->audio_remark.data))
        ret = aic_block(&w, &hdr.st_audio_remark_info, &hdr.total_len, EN_OFF_LINE_DATA_AUDIO_RAMARK,
                        AUDIO_RAMARK_INFO_MAGIC_HEAD, 16 + p->audio_remark.audio_file_length, &p->audio_remark_info, 16,
                        p->audio_remark.data, p->audio_remark.audio_file_length);
    if (ret == 0 && offline_data_present(p->has_text_remark_flag, p->text_remark.text_file_length, p->text_remark.data))
        ret = aic_block(&w, &hdr.st_text_remark_info, &hdr.total_len, EN_OFF_LINE_DATA_TEXT_REAMARK,
                        TEXT_RAMARK_INFO_MAGIC_HEAD, 16 + p->text_remark.text_file_length, &p->text_remark_info, 16,
                        p->text_remark.data, p->text_remark.text_file_length);
    if (ret == 0 && p->has_aic_extend_info_flag == 1) {
        AIC_EXTEND_INFO_HEADER ext;
        memset(&ext, 0, sizeof(ext));
        ext.extend_info_head = EXTEND_INFO_MAGIC_HEAD;
        ext.header_len = sizeof(AIC_EXTEND_INFO_HEADER) / 4;
        ext.has_ext = 1;
        ext.total_len = sizeof(AIC_EXTEND_INFO_HEADER);
        ret = aic_block(&w, &hdr.st_extend_param_info, &hdr.total_len, EN_OFF_LINE_EXTEND_PARAM_INFO,
                        EXTEND_INFO_MAGIC_HEAD, sizeof(ext), &ext, sizeof(ext), NULL, 0);
    }
    if (ret == 0 && !offline_room(&w, sizeof(OFFLINE_PIC_IDENTIFY_BLOCK))) ret = OFFLINE_PIC_BUF_OUT_OF_MEMORY_ERR;
    if (ret != 0) return ret;
    OFFLINE_PIC_IDENTIFY_BLOCK id;
    memset(&id, 0, sizeof(id));
    id.head.magic_head = PIC_IDENTIFY_MAGIC_HEAD;
    id.head.length = OFFLINE_PIC_IDENTIFY_TAG_LEN;
    memcpy(id.tag, OFFLINE_PIC_IDENTIFY_TAG, OFFLINE_PIC_IDENTIFY_TAG_LEN);
    offline_put(&w, &id, sizeof(id));
    memcpy(out_buf + w.info_pos, &hdr, sizeof(hdr));
    OFFLINE_LOG_INFO("Refresh rawData Header succeed...\n");
    *length = (int)w.pos;
    return 0;
}

int Offline_Aic_Pic_Decompose_Thm_Vis_Raw(unsigned char *pic, int length, int *scan_pos, int *header_offset,
                                          OFFLINE_AIC_PIC_INFO *p)
{
    if (pic == NULL || scan_pos == NULL || header_offset == NULL) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_BUF_ERR>.\n");
        return OFFLINE_PIC_BUF_ERR;
    }
    if (length <= 0) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_LENGTH_ERR>.\n");
        return OFFLINE_PIC_LENGTH_ERR;
    }
    if (p == NULL) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_OUTPUT_PIC_INFO_ERR>.\n");
        return OFFLINE_PIC_OUTPUT_PIC_INFO_ERR;
    }
    pic_scan_result scan;
    int ret = offline_scan_thm_vis_raw(pic, length, *scan_pos, 1, 0, &scan);
    if (ret == OFFLINE_PIC_THM_JPEG_ERR) return ret;
    p->has_aic_JPEG_flag = 1;
    p->aic_JPEG.length = (int32_t)scan.first_jpeg_len;
    p->aic_JPEG.data = pic + scan.first_jpeg_start;
    if (scan.has_visible) {
        p->has_visible_JPEG_flag = 1;
        p->visible_JPEG.length = (int32_t)scan.visible_len;
        p->visible_JPEG.data = pic + scan.visible_start;
    }
    if (ret != 0) return ret;
    memcpy(&p->ifr_raw_pack_header, pic + scan.raw_header_pos, sizeof(IFR_RAW_PACK_HEADER));
    p->rawData.raw_data_len = (int32_t)scan.raw_data_len;
    p->rawData.data = pic + scan.raw_data_pos;
    p->has_rawData_flag = 1;
    *scan_pos = (int)scan.info_header_pos;
    *header_offset = (int)scan.info_header_pos;
    return 0;
}

static void aic_remark(const unsigned char *b, const OFFLINE_DATA_ENTRY *e, const OFFLINE_DATA_HEAD *h, void *desc,
                       uint32_t *len, unsigned char **data, uint8_t *flag, int32_t *version, const char *what)
{
    if (h->version != 0) {
        OFFLINE_LOG_ERR("%s version error,0x%x\n", what, h->version);
        *version = -1;
        *len = 0;
        *data = NULL;
        return;
    }
    *version = 0;
    memcpy(desc, b + 28, 16);
    *len = e->off_line_data_len - 44;
    *data = (unsigned char *)b + 44;
    *flag = 1;
}

int Offline_Aic_Pic_Decompose_Add_Data_Info(unsigned char *base, const AIC_RAW_DATA_INFO_HEADER *header,
                                            int header_offset, int total_len, OFFLINE_AIC_PIC_INFO *p)
{
    if (base == NULL || header == NULL) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_BUF_ERR>.\n");
        return OFFLINE_PIC_BUF_ERR;
    }
    if (total_len <= 0) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_LENGTH_ERR>.\n");
        return OFFLINE_PIC_LENGTH_ERR;
    }
    if (p == NULL) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_OUTPUT_PIC_INFO_ERR>.\n");
        return OFFLINE_PIC_OUTPUT_PIC_INFO_ERR;
    }
    const int64_t hpos = header_offset;
    if ((const unsigned char *)header != base + header_offset ||
        !off_fits(hpos, (int64_t)sizeof(AIC_RAW_DATA_INFO_HEADER), total_len)) {
        OFFLINE_LOG_ERR("raw data info header lies outside the picture.\n");
        return OFFLINE_PIC_RAW_DATA_INFO_ERR;
    }
    AIC_RAW_DATA_INFO_HEADER hdr;
    memcpy(&hdr, base + hpos, sizeof(hdr));
    if (hdr.raw_data_info_head != RAW_DATA_INFO_MAGIC_HEAD) {
        OFFLINE_LOG_ERR("RAW_DATA_INFO_MAGIC_HEAD != magic, 0x%x\n", hdr.raw_data_info_head);
        return OFFLINE_PIC_RAW_DATA_INFO_ERR;
    }
    const unsigned char *b;
    OFFLINE_DATA_HEAD h;
    /* The acoustic block's data head says 28, so only the directory length
     * (28 + body) is checked against the body size. */
    block_state st = offline_check_block(base, hpos, total_len, &hdr.st_acoustic_cfg_param_info,
                                         EN_OFF_LINE_ACOUSTIC_CFG_PARAM, ACOUSTIC_CFG_PARAM_MAGIC_HEAD,
                                         sizeof(OFFLINE_ACOUSTIC_CFG_PARAM), &b, &h);
    if (st == BLOCK_ABSENT) {
        OFFLINE_LOG_ERR("Not satisfied acoustic_cfg_param!\n");
        return OFFLINE_PIC_ACOUSTIC_CFG_MISSING_ERR;
    }
    if (st == BLOCK_BAD || h.version != 0) {
        OFFLINE_LOG_ERR("acoustic_cfg_param error,0x%x\n", h.version);
        p->acoustic_cfg_version = -1;
        return OFFLINE_PIC_ACOUSTIC_CFG_ERR;
    }
    p->acoustic_cfg_version = 0;
    memcpy(&p->acoustic_cfg_param, b + 28, sizeof(p->acoustic_cfg_param));
    p->has_acoustic_cfg_param_flag = 1;

    st = offline_check_block(base, hpos, total_len, &hdr.st_device_info, EN_OFF_LINE_DATA_DEVICE_INFO,
                             DEVICE_INFO_MAGIC_HEAD, sizeof(OFFLINE_DEVICE_INFO), &b, &h);
    if (st != BLOCK_OK || h.version != 0) {
        OFFLINE_LOG_ERR("Not satisfied device_info!\n");
        if (st == BLOCK_OK) p->device_info_version = -1;
        return OFFLINE_PIC_PARAM_VERSION_ERR;
    }
    p->device_info_version = 0;
    memcpy(&p->device_info, b + 28, sizeof(p->device_info));
    p->has_device_info_flag = 1;

    if (offline_check_block(base, hpos, total_len, &hdr.st_fusion_coordinate_info, EN_OFF_LINE_DATA_COORDINATE,
                            COORDINATE_PARAM_MAGIC_HEAD, sizeof(OFFLINE_COORDINATE_PARAM), &b, &h) == BLOCK_OK) {
        if (h.version != 0 && h.version != COORDINATE_PARAM_VERSION) {
            OFFLINE_LOG_ERR("int dsp_fusion_params_version error,0x%x\n", h.version);
            p->coordinate_version = -1;
            return OFFLINE_PIC_COORDINATE_VERSION_ERR;
        }
        p->coordinate_version = (int32_t)h.version;
        memcpy(&p->coordinate_param, b + 28, sizeof(p->coordinate_param));
        p->has_fusion_info_flag = 1;
    }
    if (offline_check_block(base, hpos, total_len, &hdr.st_text_remark_info, EN_OFF_LINE_DATA_TEXT_REAMARK,
                            TEXT_RAMARK_INFO_MAGIC_HEAD, 16, &b, &h) == BLOCK_OK) {
        aic_remark(b, &hdr.st_text_remark_info, &h, &p->text_remark_info, &p->text_remark.text_file_length,
                   &p->text_remark.data, &p->has_text_remark_flag, &p->text_remark_version, "text_remark");
    }
    if (offline_check_block(base, hpos, total_len, &hdr.st_audio_remark_info, EN_OFF_LINE_DATA_AUDIO_RAMARK,
                            AUDIO_RAMARK_INFO_MAGIC_HEAD, 16, &b, &h) == BLOCK_OK) {
        aic_remark(b, &hdr.st_audio_remark_info, &h, &p->audio_remark_info, &p->audio_remark.audio_file_length,
                   &p->audio_remark.data, &p->has_audio_remark_flag, &p->audio_remark_version, "audio_remark");
    }
    if (offline_check_block(base, hpos, total_len, &hdr.st_extend_param_info, EN_OFF_LINE_EXTEND_PARAM_INFO,
                            EXTEND_INFO_MAGIC_HEAD, sizeof(AIC_EXTEND_INFO_HEADER), &b, &h) == BLOCK_OK) {
        AIC_EXTEND_INFO_HEADER ext;
        memcpy(&ext, b + 28, sizeof(ext));
        OFFLINE_LOG_INFO("aic extend header: head=0x%x total_len=%u\n", ext.extend_info_head, ext.total_len);
        if (h.version != 0) {
            OFFLINE_LOG_INFO("aic extend version error,0x%x\n", h.version);
        }
        p->extend_info_version = (int32_t)h.version;
    }

    OFFLINE_PIC_IDENTIFY_BLOCK id;
    memset(&id, 0, sizeof(id));
    if (total_len >= (int)sizeof(id)) {
        memcpy(&id, base + total_len - sizeof(id), sizeof(id));
    }
    if (id.head.magic_head == PIC_IDENTIFY_MAGIC_HEAD && id.head.version == 0) {
        memcpy(p->pic_identify, id.tag, 16);
        p->has_pic_identify_flag = 1;
        p->identify_version = 0;
    } else {
        OFFLINE_LOG_INFO("offline_pic has not identify,p_stDataHead->magic_head=0x%x\n", id.head.magic_head);
        p->identify_version = -1;
    }
    return 0;
}

int Offline_Aic_Pic_Decompose(unsigned char *pic, int length, OFFLINE_AIC_PIC_INFO *p)
{
    if (pic == NULL) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_BUF_ERR>.\n");
        return OFFLINE_PIC_BUF_ERR;
    }
    if (length <= 0) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_LENGTH_ERR>.\n");
        return OFFLINE_PIC_LENGTH_ERR;
    }
    if (p == NULL) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_OUTPUT_PIC_INFO_ERR>.\n");
        return OFFLINE_PIC_OUTPUT_PIC_INFO_ERR;
    }
    int pos = 0, off = 0;
    if (Offline_Aic_Pic_Decompose_Thm_Vis_Raw(pic, length, &pos, &off, p) != 0) {
        OFFLINE_LOG_ERR("Offline_Pic_Decompose_Thm_Vis_Raw ERROR.\n");
        return OFFLINE_PIC_DECOMPOSE_THM_VIS_RAW_ERR;
    }
    int ret = Offline_Aic_Pic_Decompose_Add_Data_Info(pic, (const AIC_RAW_DATA_INFO_HEADER *)(pic + off), off, length, p);
    if (ret != 0) {
        OFFLINE_LOG_ERR("Offline_Pic_Decompose_Raw_Data_Info_Header ERROR.\n");
        /* The acoustic block's own codes reach the caller; any other failure is a damaged header. */
        return (ret == OFFLINE_PIC_ACOUSTIC_CFG_ERR || ret == OFFLINE_PIC_ACOUSTIC_CFG_MISSING_ERR ||
                ret == OFFLINE_PIC_PARAM_VERSION_ERR || ret == OFFLINE_PIC_COORDINATE_VERSION_ERR)
                   ? ret
                   : OFFLINE_PIC_RAW_DATA_INFO_ERR;
    }
    return 0;
}
