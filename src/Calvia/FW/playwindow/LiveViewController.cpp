#include "src/Calvia/FW/playwindow/LiveViewController.h"

#include <QWidget>

#include "platform/Base/Error.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Lantor/PreviewICamera.h"
#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/playwindow/LiveViewControllerPlugin.h"

namespace {

// Resource kind of a camera and the permissions checked here.
constexpr int kResourceCamera = 1;
constexpr int kPermissionLiveView = 6;
constexpr int kPermissionRecord = 9;
// Operation-log types.
constexpr int kLogLiveViewStarted = 200;
constexpr int kLogLiveViewStopped = 201;
// The client's pair for a camera GUID its host cannot resolve.
constexpr int kErrorClientModule = 2;
constexpr int kErrorUnknownCamera = 202;

bool Permitted(int code, const std::string& cameraId, QWidget* parent)
{
    Dorvane::CPermissionManager* manager = Dorvane::CPermissionManager::Instance();
    return manager
        && manager->verityResPermission(kResourceCamera, code, cameraId, parent, Dorvane::kShowNoPrivilegeNotice);
}

void WriteLog(int type, const orvo7731::ICamera& camera)
{
    const orvo7731::CameraParam param = camera.GetCameraParam();
    Dorvane::CLocalLogManager::Instance().writeOperationLog(type, param.strDeviceName, param.iDeviceCategory,
        camera.GetSourceText(), camera.GetName(), 0, camera.GetID(), std::string(), std::string(), std::string());
}

} // namespace

CLiveViewController::CLiveViewController(QObject* parent, QWidget* videoSurface, CLiveViewControllerPlugin* host)
    : QObject(parent)
    , m_pVideoSurface(videoSurface)
    , m_pPreview(std::make_unique<Lantor::CPreviewICamera>())
    , m_pHost(host)
{
    OrvoPlayWindow::CLiveViewEvent::RegisterMetaType();
    m_pPreview->RegisterObserver(this);
    // Automatic: emitted on the preview's thread, so the copy is queued.
    connect(this, &CLiveViewController::SignalUpdateLiveViewState, this, &CLiveViewController::OnUpdateLiveViewState);
}

CLiveViewController::~CLiveViewController()
{
    if (IsActive()) {
        StopPreview();
    }
    m_pPreview->SetParam(nullptr);
    m_pPreview->AsyncUnregisterObserver(this);
}

QWidget* CLiveViewController::ParentWidget() const
{
    return qobject_cast<QWidget*>(parent());
}

void CLiveViewController::ShowFailure(const char* key, orvo7731::ICamera* camera, int module, int code)
{
    const QString error = Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(module, code);
    Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(
        error, QString::fromStdString(camera->GetName()), tr(key), ParentWidget());
}

bool CLiveViewController::IsActive() const
{
    return m_pPreview->IsPreview() || m_bAttachedWithoutStream;
}

orvo7731::ICamera* CLiveViewController::GetPreviewCamera() const
{
    return IsActive() ? m_pPreview->GetPreviewCamera() : nullptr;
}

bool CLiveViewController::StartPreview(const std::string& cameraId, int streamType)
{
    if (!m_pHost) {
        return false;
    }
    orvo7731::ICamera* camera = m_pHost->GetCamera(cameraId);
    if (!camera) {
        emit SignalShowErrorInfo(kErrorClientModule, kErrorUnknownCamera);
        return false;
    }
    if (IsActive()) {
        StopPreview();
    }
    if (!Permitted(kPermissionLiveView, cameraId, ParentWidget())) {
        return false;
    }
    m_pPreview->SetParam(camera);
    const bool zeroChannel
        = camera->GetDeviceInfo().iDeviceKind == orvo7731::CameraDeviceInfo::DEVICE_KIND_ZERO_CHANNEL;
    if (!m_pPreview->StartPreview(m_pVideoSurface, zeroChannel ? Lantor::CBasePreview::kMainStream : streamType)) {
        // The camera stays set until the next start or stop.
        const std::pair<int, int> error = m_pPreview->GetLastError();
        ShowFailure("LiveViewFailed", camera, error.first, error.second);
        return false;
    }
    WriteLog(kLogLiveViewStarted, *camera);
    return true;
}

void CLiveViewController::StopPreview()
{
    if (!IsActive()) {
        return;
    }
    if (m_bAttachedWithoutStream) {
        m_bAttachedWithoutStream = false;
        m_pPreview->SetParam(nullptr);
        return;
    }
    orvo7731::ICamera* camera = m_pPreview->GetPreviewCamera();
    // Ends recording and sound, then the stream; its reports end with it.
    m_pPreview->StopPreview();
    m_pPreview->SetParam(nullptr);
    if (camera) {
        WriteLog(kLogLiveViewStopped, *camera);
    }
}

