// A preview of a fixed site target and a local-data manager that names the
// folders, for the layer's file tests and their record host.
#pragma once

#include <string>

#include "platform/Lantor/BasePreview.h"
#include "platform/orvo7731/ILocalDataManager.h"
#include "platform/orvo7731/ISystemConfig.h"

namespace lantortest {

// A test fills the public m_target before starting the preview. GetTarget returns true whatever it
// holds, so a target that was not filled in is still reported as present.
class TargetPreview final : public Lantor::CBasePreview {
public:
    orvo7731::ICamera* GetPreviewCamera() const override { return nullptr; }
    bool GetTarget(Target& target) const override
    {
        target = m_target;
        return true;
    }
    Target m_target;
};

// One object plays both interfaces: getSystemConfig returns this same object, so code that is
// given just the manager reaches the two folders through it. InitLantor receives its address in
// the record host, where it lives in main until the process ends.
class Folders final : public orvo7731::ISystemConfig, public orvo7731::ILocalDataManager {
public:
    Folders(std::string video, std::string picture)
        : m_video(std::move(video))
        , m_picture(std::move(picture))
    {
    }
    orvo7731::ILocalFile* getLocalFile() override { return nullptr; }
    orvo7731::ISystemConfig* getSystemConfig() override { return this; }
    int getLogRetentionTime() override { return 0; }
    int getTempDataSaveInterval() override { return 0; }
    int getApplicationMaximizationType() override { return 0; }
    int getNetworkPerformance() override { return 0; }
    bool isEnableAutoLogin() override { return false; }
    int getServiceTempUnit() override { return 0; }
    int getSnapshotPicType() override { return 0; }
    int getDisplayScale() override { return 0; }
    int getPlayPerformance() override { return 0; }
    bool isEnableHardDecode() override { return false; }
    std::string getVideoSavedPath() override { return m_video; }
    std::string getPictureSavedPath() override { return m_picture; }
    bool isEnableAlarmPicSave() override { return false; }
    std::string getDiskName() override { return {}; }
    std::string getAlarmSoundSavedPath() override { return {}; }
    // Observers are accepted without being stored, so they get no notification from here. Both
    // paths are fixed at construction and there is no change to report.
    bool RegisterObserver(orvo7731::ISystemConfigObserver*) override { return true; }
    bool AsyncUnregisterObserver(orvo7731::ISystemConfigObserver*) override { return true; }
    bool SyncUnregisterObserver(orvo7731::ISystemConfigObserver*) override { return true; }

private:
    std::string m_video;
    std::string m_picture;
};

// One thermal camera of 32 by 24 pixels. The record host repeats the device guid "dev-a" and
// channel number 1 in its target, so change them together.
constexpr const char* kRecordSite = R"({"devices": [
  {"id": "A", "guid": "dev-a", "category": "IPC", "channels": [
    {"no": 1, "guid": "ch-a1", "name": "Gate", "kind": "thermal", "sensor": {"w": 32, "h": 24},
     "streams": {"main": {"w": 32, "h": 24, "fps": 25}},
     "scene": {"background": 20, "environment": 22.5, "hotSpots": [{"x": 0.3, "y": 0.6, "radius": 0.2, "peak": 30}],
               "seed": 9}}]}
]})";

} // namespace lantortest
