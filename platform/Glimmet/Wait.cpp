#include "platform/Glimmet/Wait.h"

#include <utility>

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtCore/QTimer>

namespace Glimmet {

namespace {

WaitFunctionForTesting& replacedWait()
{
    static WaitFunctionForTesting wait;
    return wait;
}

} // namespace

void SetWaitFunctionForTesting(WaitFunctionForTesting wait)
{
    replacedWait() = std::move(wait);
}

void qWait(int milliseconds)
{
    if (const WaitFunctionForTesting& wait = replacedWait()) {
        wait(milliseconds);
        return;
    }
    if (milliseconds < 0)
        return;
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
        return;
    }
    // A nested loop that a timer ends: the time is spent waiting for events,
    // not spinning, and timers of the caller keep firing.
    QDeadlineTimer deadline(milliseconds, Qt::PreciseTimer);
    do {
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(qMax<qint64>(0, deadline.remainingTime())), Qt::PreciseTimer, &loop,
            &QEventLoop::quit);
        loop.exec(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (!deadline.hasExpired());
}

} // namespace Glimmet
