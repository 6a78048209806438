// The reader of pyrometer history files over generated files.

#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "src/Calvia/FW/devices/PyrometerHistoryTempChart.h"
#include "tests/src/Calvia/FW/devices/pyrometer/PyrometerFileBuilder.h"

using clientframework::PyrometerHistoryTempChart;
using clientframework::PyrometerTimeMap;
using namespace pyrotest;

namespace {

// A file stream over the bytes, at its start.
std::FILE* fileOf(const std::vector<unsigned char>& bytes)
{
    std::FILE* fp = std::tmpfile();
    // An empty vector may hand out a null pointer, so nothing is written and the stream stays
    // empty.
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), fp);
    // Writing leaves the position at the end, and C asks for a reposition before the same stream
    // is read.
    std::rewind(fp);
    return fp;
}

// Gives the reader's end code and leaves the blocks in `map`. Nothing here clears it, so a test
// that reuses a filled map does that first.
int readAll(const std::vector<unsigned char>& bytes, PyrometerTimeMap& map)
{
    return PyrometerHistoryTempChart::GetRealtimeP2PDataByFile(fileOf(bytes), map);
}

// 0x11 occurs nowhere in the magic 70 82 77 73, so the filler can neither form a head nor begin
// one.
std::vector<unsigned char> padding(std::size_t n) { return std::vector<unsigned char>(n, 0x11); }

} // namespace

TEST(PyrometerDataFileTest, EndOfFileCodesKeepEveryWholeBlock)
{
    std::vector<unsigned char> exact;
    append(exact, block(2021, 3, 4, 5, 6, 7, { { 0, 5100 } }));
    append(exact, block(2021, 3, 4, 5, 6, 8, { { 0, 5200 }, { 1, 5300 } }));
    PyrometerTimeMap map;
    EXPECT_EQ(-5, readAll(exact, map));
    ASSERT_EQ(2u, map.size());
    // A raw value counts tenths of a degree from 5000: (5100 - 5000) / 10 = 10.0, and 5300 gives
    // 30.0.
    EXPECT_FLOAT_EQ(10.0f, map["2021-03-04 05:06:07"][0]);
    EXPECT_FLOAT_EQ(30.0f, map["2021-03-04 05:06:08"][1]);

    // The last block ends inside its payload: the blocks before it stay.
    std::vector<unsigned char> cut = exact;
    append(cut, block(2021, 3, 4, 5, 6, 9, { { 0, 5000 }, { 1, 5000 } }));
    // The last block has 256 + 8 bytes. Without 3 of them 5 payload bytes remain, one whole record
    // and a byte, yet the whole block is dropped and the end code changes from -5 to 0.
    cut.resize(cut.size() - 3);
    map.clear();
    EXPECT_EQ(0, readAll(cut, map));
    EXPECT_EQ(2u, map.size());
    EXPECT_EQ(0u, map.count("2021-03-04 05:06:09"));
}

TEST(PyrometerDataFileTest, FirstHeadIsFoundWhereverItStarts)
{
    struct Case {
        std::size_t lead;
        std::size_t points;
    };
    // 300 lies in the first window, 510 straddles its end; a file of 300
    // bytes (one small block) never fills a window.
    for (const Case c : { Case { 300, 1 }, Case { 510, 1 }, Case { 0, 11 }, Case { 700, 300 } }) {
        std::vector<unsigned char> bytes = padding(c.lead);
        // Eleven points give 256 + 44 = 300 bytes, and a lead of 700 puts the head wholly past the
        // first window. The points may share index 0, as only the seconds are counted.
        append(bytes, block(2022, 1, 1, 0, 0, 0, std::vector<Point>(c.points, Point { 0, 5000 })));
        SCOPED_TRACE(c.lead);
        std::FILE* fp = fileOf(bytes);
        EXPECT_EQ(static_cast<long long>(c.lead), PyrometerHistoryTempChart::FindFirstHead(fp));
        std::fclose(fp);
        PyrometerTimeMap map;
        EXPECT_EQ(-5, readAll(bytes, map));
        EXPECT_EQ(1u, map.size());
    }
    EXPECT_EQ(300u, block(2022, 1, 1, 0, 0, 0, std::vector<Point>(11, Point { 0, 5000 })).size());

    PyrometerTimeMap map;
    // Without a magic the end code is -7, whether the file is shorter than a head, spans several
    // windows or is empty.
    EXPECT_EQ(-7, readAll(padding(200), map));
    EXPECT_EQ(-7, readAll(padding(2000), map));
    EXPECT_EQ(-7, readAll({}, map));
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(-1, PyrometerHistoryTempChart::GetRealtimeP2PDataByFile(nullptr, map));
}

