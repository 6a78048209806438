/*
 * Checks the two kinds of home page tile, the button tile and the concise tile: their pictures and
 * texts, their look under the pointer and the signals they send when clicked. Enter and leave
 * events are sent to the tiles directly, and the look is then read back from the child labels,
 * found by object name, and from the style sheets. Expected colours are asked of the colour
 * manager for the configured skin instead of being written here, so the tests hold for whichever
 * skin is set. Solid one-colour pictures tell which pixmap a label shows.
 */
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "platform/Glimmet/ColorManager.h"
#include "src/Calvia/FW/controlpanel/CPanelBtn.h"
#include "src/Calvia/FW/controlpanel/CPanelConciseItem.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"

using namespace clientframework;
using Colours = Glimmet::CColorManager;

namespace {

const Colours* colours()
{
    return Glimmet::CUiSingleton<Colours>::Instance();
}

// Read at each use, so expected colours belong to the skin that is configured at that moment.
QString skin()
{
    return CClientConfigManager::getInstance()->getSkin();
}

// Delivered synchronously and without moving the real pointer, so the tile's new look can be
// checked on the next line.
void enter(QWidget* widget)
{
    QEvent event(QEvent::Enter);
    QCoreApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

QPixmap filled(const QColor& colour, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(colour);
    return pixmap;
}

// The colour a label shows its text in, as its style sheet set it.
QColor textColour(QLabel* label)
{
    // A style sheet reaches the palette only when the widget is polished, which normally happens
    // at the first show; these tiles may never be shown.
    label->ensurePolished();
    return label->palette().color(label->foregroundRole());
}

// The centre colour of the picture a label shows.
QColor pictureColour(const QLabel* label)
{
    // A label without a picture gives a null pixmap here, and then an invalid colour, which equals
    // none of the expected ones.
    const QPixmap shown = label->pixmap(Qt::ReturnByValue);
    if (shown.isNull())
        return QColor();
    // For a 30 by 30 picture this is pixel (15, 15), well away from edges that scaling might
    // blend.
    return shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2);
}

TEST(PanelBtnTest, HoverShowsTheHoverIconOnTheSkinsColourUntilThePointerLeaves)
{
    CPanelBtn tile;
    tile.setItemPixmap(filled(Qt::red, 30));
    // Two different solid colours, so one pixel is enough to tell the normal icon from the hover
    // icon.
    tile.setHoverPixmap(filled(Qt::blue, 30));
    tile.setItemName(QStringLiteral("Device management"));
    auto* picture = tile.findChild<QLabel*>(QStringLiteral("m_itemPix"));
    auto* name = tile.findChild<QLabel*>(QStringLiteral("m_itemName"));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Device management"));
    EXPECT_TRUE(tile.testAttribute(Qt::WA_Hover));
    EXPECT_EQ(tile.size(), QSize(257, 32));
    EXPECT_EQ(tile.maximumHeight(), 32);
    // Compared as a whole string before the hover and again after it: leaving must remove the bold
    // font and the ground completely.
    const QString normal = QStringLiteral("background:transparent;font-size:14px;");
    EXPECT_EQ(tile.styleSheet(), normal);
    EXPECT_EQ(pictureColour(picture), QColor(Qt::red));

    enter(&tile);
    // The button tile's ground under the pointer is the skin's entry for the normal state, so the
    // expected text is built from that one.
    const QString ground = colours()->getPanelBtnBgColor(skin(), Colours::EVENT_STATE_NORMAL);
    EXPECT_EQ(tile.styleSheet(), QStringLiteral("background-color:") + ground +
                                     QStringLiteral(";font-weight:bold;border:0px;border-radius:2px;font-size:14px;"));
    EXPECT_EQ(pictureColour(picture), QColor(Qt::blue));

    leave(&tile);
    EXPECT_EQ(tile.styleSheet(), normal);
    EXPECT_EQ(pictureColour(picture), QColor(Qt::red));
}

TEST(PanelBtnTest, ALargerPictureIsShownWholeInTheIconSlot)
{
    CPanelBtn tile;
    // Larger than the slot on purpose: 48 by 48 has to come out as 30 by 30.
    tile.setItemPixmap(filled(Qt::red, 48));
    const QPixmap shown = tile.findChild<QLabel*>(QStringLiteral("m_itemPix"))->pixmap(Qt::ReturnByValue);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(30, 30));
}

// One mouse button and whether pressing and releasing it counts as a click.
struct PressCase {
    Qt::MouseButton button;
    bool clicks;
};

class TilePressTest : public ::testing::TestWithParam<PressCase> {};

