// Raw-video container: writer, finishing, readers and their failures, on
// real files in a temporary folder.
#include <QTemporaryDir>

#include "tests/src/Rastrel/offline_lib/PicFixture.h"

using namespace offline_test;

namespace {

// Header for an 8 x 6 frame; the tests look for this size in the general information. len is only
// what the header claims and may differ from the payload actually passed to the writer.
FRAME_PAYLOAD_HEADER payloadHeader(int32_t len, int32_t fps, int index)
{
    FRAME_PAYLOAD_HEADER ph{};
    ph.MagicNo = FRAME_PAYLOAD_MAGIC;
    ph.HeaderLen = 132;
    ph.DataType = 5;
    ph.Reserve1 = 1;
    ph.DataMode = 2;
    ph.Width = 8;
    ph.Height = 6;
    ph.Len = len;
    ph.FrameRate = fps;
    ph.FrmNum = index;
    ph.StdStamp = index * 200;
    return ph;
}

// The pattern depends on both frame and position, so a swapped or shifted frame fails the
// comparison. Frame 1 starts with 31, and frame 9 with 279 mod 256 = 23.
Bytes payloadFor(int index, size_t len)
{
    Bytes p(len);
    for (size_t i = 0; i < len; ++i) p[i] = static_cast<unsigned char>(index * 31 + i);
    return p;
}

// An unreadable file is recorded as a failure and yields an empty result. ASSERT cannot be used
// here because it needs a function returning void.
Bytes readAll(const std::string &path)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    EXPECT_NE(f, nullptr);
    Bytes out;
    if (!f) return out;
    unsigned char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

// Each test gets a fresh fixture and with it a folder of its own. Tests write the clip with
// writeFile, then inspect it as bytes through readAll or as parsed head fields through readInfo.
class OfflineVideo : public testing::Test {
protected:
    QTemporaryDir dir;
    // The initialiser uses dir, so dir has to be declared before it.
    std::string path = dir.filePath("clip.rv").toStdString();
    std::unique_ptr<OFFLINE_PIC_INFO_V2> load = newRecord();

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Only these two blocks are switched on; the values set below are looked for again after
        // decomposing the load information.
        load->has_temp_info_flag = load->has_device_info_flag = 1;
        load->temp_ctrl_cfg.enviro_temp = 21.5f;
        std::strcpy(load->device_info.device_name, "rv-cam");
    }

    // Writes n frames of len bytes; finish appends the load information and
    // rewrites the general information.
    void writeFile(int n, size_t len, int fps, bool finish, bool stamp = false)
    {
        FILE *fd = nullptr;
        ASSERT_EQ(Offline_Video_Generate_Construction(path.c_str(), &fd), 0);
        for (int i = 0; i < n; ++i) {
            frame_header fh{};
            fh.frame_index = i;
            // Whole milliseconds per frame: 10 fps gives 100 * i, 5 fps gives 200 * i. A rate of 0
            // is replaced by 1 for this division only; the payload header still carries the 0.
            fh.time_offset = 1000 / (fps ? fps : 1) * i;
            FRAME_PAYLOAD_HEADER ph = payloadHeader(static_cast<int32_t>(len), fps, i);
            Bytes payload = payloadFor(i, len);
            ASSERT_EQ(Offline_Video_Generate_One_Raw_Frame(&fh, &ph, payload.data(), static_cast<unsigned>(len), fd), 0);
            // The writer puts the magic into the caller's header, which was zeroed above.
            EXPECT_EQ(fh.magic, OFFLINE_VIDEO_FRAME_HEADER_MAGIC);
        }
        if (finish) {
            // The order matters: the load information follows the last frame, the general
            // information is then updated, and only after that can the frame headers be stamped
            // with the position of the load information.
            ASSERT_EQ(Offline_Video_Generate_Load_Info(load.get(), fd), 0);
            // Kept instead of asserted, since a frame rate of 0 is expected to fail here and the
            // file must still be closed.
            lastUpdate = Offline_Video_Update_General_Info(fd);
            if (stamp) {
                ASSERT_EQ(Offline_Video_Update_Frame_Header(fd), 0);
            }
        }
        ASSERT_EQ(Offline_Video_Generate_Deconstruction(&fd), 0);
        EXPECT_EQ(fd, nullptr);
    }

