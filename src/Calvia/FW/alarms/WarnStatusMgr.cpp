/*
 * Runs the alarm warning as one restartable single-shot timer on a process-wide manager. startWarn
 * creates the timer on first use and reports the start; the timeout leads to onTimeout, which
 * reports the end. The timer is a child of the manager, so startWarn has to be called on the
 * manager's thread.
 */
#include "src/Calvia/FW/alarms/WarnStatusMgr.h"

#include <atomic>
#include <mutex>

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QTimer>

namespace clientframework {

WarnStatusMgr& WarnStatusMgr::Instance()
{
    // Kept until the process ends: its timer must not be destroyed after the
    // application object, as a static would be.
    static std::atomic<WarnStatusMgr*> instance { nullptr };
    WarnStatusMgr* manager = instance.load(std::memory_order_acquire);
    if (manager)
        return *manager;
    static std::mutex mutex; // guards the creation of the manager
    std::lock_guard<std::mutex> lock(mutex);
    // Another thread may have created the manager while this one waited for the lock.
    manager = instance.load(std::memory_order_relaxed);
    if (!manager) {
        manager = new WarnStatusMgr();
        if (QCoreApplication* app = QCoreApplication::instance())
            manager->moveToThread(app->thread());
        // Published only after the move, so a thread that skips the lock finds the manager
        // complete and on its final thread.
        instance.store(manager, std::memory_order_release);
    }
    return *manager;
}

void WarnStatusMgr::startWarn()
{
    if (!m_pWarnTimer) {
        m_pWarnTimer = new QTimer(this);
        m_pWarnTimer->setSingleShot(true);
        connect(m_pWarnTimer, &QTimer::timeout, this, &WarnStatusMgr::onTimeout);
    }
    m_pWarnTimer->stop();
    m_pWarnTimer->setInterval(m_intervalMs);
    m_pWarnTimer->start();
    emit sigWarn(true);
}

void WarnStatusMgr::onTimeout()
{
    // A single-shot timer is already inactive when it times out; if it runs again by now, the
    // warning was restarted and has not ended.
    if (!m_pWarnTimer || !m_pWarnTimer->isActive())
        emit sigWarn(false);
}

bool WarnStatusMgr::isWarning() const
{
    return m_pWarnTimer && m_pWarnTimer->isActive();
}

void WarnStatusMgr::setWarnIntervalForTesting(int ms)
{
    m_intervalMs = ms > 0 ? ms : kWarnIntervalMs;
}

void WarnStatusMgr::resetForTesting()
{
    if (m_pWarnTimer)
        m_pWarnTimer->stop();
}

} // namespace clientframework
