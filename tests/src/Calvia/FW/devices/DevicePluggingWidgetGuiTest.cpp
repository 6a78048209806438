#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <thread>

#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QSignalSpy>

#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "platform/os/SerialPorts.h"
#include "src/Calvia/FW/devices/DevicePluggingWidget.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"

using clientframework::CClientConfigManager;
using clientframework::DevicePluggingWidget;

namespace {

// A fixed site clock, so that scheduled events fall due exactly when a test
// says.
constexpr std::int64_t kNowMs = 1'800'000'000'000;
constexpr int kWaitMs = 5000;

// Two ports: the bus of the demo site, present, and a second one that is
// plugged in later.
const char kTwoPortSite[] = R"({"ports":[{"name":"/dev/ttyUSB0","present":true},
                                         {"name":"/dev/ttyUSB1","present":false}]})";

class DevicePluggingWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        simsite::Clock::fix(kNowMs);
        simsite::State::instance().setPath(m_dir.filePath("site-state.json").toStdString());
        // A machine without a site: the device manager's events count.
        ASSERT_TRUE(simsite::Site::instance().loadText("{}"));
        useDriverSetting(std::nullopt);
    }
    void TearDown() override
    {
        os::SetMachineTtysForTesting(std::nullopt);
        os::SetAdapterPresentForTesting(std::nullopt);
        CClientConfigManager::getInstance()->loadConfig(QString());
        simsite::Clock::set({});
    }

    // The client's settings file with the adapter drivers, or without them.
    void useDriverSetting(const std::optional<QString>& drivers)
    {
        const QString path = m_dir.filePath("Setup.xml");
        std::ofstream out(path.toStdString(), std::ios::trunc);
        out << "<Config><HttpPort><Value>8080</Value></HttpPort>";
        if (drivers)
            out << "<SerialAdapterDrivers><Value>" << drivers->toStdString() << "</Value></SerialAdapterDrivers>";
        out << "</Config>";
        out.close();
        ASSERT_TRUE(CClientConfigManager::getInstance()->loadConfig(path));
    }

    QTemporaryDir m_dir;
};

} // namespace

