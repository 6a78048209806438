/* The raw-video container: file head, frames and the closing load
 * information block, written and read through a C stream. */
#include <stdlib.h>

#include "src/Rastrel/offline_lib/offline_internal.h"

/* Writes and reads a file made of a fixed head (media info, general header, general info), equally
   sized frames and one load information block behind them. Writing the frame with index 0 also
   writes the head, and the load information is appended after the last frame and its place stamped
   into the first frame header. The general info update derives the frame count from that place,
   and the frame header update uses the count to stamp all frames, so the steps must run in this
   order. The functions share the caller's stream and move its position, so they seek before they
   write. */
#define VIDEO_ARG_ERR_LINE "Input parameters error = <OFFLINE_VIDEO_ERR>.\n"

static int seek_to(FILE *fd, long pos, int whence)
{
    /* Turns fseek's 0 for success into 1, so that callers can negate the result. */
    return fseek(fd, pos, whence) == 0;
}

static int write_all(FILE *fd, const void *data, size_t size)
{
    /* With an item size of 1 the return value counts bytes, so a partial write counts as a
       failure. */
    return size == 0 || fwrite(data, 1, size, fd) == size;
}

static int read_all(FILE *fd, void *data, size_t size)
{
    /* A read that meets the end of the file early fails, though data may already be partly
       overwritten. */
    return fread(data, 1, size, fd) == size;
}

/* The one way the writer changes its file: seek, write, flush. A failed seek
 * gives 20, a failed write or flush write_code with its line. */
static int write_at(FILE *fd, long pos, int whence, const void *data, size_t size, int write_code, const char *line)
{
    if (!seek_to(fd, pos, whence)) {
        OFFLINE_LOG_ERR("OFFLINE_VIDEO_READ_FILE_ERR\n");
        return OFFLINE_VIDEO_READ_FILE_ERR;
    }
    /* The flush brings a failure of buffered data, such as a full disk, out here, where the
       matching code is still known. */
    if (!write_all(fd, data, size) || fflush(fd) != 0) {
        OFFLINE_LOG_ERR("%s", line);
        return write_code;
    }
    return 0;
}

/* Reads the frame header at pos: a failed seek gives 20, a short read 33. */
static int read_frame_header_at(FILE *fd, long pos, frame_header *fh)
{
    /* The seek also satisfies the C rule that an update stream needs a positioning call between
       writing and reading. */
    if (!seek_to(fd, pos, SEEK_SET)) {
        OFFLINE_LOG_ERR("OFFLINE_VIDEO_READ_FILE_ERR\n");
        return OFFLINE_VIDEO_READ_FILE_ERR;
    }
    if (!read_all(fd, fh, sizeof(*fh))) {
        OFFLINE_LOG_ERR("OFFLINE_VIDEO_GET_FRAME_HEAD_ERR\n");
        return OFFLINE_VIDEO_GET_FRAME_HEAD_ERR;
    }
    return 0;
}

/* Rewrites the frame header at pos with the place of the load information
 * and the frame's index. */
static int stamp_frame_header(FILE *fd, long pos, int32_t extend_info_offset, int32_t extend_info_length,
                              int32_t index)
{
    frame_header fh;
    /* The header is read first so that the fields not set below keep their stored values. */
    const int ret = read_frame_header_at(fd, pos, &fh);
    if (ret != 0) {
        return ret;
    }
    fh.magic = OFFLINE_VIDEO_FRAME_HEADER_MAGIC;
    fh.version = OFFLINE_VIDEO_VERSION;
    fh.extend_info_offset = extend_info_offset;
    fh.extend_info_length = extend_info_length;
    fh.frame_index = index;
    /* The read left the stream behind the header, so write_at has to seek back to pos; writing
       directly would overwrite the payload header. */
    return write_at(fd, pos, SEEK_SET, &fh, sizeof(fh), OFFLINE_VIDEO_PUT_FRAME_HEAD_ERR,
                    "write frame_header failed.\n");
}

static void build_media_info(zet_mediainfo *m)
{
    /* Fields other than magic and version are stored as zero, padding included, so no stack bytes
       reach the file. */
    memset(m, 0, sizeof(*m));
    m->magic = OFFLINE_VIDEO_MEDIA_MAGIC;
    m->version = OFFLINE_VIDEO_VERSION;
}

static void build_general_header(frame_general_info_header *h)
{
    memset(h, 0, sizeof(*h));
    h->magic = OFFLINE_VIDEO_GENERAL_INFO_MAGIC;
    /* The length describes the general info struct that follows, not this header. */
    h->length = sizeof(frame_general_info);
    h->version = OFFLINE_VIDEO_VERSION;
}

