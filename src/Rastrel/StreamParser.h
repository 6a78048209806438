#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "src/Rastrel/FrameInfo.h"

namespace cplusplusx {
class SharedWorker;
}

namespace Rastrel {

// Limits on what a stream can make the recorder reserve. A declared payload
// above kMaxPayloadLength is not a frame of any sensor the recorder serves;
// the ring never grows beyond kMaxRingSize.
constexpr std::uint64_t kMaxPayloadLength = 64ull << 20;
constexpr std::uint64_t kMaxRingSize = 256ull << 20;
constexpr std::uint64_t kMinRingSize = 1024;
constexpr int kHeaderSize = 132;
// Magic, header length, data type and payload length: the bytes every frame
// of one stream begins with.
constexpr std::size_t kFramePatternSize = 16;
constexpr std::int32_t kRawDataType = 5;
// The payload holds the picture rows and this many extra rows, all of u16.
constexpr std::int32_t kExtraRows = 2;
constexpr std::uint64_t kBytesPerPixel = 2;

// Whether the fields of a header agree with each other: magic, header
// length, data type, and a payload of width x height u16 values (the height
// counting the extra rows) within kMaxPayloadLength.
bool headerChecksOut(const FRAME_PAYLOAD_HEADER& header, std::uint32_t magic);

// A synchronisation pattern with Knuth's strong failure table.
class SyncPattern final {
public:
    void setPattern(const std::vector<std::uint8_t>& bytes);
    const std::vector<std::uint8_t>& pattern() const { return m_pattern; }
    std::size_t size() const { return m_pattern.size(); }
    const std::vector<std::int32_t>& failure() const { return m_failure; }

    // Index of the first match in a plain array, or -1.
    std::int64_t find(const std::uint8_t* data, std::size_t length) const;

    // The same search over any byte source: at(i) gives the byte with
    // absolute index i, the window is [start, start + count).
    template <typename At>
    std::int64_t findIn(At at, std::int64_t start, std::int64_t count) const;

private:
    std::vector<std::uint8_t> m_pattern;
    std::vector<std::int32_t> m_failure;
};

// The growable byte ring between the host's thread (the only writer) and the
// general worker (the only reader). Counts are 64-bit, so they never wrap.
class ByteRing final {
public:
    ByteRing();

    // Stores up to n bytes; grows first when a larger size is wanted or the
    // piece does not fit (up to the limit). A growth whose allocation fails
    // keeps the old ring and stores nothing of the piece. Returns the bytes
    // stored.
    std::size_t write(const std::uint8_t* src, std::size_t n);
    std::size_t read(std::uint8_t* dst, std::size_t n);
    // Appends n bytes from count on to dst without consuming them; false
    // (dst unchanged) when fewer are stored.
    bool appendTo(std::uint64_t count, std::vector<std::uint8_t>& dst, std::size_t n) const;
    // Copies n bytes from count on without consuming them; false when fewer
    // are stored.
    bool peek(std::uint64_t count, std::uint8_t* dst, std::size_t n) const;
    void skipTo(std::uint64_t count);
    // Drops every stored byte (readCount := writeCount).
    void dropAll();
    std::int64_t find(const SyncPattern& pattern, std::uint64_t start, std::uint64_t count) const;

    std::uint64_t readCount() const;
    std::uint64_t writeCount() const;
    std::uint64_t size() const;
    std::uint64_t wantedSize() const;
    void setWantedSize(std::uint64_t size);
    // The size the ring may grow to in order to fit a piece.
    void setLimit(std::uint64_t limit);

    // The next growth fails as an exhausted allocator would.
    void failNextGrowthForTesting() { m_failNextGrowth.store(true); }

private:
    using Buffer = std::shared_ptr<std::uint8_t[]>;
    Buffer allocate(std::uint64_t size);
    // Holds the buffer of stored bytes [count, count + n) for a copy outside
    // the lock; false when they are not all stored and unread.
    bool holdStored(std::uint64_t count, std::size_t n, Buffer& buffer, std::uint64_t& size) const;

