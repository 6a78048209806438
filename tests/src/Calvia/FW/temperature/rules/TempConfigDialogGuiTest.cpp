// The rule editor over a small site: the states the device picks, the
// checks before saving, the writes of each state and what a failure keeps.
// The live start is driven by the tile's state signal; toolkit dialogs (the
// error messages) are answered through the testing hook.

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtGui/QStandardItem>
#include <QtWidgets/QTableWidget>
#include <QtGui/QDoubleValidator>

#include "platform/Base/Error.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Dorvane/RemoteConfigController.h"
#include "platform/Dravex/Dravex.h"
#include "platform/Glimmet/ChaseDialog.h"
#include "platform/Glimmet/ToolTip.h"
#include "platform/Glimmet/UnitLineEdit.h"
#include "platform/Pellox/PTZAbility.h"
#include "platform/Quarrin/DeviceUserIDManager.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "platform/orvo7731/IUserConfig.h"
#include "platform/os/OpenLocalFile.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/playwindow/StreamPlayWindow.h"
#include "platform/Glimmet/TableWidget.h"
#include "src/Calvia/FW/ptz/PTZControlWnd.h"
#include "src/Calvia/FW/temperature/rules/TempConfigDialog.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/platform/Quarrin/ScriptedGroups.h"

using clientframework::CTempConfigDialog;
using clientframework::ThermometryBasicParam;

namespace {

namespace sg = scriptedgroups;

// E1 offers the mode choice (normal only in its capability) and is in
// expert mode with two rules on preset 1; E2 offers the ROI switch and has
// ROI measuring on with one area rule; E4 is a dome with presets and a rule
// on preset 2.
const char* const kSite = R"({"devices":[
 {"id":"E1","guid":"G-E1","ipv4":"127.0.32.1","loginHandle":3201,"channels":[
  {"no":1,"guid":"C-E1","basic":{"emissivity":0.95,"distance":2,"reflective":30,"reflectiveEnabled":true,
                                 "alert":50,"alarm":60},
   "roiMode":1,
   "capabilities":{"modes":{"normal":true},
     "basicRanges":{"alert":[-20,550],"alarm":[-20,550],"emissivity":[0.01,1.0],"reflective":[-40,2000],
                    "distance":[0,10000]},
     "scene":{"maxPoints":1,"maxLines":2,"maxAreas":2},
     "alarmRule":{"alert":[-20,550],"alarm":[-20,550],
                  "conditions":["highestGreater","highestLess","diffTempGreater","diffTempLess"]}},
   "rules":{"1":[{"id":1,"name":"P1","type":"point","points":[[0.25,0.5]],"emissivity":0.9,"distance":3},
                 {"id":2,"name":"L2","type":"line","points":[[0.1,0.1],[0.6,0.6]],"emissivity":0.9,"distance":3}]},
   "alarmRules":{"1":[{"id":1,"condition":0,"alert":70,"alarm":80}]}}]},
 {"id":"E2","guid":"G-E2","ipv4":"127.0.32.2","loginHandle":3202,"channels":[
  {"no":1,"guid":"C-E2","basic":{"emissivity":0.95,"distance":2,"reflective":20,"reflectiveEnabled":false},
   "roiMode":2,
   "capabilities":{"modes":{"normal":true,"expert":true},
     "basicRanges":{"alert":[-20,550],"alarm":[-20,550],"emissivity":[0.01,1.0],"reflective":[-40,2000],
                    "distance":[0,10000]},
     "scene":{"maxPoints":5,"maxLines":5,"maxAreas":5},
     "alarmRule":{"alert":[-20,550],"alarm":[-20,550],"conditions":["highestGreater"]}},
   "rules":{"1":[{"id":1,"name":"R1","type":"area","points":[[0.1,0.1],[0.4,0.1],[0.4,0.4],[0.1,0.4]],
                  "emissivity":0.8,"distance":4,"reflective":25,"reflectiveEnabled":true}]}}]},
 {"id":"E4","guid":"G-E4","category":"dual","ipv4":"127.0.32.4","loginHandle":3204,"channels":[
  {"no":1,"guid":"C-E4","basic":{"emissivity":0.95,"distance":2},
   "capabilities":{"modes":{"expert":true},"scene":{"maxPoints":5,"maxLines":5,"maxAreas":5}},
   "rules":{"2":[{"id":1,"name":"Q1","type":"point","points":[[0.5,0.5]],"emissivity":0.9,"distance":3}]},
   "presets":[{"no":1,"name":"Home","pan":0,"tilt":0},{"no":2,"name":"Gate","pan":40,"tilt":5},
              {"no":5,"name":"","pan":200,"tilt":10}],
   "ptz":{"presets":{"support":true,"max":8,"namesOnDevice":true}}}]}],
 "timeline":[{"at":"+1000s","target":"E1","event":"offline"},{"at":"+2000s","target":"E1","event":"online"}]})";

class Users final : public orvo7731::IUserConfig {
public:
    bool hasPermission(const std::string&) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        return granted;
    }
    std::mutex mutex;
    bool granted = true;
};

class TempConfigDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/rule-editor-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        simsite::State::instance().setPath(std::string(pattern) + "/site-state.json");
        m_t0 = simsite::Clock::nowMs();
        simsite::Clock::fix(m_t0);
        ASSERT_TRUE(simsite::Site::instance().loadText(kSite));
        CClientConfigMgr::Instance()->getSystemConfig()->setTempUnit(0);
        quarrin::CDeviceUserIDManager::Instance().SetDeviceUserID("G-E1", 3201);
        quarrin::CDeviceUserIDManager::Instance().SetDeviceUserID("G-E2", 3202);
        quarrin::CDeviceUserIDManager::Instance().SetDeviceUserID("G-E4", 3204);
        sg::install();
        quarrin::GroupRecord group = sg::group("{G1}", "Thermal", 0);
        for (const char* id : {"E1", "E2", "E4"}) {
            quarrin::GroupElementRecord camera = sg::camera(std::string("cam-") + id, id, 0);
            camera.groupGuid = "{G1}";
            camera.deviceGuid = std::string("G-") + id;
            camera.resourceGuid = std::string("C-") + id;
            group.elements.push_back(camera);
        }
        // E1's channel once more, as an offline camera.
        quarrin::GroupElementRecord offline = sg::camera("cam-E3", "E3", 2, false);
        offline.groupGuid = "{G1}";
        offline.deviceGuid = "G-E1";
        offline.resourceGuid = "C-E1";
        group.elements.push_back(offline);
        // E1's channel once more, shown as a temperature table in tiles.
        quarrin::GroupElementRecord table = sg::camera("cam-E1T", "E1T", 3);
        table.groupGuid = "{G1}";
        table.deviceGuid = "G-E1";
        table.resourceGuid = "C-E1";
        table.preview.iPreviewMode = 1;
        group.elements.push_back(table);
        sg::setGroups({group});
        m_permissions = Dorvane::CPermissionManager::CreateInstance();
        m_permissions->init(&m_users);
        Glimmet::ResetDialogAnswersForTesting();
        Base::Error::ClearLastError();
    }
    void TearDown() override
    {
        simsite::Clock::set(nullptr);
        m_dialog.reset();
        CClientConfigMgr::Instance()->getSystemConfig()->setServiceTempUnitForTesting(0);
        CClientConfigMgr::Instance()->getSystemConfig()->setTempUnit(0);
        sg::uninstall();
        delete m_permissions;
        os::SetOpenUrlForTesting(nullptr);
    }

    // An editor bound to the camera of `id`, its live start reported.
    CTempConfigDialog& open(const char* id)
    {
        m_dialog = std::make_unique<CTempConfigDialog>(nullptr);
        m_dialog->show();
        m_dialog->loadCameraConfig(std::string("cam-") + id);
        started();
        return *m_dialog;
    }
    // An editor bound to the camera of `id` whose live start comes from its
    // own tile's stream, as in the client.
    CTempConfigDialog& openLive(const char* id)
    {
        m_dialog = std::make_unique<CTempConfigDialog>(nullptr);
        m_dialog->show();
        m_dialog->loadCameraConfig(std::string("cam-") + id);
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_dialog->state() != CTempConfigDialog::StateNone; }, kWaitMs))
            << "no live start of " << id;
        return *m_dialog;
    }
    // The channel's basic parameters as the device holds them.
    static ThermometryBasicParam deviceBasic(int login)
    {
        ThermometryBasicParam params;
        EXPECT_TRUE(clientframework::CHighTempConfigDevCotrl::Instance().getBasicParams(login, 1, params));
        return params;
    }
    static constexpr int kWaitMs = 60000;
    void started()
    {
        emit m_dialog->tile()->SignalUpdateLiveViewState(OrvoPlayWindow::CLiveViewEvent(9, m_dialog->cameraGuid()), 0);
        QCoreApplication::processEvents();
    }
    // A widget of the editor's form by its object name.
    template <class T>
    T* field(const char* name) const
    {
        T* widget = m_dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static Json::Value stored(const char* device, const char* table)
    {
        return simsite::State::instance().get(
            {"devices", std::string("G-") + device, "channels", "1", "thermometry", "1", table});
    }
    static Json::Value basic(const char* device)
    {
        return simsite::State::instance().get({"devices", std::string("G-") + device, "channels", "1", "basic"});
    }
    static Json::Value roiMode(const char* device)
    {
        return simsite::State::instance().get({"devices", std::string("G-") + device, "channels", "1", "roiMode"});
    }
    // Edits a field as the operator does: the text, then the end of editing.
    static void type(QLineEdit* field, const QString& text)
    {
        field->setText(text);
        emit field->editingFinished();
    }

    Users m_users;
    std::int64_t m_t0 = 0;
    Dorvane::CPermissionManager* m_permissions = nullptr;
    std::unique_ptr<CTempConfigDialog> m_dialog;
};

