#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Dome.h"
#include "platform/SimSite/RawFrame.h"
#include "platform/SimSite/Render.h"
#include "platform/SimSite/RuleStats.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"

using namespace simsite;

namespace {

constexpr std::int64_t kT0 = 1718000000000; // 2024-06-10 06:13:20 UTC

// The demo site with a clock the test moves and a state file of its own.
class Dome : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_now = kT0;
        Clock::set([this] { return Clock::TimePoint(std::chrono::milliseconds(m_now)); });
        State::instance().setPath(m_dir.path().toStdString() + "/site-state.json");
        ASSERT_TRUE(Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json"));
    }
    void TearDown() override
    {
        State::instance().setPath("");
        Clock::set(nullptr);
    }
    static const Device& d2() { return *Site::instance().deviceById("D2").device; }
    void at(std::int64_t msFromStart) { m_now = kT0 + msFromStart; }
    View view(std::int64_t msFromStart) { return domeView(d2(), kT0 + msFromStart); }

    QTemporaryDir m_dir;
    std::int64_t m_now = kT0;
};

void expectView(const View& v, double pan, double tilt, double zoom, const std::string& what)
{
    EXPECT_NEAR(v.pan, pan, 1e-6) << what;
    EXPECT_NEAR(v.tilt, tilt, 1e-6) << what;
    EXPECT_NEAR(v.zoom, zoom, 1e-6) << what;
}

// The pixels of two pictures outside the channel name and time written in
// the top-left corner.
int differentPixelsBelowTheTime(const QImage& a, const QImage& b)
{
    const int scale = std::max(1, a.height() / 240);
    const int textBottom = 4 * scale + 8 * scale;
    int n = 0;
    for (int y = textBottom; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

std::vector<std::uint8_t> recordWithSlots(const std::vector<std::array<int, 4>>& cells)
{
    std::vector<std::uint8_t> r(kPatrolRecordSize, 0);
    r[0] = kPatrolRecordSize & 0xFF;
    r[1] = kPatrolRecordSize >> 8;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        std::uint8_t* s = r.data() + kPatrolSlotOffset + k * kPatrolSlotSize;
        s[0] = static_cast<std::uint8_t>(cells[k][0]);
        s[1] = static_cast<std::uint8_t>(cells[k][0] >> 8);
        s[2] = static_cast<std::uint8_t>(cells[k][1]);
        s[4] = static_cast<std::uint8_t>(cells[k][2]);
        s[5] = static_cast<std::uint8_t>(cells[k][3]);
    }
    return r;
}

} // namespace

TEST_F(Dome, TheDemoDomeIsDescribedOnTheOpticalChannel)
{
    const Channel* dome = domeChannel(d2());
    ASSERT_NE(dome, nullptr);
    EXPECT_EQ(dome->no, 1);
    EXPECT_EQ(dome->kind, "optical");
    EXPECT_EQ(dome->presets.size(), 8u);
    ASSERT_EQ(dome->ptz.patrols.size(), 2u);
    EXPECT_EQ(dome->ptz.patrols[0].points.size(), 2u);
    EXPECT_EQ(dome->ptz.patternLow, 1);
    EXPECT_EQ(dome->ptz.patternHigh, 4);
    const PtzAbility& a = dome->ptz.ability;
    EXPECT_TRUE(a.present && a.presetSupport && a.presetNamesOnDevice && a.patrolSupport && a.patternSupport);
    EXPECT_EQ(a.presetMax, 256);
    EXPECT_EQ(a.patrolCount, 16);
    EXPECT_TRUE(a.patrolPoints.present);
    EXPECT_EQ(a.patrolPoints.hi, 32);
    EXPECT_TRUE(a.wiperStatusPresent);
    EXPECT_TRUE(a.deicing);
    // The other devices have no dome and stay at the home view.
    EXPECT_EQ(domeChannel(*Site::instance().deviceById("D1").device), nullptr);
    DomeError error = DomeError::None;
    EXPECT_FALSE(startMove(*Site::instance().deviceById("D1").device, DomeMove::Right, 4, &error));
    EXPECT_EQ(error, DomeError::NoDome);

    // The end-to-end site describes the same dome.
    SiteData e2e;
    std::string text;
    {
        QFile f(QString(ATELON_SOURCE_DIR) + "/tests/e2e/site.json");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        text = f.readAll().toStdString();
    }
    ASSERT_TRUE(parseSite(text, e2e));
    for (const Device& d : e2e.devices) {
        if (d.id == "D2") {
            ASSERT_NE(domeChannel(d), nullptr);
            EXPECT_EQ(domeChannel(d)->ptz.patrols.size(), 2u);
            EXPECT_EQ(domeChannel(d)->ptz.ability.patrolCount, 16);
        }
    }
}

