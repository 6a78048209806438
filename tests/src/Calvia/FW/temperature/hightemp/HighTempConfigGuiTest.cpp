// The high-temperature parameters of a bus device: the conversions between
// the service's thousandths and the dialog's record, the controller and the
// dialog against the service of this process on a copy of the demo site
// (the first device of its RS-485 bus, added with a group), every request
// recorded in front of the client's adapter.

#include <cmath>
#include <string>
#include <vector>

#include <QtConcurrent/QtConcurrent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "Common/Protocol/JSONStruct/HTTP/SerialDeviceJSONStruct.h"
#include "platform/Base/Error.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/ToolTip.h"
#include "platform/Glimmet/UnitLineEdit.h"
#include "platform/Vextor/DeviceComm.h"
#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/alarms/PublicLiveViewPlugin.h"
#include "src/Calvia/FW/temperature/rules/HighTempConfigComCotrl.h"
#include "src/Calvia/FW/temperature/rules/HighTempConfigDlg.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

using clientframework::CHighTempConfigComCotrl;
using clientframework::CHighTempConfigDlg;
using clientframework::HighTempConfigParam;
using namespace devframe;

namespace {

// Both the add request and the direct reads and writes of the simulated site use this port,
// together with address 1. The two must match, or the site checks would look at another device
// than the one the client handles.
constexpr char kBus[] = "/dev/ttyUSB0";
// The tests append these codes to the device's GUID when they create a user. Of the two, the
// parameter right is the one that lets a write through; the preview right alone still allows the
// values to be read.
constexpr int kDeviceParamRight = 13;
constexpr int kPreviewRight = 6;
constexpr int kLocalOperator = 1;

// The inputs that hold temperatures and so show the device's unit. The tests loop over all six, so
// an input that keeps its old unit after a change is caught by name.
const char* const kTemperatureEdits[] = {"upperLimitAlarmLineEdit", "lowerLimitAlarmLineEdit",
    "analogSpanStartIO1LineEdit", "analogSpanEndIO1LineEdit", "analogSpanStartIO2LineEdit",
    "analogSpanEndIO2LineEdit"};

// Qt looks a text up by its context as well as its key, so the context is the dialog's full class
// name. With no translation loaded the call returns the key itself, and the comparisons still
// work.
QString dialogText(const char* key)
{
    return QCoreApplication::translate("clientframework::CHighTempConfigDlg", key);
}

// --- The conversions ---------------------------------------------------------

TEST(HighTempConversionTest, ThousandthsAndUnitsConvertBothWaysAndRoundWhenWritten)
{
    // Factors and limits arrive in thousandths: 950 becomes 0.95 and 1200500 becomes 1200.5. The
    // negative limit checks that the sign and the fraction survive together, as -20250 becomes
    // -20.25.
    protocol::ComDeviceTempParam reply;
    reply.emissivity = 950;
    reply.slope = 1005;
    reply.upperLimitAlarm = 1200500;
    reply.lowerLimitAlarm = -20250;
    reply.upperDeviceTemp = 1800;
    reply.lowerDeviceTemp = 600;
    reply.csignalattenuationratio = 30;
    HighTempConfigParam read;
    CHighTempConfigComCotrl::fromReply(reply, read);
    EXPECT_FLOAT_EQ(read.fEmissivity, 0.95F);
    EXPECT_FLOAT_EQ(read.fTwoColorSlope, 1.005F);
    EXPECT_FLOAT_EQ(read.fUpperLimitAlarm, 1200.5F);
    EXPECT_FLOAT_EQ(read.fLowerLimitAlarm, -20.25F);
    // The device range is in whole degrees, not thousandths.
    EXPECT_FLOAT_EQ(read.fUpperDeviceTemp, 1800.0F);
    EXPECT_FLOAT_EQ(read.fLowerDeviceTemp, 600.0F);

    // The way back must give the integers that came in, or an unchanged parameter would drift with
    // each save. The device range is not compared here because the request does not carry it.
    protocol::ComDeviceTempParamReq back;
    CHighTempConfigComCotrl::toRequest(read, back);
    EXPECT_EQ(back.emissivity, 950);
    EXPECT_EQ(back.slope, 1005);
    EXPECT_EQ(back.upperLimitAlarm, 1200500);
    EXPECT_EQ(back.lowerLimitAlarm, -20250);
    EXPECT_EQ(back.csignalattenuationratio, 30);
    // 0.251F * 1000 is 250.99998 in single precision.
    read.fEmissivity = 0.251F;
    // Cutting the product off would send 250 and lower the emissivity by a thousandth on a plain
    // read and write; rounding gives 251.
    CHighTempConfigComCotrl::toRequest(read, back);
    EXPECT_EQ(back.emissivity, 251);

    // The service counts units from 1 and the client from 0. A service code outside 1 to 3 reads
    // as client unit 0, so the dialog has a unit to work with even then.
    const struct {
        int service;
        int client;
    } reads[] = {{1, 0}, {2, 1}, {3, 2}, {0, 0}, {4, 0}};
    for (const auto& c : reads) {
        reply.tempUnit = c.service;
        CHighTempConfigComCotrl::fromReply(reply, read);
        EXPECT_EQ(read.iTempUnit, c.client) << "service unit " << c.service;
    }
    // The fallback differs on the way out: a client unit outside 0 to 2 is sent as 0, which is
    // none of the service's three units, instead of being turned into Celsius (1).
    const struct {
        int client;
        int service;
    } writes[] = {{0, 1}, {1, 2}, {2, 3}, {5, 0}, {-1, 0}};
    for (const auto& c : writes) {
        read.iTempUnit = c.client;
        CHighTempConfigComCotrl::toRequest(read, back);
        EXPECT_EQ(back.tempUnit, c.service) << "client unit " << c.client;
    }
}

// --- Against the service -----------------------------------------------------

class HighTempTest : public DeviceFrameTest {
protected:
    // The order matters: the base fixture brings up the service and the log-in, the notices are
    // recorded from before the device is added, and the recorder is emptied last so that the
    // set-up's own requests do not count in a test.
    void SetUp() override
    {
        DeviceFrameTest::SetUp();
        m_notices.start();
        m_device = addBusDevice(1);
        ASSERT_FALSE(m_device.empty());
        // The client learns of the new camera element some time after the add request has
        // returned. Dialogs are opened by that element's GUID, so no test may start before it can
        // be found.
        ASSERT_TRUE(waitUntil([this] { return !cameraGuid().empty(); })) << "the bus device's camera element";
        // The tooltip's text is shared by the whole process, so one left by an earlier test could
        // satisfy a comparison here.
        Glimmet::CToolTip::HideText();
        recorder().clear();
    }
    void TearDown() override
    {
        m_notices.stop();
        Glimmet::CToolTip::HideText();
        DeviceFrameTest::TearDown();
    }

