/*
 * Turns mouse input over a video tile into PTZ commands, zoom windows, and rectangles or points
 * scaled to the video area. One operate type is active at a time: setOperateType() and the panel's
 * mode slots leave the old type before entering the next, and press, move and release branch on
 * it. Results go out as signals, while draw() paints the drag from the same points, which m_mutex
 * guards. Positions are mapped through the rectangles given to setVideoRects(), so those must be
 * set before mouse input arrives. A wheel step only changes the stored zoom fractions until
 * updateEZoomRect() publishes them.
 */
#include "src/Calvia/FW/ptz/onscreen/OnScreenPtzController.h"

#include <algorithm>
#include <string>

#include <QEvent>
#include <QMetaObject>
#include <QPixmap>

#include "src/Calvia/FW/playwindow/LiveViewMenuMgr.h"
#include "src/Calvia/FW/ptz/onscreen/PtzCursorPictures.h"

namespace {

// The section numbers double as panel command codes: they are cast to PtzControlType unchanged,
// and isDirection() relies on 9 to 17 having no gap.
constexpr int kSectionAuto = 9;
constexpr int kSectionUp = 10;
constexpr int kSectionUpRight = 11;
constexpr int kSectionRight = 12;
constexpr int kSectionDownRight = 13;
constexpr int kSectionDown = 14;
constexpr int kSectionDownLeft = 15;
constexpr int kSectionLeft = 16;
constexpr int kSectionUpLeft = 17;
// Every direction stops with the "up" command.
constexpr int kStopCommand = kSectionUp;
// The marker square around a clicked point, and its half.
constexpr int kMarkerSide = 26;
constexpr int kMarkerHalf = 13;
// Smallest zoom window, in pixels of the video area.
constexpr int kMinZoomPixels = 4;
// A wheel notch narrows or widens the window by this part of its size.
constexpr float kWheelStep = 50.0F;
// Zoom fractions closer than this to 0 or 1 count as touching the picture's edge.
constexpr float kEdge = 0.001F;
// 3D positions are scaled to 255 across the video area, regional rectangles to 1000.
constexpr int k3DScale = 255;
constexpr int kRegionalScale = 1000;
// Longest text drawn on the frame.
constexpr int kMaxTextLength = 49;
constexpr COLORREF kBandColour = RGB(172, 168, 168);
constexpr COLORREF kDarkColour = RGB(169, 172, 172);
constexpr COLORREF kMarkerColour = RGB(213, 65, 65);

const char* const kCursorDir = ":/Orvo7731/PTZ/Images/Public/Component/PTZ/";

bool isDirection(int section)
{
    return section >= kSectionAuto && section <= kSectionUpLeft;
}

// The hot spot is given in picture pixels. A picture that cannot be loaded gives the plain arrow
// instead of an empty cursor.
QCursor imageCursor(const char* name, int hotX, int hotY)
{
    const QPixmap pixmap(QString::fromLatin1(kCursorDir) + QLatin1String(name));
    if (pixmap.isNull()) {
        return QCursor(Qt::ArrowCursor);
    }
    return QCursor(pixmap, hotX, hotY);
}

QCursor directionCursor(int section)
{
    // Up-left is the starting value, so section 17 and any number outside the list end up with it.
    const char* name = "PtzUpLeftCursor.png";
    switch (section) {
    case kSectionAuto:
        name = "PtzAutoCursor.png";
        break;
    case kSectionUp:
        name = "PtzUpCursor.png";
        break;
    case kSectionUpRight:
        name = "PtzUpRightCursor.png";
        break;
    case kSectionRight:
        name = "PtzRightCursor.png";
        break;
    case kSectionDownRight:
        name = "PtzDownRightCursor.png";
        break;
    case kSectionDown:
        name = "PtzDownCursor.png";
        break;
    case kSectionDownLeft:
        name = "PtzDownLeftCursor.png";
        break;
    case kSectionLeft:
        name = "PtzLeftCursor.png";
        break;
    default:
        break;
    }
    const QPixmap pixmap(QString::fromLatin1(kCursorDir) + QLatin1String(name));
    if (pixmap.isNull()) {
        return QCursor(Qt::ArrowCursor);
    }
    return QCursor(pixmap, pixmap.width() / 2, pixmap.height() / 2);
}

Sirrow::Sharp bandShape(const QPoint& from, const QPoint& to)
{
    // The points stay in drag order, start first; they are not sorted into top left and bottom
    // right.
    Sirrow::Sharp shape;
    shape.iKind = 1;
    shape.byFlag = 0;
    shape.colour = kBandColour;
    shape.points = { { from.x(), from.y() }, { to.x(), to.y() } };
    return shape;
}

} // namespace

// Electronic zoom and ball linkage also follow a drag, but the answer for them is false, so this
// does not tell whether a type can drag at all.
bool isDragOperateType(int type)
{
    return type == COnScreenPtzController::OPERATE_3D_POSITION || type == COnScreenPtzController::OPERATE_MANUAL_TRACK
        || type == COnScreenPtzController::OPERATE_REGIONAL_EXPOSURE
        || type == COnScreenPtzController::OPERATE_REGIONAL_FOCUS;
}

