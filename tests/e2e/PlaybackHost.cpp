// e2e_playback_host: a test-build window that holds what a tile holds while
// it plays back: one instant playback window with its time-slider bar and
// playback menu (right click), for a camera of the site the run's programs
// read (ATELON_SIM_SITE). It searches the last day of the camera and plays
// from three minutes before its end. Built for the end-to-end run only,
// never installed.
//
//   e2e_playback_host DEVICE_ID CHANNEL_NO [--lang English|Chinese] [--data DIR]
//
// Lines on stdout: "files: N" after the search, "started", "stopped",
// "osd: T" (the OSD time, seconds since the epoch) at every update, and after
// a recording "clip: ROWS rows, opens yes|no, FRAMES frames, SPAN s" (the last
// video row's file opened as the local player opens it).

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QTimer>
#include <QTranslator>

#include "platform/Lantor/Lantor.h"
#include "platform/Sirrow/PlayLocalFile.h"
#include "platform/SimSite/State.h"
#include "src/Calvia/FW/playwindow/LiveViewMenuMgr.h"
#include "src/Calvia/FW/playwindow/PlaybackController.h"
#include "src/Calvia/FW/playwindow/PlaybackDisplayWnd.h"
#include "src/Calvia/FW/playwindow/PlaybackMenuManager.h"
#include "src/Calvia/FW/playwindow/StreamPlayStateBarSupportTimeSlider.h"
#include "tests/src/Calvia/FW/playwindow/PlayWindowFixture.h"

namespace {

using namespace OrvoPlayWindow;

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// A right click on the playback window opens its menu, as a tile does.
class RightClick final : public QObject {
public:
    explicit RightClick(CInstantPlaybackDisplayWnd* wnd)
        : m_wnd(wnd)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_wnd && event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            m_wnd->OnPopupMenu();
            return true;
        }
        return false;
    }

private:
    CInstantPlaybackDisplayWnd* m_wnd;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: e2e_playback_host DEVICE_ID CHANNEL_NO [--lang L] [--data DIR]\n");
        return 2;
    }
    const QString deviceId = args.at(1);
    const int channelNo = args.at(2).toInt();
    QString lang = QStringLiteral("English");
    QString data = QDir::tempPath();
    for (int i = 3; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--lang")) {
            lang = args.at(i + 1);
        } else if (args.at(i) == QLatin1String("--data")) {
            data = args.at(i + 1);
        }
    }

    // The device of the run's site: its guid and login handle.
    const QByteArray sitePath = qgetenv("ATELON_SIM_SITE");
    QFile siteFile(QString::fromLocal8Bit(sitePath));
    if (sitePath.isEmpty() || !siteFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "e2e_playback_host: ATELON_SIM_SITE names no readable site\n");
        return 2;
    }
    QString guid;
    int loginHandle = 0;
    for (const QJsonValue& device : QJsonDocument::fromJson(siteFile.readAll()).object().value("devices").toArray()) {
        if (device.toObject().value("id").toString() == deviceId) {
            guid = device.toObject().value("guid").toString();
            loginHandle = device.toObject().value("loginHandle").toInt();
        }
    }
    if (guid.isEmpty() || !simsite::Site::instance().load(sitePath.toStdString())) {
        std::fprintf(stderr, "e2e_playback_host: no device %s on the site\n", qPrintable(deviceId));
        return 2;
    }

    QTranslator translator;
    if (translator.load(QStringLiteral("Calvia.qm"),
            QCoreApplication::applicationDirPath() + QStringLiteral("/../../stage/Client/translations/") + lang)) {
        app.installTranslator(&translator);
    }

    // The client's services the playback window asks for, in their smallest form.
    simsite::State::instance().setPath(QDir(data).filePath(QStringLiteral("host-state.json")).toStdString());
    pwtest::FakeLocalData local;
    local.config.m_video = QDir(data).filePath(QStringLiteral("Video")).toStdString();
    local.config.m_picture = QDir(data).filePath(QStringLiteral("Capture")).toStdString();
    pwtest::FakeUserConfig user;
    pwtest::LogSink log;
    CPlayWindowContext::Instance()->SetLocalDataManager(&local);
    Lantor::InitLantor(&local);
    Dorvane::CPermissionManager::CreateInstance();
    Dorvane::CPermissionManager::Instance()->init(&user);
    Dorvane::CLocalLogManager::Instance().init(&log);

    pwtest::FakeCamera camera("cam-" + deviceId.toStdString(), guid.toStdString(), channelNo, loginHandle);
    {
        QWidget tile;
        tile.setWindowTitle(QStringLiteral("Instant playback"));
        tile.setFixedSize(640, 416);
        auto* live = new CLiveViewMenuMgr(&tile);
        auto* menu = new CPlaybackMenuManager(&tile);
        menu->InitPlaybackMenu({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 });
        auto* wnd = new CInstantPlaybackDisplayWnd(menu, &tile);
        wnd->setGeometry(0, 0, 640, 360);
        auto* bar = new CStreamPlayStateBarSupportTimeSlider(live, menu, wnd, &tile);
        bar->setGeometry(0, 360, 640, 56);
        RightClick rightClick(wnd);
        wnd->installEventFilter(&rightClick);

        auto* controller = qobject_cast<CInstantPlaybackController*>(wnd->GetController());
        QObject::connect(controller, &CInstantPlaybackController::SignalSearchFileSucc, [controller] {
            std::vector<Tambrel::CPlaybackFile*> files;
            controller->GetSearchedFiles(files);
            Say("files: " + std::to_string(files.size()));
        });
        QObject::connect(controller, &CInstantPlaybackController::SignalUpdateOSDTime,
            [](time_t osd) { Say("osd: " + std::to_string(static_cast<long long>(osd))); });
        QObject::connect(wnd, &CInstantPlaybackDisplayWnd::SignalPlaybackStarted, [] { Say("started"); });
        QObject::connect(wnd, &CInstantPlaybackDisplayWnd::SignalPlaybackStopped, [] { Say("stopped"); });
        QObject::connect(wnd, &CInstantPlaybackDisplayWnd::SignalStartPlaybackFailed, [] { Say("failed"); });
        QObject::connect(wnd, &CInstantPlaybackDisplayWnd::SignalRecordChanged, [&local](bool recording) {
            if (recording) {
                Say("recording");
                return;
            }
            // The row comes once the clip is written: looked for up to 5 s.
            auto* poll = new QTimer(qApp);
            auto tries = std::make_shared<int>(0);
            QObject::connect(poll, &QTimer::timeout, [poll, tries, &local] {
                const auto& rows = local.index.videos;
                if (rows.empty() && ++*tries < 50) {
                    return;
                }
                poll->stop();
                poll->deleteLater();
                Sirrow::CPlayLocalFile player;
                const bool opens = !rows.empty() && player.StartPlay(rows.back().FilePath, 0, "clip");
                Say("clip: " + std::to_string(rows.size()) + " rows, opens " + (opens ? "yes, " : "no, ")
                    + std::to_string(player.GetFrameCount()) + " frames, "
                    + std::to_string(static_cast<long long>(player.GetEndTime() - player.GetBegTime())) + " s");
            });
            poll->start(100);
        });

        tile.show();
        const std::time_t now = std::time(nullptr);
        wnd->StartPlayback(&camera, now - 86400, now, now - 180);
        app.exec();
        wnd->StopPlayback();
    }
    Dorvane::CLocalLogManager::Instance().init(nullptr);
    Dorvane::CPermissionManager::DeleteInstance();
    Lantor::UninitLantor();
    CPlayWindowContext::Instance()->SetLocalDataManager(nullptr);
    return 0;
}
