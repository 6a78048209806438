/*
 * Pins down how temperature rules travel between the device form, TempRuleParam, and the editor
 * form, TempRuleInfo. Params built by hand or by AreaOf go through TempRuleParamToInfo, drawn
 * records go the other way through TempRuleInfoToParam, and the results are compared field by
 * field. Further tests cover the default record, the choice of a free id, default names and the
 * conversion of a whole map. The tests work on local values only, so they can run in any order.
 */
#include <vector>

#include <gtest/gtest.h>

#include "src/Calvia/FW/temperature/rules/TempRuleInfo.h"

namespace {

// Copies the points into an area param, narrowing each coordinate from double to float. The loop
// has no bound besides the vector's size, so callers must stay within the ten points a param
// holds. Tests for other regions reuse it and overwrite iRegionType afterwards.
TempRuleParam AreaOf(const std::vector<QPointF>& points)
{
    TempRuleParam param;
    param.iRegionType = TEMP_RULE_REGION_AREA;
    param.iPointNum = static_cast<int>(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        param.points[i].fX = static_cast<float>(points[i].x());
        param.points[i].fY = static_cast<float>(points[i].y());
    }
    return param;
}

TEST(TempRuleInfoTest, DefaultRecordIsClosedUnselectedAndEmpty)
{
    const TempRuleInfo info;
    EXPECT_TRUE(info.bClosed);
    EXPECT_FALSE(info.bSelected);
    EXPECT_EQ(info.iPointNum, 0);
    EXPECT_EQ(info.iShapeType, 0);
    EXPECT_TRUE(info.vsPoints.empty());
}

TEST(TempRuleInfoTest, FirstFreeIdIsTheLowestGapAnd22WhenFull)
{
    struct Case {
        std::vector<int> taken;
        int expected;
    };
    // With 1 to 21 all taken there is no gap left, and the answer is 22, one past the range.
    std::vector<int> all;
    for (int id = 1; id <= 21; ++id) {
        all.push_back(id);
    }
    const std::vector<Case> cases = {
        { {}, 1 },
        { { 1, 2, 4 }, 3 },
        { { 2, 3 }, 1 },
        { all, 22 },
        // Device ids above 21 never block the client's range.
        { { 1, 30, 40 }, 2 },
    };
    for (const Case& c : cases) {
        TempRuleInfoMap rules;
        for (int id : c.taken) {
            rules[id] = TempRuleInfo();
        }
        EXPECT_EQ(FirstFreeTempRuleId(rules), c.expected) << "with " << c.taken.size() << " taken";
    }
}

TEST(TempRuleInfoTest, DefaultNamesCarryTheShapePrefixAndId)
{
    EXPECT_EQ(DefaultTempRuleName(TEMP_RULE_SHAPE_POINT, 1), "P1");
    EXPECT_EQ(DefaultTempRuleName(TEMP_RULE_SHAPE_LINE, 12), "L12");
    EXPECT_EQ(DefaultTempRuleName(TEMP_RULE_SHAPE_RECTANGLE, 21), "R21");
    EXPECT_EQ(DefaultTempRuleName(TEMP_RULE_SHAPE_POLYGON, 3), "PO3");
    EXPECT_EQ(DefaultTempRuleName(0, 3), "");
}

TEST(TempRuleInfoTest, DeviceAreasLoadAsRectangleOnlyInCornerOrder)
{
    struct Case {
        const char* what;
        std::vector<QPointF> points;
        int shape;
    };
    // The tolerance is pinned from both sides. Corners off by 0.00005 and 0.00008 still make a
    // rectangle, while 0.5003 against 0.5, off by 0.0003, makes a polygon. The order counts too:
    // the same four corners started at the bottom left load as a polygon.
    const std::vector<Case> cases = {
        { "rectangle", { { 0.1, 0.1 }, { 0.5, 0.1 }, { 0.5, 0.4 }, { 0.1, 0.4 } }, TEMP_RULE_SHAPE_RECTANGLE },
        { "within tolerance", { { 0.1, 0.1 }, { 0.50005, 0.1 }, { 0.5, 0.40008 }, { 0.1, 0.4 } },
            TEMP_RULE_SHAPE_RECTANGLE },
        { "beyond tolerance", { { 0.1, 0.1 }, { 0.5003, 0.1 }, { 0.5, 0.4 }, { 0.1, 0.4 } }, TEMP_RULE_SHAPE_POLYGON },
        { "skewed corner", { { 0.1, 0.1 }, { 0.5, 0.1 }, { 0.6, 0.4 }, { 0.1, 0.4 } }, TEMP_RULE_SHAPE_POLYGON },
        { "starts bottom left", { { 0.1, 0.4 }, { 0.1, 0.1 }, { 0.5, 0.1 }, { 0.5, 0.4 } }, TEMP_RULE_SHAPE_POLYGON },
        { "three points", { { 0.1, 0.1 }, { 0.5, 0.1 }, { 0.5, 0.4 } }, TEMP_RULE_SHAPE_POLYGON },
    };
    for (const Case& c : cases) {
        TempRuleParam param = AreaOf(c.points);
        param.strName = "Area";
        const TempRuleInfo info = TempRuleParamToInfo(param);
        EXPECT_EQ(info.iShapeType, c.shape) << c.what;
        EXPECT_EQ(info.iPointNum, static_cast<int>(c.points.size())) << c.what;
        ASSERT_EQ(info.vsPoints.size(), c.points.size()) << c.what;
        // Compared as floats because AreaOf narrowed the coordinate; 0.50005 as a double would not
        // equal the value read back.
        EXPECT_FLOAT_EQ(static_cast<float>(info.vsPoints[1].x()), static_cast<float>(c.points[1].x())) << c.what;
        EXPECT_EQ(info.strName, "Area");
        EXPECT_TRUE(info.bClosed);
        EXPECT_FALSE(info.bSelected);
    }
}

TEST(TempRuleInfoTest, DevicePointsLinesAndUnknownRegionsLoad)
{
    TempRuleParam point;
    point.iRegionType = TEMP_RULE_REGION_POINT;
    point.fPointX = 0.25F;
    point.fPointY = 0.75F;
    // A point region takes its one point from fPointX and fPointY; the points array is left unset
    // here.
    const TempRuleInfo p = TempRuleParamToInfo(point);
    EXPECT_EQ(p.iShapeType, TEMP_RULE_SHAPE_POINT);
    EXPECT_EQ(p.iPointNum, 1);
    ASSERT_EQ(p.vsPoints.size(), 1U);
    EXPECT_FLOAT_EQ(static_cast<float>(p.vsPoints[0].y()), 0.75F);

    TempRuleParam line = AreaOf({ { 0.1, 0.2 }, { 0.3, 0.4 } });
    line.iRegionType = TEMP_RULE_REGION_LINE;
    const TempRuleInfo l = TempRuleParamToInfo(line);
    EXPECT_EQ(l.iShapeType, TEMP_RULE_SHAPE_LINE);
    EXPECT_EQ(l.iPointNum, 2);
    EXPECT_EQ(l.vsPoints.size(), 2U);

    TempRuleParam other = AreaOf({ { 0.1, 0.2 } });
    // 7 matches none of the region types, so the one point the param carries is dropped and the
    // record stays empty.
    other.iRegionType = 7;
    const TempRuleInfo o = TempRuleParamToInfo(other);
    EXPECT_EQ(o.iShapeType, 0);
    EXPECT_EQ(o.iPointNum, 0);
    EXPECT_TRUE(o.vsPoints.empty());

    // A device count beyond the room for points reads only what is there.
    TempRuleParam wide = AreaOf({ { 0.1, 0.2 } });
    wide.iPointNum = 40;
    EXPECT_EQ(TempRuleParamToInfo(wide).vsPoints.size(), 10U);
}

TEST(TempRuleInfoTest, RecordingADrawnRuleSetsOnlyItsGeometry)
{
    // These values differ from what the drawn rules below carry, so a field that should stay put
    // shows at once if it is overwritten.
    TempRuleParam base;
    base.iPointNum = 3;
    base.points[0] = { 0.9F, 0.9F };
    base.fPointX = 0.5F;
    base.fPointY = 0.5F;
    base.iAlarmCondition = 6;

    // A point keeps the count and points it had.
    TempRuleInfo point;
    point.iShapeType = TEMP_RULE_SHAPE_POINT;
    point.iPointNum = 1;
    point.vsPoints = { { 0.125, 0.375 } };
    TempRuleParam p = base;
    TempRuleInfoToParam(4, point, p);
    EXPECT_EQ(p.iRuleId, 4);
    EXPECT_EQ(p.iRegionType, TEMP_RULE_REGION_POINT);
    EXPECT_FLOAT_EQ(p.fPointX, 0.125F);
    EXPECT_FLOAT_EQ(p.fPointY, 0.375F);
    EXPECT_EQ(p.iPointNum, 3);
    EXPECT_FLOAT_EQ(p.points[0].fX, 0.9F);
    EXPECT_EQ(p.iAlarmCondition, 6);

    // A line always records two points, whatever its vector holds.
    TempRuleInfo line;
    line.iShapeType = TEMP_RULE_SHAPE_LINE;
    // The count of 5 and the three entries both disagree with a line; the first two entries are
    // recorded, so points[1] is 0.2.
    line.iPointNum = 5;
    line.vsPoints = { { 0.1, 0.1 }, { 0.2, 0.2 }, { 0.3, 0.3 } };
    TempRuleParam l = base;
    TempRuleInfoToParam(2, line, l);
    EXPECT_EQ(l.iRegionType, TEMP_RULE_REGION_LINE);
    EXPECT_EQ(l.iPointNum, 2);
    EXPECT_FLOAT_EQ(l.points[1].fX, 0.2F);
    EXPECT_FLOAT_EQ(l.fPointX, 0.5F);

    // An area records its committed points, not the pointer's trailing one,
    // and round-trips to the same rectangle.
    TempRuleInfo rect;
    rect.iShapeType = TEMP_RULE_SHAPE_RECTANGLE;
    rect.iPointNum = 4;
    rect.vsPoints = { { 0.1, 0.1 }, { 0.5, 0.1 }, { 0.5, 0.4 }, { 0.1, 0.4 } };
    TempRuleParam r;
    TempRuleInfoToParam(9, rect, r);
    EXPECT_EQ(r.iRegionType, TEMP_RULE_REGION_AREA);
    EXPECT_EQ(r.iPointNum, 4);
    // The corners went through float fields on the way, and the rectangle check must still accept
    // them.
    EXPECT_EQ(TempRuleParamToInfo(r).iShapeType, TEMP_RULE_SHAPE_RECTANGLE);

    TempRuleInfo open;
    open.iShapeType = TEMP_RULE_SHAPE_POLYGON;
    // Two points are committed and the third entry, (0.7, 0.7), follows the pointer. Only
    // iPointNum entries are copied, so points[2] keeps its 0.
    open.iPointNum = 2;
    open.bClosed = false;
    open.vsPoints = { { 0.1, 0.1 }, { 0.5, 0.1 }, { 0.7, 0.7 } };
    TempRuleParam o;
    TempRuleInfoToParam(1, open, o);
    EXPECT_EQ(o.iPointNum, 2);
    EXPECT_FLOAT_EQ(o.points[2].fX, 0.0F);

    // Unknown shapes change nothing but the id.
    TempRuleInfo none;
    TempRuleParam n = base;
    // A line region and base's count of 3 are in place beforehand, so either being reset would
    // show.
    n.iRegionType = TEMP_RULE_REGION_LINE;
    TempRuleInfoToParam(5, none, n);
    EXPECT_EQ(n.iRegionType, TEMP_RULE_REGION_LINE);
    EXPECT_EQ(n.iPointNum, 3);
}

TEST(TempRuleInfoTest, EditorMapLoadsUnderTheSameIds)
{
    TempRuleParamMap params;
    // Neither param sets iRuleId, so 3 and 30 must come from the map's keys. 30 also lies above
    // the client's own range of ids and is still loaded.
    params[3] = AreaOf({ { 0.1, 0.1 }, { 0.2, 0.1 }, { 0.3, 0.3 } });
    params[30].iRegionType = TEMP_RULE_REGION_POINT;
    const TempRuleInfoMap rules = TempRuleParamsToInfos(params);
    ASSERT_EQ(rules.size(), 2U);
    EXPECT_EQ(rules.at(3).iShapeType, TEMP_RULE_SHAPE_POLYGON);
    EXPECT_EQ(rules.at(30).iShapeType, TEMP_RULE_SHAPE_POINT);
}

} // namespace
