/*
 * Turns channels of the demo site into pictures at fixed times and inspects pixels, sizes and JPEG
 * bytes. channelOf supplies the channels from a description loaded once per process. Whole images
 * are compared at equal and shifted times, so rendering has to be deterministic for a given
 * channel, time and options. Drawn rules are measured by counting pure green pixels, which works
 * because a plain thermal frame holds none.
 */
#include <cmath>

#include <QImage>

#include <gtest/gtest.h>

#include "platform/SimSite/Render.h"
#include "platform/SimSite/Site.h"

using namespace simsite;

namespace {

constexpr std::int64_t kT0 = 1718000000000; // 2024-06-10 06:13:20 UTC

const Channel& channelOf(const char* device, int no)
{
    static const bool loaded = Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json");
    EXPECT_TRUE(loaded);
    return *Site::instance().deviceById(device)->channel(no);
}

// Exact match, alpha ignored: a green blended with the picture beneath it does not count.
bool isRuleColor(QRgb c) { return qRed(c) == 0 && qGreen(c) == 255 && qBlue(c) == 0; }

int countRulePixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += isRuleColor(img.pixel(x, y)) ? 1 : 0;
    return n;
}

} // namespace

TEST(SimSiteRender, ThermalPicturesFollowTheSceneThroughThePalette)
{
    const Channel& ch = channelOf("D1", 1);
    const QImage a = renderFrame(ch, kT0);
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a.size(), QSize(ch.mainStream.w, ch.mainStream.h));
    // The hot spot at (0.5, 0.4) is the brightest part, the corner the darkest.
    const QRgb hot = a.pixel(a.width() / 2, a.height() * 2 / 5);
    const QRgb cold = a.pixel(a.width() - 2, 1);
    EXPECT_GT(qGray(hot), 200);
    EXPECT_LT(qGray(cold), 60);
    EXPECT_EQ(renderFrame(ch, kT0), a); // a function of channel and time
    EXPECT_NE(renderFrame(ch, kT0 + 3000), a); // the spots swing
    EXPECT_EQ(countRulePixels(a), 0);

    // The palette takes a fraction from 0 to 1 and clamps above it, so 2 looks like 1. NaN needs
    // its own care because every ordering comparison with it is false; it must land on the bottom
    // colour.
    EXPECT_EQ(paletteColor(0), qRgb(0, 0, 0));
    EXPECT_EQ(paletteColor(1), qRgb(255, 255, 210));
    EXPECT_EQ(paletteColor(2), paletteColor(1));
    EXPECT_EQ(paletteColor(std::nan("")), paletteColor(0));
}

TEST(SimSiteRender, RulesAreDrawnOnRequestOneOrAll)
{
    const Channel& ch = channelOf("D1", 1);
    RenderOptions all;
    all.drawRules = true;
    const QImage drawn = renderFrame(ch, kT0, all);
    const int allPixels = countRulePixels(drawn);
    EXPECT_GT(allPixels, 0);
    // The point rule's cross sits at its position.
    const Rule& point = ch.rules.at(1)[0];
    ASSERT_EQ(point.type, 0);
    // Rule points are fractions of the picture, scaled and truncated to pixels. Two pixels right
    // of the centre lies on the cross's horizontal arm.
    EXPECT_TRUE(isRuleColor(drawn.pixel(static_cast<int>(point.points[0].x * drawn.width()) + 2,
                                        static_cast<int>(point.points[0].y * drawn.height()))));
    RenderOptions one = all;
    one.onlyRule = point.id;
    const int onePixels = countRulePixels(renderFrame(ch, kT0, one));
    EXPECT_GT(onePixels, 0);
    EXPECT_LT(onePixels, allPixels);
    RenderOptions otherPreset = all;
    otherPreset.preset = 9;
    EXPECT_EQ(countRulePixels(renderFrame(ch, kT0, otherPreset)), 0);
}

TEST(SimSiteRender, OpticalPicturesCarryNameAndTime)
{
    const Channel& ch = channelOf("D2", 1);
    ASSERT_EQ(ch.kind, "optical");
    RenderOptions small;
    small.size = QSize(320, 240);
    const QImage a = renderFrame(ch, kT0, small);
    ASSERT_EQ(a.size(), QSize(320, 240));
    // The caption is white on the top-left corner.
    int white = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 200; ++x)
            white += a.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_GT(white, 50);
    // kT0 is a whole second, so adding 999 ms stays within it and the picture must not change.
    EXPECT_EQ(renderFrame(ch, kT0 + 999, small), a);
    EXPECT_NE(renderFrame(ch, kT0 + 1000, small), a); // the clock in the caption moved
    EXPECT_EQ(renderFrame(ch, kT0).size(), QSize(1920, 1080));
}

TEST(SimSiteRender, SizesAndJpeg)
{
    // A channel without stream or sensor sizes gets the fallback size; sizes
    // out of bounds give no picture.
    EXPECT_EQ(renderFrame(channelOf("D4", 1), kT0).size(), QSize(kFallbackRenderWidth, kFallbackRenderHeight));
    const Channel& ch = channelOf("D1", 1);
    // Negative sides must be refused too, not replaced by the channel's own size.
    for (const QSize bad : {QSize(0, 10), QSize(-5, -5), QSize(kMaxRenderSide + 1, 10)}) {
        RenderOptions o;
        o.size = bad;
        EXPECT_TRUE(renderFrame(ch, kT0, o).isNull()) << bad.width() << "x" << bad.height();
        EXPECT_TRUE(renderJpeg(ch, kT0, o).isEmpty());
    }
    const QByteArray jpeg = renderJpeg(ch, kT0);
    ASSERT_GT(jpeg.size(), 2);
    // JPEG data starts with the bytes FF D8. Without the cast, a signed char would turn FF into -1
    // and never equal 255.
    EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);
    const QImage decoded = QImage::fromData(jpeg, "JPG");
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.size(), QSize(ch.mainStream.w, ch.mainStream.h));
    EXPECT_EQ(renderJpeg(ch, kT0), jpeg);
}
