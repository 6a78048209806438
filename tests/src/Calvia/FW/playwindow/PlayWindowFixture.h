// Cameras, host, options, index and log sink of the play-window tests, over a
// small site: a thermal camera with two voice channels (A), a recorder with
// a zero channel and two IP channels (N), a dual device (D: optical channel
// 1, thermal channel 2) and a device that is offline (O).
#pragma once

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Lantor/BasePreview.h"
#include "platform/Lantor/Lantor.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "platform/orvo7731/ICamera.h"
#include "platform/orvo7731/ILocalDataManager.h"
#include "platform/orvo7731/ILocalFile.h"
#include "platform/orvo7731/ILogcalLog.h"
#include "platform/orvo7731/ISystemConfig.h"
#include "platform/orvo7731/IUserConfig.h"
#include "src/Calvia/FW/playwindow/LiveViewControllerPlugin.h"
#include "src/Calvia/FW/playwindow/PlayWindowContext.h"

namespace pwtest {

// Environment hands this to the site clock before it loads the site, so each test begins at the
// same instant. A test moves time on by fixing a later value, such as kSiteMs + 101000.
constexpr std::int64_t kSiteMs = 1718000000000;
// Upper bound in milliseconds for a wait on another thread. It is used up only when the awaited
// thing does not happen, so a generous value costs a passing test nothing.
constexpr int kTimeoutMs = 10000;

// Channel numbers start at 1 within each device, so a number means a channel only together with
// its device, while the guids differ across the whole site. Streams and thermal sensors are all 32
// by 24, which keeps frames small. Only O carries the online key; the other devices leave it out.
constexpr const char* kSite = R"({"devices": [
  {"id": "A", "guid": "dev-a", "category": "IPC", "loginHandle": 1001, "voiceChannels": 2, "channels": [
    {"no": 1, "guid": "ch-a1", "name": "Gate", "kind": "thermal", "sensor": {"w": 32, "h": 24},
     "streams": {"main": {"w": 32, "h": 24, "fps": 25}},
     "basic": {"showMax": true, "streamOverlay": false},
     "capabilities": {"scene": {"maxPoints": 2}},
     "rules": {"1": [{"id": 1, "name": "P1", "type": 0, "points": [{"x": 0.5, "y": 0.5}]}]},
     "scene": {"background": 21, "environment": 24.5, "humidity": 40,
               "hotSpots": [{"x": 0.5, "y": 0.5, "radius": 0.2, "peak": 25}], "seed": 3}}]},
  {"id": "N", "guid": "dev-n", "category": "NVR", "loginHandle": 1002, "voiceChannels": 4, "channels": [
    {"no": 1, "guid": "ch-n1", "name": "Zero", "kind": "optical", "zeroChannel": true,
     "streams": {"main": {"w": 32, "h": 24, "fps": 5}},
     "zeroZoom": {"x": 0.25, "y": 0.5, "zoomIn": false, "state": 1}},
    {"no": 2, "guid": "ch-n2", "name": "Ip2", "kind": "optical", "streams": {"main": {"w": 32, "h": 24, "fps": 5}}},
    {"no": 3, "guid": "ch-n3", "name": "Ip3", "kind": "optical", "streams": {"main": {"w": 32, "h": 24, "fps": 5}}}]},
  {"id": "D", "guid": "dev-d", "category": "dual", "loginHandle": 1003, "voiceChannels": 1, "channels": [
    {"no": 1, "guid": "ch-d1", "name": "Eye", "kind": "optical", "streams": {"main": {"w": 32, "h": 24, "fps": 5}}},
    {"no": 2, "guid": "ch-d2", "name": "Heat", "kind": "thermal", "sensor": {"w": 32, "h": 24},
     "streams": {"main": {"w": 32, "h": 24, "fps": 5}},
     "scene": {"background": 30, "seed": 4}}]},
  {"id": "O", "guid": "dev-o", "category": "IPC", "loginHandle": 1004, "online": false, "voiceChannels": 1,
   "channels": [{"no": 1, "guid": "ch-o1", "name": "Away", "kind": "thermal", "sensor": {"w": 32, "h": 24},
     "streams": {"main": {"w": 32, "h": 24, "fps": 5}}}]}
]})";

// A camera of the test's own making, on a site device and channel.
class FakeCamera final : public orvo7731::ICamera {
public:
    // The strings are moved into the members, so the body builds its texts from m_id and m_device;
    // the parameters hold unspecified content by then. The public structs are filled here once and
    // a test may edit them afterwards.
    FakeCamera(std::string id, std::string device, int channel, int userId)
        : m_id(std::move(id))
        , m_device(std::move(device))
        , m_channel(channel)
        , m_userId(userId)
    {
        m_param.strDeviceName = "Device " + m_device;
        m_param.iDeviceCategory = 0;
        m_param.iVoiceChannels = 1;
        m_info.strGroupID = "group-1";
        m_info.strGroupName = "Group 1";
        m_info.strCameraID = m_id;
        m_info.strCameraName = "Camera " + m_id;
        // The camera is its own thermometry channel: made with channel 2, it reports 2 both here
        // and in GetChannelNo.
        m_deviceInfo.iThermometryChannel = channel;
    }