    // A device of the site's bus added with a group of its own; its GUID.
    static std::string addBusDevice(int decoderAddr)
    {
        protocol::DeviceAddReq add;
        add.alias = "bus " + std::to_string(decoderAddr);
        add.addMode = protocol::kAddBySerial;
        add.comPort = kBus;
        add.comDevAddr = decoderAddr;
        add.importGroup = true;
        protocol::DeviceResultListData results;
        EXPECT_TRUE(tirel::CAddDevice::request(results, add));
        // The request's return value covers the exchange, while each device has a result code of
        // its own, "0-0" for success. Anything but one successful result gives an empty string,
        // which stops the test in SetUp.
        if (results.deviceResultList.size() != 1u || results.deviceResultList[0].code != "0-0")
            return std::string();
        return results.deviceResultList[0].guid;
    }

    // The camera element of the bus device as the dialog's plug-in finds it.
    std::string cameraGuid() const
    {
        // The elements are matched by the device they belong to, since the element's GUID is what
        // the dialog takes and the device's GUID is what the requests carry. An empty result means
        // "not there yet" and keeps SetUp waiting.
        clientframework::CPublicLiveViewPlugin plugin;
        for (const std::string& guid : cameraElements()) {
            orvo7731::ICamera* camera = plugin.getCamera(guid);
            if (camera && camera->GetDeviceID() == m_device)
                return guid;
        }
        return std::string();
    }

    // Reads the simulated device directly, past the client and the service, so a check sees what
    // the device holds and not what a reply claims. The result is a copy in the service's units;
    // changing it has no effect until setSiteParams stores it.
    static simsite::TempParams siteParams()
    {
        simsite::SerialDevice device;
        EXPECT_TRUE(simsite::Site::instance().serialDevice(kBus, 1, device));
        return device.tempParam;
    }
    // This does not pass the client's adapter, so a change made here never shows up among the
    // recorded writes. A failed assertion leaves only this helper, not the test that called it.
    static void setSiteParams(const simsite::TempParams& params)
    {
        ASSERT_TRUE(simsite::Site::instance().setSerialTempParams(kBus, 1, params));
    }
    // The device's parameters with some of them replaced.
    static void changeSite(std::initializer_list<std::pair<simsite::TempParamIndex, int>> changes)
    {
        // The whole set is read first and stored again, so parameters that are not named in
        // `changes` keep their values.
        simsite::TempParams params = siteParams();
        for (const auto& c : changes)
            params[c.first] = c.second;
        setSiteParams(params);
    }

