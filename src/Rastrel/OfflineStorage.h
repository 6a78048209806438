#pragma once

#include <cstdint>
#include <cstdio>

#include <QObject>

#include "src/Rastrel/DeviceParamCapture.h"
#include "src/Rastrel/FrameInfo.h"

namespace Rastrel {

class CRecordControler;

// The login handle and channel whose device parameters go into a picture.
struct DeviceIds {
    int userId = -1;
    int channel = 0;
};

// The writer of the recorder's files: raw video frames, the closing block of a
// raw video, thermal pictures.
class COfflineStorage final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(COfflineStorage)

public:
    // What a failed writeRecordFrame left behind.
    enum class Failure {
        None,
        NoFile, // nothing was recorded (the file could not be created, or held no frame and was removed)
        FileKept, // the file was finished with the frames written before the failure
    };

    explicit COfflineStorage(CRecordControler* controller);
    ~COfflineStorage() override;

    // Record worker only. With finish clear, appends the frame (creating the
    // file first); with finish set, finishes and closes the open file and
    // tells the controller. False on failure, see lastFailure.
    bool writeRecordFrame(FrameInfo frame, const char* path, bool finish);
    // Record worker only. Appends the frames in order, as many calls of
    // writeRecordFrame with finish clear would, but with one write for the
    // frames after a file's first: each frame is whole in the file once the
    // call returns, and a failed write leaves the frames before it.
    bool writeRecordFrames(const std::vector<FrameInfo>& frames, const char* path);
    Failure lastFailure() const { return m_lastFailure; }
    bool isOpen() const { return m_file != nullptr; }
    // Record worker only. The bytes of the open file, whatever is still
    // buffered included; 0 when no file is open.
    std::uint64_t openFileBytes();

    // Writes one thermal picture from a JPEG and a raw frame.
    bool writePicture(FrameInfo frame, const unsigned char* jpeg, std::int32_t jpegLength, const char* path,
                      const DeviceIds& ids);

private:
    bool finishFile();
    void frameHeaders(const FrameInfo& frame, std::uint32_t index, frame_header& fh, FRAME_PAYLOAD_HEADER& ph) const;
    bool failedAppend(long frameStart, int rc);

    CRecordControler* m_controller;
    std::FILE* m_file = nullptr;
    std::uint32_t m_frameCounter = 0;
    Failure m_lastFailure = Failure::None;
    std::string m_path;
};

} // namespace Rastrel
