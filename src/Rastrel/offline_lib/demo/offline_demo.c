/* Developer routines driving the engine end to end on files. Every step and
 * every failure goes to the engine log only. */
#include "src/Rastrel/offline_lib/demo/offline_demo.h"

#include <stdlib.h>
#include <string.h>

#include "src/Rastrel/offline_lib/offline_engine.h"

/* Drives the offline engine on whole files: pictures are split into block files, rebuilt or given
   a diagnosis result, one picture's raw data becomes a ten-frame video, and a video's information
   is logged. Routines that derive an output name replace the input's last extension through
   make_output_name. read_file hands over a heap buffer, which stays allocated until the record
   decomposed from it is no longer used. Generating calls get the buffer capacity through a length
   variable that is afterwards used as the output length. The video routines pair each successful
   Construction call with a Deconstruction call. */
#define DEMO_PATH_MAX 255

/* The input path up to its last "."; fails for a path without "." or when
 * the base plus suffix would reach DEMO_PATH_MAX characters. */
static int make_output_name(const char *path, const char *suffix, char *out)
{
    /* Only the last dot counts, so a.b.jpeg with the suffix _raw.txt gives a.b_raw.txt. */
    const char *dot = strrchr(path, '.');
    if (dot == NULL) {
        OFFLINE_LOG_ERR("FilePath is illegal without '.'\n");
        return 0;
    }
    size_t base = (size_t)(dot - path);
    /* The longest accepted name has 254 characters, which is 255 bytes with the terminating zero.
       out comes without a size, so callers must provide at least that much; they use DEMO_PATH_MAX
       + 1. */
    if (base + strlen(suffix) >= DEMO_PATH_MAX) {
        OFFLINE_LOG_ERR("The length of filePath is not enough.\n");
        return 0;
    }
    /* memcpy leaves the base without a terminator; the strcpy that follows adds both the suffix
       and the closing zero. */
    memcpy(out, path, base);
    strcpy(out + base, suffix);
    return 1;
}

/* Reads a whole file into a new buffer of length + 1 bytes. */
static unsigned char *read_file(const char *path, int *length, int log_length)
{
    /* The length is stored only on success, and the caller then owns the buffer and must free it.
       Every failure after the open closes the file and returns NULL. */
    FILE *f = fopen(path, "rb");
    if (f == NULL) {
        OFFLINE_LOG_ERR("Open picture file failed!\n");
        return NULL;
    }
    /* Starting at -1 sends a failed seek into the same rejection as a failed ftell, which also
       returns -1. */
    long len = -1;
    if (fseek(f, 0, SEEK_END) == 0) {
        len = ftell(f);
    }
    /* An empty file is rejected here. The upper bound keeps the length inside int, so the cast
       further down loses nothing. The second seek goes back to the start; without it fread would
       begin at the end of the file and get no bytes. */
    if (len <= 0 || len >= 0x7FFFFFFFL || fseek(f, 0, SEEK_SET) != 0) {
        OFFLINE_LOG_ERR("Open picture file failed!\n");
        fclose(f);
        return NULL;
    }
    unsigned char *buf = (unsigned char *)malloc((size_t)len + 1);
    if (buf == NULL) {
        OFFLINE_LOG_ERR("Malloc picture buffer failed!\n");
        fclose(f);
        return NULL;
    }
    if (fread(buf, 1, (size_t)len, f) != (size_t)len) {
        OFFLINE_LOG_ERR("Open picture file failed!\n");
        free(buf);
        fclose(f);
        return NULL;
    }
    fclose(f);
    *length = (int)len;
    if (log_length) {
        OFFLINE_LOG_INFO("l_fileLen=%d\n", *length);
    }
    return buf;
}

/* WRITE_SKIPPED lets write_blocks go on with the next row, while WRITE_FATAL makes it stop and
   leaves the later rows unwritten. */
typedef enum { WRITE_OK, WRITE_SKIPPED, WRITE_FATAL } write_result;

/* Writes one block file; an open failure skips the block, a failed write,
 * flush or close ends the routine. */
static write_result write_block(const char *path, const char *suffix, const unsigned char *data, size_t len)
{
    char name[DEMO_PATH_MAX + 1];
    /* A name that cannot be built is treated like a file that cannot be opened; another row with a
       shorter suffix may still fit. */
    if (!make_output_name(path, suffix, name)) {
        return WRITE_SKIPPED;
    }
    FILE *f = fopen(name, "wb");
    if (f == NULL) {
        OFFLINE_LOG_ERR("NULL == tempFile\n");
        return WRITE_SKIPPED;
    }
    if (fwrite(data, 1, len, f) != len) {
        OFFLINE_LOG_ERR("fwrite err\n");
        fclose(f);
        return WRITE_FATAL;
    }
    /* fwrite may leave data in the stdio buffer, so a full disk can first show up at the flush or
       at the close. Both are therefore checked before WRITE_OK is returned. */
    if (fflush(f) != 0) {
        OFFLINE_LOG_ERR("fflush err\n");
        fclose(f);
        return WRITE_FATAL;
    }
    if (fclose(f) != 0) {
        OFFLINE_LOG_ERR("fclose err\n");
        return WRITE_FATAL;
    }
    return WRITE_OK;
}