    int GetElementType() const override { return ELEMENT_TYPE_CAMERA; }
    std::string GetID() const override { return m_id; }
    std::string GetName() const override { return "Camera " + m_id; }
    std::string GetGroupID() const override { return "group-1"; }
    std::string GetResourceID() const override { return "res-" + m_id; }
    // GetDeviceID returns the same string, so one constructor argument names the device for both
    // getters.
    std::string GetDeviceGuid() const override { return m_device; }
    int GetSequence() const override { return 0; }
    // A fixed answer that is not looked up on the site: a camera made on device O still says it is
    // online.
    bool IsOnline() const override { return true; }
    bool IsEnabled() const override { return true; }
    std::string GetExtInfo() const override { return {}; }
    std::string GetSourceText() const override { return "source-" + m_id; }
    int GetChannelNo() const override { return m_channel; }
    // Built from the camera id and not from the channel number: id a1 gives ch-a1, which is the
    // guid of channel 1 of A in kSite.
    std::string GetChannelID() const override { return "ch-" + m_id; }
    std::string GetDeviceID() const override { return m_device; }
    int GetHighTempType() const override { return 0; }
    orvo7731::CameraInfo GetCameraInfo() const override { return m_info; }
    int GetTempDeviceType() const override { return 0; }
    // The struct getters return copies of public members, so an edit to m_config or m_param shows
    // in the next call but not in a copy taken before.
    orvo7731::PreviewConfig GetPreviewConfig() const override { return m_config; }
    orvo7731::CameraDeviceInfo GetDeviceInfo() const override { return m_deviceInfo; }
    orvo7731::CameraParam GetCameraParam() const override { return m_param; }
    int GetDeviceUserID() const override { return m_userId; }
    // The three preview setters refuse and change nothing, so the preview settings stay as the
    // test wrote them. SetRVStreamOpen below is the one setter that takes its value.
    bool SetPreviewStreamType(int) override { return false; }
    bool SetPreviewMode(int) override { return false; }
    bool SetAutoStream(bool) override { return false; }
    bool SetRVStreamOpen(bool open) override
    {
        m_rvOpen = open;
        return true;
    }
    bool IsRVStreamOpen() const override { return m_rvOpen; }
    // Points into this camera, so it is valid only while the camera lives, and what a caller
    // writes through it stays for the next caller.
    orvo7731::PtzState* GetPtzState() override { return &m_ptz; }
    int GetThermalFlag() const override { return 1; }

    orvo7731::PreviewConfig m_config;
    orvo7731::CameraDeviceInfo m_deviceInfo;
    orvo7731::CameraParam m_param;
    orvo7731::CameraInfo m_info;
    bool m_rvOpen = false;

private:
    std::string m_id;
    std::string m_device;
    int m_channel;

public:
    // Public so that a test can change the user id after construction; GetDeviceUserID reads it on
    // each call. It stands between the private members to keep the declaration order, which is the
    // order of initialization, equal to the constructor's list.
    int m_userId;

private:
    orvo7731::PtzState m_ptz;
};

// Answers camera lookups from a map that the test fills. The pointers are borrowed: the host
// deletes none of them, so each camera must outlive its use through this map.
class FakeHost final : public CLiveViewControllerPlugin {
public:
    orvo7731::ICamera* GetCamera(const std::string& guid) override
    {
        // Uses find because operator[] would add a null entry for each unknown guid that is asked
        // for.
        auto it = m_cameras.find(guid);
        return it == m_cameras.end() ? nullptr : it->second;
    }
    std::map<std::string, orvo7731::ICamera*> m_cameras;
};

// Grants every resource permission but those listed.
class FakeUserConfig final : public orvo7731::IUserConfig {
public:
    // A code is denied when it ends with the text of a denied number; whatever stands before that
    // text is ignored, so one number covers the same right on different resources.
    bool hasPermission(const std::string& code) override
    {
        for (int denied : m_denied) {
            const std::string text = protocol::contract::PermissionCodeText(1, denied);
            // The length test must come first: for a code shorter than the text the subtraction
            // would wrap to a huge position and compare would throw. With a code of 9 characters
            // and a text of 4, the comparison starts at position 5.
            if (code.size() >= text.size() && code.compare(code.size() - text.size(), text.size(), text) == 0) {
                return false;
            }
        }
        return true;
    }
    // Empty at first, so everything is granted. It is read on each question, so a change in the
    // middle of a test counts from the next one.
    std::set<int> m_denied;
};