TEST_F(Dome, MovesTurnTheViewAtTheFixedSpeeds)
{
    struct Case {
        DomeMove move;
        int speed;
        double pan, tilt, zoom; // after 2 s from home
    };
    const Case cases[] = {
        {DomeMove::Right, 4, 48, 0, 1},
        {DomeMove::Left, 4, 312, 0, 1}, // wraps below 0
        {DomeMove::Down, 4, 0, 24, 1},
        {DomeMove::Up, 7, 0, kMinTilt, 1}, // stops at the upper end
        {DomeMove::DownRight, 1, 12, 6, 1},
        {DomeMove::ZoomIn, 4, 0, 0, 2.25},
        {DomeMove::ZoomOut, 4, 0, 0, 1}, // never below 1
        {DomeMove::Right, -1, 48, 0, 1}, // the on-screen menu's speed: the default
        {DomeMove::Right, 99, 84, 0, 1}, // at most 7
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string what = "case " + std::to_string(n);
        // Each case on a dome of its own, at home.
        State::instance().setPath(m_dir.path().toStdString() + "/case" + std::to_string(n++) + ".json");
        at(0);
        ASSERT_TRUE(startMove(d2(), c.move, c.speed)) << what;
        at(2000);
        ASSERT_TRUE(stopMove(d2()));
        expectView(view(2000), c.pan, c.tilt, c.zoom, what);
        // The view stays where the stop left it.
        expectView(view(60000), c.pan, c.tilt, c.zoom, what + " later");
    }
}

TEST_F(Dome, TheViewIsAFunctionOfTheSiteClock)
{
    // A 2-second move at speed 4: half-way at 1 s, 48 degrees at the stop.
    ASSERT_TRUE(startMove(d2(), DomeMove::Right, 4));
    expectView(view(1000), 24, 0, 1, "moving");
    at(2000);
    ASSERT_TRUE(stopMove(d2()));
    expectView(view(2000), 48, 0, 1, "stopped");
    expectView(view(9000), 48, 0, 1, "stays");

    // Auto pan wraps at 360: 42 degrees a second at speed 7.
    at(10000);
    ASSERT_TRUE(setAutoPan(d2(), true, 7));
    expectView(view(20000), std::fmod(48 + 420, 360), 0, 1, "auto pan");
    at(20000);
    ASSERT_TRUE(setAutoPan(d2(), false, 7));
    expectView(view(30000), 108, 0, 1, "auto pan stopped");

    // A preset call jumps at once and becomes the current preset.
    ASSERT_TRUE(callPreset(d2(), 3));
    expectView(view(20000), 90, 10, 1, "preset 3");
    EXPECT_EQ(currentPreset(d2(), *d2().channel(2), m_now), 3);
    EXPECT_EQ(domeState(d2()).lastPreset, 3);
}

