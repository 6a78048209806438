/*
 * Drives a COnScreenPtzController with mouse, wheel and mode calls and checks what it sends, calls
 * and draws. OnScreenPtzTest holds a tile, a menu and a controller and copies the controller's
 * signals into lists, so a test can read commands, zoom windows and shapes in the order they came.
 * Switching builds a similar set-up afresh for one change of type and adds a FakePanel that notes
 * the setters called on it. Positions are measured against the video area, so both set it before
 * any input. The drawing tests paint into a QImage through a QPainter and read single pixels back.
 */
#include "src/Calvia/FW/ptz/onscreen/OnScreenPtzController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <QAction>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStringList>
#include <QWidget>

#include "src/Calvia/FW/playwindow/LiveViewMenuMgr.h"

namespace {

using Ptz = COnScreenPtzController;

// Stands for the PTZ panel: the mode signals it sends and the setters the
// controller calls, each call written down as "name(0|1)".
class FakePanel final : public QObject {
    Q_OBJECT

public:
    // Kept in call order, so a test can see that the setters for the type being left come before
    // those for the type being entered. Tests clear it when they want only the calls of the next
    // step.
    QStringList calls;

signals:
    // The tests emit these on the panel object themselves, as a press on a panel button would, and
    // then look at the controller's type.
    void SignalOpen3DPos(bool open);
    void SignalOpenManualTrack(bool open);
    void SignalOpenRegionalExposure(bool open);
    void SignalOpenRegionalFocus(bool open);

public slots:
    void set3DPosOpen(bool on) { record("set3DPosOpen", on); }
    void setManualTrackOpen(bool on) { record("setManualTrackOpen", on); }
    void setLinkageOpen(bool on) { record("setLinkageOpen", on); }
    void setLinkageStatus(bool on) { record("setLinkageStatus", on); }
    void setRegionalExposureOpen(bool on) { record("setRegionalExposureOpen", on); }
    void setRegionalFocusOpen(bool on) { record("setRegionalFocusOpen", on); }

private:
    // The brackets round the choice are needed: + binds tighter than ?:, so without them the sum
    // would become the condition. record("set3DPosOpen", true) adds "set3DPosOpen(1)".
    void record(const char* name, bool on) { calls << QString::fromLatin1(name) + (on ? "(1)" : "(0)"); }
};

// The member order matters: the controller is given the tile and the menu, so both are declared
// before it and are destroyed after it.
class OnScreenPtzTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_menu = std::make_unique<CLiveViewMenuMgr>(&m_tile);
        m_menu->InitMenu({ CLiveViewMenuMgr::LIVE_ACTION_PTZ, CLiveViewMenuMgr::LIVE_ACTION_DIGITAL_ZOOM,
            CLiveViewMenuMgr::LIVE_ACTION_MANUAL_THERMOMETRY });
        m_ptz = std::make_unique<Ptz>(&m_tile, m_menu.get());
        // With a 300 by 300 picture at the origin a third is 100 pixels and a fraction is the
        // pixel divided by 300, which is where the expected numbers in the tests come from.
        m_ptz->setVideoRects(QRect(0, 0, 300, 300), QRect(0, 0, 300, 300));
        QObject::connect(m_ptz.get(), &Ptz::SignalOnScreenPtzCtrl,
            [this](CPTZControlWnd::PtzControlType command, bool stop, bool judge3D) {
                // Checked for each command sent in any test of this fixture, so no test has to
                // look at the third argument again.
                EXPECT_FALSE(judge3D);
                m_commands.emplace_back(static_cast<int>(command), stop);
            });
        QObject::connect(m_ptz.get(), &Ptz::SignalEZoomCtrl, [this](float l, float t, float r, float b) {
            m_zooms.push_back({ l, t, r, b });
        });
        QObject::connect(m_ptz.get(), &Ptz::SignalDrawDigitalZoom,
            [this](QVector<Sirrow::Sharp> shapes) { m_shapes.push_back(shapes); });
    }

    // Returns whether the controller took the press: false with type 0 and in manual thermometry.
    // The cursor is only there to fill the argument and is not looked at.
    bool Press(int x, int y)
    {
        QCursor cursor;
        return m_ptz->onMousePress(QPoint(x, y), cursor);
    }
    // left says whether the button is held. It is true by default, so a plain Move is part of a
    // drag and a hover has to pass false.
    bool Move(int x, int y, bool left = true)
    {
        QCursor cursor;
        return m_ptz->onMouseMove(QPoint(x, y), cursor, left);
    }
    // Sends one press, one move and one release, and returns only the answer of the release. With
    // equal points the move is still sent, and the controller treats the whole as a click.
    bool Drag(QPoint from, QPoint to)
    {
        Press(from.x(), from.y());
        Move(to.x(), to.y());
        return m_ptz->onMouseRelease(to);
    }
    // Reads the zoom window from the controller's getter, in the order left, top, right, bottom.
    // It is the same order as an entry of m_zooms, so the two can be compared directly.
    std::vector<float> Fractions() const
    {
        float l = 0;
        float t = 0;
        float r = 0;
        float b = 0;
        m_ptz->getEZoomFractions(l, t, r, b);
        return { l, t, r, b };
    }

    QWidget m_tile;
    std::unique_ptr<CLiveViewMenuMgr> m_menu;
    std::unique_ptr<Ptz> m_ptz;
    // The command number and its stop flag; { 10, true } is the "up" command with stop set, which
    // ends a movement.
    std::vector<std::pair<int, bool>> m_commands;
    std::vector<std::vector<float>> m_zooms;
    // One entry per signal, not per shape: an empty entry means that the band or marker was
    // cleared.
    std::vector<QVector<Sirrow::Sharp>> m_shapes;
};

