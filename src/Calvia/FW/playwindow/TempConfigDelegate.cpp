/*
 * Turns mouse events of a watched widget into edits of a map of rules whose points are fractions
 * of the widget's size, and paints that map with GDI lines. eventFilter scales the pointer
 * position and runs one mouse handler under m_mutex; the handler notes what changed in an Outcome,
 * and Finish emits the signals from it once the lock is gone. m_iCurrentRule ties the events of
 * one gesture together: it names the rule being built or dragged until release, or until the
 * outline is closed for a polygon. StartEdit has to run before mouse events arrive, since it
 * installs the filter and sets the surface that fractions are scaled by.
 */
#include "src/Calvia/FW/playwindow/TempConfigDelegate.h"

#include <algorithm>

#include <QEvent>
#include <QMouseEvent>
#include <mutex>
#include <QWidget>

namespace OrvoPlayWindow {

namespace {

// Half the side of a point's hit box and of every drag handle.
constexpr double kHandle = 0.02;
// How far a line's hit band reaches from it.
constexpr double kLineBand = 0.05;
// Shapes are kept this far inside the picture.
constexpr double kEdgeMin = 0.001;
constexpr double kEdgeMax = 0.999;

double Clamp(double v)
{
    return std::min(kEdgeMax, std::max(kEdgeMin, v));
}

// The borders count as inside. `half` is a fraction of each axis, so the box follows the picture's
// proportions: 0.02 on a 1000 x 500 surface reaches 20 pixels sideways and 10 up or down.
bool InBox(const QPointF& centre, const QPointF& p, double half)
{
    return p.x() >= centre.x() - half && p.x() <= centre.x() + half && p.y() >= centre.y() - half
        && p.y() <= centre.y() + half;
}

// The odd-even rule over a closed outline of `count` points (as
// QPolygonF::containsPoint with Qt::OddEvenFill, without building one).
bool OddEvenContains(const QPointF* points, int count, const QPointF& p)
{
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is tested without
    // repeating the first point.
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const QPointF& a = points[i];
        const QPointF& b = points[j];
        // Counts edges crossed by a ray running right from p. Comparing both ends with the same
        // strict test lets a corner lying exactly on the ray count once where the outline passes
        // through it, and it rejects horizontal edges, so the division below has no zero divisor.
        if ((a.y() > p.y()) != (b.y() > p.y())
            && p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x()) {
            inside = !inside;
        }
    }
    return inside;
}

void Square(HDC dc, int x, int y, int half)
{
    MoveToEx(dc, x - half, y - half, nullptr);
    LineTo(dc, x + half, y - half);
    LineTo(dc, x + half, y + half);
    LineTo(dc, x - half, y + half);
    LineTo(dc, x - half, y - half);
}

// Moves the device context's current position, so it must not be called between the LineTo calls
// of an unfinished polyline.
void Segment(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// Five nested outlines that together cover a 10 x 10 pixel square.
void FilledHandle(HDC dc, int x, int y)
{
    for (int half = 5; half >= 1; --half) {
        Square(dc, x, y, half);
    }
}

} // namespace

void CTempRulePainter::DrawTempRuleShape(HDC dc, const TempRuleShape& shape, int width, int height) const
{
    // Bounds the reads from the fixed points array, whatever count the caller filled in.
    const int count = std::min<int>(shape.iPointNum, kTempRuleMaxPoints);
    if (count <= 0) {
        return;
    }
    // The cast drops the fraction: 0.3 of a width of 645 is 193.5 and lands on pixel 193.
    const auto px = [&shape, width](int i) { return static_cast<int>(static_cast<float>(width) * shape.points[i][0]); };
    const auto py = [&shape, height](int i) { return static_cast<int>(static_cast<float>(height) * shape.points[i][1]); };
    MoveToEx(dc, px(0), py(0), nullptr);
    if (count == 1) {
        // A single open point is a polygon with just its first corner set, which has no line to
        // show yet.
        if (!shape.bClosed) {
            return;
        }
        const int x = px(0);
        const int y = py(0);
        Square(dc, x, y, 5);
        Segment(dc, x, y - 5, x, y - 10);
        Segment(dc, x, y + 5, x, y + 10);
        Segment(dc, x - 5, y, x - 10, y);
        Segment(dc, x + 5, y, x + 10, y);
        // The larger square passes through the ends of the arms, which reach 10 pixels from the
        // centre, and marks the selection in place of a filled handle.
        if (shape.bSelected) {
            Square(dc, x, y, 10);
        }
        return;
    }
    for (int i = 1; i < count; ++i) {
        LineTo(dc, px(i), py(i));
    }
    // With two points the closing edge would only retrace the line.
    if (count > 2 && shape.bClosed) {
        LineTo(dc, px(0), py(0));
    }
    // Handles come after the whole outline because each one moves the current position that LineTo
    // continues from.
    if (shape.bSelected) {
        for (int i = 0; i < count; ++i) {
            FilledHandle(dc, px(i), py(i));
        }
    }
}

CTempConfigDelegate::CTempConfigDelegate(QObject* parent)
    : QObject(parent)
    , m_pPainter(new CTempRulePainter)
    , m_hPen(CreatePen(PS_SOLID, 2, RGB(0, 255, 0)))
{
    ClearRules();
}

// No drawing pass may still be running or follow, since DrawRules uses the pen and the painter
// freed here. The widget may already be gone; the QPointer is null then.
CTempConfigDelegate::~CTempConfigDelegate()
{
    if (m_pWidget) {
        m_pWidget->removeEventFilter(this);
    }
    DeleteObject(m_hPen);
    delete m_pPainter;
}

bool CTempConfigDelegate::StartEdit(QWidget* widget)
{
    if (!widget) {
        return false;
    }
    // Moving to another widget takes the filter off the old one first, so its mouse no longer
    // edits these rules. The rules themselves stay.
    if (m_pWidget && m_pWidget != widget) {
        m_pWidget->removeEventFilter(this);
    }
    m_pWidget = widget;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_rcSurface = widget->rect();
    }
    // Qt drops an earlier installation of the same filter object, so a repeated call for one
    // widget does not handle each event twice.
    widget->installEventFilter(this);
    return true;
}

