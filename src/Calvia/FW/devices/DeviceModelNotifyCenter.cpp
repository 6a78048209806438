/*
 * Bridges two notification centres: once registered with the client's centre, the single instance
 * hands each body it receives to the library's centre. Creation is thread-safe, and an exit
 * routine deletes the instance.
 */
#include "src/Calvia/FW/devices/DeviceModelNotifyCenter.h"

#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <cstdlib>

#include "platform/Quarrin/NotifyCenterManager.h"

namespace clientframework {

namespace {

std::atomic<CDeviceModelNotifyCenter*> g_instance{nullptr};

void deleteInstanceAtExit()
{
    // The pointer is emptied before the delete, so a later load cannot return an object under
    // destruction.
    delete g_instance.exchange(nullptr);
}

} // namespace

CDeviceModelNotifyCenter* CDeviceModelNotifyCenter::Instance()
{
    // Fast path without the lock; the acquire pairs with the release store below, so the caller
    // sees a fully built object.
    CDeviceModelNotifyCenter* instance = g_instance.load(std::memory_order_acquire);
    if (instance)
        return instance;
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    // Second look under the lock: another thread may have created the instance while this one
    // waited.
    instance = g_instance.load(std::memory_order_relaxed);
    if (!instance) {
        // The centre must outlive the bridge, whose destructor unregisters
        // from it: made first, it is destroyed after the exit routine runs.
        CNotifyCenterManager::Instance();
        instance = new CDeviceModelNotifyCenter;
        g_instance.store(instance, std::memory_order_release);
        static const bool registered = (std::atexit(deleteInstanceAtExit) == 0);
        (void)registered;
    }
    return instance;
}

CDeviceModelNotifyCenter::~CDeviceModelNotifyCenter()
{
    CNotifyCenterManager::Instance()->SyncUnregisterObserver(this);
}

bool CDeviceModelNotifyCenter::registerToNotifyCenter()
{
    return CNotifyCenterManager::Instance()->RegisterObserver(this);
}

void CDeviceModelNotifyCenter::onNotify(const INotifyCenterManagerObserver::Param& param)
{
    std::shared_ptr<protocol::IWebsocketData> body = param.data;
    if (!body)
        return;
    Base::CSingleton<quarrin::CNotifyCenterManager>::Instance().addNotify(body);
}

} // namespace clientframework
