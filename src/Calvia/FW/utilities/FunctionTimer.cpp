/*
 * Measures the time between the construction and destruction of a scope object and reports it when
 * it is over a limit. The constructor reads the clock once; the destructor reads it again and
 * sends the difference to both outputs, unless the shared flag is off.
 */
#include "src/Calvia/FW/utilities/FunctionTimer.h"

#include <atomic>

#include <QDebug>

#include "platform/Zyr/Zyr.h"

namespace clientframework {
namespace {

std::atomic<bool> g_enabled{true};

long ProcessorMilliseconds()
{
    return static_cast<long>(std::clock() * 1000.0 / CLOCKS_PER_SEC);
}

} // namespace

CFunctionTimer::CFunctionTimer(const std::string& name, const std::string& tag, int threshold)
    : CFunctionTimer(name, tag, threshold, &ProcessorMilliseconds)
{
}

// m_clock is declared before m_start, so it is ready when m_start calls it.
CFunctionTimer::CFunctionTimer(const std::string& name, const std::string& tag, int threshold, Clock clock)
    : m_clock(std::move(clock)), m_start(m_clock()), m_name(name), m_tag(tag), m_threshold(threshold)
{
}

CFunctionTimer::~CFunctionTimer()
{
    const long elapsed = m_clock() - m_start;
    if (!g_enabled.load() || elapsed <= m_threshold) {
        return;
    }
    qDebug() << "Exit function:" << m_name.c_str() << ", Spend Time: " << elapsed;
    Zyr_OutputDebug("Exit function:%s, Spend Time: %d", m_name.c_str(), static_cast<int>(elapsed));
}

void CFunctionTimer::setEnabled(bool on)
{
    g_enabled = on;
}

bool CFunctionTimer::isEnabled()
{
    return g_enabled.load();
}

} // namespace clientframework
