#pragma once

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "src/Rastrel/DeviceParamCapture.h"
#include "src/Rastrel/FrameInfo.h"
#include "src/Rastrel/OfflineStorage.h"
#include "src/Rastrel/Rastrel.h"
#include "src/Rastrel/RecorderUtil.h"

namespace Rastrel {

class StreamParser;

// One recording, from start to the close of its file: its parameters, file
// path and picture information. Tasks of the recording carry it, so a new
// start never changes what a queued task of the previous recording uses.
struct RecordSession {
    RawRecordParam param;
    std::int32_t frameInterval = 0;
    QString path;
    std::string pathText; // local 8-bit, the path handed back to the host
    // Filled by the device capture on the record worker, read there only.
    std::unique_ptr<OFFLINE_PIC_INFO_V2> pictureInfo;
    KeepAlive pictureData;
    // Record worker only.
    bool closing = false;
    std::int32_t stopReason = RecordFinished;
    // Set by whichever result ends the recording first (closing code, write
    // failure, frame-rate mismatch): each start gets exactly one.
    std::atomic<bool> reported{false};
};

// The work behind the exported recorder: frame receipt, one-second batches,
// raw video storage, limits, snapshots and cover pictures.
//
// Threads: the host's (every public operation), the general worker (onFrame)
// and the record worker (batches, files, pictures, device queries). Shared
// state is guarded by m_mutex or atomic; the batch and the storage's file are
// touched on the record worker only.
class CRecordControler final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CRecordControler)

public:
    CRecordControler();
    ~CRecordControler() override;

    void init();
    void unInit();
    // False (nothing done) when the parameters are refused.
    bool setRecordParam(const RawRecordParam& param);
    void startRecord();
    void stopRecord();
    void inputStream(const unsigned char* data, std::uint64_t length);
    bool snapshot(const RawSnapshotParam& param);
    bool isRecording() const { return m_recording.load(); }
    std::string getLastPicturePath();

    // General worker: one complete frame of the stream.
    void onFrame(const FrameInfo& frame);

    // Called by storage on the record worker, for the file being written.
    void notifyRecordFinished();
    std::int32_t frameTimeOffset(std::int32_t count) const;
    void fillPictureInfo(OFFLINE_PIC_INFO_V2& info, const FrameInfo& frame, const DeviceIds& ids, KeepAlive& keep);
    void copyPictureInfo(OFFLINE_PIC_INFO_V2& info, const FrameInfo& frame);

    // For tests and hosts that must know the workers are idle: waits until
    // every task posted so far has run.
    void waitIdle();

    // The history's bound in payload bytes (besides its 200 frames).
    void setHistoryMaxBytes(std::uint64_t bytes);
    // The size a raw video file may reach before it is closed (the closing
    // block comes after it); kFileSizeLimit unless a test sets a smaller one.
    void setFileSizeLimit(std::uint64_t bytes) { m_fileSizeLimit.store(bytes); }
    // Frames the stream parser dropped as damaged, and recorded frames
    // dropped because the record worker could not keep up.
    std::uint64_t droppedStreamFrames();
    std::uint64_t droppedRecordFrames() const { return m_overloadDrops.load(); }

private:
    struct BatchEntry {
        bool recording = false;
        FrameInfo frame;
    };
    using SessionPtr = std::shared_ptr<RecordSession>;

    void collectFrame(const FrameInfo& frame, bool recordingWhenPosted, const SessionPtr& session);
    void writeBatch(std::vector<BatchEntry> batch, const SessionPtr& session);
    void writeFrame(const FrameInfo& frame, bool recordingFlag, const SessionPtr& session);
    // Appends frames of a running recording with one storage call, then
    // applies the size and free-space limits; with fileFull set the file has
    // no room for the frame after these and is closed.
    void writeFrames(const std::vector<FrameInfo>& frames, const SessionPtr& session, bool fileFull = false);
    void writeFailed(const SessionPtr& session);
    // How many of these frames are stored before a limit ends the recording.
    // A frame that would take the file past its size limit is not stored
    // (fileFull is set): the file is closed before it, so the file and its
    // closing block stay within what readers can address. The frame that
    // finds the volume short of free space is stored, then the recording
    // ends.
    std::size_t framesWithinLimits(const std::vector<FrameInfo>& frames, const SessionPtr& session, bool& fileFull);
    void stopSession(const SessionPtr& session);
    void makeCoverPicture(const SessionPtr& session);
    bool makePicture(int option, const std::string& text1, const std::string& text2, const DeviceIds& ids,
                     const QString& picturePath);
    void callBack(const RawRecordParam& param, std::int32_t code, const std::string& path);
    // The result that ends a recording, unless one was given already.
    void finishWith(RecordSession& session, std::int32_t code, const std::string& path);
    std::shared_ptr<FrameInfoBuffer> history();

    std::unique_ptr<COfflineStorage> m_storage;
    SessionPtr m_pending; // host's thread only: parameters of the next start

    std::mutex m_mutex; // guards m_parser, m_history, m_session, m_picturePathText, m_release
    std::shared_ptr<StreamParser> m_parser;
    bool m_parserHoldsWorker = false;
    std::shared_ptr<FrameInfoBuffer> m_history;
    SessionPtr m_session;
    std::string m_picturePathText;
    std::shared_future<void> m_release; // the release posted by unInit

    std::atomic<bool> m_recording{false};
    std::atomic<std::uint64_t> m_historyBytes{kDefaultHistoryBytes};
    // Payload bytes of frames posted to the record worker and not yet
    // collected: beyond a bound, whole frames are dropped instead of queued.
    std::atomic<std::uint64_t> m_queuedBytes{0};
    std::atomic<std::uint64_t> m_overloadDrops{0};
    std::atomic<bool> m_overloaded{false};
    std::atomic<std::int32_t> m_streamFrameRate{-1};
    std::atomic<std::uint64_t> m_fileSizeLimit{kFileSizeLimit};

    // Record worker only.
    std::vector<BatchEntry> m_batch;
    SessionPtr m_fileSession; // the session whose file storage is writing
};

} // namespace Rastrel
