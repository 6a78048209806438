/*
 * Drives the stream parser with synthetic frames and checks which ones come out, in what order and
 * with which payload. Bytes go into the parser on the test thread, parsing runs on a worker, and
 * finished frames come back through a callback; draining the worker after each feed makes the
 * results readable without a lock. The first tests cover the pattern search and the byte ring
 * alone, the later ones damaged, foreign, oversized and dropped input. Frame time follows from
 * frame number, so an expected payload can be rebuilt from the number in a delivered header.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "src/Rastrel/BackgroundWorker.h"
#include "src/Rastrel/StreamParser.h"
#include "tests/src/Rastrel/RecorderTestSupport.h"

using namespace Rastrel;

namespace {

// A channel small enough that a few frames wrap the ring.
simsite::Channel smallChannel(int w = 16, int h = 6)
{
    // 16 x 6 pixels at two bytes each make a 192-byte payload; with the 132-byte header a frame
    // takes 324 bytes.
    simsite::Channel c;
    c.sensorW = w;
    c.sensorH = h;
    c.scene.background = 30;
    return c;
}

// A parser on its own worker; every feed waits until the parse it posted
// has run.
struct Parsed {
    // Declared first and therefore destroyed last, so the worker outlives the frames and the
    // parser that use it.
    cplusplusx::SharedWorker worker{"parser test"};
    std::vector<FrameInfo> frames; // written on the worker, read after drain
    std::shared_ptr<StreamParser> parser =
        StreamParser::create([this](const FrameInfo& f) { frames.push_back(f); }, worker);
    Parsed()
    {
        // The magic is set before the reset, and both happen before anything is fed, while no
        // parse is queued on the worker.
        parser->setMagic(simsite::kFrameMagic);
        parser->reset();
    }
    ~Parsed()
    {
        // Drain before releasing the parser: a parse still queued would call back into frames.
        worker.drain();
        parser.reset();
    }
    void feed(const std::uint8_t* p, std::size_t n)
    {
        parser->inputStream(p, n);
        worker.drain();
    }
    void feed(const std::vector<std::uint8_t>& bytes) { feed(bytes.data(), bytes.size()); }
};

std::vector<std::uint8_t> frames(const simsite::Channel& c, std::uint32_t from, std::uint32_t n, int fps = 25)
{
    std::vector<std::uint8_t> out;
    for (std::uint32_t i = from; i < from + n; ++i) {
        // 40 ms per frame matches 25 fps. Tests repeat this formula to rebuild a payload, so a
        // change here has to be made there too.
        const auto f = simsite::rawFrame(c, 1718000000000 + i * 40, i, fps);
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

} // namespace

TEST(SyncPattern, FailureTableAndSearch)
{
    struct Case {
        std::vector<std::uint8_t> pattern;
        std::vector<std::int32_t> failure;
    };
    const Case cases[] = {
        {{'a', 'b', 'c', 'd'}, {-1, 0, 0, 0}},
        {{'a', 'a', 'a', 'b'}, {-1, -1, -1, 2}},
        {{'a', 'b', 'a', 'b', 'c'}, {-1, 0, -1, 0, 2}},
    };
    for (const Case& c : cases) {
        SyncPattern p;
        p.setPattern(c.pattern);
        EXPECT_EQ(p.failure(), c.failure);
    }
    SyncPattern p;
    p.setPattern({'a', 'b', 'a', 'b', 'c'});
    const std::string text = "abababaababcabababc";
    EXPECT_EQ(p.find(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 7);
    // The match covers bytes 7 to 11, so the first 11 bytes stop just before its final c and hold
    // no match.
    EXPECT_EQ(p.find(reinterpret_cast<const std::uint8_t*>(text.data()), 11), -1);
    const std::uint8_t marker[] = {1, 2, 0xDD, 0xCC, 0xBB, 0xAA, 3};
    p.setPattern({0xDD, 0xCC, 0xBB, 0xAA});
    EXPECT_EQ(p.find(marker, sizeof(marker)), 2);
}

TEST(ByteRing, GrowsBeforeStoringUpToItsLimit)
{
    cplusplusx::SharedWorker worker("ring test");
    // setMagic is not called here, and the read further down relies on all 11000 bytes still being
    // unread in the ring.
    const auto created = StreamParser::create([](const FrameInfo&) {}, worker);
    StreamParser& parser = *created;
    std::vector<std::uint8_t> big(5000, 7);
    parser.inputStream(big.data(), big.size());
    worker.drain();
    EXPECT_EQ(parser.ringForTesting().size(), 8192u);
    EXPECT_EQ(parser.ringForTesting().writeCount(), 5000u);

    // More than the free space: what fits is stored, the ring doubles and
    // takes the rest, unread bytes kept in order across the growth.
    std::vector<std::uint8_t> more(6000);
    for (std::size_t i = 0; i < more.size(); ++i)
        more[i] = static_cast<std::uint8_t>(i);
    parser.inputStream(more.data(), more.size());
    worker.drain();
    // 3192 of the 8192 bytes were free, so the other 2808 of the 6000 needed the doubled ring.
    EXPECT_EQ(parser.ringForTesting().size(), 16384u);
    EXPECT_EQ(parser.ringForTesting().writeCount(), 11000u);
    std::vector<std::uint8_t> back(11000);
    ASSERT_EQ(parser.ringForTesting().read(back.data(), back.size()), 11000u);
    EXPECT_EQ(std::vector<std::uint8_t>(back.begin(), back.begin() + 5000), big);
    EXPECT_EQ(std::vector<std::uint8_t>(back.begin() + 5000, back.end()), more);

    // The ring never grows beyond its limit: a write larger than it is cut.
    parser.ringForTesting().setWantedSize(~0ull);
    EXPECT_EQ(parser.ringForTesting().wantedSize(), kMaxRingSize);
}

TEST(ByteRing, AFreshRingTakesAWholeLargePiece)
{
    // Before any header has set the wanted size, a piece far larger than the
    // ring is still stored whole rather than cut.
    ByteRing ring;
    std::vector<std::uint8_t> piece(1 << 20);
    for (std::size_t i = 0; i < piece.size(); ++i)
        piece[i] = static_cast<std::uint8_t>(i * 7);
    EXPECT_EQ(ring.write(piece.data(), piece.size()), piece.size());
    std::vector<std::uint8_t> back(piece.size());
    ASSERT_EQ(ring.read(back.data(), back.size()), piece.size());
    EXPECT_EQ(back, piece);
}

TEST(StreamParser, CutsFramesFedInAnyPieces)
{
    const simsite::Channel c = smallChannel();
    const auto stream = frames(c, 0, 40);
    struct Case {
        const char* name;
        std::size_t maxChunk;
    };
    // The number is an upper bound for random sizes, so only the bytewise case has a fixed piece
    // size. Together the 40 frames take 12960 bytes, more than the 8192-byte ring seen above.
    for (const Case& k : {Case{"bytewise", 1}, Case{"small", 37}, Case{"random", 700}, Case{"whole", stream.size()}}) {
        SCOPED_TRACE(k.name);
        Parsed p;
        std::mt19937 rng(3);
        rectest::feedRandomly(stream, rng, [&](const std::uint8_t* d, std::size_t n) { p.feed(d, n); }, k.maxChunk);
        ASSERT_EQ(p.frames.size(), 40u);
        for (std::uint32_t i = 0; i < 40; ++i) {
            EXPECT_EQ(static_cast<std::uint32_t>(p.frames[i].header->FrmNum), i);
            EXPECT_EQ(*p.frames[i].payload, simsite::rawPayload(c, 1718000000000 + i * 40));
        }
    }
}

TEST(StreamParser, ResynchronisesOnGarbageAndForeignHeaders)
{
    const simsite::Channel c = smallChannel();
    Parsed p;
    std::vector<std::uint8_t> garbage(3000, 0x73); // starts like the magic, never completes it
    p.feed(garbage);
    p.feed(frames(c, 0, 2));
    ASSERT_EQ(p.frames.size(), 2u);

    // A frame of another size does not begin with the first header's 16
    // bytes: skipped until a matching header follows.
    p.feed(frames(smallChannel(12, 4), 2, 1));
    p.feed(frames(c, 3, 1));
    ASSERT_EQ(p.frames.size(), 3u);
    // The foreign frame carried number 2, so its absence shows as a jump from 1 to 3.
    EXPECT_EQ(p.frames[2].header->FrmNum, 3);
}

TEST(StreamParser, InputWithoutThePatternDoesNotGrowTheRing)
{
    Parsed p;
    std::vector<std::uint8_t> noise(4096);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>(i * 31 + 5) == 0x73 ? 0 : static_cast<std::uint8_t>(i * 31 + 5);
    for (int i = 0; i < 200; ++i)
        p.feed(noise);
    // 200 blocks are 819200 bytes in total, so the ring can stay this small only if searched bytes
    // are discarded.
    EXPECT_LE(p.parser->ringForTesting().size(), 8192u);
    EXPECT_TRUE(p.frames.empty());
    p.feed(frames(smallChannel(), 0, 1));
    EXPECT_EQ(p.frames.size(), 1u);
}

TEST(StreamParser, ADeclaredPayloadBeyondTheLimitIsNoFrame)
{
    const simsite::Channel c = smallChannel();
    std::vector<std::uint8_t> huge(132);
    simsite::FrameHeaderFields f;
    // Just under 4 GiB. The parser must refuse it before waiting for the payload or sizing the
    // ring by it, or the real frames behind it would never come out.
    f.payloadLength = 0xFFFFFFF0u;
    simsite::writeFrameHeader(huge.data(), f);
    Parsed p;
    p.feed(huge);
    p.feed(frames(c, 0, 2));
    ASSERT_EQ(p.frames.size(), 2u);
    EXPECT_EQ(p.parser->payloadLengthForTesting(), simsite::rawPayload(c, 0).size());
    EXPECT_LT(p.parser->ringForTesting().size(), 1u << 20);
}

TEST(StreamParser, ResetDropsWhatIsBuffered)
{
    const simsite::Channel c = smallChannel();
    Parsed p;
    const auto two = frames(c, 0, 2);
    p.feed(two.data(), two.size() - 10);
    ASSERT_EQ(p.frames.size(), 1u);
    // Posted rather than called directly, because parsing uses the same state on the worker.
    p.worker.post([&p] { p.parser->reset(); });
    p.worker.drain();
    EXPECT_EQ(p.parser->stateForTesting(), StreamParser::State::SearchFirstHeader);
    // Ten bytes would have completed frame 1 had its beginning been kept; now they must be skipped
    // as noise.
    p.feed(two.data() + two.size() - 10, 10); // the tail of a dropped frame
    p.feed(frames(c, 5, 1));
    ASSERT_EQ(p.frames.size(), 2u);
    EXPECT_EQ(p.frames[1].header->FrmNum, 5);
}

namespace {

std::vector<std::uint8_t> frameBytes(const simsite::Channel& c, std::uint32_t i)
{
    return simsite::rawFrame(c, 1718000000000 + i * 40, i, 25);
}

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t keep)
{
    // keep must not exceed the size, as resize would then pad with zeros instead of cutting.
    bytes.resize(keep);
    return bytes;
}

// A header whose fields agree with each other but that no payload follows.
std::vector<std::uint8_t> plausibleHeader(int w, int h)
{
    std::vector<std::uint8_t> header(132);
    simsite::FrameHeaderFields f;
    f.width = w;
    f.height = h;
    f.payloadLength = static_cast<std::uint32_t>(w * h * 2);
    simsite::writeFrameHeader(header.data(), f);
    return header;
}

void append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

} // namespace

TEST(StreamParser, DamagedFramesAreDroppedNeverSpliced)
{
    const simsite::Channel c = smallChannel();
    const std::size_t frameSize = frameBytes(c, 0).size();
    const std::size_t payloadSize = frameSize - 132;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> stream;
        std::vector<int> delivered;
        // How many frames the parser should count as lost, apart from the adjustment made for
        // intactBeforeNoise.
        std::uint64_t dropped;
        int intactBeforeNoise = -1; // delivered (and not dropped) when a piece ends right behind it
    };
    std::vector<Case> cases;
    {
        Case k{"a frame cut short in the middle", {}, {0, 1, 3, 4}, 1};
        append(k.stream, frames(c, 0, 2));
        // Keeps 228 of 324 bytes, so the header of frame 3 begins where the parser still expects
        // payload.
        append(k.stream, cut(frameBytes(c, 2), 132 + payloadSize / 2));
        append(k.stream, frames(c, 3, 2));
        cases.push_back(std::move(k));
    }
    {
        Case k{"the first frame cut short", {}, {1, 2, 3}, 1};
        // No complete frame has come before, so the parser must recover from a bad start without
        // an earlier frame to go by.
        append(k.stream, cut(frameBytes(c, 0), 132 + 10));
        append(k.stream, frames(c, 1, 3));
        cases.push_back(std::move(k));
    }
    {
        Case k{"a frame cut a few bytes before its end", {}, {0, 2}, 1};
        append(k.stream, frameBytes(c, 0));
        // The declared end lies only three bytes into the next header. Fed byte by byte, the
        // parser reaches that end before a whole header is there to recognise.
        append(k.stream, cut(frameBytes(c, 1), frameSize - 3));
        append(k.stream, frameBytes(c, 2));
        cases.push_back(std::move(k));
    }
    {
        // A larger plausible length would swallow the real frames behind it.
        Case k{"a false first header", plausibleHeader(16, 40), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1};
        append(k.stream, frames(c, 0, 10));
        cases.push_back(std::move(k));
    }
    {
        // Rejected as a header from the start, so it does not count as a dropped frame.
        Case k{"a first header whose fields disagree", plausibleHeader(16, 40), {0, 1}, 0};
        k.stream[12] = 0x10; // payload length no longer width x height x 2
        append(k.stream, frames(c, 0, 2));
        cases.push_back(std::move(k));
    }
    {
        // The frame the noise follows cannot be told from a cut one.
        Case k{"random bytes between frames", {}, {0, 2, 3}, 1, 1};
        append(k.stream, frames(c, 0, 2));
        std::mt19937 rng(5);
        for (int i = 0; i < 300; ++i)
            k.stream.push_back(static_cast<std::uint8_t>(rng() % 0x70)); // never a magic byte
        append(k.stream, frames(c, 2, 2));
        cases.push_back(std::move(k));
    }
    for (const Case& k : cases) {
        for (std::size_t maxChunk : {std::size_t(1), std::size_t(97), k.stream.size()}) {
            SCOPED_TRACE(std::string(k.name) + " / pieces up to " + std::to_string(maxChunk));
            Parsed p;
            std::mt19937 rng(11);
            rectest::feedRandomly(k.stream, rng, [&](const std::uint8_t* d, std::size_t n) { p.feed(d, n); }, maxChunk);
            std::vector<int> got;
            std::uint64_t dropped = k.dropped;
            for (const FrameInfo& f : p.frames) {
                // Comparing with the payload that belongs to the number catches a frame joined
                // from two others, even when its length is right.
                EXPECT_EQ(*f.payload, simsite::rawPayload(c, 1718000000000 + f.header->FrmNum * 40)) << f.header->FrmNum;
                // The frame before the noise did get through, so it leaves the list and the
                // expected loss falls from 1 to 0.
                if (f.header->FrmNum == k.intactBeforeNoise)
                    --dropped;
                else
                    got.push_back(f.header->FrmNum);
            }
            EXPECT_EQ(got, k.delivered);
            EXPECT_EQ(p.parser->droppedFrames(), dropped);
        }
    }
}

TEST(StreamParser, AStreamEndingOnASplicedLengthIsNoFrame)
{
    // The cut frame's declared length ends exactly where the bytes fed so
    // far end: nothing follows to check, and the next frame's header lies
    // inside what would be its payload.
    const simsite::Channel c = smallChannel();
    const auto next = frameBytes(c, 1);
    const std::size_t payloadSize = next.size() - 132;
    const std::size_t kept = 40;
    std::vector<std::uint8_t> stream = cut(frameBytes(c, 0), 132 + kept);
    // Adds 152 bytes of frame 1, its header and 20 payload bytes, to the 40 payload bytes kept
    // from frame 0. That makes exactly the declared 192.
    stream.insert(stream.end(), next.begin(), next.begin() + static_cast<long>(payloadSize - kept));
    Parsed p;
    p.feed(stream);
    EXPECT_TRUE(p.frames.empty());
    // Frame 1 can be completed only if the parser went back to the header inside the rejected
    // payload instead of discarding those bytes.
    p.feed(std::vector<std::uint8_t>(next.begin() + static_cast<long>(payloadSize - kept), next.end()));
    p.feed(frameBytes(c, 2));
    ASSERT_EQ(p.frames.size(), 2u);
    EXPECT_EQ(p.frames[0].header->FrmNum, 1);
    EXPECT_EQ(*p.frames[0].payload, simsite::rawPayload(c, 1718000000000 + 40));
}

TEST(StreamParser, AFailedRingGrowthDropsThePieceAndGoesOn)
{
    const simsite::Channel c = smallChannel();
    Parsed p;
    p.feed(frames(c, 0, 1));
    const std::uint64_t size = p.parser->ringForTesting().size();
    p.parser->ringForTesting().failNextGrowthForTesting();
    const auto big = frames(c, 1, 200); // needs a larger ring
    // Makes sure the piece cannot fit: 200 frames are 64800 bytes.
    ASSERT_GT(big.size(), size);
    p.feed(big);
    EXPECT_EQ(p.parser->ringForTesting().size(), size);
    EXPECT_EQ(p.parser->droppedPieces(), 1u);
    p.feed(frames(c, 201, 3));
    std::vector<int> got;
    for (const FrameInfo& f : p.frames)
        got.push_back(f.header->FrmNum);
    // The refused piece is lost as a whole: none of frames 1 to 200 appears, not even those that
    // would have fitted. Parsing then picks up at the next header.
    EXPECT_EQ(got, (std::vector<int>{0, 201, 202, 203}));
}
