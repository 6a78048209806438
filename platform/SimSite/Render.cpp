/*
 * Paints the picture of a channel at a given time and encodes it as JPEG. renderFrame settles the
 * size and the view, then hands over to one of three painters: thermalPicture colours the scene's
 * temperatures, opticalPicture draws the home view, and panoramaPicture draws any other view of an
 * optical channel. Rules are laid over thermal pictures last, after scaling, so their lines and
 * names stay sharp. The home picture and the panorama share the horizon, sky colours and first
 * landmarks, so changes to one must be repeated in the other. No state is kept between calls, and
 * a null image stands for a refused size.
 */
#include "platform/SimSite/Render.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QPolygonF>

#include "platform/SimSite/RawFrame.h"

namespace simsite {

namespace {

// A 5 x 7 pixel font drawn with rectangles: pictures are rendered in the
// service and the test hosts, which run without a GUI application and so
// without the font database that QPainter::drawText needs.
constexpr int kGlyphW = 5;
constexpr int kGlyphH = 7;
// Each byte is one row of the character, top row first; bit 0x10 is the left column and 0x01 the
// right one.
struct Glyph {
    char c;
    unsigned char rows[kGlyphH];
};
constexpr Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
    {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}}, {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
};
// Any other character: a hollow box.
constexpr unsigned char kUnknownGlyph[kGlyphH] = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};

// Lower-case letters are drawn as capitals. The cast to unsigned char is needed because toupper is
// undefined for negative values, which bytes above 127 can be.
const unsigned char* glyphOf(char c)
{
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : kGlyphs) {
        if (g.c == up)
            return g.rows;
    }
    return kUnknownGlyph;
}

// Writes text at (x, y) with pixels of scale x scale, on a dark backing so
// that it reads on any picture.
void drawText(QPainter& p, int x, int y, const std::string& text, int scale, const QColor& color)
{
    // Five columns and one blank one per character, so 12 pixels at scale 2.
    const int advance = (kGlyphW + 1) * scale;
    // The backing reaches one font pixel beyond the text on the left, above and below; on the
    // right the blank column of the last character serves as the margin.
    p.fillRect(x - scale, y - scale, static_cast<int>(text.size()) * advance + scale, (kGlyphH + 2) * scale,
               QColor(0, 0, 0, 160));
    // Goes byte by byte, so a character of several UTF-8 bytes shows as that many boxes.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char* rows = glyphOf(text[i]);
        const int gx = x + static_cast<int>(i) * advance;
        for (int r = 0; r < kGlyphH; ++r) {
            for (int c = 0; c < kGlyphW; ++c) {
                if (rows[r] & (0x10 >> c))
                    p.fillRect(gx + c * scale, y + r * scale, scale, scale, color);
            }
        }
    }
}