    // Opens the clip, parses its head and closes it again. The result is returned even when an
    // error code was expected, so callers may look at fields only where they know them to be
    // filled.
    OFFLINE_VIDEO_INFO readInfo(int expected = 0)
    {
        FILE *fd = nullptr;
        OFFLINE_VIDEO_INFO vi{};
        EXPECT_EQ(Offline_Video_Decompose_Construction(path.c_str(), &fd), 0);
        EXPECT_EQ(Offline_Video_Decompose_Video_Info(fd, &vi), expected);
        EXPECT_EQ(Offline_Video_Decompose_Deconstruction(&fd), 0);
        return vi;
    }

    // Result of the last finishing writeFile; a call without finish leaves it as it was.
    int lastUpdate = -1;
};

}  // namespace

TEST_F(OfflineVideo, OneFrameFileFinished)
{
    // Layout used by the offsets below: the media header takes bytes 0 to 39, the general
    // information 40 to 119, and the first frame starts at 120. A frame is a 60-byte frame header,
    // a 132-byte payload header and the payload, here 192 + 96 = 288 bytes, which puts the load
    // information at 408.
    const size_t len = 96;
    writeFile(1, len, 25, true);
    EXPECT_EQ(lastUpdate, 0);
    Bytes file = readAll(path);
    uint32_t magic;
    std::memcpy(&magic, file.data(), 4);
    EXPECT_EQ(0, std::memcmp(file.data(), "QXVB", 4));
    EXPECT_EQ(0, std::memcmp(file.data() + 40, "MMRF", 4));
    EXPECT_EQ(0, std::memcmp(file.data() + 120, "WDZR", 4));
    OFFLINE_VIDEO_INFO vi = readInfo();
    EXPECT_EQ(vi.first_raw_data_offset, 120);
    EXPECT_EQ(vi.one_raw_data_length, static_cast<int32_t>(192 + len));
    EXPECT_EQ(vi.extend_info_offset, static_cast<int32_t>(120 + 192 + len));
    // The load information is the last part of the file, with nothing behind it.
    EXPECT_EQ(static_cast<size_t>(vi.extend_info_offset + vi.extend_info_length), file.size());
    EXPECT_EQ(vi.general_info.frame_total, 1u);
    EXPECT_EQ(vi.general_info.general_version, 1u);
    EXPECT_EQ(vi.general_info.width, 8u);
    EXPECT_EQ(vi.general_info.height, 6u);
    EXPECT_EQ(vi.general_info.fps, 25u);
    // The display size does not follow the 8 x 6 of the payload headers.
    EXPECT_EQ(vi.general_info.display_width, 640u);
    EXPECT_EQ(vi.general_info.display_height, 480u);

    // The load information decomposes back from its first byte.
    auto out = newRecord();
    ASSERT_EQ(Offline_Video_Decompose_LoadInfo(file.data() + vi.extend_info_offset, vi.extend_info_length, out.get()), 0);
    EXPECT_EQ(out->has_temp_info_flag, 1);
    EXPECT_FLOAT_EQ(out->temp_ctrl_cfg.enviro_temp, 21.5f);
    EXPECT_STREQ(out->device_info.device_name, "rv-cam");
    // A block that was not switched on in the record must not appear after the round trip.
    EXPECT_EQ(out->has_thermal_JPEG_flag, 0);
}

TEST_F(OfflineVideo, FramesSplitBackUnchangedAndStampedHeaders)
{
    const size_t len = 40;
    writeFile(25, len, 10, true, true);
    Bytes file = readAll(path);
    OFFLINE_VIDEO_INFO vi = readInfo();
    EXPECT_EQ(vi.general_info.frame_total, 25u);
    EXPECT_EQ(vi.general_info.total_time, 2u) << "integer quotient 25 / 10";
    for (int i = 0; i < 25; ++i) {
        // Frames are equally long and lie back to back, so a frame is found by multiplication: 232
        // bytes each puts frame 24 at 120 + 24 * 232 = 5688.
        const size_t at = vi.first_raw_data_offset + static_cast<size_t>(i) * vi.one_raw_data_length;
        int32_t frameLen = vi.one_raw_data_length;
        OFFLINE_VIDEO_FRAME fr{};
        ASSERT_EQ(Offline_Video_Decompose_One_Raw_Frame(file.data() + at, &frameLen, &fr), 0) << i;
        EXPECT_EQ(fr.frame_header.frame_index, i);
        EXPECT_EQ(fr.frame_header.time_offset, 100 * i);
        // Stamping gives every frame header the same position and length of the load information
        // as the head reader reports.
        EXPECT_EQ(fr.frame_header.extend_info_offset, vi.extend_info_offset);
        EXPECT_EQ(fr.frame_header.extend_info_length, vi.extend_info_length);
        EXPECT_EQ(fr.payload_header.FrmNum, i);
        // The length has to be right before the comparison below may read that many bytes.
        ASSERT_EQ(fr.raw_data_length, static_cast<int32_t>(len));
        Bytes expected = payloadFor(i, len);
        EXPECT_EQ(0, std::memcmp(fr.raw_data, expected.data(), len)) << i;
    }
}

