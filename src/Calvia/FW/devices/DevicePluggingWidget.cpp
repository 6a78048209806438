/*
 * Passes the port watch's arrivals and removals on as the widget's own signals, and checks for a
 * USB-to-serial adapter against a configurable list of drivers.
 */
#include "src/Calvia/FW/devices/DevicePluggingWidget.h"

#include "platform/os/SerialPorts.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"

namespace clientframework {

DevicePluggingWidget::DevicePluggingWidget()
    : QWidget(nullptr)
    , m_watch(new os::CSerialPortWatch(this))
{
    // Signal to signal: the port name goes out unchanged, and nothing about the port is stored
    // here.
    connect(m_watch, &os::CSerialPortWatch::portArrived, this, &DevicePluggingWidget::signalDeviceInsert);
    connect(m_watch, &os::CSerialPortWatch::portRemoved, this, &DevicePluggingWidget::signalDevicePullingOut);
}

DevicePluggingWidget::~DevicePluggingWidget() = default;

bool DevicePluggingWidget::hasUsbSerialAdapter()
{
    std::vector<std::string> drivers;
    for (const QString& name : CClientConfigManager::getInstance()->getSerialAdapterDrivers())
        drivers.push_back(name.toStdString());
    // An empty setting means the built-in list, not that no adapter is accepted.
    if (drivers.empty())
        drivers = os::DefaultAdapterDrivers();
    return os::HasUsbSerialAdapter(drivers);
}

bool DevicePluggingWidget::nativeEvent(const QByteArray& eventType, void* message, long* result)
{
    return QWidget::nativeEvent(eventType, message, result);
}

} // namespace clientframework
