/*
 * Byte layouts of the raw-video file (".rv") and of the thermal picture
 * container, plus the in-memory records the engine fills and reads.
 *
 * Every structure that is stored in a file is packed and little-endian and
 * its size is checked at compile time; the in-memory records (the picture
 * records, the video info, the split frame) are not stored as such and keep
 * natural alignment because they hold pointers.
 */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define OFFLINE_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
extern "C" {
#else
#define OFFLINE_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* ------------------------------------------------------------------------ */
/* Magic numbers and constants                                              */
/* ------------------------------------------------------------------------ */

/* Raw-video file: the four bytes "QXVB", "MMRF", "WDZR" read as little-endian words. */
#define OFFLINE_VIDEO_MEDIA_MAGIC 0x42565851u         /* "QXVB" */
#define OFFLINE_VIDEO_GENERAL_INFO_MAGIC 0x46524D4Du  /* "MMRF" */
#define OFFLINE_VIDEO_FRAME_HEADER_MAGIC 0x525A4457u  /* "WDZR" */
#define OFFLINE_VIDEO_VERSION 257
#define OFFLINE_VIDEO_GENERAL_VERSION 1
#define OFFLINE_VIDEO_DISPLAY_WIDTH 640
#define OFFLINE_VIDEO_DISPLAY_HEIGHT 480
#define OFFLINE_VIDEO_HEAD_SIZE 120          /* media info + general info header + general info */
#define OFFLINE_VIDEO_FRAME_HEADERS_SIZE 192 /* frame_header + FRAME_PAYLOAD_HEADER */

/* Device stream frame header. */
#define FRAME_PAYLOAD_MAGIC 0x70827773u
#define FRAME_PAYLOAD_HEADER_LEN 132
#define FRAME_PAYLOAD_DATA_TYPE 5
#define FRAME_PAYLOAD_DATA_MODE 2

/* Picture container. */
#define IMAGE_RAW_DATA_MAGIC_HEAD 0x49524448u
#define RAW_DATA_INFO_MAGIC_HEAD 0x52444948u
#define TEMP_PARAM_INFO_MAGIC_HEAD 0x54504948u
#define DEVICE_INFO_MAGIC_HEAD 0x44494d48u
#define COORDINATE_PARAM_MAGIC_HEAD 0x434f5048u
#define TEXT_RAMARK_INFO_MAGIC_HEAD 0x54455249u
#define AUDIO_RAMARK_INFO_MAGIC_HEAD 0x41555249u
#define CALIBRATION_INFO_MAGIC_HEAD 0x43414948u
#define EXTEND_INFO_MAGIC_HEAD 0x45494d48u
#define RESULOTION_INFO_MAGIC_HEAD 0x46524d48u
#define DIFF_TEMP_PARAM_MAGIC_HEAD 0x4454504du
#define GEOGRAPHY_INFO_MAGIC_HEAD 0x47494d48u
#define TEMP_RISE_PARM_MAGIC_HEAD 0x5452504du
#define GEGERAL_INFO_MAGIC_HEAD 0x47504d48u
#define DIAGNOSIS_RESULT_MAGIC_HEAD 0x47525048u
#define DIAGNOSIS_RESULT_EX_MAGIC_HEAD 0x4452454du
#define CLINET_FUSION_BIN_MAGIC_HEAD 0x4346424du
#define CLINET_ISP_BIN_MAGIC_HEAD 0x4349424du
#define EXTEND_PARAM_EX2_MAGIC_HEAD 0x45504548u
#define EXTEND_SSID_INFO_MAGIC_INFO 0x45534948u
#define BODY_PARAM_INFO_MAGIC_HEAD 0x42504948u
#define BIOS_INFO_MAGIC_HEAD 0x42494d48u
#define PIC_IDENTIFY_MAGIC_HEAD 0x50494d48u
#define ACOUSTIC_CFG_PARAM_MAGIC_HEAD 0x48525048u

/* Data-head versions written by the generator. */
#define TEMP_PARAM_VERSION_V1_2_2 0x8002u
#define COORDINATE_PARAM_VERSION 0x10000u

/* Temperature-parameter version bits. */
#define TEMP_PARAM_VERSION_DYNAMIC_BIT 0x8000u /* variable-rule layout */
#define TEMP_PARAM_VERSION_SECOND_PART_BIT 0x2u
#define TEMP_PARAM_VERSION_384V1_1_BIT 0x10000u

#define OFFLINE_PIC_IDENTIFY_TAG "RADIOMETRICIMAGE"
#define OFFLINE_PIC_IDENTIFY_TAG_LEN 16

/* Capacities of the picture record. */
#define OFFLINE_MAX_RULES_PER_KIND 255
#define OFFLINE_SMALL_RULE_NUM 21
#define OFFLINE_RULE_MAX_POINTS 10
#define OFFLINE_CALIBRATION_FILE_SLOTS 9

/* Block type codes of the directories. */
typedef enum {
    EN_OFF_LINE_DATA_TEMP_PARAM = 2,
    EN_OFF_LINE_DATA_COORDINATE = 3,
    EN_OFF_LINE_DATA_DEVICE_INFO = 4,
    EN_OFF_LINE_DATA_AUDIO_RAMARK = 5,
    EN_OFF_LINE_DATA_TEXT_REAMARK = 6,
    EN_OFF_LINE_DATA_CALIBRATION = 7,
    EN_OFF_LINE_DATA_BODY_PARAM = 8,
    EN_OFF_LINE_DATA_BIOS_INFO = 9,
    EN_OFF_LINE_EXTEND_PARAM_INFO = 10,
    EN_OFF_LINE_RESULATION_INFO = 11,
    EN_OFF_LINE_DIFF_TEMP_INFO = 12,
    EN_OFF_LINE_GEOGRAPHY_INFO = 13,
    EN_OFF_LINE_TEMP_RISE_INFO = 14,
    EN_OFF_LINE_GENERAL_INFO = 15,
    EN_OFF_LINE_DIAGNOSIS_RESULT_INFO = 16,
    EN_OFF_LINE_ACOUSTIC_CFG_PARAM = 17,
    EN_OFF_LINE_CLIENT_FUSION_BIN_PARAM = 18,
    EN_OFF_LINE_CLIENT_ISP_BIN_PARAM = 19,
    EN_OFF_LINE_DIAGNOSIS_RESULT_INFO_EX = 20,
    EN_OFF_LINE_EXTEND_EX2_PARAM_INFO = 21,
    EN_OFF_LINE_SSID_INFO = 22
} OFF_LINE_DATA_TYPE;

#pragma pack(push, 1)

/* ------------------------------------------------------------------------ */
/* Raw-video file                                                           */
/* ------------------------------------------------------------------------ */

typedef struct zet_mediainfo {
    uint32_t magic;     /* "QXVB" */
    uint16_t version;   /* 257 */
    uint8_t reserved[34];
} zet_mediainfo;
OFFLINE_STATIC_ASSERT(sizeof(zet_mediainfo) == 40, "zet_mediainfo is 40 bytes");

typedef struct frame_general_info_header {
    uint32_t magic;   /* "MMRF" */
    int32_t length;   /* 52 */
    int32_t version;  /* 257 */
    uint8_t reserved[16];
} frame_general_info_header;
OFFLINE_STATIC_ASSERT(sizeof(frame_general_info_header) == 28, "frame_general_info_header is 28 bytes");

typedef struct frame_general_info {
    uint32_t general_version;
    uint32_t width;
    uint32_t height;
    uint32_t total_time;
    uint32_t fps;
    uint32_t frame_total;
    uint32_t display_width;
    uint32_t display_height;
    uint8_t reserved[20];
} frame_general_info;
OFFLINE_STATIC_ASSERT(sizeof(frame_general_info) == 52, "frame_general_info is 52 bytes");

typedef struct frame_header {
    uint32_t magic;              /* "WDZR" */
    int32_t version;             /* 257 */
    int32_t reserved0;
    int32_t extend_info_offset;  /* file offset of the load information block */
    int32_t extend_info_length;
    int32_t frame_index;
    int32_t time_offset;         /* milliseconds since the first frame */
    uint8_t reserved[32];
} frame_header;
OFFLINE_STATIC_ASSERT(sizeof(frame_header) == 60, "frame_header is 60 bytes");

/* Capture time: year, month, day of week, day, hour, minute, second, millisecond. */
typedef struct OFFLINE_SYSTEMTIME {
    uint16_t wYear;
    uint16_t wMonth;
    uint16_t wDayOfWeek;
    uint16_t wDay;
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
} OFFLINE_SYSTEMTIME;
OFFLINE_STATIC_ASSERT(sizeof(OFFLINE_SYSTEMTIME) == 16, "OFFLINE_SYSTEMTIME is 16 bytes");

/* The header in front of every frame of the device stream and of every
 * stored frame. */
typedef struct FRAME_PAYLOAD_HEADER {
    uint32_t MagicNo;        /* 0  0x70827773 */
    int32_t HeaderLen;       /* 4  132 */
    int32_t DataType;        /* 8  5 when stored */
    int32_t PayloadLen;      /* 12 stream: payload bytes that follow; stored: 0 */
    int32_t Reserve1;        /* 16 1 when stored */
    int32_t FrmNum;          /* 20 frame index */
    int32_t StdStamp;        /* 24 time stamp, milliseconds */
    OFFLINE_SYSTEMTIME SysTime; /* 28 capture time */
    int32_t Width;           /* 44 pixels per row */
    int32_t Height;          /* 48 rows, two more than the picture built from it */
    int32_t Len;             /* 52 raw payload bytes */
    int32_t FrameRate;       /* 56 frames per second */
    int32_t Reserve60;       /* 60 */
    int32_t DataMode;        /* 64 2 when stored */
    uint8_t Reserve68[64];   /* 68 */
} FRAME_PAYLOAD_HEADER;
OFFLINE_STATIC_ASSERT(sizeof(FRAME_PAYLOAD_HEADER) == 132, "FRAME_PAYLOAD_HEADER is 132 bytes");

/* ------------------------------------------------------------------------ */
/* Picture container: headers and directories                               */
/* ------------------------------------------------------------------------ */

typedef struct IFR_RAW_PACK_HEADER {
    uint8_t headerSize;      /* 40 */
    uint8_t occupyBits;      /* bits per pixel in the raw data */
    uint16_t validBits;
    uint32_t viType;
    uint32_t w;
    uint32_t h;
    uint32_t rawTotLen;
    uint32_t tmDataLen;
    uint32_t totalLen;       /* bytes of raw data behind this header */
    uint32_t zoomRatio;
    uint32_t digitalZoomRatio;
    float gainVal;
} IFR_RAW_PACK_HEADER;
OFFLINE_STATIC_ASSERT(sizeof(IFR_RAW_PACK_HEADER) == 40, "IFR_RAW_PACK_HEADER is 40 bytes");

/* The additional-data rows behind the w x h raw image: the FPA word at 0 and
 * the CAV word at 2 of the first row; the environment temperature (uint32,
 * thousandths of a degree) 16 bytes into the second row. */
#define RAW_ADDDATA_FPA_AT 0
#define RAW_ADDDATA_CAV_AT 2
#define RAW_ADDDATA_ENVIRTEMP_IN_ROW_AT 16

/* Directory entry; a length or offset of 0 marks an absent block. */
typedef struct OFFLINE_DATA_ENTRY {
    uint8_t off_line_data_type;
    uint8_t res[3];
    uint32_t off_line_data_len;     /* data head + body */
    uint32_t off_line_data_offset;  /* from the raw-data information header */
} OFFLINE_DATA_ENTRY;
OFFLINE_STATIC_ASSERT(sizeof(OFFLINE_DATA_ENTRY) == 12, "OFFLINE_DATA_ENTRY is 12 bytes");

/* The data head in front of every block body. */
typedef struct OFFLINE_DATA_HEAD {
    uint32_t magic_head;
    uint32_t length;
    uint32_t version;
    uint8_t res[16];
} OFFLINE_DATA_HEAD;
OFFLINE_STATIC_ASSERT(sizeof(OFFLINE_DATA_HEAD) == 28, "OFFLINE_DATA_HEAD is 28 bytes");

/* The 12 bytes every directory header (raw-data information, extend,
 * second-level extension, acoustic) starts with. */
typedef struct OFFLINE_DIRECTORY_PREFIX {
    uint32_t head;                /* the directory's magic */
    uint8_t version;              /* 0 */
    uint8_t header_len;           /* the header's size in 4-byte words */
    uint8_t has_ext;              /* 1 */
    uint8_t res1;
    uint32_t total_len;           /* the header and every block it lists */
} OFFLINE_DIRECTORY_PREFIX;
OFFLINE_STATIC_ASSERT(sizeof(OFFLINE_DIRECTORY_PREFIX) == 12, "OFFLINE_DIRECTORY_PREFIX is 12 bytes");

typedef struct RAW_DATA_INFO_HEADER {
    uint32_t raw_data_info_head;  /* RAW_DATA_INFO_MAGIC_HEAD */
    uint8_t raw_data_version;     /* 0 */
    uint8_t header_len;           /* 30 words */
    uint8_t has_ext;              /* 1 */
    uint8_t res1;
    uint32_t total_len;
    OFFLINE_DATA_ENTRY st_temp_param_info;
    OFFLINE_DATA_ENTRY st_device_info;
    OFFLINE_DATA_ENTRY st_fusion_coordinate_info;
    OFFLINE_DATA_ENTRY st_audio_remark_info;
    OFFLINE_DATA_ENTRY st_text_remark_info;
    OFFLINE_DATA_ENTRY st_calibration_info;
    OFFLINE_DATA_ENTRY st_extend_param_info;
    OFFLINE_DATA_ENTRY st_body_param_info;
    OFFLINE_DATA_ENTRY st_bios_info;
} RAW_DATA_INFO_HEADER;
OFFLINE_STATIC_ASSERT(sizeof(RAW_DATA_INFO_HEADER) == 120, "RAW_DATA_INFO_HEADER is 120 bytes");

typedef struct EXTEND_INFO_HEADER {
    uint32_t extend_info_head;    /* EXTEND_INFO_MAGIC_HEAD */
    uint8_t extend_version;       /* 0 */
    uint8_t header_len;           /* 33 words */
    uint8_t has_ext;              /* 1 */
    uint8_t res1;
    uint32_t total_len;
    OFFLINE_DATA_ENTRY st_fuse_resulation_info;
    OFFLINE_DATA_ENTRY st_diff_temp_param;
    OFFLINE_DATA_ENTRY st_geography_info;
    OFFLINE_DATA_ENTRY st_temp_rise_param;
    OFFLINE_DATA_ENTRY st_genaral_info;
    OFFLINE_DATA_ENTRY st_diagnosis_result_info;
    OFFLINE_DATA_ENTRY st_diagnosis_result_info_ex;
    OFFLINE_DATA_ENTRY st_client_fusion_bin_param;
    OFFLINE_DATA_ENTRY st_client_isp_bin_param;
    OFFLINE_DATA_ENTRY st_res_extend;
} EXTEND_INFO_HEADER;
OFFLINE_STATIC_ASSERT(sizeof(EXTEND_INFO_HEADER) == 132, "EXTEND_INFO_HEADER is 132 bytes");

typedef struct EXTEND_PARAM_EX2_HEADER {
    uint32_t extend_ex2_param_head; /* EXTEND_PARAM_EX2_MAGIC_HEAD */
    uint8_t extend_ex2_version;     /* 0 */
    uint8_t header_len;             /* 45 words */
    uint8_t has_ext;                /* 1 */
    uint8_t res1;
    uint32_t total_len;
    OFFLINE_DATA_ENTRY st_ssid_info;
    OFFLINE_DATA_ENTRY st_res[13];
} EXTEND_PARAM_EX2_HEADER;
OFFLINE_STATIC_ASSERT(sizeof(EXTEND_PARAM_EX2_HEADER) == 180, "EXTEND_PARAM_EX2_HEADER is 180 bytes");

/* Acoustic pictures: raw-data information header and extend header. */
typedef struct AIC_RAW_DATA_INFO_HEADER {
    uint32_t raw_data_info_head;
    uint8_t raw_data_version;
    uint8_t header_len;           /* 21 words */
    uint8_t has_ext;
    uint8_t res1;
    uint32_t total_len;
    OFFLINE_DATA_ENTRY st_acoustic_cfg_param_info;
    OFFLINE_DATA_ENTRY st_device_info;
    OFFLINE_DATA_ENTRY st_fusion_coordinate_info;
    OFFLINE_DATA_ENTRY st_audio_remark_info;
    OFFLINE_DATA_ENTRY st_text_remark_info;
    OFFLINE_DATA_ENTRY st_extend_param_info;
} AIC_RAW_DATA_INFO_HEADER;
OFFLINE_STATIC_ASSERT(sizeof(AIC_RAW_DATA_INFO_HEADER) == 84, "AIC_RAW_DATA_INFO_HEADER is 84 bytes");

typedef struct AIC_EXTEND_INFO_HEADER {
    uint32_t extend_info_head;
    uint8_t extend_version;
    uint8_t header_len;           /* 30 words */
    uint8_t has_ext;
    uint8_t res1;
    uint32_t total_len;           /* 120 */
    OFFLINE_DATA_ENTRY st_res[9];
} AIC_EXTEND_INFO_HEADER;
OFFLINE_STATIC_ASSERT(sizeof(AIC_EXTEND_INFO_HEADER) == 120, "AIC_EXTEND_INFO_HEADER is 120 bytes");

/* The last 44 bytes of a generated picture. */
typedef struct OFFLINE_PIC_IDENTIFY_BLOCK {
    OFFLINE_DATA_HEAD head;       /* PIC_IDENTIFY_MAGIC_HEAD, 16, 0 */
    uint8_t tag[16];              /* "RADIOMETRICIMAGE" */
} OFFLINE_PIC_IDENTIFY_BLOCK;
OFFLINE_STATIC_ASSERT(sizeof(OFFLINE_PIC_IDENTIFY_BLOCK) == 44, "OFFLINE_PIC_IDENTIFY_BLOCK is 44 bytes");

/* ------------------------------------------------------------------------ */
/* Block bodies                                                             */
/* ------------------------------------------------------------------------ */

typedef struct TEMP_COLOR_INFO {
    int32_t color_type;
    float high_temperature;
    float low_temperature;
} TEMP_COLOR_INFO;
OFFLINE_STATIC_ASSERT(sizeof(TEMP_COLOR_INFO) == 12, "TEMP_COLOR_INFO is 12 bytes");

/* Temperature configuration, first part. In fixed-rule pictures the floats
 * at 16, 20, 24, 56, 60 are stored as int32 and 36 as uint32 and converted
 * on decompose. */
typedef struct TEMP_CTRL_CFG {
    uint8_t temp_unit;           /* 0 */
    uint8_t sse_enable;          /* 1 */
    uint8_t res2;                /* 2 */
    uint8_t temp_range_idx;      /* 3 */
    uint8_t res4;                /* 4 */
    uint8_t res5[4];             /* 5 */
    uint8_t distance_unit;       /* 9 */
    uint8_t distance_mode;       /* 10: 1 = self-adapting distance */
    uint8_t res11;               /* 11 */
    float emission_ratio;        /* 12 */
    float enviro_temp;           /* 16 */
    float humidity_temp;         /* 20 */
    float correct_temp;          /* 24 */
    uint8_t res28[4];            /* 28 */
    float reflect_temp;          /* 32 */
    float distance;              /* 36, metres */
    uint8_t res40[12];           /* 40: bytes 41, 45, 49 carry the device's switches */
    TEMP_COLOR_INFO color_info;  /* 52 */
} TEMP_CTRL_CFG;
OFFLINE_STATIC_ASSERT(sizeof(TEMP_CTRL_CFG) == 64, "TEMP_CTRL_CFG is 64 bytes");

/* Temperature configuration, second part. */
typedef struct TEMP_CTRL_CFG_EX {
    float temprange_high_temperature;
    float temprange_low_temperature;
    uint8_t res[48];
} TEMP_CTRL_CFG_EX;
OFFLINE_STATIC_ASSERT(sizeof(TEMP_CTRL_CFG_EX) == 56, "TEMP_CTRL_CFG_EX is 56 bytes");

typedef struct OFFLINE_AGC_PARAM {
    int32_t tempagcMode;
    float HighTemperature;
    float LowTemperature;
} OFFLINE_AGC_PARAM;
OFFLINE_STATIC_ASSERT(sizeof(OFFLINE_AGC_PARAM) == 12, "OFFLINE_AGC_PARAM is 12 bytes");

typedef struct OFFLINE_RULE_POINT {
    uint16_t x;  /* thousandths of the picture width */
    uint16_t y;  /* thousandths of the picture height */
} OFFLINE_RULE_POINT;

/* Region types of a rule. */
#define OFFLINE_RULE_REGION_POINT 0
#define OFFLINE_RULE_REGION_POLYGON 1
#define OFFLINE_RULE_REGION_LINE 2
#define OFFLINE_RULE_REGION_ELLIPSE 3
#define OFFLINE_RULE_REGION_POLYGON_EX 4
#define OFFLINE_RULE_REGION_ELLIPSE_EX 5

typedef struct OFFLINE_TEMP_RULE {
    uint8_t rule_id;             /* 0: carried unchanged */
    uint8_t enable;              /* 1 */
    uint8_t region_type;         /* 2 */
    uint8_t reflective_enable;   /* 3: the rule's own reflective temperature is used */
    char name[32];               /* 4: UTF-8, NUL-padded */
    float emissivity;            /* 36 */
    float distance;              /* 40 */
    float reflective_temp;       /* 44 */
    uint32_t point_num;          /* 48: 1..10 */
    OFFLINE_RULE_POINT points[OFFLINE_RULE_MAX_POINTS]; /* 52 */
} OFFLINE_TEMP_RULE;
OFFLINE_STATIC_ASSERT(sizeof(OFFLINE_TEMP_RULE) == 92, "OFFLINE_TEMP_RULE is 92 bytes");

/* Temperature-parameter body head in the variable-rule layout with the
 * second part (written by the generator); the rule arrays follow at the
 * offsets given, counted from the block's data head. */
typedef struct TEMP_PARAM_BODY_V1_2_2 {
    TEMP_CTRL_CFG cfg;
    uint32_t rule_num[4];        /* point, line, polygon, ellipse */
    uint32_t rule_offset[4];
    OFFLINE_AGC_PARAM agc_param;
    uint8_t temp_cfg_word[4];
    TEMP_CTRL_CFG_EX cfg_ex;
} TEMP_PARAM_BODY_V1_2_2;
OFFLINE_STATIC_ASSERT(sizeof(TEMP_PARAM_BODY_V1_2_2) == 168, "TEMP_PARAM_BODY_V1_2_2 is 168 bytes");
/* V1_2 has no second part; its body head is this long. */
#define TEMP_PARAM_BODY_V1_2_SIZE 136

/* The small-rule table of the fixed-rule layouts. */
typedef struct TEMP_SMALL_RULES {
    uint8_t rule_num[4];         /* point, line, polygon, ellipse */
    OFFLINE_TEMP_RULE rules[OFFLINE_SMALL_RULE_NUM];
} TEMP_SMALL_RULES;
OFFLINE_STATIC_ASSERT(sizeof(TEMP_SMALL_RULES) == 1936, "TEMP_SMALL_RULES is 1936 bytes");

/* Fixed-rule temperature-parameter body (its second part is read only by
 * V1_1_1 and V1_1_2). */
typedef struct TEMP_PARAM_BODY_FIXED {
    TEMP_CTRL_CFG cfg;           /* 0 */
    TEMP_SMALL_RULES small_rules;/* 64 */
    OFFLINE_AGC_PARAM agc_param; /* 2000 */
    uint8_t temp_cfg_word[4];    /* 2012 */
    TEMP_CTRL_CFG_EX cfg_ex;     /* 2016 */
} TEMP_PARAM_BODY_FIXED;
OFFLINE_STATIC_ASSERT(sizeof(TEMP_PARAM_BODY_FIXED) == 2072, "TEMP_PARAM_BODY_FIXED is 2072 bytes");

typedef struct OFFLINE_DEVICE_INFO {
    char device_name[48];        /* 0 */
    uint8_t res48[16];           /* 48 */
    char serial_number[48];      /* 64: the device identification text */
    uint8_t res112[8];           /* 112 */
    uint32_t capture_time;       /* 120: seconds since 1970 */
} OFFLINE_DEVICE_INFO;
OFFLINE_STATIC_ASSERT(sizeof(OFFLINE_DEVICE_INFO) == 124, "OFFLINE_DEVICE_INFO is 124 bytes");

typedef struct OFFLINE_COORDINATE_PARAM {
    uint8_t fusion_params[188];  /* af_back ... gau_en, carried unchanged */
    int32_t vis_resolution;      /* 188: resolution code */
    int32_t thm_resolution;      /* 192: resolution code */
    uint8_t res196[180];
} OFFLINE_COORDINATE_PARAM;
OFFLINE_STATIC_ASSERT(sizeof(OFFLINE_COORDINATE_PARAM) == 376, "OFFLINE_COORDINATE_PARAM is 376 bytes");

typedef struct OFFLINE_AUDIO_REMARK_INFO {
    uint32_t audio_bitrate;
    uint32_t audio_samplerate;
    uint8_t res[8];
} OFFLINE_AUDIO_REMARK_INFO;
OFFLINE_STATIC_ASSERT(sizeof(OFFLINE_AUDIO_REMARK_INFO) == 16, "OFFLINE_AUDIO_REMARK_INFO is 16 bytes");

typedef struct OFFLINE_TEXT_REMARK_INFO {
    uint32_t CharacterSet;
    uint8_t res[12];
} OFFLINE_TEXT_REMARK_INFO;
OFFLINE_STATIC_ASSERT(sizeof(OFFLINE_TEXT_REMARK_INFO) == 16, "OFFLINE_TEXT_REMARK_INFO is 16 bytes");

/* A remark block: data head, the 16-byte description, then the data. */
#define OFFLINE_REMARK_DESC_SIZE 16
#define OFFLINE_REMARK_DATA_OFFSET (sizeof(OFFLINE_DATA_HEAD) + OFFLINE_REMARK_DESC_SIZE)
OFFLINE_STATIC_ASSERT(sizeof(OFFLINE_TEXT_REMARK_INFO) == OFFLINE_REMARK_DESC_SIZE &&
                          sizeof(OFFLINE_AUDIO_REMARK_INFO) == OFFLINE_REMARK_DESC_SIZE,
                      "remark descriptions are 16 bytes");

typedef struct OFFLINE_BODY_PARAM {
    int32_t iCompenMode;
    int32_t iDebugCmd;
    uint8_t bEnable;
    uint8_t temp_mode;
    uint8_t res10[2];
    float f32ManualBodyDiffTemp;
    float f32AutoBodyDiffTemp;
    float f32AutoExtEnvTemp;
    float f32AutoSmartCorrectionTemp;
    int32_t env_temp_sensor_type;
    uint8_t res[56];
} OFFLINE_BODY_PARAM;
OFFLINE_STATIC_ASSERT(sizeof(OFFLINE_BODY_PARAM) == 88, "OFFLINE_BODY_PARAM is 88 bytes");

typedef struct OFFLINE_BIOS_INFO {
    uint8_t data[512];
} OFFLINE_BIOS_INFO;
OFFLINE_STATIC_ASSERT(sizeof(OFFLINE_BIOS_INFO) == 512, "OFFLINE_BIOS_INFO is 512 bytes");

typedef struct OFFLINE_RESOLUTION_INFO {
    int32_t scaling_range;
    int32_t vis_width;
    int32_t vis_height;
    int32_t thm_width;
    int32_t thm_height;
    int32_t fusion_algorithm_version;
    int32_t optical_len_type;
    uint8_t vMainID;
    uint8_t vSubID;
    uint8_t vModID;
    uint8_t vYear;
    uint8_t vMonth;
    uint8_t vDay;
    uint8_t res[14];
} OFFLINE_RESOLUTION_INFO;
OFFLINE_STATIC_ASSERT(sizeof(OFFLINE_RESOLUTION_INFO) == 48, "OFFLINE_RESOLUTION_INFO is 48 bytes");

typedef struct OFFLINE_DIFF_TEMP_PARAM {
    int32_t diff_alarm_cnt;
    uint8_t res[684];
} OFFLINE_DIFF_TEMP_PARAM;
OFFLINE_STATIC_ASSERT(sizeof(OFFLINE_DIFF_TEMP_PARAM) == 688, "OFFLINE_DIFF_TEMP_PARAM is 688 bytes");

typedef struct OFFLINE_GEOGRAPHY_INFO {
    double dLongitude;
    double dLatitude;
    int32_t iAltitude;
    double dAzimuthAngle;
    uint8_t res[36];
} OFFLINE_GEOGRAPHY_INFO;
OFFLINE_STATIC_ASSERT(sizeof(OFFLINE_GEOGRAPHY_INFO) == 64, "OFFLINE_GEOGRAPHY_INFO is 64 bytes");

typedef struct OFFLINE_TEMP_RISE_PARAM {
    uint8_t bEnabled;
    uint8_t res1[3];
    int32_t eType;
    float fMaxTemperatureRise;
    float fColdStartRate;
    float fColdStartRise;
    uint8_t res[64];
} OFFLINE_TEMP_RISE_PARAM;
OFFLINE_STATIC_ASSERT(sizeof(OFFLINE_TEMP_RISE_PARAM) == 84, "OFFLINE_TEMP_RISE_PARAM is 84 bytes");

typedef struct OFFLINE_GENERAL_INFO {
    uint8_t res0[144];
    uint32_t super_resolution_mag;   /* 144 */
    float opticalTransmittance;      /* 148 */
    float humidity_temp;             /* 152 */
    uint8_t b_humidity_temp_flag;    /* 156 */
    uint8_t res157[71];
    float optical_temp;              /* 228 */
    uint8_t res232[240];
    float aboveMaxRangeTemp;         /* 472 */
    float underMinRangeTemp;         /* 476 */
    float maxRangeTemp;              /* 480 */
    float minRangeTemp;              /* 484 */
    uint8_t res488[168];
} OFFLINE_GENERAL_INFO;
OFFLINE_STATIC_ASSERT(sizeof(OFFLINE_GENERAL_INFO) == 656, "OFFLINE_GENERAL_INFO is 656 bytes");

typedef struct OFFLINE_DIAGNOSIS_RESULT {
    int32_t diag_mode;
    uint8_t res4[2428];
    int32_t diag_result;             /* 2432 */
    uint8_t res2436[1204];
} OFFLINE_DIAGNOSIS_RESULT;
OFFLINE_STATIC_ASSERT(sizeof(OFFLINE_DIAGNOSIS_RESULT) == 3640, "OFFLINE_DIAGNOSIS_RESULT is 3640 bytes");

typedef struct OFFLINE_DIAGNOSIS_RESULT_EX {
    uint8_t data[6240];
} OFFLINE_DIAGNOSIS_RESULT_EX;
OFFLINE_STATIC_ASSERT(sizeof(OFFLINE_DIAGNOSIS_RESULT_EX) == 6240, "OFFLINE_DIAGNOSIS_RESULT_EX is 6240 bytes");

typedef struct OFFLINE_SSID_INFO {
    uint8_t data[512];
} OFFLINE_SSID_INFO;
OFFLINE_STATIC_ASSERT(sizeof(OFFLINE_SSID_INFO) == 512, "OFFLINE_SSID_INFO is 512 bytes");

typedef struct OFFLINE_ACOUSTIC_CFG_PARAM {
    uint8_t data[1652];
} OFFLINE_ACOUSTIC_CFG_PARAM;
OFFLINE_STATIC_ASSERT(sizeof(OFFLINE_ACOUSTIC_CFG_PARAM) == 1652, "OFFLINE_ACOUSTIC_CFG_PARAM is 1652 bytes");

#pragma pack(pop)

/* ------------------------------------------------------------------------ */
/* In-memory records (not stored as such)                                   */
/* ------------------------------------------------------------------------ */

typedef struct OFFLINE_JPEG_DATA {
    int32_t length;
    unsigned char *data;
} OFFLINE_JPEG_DATA;

typedef struct OFFLINE_RAW_DATA {
    int32_t raw_data_len;
    unsigned char *data;
} OFFLINE_RAW_DATA;

typedef struct OFFLINE_AUDIO_DATA {
    uint32_t audio_file_length;
    unsigned char *data;
} OFFLINE_AUDIO_DATA;

typedef struct OFFLINE_TEXT_DATA {
    uint32_t text_file_length;
    unsigned char *data;
} OFFLINE_TEXT_DATA;

typedef struct OFFLINE_CALIBRATION_FILE {
    uint32_t calibration_file_length;
    unsigned char *data;
} OFFLINE_CALIBRATION_FILE;

typedef struct OFFLINE_FUSION_FILE {
    uint32_t fusion_file_length;
    unsigned char *data;
} OFFLINE_FUSION_FILE;

typedef struct OFFLINE_ISP_FILE {
    uint32_t isp_file_length;
    unsigned char *data;
} OFFLINE_ISP_FILE;

typedef struct OFFLINE_EXTEND_INFO_FLAGS {
    uint8_t has_resulotion_fuse_flag;
    uint8_t has_diff_param_flag;
    uint8_t has_geography_flag;
    uint8_t has_rise_param_flag;
    uint8_t has_general_info_flag;
    uint8_t has_diagnosis_result_info_flag;
    uint8_t has_client_fusion_bin_flag;
    uint8_t has_client_isp_bin_flag;
    uint8_t has_diagnosis_result_info_ex_flag;
    uint8_t has_extend_param_ex2_flag;
} OFFLINE_EXTEND_INFO_FLAGS;

/* Data-head versions as read, −1 where the version was rejected. */
typedef struct OFFLINE_PIC_VERSIONS {
    int32_t temp_param_version;
    int32_t device_info_version;
    int32_t coordinate_version;
    int32_t text_remark_version;
    int32_t audio_remark_version;
    int32_t calibration_version;
    int32_t extend_info_version;
    int32_t resolution_version;
    int32_t diff_temp_version;
    int32_t geography_version;
    int32_t temp_rise_version;
    int32_t general_info_version;
    int32_t diagnosis_version;
    int32_t client_fusion_version;
    int32_t client_isp_version;
    int32_t diagnosis_ex_version;
    int32_t body_param_version;
    int32_t bios_version;
    int32_t identify_version;
} OFFLINE_PIC_VERSIONS;

/* The decomposed thermal picture. Callers zero it before use and own it;
 * its data pointers point into memory the caller owns (after a decompose:
 * into the decomposed buffer). A flag of 1 marks a present part. */
typedef struct OFFLINE_PIC_INFO_V2 {
    int32_t reserved_head;
    uint8_t has_thermal_JPEG_flag;
    uint8_t has_visible_JPEG_flag;
    uint8_t has_rawData_flag;
    uint8_t has_temp_info_flag;
    uint8_t has_device_info_flag;
    uint8_t has_fusion_info_flag;
    uint8_t has_audio_remark_flag;
    uint8_t has_text_remark_flag;
    uint8_t has_calibration_info_flag;
    uint8_t has_body_param_info_flag;
    uint8_t has_bios_info_flag;
    uint8_t has_pic_identify_flag;
    uint8_t has_extend_info_flag;

    OFFLINE_JPEG_DATA thermal_JPEG;
    OFFLINE_JPEG_DATA visible_JPEG;
    IFR_RAW_PACK_HEADER ifr_raw_pack_header;
    OFFLINE_RAW_DATA rawData;

    TEMP_CTRL_CFG temp_ctrl_cfg;        /* temperature configuration, first part */
    TEMP_CTRL_CFG_EX temp_ctrl_cfg_ex;  /* temperature configuration, second part */
    uint32_t point_rule_num;
    uint32_t line_rule_num;
    uint32_t polygon_rule_num;
    uint32_t ellipse_rule_num;
    OFFLINE_TEMP_RULE point_rule[OFFLINE_MAX_RULES_PER_KIND];
    OFFLINE_TEMP_RULE line_rule[OFFLINE_MAX_RULES_PER_KIND];
    OFFLINE_TEMP_RULE polygon_rule[OFFLINE_MAX_RULES_PER_KIND];
    OFFLINE_TEMP_RULE ellipse_rule[OFFLINE_MAX_RULES_PER_KIND];
    OFFLINE_AGC_PARAM agc_param;
    uint8_t temp_cfg_word[4];           /* temperature configuration word */

    OFFLINE_DEVICE_INFO device_info;
    OFFLINE_COORDINATE_PARAM coordinate_param;
    OFFLINE_AUDIO_REMARK_INFO audio_remark_info;
    OFFLINE_AUDIO_DATA audio_remark;
    OFFLINE_TEXT_REMARK_INFO text_remark_info;
    OFFLINE_TEXT_DATA text_remark;
    uint8_t spare1[16];
    uint32_t calibration_file_cnt;
    OFFLINE_CALIBRATION_FILE calibration_file[OFFLINE_CALIBRATION_FILE_SLOTS];
    OFFLINE_BODY_PARAM body_param;
    OFFLINE_BIOS_INFO bios_info;
    uint8_t spare2[4];

    OFFLINE_EXTEND_INFO_FLAGS offline_extend_info;
    OFFLINE_RESOLUTION_INFO resolution_info;
    OFFLINE_DIFF_TEMP_PARAM diff_temp_param;
    OFFLINE_GEOGRAPHY_INFO geography_info;
    OFFLINE_TEMP_RISE_PARAM temp_rise_param;
    OFFLINE_GENERAL_INFO general_info;
    OFFLINE_DIAGNOSIS_RESULT diagnosis_result;
    OFFLINE_FUSION_FILE client_fusion_file;
    OFFLINE_ISP_FILE client_isp_file;
    OFFLINE_DIAGNOSIS_RESULT_EX diagnosis_result_ex;
    uint8_t has_ssid_info_flag;
    OFFLINE_SSID_INFO ssid_info;

    uint8_t pic_identify[16];
    OFFLINE_PIC_VERSIONS versions;
} OFFLINE_PIC_INFO_V2;

/* The decomposed acoustic picture. */
typedef struct OFFLINE_AIC_PIC_INFO {
    uint8_t has_aic_JPEG_flag;
    uint8_t has_visible_JPEG_flag;
    uint8_t has_rawData_flag;
    uint8_t has_acoustic_cfg_param_flag;
    uint8_t has_device_info_flag;
    uint8_t has_fusion_info_flag;
    uint8_t has_audio_remark_flag;
    uint8_t has_text_remark_flag;
    uint8_t has_aic_extend_info_flag;
    uint8_t has_pic_identify_flag;
    OFFLINE_JPEG_DATA aic_JPEG;
    OFFLINE_JPEG_DATA visible_JPEG;
    IFR_RAW_PACK_HEADER ifr_raw_pack_header;
    OFFLINE_RAW_DATA rawData;
    OFFLINE_ACOUSTIC_CFG_PARAM acoustic_cfg_param;
    OFFLINE_DEVICE_INFO device_info;
    OFFLINE_COORDINATE_PARAM coordinate_param;
    OFFLINE_AUDIO_REMARK_INFO audio_remark_info;
    OFFLINE_AUDIO_DATA audio_remark;
    OFFLINE_TEXT_REMARK_INFO text_remark_info;
    OFFLINE_TEXT_DATA text_remark;
    uint8_t pic_identify[16];
    int32_t acoustic_cfg_version;
    int32_t device_info_version;
    int32_t coordinate_version;
    int32_t text_remark_version;
    int32_t audio_remark_version;
    int32_t extend_info_version;
    int32_t identify_version;
} OFFLINE_AIC_PIC_INFO;

/* A raw-video file's head, as decomposed. */
typedef struct OFFLINE_VIDEO_INFO {
    zet_mediainfo media_info;
    frame_general_info_header general_info_header;
    frame_general_info general_info;
    int32_t extend_info_offset;
    int32_t extend_info_length;
    int32_t first_raw_data_offset;  /* 120 */
    int32_t one_raw_data_length;    /* first frame's Len + 192 */
} OFFLINE_VIDEO_INFO;

/* One frame split in place; raw_data points into the caller's buffer. */
typedef struct OFFLINE_VIDEO_FRAME {
    frame_header frame_header;
    FRAME_PAYLOAD_HEADER payload_header;
    int32_t raw_data_length;
    unsigned char *raw_data;
} OFFLINE_VIDEO_FRAME;

/* The decomposed load information of a raw video. */
typedef OFFLINE_PIC_INFO_V2 FRAME_LOAD_INFO;

/* Outputs of the single-block readers for remarks: the 16-byte description,
 * the data length and a pointer into the picture. */
typedef struct OFFLINE_AUDIO_REMARK_OUT {
    OFFLINE_AUDIO_REMARK_INFO audio_remark_info;
    uint32_t audio_file_length;
    unsigned char *data;
} OFFLINE_AUDIO_REMARK_OUT;

typedef struct OFFLINE_TEXT_REMARK_OUT {
    OFFLINE_TEXT_REMARK_INFO text_remark_info;
    uint32_t text_file_length;
    unsigned char *data;
} OFFLINE_TEXT_REMARK_OUT;

/* Rule geometry. */
typedef struct OFFLINE_PIXEL_POINT {
    int32_t x;
    int32_t y;
} OFFLINE_PIXEL_POINT;

/* A rule's points in pixels, handed to the rulers. */
typedef struct OFFLINE_RULE_POINTS {
    uint32_t point_num;
    OFFLINE_PIXEL_POINT points[12];
} OFFLINE_RULE_POINTS;

/* The pixels a rule covers. The caller owns both arrays and gives their
 * length in capacity; a ruler that would produce more fails. */
typedef struct OFFLINE_RULE_PIXELS {
    uint32_t count;                    /* out */
    uint32_t *offsets;                 /* out: y * 2 * width + 2 * x */
    OFFLINE_PIXEL_POINT *coordinates;  /* out */
    uint32_t capacity;                 /* in: entries of each array */
} OFFLINE_RULE_PIXELS;

typedef struct OFFLINE_RULE_COORDINATE {
    int32_t width;                     /* raw frame width in pixels */
    int32_t height;                    /* raw frame height in pixels */
    OFFLINE_RULE_PIXELS pixels;
} OFFLINE_RULE_COORDINATE;

typedef struct OFFLINE_OBJECT_AREA_PARAM {
    uint32_t pixel_size;
    float focus_distance;
    float object_distance;
    uint32_t pixel_num;
} OFFLINE_OBJECT_AREA_PARAM;

#ifdef __cplusplus
}
#endif
