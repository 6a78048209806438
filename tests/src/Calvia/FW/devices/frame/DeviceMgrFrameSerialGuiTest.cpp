// Serial (RS-485) devices on the device list, with the configured port
// "/dev/ttyUSB0" saved through the system configuration: a search lists
// every slave address of the bus once with a proposed name, leaves out the
// devices already listed (also those the search hides), the checked rows
// are added one by one and leave only when the service took them, an added
// serial device is renamed, and ports coming and going reach the service.

#include <QtCore/QJsonArray>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QRadioButton>

#include "platform/Caddon/SerialDeviceRoutes.h"
#include "platform/Caddon/Service.h"
#include "platform/Glimmet/FilterLineEdit.h"
#include "platform/os/SerialPorts.h"
#include "src/Calvia/FW/devices/AddDeviceDialog.h"
#include "src/Calvia/FW/devices/ComDeviceSerachModel.h"
#include "src/Calvia/FW/devices/DevicePluggingWidget.h"
#include "src/Calvia/FW/devices/ModifyComDeviceWgt.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

using namespace devframe;
using clientframework::CAddDeviceDialog;

namespace {

// The serial tests run the add dialog's search against a simulated bus and follow what it finds:
// rows in the found model, and beside them a map from "port#address" to the slave address. Adding
// takes checked rows out of both once the service accepts them, and a refusal leaves both as they
// were. The port must be saved in the system configuration before a search, which the set-up does,
// and a test that needs another bus loads it before making the frame. Ports are plugged through
// the site's events and one manual poll of the watch, so no test waits for a timer.
constexpr char kPort[] = "/dev/ttyUSB0";
constexpr char kDevices[] = "deviceManagement/devices";

// Takes the requests to the path whatever their method, in the order they were recorded.
std::vector<QJsonObject> bodiesTo(const char* tail, const char* wireName)
{
    std::vector<QJsonObject> bodies;
    for (const RecordedRequest& r : recorder().to(tail))
        bodies.push_back(bodyOf(r, wireName));
    return bodies;
}

// The path also receives removals, so method 1 is picked out to leave just the additions.
std::vector<QJsonObject> addBodies()
{
    std::vector<QJsonObject> bodies;
    for (const RecordedRequest& r : recorder().to(kDevices))
        if (r.method == 1)
            bodies.push_back(bodyOf(r, "deviceAddReq"));
    return bodies;
}

class DeviceMgrFrameSerialTest : public DeviceFrameTest {
protected:
    void SetUp() override
    {
        DeviceFrameTest::SetUp();
        clientframework::CSystemConfig* config = systemConfig();
        ASSERT_NE(config, nullptr);
        // The searches below send this port in their requests, so it has to be stored before the
        // first one runs.
        config->setComPort(kPort);
        ASSERT_TRUE(config->save()) << "the service takes a device node as the port";
    }

    // The demo site with the bus of D5 holding one device per alias, at
    // slave addresses 1, 2, 3 ...
    void loadBus(const QStringList& aliases, const QString& otherPort = QString())
    {
        QJsonObject site
            = QJsonDocument::fromJson(QByteArray::fromStdString(acceptance::readFile(ATELON_DEMO_SITE))).object();
        QJsonArray devices = site.value(QStringLiteral("devices")).toArray();
        for (int i = 0; i < devices.size(); ++i) {
            QJsonObject device = devices[i].toObject();
            // Other devices of the site pass through unchanged; just the bus of D5 is rewritten.
            if (device.value(QStringLiteral("id")).toString() != QLatin1String("D5"))
                continue;
            QJsonArray ports = device.value(QStringLiteral("ports")).toArray();
            QJsonObject port = ports[0].toObject();
            // The first slave on the first port serves as the pattern, so the new ones differ from
            // it in address and alias alone. The demo site must hold at least one slave there.
            const QJsonObject model = port.value(QStringLiteral("devices")).toArray()[0].toObject();
            QJsonArray bus;
            for (int a = 0; a < aliases.size(); ++a) {
                QJsonObject slave = model;
                // Addresses start at 1 while the list starts at 0: the alias at index 0 goes to
                // slave 1.
                slave[QStringLiteral("decoderAddr")] = a + 1;
                slave[QStringLiteral("alias")] = aliases[a];
                bus.append(slave);
            }
            port[QStringLiteral("devices")] = bus;
            // Qt's JSON values are copies, so a change has to be written back at each level: port
            // into ports, ports into device, device into devices, devices into site. Leaving one
            // out would silently lose the new bus.
            ports[0] = port;
            if (!otherPort.isEmpty()) {
                // The second port is a copy with an empty bus, so it can come and go without
                // bringing devices along.
                QJsonObject other = port;
                other[QStringLiteral("name")] = otherPort;
                other[QStringLiteral("devices")] = QJsonArray();
                ports.append(other);
            }
            device[QStringLiteral("ports")] = ports;
            devices[i] = device;
        }
        site[QStringLiteral("devices")] = devices;
        const std::string path = acceptance::makeTempFolder("serial-bus") + "/site.json";
        QFile out(QString::fromStdString(path));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(site).toJson());
        // Closed before loading, so that the buffered text is in the file when the site reads it.
        out.close();
        ASSERT_TRUE(simsite::Site::instance().load(path));
    }

