// The system configuration bodies: the write request in the service's own key
// order, and the read reply with its disk list.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SystemConfigJSONStruct.h"
#include "tests/Common/Protocol/JSONStruct/BodyTestUtil.h"

using namespace protocol;
using bodytest::Built;
using bodytest::From;
using bodytest::Request;
using bodytest::Seen;
using bodytest::Json;
using bodytest::Parse;

namespace {

// The system options keep the last reply by assignment.
static_assert(std::is_copy_assignable<SystemResponseData>::value, "the read reply is kept by assignment");

// The outer braces are left out so that the test can add them itself. Most defaults are zero,
// false or empty, but the serial settings start at 9600, 8 and 1.
const char* const kDefaultsInWriteOrder
    = R"("uLogRetentionTime":0,"uTempDataSaveInterval":0,"uPyrometerTempSaveInterval":0,"isEnableTempSave":false,)"
      R"("uNetworkPerfor":0,"isEnableAlarmPicSave":false,"diskName":"","uTempUnit":0,"comPort":"","baudRate":9600,)"
      R"("byteSize":8,"stopBits":1,"parity":0,"decoderType":0,"crcRepalyMode":0)";

TEST(SystemConfigAdd, WritesTheFifteenSettingsInTheServiceOrder)
{
    // A new body is compared first, which pins the key order and the defaults together.
    SystemConfigAdd add;
    EXPECT_EQ(Built(add), std::string("{") + kDefaultsInWriteOrder + "}");

    // The assignments don't follow the write order: isEnableTempSave is set before the two
    // intervals but written after them. The order in the text comes from the build and not from
    // the caller.
    add.uLogRetentionTime = 1;
    add.isEnableTempSave = true;
    add.uTempDataSaveInterval = 60;
    add.uPyrometerTempSaveInterval = 500;
    add.uNetworkPerfor = 2;
    add.isEnableAlarmPicSave = true;
    add.diskName = "D:";
    add.uTempUnit = 1;
    add.comPort = "COM3";
    add.baudRate = 19200;
    add.byteSize = 8;
    add.stopBits = 2;
    add.parity = 1;
    add.decoderType = 0;
    add.crcRepalyMode = 1;
    EXPECT_EQ(Request(add),
        R"({"systemConfigAdd":{"uLogRetentionTime":1,"uTempDataSaveInterval":60,"uPyrometerTempSaveInterval":500,)"
        R"("isEnableTempSave":true,"uNetworkPerfor":2,"isEnableAlarmPicSave":true,"diskName":"D:","uTempUnit":1,)"
        R"("comPort":"COM3","baudRate":19200,"byteSize":8,"stopBits":2,"parity":1,"decoderType":0,"crcRepalyMode":1}})");

    // The filter still applies to the service-order build.
    add.mode = 1;
    // The names are listed in reverse of their written order and still come out in the service's
    // order, as the filter chooses keys without arranging them.
    add.items = { "crcRepalyMode", "isEnableTempSave" };
    EXPECT_EQ(Built(add), R"({"isEnableTempSave":true,"crcRepalyMode":1})");
}

TEST(SystemConfigAdd, ReadsEveryKeyWhateverItsPlaceAndRecordsIt)
{
    // The keys come in mixed order and letter case, and the number 1 is accepted as true for the
    // flag.
    const SystemConfigAdd add = From<SystemConfigAdd>(R"({"CRCREPALYMODE":1,"baudRate":4800,"isEnableTempSave":1})");
    EXPECT_EQ(add.crcRepalyMode, 1);
    EXPECT_EQ(add.baudRate, 4800);
    EXPECT_TRUE(add.isEnableTempSave);
    // The record has the body's own spelling, "crcRepalyMode", although the reply wrote it in
    // capitals. Settings that were absent aren't in it.
    EXPECT_EQ(Seen(add), (std::set<std::string> { "crcRepalyMode", "baudRate", "isEnableTempSave" }));
}

// The reply has its own key order, with isEnableTempSave ahead of the intervals. It also holds an
// entry that isn't a disk and one key in capitals, which the tests below rely on.
const char* const kReadReply
    = R"({"code":"0-0","msg":"","data":{"systemResponse":{)"
      R"("uLogRetentionTime":2,"isEnableTempSave":true,"uTempDataSaveInterval":30,)"
      R"("uPyrometerTempSaveInterval":1000,"uNetworkPerfor":1,"isEnableAlarmPicSave":true,)"
      R"("diskName":"E:","serverDisksInfo":[{"diskName":"D:","diskSize":500,"diskUsedSize":120},)"
      R"({"diskName":"E:","diskSize":1000,"diskUsedSize":999},"junk"],)"
      R"("uTempUnit":2,"comPort":"COM32","baudRate":38400,"byteSize":8,"stopBits":0,)"
      R"("parity":2,"decoderType":0,"CRCREPALYMODE":1}}})";

TEST(SystemConfigRead, FillsTheSettingsAndTheDisks)
{
    // The body is shared with the envelope, so its settings can be read directly once the envelope
    // has parsed.
    auto body = std::make_shared<SystemResponseData>();
    ReturnData envelope(body);
    ASSERT_TRUE(envelope.Parse(kReadReply));
    const SystemResponse& r = body->systemResponse;
    EXPECT_EQ(r.uLogRetentionTime, 2);
    EXPECT_TRUE(r.isEnableTempSave);
    EXPECT_EQ(r.uTempDataSaveInterval, 30);
    EXPECT_EQ(r.uPyrometerTempSaveInterval, 1000);
    EXPECT_EQ(r.uNetworkPerfor, 1);
    EXPECT_TRUE(r.isEnableAlarmPicSave);
    EXPECT_EQ(r.diskName, "E:");
    EXPECT_EQ(r.uTempUnit, 2);
    EXPECT_EQ(r.comPort, "COM32");
    EXPECT_EQ(r.baudRate, 38400);
    // The 0 in the reply replaces the default of 1, so a zero that was sent differs from a missing
    // key.
    EXPECT_EQ(r.stopBits, 0);
    EXPECT_EQ(r.parity, 2);
    EXPECT_EQ(r.crcRepalyMode, 1);

    // The text "junk" counts as a third disk with default values. Code that walks the list must
    // expect such an empty entry.
    ASSERT_EQ(r.serverDisksInfo.size(), 3u);
    EXPECT_EQ(r.serverDisksInfo[0].diskName, "D:");
    EXPECT_EQ(r.serverDisksInfo[0].diskSize, 500);
    EXPECT_EQ(r.serverDisksInfo[0].diskUsedSize, 120);
    // The sizes are plain numbers that can be subtracted: 1000 - 999 leaves 1.
    EXPECT_EQ(r.serverDisksInfo[1].diskSize - r.serverDisksInfo[1].diskUsedSize, 1);
    EXPECT_EQ(Built(r.serverDisksInfo[2]), R"({"diskName":"","diskSize":0,"diskUsedSize":0})");

    EXPECT_EQ(Seen(*body), std::set<std::string> { "systemResponse" });
    // The reply has sixteen keys, but "serverDisksInfo" isn't recorded, which leaves fifteen. The
    // missing record therefore says nothing about whether disks were sent.
    EXPECT_EQ(Seen(r).size(), 15u);
    EXPECT_EQ(Seen(r).count("serverDisksInfo"), 0u);
    EXPECT_EQ(Seen(r).count("crcRepalyMode"), 1u);
    // The disks don't record their keys either, seen through the reply base.
    EXPECT_TRUE(Seen(static_cast<const IReturnData&>(r.serverDisksInfo[0])).empty());
}

TEST(SystemConfigRead, BuildsTheSixteenKeysWithTheDisksInPlace)
{
    const SystemResponseData data = From<SystemResponseData>(
        R"({"systemResponse":{"diskName":"D:","serverDisksInfo":[{"diskName":"D:","diskSize":1,"diskUsedSize":0},)"
        R"({"diskName":"E:","diskSize":2,"diskUsedSize":1}]}})");
    // The disk list is written between "diskName" and "uTempUnit", and the disks keep their order.
    // Settings absent from the input appear with their defaults.
    EXPECT_EQ(Built(data),
        R"({"systemResponse":{"uLogRetentionTime":0,"isEnableTempSave":false,"uTempDataSaveInterval":0,)"
        R"("uPyrometerTempSaveInterval":0,"uNetworkPerfor":0,"isEnableAlarmPicSave":false,"diskName":"D:",)"
        R"("serverDisksInfo":[{"diskName":"D:","diskSize":1,"diskUsedSize":0},{"diskName":"E:","diskSize":2,"diskUsedSize":1}],)"
        R"("uTempUnit":0,"comPort":"","baudRate":9600,"byteSize":8,"stopBits":1,"parity":0,"decoderType":0,"crcRepalyMode":0}})");
}

TEST(SystemConfigRead, MissingNullAndRepeatedReplies)
{
    // No "systemResponse": the defaults of a new body.
    const SystemResponseData none = From<SystemResponseData>(R"({"other":{}})");
    // Comparing with a newly built body covers all sixteen keys. The three checks after it name
    // the defaults that aren't zero.
    EXPECT_EQ(Built(none.systemResponse), Built(SystemResponse()));
    EXPECT_EQ(none.systemResponse.baudRate, 9600);
    EXPECT_EQ(none.systemResponse.byteSize, 8);
    EXPECT_EQ(none.systemResponse.stopBits, 1);
    EXPECT_TRUE(Seen(none).empty());

    // A second reply: "systemResponse" null empties the disks and keeps the
    // rest; a reply without "serverDisksInfo" also leaves no disks behind.
    auto body = std::make_shared<SystemResponseData>();
    // The same body takes all the replies below, so what one reply leaves behind is visible after
    // the next.
    ReturnData envelope(body);
    ASSERT_TRUE(envelope.Parse(kReadReply));
    ASSERT_TRUE(envelope.Parse(R"({"code":"0-0","msg":"","data":{"systemResponse":null}})"));
    EXPECT_TRUE(body->systemResponse.serverDisksInfo.empty());
    // The value 38400 comes from the first reply. Had null reset the settings, the default of 9600
    // would stand here.
    EXPECT_EQ(body->systemResponse.baudRate, 38400);

    // The full reply is parsed again because the step before emptied the disks; without it the
    // next check for an empty list would prove nothing.
    ASSERT_TRUE(envelope.Parse(kReadReply));
    ASSERT_TRUE(envelope.Parse(R"({"code":"0-0","msg":"","data":{"systemResponse":{"baudRate":4800}}})"));
    EXPECT_TRUE(body->systemResponse.serverDisksInfo.empty());
    EXPECT_EQ(body->systemResponse.baudRate, 4800);
    // The port name was absent from the second reply and survives, while the disks don't. A
    // partial reply therefore merges settings but replaces the list.
    EXPECT_EQ(body->systemResponse.comPort, "COM32");
}

TEST(ServerDisksBody, IsARequestAndAReplyWithOneFilter)
{
    ServerDisks disk = From<ServerDisks>(R"({"diskName":"D:","diskSize":7,"diskUsedSize":3})");
    // The filter is set through the reply base and then used by Request, so both bases must work
    // on the same mode and items.
    static_cast<IReturnData&>(disk).mode = 1;
    static_cast<IReturnData&>(disk).items = { "diskName" };
    EXPECT_EQ(Request(disk), R"({"serverDisks":{"diskName":"D:"}})");
    // Reading three keys leaves no record on the request side.
    EXPECT_TRUE(Seen(static_cast<const IInboundData&>(disk)).empty());
}

} // namespace