/* One candidate output file: the name suffix, the bytes to write and the log lines for the cases
   where nothing is written. A row only borrows data, so whatever holds the bytes must outlive the
   table. */
typedef struct {
    const char *suffix;
    int present;
    const unsigned char *data;
    long long len;
    const char *absent_line;
    const char *empty_line;
} block_file;

/* Handles the rows in table order. The flag is tested before the length, so a row with present at
   0 logs absent_line even if it has data. */
static void write_blocks(const char *path, const block_file *blocks, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const block_file *b = &blocks[i];
        if (!b->present) {
            OFFLINE_LOG_INFO("%s", b->absent_line);
            continue;
        }
        /* The sign is tested while the length is still signed; cast to size_t, a length of -1
           would become a huge byte count. */
        if (b->len <= 0 || b->data == NULL) {
            OFFLINE_LOG_INFO("%s", b->empty_line);
            continue;
        }
        if (write_block(path, b->suffix, b->data, (size_t)b->len) == WRITE_FATAL) {
            return;
        }
    }
}

/* Reads a picture, logs its identification and decomposes it (the thermal
 * or the acoustic variant) into a new record; NULL when a step fails, with
 * nothing left allocated. */
static void *load_decomposed(const char *path, int acoustic, unsigned char **buf, int *len)
{
    /* The name is built only to reject an unusable path before anything is read. Passing does not
       cover longer suffixes: a base of 240 characters plus the 8 of _raw.txt makes 248 and fits,
       but with the 16 of _calibration.txt it makes 256, and write_block then skips that file. */
    char probe[DEMO_PATH_MAX + 1];
    if (path == NULL || !make_output_name(path, "_raw.txt", probe)) return NULL;
    *buf = read_file(path, len, 1);
    if (*buf == NULL) return NULL;
    /* acoustic selects both the allocated size and the decompose call, so the caller must cast the
       result to the matching type. The memory is zeroed, which gives a defined value to whatever
       the engine leaves unset. */
    void *info = calloc(1, acoustic ? sizeof(OFFLINE_AIC_PIC_INFO) : sizeof(OFFLINE_PIC_INFO_V2));
    if (info != NULL) {
        OFFLINE_LOG_INFO("Offline_Pic(TRUE/FALSE)=%d\n", Offline_Pic_Identification(*buf, *len) ? 1 : 0);
        const int ret = acoustic ? Offline_Aic_Pic_Decompose(*buf, *len, (OFFLINE_AIC_PIC_INFO *)info)
                                 : Offline_Pic_Decompose_V2(*buf, *len, (OFFLINE_PIC_INFO_V2 *)info);
        if (ret == 0) return info;
        OFFLINE_LOG_ERR(acoustic ? "Offline_Aic_Pic_Decompose error = <ret=%d>.\n"
                                 : "Offline_Pic_Decompose_V2 error = <ret=%d>.\n",
                        ret);
    }
    /* Reached when either the allocation or the decomposition failed; free accepts NULL, so one
       path serves both. Clearing *buf keeps the caller from holding a dangling pointer. */
    free(info);
    free(*buf);
    *buf = NULL;
    return NULL;
}

/* The single-block readers on the picture's bytes; with thermal also the
 * temperature configuration and the additional-data values. The readers
 * know the thermal layout only; on an acoustic picture their result is
 * logged as it comes. */