// The parent serves twice: it owns this object, and its enter and leave events are the ones the
// filter reads. The pens and the brush made here live as long as the controller and are freed in
// the destructor.
COnScreenPtzController::COnScreenPtzController(QObject* parent, CLiveViewMenuMgr* menuMgr)
    : QObject(parent)
    , m_pWatched(parent)
    , m_pMenuMgr(menuMgr)
    , m_hPenLight(CreatePen(PS_SOLID, 1, kBandColour))
    , m_hPenDark(CreatePen(PS_SOLID, 2, kDarkColour))
    , m_hPenMarker(CreatePen(PS_SOLID, 1, kMarkerColour))
    , m_hBrushMarker(CreateSolidBrush(kMarkerColour))
{
    InitPtzCursorPictures();
    // Both types are registered by name so that signals carrying them can also cross threads
    // through queued connections.
    qRegisterMetaType<CPTZControlWnd::PtzControlType>("CPTZControlWnd::PtzControlType");
    qRegisterMetaType<QVector<Sirrow::Sharp>>("QVector<Sirrow::Sharp>");
    if (m_pMenuMgr) {
        m_pMenuMgr->SetPtzControlState(false);
        m_pMenuMgr->SetDigitalZoomState(false);
        m_pMenuMgr->SetManualThermometryState(false);
    }
    if (m_pWatched) {
        m_pWatched->installEventFilter(this);
    }
}

COnScreenPtzController::~COnScreenPtzController()
{
    // GDI does not delete a pen that is still selected into a device context, so draw() has to put
    // the previous objects back before it returns.
    DeleteObject(m_hPenLight);
    DeleteObject(m_hPenDark);
    DeleteObject(m_hPenMarker);
    DeleteObject(m_hBrushMarker);
}

// Moves the connections from the old panel to the new one. Disconnecting first means that binding
// the same panel again does not double its calls; a null panel just unbinds.
void COnScreenPtzController::bindPanel(QObject* panel)
{
    // The panel's mode buttons switch the rectangle types; a panel that has
    // no such button offers no signal and is bound without it.
    static const char* const kPairs[][2] = {
        { SIGNAL(SignalOpen3DPos(bool)), SLOT(On3DPositionChange(bool)) },
        { SIGNAL(SignalOpenManualTrack(bool)), SLOT(OnManualTrackChange(bool)) },
        { SIGNAL(SignalOpenRegionalExposure(bool)), SLOT(OnRegionalExposureChange(bool)) },
        { SIGNAL(SignalOpenRegionalFocus(bool)), SLOT(OnRegionalFocusChange(bool)) },
    };
    auto offers = [](QObject* object, const char* signal) {
        // SIGNAL() prefixes the signature with a code digit.
        return object->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(signal + 1).constData()) >= 0;
    };
    if (m_pPTZControlWnd) {
        for (const auto& pair : kPairs) {
            if (offers(m_pPTZControlWnd, pair[0])) {
                disconnect(m_pPTZControlWnd, pair[0], this, pair[1]);
            }
        }
    }
    m_pPTZControlWnd = panel;
    if (panel) {
        for (const auto& pair : kPairs) {
            if (offers(panel, pair[0])) {
                connect(panel, pair[0], this, pair[1]);
            }
        }
    }
}

// Calls a panel setter by name, so the bound panel may be any QObject. One without a matching
// method taking a bool is left alone, and the direct connection runs the setter before this
// returns.
void COnScreenPtzController::callPanel(const char* setter, bool on)
{
    if (!m_pPTZControlWnd) {
        return;
    }
    const QByteArray signature = QByteArray(setter) + "(bool)";
    if (m_pPTZControlWnd->metaObject()->indexOfMethod(signature.constData()) >= 0) {
        QMetaObject::invokeMethod(m_pPTZControlWnd, setter, Qt::DirectConnection, Q_ARG(bool, on));
    }
}

void COnScreenPtzController::setPictureSize(int width, int height)
{
    m_iPictureWidth = width;
    m_iPictureHeight = height;
}

void COnScreenPtzController::setVideoRects(const QRect& video, const QRect& picture)
{
    m_rectVideo = video;
    m_rectPicture = picture;
    // An electronic zoom keeps its fractions over the new size.
    m_rectZoom = video;
    if (m_iOperateType == OPERATE_EZOOM) {
        updateZoomRectFromFractions();
    }
}

// Turns the stored fractions into pixels, truncating each value. With a video area at (100, 50) of
// 800 by 600 and the fractions 0.25, 0.25, 0.75, 0.75, the window starts at (300, 200) and
// measures 400 by 300.
void COnScreenPtzController::updateZoomRectFromFractions()
{
    const QRect& v = m_rectVideo;
    m_rectZoom = QRect(static_cast<int>(static_cast<float>(v.left()) + static_cast<float>(v.width()) * m_fZoomLeft),
        static_cast<int>(static_cast<float>(v.top()) + static_cast<float>(v.height()) * m_fZoomTop),
        static_cast<int>((m_fZoomRight - m_fZoomLeft) * static_cast<float>(v.width())),
        static_cast<int>((m_fZoomBottom - m_fZoomTop) * static_cast<float>(v.height())));
}

void COnScreenPtzController::setLastOperateType(int type)
{
    m_iLastOperateType = type;
}

void COnScreenPtzController::setEZoomFractions(float left, float top, float right, float bottom)
{
    m_fZoomLeft = left;
    m_fZoomTop = top;
    m_fZoomRight = right;
    m_fZoomBottom = bottom;
}

void COnScreenPtzController::resetEZoomFractions()
{
    setEZoomFractions(0.0F, 0.0F, 1.0F, 1.0F);
}

void COnScreenPtzController::getEZoomFractions(float& left, float& top, float& right, float& bottom) const
{
    left = m_fZoomLeft;
    top = m_fZoomTop;
    right = m_fZoomRight;
    bottom = m_fZoomBottom;
}

