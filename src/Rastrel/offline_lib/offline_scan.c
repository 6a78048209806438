/* Scan and check of a picture's bytes: JPEG markers, raw data, directory
 * headers and entries, and the block reads both picture variants share. */
#include "src/Rastrel/offline_lib/offline_scan.h"

#include <string.h>

#include "src/Rastrel/offline_lib/offline_internal.h"

/* Finds the parts of a picture in a byte buffer: a first JPEG, an optional visible JPEG, then the
   raw-data magic, its header, the raw bytes and the information header behind them. The scan
   records these places as 64-bit positions, and the decompose stage turns them into pointers into
   the caller's buffer. The directory stage then copies the information header out, and the block
   readers follow its entries through one shared check before they touch a block body. Positions
   must pass a bounds check before bytes are read, because lengths and offsets come from the
   picture itself. */
static int64_t find_marker(const unsigned char* p, int64_t from, int64_t length, unsigned char second)
{
    for (int64_t i = from < 0 ? 0 : from; i + 1 < length; ++i) {
        if (p[i] == 0xFF && p[i + 1] == second) {
            return i;
        }
    }
    return -1;
}

/* Where the big-endian segment length stands behind a start marker. */
#define JPEG_SEGMENT_LENGTH_AT 4

/* One JPEG from start: its start marker, then (with the segment skip) the
 * big-endian length 4 bytes after it is skipped, then the end marker. */
static int find_jpeg(
    const unsigned char* p, int64_t start, int64_t length, int segment_skip, int64_t* jpeg_start, int64_t* jpeg_len)
{
    int64_t s = find_marker(p, start, length, 0xD8);
    if (s < 0) {
        return -1;
    }
    int64_t from;
    /* The first segment can hold a thumbnail with its own end marker, which would end the JPEG too
       early. The length counts its own two bytes: with s = 0 and length bytes 00 10, from = 4 + 16
       = 20, the next marker. */
    if (segment_skip) {
        const int64_t at = s + JPEG_SEGMENT_LENGTH_AT;
        if (!off_fits(at, 2, length)) {
            return -1;
        }
        from = at + (((int64_t)p[at] << 8) | p[at + 1]);
    } else {
        from = s + 2;
    }
    /* The position found is that of the 0xFF byte, so the length adds 2 to take in the whole end
       marker: s = 0 and e = 100 give 102. The outputs are written only when both markers were
       found. */
    int64_t e = find_marker(p, from, length, 0xD9);
    if (e < 0) {
        return -1;
    }
    *jpeg_start = s;
    *jpeg_len = e + 2 - s;
    return 0;
}

/* The bounds check comes first, so the 4 magic bytes are not read past the end of the buffer. */
static int raw_magic_at(const unsigned char* p, int64_t pos, int64_t length)
{
    return off_fits(pos, 4, length) && rd_u32(p + pos) == IMAGE_RAW_DATA_MAGIC_HEAD;
}

int offline_scan_thm_vis_raw(
    const unsigned char* pic, int64_t length, int64_t start, int segment_skip, int quiet, pic_scan_result* out)
{
    /* Zeroing first means a missing first JPEG leaves all positions 0, and a missing visible JPEG
       leaves its two fields 0. */
    memset(out, 0, sizeof(*out));
    if (find_jpeg(pic, start, length, segment_skip, &out->first_jpeg_start, &out->first_jpeg_len) != 0) {
        if (!quiet) {
            OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_THM_JPEG_ERR>.\n");
        }
        return OFFLINE_PIC_THM_JPEG_ERR;
    }
    /* The next part is expected directly behind the end marker of the first JPEG. The visible JPEG
       may start later, as it is searched for, and its first segment is skipped whatever
       segment_skip says. */
    int64_t pos = out->first_jpeg_start + out->first_jpeg_len;
    /* Raw data right behind the first JPEG means there is no visible JPEG;
     * searching on would take marker bytes inside the raw frame for one. */
    if (!raw_magic_at(pic, pos, length)
        && find_jpeg(pic, pos, length, 1, &out->visible_start, &out->visible_len) == 0) {
        out->has_visible = 1;
        pos = out->visible_start + out->visible_len;
    } else if (!quiet) {
        OFFLINE_LOG_INFO("Not found visible_JPEG!\n");
    }
    /* The faults are tested from the outside in: nothing behind the JPEGs, no magic there, then a
       header cut off by the end. All give the same code, and the JPEG fields stay filled so that a
       caller can still use them. */
    const char* fault = NULL;
    if (pos >= length) {
        fault = "Normal JPEG file, do not have any useful thermal infomations!\n";
    } else if (!raw_magic_at(pic, pos, length)) {
        fault = "IMAGE_RAW_DATA_MAGIC_HEAD != magic\n";
    } else if (!off_fits(pos + 4, (int64_t)sizeof(IFR_RAW_PACK_HEADER), length)) {
        fault = "shift >= length\n";
    }
    if (fault == NULL) {
        out->raw_header_pos = pos + 4;
        out->raw_data_pos = out->raw_header_pos + (int64_t)sizeof(IFR_RAW_PACK_HEADER);
        /* The header is copied into a local because its position in the buffer need not be aligned
           for the struct. */
        IFR_RAW_PACK_HEADER raw;
        memcpy(&raw, pic + out->raw_header_pos, sizeof(raw));
        out->raw_data_len = raw.totalLen;
        /* The sum is made in 64 bits, so a large totalLen cannot wrap back into the picture. */
        out->info_header_pos = out->raw_data_pos + (int64_t)raw.totalLen;
        /* At least one byte must follow the raw data, which also proves that the raw bytes lie
           inside the picture. Whether the whole information header fits is left to the later
           stages. */
        if (out->info_header_pos >= length) {
            fault = "shift >= length\n";
        }
    }
    if (fault != NULL) {
        if (!quiet) {
            OFFLINE_LOG_ERR("%s", fault);
        }
        return OFFLINE_PIC_RAW_DATA_INFO_ERR;
    }
    return 0;
}

