/*
 * Checks a single CPanelItemLabel: the layout it plans, the pixels it paints and the signals it
 * sends. Most of the look is tested through paintPlan(), which returns rectangles, text flags and
 * colours for a given hover state, so no skin or screen content is involved. One test registers
 * the skin and compares grabbed pixels with the hover picture. The signal tests send events
 * straight to a tile that is not shown.
 */
#include <QtCore/QResource>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "src/Calvia/FW/controlpanel/PanelItemLabel.h"

using namespace clientframework;

namespace {

constexpr int kWide = 288;
constexpr int kHigh = 86;
// Qt::AlignVertical_Mask would take in Qt::TextSingleLine (= AlignBaseline).
constexpr int kVertical = Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter;

QPixmap square(int side, const QColor& colour)
{
    QPixmap pixmap(side, side);
    pixmap.fill(colour);
    return pixmap;
}

// A null rectangle means that the part is not drawn; the alignment checks for it are then skipped,
// so the vertical value of such a row is unused.
struct GeometryCase {
    const char* what;
    int icon;  // 0: none
    const char* name;
    const char* description;
    QRect iconRect;
    QRect nameRect;
    int vertical;  // alignment of the name
};

class PanelItemLabelGeometry : public ::testing::TestWithParam<GeometryCase> {};

// Content is the 288 x 86 tile moved in by 2: (2, 2) to (285, 83), 82 high.
TEST_P(PanelItemLabelGeometry, PlacesIconAndNameBand)
{
    const GeometryCase& c = GetParam();
    CPanelItemLabel tile(nullptr);
    tile.setFixedSize(kWide, kHigh);
    if (c.icon)
        tile.setItemPixmap(square(c.icon, Qt::red));
    tile.setItemName(QString::fromUtf8(c.name));
    tile.setItemDescription(QString::fromUtf8(c.description));
    const CPanelItemLabel::PaintPlan plan = tile.paintPlan(false);
    EXPECT_EQ(plan.iconRect, c.iconRect);
    EXPECT_EQ(plan.nameRect, c.nameRect);
    if (!c.nameRect.isNull()) {
        // Masked down to the vertical bits, as the flags also carry the horizontal alignment, the
        // single-line flag and the text direction.
        EXPECT_EQ(plan.nameFlags & kVertical, c.vertical);
        EXPECT_TRUE(plan.nameFlags & Qt::TextSingleLine);
        EXPECT_TRUE(plan.nameFlags & Qt::AlignLeft);
    }
    if (!c.iconRect.isNull()) {
        EXPECT_EQ(plan.iconFlags & kVertical, Qt::AlignVCenter);
    }
    // The tool tip follows the description whether or not a name is drawn.
    EXPECT_EQ(tile.toolTip(), QString::fromUtf8(c.description));
}

// The icon rectangle starts at 2 and is 54 wide, so its right() is 55. The name band starts on
// that column and runs to 285, which gives 285 - 55 + 1 = 231. With no icon it starts at 2 and is
// 284 wide. Without a description it takes the full height of 82 and the name is centred instead
// of sitting at the bottom.
INSTANTIATE_TEST_SUITE_P(
    Tiles, PanelItemLabelGeometry,
    ::testing::Values(
        // Icon 48 + 6 wide; the band (3 x (82 - 4)) / 7 = 33 high from the
        // icon rectangle's right edge.
        GeometryCase{"icon and description", 48, "Live view", "Watch", QRect(2, 2, 54, 82), QRect(55, 2, 231, 33),
                     Qt::AlignBottom},
        GeometryCase{"no description", 48, "Live view", "", QRect(2, 2, 54, 82), QRect(55, 2, 231, 82),
                     Qt::AlignVCenter},
        GeometryCase{"no icon", 0, "Live view", "Watch", QRect(), QRect(2, 2, 284, 33), Qt::AlignBottom},
        GeometryCase{"no name", 48, "", "Watch", QRect(2, 2, 54, 82), QRect(), 0}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) {
        // googletest accepts only letters, digits and underscores in a parameter name, so "no
        // icon" becomes "no_icon". The texts must also differ from row to row.
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST(PanelItemLabel, NameDirectionPicksTheForcedDirection)
{
    CPanelItemLabel tile(nullptr);
    tile.resize(kWide, kHigh);
    tile.setItemName(QString::fromUtf8("\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7"));
    int flags = tile.paintPlan(false).nameFlags;
    // Both flags are checked because exactly one direction may be forced. The same tile then gets
    // a Latin name, which shows that the direction is worked out from the current name and not
    // kept from the last one.
    EXPECT_TRUE(flags & Qt::TextForceRightToLeft);
    EXPECT_FALSE(flags & Qt::TextForceLeftToRight);
    tile.setItemName(QStringLiteral("History"));
    flags = tile.paintPlan(false).nameFlags;
    EXPECT_TRUE(flags & Qt::TextForceLeftToRight);
    EXPECT_FALSE(flags & Qt::TextForceRightToLeft);
}

TEST(PanelItemLabel, HoverOrPressedTakesTheHoverLook)
{
    CPanelItemLabel tile(nullptr);
    tile.resize(kWide, kHigh);
    tile.setItemName(QStringLiteral("Alarm"));
    const CPanelItemLabel::PaintPlan normal = tile.paintPlan(false);
    EXPECT_FALSE(normal.hoverPicture);
    EXPECT_EQ(normal.textColor, QColor(114, 147, 164, 255));
    const CPanelItemLabel::PaintPlan hovered = tile.paintPlan(true);
    EXPECT_TRUE(hovered.hoverPicture);
    EXPECT_EQ(hovered.textColor, QColor(Qt::white));
    tile.setItemPressed(true);
    // Not hovered, yet the hover look applies: the pressed state alone is enough.
    EXPECT_TRUE(tile.paintPlan(false).hoverPicture);
    EXPECT_EQ(tile.paintPlan(false).textColor, QColor(Qt::white));
}

// The painted tile: the icon at the left of its rectangle, the skin's hover
// picture over the whole tile only while pressed.
TEST(PanelItemLabel, PaintsIconAndHoverPicture)
{
    ASSERT_TRUE(QResource::registerResource(
        QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/rcc/BlackRedSkin/ClientFramework.rcc"))));
    const QImage hover(QString::fromLatin1(CPanelItemLabel::kHoverPicture));
    // This also proves that the picture was found, since an image that fails to load has size 0 x
    // 0.
    ASSERT_EQ(hover.size(), QSize(kWide, kHigh));

    QWidget host;
    host.setStyleSheet(QStringLiteral("background-color: rgb(0, 0, 255);"));
    host.setAutoFillBackground(true);
    // Declared after its parent, so it is destroyed first and the host does not try to delete an
    // object on the stack.
    CPanelItemLabel tile(&host);
    tile.setFixedSize(kWide, kHigh);
    tile.setItemPixmap(square(48, Qt::green));
    tile.setItemName(QStringLiteral("History"));
    tile.setItemDescription(QStringLiteral("Curves"));

    const QPoint ground(200, 75);  // below the name band, right of the icon
    const QImage normal = tile.grab().toImage();
    // The 48-wide icon starts at x = 2, so 2 + 24 is its middle column, and 43 is half of the
    // tile's height.
    EXPECT_EQ(normal.pixelColor(2 + 24, 43), QColor(Qt::green));
    EXPECT_NE(normal.pixelColor(ground), hover.pixelColor(ground));

    tile.setItemPressed(true);
    const QImage pressed = tile.grab().toImage();
    EXPECT_EQ(pressed.pixelColor(ground), hover.pixelColor(ground));
    // Column 1 lies outside the content, which begins at 2, so the hover picture must reach the
    // tile's edge.
    EXPECT_EQ(pressed.pixelColor(1, 43), hover.pixelColor(1, 43)) << "the rim";
    // The icon is still green, so it is painted over the hover picture and not under it.
    EXPECT_EQ(pressed.pixelColor(2 + 24, 43), QColor(Qt::green));
    QResource::unregisterResource(QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/rcc/BlackRedSkin/ClientFramework.rcc")));
}


class PanelItemLabelClicks : public ::testing::TestWithParam<Qt::MouseButton> {};

TEST_P(PanelItemLabelClicks, AReleaseOfAnyButtonClicks)
{
    CPanelItemLabel tile(nullptr);
    tile.resize(kWide, kHigh);
    QSignalSpy clicked(&tile, &CPanelItemLabel::SignalItemClicked);
    QTest::mousePress(&tile, GetParam(), Qt::NoModifier, QPoint(10, 10));
    // The click belongs to the release; a signal on the press would already be counted here.
    EXPECT_EQ(clicked.count(), 0) << "a press alone";
    QTest::mouseRelease(&tile, GetParam(), Qt::NoModifier, QPoint(10, 10));
    ASSERT_EQ(clicked.count(), 1);
    // The signal carries the tile itself, so a receiver connected to many tiles can tell which one
    // was clicked.
    EXPECT_EQ(clicked.at(0).at(0).value<CPanelItemLabel*>(), &tile);
}

INSTANTIATE_TEST_SUITE_P(Buttons, PanelItemLabelClicks,
                         ::testing::Values(Qt::LeftButton, Qt::RightButton, Qt::MiddleButton));

TEST(PanelItemLabel, EnteringReportsTheTile)
{
    CPanelItemLabel tile(nullptr);
    QSignalSpy entered(&tile, &CPanelItemLabel::SignalItemEnter);
    QEvent enter(QEvent::Enter);
    // sendEvent() delivers before it returns, so the signal can be counted without running an
    // event loop.
    QApplication::sendEvent(&tile, &enter);
    ASSERT_EQ(entered.count(), 1);
    EXPECT_EQ(entered.at(0).at(0).value<CPanelItemLabel*>(), &tile);
}

} // namespace
