/*
 * The container engine: raw-video files, thermal pictures, their blocks,
 * rule geometry and the engine log print.
 *
 * Plain C functions. Each returns an int, 0 on success and an engine code
 * otherwise (the rule geometry returns 1 / -1, the identification a bool);
 * none allocates anything for the caller. Records are owned by the caller;
 * after a decompose their data pointers point into the decomposed buffer.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>

#include "src/Rastrel/offline_lib/ifr_raw_pack_header.h"
#include "src/Rastrel/offline_lib/offline_log.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Result codes of the raw-video operations                                 */
/* ------------------------------------------------------------------------ */
enum {
    OFFLINE_VIDEO_OK = 0,
    OFFLINE_VIDEO_GET_SIZE_ERR = 16,            /* Offline_Pic_Get_Size failed */
    OFFLINE_VIDEO_ERR = 17,                     /* argument missing / length 0 / no memory */
    OFFLINE_VIDEO_OPEN_FILE_ERR = 18,
    OFFLINE_VIDEO_CLOSE_FILE_ERR = 19,
    OFFLINE_VIDEO_READ_FILE_ERR = 20,           /* seek failed or position unusable */
    OFFLINE_VIDEO_GET_MEDIA_HEAD_ERR = 32,
    OFFLINE_VIDEO_GET_FRAME_HEAD_ERR = 33,
    OFFLINE_VIDEO_GET_FRAME_PAYLOAD_ERR = 34,
    OFFLINE_VIDEO_FRAME_LEN_ERR = 35,
    OFFLINE_VIDEO_PUT_MEDIA_HEAD_ERR = 36,
    OFFLINE_VIDEO_PUT_FRAME_HEAD_ERR = 37,
    OFFLINE_VIDEO_PUT_FRAME_PAYLOAD_HEAD_ERR = 38,
    OFFLINE_VIDEO_PUT_FRAME_PAYLOAD_ERR = 39,
    OFFLINE_VIDEO_FLUSH_FRAME_ERR = 41,
    OFFLINE_VIDEO_DAMAGED_ERR = 62,             /* generate failed / file unfinished */
    OFFLINE_VIDEO_PUT_LOAD_INFO_ERR = 64,
    OFFLINE_VIDEO_GET_GENERAL_INFO_ERR = 65,
    OFFLINE_VIDEO_READ_GENERAL_INFO_ERR = 67,
    OFFLINE_VIDEO_PUT_GENERAL_INFO_ERR = 68
};

/* ------------------------------------------------------------------------ */
/* Result codes of the picture operations                                   */
/* ------------------------------------------------------------------------ */
enum {
    OFFLINE_PIC_OK = 0,
    OFFLINE_PIC_TYPE_BINARY = 2,                /* identification types */
    OFFLINE_PIC_TYPE_NO_TAG = 3,
    OFFLINE_PIC_TYPE_RADIOMETRIC = 4,
    OFFLINE_PIC_WRITE_DECOMPOSE_ERR = 5,
    OFFLINE_PIC_WRITE_GENERATE_ERR = 6,
    OFFLINE_PIC_BUF_ERR = 32,
    OFFLINE_PIC_LENGTH_ERR = 33,
    OFFLINE_PIC_INPUT_PIC_INFO_ERR = 36,
    OFFLINE_PIC_OUTPUT_PIC_INFO_ERR = 37,
    OFFLINE_PIC_BUF_OUT_OF_MEMORY_ERR = 40,
    OFFLINE_PIC_DATA_TYPE_ERR = 41,
    OFFLINE_PIC_GET_ADDITIONAL_HEADER_ERR = 42,
    OFFLINE_PIC_THM_JPEG_ERR = 50,
    OFFLINE_PIC_RESOLUTION_ERR = 52,
    OFFLINE_PIC_DECOMPOSE_THM_VIS_RAW_ERR = 53,
    OFFLINE_PIC_RAW_DATA_INFO_ERR = 64,
    OFFLINE_PIC_RESOLUTION_VERSION_ERR = 67,
    OFFLINE_PIC_DIFF_TEMP_VERSION_ERR = 68,
    OFFLINE_PIC_GEOGRAPHY_VERSION_ERR = 69,
    OFFLINE_PIC_TEMP_RISE_VERSION_ERR = 70,
    OFFLINE_PIC_GENERAL_INFO_VERSION_ERR = 71,
    OFFLINE_PIC_DIAGNOSIS_VERSION_ERR = 72,
    OFFLINE_PIC_DIAGNOSIS_EX_VERSION_ERR = 73,
    OFFLINE_PIC_EXTEND_EX2_VERSION_ERR = 74,
    OFFLINE_PIC_SSID_VERSION_ERR = 75,
    OFFLINE_PIC_TEMP_PARAM_ERR = 80,
    OFFLINE_PIC_PARAM_VERSION_ERR = 81,         /* temperature, device, body, BIOS */
    OFFLINE_PIC_COORDINATE_VERSION_ERR = 82,
    OFFLINE_PIC_ACOUSTIC_CFG_ERR = 86,
    OFFLINE_PIC_EXTEND_VERSION_ERR = 87,
    OFFLINE_PIC_CHECK_DEVICE_INFO_ERR = 100,
    OFFLINE_PIC_CHECK_AUDIOREMARK_ERR = 102,
    OFFLINE_PIC_CHECK_TEXTREMARK_ERR = 103,
    OFFLINE_PIC_ACOUSTIC_CFG_MISSING_ERR = 105
};

