// Fuzz target of the recorder's stream parser: a camera stream, whole or
// damaged, fed in pieces of a chosen size. Every frame the parser hands on
// must pass the header check, carry a payload of the length its header
// declares, and be bytes of the stream itself, in stream order. Anything
// else aborts.
//
// Input: byte 0 picks the piece size (bit 6 set: the whole stream at once;
// else 1 + 7 x bits 0-5). Byte 1: bits 0-2 the number of well-formed frames
// to generate (0: the rest of the input is the stream itself), bits 3-4 the
// sensor. The rest, after generated frames: edits of four bytes each,
// position (16 bits), operation (overwrite, delete, insert, cut the
// stream there) and value.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include <easylogging++.h>

#include "platform/SimSite/RawFrame.h"
#include "src/Rastrel/BackgroundWorker.h"
#include "src/Rastrel/StreamParser.h"

namespace {

constexpr std::size_t kPieceByte = 0;
constexpr std::size_t kShapeByte = 1;
constexpr std::size_t kRestOffset = 2;
constexpr std::size_t kEditSize = 4;
constexpr std::uint8_t kWholeStream = 0x40;

struct Sensor {
    int w;
    int h;
};
constexpr Sensor kSensors[] = {{16, 6}, {12, 3}, {20, 4}, {13, 5}};

[[noreturn]] void fail() { __builtin_trap(); }

std::vector<std::uint8_t> generated(int frames, const Sensor& sensor)
{
    simsite::Channel c;
    c.sensorW = sensor.w;
    c.sensorH = sensor.h;
    c.scene.background = 30;
    std::vector<std::uint8_t> out;
    for (int i = 0; i < frames; ++i) {
        const auto f = simsite::rawFrame(c, 1718000000000 + i * 40, static_cast<std::uint32_t>(i), 25);
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

void applyEdits(std::vector<std::uint8_t>& stream, const std::uint8_t* edits, std::size_t size)
{
    for (std::size_t at = 0; at + kEditSize <= size; at += kEditSize) {
        if (stream.empty())
            return;
        const std::size_t pos = (static_cast<std::size_t>(edits[at]) << 8 | edits[at + 1]) % stream.size();
        const std::uint8_t value = edits[at + 3];
        switch (edits[at + 2] % 4) {
        case 0:
            stream[pos] = value;
            break;
        case 1:
            stream.erase(stream.begin() + static_cast<std::ptrdiff_t>(pos));
            break;
        case 2:
            stream.insert(stream.begin() + static_cast<std::ptrdiff_t>(pos), value);
            break;
        default:
            stream.resize(pos);
            break;
        }
    }
}

cplusplusx::SharedWorker& worker()
{
    static cplusplusx::SharedWorker* w = [] {
        el::Loggers::reconfigureAllLoggers(el::ConfigurationType::Enabled, "false");
        return new cplusplusx::SharedWorker("stream fuzz");
    }();
    return *w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kRestOffset)
        return 0;
    const int frames = data[kShapeByte] & 7;
    const Sensor& sensor = kSensors[(data[kShapeByte] >> 3) & 3];
    std::vector<std::uint8_t> stream;
    if (frames == 0) {
        stream.assign(data + kRestOffset, data + size);
    } else {
        stream = generated(frames, sensor);
        applyEdits(stream, data + kRestOffset, size - kRestOffset);
    }
    const std::size_t piece = (data[kPieceByte] & kWholeStream)
                                  ? std::max<std::size_t>(stream.size(), 1)
                                  : 1 + 7 * static_cast<std::size_t>(data[kPieceByte] & 0x3F);

    std::mutex mutex; // the receiver runs on the worker
    std::vector<FrameInfo> received;
    {
        auto parser = Rastrel::StreamParser::create(
            [&](const FrameInfo& f) {
                std::lock_guard<std::mutex> lock(mutex);
                received.push_back(f);
            },
            worker());
        worker().post([parser] {
            parser->setMagic(simsite::kFrameMagic);
            parser->reset();
        });
        worker().drain();
        for (std::size_t at = 0; at < stream.size(); at += piece)
            parser->inputStream(stream.data() + at, std::min(piece, stream.size() - at));
        worker().drain();
        parser->detach();
    }

    std::lock_guard<std::mutex> lock(mutex);
    const std::uint8_t* begin = stream.data();
    const std::uint8_t* end = begin + stream.size();
    const std::uint8_t* from = begin;
    for (const FrameInfo& f : received) {
        if (!f.header || !f.payload || !Rastrel::headerChecksOut(*f.header, simsite::kFrameMagic))
            fail();
        if (f.payload->size() != static_cast<std::uint32_t>(f.header->PayloadLen))
            fail();
        // The frame's header and payload stand together in the stream,
        // after the frame handed on before it.
        std::vector<std::uint8_t> whole(Rastrel::kHeaderSize + f.payload->size());
        std::memcpy(whole.data(), f.header.get(), Rastrel::kHeaderSize);
        std::copy(f.payload->begin(), f.payload->end(), whole.begin() + Rastrel::kHeaderSize);
        const auto* hit = static_cast<const std::uint8_t*>(
            ::memmem(from, static_cast<std::size_t>(end - from), whole.data(), whole.size()));
        if (!hit)
            fail();
        from = hit + whole.size();
    }
    // A stream of well-formed frames fed without edits loses none of them.
    if (frames > 0 && size == kRestOffset && received.size() != static_cast<std::size_t>(frames))
        fail();
    return 0;
}