TEST_F(TempConfigDialogTest, ExpertDeviceShowsItsRulesAndSavesModeThenRules)
{
    CTempConfigDialog& dialog = open("E1");
    EXPECT_EQ(dialog.state(), CTempConfigDialog::StateExpert);
    EXPECT_FALSE(field<QComboBox>("m_pComboBoxMode")->isHidden());
    EXPECT_TRUE(field<QCheckBox>("m_pROIEnableSwitchBox")->isHidden());
    EXPECT_EQ(field<QComboBox>("m_pComboBoxMode")->currentData().toInt(), 1);
    EXPECT_EQ(dialog.preset(), 1); // no presets: preset 1
    ASSERT_EQ(dialog.ruleParams().size(), 2u);
    EXPECT_EQ(dialog.tile()->CountTempRules(1), 1);
    EXPECT_EQ(dialog.tile()->CountTempRules(2), 1);
    EXPECT_FALSE(field<QLineEdit>("m_pLineEditRuleName")->isEnabled());
    // Ranges of the rule limits.
    const auto* alert = qobject_cast<const QDoubleValidator*>(field<QLineEdit>("m_pLineEditAlarmThreshold")->validator());
    ASSERT_NE(alert, nullptr);
    EXPECT_DOUBLE_EQ(alert->bottom(), -20);
    EXPECT_DOUBLE_EQ(alert->top(), 550);
    const auto* distance = qobject_cast<const QDoubleValidator*>(field<QLineEdit>("m_pLineEditDistance")->validator());
    EXPECT_DOUBLE_EQ(distance->top(), 100);

    // A second start changes nothing.
    dialog.tile()->ClearTempRules();
    started();
    EXPECT_EQ(dialog.tile()->CountTempRules(1), 0);
    dialog.tile()->SetTempRules(TempRuleParamsToInfos(dialog.ruleParams()));

    // A rule's parameters show when it is selected and are stored on edit.
    dialog.tile()->SelectTempRule(1);
    QMetaObject::invokeMethod(&dialog, "onShowTempConfig", Q_ARG(int, 1));
    EXPECT_EQ(field<QLineEdit>("m_pLineEditRuleName")->text(), QString("P1"));
    EXPECT_EQ(field<QLineEdit>("m_pLineEditAlarmThreshold")->text(), QString("70.0"));
    EXPECT_TRUE(field<QLineEdit>("m_pLineEditRuleName")->isEnabled());
    type(field<QLineEdit>("m_pLineEditAlarmTemp"), "90.0");
    EXPECT_FLOAT_EQ(dialog.ruleParams().at(1).fAlarmTemperature, 90.0F);
    // An empty click stores the form and disables the fields.
    type(field<QLineEdit>("m_pLineEditRuleName"), "Hot");
    QMetaObject::invokeMethod(&dialog, "onShowTempConfig", Q_ARG(int, 0));
    EXPECT_EQ(dialog.ruleParams().at(1).strName, "Hot");
    EXPECT_FALSE(field<QLineEdit>("m_pLineEditRuleName")->isEnabled());
    EXPECT_EQ(dialog.currentRuleId(), 0);

    QSignalSpy accepted(&dialog, &QDialog::accepted);
    field<QPushButton>("m_pBtnConfirm")->click();
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(roiMode("E1").asInt(), 1);
    ASSERT_TRUE(stored("E1", "ruleTable").isString());
    ASSERT_TRUE(stored("E1", "alarmTable").isString());
    // Read back through the device layer: the edit arrived.
    TempRuleParamMap rules;
    ASSERT_TRUE(clientframework::CHighTempConfigDevCotrl::Instance().getRules(3201, 1, 1, rules));
    EXPECT_EQ(rules.at(1).strName, "Hot");
    EXPECT_FLOAT_EQ(rules.at(1).fAlarmTemperature, 90.0F);
    EXPECT_FLOAT_EQ(rules.at(1).fEmissivity, 0.9F);
}

// A unit edited in the options waits for the restart its change asks for:
// the device's values and the fields' unit texts stay in the unit last
// loaded from the service.
TEST_F(TempConfigDialogTest, ValuesAndUnitTextsAreInTheUnitInUse)
{
    struct Case {
        int inUse;
        int edited;
        const char* alert; // rule P1's 70 degrees Celsius
        QString unit;
    };
    const Case cases[] = {
        { 0, 1, "70.0", QStringLiteral("℃") },
        { 1, 0, "158.0", QStringLiteral("℉") },
        { 2, 1, "343.2", QStringLiteral("K") },
    };
    clientframework::CSystemConfig* config = CClientConfigMgr::Instance()->getSystemConfig();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "in use " << c.inUse << ", edited " << c.edited);
        config->setServiceTempUnitForTesting(c.inUse);
        config->setTempUnit(c.edited);
        CTempConfigDialog& dialog = open("E1");
        QMetaObject::invokeMethod(&dialog, "onShowTempConfig", Q_ARG(int, 1));
        EXPECT_EQ(field<QLineEdit>("m_pLineEditAlarmThreshold")->text(), QString(c.alert));
        for (const char* name : { "m_pLineEditAlarmThreshold", "m_pLineEditAlarmTemp", "m_pLineEditReflectTemp" })
            EXPECT_EQ(field<Glimmet::CUnitLineEdit>(name)->unitText(), c.unit) << name;
        m_dialog.reset();
    }
}

