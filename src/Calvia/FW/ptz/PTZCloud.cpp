/*
 * Draws a round PTZ control, eight direction sections around a centre button, and turns mouse
 * events on it into press and release signals with a section number. Each section is a
 * CPathWithStatus holding its shape and its status; the onView handlers set the status, and
 * paintEvent picks the colours from it. Section shapes are built around (0, 0), so the painter is
 * moved to the disc's centre and mouse positions are shifted by centred before a hit test. The
 * shadows live in a separate graphics scene that uses the widget's own coordinates.
 */
#include "src/Calvia/FW/ptz/PTZCloud.h"

#include <cmath>

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>
#include <QtWidgets/QGraphicsBlurEffect>
#include <QtWidgets/QGraphicsPathItem>
#include <QtWidgets/QGraphicsScene>

#include "src/Calvia/FW/ptz/PTZGraphicsView.h"
#include "src/Calvia/FW/ptz/PathWithStatus.h"
#include "src/Calvia/FW/ptz/PtzPanelPictures.h"

namespace {

const char* const kPictureDir = ":/Orvo7731/PTZ/Images/Public/Component/PTZ/";

constexpr double kPi = 3.14159265358979323846;

QPainterPath circle(const QPointF& centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

void drawPicture(QPainter& painter, const char* file, const QRectF& rect)
{
    QSvgRenderer renderer(QLatin1String(kPictureDir) + QLatin1String(file));
    if (renderer.isValid())
        renderer.render(&painter, rect);
}

} // namespace

CPTZCloud::CPTZCloud(QWidget* parent) : QFrame(parent), m_circle2Path(std::make_unique<CPathWithStatus>(nullptr))
{
    InitPtzPanelPictures();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(m_iDiscDiameter, m_iDiscDiameter);
    m_pointCenter = QPoint(m_iDiscDiameter / 2, m_iDiscDiameter / 2);
    // These holders are freed by Qt as children of the frame, while m_circle2Path has no parent
    // and is freed by its unique_ptr. They must exist before initPaths, which writes their shapes.
    m_xorPath = new CPathWithStatus(this);
    m_xorPath->setObjectName(QStringLiteral("m_xorPath"));
    m_circle3Path = new CPathWithStatus(this);
    m_circle3Path->setObjectName(QStringLiteral("m_circle3Path"));
    m_circle4Path = new CPathWithStatus(this);
    m_circle4Path->setObjectName(QStringLiteral("m_circle4Path"));
    initScene();
    initPaths();
}

// The map's holders go first (members before the frame's children), so no
// holder is deleted twice.
CPTZCloud::~CPTZCloud() = default;

void CPTZCloud::initScene()
{
    // Scene and view both have the disc's size, and the view lies over the whole frame. The mouse
    // handlers therefore take positions in the view's viewport.
    m_pScene = new QGraphicsScene(0, 0, m_iDiscDiameter, m_iDiscDiameter, this);
    m_pView = new CPTZGraphicsView(m_pScene, this);
    m_pView->setFixedSize(m_iDiscDiameter, m_iDiscDiameter);
    m_pView->setRenderHint(QPainter::Antialiasing);
    m_pView->move(0, 0);
}

void CPTZCloud::initPaths()
{
    m_vecCuttingLines.clear();
    m_mapSections.clear();

    const double r1 = m_iDiscDiameter / 2.0;
    const double r2 = m_iCircle2Diameter / 2.0;
    const double r3 = m_iCircle3Diameter / 2.0;
    const double r4 = m_iCenterDiameter / 2.0;
    const double h = m_iCuttingWidth * 0.5;
    const QPointF origin(0, 0);
    const QRectF outer(-r2, -r2, 2 * r2, 2 * r2);
    const QRectF inner(-r3, -r3, 2 * r3, 2 * r3);

    m_xorPath->m_path = circle(origin, r1).subtracted(circle(origin, r2));
    m_circle4Path->m_path = circle(origin, r4);
    m_circle3Path->m_path = circle(origin, r3);
    m_circle2Path->m_path = circle(origin, r2).subtracted(circle(origin, r3));

    // The centre's section has the same shape as m_circle4Path but carries the status used for hit
    // tests and clicks. It gets no m_pathFore, so no rim is drawn for it.
    auto centre = QSharedPointer<CPathWithStatus>::create(this);
    centre->setObjectName(QStringLiteral("sectionCenter"));
    centre->m_path = circle(origin, r4);
    m_mapSections.insert(Center, centre);

    // Where the cutting lines meet the outer and the inner circle, and the
    // arc angles there, truncated to whole degrees as the arcs are drawn.
    const float po = static_cast<float>(std::sqrt(r2 * r2 - h * h));
    // h must not exceed r3, or this square root gets a negative argument.
    const float pi = static_cast<float>(std::sqrt(r3 * r3 - h * h));
    // The sweeps sO and sI belong to the four straight sections, cO and cI to the four corners.
    // With r2 = 58, r3 = 27 and h = 10 the outer circle gives aO = 80, sO = 20, cO = 70 and the
    // inner one aI = 68, sI = 44, cI = 46. The corners take what the truncated straight arcs
    // leave, so each circle still adds up to 360: 4 * 20 + 4 * 70.
    const int aO = static_cast<int>(std::atan(po / h) * 180.0 / kPi);
    const int aI = static_cast<int>(std::atan(pi / h) * 180.0 / kPi);
    const int sO = (90 - aO) * 2;
    const int sI = (90 - aI) * 2;
    const int cO = (360 - 4 * sO) / 4;
    const int cI = (360 - 4 * sI) / 4;

    // Each path holds two strokes on the same line, one on either side of the centre, so nothing
    // is drawn across the inner circle.
    auto cut = [this](const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& d) {
        QPainterPath line;
        line.moveTo(a);
        line.lineTo(b);
        line.moveTo(c);
        line.lineTo(d);
        m_vecCuttingLines.append(line);
    };
    cut({ -po, -h }, { -pi, -h }, { pi, -h }, { po, -h });
    cut({ -po, h }, { -pi, h }, { pi, h }, { po, h });
    cut({ -h, -po }, { -h, -pi }, { -h, pi }, { -h, po });
    cut({ h, -po }, { h, -pi }, { h, pi }, { h, po });

    // Angles follow QPainterPath::arcTo: degrees from three o'clock, positive counter-clockwise,
    // while y grows downward. An area runs along the outer arc, in to innerPoint, back along the
    // inner arc with a negative sweep, and home to start. With the numbers above, section1 starts
    // at (h, -po), sweeps from 80 to 100 degrees, goes in to (-h, -pi) and sweeps back from 112 to
    // 68.
    struct SectionShape {
        const char* name;
        int number;
        QPointF start;
        int outerStart;
        int outerSweep;
        QPointF innerPoint;
        int innerStart;
        int innerSweep;
    };
    const SectionShape shapes[] = {
        { "section1", TopMiddle, { h, -po }, aO, sO, { -h, -pi }, 180 - aI, -sI },
        { "section2", TopRight, { po, -h }, 90 - aO, cO, { h, -pi }, cI + 90 - aI, -cI },
        { "section3", MiddleRight, { po, h }, -(90 - aO), sO, { pi, -h }, 90 - aI, -sI },
        { "section4", BottomRight, { h, po }, -aO, cO, { pi, h }, -(90 - aI), -cI },
        { "section5", BottomMiddle, { -h, po }, aO - 180, sO, { h, pi }, -aI, -sI },
        { "section6", BottomLeft, { -po, h }, (90 - aO) - 180, cO, { -h, pi }, aI - 180, -cI },
        { "section7", MiddleLeft, { -po, -h }, 180 - (90 - aO), sO, { -pi, h }, (90 - aI) - 180, -sI },
        { "section8", TopLeft, { -h, -po }, 180 - aO, cO, { -pi, -h }, 180 - (90 - aI), -cI },
    };
    for (const SectionShape& shape : shapes) {
        QSharedPointer<CPathWithStatus>& holder = m_mapSections[shape.number];
        if (!holder) {
            holder = QSharedPointer<CPathWithStatus>::create(this);
            holder->setObjectName(QLatin1String(shape.name));
        }
        QPainterPath area;
        area.moveTo(shape.start);
        area.arcTo(outer, shape.outerStart, shape.outerSweep);
        area.lineTo(shape.innerPoint);
        area.arcTo(inner, shape.innerStart, shape.innerSweep);
        area.lineTo(shape.start);
        holder->m_path = area;
        QPainterPath outline;
        outline.moveTo(shape.start);
        outline.arcTo(outer, shape.outerStart, shape.outerSweep);
        holder->m_pathFore = outline;
    }
}

void CPTZCloud::initShadows()
{
    const QPointF centre(m_pointCenter);
    const QPointF below(m_pointCenter.x(), m_pointCenter.y() + 2);
    struct Shadow {
        QPainterPath path;
        QColor colour;
        qreal blur;
    };
    // Each shadow is what remains of one circle after another is taken away. Where one of the two
    // is moved down by 2, a crescent remains: outside the lower edge for the outer shadows, inside
    // the upper edge for the inner ones. The radii are fixed numbers here and have to be changed
    // along with the disc's diameters.
    const Shadow shadows[] = {
        { circle(centre, 28).subtracted(circle(centre, 27)), m_colorCircle3OuterShadow, 3 },
        { circle(below, 27).subtracted(circle(centre, 27)), m_colorCircle3OuterShadow, 4 },
        { circle(centre, 27).subtracted(circle(below, 27)), m_colorCircle3InnerShadow, 2 },
        { circle(below, 58).subtracted(circle(centre, 58)), m_colorCircle2OuterShadow, 3 },
        { circle(centre, 58).subtracted(circle(below, 58)), m_colorCircle2InnerShadow, 3 },
    };
    m_pScene->clear();
    for (const Shadow& shadow : shadows) {
        auto* item = new QGraphicsPathItem(shadow.path);
        item->setPen(Qt::NoPen);
        item->setBrush(QBrush(shadow.colour, Qt::SolidPattern));
        auto* effect = new QGraphicsBlurEffect;
        effect->setBlurRadius(shadow.blur);
        effect->setEnabled(true);
        item->setGraphicsEffect(effect);
        m_pScene->addItem(item);
    }
}

void CPTZCloud::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(m_pointCenter);

