/* The acoustic picture variant of the container. */
#include "src/Rastrel/offline_lib/offline_internal.h"
#include "src/Rastrel/offline_lib/offline_scan.h"
#include "src/Rastrel/offline_lib/offline_writer.h"

/* The acoustic configuration's data head carries the data head's own size
 * in its length field; readers of acoustic pictures expect exactly that. */
#define AIC_CFG_HEAD_LENGTH ((uint32_t)sizeof(OFFLINE_DATA_HEAD))
/* Offline_Aic_Pic_Get_Size answers this much more than the generator writes. */
#define AIC_SIZE_MARGIN 100

/* Sizes, writes and reads acoustic pictures: JPEG and raw data at the front, a directory
   (AIC_RAW_DATA_INFO_HEADER) with an entry for each additional block, and an identification block.
   The generator collects entries and total_len in a directory on the stack while the blocks go
   out, then hands it to the finishing step. Decomposing runs the other way: the front scan yields
   the directory's offset, and the blocks are then looked up through its entries. The size
   functions must count the same parts under the same conditions as the generator, so a new block
   needs a change in all three places. */
static uint64_t aic_size(const OFFLINE_AIC_PIC_INFO *p)
{
    /* The sum is kept in 64 bits because several lengths near 0x7FFFFFFF would wrap a 32-bit
       total. The range check is left to the caller. */
    uint64_t n = 0;
    if (offline_jpeg_present(p->has_aic_JPEG_flag, &p->aic_JPEG)) n += (uint64_t)p->aic_JPEG.length;
    if (offline_jpeg_present(p->has_visible_JPEG_flag, &p->visible_JPEG)) n += (uint64_t)p->visible_JPEG.length;
    /* Raw data of length 0 still counts as present, so the 4 bytes and the pack header are added
       even when no samples follow. */
    if (offline_raw_present(p->has_rawData_flag, &p->rawData))
        n += 4 + sizeof(IFR_RAW_PACK_HEADER) + (uint64_t)p->rawData.raw_data_len;
    /* Added without a flag, as is the identification block at the end, so a record with no parts
       still has a non-zero size. */
    n += sizeof(AIC_RAW_DATA_INFO_HEADER);
    /* The flag alone decides for the fixed blocks: their bodies are embedded in the record, so
       there is no pointer or length to test. */
    if (p->has_acoustic_cfg_param_flag == 1) n += sizeof(OFFLINE_DATA_HEAD) + sizeof(OFFLINE_ACOUSTIC_CFG_PARAM);
    if (p->has_device_info_flag == 1) n += sizeof(OFFLINE_DATA_HEAD) + sizeof(OFFLINE_DEVICE_INFO);
    if (p->has_fusion_info_flag == 1) n += sizeof(OFFLINE_DATA_HEAD) + sizeof(OFFLINE_COORDINATE_PARAM);
    if (offline_data_present(p->has_audio_remark_flag, p->audio_remark.audio_file_length, p->audio_remark.data))
        n += OFFLINE_REMARK_DATA_OFFSET + (uint64_t)p->audio_remark.audio_file_length;
    if (offline_data_present(p->has_text_remark_flag, p->text_remark.text_file_length, p->text_remark.data))
        n += OFFLINE_REMARK_DATA_OFFSET + (uint64_t)p->text_remark.text_file_length;
    /* Counts the extend directory alone, since the generator puts no second-level blocks behind
       it. */
    if (p->has_aic_extend_info_flag == 1) n += sizeof(OFFLINE_DATA_HEAD) + sizeof(AIC_EXTEND_INFO_HEADER);
    n += sizeof(OFFLINE_PIC_IDENTIFY_BLOCK);
    return n;
}

/* *size is written on success only; a failing call leaves the caller's value as it was. */
int Offline_Aic_Pic_Get_Size(const OFFLINE_AIC_PIC_INFO *pic_info, unsigned int *size)
{
    if (pic_info == NULL || size == NULL) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_INPUT_PIC_INFO_ERR>.\n");
        return OFFLINE_PIC_INPUT_PIC_INFO_ERR;
    }
    uint64_t n = aic_size(pic_info) + AIC_SIZE_MARGIN;
    /* The limit is the largest int, because the generator takes its capacity through an int. The
       margin counts too: parts of 2147483547 bytes give 2147483647 and pass, one byte more is
       refused. */
    if (n > 0x7FFFFFFFu) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_INPUT_PIC_INFO_ERR>.\n");
        return OFFLINE_PIC_INPUT_PIC_INFO_ERR;
    }
    *size = (unsigned int)n;
    return 0;
}

