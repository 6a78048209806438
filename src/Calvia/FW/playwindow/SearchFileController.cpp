/*
 * Runs a record file search for one camera and turns the library's reports into Qt signals.
 * SearchFiles clears the previous search and starts a new one; reports then enter through Notify
 * on the library's thread and are handled in OnSearchFileEvent on the controller's own thread. The
 * flag m_bSearching links the two halves: SearchFiles sets it, a report that ends the search
 * clears it, and GetFiles gives out nothing while it is set.
 */
#include "src/Calvia/FW/playwindow/SearchFileController.h"

#include <QWidget>

#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/Windows.h"

namespace OrvoPlayWindow {

namespace {

// Client search codes.
constexpr int kSearchStarted = 1;
constexpr int kSearchInterrupted = 2;
constexpr int kSearchFailed = 3;
constexpr int kSearchSucceeded = 4;
// The record type that asks for every type.
constexpr int kAllRecordTypes = 255;

} // namespace

CAbstractSearchFileController::CAbstractSearchFileController(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<CSearchFileEvent>("CSearchFileEvent");
    // An auto connection compares threads at each emit, so a report from the library's thread is
    // queued to this object's thread. Queuing is also why the event type is registered above.
    connect(this, &CAbstractSearchFileController::SignalSearchFileEvent, this,
        &CAbstractSearchFileController::OnSearchFileEvent, Qt::AutoConnection);
}

void CAbstractSearchFileController::Notify(const Tambrel::SearchRecord& record)
{
    emit SignalSearchFileEvent(CSearchFileEvent(record));
}

void CAbstractSearchFileController::OnSearchFileEvent(const CSearchFileEvent& eventSearchFile)
{
    switch (eventSearchFile.GetState()) {
    case kSearchStarted:
        emit SignalSearchFileStart();
        break;
    case kSearchInterrupted:
        m_bSearching = false;
        emit SignalSearchFileInterrupt();
        emit SignalSearchFileComplete();
        break;
    case kSearchFailed: {
        m_bSearching = false;
        emit SignalSearchFileFailed();
        emit SignalSearchFileComplete();
        const QString error = Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(
            eventSearchFile.GetFirstErrorCode(), eventSearchFile.GetSecondErrorCode());
        Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(error,
            QString::fromStdString(eventSearchFile.GetCameraInfo().strCameraName), GetSearchFailedText(),
            Glimmet::GetParentWindow(Glimmet::GetOwnerWidget(this)));
        break;
    }
    case kSearchSucceeded:
        // Cleared before the signals go out, so a receiver can call GetFiles straight from its
        // slot; the other two endings keep the same order.
        m_bSearching = false;
        emit SignalSearchFileSucc();
        emit SignalSearchFileComplete();
        break;
    default:
        break;
    }
}

CSearchCameraFileController::CSearchCameraFileController(QObject* parent)
    : CAbstractSearchFileController(parent)
    , m_pSearch(new Tambrel::CSearchFileCamera())
{
    m_pSearch->RegisterObserver(this);
}

CSearchCameraFileController::~CSearchCameraFileController()
{
    // Emits the clearing signals while the object is still whole, so receivers may still call it
    // from their slots.
    ClearSearch();
    // Returns after a report in flight; the search thread ends with the object.
    m_pSearch->AsyncUnregisterObserver(this);
    delete m_pSearch;
}

bool CSearchCameraFileController::SearchFiles(orvo7731::ICamera* camera, std::time_t begin, std::time_t end)
{
    if (!camera) {
        return false;
    }
    ClearSearch();
    m_pCamera = camera;
    m_cameraInfo = camera->GetCameraInfo();
    m_cameraParam = camera->GetCameraParam();
    m_deviceInfo = camera->GetDeviceInfo();
    m_previewConfig = camera->GetPreviewConfig();
    m_tBegin = begin;
    m_tEnd = end;
    auto* search = dynamic_cast<Tambrel::CSearchFileCamera*>(m_pSearch);
    if (!search) {
        return false;
    }
    Tambrel::SearchCameraRecordFilesParam param;
    param.pCamera = camera;
    param.tBegin = begin;
    param.tEnd = end;
    param.iFlag = m_previewConfig.iPreviewMode == 1 ? 1 : 0;
    param.iRecordType = kAllRecordTypes;
    // Reports from the library's thread are queued, so none is handled before this assignment and
    // an early finish cannot be overwritten by it.
    m_bSearching = search->SearchRecordFiles(param);
    if (!m_bSearching) {
        Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(Dorvane::CErrorInfoMgr::Instance().GetErrorInfo(),
            QString::fromStdString(m_cameraInfo.strCameraName), GetSearchFailedText(),
            Glimmet::GetParentWindow(Glimmet::GetOwnerWidget(this)));
        // A search that never started still sends start, failed and complete, so receivers see the
        // same sequence as for one that fails later.
        emit SignalSearchFileStart();
        emit SignalSearchFileFailed();
        emit SignalSearchFileComplete();
    }
    return m_bSearching;
}

void CSearchCameraFileController::InterruptSearch()
{
    m_pSearch->InterruptSearch();
}

void CSearchCameraFileController::ClearFiles()
{
    m_pSearch->ClearFiles();
}

bool CSearchCameraFileController::GetFiles(std::vector<Tambrel::CPlaybackFile*>& files)
{
    // Emptied first, so a caller that ignores the result, as HasFilesIn does, sees no stale
    // pointers.
    files.clear();
    if (m_bSearching || !m_pSearch) {
        return false;
    }
    return m_pSearch->GetFiles(files);
}

void CSearchCameraFileController::ClearSearch()
{
    InterruptSearch();
    // Sent before the files are cleared, giving receivers the chance to drop pointers they got
    // from GetFiles. SignalClearSearch follows once the camera and times are reset.
    emit SignalAboutToClearSearch();
    ClearFiles();
    m_pCamera = nullptr;
    m_cameraInfo = orvo7731::CameraInfo();
    m_tBegin = -1;
    m_tEnd = -1;
    emit SignalClearSearch();
}

unsigned long long CSearchCameraFileController::CalculateTotalSizeByTime(std::time_t begin, std::time_t end)
{
    auto* search = dynamic_cast<Tambrel::CSearchFileCamera*>(m_pSearch);
    return search ? search->CalculateTotalSizeByTime(begin, end) : 0;
}

QString CSearchCameraFileController::GetSearchFailedText()
{
    return tr("SearchingTheFileFailed");
}

bool CSearchCameraFileController::HasFilesIn(std::time_t begin, std::time_t end)
{
    std::vector<Tambrel::CPlaybackFile*> files;
    GetFiles(files);
    for (const Tambrel::CPlaybackFile* file : files) {
        const std::time_t b = file->GetFileBegTime();
        const std::time_t e = file->GetFileEndTime();
        // Either end of the window lies in the file, or the file lies inside the window. For a
        // window of 100 to 200, a file of 200 to 260 matches by its shared bound, 120 to 150 by
        // the last test, and 201 to 260 not at all.
        if ((begin >= b && begin <= e) || (end >= b && end <= e) || (b >= begin && e <= end)) {
            return true;
        }
    }
    return false;
}

} // namespace OrvoPlayWindow