void CTempConfigDelegate::StopEdit()
{
    if (!m_pWidget) {
        return;
    }
    ClearRules();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The null rectangle is also the mark for eventFilter that a resize must not set the
        // surface again.
        m_rcSurface = QRect();
    }
    m_pWidget->removeEventFilter(this);
}

QRect CTempConfigDelegate::GetSurfaceRect() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rcSurface;
}

void CTempConfigDelegate::ClearRules()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mapRules.clear();
    }
    // The lock has to be released by now: PublishPolygons takes the same mutex, and a second lock
    // from this thread would hang.
    PublishPolygons();
}

void CTempConfigDelegate::SetRules(const TempRuleInfoMap& rules)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (&rules != &m_mapRules) {
            m_mapRules = rules;
        }
    }
    PublishPolygons();
}

// Copies the map as it stands. A polygon still being drawn can hold one point more than its
// iPointNum, the one following the pointer.
void CTempConfigDelegate::GetRules(TempRuleInfoMap& rules) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (&rules != &m_mapRules) {
        rules = m_mapRules;
    }
}

void CTempConfigDelegate::SelectRule(int ruleId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ClearSelectionLocked();
    const auto it = m_mapRules.find(ruleId);
    if (it != m_mapRules.end()) {
        it->second.bSelected = true;
    }
}

// The mode is not under the mutex, so set it from the thread that handles the widget's events.
void CTempConfigDelegate::SetDrawType(int drawType)
{
    m_iDrawType = drawType;
}

void CTempConfigDelegate::DrawCallback(long /*port*/, HDC dc, void* user)
{
    // The cast from void* adjusts nothing, so `user` has to have been passed as a
    // CTempConfigDelegate pointer, not as one to a base class.
    if (auto* layer = static_cast<CTempConfigDelegate*>(user)) {
        layer->DrawRules(dc);
    }
}

