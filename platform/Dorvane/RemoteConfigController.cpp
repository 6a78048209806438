#include "platform/Dorvane/RemoteConfigController.h"

#include <QtCore/QDebug>

#include "platform/orvo7731/ICamera.h"
#include "platform/os/OpenLocalFile.h"

namespace Dorvane {

RemoteConfigInfo RemoteConfigInfo::OfCamera(const orvo7731::ICamera& camera)
{
    const orvo7731::CameraParam param = camera.GetCameraParam();
    RemoteConfigInfo info;
    info.name = QString::fromUtf8(param.strDeviceName.c_str());
    info.userId = camera.GetDeviceUserID();
    info.address = QString::fromUtf8(param.strAddress.c_str());
    info.port = QString::fromStdString(param.strPort).toInt();
    info.extra = QString::fromUtf8(param.strSerialNo.c_str());
    // The record's number is the connection type here (the web page's
    // language follows the desktop's): a camera's device is reached directly.
    info.flag = 0;
    info.last = QString::fromStdString(camera.GetDeviceID());
    return info;
}

namespace {

constexpr int kCloudConnection = 1; // the add mode of a cloud pass-through device
constexpr int kHttpPort = 80;

} // namespace

QUrl CRemoteConfigController::webAddress(const RemoteConfigInfo& info)
{
    const QString host = info.address.trimmed();
    const int port = info.flag == kCloudConnection ? info.port : kHttpPort;
    if (host.isEmpty() || port <= 0 || port > 65535)
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    // Strict mode: an address with a path, user part or blank is refused
    // instead of being joined into another address.
    url.setHost(host, QUrl::StrictMode);
    url.setPort(port);
    url.setPath(QStringLiteral("/"));
    if (!url.isValid() || url.host().isEmpty())
        return QUrl();
    return url;
}

bool CRemoteConfigController::ShowWebRemoteConfig(const RemoteConfigInfo& info, QWidget* parent)
{
    (void)parent;
    const QUrl url = webAddress(info);
    if (!url.isValid()) {
        qWarning().noquote() << "Failed to ShowWebRemoteConfig. Bad address. device: [" << info.name << "].";
        return false;
    }
    if (!os::OpenUrl(url)) {
        qWarning().noquote() << "Failed to ShowWebRemoteConfig. The desktop did not open it. device: [" << info.name
                             << "].";
        return false;
    }
    return true;
}

} // namespace Dorvane