TEST_F(TempConfigDialogTest, ChecksStopTheConfirmationBeforeAnyWrite)
{
    CTempConfigDialog& dialog = open("E1");
    QMetaObject::invokeMethod(&dialog, "onShowTempConfig", Q_ARG(int, 1));

    // Out of range: the tip names the range; nothing is written.
    field<QLineEdit>("m_pLineEditAlarmThreshold")->setText("600");
    field<QPushButton>("m_pBtnConfirm")->click();
    EXPECT_TRUE(Glimmet::CToolTip::GetText().endsWith("[-20-550]")) << Glimmet::CToolTip::GetText().toStdString();
    EXPECT_TRUE(stored("E1", "ruleTable").isNull());
    EXPECT_TRUE(roiMode("E1").isNull());
    field<QLineEdit>("m_pLineEditAlarmThreshold")->setText("70.0");

    // A difference condition measures from 0 to the span of the range.
    field<QComboBox>("m_pComboAlarmType")->setCurrentIndex(field<QComboBox>("m_pComboAlarmType")->findData(6));
    const auto* alert = qobject_cast<const QDoubleValidator*>(field<QLineEdit>("m_pLineEditAlarmThreshold")->validator());
    EXPECT_DOUBLE_EQ(alert->bottom(), 0);
    EXPECT_DOUBLE_EQ(alert->top(), 570);
    field<QComboBox>("m_pComboAlarmType")->setCurrentIndex(0);

    // A repeated name selects the later rule and shows its tip.
    type(field<QLineEdit>("m_pLineEditRuleName"), "L2");
    QMetaObject::invokeMethod(&dialog, "onShowTempConfig", Q_ARG(int, 0));
    field<QPushButton>("m_pBtnConfirm")->click();
    EXPECT_EQ(dialog.currentRuleId(), 2);
    EXPECT_EQ(Glimmet::CToolTip::GetText(), QString("NameAlreadyExists"));
    EXPECT_TRUE(stored("E1", "ruleTable").isNull());

    // An empty name likewise.
    type(field<QLineEdit>("m_pLineEditRuleName"), "");
    field<QPushButton>("m_pBtnConfirm")->click();
    EXPECT_EQ(Glimmet::CToolTip::GetText(), QString("TheNameIsRequired"));
    type(field<QLineEdit>("m_pLineEditRuleName"), "L2");

    // A second point rule over a maximum of 1 is refused with a notice.
    std::map<int, TempRuleInfo> infos = TempRuleParamsToInfos(dialog.ruleParams());
    TempRuleInfo extra = infos.at(1);
    extra.strName = "P3";
    infos[3] = extra;
    dialog.tile()->SetTempRules(infos);
    QSignalSpy notices(Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    type(field<QLineEdit>("m_pLineEditRuleName"), "P1");
    field<QPushButton>("m_pBtnConfirm")->click();
    ASSERT_GE(notices.count(), 1);
    EXPECT_EQ(notices.last().at(0).toString(), QString("TheDotRuleExceedsTheafiyFUMI"));
    EXPECT_TRUE(stored("E1", "ruleTable").isNull());
}

TEST_F(TempConfigDialogTest, NormalModeClearsTheRulesAndWritesTheDevicesReflectivePair)
{
    CTempConfigDialog& dialog = open("E1");
    field<QComboBox>("m_pComboBoxMode")->setCurrentIndex(field<QComboBox>("m_pComboBoxMode")->findData(0));
    EXPECT_EQ(dialog.state(), CTempConfigDialog::StateNormal);
    EXPECT_TRUE(dialog.ruleParams().empty());
    EXPECT_EQ(dialog.tile()->CountTempRules(1) + dialog.tile()->CountTempRules(2), 0);
    EXPECT_TRUE(field<QWidget>("m_pWidgetTop")->isHidden());
    EXPECT_TRUE(field<QLineEdit>("m_pLineEditReflectTemp")->isHidden());
    EXPECT_EQ(field<QLineEdit>("m_pLineEditAlarmThreshold")->text(), QString("50.0"));
    EXPECT_TRUE(field<QLineEdit>("m_pLineEditAlarmThreshold")->isEnabled());

    // Back to expert reloads the rules from the device.
    field<QComboBox>("m_pComboBoxMode")->setCurrentIndex(field<QComboBox>("m_pComboBoxMode")->findData(1));
    EXPECT_EQ(dialog.ruleParams().size(), 2u);
    field<QComboBox>("m_pComboBoxMode")->setCurrentIndex(field<QComboBox>("m_pComboBoxMode")->findData(0));

    type(field<QLineEdit>("m_pLineEditAlarmTemp"), "65.0");
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    field<QPushButton>("m_pBtnConfirm")->click();
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(roiMode("E1").asInt(), 0);
    EXPECT_NEAR(basic("E1")["alarm"].asDouble(), 65.0, 1e-4);
    // Not edited in this state: written back as the device had them.
    EXPECT_TRUE(basic("E1")["reflectiveEnabled"].asBool());
    EXPECT_NEAR(basic("E1")["reflective"].asDouble(), 30.0, 1e-4);
    EXPECT_TRUE(stored("E1", "ruleTable").isNull());
}

TEST_F(TempConfigDialogTest, RoiOnKeepsTheRulesOwnValuesAndWritesModeRulesAndBasics)
{
    CTempConfigDialog& dialog = open("E2");
    EXPECT_EQ(dialog.state(), CTempConfigDialog::StateRoiOn);
    EXPECT_FALSE(field<QCheckBox>("m_pROIEnableSwitchBox")->isHidden());
    EXPECT_TRUE(field<QComboBox>("m_pComboBoxMode")->isHidden());
    EXPECT_TRUE(field<QCheckBox>("m_pROIEnableSwitchBox")->isChecked());
    EXPECT_TRUE(field<QLineEdit>("m_pLineEditEmissivity")->isEnabled()); // channel-wide, always editable
    EXPECT_EQ(field<QLineEdit>("m_pLineEditEmissivity")->text(), QString("0.95"));
    QMetaObject::invokeMethod(&dialog, "onShowTempConfig", Q_ARG(int, 1));
    type(field<QLineEdit>("m_pLineEditAlarmThreshold"), "55.0");
    type(field<QLineEdit>("m_pLineEditReflectTemp"), "22.0");

    field<QPushButton>("m_pBtnConfirm")->click();
    EXPECT_EQ(roiMode("E2").asInt(), 2);
    TempRuleParamMap rules;
    ASSERT_TRUE(clientframework::CHighTempConfigDevCotrl::Instance().getRules(3202, 1, 1, rules));
    EXPECT_FLOAT_EQ(rules.at(1).fAlertTemperature, 55.0F);
    EXPECT_FLOAT_EQ(rules.at(1).fEmissivity, 0.8F); // not 0 nor the channel's
    EXPECT_FLOAT_EQ(rules.at(1).fReflectiveTemperature, 25.0F);
    EXPECT_NEAR(basic("E2")["reflective"].asDouble(), 22.0, 1e-4);

    // ROI off: mode 3 and the basic parameters only.
    m_dialog.reset();
    CTempConfigDialog& again = open("E2");
    field<QCheckBox>("m_pROIEnableSwitchBox")->setChecked(false);
    EXPECT_EQ(again.state(), CTempConfigDialog::StateRoiOff);
    EXPECT_TRUE(again.ruleParams().empty());
    EXPECT_FALSE(field<QLineEdit>("m_pLineEditReflectTemp")->isHidden());
    field<QPushButton>("m_pBtnConfirm")->click();
    EXPECT_EQ(roiMode("E2").asInt(), 3);

    // An ROI device in expert mode is edited and saved as expert: its rules
    // are written, not dropped for the unchecked switch.
    ASSERT_TRUE(clientframework::CHighTempConfigDevCotrl::Instance().setROIMode(3202, 1, 1));
    m_dialog.reset();
    CTempConfigDialog& expert = open("E2");
    EXPECT_EQ(expert.state(), CTempConfigDialog::StateExpert);
    QMetaObject::invokeMethod(&expert, "onShowTempConfig", Q_ARG(int, 1));
    type(field<QLineEdit>("m_pLineEditRuleName"), "Kept");
    field<QPushButton>("m_pBtnConfirm")->click();
    EXPECT_EQ(roiMode("E2").asInt(), 1);
    TempRuleParamMap saved;
    ASSERT_TRUE(clientframework::CHighTempConfigDevCotrl::Instance().getRules(3202, 1, 1, saved));
    EXPECT_EQ(saved.at(1).strName, "Kept");
}

TEST_F(TempConfigDialogTest, AFailedWriteKeepsTheDialogAndItsEdits)
{
    CTempConfigDialog& dialog = open("E1");
    QMetaObject::invokeMethod(&dialog, "onShowTempConfig", Q_ARG(int, 2));
    type(field<QLineEdit>("m_pLineEditRuleName"), "Edge");
    QSignalSpy accepted(&dialog, &QDialog::accepted);

    // The device fails between the mode and the rule write.
    MIXEP_FailCommandForTesting(MIXEP_SET_THERMOMETRY_RULES, MIXEP_NETWORK_FAIL_CONNECT);
    Glimmet::PushDialogResultForTesting(QDialog::Accepted); // the error message
    field<QPushButton>("m_pBtnConfirm")->click();
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 1);
    EXPECT_EQ(roiMode("E1").asInt(), 1); // the mode was written
    EXPECT_TRUE(stored("E1", "ruleTable").isNull());
    EXPECT_EQ(dialog.ruleParams().at(2).strName, "Edge");

    // The same confirmation again writes both.
    field<QPushButton>("m_pBtnConfirm")->click();
    EXPECT_EQ(accepted.count(), 1);
    TempRuleParamMap rules;
    ASSERT_TRUE(clientframework::CHighTempConfigDevCotrl::Instance().getRules(3201, 1, 1, rules));
    EXPECT_EQ(rules.at(2).strName, "Edge");

    // A failed mode write stops before anything else.
    m_dialog.reset();
    CTempConfigDialog& next = open("E1");
    QSignalSpy nextAccepted(&next, &QDialog::accepted);
    MIXEP_FailCommandForTesting(MIXEP_SET_THERMOMETRY_MODE, MIXEP_NETWORK_FAIL_CONNECT);
    Glimmet::PushDialogResultForTesting(QDialog::Accepted);
    const Json::Value before = stored("E1", "ruleTable");
    field<QPushButton>("m_pBtnConfirm")->click();
    EXPECT_EQ(nextAccepted.count(), 0);
    EXPECT_EQ(stored("E1", "ruleTable"), before);
}

