#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include <QPointF>

// A temperature measurement rule in two forms: TempRuleInfo as it is drawn
// over the video, TempRuleParam as the device stores it with its alarm and
// measurement parameters. Both are kept in maps keyed by the rule id; the
// id is never a field of TempRuleInfo.

// Shape codes of TempRuleInfo::iShapeType (the rule layer's draw modes 1
// to 4 use the same numbers).
enum TempRuleShapeType : int {
    TEMP_RULE_SHAPE_NONE = 0,
    TEMP_RULE_SHAPE_POINT = 1,
    TEMP_RULE_SHAPE_LINE = 2,
    TEMP_RULE_SHAPE_RECTANGLE = 3,
    TEMP_RULE_SHAPE_POLYGON = 4,
};

// Region types of TempRuleParam::iRegionType.
enum TempRuleRegionType : int {
    TEMP_RULE_REGION_POINT = 0,
    TEMP_RULE_REGION_AREA = 1,
    TEMP_RULE_REGION_LINE = 2,
};

// Rules drawn in the client take ids 1 to 21; 22 means none is free.
constexpr int kTempRuleFirstId = 1;
constexpr int kTempRuleLastId = 21;
constexpr int kTempRuleNoFreeId = 22;
// A rule has at most this many points (a polygon's limit, the device's room).
constexpr int kTempRuleMaxPoints = 10;

struct TempRuleInfo {
    // 8-bit text in the toolkit's default code page.
    std::string strName;
    // Committed points: 1 point, 2 line, 4 rectangle, 1 to 10 polygon.
    int iPointNum = 0;
    bool bSelected = false;
    // A point is drawn, and an area's outline closed, only when set; a
    // polygon is open while it is drawn.
    bool bClosed = true;
    int iShapeType = TEMP_RULE_SHAPE_NONE;
    // Fractions of the picture's width and height, in drawing order; an open
    // polygon may carry one more, trailing point that follows the pointer.
    std::vector<QPointF> vsPoints;
};

using TempRuleInfoMap = std::map<int, TempRuleInfo>;

struct TempRulePoint {
    float fX = 0.0F;
    float fY = 0.0F;
};

// One device rule with its alarm and measurement parameters; temperatures
// in the user's unit, distances in metres.
struct TempRuleParam {
    int iRuleId = 0;
    // The device's bytes as they are.
    std::string strName;
    int iRegionType = TEMP_RULE_REGION_POINT;
    // The point of a point rule, as fractions of the picture.
    float fPointX = 0.0F;
    float fPointY = 0.0F;
    // Points of a line (2) or an area, at most 10.
    int iPointNum = 0;
    std::array<TempRulePoint, kTempRuleMaxPoints> points {};
    // The device's alarm condition code; 6 and 7 compare differences.
    int iAlarmCondition = 0;
    float fAlertTemperature = 0.0F;
    float fAlarmTemperature = 0.0F;
    float fEmissivity = 0.0F;
    float fDistance = 0.0F;
    bool bReflectiveEnable = false;
    float fReflectiveTemperature = 0.0F;
};

using TempRuleParamMap = std::map<int, TempRuleParam>;

// The lowest id from 1 to 21 that the map does not hold; 22 when all are
// taken.
int FirstFreeTempRuleId(const TempRuleInfoMap& rules);

// The name a drawn rule gets: "P", "L", "R" or "PO" by its shape, then the
// id; empty for any other shape.
std::string DefaultTempRuleName(int shapeType, int ruleId);

// Sets the geometry of `param` from the drawn rule stored under `ruleId`:
// the id always; a point's position, a line's two points, an area's
// committed points; other shapes leave the geometry as it was.
void TempRuleInfoToParam(int ruleId, const TempRuleInfo& info, TempRuleParam& param);

// The drawn form of a device rule: unselected, closed, named as on the
// device; a 4-point area in the rectangle's corner order loads as a
// rectangle, any other area as a polygon.
TempRuleInfo TempRuleParamToInfo(const TempRuleParam& param);

// Every rule of the editor's map in its drawn form, under the same ids.
TempRuleInfoMap TempRuleParamsToInfos(const TempRuleParamMap& params);