/* Writes the front parts, then the blocks in a fixed order, then completes the picture. After the
   first failing step ret stays non-zero, the remaining steps are skipped and that code is
   returned. */
int Offline_Aic_Pic_Generate(const OFFLINE_AIC_PIC_INFO *p, unsigned char *out_buf, int *length)
{
    /* A null length is passed on as a null buffer with capacity 0, so *length is not read through
       a null pointer and one check covers both arguments. */
    int ret = offline_check_pic_args(length == NULL ? NULL : out_buf, length == NULL ? 0 : *length, p,
                                     OFFLINE_PIC_INPUT_PIC_INFO_ERR);
    if (ret != 0) {
        return ret;
    }
    offline_writer w = {out_buf, *length, 0, 0};
    /* Holds pointers into the caller's record, copying no picture data. The initialisers are
       positional, so their order has to follow offline_front_parts. */
    const offline_front_parts front = {p->has_aic_JPEG_flag, &p->aic_JPEG, p->has_visible_JPEG_flag, &p->visible_JPEG,
                                       p->has_rawData_flag, &p->ifr_raw_pack_header, &p->rawData};
    AIC_RAW_DATA_INFO_HEADER hdr;
    /* Has to come before the blocks: hdr is uninitialised until this call, and each block below
       updates an entry of it and its total_len. */
    ret = offline_begin_picture(&w, &front, &hdr, sizeof(hdr));
    if (ret != 0) {
        return ret;
    }

    /* ret is known to be 0 here, so this block needs no test of it. The flag is optional when
       writing, but the decompose step returns OFFLINE_PIC_ACOUSTIC_CFG_MISSING_ERR for a picture
       without this block. */
    if (p->has_acoustic_cfg_param_flag == 1)
        ret = offline_put_block(&w, &hdr.st_acoustic_cfg_param_info, &hdr.total_len, EN_OFF_LINE_ACOUSTIC_CFG_PARAM,
                                ACOUSTIC_CFG_PARAM_MAGIC_HEAD, AIC_CFG_HEAD_LENGTH, 0, &p->acoustic_cfg_param,
                                sizeof(p->acoustic_cfg_param), NULL, 0);
    /* Also required when reading back: without it the decompose step returns
       OFFLINE_PIC_PARAM_VERSION_ERR. */
    if (ret == 0 && p->has_device_info_flag == 1)
        ret = offline_put_block(&w, &hdr.st_device_info, &hdr.total_len, EN_OFF_LINE_DATA_DEVICE_INFO,
                                DEVICE_INFO_MAGIC_HEAD, sizeof(OFFLINE_DEVICE_INFO), 0, &p->device_info,
                                sizeof(OFFLINE_DEVICE_INFO), NULL, 0);
    /* The same coordinate block as in a thermal picture, version included. */
    if (ret == 0 && p->has_fusion_info_flag == 1)
        ret = offline_put_block(&w, &hdr.st_fusion_coordinate_info, &hdr.total_len, EN_OFF_LINE_DATA_COORDINATE,
                                COORDINATE_PARAM_MAGIC_HEAD, sizeof(OFFLINE_COORDINATE_PARAM), COORDINATE_PARAM_VERSION,
                                &p->coordinate_param, sizeof(OFFLINE_COORDINATE_PARAM), NULL, 0);
    /* The flag is passed on instead of being tested here, because it does not decide alone:
       aic_size counts a remark only if its length and data pointer are usable as well. */
    if (ret == 0)
        ret = offline_put_remark(&w, &hdr.st_audio_remark_info, &hdr.total_len, EN_OFF_LINE_DATA_AUDIO_RAMARK,
                                 AUDIO_RAMARK_INFO_MAGIC_HEAD, p->has_audio_remark_flag, &p->audio_remark_info,
                                 p->audio_remark.audio_file_length, p->audio_remark.data);
    if (ret == 0)
        ret = offline_put_remark(&w, &hdr.st_text_remark_info, &hdr.total_len, EN_OFF_LINE_DATA_TEXT_REAMARK,
                                 TEXT_RAMARK_INFO_MAGIC_HEAD, p->has_text_remark_flag, &p->text_remark_info,
                                 p->text_remark.text_file_length, p->text_remark.data);
    if (ret == 0 && p->has_aic_extend_info_flag == 1) {
        AIC_EXTEND_INFO_HEADER ext;
        /* ext starts uninitialised, so it must be set up before it is written as the block's body.
           No entries are filled in afterwards. */
        offline_init_directory(&ext, sizeof(ext), EXTEND_INFO_MAGIC_HEAD);
        ret = offline_put_block(&w, &hdr.st_extend_param_info, &hdr.total_len, EN_OFF_LINE_EXTEND_PARAM_INFO,
                                EXTEND_INFO_MAGIC_HEAD, sizeof(ext), 0, &ext, sizeof(ext), NULL, 0);
    }
    /* The directory goes in last because its entries and total_len are complete only after the
       final block. */
    if (ret == 0) ret = offline_finish_picture(&w, &hdr, sizeof(hdr));
    /* On failure *length still holds the capacity, though out_buf may already contain part of a
       picture. */
    if (ret != 0) return ret;
    *length = (int)w.pos;
    return 0;
}

