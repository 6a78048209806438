#pragma once

// A hidden top-level widget that reports the serial ports of the PC as they
// arrive and leave, by device node ("/dev/ttyUSB0"), and answers whether a
// USB-to-serial adapter is plugged in. The ports come from the machine's
// device manager, or from the simulated site while the client runs on it
// (os::CSerialPortWatch); both reach the widget on the GUI thread.

#include <QtWidgets/QWidget>

namespace os {
class CSerialPortWatch;
} // namespace os

namespace clientframework {

class DevicePluggingWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DevicePluggingWidget)

public:
    DevicePluggingWidget();
    ~DevicePluggingWidget() override;

    // A tty behind one of the adapter drivers of the client's setting
    // "SerialAdapterDrivers" (built-in list when unset), or a present port of
    // the simulated site.
    bool hasUsbSerialAdapter();

signals:
    void signalDeviceInsert(QString qstrDevSerialName);
    void signalDevicePullingOut(QString qstrDevSerialName);

protected:
    // Ports are not read from native messages on this platform: every
    // message goes on to the base class, and its answer is returned.
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;

private:
    os::CSerialPortWatch* m_watch = nullptr; // child of this widget
};

} // namespace clientframework