TEST(PyrometerDataFileTest, MagicSearchRestartsAtAMismatchingByte)
{
    struct Case {
        std::vector<unsigned char> bytes;
        long long at;
    };
    // In the first case the second 0x70 breaks the match begun at 0 and itself starts the one at
    // 1; a search that skipped the mismatching byte would miss it. The reversed and the unfinished
    // magic both give -2.
    const std::vector<Case> cases = {
        { { 0x70, 0x70, 0x82, 0x77, 0x73 }, 1 },
        { { 0x70, 0x82, 0x70, 0x82, 0x77, 0x73 }, 2 },
        { { 0x70, 0x82, 0x77, 0x70, 0x82, 0x77, 0x73 }, 3 },
        { { 0x70, 0x82, 0x77, 0x73 }, 0 },
        { { 0x73, 0x77, 0x82, 0x70 }, -2 },
        { { 0x70, 0x82, 0x77 }, -2 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.at, PyrometerHistoryTempChart::FindMagicNo(c.bytes.data(), static_cast<long long>(c.bytes.size())));
    const unsigned char magic[] = { 0x70, 0x82, 0x77, 0x73 };
    EXPECT_EQ(-2, PyrometerHistoryTempChart::FindMagicNo(magic, 0));
    EXPECT_EQ(-1, PyrometerHistoryTempChart::FindMagicNo(nullptr, 4));
}

TEST(PyrometerDataFileTest, PointsAreDecodedAndNormalised)
{
    PyrometerTimeMap map;
    readAll(block(2021, 3, 4, 5, 6, 7,
                { { 1500, 5000 }, { -3, 0 }, { 5, 1000 }, { 5, 65535 }, { 999, 5001 }, { 0, 5000 } }),
        map);
    const auto& points = map["2021-03-04 05:06:07"];
    // Six points become five entries: 1500 goes to 9999, -3 goes to -1, and of the two points at 5
    // the later stays, (65535 - 5000) / 10 = 6053.5. A raw 0 is kept as -500.0.
    const std::vector<std::pair<short, float>> expected = {
        { -1, -500.0f }, { 0, 0.0f }, { 5, 6053.5f }, { 999, 0.1f }, { 9999, 0.0f }
    };
    ASSERT_EQ(expected.size(), points.size());
    auto it = points.begin();
    for (const auto& e : expected) {
        EXPECT_EQ(e.first, it->first);
        EXPECT_FLOAT_EQ(e.second, it->second);
        ++it;
    }
}

TEST(PyrometerDataFileTest, ARepeatedSecondKeepsTheLaterBlockWhole)
{
    std::vector<unsigned char> bytes;
    append(bytes, block(2021, 1, 2, 3, 4, 5, { { 0, 5100 }, { 1, 5100 } }));
    append(bytes, block(2021, 1, 2, 3, 4, 5, { { 2, 5500 } }));
    PyrometerTimeMap map;
    readAll(bytes, map);
    ASSERT_EQ(1u, map.size());
    // The later block replaces the earlier one instead of joining it: indexes 0 and 1 are gone,
    // and 2 holds (5500 - 5000) / 10 = 50.
    ASSERT_EQ(1u, map.begin()->second.size());
    EXPECT_FLOAT_EQ(50.0f, map.begin()->second.at(2));
}

TEST(PyrometerDataFileTest, HeadLengthsFromTheFileAreBounded)
{
    // A point count beyond the payload reads only the records inside it.
    PyrometerTimeMap map;
    // The head claims 1000 points while its payload of 8 bytes has room for 2.
    readAll(block(2021, 1, 1, 0, 0, 0, { { 0, 5000 }, { 1, 5000 } }, 1000), map);
    EXPECT_EQ(2u, map.begin()->second.size());

    // A payload length far beyond the file is a cut-short block: nothing is
    // allocated for it and the earlier blocks stay.
    std::vector<unsigned char> bytes = block(2021, 1, 1, 0, 0, 0, { { 0, 5000 } });
    append(bytes, block(2021, 1, 1, 0, 0, 1, { { 0, 5000 } }, -1, 0xFFFFFFFFLL));
    map.clear();
    EXPECT_EQ(0, readAll(bytes, map));
    EXPECT_EQ(1u, map.size());
}

TEST(PyrometerDataFileTest, BufferDecoderChecksItsRoom)
{
    const std::vector<unsigned char> b = block(2021, 1, 1, 0, 0, 0, { { 0, 5000 }, { 1, 5000 } });
    std::vector<unsigned char> out(8);
    unsigned char head[256];
    const long long len = static_cast<long long>(b.size());
    // The result is the payload size, 2 records of 4 bytes. Room for 7 bytes gives -3, and a
    // buffer one byte short of the block's 264 gives -4.
    EXPECT_EQ(8, PyrometerHistoryTempChart::GetRealtimeP2PDataByBuf(b.data(), len, out.data(), 8, head));
    EXPECT_EQ(-3, PyrometerHistoryTempChart::GetRealtimeP2PDataByBuf(b.data(), len, out.data(), 7, head));
    EXPECT_EQ(-4, PyrometerHistoryTempChart::GetRealtimeP2PDataByBuf(b.data(), len - 1, out.data(), 8, head));
    // A magic too close to the end for a whole head is never copied from.
    EXPECT_EQ(-4, PyrometerHistoryTempChart::GetRealtimeP2PDataByBuf(b.data(), 100, out.data(), 8, head));
    EXPECT_EQ(-1, PyrometerHistoryTempChart::GetRealtimeP2PDataByBuf(nullptr, len, out.data(), 8, head));
    // From its second byte on the buffer holds no full magic, so the search fails with -2.
    EXPECT_EQ(-2, PyrometerHistoryTempChart::GetRealtimeP2PDataByBuf(b.data() + 1, len - 1, out.data(), 8, head));
}
