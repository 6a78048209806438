// Local times of many instants with few zone look-ups, checked against one
// look-up per instant across daylight-saving changes; the slider's painted
// segments follow AddTime, ClearTime and Reset.

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QtGui/QImage>

#include "platform/Glimmet/LocalTimes.h"
#include "platform/Glimmet/MultiTimeSlider.h"

namespace {

class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone)
    {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (m_had) {
            m_old = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneGuard()
    {
        if (m_had) {
            setenv("TZ", m_old.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

// Changes of 2026: Berlin +1 → +2 and back, Lord Howe +11 → +10:30 (a half hour).
constexpr qint64 kBerlinSpring = 1774746000; // 2026-03-29 01:00 UTC
constexpr qint64 kBerlinAutumn = 1792890000; // 2026-10-25 01:00 UTC
constexpr qint64 kLordHoweApril = 1775314800; // 2026-04-04 15:00 UTC

// From, count and step of evenly spaced instants.
std::vector<qint64> Instants(qint64 from, int count, qint64 step)
{
    std::vector<qint64> secs;
    for (int i = 0; i < count; ++i) {
        secs.push_back(from + i * step);
    }
    return secs;
}

TEST(LocalTimes, OffsetsMatchOneLookUpPerInstant)
{
    // A run's begin and end side by side, as the record files give them.
    std::vector<qint64> files;
    for (qint64 t = kBerlinSpring - 7200; t < kBerlinSpring + 7200; t += 60) {
        files.push_back(t);
        files.push_back(t + 59);
    }
    std::vector<qint64> shuffled = Instants(kBerlinAutumn - 5400, 180, 60);
    std::swap(shuffled.front(), shuffled.back());
    std::swap(shuffled[10], shuffled[150]);
    struct Case {
        const char* zone;
        const char* what;
        std::vector<qint64> secs;
    };
    const Case cases[] = {
        { "Europe/Berlin", "a day of minutes over the spring change", Instants(kBerlinSpring - 43200, 1440, 60) },
        { "Europe/Berlin", "begin and end of files over the spring change", files },
        { "Europe/Berlin", "unsorted, over the autumn change", shuffled },
        // Both ends in winter time, summer time between them.
        { "Europe/Berlin", "ends alike, changes inside", Instants(kBerlinSpring - 10 * 86400, 230, 86400 + 17) },
        { "Europe/Berlin", "the change's own second and its neighbours", { kBerlinSpring - 1, kBerlinSpring, kBerlinSpring + 1 } },
        { "Australia/Lord_Howe", "a half-hour change", Instants(kLordHoweApril - 3600, 121, 60) },
        { "UTC", "no changes", Instants(kBerlinSpring, 100, 3600) },
        { "Europe/Berlin", "one instant", { kBerlinAutumn } },
        { "Europe/Berlin", "none", {} },
    };
    for (const Case& c : cases) {
        ZoneGuard zone(c.zone);
        const std::vector<int> offsets = Glimmet::LocalOffsets(c.secs);
        ASSERT_EQ(offsets.size(), c.secs.size()) << c.what;
        int changes = 0;
        for (std::size_t i = 0; i < c.secs.size(); ++i) {
            const QDateTime local = QDateTime::fromSecsSinceEpoch(c.secs[i]);
            ASSERT_EQ(offsets[i], local.offsetFromUtc()) << c.what << ", at " << c.secs[i];
            const QDateTime made = Glimmet::LocalDateTime(c.secs[i], offsets[i]);
            EXPECT_EQ(made.toSecsSinceEpoch(), c.secs[i]) << c.what;
            EXPECT_EQ(made.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                local.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
                << c.what;
            changes += i > 0 && offsets[i] != offsets[i - 1];
        }
        if (std::string(c.zone) != "UTC" && c.secs.size() > 3) {
            EXPECT_GT(changes, 0) << c.what << ": the case crosses a change";
        }
    }
}

// The colour at the middle of the segment band at x.
QColor BandAt(const QImage& image, int x)
{
    return image.pixelColor(x, image.height() * 3 / 4);
}

TEST(MultiTimeSlider, PaintsTheSegmentsItHolds)
{
    Glimmet::CMultiTimeSlider slider;
    slider.SetShowSimplifyMode();
    slider.resize(480, slider.GetHintHeight());
    const qint64 centre = kBerlinSpring;
    slider.SetCurrentTime(QDateTime::fromSecsSinceEpoch(centre));
    // Twelve hours across: 40 px an hour, the centre at x 240.
    const auto xOf = [&](qint64 t) { return 240 + static_cast<int>((t - centre) * 40 / 3600); };
    Glimmet::struTimeSliderData::TimeSegmentParam before, after;
    before.begin = QDateTime::fromSecsSinceEpoch(centre - 3 * 3600);
    before.end = QDateTime::fromSecsSinceEpoch(centre - 3600 - 1);
    before.brush = QBrush(Qt::red);
    after.begin = Glimmet::LocalDateTime(centre + 3600, 7200);
    after.end = Glimmet::LocalDateTime(centre + 2 * 3600 - 1, 7200);
    after.brush = QBrush(Qt::green);

    const auto paint = [&] {
        QImage image(slider.size(), QImage::Format_ARGB32);
        slider.render(&image);
        return image;
    };
    slider.AddTime({ before }, 0);
    slider.AddTime({ after }, 0);
    QImage image = paint();
    EXPECT_EQ(BandAt(image, xOf(centre - 2 * 3600)), QColor(Qt::red));
    EXPECT_EQ(BandAt(image, xOf(centre + 5400)), QColor(Qt::green));
    const QColor ground = BandAt(image, xOf(centre));
    EXPECT_NE(ground, QColor(Qt::red));
    EXPECT_NE(ground, QColor(Qt::green));
    EXPECT_EQ(BandAt(image, xOf(centre - 3 * 3600) - 2), ground) << "nothing before the first segment";
    EXPECT_EQ(BandAt(image, xOf(centre + 2 * 3600) + 2), ground) << "nothing after the last";

    slider.ClearTime(0);
    EXPECT_TRUE(slider.GetTime(0).isEmpty());
    image = paint();
    EXPECT_EQ(BandAt(image, xOf(centre - 2 * 3600)), ground) << "cleared segments are not painted";

    slider.AddTime({ after }, 1);
    slider.Reset();
    image = paint();
    EXPECT_EQ(BandAt(image, xOf(centre + 5400)), ground) << "reset segments are not painted";
}

// A day of one-minute files of one colour is painted as one stretch; a file
// of another colour inside it, a gap and a file added out of order keep
// their own look, and the slider still holds every segment.
TEST(MultiTimeSlider, TouchingSegmentsOfOneBrushPaintAsOneStretch)
{
    Glimmet::CMultiTimeSlider slider;
    slider.SetShowSimplifyMode();
    slider.resize(480, slider.GetHintHeight());
    const qint64 centre = kBerlinAutumn;
    slider.SetCurrentTime(QDateTime::fromSecsSinceEpoch(centre));
    const auto xOf = [&](qint64 t) { return 240 + static_cast<int>((t - centre) * 40 / 3600); };
    const auto segment = [](qint64 begin, qint64 end, const QColor& colour) {
        Glimmet::struTimeSliderData::TimeSegmentParam s;
        s.begin = QDateTime::fromSecsSinceEpoch(begin, Qt::UTC);
        s.end = QDateTime::fromSecsSinceEpoch(end, Qt::UTC);
        s.brush = QBrush(colour);
        return s;
    };
    QList<Glimmet::struTimeSliderData::TimeSegmentParam> minutes;
    const qint64 first = centre - 6 * 3600;
    for (qint64 t = first; t < centre - 3600; t += 60) {
        // One hour in red in the middle of the blue minutes.
        const bool red = t >= centre - 4 * 3600 && t < centre - 3 * 3600;
        minutes.append(segment(t, t + 59, red ? QColor(Qt::red) : QColor(Qt::blue)));
    }
    slider.AddTime(minutes, 0);
    // After a gap of an hour, and then a segment that begins before it.
    slider.AddTime({ segment(centre, centre + 3599, Qt::blue), segment(centre - 1800, centre - 1200, Qt::green) }, 0);
    EXPECT_EQ(slider.GetTime(0).size(), minutes.size() + 2);

    QImage image(slider.size(), QImage::Format_ARGB32);
    slider.render(&image);
    const QColor ground = BandAt(image, xOf(centre - 2400));
    // Away from the colours' edges by more than a pixel (90 s).
    for (qint64 t = first + 300; t < centre - 3600 - 300; t += 97) {
        const bool red = t >= centre - 4 * 3600 + 300 && t < centre - 3 * 3600 - 300;
        const bool blue = t < centre - 4 * 3600 - 300 || t >= centre - 3 * 3600 + 300;
        if (red || blue) {
            EXPECT_EQ(BandAt(image, xOf(t)), red ? QColor(Qt::red) : QColor(Qt::blue)) << t - first;
        }
    }
    EXPECT_NE(ground, QColor(Qt::blue));
    EXPECT_EQ(BandAt(image, xOf(centre + 1800)), QColor(Qt::blue)) << "the segment after the gap";
    EXPECT_EQ(BandAt(image, xOf(centre - 1500)), QColor(Qt::green)) << "the segment added out of order";
    EXPECT_EQ(BandAt(image, xOf(centre - 3600 + 300)), ground) << "the gap stays empty";
}

} // namespace
