/*
 * Turns one add-device record into the service's add request. MakeDeviceAddReq chooses name and
 * addresses by the record's mode, then fills port, credentials and group flag, which depend only
 * on whether the mode is cloud. DeviceAddressRange expands a range into single addresses for it.
 */
#include "src/Calvia/FW/devices/DeviceAddRequest.h"

#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "platform/Glimmet/Ip4.h"
#include "src/Calvia/FW/devices/DeviceLoginInfo.h"

namespace clientframework {

namespace {
constexpr int kModeAddress = 1;
constexpr int kModeRange = 2;
constexpr int kModeCloud = 3;
constexpr int kParts = 4;

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}
} // namespace

QStringList DeviceAddressRange(const QString& start, const QString& end)
{
    quint32 first = 0;
    quint32 last = 0;
    if (!Glimmet::ParseIp4(start, &first) || !Glimmet::ParseIp4(end, &last))
        return {};
    const QStringList startParts = start.split(QLatin1Char('.'));
    const int from = static_cast<int>(first & 0xFFu);
    const int to = static_cast<int>(last & 0xFFu);
    const QString prefix = QStringList(startParts.mid(0, kParts - 1)).join(QLatin1Char('.')) + QLatin1Char('.');
    QStringList addresses;
    for (int i = from; i <= to; ++i)
        addresses << prefix + QString::number(i);
    return addresses;
}

bool MakeDeviceAddReq(const LDEVICE_LOGIN_INFO& record, protocol::DeviceAddReq& req)
{
    protocol::DeviceAddReq body;
    switch (record.addMode) {
    case kModeAddress:
    case kModeCloud:
        body.alias = utf8(record.name);
        body.addressList.push_back(utf8(record.address));
        break;
    case kModeRange: {
        const QStringList addresses = DeviceAddressRange(record.address, record.endAddress);
        for (const QString& address : addresses)
            body.addressList.push_back(utf8(address));
        // A range of one address is named by it; the service names the
        // devices of a longer range.
        if (addresses.size() == 1)
            body.alias = utf8(addresses.first());
        break;
    }
    default:
        return false;
    }
    const bool cloud = record.addMode == kModeCloud;
    body.addMode = cloud ? protocol::kAddByCloud : protocol::kAddByAddress;
    // A cloud record carries its port in httpPort and never asks for a group.
    body.port = cloud ? record.httpPort : record.port;
    body.username = utf8(record.userName);
    body.password = utf8(record.password);
    body.importGroup = cloud ? false : record.createGroup;
    // Copied out last, so the caller's request changes only when the mode was accepted.
    req = body;
    return true;
}

} // namespace clientframework