// A QRect built from two points includes both, so (30, 40) and (10, 20) give a rectangle starting
// at (10, 20) that is 21 by 21 pixels.
QRect COnScreenPtzController::normalizedRect(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
}

void COnScreenPtzController::resetZoom()
{
    m_rectZoom = m_rectVideo;
    // A reset goes out as 1, 1, 0, 0, with left beyond right, which a dragged window never
    // produces. The stored fractions return to the whole picture, 0, 0, 1, 1.
    emit SignalEZoomCtrl(1.0F, 1.0F, 0.0F, 0.0F);
    resetEZoomFractions();
}

// This and the next three setters only pass the mode on to the panel; their callers change the
// type itself. Leaving also asks for the mouse cursor to be restored, while entering gets its
// cursor from setTypeCursor() once a mouse event arrives.
void COnScreenPtzController::set3DPosition(bool bOn)
{
    callPanel("set3DPosOpen", bOn);
    if (!bOn) {
        emit SignalRestoreMouseCursor();
    }
}

void COnScreenPtzController::setManualTrack(bool bOn)
{
    callPanel("setManualTrackOpen", bOn);
    if (!bOn) {
        emit SignalRestoreMouseCursor();
    }
}

void COnScreenPtzController::setRegionalExposure(bool bOn)
{
    callPanel("setRegionalExposureOpen", bOn);
    if (!bOn) {
        emit SignalRestoreMouseCursor();
    }
}

void COnScreenPtzController::setRegionalFocus(bool bOn)
{
    callPanel("setRegionalFocusOpen", bOn);
    if (!bOn) {
        emit SignalRestoreMouseCursor();
    }
}

void COnScreenPtzController::setBallLinkage(bool bOn, bool bKeepLinkageStatus)
{
    callPanel("setLinkageOpen", bOn);
    // The linkage status is left as it is when the caller asks to keep it, and also when there is
    // no menu manager.
    if (m_pMenuMgr && !bKeepLinkageStatus) {
        callPanel("setLinkageStatus", bOn);
    }
    if (!bOn) {
        emit SignalRestoreMouseCursor();
    }
}

void COnScreenPtzController::setDirectionMode(bool bOn)
{
    if (m_pMenuMgr) {
        m_pMenuMgr->SetPtzControlState(bOn);
    }
    if (bOn) {
        return;
    }
    m_bDirectionActive = false;
    // The stop goes out even when nothing is held down, which also ends an auto pan left running
    // after its release. It depends on the type still being direction, so callers must leave the
    // old type before they overwrite m_iOperateType.
    if (m_iOperateType == OPERATE_DIRECTION) {
        emit SignalOnScreenPtzCtrl(static_cast<CPTZControlWnd::PtzControlType>(kStopCommand), true, false);
    }
    emit SignalRestoreMouseCursor();
}

void COnScreenPtzController::setEZoomMode(bool bOn)
{
    if (m_pMenuMgr) {
        m_pMenuMgr->SetDigitalZoomState(bOn);
    }
    if (bOn) {
        return;
    }
    // Leaving drops the zoom back to the whole picture instead of keeping it for the next entry.
    resetZoom();
    emit SignalRestoreMouseCursor();
}

// Starts a movement from a command code; codes outside 9 to 17 are ignored. m_bDirectionActive is
// not set, so this call alone does not let pointer moves steer the camera.
void COnScreenPtzController::startDirection(int iCommand)
{
    if (isDirection(iCommand)) {
        emit SignalOnScreenPtzCtrl(static_cast<CPTZControlWnd::PtzControlType>(iCommand), false, false);
    }
}

// Undoes the effects of one type without changing m_iOperateType, which stays the caller's job.
// Types not listed, such as none, have nothing to undo here.
void COnScreenPtzController::leaveType(int type, bool switching, bool keepLinkageStatus)
{
    switch (type) {
    case OPERATE_DIRECTION:
        setDirectionMode(false);
        break;
    case OPERATE_EZOOM:
        setEZoomMode(false);
        break;
    case OPERATE_3D_POSITION:
        set3DPosition(false);
        break;
    case OPERATE_MANUAL_TRACK:
        setManualTrack(false);
        break;
    case OPERATE_BALL_LINKAGE:
        // Switching to another type may keep the linkage status; switching
        // off always resets it.
        setBallLinkage(false, switching && keepLinkageStatus);
        break;
    case OPERATE_REGIONAL_EXPOSURE:
        setRegionalExposure(false);
        break;
    case OPERATE_REGIONAL_FOCUS:
        setRegionalFocus(false);
        break;
    default:
        break;
    }
}

void COnScreenPtzController::enterType(int type)
{
    switch (type) {
    case OPERATE_DIRECTION:
        setDirectionMode(true);
        break;
    case OPERATE_EZOOM:
        setEZoomMode(true);
        break;
    case OPERATE_3D_POSITION:
        set3DPosition(true);
        break;
    case OPERATE_MANUAL_TRACK:
        setManualTrack(true);
        break;
    case OPERATE_BALL_LINKAGE:
        setBallLinkage(true, false);
        break;
    case OPERATE_REGIONAL_EXPOSURE:
        setRegionalExposure(true);
        break;
    case OPERATE_REGIONAL_FOCUS:
        setRegionalFocus(true);
        break;
    default:
        break;
    }
}

