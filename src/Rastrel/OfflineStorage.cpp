#include "src/Rastrel/OfflineStorage.h"

#include <cstring>
#include <memory>
#include <cerrno>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

#include <easylogging++.h>

#include "src/Rastrel/RecordControler.h"
#include "src/Rastrel/EngineLog.h"
#include "src/Rastrel/offline_lib/offline_engine.h"

namespace Rastrel {

namespace {

// The engine writes through the process log from the first picture on.
[[maybe_unused]] const bool kEngineLogRouted = rastrel::routeEngineLog();
// The engine's codes, for failures of the batched write that the engine's own
// frame write would report the same way.
constexpr int kEngineMissingArgument = 17; // a missing argument or a length of 0
constexpr int kEngineSeekFailed = 20;
constexpr int kEngineWriteFailed = 39; // writing the payload failed
// Parts of one writev call (the system's limit is at least 1024).
constexpr std::size_t kMaxWriteParts = 1020;
} // namespace

COfflineStorage::COfflineStorage(CRecordControler* controller) : QObject(nullptr), m_controller(controller) {}

COfflineStorage::~COfflineStorage()
{
    if (m_file)
        Offline_Video_Generate_Deconstruction(&m_file);
}

std::uint64_t COfflineStorage::openFileBytes()
{
    if (!m_file)
        return 0;
    struct stat st {};
    if (std::fflush(m_file) != 0 || ::fstat(::fileno(m_file), &st) != 0)
        return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

bool COfflineStorage::finishFile()
{
    auto info = std::make_unique<OFFLINE_PIC_INFO_V2>();
    std::memset(info.get(), 0, sizeof(OFFLINE_PIC_INFO_V2));
    m_controller->copyPictureInfo(*info, FrameInfo());
    int rc = Offline_Video_Generate_Load_Info(info.get(), m_file);
    if (rc == 0)
        rc = Offline_Video_Update_General_Info(m_file);
    Offline_Video_Generate_Deconstruction(&m_file);
    m_file = nullptr;
    if (rc != 0) {
        LOG(ERROR) << "Failed to finish raw video. [" << m_path << "][" << rc << "]";
        return false;
    }
    return true;
}

bool COfflineStorage::writeRecordFrame(FrameInfo frame, const char* path, bool finish)
{
    m_lastFailure = Failure::None;
    if (!path || !*path) {
        m_lastFailure = Failure::NoFile;
        return false;
    }
    if (!m_file) {
        if (finish)
            return true; // nothing to finish, nobody to tell
        if (Offline_Video_Generate_Construction(path, &m_file) != 0) {
            m_file = nullptr;
            m_lastFailure = Failure::NoFile;
            LOG(ERROR) << "Failed to create raw video. [" << path << "]";
            return false;
        }
        m_frameCounter = 0;
        m_path = path;
    }
    if (finish) {
        if (!finishFile())
            return false;
        m_controller->notifyRecordFinished();
        return true;
    }
    // A frame without data is not written, and that is a failed write like
    // any other: the engine refuses a payload of length 0 as well.
    const bool hasData = frame.header && frame.payload && !frame.payload->empty();
    if (!hasData)
        LOG(ERROR) << "Failed to append frame, it has no data. [" << m_path << "][" << m_frameCounter << "]";

    frame_header fh;
    FRAME_PAYLOAD_HEADER ph;
    frameHeaders(frame, m_frameCounter, fh, ph);
    std::fflush(m_file);
    const long before = std::ftell(m_file);
    // The payload is never changed after parsing, so it is written as is.
    const int rc = hasData ? Offline_Video_Generate_One_Raw_Frame(&fh, &ph, frame.payload->data(),
                                                                  static_cast<unsigned>(frame.payload->size()), m_file)
                           : kEngineMissingArgument;
    if (rc == 0) {
        ++m_frameCounter;
        return true;
    }
    return failedAppend(before, rc);
}

void COfflineStorage::frameHeaders(const FrameInfo& frame, std::uint32_t index, frame_header& fh,
                                   FRAME_PAYLOAD_HEADER& ph) const
{
    std::memset(&fh, 0, sizeof(fh));
    fh.frame_index = static_cast<std::int32_t>(index);
    fh.time_offset = m_controller->frameTimeOffset(static_cast<std::int32_t>(index));

    const FRAME_PAYLOAD_HEADER src = frame.header ? *frame.header : FRAME_PAYLOAD_HEADER{};
    std::memset(&ph, 0, sizeof(ph));
    ph.MagicNo = FRAME_PAYLOAD_MAGIC;
    ph.HeaderLen = FRAME_PAYLOAD_HEADER_LEN;
    ph.DataType = FRAME_PAYLOAD_DATA_TYPE;
    ph.Reserve1 = 1;
    ph.FrmNum = static_cast<std::int32_t>(index);
    ph.DataMode = FRAME_PAYLOAD_DATA_MODE;
    ph.StdStamp = src.StdStamp;
    ph.SysTime = src.SysTime;
    ph.Width = src.Width;
    ph.Height = src.Height;
    // Readers take the stored length as the size of the payload that
    // follows, so it is the length actually written.
    ph.Len = frame.payload ? static_cast<std::int32_t>(frame.payload->size()) : 0;
    ph.FrameRate = src.FrameRate;
}

bool COfflineStorage::failedAppend(long frameStart, int rc)
{
    LOG(ERROR) << "Failed to append frame. [" << m_path << "][" << m_frameCounter << "][" << rc << "]";
    // Keep what was recorded: cut the partial frame off and finish the file
    // with the frames before it.
    if (m_frameCounter > 0 && frameStart > 0) {
        std::fflush(m_file);
        const bool cut =
            ::ftruncate(::fileno(m_file), frameStart) == 0 && std::fseek(m_file, frameStart, SEEK_SET) == 0;
        if (cut && finishFile()) {
            m_lastFailure = Failure::FileKept;
            return false;
        }
        if (m_file)
            Offline_Video_Generate_Deconstruction(&m_file);
        m_file = nullptr;
        m_lastFailure = Failure::FileKept;
        return false;
    }
    Offline_Video_Generate_Deconstruction(&m_file);
    m_file = nullptr;
    std::remove(m_path.c_str()); // no frame in it: nothing to keep
    m_lastFailure = Failure::NoFile;
    return false;
}

bool COfflineStorage::writeRecordFrames(const std::vector<FrameInfo>& frames, const char* path)
{
    std::size_t i = 0;
    // A file's first frame goes through the engine, which writes the file's
    // head with it; so does any frame without data, which fails there.
    while (i < frames.size() && (!m_file || m_frameCounter == 0)) {
        if (!writeRecordFrame(frames[i], path, false))
            return false;
        ++i;
    }
    for (std::size_t k = i; k < frames.size(); ++k) {
        if (!frames[k].header || !frames[k].payload || frames[k].payload->empty()) {
            for (; i < frames.size(); ++i) {
                if (!writeRecordFrame(frames[i], path, false))
                    return false;
            }
            return true;
        }
    }
    m_lastFailure = Failure::None;
    const std::size_t n = frames.size() - i;
    if (n == 0)
        return true;
    struct Headers {
        frame_header fh;
        FRAME_PAYLOAD_HEADER ph;
    };
    std::vector<Headers> headers(n);
    std::vector<iovec> parts;
    parts.reserve(3 * n);
    std::vector<std::size_t> frameEnds; // bytes of the write after each frame
    std::size_t total = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const FrameInfo& f = frames[i + k];
        Headers& h = headers[k];
        frameHeaders(f, m_frameCounter + static_cast<std::uint32_t>(k), h.fh, h.ph);
        h.fh.magic = OFFLINE_VIDEO_FRAME_HEADER_MAGIC;
        h.fh.version = OFFLINE_VIDEO_VERSION;
        parts.push_back({&h.fh, sizeof(h.fh)});
        parts.push_back({&h.ph, sizeof(h.ph)});
        parts.push_back({const_cast<std::uint8_t*>(f.payload->data()), f.payload->size()});
        total += sizeof(h.fh) + sizeof(h.ph) + f.payload->size();
        frameEnds.push_back(total);
    }
    if (std::fflush(m_file) != 0 || std::fseek(m_file, 0, SEEK_END) != 0)
        return failedAppend(std::ftell(m_file), kEngineSeekFailed);
    const long before = std::ftell(m_file);
    const int fd = ::fileno(m_file);
    std::size_t written = 0;
    std::size_t part = 0;
    std::size_t partDone = 0; // bytes of parts[part] already written
    while (part < parts.size()) {
        std::vector<iovec> chunk;
        for (std::size_t p = part; p < parts.size() && chunk.size() < kMaxWriteParts; ++p)
            chunk.push_back(parts[p]);
        chunk.front().iov_base = static_cast<std::uint8_t*>(chunk.front().iov_base) + partDone;
        chunk.front().iov_len -= partDone;
        const ssize_t w = ::writev(fd, chunk.data(), static_cast<int>(chunk.size()));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            break;
        written += static_cast<std::size_t>(w);
        std::size_t left = static_cast<std::size_t>(w);
        while (part < parts.size() && left >= parts[part].iov_len - partDone) {
            left -= parts[part].iov_len - partDone;
            partDone = 0;
            ++part;
        }
        partDone += left;
    }
    // Frames written whole count; a partial frame is cut off.
    std::size_t whole = 0;
    while (whole < n && frameEnds[whole] <= written)
        ++whole;
    m_frameCounter += static_cast<std::uint32_t>(whole);
    if (whole == n) {
        std::fseek(m_file, 0, SEEK_END);
        return true;
    }
    const long frameStart = before + static_cast<long>(whole == 0 ? 0 : frameEnds[whole - 1]);
    return failedAppend(frameStart, kEngineWriteFailed);
}

bool COfflineStorage::writePicture(FrameInfo frame, const unsigned char* jpeg, std::int32_t jpegLength,
                                   const char* path, const DeviceIds& ids)
{
    if (!frame.header || !frame.payload || !jpeg || jpegLength <= 0 || !path)
        return false;
    auto info = std::make_unique<OFFLINE_PIC_INFO_V2>();
    std::memset(info.get(), 0, sizeof(OFFLINE_PIC_INFO_V2));
    info->has_thermal_JPEG_flag = 1;
    info->thermal_JPEG.length = jpegLength;
    info->thermal_JPEG.data = const_cast<unsigned char*>(jpeg); // read only by the generator
    const std::vector<std::uint8_t>& payload = *frame.payload;
    info->has_rawData_flag = 1;
    info->ifr_raw_pack_header.headerSize = 40;
    info->ifr_raw_pack_header.occupyBits = 16;
    info->ifr_raw_pack_header.w = static_cast<std::uint32_t>(frame.header->Width);
    info->ifr_raw_pack_header.h = static_cast<std::uint32_t>(frame.header->Height - 2);
    info->ifr_raw_pack_header.rawTotLen = static_cast<std::uint32_t>(frame.header->Len);
    info->ifr_raw_pack_header.tmDataLen = 0;
    info->ifr_raw_pack_header.totalLen = static_cast<std::uint32_t>(payload.size());
    info->rawData.raw_data_len = static_cast<std::int32_t>(payload.size());
    info->rawData.data = const_cast<unsigned char*>(payload.data());

    KeepAlive keep;
    m_controller->fillPictureInfo(*info, frame, ids, keep);

    // Sized by the engine, so that large sensors fit.
    unsigned int size = 0;
    if (Offline_Pic_Get_Size(info.get(), &size) != 0 || size == 0 || size > 0x7FFFFFFFu) {
        LOG(ERROR) << "Failed to size picture. [" << path << "]";
        return false;
    }
    std::vector<unsigned char> out;
    try {
        out.resize(size);
    } catch (const std::bad_alloc&) {
        LOG(ERROR) << "Failed to allocate picture. [" << size << "]";
        return false;
    }
    int length = static_cast<int>(size);
    if (Offline_Pic_Generate_V2(info.get(), out.data(), &length) != 0 || length <= 0) {
        LOG(ERROR) << "Failed to generate picture. [" << path << "]";
        return false;
    }
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        LOG(ERROR) << "Failed to open picture file. [" << path << "]";
        return false;
    }
    bool ok = std::fwrite(out.data(), 1, static_cast<std::size_t>(length), f) == static_cast<std::size_t>(length);
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::remove(path); // a cut picture is no picture
        LOG(ERROR) << "Failed to write picture file. [" << path << "]";
    }
    return ok;
}

} // namespace Rastrel