/* The stored payload header carries the real payload size, so that the
 * frame arithmetic of the file (Len + 192 per frame) always holds. */
static FRAME_PAYLOAD_HEADER stored_payload_header(const FRAME_PAYLOAD_HEADER *in, unsigned int payload_len)
{
    /* Works on a copy, so the caller's header keeps its own Len. With Len 100 and a payload of 120
       bytes, 120 is stored and the frame takes 120 + 192 = 312 bytes. The callers limit
       payload_len so that it fits the signed field. */
    FRAME_PAYLOAD_HEADER h = *in;
    if ((uint32_t)h.Len != payload_len) {
        OFFLINE_LOG_INFO("payload header Len %d differs from the payload length %u, stored as %u.\n", h.Len,
                         payload_len, payload_len);
        h.Len = (int32_t)payload_len;
    }
    return h;
}

/* The mode "wb+" empties an existing file. It also allows reading, which the later header updates
   need because they read frames back through the same stream. */
int Offline_Video_Generate_Construction(const char *path, FILE **save_fd)
{
    if (path == NULL || save_fd == NULL) {
        OFFLINE_LOG_ERR(VIDEO_ARG_ERR_LINE);
        return OFFLINE_VIDEO_ERR;
    }
    *save_fd = fopen(path, "wb+");
    /* On failure *save_fd has already been overwritten with NULL. */
    if (*save_fd == NULL) {
        OFFLINE_LOG_ERR("NULL == *save_fd.\n");
        return OFFLINE_VIDEO_OPEN_FILE_ERR;
    }
    OFFLINE_LOG_INFO("created %s\n", path);
    return 0;
}

int Offline_Video_Generate_Deconstruction(FILE **save_fd)
{
    /* A second call after a successful close finds NULL and returns the argument code instead of
       closing twice. */
    if (save_fd == NULL || *save_fd == NULL) {
        OFFLINE_LOG_ERR(VIDEO_ARG_ERR_LINE);
        return OFFLINE_VIDEO_ERR;
    }
    if (fclose(*save_fd) != 0) {
        /* The stream is gone either way; keep the pointer as the caller had it. */
        OFFLINE_LOG_ERR("fclose failed.\n");
        return OFFLINE_VIDEO_CLOSE_FILE_ERR;
    }
    *save_fd = NULL;
    return 0;
}

/* Both parts go to the end of the file, so the media info must already be there and nothing else,
   or the head would not have its fixed layout. */
int Offline_Video_Generate_General_Info(FILE *fd)
{
    if (fd == NULL) {
        OFFLINE_LOG_ERR(VIDEO_ARG_ERR_LINE);
        return OFFLINE_VIDEO_ERR;
    }
    frame_general_info_header h;
    build_general_header(&h);
    int ret = write_at(fd, 0, SEEK_END, &h, sizeof(h), OFFLINE_VIDEO_GET_GENERAL_INFO_ERR,
                       "write frame_general_info_header failed.\n");
    if (ret != 0) {
        return ret;
    }
    frame_general_info g;
    memset(&g, 0, sizeof(g));
    /* Only the version is known at this point; size, rate and frame count stay 0 until the general
       info update rewrites this struct. */
    g.general_version = OFFLINE_VIDEO_GENERAL_VERSION;
    return write_at(fd, 0, SEEK_END, &g, sizeof(g), OFFLINE_VIDEO_PUT_GENERAL_INFO_ERR,
                    "write frame_general_info failed.\n");
}

/* Appends one frame and changes fh on the way, as magic and version are set in the caller's
   struct. The payload length must be 1 to 0x7FFFFFFF, since it is stored in a signed 32-bit Len. */
