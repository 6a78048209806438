#include "src/Rastrel/StreamParser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

#include <easylogging++.h>

namespace Rastrel {

namespace {

std::uint64_t ringSizeFor(std::uint64_t wanted)
{
    std::uint64_t n = kMinRingSize;
    while (n < wanted && n < kMaxRingSize)
        n <<= 1;
    return n;
}

// Large rings are placed on huge-page boundaries and marked for huge pages, so
// filling a freshly grown ring takes a few faults instead of one per 4 KiB.
constexpr std::size_t kHugePage = 2u << 20;

std::shared_ptr<std::uint8_t[]> ringBuffer(std::uint64_t size)
{
    const std::size_t n = static_cast<std::size_t>(size);
    void* p = n >= kHugePage ? std::aligned_alloc(kHugePage, n) : std::malloc(n);
    if (!p)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    if (n >= kHugePage)
        ::madvise(p, n, MADV_HUGEPAGE);
#endif
    return std::shared_ptr<std::uint8_t[]>(static_cast<std::uint8_t*>(p), [](std::uint8_t* q) { std::free(q); });
}

} // namespace

// ---------------------------------------------------------------- SyncPattern

void SyncPattern::setPattern(const std::vector<std::uint8_t>& bytes)
{
    m_pattern = bytes;
    const std::size_t m = bytes.size();
    m_failure.assign(m, -1);
    // Patterns are at most 16 bytes: the table is built directly from its
    // definition. Entry k is the longest proper border j of pattern[0..k-1]
    // whose next byte differs from pattern[k], or -1.
    for (std::size_t k = 1; k < m; ++k) {
        std::int32_t best = -1;
        for (std::size_t j = k; j-- > 0;) {
            if (std::memcmp(bytes.data(), bytes.data() + (k - j), j) == 0 && bytes[j] != bytes[k]) {
                best = static_cast<std::int32_t>(j);
                break;
            }
        }
        m_failure[k] = best;
    }
}

std::int64_t SyncPattern::find(const std::uint8_t* data, std::size_t length) const
{
    if (!data)
        return -1;
    return findIn([data](std::int64_t i) { return data[i]; }, 0, static_cast<std::int64_t>(length));
}

// ------------------------------------------------------------------- ByteRing

ByteRing::ByteRing() : m_buffer(ringBuffer(kMinRingSize)) {}

std::size_t ByteRing::write(const std::uint8_t* src, std::size_t n)
{
    Buffer buffer;
    std::uint64_t size = 0;
    std::uint64_t start = 0;
    std::size_t k = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        size = m_size;
        // The ring also grows to fit the piece being written (up to its cap):
        // before the first header sets the wanted size, a large piece would
        // otherwise be cut and its bytes lost.
        const std::uint64_t fit = (m_writeCount - m_readCount) + n;
        const std::uint64_t want = std::max<std::uint64_t>(m_wantedSize, fit);
        if (size < want && size < kMaxRingSize) {
            const std::uint64_t newSize = ringSizeFor(want);
            Buffer grown = ringBuffer(newSize);
            const std::uint64_t newMask = newSize - 1;
            const std::uint64_t oldMask = size - 1;
            // The unread bytes keep their counts; they may wrap in either
            // buffer. A read under way still holds the old buffer.
            for (std::uint64_t c = m_readCount; c < m_writeCount;) {
                const std::uint64_t run = std::min({size - (c & oldMask), newSize - (c & newMask), m_writeCount - c});
                std::memcpy(grown.get() + (c & newMask), m_buffer.get() + (c & oldMask), run);
                c += run;
            }
            m_buffer = std::move(grown);
            m_wantedSize = size;
            m_size = size = newSize;
        }
        k = static_cast<std::size_t>(std::min<std::uint64_t>(n, size - (m_writeCount - m_readCount)));
        start = m_writeCount;
        buffer = m_buffer;
    }
    const std::uint64_t mask = size - 1;
    for (std::size_t done = 0; done < k;) {
        const std::uint64_t at = (start + done) & mask;
        const std::size_t run = static_cast<std::size_t>(std::min<std::uint64_t>(k - done, size - at));
        std::memcpy(buffer.get() + at, src + done, run);
        done += run;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writeCount += k;
    return k;
}

template <typename Copy>
std::size_t ByteRing::consume(std::size_t n, Copy copy)
{
    Buffer buffer;
    std::uint64_t size = 0;
    std::uint64_t start = 0;
    std::size_t k = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_readCount >= m_writeCount)
            return 0;
        k = static_cast<std::size_t>(std::min<std::uint64_t>(n, m_writeCount - m_readCount));
        start = m_readCount;
        size = m_size;
        buffer = m_buffer;
    }
    const std::uint64_t mask = size - 1;
    for (std::size_t done = 0; done < k;) {
        const std::uint64_t at = (start + done) & mask;
        const std::size_t run = static_cast<std::size_t>(std::min<std::uint64_t>(k - done, size - at));
        copy(buffer.get() + at, run, done);
        done += run;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // A reset meanwhile has already dropped these bytes.
    if (m_readCount == start)
        m_readCount += k;
    return k;
}

