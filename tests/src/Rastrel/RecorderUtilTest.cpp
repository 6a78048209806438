/*
 * Pins down the edges of the recorder's small helpers and of the ring that holds recent frames.
 * The helper tests use values right at a limit or a rounding half, where an off-by-one shows. The
 * ring tests tag frames with numbers and read them back, which reveals the read position,
 * overwriting and eviction by size. Free space is simulated through a global override that has to
 * be cleared again.
 */
#include <cmath>
#include <cstdio>
#include <unistd.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/SimSite/Disk.h"
#include "src/Rastrel/FrameInfo.h"
#include "src/Rastrel/RecorderUtil.h"

using namespace Rastrel;

TEST(RecorderUtil, UnpackDeviceTime)
{
    // All bits set stands for no time and gives a zeroed tm.
    const std::tm none = unpackDeviceTime(0xFFFFFFFFu);
    EXPECT_EQ(none.tm_sec + none.tm_min + none.tm_hour + none.tm_mday + none.tm_mon + none.tm_year + none.tm_isdst, 0);
    // 2024-06-10 06:13:21
    const std::uint32_t packed = 21u | (13u << 6) | (6u << 12) | (10u << 17) | (6u << 22) | (24u << 26);
    // The year field counts from 2000 and tm_year from 1900, so 24 becomes 124; months go from
    // 1-based to 0-based, so 6 becomes 5.
    const std::tm t = unpackDeviceTime(packed);
    EXPECT_EQ(t.tm_sec, 21);
    EXPECT_EQ(t.tm_min, 13);
    EXPECT_EQ(t.tm_hour, 6);
    EXPECT_EQ(t.tm_mday, 10);
    EXPECT_EQ(t.tm_mon, 5);
    EXPECT_EQ(t.tm_year, 124);
    EXPECT_EQ(t.tm_isdst, -1);
}

TEST(RecorderUtil, RoundToHalfAwayFromZero)
{
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    // 2.5, 1.25 and 0.125 are exact in binary, so they are true halves: 1.25 scales to 12.5,
    // rounds to 13 and gives 1.3. Negative decimals yield 0.
    const Case cases[] = {{2.5, 0, 3.0}, {-2.5, 0, -3.0}, {1.25, 1, 1.3}, {0.125, 2, 0.13}, {-1.234, 1, -1.2}, {7.0, -1, 0.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(roundTo(c.value, c.decimals), c.expected) << c.value << " " << c.decimals;
}

TEST(RecorderUtil, FileSizeLimitAndFreeSpace)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/big.rv";
    std::FILE* f = std::fopen(path.toLocal8Bit().constData(), "wb");
    ASSERT_TRUE(f);
    ASSERT_EQ(::ftruncate(::fileno(f), static_cast<off_t>(kFileSizeLimit)), 0); // sparse
    std::fflush(f);
    // The limit itself is still allowed; one byte more exceeds it.
    EXPECT_FALSE(exceedsFileSizeLimit(path));
    ASSERT_EQ(::ftruncate(::fileno(f), static_cast<off_t>(kFileSizeLimit + 1)), 0);
    std::fclose(f);
    EXPECT_TRUE(exceedsFileSizeLimit(path));
    EXPECT_FALSE(exceedsFileSizeLimit(dir.path() + "/missing.rv"));

    simsite::setFreeBytesOverride(kMinFreeBytes);
    EXPECT_TRUE(hasFreeSpace2GiB(path));
    simsite::setFreeBytesOverride(kMinFreeBytes - 1);
    EXPECT_FALSE(hasFreeSpace(path, kMinFreeBytes));
    // The override is global, so it is cleared here for the checks on real volumes and for later
    // tests.
    simsite::setFreeBytesOverride(std::nullopt);
    EXPECT_FALSE(hasFreeSpace("/no/such/volume/file.rv", 1));
    EXPECT_TRUE(hasFreeSpace(path, 1));
}

TEST(RecorderUtil, ToTimeT)
{
    const OFFLINE_SYSTEMTIME t{2024, 6, 1, 10, 6, 13, 20, 500};
    const std::uint32_t secs = toTimeT(t);
    const std::time_t tt = secs;
    // Reading back in local time keeps the test independent of the machine's zone. The 500 ms are
    // cut off, not rounded up.
    std::tm local{};
    localtime_r(&tt, &local);
    EXPECT_EQ(local.tm_year, 124);
    EXPECT_EQ(local.tm_mday, 10);
    EXPECT_EQ(local.tm_hour, 6);
    EXPECT_EQ(local.tm_sec, 20);
}

namespace {
FrameInfo numbered(int n)
{
    FrameInfo f;
    f.header = std::make_shared<FRAME_PAYLOAD_HEADER>();
    f.header->FrmNum = n;
    return f;
}
} // namespace

TEST(FrameInfoBuffer, RingOfRecentFrames)
{
    FrameInfoBuffer ring(200);
    EXPECT_FALSE(ring.next().header);
    EXPECT_FALSE(ring.current().header);
    for (int i = 0; i < 201; ++i)
        ring.put(numbered(i));
    // The 201st put overwrote slot 0; next walks the slots in order.
    EXPECT_EQ(ring.next().header->FrmNum, 200);
    for (int i = 1; i < 200; ++i)
        EXPECT_EQ(ring.next().header->FrmNum, i);
    // current shows the frame that next would return, without moving on, so both give 200 here.
    EXPECT_EQ(ring.current().header->FrmNum, 200);
    EXPECT_EQ(ring.next().header->FrmNum, 200);

    ring.clear();
    EXPECT_FALSE(ring.current().header);
    for (int i = 0; i < 3; ++i)
        ring.put(numbered(10 + i));
    EXPECT_EQ(ring.current().header->FrmNum, 10);
    EXPECT_EQ(ring.current().header->FrmNum, 10);
}

TEST(FrameInfoBuffer, BoundedByPayloadBytesDroppingTheOldest)
{
    const auto sized = [](int n, std::size_t bytes) {
        FrameInfo f = numbered(n);
        f.payload = std::make_shared<std::vector<std::uint8_t>>(bytes);
        return f;
    };
    FrameInfoBuffer ring(200, 3000);
    for (int i = 0; i < 10; ++i)
        ring.put(sized(i, 1000));
    EXPECT_EQ(ring.bytes(), 3000u);
    std::vector<int> held;
    for (int i = 0; i < 10; ++i) {
        const FrameInfo f = ring.next();
        // Evicted slots come back without a header: of ten reads only three carry a frame.
        if (f.header)
            held.push_back(f.header->FrmNum);
    }
    EXPECT_EQ(held, (std::vector<int>{7, 8, 9}));

    // A frame larger than the whole bound is still kept: it is the newest.
    ring.put(sized(10, 5000));
    EXPECT_EQ(ring.bytes(), 5000u);
    ring.setMaxBytes(1u << 20);
    ring.put(sized(11, 1000));
    // The raised bound lets the 5000-byte frame stay beside the new 1000 bytes.
    EXPECT_EQ(ring.bytes(), 6000u);
}