    // The parameter writes that reached the service.
    std::vector<RecordedRequest> writes() const
    {
        // A write is told by the name of its request struct in the body, not by the path alone, so
        // that reading the parameters is not counted as saving them.
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& r : recorder().to(devicePath(m_device, "/tempParams"))) {
            if (r.body.find("comDeviceTempParamReq") != std::string::npos)
                found.push_back(r);
        }
        return found;
    }

    // The load comes before the dialog is shown, and settle() then lets pending events run, so the
    // inputs are filled when the caller gets the dialog. Each call reads the device anew, which
    // lets a test reopen the dialog to see what was saved.
    std::unique_ptr<CHighTempConfigDlg> openDialog()
    {
        auto dialog = std::make_unique<CHighTempConfigDlg>(cameraGuid(), nullptr);
        dialog->loadTempParams();
        dialog->show();
        settle();
        return dialog;
    }
    // The lookup goes by object name and gives null for an unknown one. text() and unitOf() use
    // the result unchecked, so a renamed widget in the form must be renamed here too.
    static QLineEdit* edit(QWidget& dialog, const char* name) { return dialog.findChild<QLineEdit*>(name); }
    static QComboBox* combo(QWidget& dialog, const char* name) { return dialog.findChild<QComboBox*>(name); }
    static QString text(QWidget& dialog, const char* name) { return edit(dialog, name)->text(); }
    static QString unitOf(QWidget& dialog, const char* name)
    {
        return dialog.findChild<Glimmet::CUnitLineEdit*>(name)->unitText();
    }
    // click() runs the connected slots before it returns; settle() covers what they leave to the
    // event loop. Afterwards the dialog's result, the notices and the recorded requests can be
    // compared at once.
    static void confirm(QWidget& dialog)
    {
        dialog.findChild<QPushButton*>("m_pBtnConfirm")->click();
        settle();
    }

    std::string m_device;
    NoticeRecorder m_notices;
    // A short name for the recorder's list, not a copy. It is bound when the fixture is built, so
    // it must stay declared after m_notices.
    QStringList& notices = m_notices.texts;
};

// The tile offers the parameters and shows temperatures only for a device
// that is a high-temperature one without video; a bus device has no channel
// in the site's description and is known by its kind.
TEST_F(HighTempTest, TheBusDevicesCameraIsAHighTemperatureOneWithoutVideo)
{
    clientframework::CPublicLiveViewPlugin plugin;
    orvo7731::ICamera* camera = plugin.getCamera(cameraGuid());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetHighTempType(), 1);
    EXPECT_EQ(camera->GetPreviewConfig().iPreviewMode, 1);
    EXPECT_EQ(camera->GetCameraInfo().strDeviceID, m_device);
}

// The aiming laser mode and the alarm deadband have no field in the request. They are given values
// of their own beforehand, so a write that reset them would be noticed at the end.
TEST_F(HighTempTest, TheControllerReadsAndWritesTheBusDeviceAndLeavesTheTwoHiddenSettings)
{
    changeSite({{simsite::kSlope, 1005}, {simsite::kAimingLaserMode, 1}, {simsite::kAlarmDeadband, 5}});
    CHighTempConfigComCotrl controller(nullptr);
    HighTempConfigParam read;
    ASSERT_TRUE(controller.getTempParam(read, m_device));
    EXPECT_FLOAT_EQ(read.fEmissivity, 0.95F);
    EXPECT_FLOAT_EQ(read.fTwoColorSlope, 1.005F);
    EXPECT_EQ(read.iTempUnit, 0);
    EXPECT_FLOAT_EQ(read.fUpperLimitAlarm, 1200.0F);
    EXPECT_FLOAT_EQ(read.fUpperDeviceTemp, 1800.0F);

    // 1300.25 has an exact binary form, so the expected 1300250 does not depend on rounding. Only
    // two fields are changed; the others must return to the device as they were read.
    read.fUpperLimitAlarm = 1300.25F;
    read.iReponseTime = 250;
    ASSERT_TRUE(controller.setTempParam(m_device, read));
    const simsite::TempParams after = siteParams();
    EXPECT_EQ(after[simsite::kUpperLimitAlarm], 1300250);
    EXPECT_EQ(after[simsite::kResponseTime], 250);
    EXPECT_EQ(after[simsite::kEmissivity], 950);
    EXPECT_EQ(after[simsite::kSlope], 1005);
    EXPECT_EQ(after[simsite::kAimingLaserMode], 1);
    EXPECT_EQ(after[simsite::kAlarmDeadband], 5);

    const std::vector<RecordedRequest> sent = writes();
    ASSERT_EQ(sent.size(), 1u);
    // The complete set of keys is compared, so a field added to or dropped from the request fails
    // here. The device range and the two hidden settings are absent, which is why a write cannot
    // alter them.
    EXPECT_EQ(keysOf(bodyOf(sent[0], "comDeviceTempParamReq")),
        QStringList({"analogOutputMode1", "analogOutputMode2", "analogSpanEndTemp1", "analogSpanEndTemp2",
            "analogSpanStartTemp1", "analogSpanStartTemp2", "colorMode", "csignalattenuationratio", "emissivity",
            "lowerLimitAlarm", "reponseTime", "slope", "tempUnit", "upperLimitAlarm"}));
}

