/*
 * Checks the round direction control, whose nine sections report presses and releases by number.
 * Mouse events are sent to the viewport of its graphics view, and both signals are collected in
 * one list, so their order can be compared too. The eight outer sections work as buttons, while
 * the centre, section 5, is a switch that changes on each press. Besides the signals, the tests
 * follow each section's status and the tooltip as the cursor moves.
 */
#include "src/Calvia/FW/ptz/PTZCloud.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>

#include "src/Calvia/FW/ptz/PTZGraphicsView.h"
#include "src/Calvia/FW/ptz/PathWithStatus.h"

namespace {

// A point of each area, in the view's viewport (the disc's centre is at
// (68, 68); the direction ring lies between radius 27 and 58).
const QPoint kAt[10] = {
    {},
    { 38, 38 }, // 1 top left
    { 68, 28 }, // 2 top middle
    { 98, 38 }, // 3 top right
    { 28, 68 }, // 4 middle left
    { 68, 68 }, // 5 centre
    { 108, 68 }, // 6 middle right
    { 38, 98 }, // 7 bottom left
    { 68, 108 }, // 8 bottom middle
    { 98, 98 }, // 9 bottom right
};
// 64 pixels above the centre, so beyond the direction ring's outer radius of 58.
const QPoint kOuterRing(68, 4);
const QPoint kInnerRing(68, 47); // between the centre (16) and circle 3 (27)
const QPoint kWidgetCorner(3, 3);
const QPoint kOutside(200, 200);

enum Kind { Press, Release };
using Signal = std::pair<Kind, int>;

// Connects both signals to one list and offers short helpers for mouse events. Positions are
// viewport coordinates, the same as those of kAt.
class PTZCloudTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QObject::connect(&m_disc, &CPTZCloud::signalPressSection, [this](QMouseEvent* event, int section) {
            EXPECT_NE(event, nullptr);
            m_signals.emplace_back(Press, section);
        });
        QObject::connect(&m_disc, &CPTZCloud::signalReleaseSection, [this](QMouseEvent* event, int section) {
            EXPECT_NE(event, nullptr);
            m_signals.emplace_back(Release, section);
        });
    }

    // A graphics view gets its mouse events through its viewport, so they are sent there and not
    // to the disc.
    QWidget* viewport() const { return m_disc.viewForTesting()->viewport(); }
    void mouse(QEvent::Type type, const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Only a press carries a held button. A move has none, even between press and release, so
        // the disc must remember by itself that a section is pressed.
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
        QMouseEvent event(type, at, type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);
    }
    void press(const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonPress, at, button);
    }
    void release(const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonRelease, at, button);
    }
    void click(const QPoint& at)
    {
        press(at);
        release(at);
    }
    void move(const QPoint& at) { mouse(QEvent::MouseMove, at); }
    // An enter event has a position of its own, so a section can start to hover before the first
    // move.
    void enter(const QPoint& at)
    {
        QEnterEvent event(at, at, viewport()->mapToGlobal(at));
        QApplication::sendEvent(viewport(), &event);
    }
    void leave()
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(viewport(), &event);
    }
    int status(int section) const { return m_disc.sectionStatusForTesting(section); }

    CPTZCloud m_disc;
    std::vector<Signal> m_signals;
};

TEST_F(PTZCloudTest, AClickOnADirectionSectionReportsItsPressAndRelease)
{
    // Section 5 is left out because it toggles instead of reporting a press and a release per
    // click. kAt has an empty first entry, so the section number is also its index.
    for (int section : { 1, 2, 3, 4, 6, 7, 8, 9 }) {
        m_signals.clear();
        press(kAt[section]);
        EXPECT_EQ(status(section), CPathWithStatus::StatusPress) << section;
        release(kAt[section]);
        EXPECT_EQ(m_signals, (std::vector<Signal> { { Press, section }, { Release, section } })) << section;
        // The cursor is still over the section after the release, so it goes back to hover and not
        // to normal.
        EXPECT_EQ(status(section), CPathWithStatus::StatusHover) << section;
    }
}

