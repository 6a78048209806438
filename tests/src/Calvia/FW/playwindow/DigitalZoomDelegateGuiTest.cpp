/*
 * Sends mouse and wheel events to a bare widget watched by a CDigitalZoomDelegate and checks what
 * the delegate emits. The region comes back as four fractions of the picture on one signal and the
 * dragged rectangle as shapes on another, both caught by spies. Events are sent synchronously, so
 * a test reads the spies right after a call without running an event loop. A zoom stays in force
 * between drags, so a test that needs the whole picture again calls Open.
 */
#include "src/Calvia/FW/playwindow/DigitalZoomDelegate.h"

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QWidget>

#include "platform/os/Gdi.h"

namespace {

using OrvoPlayWindow::CDigitalZoomDelegate;

// Left, top, right and bottom as fractions of the whole picture, 0 to 1; -1 in all four stands for
// the whole picture.
struct Region {
    float l, t, r, b;
};

class DigitalZoomTest : public ::testing::Test {
protected:
    void SetUp() override { Open(400, 300); }

    void Open(int w, int h)
    {
        m_zoom = std::make_unique<CDigitalZoomDelegate>();
        m_window = std::make_unique<QWidget>();
        m_window->resize(w, h);
        ASSERT_TRUE(m_zoom->Start(m_window.get()));
        // Attached after Start, so whatever Start emits is not counted. Reopening replaces both
        // spies, which sets the counts back to zero.
        m_regions = std::make_unique<QSignalSpy>(m_zoom.get(), &CDigitalZoomDelegate::SignalDigitalZoomRegion);
        m_shapes = std::make_unique<QSignalSpy>(m_zoom.get(), &CDigitalZoomDelegate::SignalDrawDigitalZoom);
    }

    // buttons is the state after the event: the release in Drag names the left button in button
    // but no longer in buttons.
    void Send(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, pos, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_window.get(), &event);
    }

    // Press, one move, release.
    void Drag(QPointF from, QPointF to, QPointF release)
    {
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, release, Qt::LeftButton, Qt::NoButton);
    }
    void Drag(QPointF from, QPointF to) { Drag(from, to, to); }

    void Wheel(QPointF pos, QPoint angle)
    {
        // The angle is in eighths of a degree, so 120 is one notch of a usual wheel. The pixel
        // delta is left empty.
        QWheelEvent event(pos, m_window->mapToGlobal(pos.toPoint()), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_window.get(), &event);
    }

    Region LastRegion() const
    {
        const QList<QVariant> args = m_regions->last();
        return { args.at(0).toFloat(), args.at(1).toFloat(), args.at(2).toFloat(), args.at(3).toFloat() };
    }

    void ExpectRegion(Region expected) const
    {
        // Leaves this helper before LastRegion would take the last entry of an empty spy; the
        // calling test goes on.
        ASSERT_FALSE(m_regions->isEmpty());
        const Region got = LastRegion();
        EXPECT_NEAR(got.l, expected.l, 1e-4);
        EXPECT_NEAR(got.t, expected.t, 1e-4);
        EXPECT_NEAR(got.r, expected.r, 1e-4);
        EXPECT_NEAR(got.b, expected.b, 1e-4);
    }

    std::unique_ptr<CDigitalZoomDelegate> m_zoom;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<QSignalSpy> m_regions;
    std::unique_ptr<QSignalSpy> m_shapes;
};

TEST_F(DigitalZoomTest, ADragReportsItsRegionAndDrawsThenErasesItsRectangle)
{
    Drag({ 100, 80 }, { 300, 200 });
    ASSERT_EQ(m_regions->count(), 1);
    ExpectRegion({ 0.25f, 80.f / 300, 0.75f, 200.f / 300 });

    ASSERT_EQ(m_shapes->count(), 2);
    const auto drawn = m_shapes->at(0).at(0).value<QVector<Sirrow::Sharp>>();
    ASSERT_EQ(drawn.size(), 1);
    EXPECT_EQ(drawn[0].iKind, 1);
    EXPECT_EQ(drawn[0].colour, 0xA8A8ACu);
    ASSERT_EQ(drawn[0].points.size(), 2u);
    EXPECT_EQ(std::make_pair(drawn[0].points[0].x, drawn[0].points[0].y), std::make_pair(100, 80));
    EXPECT_EQ(std::make_pair(drawn[0].points[1].x, drawn[0].points[1].y), std::make_pair(300, 200));
    EXPECT_TRUE(m_shapes->at(1).at(0).value<QVector<Sirrow::Sharp>>().isEmpty());
}