// Two kinds of failure are told apart. A device error arrives inside a reply and becomes the pair
// of 1 and the device's code, here (1, 7); a failed exchange has no such code and ends as (1, 1).
TEST_F(HighTempTest, TheControllerReportsTheDevicesErrorAndAFailedExchange)
{
    changeSite({{simsite::kErrorCode, 7}});
    CHighTempConfigComCotrl controller(nullptr);
    HighTempConfigParam read;
    // The last error outlives the calls that set it, so it is cleared to make sure that the pair
    // below comes from this read.
    Base::Error::ClearLastError();
    EXPECT_FALSE(controller.getTempParam(read, m_device));
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(1, 7));
    EXPECT_FLOAT_EQ(read.fEmissivity, 0.95F); // the reply is taken all the same
    EXPECT_FALSE(controller.setTempParam(m_device, read));
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(1, 7));

    // The service refuses a device it does not have; the layer's own pair is
    // replaced by the exchange's failure.
    EXPECT_FALSE(controller.getTempParam(read, "{00000000-0000-4000-8000-00000000dead}"));
    // The last error was still (1, 7) from the device's failure above, so this also shows that a
    // failed exchange replaces an older pair.
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(1, 1));
    EXPECT_FALSE(controller.setTempParam("{00000000-0000-4000-8000-00000000dead}", read));
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(1, 1));
}

// Both users hold a right on the same device and send the same write, so the difference in outcome
// comes from the right alone. The requests are made below the dialog, whose own check would
// otherwise stop the first one.
TEST_F(HighTempTest, TheServiceWritesOnlyForAUserWithTheDevicesParameterRight)
{
    ASSERT_NE(createUser("watcher", useradmin::kOperatorPassword, kLocalOperator,
                  {m_device + "," + useradmin::code(kPreviewRight)}),
        nullptr);
    ASSERT_NE(createUser("fitter", useradmin::kManagerPassword, kLocalOperator,
                  {m_device + "," + useradmin::code(kDeviceParamRight)}),
        nullptr);
    protocol::ComDeviceTempParam reply;

    ASSERT_TRUE(relogin("watcher", useradmin::kOperatorPassword));
    EXPECT_TRUE(tirel::CComDeviceTempParam::request(reply, m_device)); // a log-in is enough to read
    // What the dialog sends: the values read, the emissivity changed (the
    // service refuses values outside the device's ranges, 0 among them).
    protocol::ComDeviceTempParamReq write;
    // The request is filled completely before it is sent, because `reply` is handed to the write
    // calls as well and receives their answers.
    write.colorMode = reply.colorMode;
    write.emissivity = 900;
    write.slope = reply.slope;
    write.tempUnit = 1;
    write.reponseTime = reply.reponseTime;
    write.csignalattenuationratio = reply.csignalattenuationratio;
    write.upperLimitAlarm = reply.upperLimitAlarm;
    write.lowerLimitAlarm = reply.lowerLimitAlarm;
    write.analogSpanStartTemp1 = reply.analogSpanStartTemp1;
    write.analogSpanEndTemp1 = reply.analogSpanEndTemp1;
    write.analogOutputMode1 = reply.analogOutputMode1;
    write.analogSpanStartTemp2 = reply.analogSpanStartTemp2;
    write.analogSpanEndTemp2 = reply.analogSpanEndTemp2;
    write.analogOutputMode2 = reply.analogOutputMode2;
    EXPECT_FALSE(tirel::CComDeviceSetTempParam::request(reply, write, m_device));
    EXPECT_EQ(acceptance::lastPair(), std::make_pair(1, 403));
    // The error pair alone would not show that the refusal came before the change, so the device
    // itself is checked too.
    EXPECT_EQ(siteParams()[simsite::kEmissivity], 950);

    ASSERT_TRUE(relogin("fitter", useradmin::kManagerPassword));
    EXPECT_TRUE(tirel::CComDeviceSetTempParam::request(reply, write, m_device));
    EXPECT_EQ(reply.errorCode, 0);
    EXPECT_EQ(siteParams()[simsite::kEmissivity], 900);
}

