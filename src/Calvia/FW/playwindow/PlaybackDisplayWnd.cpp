/*
 * Shows playback pictures, runs overlays on them and carries menu commands and outside calls to a
 * playback controller. Pictures come in through ShowFrame, are scaled once and then painted; an
 * overlay draws through a callback registered with the controller, so starting one first closes
 * the others. Menu, controller and overlays are held as guarded QObject pointers and cast before
 * they are called, so one that is gone or of another type is skipped. The instant playback window
 * creates its own controller, relays its signals and deletes it before the rest of the window
 * goes.
 */
#include "src/Calvia/FW/playwindow/PlaybackDisplayWnd.h"

#include <QCursor>
#include <QEvent>
#include <QPainter>

#include "src/Calvia/FW/playwindow/DigitalZoomDelegate.h"
#include "src/Calvia/FW/playwindow/DrawDelegate.h"
#include "src/Calvia/FW/playwindow/PlaybackController.h"

namespace OrvoPlayWindow {

namespace {

// Must equal what the zoom delegate's GetDrawType returns, or each lookup by this type misses it.
constexpr int kDigitalZoom = 1;

// A null object gives null, so callers need one check for an overlay that was destroyed and for an
// object of another type.
CAbstractDrawDelegate* AsDelegate(QObject* object)
{
    return qobject_cast<CAbstractDrawDelegate*>(object);
}

} // namespace

CBasePlayDisplayWnd::CBasePlayDisplayWnd(QWidget* parent)
    : QFrame(parent)
{
    // paintEvent covers the whole widget from its top left corner, so a border would be painted
    // over.
    setFrameShape(QFrame::NoFrame);
}

CBasePlayDisplayWnd::~CBasePlayDisplayWnd() = default;

void CBasePlayDisplayWnd::SetMenu(QObject* menu)
{
    m_pMenu = menu;
}

void CBasePlayDisplayWnd::SetController(QObject* controller)
{
    m_pController = controller;
}

// Only records the two numbers and signals; the widget itself is not resized. The signal goes out
// on each call, even when the size is the same as before.
void CBasePlayDisplayWnd::SetDisplaySize(int width, int height)
{
    m_iWidth = width;
    m_iHeight = height;
    emit SignalPlaybackDisplayWndSizeChanged();
}

void CBasePlayDisplayWnd::GetDisplaySize(int& width, int& height) const
{
    width = m_iWidth;
    height = m_iHeight;
}

void CBasePlayDisplayWnd::ShowFrame(const QImage& frame)
{
    m_frame = frame;
    if (updatesEnabled()) {
        // Queued painting: if several frames arrive before the next paint event, only the last one
        // is shown.
        update();
        return;
    }
    // The controller keeps the frame's own painting off while it plays; the
    // picture is drawn all the same, as the library draws on the window.
    setUpdatesEnabled(true);
    // Has to be repaint, which paints before it returns. A paint queued by update would come up
    // after updates are off again and be dropped.
    repaint();
    setUpdatesEnabled(false);
}

void CBasePlayDisplayWnd::paintEvent(QPaintEvent* event)
{
    // Before the first picture, or after a null one was handed in, only the plain frame is
    // painted.
    if (m_frame.isNull()) {
        QFrame::paintEvent(event);
        return;
    }
    // Scaled smoothly: a plain scale drops whole rows and columns of a
    // larger picture, which breaks thin strokes such as the time text.
    if (m_scaledKey != m_frame.cacheKey() || m_scaled.size() != size()) {
        // Runs once per picture and window size: a 1920x1080 picture in a 640x360 window is scaled
        // on its first paint, later paints reuse the copy, and a resize to 800x450 scales it once
        // more. The aspect ratio is ignored, so the picture fills the window even if that
        // stretches it.
        m_scaled = m_frame.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaledKey = m_frame.cacheKey();
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_scaled);
}

// The list does not own its entries; one destroyed elsewhere turns null and stays in the list, so
// each loop over it must cope with null.
bool CBasePlayDisplayWnd::AddDrawDelegate(QObject* delegate)
{
    for (const QPointer<QObject>& held : m_drawDelegates) {
        if (held.data() == delegate) {
            // Returning here keeps a delegate that is added twice from being connected twice,
            // which would run the slots below two times per signal.
            return true;
        }
    }
    m_drawDelegates.append(delegate);
    CAbstractDrawDelegate* draw = AsDelegate(delegate);
    if (draw && draw->GetDrawType() == kDigitalZoom) {
        // The type number alone is not enough: the two signals belong to the concrete zoom class.
        if (auto* zoom = qobject_cast<CDigitalZoomDelegate*>(delegate)) {
            connect(zoom, &CDigitalZoomDelegate::SignalDigitalZoomRegion, this, &CBasePlayDisplayWnd::OnSetDisplayRegion,
                Qt::AutoConnection);
            connect(zoom, &CDigitalZoomDelegate::SignalDigitalZoomChanged, this,
                &CBasePlayDisplayWnd::OnDigitalZoomChanged, Qt::AutoConnection);
        }
    }
    return true;
}

// The first match in order of adding wins, so a second delegate of the same type is not reached by
// type.
QObject* CBasePlayDisplayWnd::FindDrawDelegate(int type) const
{
    for (const QPointer<QObject>& held : m_drawDelegates) {
        CAbstractDrawDelegate* draw = AsDelegate(held.data());
        if (draw && draw->GetDrawType() == type) {
            return draw;
        }
    }
    return nullptr;
}

bool CBasePlayDisplayWnd::IsDrawDelegateStarted(int type) const
{
    CAbstractDrawDelegate* draw = AsDelegate(FindDrawDelegate(type));
    return draw && draw->IsStarted();
}

// Without a controller nothing changes. With one, the running overlays are closed before the type
// is looked up, so an unknown type returns false with all overlays stopped.
bool CBasePlayDisplayWnd::StartDrawDelegate(int type)
{
    auto* controller = qobject_cast<CAbstractPlaybackController*>(m_pController.data());
    if (!controller) {
        return false;
    }
    // Must come before the registration below, because closing registers a null callback and would
    // wipe out the new one.
    OnCloseAllDraw();
    CAbstractDrawDelegate* draw = AsDelegate(FindDrawDelegate(type));
    if (!draw) {
        return false;
    }
    // The delegate goes along as a raw pointer, which is why stopping replaces the callback with
    // null.
    controller->RegisterDrawFun(DrawDelegateCallback, draw, 0);
    return draw->Start(this);
}

// AfterStart depends on the delegate being found, not on the result of the start.
void CBasePlayDisplayWnd::StartDrawDelegateAndNotify(int type)
{
    StartDrawDelegate(type);
    if (CAbstractDrawDelegate* draw = AsDelegate(FindDrawDelegate(type))) {
        draw->AfterStart();
    }
}

void CBasePlayDisplayWnd::StopDrawDelegate(int type)
{
    CAbstractDrawDelegate* draw = AsDelegate(FindDrawDelegate(type));
    if (!draw) {
        return;
    }
    // The callback is taken away before Stop, so the controller does not go on drawing through a
    // stopped delegate. Without a controller the delegate is stopped all the same.
    if (auto* controller = qobject_cast<CAbstractPlaybackController*>(m_pController.data())) {
        controller->RegisterDrawFun(nullptr, nullptr, 0);
    }
    draw->Stop();
}

void CBasePlayDisplayWnd::ResetDrawDelegate(int type)
{
    if (CAbstractDrawDelegate* draw = AsDelegate(FindDrawDelegate(type))) {
        draw->Reset();
    }
}

// Calls Stop on each live delegate whether it was started or not, so a delegate's Stop has to bear
// being called while idle.
void CBasePlayDisplayWnd::OnCloseAllDraw()
{
    for (const QPointer<QObject>& held : m_drawDelegates) {
        CAbstractDrawDelegate* draw = AsDelegate(held.data());
        if (!draw) {
            continue;
        }
        if (auto* controller = qobject_cast<CAbstractPlaybackController*>(m_pController.data())) {
            controller->RegisterDrawFun(nullptr, nullptr, 0);
        }
        draw->Stop();
    }
}

void CBasePlayDisplayWnd::OnResetEagleState(bool bState)
{
    emit SignalPlaybackEagleStateChanged(bState);
}

void CBasePlayDisplayWnd::OnPopupMenu()
{
    if (auto* menu = qobject_cast<CBasePlayWndMenu*>(m_pMenu.data())) {
        // QCursor::pos is in global screen coordinates, not relative to this window, so ShowMenuAt
        // has to take a global point.
        menu->ShowMenuAt(QCursor::pos());
    }
}

void CBasePlayDisplayWnd::OnSetDisplayRegion(float fLefPer, float fTopPer, float fRightPer, float fBottomPer)
{
    auto* controller = qobject_cast<CAbstractPlaybackController*>(m_pController.data());
    if (!controller) {
        return;
    }
    // If the controller refuses the region, the overlay is reset and a second request with -1 for
    // all four edges follows, so the two do not disagree. The result of that request is not looked
    // at, so there is no further retry.
    if (!controller->SetDisplayRegion(fLefPer, fTopPer, fRightPer, fBottomPer)) {
        if (CAbstractDrawDelegate* zoom = AsDelegate(FindDrawDelegate(kDigitalZoom))) {
            zoom->Reset();
            controller->SetDisplayRegion(-1, -1, -1, -1);
        }
    }
}

void CBasePlayDisplayWnd::OnDigitalZoomChanged(bool bOpened)
{
    if (auto* menu = qobject_cast<CBasePlayWndMenu*>(m_pMenu.data())) {
        menu->SetDigitalZoomState(bOpened);
    }
}

void CBasePlayDisplayWnd::OnResetDigitalZoomState()
{
    ResetDrawDelegate(kDigitalZoom);
}

CBasePlaybackDisplayWnd::CBasePlaybackDisplayWnd(QObject* playbackMenu, QWidget* parent)
    : CBasePlayDisplayWnd(parent)
{
    // No controller is set yet, so this only stores and connects the menu; SetController passes it
    // on later.
    SetPlaybackMenu(playbackMenu);
    AddDrawDelegate(new CDigitalZoomDelegate(this));
    // Qt delivers touch events only to widgets that have this attribute.
    setAttribute(Qt::WA_AcceptTouchEvents);
}

CBasePlaybackDisplayWnd::CBasePlaybackDisplayWnd(QWidget* parent)
    : CBasePlayDisplayWnd(parent)
{
    AddDrawDelegate(new CDigitalZoomDelegate(this));
    setAttribute(Qt::WA_AcceptTouchEvents);
}

// Stores whatever object it gets, but wires up only a camera playback controller. Call it once per
// controller, as each call adds the connections again.
void CBasePlaybackDisplayWnd::SetController(QObject* controller)
{
    CBasePlayDisplayWnd::SetController(controller);
    auto* camera = qobject_cast<CBaseCameraPlaybackController*>(controller);
    if (!camera) {
        return;
    }
    camera->SetDisplayWidget(this);
    // Covers a menu that was set before the controller; SetPlaybackMenu covers the opposite order.
    // It passes null if there is no menu so far.
    camera->SetPlaybackMenu(m_pPlaybackMenu.data());
    // A new file resets the zoom (the base class's OnResetDigitalZoomState).
    connect(camera, &CBaseCameraPlaybackController::SignalSwitchFile, this,
        [this] { ResetDrawDelegate(kDigitalZoom); }, Qt::AutoConnection);
    // Overlays draw through the controller's playback, so they are closed as soon as it stops.
    connect(camera, &CBaseCameraPlaybackController::SignalPlaybackStopped, this, &CBasePlayDisplayWnd::OnCloseAllDraw,
        Qt::AutoConnection);
}

void CBasePlaybackDisplayWnd::SetPlaybackMenu(QObject* menu)
{
    auto* playbackMenu = qobject_cast<CPlaybackMenuManager*>(menu);
    if (!playbackMenu) {
        // Null or an object of another type leaves the current menu in place; a menu cannot be
        // removed this way.
        return;
    }
    if (auto* old = qobject_cast<CPlaybackMenuManager*>(m_pPlaybackMenu.data())) {
        // Also needed when the same menu is set again: with two connections one click on pause
        // would run twice, pausing and at once resuming.
        disconnect(old, &CPlaybackMenuManager::SignalPlaybackMenuTriggered, this,
            &CBasePlaybackDisplayWnd::OnBasePlaybackDisplayMenu);
    }
    SetMenu(menu);
    m_pPlaybackMenu = menu;
    connect(playbackMenu, &CPlaybackMenuManager::SignalPlaybackMenuTriggered, this,
        &CBasePlaybackDisplayWnd::OnBasePlaybackDisplayMenu, Qt::AutoConnection);
    if (auto* camera = qobject_cast<CBaseCameraPlaybackController*>(GetController())) {
        camera->SetPlaybackMenu(menu);
    }
}

void CBasePlaybackDisplayWnd::SetLinkedPlayback(QObject* link)
{
    m_pLink = link;
}

void CBasePlaybackDisplayWnd::SetPlaybackDateTime(const QDateTime& dateTime)
{
    // No link object is set anywhere; without one the controller is positioned.
    if (auto* camera = qobject_cast<CBaseCameraPlaybackController*>(GetController())) {
        // Whole seconds only: 10:00:05.900 seeks to 10:00:05. The time zone of the value is
        // already accounted for, as the count is from the UTC epoch.
        camera->SetPlaybackTime(static_cast<std::time_t>(dateTime.toSecsSinceEpoch()));
    }
}

// Takes effect only with a controller that has search; another camera controller ignores the time.
void CBasePlaybackDisplayWnd::OnSetPlaybackTime(time_t tmTime)
{
    if (auto* search = qobject_cast<CBaseCameraWithSearchController*>(GetController())) {
        search->SetPlaybackTime(tmTime);
    }
}

// Runs a menu command on the current controller. The toggles ask the controller or the overlay for
// the present state at the click, so no copy is kept here that could go stale when the state
// changes from elsewhere.
void CBasePlaybackDisplayWnd::OnBasePlaybackDisplayMenu(OrvoPlayWindow::PlaybackMenuParam struPlaybackMenuParam)
{
    auto* camera = qobject_cast<CBaseCameraPlaybackController*>(GetController());
    if (!camera) {
        return;
    }
    switch (struPlaybackMenuParam.iMenuId) {
    case CPlaybackMenuManager::PLAYBACK_MENU_PLAY:
        // Play has three meanings: running and not paused calls Normal, paused resumes, and
        // anything else starts playback. The order matters, since a paused playback must not reach
        // the start.
        if (camera->IsPlaybacking() && !camera->IsPause()) {
            camera->Normal();
        } else if (camera->IsPause()) {
            camera->Pause(false);
        } else {
            camera->StartPlayback(-1, true);
        }
        break;
    case CPlaybackMenuManager::PLAYBACK_MENU_PAUSE:
        camera->Pause(!camera->IsPause());
        break;
    case CPlaybackMenuManager::PLAYBACK_MENU_STOP:
        camera->StopPlayback();
        break;
    case CPlaybackMenuManager::PLAYBACK_MENU_FAST:
        camera->Fast();
        break;
    case CPlaybackMenuManager::PLAYBACK_MENU_SLOW:
        camera->Slow();
        break;
    case CPlaybackMenuManager::PLAYBACK_MENU_SINGLE_FRAME:
        camera->Frame();
        break;
    case CPlaybackMenuManager::PLAYBACK_MENU_DIGITAL_ZOOM:
        if (IsDrawDelegateStarted(kDigitalZoom)) {
            StopDrawDelegate(kDigitalZoom);
        } else {
            // Goes through StartDrawDelegate, so turning the zoom on closes any other overlay.
            StartDrawDelegate(kDigitalZoom);
        }
        break;
    case CPlaybackMenuManager::PLAYBACK_MENU_SNAPSHOT:
        camera->Snapshot(true);
        break;
    case CPlaybackMenuManager::PLAYBACK_MENU_RECORD:
        if (camera->IsClips()) {
            camera->StopClips();
        } else {
            camera->StartClips();
        }
        break;
    case CPlaybackMenuManager::PLAYBACK_MENU_SOUND:
        if (camera->IsOpenSound()) {
            camera->CloseSound();
        } else {
            camera->OpenSound();
        }
        break;
    default:
        break;
    }
}

// The refresh comes on top of the normal handling: the event is still passed on, or the frame
// would miss its own resize. The widget already has its new size when Qt delivers this event.
bool CBasePlaybackDisplayWnd::event(QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        auto* camera = qobject_cast<CBaseCameraPlaybackController*>(GetController());
        if (camera && camera->IsPlaybacking()) {
            camera->RefreshPlay();
        }
    }
    return QFrame::event(event);
}

