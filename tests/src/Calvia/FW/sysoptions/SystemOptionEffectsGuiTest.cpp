// What the General page's options do once saved, each through the part of
// the service that acts on it: the retention job (moved by the injected
// clock), the temperature storage (read back by the history request) and
// the main window's title (its maximise button); and the Alarm page's sound
// file through the alarm centre tab's player at the next alarm.

#include "ui_CSysOptWidget.h"

#include <cstdint>
#include <string>

#include "Common/Protocol/JSONStruct/HTTP/TemperatureJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/AlarmNotifyJSONStruct.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QToolButton>

#include <cjson/cJSON.h>

#include "platform/Caddon/DeviceSite.h"
#include "platform/Caddon/RetentionJob.h"
#include "platform/Caddon/Service.h"
#include "platform/Caddon/Store.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/SimSite/RuleStats.h"
#include "platform/SimSite/Site.h"
#include "platform/Vextor/TempComm.h"
#include "platform/Glimmet/PathComboBox3.h"
#include "platform/Glimmet/WidgetMaximizeManager.h"
#include "src/Calvia/FW/alarms/AlarmEvent.h"
#include "src/Calvia/FW/alarms/AlarmModel.h"
#include "src/Calvia/FW/alarms/AlarmSoundPlayer.h"
#include "src/Calvia/FW/utilities/AlarmConfig.h"
#include "src/Calvia/FW/logs/LocalLogDelegate.h"
#include "src/Calvia/FW/shell/MainWindowTitle.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/src/Calvia/FW/shell/TitleTestSupport.h"
#include "tests/src/Calvia/FW/sysoptions/SysOptFixture.h"

using namespace sysopttest;

namespace {

constexpr std::int64_t kStart = acceptance::kStartClockMs / 1000;
constexpr std::int64_t kDay = 24 * 3600;
constexpr char kD1Channel[] = "{5A1E0000-0000-4000-8100-000000000101}";

caddon::CStore& store() { return *caddon::detail::CurrentService()->store(); }

std::int64_t logsAt(std::int64_t utcSeconds)
{
    std::int64_t n = -1;
    store().Read([&](Ostrel::CSQLite3Conn& db) {
        Ostrel::CSQLite3Recordset rs;
        db.Execute("SELECT COUNT(*) FROM op_logs WHERE time = ?", {utcSeconds}, rs);
        n = rs.GetInt64(0);
        return true;
    });
    return n;
}

// The raw rows of one rule of D1's channel between two seconds, as the
// history request returns them (0 when it lists none).
int historyRows(const std::string& camera, const std::string& rule, std::int64_t begin, std::int64_t end)
{
    protocol::HistoricalTempDataReq req;
    req.DataType = "rawTempData";
    req.RuleName = rule;
    req.beginTime = static_cast<int>(begin);
    req.endTime = static_cast<int>(end);
    protocol::HistoricalTempDataData out;
    if (!tirel::CHistoricalTempComm::request(out, camera, req, ""))
        return -1;
    return out.historicalTempData.ruleTempDataList.empty() ? 0 : out.historicalTempData.ruleTempDataList[0].number;
}

} // namespace

TEST_F(SysOptTest, OneMonthRetentionDeletesTwoMonthOldLogsAndKeepsAWeekOldOne)
{
    ui().m_pCmbDataRemainTime->setCurrentIndex(ui().m_pCmbDataRemainTime->findData(4));
    ui().m_pGeneralSaveBtn->click();
    ASSERT_EQ(held().uLogRetentionTime, 4);

    // The job runs a day after the clock's start, so that its daily run is due.
    const std::int64_t tick = kStart + 2 * kDay;
    const std::int64_t twoMonths = tick - 61 * kDay, aWeek = tick - 7 * kDay;
    clientframework::CLocalLogDelegate toService;
    Dorvane::CLocalLogManager::Instance().init(&toService);
    for (std::int64_t t : {twoMonths, aWeek})
        Dorvane::CLocalLogManager::Instance().writeOperationLogWithTime(static_cast<std::time_t>(t), kSavedLog, "",
            0, "", "", 0, "", std::to_string(t), "", "");
    Dorvane::CLocalLogManager::Instance().init(&logs);
    ASSERT_EQ(logsAt(twoMonths), 1);
    ASSERT_EQ(logsAt(aWeek), 1);

    caddon::control::setClockMs(tick * 1000);
    caddon::control::runSiteTick();
    EXPECT_EQ(logsAt(twoMonths), 0);
    EXPECT_EQ(logsAt(aWeek), 1);
}