void CTempConfigDelegate::DrawRules(HDC dc)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const HGDIOBJ previous = SelectObject(dc, m_hPen);
    const int width = m_rcSurface.width();
    const int height = m_rcSurface.height();
    for (const auto& entry : m_mapRules) {
        const TempRuleInfo& rule = entry.second;
        TempRuleShape shape;
        shape.bSelected = rule.bSelected;
        shape.bClosed = rule.bClosed;
        // Takes the smallest of the stated count, the stored points and the array's capacity, and
        // turns a negative count into 0. A polygon with iPointNum 3 and a fourth point under the
        // pointer is therefore drawn with its 3 committed corners.
        const int count = std::max(0,
            std::min({ rule.iPointNum, static_cast<int>(rule.vsPoints.size()), static_cast<int>(kTempRuleMaxPoints) }));
        shape.iPointNum = count;
        for (int i = 0; i < count; ++i) {
            shape.points[i][0] = static_cast<float>(rule.vsPoints[static_cast<std::size_t>(i)].x());
            shape.points[i][1] = static_cast<float>(rule.vsPoints[static_cast<std::size_t>(i)].y());
        }
        m_pPainter->DrawTempRuleShape(dc, shape, width, height);
    }
    // Puts the old pen back, because GDI will not delete a pen that is still selected into a
    // device context.
    if (previous) {
        SelectObject(dc, previous);
    }
}

void CTempConfigDelegate::PublishPolygons()
{
    QVector<Sirrow::TempPolygon> polygons;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const double width = m_rcSurface.width();
        const double height = m_rcSurface.height();
        polygons.reserve(static_cast<int>(m_mapRules.size()));
        for (const auto& entry : m_mapRules) {
            Sirrow::TempPolygon polygon;
            polygon.bSelected = entry.second.bSelected;
            polygon.bClosed = entry.second.bClosed;
            // Goes through all stored points, not iPointNum of them, so the published outline
            // includes the point following the pointer that DrawRules leaves out.
            for (const QPointF& p : entry.second.vsPoints) {
                Sirrow::PixelPoint pixel;
                pixel.x = static_cast<std::int32_t>(p.x() * width);
                pixel.y = static_cast<std::int32_t>(p.y() * height);
                polygon.points.push_back(pixel);
            }
            polygons.push_back(polygon);
        }
    }
    // An empty map is sent too; the empty list tells receivers that no rule remains.
    emit SignalDrawTempPolygon(polygons);
}

// The caller already holds the mutex, as for HitTestLocked; locking here would hang.
void CTempConfigDelegate::ClearSelectionLocked()
{
    for (auto& entry : m_mapRules) {
        entry.second.bSelected = false;
    }
}

int CTempConfigDelegate::HitTestRule(const QPointF& position)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return HitTestLocked(position);
}

int CTempConfigDelegate::HitTestLocked(const QPointF& p)
{
    // Done before the search, so a position that hits nothing leaves no rule selected.
    ClearSelectionLocked();
    for (auto& entry : m_mapRules) {
        TempRuleInfo& rule = entry.second;
        // Leaves out the pointer's trailing point, so an unfinished polygon is tested by its
        // committed corners.
        const int count = std::min(rule.iPointNum, static_cast<int>(rule.vsPoints.size()));
        bool hit = false;
        if (count == 1) {
            hit = InBox(rule.vsPoints[0], p, kHandle);
        } else if (count == 2) {
            const QPointF& a = rule.vsPoints[0];
            const QPointF& b = rule.vsPoints[1];
            // Shifting both ends by this offset and back gives a slanted strip around the line.
            // For a line from (0.2, 0.5) to (0.8, 0.5) the corners are (0.15, 0.45), (0.25, 0.55),
            // (0.85, 0.55) and (0.75, 0.45), so (0.5, 0.52) is a hit.
            const QPointF d(kLineBand, kLineBand);
            const QPointF m(kLineBand, -kLineBand);
            // The band along the line; its mirror as well, which keeps a line
            // running at 45 degrees down to the right (where the first band
            // has no width) selectable.
            const QPointF band[4] = { a - d, a + d, b + d, b - d };
            const QPointF mirror[4] = { a - m, a + m, b + m, b - m };
            hit = OddEvenContains(band, 4, p) || OddEvenContains(mirror, 4, p);
        } else if (count >= 3) {
            // The whole inside is selectable, not just the outline, and an unclosed outline is
            // tested as if closed. Where an outline crosses itself, an area enclosed twice counts
            // as outside.
            hit = OddEvenContains(rule.vsPoints.data(), count, p);
        }
        if (hit) {
            rule.bSelected = true;
            return entry.first;
        }
    }
    return 0;
}