int offline_check_buf_args(const void* buf, int length)
{
    /* The buffer is tested before the length, so a null buffer with length 0 gives the buffer
       code. */
    if (buf == NULL) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_BUF_ERR>.\n");
        return OFFLINE_PIC_BUF_ERR;
    }
    if (length <= 0) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_LENGTH_ERR>.\n");
        return OFFLINE_PIC_LENGTH_ERR;
    }
    return 0;
}

int offline_check_pic_args(const void* buf, int length, const void* record, int record_code)
{
    const int ret = offline_check_buf_args(buf, length);
    if (ret != 0) {
        return ret;
    }
    if (record == NULL) {
        /* record_code only selects the log line here; a code other than the output one logs the
           input line. */
        OFFLINE_LOG_ERR(record_code == OFFLINE_PIC_OUTPUT_PIC_INFO_ERR
                ? "Input parameters error = <OFFLINE_PIC_OUTPUT_PIC_INFO_ERR>.\n"
                : "Input parameters error = <OFFLINE_PIC_INPUT_PIC_INFO_ERR>.\n");
        return record_code;
    }
    return 0;
}

/* The data pointers set here point into pic, so pic must outlive the record. Flags are only ever
   set to 1, so the caller must clear them beforehand. */
int offline_decompose_thm_vis_raw(
    unsigned char* pic, int length, int* scan_pos, int* header_offset, const pic_scan_parts* parts)
{
    pic_scan_result scan;
    int ret = offline_scan_thm_vis_raw(pic, length, *scan_pos, 1, 0, &scan);
    /* Only a missing first JPEG stops before anything is stored. With a raw-data fault the JPEGs
       found are still handed over before the code is returned at the second test. */
    if (ret == OFFLINE_PIC_THM_JPEG_ERR) {
        return ret;
    }
    *parts->first_flag = 1;
    parts->first->length = (int32_t)scan.first_jpeg_len;
    parts->first->data = pic + scan.first_jpeg_start;
    if (scan.has_visible) {
        *parts->visible_flag = 1;
        parts->visible->length = (int32_t)scan.visible_len;
        parts->visible->data = pic + scan.visible_start;
    }
    if (ret != 0) {
        return ret;
    }
    /* From here on the scan succeeded in full, so the raw length and the positions are below
       length and fit the 32-bit fields. *scan_pos and *header_offset keep their old values on each
       failure. */
    memcpy(parts->raw_header, pic + scan.raw_header_pos, sizeof(IFR_RAW_PACK_HEADER));
    parts->raw->raw_data_len = (int32_t)scan.raw_data_len;
    parts->raw->data = pic + scan.raw_data_pos;
    *parts->raw_flag = 1;
    *scan_pos = (int)scan.info_header_pos;
    *header_offset = (int)scan.info_header_pos;
    OFFLINE_LOG_INFO("raw data length=%u, raw data info header offset=%d.\n", scan.raw_data_len, *header_offset);
    return 0;
}

int offline_copy_info_header(
    const unsigned char* base, const void* header, int64_t header_offset, int64_t total_len, void* copy, size_t size)
{
    /* The header pointer serves only as a cross-check of the offset; the bytes are copied from
       base + header_offset. */
    if ((const unsigned char*)header != base + header_offset || !off_fits(header_offset, (int64_t)size, total_len)) {
        return 0;
    }
    memcpy(copy, base + header_offset, size);
    return 1;
}