// Each tty arrival and removal the device manager reports reaches the
// widget once, by device node; every other event is nothing to it.
TEST_F(DevicePluggingWidgetTest, TtyEventsAreReportedOnceAndOthersNotAtAll)
{
    DevicePluggingWidget widget;
    QSignalSpy inserted(&widget, &DevicePluggingWidget::signalDeviceInsert);
    QSignalSpy pulled(&widget, &DevicePluggingWidget::signalDevicePullingOut);
    struct Case {
        const char* name;
        os::DeviceEvent event;
        int inserts;
        int removals;
    };
    const Case cases[] = {
        { "adapter plugged in", { "tty", "add", "/dev/ttyUSB3" }, 1, 0 },
        { "adapter pulled out", { "tty", "remove", "/dev/ttyUSB3" }, 0, 1 },
        { "tty attribute change", { "tty", "change", "/dev/ttyUSB3" }, 0, 0 },
        { "tty driver bound", { "tty", "bind", "/dev/ttyUSB3" }, 0, 0 },
        { "tty without a node", { "tty", "add", "" }, 0, 0 },
        { "volume", { "block", "add", "/dev/sdb1" }, 0, 0 },
        { "network adapter", { "net", "add", "" }, 0, 0 },
        { "HID device", { "hidraw", "add", "/dev/hidraw0" }, 0, 0 },
        { "USB device of the adapter", { "usb", "add", "/dev/bus/usb/001/007" }, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inserted.clear();
        pulled.clear();
        os::CSerialPortWatch::InjectForTesting(c.event);
        ASSERT_EQ(inserted.count(), c.inserts);
        ASSERT_EQ(pulled.count(), c.removals);
        if (c.inserts) {
            EXPECT_EQ(inserted.at(0).at(0).toString(), QString::fromStdString(c.event.devnode));
        }
        if (c.removals) {
            EXPECT_EQ(pulled.at(0).at(0).toString(), QString::fromStdString(c.event.devnode));
        }
    }
}

// An event sent from another thread reaches the widget on its own thread.
TEST_F(DevicePluggingWidgetTest, EventsReachTheWidgetOnItsThread)
{
    DevicePluggingWidget widget;
    QSignalSpy inserted(&widget, &DevicePluggingWidget::signalDeviceInsert);
    Qt::HANDLE seenOn = nullptr;
    QObject::connect(
        &widget, &DevicePluggingWidget::signalDeviceInsert, &widget, [&] { seenOn = QThread::currentThreadId(); },
        Qt::DirectConnection);
    std::thread sender([] { os::CSerialPortWatch::InjectForTesting({ "tty", "add", "/dev/ttyUSB5" }); });
    sender.join();
    ASSERT_TRUE(inserted.count() == 1 || inserted.wait(kWaitMs));
    EXPECT_EQ(seenOn, QThread::currentThreadId());
    EXPECT_EQ(inserted.at(0).at(0).toString(), QStringLiteral("/dev/ttyUSB5"));
}

TEST_F(DevicePluggingWidgetTest, AdapterIsATtyOfASettingDriverOrAPresentSitePort)
{
    using Ttys = std::vector<os::SerialTty>;
    struct Case {
        const char* name;
        const char* site; // the site description
        Ttys ttys; // the machine's
        std::optional<QString> setting;
        bool adapter;
    };
    const Case cases[] = {
        { "FTDI adapter, built-in drivers", "{}", { { "/dev/ttyS0", "" }, { "/dev/ttyUSB0", "ftdi_sio" } }, {}, true },
        { "Prolific adapter", "{}", { { "/dev/ttyUSB0", "pl2303" } }, {}, true },
        { "WCH adapter", "{}", { { "/dev/ttyUSB0", "ch341" } }, {}, true },
        { "Silicon Labs adapter", "{}", { { "/dev/ttyUSB0", "cp210x" } }, {}, true },
        { "modem, not an adapter driver", "{}", { { "/dev/ttyACM0", "cdc_acm" } }, {}, false },
        { "on-board and virtual ttys only", "{}", { { "/dev/ttyS0", "" }, { "/dev/tty1", "" } }, {}, false },
        { "no tty at all", "{}", {}, {}, false },
        { "driver names are exact", "{}", { { "/dev/ttyUSB0", "FTDI_SIO" } }, {}, false },
        { "the setting adds a driver", "{}", { { "/dev/ttyACM0", "cdc_acm" } }, QStringLiteral(" cdc_acm , pl2303 "),
            true },
        { "the setting replaces the built-in list", "{}", { { "/dev/ttyUSB0", "ftdi_sio" } }, QStringLiteral("cdc_acm"),
            false },
        { "an empty setting keeps the built-in list", "{}", { { "/dev/ttyUSB0", "ftdi_sio" } }, QStringLiteral(" , "),
            true },
        { "present site port", R"({"ports":[{"name":"/dev/ttyUSB0"}]})", {}, {}, true },
        { "absent site port", R"({"ports":[{"name":"/dev/ttyUSB0","present":false}]})", {}, {}, false },
        { "on the site the machine's adapters do not count", R"({"devices":[{"id":"D1","guid":"g1"}]})",
            { { "/dev/ttyUSB0", "ftdi_sio" } }, {}, false },
    };
    DevicePluggingWidget widget;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(simsite::Site::instance().loadText(c.site));
        os::SetMachineTtysForTesting(c.ttys);
        useDriverSetting(c.setting);
        EXPECT_EQ(widget.hasUsbSerialAdapter(), c.adapter);
    }
    // A test may fix the answer, whatever the ports.
    for (const bool fixed : { true, false }) {
        os::SetAdapterPresentForTesting(fixed);
        EXPECT_EQ(widget.hasUsbSerialAdapter(), fixed);
    }
}