// Expects the mutex held and m_ptPress set; a line or rectangle also needs m_ptCurrent, which is
// why OnMove creates those and not OnPress. The new rule becomes the current one, so the following
// events change it.
bool CTempConfigDelegate::CreateRule(int shapeType)
{
    const int id = FirstFreeTempRuleId(m_mapRules);
    if (id > kTempRuleLastId) {
        return false;
    }
    TempRuleInfo rule;
    rule.strName = DefaultTempRuleName(shapeType, id);
    rule.iShapeType = shapeType;
    switch (shapeType) {
    case TEMP_RULE_SHAPE_POINT:
        rule.iPointNum = 1;
        rule.bSelected = true;
        rule.bClosed = true;
        rule.vsPoints = { m_ptPress };
        break;
    case TEMP_RULE_SHAPE_LINE:
        rule.iPointNum = 2;
        SetLineOrRectangle(rule);
        break;
    case TEMP_RULE_SHAPE_RECTANGLE:
        rule.iPointNum = 4;
        SetLineOrRectangle(rule);
        break;
    default:
        // A polygon starts as one open point and gains its corners from later presses.
        rule.iPointNum = 1;
        rule.bClosed = false;
        rule.vsPoints = { m_ptPress };
        break;
    }
    m_mapRules[id] = rule;
    m_iCurrentRule = id;
    return true;
}

void CTempConfigDelegate::SetLineOrRectangle(TempRuleInfo& rule) const
{
    if (rule.iShapeType == TEMP_RULE_SHAPE_LINE) {
        rule.vsPoints = { m_ptPress, m_ptCurrent };
    } else {
        // Corners go round the outline from the press point, so a corner and its opposite are two
        // places apart, which DragCurrentRule relies on. A drag from (0.2, 0.3) to (0.6, 0.7)
        // gives (0.2, 0.3), (0.6, 0.3), (0.6, 0.7), (0.2, 0.7).
        rule.vsPoints = { m_ptPress, QPointF(m_ptCurrent.x(), m_ptPress.y()), m_ptCurrent,
            QPointF(m_ptPress.x(), m_ptCurrent.y()) };
    }
}

void CTempConfigDelegate::CloseCurrentPolygon(Outcome& outcome)
{
    const auto it = m_mapRules.find(m_iCurrentRule);
    if (it == m_mapRules.end()) {
        return;
    }
    TempRuleInfo& rule = it->second;
    // The pointer's trailing point is no corner.
    if (static_cast<int>(rule.vsPoints.size()) > rule.iPointNum) {
        rule.vsPoints.resize(static_cast<std::size_t>(rule.iPointNum));
    }
    rule.bClosed = true;
    outcome.selected.push_back(m_iCurrentRule);
    // With no current rule left, the next left press in polygon mode starts a new polygon.
    m_iCurrentRule = 0;
}

void CTempConfigDelegate::OnPress(const QPointF& position, Qt::MouseButtons buttons, Outcome& outcome)
{
    m_ptPress = position;
    outcome.publish = true;
    if (buttons & Qt::LeftButton) {
        m_bPressed = true;
        // Line and rectangle modes reach the default branch: the press just records its position,
        // and the first move creates the rule, so a plain click leaves none behind.
        switch (m_iDrawType) {
        case DRAW_POINT:
            ClearSelectionLocked();
            if (!CreateRule(TEMP_RULE_SHAPE_POINT)) {
                outcome.publish = false;
                return;
            }
            outcome.selected.push_back(m_iCurrentRule);
            break;
        case DRAW_SELECT:
            m_iCurrentRule = HitTestLocked(m_ptPress);
            m_ptLastDrag = m_ptPress;
            // Reports 0 when nothing was hit, so receivers learn that the selection is gone.
            outcome.selected.push_back(m_iCurrentRule);
            break;
        case DRAW_DELETE:
            m_iCurrentRule = HitTestLocked(m_ptPress);
            // On a miss nothing is erased and `deleted` keeps its 0, which Finish takes as no
            // deletion.
            if (m_mapRules.erase(m_iCurrentRule) != 0) {
                outcome.deleted = m_iCurrentRule;
            }
            break;
        case DRAW_POLYGON: {
            const auto it = m_mapRules.find(m_iCurrentRule);
            if (it != m_mapRules.end()) {
                TempRuleInfo& rule = it->second;
                // A full polygon takes no further corner; the click closes it instead, and its
                // position is not used.
                if (rule.iPointNum >= kTempRuleMaxPoints) {
                    CloseCurrentPolygon(outcome);
                } else {
                    // The click commits the point: it takes the place of the
                    // trailing point that followed the pointer.
                    rule.vsPoints.resize(static_cast<std::size_t>(rule.iPointNum));
                    // With 2 corners and a trailing point, the list is cut from 3 points to 2,
                    // then grows to 3 as the count becomes 3. It works the same when no move came
                    // between two clicks.
                    rule.vsPoints.push_back(m_ptPress);
                    ++rule.iPointNum;
                    rule.bClosed = false;
                }
            } else if (!CreateRule(TEMP_RULE_SHAPE_POLYGON)) {
                outcome.publish = false;
                return;
            }
            break;
        }
        default:
            break;
        }
    } else if ((buttons & Qt::RightButton) && m_iDrawType == DRAW_POLYGON) {
        CloseCurrentPolygon(outcome);
    }
}