// Covers the ring outside the sections, the gap around the centre and the widget's corner, then
// the right and middle buttons on real sections. None of them may leave a signal or a changed
// status.
TEST_F(PTZCloudTest, PlacesOutsideTheSectionsAndOtherButtonsReportNothing)
{
    for (const QPoint& at : { kOuterRing, kInnerRing, kWidgetCorner })
        click(at);
    for (Qt::MouseButton button : { Qt::RightButton, Qt::MiddleButton }) {
        press(kAt[2], button);
        release(kAt[2], button);
        press(kAt[5], button);
    }
    EXPECT_TRUE(m_signals.empty());
    for (int section = 1; section <= 9; ++section)
        EXPECT_EQ(status(section), CPathWithStatus::StatusNormal) << section;
}

// The centre signals on the press alone: the first press sends Press and checks it, the second
// sends Release and unchecks it. Releasing the button adds nothing.
TEST_F(PTZCloudTest, TheCentreTogglesAutoRotationOnEachPress)
{
    // A style-sheet colour reaches the centre's holder by its name.
    m_disc.setStyleSheet(QStringLiteral("#sectionCenter { qproperty-m_colorCheck: #FF0000; }"));
    m_disc.show();
    click(kAt[5]);
    EXPECT_EQ(m_signals, (std::vector<Signal> { { Press, 5 } })) << "a release over the centre says nothing";
    EXPECT_EQ(status(5), CPathWithStatus::StatusCheck);
    const QImage checked = m_disc.grab().toImage();
    // One pixel from the centre on each axis, inside the centre's radius of 16. The style-sheet
    // red shows there while the section is checked.
    EXPECT_EQ(checked.pixelColor(69, 69), QColor(0xFF, 0, 0));

    click(kAt[5]);
    EXPECT_EQ(m_signals, (std::vector<Signal> { { Press, 5 }, { Release, 5 } }));
    // The cursor still lies over the centre, so the test asks just for a status other than
    // checked.
    EXPECT_NE(status(5), CPathWithStatus::StatusCheck);
    EXPECT_NE(m_disc.grab().toImage().pixelColor(69, 69), QColor(0xFF, 0, 0));
}

// The release goes to the section under the cursor, not to the one pressed, so a listener may get
// Press 2 followed by Release 6.
TEST_F(PTZCloudTest, TheReleaseNamesTheSectionUnderTheCursor)
{
    press(kAt[2]);
    move(kAt[6]);
    EXPECT_EQ(status(6), CPathWithStatus::StatusNormal) << "no hover while a section is pressed";
    EXPECT_TRUE(m_disc.toolTip().isEmpty());
    release(kAt[6]);
    EXPECT_EQ(m_signals, (std::vector<Signal> { { Press, 2 }, { Release, 6 } }));

    m_signals.clear();
    press(kAt[2]);
    // Away from the sections there is no number to report, so no release signal follows the press.
    // Section 2 must still drop its pressed look.
    release(kOutside);
    EXPECT_EQ(m_signals, (std::vector<Signal> { { Press, 2 } }));
    EXPECT_EQ(status(2), CPathWithStatus::StatusNormal);
}