    // Guards every member below. The bulk copies run outside it: the writer
    // fills only free room, the reader copies only stored bytes it has not
    // consumed, and each holds the buffer it copies with, so a growth
    // meanwhile cannot free it.
    mutable std::mutex m_mutex;
    Buffer m_buffer; // data bytes
    std::uint64_t m_size = kMinRingSize; // a power of two
    std::uint64_t m_readCount = 0;
    std::uint64_t m_writeCount = 0;
    std::uint64_t m_wantedSize = kMinRingSize;
    std::uint64_t m_limit = kMaxRingSize;
    std::atomic<bool> m_failNextGrowth{false};
};

// Cuts the stream into frames on the worker it is given: finds each header by
// its pattern, takes the payload length from the first header that checks
// out, and hands every complete frame to the receiver. A frame is complete
// only when the next frame's pattern (or a header that checks out) stands
// exactly where its payload ends, or the stream ends there; anything else is
// a damaged frame, dropped and counted, and the search starts again inside it.
class StreamParser final : public std::enable_shared_from_this<StreamParser> {
public:
    using Receiver = std::function<void(const FrameInfo&)>;

    enum class State : int {
        New = 0,
        SearchFirstHeader = 2,
        SearchNextHeader = 3,
        ReadPayload = 4,
    };

    // Takes a use of the worker for the parser's life.
    static std::shared_ptr<StreamParser> create(Receiver receiver, cplusplusx::SharedWorker& worker);
    ~StreamParser();
    StreamParser(const StreamParser&) = delete;
    StreamParser& operator=(const StreamParser&) = delete;

    // Host's thread: copies the bytes into the ring and posts one parse
    // unless one is already waiting to run (it reads these bytes too).
    void inputStream(const std::uint8_t* src, std::uint64_t n);

    // Tasks of the worker.
    void setMagic(std::uint32_t value);
    void reset();
    void parse();
    // When not already searching the first header: state 2 and a reset
    // posted.
    void arm();
    // Stops delivering frames (the receiver is going away).
    void detach();

    // Frames cut from the stream that failed their check, and pieces the ring
    // could not take.
    std::uint64_t droppedFrames() const { return m_droppedFrames.load(); }
    std::uint64_t droppedPieces() const { return m_droppedPieces.load(); }

    State stateForTesting() const { return m_state.load(); }
    ByteRing& ringForTesting() { return m_ring; }
    std::uint64_t payloadLengthForTesting() const { return m_payloadLength; }

private:
    StreamParser(Receiver receiver, cplusplusx::SharedWorker& worker);

    enum class Step { Wait, Again };
    Step searchHeader(bool first);
    Step readFrame();
    void dropFrame(std::uint64_t headerAt, const char* why);
    bool holdsHeader(const std::vector<std::uint8_t>& payload) const;
    void deliver(const FrameInfo& frame);
    void magicPattern();
    bool post(std::function<void()> task);

    // Payload buffers handed out with frames come back here when the last
    // frame holding one goes, so a steady stream reuses touched memory
    // instead of mapping fresh pages for every frame.
    struct PayloadPool {
        std::mutex mutex; // guards free and bytes
        std::vector<std::unique_ptr<std::vector<std::uint8_t>>> free;
        std::size_t bytes = 0;
    };
    std::shared_ptr<std::vector<std::uint8_t>> takePayload(std::size_t capacity);

    cplusplusx::SharedWorker& m_worker;
    std::shared_ptr<PayloadPool> m_pool = std::make_shared<PayloadPool>();
    std::atomic<bool> m_parseRequested{false};
    std::atomic<State> m_state{State::New};
    std::shared_ptr<FRAME_PAYLOAD_HEADER> m_header; // the frame being read; its first byte stays at readCount
    std::uint64_t m_payloadLength = 0;
    bool m_lengthKnown = false; // a first frame passed its check: the 16-byte pattern is set
    std::uint32_t m_magic = 0;
    SyncPattern m_pattern;
    ByteRing m_ring;
    std::uint64_t m_burstDrops = 0; // worker only: frames dropped since the last good one
    std::atomic<std::uint64_t> m_droppedFrames{0};
    std::atomic<std::uint64_t> m_droppedPieces{0};
    std::mutex m_receiverMutex; // guards m_receiver
    Receiver m_receiver;
};

template <typename At>
std::int64_t SyncPattern::findIn(At at, std::int64_t start, std::int64_t count) const
{
    const std::int64_t plen = static_cast<std::int64_t>(m_pattern.size());
    if (plen == 0 || count <= 0)
        return -1;
    const std::int64_t end = start + count;
    std::int64_t i = start < 0 ? 0 : start;
    std::int64_t j = 0;
    while (i < end) {
        if (m_pattern[static_cast<std::size_t>(j)] == at(i)) {
            if (j == plen - 1)
                return i - j;
            ++i;
            ++j;
            continue;
        }
        j = m_failure[static_cast<std::size_t>(j)];
        if (j == -1) {
            if (end - i - 1 < plen)
                return -1;
            ++i;
            j = 0;
        }
    }
    return -1;
}

} // namespace Rastrel