// On the site, the timeline's hot-plug events reach the widget as arrivals
// and removals of the port, the adapter answer follows them, and the
// service's site tick still receives the events.
TEST_F(DevicePluggingWidgetTest, SiteTimelineHotPlugReachesTheWidget)
{
    ASSERT_TRUE(simsite::Site::instance().loadText(kTwoPortSite));
    // The machine's own ports stay out while the client runs on the site.
    os::SetMachineTtysForTesting(std::vector<os::SerialTty> { { "/dev/ttyUSB7", "ftdi_sio" } });
    DevicePluggingWidget widget;
    QSignalSpy inserted(&widget, &DevicePluggingWidget::signalDeviceInsert);
    QSignalSpy pulled(&widget, &DevicePluggingWidget::signalDevicePullingOut);
    EXPECT_TRUE(widget.hasUsbSerialAdapter());

    simsite::Site::instance().scheduleForTesting({ kNowMs, "/dev/ttyUSB1", simsite::EventKind::HotplugIn });
    ASSERT_TRUE(inserted.wait(kWaitMs));
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(0).toString(), QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(pulled.count(), 0); // the port present from the start is not reported

    simsite::Site::instance().scheduleForTesting({ kNowMs, "/dev/ttyUSB0", simsite::EventKind::HotplugOut });
    ASSERT_TRUE(pulled.wait(kWaitMs));
    ASSERT_EQ(pulled.count(), 1);
    EXPECT_EQ(pulled.at(0).at(0).toString(), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_TRUE(widget.hasUsbSerialAdapter()); // /dev/ttyUSB1 is still in

    simsite::Site::instance().scheduleForTesting({ kNowMs, "/dev/ttyUSB1", simsite::EventKind::HotplugOut });
    ASSERT_TRUE(pulled.wait(kWaitMs));
    EXPECT_EQ(pulled.at(1).at(0).toString(), QStringLiteral("/dev/ttyUSB1"));
    EXPECT_FALSE(widget.hasUsbSerialAdapter());
    EXPECT_EQ(inserted.count(), 1);

    // The watch only looks: each event is still handed to the one tick.
    std::vector<std::string> ticked;
    for (const simsite::TimelineEvent& e : simsite::Site::instance().tick())
        ticked.push_back(std::string(simsite::eventKindText(e.kind)) + " " + e.target);
    EXPECT_EQ(ticked,
        (std::vector<std::string> { "hotplugIn /dev/ttyUSB1", "hotplugOut /dev/ttyUSB0", "hotplugOut /dev/ttyUSB1" }));
}

// A new site description starts afresh: its ports were not plugged in.
TEST_F(DevicePluggingWidgetTest, ANewSiteDescriptionIsNoArrival)
{
    ASSERT_TRUE(simsite::Site::instance().loadText(R"({"ports":[{"name":"/dev/ttyUSB0"}]})"));
    DevicePluggingWidget widget;
    os::CSerialPortWatch* watch = widget.findChild<os::CSerialPortWatch*>();
    ASSERT_TRUE(watch);
    QSignalSpy inserted(&widget, &DevicePluggingWidget::signalDeviceInsert);
    QSignalSpy pulled(&widget, &DevicePluggingWidget::signalDevicePullingOut);
    ASSERT_TRUE(simsite::Site::instance().loadText(R"({"ports":[{"name":"/dev/ttyUSB4"}]})"));
    watch->pollSiteForTesting();
    watch->pollSiteForTesting();
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(pulled.count(), 0);
    // and the next change of the new description is reported.
    simsite::Site::instance().scheduleForTesting({ kNowMs, "/dev/ttyUSB4", simsite::EventKind::HotplugOut });
    watch->pollSiteForTesting();
    ASSERT_EQ(pulled.count(), 1);
    EXPECT_EQ(pulled.at(0).at(0).toString(), QStringLiteral("/dev/ttyUSB4"));
}
