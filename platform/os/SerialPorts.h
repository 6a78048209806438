#pragma once

// The serial ports of this machine as they come and go, and whether a
// USB-to-serial adapter is plugged in.
//
// Two sources feed a watch. On a machine it is the device manager's "tty"
// events (libudev): an "add" of a device node is an arrival, a "remove" a
// removal; every other subsystem or action is ignored. While the client runs
// on the simulated site (a site description with devices or serial ports is
// loaded), the machine's own ttys are left out and the ports are the site's
// (simsite::Site::serialPorts()): a port that becomes present (the timeline's
// hotplugIn) arrives, one that stops being present (hotplugOut) is removed.
// The port name is the device node ("/dev/ttyUSB0") in both cases.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QString>

namespace os {

// One device event as the machine's device manager reports it.
struct DeviceEvent {
    std::string subsystem; // "tty", "block", "net", "hidraw", ...
    std::string action; // "add", "remove", "change", "bind", ...
    std::string devnode; // "/dev/ttyUSB0"; empty for a device without a node
};

// A tty of this machine and the driver of the USB device behind it.
struct SerialTty {
    std::string devnode;
    std::string usbDriver; // "" for a tty without a USB device (on-board, virtual)
};

// The USB serial drivers of the adapters the service talks to: FTDI
// ("ftdi_sio") and Silicon Labs ("cp210x") virtual COM port chips, Prolific
// ("pl2303") and WCH ("ch341").
std::vector<std::string> DefaultAdapterDrivers();

// True while the client runs on the simulated site: its description holds a
// device or a serial port.
bool RunsOnSite();

// Whether a USB-to-serial adapter is present: on the site, any present site
// port; on a machine, a tty whose USB driver is one of `drivers` (exact,
// case-sensitive names).
bool HasUsbSerialAdapter(const std::vector<std::string>& drivers);

// The ttys of this machine (empty when the device manager cannot be read),
// or the list a test put in their place.
std::vector<SerialTty> MachineTtys();
// Replaces the machine's ttys (std::nullopt restores them).
void SetMachineTtysForTesting(std::optional<std::vector<SerialTty>> ttys);
// Fixes the answer of HasUsbSerialAdapter, on the site too (std::nullopt
// returns to the ports).
void SetAdapterPresentForTesting(std::optional<bool> present);

// Reports the arrival and removal of serial ports. Lives on the thread that
// made it (the GUI thread) and emits there. It starts from the ports present
// when it is made; those are not reported.
class CSerialPortWatch final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSerialPortWatch)

public:
    explicit CSerialPortWatch(QObject* parent = nullptr);
    ~CSerialPortWatch() override;

    // Hands an event to every live watch, on each watch's own thread (at
    // once when that is the caller's, else queued), as if the machine's
    // device manager had sent it; delivered also while the client runs on
    // the site.
    static void InjectForTesting(const DeviceEvent& event);
    // Compares the site's ports with the last look now instead of at the
    // next look (every 200 ms).
    void pollSiteForTesting();

signals:
    void portArrived(const QString& port);
    void portRemoved(const QString& port);

private:
    struct Impl;
    void handleEvent(const DeviceEvent& event);
    void readMachine();
    void pollSite();

    std::unique_ptr<Impl> m_impl;
};

} // namespace os