/* Kinds of Offline_Pic_Get_Additional_Info. */
enum {
    OFFLINE_ADD_INFO_AUDIO = 1,   /* OFFLINE_AUDIO_REMARK_OUT */
    OFFLINE_ADD_INFO_TEXT = 2,    /* OFFLINE_TEXT_REMARK_OUT */
    OFFLINE_ADD_INFO_DEVICE = 3,  /* OFFLINE_DEVICE_INFO */
    OFFLINE_ADD_INFO_TEMP = 4     /* TEMP_CTRL_CFG */
};

/* Kinds of Offline_Pic_Get_Raw_Adddata. */
enum {
    RAW_ADDDATA_ENVIRTEMP = 1,
    RAW_ADDDATA_CAV = 2,
    RAW_ADDDATA_FPA = 3,
    RAW_ADDDATA_LENTEMP = 4
};

/* Selectors of sub_Offline_Pic_Get_Add_Data_Header. */
enum {
    OFFLINE_HEADER_RAW_PACK = 1,       /* returns the IFR_RAW_PACK_HEADER */
    OFFLINE_HEADER_RAW_DATA_INFO = 2   /* returns the RAW_DATA_INFO_HEADER */
};

/* Kind of Offline_Pic_Write_info. */
enum { OFFLINE_WRITE_DIAG_RESULT = 0 };

/* ------------------------------------------------------------------------ */
/* Raw-video writer                                                         */
/* ------------------------------------------------------------------------ */
int Offline_Video_Generate_Construction(const char *path, FILE **save_fd);
int Offline_Video_Generate_One_Raw_Frame(frame_header *p_frame_header,
                                         const FRAME_PAYLOAD_HEADER *p_payload_header,
                                         const unsigned char *payload, unsigned int payload_len,
                                         FILE *fd);
int Offline_Video_Generate_General_Info(FILE *fd);
int Offline_Video_Generate_Load_Info(const OFFLINE_PIC_INFO_V2 *pic_info, FILE *fd);
int Offline_Video_Update_One_Frame_Header(int32_t extend_info_offset, int32_t extend_info_length,
                                          FILE *fd);
int Offline_Video_Update_General_Info(FILE *fd);
int Offline_Video_Update_Frame_Header(FILE *fd);
int Offline_Video_Generate_Deconstruction(FILE **save_fd);

/* In-memory variants. The frame variant writes 120 (frame index 0 only) +
 * 192 + payload_len bytes from out_buf's start. The load-information variant
 * writes exactly what Offline_Pic_Get_Size gives for the record. */
int Offline_Video_Generate_One_Raw_Frame_buf(frame_header *p_frame_header,
                                             const FRAME_PAYLOAD_HEADER *p_payload_header,
                                             const unsigned char *payload, unsigned int payload_len,
                                             unsigned char *out_buf, int32_t *out_len);
int Offline_Video_Generate_Load_Info_buf(const OFFLINE_PIC_INFO_V2 *pic_info, unsigned char *out_buf,
                                         int32_t *out_len);

/* ------------------------------------------------------------------------ */
/* Raw-video reader                                                         */
/* ------------------------------------------------------------------------ */
int Offline_Video_Decompose_Construction(const char *path, FILE **read_fd);
int Offline_Video_Decompose_Video_Info(FILE *fd, OFFLINE_VIDEO_INFO *video_info);
int Offline_Video_Decompose_One_Raw_Frame(unsigned char *frame, const int32_t *frame_len,
                                          OFFLINE_VIDEO_FRAME *out_frame);
int Offline_Video_Decompose_LoadInfo(unsigned char *buf, int32_t len, FRAME_LOAD_INFO *load_info);
int Offline_Video_Decompose_Deconstruction(FILE **read_fd);

/* ------------------------------------------------------------------------ */
/* Thermal picture container                                                */
/* ------------------------------------------------------------------------ */
int Offline_Pic_Decompose_V2(unsigned char *pic, int length, OFFLINE_PIC_INFO_V2 *pic_info);
int Offline_Pic_Decompose_Thm_Vis_Raw(unsigned char *pic, int length, int *scan_pos,
                                      int *header_offset, OFFLINE_PIC_INFO_V2 *pic_info);