static void log_additional_info(unsigned char *buf, int len, int thermal)
{
    OFFLINE_TEXT_REMARK_OUT text;
    OFFLINE_AUDIO_REMARK_OUT audio;
    OFFLINE_DEVICE_INFO device;
    /* The log lines print fields whatever the return code is, so the records are zeroed first and
       a reader that fills nothing shows up as zeros. */
    memset(&text, 0, sizeof(text));
    memset(&audio, 0, sizeof(audio));
    memset(&device, 0, sizeof(device));
    /* The third argument selects the block, and the pointer must match it: 2 goes with the text
       record, 1 with audio, 3 with the device and 4 with the temperature configuration. */
    int r_text = Offline_Pic_Get_Additional_Info(buf, len, 2, &text);
    OFFLINE_LOG_INFO("text remark ret=%d length=%u\n", r_text, text.text_file_length);
    int r_audio = Offline_Pic_Get_Additional_Info(buf, len, 1, &audio);
    OFFLINE_LOG_INFO("audio remark ret=%d length=%u\n", r_audio, audio.audio_file_length);
    int r_device = Offline_Pic_Get_Additional_Info(buf, len, 3, &device);
    /* The precision stops the print after 48 characters even if the name has no terminating zero. */
    OFFLINE_LOG_INFO("device info ret=%d name=%.48s\n", r_device, device.device_name);
    if (!thermal) return;
    TEMP_CTRL_CFG temp;
    memset(&temp, 0, sizeof(temp));
    int r_temp = Offline_Pic_Get_Additional_Info(buf, len, 4, &temp);
    OFFLINE_LOG_INFO("temp info ret=%d enviro_temp=%f\n", r_temp, temp.enviro_temp);
    static const char *const k_names[4] = {"environment temperature", "CAV", "FPA", "lens temperature"};
    /* Kinds count from 1 but the names from 0, so kind 3 prints k_names[2], which is FPA. v is set
       to zero again in each round, so a failed read does not show the value of the previous kind. */
    for (int kind = 1; kind <= 4; ++kind) {
        float v = 0.0f;
        int r = Offline_Pic_Get_Raw_Adddata(buf, len, kind, &v);
        OFFLINE_LOG_INFO("%s ret=%d value=%f\n", k_names[kind - 1], r, v);
    }
}

/* The block files both variants write, in their order. */
enum { COMMON_BLOCK_FILES = 5 };

/* Fills the first five rows of a table that may be longer. The structures are read even when their
   flag is clear, so each pointer must be valid; the callers pass addresses of members inside their
   record. A block counts as present only when its flag is exactly 1. first is the thermal JPEG for
   one caller and the acoustic JPEG for the other, and both end up under the suffix _thm.jpeg. */
static void common_block_files(block_file out[COMMON_BLOCK_FILES], uint8_t raw_flag, const OFFLINE_RAW_DATA *raw,
                               uint8_t first_flag, const OFFLINE_JPEG_DATA *first, uint8_t vis_flag,
                               const OFFLINE_JPEG_DATA *vis, uint8_t text_flag, const OFFLINE_TEXT_DATA *text,
                               uint8_t audio_flag, const OFFLINE_AUDIO_DATA *audio)
{
    const block_file files[COMMON_BLOCK_FILES] = {
        {"_raw.txt", raw_flag == 1, raw->data, raw->raw_data_len, "Have no has_rawData_flag!\n",
         "Have no has_rawData_flag!\n"},
        {"_thm.jpeg", first_flag == 1, first->data, first->length, "Have no thermal jpeg!\n", "thm jpeg length=0\n"},
        {"_vis.jpeg", vis_flag == 1, vis->data, vis->length, "Have no visible jpeg!\n", "vis jpeg length=0\n"},
        {"_textRemark.txt", text_flag == 1, text->data, text->text_file_length, "Have no text remark!\n",
         "_textRemark length=0\n"},
        {"_audioRemark.pcm", audio_flag == 1, audio->data, audio->audio_file_length, "Have no audio remark!\n",
         "_audioRemark length=0\n"},
    };
    /* sizeof(files) covers the five local rows only, so rows 5 to 7 of the longer table in
       pic_decompose_demo keep their contents. */
    memcpy(out, files, sizeof(files));
}

/* Splits a thermal picture into up to eight files beside it. load_decomposed releases everything
   itself when it fails, so a NULL result can return at once; on success this routine owns both the
   record and the buffer. */
void pic_decompose_demo(const char *path)
{
    int len = 0;
    unsigned char *buf = NULL;
    OFFLINE_PIC_INFO_V2 *info = (OFFLINE_PIC_INFO_V2 *)load_decomposed(path, 0, &buf, &len);
    if (info == NULL) return;
    for (uint32_t i = 0; i < info->polygon_rule_num; ++i) {
        OFFLINE_LOG_INFO("[polygon_rule i=%d],point_num=%d\n", (int)i, (int)info->polygon_rule[i].point_num);
    }
    log_additional_info(buf, len, 1);
    /* The designated index puts the calibration row at 5, and the next two rows follow at 6 and 7.
       Rows 0 to 4 are zero until common_block_files fills them, so that call must come before
       write_blocks. Of the calibration files, only the one at index 0 is written. */
    block_file blocks[COMMON_BLOCK_FILES + 3] = {
        [COMMON_BLOCK_FILES] = {"_calibration.txt", info->has_calibration_info_flag == 1, info->calibration_file[0].data,
                                info->calibration_file[0].calibration_file_length, "Have no calibration_info!\n",
                                "_calibration length=0\n"},
        {"_fusion.bin", info->offline_extend_info.has_client_fusion_bin_flag == 1, info->client_fusion_file.data,
         info->client_fusion_file.fusion_file_length, "Have no has_client_fusion_bin_flag!\n",
         "_fusion_file_length = 0\n"},
        {"_isp.bin", info->offline_extend_info.has_client_isp_bin_flag == 1, info->client_isp_file.data,
         info->client_isp_file.isp_file_length, "Have no has_client_isp_bin_flag!\n", "_isp_file_length = 0\n"},
    };
    common_block_files(blocks, info->has_rawData_flag, &info->rawData, info->has_thermal_JPEG_flag,
                       &info->thermal_JPEG, info->has_visible_JPEG_flag, &info->visible_JPEG,
                       info->has_text_remark_flag, &info->text_remark, info->has_audio_remark_flag,
                       &info->audio_remark);
    write_blocks(path, blocks, sizeof(blocks) / sizeof(blocks[0]));
    /* The rows hold pointers taken from the record, so the record and the buffer are released only
       after write_blocks has returned. */
    free(info);
    free(buf);
}