// Answers with zero, false or empty text except for the two folders and the picture type, which
// are public fields. Nothing announces a change to those fields, so the code under test sees a new
// value only when it asks again.
class FakeSystemConfig final : public orvo7731::ISystemConfig {
public:
    int getLogRetentionTime() override { return 0; }
    int getTempDataSaveInterval() override { return 0; }
    int getApplicationMaximizationType() override { return 0; }
    int getNetworkPerformance() override { return 0; }
    bool isEnableAutoLogin() override { return false; }
    int getServiceTempUnit() override { return 0; }
    int getSnapshotPicType() override { return m_picType; }
    int getDisplayScale() override { return 0; }
    int getPlayPerformance() override { return 0; }
    bool isEnableHardDecode() override { return false; }
    std::string getVideoSavedPath() override { return m_video; }
    std::string getPictureSavedPath() override { return m_picture; }
    bool isEnableAlarmPicSave() override { return false; }
    std::string getDiskName() override { return {}; }
    std::string getAlarmSoundSavedPath() override { return {}; }
    // Accepts the observer without storing it, so nothing is ever called back from here and
    // unregistering has nothing to undo.
    bool RegisterObserver(orvo7731::ISystemConfigObserver*) override { return true; }
    bool AsyncUnregisterObserver(orvo7731::ISystemConfigObserver*) override { return true; }
    bool SyncUnregisterObserver(orvo7731::ISystemConfigObserver*) override { return true; }
    std::string m_video;
    std::string m_picture;
    int m_picType = 0;
};

// The index as a list of added rows.
class FakeLocalFile final : public orvo7731::ILocalFile {
public:
    std::string addVideoFile(std::string& id, const std::string& cameraId, const std::string& groupId,
        const std::string& fileName, const std::string& filePath, const std::string& picturePath,
        std::int64_t occurTime, std::int64_t beginTime, std::int64_t endTime) override
    {
        LocalVideoRecord r;
        // Numbered from the size before the row is added, so the first row is video-1 and the
        // second video-2. The ids stay unique because the delete methods leave the list alone.
        r.ID = "video-" + std::to_string(videos.size() + 1);
        r.CameraID = cameraId;
        r.GroupID = groupId;
        r.FileName = fileName;
        r.FilePath = filePath;
        r.PicturePath = picturePath;
        r.OccurTime = occurTime;
        r.BeginTime = beginTime;
        r.EndTime = endTime;
        videos.push_back(r);
        // The id goes out both through the parameter and as the result, so a caller may use
        // either.
        id = r.ID;
        return r.ID;
    }
    // Ignored, so a row keeps the values it was added with.
    void updateVideoFile(const std::string&, const std::string&, const std::string&, std::int64_t, std::int64_t,
        std::int64_t, int, const std::string&) override
    {
    }
    void deleteVideoFile(const std::string&) override {}
    void deleteVideoFileByPath(const std::string&) override {}
    // Single lookups report "not found" even for rows that were added; tests read the public lists
    // instead.
    bool getVideoFile(LocalVideoRecord&, const std::string&) override { return false; }
    bool getVideoFileByPath(LocalVideoRecord&, const std::string&) override { return false; }
    // Reports success but leaves the caller's vector as it was: nothing is added and nothing is
    // cleared.
    bool getVideoFilesByCamera(
        std::vector<LocalVideoRecord>&, const std::string&, std::int64_t, std::int64_t) override
    {
        return true;
    }
    bool getVideoFilesByGroup(
        std::vector<LocalVideoRecord>&, const std::string&, std::int64_t, std::int64_t) override
    {
        return true;
    }
    std::string addPictureFile(std::string& id, const std::string& cameraId, const std::string& groupId,
        const std::string& fileName, const std::string& filePath, std::int64_t occurTime) override
    {
        LocalPictureRecord r;
        // Pictures count on their own, so picture-1 and video-1 can both exist.
        r.ID = "picture-" + std::to_string(pictures.size() + 1);
        r.CameraID = cameraId;
        r.GroupID = groupId;
        r.FileName = fileName;
        r.FilePath = filePath;
        r.OccurTime = occurTime;
        pictures.push_back(r);
        id = r.ID;
        return r.ID;
    }
    void deletePictureFile(const std::string&) override {}
    bool getPictureFile(LocalPictureRecord&, const std::string&) override { return false; }
    bool getPictureFileByPath(LocalPictureRecord&, const std::string&) override { return false; }
    bool getPictureFilesByCamera(
        std::vector<LocalPictureRecord>&, const std::string&, std::int64_t, std::int64_t) override
    {
        return true;
    }
    bool getPictureFilesByGroup(
        std::vector<LocalPictureRecord>&, const std::string&, std::int64_t, std::int64_t) override
    {
        return true;
    }

