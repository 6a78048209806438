/* Temporary bodies until the engine units land. */
#include "src/Rastrel/offline_lib/offline_engine.h"

/* Gives the engine's entry points fixed results: arguments are discarded, the int functions return
   17, the identification test returns false and the header lookup returns NULL. Nothing is read or
   written through the pointers, so output parameters keep whatever the caller put there. As
   callers treat non-zero as failure, each such call looks like a failed one. Several of these
   external names are also defined in offline_scan.c and offline_video.c, and a program may link
   only one definition of each. */
int Offline_Video_Generate_Construction(const char *path, FILE **save_fd)
{
    (void)path;
    (void)save_fd;
    return 17;
}

/* The header is not stamped with a magic or version, and fd keeps its position. */
int Offline_Video_Generate_One_Raw_Frame(frame_header *p_frame_header,
                                         const FRAME_PAYLOAD_HEADER *p_payload_header,
                                         const unsigned char *payload, unsigned int payload_len,
                                         FILE *fd)
{
    (void)p_frame_header;
    (void)p_payload_header;
    (void)payload;
    (void)payload_len;
    (void)fd;
    return 17;
}

/* Returns a failure code even for a valid stream, so a caller that tests for 0 stops here. */
int Offline_Video_Generate_General_Info(FILE *fd)
{
    (void)fd;
    return 17;
}

/* No block is appended, so the first frame header receives no load information place. */
int Offline_Video_Generate_Load_Info(const OFFLINE_PIC_INFO_V2 *pic_info, FILE *fd)
{
    (void)pic_info;
    (void)fd;
    return 17;
}

/* The offset and length are not examined, so zero and non-zero values give the same result. */
int Offline_Video_Update_One_Frame_Header(int32_t extend_info_offset, int32_t extend_info_length,
                                          FILE *fd)
{
    (void)extend_info_offset;
    (void)extend_info_length;
    (void)fd;
    return 17;
}

int Offline_Video_Update_General_Info(FILE *fd)
{
    (void)fd;
    return 17;
}

/* No frame is visited, and the indices in the file stay as they were. */
int Offline_Video_Update_Frame_Header(FILE *fd)
{
    (void)fd;
    return 17;
}

/* The stream is not closed and *save_fd is not cleared, so the caller still owns an open stream
   after this call. */
int Offline_Video_Generate_Deconstruction(FILE **save_fd)
{
    (void)save_fd;
    return 17;
}

/* *out_len is not set; a caller must test the return code before using it as a length. */
int Offline_Video_Generate_One_Raw_Frame_buf(frame_header *p_frame_header,
                                             const FRAME_PAYLOAD_HEADER *p_payload_header,
                                             const unsigned char *payload, unsigned int payload_len,
                                             unsigned char *out_buf, int32_t *out_len)
{
    (void)p_frame_header;
    (void)p_payload_header;
    (void)payload;
    (void)payload_len;
    (void)out_buf;
    (void)out_len;
    return 17;
}

/* out_buf and *out_len keep their contents, so the return code alone tells that nothing was
   generated. */
int Offline_Video_Generate_Load_Info_buf(const OFFLINE_PIC_INFO_V2 *pic_info, unsigned char *out_buf,
                                         int32_t *out_len)
{
    (void)pic_info;
    (void)out_buf;
    (void)out_len;
    return 17;
}

/* *read_fd is left as it was, not set to NULL, so it must not be used as a stream after the
   failure code. */
int Offline_Video_Decompose_Construction(const char *path, FILE **read_fd)
{
    (void)path;
    (void)read_fd;
    return 17;
}

/* video_info is not cleared, so a caller that did not initialise it must not read it afterwards. */
int Offline_Video_Decompose_Video_Info(FILE *fd, OFFLINE_VIDEO_INFO *video_info)
{
    (void)fd;
    (void)video_info;
    return 17;
}

/* out_frame gets no pointer into frame, and *frame_len is not looked at. */
int Offline_Video_Decompose_One_Raw_Frame(unsigned char *frame, const int32_t *frame_len,
                                          OFFLINE_VIDEO_FRAME *out_frame)
{
    (void)frame;
    (void)frame_len;
    (void)out_frame;
    return 17;
}