/* Follows the path of pic_decompose_demo with the acoustic record. The argument 1 makes
   load_decomposed allocate OFFLINE_AIC_PIC_INFO, which the cast relies on, and the 0 given to
   log_additional_info leaves out the temperature reads. The table has just the five common rows. */
void aic_pic_decompose_demo(const char *path)
{
    int len = 0;
    unsigned char *buf = NULL;
    OFFLINE_AIC_PIC_INFO *info = (OFFLINE_AIC_PIC_INFO *)load_decomposed(path, 1, &buf, &len);
    if (info == NULL) return;
    log_additional_info(buf, len, 0);
    block_file blocks[COMMON_BLOCK_FILES];
    common_block_files(blocks, info->has_rawData_flag, &info->rawData, info->has_aic_JPEG_flag, &info->aic_JPEG,
                       info->has_visible_JPEG_flag, &info->visible_JPEG, info->has_text_remark_flag,
                       &info->text_remark, info->has_audio_remark_flag, &info->audio_remark);
    write_blocks(path, blocks, sizeof(blocks) / sizeof(blocks[0]));
    free(info);
    free(buf);
}

/* Generates the record into a work buffer of S + (S mod 4) + extra bytes and
 * writes it to base + suffix. */
static void write_generated(const char *path, const char *suffix, const OFFLINE_PIC_INFO_V2 *info)
{
    char name[DEMO_PATH_MAX + 1];
    /* The name serves only as an early check here, because write_block builds its own from the
       same path and suffix. */
    if (!make_output_name(path, suffix, name)) return;
    unsigned int size = 0;
    if (Offline_Pic_Get_Size(info, &size) != 0) {
        OFFLINE_LOG_ERR("Offline_Pic_Get_Size error.\n");
        return;
    }
    /* A reported size of 1003 gives 1003 + 3 + 10000 = 11006 bytes. */
    int cap = (int)(size + size % 4 + 10000);
    unsigned char *out = (unsigned char *)calloc(1, (size_t)cap);
    if (out == NULL) {
        OFFLINE_LOG_ERR("Malloc picture buffer failed!\n");
        return;
    }
    /* out_len takes the capacity into the engine call and is read afterwards as the number of
       bytes to write. */
    int out_len = cap;
    int ret = Offline_Pic_Generate_V2(info, out, &out_len);
    if (ret != 0) {
        OFFLINE_LOG_ERR("Offline_Pic_Generate_V2 error = <ret=%d>.\n", ret);
    } else {
        OFFLINE_LOG_INFO("<<< generate_length = %d >>>\n", out_len);
        write_block(path, suffix, out, (size_t)out_len);
    }
    free(out);
}

/* The new picture is generated from the decomposed record, not copied from the input bytes. The
   input buffer stays allocated until write_generated has returned, so any pointer in the record
   that leads into it remains valid. */
void pic_generate_demo(const char *path)
{
    if (path == NULL) return;
    int len = 0;
    unsigned char *buf = read_file(path, &len, 1);
    if (buf == NULL) return;
    OFFLINE_PIC_INFO_V2 *info = (OFFLINE_PIC_INFO_V2 *)calloc(1, sizeof(*info));
    if (info != NULL) {
        OFFLINE_LOG_INFO("Offline_Pic(TRUE/FALSE)=%d\n", Offline_Pic_Identification(buf, len) ? 1 : 0);
        int ret = Offline_Pic_Decompose_V2(buf, len, info);
        if (ret != 0) {
            OFFLINE_LOG_ERR("Offline_Pic_Decompose_V2 error = <ret=%d>.\n", ret);
        } else {
            write_generated(path, "_generate.jpeg", info);
        }
    }
    free(info);
    free(buf);
}