int Offline_Video_Generate_One_Raw_Frame(frame_header *fh, const FRAME_PAYLOAD_HEADER *ph,
                                         const unsigned char *payload, unsigned int payload_len, FILE *fd)
{
    if (fd == NULL || ph == NULL || payload == NULL || fh == NULL || payload_len == 0 || payload_len > 0x7FFFFFFFu) {
        OFFLINE_LOG_ERR(VIDEO_ARG_ERR_LINE);
        return OFFLINE_VIDEO_ERR;
    }
    /* Index 0 marks the start of a file: the media info goes to position 0 and the general info to
       the end, which is right behind it only in an empty file. */
    if (fh->frame_index == 0) {
        zet_mediainfo m;
        build_media_info(&m);
        const int ret = write_at(fd, 0, SEEK_SET, &m, sizeof(m), OFFLINE_VIDEO_PUT_MEDIA_HEAD_ERR,
                                 "write zet_mediainfo failed.\n");
        if (ret != 0) {
            return ret;
        }
        /* The different general info codes are folded into one for the caller. */
        if (Offline_Video_Generate_General_Info(fd) != 0) {
            return OFFLINE_VIDEO_PUT_GENERAL_INFO_ERR;
        }
    }
    /* Frames are placed in the order of the calls; frame_index does not choose the position. */
    if (!seek_to(fd, 0, SEEK_END)) {
        OFFLINE_LOG_ERR("OFFLINE_VIDEO_READ_FILE_ERR\n");
        return OFFLINE_VIDEO_READ_FILE_ERR;
    }
    fh->magic = OFFLINE_VIDEO_FRAME_HEADER_MAGIC;
    fh->version = OFFLINE_VIDEO_VERSION;
    const FRAME_PAYLOAD_HEADER stored = stored_payload_header(ph, payload_len);
    if (!write_all(fd, fh, sizeof(*fh))) {
        OFFLINE_LOG_ERR("write frame_header failed.\n");
        return OFFLINE_VIDEO_PUT_FRAME_HEAD_ERR;
    }
    if (!write_all(fd, &stored, sizeof(stored))) {
        OFFLINE_LOG_ERR("write FRAME_PAYLOAD_HEADER failed.\n");
        return OFFLINE_VIDEO_PUT_FRAME_PAYLOAD_HEAD_ERR;
    }
    if (!write_all(fd, payload, payload_len)) {
        OFFLINE_LOG_ERR("write payload failed.\n");
        return OFFLINE_VIDEO_PUT_FRAME_PAYLOAD_ERR;
    }
    /* The three parts share one flush, so a write error held back by buffering may show up only
       here. A failure in between leaves a partial frame at the end of the file. */
    if (fflush(fd) != 0) {
        OFFLINE_LOG_ERR("fflush frame failed.\n");
        return OFFLINE_VIDEO_FLUSH_FRAME_ERR;
    }
    return 0;
}

/* Builds in memory what the stream writer puts into the file. No capacity is passed in, so out_buf
   must hold the headers and the payload, and for index 0 the head as well. */
int Offline_Video_Generate_One_Raw_Frame_buf(frame_header *fh, const FRAME_PAYLOAD_HEADER *ph,
                                             const unsigned char *payload, unsigned int payload_len,
                                             unsigned char *out_buf, int32_t *out_len)
{
    if (fh == NULL || ph == NULL || payload == NULL || out_buf == NULL || out_len == NULL || payload_len == 0 ||
        payload_len > 0x7FFFFFFFu - OFFLINE_VIDEO_HEAD_SIZE - OFFLINE_VIDEO_FRAME_HEADERS_SIZE) {
        OFFLINE_LOG_ERR(VIDEO_ARG_ERR_LINE);
        return OFFLINE_VIDEO_ERR;
    }
    size_t pos = 0;
    if (fh->frame_index == 0) {
        zet_mediainfo m;
        build_media_info(&m);
        frame_general_info_header h;
        build_general_header(&h);
        frame_general_info g;
        memset(&g, 0, sizeof(g));
        g.general_version = OFFLINE_VIDEO_GENERAL_VERSION;
        /* Unlike the stream writer, which stores zeros here, the buffer gets the picture size from
           the payload header straight away. */
        g.width = (uint32_t)ph->Width;
        g.height = (uint32_t)ph->Height;
        memcpy(out_buf + pos, &m, sizeof(m));
        pos += sizeof(m);
        memcpy(out_buf + pos, &h, sizeof(h));
        pos += sizeof(h);
        memcpy(out_buf + pos, &g, sizeof(g));
        pos += sizeof(g);
    }
    fh->magic = OFFLINE_VIDEO_FRAME_HEADER_MAGIC;
    fh->version = OFFLINE_VIDEO_VERSION;
    /* The stored copy, not ph itself, is written, so Len agrees with the payload bytes that
       follow. */
    const FRAME_PAYLOAD_HEADER stored = stored_payload_header(ph, payload_len);
    memcpy(out_buf + pos, fh, sizeof(*fh));
    pos += sizeof(*fh);
    memcpy(out_buf + pos, &stored, sizeof(stored));
    pos += sizeof(stored);
    memcpy(out_buf + pos, payload, payload_len);
    pos += payload_len;
    *out_len = (int32_t)pos;
    return 0;
}

