/* Block decoding of the picture's directory stage; not part of the
 * interface. */
#pragma once

#include <stdint.h>

#include "src/Rastrel/offline_lib/offline_engine.h"

/* The temperature-parameter block in any of its layouts. 0, 80 or 81. */
int offline_decode_temp_block(
    const unsigned char* block, uint32_t dir_len, const OFFLINE_DATA_HEAD* head, OFFLINE_PIC_INFO_V2* info);

/* Derived values of the general information; 71 when its range
 * temperatures cannot be converted. */
int offline_fix_general_info(OFFLINE_PIC_INFO_V2* info);

/* The fusion resolution from the coordinate block's codes. 0 or 52. */
int offline_derive_fusion_resolution(OFFLINE_PIC_INFO_V2* info);
