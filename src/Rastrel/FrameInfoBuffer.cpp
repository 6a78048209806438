#include "src/Rastrel/FrameInfo.h"

namespace Rastrel {

FrameInfoBuffer::FrameInfoBuffer(int capacity) : QObject(nullptr), m_capacity(capacity > 0 ? capacity : 1) {}

void FrameInfoBuffer::put(FrameInfo frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::int32_t w = m_writeIndex % m_capacity;
    if (m_frames.size() < w + 1)
        m_frames.append(frame);
    m_writeIndex = w + 1;
    m_frames[w] = std::move(frame);
}

FrameInfo FrameInfoBuffer::next()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_frames.isEmpty())
        return {};
    const std::int32_t r = m_readIndex % m_frames.size();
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
    QVector<FrameInfo> old;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_readIndex = 0;
    m_writeIndex = 0;
    old.swap(m_frames);
}

} // namespace Rastrel