    painter.fillPath(m_xorPath->m_path, m_xorPath->m_colorNormal);
    painter.fillPath(m_circle2Path->m_path, m_circle3Path->m_colorNormal);
    painter.setPen(QPen(m_circle3Path->m_colorNormal));
    painter.setBrush(m_circle3Path->currentColor());
    painter.drawPath(m_circle3Path->m_path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_circle4Path->currentColor());
    painter.drawPath(m_circle4Path->m_path);

    // Normal sections need no fill, as the ring painted before them already shows. Checked and
    // disabled ones get their colour without the rim.
    for (int number = TopLeft; number <= BottomRight; ++number) {
        const CPathWithStatus* holder = section(number);
        if (!holder || holder->m_iStatus == CPathWithStatus::StatusNormal)
            continue;
        painter.fillPath(holder->m_path, holder->currentColor());
        if (holder->m_iStatus == CPathWithStatus::StatusHover || holder->m_iStatus == CPathWithStatus::StatusPress) {
            painter.setPen(QPen(holder->m_colorForePress, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(holder->m_pathFore);
        }
    }

    painter.setPen(QPen(m_colorCuttingLine));
    painter.setBrush(Qt::NoBrush);
    for (const QPainterPath& line : m_vecCuttingLines)
        painter.drawPath(line);

    drawPicture(painter, "Middle.svg", QRectF(-12, -12, 24, 24));
    // The four small pictures mirror each other about the centre: being 4 wide, they span -35 to
    // -31 on one side and 31 to 35 on the other.
    for (const QPointF& corner : { QPointF(-35, -35), QPointF(31, -35), QPointF(31, 31), QPointF(-35, 31) })
        drawPicture(painter, "Bottom.svg", QRectF(corner, QSizeF(4, 4)));
    drawPicture(painter, "PtzUp.svg", QRectF(-12, -55, 24, 24));
    drawPicture(painter, "PtzRight.svg", QRectF(31, -12, 24, 24));
    drawPicture(painter, "PtzDown.svg", QRectF(-12, 31, 24, 24));
    drawPicture(painter, "PtzLeft.svg", QRectF(-55, -12, 24, 24));

    // Built at the first paint, when the style sheet has set the colours.
    if (m_pScene && m_pScene->items().isEmpty())
        initShadows();
}

// Null for a number without a section. The map keeps ownership, so the pointer must not be held
// across a call of initPaths.
CPathWithStatus* CPTZCloud::section(int number) const
{
    return m_mapSections.value(number).data();
}

int CPTZCloud::sectionStatusForTesting(int number) const
{
    const CPathWithStatus* holder = section(number);
    return holder ? holder->m_iStatus : -1;
}

// Takes (68, 68) as the disc's centre, which has to match m_pointCenter: (68, 28) becomes (0,
// -40), straight above the centre.
QPoint CPTZCloud::centred(const QPoint& viewportPos)
{
    return viewportPos - QPoint(68, 68);
}

// Returns 0 when the point hits no usable section. Disabled sections are never hit, and skipCheck
// also passes over checked ones, so that hover and release leave a checked centre as it is.
int CPTZCloud::sectionAt(const QPoint& point, bool skipCheck) const
{
    for (int number = TopLeft; number <= BottomRight; ++number) {
        const CPathWithStatus* holder = section(number);
        if (!holder || holder->m_iStatus == CPathWithStatus::StatusDisable)
            continue;
        if (skipCheck && holder->m_iStatus == CPathWithStatus::StatusCheck)
            continue;
        if (holder->m_path.contains(point))
            return number;
    }
    return 0;
}

// Overrides whatever status the section had, a disabled one included, and leaves the repaint to
// the caller.
void CPTZCloud::setSectionChecked(int number, bool on)
{
    if (CPathWithStatus* holder = section(number))
        holder->m_iStatus = on ? CPathWithStatus::StatusCheck : CPathWithStatus::StatusNormal;
}

// Enabling also resets a hovered, pressed or checked section to normal. No signal is sent.
void CPTZCloud::setSectionsEnabled(const QVector<int>& sections, bool enabled)
{
    if (sections.isEmpty())
        return;
    for (int number : sections) {
        if (CPathWithStatus* holder = section(number))
            holder->m_iStatus = enabled ? CPathWithStatus::StatusNormal : CPathWithStatus::StatusDisable;
    }
    update();
}

void CPTZCloud::updateSectionToolTip(const QPoint& point)
{
    const int found = sectionAt(point, false);
    // No section is 0 from sectionAt but -1 in m_iHoverSection. The tip is set only when the
    // section changes, and off the sections it is emptied.
    const int hover = found == 0 ? -1 : found;
    if (hover == m_iHoverSection)
        return;
    m_iHoverSection = hover;
    QString tip;
    switch (hover) {
    case TopLeft:
        tip = tr("LeftUp");
        break;
    case TopMiddle:
        tip = tr("TurnUp");
        break;
    case TopRight:
        tip = tr("TurnUpToTheRight");
        break;
    case MiddleLeft:
        tip = tr("TurningToTheLeft");
        break;
    case Center:
        tip = section(Center)->m_iStatus == CPathWithStatus::StatusCheck ? tr("StopAudoRotation")
                                                                          : tr("StartAutoRotation");
        break;
    case MiddleRight:
        tip = tr("ToTheRightTurn");
        break;
    case BottomLeft:
        tip = tr("LeftDown");
        break;
    case BottomMiddle:
        tip = tr("TurnDown");
        break;
    case BottomRight:
        tip = tr("TurnDownToTheRight");
        break;
    default:
        break;
    }
    setToolTip(tip);
}

// Marks the section on which the pointer enters. A section already hovered or pressed ends the
// search when the loop reaches it; checked and disabled sections keep their status.
void CPTZCloud::onViewEnter(QEvent* event)
{
    if (!isEnabled() || !event || event->type() != QEvent::Enter)
        return;
    const auto* enter = dynamic_cast<QEnterEvent*>(event);
    if (!enter)
        return;
    const QPoint point = centred(enter->pos());
    bool stop = false;
    for (int number = TopLeft; number <= BottomRight && !stop; ++number) {
        CPathWithStatus* holder = section(number);
        if (!holder || holder->m_iStatus == CPathWithStatus::StatusCheck
            || holder->m_iStatus == CPathWithStatus::StatusDisable)
            continue;
        if (holder->m_iStatus == CPathWithStatus::StatusHover || holder->m_iStatus == CPathWithStatus::StatusPress) {
            stop = true;
        } else if (holder->m_path.contains(point)) {
            holder->m_iStatus = CPathWithStatus::StatusHover;
            stop = true;
        }
    }
    updateSectionToolTip(point);
    update();
}

void CPTZCloud::onViewMouseMove(QMouseEvent* event)
{
    if (!isEnabled() || !event)
        return;
    // While a section is held down, moves change nothing, so it keeps its pressed look.
    for (const auto& holder : qAsConst(m_mapSections)) {
        if (holder->m_iStatus == CPathWithStatus::StatusPress)
            return;
    }
    const QPoint point = centred(event->pos());
    const int hover = sectionAt(point, true);
    for (const auto& holder : qAsConst(m_mapSections)) {
        if (holder->m_iStatus != CPathWithStatus::StatusCheck && holder->m_iStatus != CPathWithStatus::StatusDisable)
            holder->m_iStatus = CPathWithStatus::StatusNormal;
    }
    if (hover != 0)
        section(hover)->m_iStatus = CPathWithStatus::StatusHover;
    updateSectionToolTip(point);
    update();
}

void CPTZCloud::onViewLeave(QEvent* event)
{
    Q_UNUSED(event);
    if (!isEnabled())
        return;
    // Checked and disabled do not depend on where the pointer is, so leaving the view keeps them.
    for (const auto& holder : qAsConst(m_mapSections)) {
        if (holder->m_iStatus != CPathWithStatus::StatusCheck && holder->m_iStatus != CPathWithStatus::StatusDisable)
            holder->m_iStatus = CPathWithStatus::StatusNormal;
    }
    update();
}

void CPTZCloud::onViewMousePress(QMouseEvent* event)
{
    if (!isEnabled() || !event || event->button() != Qt::LeftButton)
        return;
    const int number = sectionAt(centred(event->pos()), false);
    if (number == 0)
        return;
    CPathWithStatus* holder = section(number);
    // The centre is a toggle: one click checks it and sends the press signal, the next unchecks it
    // and sends the release signal. A direction section only sends its press here; release signals
    // for directions come from onViewMouseRelease.
    if (number != Center) {
        holder->m_iStatus = CPathWithStatus::StatusPress;
        emit signalPressSection(event, number);
    } else if (holder->m_iStatus == CPathWithStatus::StatusCheck) {
        holder->m_iStatus = CPathWithStatus::StatusNormal;
        emit signalReleaseSection(event, number);
    } else {
        holder->m_iStatus = CPathWithStatus::StatusCheck;
        emit signalPressSection(event, number);
    }
    update();
}

void CPTZCloud::onViewMouseRelease(QMouseEvent* event)
{
    if (!isEnabled() || !event || event->button() != Qt::LeftButton)
        return;
    const QPoint point = centred(event->pos());
    const int number = sectionAt(point, true);
    for (const auto& holder : qAsConst(m_mapSections)) {
        if (holder->m_iStatus != CPathWithStatus::StatusCheck && holder->m_iStatus != CPathWithStatus::StatusDisable)
            holder->m_iStatus = CPathWithStatus::StatusNormal;
    }
    if (number != 0) {
        section(number)->m_iStatus = CPathWithStatus::StatusHover;
        // The centre has already sent its signal at the press, so its release stays silent.
        if (number != Center)
            emit signalReleaseSection(event, number);
    }
    update();
}