// What the zoom signal carries on a reset: left and top 1, right and bottom 0. The getter reports
// the same state as kWhole, so tests of a reset check both.
const std::vector<float> kReset { 1, 1, 0, 0 };
const std::vector<float> kWhole { 0, 0, 1, 1 };

} // namespace

TEST_F(OnScreenPtzTest, TheMenusEntriesFollowTheTypeAndLeavingTheZoomShowsTheWholePicture)
{
    // Built with every mode off; type 0 takes no mouse input.
    EXPECT_FALSE(m_menu->IsActionStateOn(CLiveViewMenuMgr::LIVE_ACTION_PTZ));
    EXPECT_FALSE(Press(10, 10));

    // Made before the first mode is entered, so the count of 1 further down also shows that
    // entering from type 0 restores no cursor.
    QSignalSpy restored(m_ptz.get(), &Ptz::SignalRestoreMouseCursor);
    m_ptz->setOperateType(Ptz::OPERATE_EZOOM, true, false);
    EXPECT_TRUE(m_menu->IsActionStateOn(CLiveViewMenuMgr::LIVE_ACTION_DIGITAL_ZOOM));
    m_ptz->setOperateType(Ptz::OPERATE_EZOOM, true, false); // current already: nothing
    EXPECT_TRUE(m_zooms.empty());

    EXPECT_TRUE(Drag({ 30, 30 }, { 150, 150 }));
    ASSERT_EQ(m_zooms.size(), 1U);
    // 30 / 300 is 0.1 and 150 / 300 is 0.5. The size of 1 checked before shows that the whole drag
    // sent one zoom, not one per mouse event.
    EXPECT_EQ(m_zooms[0], (std::vector<float> { 0.1F, 0.1F, 0.5F, 0.5F }));

    // To direction mode: the zoom resets, the cursor is restored, the menu
    // shows which mode runs.
    m_ptz->setOperateType(Ptz::OPERATE_DIRECTION, true, false);
    EXPECT_EQ(m_zooms.back(), kReset);
    EXPECT_EQ(Fractions(), kWhole);
    EXPECT_EQ(restored.count(), 1);
    EXPECT_FALSE(m_menu->IsActionStateOn(CLiveViewMenuMgr::LIVE_ACTION_DIGITAL_ZOOM));
    EXPECT_TRUE(m_menu->IsActionStateOn(CLiveViewMenuMgr::LIVE_ACTION_PTZ));

    // Off: the direction stops and the type is 0.
    m_ptz->setOperateType(Ptz::OPERATE_DIRECTION, false, false);
    // The stop is sent on leaving the mode even though no direction was started here.
    EXPECT_EQ(m_commands.back(), std::make_pair(10, true));
    EXPECT_EQ(m_ptz->operateType(), Ptz::OPERATE_NONE);
    EXPECT_FALSE(m_menu->IsActionStateOn(CLiveViewMenuMgr::LIVE_ACTION_PTZ));
}