TEST_F(Dome, APatrolStaysAtEachPointAndItsPresetIsCurrent)
{
    // Patrol 1: preset 1 (0, 10) for 10 s, preset 2 (45, 10) for 10 s.
    at(1000);
    ASSERT_TRUE(runPatrol(d2(), 1));
    struct Step {
        std::int64_t at;
        double pan;
        int preset;
    };
    for (const Step& s : {Step{1000, 0, 1}, Step{10999, 0, 1}, Step{11000, 45, 2}, Step{20999, 45, 2},
                          Step{21000, 0, 1}, Step{31500, 45, 2}}) {
        expectView(view(s.at), s.pan, 10, 1, "at " + std::to_string(s.at));
        EXPECT_EQ(currentPreset(d2(), *d2().channel(2), kT0 + s.at), s.preset) << s.at;
    }
    // Stopped at preset 2: the dome stays there and it stays current.
    at(15000);
    ASSERT_TRUE(stopPatrol(d2(), 1));
    expectView(view(40000), 45, 10, 1, "stopped");
    EXPECT_EQ(currentPreset(d2(), *d2().channel(2), kT0 + 40000), 2);
    EXPECT_EQ(currentPreset(*d2().channel(2)), 2); // the service's form: by the channel alone

    // Before any call the first preset with rules is current.
    State::instance().setPath(m_dir.path().toStdString() + "/other-state.json");
    EXPECT_EQ(currentPreset(*d2().channel(2)), 1);
}

TEST_F(Dome, ARecordedPatternReplaysFromItsStartAndRepeats)
{
    ASSERT_TRUE(startPatternRecord(d2(), 2));
    at(1000);
    ASSERT_TRUE(startMove(d2(), DomeMove::Right, 4));
    at(3000);
    ASSERT_TRUE(stopMove(d2()));
    at(4000);
    ASSERT_TRUE(stopPattern(d2(), 2));
    ASSERT_EQ(domeState(d2()).patterns.count(2), 1u);
    EXPECT_EQ(domeState(d2()).patterns.at(2).durationMs, 4000);

    at(10000);
    ASSERT_TRUE(runPattern(d2(), 2));
    for (const auto& [ms, pan] : std::vector<std::pair<std::int64_t, double>>{
             {10000, 0}, {11000, 0}, {12000, 24}, {13500, 48}, {14000, 0}, {16000, 24}, {18000, 0}}) {
        expectView(view(ms), pan, 0, 1, "pattern at " + std::to_string(ms));
    }
    // 35 ends the run; the view stays.
    at(16000);
    ASSERT_TRUE(stopPattern(d2(), 2));
    expectView(view(30000), 24, 0, 1, "ended");

    // Delete: nothing left to run.
    ASSERT_TRUE(deletePattern(d2(), 2));
    DomeError error = DomeError::None;
    EXPECT_FALSE(runPattern(d2(), 2, &error));
    EXPECT_EQ(error, DomeError::NotSet);
}

TEST_F(Dome, RefusedCallsSayWhyAndLeaveTheDomeAlone)
{
    ASSERT_TRUE(startMove(d2(), DomeMove::Right, 2));
    at(1000);
    ASSERT_TRUE(stopMove(d2()));
    struct Case {
        const char* what;
        std::function<bool(DomeError*)> call;
        DomeError why;
    };
    const std::uint8_t shortRecord[10] = {};
    const Case cases[] = {
        {"preset 0", [](DomeError* e) { return callPreset(d2(), 0, e); }, DomeError::BadNumber},
        {"preset above the maximum", [](DomeError* e) { return setPreset(d2(), 257, e); }, DomeError::BadNumber},
        {"unset preset", [](DomeError* e) { return callPreset(d2(), 20, e); }, DomeError::NotSet},
        {"name of an unset preset", [](DomeError* e) { return setPresetName(d2(), 20, "x", e); }, DomeError::NotSet},
        {"patrol 0", [](DomeError* e) { return runPatrol(d2(), 0, e); }, DomeError::BadNumber},
        {"patrol 17", [](DomeError* e) { return clearPatrolPoint(d2(), 17, 1, e); }, DomeError::BadNumber},
        {"point 262", [](DomeError* e) { return clearPatrolPoint(d2(), 1, 262, e); }, DomeError::BadNumber},
        {"empty patrol", [](DomeError* e) { return runPatrol(d2(), 9, e); }, DomeError::NotSet},
        {"short record", [&](DomeError* e) { return setPatrolRecord(d2(), 1, shortRecord, sizeof shortRecord, e); },
         DomeError::BadRecord},
        {"pattern 5", [](DomeError* e) { return startPatternRecord(d2(), 5, e); }, DomeError::BadNumber},
        {"unrecorded pattern", [](DomeError* e) { return runPattern(d2(), 1, e); }, DomeError::NotSet},
    };
    for (const Case& c : cases) {
        DomeError why = DomeError::None;
        EXPECT_FALSE(c.call(&why)) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
        expectView(view(2000), 12, 0, 1, c.what);
    }
    // While a pattern records, runs are refused.
    ASSERT_TRUE(startPatternRecord(d2(), 1));
    DomeError why = DomeError::None;
    EXPECT_FALSE(runPatrol(d2(), 1, &why));
    EXPECT_EQ(why, DomeError::Busy);
    // A special number calls a camera function (the menu) and stays put.
    EXPECT_TRUE(callPreset(d2(), 95));
    expectView(view(2000), 12, 0, 1, "menu");
}

