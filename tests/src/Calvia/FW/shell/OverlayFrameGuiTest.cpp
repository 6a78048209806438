/*
 * Tests the sliding panel COverlayFrame inside a real, shown window. Each test builds a Host,
 * gives the panel a title and a content widget through setContent, calls onShowFrame and reads
 * back visibility, geometry, slide count or pixels. Content has to be set before the show, since a
 * panel without any refuses to open. The last two tests put the skin's style sheet on the window
 * and judge rendered pictures.
 */
#include <QtCore/QFile>
#include <QtCore/QResource>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include "platform/Glimmet/File.h"
#include "platform/Glimmet/ShadeFrame.h"
#include "src/Calvia/FW/shell/OverlayFrame.h"

using clientframework::COverlayFrame;

namespace {

// The window is declared first because the shade and the panel take its address in their
// constructors. Destruction runs the other way round, so both are gone before the window.
struct Host {
    Host() : shade(&window), overlay(&shade, &window)
    {
        window.resize(1000, 700);
        window.show();
        overlay.setSlideTimeForTesting(1);
    }
    QWidget window;
    Glimmet::CShadeFrame shade;
    COverlayFrame overlay;
};

} // namespace

TEST(OverlayFrame, ShowsOnceAndHidesOnce)
{
    Host host;
    QSignalSpy hidden(&host.overlay, SIGNAL(signalHide()));
    host.overlay.onShowFrame();
    EXPECT_FALSE(host.overlay.isShown()) << "nothing to show yet";
    host.overlay.onHideFrame();
    EXPECT_TRUE(hidden.isEmpty()) << "hiding a hidden panel emits nothing";

    auto* editor = new QWidget();
    host.overlay.setContent(QStringLiteral("Editor"), editor);
    host.overlay.onShowFrame();
    // The panel is already shown, so this call must not start another slide and the count stays at
    // 1.
    host.overlay.onShowFrame();
    EXPECT_TRUE(host.overlay.isShown());
    EXPECT_EQ(host.overlay.slideCountForTesting(), 1);
    EXPECT_TRUE(host.overlay.isVisible());
    EXPECT_TRUE(host.shade.isVisible());
    EXPECT_TRUE(editor->isVisible());

    host.overlay.findChild<QToolButton*>(QStringLiteral("m_pCloseBtn"))->click();
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_FALSE(host.overlay.isVisible());
    EXPECT_FALSE(host.shade.isVisible());
    host.overlay.onHideFrame();
    EXPECT_EQ(hidden.count(), 1);

    // Two shows with one hide between them give a count of 2, so closing the panel is not counted
    // as a slide.
    host.overlay.onShowFrame();
    EXPECT_EQ(host.overlay.slideCountForTesting(), 2) << "the panel is reused";
}

TEST(OverlayFrame, ReplacedContentReturnsWithoutParent)
{
    Host host;
    // This widget can live on the stack because replacing it hands it back without a parent. The
    // heap widget set after it stays a child and is deleted by its parent.
    QWidget first;
    auto* second = new QWidget();
    host.overlay.setContent(QStringLiteral("One"), &first);
    EXPECT_NE(first.parentWidget(), nullptr);
    host.overlay.onShowFrame();
    host.overlay.setContent(QStringLiteral("Two"), second);
    EXPECT_EQ(first.parentWidget(), nullptr);
    EXPECT_TRUE(first.isHidden());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(host.overlay.content(), second);

    // A null widget keeps the old content, while the empty title further down hides the title row.
    host.overlay.setContent(QStringLiteral("Three"), nullptr);
    EXPECT_EQ(host.overlay.content(), second);
    EXPECT_TRUE(host.overlay.isTitleRowShownForTesting());
    host.overlay.setContent(QString(), second);
    EXPECT_FALSE(host.overlay.isTitleRowShownForTesting()) << "an empty title hides the row and its close button";
    EXPECT_FALSE(host.overlay.findChild<QToolButton*>(QStringLiteral("m_pCloseBtn"))->isVisible());
}