/* Builds an acoustic picture out of a thermal one: the input goes through the thermal decompose
   call, its blocks are carried over into an acoustic record, and that record is generated. If a
   record allocation or the name check fails, control falls through to the common frees. */
void aic_pic_generate_demo(const char *path)
{
    if (path == NULL) return;
    int len = 0;
    unsigned char *buf = read_file(path, &len, 1);
    if (buf == NULL) return;
    OFFLINE_PIC_INFO_V2 *info = (OFFLINE_PIC_INFO_V2 *)calloc(1, sizeof(*info));
    OFFLINE_AIC_PIC_INFO *aic = (OFFLINE_AIC_PIC_INFO *)calloc(1, sizeof(*aic));
    char name[DEMO_PATH_MAX + 1];
    if (info != NULL && aic != NULL && make_output_name(path, "_aic_generate.jpeg", name)) {
        int ret = Offline_Pic_Decompose_V2(buf, len, info);
        if (ret != 0) {
            OFFLINE_LOG_ERR("Offline_Pic_Decompose_V2 error = <ret=%d>.\n", ret);
        } else {
            /* The flags are set to 1 without consulting the flags of the thermal record. Fields of
               aic that are not assigned below keep the zeros from calloc. */
            aic->has_aic_JPEG_flag = 1;
            aic->has_visible_JPEG_flag = 1;
            aic->has_rawData_flag = 1;
            aic->has_acoustic_cfg_param_flag = 1;
            aic->has_device_info_flag = 1;
            aic->has_fusion_info_flag = 1;
            aic->has_audio_remark_flag = 1;
            aic->has_text_remark_flag = 1;
            aic->has_pic_identify_flag = 1;
            /* The thermal JPEG takes the place of the acoustic one. Assigning these structures
               copies lengths and data pointers, not the bytes behind them, so whatever info points
               to must stay allocated until the picture has been generated. */
            aic->aic_JPEG = info->thermal_JPEG;
            aic->visible_JPEG = info->visible_JPEG;
            aic->ifr_raw_pack_header = info->ifr_raw_pack_header;
            aic->rawData = info->rawData;
            aic->device_info = info->device_info;
            aic->coordinate_param = info->coordinate_param;
            aic->audio_remark_info = info->audio_remark_info;
            aic->audio_remark = info->audio_remark;
            aic->text_remark_info = info->text_remark_info;
            aic->text_remark = info->text_remark;
            /* An array cannot be assigned, so it is copied with the size of the destination; the
               source must be at least that large. */
            memcpy(aic->pic_identify, info->pic_identify, sizeof(aic->pic_identify));
            unsigned int size = 0;
            if (Offline_Aic_Pic_Get_Size(aic, &size) == 0) {
                /* Here no 10000 bytes are added as in write_generated: a size of 2002 gives 2002 +
                   2 = 2004. */
                int cap = (int)(size + size % 4);
                unsigned char *out = (unsigned char *)calloc(1, (size_t)cap);
                int out_len = cap;
                if (out == NULL) {
                    OFFLINE_LOG_ERR("Malloc picture buffer failed!\n");
                } else if ((ret = Offline_Aic_Pic_Generate(aic, out, &out_len)) != 0) {
                    OFFLINE_LOG_ERR("Offline_Aic_Pic_Generate error = <ret=%d>.\n", ret);
                } else {
                    OFFLINE_LOG_INFO("<<< generate_length = %d >>>\n", out_len);
                    write_block(path, "_aic_generate.jpeg", out, (size_t)out_len);
                }
                free(out);
            }
        }
    }
    free(aic);
    free(info);
    free(buf);
}

/* Composes a picture from data made up here, with no input picture. path is the output file itself
   and is opened as given, so it needs no dot and gets no suffix. */