TEST_F(Dome, PresetsAndNamesAreWrittenForEveryProcess)
{
    at(0);
    ASSERT_TRUE(startMove(d2(), DomeMove::Right, 5));
    at(2000);
    ASSERT_TRUE(setPreset(d2(), 12)); // while moving: the view of now
    ASSERT_TRUE(setPresetName(d2(), 12, std::string(40, 'n')));
    std::string gate = "Gate";
    for (int i = 0; i < 10; ++i)
        gate += "\xE4\xB8\x9C"; // 34 bytes
    ASSERT_TRUE(setPresetName(d2(), 3, gate));
    ASSERT_TRUE(clearPreset(d2(), 8));
    const std::vector<Preset> presets = presetsNow(d2());
    ASSERT_EQ(presets.size(), 8u); // 1..7 and 12
    EXPECT_EQ(presets.back().no, 12);
    EXPECT_EQ(presets.back().name, std::string(32, 'n'));
    EXPECT_NEAR(presets.back().pan, 60, 1e-6);
    // Cut to 32 bytes, not inside a character.
    EXPECT_EQ(presets[2].name, gate.substr(0, 4 + 27));
    DomeError why = DomeError::None;
    EXPECT_FALSE(callPreset(d2(), 8, &why));
    EXPECT_EQ(why, DomeError::NotSet);
    ASSERT_TRUE(callPreset(d2(), 12));
    expectView(view(2000), 60, 0, 1, "preset 12");
}

TEST_F(Dome, PatrolsAreTheSdkRecords)
{
    std::vector<std::uint8_t> r;
    ASSERT_TRUE(patrolRecord(d2(), 1, r));
    ASSERT_EQ(r.size(), kPatrolRecordSize);
    EXPECT_EQ(r[0] | (r[1] << 8), 3140);
    EXPECT_EQ(kPatrolRecordSlots, 261);
    std::vector<PatrolPointDescription> points = patrolPoints(r.data(), r.size());
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].preset, 2);
    EXPECT_EQ(points[1].stay, 10);
    EXPECT_EQ(points[1].speed, 20);
    ASSERT_TRUE(patrolRecord(d2(), 16, r)); // within the count, never written: empty
    EXPECT_TRUE(patrolPoints(r.data(), r.size()).empty());

    // Slots (3), (0, flag 0), (7) and (0, flag 1): points 3, 7 and 0.
    const std::vector<std::uint8_t> written = recordWithSlots({{3, 2, 5, 0}, {0, 0, 0, 0}, {7, 4, 6, 0}, {0, 3, 1, 1}});
    points = patrolPoints(written.data(), written.size());
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].preset, 3);
    EXPECT_EQ(points[1].preset, 7);
    EXPECT_EQ(points[2].preset, 0);
    // A short record gives the whole slots it holds.
    EXPECT_EQ(patrolPoints(written.data(), kPatrolSlotOffset + kPatrolSlotSize + 5).size(), 1u);
    EXPECT_TRUE(patrolPoints(written.data(), 3).empty());

    ASSERT_TRUE(setPatrolRecord(d2(), 5, written.data(), written.size()));
    ASSERT_TRUE(patrolRecord(d2(), 5, r));
    EXPECT_EQ(r, written);
    // Clearing point 1 leaves 7 and 0; the run passes over preset 0 (no position).
    ASSERT_TRUE(clearPatrolPoint(d2(), 5, 1));
    ASSERT_TRUE(patrolRecord(d2(), 5, r));
    ASSERT_EQ(patrolPoints(r.data(), r.size()).size(), 2u);
    at(1000);
    ASSERT_TRUE(runPatrol(d2(), 5));
    expectView(view(1000), 270, 10, 1, "preset 7");
    expectView(view(5000), 270, 10, 1, "one stop only");
}

