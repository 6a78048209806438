/*
 * Puts cameras into the page's video tiles and takes them out again. A single start passes the
 * permission and logon checks before the tile gets the camera's ID, and an exchange sends both of
 * its starts down that same path. The bulk start takes its camera list as given and matches it to
 * the shown tiles by position, so SelectPermittedCameras with `drop` off prepares a fitting list.
 * The tiles come from the layout controller; once that is gone, the tile lists are empty.
 */
#include "src/Calvia/FW/mainview/MWLiveViewController.h"

#include <QtCore/QVector>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Base/Error.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/mainview/MWController.h"
#include "src/Calvia/FW/playwindow/LiveViewController.h"
#include "src/Calvia/FW/playwindow/StreamPlayWindow.h"

namespace clientframework {

namespace {

// The error pair "device offline or not logged in" of the error table.
constexpr int kErrorModuleDevice = 4;
constexpr int kErrorNotLoggedOn = 4524;

bool isValidCamera(const orvo7731::ICamera* camera)
{
    return camera && !camera->GetID().empty();
}

// Without a permission manager the answer is no. `way` decides whether a denial is shown, so bulk
// filtering stays silent while a single start tells the user why.
bool mayShowLive(const orvo7731::ICamera& camera, QWidget* parent, Dorvane::ShowNoPrivilegeWay way)
{
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    return permissions
        && permissions->verityResPermission(
            protocol::contract::kPermissionModule, protocol::contract::kFuncPreview, camera.GetID(), parent, way);
}

// What a working tile shows, as an exchange carries it over.
struct TileState {
    orvo7731::ICamera* camera = nullptr;
    bool recording = false;
    bool sound = false;
};

// An idle tile yields the default state, whose null camera fails isValidCamera later, so nothing
// is started from it. Call this before StopPreview: a tile that no longer works has nothing to
// carry over.
TileState stateOf(CStreamPlayWindow* tile)
{
    TileState state;
    if (!tile->IsWorking())
        return state;
    state.camera = tile->GetPreviewCamera();
    if (const CLiveViewController* controller = tile->GetLiveViewController()) {
        state.recording = controller->IsRecord();
        state.sound = controller->IsOpenSound();
    }
    return state;
}

// Turns recording and sound on but never off, so it belongs after a successful start in a tile
// that was stopped first.
void restoreState(CStreamPlayWindow* tile, const TileState& state)
{
    CLiveViewController* controller = tile->GetLiveViewController();
    if (!controller)
        return;
    if (state.recording)
        controller->StartRecord();
    if (state.sound)
        controller->OpenSound();
}

} // namespace

CMWLiveViewController::CMWLiveViewController(CMWController* layoutController, QWidget* parentPage)
    : QObject(parentPage)
    , m_pLayoutController(layoutController)
    , m_pParentPage(parentPage)
{
}

CMWLiveViewController::~CMWLiveViewController()
{
    // If the layout controller died first, its QPointer reads null, the tile list is empty and
    // nothing is touched here.
    StopAllLiveView();
}

std::vector<CStreamPlayWindow*> CMWLiveViewController::playWindows() const
{
    if (!m_pLayoutController)
        return {};
    QVector<CStreamPlayWindow*> tiles;
    m_pLayoutController->GetPlayWindows(tiles);
    return std::vector<CStreamPlayWindow*>(tiles.begin(), tiles.end());
}

std::vector<CStreamPlayWindow*> CMWLiveViewController::shownPlayWindows() const
{
    if (!m_pLayoutController)
        return {};
    QVector<CStreamPlayWindow*> tiles;
    if (!m_pLayoutController->GetShownPlayWindows(tiles, m_pLayoutController->GetSplitType()))
        return {};
    return std::vector<CStreamPlayWindow*>(tiles.begin(), tiles.end());
}

bool CMWLiveViewController::StartLiveView(orvo7731::ICamera* camera, CStreamPlayWindow* tile, bool force)
{
    // The silent checks come first, so a bad argument or a tile from another layout raises no
    // notice.
    if (!m_pLayoutController || !tile || !m_pLayoutController->ContainsPlayWindow(tile) || !isValidCamera(camera))
        return false;
    if (!mayShowLive(*camera, m_pParentPage, Dorvane::kShowNoPrivilegeNotice))
        return false;
    const QString name = QString::fromStdString(camera->GetName());
    // A device user ID of -1 means no logon. `force` skips this check alone; the permission check
    // above still applies.
    if (camera->GetDeviceUserID() == -1 && !force) {
        // The notice names why: the device is not logged on (the camera's
        // handle read sets no error of its own).
        Base::Error::SetLastError(kErrorModuleDevice, kErrorNotLoggedOn);
        Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(
            Dorvane::CErrorInfoMgr::Instance().GetErrorInfo(), name, tr("FailedToLogOnToDevice"), m_pParentPage);
        return false;
    }
    const int streamType = m_pLayoutController->ChooseStreamType(tile, camera);
    return tile->StartPreview(camera->GetID(), static_cast<unsigned>(streamType), false);
}

void CMWLiveViewController::SelectPermittedCameras(
    const std::vector<orvo7731::ICamera*>& in, std::vector<orvo7731::ICamera*>& out, bool drop) const
{
    // `in` and `out` must be two different vectors, since this clear would empty the input too.
    // For an input of A, null, a denied B and C, `drop` gives A, C; without it the result is A,
    // null, null, C, so that C keeps its tile.
    out.clear();
    for (orvo7731::ICamera* camera : in) {
        const bool usable = isValidCamera(camera)
            && camera->GetDeviceInfo().iDeviceKind != orvo7731::CameraDeviceInfo::DEVICE_KIND_NO_VIDEO
            && mayShowLive(*camera, m_pParentPage, Dorvane::kShowNoPrivilegeNone);
        if (usable)
            out.push_back(camera);
        else if (!drop)
            out.push_back(nullptr);
    }
}

bool CMWLiveViewController::StartLiveViewOnPlayWindows(const std::vector<orvo7731::ICamera*>& cameras)
{
    const std::vector<CStreamPlayWindow*> tiles = shownPlayWindows();
    if (tiles.empty())
        return true;
    // Every stream type is chosen on the division as it is before any start.
    std::vector<int> streamTypes(cameras.size(), 0);
    for (size_t j = 0; j < cameras.size() && j < tiles.size(); ++j)
        if (isValidCamera(cameras[j]))
            streamTypes[j] = m_pLayoutController->ChooseStreamType(tiles[j], cameras[j]);
    bool allStarted = true;
    // A failed start does not end the loop. With five cameras and four tiles, the fifth is passed
    // over without turning the result false.
    for (size_t j = 0; j < cameras.size(); ++j) {
        if (!isValidCamera(cameras[j]))
            continue;
        if (j >= tiles.size())
            break;
        if (!tiles[j]->StartPreview(cameras[j]->GetID(), static_cast<unsigned>(streamTypes[j]), false))
            allStarted = false;
    }
    return allStarted;
}

bool CMWLiveViewController::ExchangeLiveView(CStreamPlayWindow* a, CStreamPlayWindow* b)
{
    if (!a || !b)
        return false;
    const TileState stateA = stateOf(a);
    const TileState stateB = stateOf(b);
    // Both tiles stop before either starts, so no camera is started in its new tile while the old
    // one still shows it. If a records X and b is idle, a stays stopped, b starts X and records,
    // and the result is true.
    a->StopPreview();
    b->StopPreview();
    bool result = true;
    // `result` stays true for an idle b. A start refused here leaves a stopped, but a's old camera
    // is still tried in b.
    if (isValidCamera(stateB.camera)) {
        result = StartLiveView(stateB.camera, a, false);
        if (result)
            restoreState(a, stateB);
    }
    if (isValidCamera(stateA.camera) && StartLiveView(stateA.camera, b, false))
        restoreState(b, stateA);
    // The selection stays with the tile and does not follow the camera; the current tile is set
    // again after its content has changed.
    CStreamPlayWindow* current = m_pLayoutController ? m_pLayoutController->GetCurrentPlayWindow() : nullptr;
    if (current && (current == a || current == b))
        m_pLayoutController->SetCurrentPlayWindow(current);
    return result;
}

void CMWLiveViewController::RemoveCamera(orvo7731::ICamera* camera)
{
    if (!camera || camera->GetID().empty())
        return;
    for (CStreamPlayWindow* tile : playWindows())
        if (tile)
            tile->RemoveCamera(camera->GetID());
}

void CMWLiveViewController::StopLiveView(CStreamPlayWindow* tile)
{
    if (!tile)
        return;
    tile->StopPreview();
    tile->ClearAllBuffer();
}

void CMWLiveViewController::StopAllLiveView()
{
    // Null entries are fine here, as StopLiveView returns on them.
    for (CStreamPlayWindow* tile : playWindows())
        StopLiveView(tile);
    if (m_pLayoutController)
        m_pLayoutController->SetPlayWindowsUpdatesEnabled(true);
}

bool CMWLiveViewController::HasWorkingPlayWindow() const
{
    for (CStreamPlayWindow* tile : playWindows())
        if (tile && tile->IsWorking())
            return true;
    return false;
}

} // namespace clientframework
