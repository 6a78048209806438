#pragma once

// The client-logic library's notification centre: the device models and the
// other library observers are fed from it. The client's bridge hands it
// every pushed body on the Notify loop; the centre reads the device pushes
// of a body through the reader the client installs (this library does not
// know the message bodies) and calls its observers there, in registration
// order.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <QtCore/QMetaType>

#include "platform/Base/Singleton.h"
#include "platform/Quarrin/ObserverList.h"

namespace protocol {
struct IWebsocketData;
} // namespace protocol

namespace quarrin {

// What the library reads of one device or channel push.
struct DevicePush {
    enum Type : int {
        kNone = 0, // not a push about a device or channel
        kDeviceAdded,
        kDeviceRemoved,
        kDeviceModified,
        kDeviceLogin,
        kDeviceLogout,
        kChannelAdded,
        kChannelRemoved,
        kChannelNameChanged,
        kChannelOnlineState,
    };
    Type type = kNone;
    std::string deviceGuid;
    std::string channelGuid; // channel pushes
    std::string name; // the alias, or the channel's new name
    int addMode = 0;
    std::string address;
    int port = 0;
    std::string userName;
    int encryptLevel = 0; // "deviceModified", "deviceLogin"
    int deviceCategory = 0; // "deviceLogin"
    std::string serialNo; // "deviceLogin"
    int loginID = -1; // "deviceLogin"; -1 when not given
    bool online = false; // "channelOnlineState"
};

// Fills `push` from a body and answers true, or answers false for a body
// that is no device or channel push.
using DevicePushReader = std::function<bool(const protocol::IWebsocketData& body, DevicePush& push)>;

// Installs (or with an empty function removes) the reader; thread-safe.
void SetDevicePushReader(DevicePushReader reader);

class INotifyCenterObserver {
public:
    struct Param {
        std::shared_ptr<protocol::IWebsocketData> data; // never null
        DevicePush device; // type kNone for other pushes
    };
    // Called on the thread that handed the body in (the Notify loop).
    virtual void onNotify(const Param& param) = 0;

protected:
    INotifyCenterObserver() = default;
    ~INotifyCenterObserver() = default;
};

class CNotifyCenterManager final : public Base::CSingleton<CNotifyCenterManager> {
public:
    CNotifyCenterManager() = default;

    // Delivers the body to every observer; nothing for a null body.
    void addNotify(std::shared_ptr<protocol::IWebsocketData> data);

    // False for a null or an already registered observer.
    bool registerObserver(INotifyCenterObserver* observer);
    // Once this returns no notice reaches the observer: a delivery running
    // on another thread is waited for; from inside a delivery the removal
    // takes effect at once and the entry goes when the delivery ends.
    bool asyncUnregisterObserver(INotifyCenterObserver* observer);

    std::size_t observerCountForTesting() const { return m_observers.size(); }
    std::size_t receivedCountForTesting() const;
    std::shared_ptr<protocol::IWebsocketData> lastReceivedForTesting() const;
    void resetForTesting();

private:
    // Stores the log-in handle of "deviceLogin" (CDeviceUserIDManager) and
    // drops it on "deviceLogout" and "deviceRemoved".
    static void keepLogInHandle(const DevicePush& push);

    mutable std::mutex m_mutex; // guards the two members below
    std::size_t m_received = 0;
    std::shared_ptr<protocol::IWebsocketData> m_last;
    CObserverList<INotifyCenterObserver> m_observers;
};

} // namespace quarrin

// Carried by queued signals of the observers that hand a notice to their GUI thread.
Q_DECLARE_METATYPE(quarrin::INotifyCenterObserver::Param)
