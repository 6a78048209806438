// Temperature data bodies: the real-time and history requests as sent, the
// history tree with its parallel sample lists, the size and export replies
// and the rule catalogue.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/TemperatureJSONStruct.h"
#include "tests/Common/Protocol/JSONStruct/BodyTestUtil.h"

using namespace protocol;
using bodytest::Built;
using bodytest::From;
using bodytest::Request;
using bodytest::Seen;
using bodytest::Json;
using bodytest::Parse;

namespace {

TEST(RealTimeRequest, KeepsTheTrailingBlanksOfItsKeys)
{
    // Three of the four keys end in a blank that is part of the key. Trimming them would change
    // the body sent.
    EXPECT_EQ(Built(RealTimeDataReq()), R"({"mode":"","interval ":0,"temperatureDiff ":0,"sensorType ":""})");

    RealTimeDataReq req;
    req.mode = "timing";
    req.interval = 1;
    req.temperatureDiff = 1;
    req.sensorType = "TemperatureSensor";
    // The formatted text keeps the blank inside the quotes, ahead of the colon and the tab.
    EXPECT_EQ(BuildRequestText(req),
        "{\n"
        "\t\"realTimeDataReq\":\t{\n"
        "\t\t\"mode\":\t\"timing\",\n"
        "\t\t\"interval \":\t1,\n"
        "\t\t\"temperatureDiff \":\t1,\n"
        "\t\t\"sensorType \":\t\"TemperatureSensor\"\n"
        "\t}\n"
        "}");

    // Without the blank a key is not the body's; in other letter case it is.
    const RealTimeDataReq bare = From<RealTimeDataReq>(R"({"interval":5,"sensorType":"x","mode":"m"})");
    // The value 5 was sent under "interval" without the blank, so the member stays at its default.
    // The key "mode" has no blank and is read as usual.
    EXPECT_EQ(bare.interval, 0);
    EXPECT_EQ(bare.sensorType, "");
    EXPECT_EQ(Seen(bare), std::set<std::string> { "mode" });
    // Letter case is ignored but the blank isn't, and the record keeps the blank too. A lookup
    // among the seen keys has to include it.
    const RealTimeDataReq cased = From<RealTimeDataReq>(R"({"INTERVAL ":5,"SensorType ":"x"})");
    EXPECT_EQ(cased.interval, 5);
    EXPECT_EQ(cased.sensorType, "x");
    EXPECT_EQ(Seen(cased), (std::set<std::string> { "interval ", "sensorType " }));
}

TEST(HistoryRequest, HistoryAndExportTexts)
{
    // The same request object is used for both texts. Members that aren't part of a plain history
    // query still go out, as empty texts.
    HistoricalTempDataReq req;
    req.DataType = HistoricalTempDataReq::DataTypeOfKind(1);
    req.RuleName = "Box 1";
    // Preset 0 is written like other numbers, so it can't serve to leave the key out.
    req.presetNo = 0;
    req.beginTime = 1700000000;
    req.endTime = 1700003600;
    EXPECT_EQ(Request(req),
        R"({"HistoricalTempDataReq":{"DataType":"hourTempData","FilePath":"","CameraName":"",)"
        R"("RuleName":"Box 1","ExportRuler":"","presetNo":0,"beginTime":1700000000,"endTime":1700003600}})");

    // The rule, the preset and the times are kept from the first query; the export adds a file, a
    // camera and the ruler text, and takes the raw data type.
    req.DataType = HistoricalTempDataReq::DataTypeOfKind(6);
    req.FilePath = "box1.csv";
    req.CameraName = "Gate";
    // The four flags become "1;0;1;0", in the order of the arguments.
    req.ExportRuler = HistoricalTempDataReq::MakeExportRuler(true, false, true, false);
    EXPECT_EQ(Request(req),
        R"({"HistoricalTempDataReq":{"DataType":"rawTempData","FilePath":"box1.csv","CameraName":"Gate",)"
        R"("RuleName":"Box 1","ExportRuler":"1;0;1;0","presetNo":0,"beginTime":1700000000,"endTime":1700003600}})");

    // The lower-case "datatype" fills DataType and is recorded as "DataType".
    const HistoricalTempDataReq read = From<HistoricalTempDataReq>(R"({"presetNo":2,"datatype":"x"})");
    EXPECT_EQ(read.DataType, "x");
    EXPECT_EQ(Seen(read), (std::set<std::string> { "presetNo", "DataType" }));
}

TEST(HistoryRequest, DataTypeAndExportRulerTexts)
{
    // Kinds 0 to 5 have their own texts. Kind 6 gives "rawTempData", and so do numbers outside the
    // range, such as -1 and 99, so a wrong kind still yields a usable text.
    const struct {
        int kind;
        const char* type;
    } kinds[] = { { 0, "minTempData" }, { 1, "hourTempData" }, { 2, "dailyTempData" }, { 3, "weeklyTempData" },
        { 4, "monthlyTempData" }, { 5, "yearlyTempData" }, { 6, "rawTempData" }, { -1, "rawTempData" },
        { 99, "rawTempData" } };
    // The function returns a C string, so the contents are compared and not the pointers.
    for (const auto& k : kinds)
        EXPECT_STREQ(HistoricalTempDataReq::DataTypeOfKind(k.kind), k.type) << k.kind;

    // The mixed case below is what proves the position of the flags; all zeros or all ones would
    // pass in any order.
    EXPECT_EQ(HistoricalTempDataReq::MakeExportRuler(false, false, false, false), "0;0;0;0");
    EXPECT_EQ(HistoricalTempDataReq::MakeExportRuler(true, true, true, true), "1;1;1;1");
    EXPECT_EQ(HistoricalTempDataReq::MakeExportRuler(false, true, false, true), "0;1;0;1");
}

// A history whose first rule has uneven lists: three times, two maxima.
const char* const kHistoryReply
    = R"({"code":"0-0","msg":"","data":{"HISTORICALTEMPDATA":{"guid":"cam-1","presetNo":0,"beginTime":1700000000,)"
      R"("endTime":1700000100,"ruleTempDataList":[)"
      R"({"ruleName":"Box 1","number":3,)"
      R"("timestampsData":[{"timestamp":1700000000,"timestampMs":500},{"timestamp":1700000001},{"timestamp":1700000002}],)"
      R"("maxTempsData":[{"maxTemp":36500},{"maxTemp":-1250}],)"
      R"("minTempsData":[{"minTemp":20000},{"minTemp":20001},{"minTemp":20002}],)"
      R"("averageTempData":[{"avgTemp":30000},{"avgTemp":30001},{"avgTemp":30002}]},)"
      R"({"ruleName":"Line 2","number":0}]}}})";

TEST(HistoryReply, ReadsTheTreeAndBoundsTheSamplesByTheShortestList)
{
    // The reply names its wrapper in capitals, so this also checks that the nested tree is found
    // in any letter case.
    auto body = std::make_shared<HistoricalTempDataData>();
    ReturnData envelope(body);
    ASSERT_TRUE(envelope.Parse(kHistoryReply));
    const HistoricalTempData& h = body->historicalTempData;
    EXPECT_EQ(h.guid, "cam-1");
    EXPECT_EQ(h.endTime, 1700000100);
    ASSERT_EQ(h.ruleTempDataList.size(), 2u);

    const RuleTempData& box = h.ruleTempDataList[0];
    EXPECT_EQ(box.ruleName, "Box 1");
    EXPECT_EQ(box.number, 3);
    EXPECT_EQ(box.timestampsData.size(), 3u);
    EXPECT_EQ(box.maxTempsData.size(), 2u);
    // The count is the smallest of the stated number and the four list sizes: 3, 3, 2, 3 and 3
    // give 2. Looping up to number instead would read past the end of the maxima.
    EXPECT_EQ(box.SampleCount(), 2);
    // The milliseconds are added as a fraction: 1700000000 + 500 / 1000 is 1700000000.5. The
    // second entry has no "timestampMs", which counts as 0.
    EXPECT_DOUBLE_EQ(box.timestampsData[0].Seconds(), 1700000000.5);
    EXPECT_DOUBLE_EQ(box.timestampsData[1].Seconds(), 1700000001.0);
    // Temperatures are whole thousandths of a degree: 36500 gives 36.5, and -1250 gives -1.25, so
    // the sign is kept.
    EXPECT_DOUBLE_EQ(ThousandthsToDegrees(box.maxTempsData[0].maxTemp), 36.5);
    EXPECT_DOUBLE_EQ(ThousandthsToDegrees(box.maxTempsData[1].maxTemp), -1.25);
    // The average at index 2 can be read, though it lies beyond the sample count, because the
    // longer lists aren't cut to the shortest.
    EXPECT_EQ(box.averageTempData[2].avgTemp, 30002);

    // The second rule has no lists at all. They stay empty, and the count is 0.
    const RuleTempData& line = h.ruleTempDataList[1];
    EXPECT_EQ(line.SampleCount(), 0);
    EXPECT_TRUE(line.timestampsData.empty());

    // In this tree each level records its keys, unlike the system settings, where the disk list is
    // left out. The wrapper is recorded in its own spelling and not in the reply's capitals.
    EXPECT_EQ(Seen(*body), std::set<std::string> { "HistoricalTempData" });
    EXPECT_EQ(Seen(h), (std::set<std::string> { "guid", "presetNo", "beginTime", "endTime", "ruleTempDataList" }));
    EXPECT_EQ(Seen(box),
        (std::set<std::string> {
            "ruleName", "number", "timestampsData", "maxTempsData", "minTempsData", "averageTempData" }));
    // The second timestamp had no milliseconds, so the record tells a missing value from a 0 that
    // was sent.
    EXPECT_EQ(Seen(box.timestampsData[1]), std::set<std::string> { "timestamp" });

    // Built back under the key's own spelling.
    EXPECT_EQ(bodytest::Built(*body).rfind(R"({"HistoricalTempData":{"guid":"cam-1")", 0), 0u);

    // A later reply without the rule list leaves no rules behind.
    ASSERT_TRUE(envelope.Parse(R"({"code":"0-0","msg":"","data":{"HistoricalTempData":{"guid":"cam-1"}}})"));
    // The list is emptied even though the rest of the body merges, so rules from an earlier query
    // can't show up under the new one.
    EXPECT_TRUE(body->historicalTempData.ruleTempDataList.empty());
}

TEST(HistoryReply, SampleCountNeverPassesAListOrTheNumber)
{
    // Empty objects count as list entries, so the table can vary the sizes alone. Missing lists
    // count as size 0, a number of -3 is raised to 0, and a number of 9 over lists of one gives 1.
    const struct {
        const char* text;
        int samples;
    } cases[] = {
        { R"({"number":5,"timestampsData":[{},{}],"maxTempsData":[{},{}]})", 0 }, // no minima, no averages
        { R"({"number":1,"timestampsData":[{},{}],"maxTempsData":[{},{}],"minTempsData":[{},{}],"averageTempData":[{},{}]})",
            1 },
        { R"({"number":-3,"timestampsData":[{}],"maxTempsData":[{}],"minTempsData":[{}],"averageTempData":[{}]})", 0 },
        { R"({"number":9,"timestampsData":[{}],"maxTempsData":[{}],"minTempsData":[{}],"averageTempData":[{}]})", 1 },
    };
    // Each text is parsed into a new rule, so no list is left from the case before, and a failure
    // prints the text itself.
    for (const auto& c : cases)
        EXPECT_EQ(From<RuleTempData>(c.text).SampleCount(), c.samples) << c.text;
}

TEST(SizeAndExportReplies, ShareTheirKeyAndReadEachOther)
{
    // One reply's built text is parsed as the other type and then back again. This works because
    // both have "DataSize" at the top level, without a wrapper; renaming it in one type alone
    // would break the exchange.
    const TempDataIsExport exported
        = From<TempDataIsExport>(Built(From<HistoricalTempDataLongTime>(R"({"DataSize":250})")));
    EXPECT_EQ(exported.DataSize, 250);
    const HistoricalTempDataLongTime size = From<HistoricalTempDataLongTime>(Built(exported));
    EXPECT_EQ(size.DataSize, 250);
    EXPECT_EQ(Seen(size), std::set<std::string> { "DataSize" });
}

TEST(RuleCatalogue, ReadsDevicesChannelsAndRulesAndBuildsThemBack)
{
    // The same text is used as input and as the expected result, so its keys have to stand in the
    // order in which the bodies write them.
    const std::string data
        = R"({"historicalData":{"devDataList":[)"
          R"({"deviceGuid":"dev-1","deviceChanList":[{"chanNo":1,"rulerList":[{"ruleName":"Box 1"},{"ruleName":"Line 2"}]},)"
          R"({"chanNo":2,"rulerList":[]}]},)"
          R"({"deviceGuid":"dev-2","deviceChanList":[]}]}})";
    auto body = std::make_shared<HistoricalDataData>();
    ReturnData envelope(body);
    // The text is placed as the "data" value of a reply, so the envelope passes the whole tree to
    // the body.
    ASSERT_TRUE(envelope.Parse(R"({"code":"0-0","msg":"","data":)" + data + "}"));
    const auto& devices = body->historicalData.devDataList;
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].deviceGuid, "dev-1");
    ASSERT_EQ(devices[0].deviceChanList.size(), 2u);
    EXPECT_EQ(devices[0].deviceChanList[0].chanNo, 1);
    ASSERT_EQ(devices[0].deviceChanList[0].rulerList.size(), 2u);
    EXPECT_EQ(devices[0].deviceChanList[0].rulerList[1].ruleName, "Line 2");
    // A channel without rules and a device without channels remain in their lists with empty lists
    // of their own, so callers must check before taking a first element.
    EXPECT_TRUE(devices[0].deviceChanList[1].rulerList.empty());
    EXPECT_TRUE(devices[1].deviceChanList.empty());
    // A key whose array is empty is still recorded as seen.
    EXPECT_EQ(Seen(devices[1]), (std::set<std::string> { "deviceGuid", "deviceChanList" }));
    EXPECT_EQ(Seen(body->historicalData), std::set<std::string> { "devDataList" });

    // The rebuild must write the empty lists as [] and keep the order of devices, channels and
    // rules, or the texts differ.
    EXPECT_EQ(Built(*body), data);
}

} // namespace