// Stops at whole seconds, so the text does not change within a second.
std::string utcText(std::int64_t ms)
{
    const CaptureTime t = captureTimeOf(ms);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

QSize sizeFor(const Channel& channel, const RenderOptions& options)
{
    // QSize() is -1 x -1, so a size of 0 x 0 counts as asked for and reaches the check in
    // renderFrame instead of falling back.
    if (options.size != QSize())
        return options.size; // as asked; not positive is refused
    // Both sides must be positive; a half-described stream or sensor is passed over as a whole.
    if (channel.mainStream.w > 0 && channel.mainStream.h > 0)
        return {channel.mainStream.w, channel.mainStream.h};
    if (channel.sensorW > 0 && channel.sensorH > 0)
        return {channel.sensorW, channel.sensorH};
    return {kFallbackRenderWidth, kFallbackRenderHeight};
}

QImage thermalPicture(const Channel& channel, std::int64_t ms, const QSize& size, const View& view)
{
    // The fallback replaces both sides together. It also keeps temps from being empty, which the
    // dereferences of coldest and hottest below rely on.
    const int w = channel.sensorW > 0 && channel.sensorH > 0 ? channel.sensorW : kFallbackRenderWidth;
    const int h = channel.sensorW > 0 && channel.sensorH > 0 ? channel.sensorH : kFallbackRenderHeight;
    // The view is applied to the scene, not to the finished picture, so a zoomed view is computed
    // at full sensor resolution.
    const Scene scene = sceneInView(channel.scene, view, static_cast<double>(h) / w);
    const std::vector<double> temps = renderTemperatures(scene, w, h, static_cast<double>(ms) / 1000.0);
    const auto [coldest, hottest] = std::minmax_element(temps.begin(), temps.end());
    double lo = *coldest;
    double span = *hottest - *coldest;
    if (span < kMinPaletteSpan) {
        // Nearly even temperatures (a wall, the sky, a close view of one
        // surface): their noise stays a faint grain in a dark colour instead
        // of being stretched over the whole palette.
        lo = (*coldest + *hottest) / 2 - 0.15 * kMinPaletteSpan;
        // With 20 to 21 degrees the middle is 20.5 and lo is 19.3, so the pixels take positions
        // 0.0875 to 0.2125, all in the dark first quarter. With a span close to 8 the coldest
        // pixels fall below 0, where paletteColor clamps them.
        span = kMinPaletteSpan;
    }
    QImage sensor(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        // Format_RGB32 stores one 32-bit QRgb per pixel, which makes this cast of the line valid.
        auto* line = reinterpret_cast<QRgb*>(sensor.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double v = temps[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
            line[x] = paletteColor((v - lo) / span);
        }
    }
    if (sensor.size() == size)
        return sensor;
    // The sides are stretched independently to fill the requested size exactly. Colours are
    // blended here, not temperatures.
    return sensor.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage opticalPicture(const Channel& channel, std::int64_t ms, const QSize& size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    // The horizon lies at 3/5 of the height; panoramaPicture and landmarkOf count on the same
    // fraction.
    const int horizon = size.height() * 3 / 5;
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(40, 80, 160));
    sky.setColorAt(1, QColor(170, 200, 230));
    p.fillRect(0, 0, size.width(), horizon, sky);
    p.fillRect(0, horizon, size.width(), size.height() - horizon, QColor(90, 110, 80));
    // Buildings along the horizon and a vehicle crossing once a minute, so
    // that pictures of different seconds differ.
    const int unit = std::max(1, size.width() / 16);
    // Only even units carry a building, which leaves gaps between them.
    for (int i = 0; i < 16; i += 2) {
        // Heights run from 1/5 to 5/5 of a third of the sky: i = 0 gives 1/5, and i = 2 gives 14 %
        // 5 = 4, so 5/5.
        const int bh = (horizon / 3) * (1 + (i * 7) % 5) / 5;
        p.fillRect(i * unit, horizon - bh, unit, bh, QColor(70 + i * 5, 70 + i * 4, 80));
    }
    // Rounds down as captureTimeOf does, so the vehicle moves in step with the written time before
    // 1970 as well.
    const std::int64_t second = (ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    // The second modulo keeps the phase in 0 to 59 for negative seconds: -1 gives 59.
    const int phase = static_cast<int>(((second % 60) + 60) % 60);
    const int carW = std::max(2, size.width() / 10);
    const int carH = std::max(1, size.height() / 20);
    // At phase 0 the vehicle is just outside the left edge. With a width of 1280 it is 128 wide
    // and stands at 30 * 1408 / 60 - 128 = 576 at phase 30.
    p.fillRect(phase * (size.width() + carW) / 60 - carW, horizon + size.height() / 8, carW, carH, QColor(200, 40, 30));
    // One font pixel per 240 rows, so text keeps its relative size: 720 rows give scale 3.
    const int scale = std::max(1, size.height() / 240);
    drawText(p, 4 * scale, 4 * scale, channel.name + " " + utcText(ms), scale, QColor(255, 255, 255));
    return img;
}

// A landmark of the panorama: the home picture's buildings stand on units 0
// to 15 (as that picture draws them); the rest of the circle gets seeded
// heights and colours, so that every direction looks different.
constexpr int kUnitsPerPicture = 16;
// The number of units that fill the circle when 16 of them span kFieldOfView degrees, cut to a
// whole number.
constexpr int kPanoramaUnits = static_cast<int>(kUnitsPerPicture * 360 / kFieldOfView);

struct Landmark {
    double height; // fraction of the home picture's height
    QColor color;
};

Landmark landmarkOf(int unit)
{
    // Repeats the heights and colours of opticalPicture: a third of the 3/5 sky is 1/5 of the
    // height, and fifths of that are 25ths. Unit 2 gives 5/25.
    if (unit < kUnitsPerPicture)
        return {(1.0 + (unit * 7) % 5) / 25.0, QColor(70 + unit * 5, 70 + unit * 4, 80)};
    // Unsigned arithmetic wraps, so this scrambling gives a unit the same look in each picture and
    // each run.
    std::uint32_t z = static_cast<std::uint32_t>(unit) * 2654435761u;
    z ^= z >> 15;
    z *= 2246822519u;
    z ^= z >> 13;
    // Heights from 1/40 to 9/40 of the picture; different bits of z feed the three colour parts so
    // that they vary separately.
    return {(1.0 + z % 9) / 40.0, QColor(60 + z % 70, 60 + (z >> 8) % 60, 70 + (z >> 16) % 50)};
}

// The optical scene seen through a window other than the home view: sky,
// ground and the panorama's landmarks at their angles. Only fixed things
// are drawn, so a view gives the same picture whenever the dome returns to
// it (the crossing vehicle belongs to the home picture).
QImage panoramaPicture(const Channel& channel, std::int64_t ms, const QSize& size, const View& view)
{
    // ms reaches only the text line at the top; everything else depends on the size and the view.
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    const double w = size.width();
    const double h = size.height();
    const double homeScale = w / kFieldOfView; // pixels a degree at zoom 1
    const double scale = homeScale * view.zoom;
    // The angle below the picture's centre of the horizon and of the top
    // edge of the home picture.
    const double horizonAngle = (h * 3 / 5 - h / 2) / homeScale;
    const double topAngle = -(h / 2) / homeScale;
    // Angles grow downwards, so a larger tilt moves things up in the picture. At tilt 0 and zoom 1
    // the horizon comes out at 0.6 of the height, as in opticalPicture.
    auto yOf = [&](double angle) { return h / 2 + (angle - view.tilt) * scale; };
    const double horizon = yOf(horizonAngle);
    QLinearGradient sky(0, yOf(topAngle), 0, horizon);
    sky.setColorAt(0, QColor(40, 80, 160));
    sky.setColorAt(1, QColor(170, 200, 230));
    // The clamp leaves no sky when the horizon is above the picture and fills the picture with it
    // when the horizon is below.
    p.fillRect(QRectF(0, 0, w, std::clamp(horizon, 0.0, h)), sky);
    if (horizon < h)
        p.fillRect(QRectF(0, std::max(0.0, horizon), w, h - std::max(0.0, horizon)), QColor(90, 110, 80));
    const double unitAngle = kFieldOfView / kUnitsPerPicture;
    for (int unit = 0; unit < kPanoramaUnits; unit += 2) {
        // The unit's left edge, as an angle from the view's centre.
        const double left = unit * unitAngle - kFieldOfView / 2;
        // Adding 540 before the modulo and taking 180 off afterwards brings the unit's centre into
        // -180 to 180 degrees from the view. A centre at 350 with pan 10 gives 880, then 160, then
        // -20, so it appears just left of the middle.
        double offset = std::fmod(left + unitAngle / 2 - view.pan + 540.0, 360.0);
        // fmod keeps the sign of its first operand, so a negative sum has to be lifted by one
        // turn.
        if (offset < 0)
            offset += 360.0;
        // Half a unit more comes off to get back from the centre to the left edge. Wrapping by the
        // centre keeps a building whole where the circle closes.
        offset -= 180.0 + unitAngle / 2;
        const double x = w / 2 + offset * scale;
        const double bw = unitAngle * scale;
        if (x + bw < 0 || x > w)
            continue;
        const Landmark mark = landmarkOf(unit);
        // The height grows with the zoom as the width does through scale, so buildings keep their
        // proportions.
        const double bh = mark.height * h * view.zoom;
        p.fillRect(QRectF(x, horizon - bh, bw, bh), mark.color);
    }
    // Markers on the ground, in rows below the horizon, so that a view
    // looking down shows where it looks too.
    static constexpr double kRows[] = {3, 7, 13, 22, 35, 52, 75};
    for (int unit = 0; unit < kPanoramaUnits; ++unit) {
        // The same wrapping as for the buildings, but here the angle is the marker's own centre,
        // so no half unit is involved.
        double offset = std::fmod(unit * unitAngle - kFieldOfView / 2 - view.pan + 540.0, 360.0);
        if (offset < 0)
            offset += 360.0;
        offset -= 180.0;
        const double x = w / 2 + offset * scale;
        // A marker is 30% of a unit wide, which leaves ground visible between neighbours.
        const double mw = unitAngle * 0.3 * scale;
        if (x + mw < 0 || x - mw > w)
            continue;
        for (std::size_t row = 0; row < std::size(kRows); ++row) {
            // kRows holds degrees below the horizon, so the lower rows come into view as the tilt
            // increases.
            const double y = yOf(horizonAngle + kRows[row]);
            // Markers grow from 0.6 degrees high in the first row to 1.2 in the last.
            const double mh = (0.6 + 0.1 * static_cast<double>(row)) * scale;
            if (y + mh < 0 || y - mh > h)
                continue;
            // Multiplying by 131, more than the number of rows, gives each pair of unit and row
            // its own number and so its own colour seed.
            std::uint32_t z = (static_cast<std::uint32_t>(unit) * 131u + static_cast<std::uint32_t>(row)) * 2654435761u;
            z ^= z >> 16;
            p.fillRect(QRectF(x - mw / 2, y - mh / 2, mw, mh),
                       QColor(120 + z % 90, 100 + (z >> 8) % 60, 50 + (z >> 16) % 40));
        }
    }
    const int textScale = std::max(1, size.height() / 240);
    drawText(p, 4 * textScale, 4 * textScale, channel.name + " " + utcText(ms), textScale, QColor(255, 255, 255));
    char ptz[64];
    std::snprintf(ptz, sizeof ptz, "P %.1f T %.1f Z %.1f", view.pan, view.tilt, view.zoom);
    // Placed from the bottom edge: seven rows of font and a margin of four font pixels.
    drawText(p, 4 * textScale, size.height() - (kGlyphH + 4) * textScale, ptz, textScale, QColor(255, 255, 255));
    return img;
}

void drawRules(QImage& img, const Channel& channel, const RenderOptions& options)
{
    // Rules are kept per preset; a preset without any leaves the picture as it is.
    const auto it = channel.rules.find(options.preset);
    if (it == channel.rules.end())
        return;
    QPainter p(&img);
    const QColor color(0, 255, 0);
    // One pixel of line width per 192 rows, at least one.
    p.setPen(QPen(color, std::max(1, img.height() / 192)));
    const int scale = std::max(1, img.height() / 240);
    const double w = img.width();
    const double h = img.height();
    for (const Rule& rule : it->second) {
        // A rule without points has to be skipped here, since poly.front() below needs one.
        if (!rule.enabled || rule.points.empty() || (options.onlyRule != 0 && rule.id != options.onlyRule))
            continue;
        QPolygonF poly;
        // Points are fractions of the picture, so they fit any size. The view is not taken into
        // account: a rule keeps its place in the picture when the dome moves.
        for (const RulePoint& pt : rule.points)
            poly << QPointF(pt.x * w, pt.y * h);
        // Type 0, or a rule with a single point, becomes a cross; type 2 stays an open line; other
        // types are closed into an outline, unfilled because no brush is set.
        if (rule.type == 0 || poly.size() == 1) {
            const QPointF c = poly.front();
            const double arm = 4.0 * scale;
            p.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
            p.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
        } else if (rule.type == 2) {
            p.drawPolyline(poly);
        } else {
            p.drawPolygon(poly);
        }
        const QPointF at = poly.front();
        // The name starts a little to the right of and below the first point, so that it does not
        // cover it.
        drawText(p, static_cast<int>(at.x()) + 3 * scale, static_cast<int>(at.y()) + 3 * scale, rule.name, scale,
                 color);
    }
}

} // namespace

QRgb paletteColor(double position)
{
    // Black through blue-violet, red and orange to pale yellow.
    struct Stop {
        double at;
        int r, g, b;
    };
    // Positions must rise from 0 to 1, because the search below takes the first stop at or above t
    // and blends from the one before it.
    static constexpr Stop kStops[] = {
        {0.00, 0, 0, 0}, {0.25, 40, 0, 150}, {0.50, 200, 20, 100}, {0.75, 250, 140, 0}, {1.00, 255, 255, 210},
    };
    // NaN and both infinities become 0, the coldest colour; clamp alone would let NaN through.
    const double t = std::clamp(std::isfinite(position) ? position : 0.0, 0.0, 1.0);
    for (std::size_t i = 1; i < std::size(kStops); ++i) {
        if (t <= kStops[i].at) {
            const Stop& a = kStops[i - 1];
            const Stop& b = kStops[i];
            // The share of the way from a to b: position 0.6 lies 0.4 of the way from 0.50 to 0.75
            // and gives red 220, green 68, blue 60.
            const double f = (t - a.at) / (b.at - a.at);
            auto mix = [f](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * f)); };
            return qRgb(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b));
        }
    }
    // The last stop is at 1 and t never exceeds it, so the loop has already returned; this gives
    // the function a result on every path.
    return qRgb(255, 255, 210);
}