// The device's upper end is raised to 3000 to make room for the new span end. The lower limit of
// 600123 has more digits than its input shows: taken back from the text 600.1 it would be saved as
// 600100.
TEST_F(HighTempTest, TheDialogShowsTheDeviceAndSavesTheEditInOneRequest)
{
    changeSite({{simsite::kSlope, 1005}, {simsite::kUpperDeviceTemp, 3000}, {simsite::kLowerLimitAlarm, 600123}});
    std::unique_ptr<CHighTempConfigDlg> dialog = openDialog();
    EXPECT_EQ(dialog->deviceId(), m_device);
    EXPECT_EQ(dialog->GetTitle(), dialogText("WechattestingparamName"));
    // Emissivity and slope are shown with three decimals, which is all that thousandths need;
    // temperatures get one decimal and can lose digits on display.
    EXPECT_EQ(text(*dialog, "emissivityLineEdit"), "0.950");
    EXPECT_EQ(text(*dialog, "twoColorSlopeLineEdit"), "1.005");
    EXPECT_EQ(combo(*dialog, "tempUnitComBox")->currentData().toInt(), 0);
    EXPECT_EQ(text(*dialog, "reponseTimeLineEdit"), "100");
    EXPECT_EQ(text(*dialog, "upperLimitAlarmLineEdit"), "1200.0");
    EXPECT_EQ(text(*dialog, "analogSpanEndIO1LineEdit"), "1800.0");
    for (const char* name : kTemperatureEdits)
        EXPECT_EQ(unitOf(*dialog, name), QStringLiteral("℃")) << name;
    EXPECT_EQ(combo(*dialog, "analogOutputIO1ComBox")->currentData().toInt(), 1);

    edit(*dialog, "upperLimitAlarmLineEdit")->setText("1200.5");
    // The span end may reach the device's upper end exactly.
    edit(*dialog, "analogSpanEndIO1LineEdit")->setText("3000");
    confirm(*dialog);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(notices, QStringList({QCoreApplication::translate("QObject", "SaveSuccess")}));
    const simsite::TempParams after = siteParams();
    EXPECT_EQ(after[simsite::kUpperLimitAlarm], 1200500);
    EXPECT_EQ(after[simsite::kAnalogSpanEnd1], 3000000);
    // What the operator left alone goes back as it came.
    EXPECT_EQ(after[simsite::kEmissivity], 950);
    EXPECT_EQ(after[simsite::kSlope], 1005);
    EXPECT_EQ(after[simsite::kTempUnit], 1);
    EXPECT_EQ(after[simsite::kLowerLimitAlarm], 600123); // shown as 600.1, kept exactly
    // Two inputs were changed, yet one request carries the whole record. A write for each input
    // could leave the device with half of the edit if a later one failed.
    ASSERT_EQ(writes().size(), 1u);
    const QJsonObject body = bodyOf(writes()[0], "comDeviceTempParamReq");
    EXPECT_EQ(body.value("emissivity").toInt(), 950);
    EXPECT_EQ(body.value("slope").toInt(), 1005);

    // Opened again, the dialog shows what was saved.
    std::unique_ptr<CHighTempConfigDlg> again = openDialog();
    EXPECT_EQ(text(*again, "upperLimitAlarmLineEdit"), "1200.5");
}

