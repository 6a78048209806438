#pragma once

#include <ctime>
#include <map>
#include <vector>

#include <QBrush>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStaticText>
#include <QWidget>

namespace Glimmet {

namespace struTimeSliderData {
// One coloured stretch of the slider: [begin, end] with its brush and type.
struct TimeSegmentParam {
    QDateTime begin;
    QDateTime end;
    QBrush brush;
    int type = 0;
};
} // namespace struTimeSliderData

// The time one scale mark of the slider stands for.
enum TimeSliderOneScale : int {
    TIME_SLIDER_ONE_SCALE_1_MINUTE = 10,
    TIME_SLIDER_ONE_SCALE_5_MINUTES = 11,
    TIME_SLIDER_ONE_SCALE_10_MINUTES = 12,
    TIME_SLIDER_ONE_SCALE_30_MINUTES = 13,
    TIME_SLIDER_ONE_SCALE_1_HOUR = 14,
    TIME_SLIDER_ONE_SCALE_2_HOURS = 15,
};

// A horizontal time line with groups of coloured segments, a play marker
// and scale marks; a click reports the time under the pointer. Times are
// seconds since 1970 (UTC), shown in local time.
class CMultiTimeSlider : public QWidget {
    Q_OBJECT
public:
    explicit CMultiTimeSlider(QWidget* parent = nullptr);
    ~CMultiTimeSlider() override = default;

    // One row without group captions.
    void SetShowSimplifyMode();
    bool IsSimplifyMode() const { return m_bSimplify; }
    // The time per scale mark (TimeSliderOneScale); unknown values keep
    // the current one.
    void SetSpanType(int type);
    int GetSpanType() const { return m_iSpanType; }
    // Seconds across the whole slider.
    qint64 GetSpanSeconds() const;
    int GetHintHeight() const;
    // Slider groups are not moved together.
    void CloseSynTime() { m_bSynTime = false; }
    bool IsSynTime() const { return m_bSynTime; }
    // No segments, no play marker, no date range.
    void Reset();
    // The days the slider may show (from the start of begin to the end of end).
    void SetDateRange(const QDate& begin, const QDate& end);
    void ClearTime(int group);
    void AddTime(const QList<struTimeSliderData::TimeSegmentParam>& segments, int group);
    QList<struTimeSliderData::TimeSegmentParam> GetTime(int group) const;
    // The play marker of a group.
    void SetPlayTime(int group, quint32 time, bool centre);
    qint64 GetPlayTime(int group) const;
    // Centres the view on the time.
    void SetCurrentTime(const QDateTime& time);
    QDateTime GetCurrentTime() const { return QDateTime::fromSecsSinceEpoch(m_centre); }
    // The time at an x position of the widget.
    std::time_t TimeAt(int x) const;

    QSize sizeHint() const override;

signals:
    void SignalMouseClick(time_t tmClicked);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    double XOf(qint64 time) const;
    qint64 ClampCentre(qint64 centre) const;

    bool m_bSimplify = false;
    bool m_bSynTime = true;
    int m_iSpanType = TIME_SLIDER_ONE_SCALE_1_HOUR;
    qint64 m_centre = 0;
    qint64 m_rangeBegin = -1; // -1: no range
    qint64 m_rangeEnd = -1;
    // A stretch as painted: its seconds, read once when its segments are
    // added, with their brush. Segments added one after another that touch
    // or overlap and share a brush make one stretch: a day of one-minute
    // record files is one rectangle, not 1,440.
    struct PaintedSegment {
        qint64 begin;
        qint64 end;
        QBrush brush;
    };
    std::map<int, QList<struTimeSliderData::TimeSegmentParam>> m_segments;
    std::map<int, std::vector<PaintedSegment>> m_painted;
    std::map<int, qint64> m_playTimes;
    // The scale marks' texts, laid out once: a slider shows the same few
    // dozen times of day again and again, and laying a text out costs more
    // than drawing it.
    QHash<QString, QStaticText> m_labels;
};

} // namespace Glimmet
