#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include "platform/Glimmet/ObjectSingleton.h"

class QWidget;

namespace orvo7731 {
class ICamera;
}

namespace Dorvane {

// What the web remote configuration of one device needs.
struct RemoteConfigInfo {
    QString name; // the device name (for the log)
    long userId = -1; // the device's log-in handle, -1 when none
    QString address; // the record's address or domain
    int port = 0; // the record's port
    QString extra; // unused by the web page
    int flag = 0; // the connection type (add mode) of the record
    QString last; // unused by the web page

    // The record of a camera's device, reached directly (flag 0).
    static RemoteConfigInfo OfCamera(const orvo7731::ICamera& camera);
};

// Holder of the remote configuration of devices. The client creates it at
// start.
class CRemoteConfigController final : public QObject, public Glimmet::CObjectSingleton<CRemoteConfigController> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CRemoteConfigController)

public:
    explicit CRemoteConfigController(QObject* parent = nullptr) : QObject(parent) {}
    ~CRemoteConfigController() override = default;

    // Opens the device's web page "http://address:port/" with the desktop's
    // handler (os::OpenUrl): the record's port for a cloud pass-through
    // device (flag 1), 80 for every other one. False for an empty or
    // malformed address, or when the desktop did not take the address.
    bool ShowWebRemoteConfig(const RemoteConfigInfo& info, QWidget* parent = nullptr);

    // The address ShowWebRemoteConfig opens; invalid for a bad address.
    static QUrl webAddress(const RemoteConfigInfo& info);
};

} // namespace Dorvane