int offline_open_directory(const unsigned char* base, const void* header, int header_offset, int total_len,
    const void* record, void* copy, size_t size)
{
    /* A null header is passed on as a null buffer, so it gives the buffer code. */
    const int ret
        = offline_check_pic_args(header == NULL ? NULL : base, total_len, record, OFFLINE_PIC_OUTPUT_PIC_INFO_ERR);
    if (ret != 0) {
        return ret;
    }
    if (!offline_copy_info_header(base, header, header_offset, total_len, copy, size)) {
        OFFLINE_LOG_ERR(
            "raw data info header lies outside the picture, offset=%d length=%d.\n", header_offset, total_len);
        return OFFLINE_PIC_RAW_DATA_INFO_ERR;
    }
    /* The magic is read from the copy through the common prefix, so one routine serves directory
       headers of different sizes. The copy must be large enough to hold that prefix. */
    const uint32_t magic = rd_u32((const unsigned char*)copy + offsetof(OFFLINE_DIRECTORY_PREFIX, head));
    if (magic != RAW_DATA_INFO_MAGIC_HEAD) {
        OFFLINE_LOG_ERR("RAW_DATA_INFO_MAGIC_HEAD != magic, 0x%x\n", magic);
        return OFFLINE_PIC_RAW_DATA_INFO_ERR;
    }
    return 0;
}

block_state offline_check_block(const unsigned char* base, int64_t header_pos, int64_t total_len,
    const OFFLINE_DATA_ENTRY* entry, uint8_t type, uint32_t magic, uint32_t min_body, const unsigned char** block,
    OFFLINE_DATA_HEAD* head)
{
    /* Absence is no error: nothing is logged, and *block and *head stay untouched. */
    if (entry->off_line_data_len == 0 || entry->off_line_data_offset == 0) {
        return BLOCK_ABSENT;
    }
    /* Entry offsets count from the directory header, not from the start of the picture: a header
       at 1000 and an offset of 200 give 1200. */
    int64_t pos = header_pos + entry->off_line_data_offset;
    /* Widening to 64 bits keeps the minimum size from wrapping for a large min_body. */
    if (entry->off_line_data_len < sizeof(OFFLINE_DATA_HEAD) + (uint64_t)min_body
        || !off_fits(pos, entry->off_line_data_len, total_len)) {
        OFFLINE_LOG_ERR("block type %d lies outside the picture, offset=%u length=%u.\n", type,
            entry->off_line_data_offset, entry->off_line_data_len);
        return BLOCK_BAD;
    }
    memcpy(head, base + pos, sizeof(*head));
    /* The type stands in the directory entry and the magic in the block itself, and both must
       match. *head is already filled at this point, while *block is set only for BLOCK_OK. */
    if (entry->off_line_data_type != type || head->magic_head != magic) {
        OFFLINE_LOG_ERR(
            "block type %d error, type=%d magic=0x%x.\n", type, entry->off_line_data_type, head->magic_head);
        return BLOCK_BAD;
    }
    *block = base + pos;
    return BLOCK_OK;
}

static void read_remark(const unsigned char* base, int64_t header_pos, int64_t total_len,
    const OFFLINE_DATA_ENTRY* entry, uint8_t type, uint32_t magic, const offline_remark_slot* slot, const char* what)
{
    const unsigned char* block;
    OFFLINE_DATA_HEAD head;
    /* An absent or bad block leaves the slot as the caller prepared it, including its version. */
    if (offline_check_block(base, header_pos, total_len, entry, type, magic, OFFLINE_REMARK_DESC_SIZE, &block, &head)
        != BLOCK_OK) {
        return;
    }
    if (head.version != 0) {
        OFFLINE_LOG_ERR("%s version error,0x%x\n", what, head.version);
        *slot->version = -1;
        *slot->len = 0;
        *slot->data = NULL;
        return;
    }
    *slot->version = 0;
    memcpy(slot->desc, block + sizeof(OFFLINE_DATA_HEAD), OFFLINE_REMARK_DESC_SIZE);
    *slot->len = entry->off_line_data_len - (uint32_t)OFFLINE_REMARK_DATA_OFFSET;
    *slot->data = (unsigned char*)block + OFFLINE_REMARK_DATA_OFFSET;
    *slot->flag = 1;
}

/* Each remark is read on its own, so a bad text block does not keep the audio from being read, and
   neither can fail the caller. */