TEST_F(Dome, ASecondProcessReadsTheSameView)
{
    ASSERT_TRUE(callPreset(d2(), 2));
    at(1000);
    ASSERT_TRUE(startMove(d2(), DomeMove::DownRight, 3));
    const View here = view(3500);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Forget what this process holds: read the file as another process would.
        close(fds[0]);
        const std::string path = State::instance().path();
        State::instance().setPath(path);
        const View v = domeView(d2(), kT0 + 3500);
        const double values[3] = {v.pan, v.tilt, v.zoom};
        const bool ok = write(fds[1], values, sizeof values) == static_cast<ssize_t>(sizeof values);
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    double values[3] = {};
    EXPECT_EQ(read(fds[0], values, sizeof values), static_cast<ssize_t>(sizeof values));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    expectView({values[0], values[1], values[2]}, here.pan, here.tilt, here.zoom, "second process");
    expectView(here, 45 + 2.5 * 18, 10 + 2.5 * 9, 1, "this process");
}

TEST_F(Dome, HomeViewFramesAreTheLandedPictures)
{
    // A copy of each channel without its guid belongs to no device, so it
    // is rendered the way pictures were rendered before the dome.
    at(0);
    ASSERT_TRUE(setPreset(d2(), 9)); // at home
    ASSERT_TRUE(startMove(d2(), DomeMove::UpLeft, 6));
    at(3000);
    ASSERT_TRUE(stopMove(d2()));
    ASSERT_TRUE(callPreset(d2(), 9));
    for (int no : {1, 2}) {
        Channel landed = *d2().channel(no);
        landed.guid.clear();
        RenderOptions options;
        options.size = QSize(384, 216);
        options.drawRules = true;
        EXPECT_EQ(renderFrame(*d2().channel(no), m_now, options), renderFrame(landed, m_now, options)) << no;
        EXPECT_EQ(rawPayload(*d2().channel(no), m_now), rawPayload(landed, m_now)) << no;
    }
}

TEST_F(Dome, AViewDrawsTheSamePictureWheneverTheDomeReturns)
{
    const Channel& optical = *d2().channel(1);
    RenderOptions options;
    options.size = QSize(480, 270);
    ASSERT_TRUE(callPreset(d2(), 2));
    const QImage first = renderFrame(optical, m_now, options);
    at(1000);
    ASSERT_TRUE(startMove(d2(), DomeMove::Right, 4));
    at(3000);
    ASSERT_TRUE(stopMove(d2()));
    const QImage moved = renderFrame(optical, m_now, options);
    EXPECT_GT(differentPixelsBelowTheTime(first, moved), 1000);
    at(47000);
    ASSERT_TRUE(callPreset(d2(), 2));
    const QImage again = renderFrame(optical, m_now, options);
    EXPECT_NE(again, first); // the time differs
    EXPECT_EQ(differentPixelsBelowTheTime(first, again), 0);
    // Home is not a preset view.
    Channel landed = optical;
    landed.guid.clear();
    EXPECT_GT(differentPixelsBelowTheTime(renderFrame(landed, m_now, options), again), 1000);
}

