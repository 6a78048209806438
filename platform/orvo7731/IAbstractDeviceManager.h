#pragma once

// The client-logic library's device list as an observable subject: the
// list itself, copies of single devices, and the observers that hear of
// every change of it.

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QMetaType>

#include "platform/orvo7731/IAbstractDevice.h"
#include "platform/orvo7731/IBaseObserver.h"

namespace orvo7731 {

class IAbstractDeviceObserver : public IBaseObserver {
public:
    // What changed (Param::kind).
    enum NoticeKind : int {
        NOTICE_DEVICE_ADDED = 0,
        NOTICE_DEVICE_REMOVED = 1,
        NOTICE_DEVICE_CHANGED = 2, // name, address, port, user or safe level
        NOTICE_ONLINE_CHANGED = 3, // the device logged in or out
        NOTICE_CHANNELS_CHANGED = 4, // a channel was added, removed, renamed or changed state
        NOTICE_LIST_RELOADED = 5, // the whole list was read afresh (guid empty)
    };

    struct Param {
        int kind = NOTICE_DEVICE_ADDED;
        std::string guid;
    };

    // Called on the thread that changed the list (the Notify loop for the
    // service's pushes); implementers that touch widgets carry it over.
    virtual void onDeviceNotify(const Param& param) = 0;

protected:
    IAbstractDeviceObserver() = default;
    ~IAbstractDeviceObserver() = default;
};

class IAbstractDeviceManager {
public:
    virtual ~IAbstractDeviceManager() = default;

    // False for a null or an already registered observer.
    virtual bool registerObserver(IAbstractDeviceObserver* observer) = 0;
    // Once this returns no notice reaches the observer: a delivery running
    // on another thread is waited for; called from inside a delivery the
    // entry is removed after it. False when it was not registered.
    virtual bool asyncUnregisterObserver(IAbstractDeviceObserver* observer) = 0;

    // Every device, in the service's order; false when the list could not
    // be read.
    virtual bool getAllDevices(std::vector<std::shared_ptr<IAbstractDevice>>& devices) = 0;
    // A copy of one device; null for an unknown GUID.
    virtual std::shared_ptr<IAbstractDevice> createDeviceCopy(const std::string& guid) = 0;
};

} // namespace orvo7731

Q_DECLARE_METATYPE(orvo7731::IAbstractDeviceObserver::Param)