TEST_F(OnScreenPtzTest, DirectionModeStartsBySectionAndStopsWithUpExceptAutoPan)
{
    m_ptz->setOperateType(Ptz::OPERATE_DIRECTION, true, false);
    struct Case {
        QPoint at;
        // The codes run clockwise from 10 at the top middle to 17 at the top left, with 9 in the
        // centre. For (99, 201), x is below 100 and y above 200, so it is the bottom left, 15.
        int section;
    };
    // Thirds of 300: 0-99, 100-200, 201-299 (the centre third is inclusive).
    const std::vector<Case> sections { { { 10, 10 }, 17 }, { { 150, 10 }, 10 }, { { 250, 10 }, 11 },
        { { 10, 150 }, 16 }, { { 150, 150 }, 9 }, { { 250, 150 }, 12 }, { { 10, 250 }, 15 }, { { 150, 250 }, 14 },
        { { 250, 250 }, 13 }, { { 100, 100 }, 9 }, { { 200, 200 }, 9 }, { { 99, 201 }, 15 } };
    for (const Case& c : sections) {
        SCOPED_TRACE(c.section);
        EXPECT_EQ(m_ptz->sectionAt(c.at), c.section);
    }

    // The centre starts auto pan, which the release leaves running.
    Press(150, 150);
    m_ptz->onMouseRelease(QPoint(150, 150));
    // Comparing the whole list also proves that no { 10, true } followed the release.
    EXPECT_EQ(m_commands, (std::vector<std::pair<int, bool>> { { 9, false } }));

    // A drag across sections: one start per change, one stop with "up".
    m_commands.clear();
    Press(10, 10);
    Move(20, 20); // same section
    Move(150, 10);
    // A move without the button inside the running section sends nothing and does not end the
    // drag: the next move still starts 13.
    Move(150, 10, false);
    Move(290, 290);
    m_ptz->onMouseRelease(QPoint(290, 290));
    EXPECT_EQ(
        m_commands, (std::vector<std::pair<int, bool>> { { 17, false }, { 10, false }, { 13, false }, { 10, true } }));

    // Hovering without a press sends nothing.
    m_commands.clear();
    Move(10, 10, false);
    EXPECT_TRUE(m_commands.empty());
}

TEST_F(OnScreenPtzTest, ZoomDragsNarrowTheWindowAndOtherDragsReset)
{
    m_ptz->setOperateType(Ptz::OPERATE_EZOOM, true, false);
    Press(30, 30);
    Move(150, 90);
    // The press alone sent no shape in this mode; the single entry comes from the move.
    ASSERT_EQ(m_shapes.size(), 1U);
    ASSERT_EQ(m_shapes[0].size(), 1);
    EXPECT_EQ(m_shapes[0][0].iKind, 1);
    EXPECT_EQ(m_shapes[0][0].colour, RGB(172, 168, 168));
    EXPECT_EQ(std::make_tuple(m_shapes[0][0].points[0].x, m_shapes[0][0].points[1].x, m_shapes[0][0].points[1].y),
        std::make_tuple(30, 150, 90));
    m_ptz->onMouseRelease(QPoint(150, 90));
    EXPECT_EQ(m_zooms.back(), (std::vector<float> { 0.1F, 0.1F, 0.5F, 0.3F }));
    // The release must send an empty list, or the band would stay on the picture.
    EXPECT_TRUE(m_shapes.back().isEmpty());

    // A second drag maps into the window shown: its centre quarter.
    Drag({ 75, 75 }, { 225, 225 });
    // The drag covers 0.25 to 0.75 of the picture shown, which itself is 0.1 to 0.5 across and 0.1
    // to 0.3 down. So left is 0.1 + 0.25 * 0.4 = 0.2, right 0.1 + 0.75 * 0.4 = 0.4, top 0.1 + 0.25
    // * 0.2 = 0.15 and bottom 0.25. The tolerance leaves room for rounding to pixels.
    const std::vector<float> nested = m_zooms.back();
    EXPECT_NEAR(nested[0], 0.2F, 0.01F);
    EXPECT_NEAR(nested[2], 0.4F, 0.01F);
    EXPECT_NEAR(nested[1], 0.15F, 0.01F);
    EXPECT_NEAR(nested[3], 0.25F, 0.01F);

    // Up-left drags and plain clicks show the whole picture again.
    for (const auto& drag : { std::make_pair(QPoint(200, 200), QPoint(50, 50)),
             std::make_pair(QPoint(100, 100), QPoint(100, 100)), std::make_pair(QPoint(50, 200), QPoint(200, 50)) }) {
        // Zooms in first, so that each reset starts from a narrowed window and is not true
        // beforehand. The third pair runs right but up: a drag must grow in both directions to
        // zoom in.
        Drag({ 30, 30 }, { 150, 150 });
        Drag(drag.first, drag.second);
        EXPECT_EQ(m_zooms.back(), kReset);
        EXPECT_EQ(Fractions(), kWhole);
    }
}

