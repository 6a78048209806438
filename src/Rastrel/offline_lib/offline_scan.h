/* Scan and check of a picture's bytes, shared by the decomposers, the
 * identification and the single-block readers; not part of the interface. */
#pragma once

#include <stdint.h>

#include "src/Rastrel/offline_lib/offline_engine.h"

/* Positions found by the JPEG and raw-data scan of a picture. */
typedef struct {
    int64_t first_jpeg_start;
    int64_t first_jpeg_len;
    int has_visible;
    int64_t visible_start;
    int64_t visible_len;
    int64_t raw_header_pos; /* the IFR_RAW_PACK_HEADER */
    int64_t raw_data_pos; /* the raw bytes behind it */
    uint32_t raw_data_len;
    int64_t info_header_pos; /* the raw-data information header */
} pic_scan_result;

/* The JPEG and raw-data scan from start; with segment_skip the first segment
 * after each start marker is skipped (decompose), without it the end marker
 * is searched from 2 bytes behind the start marker (tag-less identification).
 * Returns 0 or a picture code (50, 64). quiet suppresses the log lines. */
int offline_scan_thm_vis_raw(
    const unsigned char* pic, int64_t length, int64_t start, int segment_skip, int quiet, pic_scan_result* out);

/* The parts of a record that the first decompose stage fills. */
typedef struct {
    uint8_t* first_flag;
    OFFLINE_JPEG_DATA* first;
    uint8_t* visible_flag;
    OFFLINE_JPEG_DATA* visible;
    uint8_t* raw_flag;
    IFR_RAW_PACK_HEADER* raw_header;
    OFFLINE_RAW_DATA* raw;
} pic_scan_parts;

/* The first decompose stage of both picture variants: scans from *scan_pos,
 * fills the parts found and sets *scan_pos and *header_offset to the
 * raw-data information header. Returns 0 or the scan's code. */
int offline_decompose_thm_vis_raw(
    unsigned char* pic, int length, int* scan_pos, int* header_offset, const pic_scan_parts* parts);

/* The argument checks of the picture operations, in their order: a null
 * buffer 32, a length of 0 or less 33, a null record record_code. */
int offline_check_buf_args(const void* buf, int length);
int offline_check_pic_args(const void* buf, int length, const void* record, int record_code);

/* Copies the size-byte directory header that header points at into copy;
 * 0 when header is not base + header_offset or the header does not fit. */
int offline_copy_info_header(
    const unsigned char* base, const void* header, int64_t header_offset, int64_t total_len, void* copy, size_t size);

/* The start of a directory stage of a decompose: the argument checks (32,
 * 33, 37), then the header copied, where it is said to be, inside the
 * picture and with the raw-data information magic (else 64). */
int offline_open_directory(const unsigned char* base, const void* header, int header_offset, int total_len,
    const void* record, void* copy, size_t size);

/* Checks a directory entry and the block it points at: present (non-zero
 * length and offset), inside the buffer, at least the data head + min_body
 * bytes long, with the expected type code and magic. */
typedef enum { BLOCK_ABSENT = 0, BLOCK_OK = 1, BLOCK_BAD = 2 } block_state;

block_state offline_check_block(const unsigned char* base, int64_t header_pos, int64_t total_len,
    const OFFLINE_DATA_ENTRY* entry, uint8_t type, uint32_t magic, uint32_t min_body, const unsigned char** block,
    OFFLINE_DATA_HEAD* head);

/* Where a decomposer keeps one remark. */
typedef struct {
    void* desc;
    uint32_t* len;
    unsigned char** data;
    uint8_t* flag;
    int32_t* version;
} offline_remark_slot;

/* The text and audio remark blocks of a directory: version 0 gives the
 * description, the data length and a pointer to the data; another version
 * is logged, sets the version to -1 and clears length and pointer. */
void offline_read_remarks(const unsigned char* base, int64_t header_pos, int64_t total_len,
    const OFFLINE_DATA_ENTRY* text_entry, const offline_remark_slot* text, const OFFLINE_DATA_ENTRY* audio_entry,
    const offline_remark_slot* audio);

/* The coordinate block of a directory, versions 0 and 0x10000; another
 * version sets *version to -1 and gives 82. *read says whether it was read. */
int offline_read_coordinate(const unsigned char* base, int64_t header_pos, int64_t total_len,
    const OFFLINE_DATA_ENTRY* entry, OFFLINE_COORDINATE_PARAM* dst, uint8_t* flag, int32_t* version, int* read);

/* The identification block at the end of a picture. */
void offline_read_identification(
    const unsigned char* base, int64_t total_len, uint8_t tag[16], uint8_t* flag, int32_t* version);
