#include "src/Rastrel/StreamParser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

#include <easylogging++.h>

#include "src/Rastrel/BackgroundWorker.h"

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
        return nullptr;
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

ByteRing::ByteRing() : m_buffer(ringBuffer(kMinRingSize))
{
    if (!m_buffer)
        throw std::bad_alloc(); // caught where the parser is created
}

ByteRing::Buffer ByteRing::allocate(std::uint64_t size)
{
    if (m_failNextGrowth.exchange(false))
        return nullptr;
    try {
        return ringBuffer(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::size_t ByteRing::write(const std::uint8_t* src, std::size_t n)
{
    Buffer buffer;
    std::uint64_t size = 0;
    std::uint64_t start = 0;
    std::size_t k = 0;
    std::uint64_t failedSize = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        size = m_size;
        // The ring also grows to fit the piece being written (up to its
        // limit): before the first header sets the wanted size, a large piece
        // would otherwise be cut and its bytes lost.
        const std::uint64_t fit = std::min((m_writeCount - m_readCount) + n, std::max(m_limit, m_wantedSize));
        const std::uint64_t want = std::min(std::max<std::uint64_t>(m_wantedSize, fit), kMaxRingSize);
        if (size < want) {
            const std::uint64_t newSize = ringSizeFor(want);
            Buffer grown = allocate(newSize);
            if (!grown) {
                failedSize = newSize;
            } else {
                const std::uint64_t newMask = newSize - 1;
                const std::uint64_t oldMask = size - 1;
                // The unread bytes keep their counts; they may wrap in either
                // buffer. A read under way still holds the old buffer.
                for (std::uint64_t c = m_readCount; c < m_writeCount;) {
                    const std::uint64_t run =
                        std::min({size - (c & oldMask), newSize - (c & newMask), m_writeCount - c});
                    std::memcpy(grown.get() + (c & newMask), m_buffer.get() + (c & oldMask), run);
                    c += run;
                }
                m_buffer = std::move(grown);
                m_wantedSize = size;
                m_size = size = newSize;
            }
        }
        if (failedSize == 0) {
            k = static_cast<std::size_t>(std::min<std::uint64_t>(n, size - (m_writeCount - m_readCount)));
            start = m_writeCount;
            buffer = m_buffer;
        }
    }
    if (failedSize != 0) {
        // The old ring stays as it was; the parser resynchronises at the next
        // header after the gap.
        LOG(WARNING) << "Failed to grow stream ring, piece dropped. [" << n << "][" << failedSize << "]";
        return 0;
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

std::size_t ByteRing::read(std::uint8_t* dst, std::size_t n)
{
    std::uint64_t start = 0;
    std::size_t k = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_readCount >= m_writeCount)
            return 0;
        k = static_cast<std::size_t>(std::min<std::uint64_t>(n, m_writeCount - m_readCount));
        start = m_readCount;
    }
    peek(start, dst, k);
    std::lock_guard<std::mutex> lock(m_mutex);
    // A reset meanwhile has already dropped these bytes.
    if (m_readCount == start)
        m_readCount += k;
    return k;
}

bool ByteRing::holdStored(std::uint64_t count, std::size_t n, Buffer& buffer, std::uint64_t& size) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (count < m_readCount || count + n > m_writeCount)
        return false;
    size = m_size;
    buffer = m_buffer;
    return true;
}

namespace {

// Calls copy(from, length, offset) for each contiguous run of n ring bytes from count.
template <typename Copy>
void forEachRun(const std::uint8_t* ring, std::uint64_t size, std::uint64_t count, std::size_t n, Copy copy)
{
    const std::uint64_t mask = size - 1;
    for (std::size_t done = 0; done < n;) {
        const std::uint64_t at = (count + done) & mask;
        const std::size_t run = static_cast<std::size_t>(std::min<std::uint64_t>(n - done, size - at));
        copy(ring + at, run, done);
        done += run;
    }
}

} // namespace

bool ByteRing::appendTo(std::uint64_t count, std::vector<std::uint8_t>& dst, std::size_t n) const
{
    Buffer buffer;
    std::uint64_t size = 0;
    if (!holdStored(count, n, buffer, size))
        return false;
    // Outside the lock: stored bytes not yet consumed are never overwritten
    // by the writer, and the buffer held here outlives a growth.
    forEachRun(buffer.get(), size, count, n,
               [&dst](const std::uint8_t* from, std::size_t run, std::size_t) { dst.insert(dst.end(), from, from + run); });
    return true;
}

bool ByteRing::peek(std::uint64_t count, std::uint8_t* dst, std::size_t n) const
{
    Buffer buffer;
    std::uint64_t size = 0;
    if (!holdStored(count, n, buffer, size))
        return false;
    forEachRun(buffer.get(), size, count, n,
               [dst](const std::uint8_t* from, std::size_t run, std::size_t offset) { std::memcpy(dst + offset, from, run); });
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

void ByteRing::setLimit(std::uint64_t limit)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_limit = std::min(limit, kMaxRingSize);
}

// --------------------------------------------------------------- StreamParser

bool headerChecksOut(const FRAME_PAYLOAD_HEADER& h, std::uint32_t magic)
{
    if (h.MagicNo != magic || h.HeaderLen != kHeaderSize || h.DataType != kRawDataType)
        return false;
    if (h.Width <= 0 || h.Height <= kExtraRows)
        return false;
    const std::uint64_t expected =
        static_cast<std::uint64_t>(h.Width) * static_cast<std::uint64_t>(h.Height) * kBytesPerPixel;
    return expected <= kMaxPayloadLength && static_cast<std::uint32_t>(h.PayloadLen) == expected;
}

std::shared_ptr<StreamParser> StreamParser::create(Receiver receiver, cplusplusx::SharedWorker& worker)
{
    return std::shared_ptr<StreamParser>(new StreamParser(std::move(receiver), worker));
}

StreamParser::StreamParser(Receiver receiver, cplusplusx::SharedWorker& worker)
    : m_worker(worker), m_receiver(std::move(receiver))
{
    m_worker.acquire();
}

StreamParser::~StreamParser() { m_worker.release(); }

bool StreamParser::post(std::function<void()> task) { return m_worker.post(std::move(task)); }

void StreamParser::inputStream(const std::uint8_t* src, std::uint64_t n)
{
    if (!src || n == 0)
        return;
    const std::uint64_t size = m_ring.size();
    if (size < n && m_ring.wantedSize() < n)
        m_ring.setWantedSize(n);
    const std::size_t len = static_cast<std::size_t>(std::min<std::uint64_t>(n, SIZE_MAX));
    // Whatever does not fit is dropped; the frame it belonged to fails its
    // check and the parser resynchronises at the next header.
    if (m_ring.write(src, len) < len)
        m_droppedPieces.fetch_add(1);
    // One pending parse reads every byte stored before it starts, so a fast
    // feed does not queue (and wake the worker for) a task per piece.
    if (!m_parseRequested.exchange(true)) {
        std::weak_ptr<StreamParser> self = weak_from_this();
        if (!post([self] {
                if (const auto p = self.lock())
                    p->parse();
            }))
            m_parseRequested.store(false);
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
    m_state.store(State::SearchFirstHeader);
    m_magic = value;
    m_lengthKnown = false;
    magicPattern();
}

void StreamParser::reset()
{
    m_ring.dropAll();
    m_header.reset();
    m_lengthKnown = false;
    m_state.store(State::SearchFirstHeader);
    magicPattern();
}

void StreamParser::arm()
{
    if (m_state.exchange(State::SearchFirstHeader) == State::SearchFirstHeader)
        return;
    std::weak_ptr<StreamParser> self = weak_from_this();
    post([self] {
        if (const auto p = self.lock())
            p->reset();
    });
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

StreamParser::Step StreamParser::searchHeader(bool first)
{
    const std::uint64_t r = m_ring.readCount();
    const std::uint64_t w = m_ring.writeCount();
    const std::uint64_t available = w - r;
    const std::uint64_t plen = m_pattern.size();
    if (plen == 0)
        return Step::Wait; // no magic set yet
    const std::int64_t m = available >= plen ? m_ring.find(m_pattern, r, available) : -1;
    if (m < 0) {
        // Bytes that cannot begin a match are dropped, so input without the
        // pattern never makes the ring grow; the last plen - 1 bytes may be
        // the start of a header still arriving.
        m_ring.skipTo(available >= plen ? w - (plen - 1) : r);
        return Step::Wait;
    }
    const std::uint64_t at = static_cast<std::uint64_t>(m);
    m_ring.skipTo(at);
    if (w - at < static_cast<std::uint64_t>(kHeaderSize))
        return Step::Wait; // a header still arriving stays for the next attempt
    auto header = std::make_shared<FRAME_PAYLOAD_HEADER>();
    m_ring.peek(at, reinterpret_cast<std::uint8_t*>(header.get()), kHeaderSize);
    if (!headerChecksOut(*header, m_magic)) {
        // Its length is not to be trusted: the search goes on after its
        // magic.
        if (m_burstDrops++ == 0)
            LOG(WARNING) << "Failed to accept frame header, its fields disagree. [" << header->PayloadLen << "]["
                         << header->Width << "][" << header->Height << "]";
        m_ring.skipTo(at + 1);
        return Step::Again;
    }
    m_header = std::move(header);
    if (first) {
        m_payloadLength = static_cast<std::uint32_t>(m_header->PayloadLen);
        // Room for a frame, the header behind it and a frame still arriving.
        const std::uint64_t need = 2 * m_payloadLength + 2 * kHeaderSize;
        if (m_ring.size() < need && m_ring.wantedSize() < need)
            m_ring.setWantedSize(need);
    }
    m_state.store(State::ReadPayload);
    return Step::Again;
}

void StreamParser::dropFrame(std::uint64_t headerAt, const char* why)
{
    m_droppedFrames.fetch_add(1);
    if (m_burstDrops++ == 0)
        LOG(WARNING) << "Dropped a damaged frame, resynchronising. [" << why << "][" << m_payloadLength << "]";
    // The next header may lie anywhere inside the damaged frame.
    m_ring.skipTo(headerAt + 1);
    m_header.reset();
    m_state.store(m_lengthKnown ? State::SearchNextHeader : State::SearchFirstHeader);
}

bool StreamParser::holdsHeader(const std::vector<std::uint8_t>& payload) const
{
    std::uint8_t magic[4];
    for (int i = 0; i < 4; ++i)
        magic[i] = static_cast<std::uint8_t>(m_magic >> (8 * i));
    const std::uint8_t* begin = payload.data();
    const std::uint8_t* end = begin + payload.size();
    for (const std::uint8_t* p = begin; p + sizeof(magic) <= end;) {
        const void* hit = ::memmem(p, static_cast<std::size_t>(end - p), magic, sizeof(magic));
        if (!hit)
            return false;
        const auto* h = static_cast<const std::uint8_t*>(hit);
        // A header's start: its length and data type follow the magic, or
        // the payload ends before they could.
        constexpr std::size_t kTypeEnd = 12;
        if (end - h < static_cast<std::ptrdiff_t>(kTypeEnd))
            return true;
        std::int32_t length = 0;
        std::int32_t type = 0;
        std::memcpy(&length, h + 4, sizeof(length));
        std::memcpy(&type, h + 8, sizeof(type));
        if (length == kHeaderSize && type == kRawDataType)
            return true;
        p = h + 1;
    }
    return false;
}

StreamParser::Step StreamParser::readFrame()
{
    const std::uint64_t at = m_ring.readCount(); // the header's first byte
    const std::uint64_t w = m_ring.writeCount();
    const std::uint64_t need = static_cast<std::uint64_t>(kHeaderSize) + m_payloadLength;
    if (w - at < need)
        return Step::Wait;
    const std::uint64_t end = at + need;
    const std::uint64_t after = w - end;
    const auto* own = reinterpret_cast<const std::uint8_t*>(m_header.get());
    bool checkContent = false;
    if (after == 0) {
        // The stream ends where the payload does: no next header to check,
        // so the payload itself must not hold the start of one. A payload
        // ending in the first bytes of a magic may be a cut frame running
        // into the next header: that waits for more bytes.
        constexpr std::size_t kMagicSize = sizeof(m_magic);
        std::uint8_t tail[kMagicSize - 1];
        const std::size_t t = static_cast<std::size_t>(std::min<std::uint64_t>(m_payloadLength, sizeof(tail)));
        m_ring.peek(end - t, tail, t);
        for (std::size_t k = 1; k <= t; ++k) {
            if (std::memcmp(tail + (t - k), &m_magic, k) == 0)
                return Step::Wait;
        }
        checkContent = true;
    } else {
        FRAME_PAYLOAD_HEADER next;
        auto* bytes = reinterpret_cast<std::uint8_t*>(&next);
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(after, kHeaderSize));
        m_ring.peek(end, bytes, n);
        const std::size_t cmp = std::min(n, kFramePatternSize);
        if (std::memcmp(bytes, own, cmp) == 0) {
            if (n < kFramePatternSize)
                return Step::Wait; // the pattern is still arriving
        } else {
            // Another kind of header (the stream changed its frame size) is
            // a boundary too, once it checks out.
            const std::size_t m = std::min<std::size_t>(n, sizeof(m_magic));
            if (std::memcmp(bytes, &m_magic, m) != 0) {
                dropFrame(at, "no header after the payload");
                return Step::Again;
            }
            if (n < static_cast<std::size_t>(kHeaderSize))
                return Step::Wait;
            if (!headerChecksOut(next, m_magic)) {
                dropFrame(at, "no header after the payload");
                return Step::Again;
            }
        }
    }
    std::shared_ptr<std::vector<std::uint8_t>> payload;
    try {
        payload = takePayload(static_cast<std::size_t>(m_payloadLength));
    } catch (const std::bad_alloc&) {
        // Dropped whole: there is nowhere to keep it.
        m_droppedFrames.fetch_add(1);
        LOG(WARNING) << "Failed to allocate frame, frame dropped. [" << m_payloadLength << "]";
        m_ring.skipTo(end);
        m_header.reset();
        m_state.store(m_lengthKnown ? State::SearchNextHeader : State::SearchFirstHeader);
        return Step::Again;
    }
    m_ring.appendTo(at + kHeaderSize, *payload, static_cast<std::size_t>(m_payloadLength));
    if (checkContent && holdsHeader(*payload)) {
        dropFrame(at, "a header inside the payload");
        return Step::Again;
    }
    m_ring.skipTo(end);
    if (!m_lengthKnown) {
        // Later frames are found only when they begin with the same 16
        // bytes: magic, header length, data type and payload length.
        m_lengthKnown = true;
        m_pattern.setPattern(std::vector<std::uint8_t>(own, own + kFramePatternSize));
    }
    if (m_burstDrops > 0) {
        LOG(INFO) << "Stream resynchronised. [" << m_burstDrops << "]";
        m_burstDrops = 0;
    }
    FrameInfo frame{std::move(m_header), std::move(payload)};
    m_state.store(State::SearchNextHeader);
    deliver(frame);
    return Step::Again;
}

std::shared_ptr<std::vector<std::uint8_t>> StreamParser::takePayload(std::size_t capacity)
{
    // A few frames wait in the workers; more than this many bytes of spare
    // buffers would only hold memory a large stream needs elsewhere.
    constexpr std::size_t kMaxPooled = 64;
    constexpr std::size_t kMaxPooledBytes = 64u << 20;
    std::unique_ptr<std::vector<std::uint8_t>> buffer;
    {
        std::lock_guard<std::mutex> lock(m_pool->mutex);
        if (!m_pool->free.empty()) {
            buffer = std::move(m_pool->free.back());
            m_pool->free.pop_back();
            m_pool->bytes -= buffer->capacity();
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
            if (p->free.size() < kMaxPooled && p->bytes + owned->capacity() <= kMaxPooledBytes) {
                p->bytes += owned->capacity();
                p->free.push_back(std::move(owned));
            }
        }
    });
}

void StreamParser::parse()
{
    // Cleared before the ring is read: bytes stored after this point post a
    // new parse, bytes stored before it are read by this one.
    m_parseRequested.store(false);
    for (;;) {
        Step step = Step::Wait;
        switch (m_state.load()) {
        case State::New:
        case State::SearchFirstHeader:
            step = searchHeader(true);
            break;
        case State::SearchNextHeader:
            step = searchHeader(!m_lengthKnown);
            break;
        case State::ReadPayload:
            step = readFrame();
            break;
        }
        if (step == Step::Wait)
            return;
    }
}

} // namespace Rastrel