    // The add dialog on its serial page, after a search.
    CAddDeviceDialog& searchInDialog()
    {
        button("m_pBtnAdd")->click();
        settle();
        CAddDeviceDialog* dialog = frame().addDialogForTesting();
        EXPECT_NE(dialog, nullptr);
        if (auto* radio = useradmin::part<QRadioButton>(*dialog, "m_pRadioBtnRS485"))
            radio->click();
        // The search is started by the dialog's signal, so the test does not depend on the search
        // button.
        emit dialog->signalSearchComDev();
        settle();
        return *dialog;
    }
    // Used after an add dialog has been opened; the pointer is dereferenced without a check.
    clientframework::CComDeviceSerachModel& found() { return *frame().foundComModelForTesting(); }
    QStringList foundColumn(int column)
    {
        QStringList out;
        for (int r = 0; r < found().rowCount(); ++r)
            out << found().index(r, column).data().toString();
        return out;
    }
    // Column 1 holds the "port#address" key. The result is -1 when the key is not listed.
    int foundRow(const QString& key) { return foundColumn(1).indexOf(key); }
    // The tick is set through the model's check state role, not by a click. A missing row fails
    // the assertion before an invalid index could be used.
    void checkFound(const QString& key)
    {
        const int r = foundRow(key);
        ASSERT_GE(r, 0) << key.toStdString();
        found().setData(found().index(r, 0), Qt::Checked, Qt::CheckStateRole);
    }
    // For example, key(2) gives "/dev/ttyUSB0#2".
    static QString key(int slave) { return QString::fromLatin1(kPort) + QLatin1Char('#') + QString::number(slave); }
    static void press(QWidget& dialog, const char* name)
    {
        if (auto* b = useradmin::part<QAbstractButton>(dialog, name))
            b->click();
        settle();
    }
    // The port `port` taken out of (or put into) the site, as the frame's
    // plugging widget sees it at its next look.
    void plug(const char* port, bool in)
    {
        // The event is stamped with the current site time, so it is already due when the watch
        // polls.
        simsite::Site::instance().scheduleForTesting(
            { simsite::Clock::nowMs(), port, in ? simsite::EventKind::HotplugIn : simsite::EventKind::HotplugOut });
        os::CSerialPortWatch* watch = frame().pluggingWidgetForTesting()->findChild<os::CSerialPortWatch*>();
        ASSERT_NE(watch, nullptr);
        // Polling by hand makes the change visible now instead of at the watch's own next look.
        watch->pollSiteForTesting();
        settle();
    }
    // What the service last heard of the port: 0 arrived, 1 removed, -1 nothing.
    static int heardOf(const char* port)
    {
        bool present = false;
        // A false answer means that nothing was heard of the port, and present is then not used.
        if (!caddon::detail::CurrentService()->serialRoutesForTesting()->HotPlugStateForTesting(port, present))
            return -1;
        return present ? 0 : 1;
    }
    void hideByFilter(const QString& text)
    {
        // Text and signal are set together, as the signal is what makes the frame filter its list.
        auto* search = useradmin::part<Glimmet::CFilterLineEdit>(frame(), "m_pLineEditSearch");
        search->setText(text);
        emit search->SignalFilterChanged(text);
        settle();
    }
};

