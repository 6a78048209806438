#include "platform/os/Gdi.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <string>

namespace {

// Draws into a fresh black frame through one draw-callback context.
template <typename Draw>
QImage DrawFrame(Draw draw, int w = 120, int h = 60)
{
    QImage frame(w, h, QImage::Format_RGB32);
    frame.fill(Qt::black);
    {
        QPainter painter(&frame);
        os::CGdiContext context(&painter);
        draw(context.dc());
    }
    return frame;
}

int CountColour(const QImage& frame, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            n += frame.pixel(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

} // namespace

TEST(GdiGuiTest, ASolidBrushFillsTheEllipseInsideItsRectangle)
{
    const int objects = os::LiveObjectCountForTesting();
    const HBRUSH brush = CreateSolidBrush(RGB(213, 65, 65));
    const HPEN pen = CreatePen(PS_SOLID, 1, RGB(213, 65, 65));
    const QImage frame = DrawFrame([&](HDC dc) {
        EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
        EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
        EXPECT_EQ(Ellipse(dc, 10, 10, 36, 36), 1);
    });
    const QRgb red = qRgb(213, 65, 65);
    EXPECT_EQ(frame.pixel(23, 23), red); // filled centre
    EXPECT_EQ(frame.pixel(10, 23), red); // on the outline
    EXPECT_EQ(frame.pixel(11, 11), qRgb(0, 0, 0)); // corner of the square stays
    EXPECT_EQ(frame.pixel(36, 23), qRgb(0, 0, 0)); // right edge excluded
    // Roughly a circle of 26: pi * 13 * 13.
    EXPECT_NEAR(CountColour(frame, red), 531, 60);

    // Without a selected brush the context's white one fills.
    const QImage white = DrawFrame([](HDC dc) { Ellipse(dc, 0, 0, 20, 20); });
    EXPECT_EQ(white.pixel(10, 10), qRgb(255, 255, 255));

    EXPECT_EQ(DeleteObject(brush), 1);
    EXPECT_EQ(DeleteObject(pen), 1);
    EXPECT_EQ(DeleteObject(brush), 0); // twice
    EXPECT_EQ(DeleteObject(GetStockObject(NULL_BRUSH)), 1); // stock: kept
    EXPECT_EQ(os::LiveObjectCountForTesting(), objects);
}

TEST(GdiGuiTest, TextTakesTheFontColourAndBackgroundMode)
{
    const HFONT font = CreateFont(20, 10, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"NoSuchFaceHere");
    const std::wstring text = L"PTZ";
    SIZE size;
    const QImage transparent = DrawFrame([&](HDC dc) {
        SelectObject(dc, font);
        EXPECT_EQ(SetTextColor(dc, RGB(0, 255, 0)), RGB(0, 0, 0));
        EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
        EXPECT_EQ(GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size), 1);
        EXPECT_EQ(TextOut(dc, 5, 5, text.c_str(), static_cast<int>(text.size())), 1);
    });
    // The face is replaced, the size kept: a cell 20 high (and some), the
    // characters about 10 wide.
    EXPECT_GE(size.cy, 20);
    EXPECT_LE(size.cy, 30);
    EXPECT_NEAR(size.cx, 30, 12);
    EXPECT_GT(CountColour(transparent, qRgb(0, 255, 0)), 20);
    EXPECT_EQ(CountColour(transparent, qRgb(255, 255, 255)), 0);
    // Nothing left of the cell or above it.
    for (int y = 0; y < 60; ++y) {
        EXPECT_EQ(transparent.pixel(3, y), qRgb(0, 0, 0));
    }

    // The first mode is opaque: the cell is filled white behind the text.
    const QImage opaque = DrawFrame([&](HDC dc) {
        SelectObject(dc, font);
        TextOut(dc, 5, 5, text.c_str(), static_cast<int>(text.size()));
    });
    EXPECT_GT(CountColour(opaque, qRgb(255, 255, 255)), 200);

    // Bad input draws nothing and fails.
    DrawFrame([&](HDC dc) {
        EXPECT_EQ(SetBkMode(dc, 7), 0);
        EXPECT_EQ(TextOut(dc, 0, 0, nullptr, 3), 0);
        EXPECT_EQ(TextOut(dc, 0, 0, text.c_str(), 0), 1);
    });
    EXPECT_EQ(TextOut(nullptr, 0, 0, text.c_str(), 1), 0);
    EXPECT_EQ(SetBkMode(nullptr, TRANSPARENT), 0);
    EXPECT_EQ(DeleteObject(font), 1);
}