// The device's values stay in Celsius whatever its unit; only the display is converted. 1200 ℃ is
// shown as 1200 * 9 / 5 + 32 = 2192.0, and the range of 600 to 1800 ℃ becomes 1112 to 3272.
TEST_F(HighTempTest, AFahrenheitDeviceShowsAndChecksInItsUnitAndTheUnitCanBeChanged)
{
    changeSite({{simsite::kTempUnit, 2}});
    std::unique_ptr<CHighTempConfigDlg> dialog = openDialog();
    EXPECT_EQ(combo(*dialog, "tempUnitComBox")->currentData().toInt(), 1);
    for (const char* name : kTemperatureEdits)
        EXPECT_EQ(unitOf(*dialog, name), QStringLiteral("℉")) << name;
    EXPECT_EQ(text(*dialog, "upperLimitAlarmLineEdit"), "2192.0"); // 1200 ℃
    EXPECT_EQ(text(*dialog, "lowerLimitAlarmLineEdit"), "1112.0"); // 600 ℃
    // This pointer is used again after the unit has changed, so the test relies on the dialog
    // adjusting the same validator object. Replacing the validator would leave the pointer on the
    // old one.
    const auto* range = qobject_cast<const QDoubleValidator*>(edit(*dialog, "analogSpanEndIO2LineEdit")->validator());
    ASSERT_NE(range, nullptr);
    EXPECT_DOUBLE_EQ(range->bottom(), 1112.0);
    EXPECT_DOUBLE_EQ(range->top(), 3272.0); // 1800 ℃

    // A validator holds back typed input but not setText, so this text, a tenth past the end, gets
    // into the input and has to be caught by the check on confirming.
    edit(*dialog, "analogSpanEndIO2LineEdit")->setText("3272.1");
    confirm(*dialog);
    EXPECT_EQ(Glimmet::CToolTip::GetText(), dialogText("TheInputRangeIs") + "[1112-3272]");
    EXPECT_TRUE(writes().empty());
    edit(*dialog, "analogSpanEndIO2LineEdit")->setText("3272.0");

    // Back to Celsius: the texts follow with one decimal, and so do the units
    // and the ranges the inputs accept.
    combo(*dialog, "tempUnitComBox")->setCurrentIndex(0);
    // The shown texts are converted back, (2192 - 32) * 5 / 9 = 1200, not merely given another
    // unit. The input corrected to 3272.0 follows in the same way to 1800.0.
    EXPECT_EQ(text(*dialog, "upperLimitAlarmLineEdit"), "1200.0");
    EXPECT_EQ(text(*dialog, "analogSpanEndIO2LineEdit"), "1800.0");
    for (const char* name : kTemperatureEdits)
        EXPECT_EQ(unitOf(*dialog, name), QStringLiteral("℃")) << name;
    EXPECT_DOUBLE_EQ(range->top(), 1800.0);

    // A Fahrenheit text is kept in Celsius.
    combo(*dialog, "tempUnitComBox")->setCurrentIndex(1);
    // The record holds Celsius even while the input shows Fahrenheit: (212 - 32) * 5 / 9 = 100.
    // The conversion to thousandths can therefore ignore the unit.
    edit(*dialog, "upperLimitAlarmLineEdit")->setText("212.0");
    dialog->onSaveUpperLimitAlarmConfig();
    EXPECT_FLOAT_EQ(dialog->paramsForTesting().fUpperLimitAlarm, 100.0F);
    edit(*dialog, "upperLimitAlarmLineEdit")->setText("2372.0");
    confirm(*dialog);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // 2372 ℉ is 1300 ℃, so the service gets 1300000 thousandths of a degree Celsius together with
    // unit 2; the value is not sent in Fahrenheit.
    EXPECT_EQ(siteParams()[simsite::kUpperLimitAlarm], 1300000);
    EXPECT_EQ(siteParams()[simsite::kTempUnit], 2);
}

TEST_F(HighTempTest, TheChecksStopAtTheFirstFaultyInputAndSendNothing)
{
    changeSite({{simsite::kUpperDeviceTemp, 3000}});
    // Each bad number lies just outside its range, such as 96 for an end of 95 or 599.9 for a
    // start of 600. The case with two faults lists the response time first but expects the
    // emissivity's tip: the dialog's order of checks decides, not the order of the edits.
    const struct {
        const char* what;
        std::vector<std::pair<const char*, const char*>> texts;
        const char* faulty;
        QString tip;
    } cases[] = {
        {"emissivity too high", {{"emissivityLineEdit", "1.2"}}, "emissivityLineEdit",
            dialogText("TheInputRangeIs") + "[0.1-1.1]"},
        {"slope too low", {{"twoColorSlopeLineEdit", "0.8"}}, "twoColorSlopeLineEdit",
            dialogText("TheInputRangeIs") + "[0.85-1.15]"},
        {"empty response time", {{"reponseTimeLineEdit", ""}}, "reponseTimeLineEdit", dialogText("CannotBeEmpty")},
        {"response time 0", {{"reponseTimeLineEdit", "0"}}, "reponseTimeLineEdit",
            dialogText("TheInputRangeIs") + "[1-10000]"},
        {"attenuation too high", {{"twoCsignalLineEdit", "96"}}, "twoCsignalLineEdit",
            dialogText("TheInputRangeIs") + "[0-95]"},
        {"only the first fault reports", {{"reponseTimeLineEdit", ""}, {"emissivityLineEdit", "1.2"}},
            "emissivityLineEdit", dialogText("TheInputRangeIs") + "[0.1-1.1]"},
        {"span end past the device", {{"analogSpanEndIO1LineEdit", "3000.1"}}, "analogSpanEndIO1LineEdit",
            dialogText("TheInputRangeIs") + "[600-3000]"},
        {"lower limit below the device", {{"lowerLimitAlarmLineEdit", "599.9"}}, "lowerLimitAlarmLineEdit",
            dialogText("TheInputRangeIs") + "[600-3000]"},
    };
    // Every case opens a fresh dialog, so a faulty text from one case cannot be the fault reported
    // in the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CHighTempConfigDlg> dialog = openDialog();
        for (const auto& t : c.texts)
            edit(*dialog, t.first)->setText(QString::fromUtf8(t.second));
        // Cleared after the edits and before the confirm, so the tip compared below can only come
        // from the check itself.
        Glimmet::CToolTip::HideText();
        confirm(*dialog);
        EXPECT_EQ(Glimmet::CToolTip::GetText(), c.tip);
        EXPECT_EQ(QApplication::focusWidget(), edit(*dialog, c.faulty));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(writes().empty());
    }
    EXPECT_EQ(siteParams()[simsite::kEmissivity], 950);
}

