/*
 * Keeps an ordered list of video tiles in step with a layout manager that arranges them, and turns
 * what happens on the tiles into signals for the page. SetPlayWindows comes first: it wires the
 * tiles' signals to the slots here, hands the tiles to the layout manager and makes the first one
 * current. From then on SelectSplitType changes the division and SetCurrentPlayWindow changes the
 * selection, both working on the shared tile list and current-tile pointer. The tile slots find
 * out which tile spoke through sender(). Stream types are chosen here on request, while starting
 * live view is left to the receivers of the signals.
 */
#include "src/Calvia/FW/mainview/MWController.h"

#include <algorithm>

#include <QtCore/QMimeData>
#include <QtCore/QVariant>
#include <QtGui/QDropEvent>

#include "platform/Base/CodePage.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/WidgetLayoutMgr.h"
#include "platform/Harrowin/UserDataPath.h"
#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/playwindow/LiveViewEvent.h"
#include "src/Calvia/FW/playwindow/SelectBoderWnd.h"
#include "src/Calvia/FW/playwindow/StreamPlayWindow.h"

namespace clientframework {

namespace {

const char* const kWidgetLayoutFile = "WidgetLayout.xml";
const char* const kCustomWidgetLayoutFile = "CustomWidgetLayout.xml";
// The stream a tile asks for without a grid rule: the camera's own setting.
constexpr int kStreamOfCamera = 100;
constexpr int kMainStream = 0;
constexpr int kSubStream = 1;

// fromStdString expects UTF-8, hence the conversion from the local code page. The file names are
// appended to the result as they stand, so the path has to end with a separator.
QString componentFolder()
{
    return QString::fromStdString(Base::LocalToUTF8(harrowin::CUserDataPath::Instance().componentPath()));
}

} // namespace

// Without a layout parent no selection frame is made, so the uses of m_pSelectFrame elsewhere
// check it first. It is a QPointer because the layout parent owns the frame as a Qt child and may
// delete it first; the pointer is then null and the delete in the destructor does nothing.
CMWController::CMWController(QObject* owner, QWidget* layoutParent, Glimmet::CWidgetLayoutMgr* layoutMgr,
    const QVector<SplitTypeData::SplitType>& supportedSplitTypes)
    : QObject(owner)
    , m_pOwner(owner)
    , m_pLayoutParent(layoutParent)
    , m_pLayoutMgr(layoutMgr)
    , m_supportedSplitTypes(supportedSplitTypes)
{
    if (layoutParent) {
        m_pSelectFrame = new OrvoPlayWindow::CSelectBoderWnd(layoutParent);
        m_pSelectFrame->lower();
    }
}

CMWController::~CMWController()
{
    // The frame lives on the layout parent, which may outlive the controller.
    delete m_pSelectFrame.data();
}

void CMWController::SetPlayWindows(const QVector<CStreamPlayWindow*>& playWindows)
{
    // Done while m_playWindows is still the old list, so tiles about to leave are unselected too.
    // It also nulls the current tile, which lets SetCurrentPlayWindow below treat the first tile
    // as newly selected even if it was current before.
    ClearSelection();
    for (CStreamPlayWindow* old : m_playWindows) {
        // Both loops compare the old list with the new one, so the list is cleared only after
        // them. Going from {A, B} to {B, C} disconnects A, connects C and leaves B alone;
        // connecting B again would run each slot twice per signal.
        if (old && !playWindows.contains(old))
            Disconnect(old);
    }
    for (CStreamPlayWindow* fresh : playWindows) {
        if (fresh && !m_playWindows.contains(fresh))
            Connect(fresh);
    }
    m_playWindows.clear();
    if (playWindows.isEmpty())
        return;

    // Null entries are skipped, so that positions in the list are the
    // layout manager's window positions.
    QList<QWidget*> widgets;
    for (CStreamPlayWindow* playWindow : playWindows) {
        if (!playWindow)
            continue;
        m_playWindows.append(playWindow);
        widgets.append(playWindow);
    }
    if (m_playWindows.isEmpty())
        return;

    SplitTypeData::SplitType initial = SplitTypeData::Split_None;
    if (m_pLayoutMgr) {
        // The division the layout manager already has is kept if it is a real one and the new
        // tiles can fill it. With 9 tiles, a division of 16 windows falls back to Split_2_4.
        initial = m_pLayoutMgr->GetSplitType();
        const int count = m_pLayoutMgr->GetWndCountByType(initial);
        if (initial == SplitTypeData::Split_None || count == 0 || count > m_playWindows.size())
            initial = SplitTypeData::Split_2_4;
        const QString folder = componentFolder();
        m_pLayoutMgr->Init(
            { folder + QLatin1String(kWidgetLayoutFile), folder + QLatin1String(kCustomWidgetLayoutFile) },
            m_pLayoutParent, widgets, initial);
    }
    // Runs after Init, which was given the file of user-defined divisions, because the refresh
    // asks the layout manager which of them it knows.
    RefreshCustomSplitTypes();
    SetCurrentPlayWindow(m_playWindows.first());
}

void CMWController::GetPlayWindows(QVector<CStreamPlayWindow*>& playWindows) const
{
    playWindows = m_playWindows;
}

// The window index is the tile's own number and is what the signals carry. It is separate from the
// position in the list, which decides whether a division shows the tile.
CStreamPlayWindow* CMWController::GetPlayWindowByIndex(int windowIndex) const
{
    for (CStreamPlayWindow* playWindow : m_playWindows) {
        if (playWindow && playWindow->GetWindowIndex() == windowIndex)
            return playWindow;
    }
    return nullptr;
}

int CMWController::IndexOfPlayWindow(QWidget* widget) const
{
    if (!widget)
        return -1;
    for (int i = 0; i < m_playWindows.size(); ++i) {
        if (m_playWindows[i] == widget)
            return i;
    }
    return -1;
}

bool CMWController::ContainsPlayWindow(CStreamPlayWindow* playWindow) const
{
    return playWindow && m_playWindows.contains(playWindow);
}

CStreamPlayWindow* CMWController::GetCurrentPlayWindow() const
{
    // The stored pointer is only compared with the list, not dereferenced, so a tile that has left
    // the list yields null here.
    return ContainsPlayWindow(m_pCurrentPlayWindow) ? m_pCurrentPlayWindow : nullptr;
}

void CMWController::SetCurrentPlayWindow(CStreamPlayWindow* playWindow)
{
    if (!ContainsPlayWindow(playWindow))
        return;
    // Sent even when the tile is already current, and before the pointer changes: a directly
    // connected receiver that calls GetCurrentPlayWindow still gets the previous tile.
    emit signalControlWindowIndexChanged(playWindow->GetWindowIndex());
    CStreamPlayWindow* previous = GetCurrentPlayWindow();
    if (previous && previous != playWindow)
        previous->SetSelected(false);
    m_pCurrentPlayWindow = playWindow;
    if (previous != playWindow) {
        // The tile announces its selection back (SignalPlayWindowSelected);
        // that echo is not a second selection.
        m_bSelecting = true;
        playWindow->SetSelected(true);
        m_bSelecting = false;
    }
    if (m_pSelectFrame)
        m_pSelectFrame->AttachTo(playWindow);
    emit SignalUpdateSoundState();
    emit SignalUpdateCycleState();
    // A tile without a previewed camera, or whose camera has an empty ID, leaves the group
    // selection state as it was.
    if (orvo7731::ICamera* camera = playWindow->GetPreviewCamera()) {
        const std::string guid = camera->GetID();
        if (!guid.empty())
            emit SignalUpdateGroupSelectState(guid);
    }
}

void CMWController::ClearSelection()
{
    for (CStreamPlayWindow* playWindow : m_playWindows) {
        if (playWindow)
            playWindow->SetSelected(false);
    }
    // The selection frame stays attached where it was and no signal is sent; both follow with the
    // next SetCurrentPlayWindow.
    m_pCurrentPlayWindow = nullptr;
}

SplitTypeData::SplitType CMWController::GetSplitType() const
{
    return m_pLayoutMgr ? m_pLayoutMgr->GetSplitType() : SplitTypeData::Split_None;
}

int CMWController::GetWndCountByType(SplitTypeData::SplitType type) const
{
    return m_pLayoutMgr ? m_pLayoutMgr->GetWndCountByType(type) : 0;
}

bool CMWController::GetShownPlayWindows(QVector<CStreamPlayWindow*>& playWindows, SplitTypeData::SplitType type) const
{
    playWindows.clear();
    // A count of 0, as when there is no layout manager, gives true with an empty list, so true
    // alone does not mean that there are tiles to work on.
    const int count = GetWndCountByType(type);
    if (m_playWindows.size() < count)
        return false;
    playWindows = m_playWindows.mid(0, count);
    return true;
}

SplitTypeData::SplitType CMWController::GetSuitableSplitType(int cameraCount) const
{
    if (!m_pLayoutMgr)
        return SplitTypeData::Split_None;
    const int tiles = m_playWindows.size();
    // The camera count is capped at the number of tiles: 20 cameras on 16 tiles ask for a division
    // for 16.
    return m_pLayoutMgr->GetSuitableLayoutType(std::min(cameraCount, tiles), tiles, m_supportedSplitTypes);
}

bool CMWController::SelectSplitType(SplitTypeData::SplitType type)
{
    if (!m_pLayoutMgr || type == SplitTypeData::Split_None)
        return false;
    const bool custom = Glimmet::IsCustomSplitType(type);
    if (!custom && !m_supportedSplitTypes.contains(type))
        return false;

    // A maximized current tile is restored before anything else, even if the division stays the
    // same. The stream type signal follows ShowNormal because ChooseStreamType looks at whether
    // the tile is maximized.
    CStreamPlayWindow* current = GetCurrentPlayWindow();
    if (current && m_pLayoutMgr->Maximized(current)) {
        m_pLayoutMgr->ShowNormal();
        emit SignalUpdatePlayWindowStreamType(current->GetWindowIndex());
    }
    // A built-in division that is already shown needs no new layout. A user-defined one goes on,
    // since its content may have been edited under the same type; OnCustomLayoutChanged relies on
    // this.
    if (type == m_pLayoutMgr->GetSplitType() && !custom) {
        if (current)
            emit SignalUpdateHideWnd(current->GetWindowIndex());
        return true;
    }

    const int count = m_pLayoutMgr->GetWndCountByType(type);
    // A division the layout manager does not know (a resident button of a
    // deleted user-defined one) would otherwise hide every tile.
    if (!m_pLayoutMgr->ReDisplay(type))
        return false;
    emit SignalReDisplay(type);
    // Runs after ReDisplay so that receivers calling ChooseStreamType measure the tiles in the new
    // grid. Tiles are shown by position: with a count of 4, positions 0 to 3 are visible and the
    // rest hidden.
    for (int i = 0; i < m_playWindows.size(); ++i) {
        CStreamPlayWindow* playWindow = m_playWindows[i];
        if (!playWindow)
            continue;
        emit SignalUpdatePlayWindowStreamType(playWindow->GetWindowIndex());
        playWindow->setVisible(i < count);
    }
    // Read again because receivers of the signals above may have changed the selection. A current
    // tile that is now hidden gives way to the first one: going from 9 windows to 4 with position
    // 6 current selects position 0.
    current = GetCurrentPlayWindow();
    if (!current || IndexOfPlayWindow(current) >= count) {
        if (!m_playWindows.isEmpty())
            SetCurrentPlayWindow(m_playWindows.first());
        current = GetCurrentPlayWindow();
    }
    if (current) {
        // The frame follows its tile's resizes only; a tile can also move.
        if (m_pSelectFrame)
            m_pSelectFrame->AttachTo(current);
        emit SignalUpdateHideWnd(current->GetWindowIndex());
    }
    return true;
}

void CMWController::OnCustomLayoutChanged(int changeKind, SplitTypeData::SplitType type, bool pageActive)
{
    if (!m_pLayoutMgr)
        return;
    const QString path = CustomLayoutPath();
    // Taken before the reload, so that the changed type is compared with the division that was on
    // show when the change arrived.
    const SplitTypeData::SplitType current = m_pLayoutMgr->GetSplitType();
    switch (changeKind) {
    case kCustomLayoutAdded:
        m_pLayoutMgr->ReLoadCustomLayout(path);
        RefreshCustomSplitTypes();
        break;
    case kCustomLayoutEdited:
        m_pLayoutMgr->ReLoadCustomLayout(path);
        if (pageActive && type == current) {
            // Redisplayed through SelectSplitType so that the tiles ask for
            // their new stream types, a tile no longer shown stops being the
            // current one and the page hears of the redisplay.
            if (m_pLayoutMgr->GetWndCountByType(type) <= m_playWindows.size()) {
                SelectSplitType(type);
            } else {
                // The page keeps what it shows; the operator learns why the
                // edit did not take effect here.
                Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
                    m_name + QStringLiteral(" : ") + tr("TheWindowNumberDoesntFitTheCustomWindowDivision"));
            }
        }
        break;
    case kCustomLayoutDeleted:
        m_pLayoutMgr->ReLoadCustomLayout(path);
        // Has to come before GetSuitableSplitType, which picks from m_supportedSplitTypes; the
        // deleted division would otherwise still be a candidate. With the last preview at position
        // 6 the search is for 6 windows, with no preview at all for 4.
        RefreshCustomSplitTypes();
        // At least four windows and room for the last previewing tile; the
        // switch goes through SelectSplitType as above.
        if (pageActive && type == current)
            SelectSplitType(GetSuitableSplitType(std::max(4, GetHighestPreviewPosition())));
        break;
    default:
        break;
    }
}