TEST_F(PTZCloudTest, HoverFollowsTheCursorAndTheToolTipNamesTheSection)
{
    // The first entry is a placeholder, so that a section's number is its index.
    const char* const tips[10] = { "", "LeftUp", "TurnUp", "TurnUpToTheRight", "TurningToTheLeft",
        "StartAutoRotation", "ToTheRightTurn", "LeftDown", "TurnDown", "TurnDownToTheRight" };
    for (int section = 1; section <= 9; ++section) {
        move(kAt[section]);
        EXPECT_EQ(status(section), CPathWithStatus::StatusHover) << section;
        EXPECT_EQ(m_disc.toolTip(), QLatin1String(tips[section])) << section;
    }
    // The gap belongs to no section, so the hover of section 9, the last in the loop, ends and the
    // tip is emptied.
    move(kInnerRing);
    EXPECT_EQ(status(9), CPathWithStatus::StatusNormal);
    EXPECT_TRUE(m_disc.toolTip().isEmpty());

    enter(kAt[3]);
    EXPECT_EQ(status(3), CPathWithStatus::StatusHover);
    leave();
    EXPECT_EQ(status(3), CPathWithStatus::StatusNormal);
    EXPECT_EQ(m_disc.toolTip(), QLatin1String("TurnUpToTheRight")) << "the leave keeps the tip";
}

// A centre checked by code behaves as if it had been pressed: hovering, leaving and a lone release
// do not alter it, and the next press sends Release.
TEST_F(PTZCloudTest, ACheckedCentreKeepsItsStateAndTellsHowToStop)
{
    m_disc.setSectionChecked(5, true);
    m_disc.setSectionChecked(42, true); // no such section: ignored
    enter(kAt[5]);
    EXPECT_EQ(m_disc.toolTip(), QLatin1String("StopAudoRotation"));
    move(kAt[5]);
    leave();
    release(kAt[5]);
    EXPECT_EQ(status(5), CPathWithStatus::StatusCheck);
    EXPECT_TRUE(m_signals.empty());

    press(kAt[5]);
    EXPECT_EQ(m_signals, (std::vector<Signal> { { Release, 5 } }));
    // The cursor has not left the centre, so the tip stays as it was.
    move(kAt[5]);
    EXPECT_EQ(m_disc.toolTip(), QLatin1String("StopAudoRotation"));
}

// Disabled sections neither hover, signal nor set a tip, while the others go on working. The
// unknown number 77 is passed over.
TEST_F(PTZCloudTest, DisabledSectionsIgnoreTheMouse)
{
    m_disc.setSectionsEnabled({ 2, 5, 77 }, false);
    for (int section : { 2, 5 })
        EXPECT_EQ(status(section), CPathWithStatus::StatusDisable) << section;
    m_disc.setSectionsEnabled({}, true);
    EXPECT_EQ(status(2), CPathWithStatus::StatusDisable) << "an empty list changes nothing";

    move(kAt[2]);
    enter(kAt[2]);
    click(kAt[2]);
    click(kAt[5]);
    EXPECT_TRUE(m_signals.empty());
    EXPECT_EQ(status(2), CPathWithStatus::StatusDisable);
    EXPECT_TRUE(m_disc.toolTip().isEmpty());

    click(kAt[8]);
    EXPECT_EQ(m_signals, (std::vector<Signal> { { Press, 8 }, { Release, 8 } }));

    // Enables section 2 again before the whole disc is disabled, so the silence that follows comes
    // from the disc and not from the section.
    m_disc.setSectionsEnabled({ 2 }, true);
    m_disc.setEnabled(false);
    click(kAt[2]);
    // The two signals are those of section 8 from before.
    EXPECT_EQ(m_signals.size(), 2u) << "a disabled disc reports nothing";
    m_disc.setEnabled(true);
    click(kAt[2]);
    EXPECT_EQ(m_signals.back(), Signal(Release, 2));
}

// The scene is empty until the first paint, which adds five items. The second grab shows that they
// are built once and not added again with each paint.
TEST_F(PTZCloudTest, TheFirstPaintBuildsTheShadows)
{
    EXPECT_TRUE(m_disc.sceneForTesting()->items().isEmpty());
    m_disc.grab();
    EXPECT_EQ(m_disc.sceneForTesting()->items().size(), 5);
    m_disc.grab();
    EXPECT_EQ(m_disc.sceneForTesting()->items().size(), 5);
}

} // namespace