TEST_F(TempConfigDialogTest, ADeviceGoneOfflineKeepsTheEditsUntilItIsBack)
{
    CTempConfigDialog& dialog = open("E1");
    QMetaObject::invokeMethod(&dialog, "onShowTempConfig", Q_ARG(int, 1));
    type(field<QLineEdit>("m_pLineEditRuleName"), "Later");
    QSignalSpy accepted(&dialog, &QDialog::accepted);

    simsite::Clock::fix(m_t0 + 1500 * 1000); // the timeline took E1 offline
    Glimmet::PushDialogResultForTesting(QDialog::Accepted);
    field<QPushButton>("m_pBtnConfirm")->click();
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 1); // the device's error
    EXPECT_TRUE(roiMode("E1").isNull());
    EXPECT_EQ(dialog.ruleParams().at(1).strName, "Later");

    simsite::Clock::fix(m_t0 + 2500 * 1000); // back online
    field<QPushButton>("m_pBtnConfirm")->click();
    EXPECT_EQ(accepted.count(), 1);
    TempRuleParamMap rules;
    ASSERT_TRUE(clientframework::CHighTempConfigDevCotrl::Instance().getRules(3201, 1, 1, rules));
    EXPECT_EQ(rules.at(1).strName, "Later");
}

TEST_F(TempConfigDialogTest, DeletionClearingAndCancelWriteNothing)
{
    CTempConfigDialog& dialog = open("E1");
    QMetaObject::invokeMethod(&dialog, "onDeleteTempConfig", Q_ARG(int, 2));
    EXPECT_EQ(dialog.ruleParams().count(2), 0u);
    EXPECT_EQ(field<QLineEdit>("m_pLineEditEmissivity")->text(), QString("0.95")); // reset
    field<QPushButton>("m_pBtnClear")->click();
    EXPECT_TRUE(dialog.ruleParams().empty());
    EXPECT_EQ(dialog.tile()->CountTempRules(1), 0);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    field<QPushButton>("m_pBtnCancel")->click();
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_TRUE(stored("E1", "ruleTable").isNull());
    EXPECT_TRUE(roiMode("E1").isNull());
}