void CMWController::RefreshCustomSplitTypes()
{
    // The old user-defined entries go first, so repeated calls neither pile up duplicates nor keep
    // deleted divisions. Without a layout manager only the other entries remain.
    m_supportedSplitTypes.erase(
        std::remove_if(m_supportedSplitTypes.begin(), m_supportedSplitTypes.end(),
            [](SplitTypeData::SplitType type) { return Glimmet::IsConfigurableCustomSplitType(type); }),
        m_supportedSplitTypes.end());
    if (!m_pLayoutMgr)
        return;
    QVector<SplitTypeData::SplitType> custom;
    m_pLayoutMgr->GetCustomLayoutType(custom);
    m_supportedSplitTypes += custom;
}

int CMWController::GetHighestPreviewPosition() const
{
    // Searched from the end, so empty tiles between previewing ones count: previews at positions 0
    // and 5 give 6, not 2.
    for (int i = m_playWindows.size() - 1; i >= 0; --i) {
        if (m_playWindows[i] && m_playWindows[i]->GetPreviewCamera())
            return i + 1;
    }
    return 0;
}

int CMWController::ChooseStreamType(CStreamPlayWindow* playWindow, orvo7731::ICamera* camera) const
{
    if (!playWindow)
        return kStreamOfCamera;
    // Passing a camera lets the caller ask on behalf of one that the tile does not preview yet.
    if (!camera)
        camera = playWindow->GetPreviewCamera();
    if (!camera || !camera->GetPreviewConfig().bAutoStream)
        return kStreamOfCamera;
    int rows = 0;
    int columns = 0;
    int cells = 0;
    bool maximized = false;
    if (m_pLayoutMgr) {
        m_pLayoutMgr->GetWidgetSpan(playWindow, rows, columns);
        cells = m_pLayoutMgr->GetVirtualWndCountByType(m_pLayoutMgr->GetSplitType());
        maximized = m_pLayoutMgr->Maximized(playWindow);
    }
    // Multiplying by 9 avoids a rounded division. A 1x1 tile in a grid of 4 cells gives 9 > 4, so
    // main; in a grid of 9 cells 9 > 9 fails, so sub; a 2x2 tile among 16 cells gives 36 > 16, so
    // main. Without a layout manager the values stay 0 and the answer is sub.
    return 9 * rows * columns > cells || maximized ? kMainStream : kSubStream;
}