TEST_F(DigitalZoomTest, ADragInsideAZoomedPictureIsMappedIntoIt)
{
    Drag({ 200, 150 }, { 400, 300 });
    ExpectRegion({ 0.5f, 0.5f, 1, 1 });
    // The surface shows 0.5 to 1 by now, so its middle maps to 0.5 + 0.5 * 0.5 = 0.75.
    Drag({ 0, 0 }, { 200, 150 });
    ExpectRegion({ 0.5f, 0.5f, 0.75f, 0.75f });
}

TEST_F(DigitalZoomTest, BackwardLevelAndSmallReleases)
{
    struct Case {
        const char* what;
        QPointF press, move, release;
        bool wholePicture; // else: nothing reported
    };
    // Equal x counts as backward while equal y does not: straight down gives the whole picture,
    // level to the right gives nothing. In the straight-down row the move lies 50 px to the right,
    // so the decision must come from the release point.
    const Case cases[] = {
        { "to the left", { 300, 100 }, { 100, 200 }, { 100, 200 }, true },
        { "straight down", { 200, 100 }, { 250, 200 }, { 200, 200 }, true },
        { "upwards", { 100, 200 }, { 300, 100 }, { 300, 100 }, true },
        { "level to the right", { 100, 100 }, { 300, 100 }, { 300, 100 }, false },
        { "too narrow", { 100, 100 }, { 120, 250 }, { 120, 250 }, false },
    };
    for (const Case& c : cases) {
        Open(400, 300);
        Drag({ 40, 30 }, { 360, 270 }); // a zoomed picture to keep or leave
        m_regions->clear();
        Drag(c.press, c.move, c.release);
        if (c.wholePicture) {
            ASSERT_EQ(m_regions->count(), 1) << c.what;
            ExpectRegion({ -1, -1, -1, -1 });
        } else {
            EXPECT_EQ(m_regions->count(), 0) << c.what;
            // The previous region stays in force: a wheel step starts from it.
            Wheel({ 0, 0 }, { 0, 120 });
            // The drag gave 0.1 to 0.9. One step takes 1/50 of the 0.8 span, 0.016, and with the
            // pointer in the top left corner all of it comes off right and bottom: 0.884.
            ExpectRegion({ 0.1f, 0.1f, 0.9f - 0.8f / 50, 0.9f - 0.8f / 50 });
        }
    }
}

TEST_F(DigitalZoomTest, ARegionOf32PixelsOrLessIsRefused)
{
    // 512 px: the fractions are exact, so the bound itself is tested.
    Open(512, 512);
    Drag({ 100, 100 }, { 132, 300 });
    EXPECT_EQ(m_regions->count(), 0);
    Drag({ 100, 100 }, { 300, 132 });
    EXPECT_EQ(m_regions->count(), 0);
    Drag({ 100, 100 }, { 133, 300 });
    ASSERT_EQ(m_regions->count(), 1);
    ExpectRegion({ 100.f / 512, 100.f / 512, 133.f / 512, 300.f / 512 });
}

TEST_F(DigitalZoomTest, TheWheelZoomsAroundThePointerAndOutAwayFromAnEdge)
{
    // Out without a region: nothing to do.
    Wheel({ 200, 150 }, { 0, -120 });
    EXPECT_EQ(m_regions->count(), 0);

    Wheel({ 200, 150 }, { 0, 120 });
    // 1/50 of the full span is 0.02, and the pointer in the middle splits it evenly, 0.01 on each
    // side.
    ExpectRegion({ 0.01f, 0.01f, 0.99f, 0.99f });

    // A region at the left edge grows to the right and keeps its left at 0.
    Open(400, 300);
    Drag({ 0, 75 }, { 200, 225 });
    ExpectRegion({ 0, 0.25f, 0.5f, 0.75f });
    Wheel({ 300, 150 }, { 0, -120 });
    // The step is 0.5 / 50 = 0.01 in each direction. All of it goes to the right, and vertically a
    // third goes up and two thirds down although the pointer is at mid-height, so zooming out does
    // not split by the pointer.
    ExpectRegion({ 0, 0.25f - 0.5f / 3 / 50, 0.51f, 0.75f + 0.5f * 2 / 3 / 50 });

    // Outside the surface, or turned sideways: nothing.
    const int before = m_regions->count();
    Wheel({ 401, 150 }, { 0, 120 });
    Wheel({ 200, 150 }, { 120, 0 });
    EXPECT_EQ(m_regions->count(), before);
}