// Switches the active type. Asking for the type that is already active changes nothing, so a
// running drag survives. Switching off ignores `type` and leaves whichever one is active.
void COnScreenPtzController::setOperateType(int type, bool on, bool keepLinkageStatus)
{
    if (on) {
        if (type == m_iOperateType) {
            return;
        }
        const int previous = m_iOperateType;
        // The order matters: the old type is left while m_iOperateType still names it, because
        // setDirectionMode() checks that before sending the stop. The lock covers just the
        // assignments, since leaving and entering emit signals, and a directly connected slot that
        // led back to draw() would wait for m_mutex forever.
        leaveType(previous, true, keepLinkageStatus);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_iOperateType = type;
            m_bDragging = false;
        }
        enterType(type);
    } else {
        leaveType(m_iOperateType, false, keepLinkageStatus);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_iOperateType = OPERATE_NONE;
        m_bDragging = false;
    }
    m_rectZoom = m_rectVideo;
}

// Ends a rectangle mode when the panel reports it closed. If another type has taken over
// meanwhile, that type stays active and only the drag state is cleared.
void COnScreenPtzController::closeDragType(int type, void (COnScreenPtzController::*leave)(bool))
{
    if (m_iOperateType == type) {
        m_iLastOperateType = OPERATE_NONE;
        (this->*leave)(false);
        // This guard ends with the block. The mutex is not recursive, so it has to be free again
        // before the second lock below.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_iOperateType = OPERATE_NONE;
        m_rectZoom = m_rectVideo;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bDragging = false;
    m_pointPress = QPoint();
    m_pointCurrent = QPoint();
}

void COnScreenPtzController::On3DPositionChange(bool bOpen)
{
    if (bOpen) {
        setOperateType(OPERATE_3D_POSITION, true, false);
        m_iLastOperateType = OPERATE_3D_POSITION;
        return;
    }
    closeDragType(OPERATE_3D_POSITION, &COnScreenPtzController::set3DPosition);
}

void COnScreenPtzController::OnManualTrackChange(bool bOpen)
{
    if (bOpen) {
        setOperateType(OPERATE_MANUAL_TRACK, true, false);
        m_iLastOperateType = OPERATE_MANUAL_TRACK;
        return;
    }
    closeDragType(OPERATE_MANUAL_TRACK, &COnScreenPtzController::setManualTrack);
}

void COnScreenPtzController::OnRegionalExposureChange(bool bOpen)
{
    if (!bOpen) {
        closeDragType(OPERATE_REGIONAL_EXPOSURE, &COnScreenPtzController::setRegionalExposure);
        return;
    }
    // A repeated open leaves the mode and its drag untouched and only records the last type again.
    if (m_iOperateType != OPERATE_REGIONAL_EXPOSURE) {
        // A regional operation takes the picture from the menu's modes.
        leaveType(m_iOperateType, false, false);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_iOperateType = OPERATE_REGIONAL_EXPOSURE;
        }
        setRegionalExposure(true);
        m_rectZoom = m_rectVideo;
    }
    m_iLastOperateType = OPERATE_REGIONAL_EXPOSURE;
}

void COnScreenPtzController::OnRegionalFocusChange(bool bOpen)
{
    if (!bOpen) {
        closeDragType(OPERATE_REGIONAL_FOCUS, &COnScreenPtzController::setRegionalFocus);
        return;
    }
    if (m_iOperateType != OPERATE_REGIONAL_FOCUS) {
        leaveType(m_iOperateType, false, false);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_iOperateType = OPERATE_REGIONAL_FOCUS;
        }
        setRegionalFocus(true);
        m_rectZoom = m_rectVideo;
    }
    m_iLastOperateType = OPERATE_REGIONAL_FOCUS;
}

// Moves a position to the nearest pixel of the video area. QRect::right() is the last column
// inside, so in an 800 by 600 area at the origin (900, -5) becomes (799, 0). The outer max wins
// for an empty area, which gives its top left corner.
QPoint COnScreenPtzController::clamp(const QPoint& pos) const
{
    return QPoint(std::max(m_rectVideo.left(), std::min(pos.x(), m_rectVideo.right())),
        std::max(m_rectVideo.top(), std::min(pos.y(), m_rectVideo.bottom())));
}

// Divides the video area into three by three sections. In an 800 by 600 area at the origin a third
// is 266 by 200, so columns start at 0, 266 and 533, and (600, 100) lies right of 532 and above
// 200: up-right. Both borders of the middle belong to the middle, and pixels left over by the
// division go to the right column and bottom row.
int COnScreenPtzController::sectionAt(const QPoint& pos) const
{
    const int third = m_rectVideo.width() / 3;
    const int rowThird = m_rectVideo.height() / 3;
    const int a = m_rectVideo.left() + third;
    const int b = m_rectVideo.top() + rowThird;
    const int column = pos.x() < a ? 0 : (pos.x() > a + third ? 2 : 1);
    static const int kTop[] = { kSectionUpLeft, kSectionUp, kSectionUpRight };
    static const int kMiddle[] = { kSectionLeft, kSectionAuto, kSectionRight };
    static const int kBottom[] = { kSectionDownLeft, kSectionDown, kSectionDownRight };
    if (pos.y() < b) {
        return kTop[column];
    }
    if (pos.y() > b + rowThird) {
        return kBottom[column];
    }
    return kMiddle[column];
}

void COnScreenPtzController::setTypeCursor(QCursor& cursor) const
{
    switch (m_iOperateType) {
    case OPERATE_DIRECTION:
        cursor = directionCursor(m_iSection);
        break;
    case OPERATE_EZOOM:
        cursor = imageCursor("EZoom.png", 11, 11);
        break;
    case OPERATE_3D_POSITION:
        cursor = imageCursor("3DPosition.png", 14, 14);
        break;
    case OPERATE_MANUAL_TRACK:
        cursor = QCursor(Qt::CrossCursor);
        break;
    case OPERATE_REGIONAL_EXPOSURE:
    case OPERATE_REGIONAL_FOCUS:
        cursor = imageCursor("MouseCursor.png", 16, 16);
        break;
    default:
        cursor = QCursor(Qt::ArrowCursor);
        break;
    }
}