TEST_F(OnScreenPtzTest, TheWheelZoomsAboutThePointerWithinItsLimits)
{
    m_ptz->setOperateType(Ptz::OPERATE_EZOOM, true, false);
    // Outside the picture, or in another mode: nothing.
    m_ptz->onWheelZoomIn(QPoint(400, 10));
    EXPECT_EQ(Fractions(), kWhole);

    // A notch at the left edge narrows from the right only.
    m_ptz->onWheelZoomIn(QPoint(0, 150));
    m_ptz->updateEZoomRect();
    std::vector<float> f = Fractions();
    EXPECT_FLOAT_EQ(f[0], 0.0F);
    // One notch takes 2% of the width. The point under the pointer stays where it is, so at x = 0
    // the left edge cannot move and the right one gives up all of the 0.02.
    EXPECT_FLOAT_EQ(f[2], 0.98F);
    EXPECT_EQ(m_zooms.back(), f);

    // Many notches stop before the window is under 4 pixels.
    for (int i = 0; i < 1000; ++i) {
        m_ptz->onWheelZoomIn(QPoint(150, 150));
    }
    f = Fractions();
    EXPECT_GE((f[2] - f[0]) * 300, 4.0F);
    // A window is left alone once another 2% cut would take it below 4 pixels. That happens under
    // 4 / 0.98, about 4.08 pixels, so the final width lies between 4 and 4.2.
    EXPECT_LT((f[2] - f[0]) * 300, 4.2F);

    // Zooming out grows back to the whole picture and never past it.
    for (int i = 0; i < 1000; ++i) {
        // The pointer sits near the bottom left corner, so growing about it pushes the window over
        // the edges unevenly and each step has to be held inside the picture. ASSERT ends the test
        // at the first step that goes wrong instead of reporting hundreds.
        m_ptz->onWheelZoomOut(QPoint(20, 280));
        f = Fractions();
        ASSERT_GE(f[0], 0.0F);
        ASSERT_GE(f[1], 0.0F);
        ASSERT_LE(f[2], 1.0F);
        ASSERT_LE(f[3], 1.0F);
    }
    EXPECT_EQ(Fractions(), kWhole);

    // Another mode ignores the wheel.
    m_ptz->setOperateType(Ptz::OPERATE_DIRECTION, true, false);
    m_ptz->onWheelZoomIn(QPoint(150, 150));
    EXPECT_EQ(Fractions(), kWhole);
}

TEST_F(OnScreenPtzTest, RectangleModesReportTheirScalesAndAClickReportsItsPoint)
{
    QSignalSpy position(m_ptz.get(), &Ptz::Signal3DPosition);
    QSignalSpy exposure(m_ptz.get(), &Ptz::SignalRegionalExposurePosition);
    QSignalSpy focus(m_ptz.get(), &Ptz::SignalRegionalFocusPosition);
    QSignalSpy track(m_ptz.get(), &Ptz::SignalManualTrack);
    QSignalSpy linkage(m_ptz.get(), &Ptz::SignalBallLinkage);
    QSignalSpy thermometry(m_ptz.get(), &Ptz::SignalManualTherData);
    // Turns the arguments of one recorded signal into plain ints, so that a whole rectangle is
    // compared at once.
    auto ints = [](const QList<QVariant>& args) {
        std::vector<int> v;
        for (const QVariant& a : args) {
            v.push_back(a.toInt());
        }
        return v;
    };

    // 3D positioning reports on a scale of 255. In this picture x is 255 * 255 / 510 = 127.5, cut
    // to 127, and y is 127 * 255 / 255 = 127. For the clamped drag the last pixel is 509, which
    // gives 254.5 and so 254.
    m_ptz->setVideoRects(QRect(0, 0, 510, 255), QRect(0, 0, 510, 255));
    m_ptz->setOperateType(Ptz::OPERATE_3D_POSITION, true, false);
    Drag({ 0, 0 }, { 255, 127 });
    ASSERT_EQ(position.count(), 1);
    EXPECT_EQ(ints(position.last()), (std::vector<int> { 0, 0, 127, 127 }));
    Drag({ 0, 0 }, { 900, 900 }); // clamped to the last pixel
    EXPECT_EQ(ints(position.last()), (std::vector<int> { 0, 0, 254, 254 }));

    // The regional modes collect their rectangle as 3D positioning does.
    m_ptz->setVideoRects(QRect(0, 0, 1000, 500), QRect(0, 0, 1000, 500));
    m_ptz->OnRegionalExposureChange(true);
    Drag({ 0, 0 }, { 500, 250 });
    ASSERT_EQ(exposure.count(), 1);
    // The regional modes report thousandths: 500 of 1000 pixels across and 250 of 500 down both
    // give 500.
    EXPECT_EQ(ints(exposure.last()), (std::vector<int> { 0, 0, 500, 500 }));
    EXPECT_EQ(m_ptz->lastOperateType(), Ptz::OPERATE_REGIONAL_EXPOSURE);
    // Focus is switched on while exposure still runs; the controller leaves the old mode by
    // itself.
    m_ptz->OnRegionalFocusChange(true);
    Drag({ 100, 50 }, { 200, 100 });
    ASSERT_EQ(focus.count(), 1);
    EXPECT_EQ(ints(focus.last()), (std::vector<int> { 100, 100, 200, 200 }));
    m_ptz->OnRegionalFocusChange(false);
    EXPECT_EQ(m_ptz->operateType(), Ptz::OPERATE_NONE);
    // Closing the mode from its own slot clears the remembered type as well as the current one.
    EXPECT_EQ(m_ptz->lastOperateType(), Ptz::OPERATE_NONE);

    m_ptz->OnManualTrackChange(true);
    Drag({ 100, 50 }, { 500, 250 });
    ASSERT_EQ(track.count(), 1);
    // Manual tracking reports fractions, with no scale: 500 / 1000 is 0.5 for argument 2 and 50 /
    // 500 is 0.1 for argument 1.
    EXPECT_FLOAT_EQ(track.last().at(2).toFloat(), 0.5F);
    EXPECT_FLOAT_EQ(track.last().at(1).toFloat(), 0.1F);
    m_ptz->setOperateType(Ptz::OPERATE_BALL_LINKAGE, true, false);
    Drag({ 0, 0 }, { 250, 125 });
    ASSERT_EQ(linkage.count(), 1);
    EXPECT_EQ(linkage.last().at(4).toInt(), 1);

    // Manual thermometry: the release point as fractions, no shapes.
    m_ptz->setOperateType(Ptz::OPERATE_MANUAL_THERMOMETRY, true, false);
    // Noted before the press, so the comparison below shows that neither press nor release sent a
    // shape, not even an empty list.
    const auto shapes = m_shapes.size();
    EXPECT_FALSE(Press(250, 100));
    EXPECT_TRUE(m_ptz->onMouseRelease(QPoint(250, 100)));
    ASSERT_EQ(thermometry.count(), 1);
    EXPECT_FLOAT_EQ(thermometry.last().at(0).toFloat(), 0.25F);
    EXPECT_FLOAT_EQ(thermometry.last().at(1).toFloat(), 0.2F);
    EXPECT_EQ(m_shapes.size(), shapes);

    // Without a video area no mode reports anything.
    m_ptz->setVideoRects(QRect(), QRect());
    // Covers the types that report a point or a rectangle. The final sum of 7 is made up of the
    // two 3D drags and one report from each of the other five modes, so nothing was added in this
    // loop.
    for (int type : { 3, 4, 5, 6, 7, 8 }) {
        SCOPED_TRACE(type);
        m_ptz->setOperateType(type, true, false);
        EXPECT_FALSE(m_ptz->onMouseRelease(QPoint(5, 5)));
    }
    EXPECT_EQ(
        position.count() + exposure.count() + focus.count() + track.count() + linkage.count() + thermometry.count(), 7);
}