// Calls come in pairs: a tile left with updates disabled does not repaint until they are enabled
// again.
void CMWController::SetPlayWindowsUpdatesEnabled(bool enabled)
{
    for (CStreamPlayWindow* playWindow : m_playWindows) {
        if (playWindow)
            playWindow->setUpdatesEnabled(enabled);
    }
}

void CMWController::OnDoubleClickedPlayWnd(int iClickX, int iClickY, bool bZeroChannelDisplayCtrl)
{
    CStreamPlayWindow* playWindow = SenderPlayWindow();
    if (!playWindow || !m_pLayoutMgr)
        return;
    const bool working = playWindow->IsWorking();
    const int count = m_pLayoutMgr->GetWndCountByType(m_pLayoutMgr->GetSplitType());
    bool zero = false;
    bool zoomedIn = false;
    bool blocked = false;
    // The zoom state is asked only of a working tile that shows a zero channel; for other tiles
    // the three flags stay false and the click can only maximize or restore.
    if (working) {
        orvo7731::ICamera* camera = playWindow->GetPreviewCamera();
        zero = camera && camera->GetDeviceInfo().iDeviceKind == orvo7731::CameraDeviceInfo::DEVICE_KIND_ZERO_CHANNEL;
        if (zero) {
            zoomedIn = playWindow->ZeroChannelZoomIn();
            blocked = playWindow->ZeroChannelZoomOut();
        }
    }
    const bool maximized = m_pLayoutMgr->Maximized(playWindow);
    // Zooming takes precedence over maximizing. A tile already zoomed in is called with false,
    // otherwise the clicked point is passed as a fraction of the saved video rectangle: a click at
    // (480, 270) in 960 x 540 becomes (0.5, 0.5). An empty rectangle gives 0 instead of a division
    // by zero.
    if (bZeroChannelDisplayCtrl && zero && !blocked) {
        if (zoomedIn) {
            playWindow->ZoomZeroChannelAt(0, 0, false);
        } else {
            const QRect video = playWindow->GetSavedRect();
            const double x = video.width() > 0 ? static_cast<double>(iClickX) / video.width() : 0;
            const double y = video.height() > 0 ? static_cast<double>(iClickY) / video.height() : 0;
            playWindow->ZoomZeroChannelAt(x, y, true);
        }
    } else if (count >= 2 && maximized) {
        // Restoring does not ask whether the tile is working, so a tile whose video stopped while
        // it was maximized can still be brought back. Enlarging does ask, and a division with a
        // single window does neither.
        m_pLayoutMgr->ShowNormal();
        emit SignalUpdatePlayWindowStreamType(playWindow->GetWindowIndex());
    } else if (count >= 2 && working) {
        m_pLayoutMgr->ShowMaximized(playWindow);
        emit SignalUpdatePlayWindowStreamType(playWindow->GetWindowIndex());
    }
    // Sent whichever branch ran, even if the click changed nothing.
    emit SignalUpdateHideWnd(playWindow->GetWindowIndex());
}