void COnScreenPtzController::getCursor(const QPoint& pos, QCursor& cursor)
{
    // The section is refreshed first because setTypeCursor() picks the direction picture from
    // m_iSection.
    if (m_iOperateType == OPERATE_DIRECTION) {
        m_iSection = sectionAt(pos);
    }
    setTypeCursor(cursor);
}

// Each move sends a list with the one current band; the release sends an empty list.
void COnScreenPtzController::emitBand(const QPoint& from, const QPoint& to)
{
    emit SignalDrawDigitalZoom(QVector<Sirrow::Sharp> { bandShape(from, to) });
}

// The two points are the corners of a 26 pixel square around the click: (100, 50) gives (87, 37)
// and (113, 63).
void COnScreenPtzController::emitMarker(const QPoint& at)
{
    Sirrow::Sharp shape;
    shape.iKind = 3;
    shape.byFlag = 1;
    shape.colour = kMarkerColour;
    shape.points = { { at.x() - kMarkerHalf, at.y() - kMarkerHalf }, { at.x() + kMarkerHalf, at.y() + kMarkerHalf } };
    emit SignalDrawDigitalZoom(QVector<Sirrow::Sharp> { shape });
}

// Starts the active type's operation and returns true when the press was used. A position outside
// the video area is first moved to its edge, and the press is refused if that point is not on the
// picture.
bool COnScreenPtzController::onMousePress(const QPoint& pos, QCursor& cursor)
{
    if (m_iOperateType == OPERATE_NONE) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bDragging = false;
        // Both pairs of points are cleared, not just the one in use. While dragging, draw() paints
        // a band whenever m_pointPress and m_pointCurrent differ, so a pair left from a rectangle
        // mode would show up during a manual track.
        m_pointPress = m_pointCurrent = m_pointMarkStart = m_pointMarkCurrent = QPoint();
    }
    const QPoint point = clamp(pos);
    if (!m_rectPicture.contains(point)) {
        return false;
    }
    switch (m_iOperateType) {
    case OPERATE_EZOOM:
    case OPERATE_3D_POSITION:
    case OPERATE_REGIONAL_EXPOSURE:
    case OPERATE_REGIONAL_FOCUS: {
        // The regional modes collect their rectangle as 3D positioning does.
        setTypeCursor(cursor);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pointPress = m_pointCurrent = point;
        m_bDragging = true;
        return true;
    }
    case OPERATE_DIRECTION:
        // Here sectionAt() gives one of the nine codes, and the command starts at once on the
        // press. The second signal argument is false for a start and true for a stop.
        m_iSection = sectionAt(point);
        if (isDirection(m_iSection)) {
            emit SignalOnScreenPtzCtrl(static_cast<CPTZControlWnd::PtzControlType>(m_iSection), false, false);
        }
        m_bDirectionActive = true;
        setTypeCursor(cursor);
        return true;
    case OPERATE_MANUAL_TRACK:
    case OPERATE_BALL_LINKAGE: {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The marks keep the raw position, while the rectangle modes store the clamped one. As
            // long as start and current are equal, draw() shows the circle instead of a band.
            m_pointMarkStart = m_pointMarkCurrent = pos;
            m_bDragging = true;
        }
        emitMarker(pos);
        return true;
    }
    default:
        return false;
    }
}

bool COnScreenPtzController::onMouseMove(const QPoint& pos, QCursor& cursor, bool leftButton)
{
    if (m_iOperateType == OPERATE_NONE) {
        return false;
    }
    // A drag or a held direction carries on across the overlay; a mere hover there is not handled.
    if (!m_bDragging && !m_bDirectionActive && m_bOverOverlay) {
        return false;
    }
    const QPoint point = clamp(pos);
    switch (m_iOperateType) {
    case OPERATE_EZOOM:
    case OPERATE_3D_POSITION:
    case OPERATE_REGIONAL_EXPOSURE:
    case OPERATE_REGIONAL_FOCUS: {
        setTypeCursor(cursor);
        QPoint press;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pointCurrent = point;
            press = m_pointPress;
        }
        // The point is stored even while hovering, but a band needs both an accepted press and the
        // left button still down.
        if (leftButton && m_bDragging) {
            emitBand(press, point);
        }
        return true;
    }
    case OPERATE_DIRECTION: {
        const int section = sectionAt(point);
        // A command goes out only when the pointer crosses into another section, with no stop in
        // between. The section is tracked while hovering too, so that the cursor matches it.
        if (section != m_iSection) {
            m_iSection = section;
            if (m_bDirectionActive && isDirection(section)) {
                emit SignalOnScreenPtzCtrl(static_cast<CPTZControlWnd::PtzControlType>(section), false, false);
            }
        }
        setTypeCursor(cursor);
        return true;
    }
    case OPERATE_MANUAL_TRACK:
    case OPERATE_BALL_LINKAGE: {
        QPoint start;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pointMarkCurrent = pos;
            start = m_pointMarkStart;
        }
        if (m_bDragging) {
            emitBand(start, pos);
        }
        return true;
    }
    default:
        return false;
    }
}