std::size_t ByteRing::read(std::uint8_t* dst, std::size_t n)
{
    return consume(n, [dst](const std::uint8_t* from, std::size_t run, std::size_t done) {
        std::memcpy(dst + done, from, run);
    });
}

std::size_t ByteRing::readAppend(std::vector<std::uint8_t>& dst, std::size_t n)
{
    return consume(n, [&dst](const std::uint8_t* from, std::size_t run, std::size_t) {
        dst.insert(dst.end(), from, from + run);
    });
}

bool ByteRing::peek(std::uint64_t count, std::uint8_t* dst, std::size_t n) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (count < m_readCount || count + n > m_writeCount)
        return false;
    const std::uint64_t size = m_size;
    const std::uint64_t mask = size - 1;
    std::size_t done = 0;
    while (done < n) {
        const std::uint64_t at = (count + done) & mask;
        const std::size_t run = static_cast<std::size_t>(std::min<std::uint64_t>(n - done, size - at));
        std::memcpy(dst + done, m_buffer.get() + at, run);
        done += run;
    }
    return true;
}

void ByteRing::skipTo(std::uint64_t count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_readCount < m_writeCount && m_readCount < count)
        m_readCount = std::min(m_writeCount, count);
}

void ByteRing::dropAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_readCount = m_writeCount;
}

std::int64_t ByteRing::find(const SyncPattern& pattern, std::uint64_t start, std::uint64_t count) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (start < m_readCount || start + count > m_writeCount)
        return -1;
    const std::uint8_t* data = m_buffer.get();
    const std::uint64_t mask = m_size - 1;
    return pattern.findIn([data, mask](std::int64_t i) { return data[static_cast<std::uint64_t>(i) & mask]; },
                          static_cast<std::int64_t>(start), static_cast<std::int64_t>(count));
}

std::uint64_t ByteRing::readCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_readCount;
}

std::uint64_t ByteRing::writeCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writeCount;
}

std::uint64_t ByteRing::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_size;
}

std::uint64_t ByteRing::wantedSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_wantedSize;
}

void ByteRing::setWantedSize(std::uint64_t size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wantedSize = std::min(size, kMaxRingSize);
}

// --------------------------------------------------------------- StreamParser

StreamParser::StreamParser(Receiver receiver) : m_receiver(std::move(receiver)) {}

void StreamParser::inputStream(const std::uint8_t* src, std::uint64_t n)
{
    if (!src || n == 0)
        return;
    const std::uint64_t size = m_ring.size();
    if (size < n && m_ring.wantedSize() < n)
        m_ring.setWantedSize(n);
    const std::size_t len = static_cast<std::size_t>(std::min<std::uint64_t>(n, SIZE_MAX));
    const std::size_t k = m_ring.write(src, len);
    if (k < len) {
        m_ring.setWantedSize(std::max(m_ring.wantedSize(), 2 * m_ring.size()));
        // Whatever does not fit now is dropped; the parser resynchronises at
        // the next header.
        m_ring.write(src + k, len - k);
    }
}

void StreamParser::magicPattern()
{
    std::vector<std::uint8_t> bytes(4);
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(m_magic >> (8 * i));
    m_pattern.setPattern(bytes);
}

void StreamParser::setMagic(std::uint32_t value)
{
    m_state.store(2);
    m_magic = value;
    magicPattern();
}

void StreamParser::reset()
{
    m_ring.dropAll();
    m_payload.clear();
    m_state.store(2);
    magicPattern();
}

bool StreamParser::arm()
{
    if (m_state.load() == 2)
        return false;
    m_state.store(2);
    return true;
}

void StreamParser::detach()
{
    std::lock_guard<std::mutex> lock(m_receiverMutex);
    m_receiver = nullptr;
}

void StreamParser::deliver(const FrameInfo& frame)
{
    Receiver receiver;
    {
        std::lock_guard<std::mutex> lock(m_receiverMutex);
        receiver = m_receiver;
    }
    if (receiver)
        receiver(frame);
}

StreamParser::Found StreamParser::findHeader(std::shared_ptr<FRAME_PAYLOAD_HEADER>& header, std::uint64_t& skip)
{
    const std::uint64_t r = m_ring.readCount();
    const std::uint64_t w = m_ring.writeCount();
    const std::uint64_t available = w - r;
    const std::uint64_t plen = m_pattern.size();
    std::int64_t m = -1;
    if (plen > 0 && plen < available)
        m = m_ring.find(m_pattern, r, available);
    if (m >= 0) {
        m_ring.skipTo(static_cast<std::uint64_t>(m));
    } else {
        // Bytes that cannot begin a match are dropped, so input without the
        // pattern never makes the ring grow; the last plen - 1 bytes may be
        // the start of a header still arriving.
        m_ring.skipTo(available > plen ? w - (plen > 0 ? plen - 1 : 0) : r);
        return Found::None;
    }
    const std::uint64_t at = static_cast<std::uint64_t>(m);
    if (m_ring.writeCount() - at < static_cast<std::uint64_t>(kHeaderSize))
        return Found::None; // a header still arriving stays for the next attempt
    header = std::make_shared<FRAME_PAYLOAD_HEADER>();
    m_ring.peek(at, reinterpret_cast<std::uint8_t*>(header.get()), kHeaderSize);
    skip = kHeaderSize;
    return Found::Header;
}