CInstantPlaybackDisplayWnd::CInstantPlaybackDisplayWnd(QObject* playbackMenu, QWidget* parent)
    : CBasePlaybackDisplayWnd(playbackMenu, parent)
{
    auto* controller = new CInstantPlaybackController(playbackMenu, this);
    // Done before the connections below, so the base class's own slots are connected first and run
    // first.
    SetController(controller);
    connect(controller, &CBaseCameraPlaybackController::SignalPlaySpeedChanged, this,
        &CInstantPlaybackDisplayWnd::SignalPlaySpeedChanged, Qt::AutoConnection);
    connect(controller, &CInstantPlaybackController::SignalSignalStartPlaybackFailed, this,
        &CInstantPlaybackDisplayWnd::SignalStartPlaybackFailed, Qt::AutoConnection);
    // A failed search and a failed start end in the same signal, so listeners have one failure to
    // handle.
    connect(controller, &CInstantPlaybackController::SignalSearchCameraFileFailed, this,
        &CInstantPlaybackDisplayWnd::SignalStartPlaybackFailed, Qt::AutoConnection);
    // Qt calls direct slots in the order of connection, so the overlays are already closed when
    // listeners outside hear of the stop.
    connect(controller, &CBaseCameraPlaybackController::SignalPlaybackStopped, this,
        &CInstantPlaybackDisplayWnd::SignalPlaybackStopped, Qt::AutoConnection);
    connect(controller, &CBaseCameraPlaybackController::SignalPlaybackStarted, this,
        &CInstantPlaybackDisplayWnd::SignalPlaybackStarted, Qt::AutoConnection);
    connect(controller, &CBaseCameraPlaybackController::SignalRecordChanged, this,
        &CInstantPlaybackDisplayWnd::SignalRecordChanged, Qt::AutoConnection);
    connect(controller, &CBaseCameraPlaybackController::SignalPictureSizeChanged, this,
        &CInstantPlaybackDisplayWnd::SignalScaleTypeChanged, Qt::AutoConnection);
    connect(controller, &CBaseCameraPlaybackController::SignalPlaybackEvent, this,
        &CInstantPlaybackDisplayWnd::OnPlaybackEvent, Qt::AutoConnection);
    connect(controller, &CBaseCameraPlaybackController::SignalInitPlayState, this,
        &CInstantPlaybackDisplayWnd::OnHideAllAction, Qt::AutoConnection);
    // The base constructor has added the zoom by now, so the lookup finds it.
    if (auto* zoom = qobject_cast<CDigitalZoomDelegate*>(FindDrawDelegate(kDigitalZoom))) {
        connect(zoom, &CAbstractDrawDelegate::SignalDrawDigitalZoom, controller,
            &CBaseCameraPlaybackController::OnDrawDigitalZoom, Qt::AutoConnection);
    }
}