int Offline_Video_Decompose_LoadInfo(unsigned char *buf, int32_t len, FRAME_LOAD_INFO *load_info)
{
    (void)buf;
    (void)len;
    (void)load_info;
    return 17;
}

/* As with the writer's counterpart, the stream stays open and remains the caller's to close. */
int Offline_Video_Decompose_Deconstruction(FILE **read_fd)
{
    (void)read_fd;
    return 17;
}

/* pic_info keeps its earlier flags and pointers, so a reused record still shows the previous
   picture. */
int Offline_Pic_Decompose_V2(unsigned char *pic, int length, OFFLINE_PIC_INFO_V2 *pic_info)
{
    (void)pic;
    (void)length;
    (void)pic_info;
    return 17;
}

/* *scan_pos does not advance, so a loop driven by it would make no progress and has to stop on the
   return code. */
int Offline_Pic_Decompose_Thm_Vis_Raw(unsigned char *pic, int length, int *scan_pos,
                                      int *header_offset, OFFLINE_PIC_INFO_V2 *pic_info)
{
    (void)pic;
    (void)length;
    (void)scan_pos;
    (void)header_offset;
    (void)pic_info;
    return 17;
}

int Offline_Pic_Decompose_Raw_Data_Info_Header(unsigned char *base, const RAW_DATA_INFO_HEADER *header,
                                               int header_offset, int total_len,
                                               OFFLINE_PIC_INFO_V2 *pic_info)
{
    (void)base;
    (void)header;
    (void)header_offset;
    (void)total_len;
    (void)pic_info;
    return 17;
}

/* *length is neither read as a capacity nor replaced by a generated length. */
int Offline_Pic_Generate_V2(const OFFLINE_PIC_INFO_V2 *pic_info, unsigned char *out_buf, int *length)
{
    (void)pic_info;
    (void)out_buf;
    (void)length;
    return 17;
}

/* *size stays unset, so it is no basis for an allocation after this call. */
int Offline_Pic_Get_Size(const OFFLINE_PIC_INFO_V2 *pic_info, unsigned int *size)
{
    (void)pic_info;
    (void)size;
    return 17;
}

/* The result is a bool, not a code: false reads as "not such a picture", also for a null pic. */
bool Offline_Pic_Identification(const unsigned char *pic, int length)
{
    (void)pic;
    (void)length;
    return false;
}

int Sub_Pic_Type_Identification(const unsigned char *pic, int length)
{
    (void)pic;
    (void)length;
    return 17;
}

int Sub_Offline_Pic_No_Tag_Identify(const unsigned char *pic, int length)
{
    (void)pic;
    (void)length;
    return 17;
}

/* NULL is the failure value here, and *offset is not written, so test the pointer before using the
   offset. */
unsigned char *sub_Offline_Pic_Get_Add_Data_Header(unsigned char *pic, int length, int selector,
                                                   int *offset)
{
    (void)pic;
    (void)length;
    (void)selector;
    (void)offset;
    return NULL;
}

/* The picture is not changed and *length stays the same for any kind. */
int Offline_Pic_Write_info(unsigned char *pic, int *length, int kind, const int *value)
{
    (void)pic;
    (void)length;
    (void)kind;
    (void)value;
    return 17;
}

int Offline_Aic_Pic_Decompose(unsigned char *pic, int length, OFFLINE_AIC_PIC_INFO *pic_info)
{
    (void)pic;
    (void)length;
    (void)pic_info;
    return 17;
}

/* Neither *scan_pos nor *header_offset moves, so the directory stage has no position to start
   from. */
int Offline_Aic_Pic_Decompose_Thm_Vis_Raw(unsigned char *pic, int length, int *scan_pos,
                                          int *header_offset, OFFLINE_AIC_PIC_INFO *pic_info)
{
    (void)pic;
    (void)length;
    (void)scan_pos;
    (void)header_offset;
    (void)pic_info;
    return 17;
}

int Offline_Aic_Pic_Decompose_Add_Data_Info(unsigned char *base, const AIC_RAW_DATA_INFO_HEADER *header,
                                            int header_offset, int total_len,
                                            OFFLINE_AIC_PIC_INFO *pic_info)
{
    (void)base;
    (void)header;
    (void)header_offset;
    (void)total_len;
    (void)pic_info;
    return 17;
}

