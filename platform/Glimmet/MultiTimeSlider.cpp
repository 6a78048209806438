/*
 * Draws time segments, scale marks and play markers on an axis with m_centre in the middle of the
 * widget, and turns a left click into the time under it. Times are seconds since the epoch; XOf
 * and TimeAt convert between time and x in opposite directions, both from m_centre and the span.
 * The setters change the state and ask for a repaint, and a new centre passes through ClampCentre
 * first. Segments are kept twice, as given in m_segments for GetTime and merged in m_painted for
 * painting, so the two must be changed together.
 */
#include "platform/Glimmet/MultiTimeSlider.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include "platform/Glimmet/LocalTimes.h"

namespace Glimmet {

namespace {

constexpr int kMarks = 12; // scale marks across the slider
constexpr int kHintHeight = 24;

qint64 SecondsPerMark(int type)
{
    switch (type) {
    case TIME_SLIDER_ONE_SCALE_1_MINUTE:
        return 60;
    case TIME_SLIDER_ONE_SCALE_5_MINUTES:
        return 300;
    case TIME_SLIDER_ONE_SCALE_10_MINUTES:
        return 600;
    case TIME_SLIDER_ONE_SCALE_30_MINUTES:
        return 1800;
    case TIME_SLIDER_ONE_SCALE_1_HOUR:
        return 3600;
    case TIME_SLIDER_ONE_SCALE_2_HOURS:
        return 7200;
    default:
        // Marks an unknown type. SetSpanType ignores such a type, because painting divides by the
        // seconds per mark and by the span.
        return 0;
    }
}

} // namespace

CMultiTimeSlider::CMultiTimeSlider(QWidget* parent)
    : QWidget(parent)
    , m_centre(QDateTime::currentSecsSinceEpoch())
{
    setMouseTracking(true);
}

void CMultiTimeSlider::SetShowSimplifyMode()
{
    m_bSimplify = true;
    update();
}

void CMultiTimeSlider::SetSpanType(int type)
{
    if (SecondsPerMark(type) > 0) {
        m_iSpanType = type;
        m_centre = ClampCentre(m_centre);
        update();
    }
}

qint64 CMultiTimeSlider::GetSpanSeconds() const
{
    // Marks of 5 minutes give 300 * 12 = 3600 seconds, one hour across the widget.
    return SecondsPerMark(m_iSpanType) * kMarks;
}

int CMultiTimeSlider::GetHintHeight() const
{
    return kHintHeight;
}

QSize CMultiTimeSlider::sizeHint() const
{
    return QSize(400, kHintHeight);
}

void CMultiTimeSlider::Reset()
{
    m_segments.clear();
    m_painted.clear();
    m_playTimes.clear();
    // A negative begin means that no range is set. The centre and the scale stay as they are.
    m_rangeBegin = -1;
    m_rangeEnd = -1;
    update();
}

void CMultiTimeSlider::SetDateRange(const QDate& begin, const QDate& end)
{
    if (!begin.isValid() || !end.isValid() || end < begin) {
        m_rangeBegin = -1;
        m_rangeEnd = -1;
    } else {
        // From local midnight of the first day to the last second of the last one, so equal dates
        // cover one whole day.
        m_rangeBegin = QDateTime(begin, QTime(0, 0)).toSecsSinceEpoch();
        m_rangeEnd = QDateTime(end, QTime(23, 59, 59)).toSecsSinceEpoch();
    }
    m_centre = ClampCentre(m_centre);
    update();
}

void CMultiTimeSlider::ClearTime(int group)
{
    m_segments.erase(group);
    m_painted.erase(group);
    update();
}

void CMultiTimeSlider::AddTime(const QList<struTimeSliderData::TimeSegmentParam>& segments, int group)
{
    m_segments[group].append(segments);
    // Creates the group if it is new, so a group takes a band in the painting even when its list
    // is empty.
    std::vector<PaintedSegment>& painted = m_painted[group];
    painted.reserve(painted.size() + static_cast<std::size_t>(segments.size()));
    for (const struTimeSliderData::TimeSegmentParam& s : segments) {
        const qint64 begin = s.begin.toSecsSinceEpoch();
        const qint64 end = s.end.toSecsSinceEpoch();
        if (!painted.empty()) {
            PaintedSegment& last = painted.back();
            // Ends are inclusive, so 10 to 19 and 20 to 29 with the same brush join into 10 to 29,
            // as 20 <= 19 + 1. Only the last painted segment is compared; one that begins earlier
            // is kept apart and drawn on its own.
            if (begin >= last.begin && begin <= last.end + 1 && s.brush == last.brush) {
                // A segment that lies inside the last one must not shorten it.
                last.end = std::max(last.end, end);
                continue;
            }
        }
        painted.push_back({ begin, end, s.brush });
    }
    update();
}

QList<struTimeSliderData::TimeSegmentParam> CMultiTimeSlider::GetTime(int group) const
{
    const auto it = m_segments.find(group);
    return it == m_segments.end() ? QList<struTimeSliderData::TimeSegmentParam>() : it->second;
}

void CMultiTimeSlider::SetPlayTime(int group, quint32 time, bool centre)
{
    m_playTimes[group] = time;
    if (centre) {
        m_centre = ClampCentre(time);
    }
    update();
}

qint64 CMultiTimeSlider::GetPlayTime(int group) const
{
    const auto it = m_playTimes.find(group);
    return it == m_playTimes.end() ? -1 : it->second;
}

void CMultiTimeSlider::SetCurrentTime(const QDateTime& time)
{
    if (time.isValid()) {
        m_centre = ClampCentre(time.toSecsSinceEpoch());
        update();
    }
}

qint64 CMultiTimeSlider::ClampCentre(qint64 centre) const
{
    if (m_rangeBegin < 0) {
        return centre;
    }
    // std::clamp needs a low bound not above the high one, which the inner max ensures. The limit
    // holds for the centre only, so the view can reach half a span beyond the range.
    return std::clamp(centre, m_rangeBegin, std::max(m_rangeBegin, m_rangeEnd));
}

double CMultiTimeSlider::XOf(qint64 time) const
{
    const double span = static_cast<double>(GetSpanSeconds());
    // With a span of 3600 seconds and a width of 1200, a time 900 seconds after the centre lands
    // at (0.25 + 0.5) * 1200 = 900.
    return (static_cast<double>(time - m_centre) / span + 0.5) * width();
}

std::time_t CMultiTimeSlider::TimeAt(int x) const
{
    const double span = static_cast<double>(GetSpanSeconds());
    // A widget without width answers with the centre instead of dividing by zero.
    const double fraction = width() > 0 ? static_cast<double>(x) / width() : 0.5;
    return static_cast<std::time_t>(m_centre + static_cast<qint64>((fraction - 0.5) * span));
}

void CMultiTimeSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit SignalMouseClick(TimeAt(event->pos().x()));
    }
    QWidget::mousePressEvent(event);
}

void CMultiTimeSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, palette().color(QPalette::Window).darker(140));
    // Segments in the lower half, one band per group.
    const int groups = std::max<int>(1, static_cast<int>(m_painted.size()));
    const int bandTop = area.height() / 2;
    // groups is at least 1, so the division also works with nothing loaded. At a height of 24, two
    // groups get bands of 6 pixels each.
    const int bandHeight = std::max(2, (area.height() - bandTop) / groups);
    int row = 0;
    for (const auto& group : m_painted) {
        for (const PaintedSegment& s : group.second) {
            const double x0 = XOf(s.begin);
            // The end second belongs to the segment, so its right edge is where the next second
            // starts.
            const double x1 = XOf(s.end + 1);
            if (x1 < 0 || x0 > area.width()) {
                continue;
            }
            // At least one pixel wide, so that a short segment still shows on a wide scale.
            painter.fillRect(QRectF(x0, bandTop + row * bandHeight, std::max(1.0, x1 - x0), bandHeight), s.brush);
        }
        ++row;
    }
    // Scale marks with their times.
    const qint64 mark = SecondsPerMark(m_iSpanType);
    // Integer division rounds the left edge down to a whole mark: 1000 with marks of 300 gives
    // 900. Starting at or before the edge keeps the tail of a label whose mark is just out of
    // view.
    const qint64 first = (m_centre - GetSpanSeconds() / 2) / mark * mark;
    painter.setPen(palette().color(QPalette::WindowText));
    QFont font = painter.font();
    font.setPixelSize(std::max(8, area.height() / 3));
    painter.setFont(font);
    std::vector<qint64> marks;
    for (qint64 t = first; t <= m_centre + GetSpanSeconds() / 2 + mark; t += mark) {
        marks.push_back(t);
    }
    // Asked once for all marks; offsets[i] belongs to marks[i].
    const std::vector<int> offsets = LocalOffsets(marks);
    // A static text is placed by its top; the mark's text stands on the
    // band's top.
    const qreal ascent = QFontMetricsF(font).ascent();
    constexpr int kMostLabels = 512;
    // Minute steps allow 1440 different texts, so the cache is emptied once it has grown past the
    // limit.
    if (m_labels.size() > kMostLabels) {
        m_labels.clear();
    }
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const int x = qRound(XOf(marks[i]));
        painter.drawLine(x, 0, x, bandTop / 2);
        // The local time of day, hh:mm, from the offset; the same text as
        // the local date-time prints, without making one per mark.
        constexpr qint64 kDay = 86400;
        // The second remainder keeps negative sums within the day: time 0 with an offset of -18000
        // gives 68400 seconds, or 1140 minutes, printed as 19:00.
        const qint64 minutes = (((marks[i] + offsets[i]) % kDay + kDay) % kDay) / 60;
        const QString text = QString::asprintf("%02d:%02d", static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
        auto label = m_labels.find(text);
        if (label == m_labels.end()) {
            label = m_labels.insert(text, QStaticText(text));
            label->setTextFormat(Qt::PlainText);
        }
        painter.drawStaticText(QPointF(x + 2, bandTop - ascent), *label);
    }
    // The play markers.
    painter.setPen(QPen(QColor(255, 64, 64), 2));
    // Drawn last, so that the markers lie over the segments and the scale.
    for (const auto& play : m_playTimes) {
        const int x = qRound(XOf(play.second));
        painter.drawLine(x, 0, x, area.height());
    }
}

} // namespace Glimmet
