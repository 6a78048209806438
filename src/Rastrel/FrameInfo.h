#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <QObject>
#include <QVector>

#include "src/Rastrel/offline_lib/ifr_raw_pack_header.h"

// One frame of the camera stream: the 132-byte header that came with it and
// the payload bytes that followed. Copies share both; nobody changes either
// after the stream parser built them.
struct FrameInfo {
    std::shared_ptr<FRAME_PAYLOAD_HEADER> header;
    std::shared_ptr<std::vector<std::uint8_t>> payload;
};

namespace Rastrel {

// The history's default bound in bytes of payload, besides its frame count:
// a large sensor's frames would otherwise hold gigabytes.
constexpr std::uint64_t kDefaultHistoryBytes = 512ull << 20;

// A fixed-size ring of the most recent frames. Puts come from the frame
// receipt on the general worker, next from snapshots on the host's thread and
// current from the finishing of a raw video on the record worker.
class FrameInfoBuffer final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrameInfoBuffer)

public:
    // Holds at most capacity frames and, beyond the newest frame, at most
    // maxBytes of payload: the oldest frames go first.
    explicit FrameInfoBuffer(int capacity, std::uint64_t maxBytes = kDefaultHistoryBytes);

    void put(FrameInfo frame);
    // The frame at the read index, which then advances.
    FrameInfo next();
    // The frame at the read index, which stays.
    FrameInfo current();
    void clear();
    void setMaxBytes(std::uint64_t maxBytes);
    std::uint64_t bytes() const;

private:
    mutable std::mutex m_mutex; // guards every member below: a slot is never read while it is replaced
    QVector<FrameInfo> m_frames;
    std::int32_t m_capacity;
    std::int32_t m_readIndex = 0;
    std::int32_t m_writeIndex = 0;
    std::uint64_t m_maxBytes = kDefaultHistoryBytes;
    std::uint64_t m_bytes = 0; // payload bytes held in m_frames
};

} // namespace Rastrel