/* out_buf is not written, whatever size *length announces. */
int Offline_Aic_Pic_Generate(const OFFLINE_AIC_PIC_INFO *pic_info, unsigned char *out_buf, int *length)
{
    (void)pic_info;
    (void)out_buf;
    (void)length;
    return 17;
}

int Offline_Aic_Pic_Get_Size(const OFFLINE_AIC_PIC_INFO *pic_info, unsigned int *size)
{
    (void)pic_info;
    (void)size;
    return 17;
}

/* The result does not depend on code; there is no lookup and no separate error value. */
int Offline_Pic_Get_Resolution_Width(int code)
{
    (void)code;
    return 17;
}

int Offline_Pic_Get_Resolution_Height(int code)
{
    (void)code;
    return 17;
}

/* The type behind output depends on the caller's kind, but here neither is examined. */
int Offline_Pic_Get_Additional_Info(unsigned char *pic, int length, int kind, void *output)
{
    (void)pic;
    (void)length;
    (void)kind;
    (void)output;
    return 17;
}

int sub_Offline_Pic_Get_Audio_Info(unsigned char *base, const RAW_DATA_INFO_HEADER *header,
                                   int header_offset, int total_len, OFFLINE_AUDIO_REMARK_OUT *output)
{
    (void)base;
    (void)header;
    (void)header_offset;
    (void)total_len;
    (void)output;
    return 17;
}

int sub_Offline_Pic_Get_Text_Info(unsigned char *base, const RAW_DATA_INFO_HEADER *header,
                                  int header_offset, int total_len, OFFLINE_TEXT_REMARK_OUT *output)
{
    (void)base;
    (void)header;
    (void)header_offset;
    (void)total_len;
    (void)output;
    return 17;
}

int sub_Offline_Pic_Get_Device_Info(unsigned char *base, const RAW_DATA_INFO_HEADER *header,
                                    int header_offset, int total_len, OFFLINE_DEVICE_INFO *output)
{
    (void)base;
    (void)header;
    (void)header_offset;
    (void)total_len;
    (void)output;
    return 17;
}

int sub_Offline_Pic_Get_Temp_Info(unsigned char *base, const RAW_DATA_INFO_HEADER *header,
                                  int header_offset, int total_len, TEMP_CTRL_CFG *output)
{
    (void)base;
    (void)header;
    (void)header_offset;
    (void)total_len;
    (void)output;
    return 17;
}

/* *value is not written, so a float declared without a value stays indeterminate. */
int Offline_Pic_Get_Raw_Adddata(unsigned char *pic, int length, int kind, float *value)
{
    (void)pic;
    (void)length;
    (void)kind;
    (void)value;
    return 17;
}

int Offline_Pic_Temp_Ctrl_cfg_Print(const OFFLINE_PIC_INFO_V2 *pic_info)
{
    (void)pic_info;
    return 17;
}

/* target is not cleared, so coordinates from an earlier rule would remain in it. */
int Offline_Get_Rule_Coordinate(const OFFLINE_TEMP_RULE *rule, OFFLINE_RULE_COORDINATE *target)
{
    (void)rule;
    (void)target;
    return 17;
}

/* The four iva_tm functions share one signature and leave result untouched, so a caller can switch
   between them without changing its handling. */
int iva_tm_point_pre(const OFFLINE_RULE_POINTS *points, OFFLINE_RULE_PIXELS *result, int stride)
{
    (void)points;
    (void)result;
    (void)stride;
    return 17;
}

int iva_tm_line_pre(const OFFLINE_RULE_POINTS *points, OFFLINE_RULE_PIXELS *result, int stride)
{
    (void)points;
    (void)result;
    (void)stride;
    return 17;
}

int iva_tm_rect_pre(const OFFLINE_RULE_POINTS *points, OFFLINE_RULE_PIXELS *result, int stride)
{
    (void)points;
    (void)result;
    (void)stride;
    return 17;
}

int iva_tm_ellipse_pre(const OFFLINE_RULE_POINTS *points, OFFLINE_RULE_PIXELS *result, int stride)
{
    (void)points;
    (void)result;
    (void)stride;
    return 17;
}

/* *area keeps its previous value; only the return code tells that no area was computed. */
int Offline_Pic_Cal_Object_Area(const OFFLINE_OBJECT_AREA_PARAM *param, float *area)
{
    (void)param;
    (void)area;
    return 17;
}