/* Generates the load information into buf (exactly S bytes for the size S
 * the record asks for); *len receives the length. */
static int generate_load_info(const OFFLINE_PIC_INFO_V2 *info, unsigned char *buf, unsigned int size, int *len)
{
    *len = (int)size;
    /* *len goes in as the size of the buffer and comes back as the generated length, which is the
       value the callers then store or write. */
    if (Offline_Pic_Generate_V2(info, buf, len) != 0) {
        OFFLINE_LOG_ERR("Offline_Pic_Generate_V2 failed.\n");
        return OFFLINE_VIDEO_DAMAGED_ERR;
    }
    /* A successful call that produced nothing is still an error, because an empty block could not
       be pointed at by a frame header. */
    if (*len <= 0) {
        OFFLINE_LOG_ERR("generate_length=0\n");
        return OFFLINE_VIDEO_ERR;
    }
    return 0;
}

/* out_buf must have at least the size that Offline_Pic_Get_Size gives for this record; no capacity
   is passed that could be checked. *out_len changes only on success. */
int Offline_Video_Generate_Load_Info_buf(const OFFLINE_PIC_INFO_V2 *info, unsigned char *out_buf, int32_t *out_len)
{
    if (info == NULL || out_buf == NULL || out_len == NULL) {
        OFFLINE_LOG_ERR(VIDEO_ARG_ERR_LINE);
        return OFFLINE_VIDEO_ERR;
    }
    unsigned int size = 0;
    if (Offline_Pic_Get_Size(info, &size) != 0) {
        return OFFLINE_VIDEO_GET_SIZE_ERR;
    }
    int len = 0;
    int ret = generate_load_info(info, out_buf, size, &len);
    if (ret != 0) {
        return ret;
    }
    *out_len = len;
    return 0;
}

/* Call it after the last frame, since the block is appended at the end and its offset later serves
   to count the frames before it. */
int Offline_Video_Generate_Load_Info(const OFFLINE_PIC_INFO_V2 *info, FILE *fd)
{
    if (info == NULL || fd == NULL) {
        OFFLINE_LOG_ERR(VIDEO_ARG_ERR_LINE);
        return OFFLINE_VIDEO_ERR;
    }
    unsigned int size = 0;
    if (Offline_Pic_Get_Size(info, &size) != 0) {
        return OFFLINE_VIDEO_GET_SIZE_ERR;
    }
    /* The extra bytes are slack in the allocation only; the generator is told size, not cap. For
       size 4098 the buffer has 4098 + 2 + 10000 = 14100 bytes. */
    const size_t cap = (size_t)size + size % 4 + 10000;
    unsigned char *buf = (unsigned char *)calloc(1, cap);
    if (buf == NULL) {
        OFFLINE_LOG_ERR("Malloc g_buf failed!\n");
        return OFFLINE_VIDEO_ERR;
    }
    int len = 0;
    /* Generating before the seek means a record that cannot be generated leaves the file as it
       was. From here each step runs only while ret is 0, and all paths reach the free below. */
    int ret = generate_load_info(info, buf, size, &len);
    if (ret == 0 && !seek_to(fd, 0, SEEK_END)) {
        ret = OFFLINE_VIDEO_READ_FILE_ERR;
    }
    long pos = ret == 0 ? ftell(fd) : 0;
    /* The frame header stores offset and length as signed 32-bit values, so the start and the end
       of the block must stay below 0x7FFFFFFF. Position 0 would mean an empty file without a frame
       to stamp. */
    if (ret == 0 && (pos <= 0 || pos >= 0x7FFFFFFFL || (int64_t)pos + len >= 0x7FFFFFFFL)) {
        OFFLINE_LOG_ERR("OFFLINE_VIDEO_READ_FILE_ERR\n");
        ret = OFFLINE_VIDEO_READ_FILE_ERR;
    }
    if (ret == 0) {
        OFFLINE_LOG_INFO("<First> put load info, offset=%d.\n", (int)pos);
        if (!write_all(fd, buf, (size_t)len) || fflush(fd) != 0) {
            OFFLINE_LOG_ERR("write load info failed.\n");
            ret = OFFLINE_VIDEO_PUT_LOAD_INFO_ERR;
        }
    }
    /* The header is stamped only after the block was written and flushed, so it does not point at
       data that failed to reach the file. */
    if (ret == 0 && Offline_Video_Update_One_Frame_Header((int32_t)pos, len, fd) != 0) {
        ret = OFFLINE_VIDEO_PUT_FRAME_HEAD_ERR;
    }
    free(buf);
    return ret;
}

