/*
 * Builds byte images of history blocks in memory: a 256-byte head followed by one 4-byte record
 * per point. block() fills a zeroed buffer, where be32 and be16 write the head's numbers high byte
 * first, while the records are written low byte first. append() joins blocks into a file, so a
 * test can put padding before them, repeat them or cut them short. The offsets and byte orders
 * have to match what the reader expects.
 */
#pragma once

// Writes pyrometer history blocks as a device sends them, for the tests.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pyrotest {

struct Point {
    int index;
    unsigned raw;
};

inline void be32(std::vector<unsigned char>& b, std::size_t off, std::uint32_t v)
{
    b[off] = static_cast<unsigned char>(v >> 24);
    b[off + 1] = static_cast<unsigned char>(v >> 16);
    b[off + 2] = static_cast<unsigned char>(v >> 8);
    b[off + 3] = static_cast<unsigned char>(v);
}

inline void be16(std::vector<unsigned char>& b, std::size_t off, int v)
{
    b[off] = static_cast<unsigned char>((v >> 8) & 0xff);
    b[off + 1] = static_cast<unsigned char>(v & 0xff);
}

// One block at the given second; `count` overrides the head's point count
// and `length` its payload length (both follow the points otherwise).
inline std::vector<unsigned char> block(int y, int mo, int d, int h, int mi, int s, const std::vector<Point>& points,
    long long count = -1, long long length = -1)
{
    std::vector<unsigned char> b(256 + points.size() * 4, 0);
    b[0] = 0x70;
    b[1] = 0x82;
    b[2] = 0x77;
    b[3] = 0x73;
    be32(b, 16, static_cast<std::uint32_t>(length < 0 ? points.size() * 4 : static_cast<std::size_t>(length)));
    be16(b, 28, y);
    be16(b, 30, mo);
    be16(b, 34, d);
    be16(b, 36, h);
    be16(b, 38, mi);
    be16(b, 40, s);
    be32(b, 52, static_cast<std::uint32_t>(count < 0 ? points.size() : static_cast<std::size_t>(count)));
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The narrowing keeps the sign: -3 becomes 0xFFFD and is stored as FD FF.
        const std::uint16_t idx = static_cast<std::uint16_t>(static_cast<std::int16_t>(points[i].index));
        b[256 + i * 4] = static_cast<unsigned char>(idx & 0xff);
        b[256 + i * 4 + 1] = static_cast<unsigned char>(idx >> 8);
        b[256 + i * 4 + 2] = static_cast<unsigned char>(points[i].raw & 0xff);
        // The record has 16 bits for `raw`, so 65535 is the largest value a point can carry.
        b[256 + i * 4 + 3] = static_cast<unsigned char>(points[i].raw >> 8);
    }
    return b;
}

inline void append(std::vector<unsigned char>& to, const std::vector<unsigned char>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

} // namespace pyrotest