void pic_generate_online_demo(const char *path)
{
    if (path == NULL) return;
    static unsigned char jpeg[10] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xD9};
    static const char text[] = "This is a text remark test file.";
    static const char audio[] = "This is a audio remark test file.";
    static const char calibration[] = "calibration file.";
    unsigned char raw[20];
    memset(raw, 0xA5, sizeof(raw));
    OFFLINE_PIC_INFO_V2 *info = (OFFLINE_PIC_INFO_V2 *)calloc(1, sizeof(*info));
    enum { OUT_CAP = 666666 };
    unsigned char *out = (unsigned char *)calloc(1, OUT_CAP);
    if (info == NULL || out == NULL) {
        OFFLINE_LOG_ERR("Malloc picture buffer failed!\n");
        free(info);
        free(out);
        return;
    }
    info->has_thermal_JPEG_flag = 1;
    /* One ten-byte array serves as both JPEG blocks, so the thermal and the visible entry share
       pointer and length. */
    info->thermal_JPEG.length = sizeof(jpeg);
    info->thermal_JPEG.data = jpeg;
    info->has_visible_JPEG_flag = 1;
    info->visible_JPEG.length = sizeof(jpeg);
    info->visible_JPEG.data = jpeg;
    info->has_rawData_flag = 1;
    info->ifr_raw_pack_header.headerSize = sizeof(IFR_RAW_PACK_HEADER);
    info->ifr_raw_pack_header.occupyBits = 16;
    /* totalLen and raw_data_len both come from sizeof(raw), here 20, so header and block still
       agree if the array is resized. */
    info->ifr_raw_pack_header.totalLen = sizeof(raw);
    info->rawData.raw_data_len = sizeof(raw);
    info->rawData.data = raw;
    info->has_temp_info_flag = 1;
    info->has_device_info_flag = 1;
    strcpy(info->device_info.device_name, "Atelon test camera");
    strcpy(info->device_info.serial_number, "AT-0000000001");
    info->has_text_remark_flag = 1;
    /* sizeof counts the terminating zero, so one is subtracted: the text has 32 characters and the
       length is 32, not 33. The audio and calibration lengths are formed the same way. */
    info->text_remark.text_file_length = sizeof(text) - 1;
    info->text_remark.data = (unsigned char *)text;
    info->has_audio_remark_flag = 1;
    info->audio_remark.audio_file_length = sizeof(audio) - 1;
    info->audio_remark.data = (unsigned char *)audio;
    info->has_calibration_info_flag = 1;
    info->calibration_file_cnt = 1;
    info->calibration_file[0].calibration_file_length = sizeof(calibration) - 1;
    info->calibration_file[0].data = (unsigned char *)calibration;
    /* The capacity is the fixed OUT_CAP, not a result of Offline_Pic_Get_Size. After the call
       out_len is the byte count for fwrite. */
    int out_len = OUT_CAP;
    int ret = Offline_Pic_Generate_V2(info, out, &out_len);
    if (ret != 0) {
        OFFLINE_LOG_ERR("Offline_Pic_Generate_V2 error = <ret=%d>.\n", ret);
    } else {
        FILE *f = fopen(path, "wb");
        if (f == NULL) {
            OFFLINE_LOG_ERR("NULL == tempFile\n");
        } else {
            if (fwrite(out, 1, (size_t)out_len, f) != (size_t)out_len) OFFLINE_LOG_ERR("fwrite err\n");
            /* The handle is closed even after a short write, and the close has its own check
               because buffered bytes may reach the file only then. */
            if (fclose(f) != 0) OFFLINE_LOG_ERR("fclose err\n");
            OFFLINE_LOG_INFO("<<< generate_length = %d >>>\n", out_len);
        }
    }
    /* Only the two heap blocks are freed. The data pointers in the record lead to static arrays
       and to the local raw, which must never be passed to free. */
    free(out);
    free(info);
}

/* Asks the engine only whether it recognises the file. No output name is derived, so a path
   without a dot is accepted, and the 0 given to read_file suppresses the length line. */
void pic_type_test_demo(const char *path)
{
    if (path == NULL) return;
    int len = 0;
    unsigned char *buf = read_file(path, &len, 0);
    if (buf == NULL) return;
    OFFLINE_LOG_INFO("Offline_Pic(TRUE/FALSE)=%d\n", Offline_Pic_Identification(buf, len) ? 1 : 0);
    free(buf);
}

/* Bytes the picture needs once it carries a diagnosis block; the picture's
 * own length when it cannot be decomposed (the engine then reports why). */
static int diagnosis_capacity(unsigned char *pic, int len)
{
    OFFLINE_PIC_INFO_V2 *info = (OFFLINE_PIC_INFO_V2 *)calloc(1, sizeof(*info));
    int cap = len;
    unsigned int size = 0;
    if (info != NULL && Offline_Pic_Decompose_V2(pic, len, info) == 0) {
        /* The record is temporary and is never generated; the two flags are set so that
           Offline_Pic_Get_Size is asked about a picture with a diagnosis block. */
        info->has_extend_info_flag = 1;
        info->offline_extend_info.has_diagnosis_result_info_flag = 1;
        /* The result never falls below len: with len at 5000, a size of 5400 returns 5400 and a
           size of 4800 returns 5000. */
        if (Offline_Pic_Get_Size(info, &size) == 0 && size > (unsigned int)len) {
            cap = (int)size;
        }
    }
    free(info);
    return cap;
}

/* Changes the picture in memory and saves it under a derived name, such as a_generate.jpeg for
   a.jpeg, so the input file keeps its contents. The name is checked before the file is read. */