TEST_F(OnScreenPtzTest, TheRubberBandIsDrawnLightFromThePressAndDarkFromThePointer)
{
    QImage frame(300, 300, QImage::Format_ARGB32);
    frame.fill(Qt::black);
    // The painter and the context end with each call, so the frame is finished before a pixel is
    // read. The frame is not cleared here: pixels stay until a test fills it again.
    auto draw = [&] {
        QPainter painter(&frame);
        os::CGdiContext context(&painter);
        Ptz::DrawCallback(0, context.dc(), m_ptz.get());
    };
    m_ptz->setOperateType(Ptz::OPERATE_3D_POSITION, true, false);
    draw();
    EXPECT_EQ(frame.pixel(50, 50), qRgb(0, 0, 0));

    Press(50, 50);
    Move(200, 150);
    draw();
    // The band runs from (50, 50) to (200, 150), so each point read lies on one edge, well away
    // from the corners where two colours meet.
    EXPECT_EQ(frame.pixel(50, 100), qRgb(172, 168, 168)); // left edge
    EXPECT_EQ(frame.pixel(120, 50), qRgb(172, 168, 168)); // top edge
    // The wide edges cover their line and one pixel beside it.
    const QRgb dark = qRgb(169, 172, 172);
    // Either neighbour is accepted, since only the width of two pixels matters and not the side on
    // which the second one falls.
    EXPECT_TRUE(frame.pixel(200, 100) == dark && (frame.pixel(199, 100) == dark || frame.pixel(201, 100) == dark));
    EXPECT_TRUE(frame.pixel(120, 150) == dark && (frame.pixel(120, 149) == dark || frame.pixel(120, 151) == dark));
    EXPECT_EQ(frame.pixel(120, 100), qRgb(0, 0, 0));

    // After the release nothing is drawn any more.
    m_ptz->onMouseRelease(QPoint(200, 150));
    frame.fill(Qt::black);
    draw();
    EXPECT_EQ(frame.pixel(50, 100), qRgb(0, 0, 0));
}

namespace {

// A fresh controller in type `from`, bound to a fake panel, with the
// records taken from then on.
struct Switching {
    // The order of the members is the order in which they are built: the controller takes the
    // addresses of the tile and the menu and is destroyed before them and before the panel.
    QWidget tile;
    CLiveViewMenuMgr menu { &tile };
    FakePanel panel;
    Ptz ptz { &tile, &menu };
    QStringList events; // signals other than the panel's calls