int Offline_Video_Update_One_Frame_Header(int32_t extend_info_offset, int32_t extend_info_length, FILE *fd)
{
    /* An offset or length of 0 would not describe a block, so both are refused before the file is
       touched. */
    if (fd == NULL || extend_info_offset == 0 || extend_info_length == 0) {
        OFFLINE_LOG_ERR(VIDEO_ARG_ERR_LINE);
        return OFFLINE_VIDEO_ERR;
    }
    /* The first frame starts right behind the fixed head and has index 0; the other frames are
       stamped by Offline_Video_Update_Frame_Header. */
    return stamp_frame_header(fd, OFFLINE_VIDEO_HEAD_SIZE, extend_info_offset, extend_info_length, 0);
}

/* Rebuilds the general info from the first frame, and needs the load information offset already
   stamped there, because the frame count is worked out from it. */
int Offline_Video_Update_General_Info(FILE *fd)
{
    if (fd == NULL) {
        OFFLINE_LOG_ERR(VIDEO_ARG_ERR_LINE);
        return OFFLINE_VIDEO_ERR;
    }
    frame_header fh;
    FRAME_PAYLOAD_HEADER ph;
    const int ret = read_frame_header_at(fd, OFFLINE_VIDEO_HEAD_SIZE, &fh);
    if (ret != 0) {
        return ret;
    }
    /* The payload header follows the frame header directly, so the read goes on without a seek. */
    if (!read_all(fd, &ph, sizeof(ph))) {
        OFFLINE_LOG_ERR("OFFLINE_VIDEO_GET_FRAME_PAYLOAD_ERR\n");
        return OFFLINE_VIDEO_GET_FRAME_PAYLOAD_ERR;
    }
    OFFLINE_LOG_INFO("this_frame_header.magic: %x\n", fh.magic);
    OFFLINE_LOG_INFO("this_frame_payload_header.MagicNo: %x\n", ph.MagicNo);

    frame_general_info g;
    /* The whole struct is rewritten, so fields not set below become 0 in the file. */
    memset(&g, 0, sizeof(g));
    g.general_version = OFFLINE_VIDEO_GENERAL_VERSION;
    g.fps = (uint32_t)ph.FrameRate;
    g.height = (uint32_t)ph.Height;
    g.width = (uint32_t)ph.Width;
    g.display_width = OFFLINE_VIDEO_DISPLAY_WIDTH;
    g.display_height = OFFLINE_VIDEO_DISPLAY_HEIGHT;
    /* An offset inside the head cannot point at a block behind the frames. */
    if (fh.extend_info_offset < OFFLINE_VIDEO_HEAD_SIZE) {
        OFFLINE_LOG_ERR("Video file has been damaged!\n");
        return OFFLINE_VIDEO_DAMAGED_ERR;
    }
    /* A negative Len would turn into a huge unsigned number in the sum below. */
    if (ph.Len < 0) {
        OFFLINE_LOG_ERR("OFFLINE_VIDEO_GET_FRAME_PAYLOAD_ERR\n");
        return OFFLINE_VIDEO_GET_FRAME_PAYLOAD_ERR;
    }
    const uint32_t frame_one_size = (uint32_t)ph.Len + OFFLINE_VIDEO_FRAME_HEADERS_SIZE;
    OFFLINE_LOG_INFO("frame_one_size: %d\n", (int)frame_one_size);
    /* Assumes that all frames are as large as the first. With Len 1000 a frame takes 1192 bytes,
       so a load information block 11920 bytes behind the head gives 10 frames; a remainder is
       dropped. */
    g.frame_total = (uint32_t)(fh.extend_info_offset - OFFLINE_VIDEO_HEAD_SIZE) / frame_one_size;
    /* Guards the division below, and returns before the stored general info is changed. */
    if (g.fps == 0) {
        OFFLINE_LOG_ERR("fps is 0.\n");
        return OFFLINE_VIDEO_PUT_GENERAL_INFO_ERR;
    }
    /* Whole seconds, rounded down: 60 frames at 25 per second give 2. */
    g.total_time = g.frame_total / g.fps;
    /* Overwrites the struct in place behind the media info and the general header, which both stay
       as written. */
    return write_at(fd, sizeof(zet_mediainfo) + sizeof(frame_general_info_header), SEEK_SET, &g, sizeof(g),
                    OFFLINE_VIDEO_PUT_GENERAL_INFO_ERR, "write frame_general_info failed.\n");
}

