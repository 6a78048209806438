// The PTZ tests' small site, its clock, a camera of the tests' own making on
// a site channel and a log sink that keeps what the layer logs.
//
// Device P is a dome that keeps its preset names (presets 1..8, patrols
// 1..4 of up to 32 points, patterns 1..4); device L is a dome without preset
// abilities (names are kept on this machine); device O is a dome of 16
// patrols that the tests take offline by the timeline.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <json/reader.h>
#include <json/value.h>

#include <gtest/gtest.h>

#include "platform/Dorvane/LocalLogManager.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Dome.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "platform/orvo7731/CameraPTZState.h"
#include "platform/orvo7731/ICamera.h"
#include "platform/orvo7731/ILogcalLog.h"

namespace ptztest {

// The clock's starting value in milliseconds, passed to the time point as its distance from the
// clock's epoch.
constexpr std::int64_t kSiteMs = 1718000000000;
constexpr int kWaitMs = 10000;

// The guid and loginHandle of each device are repeated in the PtzCamera members of PtzSiteTest
// (dev-p with 1101, for example), so a change here has to be made there too. The short ids P, L
// and O are what device(), dome() and view() take.
constexpr const char* kSite = R"({"devices": [
  {"id": "P", "guid": "dev-p", "category": "IPC", "loginHandle": 1101, "channels": [
    {"no": 1, "guid": "ch-p1", "name": "Dome", "kind": "optical", "streams": {"main": {"w": 64, "h": 36, "fps": 5}},
     "presets": [{"no": 1, "name": "Gate", "pan": 0, "tilt": 10, "zoom": 1},
                 {"no": 2, "name": "Yard", "pan": 90, "tilt": 20, "zoom": 2}],
     "patrols": [{"no": 1, "points": [{"preset": 1, "stay": 5, "speed": 10}, {"preset": 2, "stay": 6, "speed": 12}]}],
     "patterns": {"low": 1, "high": 4},
     "ptz": {"presets": {"support": true, "max": 8, "namesOnDevice": true, "nameLimit": 32},
             "patrols": {"support": true, "count": 4, "points": [1, 32], "stay": [1, 120], "speed": [1, 40]},
             "patterns": {"support": true, "low": 1, "high": 4}}}]},
  {"id": "L", "guid": "dev-l", "category": "IPC", "loginHandle": 1102, "channels": [
    {"no": 1, "guid": "ch-l1", "name": "Plain", "kind": "optical", "streams": {"main": {"w": 64, "h": 36, "fps": 5}},
     "presets": [{"no": 1, "name": "One", "pan": 10, "tilt": 10, "zoom": 1}],
     "ptz": {"patrols": {"support": true, "count": 2}}}]},
  {"id": "O", "guid": "dev-o", "category": "IPC", "loginHandle": 1103, "channels": [
    {"no": 1, "guid": "ch-o1", "name": "Far", "kind": "optical", "streams": {"main": {"w": 64, "h": 36, "fps": 5}},
     "presets": [{"no": 1, "name": "A", "pan": 0, "tilt": 10, "zoom": 1}, {"no": 2, "name": "B", "pan": 30, "tilt": 10, "zoom": 1}],
     "patrols": [{"no": 1, "points": [{"preset": 1, "stay": 5, "speed": 10}]},
                 {"no": 3, "points": [{"preset": 2, "stay": 7, "speed": 11}]}],
     "ptz": {"presets": {"support": true, "max": 8, "namesOnDevice": true},
             "patrols": {"support": true, "count": 16, "points": [1, 32]}}}]}
]})";

// A camera on a site channel; its PTZ state object may be taken away.
class PtzCamera final : public orvo7731::ICamera {
public:
    PtzCamera(std::string id, std::string device, int channel, int userId)
        : m_id(std::move(id))
        , m_device(std::move(device))
        , m_channel(channel)
        , m_userId(userId)
    {
        // The string parameters have been moved from by now, so the body has to read the members
        // instead. The texts derive from the two ids: cam-p on dev-p gives "Camera cam-p",
        // "source-cam-p" and "Device dev-p".
        m_param.strDeviceName = "Device " + m_device;
        m_param.strDeviceID = m_device;
        m_param.iDeviceCategory = 7;
        m_info.strSourceText = "source-" + m_id;
        m_info.strGroupName = "Group 1";
        m_info.strCameraID = m_id;
        m_info.strCameraName = "Camera " + m_id;
        m_info.strDeviceID = m_device;
    }