// Maps a rectangle dragged on the screen into the zoom window now shown, so that repeated drags
// zoom deeper. With an 800 by 600 video area at the origin and a window at (200, 150) of 400 by
// 300, a drag from (400, 300) over 200 by 150 gives x = 200 + 400 / 800 * 400 = 400, y = 300 and a
// size of 100 by 75.
QRect COnScreenPtzController::mapToZoomRect(int x, int y, int w, int h) const
{
    const QRect& v = m_rectVideo;
    const QRect& z = m_rectZoom;
    const float vw = static_cast<float>(v.width());
    const float vh = static_cast<float>(v.height());
    // Positions relative to the video area, scaled into the current window.
    int nx = static_cast<int>(
        static_cast<float>(z.x()) + static_cast<float>(x - v.x()) / vw * static_cast<float>(z.width()));
    int ny = static_cast<int>(
        static_cast<float>(z.y()) + static_cast<float>(y - v.y()) / vh * static_cast<float>(z.height()));
    // The start is held back so that a window of the smallest size still fits inside the video
    // area.
    nx = std::min(nx, v.x() + v.width() - kMinZoomPixels);
    ny = std::min(ny, v.y() + v.height() - kMinZoomPixels);
    const int nw
        = std::max(kMinZoomPixels, static_cast<int>(static_cast<float>(w) / vw * static_cast<float>(z.width())));
    const int nh
        = std::max(kMinZoomPixels, static_cast<int>(static_cast<float>(h) / vh * static_cast<float>(z.height())));
    return QRect(nx, ny, nw, nh);
}

// Ends the operation and sends its result. Points are copied under the lock and the signals go out
// after it is released, because a directly connected slot may lead to draw(), which takes the same
// lock.
bool COnScreenPtzController::onMouseRelease(const QPoint& pos)
{
    const int w = m_rectVideo.width();
    const int h = m_rectVideo.height();
    switch (m_iOperateType) {
    case OPERATE_DIRECTION:
        m_bDirectionActive = false;
        // The section under the release decides, not the one pressed. A press on up that is
        // dragged into the middle has already switched to auto pan through onMouseMove(), so it
        // runs on; the reverse is stopped.
        m_iSection = sectionAt(clamp(pos));
        // Auto pan keeps running after the release.
        if (m_iSection != kSectionAuto) {
            emit SignalOnScreenPtzCtrl(static_cast<CPTZControlWnd::PtzControlType>(kStopCommand), true, false);
        }
        return true;
    case OPERATE_EZOOM: {
        QPoint press;
        QPoint current;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bDragging = false;
            press = m_pointPress;
            current = m_pointCurrent;
        }
        // Only a drag down and to the right makes a window; a plain click or a drag in another
        // direction goes back to the whole picture.
        if (press.x() < current.x() && press.y() < current.y()) {
            // A window already at its smallest stays as it is.
            if ((m_fZoomRight - m_fZoomLeft) * static_cast<float>(w) >= kMinZoomPixels
                && (m_fZoomBottom - m_fZoomTop) * static_cast<float>(h) >= kMinZoomPixels) {
                m_rectZoom = mapToZoomRect(press.x(), press.y(), current.x() - press.x(), current.y() - press.y());
                // The edges become fractions of the video area: a window at (400, 300) of 100 by
                // 75 in an 800 by 600 area at the origin gives 0.5, 0.5, 0.625, 0.625.
                const float left = static_cast<float>(m_rectZoom.x() - m_rectVideo.x()) / static_cast<float>(w);
                const float top = static_cast<float>(m_rectZoom.y() - m_rectVideo.y()) / static_cast<float>(h);
                const float right
                    = static_cast<float>(m_rectZoom.x() - m_rectVideo.x() + m_rectZoom.width()) / static_cast<float>(w);
                const float bottom = static_cast<float>(m_rectZoom.y() - m_rectVideo.y() + m_rectZoom.height())
                    / static_cast<float>(h);
                emit SignalEZoomCtrl(left, top, right, bottom);
                setEZoomFractions(left, top, right, bottom);
            }
        } else {
            resetZoom();
        }
        emit SignalDrawDigitalZoom(QVector<Sirrow::Sharp>());
        return true;
    }
    case OPERATE_3D_POSITION:
    case OPERATE_REGIONAL_EXPOSURE:
    case OPERATE_REGIONAL_FOCUS: {
        QPoint press;
        QPoint current;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bDragging = false;
            press = m_pointPress;
            current = m_pointCurrent;
        }
        // Guards the divisions below; the drag has already been ended by then.
        if (w <= 0 || h <= 0) {
            return false;
        }
        // Integer arithmetic truncates: in an area 800 wide, a drag from offset 200 to 600 gives
        // 63 to 191 for 3D positioning and 250 to 750 for the regional modes. The corners go out
        // in drag order, so x1 is larger than x2 after a drag to the left.
        const int scale = m_iOperateType == OPERATE_3D_POSITION ? k3DScale : kRegionalScale;
        const int x1 = (press.x() - m_rectVideo.x()) * scale / w;
        const int y1 = (press.y() - m_rectVideo.y()) * scale / h;
        const int x2 = (current.x() - m_rectVideo.x()) * scale / w;
        const int y2 = (current.y() - m_rectVideo.y()) * scale / h;
        if (m_iOperateType == OPERATE_3D_POSITION) {
            emit Signal3DPosition(x1, y1, x2, y2);
        } else if (m_iOperateType == OPERATE_REGIONAL_EXPOSURE) {
            emit SignalRegionalExposurePosition(x1, y1, x2, y2);
        } else {
            emit SignalRegionalFocusPosition(x1, y1, x2, y2);
        }
        emit SignalDrawDigitalZoom(QVector<Sirrow::Sharp>());
        return true;
    }
    case OPERATE_MANUAL_TRACK:
    case OPERATE_BALL_LINKAGE: {
        QPoint start;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bDragging = false;
            if (w > 0 && h > 0) {
                m_pointMarkCurrent = pos;
            }
            start = m_pointMarkStart;
        }
        if (w <= 0 || h <= 0) {
            return false;
        }
        // The points are sent as fractions of the video area, start first. A click without
        // movement sends the same point twice.
        const float fx1 = static_cast<float>(start.x() - m_rectVideo.x()) / static_cast<float>(w);
        const float fy1 = static_cast<float>(start.y() - m_rectVideo.y()) / static_cast<float>(h);
        const float fx2 = static_cast<float>(pos.x() - m_rectVideo.x()) / static_cast<float>(w);
        const float fy2 = static_cast<float>(pos.y() - m_rectVideo.y()) / static_cast<float>(h);
        if (m_iOperateType == OPERATE_MANUAL_TRACK) {
            emit SignalManualTrack(fx1, fy1, fx2, fy2);
        } else {
            emit SignalBallLinkage(fx1, fy1, fx2, fy2, 1);
        }
        emit SignalDrawDigitalZoom(QVector<Sirrow::Sharp>());
        return true;
    }
    case OPERATE_MANUAL_THERMOMETRY: {
        // This type is not handled on press or move; the release alone supplies its single point.
        // The block ends before the size check, so the lock is free when the signal goes out.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bDragging = false;
    }
        if (w <= 0 || h <= 0) {
            return false;
        }
        emit SignalManualTherData(static_cast<float>(pos.x() - m_rectVideo.x()) / static_cast<float>(w),
            static_cast<float>(pos.y() - m_rectVideo.y()) / static_cast<float>(h));
        return true;
    default:
        return false;
    }
}