TEST_F(OfflineVideo, StoredLengthIsTheRealPayloadSize)
{
    // A caller whose header claims more than the payload it hands over.
    FILE *fd = nullptr;
    ASSERT_EQ(Offline_Video_Generate_Construction(path.c_str(), &fd), 0);
    for (int i = 0; i < 3; ++i) {
        frame_header fh{};
        fh.frame_index = i;
        FRAME_PAYLOAD_HEADER ph = payloadHeader(1000, 5, i);
        Bytes payload = payloadFor(i, 50);
        ASSERT_EQ(Offline_Video_Generate_One_Raw_Frame(&fh, &ph, payload.data(), 50, fd), 0);
    }
    ASSERT_EQ(Offline_Video_Generate_Load_Info(load.get(), fd), 0);
    ASSERT_EQ(Offline_Video_Update_General_Info(fd), 0);
    ASSERT_EQ(Offline_Video_Generate_Deconstruction(&fd), 0);
    OFFLINE_VIDEO_INFO vi = readInfo();
    // 192 bytes of headers plus the 50 bytes handed over. Going by the claimed 1000 would give
    // 1192 and spoil the frame count as well.
    EXPECT_EQ(vi.one_raw_data_length, 242);
    EXPECT_EQ(vi.general_info.frame_total, 3u);
}

TEST_F(OfflineVideo, FinishingFailures)
{
    // Frame rate 0: 68 and the general information keeps its first content.
    writeFile(2, 16, 0, true);
    EXPECT_EQ(lastUpdate, OFFLINE_VIDEO_PUT_GENERAL_INFO_ERR);
    OFFLINE_VIDEO_INFO vi = readInfo();
    EXPECT_EQ(vi.general_info.general_version, 1u);
    EXPECT_EQ(vi.general_info.frame_total, 0u);
    EXPECT_EQ(vi.general_info.width, 0u);

    // Unfinished file: 62 with its message, nothing written.
    writeFile(2, 16, 5, false);
    // Snapshot for the byte comparison further down, which proves that the refused updates changed
    // nothing.
    Bytes before = readAll(path);
    FILE *fd = nullptr;
    ASSERT_EQ(Offline_Video_Decompose_Construction(path.c_str(), &fd), 0);
    std::string log = captureLog([&] { EXPECT_EQ(Offline_Video_Update_General_Info(fd), OFFLINE_VIDEO_DAMAGED_ERR); });
    EXPECT_NE(log.find("Video file has been damaged!\n"), std::string::npos);
    // An offset of 0 and a length of 0 are each refused on their own, the other argument being
    // non-zero.
    EXPECT_EQ(Offline_Video_Update_One_Frame_Header(0, 10, fd), OFFLINE_VIDEO_ERR);
    EXPECT_EQ(Offline_Video_Update_One_Frame_Header(500, 0, fd), OFFLINE_VIDEO_ERR);
    ASSERT_EQ(Offline_Video_Decompose_Deconstruction(&fd), 0);
    EXPECT_EQ(readAll(path), before);
    vi = readInfo();
    // Without load information the offset stays 0, which is how an unfinished clip can be told
    // from a finished one.
    EXPECT_EQ(vi.extend_info_offset, 0);
}