/* header must be base + header_offset; total_len counts from base. */
int Offline_Pic_Decompose_Raw_Data_Info_Header(unsigned char *base, const RAW_DATA_INFO_HEADER *header,
                                               int header_offset, int total_len,
                                               OFFLINE_PIC_INFO_V2 *pic_info);
/* *length: capacity on entry, bytes written on success. */
int Offline_Pic_Generate_V2(const OFFLINE_PIC_INFO_V2 *pic_info, unsigned char *out_buf, int *length);
int Offline_Pic_Get_Size(const OFFLINE_PIC_INFO_V2 *pic_info, unsigned int *size);

bool Offline_Pic_Identification(const unsigned char *pic, int length);
int Sub_Pic_Type_Identification(const unsigned char *pic, int length);
int Sub_Offline_Pic_No_Tag_Identify(const unsigned char *pic, int length);
unsigned char *sub_Offline_Pic_Get_Add_Data_Header(unsigned char *pic, int length, int selector,
                                                   int *offset);
int Offline_Pic_Write_info(unsigned char *pic, int *length, int kind, const int *value);

/* Acoustic pictures. */
int Offline_Aic_Pic_Decompose(unsigned char *pic, int length, OFFLINE_AIC_PIC_INFO *pic_info);
int Offline_Aic_Pic_Decompose_Thm_Vis_Raw(unsigned char *pic, int length, int *scan_pos,
                                          int *header_offset, OFFLINE_AIC_PIC_INFO *pic_info);
int Offline_Aic_Pic_Decompose_Add_Data_Info(unsigned char *base, const AIC_RAW_DATA_INFO_HEADER *header,
                                            int header_offset, int total_len,
                                            OFFLINE_AIC_PIC_INFO *pic_info);
int Offline_Aic_Pic_Generate(const OFFLINE_AIC_PIC_INFO *pic_info, unsigned char *out_buf, int *length);
int Offline_Aic_Pic_Get_Size(const OFFLINE_AIC_PIC_INFO *pic_info, unsigned int *size);

/* ------------------------------------------------------------------------ */
/* Blocks                                                                   */
/* ------------------------------------------------------------------------ */
int Offline_Pic_Get_Resolution_Width(int code);
int Offline_Pic_Get_Resolution_Height(int code);
int Offline_Pic_Get_Additional_Info(unsigned char *pic, int length, int kind, void *output);

/* Single-block readers: header must be base + header_offset and the picture
 * holds total_len bytes from base. */
int sub_Offline_Pic_Get_Audio_Info(unsigned char *base, const RAW_DATA_INFO_HEADER *header,
                                   int header_offset, int total_len, OFFLINE_AUDIO_REMARK_OUT *output);
int sub_Offline_Pic_Get_Text_Info(unsigned char *base, const RAW_DATA_INFO_HEADER *header,
                                  int header_offset, int total_len, OFFLINE_TEXT_REMARK_OUT *output);
int sub_Offline_Pic_Get_Device_Info(unsigned char *base, const RAW_DATA_INFO_HEADER *header,
                                    int header_offset, int total_len, OFFLINE_DEVICE_INFO *output);
int sub_Offline_Pic_Get_Temp_Info(unsigned char *base, const RAW_DATA_INFO_HEADER *header,
                                  int header_offset, int total_len, TEMP_CTRL_CFG *output);

int Offline_Pic_Get_Raw_Adddata(unsigned char *pic, int length, int kind, float *value);
int Offline_Pic_Temp_Ctrl_cfg_Print(const OFFLINE_PIC_INFO_V2 *pic_info);

/* ------------------------------------------------------------------------ */
/* Rule geometry and object area                                            */
/* ------------------------------------------------------------------------ */
/* 1 on success, -1 on failure. */
int Offline_Get_Rule_Coordinate(const OFFLINE_TEMP_RULE *rule, OFFLINE_RULE_COORDINATE *target);
int iva_tm_point_pre(const OFFLINE_RULE_POINTS *points, OFFLINE_RULE_PIXELS *result, int stride);
int iva_tm_line_pre(const OFFLINE_RULE_POINTS *points, OFFLINE_RULE_PIXELS *result, int stride);
int iva_tm_rect_pre(const OFFLINE_RULE_POINTS *points, OFFLINE_RULE_PIXELS *result, int stride);
int iva_tm_ellipse_pre(const OFFLINE_RULE_POINTS *points, OFFLINE_RULE_PIXELS *result, int stride);
/* Always 0; *area is written only when the parameters are usable. */
int Offline_Pic_Cal_Object_Area(const OFFLINE_OBJECT_AREA_PARAM *param, float *area);

/* Placeholder of the display path: logs and returns 0. */
int display(void *ptr, void *flag);

#ifdef __cplusplus
}
#endif
