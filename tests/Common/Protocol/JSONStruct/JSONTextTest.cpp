// The wrapped texts of bodies as they are stored and sent: TBuildJSONStr
// writes {"<wire name>": {...}} formatted, TParseJSONStr reads it back, and
// a text that is empty, not JSON or without the wrapper leaves the caller's
// values as they were. Values of the wrong kinds are read as the message
// bodies read them everywhere: true counts as 1 and a number as a flag, any other kind as 0 or false.

#include <string>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "tests/Common/Protocol/JSONStruct/LogLineCapture.h"

using protocol::CameraExtInfo;
using protocol::TBuildJSONStr;
using protocol::TParseJSONStr;

namespace {

// Values that differ from every default, so that a key lost on the way shows.
CameraExtInfo edited()
{
    CameraExtInfo ext;
    ext.streamType = 1;
    ext.protocolType = 5;
    ext.previewMode = 2;
    ext.showTemp = true;
    ext.rotateType = 3;
    ext.streamProtocolType = 2;
    ext.streamTypeDisplay = 3;
    ext.enableAutoSwitchStreamType = false;
    ext.openRVStream = true;
    ext.deviceType = 4;
    ext.connectionType = 6;
    return ext;
}

void expectSame(const CameraExtInfo& a, const CameraExtInfo& b, const std::string& text)
{
    EXPECT_EQ(a.streamType, b.streamType) << text;
    EXPECT_EQ(a.protocolType, b.protocolType) << text;
    EXPECT_EQ(a.previewMode, b.previewMode) << text;
    EXPECT_EQ(a.showTemp, b.showTemp) << text;
    EXPECT_EQ(a.rotateType, b.rotateType) << text;
    EXPECT_EQ(a.streamProtocolType, b.streamProtocolType) << text;
    EXPECT_EQ(a.streamTypeDisplay, b.streamTypeDisplay) << text;
    EXPECT_EQ(a.enableAutoSwitchStreamType, b.enableAutoSwitchStreamType) << text;
    EXPECT_EQ(a.openRVStream, b.openRVStream) << text;
    EXPECT_EQ(a.deviceType, b.deviceType) << text;
    EXPECT_EQ(a.connectionType, b.connectionType) << text;
}

} // namespace

TEST(JSONText, BuiltTextIsTheWrappedBodyFormattedAndReadsBack)
{
    const std::string text = TBuildJSONStr(edited());
    EXPECT_EQ(text.rfind("{\n\t\"cameraExtInfo\":\t{\n\t\t\"streamType\":\t1,\n\t\t\"protocolType\":\t5,\n", 0), 0u)
        << text;
    EXPECT_EQ(text.substr(text.size() - 5), "\n\t}\n}") << text;

    CameraExtInfo read;
    ASSERT_TRUE(TParseJSONStr(read, text)) << text;
    expectSame(read, edited(), text);
}

TEST(JSONText, OnlyTheFilteredKeysAreWritten)
{
    CameraExtInfo ext = edited();
    ext.mode = 1;
    ext.items = {"rotateType", "streamType"};
    // In the body's order, not the list's.
    EXPECT_EQ(TBuildJSONStr(ext), "{\n\t\"cameraExtInfo\":\t{\n\t\t\"streamType\":\t1,\n\t\t\"rotateType\":\t3\n\t}\n}");
}

TEST(JSONText, TextsWithoutABodyLeaveTheValuesAsTheyWere)
{
    struct Case {
        const char* text;
        bool read;   // TParseJSONStr's answer
        bool logged; // an error line was written
    };
    const Case cases[] = {
        {"", false, false},
        {"streamType=1", false, true},
        {R"({"cameraExtInfo":{"streamType":0)", false, true},
        {R"({"previewConfig":{"streamType":0}})", false, true},
        {R"({"streamType":0,"protocolType":0})", false, true},
    };
    for (const Case& c : cases) {
        CameraExtInfo ext = edited();
        bodytest::LogLineCapture log;
        EXPECT_EQ(TParseJSONStr(ext, c.text), c.read) << c.text;
        expectSame(ext, edited(), c.text);
        EXPECT_EQ(!log.lines().empty(), c.logged) << c.text;
    }
}

TEST(JSONText, ValuesOfTheWrongKindReadAsTheBodiesReadThem)
{
    CameraExtInfo ext = edited();
    bodytest::LogLineCapture log;
    ASSERT_TRUE(TParseJSONStr(ext,
        R"({"cameraExtInfo":{"streamType":true,"protocolType":true,"previewMode":true,"showTemp":"true",)"
        R"("rotateType":true,"streamProtocolType":true,"streamTypeDisplay":true,)"
        R"("enableAutoSwitchStreamType":1,"openRVStream":true,"deviceType":"4","connectionType":[6]}})"));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(ext.streamType, 1);
    EXPECT_EQ(ext.protocolType, 1);
    EXPECT_EQ(ext.previewMode, 1);
    EXPECT_EQ(ext.rotateType, 1);
    EXPECT_EQ(ext.streamProtocolType, 1);
    EXPECT_EQ(ext.streamTypeDisplay, 1);
    EXPECT_TRUE(ext.openRVStream);
    EXPECT_TRUE(ext.enableAutoSwitchStreamType); // the number 1
    // A text is neither a flag nor a number, nor is a list.
    EXPECT_FALSE(ext.showTemp);
    EXPECT_EQ(ext.deviceType, 0);
    EXPECT_EQ(ext.connectionType, 0);

    // A wrapper that holds no object is found, and nothing is read from it.
    ext = edited();
    EXPECT_TRUE(TParseJSONStr(ext, R"({"cameraExtInfo":true})"));
    expectSame(ext, edited(), "wrapper true");
}
