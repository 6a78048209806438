#pragma once

// The client's system options: the local ones of this workstation, kept in
// the one row of the local table System, and the service-wide ones, held by
// the background service. Each half has a current copy and a copy as last
// stored (local) or last sent to or read from the service; a save writes
// only the half that changed. A changed display scale is announced to the
// observers on the Notify loop.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/Base/ObserverableWrap.h"
#include "platform/orvo7731/ISystemConfig.h"
#include "platform/orvo7731/ISystemConfigObserver.h"
#include "src/Calvia/FW/logical/LocalSystemRecord.h"

namespace protocol {
struct SystemResponseData;
} // namespace protocol

namespace clientframework {

struct ServerDiskRecord final {
    std::string diskName;
    std::int32_t diskSize = 0; // as the service reports it
    std::int32_t usedSize = 0;
};

// The service-wide options, with the service's defaults.
struct ServiceSystemOptions final {
    std::int32_t logRetentionTime = 0;
    std::int32_t networkPerformance = 0;
    bool enableTempSave = false;
    std::int32_t tempDataSaveInterval = 60;
    std::int32_t pyrometerTempSaveInterval = 1;
    bool enableAlarmPicSave = false;
    std::string diskName;
    std::vector<ServerDiskRecord> disks; // from the service only; never compared nor sent
    std::int32_t tempUnit = 0;
    std::string comPort = "/dev/ttyUSB0"; // the device node of the RS-485 bus
    std::int32_t baudRate = 9600;
    std::int32_t parity = 0;
    std::int32_t byteSize = 8;
    std::int32_t stopBits = 0;
    std::int32_t decoderType = 0;
    std::int32_t crcReplayMode = 1;

    // Every field but the disk list.
    bool sameSettings(const ServiceSystemOptions& o) const;
};

class CSystemConfig final : public orvo7731::ISystemConfig {
public:
    CSystemConfig();
    ~CSystemConfig() override;
    CSystemConfig(const CSystemConfig&) = delete;
    CSystemConfig& operator=(const CSystemConfig&) = delete;

    // The defaults of the local options: the user-data folders, the alarm
    // sound beside the program.
    static LocalSystemRecord localDefaults();

    // --- orvo7731::ISystemConfig ---
    int getLogRetentionTime() override;
    int getTempDataSaveInterval() override;
    int getApplicationMaximizationType() override;
    int getNetworkPerformance() override;
    bool isEnableAutoLogin() override;
    int getServiceTempUnit() override;
    int getSnapshotPicType() override;
    int getDisplayScale() override;
    int getPlayPerformance() override;
    bool isEnableHardDecode() override;
    std::string getVideoSavedPath() override;
    std::string getPictureSavedPath() override;
    bool isEnableAlarmPicSave() override;
    std::string getDiskName() override;
    // The stored path, or the default one when none is stored.
    std::string getAlarmSoundSavedPath() override;
    bool RegisterObserver(orvo7731::ISystemConfigObserver* observer) override;
    bool AsyncUnregisterObserver(orvo7731::ISystemConfigObserver* observer) override;
    bool SyncUnregisterObserver(orvo7731::ISystemConfigObserver* observer) override;

    // --- reached through CSystemConfig only ---
    virtual bool isEnableTempSave();
    virtual int getPyrometerTempSaveInterval();
    // The stored folder; the default one when it is exactly one blank (the
    // form an unset folder was stored in).
    virtual std::string getDeviceHistoryTempSavedPath();

    // The current temperature unit, also when it is not saved yet.
    int getTempUnit();
    // Puts a unit in use in place as a load from the service would, so a
    // test can tell the unit in use from the edited one without a service.
    void setServiceTempUnitForTesting(int unit)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_receivedTempUnit = unit;
    }
    std::string getComPort();
    int getBaudRate();
    int getParity();
    int getByteSize();
    int getStopBits();
    int getDecoderType();
    int getCrcReplayMode();
    bool isQuitServerWhenQuitClient();
    // Reads the service options afresh and writes one entry per disk name
    // (size, used size) into `disks`; entries of other names stay. True
    // always; after a failed read, with the disks of the last good one.
    bool getServerDisks(std::map<std::string, std::pair<float, float>>& disks);
    // The same, but false when the service could not be read (the disks
    // written are then those of the last good read).
    bool readServerDisks(std::map<std::string, std::pair<float, float>>& disks);

    // Setters change the current copy only; save() writes.
    bool setApplicationMaximizationType(int value);
    bool setEnableAutoLogin(bool value);
    bool setVideoSavedPath(const std::string& value);
    bool setPictureSavedPath(const std::string& value);
    bool setDisplayScale(int value);
    bool setPlayPerformance(int value);
    bool setSnapshotPicType(int value);
    // Hardware decoding is on exactly for 1.
    bool setEnableHardDecode(int value);
    bool setAlarmSoundSavedPath(const std::string& value);
    bool setQuitServerWhenQuitClient(bool value);
    bool setDeviceHistoryTempSavedPath(const std::string& value);
    bool setLogRetentionTime(int value);
    bool setNetworkPerformance(int value);
    bool setEnableTempSave(bool value);
    bool setTempDataSaveInterval(int value);
    bool setPyrometerTempSaveInterval(int value);
    bool setEnableAlarmPicSave(bool value);
    bool setDiskName(const std::string& value);
    bool setTempUnit(int value);
    bool setComPort(std::string value);
    bool setBaudRate(int value);
    bool setParity(int value);
    bool setByteSize(int value);
    bool setStopBits(int value);
    bool setDecoderType(int value);
    bool setCrcReplayMode(int value);

    // Reads the System row (when there is one) into the local options.
    void loadLocalConfig();
    // loadLocalConfig, then refreshServiceConfig.
    void reload();
    // Writes the local options when they changed (and tells the observers
    // when the display scale did), and sends the service options when they
    // differ from the copy the service has. False, with the last error of
    // the request, when the service did not take them: they stay unsent and
    // the next save sends them again.
    bool save();
    // Both halves back to their defaults, the System table emptied, the
    // default service options sent. False when the service did not take them.
    bool restoreDefaults();
    // Reads the service options; on failure they stay as they were.
    bool refreshServiceConfig();
    bool requestServiceConfig(protocol::SystemResponseData& out);
    // Sends the current service options; the sent copy follows only when
    // the service took them.
    bool sendServiceConfig();
    void notifyConfigChanged(const orvo7731::ISystemConfigObserver::Param& param);

private:
    bool postOptions(const ServiceSystemOptions& options);
    void postNotification(std::int32_t kind);

    // Guards the four copies and the received unit; never held during a
    // database statement, a request or a notification.
    mutable std::mutex m_mutex;
    LocalSystemRecord m_local;
    LocalSystemRecord m_storedLocal;
    ServiceSystemOptions m_service;
    ServiceSystemOptions m_sentService;
    std::int32_t m_receivedTempUnit = 0;

    // Declared before the list: the list goes first, then the factory
    // revokes every task still queued.
    Base::CScopedRunnableMethodFactory<CSystemConfig> m_taskFactory{this};
    Base::CObserverableWrap<CSystemConfig, orvo7731::ISystemConfigObserver> m_observers;
};

} // namespace clientframework
