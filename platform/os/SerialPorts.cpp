#include "platform/os/SerialPorts.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <set>

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>

#include <libudev.h>

#include "platform/SimSite/Site.h"

namespace os {

namespace {

// How often the site's ports are compared with the last look: as often as
// the site re-reads its state file.
constexpr int kSitePollMs = 200;

const char kTtySubsystem[] = "tty";
const char kAdd[] = "add";
const char kRemove[] = "remove";

std::mutex g_ttysMutex; // guards g_ttys and g_adapterPresent
std::optional<std::vector<SerialTty>> g_ttys;
std::optional<bool> g_adapterPresent;

std::mutex g_watchesMutex; // guards g_watches
std::set<CSerialPortWatch*> g_watches;

std::string text(const char* s)
{
    return s ? std::string(s) : std::string();
}

// The driver of the first USB device (or USB serial converter) above a tty;
// "" when the tty has none.
std::string usbDriverOf(udev_device* tty)
{
    for (udev_device* p = udev_device_get_parent(tty); p; p = udev_device_get_parent(p)) {
        const std::string subsystem = text(udev_device_get_subsystem(p));
        if (subsystem != "usb-serial" && subsystem != "usb")
            continue;
        const std::string driver = text(udev_device_get_driver(p));
        if (!driver.empty())
            return driver;
    }
    return std::string();
}

std::vector<SerialTty> readMachineTtys()
{
    std::vector<SerialTty> ttys;
    udev* u = udev_new();
    if (!u)
        return ttys;
    udev_enumerate* e = udev_enumerate_new(u);
    if (e && udev_enumerate_add_match_subsystem(e, kTtySubsystem) >= 0 && udev_enumerate_scan_devices(e) >= 0) {
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e))
        {
            udev_device* d = udev_device_new_from_syspath(u, udev_list_entry_get_name(entry));
            if (!d)
                continue;
            const std::string node = text(udev_device_get_devnode(d));
            if (!node.empty())
                ttys.push_back({ node, usbDriverOf(d) });
            udev_device_unref(d);
        }
    }
    if (e)
        udev_enumerate_unref(e);
    udev_unref(u);
    return ttys;
}

// The names of the site's present ports, in the site's order.
std::vector<std::string> presentSitePorts()
{
    std::vector<std::string> names;
    for (const simsite::SerialPort& port : simsite::Site::instance().serialPorts()) {
        if (port.present)
            names.push_back(port.name);
    }
    return names;
}

// Which description the site holds: a new one (another file or text, or the
// same file read again with other ports) starts a new look, so that its
// ports are not reported as arrivals. A test's scheduled event keeps it.
struct SiteIdentity {
    std::string path;
    std::int64_t startMs = 0;
    std::vector<std::string> ports; // as described, present or not
    bool operator==(const SiteIdentity& o) const { return path == o.path && startMs == o.startMs && ports == o.ports; }
};

SiteIdentity siteIdentity()
{
    const auto data = simsite::Site::instance().data();
    SiteIdentity id { data->path, data->startMs, {} };
    for (const simsite::SerialPort& port : data->ports)
        id.ports.push_back(port.name);
    return id;
}

} // namespace

std::vector<std::string> DefaultAdapterDrivers()
{
    return { "ftdi_sio", "pl2303", "ch341", "cp210x" };
}

bool RunsOnSite()
{
    const auto data = simsite::Site::instance().data();
    return !data->devices.empty() || !data->ports.empty();
}

std::vector<SerialTty> MachineTtys()
{
    {
        std::lock_guard<std::mutex> lock(g_ttysMutex);
        if (g_ttys)
            return *g_ttys;
    }
    return readMachineTtys();
}

void SetMachineTtysForTesting(std::optional<std::vector<SerialTty>> ttys)
{
    std::lock_guard<std::mutex> lock(g_ttysMutex);
    g_ttys = std::move(ttys);
}

void SetAdapterPresentForTesting(std::optional<bool> present)
{
    std::lock_guard<std::mutex> lock(g_ttysMutex);
    g_adapterPresent = present;
}

bool HasUsbSerialAdapter(const std::vector<std::string>& drivers)
{
    {
        std::lock_guard<std::mutex> lock(g_ttysMutex);
        if (g_adapterPresent)
            return *g_adapterPresent;
    }
    if (RunsOnSite())
        return !presentSitePorts().empty();
    for (const SerialTty& tty : MachineTtys()) {
        if (!tty.usbDriver.empty() && std::find(drivers.begin(), drivers.end(), tty.usbDriver) != drivers.end())
            return true;
    }
    return false;
}