// Shrinks the window by a fiftieth of its size, shared between the edges so that the picture point
// under the pointer stays put. From the whole picture with the pointer at a quarter of the width,
// left becomes 0.005 and right 0.985, and 0.005 + 0.25 * 0.98 is still 0.25. Only the fractions
// change here.
void COnScreenPtzController::onWheelZoomIn(const QPoint& pos)
{
    const QRect& v = m_rectVideo;
    if (m_iOperateType != OPERATE_EZOOM || !v.contains(pos) || !m_rectPicture.contains(pos) || v.isEmpty()) {
        return;
    }
    const float u = static_cast<float>(pos.x() - v.left()) / static_cast<float>(v.width());
    const float t = static_cast<float>(pos.y() - v.top()) / static_cast<float>(v.height());
    const float spanX = m_fZoomRight - m_fZoomLeft;
    const float spanY = m_fZoomBottom - m_fZoomTop;
    const float right = m_fZoomRight - (1.0F - u) / kWheelStep * spanX;
    const float left = m_fZoomLeft + u / kWheelStep * spanX;
    const float bottom = m_fZoomBottom - (1.0F - t) / kWheelStep * spanY;
    const float top = m_fZoomTop + t / kWheelStep * spanY;
    // A step that would make either side smaller than 4 pixels is dropped whole, so both axes keep
    // zooming together.
    if (static_cast<float>(v.width()) * (right - left) < kMinZoomPixels
        || static_cast<float>(v.height()) * (bottom - top) < kMinZoomPixels) {
        return;
    }
    setEZoomFractions(left, top, right, bottom);
}

// Grows the window by a fiftieth of its present size. As that size is smaller after zooming in,
// one notch in and one out do not cancel exactly: 0.98 * 1.02 is 0.9996.
void COnScreenPtzController::onWheelZoomOut(const QPoint& pos)
{
    const QRect& v = m_rectVideo;
    if (m_iOperateType != OPERATE_EZOOM || !v.contains(pos) || !m_rectPicture.contains(pos) || v.isEmpty()) {
        return;
    }
    const float l = m_fZoomLeft;
    const float t = m_fZoomTop;
    const float r = m_fZoomRight;
    const float b = m_fZoomBottom;
    // The weight of the growth towards the left (top): at an edge the
    // window grows away from it.
    auto weight = [](float low, float high) {
        if (low < kEdge) {
            return 0.0F;
        }
        if (high > 1.0F - kEdge) {
            return 1.0F;
        }
        // Keeps the division below from dividing by zero.
        if (high == 0.0F) {
            return 0.0F;
        }
        return std::max(0.0F, std::min(1.0F, low / high));
    };
    float g = static_cast<float>(pos.x() - v.left()) / static_cast<float>(v.width());
    float h = static_cast<float>(pos.y() - v.top()) / static_cast<float>(v.height());
    // A window clear of all edges grows around the pointer. Once one edge is touched, both axes
    // switch to the weights: 0 to 0.5 grows only to the right, to 0.51, while 0.2 to 0.8 has the
    // weight 0.25 and becomes 0.197 to 0.809.
    if (l < kEdge || t < kEdge || 1.0F - r < kEdge || 1.0F - b < kEdge) {
        g = weight(l, r);
        h = weight(t, b);
    }
    float left = l - g / kWheelStep * (r - l);
    float right = r + (1.0F - g) / kWheelStep * (r - l);
    float top = t - h / kWheelStep * (b - t);
    float bottom = b + (1.0F - h) / kWheelStep * (b - t);
    // Never past the picture's edges.
    left = left < kEdge ? 0.0F : left;
    // Values within 0.001 of an edge are set to it exactly, so the next notch sees the edge as
    // touched and the whole picture stays at 0 to 1.
    top = top < kEdge ? 0.0F : top;
    right = right > 1.0F - kEdge ? 1.0F : right;
    bottom = bottom > 1.0F - kEdge ? 1.0F : bottom;
    setEZoomFractions(left, top, right, bottom);
}