    int GetElementType() const override { return ELEMENT_TYPE_CAMERA; }
    std::string GetID() const override { return m_id; }
    std::string GetName() const override { return "Camera " + m_id; }
    std::string GetGroupID() const override { return "group-1"; }
    std::string GetResourceID() const override { return "res-" + m_id; }
    std::string GetDeviceGuid() const override { return m_device; }
    int GetSequence() const override { return 0; }
    // Constant, whatever the site's timeline does: a device taken offline there still has a camera
    // that reports itself online.
    bool IsOnline() const override { return true; }
    bool IsEnabled() const override { return true; }
    std::string GetExtInfo() const override { return {}; }
    std::string GetSourceText() const override { return "source-" + m_id; }
    int GetChannelNo() const override { return m_channel; }
    // Built from the camera's id, so cam-p answers "ch-cam-p" and not the channel guid "ch-p1" of
    // the site text.
    std::string GetChannelID() const override { return "ch-" + m_id; }
    std::string GetDeviceID() const override { return m_device; }
    int GetHighTempType() const override { return 0; }
    orvo7731::CameraInfo GetCameraInfo() const override { return m_info; }
    int GetTempDeviceType() const override { return 0; }
    orvo7731::PreviewConfig GetPreviewConfig() const override { return {}; }
    orvo7731::CameraDeviceInfo GetDeviceInfo() const override { return m_deviceInfo; }
    orvo7731::CameraParam GetCameraParam() const override { return m_param; }
    // Carries the loginHandle of the device in kSite, which ties this camera to the simulated
    // device.
    int GetDeviceUserID() const override { return m_userId; }
    bool SetPreviewStreamType(int) override { return false; }
    bool SetPreviewMode(int) override { return false; }
    bool SetAutoStream(bool) override { return false; }
    bool SetRVStreamOpen(bool) override { return false; }
    bool IsRVStreamOpen() const override { return false; }
    orvo7731::PtzState* GetPtzState() override { return &m_ptz; }
    // Null once a test clears m_hasState, while GetPtzState goes on returning its object. The
    // camera owns both, so the pointers are valid only as long as it lives.
    orvo7731::CameraPTZState* GetCameraPTZState() override { return m_hasState ? &m_state : nullptr; }
    int GetThermalFlag() const override { return 0; }

    orvo7731::CameraDeviceInfo m_deviceInfo;
    orvo7731::CameraParam m_param;
    orvo7731::CameraInfo m_info;
    orvo7731::CameraPTZState m_state;
    // Cleared by a test that needs a camera without a CameraPTZState; m_state itself keeps its
    // contents.
    bool m_hasState = true;

private:
    std::string m_id;
    std::string m_device;
    int m_channel;
    int m_userId;
    orvo7731::PtzState m_ptz;
};

// Keeps every record the local log manager hands over.
class RecordingLog final : public orvo7731::ILogcalLog {
public:
    void sendLog(const std::string& record) override
    {
        // Taken so that a record may arrive on another thread while the test reads or clears the
        // list.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_records.push_back(record);
    }
    // Always succeeds with the same identity, so the user fields of a record do not depend on any
    // login.
    bool getLogUser(std::string& guid, std::string& name) override
    {
        guid = "user-1";
        name = "name";
        return true;
    }
    // The "log" objects of the records, oldest first.
    std::vector<Json::Value> entries()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Parsed afresh on each call and returned by value, so the caller can go through the
        // result without the lock.
        std::vector<Json::Value> out;
        for (const std::string& r : m_records) {
            Json::Value v;
            Json::Reader().parse(r, v);
            // A record that is an object without "log" adds a null value here, so the positions
            // still match those of the records.
            out.push_back(v["log"]);
        }
        return out;
    }
    // Lets a test drop what its preparation logged and then look only at the records of the step
    // it checks.
    void clear()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_records.clear();
    }

private:
    std::mutex m_mutex; // guards m_records
    std::vector<std::string> m_records;
};

// The site of the tests with a clock standing at kSiteMs (moved by the
// tests) and a state file of its own.
class PtzSiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the clock is installed, so that its first reading is already the start time.
        m_siteMs = kSiteMs;
        // The lambda holds this fixture's address, so TearDown has to remove it before the fixture
        // is destroyed. The time is read anew on each call, which is how advanceMs takes effect.
        simsite::Clock::set([this] { return simsite::Clock::TimePoint(std::chrono::milliseconds(m_siteMs.load())); });
        ASSERT_TRUE(m_dir.isValid());
        // The file lies in this fixture's temporary directory, which goes away with m_dir, so
        // saved state does not pass from one test to the next.
        simsite::State::instance().setPath(QDir(m_dir.path()).filePath("site-state.json").toStdString());
        ASSERT_TRUE(simsite::Site::instance().loadText(kSite));
        // The manager gets the address of a member; TearDown replaces it with null before m_log is
        // destroyed.
        Dorvane::CLocalLogManager::Instance().init(&m_log);
    }
    // A derived fixture should stop its own users of the site first and call this last, because
    // the log sink and the test clock are gone afterwards.
    void TearDown() override
    {
        Dorvane::CLocalLogManager::Instance().init(nullptr);
        simsite::Clock::set(nullptr);
    }

    // Moves only the value the clock returns: after advanceMs(5000) it reads kSiteMs + 5000, and
    // no real time passes.
    void advanceMs(std::int64_t ms) { m_siteMs += ms; }

    simsite::Site::DeviceRef device(const char* id) { return simsite::Site::instance().deviceById(id); }
    // The id has to name a device of kSite, because the pointer in the returned reference is
    // dereferenced at once.
    simsite::DomeState dome(const char* id) { return simsite::domeState(*device(id).device); }
    simsite::View view(const char* id) { return simsite::domeView(*device(id).device); }

    // Atomic because the clock may be read on other threads while the test moves it.
    std::atomic<std::int64_t> m_siteMs { kSiteMs };
    QTemporaryDir m_dir;
    RecordingLog m_log;
    // The arguments are the camera id, the device guid, the channel number and the login handle;
    // the last three must agree with kSite.
    PtzCamera m_domeP { "cam-p", "dev-p", 1, 1101 };
    PtzCamera m_domeL { "cam-l", "dev-l", 1, 1102 };
    PtzCamera m_domeO { "cam-o", "dev-o", 1, 1103 };
};

} // namespace ptztest