TEST_F(OfflineVideo, HeadReaderChecksOnlyItsThreeMagics)
{
    writeFile(1, 16, 5, true);
    Bytes good = readAll(path);
    // Each offset is the first byte of a magic: 0 media header, 40 general information, 120 frame
    // header, and 120 + 60 = 180 payload header.
    struct Case {
        const char *name;
        size_t offset;  // byte to damage
        int expected;
    } cases[] = {
        {"media header magic is ignored", 0, 0},
        {"general info magic", 40, OFFLINE_VIDEO_GET_GENERAL_INFO_ERR},
        {"frame header magic", 120, OFFLINE_VIDEO_GET_FRAME_HEAD_ERR},
        {"payload header magic", 180, OFFLINE_VIDEO_GET_FRAME_PAYLOAD_ERR},
    };
    for (const Case &c : cases) {
        // Every case starts from the intact bytes, so damage does not add up. The XOR flips all
        // bits and thus changes the byte whatever it was.
        Bytes file = good;
        file[c.offset] ^= 0xFF;
        FILE *f = std::fopen(path.c_str(), "wb");
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
        // Failures are reported from inside readInfo; the trace adds which case was running.
        SCOPED_TRACE(c.name);
        readInfo(c.expected);
    }
    // Truncated heads.
    for (size_t cut : {size_t{0}, size_t{39}, size_t{100}, size_t{150}, size_t{300}}) {
        // The cuts fall at an empty file, one byte short of the media header, inside the general
        // information, inside the frame header, and inside the payload header, which ends at 312.
        FILE *f = std::fopen(path.c_str(), "wb");
        std::fwrite(good.data(), 1, cut, f);
        std::fclose(f);
        FILE *fd = nullptr;
        OFFLINE_VIDEO_INFO vi{};
        // Opening succeeds even for an empty file; the damage shows only when the head is read.
        ASSERT_EQ(Offline_Video_Decompose_Construction(path.c_str(), &fd), 0);
        EXPECT_NE(Offline_Video_Decompose_Video_Info(fd, &vi), 0) << cut;
        // Stamping every frame needs a readable head: an error, never success.
        EXPECT_NE(Offline_Video_Update_Frame_Header(fd), 0) << cut;
        Offline_Video_Decompose_Deconstruction(&fd);
    }
}

TEST_F(OfflineVideo, SplitFrameChecks)
{
    writeFile(1, 16, 5, true);
    Bytes file = readAll(path);
    unsigned char *frame = file.data() + 120;
    OFFLINE_VIDEO_FRAME fr{};
    // A frame here is 192 + 16 = 208 bytes. 210 disagrees with the length in the payload header,
    // while 59 and 191 are one byte short of the frame header and of both headers together. A
    // negative length must count as too short, not turn into a huge unsigned one.
    struct Case {
        int32_t len;
        int expected;
    } cases[] = {{208, 0}, {210, OFFLINE_VIDEO_FRAME_LEN_ERR}, {59, OFFLINE_VIDEO_GET_FRAME_HEAD_ERR},
                 {191, OFFLINE_VIDEO_GET_FRAME_PAYLOAD_ERR}, {-5, OFFLINE_VIDEO_GET_FRAME_HEAD_ERR}};
    for (const Case &c : cases) {
        EXPECT_EQ(Offline_Video_Decompose_One_Raw_Frame(frame, &c.len, &fr), c.expected) << c.len;
    }
    int32_t l = 210;
    // Split again because later cases in the loop reused fr. The reported length follows from the
    // given size, 210 - 192 = 18, not from the 16 in the header.
    EXPECT_EQ(Offline_Video_Decompose_One_Raw_Frame(frame, &l, &fr), OFFLINE_VIDEO_FRAME_LEN_ERR);
    EXPECT_EQ(fr.raw_data_length, 18) << "the split is filled in either case";
    EXPECT_EQ(Offline_Video_Decompose_One_Raw_Frame(nullptr, &l, &fr), OFFLINE_VIDEO_ERR);
}