/* Gives each frame its index and the same load information place as the first. The count comes
   from the stored general info, so that must be updated first; a count of 0 stamps nothing and
   still returns 0. */
int Offline_Video_Update_Frame_Header(FILE *fd)
{
    if (fd == NULL) {
        OFFLINE_LOG_ERR(VIDEO_ARG_ERR_LINE);
        return OFFLINE_VIDEO_ERR;
    }
    OFFLINE_VIDEO_INFO vi;
    memset(&vi, 0, sizeof(vi));
    /* Stamping needs the head; an unreadable head is reported, not skipped. */
    int ret = Offline_Video_Decompose_Video_Info(fd, &vi);
    if (ret != 0) {
        return ret;
    }
    for (uint32_t i = 0; i < vi.general_info.frame_total; ++i) {
        /* Computed in 64 bits because index times frame size can exceed 32 bits. With frames of
           1192 bytes, frame 3 starts 3576 bytes behind the first. */
        const int64_t pos = (int64_t)vi.first_raw_data_offset + (int64_t)i * vi.one_raw_data_length;
        /* fseek takes a long, which has only 32 bits on some platforms, so larger positions are
           refused before the cast. */
        if (pos > 0x7FFFFFFFll) {
            OFFLINE_LOG_ERR("OFFLINE_VIDEO_READ_FILE_ERR\n");
            return OFFLINE_VIDEO_READ_FILE_ERR;
        }
        ret = stamp_frame_header(fd, (long)pos, vi.extend_info_offset, vi.extend_info_length, (int32_t)i);
        /* Stops at the first failure; the frames before it stay stamped. */
        if (ret != 0) {
            return ret;
        }
        OFFLINE_LOG_INFO("cnt_frame: %d\n", (int)i);
    }
    return 0;
}

/* The mode "rb+" requires an existing file, keeps its contents and allows writing, so the update
   functions can work on this stream too. */
int Offline_Video_Decompose_Construction(const char *path, FILE **read_fd)
{
    if (path == NULL || read_fd == NULL) {
        OFFLINE_LOG_ERR(VIDEO_ARG_ERR_LINE);
        return OFFLINE_VIDEO_ERR;
    }
    *read_fd = fopen(path, "rb+");
    if (*read_fd == NULL) {
        OFFLINE_LOG_ERR(VIDEO_ARG_ERR_LINE);
        return OFFLINE_VIDEO_OPEN_FILE_ERR;
    }
    return 0;
}

int Offline_Video_Decompose_Deconstruction(FILE **read_fd)
{
    /* Closing is the same for both directions, including *read_fd becoming NULL on success and
       staying as it was on failure. */
    return Offline_Video_Generate_Deconstruction(read_fd);
}

/* Reads the head and the headers of the first frame in file order, so a file without frames is an
   error. vi is filled step by step and may be partly set when a code is returned. */