CInstantPlaybackDisplayWnd::~CInstantPlaybackDisplayWnd()
{
    // The controller goes first, while this window is whole: its last
    // signals must not reach a window half destroyed.
    if (QObject* controller = GetController()) {
        // Cuts each connection from the controller to this window, including the lambda made in
        // SetController, whose context object is this window.
        disconnect(controller, nullptr, this, nullptr);
        // The guarded pointer turns null here, so later calls to GetController during destruction
        // find nothing to use.
        delete controller;
    }
}

// A true result is not final: the controller's own failure signals are relayed to
// SignalStartPlaybackFailed too, so callers should listen as well as check the result.
bool CInstantPlaybackDisplayWnd::StartPlayback(orvo7731::ICamera* camera, std::time_t begin, std::time_t end, std::time_t start)
{
    auto* controller = qobject_cast<CInstantPlaybackController*>(GetController());
    if (!controller || !controller->StartInstantPlayback(this, camera, begin, end, start)) {
        emit SignalStartPlaybackFailed();
        return false;
    }
    return true;
}

void CInstantPlaybackDisplayWnd::StopPlayback()
{
    if (auto* controller = qobject_cast<CInstantPlaybackController*>(GetController())) {
        controller->StopInstantPlayback();
    }
}

bool CInstantPlaybackDisplayWnd::IsPlaybacking() const
{
    auto* controller = qobject_cast<CInstantPlaybackController*>(GetController());
    return controller && controller->IsPlaybacking();
}

