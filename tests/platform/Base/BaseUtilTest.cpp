/*
 * Checks the Base helpers for the last error, strings, times, GUIDs and disk space, largely at
 * their edge cases. Most expectations are fixed values; GUIDs and disk space, which vary, are
 * checked by properties such as uniqueness, length and a total above zero. No test relies on state
 * left by another.
 */
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "platform/Base/Error.h"
#include "platform/Base/FileUtil.h"
#include "platform/Base/GuidUtil.h"
#include "platform/Base/StringUtil.h"
#include "platform/Base/TimeUtil.h"

using namespace Base;

TEST(BaseError, LastErrorIsPerThread)
{
    Error::SetLastError(64, 404);
    Error::ErrorCode other;
    // The new thread must start from 0-0, not inherit 64-404, and its own error must not show
    // here. The join makes reading "other" free of a race.
    std::thread([&] {
        other = Error::GetLastError();
        Error::SetLastError(2, 801);
    }).join();
    EXPECT_EQ(other, Error::ErrorCode(0, 0));
    EXPECT_EQ(Error::GetLastError(), Error::ErrorCode(64, 404));
    EXPECT_EQ(Error::GetLastError().ToString(), "64-404");
    EXPECT_EQ(Error::ErrorCode(-1, 5).ToString(), "-1-5");
}

TEST(BaseStringUtil, SplitReplaceEraseHex)
{
    EXPECT_EQ(StringUtil::SplitString("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
    // The third argument drops empty parts, both between separators and after the last one.
    EXPECT_EQ(StringUtil::SplitString("a,,b,", ",", true), (std::vector<std::string>{"a", "b"}));
    std::string s = "it's Bob's";
    EXPECT_EQ(StringUtil::StringReplace(s, "'", "''"), 2u);
    EXPECT_EQ(s, "it''s Bob''s");
    EXPECT_EQ(StringUtil::StringEraseInvalidChar("a/b:c*d\te"), "abcde");
    const unsigned char bytes[] = {0x00, 0xAB, 0x7F};
    EXPECT_EQ(StringUtil::Vlue2HexString(bytes, 3), "00AB7F");
    EXPECT_EQ(StringUtil::FormatString("%s-%d", "x", 42), "x-42");
    // Far longer than the other results, to show that long output is not cut short.
    EXPECT_EQ(StringUtil::FormatString("%s", std::string(1000, 'z').c_str()).size(), 1000u);
}

TEST(BaseTimeUtil, UtcTextRoundTrips)
{
    const std::time_t t = 1700000000;
    EXPECT_EQ(TimeUtil::TimeT2StrUTCDatetime(t), "2023-11-14T22:13:20Z");
    EXPECT_EQ(TimeUtil::StrUTCDatetime2TimeT("2023-11-14T22:13:20Z"), t);
    EXPECT_EQ(TimeUtil::StrUTCDatetime2TimeT("2023-11-14 22:13:20"), t);
    EXPECT_EQ(TimeUtil::StrDatetime2TimeT(TimeUtil::TimeT2StrDatetime(t)), t);
    EXPECT_EQ(TimeUtil::StrUTCDatetime2TimeT("not a time"), -1);
    EXPECT_EQ(TimeUtil::StrUTCDatetime2TimeT("2023-13-01T00:00:00Z"), -1);
    // Must be refused, not rolled over to 3 March.
    EXPECT_EQ(TimeUtil::StrUTCDatetime2TimeT("2023-02-31T00:00:00Z"), -1); // no such day
    EXPECT_EQ(TimeUtil::StrUTCDatetime2TimeT("2024-02-29T00:00:00Z"), 1709164800);
}

TEST(BaseGuidAndDisk, GuidsAreUniqueAndDiskIsQueried)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i)
        seen.insert(GuidUtil::CreateGuid());
    EXPECT_EQ(seen.size(), 100u);
    // 32 hexadecimal digits and four hyphens, without braces.
    EXPECT_EQ(seen.begin()->size(), 36u);

    std::uint64_t total = 0, free = 0;
    EXPECT_EQ(DiskDriveUtil::GetLocalDriveSpace("/", total, free), 0);
    EXPECT_GT(total, 0u);
    // A failed query is told by the non-zero result; the two outputs are not checked.
    EXPECT_NE(DiskDriveUtil::GetLocalDriveSpace("/no/such/folder", total, free), 0);
    EXPECT_EQ(FileUtil::GetCurExeDir().back(), '/');
}