TEST_F(SysOptTest, TemperatureSavingStoresD1sRulesEverySecondAndNothingWhenOff)
{
    acceptance::addSiteDevice("D1", true);
    const std::string camera = caddon::ElementGuidOf(store(), kD1Channel);
    ASSERT_FALSE(camera.empty());
    const simsite::Site::DeviceRef d1 = simsite::Site::instance().deviceById("D1");
    ASSERT_TRUE(d1);
    const simsite::Channel* channel = d1->channel(1);
    ASSERT_TRUE(channel);
    const std::vector<simsite::Rule>& rules = channel->rules.at(simsite::currentPreset(*channel));
    ASSERT_FALSE(rules.empty());

    // Saving on at 1 s (the clock stands at kStart), five seconds ticked;
    // then off and five more.
    struct Phase {
        bool on;
        std::int64_t first;
        int rowsPerRule;
    };
    for (const Phase& p : {Phase{true, kStart + 1, 5}, Phase{false, kStart + 6, 0}}) {
        SCOPED_TRACE(p.on);
        page(0).Load();
        ui().m_pEnableTempSaveCheckBox->setChecked(p.on);
        ui().m_pLineEditTempSaveIntevalM->setText("0");
        ui().m_pLineEditTempSaveInteval->setText("1");
        ui().m_pGeneralSaveBtn->click();
        ASSERT_EQ(held().isEnableTempSave, p.on);
        for (std::int64_t s = p.first; s < p.first + 5; ++s) {
            caddon::control::setClockMs(s * 1000);
            caddon::control::runSiteTick();
        }
        for (const simsite::Rule& rule : rules)
            EXPECT_EQ(historyRows(camera, rule.name, p.first, p.first + 4), p.rowsPerRule) << rule.name;
    }
}

// The title made after the save (as at the next start, the mode as the
// toolkit had it before) reads the stored maximisation: its maximise button
// makes the window full screen or maximises it.
TEST_F(SysOptTest, TheTitlesMaximiseFollowsTheSavedMaximisation)
{
    struct Row {
        int type;
        bool fullScreen;
    };
    for (const Row& row : {Row{1, true}, Row{0, false}}) {
        SCOPED_TRACE(row.type);
        page(0).Load();
        ui().m_pCmbMaximization->setCurrentIndex(ui().m_pCmbMaximization->findData(row.type));
        ui().m_pGeneralSaveBtn->click();
        Glimmet::CWidgetMaximizeManager::Instance()->SetMaximizeMode(1 - row.type);
        sys()->reload();

        titletest::SizedWindow window;
        auto* title = new clientframework::CMainWindowTitle(&window);
        window.put(title);
        window.resize(640, 480);
        window.show();
        QTest::mouseClick(title->maximizeButtonForTesting(), Qt::LeftButton);
        EXPECT_EQ(window.IsFullScreen(), row.fullScreen);
        EXPECT_EQ(window.IsMaximized(), !row.fullScreen);
    }
    Glimmet::CWidgetMaximizeManager::Instance()->SetMaximizeMode(0);
}