// False stands both for no controller and for a time the controller did not accept.
bool CInstantPlaybackDisplayWnd::SetPlaybackTime(std::time_t time)
{
    auto* controller = qobject_cast<CInstantPlaybackController*>(GetController());
    return controller && controller->SetPlaybackTime(time);
}

// Without a controller width and height are left untouched, so use them only after a true result.
bool CInstantPlaybackDisplayWnd::GetPictureSize(unsigned& width, unsigned& height)
{
    auto* controller = qobject_cast<CBaseCameraPlaybackController*>(GetController());
    return controller && controller->GetPictureSize(width, height);
}

int CInstantPlaybackDisplayWnd::GetPlaybackSpeed() const
{
    auto* controller = qobject_cast<CBaseCameraPlaybackController*>(GetController());
    // 0 stands for no controller.
    return controller ? controller->GetPlaybackSpeed() : 0;
}

bool CInstantPlaybackDisplayWnd::OpenSound()
{
    auto* controller = qobject_cast<CBaseCameraPlaybackController*>(GetController());
    return controller && controller->OpenSound();
}

void CInstantPlaybackDisplayWnd::CloseSound()
{
    if (auto* controller = qobject_cast<CBaseCameraPlaybackController*>(GetController())) {
        controller->CloseSound();
    }
}

