/* Helpers shared by the engine's units; not part of its interface. */
#pragma once

#include <stdint.h>
#include <string.h>

#include "src/Rastrel/offline_lib/offline_engine.h"

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "The container layouts are copied as little-endian structures."
#endif

/* True when [offset, offset + size) lies inside a buffer of length bytes.
 * All arithmetic in 64 bits so that lengths from a file cannot wrap. */
static inline int off_fits(int64_t offset, int64_t size, int64_t length)
{
    return offset >= 0 && size >= 0 && length >= 0 && offset <= length && size <= length - offset;
}

/* Which parts of a record the generators write; the size functions use the
 * same tests, so a computed size is exactly the generated length. */
static inline int offline_jpeg_present(uint8_t flag, const OFFLINE_JPEG_DATA *j)
{
    return flag == 1 && j->length > 0 && j->data != NULL;
}

static inline int offline_data_present(uint8_t flag, uint32_t len, const unsigned char *data)
{
    return flag == 1 && len > 0 && len <= 0x7FFFFFFFu && data != NULL;
}

/* Output cursor of the picture generators. */
typedef struct {
    unsigned char *out;
    int64_t cap;
    int64_t pos;
    int64_t info_pos; /* start of the raw-data information header */
} offline_writer;

/* True when `size` more bytes fit; logs the overflow otherwise. */
static inline int offline_room(const offline_writer *w, uint64_t size)
{
    if (size > (uint64_t)(w->cap - w->pos)) {
        OFFLINE_LOG_ERR("Input parameters error = <buf out of memmory>.\n");
        return 0;
    }
    return 1;
}

static inline void offline_put(offline_writer *w, const void *data, size_t size)
{
    if (size > 0) {
        memcpy(w->out + w->pos, data, size);
        w->pos += (int64_t)size;
    }
}

static inline uint32_t rd_u32(const unsigned char *p)
{
    uint32_t v;
    memcpy(&v, p, sizeof(v));
    return v;
}

static inline uint16_t rd_u16(const unsigned char *p)
{
    uint16_t v;
    memcpy(&v, p, sizeof(v));
    return v;
}

/* Positions found by the JPEG and raw-data scan of a picture. */
typedef struct {
    int64_t first_jpeg_start;
    int64_t first_jpeg_len;
    int has_visible;
    int64_t visible_start;
    int64_t visible_len;
    int64_t raw_header_pos;   /* the IFR_RAW_PACK_HEADER */
    int64_t raw_data_pos;     /* the raw bytes behind it */
    uint32_t raw_data_len;
    int64_t info_header_pos;  /* the raw-data information header */
} pic_scan_result;

/* The JPEG and raw-data scan from start; with segment_skip the first segment
 * after each start marker is skipped (decompose), without it the end marker
 * is searched from 2 bytes behind the start marker (tag-less identification).
 * Returns 0 or a picture code (50, 64). quiet suppresses the log lines. */
int offline_scan_thm_vis_raw(const unsigned char *pic, int64_t length, int64_t start, int segment_skip,
                             int quiet, pic_scan_result *out);

/* Checks a directory entry and the block it points at: present (non-zero
 * length and offset), inside the buffer, at least 28 + min_body bytes long,
 * with the expected type code and magic. */
typedef enum { BLOCK_ABSENT = 0, BLOCK_OK = 1, BLOCK_BAD = 2 } block_state;

block_state offline_check_block(const unsigned char *base, int64_t header_pos, int64_t total_len,
                                const OFFLINE_DATA_ENTRY *entry, uint8_t type, uint32_t magic,
                                uint32_t min_body, const unsigned char **block, OFFLINE_DATA_HEAD *head);

/* Block decoding of the picture's directory stage (offline_pic_block.c). */
int offline_decode_temp_block(const unsigned char *block, uint32_t dir_len, const OFFLINE_DATA_HEAD *head,
                              OFFLINE_PIC_INFO_V2 *info);
void offline_fix_general_info(OFFLINE_PIC_INFO_V2 *info);
int offline_derive_fusion_resolution(OFFLINE_PIC_INFO_V2 *info);