StreamParser::Found StreamParser::firstHeader()
{
    std::shared_ptr<FRAME_PAYLOAD_HEADER> header;
    std::uint64_t skip = 0;
    const Found found = findHeader(header, skip);
    if (found != Found::Header)
        return found;
    const std::uint64_t declared = static_cast<std::uint32_t>(header->PayloadLen);
    if (declared > kMaxPayloadLength) {
        // Not a frame this recorder can hold: look for the next header.
        LOG(WARNING) << "Failed to accept frame header, payload too long. [" << declared << "]";
        m_ring.skipTo(m_ring.readCount() + 1);
        return Found::Rejected;
    }
    m_header = header;
    m_payloadLength = declared;
    m_payload.clear();
    m_payload.reserve(static_cast<std::size_t>(declared));
    const std::uint64_t need = 2 * declared + 2 * kHeaderSize;
    if (m_ring.size() < need && m_ring.wantedSize() < need)
        m_ring.setWantedSize(need);
    // Later frames are found only when they begin with the same 16 bytes:
    // magic, header length, data type and payload length.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(header.get());
    m_pattern.setPattern(std::vector<std::uint8_t>(bytes, bytes + 16));
    m_ring.skipTo(m_ring.readCount() + skip);
    return Found::Header;
}

std::shared_ptr<std::vector<std::uint8_t>> StreamParser::takePayload(std::size_t capacity)
{
    // A few seconds of frames at most wait in the history and the workers.
    constexpr std::size_t kMaxPooled = 64;
    std::unique_ptr<std::vector<std::uint8_t>> buffer;
    {
        std::lock_guard<std::mutex> lock(m_pool->mutex);
        if (!m_pool->free.empty()) {
            buffer = std::move(m_pool->free.back());
            m_pool->free.pop_back();
        }
    }
    if (!buffer)
        buffer = std::make_unique<std::vector<std::uint8_t>>();
    buffer->clear();
    buffer->reserve(capacity);
    std::weak_ptr<PayloadPool> pool = m_pool;
    return std::shared_ptr<std::vector<std::uint8_t>>(buffer.release(), [pool](std::vector<std::uint8_t>* v) {
        std::unique_ptr<std::vector<std::uint8_t>> owned(v);
        if (const auto p = pool.lock()) {
            std::lock_guard<std::mutex> lock(p->mutex);
            if (p->free.size() < kMaxPooled)
                p->free.push_back(std::move(owned));
        }
    });
}

bool StreamParser::readPayload()
{
    const std::uint64_t available = m_ring.writeCount() - m_ring.readCount();
    if (available == 0)
        return false;
    const std::uint64_t gathered = m_payload.size();
    if (gathered == 0 && available >= m_payloadLength) {
        auto payload = takePayload(static_cast<std::size_t>(m_payloadLength));
        m_ring.readAppend(*payload, static_cast<std::size_t>(m_payloadLength));
        deliver(FrameInfo{m_header, std::move(payload)});
        return true;
    }
    const std::uint64_t rest = m_payloadLength - gathered;
    const std::uint64_t take = std::min(available, rest);
    m_ring.readAppend(m_payload, static_cast<std::size_t>(take));
    if (take < rest)
        return false;
    // The gathered bytes go out in a pooled buffer; the parser keeps that
    // buffer's old storage for the next frame.
    auto payload = takePayload(static_cast<std::size_t>(m_payloadLength));
    payload->swap(m_payload);
    m_payload.clear();
    m_payload.reserve(static_cast<std::size_t>(m_payloadLength));
    deliver(FrameInfo{m_header, std::move(payload)});
    return true;
}

bool StreamParser::requestParse() { return !m_parseRequested.exchange(true); }

void StreamParser::parse()
{
    // Cleared before the ring is read: bytes stored after this point post a
    // new parse, bytes stored before it are read by this one.
    m_parseRequested.store(false);
    for (;;) {
        const int state = m_state.load();
        if (state == 0 || state == 2) {
            Found f = firstHeader();
            while (f == Found::Rejected)
                f = firstHeader();
            if (f == Found::None)
                return;
            m_state.store(4);
        } else if (state == 3) {
            std::shared_ptr<FRAME_PAYLOAD_HEADER> header;
            std::uint64_t skip = 0;
            if (findHeader(header, skip) != Found::Header)
                return;
            m_header = header;
            m_ring.skipTo(m_ring.readCount() + skip);
            m_state.store(4);
        } else if (state != 4) {
            return;
        }
        if (!readPayload())
            return;
        m_state.store(3);
    }
}

} // namespace Rastrel