bool CInstantPlaybackDisplayWnd::IsOpenSound() const
{
    auto* controller = qobject_cast<CBaseCameraPlaybackController*>(GetController());
    return controller && controller->IsOpenSound();
}

bool CInstantPlaybackDisplayWnd::SetVolume(unsigned short volume)
{
    auto* controller = qobject_cast<CBaseCameraPlaybackController*>(GetController());
    return controller && controller->SetVolume(volume);
}

// Also gives 0 without a controller, the same as a volume of 0.
unsigned short CInstantPlaybackDisplayWnd::GetVolume() const
{
    auto* controller = qobject_cast<CBaseCameraPlaybackController*>(GetController());
    return controller ? controller->GetVolume() : 0;
}

bool CInstantPlaybackDisplayWnd::IsClips() const
{
    auto* controller = qobject_cast<CBaseCameraPlaybackController*>(GetController());
    return controller && controller->IsClips();
}

bool CInstantPlaybackDisplayWnd::Snapshot()
{
    auto* controller = qobject_cast<CBaseCameraPlaybackController*>(GetController());
    // Passes the same argument as the snapshot command of the menu, so both take the same path.
    return controller && controller->Snapshot(true);
}

// Translates the controller's sound events into this window's signals, so listeners need not know
// the codes. Codes 20 and 21 carry their meaning in the number itself; other codes are ignored
// here.
void CInstantPlaybackDisplayWnd::OnPlaybackEvent(const OrvoPlayWindow::CPlaybackRemoteEvent& eventPlayback)
{
    switch (eventPlayback.GetState()) {
    case 20:
        emit SignalSoundChanged(true);
        break;
    case 21:
        emit SignalSoundChanged(false);
        break;
    case 22:
        // The event only tells that the volume changed; the value is read back from the
        // controller.
        emit SignalSoundValueChanged(GetVolume());
        break;
    case 23:
        emit SignalSoundEnable(eventPlayback.GetClientFlag());
        break;
    default:
        break;
    }
}

// Runs on the controller's SignalInitPlayState and hides the actions of the playback menu; without
// a menu it does nothing.
void CInstantPlaybackDisplayWnd::OnHideAllAction()
{
    if (auto* menu = qobject_cast<CPlaybackMenuManager*>(GetPlaybackMenu())) {
        menu->SetAllActionsVisible(false);
    }
}

} // namespace OrvoPlayWindow