int Offline_Aic_Pic_Decompose_Thm_Vis_Raw(unsigned char *pic, int length, int *scan_pos, int *header_offset,
                                          OFFLINE_AIC_PIC_INFO *p)
{
    /* A null scan_pos or header_offset is reported like a null picture, which lets the single
       argument check cover all the pointers. */
    int ret = offline_check_pic_args(scan_pos == NULL || header_offset == NULL ? NULL : pic, length, p,
                                     OFFLINE_PIC_OUTPUT_PIC_INFO_ERR);
    if (ret != 0) {
        return ret;
    }
    /* Maps the acoustic record onto the scan shared with thermal pictures. The scan writes through
       these pointers, so the results land directly in p. */
    const pic_scan_parts parts = {&p->has_aic_JPEG_flag, &p->aic_JPEG,          &p->has_visible_JPEG_flag,
                                  &p->visible_JPEG,      &p->has_rawData_flag,  &p->ifr_raw_pack_header,
                                  &p->rawData};
    return offline_decompose_thm_vis_raw(pic, length, scan_pos, header_offset, &parts);
}

/* Acoustic configuration and device information are required, and a coordinate error also ends the
   call. Remarks, extend header and identification cannot fail it. Blocks read before an error stay
   in the record. */
int Offline_Aic_Pic_Decompose_Add_Data_Info(unsigned char *base, const AIC_RAW_DATA_INFO_HEADER *header,
                                            int header_offset, int total_len, OFFLINE_AIC_PIC_INFO *p)
{
    /* The entries are taken from this local copy rather than through header, which may point at
       any byte offset in the picture. */
    AIC_RAW_DATA_INFO_HEADER hdr;
    int ret = offline_open_directory(base, header, header_offset, total_len, p, &hdr, sizeof(hdr));
    if (ret != 0) {
        return ret;
    }
    const int64_t hpos = header_offset;
    const unsigned char *b;
    OFFLINE_DATA_HEAD h;
    /* The acoustic block's data head gives no body length, so only the
     * directory length (data head + body) is checked against the body size. */
    block_state st = offline_check_block(base, hpos, total_len, &hdr.st_acoustic_cfg_param_info,
                                         EN_OFF_LINE_ACOUSTIC_CFG_PARAM, ACOUSTIC_CFG_PARAM_MAGIC_HEAD,
                                         sizeof(OFFLINE_ACOUSTIC_CFG_PARAM), &b, &h);
    if (st == BLOCK_ABSENT) {
        OFFLINE_LOG_ERR("Not satisfied acoustic_cfg_param!\n");
        return OFFLINE_PIC_ACOUSTIC_CFG_MISSING_ERR;
    }
    if (st == BLOCK_BAD) {
        /* The data head may not even have been read: there is no version to show. */
        OFFLINE_LOG_ERR("acoustic_cfg_param error, block damaged.\n");
        p->acoustic_cfg_version = -1;
        return OFFLINE_PIC_ACOUSTIC_CFG_ERR;
    }
    /* Version 0 is the one layout accepted. Another version returns the same code as a damaged
       block, and the log shows which version was found. */
    if (h.version != 0) {
        OFFLINE_LOG_ERR("acoustic_cfg_param error,0x%x\n", h.version);
        p->acoustic_cfg_version = -1;
        return OFFLINE_PIC_ACOUSTIC_CFG_ERR;
    }
    p->acoustic_cfg_version = 0;
    memcpy(&p->acoustic_cfg_param, b + sizeof(OFFLINE_DATA_HEAD), sizeof(p->acoustic_cfg_param));
    /* Set after the copy, so a flag set here means the parameters are filled. */
    p->has_acoustic_cfg_param_flag = 1;

    st = offline_check_block(base, hpos, total_len, &hdr.st_device_info, EN_OFF_LINE_DATA_DEVICE_INFO,
                             DEVICE_INFO_MAGIC_HEAD, sizeof(OFFLINE_DEVICE_INFO), &b, &h);
    /* The order of the tests matters: h is looked at only when the block check succeeded, as it
       may not be filled otherwise. */
    if (st != BLOCK_OK || h.version != 0) {
        OFFLINE_LOG_ERR("Not satisfied device_info!\n");
        /* -1 marks a block that was found with another version; for an absent or damaged one the
           field keeps its value. */
        if (st == BLOCK_OK) p->device_info_version = -1;
        return OFFLINE_PIC_PARAM_VERSION_ERR;
    }
    p->device_info_version = 0;
    memcpy(&p->device_info, b + sizeof(OFFLINE_DATA_HEAD), sizeof(p->device_info));
    p->has_device_info_flag = 1;

    /* Required by the shared reader. The thermal decompose uses the answer to derive a resolution;
       acoustic pictures have no such step. */
    int coordinate_read = 0;
    ret = offline_read_coordinate(base, hpos, total_len, &hdr.st_fusion_coordinate_info, &p->coordinate_param,
                                  &p->has_fusion_info_flag, &p->coordinate_version, &coordinate_read);
    if (ret != 0) {
        return ret;
    }
    const offline_remark_slot text = {&p->text_remark_info, &p->text_remark.text_file_length, &p->text_remark.data,
                                      &p->has_text_remark_flag, &p->text_remark_version};
    const offline_remark_slot audio = {&p->audio_remark_info, &p->audio_remark.audio_file_length,
                                       &p->audio_remark.data, &p->has_audio_remark_flag, &p->audio_remark_version};
    offline_read_remarks(base, hpos, total_len, &hdr.st_text_remark_info, &text, &hdr.st_audio_remark_info, &audio);
    /* An absent or damaged extend block is passed over without an error. */
    if (offline_check_block(base, hpos, total_len, &hdr.st_extend_param_info, EN_OFF_LINE_EXTEND_PARAM_INFO,
                            EXTEND_INFO_MAGIC_HEAD, sizeof(AIC_EXTEND_INFO_HEADER), &b, &h) == BLOCK_OK) {
        AIC_EXTEND_INFO_HEADER ext;
        memcpy(&ext, b + sizeof(OFFLINE_DATA_HEAD), sizeof(ext));
        OFFLINE_LOG_INFO("aic extend header: head=0x%x total_len=%u\n", ext.extend_info_head, ext.total_len);
        if (h.version != 0) {
            OFFLINE_LOG_INFO("aic extend version error,0x%x\n", h.version);
        }
        /* Unlike the other blocks, the version is stored as found instead of becoming -1: version
           2 is logged above and kept as 2. The header's contents go to the log only. */
        p->extend_info_version = (int32_t)h.version;
    }

    /* Takes no directory entry or offset, just the buffer and its length, so the identification is
       not looked up through the directory. */
    offline_read_identification(base, total_len, p->pic_identify, &p->has_pic_identify_flag, &p->identify_version);
    return 0;
}

int Offline_Aic_Pic_Decompose(unsigned char *pic, int length, OFFLINE_AIC_PIC_INFO *p)
{
    int ret = offline_check_pic_args(pic, length, p, OFFLINE_PIC_OUTPUT_PIC_INFO_ERR);
    if (ret != 0) {
        return ret;
    }
    int pos = 0, off = 0;
    /* Whatever code the scan returns, the caller gets OFFLINE_PIC_DECOMPOSE_THM_VIS_RAW_ERR. */
    if (Offline_Aic_Pic_Decompose_Thm_Vis_Raw(pic, length, &pos, &off, p) != 0) {
        OFFLINE_LOG_ERR("Offline_Pic_Decompose_Thm_Vis_Raw ERROR.\n");
        return OFFLINE_PIC_DECOMPOSE_THM_VIS_RAW_ERR;
    }
    /* base is the start of the picture, so off and length can be passed on unchanged. */
    ret = Offline_Aic_Pic_Decompose_Add_Data_Info(pic, (const AIC_RAW_DATA_INFO_HEADER *)(pic + off), off, length, p);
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
