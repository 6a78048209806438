/*
 * Converts temperature rules between the drawn form and the device's parameter form, and gives
 * drawn rules their ids and names. Towards the device, TempRuleInfoToParam writes geometry into a
 * record the caller already holds, so alarm and measurement values in it survive. Towards the
 * screen, TempRuleParamToInfo builds a fresh record, and TempRuleParamsToInfos applies it to a
 * whole map. Point counts are clamped in both directions, because the device record has a fixed
 * array of points.
 */
#include "src/Calvia/FW/temperature/rules/TempRuleInfo.h"

#include <algorithm>
#include <cmath>

namespace {

// Corner coordinates that differ by no more than this are equal.
constexpr float kRectangleTolerance = 0.0001F;

bool Near(float a, float b)
{
    return std::fabs(a - b) <= kRectangleTolerance;
}

// The number of points a record can really give: never more than it holds
// nor than the device's room.
int UsablePoints(int count, std::size_t held)
{
    return std::max(0, std::min({ count, static_cast<int>(held), kTempRuleMaxPoints }));
}

void CopyPoints(const std::vector<QPointF>& from, int count, TempRuleParam& param)
{
    for (int i = 0; i < count; ++i) {
        param.points[static_cast<std::size_t>(i)].fX = static_cast<float>(from[static_cast<std::size_t>(i)].x());
        param.points[static_cast<std::size_t>(i)].fY = static_cast<float>(from[static_cast<std::size_t>(i)].y());
    }
}

bool IsRectangle(const TempRuleParam& param)
{
    if (param.iPointNum != 4) {
        return false;
    }
    const auto& p = param.points;
    // Corners must run around the outline starting along a horizontal side: (0.1,0.1), (0.5,0.1),
    // (0.5,0.4), (0.1,0.4) passes. The same corners starting down the vertical side fail on the
    // first test, 0.1 against 0.4, and load as a polygon.
    return Near(p[0].fY, p[1].fY) && Near(p[2].fY, p[3].fY) && Near(p[0].fX, p[3].fX) && Near(p[1].fX, p[2].fX);
}

} // namespace

int FirstFreeTempRuleId(const TempRuleInfoMap& rules)
{
    int id = kTempRuleFirstId;
    // With ids 1, 2 and 4 taken this stops at 3. With 1 to 21 all taken it runs out at 22, which
    // equals kTempRuleNoFreeId only because that constant is the last id plus one.
    while (id <= kTempRuleLastId && rules.count(id) != 0) {
        ++id;
    }
    return id;
}

std::string DefaultTempRuleName(int shapeType, int ruleId)
{
    const char* prefix = nullptr;
    switch (shapeType) {
    case TEMP_RULE_SHAPE_POINT:
        prefix = "P";
        break;
    case TEMP_RULE_SHAPE_LINE:
        prefix = "L";
        break;
    case TEMP_RULE_SHAPE_RECTANGLE:
        prefix = "R";
        break;
    case TEMP_RULE_SHAPE_POLYGON:
        prefix = "PO";
        break;
    default:
        return std::string();
    }
    return prefix + std::to_string(ruleId);
}

void TempRuleInfoToParam(int ruleId, const TempRuleInfo& info, TempRuleParam& param)
{
    param.iRuleId = ruleId;
    switch (info.iShapeType) {
    case TEMP_RULE_SHAPE_POINT:
        param.iRegionType = TEMP_RULE_REGION_POINT;
        // A point rule without points keeps the position the record had before.
        if (!info.vsPoints.empty()) {
            param.fPointX = static_cast<float>(info.vsPoints.front().x());
            param.fPointY = static_cast<float>(info.vsPoints.front().y());
        }
        break;
    case TEMP_RULE_SHAPE_LINE:
        param.iRegionType = TEMP_RULE_REGION_LINE;
        param.iPointNum = 2;
        CopyPoints(info.vsPoints, UsablePoints(2, info.vsPoints.size()), param);
        break;
    case TEMP_RULE_SHAPE_RECTANGLE:
    case TEMP_RULE_SHAPE_POLYGON: {
        param.iRegionType = TEMP_RULE_REGION_AREA;
        // The committed count limits the copy, not the vector's size: an open polygon with 3
        // committed points and a fourth following the pointer gives 3.
        const int count = UsablePoints(info.iPointNum, info.vsPoints.size());
        param.iPointNum = count;
        CopyPoints(info.vsPoints, count, param);
        break;
    }
    default:
        break;
    }
}

TempRuleInfo TempRuleParamToInfo(const TempRuleParam& param)
{
    TempRuleInfo info;
    info.strName = param.strName;
    info.bSelected = false;
    info.bClosed = true;
    const auto takePoints = [&info, &param]() {
        // The count may come straight from a device record, so it is clamped before it indexes the
        // ten-element array; a negative count gives no points.
        const int count = std::max(0, std::min(param.iPointNum, kTempRuleMaxPoints));
        info.iPointNum = count;
        for (int i = 0; i < count; ++i) {
            const TempRulePoint& p = param.points[static_cast<std::size_t>(i)];
            info.vsPoints.emplace_back(p.fX, p.fY);
        }
    };
    switch (param.iRegionType) {
    case TEMP_RULE_REGION_POINT:
        info.iShapeType = TEMP_RULE_SHAPE_POINT;
        info.iPointNum = 1;
        info.vsPoints.emplace_back(param.fPointX, param.fPointY);
        break;
    case TEMP_RULE_REGION_AREA:
        info.iShapeType = IsRectangle(param) ? TEMP_RULE_SHAPE_RECTANGLE : TEMP_RULE_SHAPE_POLYGON;
        takePoints();
        break;
    case TEMP_RULE_REGION_LINE:
        info.iShapeType = TEMP_RULE_SHAPE_LINE;
        takePoints();
        break;
    default:
        info.iShapeType = TEMP_RULE_SHAPE_NONE;
        info.iPointNum = 0;
        break;
    }
    return info;
}

TempRuleInfoMap TempRuleParamsToInfos(const TempRuleParamMap& params)
{
    TempRuleInfoMap rules;
    for (const auto& entry : params) {
        rules.emplace(entry.first, TempRuleParamToInfo(entry.second));
    }
    return rules;
}