TEST(OverlayFrame, AlignsToTheHostsRightEdge)
{
    Host host;
    host.overlay.setFixedWidth(300);
    host.overlay.setContent(QStringLiteral("Editor"), new QWidget());
    host.overlay.onShowFrame();
    // Gives the slide time to finish, so that no running animation moves the panel while its place
    // is checked.
    QTest::qWait(20);
    host.window.resize(1200, 700);
    // The window is now 1200 wide, so a panel of 300 belongs at x = 1200 - 300 = 900.
    host.overlay.alignToHost();
    EXPECT_EQ(host.overlay.x(), 900);
    EXPECT_EQ(host.overlay.objectName(), QStringLiteral("UiOverlayFrame"));
}

// In the skin the panel's close button shows a picture of its own, not the
// window's close picture, so it is seen and not taken for closing the window.
TEST(OverlayFrame, TheCloseButtonWearsThePanelsPictureAndNotTheWindows)
{
    static const bool registered = QResource::registerResource(
        QString::fromUtf8(ATELON_STAGE_DIR) + QStringLiteral("/Client/rcc/BlackRedSkin/ClientFramework.rcc"));
    ASSERT_TRUE(registered);
    Host host;
    host.window.setStyleSheet(
        Glimmet::CFile::ReadAll(QStringLiteral(":/ClientFramework/Qss/Qss/ClientFramework/ClientFramework.qss")));
    host.overlay.setContent(QStringLiteral("Storage"), new QWidget());
    host.overlay.onShowFrame();
    auto* close = host.overlay.findChild<QToolButton*>(QStringLiteral("m_pCloseBtn"));
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->isVisible());
    close->ensurePolished();
    const QImage shown = close->icon().pixmap(24, 24).toImage();
    ASSERT_FALSE(shown.isNull()) << "no picture: the button cannot be seen";
    const QImage window = QIcon(QStringLiteral(":/Orvo7731/Menu/Images/System/Menu/Exit.png")).pixmap(24, 24).toImage();
    // A missing window picture would differ from any real one, and the comparison below would pass
    // without proving anything.
    ASSERT_FALSE(window.isNull());
    // Both go to one pixel format first, as images of different formats can compare unequal with
    // the same picture.
    EXPECT_NE(shown.convertToFormat(QImage::Format_ARGB32), window.convertToFormat(QImage::Format_ARGB32));
}

// Under the skin the panel paints its title row: a page's caption that lies
// under it (the history's "Compare by") does not show through.
TEST(OverlayFrame, TheSkinnedTitleRowCoversThePageBelow)
{
    QFile qss(QString::fromUtf8(
        atelonPath(ATELON_SOURCE_DIR, "/resources/Client/skin/BlackRedSkin/ClientFramework/Qss/ClientFramework.qss")));
    ASSERT_TRUE(qss.open(QIODevice::ReadOnly));
    Host host;
    host.window.setStyleSheet(QString::fromUtf8(qss.readAll()));
    auto* caption = new QLabel(QStringLiteral("Compare by Compare by Compare by"), &host.window);
    caption->setStyleSheet(QStringLiteral("color: #FF00FF; background: transparent;"));
    caption->setGeometry(0, 0, 400, 40);
    caption->show();
    caption->lower();
    host.overlay.setContent(QStringLiteral("Export"), new QWidget());
    host.overlay.setGeometry(0, 0, 400, 700);
    host.overlay.onShowFrame();
    // The show may have placed the panel elsewhere; it has to lie over the caption's rectangle
    // when the picture is taken.
    host.overlay.move(0, 0);
    QApplication::processEvents();
    const QImage shot = host.window.grab(QRect(0, 0, 400, 40)).toImage();
    // The page's shade dims what lies under it: a tinge of the caption's
    // colour is enough to tell that it shows through.
    int shownThrough = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c(shot.pixel(x, y));
            // The caption is magenta: high red and blue, low green. A dimmed (100, 20, 100)
            // counts, as 100 > 60, while a grey (90, 90, 90) does not, as 90 is not above 130.
            shownThrough += c.red() > c.green() + 40 && c.blue() > c.green() + 40;
        }
    EXPECT_EQ(shownThrough, 0);
}
