// The high-temperature dialog when its service dies: a child service host
// is stopped while the dialog's background read waits for it, then killed;
// the read ends with the exchange's failure well inside the request's
// time-out, the message follows on the GUI thread, and the client hears
// that its session is lost.

#include <atomic>
#include <chrono>
#include <fstream>

#include <QtConcurrent/QtConcurrent>
#include <QtWidgets/QLineEdit>

#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/alarms/PublicLiveViewPlugin.h"
#include "src/Calvia/FW/logical/HttpRequest.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "src/Calvia/FW/temperature/rules/HighTempConfigDlg.h"
#include "tests/platform/Caddon/acceptance/HostProcess.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

using clientframework::CHighTempConfigDlg;
using namespace devframe;

namespace {

class LostSessions final : public clientframework::ISessionObserver {
public:
    void onSessionNotify(const Param& param) override
    {
        if (param.code == 0)
            ++lost;
    }
    std::atomic<int> lost{0};
};

using HighTempKillTest = DeviceFrameTest;

TEST_F(HighTempKillTest, AServiceKilledDuringTheReadEndsTheWaitWithTheFailureAndTheLostSession)
{
    const std::string folder = acceptance::makeTempFolder("hightemp-kill") + "/";
    const std::string siteFolder = acceptance::makeTempFolder("hightemp-kill-site") + "/";
    {
        std::ofstream site(siteFolder + "site.json", std::ios::binary);
        site << acceptance::readFile(ATELON_DEMO_SITE);
    }
    LostSessions sessions;
    {
        acceptance::CHostProcess host;
        const std::uint16_t http = acceptance::freePort();
        ASSERT_TRUE(host.start(folder, http, acceptance::freePort(), siteFolder));
        ASSERT_TRUE(loginAt(http, true));
        protocol::DeviceAddReq add;
        add.alias = "bus 1";
        add.addMode = protocol::kAddBySerial;
        add.comPort = "/dev/ttyUSB0";
        add.comDevAddr = 1;
        add.importGroup = true;
        protocol::DeviceResultListData added;
        ASSERT_TRUE(tirel::CAddDevice::request(added, add));
        ASSERT_EQ(added.deviceResultList.size(), 1u);
        const std::string device = added.deviceResultList[0].guid;
        std::string camera;
        ASSERT_TRUE(waitUntil([&] {
            clientframework::CPublicLiveViewPlugin plugin;
            for (const std::string& guid : cameraElements()) {
                orvo7731::ICamera* c = plugin.getCamera(guid);
                if (c && c->GetDeviceID() == device)
                    camera = guid;
            }
            return !camera.empty();
        }));

        CHighTempConfigDlg dialog(camera, nullptr);
        clientframework::CSessionManager::getInstance()->RegisterObserver(&sessions);
        Glimmet::ResetDialogAnswersForTesting();
        Glimmet::PushDialogResultForTesting(QDialog::Accepted);
        ASSERT_TRUE(host.freeze());
        const auto started = std::chrono::steady_clock::now();
        QFuture<void> read = QtConcurrent::run([&dialog] { dialog.loadTempParams(); });
        // The request is out and unanswered when the host dies.
        QThread::msleep(500);
        EXPECT_FALSE(read.isFinished());
        host.kill9();
        read.waitForFinished();
        const auto waited = std::chrono::steady_clock::now() - started;
        EXPECT_LT(waited, std::chrono::milliseconds(CHTTPBreaker::kDefaultTimeoutMs + 2000));
        // The failure reaches the widgets on the GUI thread.
        EXPECT_TRUE(Glimmet::AnsweredDialogTitlesForTesting().isEmpty());
        settle();
        EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(),
            QStringList({QCoreApplication::translate("clientframework::CHighTempConfigDlg", "LearningThermologsMsg")}));
        ASSERT_EQ(Glimmet::AnsweredDialogTextsForTesting().size(), 1);
        EXPECT_TRUE(Glimmet::AnsweredDialogTextsForTesting()[0].startsWith(
            Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(1, 1)));
        // The record kept its defaults: nothing half-read is shown.
        EXPECT_EQ(dialog.findChild<QLineEdit*>("twoCsignalLineEdit")->text(), "100");
        EXPECT_TRUE(waitUntil([&] { return sessions.lost.load() > 0; }, 20000)) << "the lost session";
        clientframework::CSessionManager::getInstance()->SyncUnregisterObserver(&sessions);
        config()->logout();
    }
    acceptance::pointClientAt(service.httpPort());
}

} // namespace