    explicit Switching(int from)
    {
        menu.InitMenu({ CLiveViewMenuMgr::LIVE_ACTION_PTZ, CLiveViewMenuMgr::LIVE_ACTION_DIGITAL_ZOOM,
            CLiveViewMenuMgr::LIVE_ACTION_MANUAL_THERMOMETRY });
        ptz.setVideoRects(QRect(0, 0, 300, 300), QRect(0, 0, 300, 300));
        ptz.setPanelObjectForTesting(&panel);
        ptz.setOperateType(from, true, false);
        // Entering the starting type has already called the panel, so those calls are dropped
        // here. The signals are connected only after this point for the same reason.
        panel.calls.clear();
        QObject::connect(&ptz, &Ptz::SignalOnScreenPtzCtrl, [this](CPTZControlWnd::PtzControlType c, bool stop, bool) {
            events << QString("ptz(%1,%2)").arg(static_cast<int>(c)).arg(stop ? 1 : 0);
        });
        QObject::connect(&ptz, &Ptz::SignalEZoomCtrl,
            [this](float l, float t, float r, float b) { events << QString("zoom(%1,%2,%3,%4)").arg(l).arg(t).arg(r).arg(b); });
        QObject::connect(&ptz, &Ptz::SignalRestoreMouseCursor, [this] { events << "restore"; });
    }
    // Shows two of the three menu entries, so manual thermometry, type 8, reads as "ptz=0 zoom=0".
    QString menuState() const
    {
        return QString("ptz=%1 zoom=%2")
            .arg(menu.IsActionStateOn(CLiveViewMenuMgr::LIVE_ACTION_PTZ) ? 1 : 0)
            .arg(menu.IsActionStateOn(CLiveViewMenuMgr::LIVE_ACTION_DIGITAL_ZOOM) ? 1 : 0);
    }
};

} // namespace