TEST_F(DeviceMgrFrameSerialTest, ASearchListsEverySlaveAddressOnceWithItsProposedName)
{
    // The three aliases cover the name rule: with a slash, without one, and empty.
    loadBus({ QStringLiteral("Meter/0123456789ABC"), QStringLiteral("ABC"), QString() });
    makeFrame();
    recorder().clear();
    searchInDialog();

    std::vector<int> addresses;
    for (const QJsonObject& body : bodiesTo("deviceManagement/comDevices", "searchComDeviceReq")) {
        addresses.push_back(body.value(QStringLiteral("decoderAddr")).toInt());
        EXPECT_EQ(body.value(QStringLiteral("comPort")).toString(), QLatin1String(kPort));
    }
    EXPECT_EQ(addresses, (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(foundColumn(1), (QStringList { key(1), key(2), key(3) }));
    // The part before the slash is joined to the last nine characters of the part after it:
    // "0123456789ABC" becomes "456789ABC". Without a slash the whole alias stands on both sides,
    // giving "ABC_ABC", and an empty alias leaves the bare "_".
    EXPECT_EQ(foundColumn(2),
        (QStringList { QStringLiteral("Meter_456789ABC"), QStringLiteral("ABC_ABC"), QStringLiteral("_") }));
    // The map has to match the rows, key for key, with the address a later add will send.
    const std::map<std::string, int> slaves = frame().foundComDevicesForTesting();
    EXPECT_EQ(slaves,
        (std::map<std::string, int> {
            { key(1).toStdString(), 1 }, { key(2).toStdString(), 2 }, { key(3).toStdString(), 3 } }));
}

TEST_F(DeviceMgrFrameSerialTest, AListedSerialDeviceIsNotOfferedAgainAlsoWhenTheSearchHidesIt)
{
    addSerialDevice(1);
    makeFrame();
    ASSERT_TRUE(waitForRows(1));
    // The text matches no device, so the proxy is empty while the source model still holds slave
    // 1. A check against the shown rows would offer that slave again.
    hideByFilter(QStringLiteral("nothing like it"));
    ASSERT_EQ(rows(), 0);
    searchInDialog();
    EXPECT_EQ(foundColumn(1), QStringList { key(2) });
}

TEST_F(DeviceMgrFrameSerialTest, OfTwoCheckedRowsAnUnusableNameStopsOnlyItsOwn)
{
    // D1 provides a listed name for the second case to collide with.
    addSite("D1");
    makeFrame();
    ASSERT_TRUE(waitForRows(1));
    hideByFilter(QStringLiteral("nothing like it")); // the name check sees hidden devices too
    const struct {
        const char* name;
        const char* notice;
    } cases[] = {
        { "", "AddingDeviceFailedNameCanNotBeEmpty" },
        { "D1", "AddingDeviceFailedNameAlreadyExists" },
    };
    for (const auto& c : cases) {
        CAddDeviceDialog& dialog = searchInDialog();
        // Both slaves must be on offer at the start of a case, which relies on the removal at the
        // end of the one before.
        ASSERT_EQ(found().rowCount(), 2) << c.name;
        // Only the first row's name is spoiled; the second keeps its proposed name and must still
        // go through.
        found().setData(found().index(foundRow(key(1)), 2), QLatin1String(c.name), Qt::EditRole);
        checkFound(key(1));
        checkFound(key(2));
        recorder().clear();
        press(dialog, "m_pBtnContinueRS485");

        // The single request is for slave 2. The row with the unusable name is stopped before a
        // request is made, although it comes first in the list.
        const std::vector<QJsonObject> sent = addBodies();
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0].value(QStringLiteral("addMode")).toInt(), 2);
        EXPECT_EQ(sent[0].value(QStringLiteral("comDevAddr")).toInt(), 2);
        EXPECT_EQ(sent[0].value(QStringLiteral("comPort")).toString(), QLatin1String(kPort));
        EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 0);
        EXPECT_EQ(lastNotice(), QLatin1String(c.notice)) << c.name;
        EXPECT_EQ(foundColumn(1), QStringList { key(1) }) << c.name << ": the added row left, the other stays";
        // The map shrinks together with the rows: slave 2 is gone from both, slave 1 remains in
        // both.
        EXPECT_EQ(frame().foundComDevicesForTesting(), (std::map<std::string, int> { { key(1).toStdString(), 1 } }));
        // The added device goes again for the next case.
        ASSERT_TRUE(waitForRows(2));
        protocol::DeviceList removal;
        // Walks the source model, because the filter leaves the proxy empty. Role 707 is compared
        // with the name and role 706 supplies the guid, so what is not called D1 goes into the
        // removal.
        for (int r = 0; r < frame().deviceModel()->rowCount(); ++r) {
            const QModelIndex first = frame().deviceModel()->index(r, 0);
            if (first.data(707).toString() != QLatin1String("D1"))
                removal.guidList.push_back(first.data(706).toString().toStdString());
        }
        protocol::DeviceResultListData out;
        ASSERT_TRUE(tirel::CDeleteDevice::request(out, removal));
        // The next search leaves out listed devices, so it would not offer slave 2 until this row
        // is gone.
        ASSERT_TRUE(waitForRows(1));
    }
}

