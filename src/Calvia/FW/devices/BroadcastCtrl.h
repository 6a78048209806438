#pragma once

// The voice-broadcast engine: the device SDK captures the PC's audio and
// sends it to every device added to its broadcast. Adding and removing
// devices run as tasks on the device-SDK message loop; every outcome is
// reported as a BroadcastStateParam to the observers on the Notify loop.

#include <functional>
#include <memory>
#include <string>

#include "platform/Base/Noncopyable.h"
#include "platform/Base/ObserverableWrap.h"
#include "platform/Base/Task.h"
#include "platform/Dravex/Dravex.h"
#include "platform/orvo7731/IAbstractDevice.h"
#include "platform/orvo7731/IBaseObserver.h"

namespace clientframework {

// One outcome of the engine; copied by value.
struct BroadcastStateParam {
    // The states of a report.
    enum State : int {
        kCaptureStarted = 1,
        kCaptureStopped = 2,
        kDeviceAdded = 3,
        kAddingFailed = 4,
        kDeviceRemoved = 5,
        kRemovingFailed = 6,
    };

    std::string strDeviceID; // device GUID; empty for states 1 and 2
    int iState = 0;
    int iUserID = -1; // the device's SDK login id
    int iVoiceChan = -1;
    int iHandle = -1; // broadcast handle of the SDK
    int iErrorModule = 4; // 4 voice broadcast, 50 device SDK
    int iErrorCode = 0;
};

// The error pairs the engine reports and sets.
constexpr int kBroadcastErrorModule = 4;
constexpr int kDeviceSdkErrorModule = 50;
constexpr int kAudioEncodingNotSupported = 5;
constexpr int kDeviceNotLoggedIn = 4524;

class CBroadcastObserver : public orvo7731::IBaseObserver {
public:
    // Called on the Notify loop.
    virtual void UpdateBroadcastState(const BroadcastStateParam& param) = 0;

protected:
    ~CBroadcastObserver() = default;
};

// The device-SDK calls of the engine; the SDK's own by default.
struct BroadcastSdkCalls {
    std::function<int()> audioStart;
    std::function<int()> audioStop;
    std::function<int(int userId, void* buffer, unsigned int size)> getAudioCompress;
    std::function<int(int userId, unsigned int channel)> addDvr;
    std::function<int(int handle)> delDvr;
    std::function<unsigned int()> lastError;
};
BroadcastSdkCalls defaultBroadcastSdkCalls();

class CBroadcastCtrl final : public Base::CNoncopyable {
public:
    // The engine, created on first use under a lock and destroyed at exit.
    static CBroadcastCtrl* Instance();

    CBroadcastCtrl();
    ~CBroadcastCtrl();

    // Starts the audio capture (GUI thread). True when it runs; false with
    // the last error {50, SDK code} when it cannot start.
    bool StartBroadcast();
    // Stops a running capture; nothing when none runs.
    void StopBroadcast();
    bool IsStarted() const { return m_bStarted; }

    // Post an add or a delete task to the device-SDK loop; true.
    bool AddDevice(const std::shared_ptr<orvo7731::IAbstractDevice>& device, int voiceChannel);
    bool DelDevice(int handle, const std::string& deviceId);
    // False, with the last error {4, 4524}, for the login id -1.
    bool CheckLogin(int userId);

    // False for a null observer.
    bool RegisterObserver(CBroadcastObserver* observer);
    // Removes at once, or after the running delivery when one runs.
    bool AsyncUnregisterObserver(CBroadcastObserver* observer);
    // Returns when the observer is out of the list and no delivery to it
    // runs any more, so that it may be freed (from inside a delivery the
    // removal is deferred as AsyncUnregisterObserver does).
    bool SyncUnregisterObserver(CBroadcastObserver* observer);

    // The delivery pass; run by a posted report on the Notify loop.
    void NotifyState(const BroadcastStateParam& param);

    // Run on the device-SDK loop by the tasks.
    void RunAddDevice(const std::shared_ptr<orvo7731::IAbstractDevice>& device, int voiceChannel);
    void RunDelDevice(int handle, const std::string& deviceId);

    // Replaces the SDK calls (a default-constructed set restores the SDK's).
    void SetSdkCallsForTesting(BroadcastSdkCalls calls);
    std::size_t ObserverCountForTesting() { return m_observers.ObserverCountForTesting(); }

private:
    void PostState(const BroadcastStateParam& param);

    bool m_bStarted = false; // GUI thread only
    BroadcastSdkCalls m_sdk;
    // Declared before the list: destroyed after it, so queued reports run as
    // no-ops once the list is gone.
    Base::CScopedRunnableMethodFactory<CBroadcastCtrl> m_factory { this };
    Base::CObserverableWrap<CBroadcastCtrl, CBroadcastObserver> m_observers;
};

namespace details {

class CBroadcastAddDeviceNeedLoginTask final : public Base::CTask {
public:
    CBroadcastAddDeviceNeedLoginTask(std::shared_ptr<orvo7731::IAbstractDevice> device, int voiceChannel)
        : m_pDevice(std::move(device))
        , m_iVoiceChan(voiceChannel)
    {
    }
    void Run() override { CBroadcastCtrl::Instance()->RunAddDevice(m_pDevice, m_iVoiceChan); }

private:
    std::shared_ptr<orvo7731::IAbstractDevice> m_pDevice;
    int m_iVoiceChan = 1;
};

class CBroadcastDelDeviceTask final : public Base::CTask {
public:
    CBroadcastDelDeviceTask(int handle, std::string deviceId)
        : m_iHandle(handle)
        , m_strDeviceID(std::move(deviceId))
    {
    }
    void Run() override { CBroadcastCtrl::Instance()->RunDelDevice(m_iHandle, m_strDeviceID); }

private:
    int m_iHandle = -1;
    std::string m_strDeviceID;
};

} // namespace details

} // namespace clientframework