// Publishes the stored fractions after a wheel step. The window rectangle must be updated along
// with the signal, because the next drag is mapped through m_rectZoom.
void COnScreenPtzController::updateEZoomRect()
{
    if (m_iOperateType != OPERATE_EZOOM) {
        return;
    }
    updateZoomRectFromFractions();
    emit SignalEZoomCtrl(m_fZoomLeft, m_fZoomTop, m_fZoomRight, m_fZoomBottom);
}

// Watches the pointer entering and leaving the tile to switch the circle marker on and off. The
// event is passed on to the base class, so the tile still receives it.
bool COnScreenPtzController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pWatched && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_rectMarker = event->type() == QEvent::Enter ? QRect(0, 0, kMarkerSide, kMarkerSide) : QRect();
        // Moving the start mark off the tile makes it differ from the current mark, so an old
        // circle does not reappear on entering; the next press sets both marks again.
        m_pointMarkStart = QPoint(-kMarkerSide, -kMarkerSide);
    }
    return QObject::eventFilter(watched, event);
}

// `user` has to be the controller that was registered with the callback; with null nothing is
// drawn.
void COnScreenPtzController::DrawCallback(long /*port*/, HDC dc, void* user)
{
    if (auto* controller = static_cast<COnScreenPtzController*>(user)) {
        controller->draw(dc);
    }
}

// Draws the rectangle as two corners of two lines each. The caller holds m_mutex and restores the
// pen, since the dark one is still selected on return.
void COnScreenPtzController::drawBand(HDC dc, const QPoint& from, const QPoint& to) const
{
    // The edges through the drag start are light and thin, those through
    // the pointer dark and wide.
    SelectObject(dc, m_hPenLight);
    MoveToEx(dc, from.x(), from.y(), nullptr);
    LineTo(dc, from.x(), to.y());
    MoveToEx(dc, from.x(), from.y(), nullptr);
    LineTo(dc, to.x(), from.y());
    SelectObject(dc, m_hPenDark);
    MoveToEx(dc, to.x(), to.y(), nullptr);
    LineTo(dc, to.x(), from.y());
    MoveToEx(dc, to.x(), to.y(), nullptr);
    LineTo(dc, from.x(), to.y());
}

void COnScreenPtzController::draw(HDC dc)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Selecting a pen here also yields the object that was selected before, which is put back at
    // the end.
    const HGDIOBJ previous = SelectObject(dc, m_hPenLight);
    if (m_bDragging && m_pointPress != m_pointCurrent) {
        drawBand(dc, m_pointPress, m_pointCurrent);
    }
    if (m_iOperateType == OPERATE_MANUAL_TRACK || m_iOperateType == OPERATE_BALL_LINKAGE) {
        // The circle does not depend on m_bDragging, so a click leaves it in place after the
        // release.
        if (m_pointMarkStart == m_pointMarkCurrent) {
            // A filled red circle on the point while the pointer is
            // inside the tile (the marker square is empty otherwise).
            if (!m_rectMarker.isEmpty()) {
                m_rectMarker.moveCenter(m_pointMarkStart);
                SelectObject(dc, m_hPenMarker);
                const HGDIOBJ previousBrush = SelectObject(dc, m_hBrushMarker);
                // Ellipse() leaves out its right and bottom edge, so left plus width is passed;
                // QRect::right() would be one pixel short.
                Ellipse(dc, m_rectMarker.left(), m_rectMarker.top(), m_rectMarker.left() + m_rectMarker.width(),
                    m_rectMarker.top() + m_rectMarker.height());
                if (previousBrush) {
                    SelectObject(dc, previousBrush);
                }
            }
        } else if (m_bDragging) {
            drawBand(dc, m_pointMarkStart, m_pointMarkCurrent);
        }
    }
    if (previous) {
        SelectObject(dc, previous);
    }
}

// Draws one line of green text, centred across the rectangle at its top. It reads no member, so it
// needs no lock, and it hands the device context back with its former font, colour and background
// mode.
void COnScreenPtzController::drawText(HDC dc, const QRect& rect, const QString& text) const
{
    // The face the device's own text uses; the font configuration
    // substitutes it where it is missing.
    const HFONT font
        = CreateFont(20, 10, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, QStringLiteral("宋体").toStdWString().c_str());
    const HGDIOBJ previousFont = SelectObject(dc, font);
    const COLORREF previousColour = SetTextColor(dc, RGB(0, 255, 0));
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    const std::wstring line = text.left(kMaxTextLength).toStdWString();
    // The length is taken from the converted string, as one wide character may stand for two
    // QChars where wchar_t has 32 bits.
    const int count = static_cast<int>(line.size());
    SIZE extent;
    int x = rect.left();
    // Text 200 wide in a rectangle 300 wide starts 50 pixels in; wider text sticks out equally on
    // both sides. If measuring fails, it starts at the left edge.
    if (GetTextExtentPoint32(dc, line.c_str(), count, &extent)) {
        x += (rect.width() - static_cast<int>(extent.cx)) / 2;
    }
    TextOut(dc, x, rect.top(), line.c_str(), count);
    if (previousMode != 0) {
        SetBkMode(dc, previousMode);
    }
    SetTextColor(dc, previousColour);
    // The font must be out of the device context before it can be deleted.
    if (previousFont) {
        SelectObject(dc, previousFont);
    }
    DeleteObject(font);
}