TEST_F(DeviceMgrFrameSerialTest, ARefusedAddKeepsItsRowAndTriesTheSameSlaveAgain)
{
    makeFrame();
    CAddDeviceDialog& dialog = searchInDialog();
    ASSERT_EQ(foundColumn(1), (QStringList { key(1), key(2) }));
    // The order matters: had slave 2 been added before the search, it would not have been listed
    // and there would be no row to refuse.
    addSerialDevice(2); // another client was quicker: the service answers 17-4500
    checkFound(key(2));
    // The row is ticked once, before the loop. The second attempt therefore shows that a refusal
    // keeps the tick, the row and its slave address.
    for (int attempt = 0; attempt < 2; ++attempt) {
        recorder().clear();
        press(dialog, "m_pBtnContinueRS485");
        const std::vector<QJsonObject> sent = addBodies();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].value(QStringLiteral("comDevAddr")).toInt(), 2) << attempt;
        EXPECT_TRUE(lastNotice().contains(QStringLiteral("AddingDeviceFailed"))) << lastNotice().toStdString();
        EXPECT_EQ(foundColumn(1), (QStringList { key(1), key(2) })) << attempt;
        // at() throws if the key has been dropped from the map, so a lost entry fails here too.
        EXPECT_EQ(frame().foundComDevicesForTesting().at(key(2).toStdString()), 2);
    }
}

TEST_F(DeviceMgrFrameSerialTest, RenamingSendsTheChangedNameAsTyped)
{
    const std::string guid = addSerialDevice(1); // "serial 1"
    makeFrame();
    ASSERT_TRUE(waitForRows(1));
    // The case that really renames comes last, since "unchanged" relies on the device still being
    // called "serial 1". The blanks around " serial one " must arrive untrimmed.
    const struct {
        const char* name;
        const char* typed;
        bool sent;
    } cases[] = {
        { "unchanged", "serial 1", false },
        { "empty", "", false },
        { "blanks", " serial one ", true },
    };
    for (const auto& c : cases) {
        // The single listed device is row 0. For a serial device the double click brings up the
        // rename widget.
        emit view()->doubleClicked(proxy().index(0, 1));
        settle();
        clientframework::ModifyComDeviceWgt* rename = frame().renameWidgetForTesting();
        ASSERT_NE(rename, nullptr) << c.name;
        useradmin::field(*rename, "m_pLineEditDevName")->setText(QLatin1String(c.typed));
        recorder().clear();
        press(*rename, "m_pBtnAdd");
        // Requests with other methods to the same path are left out, so a read of the device does
        // not count as a save.
        std::vector<QJsonObject> sent;
        for (const RecordedRequest& r : recorder().to(devicePath(guid)))
            if (r.method == 1)
                sent.push_back(bodyOf(r, "deviceBasicInfo"));
        if (!c.sent) {
            EXPECT_TRUE(sent.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(keysOf(sent[0]), QStringList { QStringLiteral("alias") });
        EXPECT_EQ(sent[0].value(QStringLiteral("alias")).toString(), QLatin1String(c.typed));
        // After the save the frame must hold no password.
        EXPECT_TRUE(frame().heldPasswordForTesting().empty());
    }
}

TEST_F(DeviceMgrFrameSerialTest, PortsComingAndGoingReachTheServiceAndKeepTheFoundListRight)
{
    // The second port is on the site from the start, so its going and coming can be told apart
    // from that of the configured port.
    loadBus({ QStringLiteral("Meter/A"), QStringLiteral("Meter/B") }, QStringLiteral("/dev/ttyUSB1"));
    makeFrame();

    // Before any add dialog the service still hears of a removal.
    plug(kPort, false);
    EXPECT_EQ(heardOf(kPort), 1);

    // Back in while the dialog is open on an empty serial table: it
    // searches by itself.
    button("m_pBtnAdd")->click();
    settle();
    ASSERT_NE(frame().addDialogForTesting(), nullptr);
    // The search that starts by itself depends on an empty table, so this is checked before the
    // port returns.
    ASSERT_EQ(found().rowCount(), 0);
    recorder().clear();
    plug(kPort, true);
    EXPECT_EQ(heardOf(kPort), 0);
    // Three requests go out although the bus holds two devices, so the search goes on past the
    // last slave that answers.
    EXPECT_EQ(recorder().to("deviceManagement/comDevices").size(), 3u);
    EXPECT_EQ(foundColumn(1), (QStringList { key(1), key(2) }));

    // Another port going keeps the list; with rows there no search starts.
    recorder().clear();
    // The recorder was cleared before this removal and is read after the port's return, so the
    // check below covers both events.
    plug("/dev/ttyUSB1", false);
    EXPECT_EQ(heardOf("/dev/ttyUSB1"), 1);
    EXPECT_EQ(foundColumn(1), (QStringList { key(1), key(2) }));
    plug("/dev/ttyUSB1", true);
    EXPECT_TRUE(recorder().to("deviceManagement/comDevices").empty());

    // The configured port going empties the list and its map.
    plug(kPort, false);
    EXPECT_EQ(heardOf(kPort), 1);
    EXPECT_EQ(found().rowCount(), 0);
    EXPECT_TRUE(frame().foundComDevicesForTesting().empty());
}

} // namespace