void CMWController::OnPlayWindowDropEvent(QDropEvent* pEvent)
{
    CStreamPlayWindow* target = SenderPlayWindow();
    if (!target || !pEvent || !pEvent->mimeData())
        return;
    const QMimeData* data = pEvent->mimeData();
    // The identifiers travel as dynamic properties of the QMimeData object rather than as formats,
    // so a drag from another program carries none of them and starts nothing.
    const QVariant view = data->property("ViewID");
    if (view.isValid())
        emit signalStartViewLiveView(view.toString().toStdString());
    const QVariant group = data->property("GroupGUID");
    const QVariant camera = data->property("CameraGUID");
    // Both properties must be present, but the camera may be empty, which stands for the whole
    // group: "g1" with "" starts group g1 without naming a tile, while "g1" with "c7" starts
    // camera c7 on the tile under the drop.
    if (!group.isValid() || !camera.isValid())
        return;
    const std::string idGroup = group.toString().toStdString();
    const std::string idCamera = camera.toString().toStdString();
    if (idGroup.empty())
        return;
    if (idCamera.empty())
        emit SignalStartGroupLiveView(idGroup);
    else
        emit SignalStartCameraLiveView(idCamera, target->GetWindowIndex());
}

void CMWController::OnPlayTypeChange(bool)
{
    CStreamPlayWindow* playWindow = SenderPlayWindow();
    // The page's sound state follows the current tile, so a change of play type on another tile is
    // not passed on.
    if (playWindow && playWindow == GetCurrentPlayWindow())
        emit SignalUpdateSoundState();
}

