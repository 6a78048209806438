/* The output cursor of the picture generators. */
#include "src/Rastrel/offline_lib/offline_writer.h"

#include <string.h>

#include "src/Rastrel/offline_lib/offline_internal.h"

/* Relies on pos staying within cap: the difference is cast to unsigned, so a negative one would
   pass as huge room. An exact fit is accepted. */
int offline_room(const offline_writer* w, uint64_t size)
{
    if (size > (uint64_t)(w->cap - w->pos)) {
        OFFLINE_LOG_ERR("Input parameters error = <buf out of memmory>.\n");
        return 0;
    }
    return 1;
}

/* Zero size is skipped, so an absent part may come as a null pointer with length 0 without
   reaching memcpy. */
void offline_put(offline_writer* w, const void* data, size_t size)
{
    if (size > 0) {
        memcpy(w->out + w->pos, data, size);
        w->pos += (int64_t)size;
    }
}

/* Builds the prefix apart and copies it over the zeroed header, so size must be at least that of
   the prefix. header_len holds 32-bit words in one byte: 64 bytes give 16, and sizes above 1020
   would not fit. total_len starts at the header's own size, before any block is added. */
void offline_init_directory(void* header, size_t size, uint32_t magic)
{
    OFFLINE_DIRECTORY_PREFIX prefix;
    memset(&prefix, 0, sizeof(prefix));
    prefix.head = magic;
    prefix.header_len = (uint8_t)(size / 4);
    prefix.has_ext = 1;
    prefix.total_len = (uint32_t)size;
    memset(header, 0, size);
    memcpy(header, &prefix, sizeof(prefix));
}

int offline_put_block(offline_writer* w, OFFLINE_DATA_ENTRY* entry, uint32_t* total, uint8_t type, uint32_t magic,
    uint32_t head_length, uint32_t version, const void* a, size_t a_len, const void* b, size_t b_len)
{
    /* Summed in 64 bits so that large parts cannot wrap before the room check. That check covers
       the whole block, so on failure the entry, the total and the cursor are unchanged. */
    const uint64_t len = sizeof(OFFLINE_DATA_HEAD) + (uint64_t)a_len + b_len;
    if (!offline_room(w, len)) {
        return OFFLINE_PIC_BUF_OUT_OF_MEMORY_ERR;
    }
    entry->off_line_data_type = type;
    entry->off_line_data_len = (uint32_t)len;
    /* Taken before the head is written and counted from the directory header, so info_pos must
       already be set by offline_begin_picture. */
    entry->off_line_data_offset = (uint32_t)(w->pos - w->info_pos);
    OFFLINE_DATA_HEAD h;
    memset(&h, 0, sizeof(h));
    h.magic_head = magic;
    h.length = head_length;
    h.version = version;
    offline_put(w, &h, sizeof(h));
    offline_put(w, a, a_len);
    offline_put(w, b, b_len);
    *total += (uint32_t)len;
    return 0;
}

int offline_put_remark(offline_writer* w, OFFLINE_DATA_ENTRY* entry, uint32_t* total, uint8_t type, uint32_t magic,
    uint8_t flag, const void* desc, uint32_t len, const unsigned char* data)
{
    /* An absent record is no error: its entry and the total stay as the caller left them. */
    if (!offline_data_present(flag, len, data)) {
        return 0;
    }
    return offline_put_block(
        w, entry, total, type, magic, OFFLINE_REMARK_DESC_SIZE + len, 0, desc, OFFLINE_REMARK_DESC_SIZE, data, len);
}

/* The raw part: its magic, the raw pack header with the real data length,
 * the data; room_after must still fit behind it. */
static int put_raw_pack(
    offline_writer* w, const IFR_RAW_PACK_HEADER* header, const OFFLINE_RAW_DATA* raw, uint64_t room_after)
{
    /* The 4 is the size of the magic written below. */
    if (!offline_room(w, 4 + sizeof(IFR_RAW_PACK_HEADER) + (uint64_t)raw->raw_data_len + room_after)) {
        return OFFLINE_PIC_BUF_OUT_OF_MEMORY_ERR;
    }
    const uint32_t magic = IMAGE_RAW_DATA_MAGIC_HEAD;
    /* Corrected in a copy, since the caller's header is const. The length must match the data that
       follows. */
    IFR_RAW_PACK_HEADER h = *header;
    if (h.totalLen != (uint32_t)raw->raw_data_len) {
        OFFLINE_LOG_INFO(
            "raw totalLen %u differs from raw_data_len %d, written as raw_data_len.\n", h.totalLen, raw->raw_data_len);
        h.totalLen = (uint32_t)raw->raw_data_len;
    }
    offline_put(w, &magic, sizeof(magic));
    offline_put(w, &h, sizeof(h));
    offline_put(w, raw->data, (size_t)raw->raw_data_len);
    return 0;
}

static int put_jpeg(offline_writer* w, uint8_t flag, const OFFLINE_JPEG_DATA* jpeg)
{
    if (!offline_jpeg_present(flag, jpeg)) {
        return 0;
    }
    if (!offline_room(w, (uint64_t)jpeg->length)) {
        return OFFLINE_PIC_BUF_OUT_OF_MEMORY_ERR;
    }
    offline_put(w, jpeg->data, (size_t)jpeg->length);
    return 0;
}

int offline_begin_picture(offline_writer* w, const offline_front_parts* parts, void* header, size_t header_size)
{
    int ret = put_jpeg(w, parts->first_flag, parts->first);
    if (ret == 0) {
        ret = put_jpeg(w, parts->visible_flag, parts->visible);
    }
    if (ret == 0 && offline_raw_present(parts->raw_flag, parts->raw)) {
        ret = put_raw_pack(w, parts->raw_header, parts->raw, header_size);
    }
    /* Needed even after the raw part's own check, because that part may be absent. */
    if (ret == 0 && !offline_room(w, header_size)) {
        ret = OFFLINE_PIC_BUF_OUT_OF_MEMORY_ERR;
    }
    if (ret != 0) {
        return ret;
    }
    offline_init_directory(header, header_size, RAW_DATA_INFO_MAGIC_HEAD);
    /* Set before the header moves the cursor: with JPEGs of 100 and 50 bytes and no raw part it is
       150. */
    w->info_pos = w->pos;
    offline_put(w, header, header_size); /* provisional, rewritten once the directory is known */
    return 0;
}

int offline_finish_picture(offline_writer* w, const void* header, size_t header_size)
{
    if (!offline_room(w, sizeof(OFFLINE_PIC_IDENTIFY_BLOCK))) {
        return OFFLINE_PIC_BUF_OUT_OF_MEMORY_ERR;
    }
    OFFLINE_PIC_IDENTIFY_BLOCK id;
    memset(&id, 0, sizeof(id));
    id.head.magic_head = PIC_IDENTIFY_MAGIC_HEAD;
    id.head.length = OFFLINE_PIC_IDENTIFY_TAG_LEN;
    memcpy(id.tag, OFFLINE_PIC_IDENTIFY_TAG, OFFLINE_PIC_IDENTIFY_TAG_LEN);
    offline_put(w, &id, sizeof(id));
    /* Copied straight to info_pos, so the cursor stays behind the identification block.
       header_size must equal the size given to offline_begin_picture, or the copy would miss part
       of the header or overwrite the first block. */
    memcpy(w->out + w->info_pos, header, header_size);
    OFFLINE_LOG_INFO("Refresh rawData Header succeed...\n");
    return 0;
}
