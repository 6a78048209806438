#pragma once

#include <cstdint>
#include <memory>
#include <string>

#if defined(RASTREL_BUILDING)
#define RASTREL_EXPORT __attribute__((visibility("default")))
#else
#define RASTREL_EXPORT
#endif

namespace el {
namespace base {
class Storage;
} // namespace base
} // namespace el

// The recorder's result codes, passed to the host's callback.
enum RecorderResultCode : std::int32_t {
    FreeSpaceLow = 1, // less than 2 GiB free at start/snapshot (""), or a file closed for it (path)
    RecordSizeLimit = 2, // a raw video file closed at its size limit (path)
    RecordFinished = 3, // a raw video file closed for any other reason (path)
    WriteFailed = 4, // a frame could not be written; the file was finished with what it holds (path)
    SnapshotWritten = 5, // a snapshot picture was written (path)
    FrameRateMismatch = 6, // the stream's frame rate is below the requested one or above 120 ("")
};

// The host's callback: code, path in the local 8-bit code page (NUL-terminated,
// valid only during the call, "" when there is none), the path's size including
// its NUL (0 without a path), and the host's userData.
typedef void (*RawResultCallback)(std::int32_t code, const char* path, std::int32_t pathSize, std::uint64_t userData);

namespace Rastrel {

class CRecordControler;

// Parameters of a recording. Every member starts at zero/empty.
struct RASTREL_EXPORT RawRecordParam {
    std::int32_t fps = 0; // frames per second to store, 1..120
    std::int32_t userId = -1; // the camera's login handle; negative: start does nothing
    std::int32_t snapshotOption = 0; // handed to the player's snapshot for the cover picture
    std::int32_t channel = 0;
    std::string saveDir; // UTF-8 folder, ending with a separator
    std::string playerText1;
    std::string playerText2;
    std::uint64_t userData = 0;
    RawResultCallback callback = nullptr;

    RawRecordParam();
    ~RawRecordParam();
    RawRecordParam(const RawRecordParam& other);
    RawRecordParam(RawRecordParam&& other) noexcept;
    RawRecordParam& operator=(const RawRecordParam& other);
    RawRecordParam& operator=(RawRecordParam&& other) noexcept;
};

// Parameters of a snapshot. Every member starts at zero/empty.
struct RASTREL_EXPORT RawSnapshotParam {
    std::int32_t userId = -1;
    std::int32_t snapshotOption = 0;
    std::int32_t channel = 0;
    std::string saveDir;
    std::string playerText1;
    std::string playerText2;
    std::uint64_t userData = 0;
    RawResultCallback callback = nullptr;

    RawSnapshotParam();
    ~RawSnapshotParam();
    RawSnapshotParam(const RawSnapshotParam& other);
    RawSnapshotParam(RawSnapshotParam&& other) noexcept;
    RawSnapshotParam& operator=(const RawSnapshotParam& other);
    RawSnapshotParam& operator=(RawSnapshotParam&& other) noexcept;
};

// The recorder of one camera stream. The host feeds it every byte of the
// stream and asks it to record raw video or take thermal snapshots; results
// arrive through the callbacks of the parameter records. One object's
// operations are called from one thread at a time.
class RASTREL_EXPORT CRastrel final {
public:
    CRastrel();
    ~CRastrel();
    // One object owns one controller: copying would leave two owners.
    CRastrel(const CRastrel&) = delete;
    CRastrel& operator=(const CRastrel&) = delete;

    void init();
    void unInit();
    void start(RawRecordParam param);
    void stop();
    void inputStream(const unsigned char* data, std::uint64_t length);
    bool snapshot(RawSnapshotParam param);
    bool isRecording();
    std::string getLastPicturePath();

private:
    std::unique_ptr<CRecordControler> m_controler;
};

// Hands the host's logging storage to the library, so that its log lines go
// where the host's go.
RASTREL_EXPORT void setStoragePointer(const std::shared_ptr<el::base::Storage>& storage);

} // namespace Rastrel