void CMWController::OnPlayWindowSelected()
{
    CStreamPlayWindow* playWindow = SenderPlayWindow();
    // m_bSelecting is set while SetCurrentPlayWindow marks a tile. Without this check the tile's
    // own announcement would enter that method again and send its signals twice.
    if (!m_bSelecting && ContainsPlayWindow(playWindow))
        SetCurrentPlayWindow(playWindow);
}

void CMWController::OnClosePlayWindow(orvo7731::ICamera* pCamera)
{
    emit signalControlWindowClosed(pCamera);
}

// The answer is written through the pointers, so the tile has it as soon as its emit returns; this
// depends on a direct connection. Either pointer may be null if that answer is not wanted.
void CMWController::OnGetMaximized(bool* pbMax, bool* pbOne)
{
    if (pbMax)
        *pbMax = m_pLayoutMgr && m_pLayoutMgr->IsMaximized();
    if (pbOne)
        *pbOne = GetSplitType() == SplitTypeData::Split_1_1;
}

void CMWController::Connect(CStreamPlayWindow* playWindow)
{
    // Some tile signals end in slots that check or translate them; others are joined straight to a
    // signal of the controller and pass through unchanged.
    connect(playWindow, &CStreamPlayWindow::SignalPlayWindowSelected, this, &CMWController::OnPlayWindowSelected);
    connect(playWindow, &CStreamPlayWindow::SignalPlayClosedByBtn, this, &CMWController::OnClosePlayWindow);
    connect(playWindow, &CStreamPlayWindow::SignalExchangePlayWindow, this, &CMWController::SignalExchangePlayWindow);
    connect(playWindow, &CStreamPlayWindow::SignalPlayTypeChanged, this, &CMWController::OnPlayTypeChange);
    connect(playWindow, &CStreamPlayWindow::SignalDropEvent, this, &CMWController::OnPlayWindowDropEvent);
    connect(playWindow, &CStreamPlayWindow::SignalUpdateLiveViewState, this, &CMWController::SignalUpdateLiveViewState);
    connect(
        playWindow, &CStreamPlayWindow::SignalUpdatePlaybackSoundState, this, &CMWController::SignalUpdateSoundState);
    connect(playWindow, &CStreamPlayWindow::SignalLiveViewPlayWindowDoubleClick, this,
        &CMWController::OnDoubleClickedPlayWnd);
    connect(playWindow, &CStreamPlayWindow::signalGetMaximized, this, &CMWController::OnGetMaximized);
}

void CMWController::Disconnect(CStreamPlayWindow* playWindow)
{
    // Null for signal and method removes every connection from this tile to the controller, so an
    // addition to Connect needs no counterpart here. Connections of the tile to other objects
    // stay.
    disconnect(playWindow, nullptr, this, nullptr);
}

CStreamPlayWindow* CMWController::SenderPlayWindow() const
{
    // sender() is set only while a slot runs because of a signal. An ordinary direct call gets
    // null here, which is why the slots check the result before using it.
    return qobject_cast<CStreamPlayWindow*>(sender());
}

QString CMWController::CustomLayoutPath() const
{
    return componentFolder() + QLatin1String(kCustomWidgetLayoutFile);
}

} // namespace clientframework
