/*
 * Measures a rule on a channel by sampling simulated pixel values and reducing them to extremes,
 * an average and a count, which conditionValue then narrows to the one number an alarm condition
 * compares. The rule's fractional coordinates are mapped to pixels of the sensor grid, and every
 * sample passes through one Accumulator, whether the rule is a point, a line or an area. The
 * preset helpers find which rules apply, asking the site data for the device that owns the
 * channel.
 */
#include "platform/SimSite/RuleStats.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/SimSite/Dome.h"
#include "platform/SimSite/RawFrame.h"
#include "platform/SimSite/Render.h"

namespace simsite {

namespace {

// The extremes start at opposite infinities, so the first value replaces both. Reading an average
// needs at least one add, since n is the divisor.
struct Accumulator {
    double max = -INFINITY;
    double min = INFINITY;
    double sum = 0;
    int n = 0;

    void add(double v)
    {
        max = std::max(max, v);
        min = std::min(min, v);
        sum += v;
        ++n;
    }
};

int toPixel(double fraction, int side)
{
    // NaN and infinities go to pixel 0 because casting them to int is undefined. The clamp handles
    // the far edge: 1.0 on a side of 640 gives 640, which becomes 639.
    if (!std::isfinite(fraction))
        return 0;
    return std::clamp(static_cast<int>(std::floor(fraction * side)), 0, side - 1);
}

// Even-odd test of a point against a polygon in pixel coordinates.
bool inside(const std::vector<RulePoint>& poly, double x, double y)
{
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            in = !in;
    }
    return in;
}

} // namespace

RuleStats ruleStatistics(const Channel& channel, const Rule& rule, std::int64_t ms)
{
    RuleStats out;
    if (rule.points.empty())
        return out;
    const bool sensor = channel.sensorW > 0 && channel.sensorH > 0;
    const int w = sensor ? channel.sensorW : kFallbackRenderWidth;
    const int h = sensor ? channel.sensorH : kFallbackRenderHeight;
    // Statistics are per second, as the scene's noise is.
    const double t = std::floor(static_cast<double>(ms) / 1000.0);
    // The scene and the sampler both get the time cut to whole seconds, so 1999 ms is measured as
    // second 1 and agrees with 1000 ms.
    const Scene scene = viewedScene(channel, static_cast<std::int64_t>(t) * 1000);
    const SceneSampler sampler(scene, w, h, t);
    Accumulator acc;
    const auto addFraction = [&](double x, double y) { acc.add(sampler.pixel(toPixel(x, w), toPixel(y, h))); };

    // The number of points can override the type: one point is measured as a point and two as a
    // line, as a polygon needs three.
    if (rule.type == 0 || rule.points.size() == 1) {
        addFraction(rule.points.front().x, rule.points.front().y);
    } else if (rule.type == 2 || rule.points.size() == 2) {
        for (std::size_t i = 0; i + 1 < rule.points.size(); ++i) {
            const RulePoint& a = rule.points[i];
            const RulePoint& b = rule.points[i + 1];
            const int ax = toPixel(a.x, w), ay = toPixel(a.y, h), bx = toPixel(b.x, w), by = toPixel(b.y, h);
            // One step per pixel along the longer axis leaves no gaps. From (10,10) to (14,12)
            // there are 4 steps, and step 2 lands on (12,11).
            const int steps = std::max(std::abs(bx - ax), std::abs(by - ay));
            // Each segment after the first starts at the previous one's end.
            for (int s = i == 0 ? 0 : 1; s <= steps; ++s) {
                const double f = steps > 0 ? static_cast<double>(s) / steps : 0.0;
                const int px = static_cast<int>(std::lround(ax + (bx - ax) * f));
                const int py = static_cast<int>(std::lround(ay + (by - ay) * f));
                acc.add(sampler.pixel(px, py));
            }
        }
    } else {
        std::vector<RulePoint> poly;
        double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
        for (const RulePoint& p : rule.points) {
            const double x = std::isfinite(p.x) ? p.x * w : 0.0;
            const double y = std::isfinite(p.y) ? p.y * h : 0.0;
            poly.push_back({x, y});
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
        const int px0 = std::clamp(static_cast<int>(std::floor(x0)), 0, w - 1);
        const int px1 = std::clamp(static_cast<int>(std::ceil(x1)), 0, w - 1);
        const int py0 = std::clamp(static_cast<int>(std::floor(y0)), 0, h - 1);
        const int py1 = std::clamp(static_cast<int>(std::ceil(y1)), 0, h - 1);
        for (int py = py0; py <= py1; ++py)
            for (int px = px0; px <= px1; ++px)
                if (inside(poly, px + 0.5, py + 0.5))
                    acc.add(sampler.pixel(px, py));
        // A polygon too small or too far outside to cover a pixel centre still yields one sample,
        // so the division below has a divisor in every branch.
        if (acc.n == 0)
            addFraction(rule.points.front().x, rule.points.front().y);
    }
    out.max = acc.max;
    out.min = acc.min;
    out.avg = acc.sum / acc.n;
    out.samples = acc.n;
    return out;
}

double conditionValue(const RuleStats& stats, int condition)
{
    switch (condition) {
    case 0:
    case 1:
        return stats.max;
    case 2:
    case 3:
        return stats.min;
    case 4:
    case 5:
        return stats.avg;
    // Takes 6 and 7, and also any code outside the known ones.
    default:
        return stats.max - stats.min;
    }
}

const Rule* ruleById(const Channel& channel, int preset, int id)
{
    const auto it = channel.rules.find(preset);
    if (it == channel.rules.end())
        return nullptr;
    for (const Rule& r : it->second)
        if (r.id == id)
            return &r;
    return nullptr;
}

// The owning device is looked up by the channel's guid, and its dome then decides. A channel
// without a guid, or one that no device holds, falls back to the first preset with rules.
int currentPreset(const Channel& channel)
{
    if (!channel.guid.empty()) {
        const std::shared_ptr<const SiteData> data = Site::instance().data();
        if (data) {
            for (const Device& device : data->devices) {
                if (device.channelByGuid(channel.guid))
                    return currentPreset(device, channel, Clock::nowMs());
            }
        }
    }
    return firstPresetWithRules(channel);
}

int firstPresetWithRules(const Channel& channel)
{
    for (const auto& entry : channel.rules)
        if (!entry.second.empty())
            return entry.first;
    return 1;
}

} // namespace simsite