int Offline_Video_Decompose_Video_Info(FILE *fd, OFFLINE_VIDEO_INFO *vi)
{
    if (fd == NULL || vi == NULL) {
        OFFLINE_LOG_ERR(VIDEO_ARG_ERR_LINE);
        return OFFLINE_VIDEO_ERR;
    }
    if (!seek_to(fd, 0, SEEK_SET)) {
        OFFLINE_LOG_ERR("OFFLINE_VIDEO_READ_FILE_ERR\n");
        return OFFLINE_VIDEO_READ_FILE_ERR;
    }
    memset(&vi->media_info, 0, sizeof(vi->media_info));
    if (!read_all(fd, &vi->media_info, sizeof(vi->media_info))) {
        OFFLINE_LOG_ERR("OFFLINE_VIDEO_GET_MEDIA_HEAD_ERR\n");
        return OFFLINE_VIDEO_GET_MEDIA_HEAD_ERR;
    }
    memset(&vi->general_info_header, 0, sizeof(vi->general_info_header));
    memset(&vi->general_info, 0, sizeof(vi->general_info));
    /* Both general structs are read in one go and then split, so a file that ends inside either of
       them gives one code. */
    unsigned char general[sizeof(frame_general_info_header) + sizeof(frame_general_info)];
    if (!read_all(fd, general, sizeof(general))) {
        OFFLINE_LOG_ERR("OFFLINE_VIDEO_GET_GENERAL_INFO_ERR\n");
        return OFFLINE_VIDEO_READ_GENERAL_INFO_ERR;
    }
    memcpy(&vi->general_info_header, general, sizeof(vi->general_info_header));
    memcpy(&vi->general_info, general + sizeof(vi->general_info_header), sizeof(vi->general_info));
    if (vi->general_info_header.magic != OFFLINE_VIDEO_GENERAL_INFO_MAGIC) {
        OFFLINE_LOG_ERR("OFFLINE_VIDEO_GET_GENERAL_INFO_ERR\n");
        return OFFLINE_VIDEO_GET_GENERAL_INFO_ERR;
    }
    /* After the head the stream stands at the first frame, so the position is taken before the
       frame header is read. */
    long pos = ftell(fd);
    if (pos <= 0 || pos >= 0x7FFFFFFFL) {
        OFFLINE_LOG_ERR("OFFLINE_VIDEO_READ_FILE_ERR\n");
        return OFFLINE_VIDEO_READ_FILE_ERR;
    }
    vi->first_raw_data_offset = (int32_t)pos;
    frame_header fh;
    memset(&fh, 0, sizeof(fh));
    /* A short read and a wrong magic give the same code, since neither leaves a usable first
       frame. */
    if (!read_all(fd, &fh, sizeof(fh)) || fh.magic != OFFLINE_VIDEO_FRAME_HEADER_MAGIC) {
        OFFLINE_LOG_ERR("OFFLINE_VIDEO_GET_FRAME_HEAD_ERR\n");
        return OFFLINE_VIDEO_GET_FRAME_HEAD_ERR;
    }
    vi->extend_info_offset = fh.extend_info_offset;
    vi->extend_info_length = fh.extend_info_length;
    FRAME_PAYLOAD_HEADER ph;
    memset(&ph, 0, sizeof(ph));
    /* A negative Len would make the frame size smaller than its headers. */
    if (!read_all(fd, &ph, sizeof(ph)) || ph.MagicNo != FRAME_PAYLOAD_MAGIC || ph.Len < 0 ||
        ph.Len > 0x7FFFFFFF - OFFLINE_VIDEO_FRAME_HEADERS_SIZE) {
        OFFLINE_LOG_ERR("OFFLINE_VIDEO_GET_FRAME_PAYLOAD_ERR\n");
        return OFFLINE_VIDEO_GET_FRAME_PAYLOAD_ERR;
    }
    /* The check above keeps this sum within 32 bits. It becomes the step from frame to frame, so
       Len 1000 gives 1192. */
    vi->one_raw_data_length = ph.Len + OFFLINE_VIDEO_FRAME_HEADERS_SIZE;
    return 0;
}

/* Splits one frame held in memory. raw_data points into frame instead of owning a copy, so the
   buffer must live as long as out is used. */
int Offline_Video_Decompose_One_Raw_Frame(unsigned char *frame, const int32_t *frame_len, OFFLINE_VIDEO_FRAME *out)
{
    if (frame == NULL || frame_len == NULL || out == NULL) {
        OFFLINE_LOG_ERR(VIDEO_ARG_ERR_LINE);
        return OFFLINE_VIDEO_ERR;
    }
    const int32_t len = *frame_len;
    /* The cast keeps the comparison signed; with a plain sizeof a negative length would count as
       very large and pass. */
    if (len < (int32_t)sizeof(frame_header)) {
        OFFLINE_LOG_ERR("OFFLINE_VIDEO_GET_FRAME_HEAD_ERR\n");
        return OFFLINE_VIDEO_GET_FRAME_HEAD_ERR;
    }
    memcpy(&out->frame_header, frame, sizeof(frame_header));
    if (out->frame_header.magic != OFFLINE_VIDEO_FRAME_HEADER_MAGIC) {
        OFFLINE_LOG_ERR("OFFLINE_VIDEO_GET_FRAME_HEAD_ERR\n");
        return OFFLINE_VIDEO_GET_FRAME_HEAD_ERR;
    }
    if (len < OFFLINE_VIDEO_FRAME_HEADERS_SIZE) {
        OFFLINE_LOG_ERR("OFFLINE_VIDEO_GET_FRAME_PAYLOAD_ERR\n");
        return OFFLINE_VIDEO_GET_FRAME_PAYLOAD_ERR;
    }
    memcpy(&out->payload_header, frame + sizeof(frame_header), sizeof(FRAME_PAYLOAD_HEADER));
    if (out->payload_header.MagicNo != FRAME_PAYLOAD_MAGIC) {
        OFFLINE_LOG_ERR("OFFLINE_VIDEO_GET_FRAME_PAYLOAD_ERR\n");
        return OFFLINE_VIDEO_GET_FRAME_PAYLOAD_ERR;
    }
    /* What remains behind the two headers is taken as payload: a length of 1192 leaves 1000 bytes. */
    out->raw_data_length = len - OFFLINE_VIDEO_FRAME_HEADERS_SIZE;
    out->raw_data = frame + OFFLINE_VIDEO_FRAME_HEADERS_SIZE;
    /* The stored Len must match the bytes handed in, so a buffer with a cut or extra tail is
       reported. out is already filled by then, so test the code before using it. */
    if (out->payload_header.Len != out->raw_data_length) {
        OFFLINE_LOG_ERR("frame Len %d differs from its raw data length %d.\n", out->payload_header.Len,
                        out->raw_data_length);
        return OFFLINE_VIDEO_FRAME_LEN_ERR;
    }
    return 0;
}