TEST(OnScreenPtzSwitchingTest, LeavingAndEnteringTypesCallThePanelTheMenuAndRestoreTheCursor)
{
    struct Case {
        int from;
        int type;
        bool on;
        bool keep;
        // The expected setter calls, then the expected signals, both in exact order; an empty list
        // means that nothing may happen.
        QStringList panel;
        QStringList events;
        int typeAfter;
        QString menu;
    };
    // Each row leaves from and then enters type. In 2 to 3, leaving the zoom sends the reset and
    // restores the cursor, and entering opens 3D positioning on the panel. No row that leaves type
    // 0 or 8 restores the cursor.
    const std::vector<Case> cases {
        { 0, 1, true, false, {}, {}, 1, "ptz=1 zoom=0" },
        { 1, 2, true, false, {}, { "ptz(10,1)", "restore" }, 2, "ptz=0 zoom=1" },
        { 2, 3, true, false, { "set3DPosOpen(1)" }, { "zoom(1,1,0,0)", "restore" }, 3, "ptz=0 zoom=0" },
        { 3, 4, true, false, { "set3DPosOpen(0)", "setManualTrackOpen(1)" }, { "restore" }, 4, "ptz=0 zoom=0" },
        { 4, 5, true, false, { "setManualTrackOpen(0)", "setLinkageOpen(1)", "setLinkageStatus(1)" }, { "restore" },
            5, "ptz=0 zoom=0" },
        // Switching on from ball linkage may keep its status ...
        { 5, 6, true, true, { "setLinkageOpen(0)", "setRegionalExposureOpen(1)" }, { "restore" }, 6, "ptz=0 zoom=0" },
        { 5, 7, true, false, { "setLinkageOpen(0)", "setLinkageStatus(0)", "setRegionalFocusOpen(1)" }, { "restore" },
            7, "ptz=0 zoom=0" },
        // ... switching it off never does.
        { 5, 5, false, true, { "setLinkageOpen(0)", "setLinkageStatus(0)" }, { "restore" }, 0, "ptz=0 zoom=0" },
        { 6, 6, false, false, { "setRegionalExposureOpen(0)" }, { "restore" }, 0, "ptz=0 zoom=0" },
        { 7, 8, true, false, { "setRegionalFocusOpen(0)" }, { "restore" }, 8, "ptz=0 zoom=0" },
        { 8, 0, false, false, {}, {}, 0, "ptz=0 zoom=0" },
        { 2, 2, false, false, {}, { "zoom(1,1,0,0)", "restore" }, 0, "ptz=0 zoom=0" },
        // The current type again: nothing at all.
        { 3, 3, true, false, {}, {}, 3, "ptz=0 zoom=0" },
        { 1, 1, true, false, {}, {}, 1, "ptz=1 zoom=0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.type << (c.on ? " on" : " off"));
        // A new set per row, so no row depends on what an earlier one left behind.
        Switching s(c.from);
        s.ptz.setOperateType(c.type, c.on, c.keep);
        EXPECT_EQ(s.panel.calls, c.panel);
        EXPECT_EQ(s.events, c.events);
        EXPECT_EQ(s.ptz.operateType(), c.typeAfter);
        EXPECT_EQ(s.menuState(), c.menu);
        // Whatever the change, the zoom rectangle ends as the whole video area.
        EXPECT_EQ(s.ptz.zoomRect(), QRect(0, 0, 300, 300));
    }
}

TEST(OnScreenPtzSwitchingTest, ThePanelsButtonsSwitchTheRectangleModesAndARebindDropsTheOldPanel)
{
    Switching s(Ptz::OPERATE_EZOOM);
    emit s.panel.SignalOpen3DPos(true);
    EXPECT_EQ(s.ptz.operateType(), Ptz::OPERATE_3D_POSITION);
    EXPECT_EQ(s.ptz.lastOperateType(), Ptz::OPERATE_3D_POSITION);
    // A button on the panel takes the same way out of the zoom as a direct setOperateType call,
    // and does it once.
    EXPECT_EQ(s.events, (QStringList { "zoom(1,1,0,0)", "restore" }));

    // A rectangle mode survives a change of camera; the menu's modes do not.
    for (int type = 0; type <= 8; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(isDragOperateType(type), type == 3 || type == 4 || type == 6 || type == 7);
    }

    // Closing another mode's button leaves 3D positioning running.
    s.panel.calls.clear();
    // A button that closes acts only if its own mode is running. The manual track button going off
    // must not end 3D positioning or touch the panel.
    emit s.panel.SignalOpenManualTrack(false);
    EXPECT_EQ(s.ptz.operateType(), Ptz::OPERATE_3D_POSITION);
    EXPECT_TRUE(s.panel.calls.isEmpty());
    emit s.panel.SignalOpen3DPos(false);
    EXPECT_EQ(s.ptz.operateType(), Ptz::OPERATE_NONE);
    EXPECT_EQ(s.ptz.lastOperateType(), Ptz::OPERATE_NONE);
    EXPECT_EQ(s.panel.calls, (QStringList { "set3DPosOpen(0)" }));

    // Regional exposure leaves direction mode, stopping the dome.
    s.ptz.setOperateType(Ptz::OPERATE_DIRECTION, true, false);
    s.events.clear();
    emit s.panel.SignalOpenRegionalExposure(true);
    EXPECT_EQ(s.ptz.operateType(), Ptz::OPERATE_REGIONAL_EXPOSURE);
    EXPECT_EQ(s.events, (QStringList { "ptz(10,1)", "restore" }));
    EXPECT_EQ(s.menuState(), "ptz=0 zoom=0");

    // Another panel takes over: the old one's buttons no longer reach it.
    FakePanel other;
    // The controller still runs regional exposure when the panel changes, so the next switch sends
    // setRegionalExposureOpen(0) to the new panel, which never saw it opened.
    s.ptz.setPanelObjectForTesting(&other);
    emit s.panel.SignalOpenRegionalExposure(false);
    EXPECT_EQ(s.ptz.operateType(), Ptz::OPERATE_REGIONAL_EXPOSURE);
    emit other.SignalOpenRegionalFocus(true);
    EXPECT_EQ(s.ptz.operateType(), Ptz::OPERATE_REGIONAL_FOCUS);
    EXPECT_EQ(other.calls, (QStringList { "setRegionalExposureOpen(0)", "setRegionalFocusOpen(1)" }));
    s.ptz.setPTZControlWnd(nullptr);
    s.ptz.setOperateType(Ptz::OPERATE_NONE, false, false); // no panel: no call
    // Leaving regional focus would have added setRegionalFocusOpen(0) as a third call if the panel
    // were still bound.
    EXPECT_EQ(other.calls.size(), 2);

    // The single steps: a direction start only for 9-17.
    s.events.clear();
    // Direction mode is off here, so startDirection does not depend on the mode, only on the
    // range. 8 and 18 lie just outside it.
    s.ptz.startDirection(8);
    s.ptz.startDirection(18);
    s.ptz.startDirection(12);
    EXPECT_EQ(s.events, (QStringList { "ptz(12,0)" }));
}

TEST_F(OnScreenPtzTest, AZoomDragAtTheSmallestWindowChangesNothingAndClearsTheBand)
{
    m_ptz->setOperateType(Ptz::OPERATE_EZOOM, true, false);
    // A window of 3 pixels, narrower than a drag or the wheel would make.
    m_ptz->setEZoomFractions(0.5F, 0.5F, 0.51F, 0.51F);
    // Setting the fractions does not bring the rectangle up to date by itself in this test, so it
    // is worked out here, before the values to compare with are taken. 0.01 of 300 pixels is the 3
    // pixel window.
    m_ptz->updateEZoomRect();
    const QRect smallest = m_ptz->zoomRect();
    const std::vector<float> fractions = Fractions();
    const auto zooms = m_zooms.size();

    Press(10, 10);
    Move(290, 290);
    EXPECT_FALSE(m_shapes.back().isEmpty());
    // The release still counts as handled although it sends no zoom; only the band is cleared.
    EXPECT_TRUE(m_ptz->onMouseRelease(QPoint(290, 290)));
    EXPECT_EQ(m_zooms.size(), zooms);
    EXPECT_EQ(m_ptz->zoomRect(), smallest);
    EXPECT_EQ(Fractions(), fractions);
    EXPECT_TRUE(m_shapes.back().isEmpty());
}

TEST_F(OnScreenPtzTest, TheMarkerIsAFilledCircleWhileThePointerIsInsideTheTile)
{
    QImage frame(300, 300, QImage::Format_RGB32);
    auto draw = [&] {
        frame.fill(Qt::black);
        QPainter painter(&frame);
        os::CGdiContext context(&painter);
        m_ptz->draw(context.dc());
    };
    const QRgb red = qRgb(213, 65, 65);
    m_ptz->setOperateType(Ptz::OPERATE_MANUAL_TRACK, true, false);
    QEvent enter(QEvent::Enter);
    // The tile is never shown by the test, so it gets no Enter of its own. Without this event the
    // controller would take the pointer to be outside and draw no marker.
    QCoreApplication::sendEvent(&m_tile, &enter);
    Press(100, 80);
    ASSERT_EQ(m_shapes.back().size(), 1);
    EXPECT_EQ(m_shapes.back()[0].iKind, 3);
    // The marker reaches 13 pixels to each side of the press: 100 - 13 = 87 at the left and 80 +
    // 13 = 93 at the bottom.
    EXPECT_EQ(m_shapes.back()[0].points[0].x, 87);
    EXPECT_EQ(m_shapes.back()[0].points[1].y, 93);

    draw();
    EXPECT_EQ(frame.pixel(100, 80), red); // filled
    EXPECT_EQ(frame.pixel(100, 69), red);
    // 12 across and 11 up from the centre is a distance of about 16, beyond the radius of 13 but
    // still inside the square.
    EXPECT_EQ(frame.pixel(88, 69), qRgb(0, 0, 0)); // a circle, not the square
    EXPECT_EQ(frame.pixel(100, 95), qRgb(0, 0, 0));

    // A drag draws its band instead; the pointer leaving hides the marker.
    Move(200, 200);
    draw();
    EXPECT_NE(frame.pixel(100, 80), red);
    EXPECT_EQ(frame.pixel(100, 150), qRgb(172, 168, 168));
    m_ptz->onMouseRelease(QPoint(200, 200));
    // A click leaves its marker until the pointer leaves the tile.
    Press(100, 80);
    m_ptz->onMouseRelease(QPoint(100, 80));
    draw();
    EXPECT_EQ(frame.pixel(100, 80), red);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&m_tile, &leave);
    draw();
    EXPECT_EQ(frame.pixel(100, 80), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(100, 70), qRgb(0, 0, 0));
}

