/*
 * Checks alarm handling with fixed inputs and expected results: the level a reading reaches, the
 * storage key and id of a picture, the texts shown and the statistic reported. The functions are
 * called directly, without a fixture, and results pass on only as arguments: the storage key
 * becomes the tail of the picture id, and an earlier level goes back in as the previous one. The
 * tests of levels, texts and statistics share condition numbers 0 to 7, where even means above,
 * odd means below, and each pair such as 0 and 1 has one statistic.
 */
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "platform/Caddon/AlarmEngine.h"

using namespace caddon;

namespace {

TEST(AlarmLevelTest, LevelsWithHysteresisForBothDirections)
{
    // Levels are 0 for none, 1 for alert and 2 for alarm. A level is entered only past its limit
    // and left once the value has come back by 0.5. With alarm 80, a previous level 2 survives
    // 79.6, while 79.5 drops to 1 because 60 is still exceeded.
    struct Case {
        const char* name;
        int condition;
        double value;
        int previous;
        int expected;
    };
    // Alert 60, alarm 80 for "greater" conditions; alert 10, alarm 0 for
    // "less" ones.
    const std::vector<Case> cases = {
        {"below both", 0, 59.9, 0, 0},
        {"equal is not past", 0, 60.0, 0, 0},
        {"alert entered", 0, 60.1, 0, 1},
        {"alarm entered from none", 0, 80.1, 0, 2},
        {"alarm entered from alert", 2, 80.1, 1, 2},
        {"alarm held inside the hysteresis", 4, 79.6, 2, 2},
        {"alarm left at the hysteresis, alert held", 6, 79.5, 2, 1},
        {"alert held inside the hysteresis", 0, 59.6, 1, 1},
        {"alert left", 0, 59.5, 1, 0},
        {"a held alarm falling below both", 0, 20.0, 2, 0},
        {"less: alert entered", 1, 9.9, 0, 1},
        {"less: alarm entered", 3, -0.1, 0, 2},
        {"less: alarm held", 5, 0.4, 2, 2},
        {"less: alarm left to alert", 7, 0.5, 2, 1},
        {"less: alert left", 1, 10.5, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the parity picks the direction; the cases use all eight conditions to show that the
        // statistic does not affect the level.
        const bool greater = c.condition % 2 == 0;
        EXPECT_EQ(AlarmLevel(c.condition, c.value, greater ? 60 : 10, greater ? 80 : 0, c.previous), c.expected);
    }
}

TEST(AlarmPictureIdTest, TheHeadHasFixedWidthsAndTheKeyFollowsAtItsPlace)
{
    const std::string alarm = "3F2504E0-4F89-41D3-9A0C-0305E82C3301";
    const std::string channel = "{5A1E0000-0000-4000-8100-000000000101}";
    const std::string serial = "0123456789ABCDEF01234567";
    // 2026-12-15T23:59:59Z: the date folder is the UTC date.
    const std::string key = MakeStorageKey("ABCDEF00-0000-4000-8000-000000000001", 1797379199);
    // The time is the last second of the day, so a shift to a zone east of UTC would give folder
    // 16.
    EXPECT_EQ(key, "pic/2026/12/15/ABCDEF00-0000-4000-8000-000000000001.jpg");

    const std::string id = MakePictureId(alarm, channel, serial, key);
    ASSERT_EQ(id.size(), 109 + key.size());
    EXPECT_EQ(id.substr(0, 5), "0001-");
    // Braces and dashes are dropped, which leaves 32 digits, and four leading zeros fill the field
    // to 36.
    EXPECT_EQ(id.substr(5, 36), "00003F2504E04F8941D39A0C0305E82C3301");
    EXPECT_EQ(id.substr(42, 36), "00005A1E0000000040008100000000000101");
    EXPECT_EQ(id.substr(79, 4), "0001");
    EXPECT_EQ(id.substr(84, 24), serial);
    EXPECT_EQ(id[108], '-');
    EXPECT_EQ(id.substr(109), key);

    // The client takes the head apart at every "-": five fields, then the key.
    EXPECT_EQ(QString::fromStdString(id.substr(0, 108)).split('-').size(), 5);

    // A text that is not a GUID keeps the widths.
    const std::string odd = MakePictureId("not-a-guid", channel, serial, key);
    EXPECT_EQ(odd.size(), id.size());
    EXPECT_EQ(odd.substr(5, 36), std::string(36, '0'));
    EXPECT_EQ(odd.substr(109), key);
}

TEST(AlarmDetailTest, TextsInBothServiceLanguages)
{
    // The literal is split before "C" because a hex escape would take that letter as another
    // digit. 81.25 is exact in binary, and the tie goes to the even digit, 81.2.
    EXPECT_EQ(AlarmDetail(0, 0, "Point1", 81.25, 80, true),
              "Point1: highest temperature 81.2 \xC2\xB0" "C is above the alarm value 80.0 \xC2\xB0" "C");
    EXPECT_EQ(AlarmDetail(0, 7, "Area1", 1.0, 2, false),
              "Area1: temperature difference 1.0 \xC2\xB0" "C is below the alert value 2.0 \xC2\xB0" "C");
    const std::string chinese = AlarmDetail(1, 2, "Line1", 5, 6, true);
    EXPECT_EQ(chinese.rfind("Line1", 0), 0u);
    EXPECT_NE(chinese.find("\xE6\x9C\x80\xE4\xBD\x8E\xE6\xB8\xA9"), std::string::npos) << "lowest";
    EXPECT_NE(chinese.find("\xE6\x8A\xA5\xE8\xAD\xA6\xE5\x80\xBC"), std::string::npos) << "alarm value";
    EXPECT_EQ(OfflineDetail(0, "Gate"), "The device Gate went offline.");
    EXPECT_NE(OfflineDetail(1, "Gate").find("Gate"), std::string::npos);
}

// The client's alarm chart draws the curve "tempAlarmType" names; an alarm on
// "highest … above" is the maximum whichever of the rule's values it passed.
TEST(AlarmMeasuredItemTest, EachConditionNamesTheStatisticItCompares)
{
    namespace av = caddon::alarmvalues;
    const int expected[8] = {av::kTempAlarmMaximum, av::kTempAlarmMaximum, av::kTempAlarmMinimum,
                             av::kTempAlarmMinimum, av::kTempAlarmAverage, av::kTempAlarmAverage,
                             av::kTempAlarmDifference, av::kTempAlarmDifference};
    for (int condition = 0; condition < 8; ++condition)
        EXPECT_EQ(MeasuredItem(condition), expected[condition]) << condition;
    // Numbers just outside 0 to 7 fall back to the maximum.
    EXPECT_EQ(MeasuredItem(-1), av::kTempAlarmMaximum);
    EXPECT_EQ(MeasuredItem(8), av::kTempAlarmMaximum);
}

} // namespace
