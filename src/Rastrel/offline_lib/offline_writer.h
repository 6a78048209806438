/* The output cursor of the picture generators and what both picture
 * variants write the same way; not part of the interface. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "src/Rastrel/offline_lib/offline_engine.h"

typedef struct {
    unsigned char* out;
    int64_t cap;
    int64_t pos;
    int64_t info_pos; /* start of the raw-data information header */
} offline_writer;

/* True when `size` more bytes fit; logs the overflow otherwise. */
int offline_room(const offline_writer* w, uint64_t size);

/* Appends size bytes; the room has been checked. */
void offline_put(offline_writer* w, const void* data, size_t size);

/* A directory header of size bytes: zeroed, its magic, its size in words,
 * has_ext 1 and a total length of its own size. */
void offline_init_directory(void* header, size_t size, uint32_t magic);

/* One block: data head (magic, head_length, version) and up to two body
 * parts, with its directory entry; the block's length is added to *total.
 * Returns 0 or 40. */
int offline_put_block(offline_writer* w, OFFLINE_DATA_ENTRY* entry, uint32_t* total, uint8_t type, uint32_t magic,
    uint32_t head_length, uint32_t version, const void* a, size_t a_len, const void* b, size_t b_len);

/* A remark block (description then data) when the record holds one.
 * Returns 0 or 40. */
int offline_put_remark(offline_writer* w, OFFLINE_DATA_ENTRY* entry, uint32_t* total, uint8_t type, uint32_t magic,
    uint8_t flag, const void* desc, uint32_t len, const unsigned char* data);

/* What stands in front of the directory in both picture variants. */
typedef struct {
    uint8_t first_flag;
    const OFFLINE_JPEG_DATA* first;
    uint8_t visible_flag;
    const OFFLINE_JPEG_DATA* visible;
    uint8_t raw_flag;
    const IFR_RAW_PACK_HEADER* raw_header;
    const OFFLINE_RAW_DATA* raw;
} offline_front_parts;

/* The JPEGs and the raw part as far as present, then the directory header
 * (size bytes, initialised here) as a provisional copy; info_pos is set to
 * it. Returns 0 or 40. */
int offline_begin_picture(offline_writer* w, const offline_front_parts* parts, void* header, size_t header_size);

/* The identification block that ends every generated picture, and the
 * directory header rewritten at its place. Returns 0 or 40. */
int offline_finish_picture(offline_writer* w, const void* header, size_t header_size);