TEST_F(OfflineVideo, ArgumentErrors)
{
    FILE *fd = nullptr;
    EXPECT_EQ(Offline_Video_Generate_Construction(nullptr, &fd), OFFLINE_VIDEO_ERR);
    // The parent folders do not exist, so the file cannot be created.
    EXPECT_EQ(Offline_Video_Generate_Construction(dir.filePath("no/such/dir.rv").toUtf8().constData(), &fd),
              OFFLINE_VIDEO_OPEN_FILE_ERR);
    EXPECT_EQ(fd, nullptr);
    EXPECT_EQ(Offline_Video_Decompose_Construction(dir.filePath("missing.rv").toUtf8().constData(), &fd),
              OFFLINE_VIDEO_OPEN_FILE_ERR);
    // fd is still null after the failed opens, and closing nothing is an error.
    EXPECT_EQ(Offline_Video_Generate_Deconstruction(&fd), OFFLINE_VIDEO_ERR);
    frame_header fh{};
    FRAME_PAYLOAD_HEADER ph = payloadHeader(4, 5, 0);
    unsigned char payload[4] = {};
    // stdout merely stands for a usable stream, leaving the zero length as the only reason to
    // refuse.
    EXPECT_EQ(Offline_Video_Generate_One_Raw_Frame(&fh, &ph, payload, 0, stdout), OFFLINE_VIDEO_ERR);
    EXPECT_EQ(Offline_Video_Generate_One_Raw_Frame(&fh, &ph, payload, 4, nullptr), OFFLINE_VIDEO_ERR);
    EXPECT_EQ(Offline_Video_Update_General_Info(nullptr), OFFLINE_VIDEO_ERR);
    EXPECT_EQ(Offline_Video_Update_Frame_Header(nullptr), OFFLINE_VIDEO_ERR);
    EXPECT_EQ(Offline_Video_Generate_Load_Info(nullptr, stdout), OFFLINE_VIDEO_ERR);
    auto rec = newRecord();
    unsigned char b[4] = {};
    // Each bad argument has its own code, so the exact numbers are compared.
    EXPECT_EQ(Offline_Video_Decompose_LoadInfo(nullptr, 4, rec.get()), 32);
    EXPECT_EQ(Offline_Video_Decompose_LoadInfo(b, 0, rec.get()), 33);
    EXPECT_EQ(Offline_Video_Decompose_LoadInfo(b, 4, nullptr), 37);
    EXPECT_EQ(Offline_Video_Decompose_LoadInfo(b, 4, rec.get()), 64) << "shorter than its header";
}

TEST_F(OfflineVideo, InMemoryVariantsMatchTheFile)
{
    // Left unfinished so that the file holds only what construction and the frame writer put
    // there.
    writeFile(2, 24, 5, false);
    Bytes file = readAll(path);
    // Room for the first result, which is the largest: the 120-byte head plus one frame, 336
    // bytes.
    Bytes mem(120 + 192 + 24);
    int32_t len = 0;
    frame_header fh{};
    FRAME_PAYLOAD_HEADER ph = payloadHeader(24, 5, 0);
    Bytes payload = payloadFor(0, 24);
    ASSERT_EQ(Offline_Video_Generate_One_Raw_Frame_buf(&fh, &ph, payload.data(), 24, mem.data(), &len), 0);
    ASSERT_EQ(len, 120 + 192 + 24);
    // The comparison stops at 68, where the body of the general information begins. The buffer
    // already has width and height there, whereas the file gets them only on finishing, so the
    // body is checked separately.
    EXPECT_EQ(0, std::memcmp(mem.data(), file.data(), 68)) << "media info and general header";
    frame_general_info g;
    std::memcpy(&g, mem.data() + 68, sizeof(g));
    EXPECT_EQ(g.width, 8u);
    EXPECT_EQ(g.height, 6u);
    EXPECT_EQ(0, std::memcmp(mem.data() + 120, file.data() + 120, 192 + 24)) << "first frame";
    fh = frame_header{};
    fh.frame_index = 1;
    // Must equal what writeFile computes for frame 1 at 5 fps, 1000 / 5 * 1, or the headers would
    // differ.
    fh.time_offset = 200;
    ph = payloadHeader(24, 5, 1);
    payload = payloadFor(1, 24);
    ASSERT_EQ(Offline_Video_Generate_One_Raw_Frame_buf(&fh, &ph, payload.data(), 24, mem.data(), &len), 0);
    // For frame 1 the head is not repeated: the frame alone is written from the start of the
    // buffer.
    EXPECT_EQ(len, 192 + 24);
    // In the file the second frame follows the first 216-byte one, at 336.
    EXPECT_EQ(0, std::memcmp(mem.data(), file.data() + 120 + 216, 216)) << "second frame";
    EXPECT_EQ(Offline_Video_Generate_One_Raw_Frame_buf(&fh, &ph, payload.data(), 0, mem.data(), &len), OFFLINE_VIDEO_ERR);

    unsigned int size = 0;
    ASSERT_EQ(Offline_Pic_Get_Size(load.get(), &size), 0);
    // The buffer is larger than needed; the length reported back must still be the exact size.
    Bytes block(size + size % 4 + 10000);
    ASSERT_EQ(Offline_Video_Generate_Load_Info_buf(load.get(), block.data(), &len), 0);
    EXPECT_EQ(static_cast<unsigned int>(len), size);
    auto rec = newRecord();
    EXPECT_EQ(Offline_Video_Decompose_LoadInfo(block.data(), len, rec.get()), 0);
    EXPECT_EQ(Offline_Video_Generate_Load_Info_buf(nullptr, block.data(), &len), OFFLINE_VIDEO_ERR);
}