TEST_F(TempConfigDialogTest, PresetsAndThePtzAreaLayouts)
{
    CTempConfigDialog& dialog = open("E4");
    // With presets nothing loads until one is called.
    EXPECT_EQ(dialog.preset(), 0);
    EXPECT_TRUE(dialog.ruleParams().empty());
    QSignalSpy calls(&dialog, &CTempConfigDialog::SignalCallPreSet);
    ASSERT_TRUE(dialog.callPreset(2));
    EXPECT_EQ(calls.count(), 1);
    EXPECT_EQ(dialog.preset(), 2);
    EXPECT_EQ(dialog.ruleParams().size(), 1u);

    // Parameters only, then with the PTZ frame, then the panel only, and back.
    EXPECT_TRUE(field<QWidget>("m_pFramePTZ")->isHidden());
    EXPECT_FALSE(field<QPushButton>("m_pBtnDown")->isEnabled());
    field<QPushButton>("m_pBtnUp")->click();
    EXPECT_FALSE(field<QWidget>("m_pFramePTZ")->isHidden());
    EXPECT_FALSE(field<QWidget>("m_pScrollArea")->isHidden());
    field<QPushButton>("m_pBtnUp")->click();
    EXPECT_TRUE(field<QWidget>("m_pScrollArea")->isHidden());
    EXPECT_FALSE(field<QPushButton>("m_pBtnUp")->isEnabled());
    EXPECT_TRUE(dialog.ptzPanel()->isPTZEnabled());
    field<QPushButton>("m_pBtnDown")->click();
    EXPECT_FALSE(field<QWidget>("m_pScrollArea")->isHidden());
    field<QPushButton>("m_pBtnDown")->click();
    EXPECT_TRUE(field<QWidget>("m_pFramePTZ")->isHidden());
}

TEST_F(TempConfigDialogTest, TheDomesPresetsAreReadFromTheDevice)
{
    // E4's dome keeps eight presets with their names: two are set (the one
    // at the home view is not), the second without a name of its own; E1's
    // has none.
    CTempConfigDialog& dome = open("E4");
    ASSERT_EQ(dome.ptzPanel()->getPresetCount(), 2);
    Glimmet::CTableWidget* table = dome.ptzPanel()->presetTable();
    ASSERT_EQ(table->rowCount(), 8);
    EXPECT_EQ(table->item(0, 1)->text(), QString("Home"));
    EXPECT_EQ(table->item(1, 1)->text(), QString("Gate"));
    EXPECT_EQ(table->item(4, 0)->text(), QString("05"));
    EXPECT_EQ(table->item(4, 1)->text(), QString());
    EXPECT_EQ(dome.preset(), 0);
    EXPECT_TRUE(dome.ruleParams().empty());
    ASSERT_TRUE(dome.callPreset(2));
    EXPECT_EQ(dome.preset(), 2);
    EXPECT_EQ(dome.ruleParams().size(), 1u);

    CTempConfigDialog& bullet = open("E1");
    EXPECT_EQ(bullet.ptzPanel()->getPresetCount(), 0);
    EXPECT_EQ(bullet.preset(), 1);
    EXPECT_EQ(bullet.ruleParams().size(), 2u);
}

TEST_F(TempConfigDialogTest, RemoteConfigurationNeedsTheRightAndAnOnlineCamera)
{
    std::vector<std::string> opened;
    os::SetOpenUrlForTesting([&opened](const QUrl& url) {
        opened.push_back(url.toString().toStdString());
        return true;
    });
    std::unique_ptr<Dorvane::CRemoteConfigController> controller(Dorvane::CRemoteConfigController::CreateInstance());
    open("E1");
    {
        std::lock_guard<std::mutex> lock(m_users.mutex);
        m_users.granted = false;
    }
    field<QPushButton>("m_pBtnRemoteCfg")->click();
    EXPECT_TRUE(opened.empty());
    {
        std::lock_guard<std::mutex> lock(m_users.mutex);
        m_users.granted = true;
    }
    field<QPushButton>("m_pBtnRemoteCfg")->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("127.0.32.1"), std::string::npos) << opened[0];

    // An offline camera gets the notice and no page.
    QSignalSpy notices(
        Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    m_dialog.reset();
    open("E3");
    field<QPushButton>("m_pBtnRemoteCfg")->click();
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_GE(notices.count(), 1);
    EXPECT_EQ(notices.last().at(0).toString(), QString("TheDeviceIsOffline"));
}

} // namespace