TEST_F(DigitalZoomTest, TheRectangleIsDrawnClippedToTheSurface)
{
    QImage frame(400, 300, QImage::Format_ARGB32);
    frame.fill(Qt::black);
    const int pens = os::LivePenCountForTesting();
    const auto draw = [&] {
        QPainter painter(&frame);
        os::CGdiContext context(&painter);
        OrvoPlayWindow::DrawDelegateCallback(0, context.dc(), m_zoom.get());
    };
    draw(); // nothing dragged: nothing drawn
    EXPECT_EQ(frame.pixel(100, 80), qRgb(0, 0, 0));

    Send(QEvent::MouseButtonPress, { 100, 80 }, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, { 450, 350 }, Qt::NoButton, Qt::LeftButton);
    const auto drawn = m_shapes->last().at(0).value<QVector<Sirrow::Sharp>>();
    ASSERT_EQ(drawn.size(), 1);
    // The pointer is outside at 450, 350; the corner is held at the last column and row, 399 and
    // 299.
    EXPECT_EQ(std::make_pair(drawn[0].points[1].x, drawn[0].points[1].y), std::make_pair(399, 299));

    draw();
    // The shape's colour 0xA8A8AC has its red in the low byte, as GDI colours do: 0xAC is 172,
    // 0xA8 is 168.
    const QRgb grey = qRgb(172, 168, 168);
    EXPECT_EQ(frame.pixel(100, 200), grey); // left side
    EXPECT_EQ(frame.pixel(250, 80), grey); // top side
    EXPECT_EQ(frame.pixel(399, 200), grey); // right side at the last column
    EXPECT_EQ(frame.pixel(250, 299), grey); // bottom side at the last row
    EXPECT_EQ(frame.pixel(250, 200), qRgb(0, 0, 0)); // inside stays
    // Pens made while drawing must be released again, so the count is back at its value from
    // before the first draw.
    EXPECT_EQ(os::LivePenCountForTesting(), pens);
    OrvoPlayWindow::DrawDelegateCallback(0, nullptr, nullptr); // no delegate: nothing
}

TEST(DigitalZoom, StartAndStopReportTheZoomAndTheWholePicture)
{
    CDigitalZoomDelegate zoom;
    QSignalSpy changed(&zoom, &CDigitalZoomDelegate::SignalDigitalZoomChanged);
    QSignalSpy regions(&zoom, &CDigitalZoomDelegate::SignalDigitalZoomRegion);
    EXPECT_EQ(zoom.GetDrawType(), 1);
    EXPECT_FALSE(zoom.Start(nullptr));
    zoom.Stop(); // not started: nothing
    EXPECT_EQ(changed.count(), 0);

    auto window = std::make_unique<QWidget>();
    window->resize(400, 300);
    ASSERT_TRUE(zoom.Start(window.get()));
    EXPECT_TRUE(zoom.IsStarted());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toBool());

    zoom.Stop();
    EXPECT_FALSE(zoom.IsStarted());
    ASSERT_EQ(changed.count(), 2);
    EXPECT_FALSE(changed.at(1).at(0).toBool());
    // One region report over start and stop together, the -1 of the whole picture.
    ASSERT_EQ(regions.count(), 1);
    EXPECT_EQ(regions.at(0).at(0).toFloat(), -1.f);

    // A window that goes away ends the zoom without a stop.
    ASSERT_TRUE(zoom.Start(window.get()));
    window.reset();
    EXPECT_FALSE(zoom.IsStarted());
}

} // namespace