void CTempConfigDelegate::OnMove(const QPointF& position, Outcome& outcome)
{
    m_ptCurrent = QPointF(Clamp(position.x()), Clamp(position.y()));
    const auto current = m_mapRules.find(m_iCurrentRule);
    if (m_bPressed) {
        m_bDragged = true;
        // Handles disappear while a button is held and dragged; OnRelease selects the current rule
        // again.
        ClearSelectionLocked();
        if (m_iDrawType == DRAW_LINE || m_iDrawType == DRAW_RECTANGLE) {
            if (m_iCurrentRule != 0) {
                if (current != m_mapRules.end()) {
                    SetLineOrRectangle(current->second);
                    outcome.selected.push_back(m_iCurrentRule);
                }
                // A rule removed in mid-drag, for example by ClearRules, is not created anew: its
                // id stays current until the button is released.
                outcome.publish = true;
            } else if (CreateRule(m_iDrawType == DRAW_LINE ? TEMP_RULE_SHAPE_LINE : TEMP_RULE_SHAPE_RECTANGLE)) {
                outcome.selected.push_back(m_iCurrentRule);
                outcome.publish = true;
            }
            return;
        }
        if (m_iDrawType == DRAW_SELECT && current != m_mapRules.end()) {
            DragCurrentRule(current->second);
            // Moves the reference along, so the next offset covers one step and not the whole drag
            // again.
            m_ptLastDrag = m_ptCurrent;
            outcome.selected.push_back(m_iCurrentRule);
        }
        outcome.publish = true;
        return;
    }
    // Reached with no left press active. Qt sends such moves to a widget only while its mouse
    // tracking is on, so the trailing point depends on that.
    if (m_iDrawType == DRAW_POLYGON && current != m_mapRules.end()) {
        TempRuleInfo& rule = current->second;
        // One trailing point after the committed ones follows the pointer.
        rule.vsPoints.resize(static_cast<std::size_t>(rule.iPointNum));
        rule.vsPoints.push_back(m_ptCurrent);
        rule.bClosed = false;
        outcome.publish = true;
    }
}