void offline_read_remarks(const unsigned char* base, int64_t header_pos, int64_t total_len,
    const OFFLINE_DATA_ENTRY* text_entry, const offline_remark_slot* text, const OFFLINE_DATA_ENTRY* audio_entry,
    const offline_remark_slot* audio)
{
    read_remark(base, header_pos, total_len, text_entry, EN_OFF_LINE_DATA_TEXT_REAMARK, TEXT_RAMARK_INFO_MAGIC_HEAD,
        text, "text_remark");
    read_remark(base, header_pos, total_len, audio_entry, EN_OFF_LINE_DATA_AUDIO_RAMARK, AUDIO_RAMARK_INFO_MAGIC_HEAD,
        audio, "audio_remark");
}

int offline_read_coordinate(const unsigned char* base, int64_t header_pos, int64_t total_len,
    const OFFLINE_DATA_ENTRY* entry, OFFLINE_COORDINATE_PARAM* dst, uint8_t* flag, int32_t* version, int* read)
{
    const unsigned char* block;
    OFFLINE_DATA_HEAD head;
    *read = 0;
    /* An absent or bad block also returns 0, so callers must look at *read to learn whether dst
       was filled. */
    if (offline_check_block(base, header_pos, total_len, entry, EN_OFF_LINE_DATA_COORDINATE,
            COORDINATE_PARAM_MAGIC_HEAD, sizeof(OFFLINE_COORDINATE_PARAM), &block, &head)
        != BLOCK_OK) {
        return 0;
    }
    if (head.version != 0 && head.version != COORDINATE_PARAM_VERSION) {
        OFFLINE_LOG_ERR("int dsp_fusion_params_version error,0x%x\n", head.version);
        *version = -1;
        return OFFLINE_PIC_COORDINATE_VERSION_ERR;
    }
    *version = (int32_t)head.version;
    memcpy(dst, block + sizeof(OFFLINE_DATA_HEAD), sizeof(*dst));
    *flag = 1;
    *read = 1;
    return 0;
}

void offline_read_identification(
    const unsigned char* base, int64_t total_len, uint8_t tag[16], uint8_t* flag, int32_t* version)
{
    OFFLINE_PIC_IDENTIFY_BLOCK id;
    /* A picture shorter than the block leaves id zeroed, so the test below still reads defined
       bytes. */
    memset(&id, 0, sizeof(id));
    if (total_len >= (int64_t)sizeof(id)) {
        memcpy(&id, base + total_len - sizeof(id), sizeof(id));
    }
    if (id.head.magic_head == PIC_IDENTIFY_MAGIC_HEAD && id.head.version == 0) {
        memcpy(tag, id.tag, OFFLINE_PIC_IDENTIFY_TAG_LEN);
        *flag = 1;
        *version = 0;
    } else {
        OFFLINE_LOG_INFO("offline_pic has not identify,p_stDataHead->magic_head=0x%x\n", id.head.magic_head);
        *version = -1;
    }
}

unsigned char* sub_Offline_Pic_Get_Add_Data_Header(unsigned char* pic, int length, int selector, int* offset)
{
    if (pic == NULL || offset == NULL || length <= 0) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_BUF_ERR>.\n");
        return NULL;
    }
    if (selector != OFFLINE_HEADER_RAW_PACK && selector != OFFLINE_HEADER_RAW_DATA_INFO) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_HEADER_TYPE_ERR>.\n");
        return NULL;
    }
    pic_scan_result scan;
    if (offline_scan_thm_vis_raw(pic, length, 0, 1, 1, &scan) != 0) {
        OFFLINE_LOG_ERR("sub_Offline_Pic_Get_Add_Data_Header error = <OFFLINE_PIC_GET_ADDITIONAL_HEADER_ERR>.\n");
        return NULL;
    }
    /* For this selector the pointer and the offset differ: the pointer is the raw header, the
       offset the raw bytes behind it. For the other selector both name the information header. */
    if (selector == OFFLINE_HEADER_RAW_PACK) {
        *offset = (int)scan.raw_data_pos;
        return pic + scan.raw_header_pos;
    }
    /* The scan only made sure that the information header starts inside the picture; the caller
       gets a struct pointer, so all of it must fit. */
    if (!off_fits(scan.info_header_pos, (int64_t)sizeof(RAW_DATA_INFO_HEADER), length)) {
        OFFLINE_LOG_ERR("sub_Offline_Pic_Get_Add_Data_Header error = <OFFLINE_PIC_GET_ADDITIONAL_HEADER_ERR>.\n");
        return NULL;
    }
    *offset = (int)scan.info_header_pos;
    return pic + scan.info_header_pos;
}