TEST_F(Dome, HotSpotsAndRuleStatisticsMoveWithTheWindow)
{
    const Channel& thermal = *d2().channel(2);
    // The hot spot at (0.5, 0.4) is 0.1 of the picture right of and above
    // the point rule at (0.4, 0.5). Turning right by 0.1 x 60 degrees and up
    // by 0.1 x 45 (the sensor is 384 x 288) puts it under the point.
    const Rule& point = thermal.rules.at(1)[0];
    ASSERT_EQ(point.type, 0);
    ASSERT_NEAR(point.points[0].x, 0.4, 1e-9);
    const double atHome = ruleStatistics(thermal, point, m_now).max;
    ASSERT_TRUE(startMove(d2(), DomeMove::Right, 1));
    at(1000);
    ASSERT_TRUE(startMove(d2(), DomeMove::Up, 1));
    at(2500);
    ASSERT_TRUE(stopMove(d2()));
    expectView(view(2500), 6, -4.5, 1, "under the point");
    at(3000);
    const RuleStats moved = ruleStatistics(thermal, point, m_now);
    EXPECT_GT(moved.max, atHome + 20);
    // The statistics read the raw frame's pixel.
    const std::vector<std::uint8_t> raw = rawPayload(thermal, m_now);
    const std::size_t px = static_cast<std::size_t>(0.4 * thermal.sensorW);
    const std::size_t py = static_cast<std::size_t>(0.5 * thermal.sensorH);
    const std::size_t at16 = (py * thermal.sensorW + px) * 2;
    const double fromRaw = (raw[at16] | (raw[at16 + 1] << 8)) / 10.0 - 500.0;
    EXPECT_NEAR(moved.max, fromRaw, 0.051);
    // The picture's brightest pixel is there too.
    const QImage picture = renderFrame(thermal, m_now);
    QPoint brightest;
    int best = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) > best) {
                best = qGray(picture.pixel(x, y));
                brightest = QPoint(x, y);
            }
    EXPECT_NEAR(brightest.x(), 0.4 * picture.width(), picture.width() * 0.03);
    EXPECT_NEAR(brightest.y(), 0.5 * picture.height(), picture.height() * 0.03);
}

// The mean grey difference of horizontally neighbouring pixels: a few
// units for the picture of a scene, tens for magnified noise.
double roughness(const QImage& img)
{
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 1; x < img.width(); ++x)
            sum += std::abs(qGray(img.pixel(x, y)) - qGray(img.pixel(x - 1, y)));
    return sum / (img.height() * (img.width() - 1.0));
}

// Turned away from home the thermal channel shows what lies around the
// dome: warm things near the horizon, warm patches below, an even surface
// up close; never its noise stretched over the palette, and so it stays
// once the dome stands still.
TEST_F(Dome, APannedThermalViewShowsThePanoramaNotNoise)
{
    const Channel& thermal = *d2().channel(2);
    const double calm = 10;
    ASSERT_LT(roughness(renderFrame(thermal, m_now)), calm) << "home";
    // The span of temperatures the sensor reads.
    const auto span = [&] {
        const std::vector<double> t
            = renderTemperatures(viewedScene(thermal, m_now), thermal.sensorW, thermal.sensorH, m_now / 1000.0);
        const auto [lo, hi] = std::minmax_element(t.begin(), t.end());
        return *hi - *lo;
    };
    ASSERT_TRUE(startMove(d2(), DomeMove::Right, 7)); // 42 degrees a second
    for (const std::int64_t ms : { 1500, 3000, 4500, 6000, 7500 }) {
        at(ms);
        SCOPED_TRACE("pan " + std::to_string(view(ms).pan));
        EXPECT_LT(roughness(renderFrame(thermal, m_now)), calm);
        EXPECT_GT(span(), 3.0) << "something warm in view";
    }
    ASSERT_TRUE(stopMove(d2()));
    at(7500 + 60000);
    EXPECT_LT(roughness(renderFrame(thermal, m_now)), calm) << "a minute after the pan";
    EXPECT_GT(span(), 3.0);

    struct Case {
        const char* what;
        View view;
    };
    const Case cases[] = {
        { "straight down", { 180, kMaxTilt, 1 } },
        { "up at the sky", { 120, kMinTilt, 1 } },
        { "zoomed in all the way", { 200, 30, kMaxZoom } },
    };
    for (const Case& c : cases) {
        RenderOptions options;
        options.view = c.view;
        EXPECT_LT(roughness(renderFrame(thermal, m_now, options)), calm) << c.what;
    }
}