/* Takes the load information block alone, as read from its place in the file. The buffer, length
   and record checks run in that order, each with its own code. */
int Offline_Video_Decompose_LoadInfo(unsigned char *buf, int32_t len, FRAME_LOAD_INFO *load_info)
{
    if (buf == NULL) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_BUF_ERR>.\n");
        return OFFLINE_VIDEO_GET_MEDIA_HEAD_ERR;
    }
    if (len <= 0) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_LENGTH_ERR>.\n");
        return OFFLINE_VIDEO_GET_FRAME_HEAD_ERR;
    }
    if (load_info == NULL) {
        OFFLINE_LOG_ERR("Input parameters error = <OFFLINE_PIC_OUTPUT_PIC_INFO_ERR>.\n");
        return OFFLINE_VIDEO_PUT_FRAME_HEAD_ERR;
    }
    /* The block begins with its information header, so buf serves as both base and header, with
       offset 0 and len as the total. */
    if (Offline_Pic_Decompose_Raw_Data_Info_Header(buf, (const RAW_DATA_INFO_HEADER *)buf, 0, len, load_info) != 0) {
        OFFLINE_LOG_ERR("Offline_Pic_Decompose_Raw_Data_Info_Header ERROR.\n");
        return OFFLINE_VIDEO_PUT_LOAD_INFO_ERR;
    }
    /* From here on the record is only logged; the flags do not influence the result. */
    const OFFLINE_PIC_INFO_V2 *p = load_info;
    const OFFLINE_EXTEND_INFO_FLAGS *f = &p->offline_extend_info;
    OFFLINE_LOG_INFO("===================Decompose_LoadInfo START==================\n");
    OFFLINE_LOG_INFO("has_visible_JPEG_flag=%d\n", p->has_visible_JPEG_flag);
    OFFLINE_LOG_INFO("has_thermal_JPEG_flag=%d\n", p->has_thermal_JPEG_flag);
    OFFLINE_LOG_INFO("has_rawData_flag=%d\n", p->has_rawData_flag);
    OFFLINE_LOG_INFO("has_temp_info_flag=%d\n", p->has_temp_info_flag);
    OFFLINE_LOG_INFO("has_device_info_flag=%d\n", p->has_device_info_flag);
    OFFLINE_LOG_INFO("has_fusion_info_flag=%d\n", p->has_fusion_info_flag);
    OFFLINE_LOG_INFO("has_audio_remark_flag=%d\n", p->has_audio_remark_flag);
    OFFLINE_LOG_INFO("has_text_remark_flag=%d\n", p->has_text_remark_flag);
    OFFLINE_LOG_INFO("has_calibration_info_flag=%d\n", p->has_calibration_info_flag);
    OFFLINE_LOG_INFO("has_body_param_info_flag=%d\n", p->has_body_param_info_flag);
    OFFLINE_LOG_INFO("has_bios_info_flag=%d\n", p->has_bios_info_flag);
    OFFLINE_LOG_INFO("has_pic_identify_flag=%d\n", p->has_pic_identify_flag);
    OFFLINE_LOG_INFO("has_extend_info_flag=%d\n", p->has_extend_info_flag);
    OFFLINE_LOG_INFO("has_resulotion_fuse_flag=%d\n", f->has_resulotion_fuse_flag);
    OFFLINE_LOG_INFO("has_diff_param_flag=%d\n", f->has_diff_param_flag);
    OFFLINE_LOG_INFO("has_geography_flag=%d\n", f->has_geography_flag);
    OFFLINE_LOG_INFO("has_rise_param_flag=%d\n", f->has_rise_param_flag);
    OFFLINE_LOG_INFO("has_general_info_flag=%d\n", f->has_general_info_flag);
    OFFLINE_LOG_INFO("===================Decompose_LoadInfo END==================\n");
    return 0;
}