TEST_F(OnScreenPtzTest, TextIsDrawnGreenCentredAndCutTo49Characters)
{
    auto draw = [&](const QString& text) {
        QImage frame(600, 60, QImage::Format_RGB32);
        frame.fill(Qt::black);
        QPainter painter(&frame);
        os::CGdiContext context(&painter);
        m_ptz->drawText(context.dc(), QRect(0, 10, 600, 40), text);
        return frame;
    };
    // Finds the first and last column with clearly green pixels, or -1 for both if there is none.
    // The thresholds leave out the faint pixels at the smoothed edges of letters. A lambda that
    // returns a value cannot use ASSERT, hence EXPECT.
    auto greenColumns = [](const QImage& frame) {
        int first = -1;
        int last = -1;
        for (int x = 0; x < frame.width(); ++x) {
            for (int y = 0; y < frame.height(); ++y) {
                const QColor c(frame.pixel(x, y));
                EXPECT_EQ(c.red(), c.blue()); // green on the black frame only
                if (c.green() > 128 && c.red() < 64) {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
            }
        }
        return std::make_pair(first, last);
    };
    const auto [left, right] = greenColumns(draw("HHHH"));
    ASSERT_GE(left, 0);
    // The rectangle is 600 wide, so centred text has its middle near 300; the tolerances allow for
    // different fonts.
    EXPECT_NEAR((left + right) / 2, 300, 8);
    EXPECT_NEAR(right - left, 40, 20); // four characters about 10 wide

    const QString fortyNine(49, QLatin1Char('x'));
    // Whole images are compared: the ten letters after the 49th must neither show nor shift the
    // centring.
    EXPECT_EQ(draw(fortyNine + "yyyyyyyyyy"), draw(fortyNine));
    EXPECT_EQ(greenColumns(draw(QString())).first, -1);
}

#include "OnScreenPtzControllerGuiTest.moc"