// The device starts to refuse only after the dialog has loaded, so the save fails and not the
// read.
TEST_F(HighTempTest, AFailedSaveKeepsTheDialogAndItsEditsAndASecondConfirmSaves)
{
    std::unique_ptr<CHighTempConfigDlg> dialog = openDialog();
    edit(*dialog, "upperLimitAlarmLineEdit")->setText("1250.0");
    // The device refuses writes from now on.
    changeSite({{simsite::kErrorCode, 7}});
    // The failure is shown in a message dialog that would wait for an operator. An answer is
    // queued before the confirm, and the reset drops titles and texts recorded earlier so that
    // exactly one is found afterwards.
    Glimmet::ResetDialogAnswersForTesting();
    Glimmet::PushDialogResultForTesting(QDialog::Accepted);
    confirm(*dialog);
    EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(),
        QStringList({QCoreApplication::translate("QObject", "SaveFailed")}));
    ASSERT_EQ(Glimmet::AnsweredDialogTextsForTesting().size(), 1);
    EXPECT_TRUE(Glimmet::AnsweredDialogTextsForTesting()[0].startsWith(
        Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(1, 7)));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(text(*dialog, "upperLimitAlarmLineEdit"), "1250.0");
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(siteParams()[simsite::kUpperLimitAlarm], 1200000);

    // The same dialog is confirmed again without touching an input, so the saved 1250000 proves
    // that the failed attempt kept the edit of 1250.0.
    changeSite({{simsite::kErrorCode, 0}});
    confirm(*dialog);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(siteParams()[simsite::kUpperLimitAlarm], 1250000);
}

// The answer must be queued before openDialog(), because the message appears while the dialog is
// being opened. The inputs are still filled, as the controller takes over the reply's values even
// when it reports the device's error.
TEST_F(HighTempTest, AFailedReadShowsItsErrorAndWhatTheReplyHeld)
{
    changeSite({{simsite::kErrorCode, 7}});
    Glimmet::ResetDialogAnswersForTesting();
    Glimmet::PushDialogResultForTesting(QDialog::Accepted);
    std::unique_ptr<CHighTempConfigDlg> dialog = openDialog();
    EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(), QStringList({dialogText("LearningThermologsMsg")}));
    EXPECT_EQ(text(*dialog, "emissivityLineEdit"), "0.950");
}