TEST_F(Dome, TheStateReaderTakesAnyBytes)
{
    DomeState s;
    for (const std::string& bad : {std::string(), std::string("[]"), std::string("{"), std::string("null"),
                                  std::string(200, '['), std::string("\"x\"")}) {
        EXPECT_FALSE(parseDomeState(bad.data(), bad.size(), s)) << bad;
    }
    // Values of the wrong kind or out of range read as their defaults or
    // limits; a move without a known direction is no move.
    const std::string odd = R"({"view": [-30, "x", 99], "since": -1e30, "motion": "move", "move": "sideways",
        "speed": 1e9, "patterns": {"0": {}, "7": {"steps": [{"at": 5, "move": "left"}, {"at": 2, "stop": true}]},
        "x": 1}, "presets": {"3": {"name": 5, "view": [720, 100, 0]}}, "patrols": {"2": "AAAA", "3": 7},
        "aux": {"light": 1, "wiper": true}, "lastPreset": 400})";
    // A running patrol's stops are set presets: others are left out, and a
    // patrol without stops is no patrol.
    const std::string patrol = R"({"motion": "patrol", "patrol": 1, "stops": [{"preset": 2000, "stay": 1000},
        {"preset": 0}, {"preset": 4, "stay": 5000, "view": [135, 10, 1]}]})";
    ASSERT_TRUE(parseDomeState(patrol.data(), patrol.size(), s));
    ASSERT_EQ(s.patrolStops.size(), 1u);
    EXPECT_EQ(presetAt(s, 0), 4);
    const std::string noStops = R"({"motion": "patrol", "patrol": 1, "stops": [{"preset": 2000}]})";
    ASSERT_TRUE(parseDomeState(noStops.data(), noStops.size(), s));
    EXPECT_EQ(s.motion, DomeState::Motion::None);
    ASSERT_TRUE(parseDomeState(odd.data(), odd.size(), s));
    expectView(s.view, 330, 0, kMaxZoom, "view");
    EXPECT_EQ(s.motion, DomeState::Motion::None);
    EXPECT_EQ(s.speed, kMaxSpeed);
    ASSERT_EQ(s.patterns.size(), 1u);
    ASSERT_EQ(s.patterns.at(7).steps.size(), 2u);
    EXPECT_LE(s.patterns.at(7).steps[0].atMs, s.patterns.at(7).steps[1].atMs); // kept in time order
    ASSERT_EQ(s.presets.count(3), 1u);
    expectView({s.presets.at(3).pan, s.presets.at(3).tilt, s.presets.at(3).zoom}, 0, kMaxTilt, 1, "preset");
    EXPECT_TRUE(s.patrolRecords.empty()); // not 3140 bytes
    EXPECT_EQ(s.aux.count(DomeAux::Light), 0u);
    EXPECT_TRUE(s.aux.at(DomeAux::Wiper));
    EXPECT_EQ(s.lastPreset, kMaxPresetNo);
    // What the site writes reads back.
    ASSERT_TRUE(runPatrol(d2(), 1));
    const std::string written = State::instance().get({"domes", d2().guid}).toStyledString();
    ASSERT_TRUE(parseDomeState(written.data(), written.size(), s));
    EXPECT_EQ(s.motion, DomeState::Motion::Patrol);
    EXPECT_EQ(s.patrolStops.size(), 2u);
}

TEST_F(Dome, SwitchesAndTheHeaterHoldTheirStates)
{
    EXPECT_FALSE(domeAux(d2(), DomeAux::Light));
    ASSERT_TRUE(setDomeAux(d2(), DomeAux::Light, true));
    ASSERT_TRUE(setDomeAux(d2(), DomeAux::FaceCapture, true));
    EXPECT_TRUE(domeAux(d2(), DomeAux::Light));
    EXPECT_TRUE(domeAux(d2(), DomeAux::FaceCapture));
    EXPECT_FALSE(domeAux(d2(), DomeAux::Wiper));
    EXPECT_FALSE(domeAux(d2(), DomeAux::Linkage)); // as described
    EXPECT_EQ(setDeicing(d2(), true), kDeicingOk);
    EXPECT_TRUE(deicing(d2()));
    EXPECT_EQ(setDeicing(d2(), false), kDeicingOk);
    EXPECT_FALSE(deicing(d2()));

    // A heater on plain PoE refuses to heat; a device without a dome has none.
    std::string text = R"({"devices": [{"id": "P", "guid": "{P}", "ipv4": "127.0.10.99", "category": "IPC",
        "channels": [{"no": 1, "guid": "{P1}", "kind": "optical", "ptz": {"deicing": {"support": true,
        "powerMode": "poe"}}, "linkage": true}]}]})";
    ASSERT_TRUE(Site::instance().loadText(text));
    const Device& poe = *Site::instance().deviceById("P").device;
    EXPECT_EQ(setDeicing(poe, true), kDeicingPowerModeRefused);
    EXPECT_EQ(setDeicing(poe, false), kDeicingOk);
    EXPECT_TRUE(domeAux(poe, DomeAux::Linkage));
}

