// e2e_ptz_dome_drive: steers a dome of the site the run's programs read
// (ATELON_SIM_SITE, its state in ATELON_SIM_STATE) through the client's PTZ
// command layer, as the PTZ panel does, for the end-to-end run; never
// installed.
//
//   e2e_ptz_dome_drive DEVICE_ID CHANNEL_NO STEP...
//
// Steps, in order:
//   right:S    turns the dome right at speed 4 for S seconds, then stops it
//   preset:N   calls preset N
//   churn      starts and stops movements without end (each one a write of
//              the site's state file) until the program is killed
//
// Lines on stdout: "bind: ..." once, one line per step with the dome's view
// after it ("view: P p T t Z z"), "log: 300 ..." for each operation-log
// entry of the layer, "failed: TITLE" for a failure message, and "churn:
// writing" once the churn's first write is done. Exit status 0 when every
// step succeeded.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QStringList>
#include <QtWidgets/QApplication>

#include <json/reader.h>
#include <json/value.h>

#include "platform/Dorvane/LocalLogManager.h"
#include "platform/SimSite/Dome.h"
#include "platform/SimSite/Site.h"
#include "platform/orvo7731/CameraPTZState.h"
#include "platform/orvo7731/ICamera.h"
#include "platform/orvo7731/ILogcalLog.h"
#include "src/Calvia/FW/ptz/PTZControl.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"

namespace {

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The camera of a site channel, as the group manager would hand it out.
class SiteCamera final : public orvo7731::ICamera {
public:
    SiteCamera(const simsite::Device& device, const simsite::Channel& channel)
        : m_guid(device.guid)
        , m_channel(channel.no)
        , m_userId(device.loginHandle)
        , m_name(device.id + " " + channel.name)
        , m_id(channel.guid)
    {
        m_param.strDeviceName = device.id;
        m_param.strDeviceID = device.guid;
        m_info.strSourceText = channel.guid;
        m_info.strCameraID = channel.guid;
        m_info.strCameraName = m_name;
        m_info.strDeviceID = device.guid;
    }
    int GetElementType() const override { return ELEMENT_TYPE_CAMERA; }
    std::string GetID() const override { return m_id; }
    std::string GetName() const override { return m_name; }
    std::string GetGroupID() const override { return {}; }
    std::string GetResourceID() const override { return m_id; }
    std::string GetDeviceGuid() const override { return m_guid; }
    int GetSequence() const override { return 0; }
    bool IsOnline() const override { return true; }
    bool IsEnabled() const override { return true; }
    std::string GetExtInfo() const override { return {}; }
    std::string GetSourceText() const override { return m_id; }
    int GetChannelNo() const override { return m_channel; }
    std::string GetChannelID() const override { return m_id; }
    std::string GetDeviceID() const override { return m_guid; }
    int GetHighTempType() const override { return 0; }
    orvo7731::CameraInfo GetCameraInfo() const override { return m_info; }
    int GetTempDeviceType() const override { return 0; }
    orvo7731::PreviewConfig GetPreviewConfig() const override { return {}; }
    orvo7731::CameraDeviceInfo GetDeviceInfo() const override { return {}; }
    orvo7731::CameraParam GetCameraParam() const override { return m_param; }
    int GetDeviceUserID() const override { return m_userId; }
    bool SetPreviewStreamType(int) override { return false; }
    bool SetPreviewMode(int) override { return false; }
    bool SetAutoStream(bool) override { return false; }
    bool SetRVStreamOpen(bool) override { return false; }
    bool IsRVStreamOpen() const override { return false; }
    orvo7731::PtzState* GetPtzState() override { return &m_ptz; }
    orvo7731::CameraPTZState* GetCameraPTZState() override { return &m_state; }
    int GetThermalFlag() const override { return 0; }

private:
    std::string m_guid;
    int m_channel;
    int m_userId;
    std::string m_name;
    std::string m_id;
    orvo7731::CameraParam m_param;
    orvo7731::CameraInfo m_info;
    orvo7731::PtzState m_ptz;
    orvo7731::CameraPTZState m_state;
};

// Prints each operation-log entry of the layer.
class PrintingLog final : public orvo7731::ILogcalLog {
public:
    void sendLog(const std::string& record) override
    {
        Json::Value v;
        Json::Reader().parse(record, v);
        const Json::Value& log = v["log"];
        Say("log: " + std::to_string(log["logType"].asInt()) + " " + log["deviceName"].asString() + " " +
            log["elementName"].asString());
    }
    bool getLogUser(std::string& guid, std::string& name) override
    {
        guid = "e2e";
        name = "e2e";
        return true;
    }
};

std::string viewText(const simsite::Device& device)
{
    const simsite::View v = simsite::domeView(device);
    char text[96];
    std::snprintf(text, sizeof text, "view: P %.1f T %.1f Z %.1f", v.pan, v.tilt, v.zoom);
    return text;
}

// The failure messages the layer showed since the last call.
void sayFailures()
{
    for (const QString& title : Glimmet::AnsweredDialogTitlesForTesting())
        Say("failed: " + title.toStdString());
    Glimmet::ResetDialogAnswersForTesting();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: e2e_ptz_dome_drive DEVICE_ID CHANNEL_NO STEP...\n");
        return 2;
    }
    const simsite::Site::DeviceRef device = simsite::Site::instance().deviceById(argv[1]);
    const simsite::Channel* channel = device ? device->channel(std::atoi(argv[2])) : nullptr;
    if (!channel) {
        std::fprintf(stderr, "no channel %s of site device %s\n", argv[2], argv[1]);
        return 2;
    }
    PrintingLog log;
    Dorvane::CLocalLogManager::Instance().init(&log);
    SiteCamera camera(*device.device, *channel);
    OrvoPlayWindow::CPTZControl control(nullptr, nullptr);
    control.SetCamera(&camera);
    Say("bind: " + std::string(argv[1]) + " channel " + argv[2] + " " + viewText(*device.device));

    constexpr unsigned int kRight = 24;
    constexpr unsigned int kCallPreset = 39;
    constexpr int kSpeed = 4;
    bool ok = true;
    for (int i = 3; i < argc && ok; ++i) {
        const std::string step = argv[i];
        if (step.rfind("right:", 0) == 0) {
            const double seconds = std::atof(step.c_str() + 6);
            const auto start = std::chrono::steady_clock::now();
            ok = control.Control(kRight, 0, kSpeed);
            if (ok) {
                std::this_thread::sleep_until(start + std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
                ok = control.Control(kRight, 1, kSpeed);
            }
            Say(std::string("right: ") + (ok ? "done " : "failed ") + viewText(*device.device));
        } else if (step.rfind("preset:", 0) == 0) {
            const unsigned int no = static_cast<unsigned int>(std::atoi(step.c_str() + 7));
            ok = control.Preset(kCallPreset, no);
            Say("preset: " + std::to_string(no) + (ok ? " called " : " failed ") + viewText(*device.device));
        } else if (step == "churn") {
            for (int n = 0;; ++n) {
                ok = control.Control(kRight, n % 2, 1 + n % 7);
                if (!ok)
                    break;
                if (n == 1)
                    Say("churn: writing");
            }
            Say("churn: failed");
        } else {
            std::fprintf(stderr, "unknown step %s\n", step.c_str());
            return 2;
        }
        sayFailures();
    }
    Dorvane::CLocalLogManager::Instance().init(nullptr);
    return ok ? 0 : 1;
}