// A combo box without a matching entry has index -1, and its data reads as 0. Saving from the
// boxes would turn Kelvin into Celsius and output mode 2 into 0, so the values read have to be
// kept until the operator picks another.
TEST_F(HighTempTest, AKelvinDeviceAndAnOutputModeTheCombosLackAreWrittenBackAsRead)
{
    changeSite({{simsite::kTempUnit, 3}, {simsite::kAnalogOutputMode1, 2}, {simsite::kAnalogOutputMode2, 4}});
    std::unique_ptr<CHighTempConfigDlg> dialog = openDialog();
    EXPECT_EQ(combo(*dialog, "tempUnitComBox")->currentIndex(), -1);
    EXPECT_EQ(combo(*dialog, "analogOutputIO1ComBox")->currentIndex(), -1);
    EXPECT_EQ(combo(*dialog, "analogOutputIO2ComBox")->currentData().toInt(), 4);
    for (const char* name : kTemperatureEdits)
        EXPECT_EQ(unitOf(*dialog, name), QStringLiteral("K")) << name;
    // 1200 + 273.15 is 1473.15, shown with one decimal as 1473.2.
    EXPECT_EQ(text(*dialog, "upperLimitAlarmLineEdit"), "1473.2"); // 1200 ℃
    edit(*dialog, "lowerLimitAlarmLineEdit")->setText("800.0");
    confirm(*dialog);
    // The range of 600 to 1800 ℃ is 873.15 to 2073.15 K, so 800.0 is too low. The tip keeps a
    // decimal here, unlike the whole numbers shown for Fahrenheit.
    EXPECT_EQ(Glimmet::CToolTip::GetText(), dialogText("TheInputRangeIs") + "[873.2-2073.2]");

    edit(*dialog, "lowerLimitAlarmLineEdit")->setText("973.2");
    confirm(*dialog);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const simsite::TempParams after = siteParams();
    EXPECT_EQ(after[simsite::kTempUnit], 3);
    EXPECT_EQ(after[simsite::kAnalogOutputMode1], 2);
    EXPECT_EQ(after[simsite::kAnalogOutputMode2], 4);
    // A typed Kelvin text is converted (973.2 K is 700.05 ℃, rounded to a
    // tenth); the one left alone keeps the device's value.
    EXPECT_EQ(after[simsite::kLowerLimitAlarm], 700100);
    // Converted back from its text, 1473.2 K would be 1200.05 ℃ and the limit would move on each
    // save. Only an edited text may replace the stored value.
    EXPECT_EQ(after[simsite::kUpperLimitAlarm], 1200000);
}

// Reading needs no more than a log-in, so the dialog opens filled for this user. The client's own
// permission check then ends the confirm before a request is made, which the empty list of writes
// shows.
TEST_F(HighTempTest, ConfirmingWithoutTheDevicesParameterRightShowsTheNoticeAndSendsNothing)
{
    ASSERT_NE(createUser("watcher", useradmin::kOperatorPassword, kLocalOperator,
                  {m_device + "," + useradmin::code(kPreviewRight)}),
        nullptr);
    ASSERT_TRUE(relogin("watcher", useradmin::kOperatorPassword));
    std::unique_ptr<CHighTempConfigDlg> dialog = openDialog();
    EXPECT_EQ(text(*dialog, "emissivityLineEdit"), "0.950");
    edit(*dialog, "emissivityLineEdit")->setText("0.900");
    confirm(*dialog);
    EXPECT_EQ(notices, QStringList({QCoreApplication::translate("Dorvane::CPermissionManager", "TheUserHasNoPermission")}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(siteParams()[simsite::kEmissivity], 950);
}

TEST_F(HighTempTest, ABackgroundReadTouchesNoWidgetAndIsShownBeforeTheDialogRuns)
{
    CHighTempConfigDlg dialog(cameraGuid(), nullptr);
    QFuture<void> read = QtConcurrent::run([&dialog] { dialog.loadTempParams(); });
    // The GUI thread is blocked here and runs no events, so a result queued by the worker cannot
    // have been delivered yet. The empty input and device identifier below show that the worker
    // itself set neither.
    read.waitForFinished();
    EXPECT_TRUE(text(dialog, "emissivityLineEdit").isEmpty());
    EXPECT_EQ(dialog.deviceId(), std::string());
    QString shown;
    // The callback runs in place of an operator once exec() is called, and its return value
    // becomes the dialog's result. It notes the text at that moment, so the values must have been
    // put in before the dialog runs.
    Glimmet::PushDialogAnswerForTesting([&shown](QDialog& d) {
        shown = d.findChild<QLineEdit*>("emissivityLineEdit")->text();
        return static_cast<int>(QDialog::Rejected);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(shown, "0.950");
    EXPECT_EQ(dialog.deviceId(), m_device);
    // The result queued for the GUI thread is shown once only.
    settle();
    EXPECT_EQ(text(dialog, "emissivityLineEdit"), "0.950");
}

// Without a camera there is no device to ask, so neither the load nor the confirm may send
// anything for the bus device. SetUp emptied the recorder, which lets one check at the end cover
// both.
TEST_F(HighTempTest, AnUnknownCameraLoadsAndSavesNothing)
{
    CHighTempConfigDlg dialog("{no-such-camera}", nullptr);
    dialog.loadTempParams();
    dialog.show();
    settle();
    EXPECT_TRUE(text(dialog, "emissivityLineEdit").isEmpty());
    confirm(dialog);
    EXPECT_TRUE(recorder().to(devicePath(m_device, "/tempParams")).empty());
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
