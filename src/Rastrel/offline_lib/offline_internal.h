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

static inline int offline_raw_present(uint8_t flag, const OFFLINE_RAW_DATA *raw)
{
    return flag == 1 && raw->raw_data_len >= 0 && (raw->raw_data_len == 0 || raw->data != NULL);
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