// A point close to the pointer is handled as a grabbed handle, and the function returns after the
// first such point; otherwise the whole rule shifts by the step since the last move.
void CTempConfigDelegate::DragCurrentRule(TempRuleInfo& rule)
{
    const QPointF d = m_ptCurrent - m_ptLastDrag;
    auto& points = rule.vsPoints;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!InBox(points[i], m_ptCurrent, kHandle)) {
            continue;
        }
        if (rule.iShapeType == TEMP_RULE_SHAPE_LINE || rule.iShapeType == TEMP_RULE_SHAPE_POLYGON) {
            points[i] += d;
        } else if (rule.iShapeType == TEMP_RULE_SHAPE_RECTANGLE && points.size() == 4) {
            // The opposite corner stays fixed while the rectangle is rebuilt: for i = 3 it is (3 +
            // 2) % 4 = 1.
            const QPointF opposite = points[(i + 2) % 4];
            // Normalizing lets a corner be pulled across the fixed one. With the fixed corner at
            // (0.6, 0.7) and the pointer at (0.8, 0.3), the result runs from (0.6, 0.3) to (0.8,
            // 0.7), and the corners are stored in order round the outline again.
            const QRectF box = QRectF(opposite, m_ptCurrent).normalized();
            points = { box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft() };
        }
        return;
    }
    // Each axis moves for all points or for none, so the shape is not squashed at a border. With
    // points at x 0.7 and 0.95, a step of 0.06 would reach 1.01, so x stays put while y can still
    // slide.
    const bool moveX = std::all_of(points.begin(), points.end(),
        [&d](const QPointF& p) { return p.x() + d.x() > kEdgeMin && p.x() + d.x() < kEdgeMax; });
    const bool moveY = std::all_of(points.begin(), points.end(),
        [&d](const QPointF& p) { return p.y() + d.y() > kEdgeMin && p.y() + d.y() < kEdgeMax; });
    for (QPointF& p : points) {
        if (moveX) {
            p.setX(Clamp(p.x() + d.x()));
        }
        if (moveY) {
            p.setY(Clamp(p.y() + d.y()));
        }
    }
}

void CTempConfigDelegate::OnRelease(Outcome& outcome)
{
    m_bPressed = false;
    if (m_bDragged) {
        const auto it = m_mapRules.find(m_iCurrentRule);
        if (it != m_mapRules.end()) {
            it->second.bSelected = true;
        }
        // A drag that began on empty ground in select mode reports 0 here.
        outcome.selected.push_back(m_iCurrentRule);
    }
    // A polygon spans several presses and releases, so it stays current until CloseCurrentPolygon
    // ends it.
    if (m_iDrawType != DRAW_POLYGON) {
        m_iCurrentRule = 0;
    }
    m_bDragged = false;
    outcome.publish = true;
}

void CTempConfigDelegate::OnDoubleClick(Outcome& outcome)
{
    // A double click ends the polygon as a right click does, so that the
    // next movement does not open it again.
    if (m_iDrawType == DRAW_POLYGON) {
        // The first press of the double click has already committed its corner, and Qt delivers
        // the second press as this event, so no duplicate corner is added.
        CloseCurrentPolygon(outcome);
    }
    outcome.publish = true;
}

// Call it without the mutex. Selection and deletion are announced before the new outlines go out.
void CTempConfigDelegate::Finish(const Outcome& outcome)
{
    for (int id : outcome.selected) {
        emit SignalSelectDraw(id);
    }
    if (outcome.deleted != 0) {
        emit SignalDeleteDraw(outcome.deleted);
    }
    if (outcome.publish) {
        PublishPolygons();
    }
}

bool CTempConfigDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pWidget || !m_pWidget) {
        return false;
    }
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize) {
        // The surface follows the widget while editing, so the published
        // pixels and the drawing keep matching the picture.
        bool editing = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            editing = !m_rcSurface.isNull();
            if (editing) {
                m_rcSurface = m_pWidget->rect();
            }
        }
        if (editing) {
            PublishPolygons();
        }
        return QObject::eventFilter(watched, event);
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick) {
        return QObject::eventFilter(watched, event);
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // At least 1, so a widget with no width or height does not cause a division by zero.
    const double w = std::max(1, m_pWidget->width());
    const double h = std::max(1, m_pWidget->height());
    // A press at pixel 480 of a 1920 pixel wide widget becomes 0.25, which keeps its place when
    // the widget is resized.
    const QPointF position(mouse->localPos().x() / w, mouse->localPos().y() / h);
    Outcome outcome;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        switch (type) {
        case QEvent::MouseButtonPress:
            OnPress(position, mouse->buttons(), outcome);
            break;
        case QEvent::MouseMove:
            OnMove(position, outcome);
            break;
        case QEvent::MouseButtonRelease:
            OnRelease(outcome);
            break;
        default:
            OnDoubleClick(outcome);
            break;
        }
    }
    Finish(outcome);
    // The base class returns false, so the widget still receives the event after the rules have
    // used it.
    return QObject::eventFilter(watched, event);
}

} // namespace OrvoPlayWindow
