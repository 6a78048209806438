/*
 * Keeps the latest frames in a vector that grows to the capacity and is then overwritten in a
 * circle, while reads follow their own index and can return slots emptied for the byte limit.
 */
#include "src/Rastrel/FrameInfo.h"

namespace Rastrel {

namespace {
std::uint64_t bytesOf(const FrameInfo& f) { return f.payload ? f.payload->size() : 0; }
} // namespace

FrameInfoBuffer::FrameInfoBuffer(int capacity, std::uint64_t maxBytes)
    : QObject(nullptr), m_capacity(capacity > 0 ? capacity : 1), m_maxBytes(maxBytes)
{
}

void FrameInfoBuffer::put(FrameInfo frame)
{
    std::vector<FrameInfo> released; // freed after the lock
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::int32_t w = m_writeIndex % m_capacity;
    if (m_frames.size() < w + 1)
        m_frames.append(FrameInfo());
    m_writeIndex = w + 1;
    // A freshly appended slot counts 0 bytes, so the unsigned total cannot wrap here.
    m_bytes -= bytesOf(m_frames[w]);
    m_bytes += bytesOf(frame);
    released.push_back(std::move(m_frames[w]));
    m_frames[w] = std::move(frame);
    // The slots after the newest are the oldest; the newest always stays.
    const std::int32_t n = m_frames.size();
    // With n = 4 and w = 1 this empties slots 2, 3, 0 in turn until the total fits; they stay in
    // the ring.
    for (std::int32_t k = 1; k < n && m_bytes > m_maxBytes; ++k) {
        FrameInfo& old = m_frames[(w + k) % n];
        if (!old.payload && !old.header)
            continue;
        m_bytes -= bytesOf(old);
        released.push_back(std::move(old));
        old = FrameInfo();
    }
}

void FrameInfoBuffer::setMaxBytes(std::uint64_t maxBytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Nothing is dropped here; the next put applies the limit.
    m_maxBytes = maxBytes;
}

std::uint64_t FrameInfoBuffer::bytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytes;
}

FrameInfo FrameInfoBuffer::next()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_frames.isEmpty())
        return {};
    const std::int32_t r = m_readIndex % m_frames.size();
    // Left unwrapped: 3 after slot 2 of 3 reads a fourth frame if one was appended meanwhile,
    // otherwise slot 0.
    m_readIndex = r + 1;
    return m_frames[r];
}

FrameInfo FrameInfoBuffer::current()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_frames.isEmpty())
        return {};
    const std::int32_t r = m_readIndex % m_frames.size();
    m_readIndex = r;
    return m_frames[r];
}

void FrameInfoBuffer::clear()
{
    // Declared before the lock, so the frames are released after unlocking.
    QVector<FrameInfo> old;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_readIndex = 0;
    m_writeIndex = 0;
    m_bytes = 0;
    old.swap(m_frames);
}

} // namespace Rastrel