// Runs the same press and release on both tile types, so the two cannot drift apart in which
// buttons they accept.
TEST_P(TilePressTest, OnlyTheLeftButtonClicksEitherTile)
{
    const PressCase c = GetParam();
    CPanelBtn button;
    // The number the tile sends with its signal; it must arrive unchanged as the first argument.
    button.m_iBtnNum = 3;
    QSignalSpy buttonClicks(&button, &CPanelBtn::SignalBtnClicked);
    QTest::mousePress(&button, c.button);
    QTest::mouseRelease(&button, c.button);
    // An assertion and not an expectation, because at(0) below needs the recorded signal to exist.
    ASSERT_EQ(buttonClicks.count(), c.clicks ? 1 : 0);
    if (c.clicks) {
        EXPECT_EQ(buttonClicks.at(0).at(0).toInt(), 3);
    }

    CPanelConciseItem item;
    item.setItemIds(QStringLiteral("Alarm"), QStringLiteral("plug"));
    QSignalSpy itemClicks(&item, &CPanelConciseItem::signalItemClicked);
    QTest::mousePress(&item, c.button);
    QTest::mouseRelease(&item, c.button);
    ASSERT_EQ(itemClicks.count(), c.clicks ? 1 : 0);
    if (c.clicks) {
        // The arguments come in the order of setItemIds(): the frame id first, then the plugin id.
        EXPECT_EQ(itemClicks.at(0), (QList<QVariant>{QStringLiteral("Alarm"), QStringLiteral("plug")}));
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, TilePressTest,
                         ::testing::Values(PressCase{Qt::LeftButton, true}, PressCase{Qt::RightButton, false},
                                           PressCase{Qt::MiddleButton, false}));

TEST(PanelConciseItemTest, ShowsItsModuleInTheFormsPlaces)
{
    CPanelConciseItem item;
    item.setItemPixmap(filled(Qt::green, 64));
    item.setItemName(QStringLiteral("Live view"));
    item.setItemDescription(QStringLiteral("Watch the cameras"));
    // Minimum and maximum are the same, so the tile keeps 320 by 134 in any layout.
    EXPECT_EQ(item.minimumSize(), QSize(320, 134));
    EXPECT_EQ(item.maximumSize(), QSize(320, 134));
    auto* picture = item.findChild<QLabel*>(QStringLiteral("m_pItemPixLabel"));
    ASSERT_NE(picture, nullptr);
    // The picture's place is 70 by 70, although the picture given above is 64 by 64.
    EXPECT_EQ(picture->size(), QSize(70, 70));
    EXPECT_EQ(pictureColour(picture), QColor(Qt::green));
    EXPECT_EQ(item.findChild<QLabel*>(QStringLiteral("m_itemNameLabel"))->text(), QStringLiteral("Live view"));
    auto* description = item.findChild<QLabel*>(QStringLiteral("m_pItemDescripLabel"));
    EXPECT_EQ(description->text(), QStringLiteral("Watch the cameras"));
    EXPECT_TRUE(description->wordWrap());
}

// A name that fits the text column is shown whole, though the form lets
// the label shrink and the spacer beside it competes for a short row.
TEST(PanelConciseItemTest, ANameThatFitsIsNotCut)
{
    CPanelConciseItem item;
    item.setItemName(QStringLiteral("Temperature history"));
    item.setItemDescription(QStringLiteral("Search the temperature history of the measuring targets"));
    item.show();
    // The layout gives the label its real width only once the tile is shown, so measuring before
    // this would compare a provisional size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&item));
    auto* name = item.findChild<QLabel*>(QStringLiteral("m_itemNameLabel"));
    // horizontalAdvance() is the width the text needs in the label's own font. The label must be
    // at least that wide, and the next check keeps it from gaining that width by running past the
    // tile.
    EXPECT_GE(name->width(), name->fontMetrics().horizontalAdvance(name->text()));
    EXPECT_LE(name->geometry().right(), item.width());
}

// Under the pointer the tile's ground and name change colour; the
// description keeps its colour. Leaving brings the normal look back.
TEST(PanelConciseItemTest, HoverChangesGroundAndNameButNotTheDescription)
{
    CPanelConciseItem item;
    auto* name = item.findChild<QLabel*>(QStringLiteral("m_itemNameLabel"));
    auto* description = item.findChild<QLabel*>(QStringLiteral("m_pItemDescripLabel"));
    auto* container = item.findChild<QWidget*>(QStringLiteral("m_pContainerWidget"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(description, nullptr);
    ASSERT_NE(container, nullptr);

    const QColor nameNormal(colours()->getPanelNameTxtColor(skin(), Colours::EVENT_STATE_NORMAL));
    const QColor nameHover(colours()->getPanelNameTxtColor(skin(), Colours::EVENT_STATE_HOVER));
    const QColor descriptionNormal(colours()->getPanelDesTxtColor(skin(), Colours::EVENT_STATE_NORMAL));
    // The normal ground and the hover ground come from two different getters of the colour
    // manager.
    const QString groundNormal = colours()->getACPanelBgColor(skin());
    const QString groundHover = colours()->getPanelBgColor(skin(), Colours::EVENT_STATE_HOVER);
    // These three guards keep the test meaningful: if the skin used one colour for both states,
    // the checks below would pass for a tile that changes nothing. The description's hover colour
    // must differ too, so a tile that wrongly applied it would be caught.
    ASSERT_NE(nameNormal, nameHover);
    ASSERT_NE(QColor(colours()->getPanelDesTxtColor(skin(), Colours::EVENT_STATE_HOVER)), descriptionNormal);
    ASSERT_NE(groundNormal, groundHover);

    // The first round starts from the look the constructor set, the second from the look that
    // leaving restored.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        enter(&item);
        EXPECT_EQ(textColour(name), nameHover);
        EXPECT_EQ(textColour(description), descriptionNormal);
        EXPECT_EQ(container->styleSheet(), QStringLiteral("background-color:") + groundHover + QLatin1Char(';'));
        EXPECT_EQ(item.styleSheet(), QStringLiteral("background-color:") + groundHover +
                                         QStringLiteral(";border:none;border-top-left-radius:4px;"
                                                        "border-top-right-radius:4px;border-bottom-left-radius:4px;"
                                                        "border-bottom-right-radius:4px;"));

        leave(&item);
        EXPECT_EQ(textColour(name), nameNormal);
        EXPECT_EQ(textColour(description), descriptionNormal);
        EXPECT_EQ(container->styleSheet(), QStringLiteral("background-color:") + groundNormal + QLatin1Char(';'));
        // In the normal state the tile's own sheet names no ground; only the container carries
        // one. Under the pointer both do.
        EXPECT_EQ(item.styleSheet(), QStringLiteral("border:none;border-top-left-radius:4px;"
                                                    "border-top-right-radius:4px;border-bottom-left-radius:4px;"
                                                    "border-bottom-right-radius:4px;"));
    }
}

} // namespace