namespace {

// The live start of the editor's own stream, for a camera shown as video and
// for one shown as a temperature table: the editor edits the device's state
// and its confirmation keeps the channel's settings it did not edit.
TEST_F(TempConfigDialogTest, TheEditorsOwnStreamStartsInEitherDisplayModeAndKeepsTheDevicesSettings)
{
    for (const char* id : {"E1", "E1T"}) {
        SCOPED_TRACE(id);
        CTempConfigDialog& dialog = openLive(id);
        EXPECT_EQ(dialog.state(), CTempConfigDialog::StateExpert);
        EXPECT_TRUE(dialog.tile()->IsLivePreviewActive());
        EXPECT_FALSE(dialog.tile()->IsTempTableVisible());
        EXPECT_EQ(dialog.ruleParams().size(), 2u);
        EXPECT_EQ(dialog.tile()->CountTempRules(1), 1);

        QSignalSpy accepted(&dialog, &QDialog::accepted);
        field<QPushButton>("m_pBtnConfirm")->click();
        EXPECT_EQ(accepted.count(), 1);
        EXPECT_EQ(roiMode("E1").asInt(), 1);
        const ThermometryBasicParam params = deviceBasic(3201);
        EXPECT_FLOAT_EQ(params.fAlertTemperature, 50.0F);
        EXPECT_FLOAT_EQ(params.fAlarmTemperature, 60.0F);
        EXPECT_FLOAT_EQ(params.fDistance, 2.0F);
        EXPECT_FLOAT_EQ(params.fEmissivity, 0.95F);
        TempRuleParamMap rules;
        ASSERT_TRUE(clientframework::CHighTempConfigDevCotrl::Instance().getRules(3201, 1, 1, rules));
        EXPECT_EQ(rules.size(), 2u);
    }
}

// Confirm writes only what the editor read from the device: before the live
// start and after an unreadable mode it writes nothing at all.
TEST_F(TempConfigDialogTest, ConfirmWritesNothingTheEditorDidNotRead)
{
    m_dialog = std::make_unique<CTempConfigDialog>(nullptr);
    m_dialog->show();
    m_dialog->loadCameraConfig("cam-E1T");
    QSignalSpy accepted(m_dialog.get(), &QDialog::accepted);
    field<QPushButton>("m_pBtnConfirm")->click(); // the stream has not started yet
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_TRUE(roiMode("E1").isNull());
    EXPECT_FLOAT_EQ(deviceBasic(3201).fAlertTemperature, 50.0F);

    // The mode read fails at the live start: its error shows, the form
    // stays, and Confirm writes nothing.
    m_dialog = std::make_unique<CTempConfigDialog>(nullptr);
    m_dialog->show();
    m_dialog->loadCameraConfig("cam-E1");
    CTempConfigDialog& dialog = *m_dialog;
    // Every mode read fails until the live start has been handled (the
    // stream's own thread may read it too).
    MIXEP_FailCommandForTesting(MIXEP_GET_THERMOMETRY_MODE, MIXEP_NETWORK_FAIL_CONNECT, 1000);
    Glimmet::PushDialogResultForTesting(QDialog::Accepted);
    started();
    MIXEP_FailCommandForTesting(MIXEP_GET_THERMOMETRY_MODE, 0, 0);
    EXPECT_TRUE(Glimmet::AnsweredDialogTitlesForTesting().contains("FailedToGetTheParameters"));
    EXPECT_EQ(dialog.state(), CTempConfigDialog::StateNone);
    QSignalSpy again(&dialog, &QDialog::accepted);
    field<QPushButton>("m_pBtnConfirm")->click();
    EXPECT_EQ(again.count(), 0);
    EXPECT_TRUE(roiMode("E1").isNull());
    const ThermometryBasicParam params = deviceBasic(3201);
    EXPECT_FLOAT_EQ(params.fAlertTemperature, 50.0F);
    EXPECT_FLOAT_EQ(params.fAlarmTemperature, 60.0F);
    EXPECT_FLOAT_EQ(params.fDistance, 2.0F);
    EXPECT_TRUE(stored("E1", "ruleTable").isNull());
}

// A switch of state whose basic read fails leaves the form holding what
// the previous state showed (a rule's values): Confirm writes none of it,
// however good an earlier read of the basic parameters was.
TEST_F(TempConfigDialogTest, AFailedReadOnASwitchOfStateWritesNothing)
{
    const auto mode = [this](int data) {
        auto* box = field<QComboBox>("m_pComboBoxMode");
        box->setCurrentIndex(box->findData(data));
    };
    struct Case {
        const char* device;
        int login;
        // Reads the basic parameters once, then shows rule 1 in a rule state.
        std::function<void()> before;
        // The switch of state whose read fails.
        std::function<void()> toBasicState;
        CTempConfigDialog::State state;
    };
    const Case cases[] = {
        { "E1", 3201,
            [&] {
                mode(0); // a good read: 50/60/0.95/2
                ASSERT_EQ(field<QLineEdit>("m_pLineEditAlarmThreshold")->text(), QString("50.0"));
                mode(1);
                QMetaObject::invokeMethod(m_dialog.get(), "onShowTempConfig", Q_ARG(int, 1));
                ASSERT_EQ(field<QLineEdit>("m_pLineEditAlarmThreshold")->text(), QString("70.0"));
            },
            [&] { mode(0); }, CTempConfigDialog::StateNormal },
        { "E2", 3202,
            [&] {
                // ROI on read the channel's values; the rule's alert shows.
                ASSERT_EQ(field<QLineEdit>("m_pLineEditEmissivity")->text(), QString("0.95"));
                QMetaObject::invokeMethod(m_dialog.get(), "onShowTempConfig", Q_ARG(int, 1));
                type(field<QLineEdit>("m_pLineEditAlarmThreshold"), "75.0");
            },
            [&] { field<QCheckBox>("m_pROIEnableSwitchBox")->setChecked(false); }, CTempConfigDialog::StateRoiOff },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        m_dialog.reset();
        CTempConfigDialog& dialog = open(c.device);
        const ThermometryBasicParam device = deviceBasic(c.login);
        const Json::Value modeBefore = roiMode(c.device);
        c.before();
        // Every basic read fails until the switch has been handled (the
        // stream's own thread may read too).
        MIXEP_FailCommandForTesting(MIXEP_GET_THERMOMETRY_BASICPARAM, MIXEP_NETWORK_FAIL_CONNECT, 1000);
        Glimmet::PushDialogResultForTesting(QDialog::Accepted); // the read's error
        c.toBasicState();
        MIXEP_FailCommandForTesting(MIXEP_GET_THERMOMETRY_BASICPARAM, 0, 0);
        ASSERT_EQ(dialog.state(), c.state);
        EXPECT_TRUE(Glimmet::AnsweredDialogTitlesForTesting().contains("FailedToGetTheParameters"));

        QSignalSpy accepted(&dialog, &QDialog::accepted);
        field<QPushButton>("m_pBtnConfirm")->click();
        EXPECT_EQ(accepted.count(), 0);
        EXPECT_EQ(roiMode(c.device), modeBefore);
        const ThermometryBasicParam after = deviceBasic(c.login);
        EXPECT_FLOAT_EQ(after.fAlertTemperature, device.fAlertTemperature);
        EXPECT_FLOAT_EQ(after.fAlarmTemperature, device.fAlarmTemperature);
        EXPECT_FLOAT_EQ(after.fEmissivity, device.fEmissivity);
        EXPECT_FLOAT_EQ(after.fDistance, device.fDistance);
        EXPECT_EQ(after.bReflectiveEnable, device.bReflectiveEnable);
        EXPECT_FLOAT_EQ(after.fReflectiveTemperature, device.fReflectiveTemperature);
    }
}

// The first live start runs the mode combo's handler as an operator's change
// does: a binding that moves the combo to normal mode takes the previous
// camera's rules off the tile.
TEST_F(TempConfigDialogTest, TheFirstStartChangesTheModeAsTheOperatorDoes)
{
    CTempConfigDialog& dialog = open("E1");
    ASSERT_EQ(dialog.tile()->CountTempRules(1) + dialog.tile()->CountTempRules(2), 2);
    ASSERT_TRUE(clientframework::CHighTempConfigDevCotrl::Instance().setROIMode(3201, 1, 0));
    dialog.loadCameraConfig("cam-E1");
    started();
    EXPECT_EQ(dialog.state(), CTempConfigDialog::StateNormal);
    EXPECT_EQ(field<QComboBox>("m_pComboBoxMode")->currentData().toInt(), 0);
    EXPECT_EQ(dialog.tile()->CountTempRules(1) + dialog.tile()->CountTempRules(2), 0);
    EXPECT_TRUE(dialog.ruleParams().empty());
    EXPECT_EQ(field<QLineEdit>("m_pLineEditAlarmThreshold")->text(), QString("50.0"));
}

// Capabilities that cannot be read: the error is shown and the dialog
// rejected, before any stream starts.
TEST_F(TempConfigDialogTest, UnreadableCapabilitiesShowTheErrorAndCloseTheDialog)
{
    simsite::Clock::fix(m_t0 + 1500 * 1000); // the timeline took E1 offline
    m_dialog = std::make_unique<CTempConfigDialog>(nullptr);
    m_dialog->show();
    QSignalSpy rejected(m_dialog.get(), &QDialog::rejected);
    Glimmet::PushDialogResultForTesting(QDialog::Accepted);
    m_dialog->loadCameraConfig("cam-E1");
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_FALSE(m_dialog->isVisible());
    ASSERT_EQ(Glimmet::AnsweredDialogCountForTesting(), 1);
    const QString shown
        = (Glimmet::AnsweredDialogTitlesForTesting() + Glimmet::AnsweredDialogTextsForTesting()).join(" | ");
    EXPECT_TRUE(shown.contains("FailedToObtainCapacitySet")) << shown.toStdString();
    EXPECT_FALSE(m_dialog->tile()->IsLiveViewWorking());
}

// Rule counts at the device's maxima are saved; one more is refused.
TEST_F(TempConfigDialogTest, RuleCountsAtTheMaximumAreSaved)
{
    // E1: at most one point and two lines; it has one of each.
    CTempConfigDialog& dialog = open("E1");
    std::map<int, TempRuleInfo> infos = TempRuleParamsToInfos(dialog.ruleParams());
    TempRuleInfo line = infos.at(2);
    line.strName = "L3";
    infos[3] = line;
    dialog.tile()->SetTempRules(infos);
    QMetaObject::invokeMethod(&dialog, "onShowTempConfig", Q_ARG(int, 3));
    QMetaObject::invokeMethod(&dialog, "onShowTempConfig", Q_ARG(int, 0));
    ASSERT_EQ(dialog.tile()->CountTempRules(1), 1);
    ASSERT_EQ(dialog.tile()->CountTempRules(2), 2);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    field<QPushButton>("m_pBtnConfirm")->click();
    EXPECT_EQ(accepted.count(), 1);
    TempRuleParamMap rules;
    ASSERT_TRUE(clientframework::CHighTempConfigDevCotrl::Instance().getRules(3201, 1, 1, rules));
    EXPECT_EQ(rules.size(), 3u);
}

// The PTZ abilities come from the device on a worker behind the wait
// dialog, which ends with the read.
TEST_F(TempConfigDialogTest, ThePtzAbilitiesAreReadBehindTheWaitDialog)
{
    open("E4");
    Pellox::PTZAbility::ClearCacheForTesting();
    // The read is held until the wait dialog has been seen (or 10 s have
    // passed), so the dialog is on screen while it runs.
    std::atomic<bool> seen { false };
    Pellox::PTZAbility::SetReadHookForTesting([&] {
        for (int i = 0; i < 1000 && !seen; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    QString waitText;
    bool waitModal = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* chase = qobject_cast<Glimmet::CChaseDialog*>(w); chase && chase->isVisible()) {
                waitText = chase->GetText();
                waitModal = chase->isModal();
                seen = true;
            }
        }
    });
    probe.start(0);
    field<QPushButton>("m_pBtnUp")->click();
    probe.stop();
    Pellox::PTZAbility::SetReadHookForTesting({});
    EXPECT_GE(Pellox::PTZAbility::ReadCountForTesting(), 1);
    EXPECT_FALSE(field<QWidget>("m_pFramePTZ")->isHidden());
    ASSERT_TRUE(seen) << "no wait dialog while the abilities were read";
    EXPECT_EQ(waitText, QString("Processing"));
    EXPECT_TRUE(waitModal);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<Glimmet::CChaseDialog*>(w) && w->isVisible());
}

} // namespace