struct CSerialPortWatch::Impl {
    udev* u = nullptr;
    udev_monitor* monitor = nullptr;
    QSocketNotifier* notifier = nullptr; // child of the watch
    QTimer* timer = nullptr; // child of the watch
    SiteIdentity site;
    std::vector<std::string> sitePorts; // present at the last look
};

CSerialPortWatch::CSerialPortWatch(QObject* parent)
    : QObject(parent)
    , m_impl(std::make_unique<Impl>())
{
    // The machine's tty events; without a device manager (a container) the
    // watch still follows the site.
    m_impl->u = udev_new();
    if (m_impl->u)
        m_impl->monitor = udev_monitor_new_from_netlink(m_impl->u, "udev");
    if (m_impl->monitor && udev_monitor_filter_add_match_subsystem_devtype(m_impl->monitor, kTtySubsystem, nullptr) >= 0
        && udev_monitor_enable_receiving(m_impl->monitor) >= 0) {
        m_impl->notifier = new QSocketNotifier(udev_monitor_get_fd(m_impl->monitor), QSocketNotifier::Read, this);
        connect(m_impl->notifier, &QSocketNotifier::activated, this, &CSerialPortWatch::readMachine);
    } else if (m_impl->monitor) {
        udev_monitor_unref(m_impl->monitor);
        m_impl->monitor = nullptr;
    }

    m_impl->site = siteIdentity();
    m_impl->sitePorts = presentSitePorts();
    m_impl->timer = new QTimer(this);
    m_impl->timer->setInterval(kSitePollMs);
    connect(m_impl->timer, &QTimer::timeout, this, &CSerialPortWatch::pollSite);
    m_impl->timer->start();

    std::lock_guard<std::mutex> lock(g_watchesMutex);
    g_watches.insert(this);
}

CSerialPortWatch::~CSerialPortWatch()
{
    {
        std::lock_guard<std::mutex> lock(g_watchesMutex);
        g_watches.erase(this);
    }
    delete m_impl->notifier;
    if (m_impl->monitor)
        udev_monitor_unref(m_impl->monitor);
    if (m_impl->u)
        udev_unref(m_impl->u);
}

void CSerialPortWatch::InjectForTesting(const DeviceEvent& event)
{
    // The guards are taken under the lock, while every listed watch is
    // alive; the calls are made outside it, so that a receiver may make or
    // delete a watch.
    std::vector<QPointer<CSerialPortWatch>> targets;
    {
        std::lock_guard<std::mutex> lock(g_watchesMutex);
        for (CSerialPortWatch* watch : g_watches)
            targets.emplace_back(watch);
    }
    for (const QPointer<CSerialPortWatch>& target : targets) {
        if (!target)
            continue;
        // Direct on the watch's own thread, queued from any other.
        QMetaObject::invokeMethod(target.data(), [target, event] {
            if (target)
                target->handleEvent(event);
        });
    }
}

void CSerialPortWatch::pollSiteForTesting()
{
    pollSite();
}

void CSerialPortWatch::readMachine()
{
    udev_device* d = udev_monitor_receive_device(m_impl->monitor);
    if (!d)
        return;
    DeviceEvent event { text(udev_device_get_subsystem(d)), text(udev_device_get_action(d)),
        text(udev_device_get_devnode(d)) };
    udev_device_unref(d);
    // On the site the service knows only the site's ports.
    if (!RunsOnSite())
        handleEvent(event);
}

void CSerialPortWatch::handleEvent(const DeviceEvent& event)
{
    if (event.subsystem != kTtySubsystem || event.devnode.empty())
        return;
    const QString port = QString::fromStdString(event.devnode);
    if (event.action == kAdd)
        emit portArrived(port);
    else if (event.action == kRemove)
        emit portRemoved(port);
}

void CSerialPortWatch::pollSite()
{
    const SiteIdentity site = siteIdentity();
    std::vector<std::string> now = presentSitePorts();
    if (!(site == m_impl->site)) {
        m_impl->site = site;
        m_impl->sitePorts = std::move(now);
        return;
    }
    const std::vector<std::string> before = std::move(m_impl->sitePorts);
    m_impl->sitePorts = now;
    // Emitted after the look is stored: a receiver may poll again.
    for (const std::string& name : before) {
        if (std::find(now.begin(), now.end(), name) == now.end())
            emit portRemoved(QString::fromStdString(name));
    }
    for (const std::string& name : now) {
        if (std::find(before.begin(), before.end(), name) == before.end())
            emit portArrived(QString::fromStdString(name));
    }
}

} // namespace os
