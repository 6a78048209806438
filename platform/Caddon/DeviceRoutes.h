#pragma once

// The device routes: add (by address, address range, cloud pass-through or
// serial bus; with "importGroup" the device, its channels, its group and the
// elements are one transaction), delete, modify, the device lists (R17, R18,
// the single-device query of types 1 to 3), refresh of one device (R16) or
// of all. Every device log-in goes to the simulated site, with its lock-out.
//
// Device passwords arrive encrypted with the session key and are decrypted
// before the body is checked; they are stored under the install key
// (CDeviceSecrets) and leave the service only in a query of type 2, again
// encrypted with the session key. Pushes follow the commit of their change
// and reach only the sessions that may see the device; "deviceAdded" and
// "deviceModified" are binary frames.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Caddon/ServiceTypes.h"

namespace protocol {
struct IWebsocketData;
} // namespace protocol

namespace caddon {

class CDeviceLogins;
class CDeviceSecrets;
class CPushHub;
class CSessionTable;
class CStore;
class CUserRepository;
struct GroupPushes;

// The name of the store transaction of an add (the test control pauses it).
constexpr const char kDeviceAddTransaction[] = "deviceAdd";

class CDeviceRoutes final {
public:
    // Does the session's user hold function `func` of module 1?
    using HoldsFunction = std::function<bool(const SessionInfo&, int func)>;

    CDeviceRoutes(CStore& store, CUserRepository& users, CSessionTable& sessions, CPushHub& pushes,
                  CDeviceSecrets& secrets, CDeviceLogins& logins, HoldsFunction holdsFunction);
    ~CDeviceRoutes();

    HttpReply Add(const RouteCall& call);        // deviceManagement/devices, method 1
    HttpReply Delete(const RouteCall& call);     // deviceManagement/devices, method 3
    HttpReply Modify(const RouteCall& call);     // deviceManagement/devices/{dev}, method 1
    HttpReply List(const RouteCall& call);       // R17
    // True while List would read nothing from the store (its copy of the
    // devices is as current as the store), so that it may run on an I/O
    // thread.
    bool ListServedFromMemory() const;
    HttpReply Get(const RouteCall& call);        // R18 and the single-device query
    HttpReply Refresh(const RouteCall& call);    // R16
    HttpReply RefreshAll(const RouteCall& call); // deviceManagement/devices/refresh
    // Logs in to every stored device as a refresh does, before the first
    // client asks: the log-ins live in memory only, and a service that
    // starts again must not list its devices offline until a refresh.
    void LogInStoredDevices();

    // Sends one push about a device (and its cameras' elements) to the
    // sessions that may see it, or to every logged-in session when
    // `deviceGuid` is empty.
    void PushAboutDevice(const std::shared_ptr<protocol::IWebsocketData>& body, bool binary,
                         const std::string& deviceGuid);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace caddon