bool CLiveViewController::AttachCamera(const std::string& cameraId)
{
    if (!m_pHost) {
        return false;
    }
    orvo7731::ICamera* camera = m_pHost->GetCamera(cameraId);
    if (!camera) {
        emit SignalShowErrorInfo(kErrorClientModule, kErrorUnknownCamera);
        return false;
    }
    if (!Permitted(kPermissionLiveView, cameraId, ParentWidget())) {
        return false;
    }
    m_pPreview->SetParam(camera);
    m_bAttachedWithoutStream = true;
    return true;
}

void CLiveViewController::ReleaseCamera(const std::string& cameraId)
{
    orvo7731::ICamera* camera = m_pPreview->GetPreviewCamera();
    // Compared by GUID: the host may no longer resolve a removed camera.
    if (!camera || cameraId.empty() || camera->GetID() != cameraId) {
        return;
    }
    m_pPreview->StopPreview();
    m_pPreview->SetParam(nullptr);
    m_bAttachedWithoutStream = false;
}

bool CLiveViewController::IsRecord() const
{
    return m_pPreview->IsRecord();
}

bool CLiveViewController::StartRecord()
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (!camera) {
        return false;
    }
    if (!Permitted(kPermissionRecord, camera->GetID(), ParentWidget())) {
        return false;
    }
    if (m_pPreview->IsRecord()) {
        return true;
    }
    Base::Error::SetLastError(4, 0);
    if (m_pPreview->StartRecord()) {
        return true;
    }
    const Base::Error::ErrorCode error = Dorvane::CErrorInfoMgr::Instance().GetErrorCode();
    ShowFailure("StartingRecordingFailed", camera, error.module, error.code);
    return false;
}

void CLiveViewController::StopRecord()
{
    if (m_pPreview->IsRecord()) {
        m_pPreview->StopRecord();
    }
}

bool CLiveViewController::OpenSound()
{
    if (!IsActive()) {
        return false;
    }
    if (m_pPreview->IsOpenSound() || m_pPreview->OpenSound()) {
        return true;
    }
    if (orvo7731::ICamera* camera = GetPreviewCamera()) {
        const std::pair<int, int> error = m_pPreview->GetLastError();
        ShowFailure("OpeningSoundFailed", camera, error.first, error.second);
    }
    return false;
}

bool CLiveViewController::CloseSound()
{
    return m_pPreview->CloseSound();
}

bool CLiveViewController::IsOpenSound() const
{
    return m_pPreview->IsOpenSound();
}

bool CLiveViewController::SetStreamType(int streamType)
{
    return m_pPreview->SetStreamType(streamType);
}

void CLiveViewController::ClearAllBuffer()
{
    m_pPreview->ClearAllBuffer();
}

bool CLiveViewController::ZeroChannelZoom(float, float, bool)
{
    return false;
}

bool CLiveViewController::IsZeroChannelZoomed() const
{
    return false;
}

bool CLiveViewController::IsZeroChannelZoomBlocked() const
{
    return false;
}

void CLiveViewController::OnPreviewStateChanged(const Lantor::PreviewState& state)
{
    switch (state.iCode) {
    case Lantor::kStreamLost:
        // One loss of the stream gives one report.
        if (m_bReconnecting.exchange(true)) {
            return;
        }
        break;
    case Lantor::kPreviewStopped:
        m_bReconnecting = false;
        break;
    case Lantor::kDeviceLost:
        m_bReconnecting = true;
        break;
    default:
        break;
    }
    emit SignalUpdateLiveViewState(CLiveViewEvent(state));
    if (state.iCode == Lantor::kStreamConnected) {
        m_bReconnecting = false;
    }
}

void CLiveViewController::OnUpdateLiveViewState(CLiveViewEvent eventLiveView)
{
    if (!m_pHost) {
        return;
    }
    orvo7731::ICamera* camera = m_pHost->GetCamera(eventLiveView.GetCameraID());
    switch (eventLiveView.GetState()) {
    case Lantor::kStreamLost:
    case Lantor::kDeviceLost:
        // A notice, not the modal error dialog: an outage of a site would
        // otherwise stack one dialog per tile.
        if (camera) {
            const QString error = Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(
                eventLiveView.GetFirstErrorCode(), eventLiveView.GetSecondErrorCode());
            Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
                QString::fromStdString(camera->GetName()) + QStringLiteral(" ")
                    + tr("FailedToGetStreamStartReconnection") + error,
                ParentWidget());
        }
        break;
    case 13: // the picture size is known
        m_bReconnecting = false;
        break;
    default:
        break;
    }
}
