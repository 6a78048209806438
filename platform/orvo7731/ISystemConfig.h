#pragma once

// The client's system options as the pages and the libraries read them.
// The order of the operations is fixed: libraries built against this header
// call them by position.

#include <string>

namespace orvo7731 {

class ISystemConfigObserver;

class ISystemConfig {
public:
    virtual ~ISystemConfig() = default;

    virtual int getLogRetentionTime() = 0;
    virtual int getTempDataSaveInterval() = 0;
    virtual int getApplicationMaximizationType() = 0;
    virtual int getNetworkPerformance() = 0;
    virtual bool isEnableAutoLogin() = 0;
    // The temperature unit of the last successful read from the service
    // (0 Celsius, 1 Fahrenheit, 2 Kelvin); an edited, unsaved unit is not it.
    virtual int getServiceTempUnit() = 0;
    virtual int getSnapshotPicType() = 0;
    virtual int getDisplayScale() = 0;
    virtual int getPlayPerformance() = 0;
    virtual bool isEnableHardDecode() = 0;
    virtual std::string getVideoSavedPath() = 0;
    virtual std::string getPictureSavedPath() = 0;
    virtual bool isEnableAlarmPicSave() = 0;
    virtual std::string getDiskName() = 0;
    virtual std::string getAlarmSoundSavedPath() = 0;
    // False only for a null observer.
    virtual bool RegisterObserver(ISystemConfigObserver* observer) = 0;
    // Returns at once; safe from inside a notification.
    virtual bool AsyncUnregisterObserver(ISystemConfigObserver* observer) = 0;
    // Waits for a running notification to end.
    virtual bool SyncUnregisterObserver(ISystemConfigObserver* observer) = 0;
};

} // namespace orvo7731