    // A further add may reallocate the list, so a reference to a row holds only until the next
    // one.
    std::vector<LocalVideoRecord> videos;
    std::vector<LocalPictureRecord> pictures;
};

// Holds the options and the index as members and hands out their addresses, so both live exactly
// as long as this object.
class FakeLocalData final : public orvo7731::ILocalDataManager {
public:
    orvo7731::ILocalFile* getLocalFile() override { return withIndex ? &index : nullptr; }
    orvo7731::ISystemConfig* getSystemConfig() override { return &config; }
    FakeSystemConfig config;
    FakeLocalFile index;
    // Set to false, it makes getLocalFile return null for tests of code that runs without an
    // index. It is read on each call.
    bool withIndex = true;
};

// The operation-log records, as texts of the log route.
class LogSink final : public orvo7731::ILogcalLog {
public:
    void sendLog(const std::string& record) override
    {
        // Each access to m_records takes this lock, so records may arrive on one thread while the
        // test reads on another.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_records.push_back(record);
    }
    // Succeeds with an empty guid and name, so a record made from the answer has no user in it.
    bool getLogUser(std::string& guid, std::string& name) override
    {
        guid.clear();
        name.clear();
        return true;
    }
    // The log types in order.
    std::vector<int> Types()
    {
        // Keeps the order of arrival and skips records without a logType field, so the result can
        // be shorter than the list of records.
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<int> types;
        for (const std::string& r : m_records) {
            const std::size_t at = r.find("\"logType\"");
            if (at == std::string::npos) {
                continue;
            }
            // Steps behind the colon and over blanks; atoi then stops at the first character that
            // is not a digit, so "logType": 204, gives 204.
            std::size_t p = r.find(':', at) + 1;
            while (p < r.size() && r[p] == ' ') {
                ++p;
            }
            types.push_back(std::atoi(r.c_str() + p));
        }
        return types;
    }
    // The record of the n-th entry of a type.
    std::string Record(int type, int n = 0)
    {
        // Counts n down on each match: with n = 1 the first match lowers it to 0 and the second is
        // returned. The result is a copy, so it stays valid after Clear, and it is empty when
        // there are too few matches.
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::string mark = "\"logType\":" + std::to_string(type);
        for (const std::string& r : m_records) {
            // Blanks are removed from a copy, so the spacing of the JSON does not matter, while
            // the caller still gets the record as it was sent.
            std::string compact = r;
            // The cast is needed because isspace is undefined for negative values, which bytes
            // above 127 have where char is signed.
            compact.erase(std::remove_if(compact.begin(), compact.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }),
                compact.end());
            // The character behind the number is part of the match; without it, type 20 would also
            // find a record of type 204.
            if (compact.find(mark + ",") != std::string::npos || compact.find(mark + "}") != std::string::npos) {
                if (n-- == 0) {
                    return r;
                }
            }
        }
        return {};
    }
    // Lets a test look only at what is logged from here on.
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_records.clear();
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_records;
};

// Site, state file, folders, permissions, index and log for one test.
class Environment {
public:
    // The clock and the state path are set before the site is loaded, so what the load reads of
    // them belongs to this test. After that the shared objects receive pointers to the members
    // below, which makes an Environment something to create one at a time.
    Environment()
    {
        simsite::Clock::fix(kSiteMs);
        // A state file in a fresh folder keeps one test from finding what another has saved.
        simsite::State::instance().setPath(m_state.filePath("site-state.json").toStdString());
        simsite::Site::instance().loadText(kSite);
        // filePath only joins the names; neither folder is created here.
        m_data.config.m_video = m_folder.filePath("Video").toStdString();
        m_data.config.m_picture = m_folder.filePath("Capture").toStdString();
        CPlayWindowContext::Instance()->SetLocalDataManager(&m_data);
        Lantor::InitLantor(&m_data);
        // The instance has to exist before init can be called on it in the next line.
        Dorvane::CPermissionManager::CreateInstance();
        Dorvane::CPermissionManager::Instance()->init(&m_user);
        Dorvane::CLocalLogManager::Instance().init(&m_log);
    }

    ~Environment()
    {
        // Undoes the constructor from the end to the start. The shared objects let go of the
        // members here, while those still exist, since members are destroyed only after this body.
        Dorvane::CLocalLogManager::Instance().init(nullptr);
        Dorvane::CPermissionManager::DeleteInstance();
        Lantor::UninitLantor();
        CPlayWindowContext::Instance()->SetLocalDataManager(nullptr);
        simsite::Clock::set(nullptr);
    }

    // Both folders are deleted with their content by their destructors. Declared first, they are
    // destroyed last, after the index and the log.
    QTemporaryDir m_folder;
    QTemporaryDir m_state;
    FakeLocalData m_data;
    FakeUserConfig m_user;
    LogSink m_log;
};

} // namespace pwtest