void pic_write_demo(const char *path)
{
    if (path == NULL) return;
    char name[DEMO_PATH_MAX + 1];
    if (!make_output_name(path, "_generate.jpeg", name)) return;
    int len = 0;
    unsigned char *buf = read_file(path, &len, 1);
    if (buf == NULL) return;
    /* The engine regenerates into the picture's own buffer; a picture without
     * a diagnosis block grows by it, so the buffer is made that large first. */
    int cap = diagnosis_capacity(buf, len);
    if (cap > len) {
        /* The result goes into a separate pointer because a failed realloc returns NULL and leaves
           the old block allocated; buf is still needed to free it. */
        unsigned char *grown = (unsigned char *)realloc(buf, (size_t)cap);
        if (grown == NULL) {
            OFFLINE_LOG_ERR("Malloc picture buffer failed!\n");
            free(buf);
            return;
        }
        buf = grown;
        /* realloc leaves the added bytes undefined, so they are zeroed. With 5000 bytes read and a
           capacity of 5400, this clears bytes 5000 to 5399. It has to happen before len is raised,
           since the old length marks where the new part starts. */
        memset(buf + len, 0, (size_t)(cap - len));
        len = cap;
    }
    const int diag_result = 11;
    /* len goes in as the enlarged length and is used afterwards as the number of bytes to save.
       The value to write is passed by address. */
    int ret = Offline_Pic_Write_info(buf, &len, OFFLINE_WRITE_DIAG_RESULT, &diag_result);
    if (ret != 0) {
        OFFLINE_LOG_ERR("Offline_Pic_Write_info error = <ret=%d>.\n", ret);
    } else {
        write_block(path, "_generate.jpeg", buf, (size_t)len);
    }
    free(buf);
}

/* Makes a video from a single picture by repeating its raw block as ten frames. The name, the
   decomposition and the presence of raw data are all checked before the video file is opened. */
void video_generate_demo(const char *path)
{
    if (path == NULL) return;
    char name[DEMO_PATH_MAX + 1];
    if (!make_output_name(path, "_offline_video.rv", name)) return;
    int len = 0;
    unsigned char *buf = read_file(path, &len, 1);
    if (buf == NULL) return;
    OFFLINE_PIC_INFO_V2 *info = (OFFLINE_PIC_INFO_V2 *)calloc(1, sizeof(*info));
    FILE *fd = NULL;
    int ret;
    if (info == NULL) {
        goto done;
    }
    ret = Offline_Pic_Decompose_V2(buf, len, info);
    if (ret != 0) {
        OFFLINE_LOG_ERR("Offline_Pic_Decompose_V2 error = <ret=%d>.\n", ret);
        goto done;
    }
    if (info->has_rawData_flag != 1 || info->rawData.raw_data_len <= 0) {
        OFFLINE_LOG_ERR("Have no has_rawData_flag!\n");
        goto done;
    }
    if (Offline_Video_Generate_Construction(name, &fd) != 0) {
        goto done;
    }
    frame_header fh;
    memset(&fh, 0, sizeof(fh));
    FRAME_PAYLOAD_HEADER ph;
    memset(&ph, 0, sizeof(ph));
    ph.MagicNo = FRAME_PAYLOAD_MAGIC;
    ph.HeaderLen = FRAME_PAYLOAD_HEADER_LEN;
    ph.DataType = FRAME_PAYLOAD_DATA_TYPE;
    ph.Reserve1 = 1;
    ph.DataMode = FRAME_PAYLOAD_DATA_MODE;
    ph.Width = (int32_t)info->ifr_raw_pack_header.w;
    /* Height is two more than the header's h, so 288 becomes 290, while Width and Len are taken
       over unchanged. */
    ph.Height = (int32_t)info->ifr_raw_pack_header.h + 2;
    ph.Len = (int32_t)info->ifr_raw_pack_header.totalLen;
    ph.FrameRate = 5;
    for (int i = 0; i < 10; ++i) {
        fh.frame_index = i;
        /* Evaluated from the left, 1000 / 5 is 200, so frame 3 gets 600, the same as its StdStamp.
           The 5 repeats ph.FrameRate and the 200 below repeats the quotient, so a new frame rate
           means changing all three. */
        fh.time_offset = 1000 / 5 * i;
        ph.FrmNum = i;
        ph.StdStamp = i * 200;
        /* The comparison only chooses the log line; the frame is passed on either way, with
           raw_data_len as its length. */
        OFFLINE_LOG_INFO(info->rawData.raw_data_len == ph.Len ? "rawDataLength correct\n" : "rawDataLength error\n");
        ret = Offline_Video_Generate_One_Raw_Frame(&fh, &ph, info->rawData.data, (unsigned int)info->rawData.raw_data_len,
                                                   fd);
        if (ret != 0) {
            /* A failed frame does not end the loop; the next index is tried. */
            OFFLINE_LOG_ERR("Offline_Video_Generate_One_Raw_Frame error = <ret=%d>.\n", ret);
        }
    }
    /* From here on the record no longer announces JPEG or raw blocks when it goes to
       Offline_Video_Generate_Load_Info. Only the flags change; the pointers and lengths stay, and
       the frame loop is already done with them. */
    info->has_thermal_JPEG_flag = 0;
    info->has_visible_JPEG_flag = 0;
    info->has_rawData_flag = 0;
    if ((ret = Offline_Video_Generate_Load_Info(info, fd)) != 0)
        OFFLINE_LOG_ERR("Offline_Video_Generate_Load_Info error = <ret=%d>.\n", ret);
    /* Each closing step runs even if the one before it failed, and no jump leads past the
       Deconstruction call once the file has been opened. */
    if ((ret = Offline_Video_Update_General_Info(fd)) != 0)
        OFFLINE_LOG_ERR("Offline_Video_Update_General_Info error = <ret=%d>.\n", ret);
    if ((ret = Offline_Video_Update_Frame_Header(fd)) != 0)
        OFFLINE_LOG_ERR("Offline_Video_Update_Frame_Header error = <ret=%d>.\n", ret);
    Offline_Video_Generate_Deconstruction(&fd);
/* The jumps to this label all leave before Offline_Video_Generate_Construction has succeeded, so
   only memory is released here. info may be NULL, which free accepts. */
done:
    free(info);
    free(buf);
}