TEST_F(Dome, CentringZoomsOnTheFrameAndLensResetKeepsTheDirection)
{
    // The right half's middle quarter: centre (0.75, 0.5), a quarter wide.
    ASSERT_TRUE(centreOn(d2(), 1, 0.875, 0.375, 0.625, 0.625));
    expectView(view(0), 15, 0, 4, "centred");
    ASSERT_TRUE(centreOn(d2(), 1, 0.5, 0.25, 0.5, 0.25)); // a click only centres
    expectView(view(0), 15, -0.25 * 15 * 1080 / 1920, 4, "clicked");
    ASSERT_TRUE(resetZoom(d2()));
    expectView(view(0), 15, -0.25 * 15 * 1080 / 1920, 1, "reset");
}

TEST_F(Dome, ADescribedAbilityIsBoundedAndMalformedPartsReadAsAbsent)
{
    const std::string text = R"({"devices": [{"id": "B", "guid": "{B}", "category": "IPC", "channels": [{"no": 1,
        "guid": "{B1}", "kind": "optical", "ptz": {"presets": {"support": true, "max": "many", "nameLimit": 99,
        "special": [7, "x", 9]}, "patrols": {"support": true, "count": 999, "points": [5, 1], "stay": [1, 60]},
        "patterns": {"support": true, "low": 2, "high": 3}, "wiperStatus": {"opt": ["false", 3]}},
        "patrols": [{"no": 0, "points": []}, {"no": 3, "points": [{"preset": 70000, "stay": -1, "speed": 300}]},
        {"no": 3, "points": []}], "patterns": {"low": 4, "high": 1}}]}]})";
    ASSERT_TRUE(Site::instance().loadText(text));
    const Device& b = *Site::instance().deviceById("B").device;
    const Channel* dome = domeChannel(b);
    ASSERT_NE(dome, nullptr);
    const PtzAbility& a = dome->ptz.ability;
    EXPECT_FALSE(a.presetMaxPresent);
    EXPECT_EQ(a.presetNameLimit, 32);
    EXPECT_EQ(a.specialPresets, (std::vector<int>{7, 9}));
    EXPECT_EQ(a.patrolCount, 255);
    EXPECT_FALSE(a.patrolPoints.present); // low above high
    EXPECT_TRUE(a.patrolStay.present);
    EXPECT_EQ(a.wiperStatusOpt, (std::vector<std::string>{"false"}));
    ASSERT_EQ(dome->ptz.patrols.size(), 1u); // 0 and the second 3 left out
    EXPECT_EQ(dome->ptz.patrols[0].points[0].preset, 65535);
    EXPECT_EQ(dome->ptz.patrols[0].points[0].stay, 0);
    EXPECT_EQ(dome->ptz.patrols[0].points[0].speed, 255);
    EXPECT_FALSE(dome->ptz.patternsPresent);

    // The ability's numbers bound the calls: presets up to 300 without a
    // maximum, its own special list, its pattern range.
    DomeError why = DomeError::None;
    EXPECT_TRUE(setPreset(b, 300));
    EXPECT_FALSE(setPreset(b, 301, &why));
    EXPECT_EQ(why, DomeError::BadNumber);
    EXPECT_TRUE(callPreset(b, 7)); // special: no position needed
    EXPECT_FALSE(callPreset(b, 95, &why)); // not special on this dome
    EXPECT_EQ(why, DomeError::NotSet);
    EXPECT_FALSE(startPatternRecord(b, 1, &why));
    EXPECT_EQ(why, DomeError::BadNumber);
    EXPECT_TRUE(startPatternRecord(b, 3));
}
