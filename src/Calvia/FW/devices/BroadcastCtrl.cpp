/*
 * Drives the device SDK's voice broadcast: it starts and stops the PC audio capture and lets
 * devices join or leave through tasks. AddDevice and DelDevice merely queue work; RunAddDevice and
 * RunDelDevice later make the SDK calls and turn the results into BroadcastStateParam reports.
 * PostState hands a report to the Notify loop, where NotifyState passes it to the observers. The
 * handle in a kDeviceAdded report is the one DelDevice needs later.
 */
#include "src/Calvia/FW/devices/BroadcastCtrl.h"

#include <cstdint>
#include <mutex>

#include "platform/Base/Error.h"
#include "platform/Base/MessageLoop.h"
#include "platform/Base/Singleton.h"
#include "platform/Quarrin/DeviceDelegate.h"

namespace clientframework {

namespace {

// The audio encoding types the broadcast can carry: 0, 1, 2, 6 and 9.
constexpr unsigned int kSupportedEncodingMask = 0x247;
constexpr int kHighestEncoding = 9;

// The range check comes first because shifting by a negative count, or by the width of the type or
// more, is undefined. For type 6, 0x247 >> 6 is 9, whose low bit is 1, so it passes; for type 3
// the shift gives 72, whose low bit is 0, so it is refused.
bool encodingSupported(int type)
{
    return type >= 0 && type <= kHighestEncoding && ((kSupportedEncodingMask >> type) & 1u) != 0;
}

BroadcastStateParam report(int state)
{
    BroadcastStateParam param;
    param.iState = state;
    return param;
}

} // namespace

BroadcastSdkCalls defaultBroadcastSdkCalls()
{
    BroadcastSdkCalls calls;
    calls.audioStart = [] { return MIXEP_ClientAudioStart_V30(nullptr, nullptr); };
    calls.audioStop = [] { return MIXEP_ClientAudioStop(); };
    calls.getAudioCompress = [](int userId, void* buffer, unsigned int size) {
        return MIXEP_GetCurrentAudioCompress(userId, buffer, size);
    };
    calls.addDvr = [](int userId, unsigned int channel) { return MIXEP_AddDVR_V30(userId, channel); };
    calls.delDvr = [](int handle) { return MIXEP_DelDVR_V30(handle); };
    calls.lastError = [] { return MIXEP_GetLastError(); };
    return calls;
}

CBroadcastCtrl* CBroadcastCtrl::Instance()
{
    static std::mutex mutex;
    static std::unique_ptr<CBroadcastCtrl> instance;
    std::lock_guard<std::mutex> lock(mutex);
    if (!instance)
        instance = std::make_unique<CBroadcastCtrl>();
    return instance.get();
}

CBroadcastCtrl::CBroadcastCtrl()
    : m_sdk(defaultBroadcastSdkCalls())
{
}

CBroadcastCtrl::~CBroadcastCtrl()
{
    if (m_bStarted) {
        m_sdk.audioStop();
        m_bStarted = false;
    }
    // Reports still queued run as no-ops from now on.
    m_factory.RevokeAll();
}

bool CBroadcastCtrl::StartBroadcast()
{
    if (m_bStarted)
        return true;
    if (m_sdk.audioStart() == 0) {
        // The SDK code is read straight after the failed call, before another SDK call can replace
        // it.
        Base::Error::SetLastError(kDeviceSdkErrorModule, static_cast<int>(m_sdk.lastError()));
        return false;
    }
    m_bStarted = true;
    PostState(report(BroadcastStateParam::kCaptureStarted));
    return true;
}

void CBroadcastCtrl::StopBroadcast()
{
    if (!m_bStarted)
        return;
    // The result is not looked at: the flag falls either way, so the next StartBroadcast calls the
    // SDK again.
    m_sdk.audioStop();
    m_bStarted = false;
    PostState(report(BroadcastStateParam::kCaptureStopped));
}

// True means the task was queued, not that the device joined; the outcome comes later as a report.
// The task shares ownership of the device, which keeps it alive until Run.
bool CBroadcastCtrl::AddDevice(const std::shared_ptr<orvo7731::IAbstractDevice>& device, int voiceChannel)
{
    Base::CSingleton<Base::CMessageLoopForDravex>::Instance().PostTask(
        new details::CBroadcastAddDeviceNeedLoginTask(device, voiceChannel));
    return true;
}

bool CBroadcastCtrl::DelDevice(int handle, const std::string& deviceId)
{
    Base::CSingleton<Base::CMessageLoopForDravex>::Instance().PostTask(
        new details::CBroadcastDelDeviceTask(handle, deviceId));
    return true;
}

bool CBroadcastCtrl::CheckLogin(int userId)
{
    if (userId != -1)
        return true;
    Base::Error::SetLastError(kBroadcastErrorModule, kDeviceNotLoggedIn);
    return false;
}

bool CBroadcastCtrl::RegisterObserver(CBroadcastObserver* observer)
{
    return m_observers.RegisterObserver(observer);
}

bool CBroadcastCtrl::AsyncUnregisterObserver(CBroadcastObserver* observer)
{
    return m_observers.AsyncUnregisterObserver(observer);
}

bool CBroadcastCtrl::SyncUnregisterObserver(CBroadcastObserver* observer)
{
    if (!observer)
        return false;
    return m_observers.SyncUnregisterObserver(observer);
}

void CBroadcastCtrl::NotifyState(const BroadcastStateParam& param)
{
    m_observers.NotifyObservers(&CBroadcastObserver::UpdateBroadcastState, param);
}

void CBroadcastCtrl::RunAddDevice(const std::shared_ptr<orvo7731::IAbstractDevice>& device, int voiceChannel)
{
    // Only the client-logic library's devices know their SDK login; one
    // without a login is skipped without a report.
    const auto* delegate = dynamic_cast<const quarrin::CDeviceDelegate*>(device.get());
    if (!delegate)
        return;
    // Identity and channel are filled in before the checks so that a failure report carries them
    // too; the receiver finds its entry by both.
    BroadcastStateParam param;
    param.strDeviceID = delegate->getDeviceGuid();
    param.iUserID = static_cast<int>(delegate->getUserID());
    param.iVoiceChan = voiceChannel;
    if (param.iUserID == -1)
        return;

    std::uint8_t compress[MIXEP_AUDIO_COMPRESS_SIZE] = {};
    // A failed query does not keep the device out.
    if (m_sdk.getAudioCompress(param.iUserID, compress, sizeof(compress)) != 0 && !encodingSupported(compress[0])) {
        param.iState = BroadcastStateParam::kAddingFailed;
        param.iErrorModule = kBroadcastErrorModule;
        param.iErrorCode = kAudioEncodingNotSupported;
        PostState(param);
        return;
    }
    // Here -1 is the failure value, unlike audioStart and delDvr, where it is 0.
    param.iHandle = m_sdk.addDvr(param.iUserID, static_cast<unsigned int>(voiceChannel));
    if (param.iHandle == -1) {
        param.iState = BroadcastStateParam::kAddingFailed;
        param.iErrorModule = kDeviceSdkErrorModule;
        param.iErrorCode = static_cast<int>(m_sdk.lastError());
    } else {
        param.iState = BroadcastStateParam::kDeviceAdded;
    }
    PostState(param);
}

// A removal report carries no login id or channel: both stay -1, so a receiver can identify the
// device only by its GUID and handle.
void CBroadcastCtrl::RunDelDevice(int handle, const std::string& deviceId)
{
    BroadcastStateParam param;
    param.strDeviceID = deviceId;
    param.iHandle = handle;
    if (m_sdk.delDvr(handle) != 0) {
        param.iState = BroadcastStateParam::kDeviceRemoved;
        // The module defaults to 4, so success has to clear it.
        param.iErrorModule = 0;
        param.iErrorCode = 0;
    } else {
        param.iState = BroadcastStateParam::kRemovingFailed;
        param.iErrorModule = kDeviceSdkErrorModule;
        param.iErrorCode = static_cast<int>(m_sdk.lastError());
    }
    PostState(param);
}

void CBroadcastCtrl::SetSdkCallsForTesting(BroadcastSdkCalls calls)
{
    // An empty audioStart marks a default-constructed set. A set that has it must fill the other
    // calls as well, since calling an empty std::function throws.
    m_sdk = calls.audioStart ? std::move(calls) : defaultBroadcastSdkCalls();
}

void CBroadcastCtrl::PostState(const BroadcastStateParam& param)
{
    // The loop owns the task from PostTask on (and deletes a refused one).
    if (auto* task = m_factory.NewRunnableMethod(&CBroadcastCtrl::NotifyState, param))
        Base::CSingleton<Base::CMessageLoopForNotify>::Instance().PostTask(task);
}

} // namespace clientframework