/* Logs what a video file says about itself and writes no files. Once Construction has succeeded,
   every exit must pass through the Deconstruction call, including the two early returns below. */
void video_decompose_demo(const char *path)
{
    if (path == NULL) return;
    FILE *fd = NULL;
    if (Offline_Video_Decompose_Construction(path, &fd) != 0) return;
    OFFLINE_VIDEO_INFO vi;
    memset(&vi, 0, sizeof(vi));
    int ret = Offline_Video_Decompose_Video_Info(fd, &vi);
    if (ret != 0) {
        OFFLINE_LOG_ERR("Offline_Video_Decompose_Video_Info error = <ret=%d>.\n", ret);
        Offline_Video_Decompose_Deconstruction(&fd);
        return;
    }
    OFFLINE_LOG_INFO("width: %u\n", vi.general_info.width);
    OFFLINE_LOG_INFO("height: %u\n", vi.general_info.height);
    OFFLINE_LOG_INFO("fps: %u\n", vi.general_info.fps);
    OFFLINE_LOG_INFO("frame_total: %u\n", vi.general_info.frame_total);
    OFFLINE_LOG_INFO("total_time: %u\n", vi.general_info.total_time);
    OFFLINE_LOG_INFO("extend_info_offset: %d\n", vi.extend_info_offset);
    OFFLINE_LOG_INFO("extend_info_length: %d\n", vi.extend_info_length);
    OFFLINE_LOG_INFO("one_raw_data_length: %d\n", vi.one_raw_data_length);
    /* Both values must be positive, because the length is cast to size_t for the allocation and
       the offset is used as a seek position. */
    if (vi.extend_info_offset <= 0 || vi.extend_info_length <= 0) {
        OFFLINE_LOG_ERR("Video file has no load information.\n");
        Offline_Video_Decompose_Deconstruction(&fd);
        return;
    }
    unsigned char *block = (unsigned char *)malloc((size_t)vi.extend_info_length);
    FRAME_LOAD_INFO *load = (FRAME_LOAD_INFO *)calloc(1, sizeof(*load));
    /* The order of the tests matters: both pointers are checked before fread touches block, and
       the seek must precede the read. The offset counts from the start of the file, and a short
       read is a failure. One error line covers allocation, seek and read. */
    if (block != NULL && load != NULL && fseek(fd, vi.extend_info_offset, SEEK_SET) == 0 &&
        fread(block, 1, (size_t)vi.extend_info_length, fd) == (size_t)vi.extend_info_length) {
        ret = Offline_Video_Decompose_LoadInfo(block, vi.extend_info_length, load);
        if (ret != 0) {
            OFFLINE_LOG_ERR("Offline_Video_Decompose_LoadInfo error = <ret=%d>.\n", ret);
        } else {
            OFFLINE_LOG_INFO("humidity_temp: %f\n", load->general_info.humidity_temp);
            OFFLINE_LOG_INFO("optical_temp: %f\n", load->general_info.optical_temp);
        }
    } else {
        OFFLINE_LOG_ERR("read load information failed.\n");
    }
    free(load);
    free(block);
    Offline_Video_Decompose_Deconstruction(&fd);
}