QImage renderFrame(const Channel& channel, std::int64_t msSinceEpoch, const RenderOptions& options)
{
    const QSize size = sizeFor(channel, options);
    // Checked before any painter runs, so they can rely on positive sides and on a bounded amount
    // of memory.
    if (size.width() <= 0 || size.height() <= 0 || size.width() > kMaxRenderSide || size.height() > kMaxRenderSide)
        return QImage();
    // Any kind other than "optical" is drawn as thermal.
    const bool thermal = channel.kind != "optical";
    // A view in the options takes precedence over the dome's own position at that time.
    const View view = options.view ? *options.view : channelView(channel, msSinceEpoch);
    QImage img;
    if (thermal)
        img = thermalPicture(channel, msSinceEpoch, size, view);
    else if (isHomeView(view))
        img = opticalPicture(channel, msSinceEpoch, size);
    else
        img = panoramaPicture(channel, msSinceEpoch, size, view);
    // drawRules has no effect on optical channels.
    if (thermal && options.drawRules)
        drawRules(img, channel, options);
    return img;
}

QByteArray renderJpeg(const Channel& channel, std::int64_t msSinceEpoch, const RenderOptions& options, int quality)
{
    const QImage img = renderFrame(channel, msSinceEpoch, options);
    // A refused size ends here, before the encoder sees a null image.
    if (img.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Values outside 0 to 100 are moved to the nearest limit instead of being refused.
    writer.setQuality(std::clamp(quality, 0, 100));
    // A failed write returns a fresh empty array, so a partly written JPEG never reaches the
    // caller.
    if (!writer.write(img))
        return QByteArray();
    return bytes;
}

} // namespace simsite
