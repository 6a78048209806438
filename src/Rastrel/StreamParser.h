#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "src/Rastrel/FrameInfo.h"

namespace Rastrel {

// Limits on what a stream can make the recorder reserve. A declared payload
// above kMaxPayloadLength is not a frame of any sensor the recorder serves;
// the ring never grows beyond kMaxRingSize.
constexpr std::uint64_t kMaxPayloadLength = 64ull << 20;
constexpr std::uint64_t kMaxRingSize = 256ull << 20;
constexpr std::uint64_t kMinRingSize = 1024;
constexpr int kHeaderSize = 132;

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

    // Stores up to n bytes; grows first when a larger size is wanted (up to
    // kMaxRingSize). Returns the bytes stored.
    std::size_t write(const std::uint8_t* src, std::size_t n);
    std::size_t read(std::uint8_t* dst, std::size_t n);
    // Appends up to n bytes to dst (no zero-filling of the room first).
    std::size_t readAppend(std::vector<std::uint8_t>& dst, std::size_t n);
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

private:
    using Buffer = std::shared_ptr<std::uint8_t[]>;
    template <typename Copy>
    std::size_t consume(std::size_t n, Copy copy);

    // Guards every member below. The bulk copies run outside it: the writer
    // fills only free room, the reader drains only stored bytes, and each
    // holds the buffer it copies with, so a growth meanwhile cannot free it.
    mutable std::mutex m_mutex;
    Buffer m_buffer; // data bytes
    std::uint64_t m_size = kMinRingSize; // a power of two
    std::uint64_t m_readCount = 0;
    std::uint64_t m_writeCount = 0;
    std::uint64_t m_wantedSize = kMinRingSize;
};

// Cuts the stream into frames: finds each header by its pattern, takes the
// payload length from the first header and hands every complete frame to the
// receiver on the general worker.
class StreamParser final {
public:
    using Receiver = std::function<void(const FrameInfo&)>;

    explicit StreamParser(Receiver receiver);

    // Host's thread: copies the bytes into the ring. The caller posts parse()
    // when requestParse() says so.
    void inputStream(const std::uint8_t* src, std::uint64_t n);
    // True when no parse is pending yet (the caller must post one); false
    // when a posted parse has not started and will read the new bytes too.
    // A caller whose post failed calls parseNotPosted().
    bool requestParse();
    void parseNotPosted() { m_parseRequested.store(false); }

    // Tasks of the general worker.
    void setMagic(std::uint32_t value);
    void reset();
    void parse();
    // When not already searching the first header: state 2, and true when the
    // caller must post reset().
    bool arm();
    // Stops delivering frames (the receiver is going away).
    void detach();

    int state() const { return m_state.load(); }
    const ByteRing& ring() const { return m_ring; }
    ByteRing& ring() { return m_ring; }
    std::uint64_t payloadLength() const { return m_payloadLength; }

private:
    enum class Found { None, Header, Rejected };
    Found findHeader(std::shared_ptr<FRAME_PAYLOAD_HEADER>& header, std::uint64_t& skip);
    Found firstHeader();
    bool readPayload();
    void deliver(const FrameInfo& frame);
    void magicPattern();

    // Payload buffers handed out with frames come back here when the last
    // frame holding one goes, so a steady stream reuses touched memory
    // instead of mapping fresh pages for every frame.
    struct PayloadPool {
        std::mutex mutex; // guards free
        std::vector<std::unique_ptr<std::vector<std::uint8_t>>> free;
    };
    std::shared_ptr<std::vector<std::uint8_t>> takePayload(std::size_t capacity);

    std::shared_ptr<PayloadPool> m_pool = std::make_shared<PayloadPool>();
    std::atomic<bool> m_parseRequested{false};
    std::atomic<int> m_state{0}; // 0 new, 2 search the first header, 3 search the next, 4 read the payload
    std::shared_ptr<FRAME_PAYLOAD_HEADER> m_header;
    std::uint64_t m_payloadLength = 0;
    std::vector<std::uint8_t> m_payload;
    std::uint32_t m_magic = 0;
    SyncPattern m_pattern;
    ByteRing m_ring;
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
