// Rule geometry (rule to frame pixels) and the object-area calculation.
#include <set>

#include "tests/src/Rastrel/offline_lib/PicFixture.h"

using namespace offline_test;

namespace {

// Frame description handed to the rulers, together with the buffers it points into. Both vectors
// get one slot more than the stated capacity, so even a capacity of 0 leaves a guard slot to
// inspect. The pointers in t refer to this object's own vectors: a copy would still point at the
// source's buffers.
struct Target {
    std::vector<uint32_t> offsets;
    std::vector<OFFLINE_PIXEL_POINT> coords;
    OFFLINE_RULE_COORDINATE t{};

    Target(int w, int h, size_t capacity) : offsets(capacity + 1, 0xDEADBEEF), coords(capacity + 1, {-7, -7})
    {
        t.width = w;
        t.height = h;
        t.pixels.offsets = offsets.data();
        t.pixels.coordinates = coords.data();
        t.pixels.capacity = static_cast<uint32_t>(capacity);
    }
    // The slot behind the capacity is a guard the rulers must never touch.
    bool guardIntact() const { return offsets.back() == 0xDEADBEEF && coords.back().x == -7; }
};

}  // namespace

TEST(OfflineRule, PointsAndLines)
{
    // Rule points are thousandths of the frame: 500 of 384 gives column 192, and 250 of 40 gives
    // column 10. The expected pixels are compared by index, so their order counts. The vertical
    // line runs from 800 down to 500 but is listed upwards as rows 5, 6, 7; row 8, its first
    // point, is the one left out. The diagonal from (0,0) to (4,2) takes one pixel per column with
    // y = x / 2 rounded down.
    struct Case {
        const char *name;
        OFFLINE_TEMP_RULE rule;
        int w, h;
        std::vector<std::pair<int, int>> pixels;
    } cases[] = {
        {"centre point", makeRule(1, 0, {{500, 500}}), 384, 288, {{192, 144}}},
        // The far corner is clamped onto the last pixel, not one past it.
        {"corner point", makeRule(1, 0, {{1000, 1000}}), 384, 288, {{383, 287}}},
        {"beyond the frame", makeRule(1, 0, {{65535, 65535}}), 384, 288, {{383, 287}}},
        {"horizontal line", makeRule(1, 2, {{250, 250}, {500, 250}}), 40, 20,
         {{10, 5}, {11, 5}, {12, 5}, {13, 5}, {14, 5}, {15, 5}, {16, 5}, {17, 5}, {18, 5}, {19, 5}}},
        {"vertical line, end point excluded", makeRule(1, 2, {{100, 800}, {100, 500}}), 10, 10,
         {{1, 5}, {1, 6}, {1, 7}}},
        {"diagonal walked along x", makeRule(1, 2, {{0, 0}, {400, 200}}), 10, 10, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
    };
    for (Case &c : cases) {
        Target t(c.w, c.h, 64);
        ASSERT_EQ(Offline_Get_Rule_Coordinate(&c.rule, &t.t), 1) << c.name;
        // A wrong count must end the test here, because the loop reads as many slots as the
        // expected list has.
        ASSERT_EQ(t.t.pixels.count, c.pixels.size()) << c.name;
        for (size_t i = 0; i < c.pixels.size(); ++i) {
            EXPECT_EQ(t.coords[i].x, c.pixels[i].first) << c.name << " #" << i;
            EXPECT_EQ(t.coords[i].y, c.pixels[i].second) << c.name << " #" << i;
            // Offsets are in bytes with two bytes per pixel and no row padding. The centre point
            // gives 144 * 768 + 384 = 110976.
            EXPECT_EQ(t.offsets[i], static_cast<uint32_t>(c.pixels[i].second * 2 * c.w + 2 * c.pixels[i].first));
        }
    }
}

TEST(OfflineRule, AreasStayInsideTheFrameAndTheTarget)
{
    // A 3×3 upright square.
    OFFLINE_TEMP_RULE square = makeRule(1, 1, {{100, 100}, {300, 100}, {300, 300}, {100, 300}});
    // The corners scale to 1 and 3. Row and column 1 fall outside the area while row and column 3
    // belong to it.
    Target sq(10, 10, 100);
    ASSERT_EQ(Offline_Get_Rule_Coordinate(&square, &sq.t), 1);
    // A set makes the comparison independent of the order in which the area is scanned.
    std::set<std::pair<int, int>> got;
    for (uint32_t i = 0; i < sq.t.pixels.count; ++i) got.insert({sq.coords[i].x, sq.coords[i].y});
    // Even-odd rule with the half-open edge test: columns 2..3, rows 2..3.
    EXPECT_EQ(got, (std::set<std::pair<int, int>>{{2, 2}, {3, 2}, {2, 3}, {3, 3}}));

    // Ellipse at the frame's corner: every pixel lies inside the frame.
    OFFLINE_TEMP_RULE ellipse = makeRule(1, 5, {{1000, 1000}, {0, 500}, {500, 0}});
    // The first point scales to (20, 20), one past the last pixel on both axes, so clipping is
    // needed. Room for 2000 pixels, against 400 in the frame, rules out a capacity failure.
    Target el(20, 20, 2000);
    ASSERT_EQ(Offline_Get_Rule_Coordinate(&ellipse, &el.t), 1);
    // With no pixels at all the loop below would pass without checking anything.
    ASSERT_GT(el.t.pixels.count, 0u);
    for (uint32_t i = 0; i < el.t.pixels.count; ++i) {
        EXPECT_GE(el.coords[i].x, 0);
        EXPECT_LT(el.coords[i].x, 20);
        EXPECT_GE(el.coords[i].y, 0);
        EXPECT_LT(el.coords[i].y, 20);
        EXPECT_LT(el.offsets[i], 20u * 20u * 2u);
    }

    // A target too small for the rule: failure, and nothing past its capacity.
    OFFLINE_TEMP_RULE big = makeRule(1, 4, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    // The rule spans the whole 50 x 50 frame, far more than the 10 pixels there is room for.
    Target small(50, 50, 10);
    EXPECT_EQ(Offline_Get_Rule_Coordinate(&big, &small.t), -1);
    EXPECT_TRUE(small.guardIntact());
    EXPECT_LE(small.t.pixels.count, 10u);
    // Only the guard slot exists here, so a single pixel written would show.
    Target noRoom(50, 50, 0);
    EXPECT_EQ(Offline_Get_Rule_Coordinate(&ellipse, &noRoom.t), -1);
    EXPECT_TRUE(noRoom.guardIntact());
}

TEST(OfflineRule, RejectedRules)
{
    struct Case {
        const char *name;
        OFFLINE_TEMP_RULE rule;
        const char *message;  // nullptr: no message
    } cases[] = {
        {"disabled", makeRule(0, 0, {{1, 1}}), "this rule is disabled."},
        {"no points", makeRule(1, 0, {}), "this rule has no valid point."},
        {"11 points", makeRule(1, 1, std::vector<std::pair<uint16_t, uint16_t>>(10, {1, 1})), "too many points."},
        {"ellipse with a zero second point", makeRule(1, 3, {{500, 500}, {0, 0}, {100, 0}}), nullptr},
        {"region type 6", makeRule(1, 6, {{500, 500}}), nullptr},
    };
    // makeRule counted the ten points it was given. Raising the count alone produces the oversized
    // rule; the index ties this line to the order of the cases.
    cases[2].rule.point_num = 11;
    for (Case &c : cases) {
        Target t(100, 100, 100);
        std::string log = captureLog([&] { EXPECT_EQ(Offline_Get_Rule_Coordinate(&c.rule, &t.t), -1) << c.name; });
        if (c.message) {
            EXPECT_NE(log.find(c.message), std::string::npos) << c.name;
        }
    }
    Target t(100, 100, 100);
    // A valid rule, so that each refusal below has one cause: the null argument or the frame
    // without pixels.
    OFFLINE_TEMP_RULE ok = makeRule(1, 0, {{1, 1}});
    EXPECT_EQ(Offline_Get_Rule_Coordinate(nullptr, &t.t), -1);
    EXPECT_EQ(Offline_Get_Rule_Coordinate(&ok, nullptr), -1);
    Target empty(0, 0, 100);
    EXPECT_EQ(Offline_Get_Rule_Coordinate(&ok, &empty.t), -1);
}

TEST(OfflineObjectArea, AreaFromLensGeometry)
{
    OFFLINE_OBJECT_AREA_PARAM p{17, 25.0f, 10.0f, 100};
    float area = -1;
    EXPECT_EQ(Offline_Pic_Cal_Object_Area(&p, &area), 0);
    // One pixel covers 17 * 10 / 25 = 6.8 on a side, and 100 such pixels give 4624.
    EXPECT_NEAR(area, 100 * 6.8 * 6.8, 0.01);
    p.focus_distance = 0;
    // The preset shows whether the output was touched; the return value cannot tell, as it is 0 in
    // this case too.
    area = -1;
    EXPECT_EQ(Offline_Pic_Cal_Object_Area(&p, &area), 0);
    EXPECT_EQ(area, -1) << "nothing written";
    EXPECT_EQ(Offline_Pic_Cal_Object_Area(nullptr, &area), 0);
}