namespace {

// One "alarmMessage" push of D1's channel that may sound, as the Notify loop
// hands it to the tab's model.
void pushAlarm(clientframework::CAlarmEvent& tab, const std::string& guid)
{
    const std::string json = R"({"alarmContent":{"guid":")" + guid
        + R"(","eventType":1,"occurTime":1765000000,"detail":"Hot spot","objectGuid":")" + kD1Channel
        + R"(","objectName":"Camera 01","deviceName":"D1","imageGuidList":[],"presetNo":1,"ruleID":1,)"
          R"("ruleID2":0,"tempAlarmType":1,"alarmState":1,"deviceGuid":"DEV"}})";
    cJSON* item = cJSON_Parse(json.c_str());
    clientframework::INotifyCenterManagerObserver::Param param;
    param.type = "alarmMessage";
    param.data = std::make_shared<protocol::AlarmMessageNotifyData>(item);
    cJSON_Delete(item);
    tab.alarmModel()->onNotify(param);
}

} // namespace

// The Alarm page's file, stored in the client database (read back as at the
// next start), is what the alarm centre tab hands its player at the next
// alarm: the shipped tone beside the program while nothing is saved, a
// chosen file with a Chinese name exactly as chosen (the player rebuilt for
// it), and the tone again after Default.
TEST_F(SysOptTest, TheNextAlarmPlaysTheSavedSoundFile)
{
    using clientframework::CAlarmSoundPlayer;
    using Request = CAlarmSoundPlayer::Request;
    QTemporaryDir sounds;
    ASSERT_TRUE(sounds.isValid());
    ASSERT_TRUE(QDir(sounds.path()).mkdir(QStringLiteral("警报")));
    const QString chosen = sounds.path() + QStringLiteral("/警报/高温报警声.wav");
    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF");
    file.close();
    const QString tone = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Alarm.wav"));

    clientframework::CAlarmConfig::Flags flags;
    flags.voice = true;
    clientframework::CAlarmConfig::Instance()->setConfig(flags);
    CAlarmSoundPlayer::setRecordRequestsForTesting(true);
    CAlarmSoundPlayer::clearRequestsForTesting();
    {
        // One tab for the whole session, as the client keeps it.
        clientframework::CAlarmEvent tab;
        tab.setSoundRearmForTesting(0);
        tab.resize(1252, 788);
        tab.show();
        settle();

        enum class Edit { None, Choose, Default };
        struct Row {
            const char* name;
            Edit edit;
            QString played;
        };
        int n = 0;
        for (const Row& row : {Row{"nothing saved", Edit::None, tone}, Row{"a chosen file", Edit::Choose, chosen},
                 Row{"default again", Edit::Default, tone}}) {
            SCOPED_TRACE(row.name);
            select(4);
            page(4).Load();
            if (row.edit == Edit::Choose) {
                ui().m_pCmbAlarmSound->SetPath(chosen);
                ui().m_AlarmFileSaveBtn->click();
                // The stored bytes are the path in UTF-8.
                EXPECT_EQ(sys()->getAlarmSoundSavedPath(), std::string(chosen.toUtf8().constData()));
            } else if (row.edit == Edit::Default) {
                Glimmet::PushDialogResultForTesting(1);
                ui().m_AlarmFileDefaultBtn->click();
            }
            sys()->reload();

            CAlarmSoundPlayer::clearRequestsForTesting();
            pushAlarm(tab, "SOUND-" + std::to_string(++n));
            settle();
            const QList<CAlarmSoundPlayer::RecordedRequest> requests = CAlarmSoundPlayer::requestsForTesting();
            ASSERT_GE(requests.size(), 2);
            const QList<CAlarmSoundPlayer::RecordedRequest> started{
                {Request::Create, row.played}, {Request::Play, row.played}};
            EXPECT_EQ(requests.mid(requests.size() - 2), started);
        }
    }
    CAlarmSoundPlayer::setRecordRequestsForTesting(false);
    clientframework::CAlarmConfig::Instance()->setConfig({});
}
