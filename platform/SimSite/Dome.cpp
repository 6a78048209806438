/*
 * Simulates a pan-tilt-zoom dome whose position is computed, not stepped: the saved state holds a
 * starting view, a start time and a motion, and viewAt works out the view at a given time from
 * those. Commands go through change, which loads the state over the channel's described values,
 * applies one edit and writes it back; those that start or end a motion first call settle to
 * freeze the view reached. Queries read the same saved JSON without changing it. The scene
 * functions shift and scale hot spots to fit the view, adding a fixed warm panorama away from
 * home.
 */
#include "platform/SimSite/Dome.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>

#include <QByteArray>

#include <json/reader.h>

#include "platform/SimSite/Render.h"
#include "platform/SimSite/RuleStats.h"
#include "platform/SimSite/State.h"

namespace simsite {

namespace {

// Recording stops adding steps at this count and patternFrom stops reading there, so a recorded
// pattern survives a round trip through the state file whole.
constexpr int kMaxStepsPerPattern = 10000;
constexpr int kMaxPatrolStops = kPatrolRecordSlots;
// Gives each patrol stop a stay above zero, which keeps the cycle length that patrolStopAt divides
// by positive.
constexpr std::int64_t kMinStayMs = 1000;

// ---------------------------------------------------------------- numbers

double wrapPan(double pan)
{
    if (!std::isfinite(pan))
        return 0;
    // fmod keeps the sign of its input, so -30 stays -30 here and becomes 330 below.
    double p = std::fmod(pan, 360.0);
    if (p < 0)
        p += 360.0;
    // Adding 360 to a tiny negative remainder can round to exactly 360, which has to read as 0 to
    // stay in range.
    return p >= 360.0 ? 0.0 : p;
}

// A difference of angles in [-180, 180).
double wrap180(double degrees)
{
    // Shifting by 180 before wrapping puts the seam behind the viewer: 190 becomes 370, wraps to
    // 10 and gives -170.
    const double p = wrapPan(degrees + 180.0);
    return p - 180.0;
}

// Brings a view into range: pan wraps around, while tilt and zoom stop at their limits. NaN is
// replaced before clamping because comparisons with it are false and clamp would let it through;
// an infinite tilt or zoom simply lands on a limit.
View normalised(View v)
{
    v.pan = wrapPan(v.pan);
    v.tilt = std::isnan(v.tilt) ? 0.0 : std::clamp(v.tilt, kMinTilt, kMaxTilt);
    v.zoom = std::isnan(v.zoom) ? 1.0 : std::clamp(v.zoom, 1.0, kMaxZoom);
    return v;
}

// A speed below the minimum counts as not given and takes the default rather than the minimum; one
// above the maximum is capped.
int speedOf(int speed)
{
    if (speed < kMinSpeed)
        return kDefaultSpeed;
    return std::min(speed, kMaxSpeed);
}

// Where a movement points: pan sign, tilt sign (positive looks down), zoom sign.
struct Direction {
    int pan = 0;
    int tilt = 0;
    int zoom = 0;
};

Direction directionOf(DomeMove move)
{
    switch (move) {
    case DomeMove::Up:
        return {0, -1, 0};
    case DomeMove::Down:
        return {0, 1, 0};
    case DomeMove::Left:
        return {-1, 0, 0};
    case DomeMove::Right:
        return {1, 0, 0};
    case DomeMove::UpLeft:
        return {-1, -1, 0};
    case DomeMove::UpRight:
        return {1, -1, 0};
    case DomeMove::DownLeft:
        return {-1, 1, 0};
    case DomeMove::DownRight:
        return {1, 1, 0};
    case DomeMove::ZoomIn:
        return {0, 0, 1};
    case DomeMove::ZoomOut:
        return {0, 0, -1};
    }
    return {};
}

// The view after moving for ms milliseconds.
View moved(View v, DomeMove move, int speed, std::int64_t ms)
{
    if (ms <= 0)
        return v;
    const double seconds = static_cast<double>(ms) / 1000.0;
    const Direction d = directionOf(move);
    const int s = speedOf(speed);
    v.pan += d.pan * s * kPanDegreesPerSpeed * seconds;
    v.tilt += d.tilt * s * kTiltDegreesPerSpeed * seconds;
    // Zoom is multiplied rather than added, so equal times give equal ratios, and zooming out for
    // as long as in undoes it unless a limit was hit. Speed plays no part in it.
    if (d.zoom != 0)
        v.zoom *= std::pow(kZoomFactorPerSecond, d.zoom * seconds);
    return normalised(v);
}

// ms - since, 0 before since, without overflowing.
std::int64_t elapsed(std::int64_t ms, std::int64_t since)
{
    std::int64_t d = 0;
    // Callers may pass extreme times, so the subtraction is checked: on overflow a later ms counts
    // as the longest possible time and an earlier one as none.
    if (__builtin_sub_overflow(ms, since, &d))
        return ms > since ? std::numeric_limits<std::int64_t>::max() : 0;
    return std::max<std::int64_t>(0, d);
}

// The % operator keeps the sign of a, so -1 over 10 is lifted from -1 to 9. b must be above zero.
std::int64_t positiveMod(std::int64_t a, std::int64_t b)
{
    const std::int64_t r = a % b;
    return r < 0 ? r + b : r;
}

// The view of a pattern ms into one run of it (its steps in time order).
View patternViewAt(const Pattern& pattern, std::int64_t ms)
{
    // Replays the steps from the start view. Each step ends the movement before it, so a new move
    // needs no stop in between. With a move right at 1000 and a stop at 3000, a query at 2000 pans
    // for one second and one at 4000 for two.
    View v = normalised(pattern.start);
    bool moving = false;
    DomeMove move = DomeMove::Right;
    int speed = kDefaultSpeed;
    std::int64_t from = 0;
    for (const PatternStep& step : pattern.steps) {
        if (step.atMs > ms)
            break;
        if (moving)
            v = moved(v, move, speed, step.atMs - from);
        from = std::max(from, step.atMs);
        moving = !step.stop;
        move = step.move;
        speed = step.speed;
    }
    if (moving)
        v = moved(v, move, speed, ms - from);
    return v;
}

// The stop of a running patrol at a time, or null.
const DomeState::PatrolStop* patrolStopAt(const DomeState& state, std::int64_t ms)
{
    if (state.patrolStops.empty())
        return nullptr;
    std::int64_t cycle = 0;
    for (const DomeState::PatrolStop& stop : state.patrolStops)
        cycle += stop.stayMs;
    if (cycle <= 0)
        return &state.patrolStops.front();
    // The patrol repeats from its start time. With stays of 5000 and 10000, 22000 ms after the
    // start is 7000 into the second round, which is past the first stop and 2000 into the other.
    std::int64_t into = positiveMod(elapsed(ms, state.sinceMs), cycle);
    for (const DomeState::PatrolStop& stop : state.patrolStops) {
        if (into < stop.stayMs)
            return &stop;
        into -= stop.stayMs;
    }
    return &state.patrolStops.back();
}

// -------------------------------------------------------------- JSON form

double numberIn(const Json::Value& v, double fallback)
{
    if (!v.isNumeric())
        return fallback;
    const double d = v.asDouble();
    return std::isfinite(d) ? d : fallback;
}

std::int64_t msIn(const Json::Value& v, std::int64_t fallback)
{
    const double d = numberIn(v, static_cast<double>(fallback));
    // Times far outside the site's era are taken as the fallback.
    constexpr double kLimit = 1e15;
    return d > -kLimit && d < kLimit ? static_cast<std::int64_t>(d) : fallback;
}

int intIn(const Json::Value& v, int fallback, int lo, int hi)
{
    const double d = numberIn(v, fallback);
    // Clamping happens in double, before the cast, since converting a double too large for int is
    // undefined. A fraction is cut off: 3.9 gives 3.
    return static_cast<int>(std::clamp(d, static_cast<double>(lo), static_cast<double>(hi)));
}

bool boolIn(const Json::Value& v, bool fallback)
{
    return v.isBool() ? v.asBool() : fallback;
}

// Lets nested lookups be chained without checks: indexing a value that is not an object is an
// error in JsonCpp, so a shared null is returned instead, which the readers above turn into their
// fallback. It is static because a reference to it leaves the function.
const Json::Value& member(const Json::Value& v, const char* key)
{
    static const Json::Value null;
    return v.isObject() ? v[key] : null;
}

Json::Value viewJson(const View& v)
{
    Json::Value out(Json::arrayValue);
    out.append(v.pan);
    out.append(v.tilt);
    out.append(v.zoom);
    return out;
}

View viewFrom(const Json::Value& v)
{
    // Anything but an array of three keeps View's defaults; a broken element falls back alone, to
    // 0 for pan or tilt and 1 for zoom.
    View out;
    if (v.isArray() && v.size() == 3) {
        out.pan = numberIn(v[0], 0);
        out.tilt = numberIn(v[1], 0);
        out.zoom = numberIn(v[2], 1);
    }
    return normalised(out);
}

// Indexed by the numeric value of DomeMove in both directions, so the order must match the enum.
// The words are stored in the state file, and renaming one makes saved moves unreadable.
const char* const kMoveNames[] = {"up", "down", "left", "right", "upLeft", "upRight", "downLeft", "downRight",
                                  "zoomIn", "zoomOut"};

const char* moveName(DomeMove move)
{
    return kMoveNames[static_cast<int>(move)];
}

bool moveFrom(const Json::Value& v, DomeMove& out)
{
    if (!v.isString())
        return false;
    const std::string name = v.asString();
    for (int i = 0; i < static_cast<int>(std::size(kMoveNames)); ++i) {
        if (name == kMoveNames[i]) {
            out = static_cast<DomeMove>(i);
            return true;
        }
    }
    return false;
}

const char* const kAuxNames[] = {"light", "wiper", "linkage", "faceCapture", "oneTouchPatrol", "oneTouchPark",
                                 "synchronizeFov"};
constexpr int kAuxCount = static_cast<int>(std::size(kAuxNames));

const char* const kMotionNames[] = {"none", "move", "autoPan", "patrol", "pattern"};

// withDuration is false for a pattern still being recorded; patternFrom takes the missing member
// as the sign that it has no end yet.
Json::Value patternJson(const Pattern& p, bool withDuration)
{
    Json::Value out(Json::objectValue);
    out["start"] = viewJson(p.start);
    if (withDuration)
        out["duration"] = Json::Int64(p.durationMs);
    Json::Value steps(Json::arrayValue);
    for (const PatternStep& s : p.steps) {
        Json::Value step(Json::objectValue);
        step["at"] = Json::Int64(s.atMs);
        step["stop"] = s.stop;
        step["move"] = moveName(s.move);
        step["speed"] = s.speed;
        steps.append(step);
    }
    out["steps"] = steps;
    return out;
}

// Returns false, with out untouched, only when v is not an object. Inside one, unusable steps are
// dropped one by one and the rest are kept.
bool patternFrom(const Json::Value& v, Pattern& out)
{
    if (!v.isObject())
        return false;
    out = Pattern();
    out.start = viewFrom(member(v, "start"));
    // A pattern being recorded has no duration yet.
    const bool ended = member(v, "duration").isNumeric();
    // At least 1, because viewAt takes the elapsed time modulo the duration.
    out.durationMs = std::max<std::int64_t>(1, msIn(member(v, "duration"), 1));
    const std::int64_t latest = ended ? out.durationMs : std::int64_t(1e12);
    // Each step's time is held between the previous one's and the end: with a duration of 5000,
    // times 3000, 2000 and 9000 are read as 3000, 3000 and 5000. patternViewAt depends on that
    // order.
    std::int64_t last = 0;
    for (const Json::Value& s : member(v, "steps")) {
        if (out.steps.size() >= static_cast<std::size_t>(kMaxStepsPerPattern))
            break;
        if (!s.isObject())
            continue;
        PatternStep step;
        step.stop = boolIn(member(s, "stop"), false);
        // A stop needs no readable move, since playback ignores it; a movement without one means
        // nothing and is dropped.
        if (!moveFrom(member(s, "move"), step.move) && !step.stop)
            continue;
        // Steps keep their order in time.
        step.atMs = std::clamp<std::int64_t>(msIn(member(s, "at"), last), last, std::max(last, latest));
        step.speed = intIn(member(s, "speed"), kDefaultSpeed, kMinSpeed, kMaxSpeed);
        last = step.atMs;
        out.steps.push_back(step);
    }
    return true;
}

// Accepts one to three digits, which atoi cannot overflow, with a value of 1 to 300. Leading zeros
// pass, so "07" and "7" name the same entry.
bool numberKey(const std::string& key, int& no)
{
    if (key.empty() || key.size() > 3 || !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    no = std::atoi(key.c_str());
    return no >= 1 && no <= 300;
}

// Writes the members stateFrom reads back. Data of a patrol, pattern or recording goes in only
// while that is active; the reader resets what is absent.
Json::Value stateJson(const DomeState& s)
{
    Json::Value out(Json::objectValue);
    out["view"] = viewJson(s.view);
    out["since"] = Json::Int64(s.sinceMs);
    out["motion"] = kMotionNames[static_cast<int>(s.motion)];
    out["move"] = moveName(s.move);
    out["speed"] = s.speed;
    if (s.motion == DomeState::Motion::Patrol) {
        out["patrol"] = s.patrol;
        Json::Value stops(Json::arrayValue);
        // Each stop carries its own view, so editing or clearing a preset does not disturb a
        // patrol already running.
        for (const DomeState::PatrolStop& stop : s.patrolStops) {
            Json::Value st(Json::objectValue);
            st["preset"] = stop.preset;
            st["stay"] = Json::Int64(stop.stayMs);
            st["view"] = viewJson(stop.view);
            stops.append(st);
        }
        out["stops"] = stops;
    }
    if (s.motion == DomeState::Motion::Pattern) {
        out["pattern"] = s.pattern;
        out["run"] = patternJson(s.runningPattern, true);
    }
    if (s.recording != 0) {
        out["recording"] = s.recording;
        out["recordingSince"] = Json::Int64(s.recordingSinceMs);
        out["recorded"] = patternJson(s.recorded, false);
    }
    out["lastPreset"] = s.lastPreset;
    Json::Value patterns(Json::objectValue);
    for (const auto& entry : s.patterns)
        patterns[std::to_string(entry.first)] = patternJson(entry.second, true);
    out["patterns"] = patterns;
    Json::Value aux(Json::objectValue);
    for (const auto& entry : s.aux)
        aux[kAuxNames[static_cast<int>(entry.first)]] = entry.second;
    out["aux"] = aux;
    out["deicing"] = s.deicing;
    // Presets are written only once changed. Until then the file has no such member and each read
    // takes them from the channel's description.
    if (s.presetsWritten) {
        Json::Value presets(Json::objectValue);
        for (const auto& entry : s.presets) {
            Json::Value p(Json::objectValue);
            p["name"] = entry.second.name;
            p["view"] = viewJson({entry.second.pan, entry.second.tilt, entry.second.zoom});
            presets[std::to_string(entry.first)] = p;
        }
        out["presets"] = presets;
    }
    Json::Value patrols(Json::objectValue);
    for (const auto& entry : s.patrolRecords) {
        const QByteArray bytes(reinterpret_cast<const char*>(entry.second.data()), static_cast<int>(entry.second.size()));
        patrols[std::to_string(entry.first)] = bytes.toBase64().toStdString();
    }
    out["patrols"] = patrols;
    return out;
}

// Reads a dome's state over the given start values: what is missing or
// broken keeps them.
bool stateFrom(const Json::Value& v, DomeState& s)
{
    // A missing state leaves s exactly as startState made it; readState and change both build on
    // that.
    if (!v.isObject())
        return false;
    s.view = viewFrom(member(v, "view"));
    s.sinceMs = msIn(member(v, "since"), 0);
    const Json::Value& motion = member(v, "motion");
    s.motion = DomeState::Motion::None;
    for (int i = 0; i < static_cast<int>(std::size(kMotionNames)); ++i) {
        if (motion.isString() && motion.asString() == kMotionNames[i])
            s.motion = static_cast<DomeState::Motion>(i);
    }
    // A movement without a readable direction cannot be resumed, so the dome stands still. The
    // other motions do not need one and keep running.
    if (!moveFrom(member(v, "move"), s.move) && s.motion == DomeState::Motion::Move)
        s.motion = DomeState::Motion::None;
    s.speed = intIn(member(v, "speed"), kDefaultSpeed, kMinSpeed, kMaxSpeed);
    s.patrol = 0;
    s.patrolStops.clear();
    if (s.motion == DomeState::Motion::Patrol) {
        s.patrol = intIn(member(v, "patrol"), 0, 0, 255);
        for (const Json::Value& st : member(v, "stops")) {
            if (s.patrolStops.size() >= static_cast<std::size_t>(kMaxPatrolStops))
                break;
            if (!st.isObject())
                continue;
            DomeState::PatrolStop stop;
            // A stop is a set preset: a number outside 1..kMaxPresetNo is none.
            stop.preset = intIn(member(st, "preset"), 0, 0, 65535);
            if (stop.preset < 1 || stop.preset > kMaxPresetNo)
                continue;
            stop.stayMs = std::clamp<std::int64_t>(msIn(member(st, "stay"), kMinStayMs), kMinStayMs,
                                                   std::int64_t(65535) * 1000);
            stop.view = viewFrom(member(st, "view"));
            s.patrolStops.push_back(stop);
        }
        if (s.patrolStops.empty())
            s.motion = DomeState::Motion::None;
    }
    s.pattern = 0;
    s.runningPattern = Pattern();
    if (s.motion == DomeState::Motion::Pattern) {
        s.pattern = intIn(member(v, "pattern"), 0, 0, 255);
        if (!patternFrom(member(v, "run"), s.runningPattern))
            s.motion = DomeState::Motion::None;
    }
    s.recording = intIn(member(v, "recording"), 0, 0, 255);
    s.recorded = Pattern();
    if (s.recording != 0) {
        s.recordingSinceMs = msIn(member(v, "recordingSince"), s.sinceMs);
        patternFrom(member(v, "recorded"), s.recorded);
        s.recorded.durationMs = 0;
    }
    s.lastPreset = intIn(member(v, "lastPreset"), 0, 0, kMaxPresetNo);
    const Json::Value& patterns = member(v, "patterns");
    if (patterns.isObject()) {
        s.patterns.clear();
        for (const std::string& key : patterns.getMemberNames()) {
            int no = 0;
            Pattern p;
            if (numberKey(key, no) && patternFrom(patterns[key], p))
                s.patterns[no] = p;
        }
    }
    const Json::Value& aux = member(v, "aux");
    // Switches are overlaid one by one, so one that is missing here keeps its start value, such as
    // the described linkage.
    for (int i = 0; i < kAuxCount; ++i) {
        const Json::Value& flag = member(aux, kAuxNames[i]);
        if (flag.isBool())
            s.aux[static_cast<DomeAux>(i)] = flag.asBool();
    }
    s.deicing = boolIn(member(v, "deicing"), s.deicing);
    const Json::Value& presets = member(v, "presets");
    // Even an empty object replaces the described presets entirely, so one cleared earlier does
    // not come back from the description.
    if (presets.isObject()) {
        s.presetsWritten = true;
        s.presets.clear();
        for (const std::string& key : presets.getMemberNames()) {
            int no = 0;
            const Json::Value& p = presets[key];
            if (!numberKey(key, no) || !p.isObject())
                continue;
            Preset preset;
            preset.no = no;
            const Json::Value& name = member(p, "name");
            preset.name = name.isString() ? name.asString().substr(0, 32) : std::string();
            const View at = viewFrom(member(p, "view"));
            preset.pan = at.pan;
            preset.tilt = at.tilt;
            preset.zoom = at.zoom;
            s.presets[no] = preset;
        }
    }
    const Json::Value& patrols = member(v, "patrols");
    if (patrols.isObject()) {
        // A record with a bad key, number or length is left out, and recordOf then falls back to
        // the description for that number.
        for (const std::string& key : patrols.getMemberNames()) {
            int no = 0;
            const Json::Value& text = patrols[key];
            if (!numberKey(key, no) || no > 255 || !text.isString())
                continue;
            const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(text.asString()));
            if (static_cast<std::size_t>(bytes.size()) != kPatrolRecordSize)
                continue;
            s.patrolRecords[no].assign(bytes.begin(), bytes.end());
        }
    }
    return true;
}

// ------------------------------------------------------ the description

DomeState startState(const Channel* dome)
{
    // These are the values in force before the first command: described presets, de-icing and
    // linkage, with the remaining members at their defaults.
    DomeState s;
    if (!dome)
        return s;
    for (const Preset& p : dome->presets)
        s.presets[p.no] = p;
    s.deicing = dome->ptz.deicing;
    s.aux[DomeAux::Linkage] = dome->ptz.linkage;
    return s;
}

int presetMaximum(const Channel& dome)
{
    const PtzAbility& a = dome.ptz.ability;
    if (a.present && a.presetMaxPresent)
        return std::clamp(a.presetMax, 0, kMaxPresetNo);
    return kMaxPresetNo;
}

bool isSpecial(const Channel& dome, int no)
{
    const std::vector<int>& list = dome.ptz.ability.specialPresets;
    if (!list.empty())
        return std::find(list.begin(), list.end(), no) != list.end();
    return (no >= 33 && no <= 44) || (no >= 92 && no <= 105);
}

int patrolCount(const Channel& dome)
{
    if (dome.ptz.ability.present)
        return dome.ptz.ability.patrolCount;
    int count = 0;
    for (const PatrolDescription& p : dome.ptz.patrols)
        count = std::max(count, p.no);
    return count;
}

bool patternInRange(const Channel& dome, int no)
{
    // The ability's range is used only if patterns are supported and it starts at 1 or more;
    // otherwise the channel's own range decides, and with neither no pattern number is valid.
    const PtzAbility& a = dome.ptz.ability;
    if (a.present && a.patternSupport && a.patternLow >= 1)
        return no >= a.patternLow && no <= a.patternHigh;
    return dome.ptz.patternsPresent && no >= dome.ptz.patternLow && no <= dome.ptz.patternHigh;
}

std::vector<std::uint8_t> emptyRecord()
{
    std::vector<std::uint8_t> r(kPatrolRecordSize, 0);
    const std::uint32_t size = kPatrolRecordSize;
    // The record opens with its own size, lowest byte first: a size of 520 would give 8, 2, 0, 0.
    for (int i = 0; i < 4; ++i)
        r[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
    return r;
}

std::vector<std::uint8_t> describedRecord(const Channel& dome, int no)
{
    std::vector<std::uint8_t> r = emptyRecord();
    for (const PatrolDescription& p : dome.ptz.patrols) {
        if (p.no != no)
            continue;
        // Points beyond the last slot are dropped. Preset 300 is stored as 44 and 1, the low byte
        // first, which patrolPoints joins again as 44 + 256.
        for (std::size_t k = 0; k < p.points.size() && k < static_cast<std::size_t>(kPatrolRecordSlots); ++k) {
            std::uint8_t* slot = r.data() + kPatrolSlotOffset + k * kPatrolSlotSize;
            const PatrolPointDescription& pt = p.points[k];
            slot[0] = static_cast<std::uint8_t>(pt.preset);
            slot[1] = static_cast<std::uint8_t>(pt.preset >> 8);
            slot[2] = static_cast<std::uint8_t>(pt.stay);
            slot[3] = static_cast<std::uint8_t>(pt.stay >> 8);
            slot[4] = static_cast<std::uint8_t>(pt.speed);
            // A point at preset 0 is a point only with its flag set.
            slot[5] = pt.preset == 0 ? 1 : 0;
        }
    }
    return r;
}

// A stored record takes the place of the described one whole, even if all its points were cleared.
std::vector<std::uint8_t> recordOf(const Channel& dome, const DomeState& s, int no)
{
    const auto it = s.patrolRecords.find(no);
    return it != s.patrolRecords.end() ? it->second : describedRecord(dome, no);
}

std::vector<std::string> pathOf(const Device& device)
{
    return {"domes", device.guid};
}

DomeState readState(const Device& device, const Channel* dome)
{
    DomeState s = startState(dome);
    if (dome)
        stateFrom(State::instance().get(pathOf(device)), s);
    return s;
}

// The state at `now` with its motion ended: the view and preset reached stay.
void settle(DomeState& s, std::int64_t now)
{
    // Both are computed before anything is changed, since viewAt and presetAt need the old motion,
    // start time and stops.
    const View v = viewAt(s, now);
    const int preset = presetAt(s, now);
    s.view = v;
    s.lastPreset = preset;
    // This also becomes the start of whatever motion the caller sets next. A recording in progress
    // is left alone.
    s.sinceMs = now;
    s.motion = DomeState::Motion::None;
    s.patrol = 0;
    s.pattern = 0;
    s.patrolStops.clear();
    s.runningPattern = Pattern();
}

void fail(DomeError* error, DomeError why)
{
    if (error)
        *error = why;
}

// Applies a change to the dome's state in the state file under the
// writers' lock; the change answers DomeError::None to keep what it made.
bool change(const Device& device, DomeError* error, const std::function<DomeError(const Channel&, DomeState&, std::int64_t)>& fn)
{
    fail(error, DomeError::None);
    const Channel* dome = domeChannel(device);
    if (!dome) {
        fail(error, DomeError::NoDome);
        return false;
    }
    DomeError why = DomeError::None;
    // The state is rebuilt from the stored value inside the callback, so the edit applies to what
    // is saved at that moment and not to an earlier read. The time is taken there too, so waiting
    // for the lock does not make it stale.
    const bool written = State::instance().update(pathOf(device), [&](const Json::Value& old) {
        DomeState s = startState(dome);
        const bool had = stateFrom(old, s);
        why = fn(*dome, s, Clock::nowMs());
        // A refused change hands back the old value and drops the edits made to s, so an edit may
        // fail at any point.
        if (why != DomeError::None)
            return had ? old : Json::Value();
        return stateJson(s);
    });
    if (why != DomeError::None) {
        fail(error, why);
        return false;
    }
    if (!written) {
        fail(error, DomeError::WriteFailed);
        return false;
    }
    return true;
}

} // namespace

// ------------------------------------------------------------- reading

bool isHomeView(const View& view)
{
    // Exact comparison works because home is stored as these very numbers and wrapPan turns a full
    // circle into 0. A view only near home is handled as turned away.
    return view.pan == 0 && view.tilt == 0 && view.zoom == 1;
}

View viewAt(const DomeState& s, std::int64_t ms)
{
    // The view follows from the stored state and the time alone, so nothing has to run between two
    // commands and equal inputs agree. A time before sinceMs counts as the start of the motion.
    const std::int64_t dt = elapsed(ms, s.sinceMs);
    switch (s.motion) {
    case DomeState::Motion::None:
        return normalised(s.view);
    case DomeState::Motion::Move:
        return moved(normalised(s.view), s.move, s.speed, dt);
    case DomeState::Motion::AutoPan:
        return moved(normalised(s.view), DomeMove::Right, s.speed, dt);
    case DomeState::Motion::Patrol: {
        const DomeState::PatrolStop* stop = patrolStopAt(s, ms);
        return stop ? normalised(stop->view) : normalised(s.view);
    }
    case DomeState::Motion::Pattern:
        // A pattern repeats from its start view: 23000 ms into one lasting 10000 shows the view at
        // 3000.
        return patternViewAt(s.runningPattern, positiveMod(dt, std::max<std::int64_t>(1, s.runningPattern.durationMs)));
    }
    return normalised(s.view);
}

int presetAt(const DomeState& s, std::int64_t ms)
{
    // A patrol reports the stop it is at; other motions keep the last preset reached, even after
    // the dome has moved away from it.
    if (s.motion == DomeState::Motion::Patrol) {
        const DomeState::PatrolStop* stop = patrolStopAt(s, ms);
        if (stop && stop->preset > 0)
            return stop->preset;
    }
    return s.lastPreset;
}

const Channel* domeChannel(const Device& device)
{
    // A channel with a PTZ ability wins over an earlier one that merely has presets, hence two
    // passes. The pointer refers into device and is valid only as long as its channels are.
    for (const Channel& c : device.channels) {
        if (c.ptz.ability.present)
            return &c;
    }
    for (const Channel& c : device.channels) {
        if (!c.presets.empty())
            return &c;
    }
    return nullptr;
}

DomeState domeState(const Device& device)
{
    return readState(device, domeChannel(device));
}

View domeView(const Device& device, std::int64_t ms)
{
    const Channel* dome = domeChannel(device);
    if (!dome)
        return View();
    return viewAt(readState(device, dome), ms);
}

View domeView(const Device& device)
{
    return domeView(device, Clock::nowMs());
}

View channelView(const Channel& channel, std::int64_t ms)
{
    if (channel.guid.empty())
        return View();
    const std::shared_ptr<const SiteData> data = Site::instance().data();
    if (!data)
        return View();
    for (const Device& device : data->devices) {
        if (device.channelByGuid(channel.guid))
            return domeView(device, ms);
    }
    return View();
}

namespace {

// The thermal panorama around the home window: warm things the dome finds
// when it turns away from home (a row of them near the horizon and broad
// warm patches on the ground below), seeded by the scene and at fixed
// directions, so a view reads the same temperatures whenever the dome
// returns to it. They stand more than kPanoramaClear degrees right or left
// of home, where they add nothing measurable to the home window.
constexpr int kHorizonSpots = 12;
constexpr int kGroundSpots = 5;
constexpr double kPanoramaClear = 55;

// The panorama's spots in the home window's coordinates (x = 0.5 at the
// home direction, one picture width every `across` degrees; y likewise
// with `down` degrees a picture height).
std::vector<HotSpot> panoramaSpots(const Scene& scene, double across, double down)
{
    // The sequence depends only on the scene's seed and the order of the draws. Adding, removing
    // or reordering a call of next changes the spots after it, and with them the temperatures.
    std::uint64_t state = scene.seed ^ 0x5DEECE66Dull;
    // splitmix64: a uniform value in [0, 1).
    auto next = [&state] {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // The top 53 bits fit a double exactly and are divided by 2 to the 53rd, so 1 is never
        // reached.
        return static_cast<double>(z >> 11) / 9007199254740992.0;
    };
    const double arc = 360 - 2 * kPanoramaClear;
    std::vector<HotSpot> spots;
    const auto add = [&](int k, int count, double tiltFrom, double tiltSpan, double radiusFrom, double radiusSpan,
                         double peakFrom, double peakSpan) {
        HotSpot s;
        // The arc of 250 degrees is cut into count slots, and a spot sits between 20 and 80
        // percent of its own. For the first of 12 that is pan 59.2 to 71.7, and neighbours stay
        // apart.
        const double pan = kPanoramaClear + arc * (k + 0.2 + 0.6 * next()) / count;
        s.x = 0.5 + pan / across;
        s.y = 0.5 + (tiltFrom + tiltSpan * next()) / down;
        s.radius = radiusFrom + radiusSpan * next();
        s.peak = peakFrom + peakSpan * next();
        s.period = 10 + 30 * next();
        s.phase = 2 * M_PI * next();
        spots.push_back(s);
    };
    for (int k = 0; k < kHorizonSpots; ++k)
        add(k, kHorizonSpots, -10, 30, 0.03, 0.05, 6, 24);
    for (int k = 0; k < kGroundSpots; ++k)
        add(k, kGroundSpots, 55, 35, 0.15, 0.1, 3, 5);
    return spots;
}

} // namespace

Scene sceneInView(const Scene& scene, const View& view, double aspect)
{
    // At home the scene is passed on unchanged, without the panorama, so a dome that was never
    // turned gives exactly the described picture.
    if (isHomeView(view))
        return scene;
    Scene out = scene;
    const double across = kFieldOfView; // degrees over the picture's width at zoom 1
    const double down = kFieldOfView * (aspect > 0 && std::isfinite(aspect) ? aspect : 0.75);
    const View v = normalised(view);
    out.hotSpots.clear();
    std::vector<HotSpot> all = scene.hotSpots;
    const std::vector<HotSpot> panorama = panoramaSpots(scene, across, down);
    all.insert(all.end(), panorama.begin(), panorama.end());
    for (HotSpot s : all) {
        // The angle is wrapped so that a spot across the 0 degree seam is found the short way: 350
        // seen from pan 10 is -20, not 340. Tilt has no seam.
        const double ax = wrap180((s.x - 0.5) * across - v.pan);
        const double ay = (s.y - 0.5) * down - v.tilt;
        // Zoom spreads angles and sizes alike. A spot 30 degrees right of home, seen at pan 20 and
        // zoom 2, lands 20 degrees' worth of picture width right of centre with twice its radius.
        s.x = 0.5 + ax * v.zoom / across;
        s.y = 0.5 + ay * v.zoom / down;
        s.radius *= v.zoom;
        // A spot this far outside the window adds less than 1e-17 of its
        // peak to any pixel: it is left out (and its exponentials with it).
        const double reach = 9 * std::max(s.radius, 1e-6);
        if (s.x < -reach || s.x > 1 + reach || s.y < -reach || s.y > 1 + reach)
            continue;
        out.hotSpots.push_back(s);
    }
    return out;
}

Scene viewedScene(const Channel& channel, std::int64_t ms)
{
    const View view = channelView(channel, ms);
    if (isHomeView(view))
        return channel.scene;
    const bool sensor = channel.sensorW > 0 && channel.sensorH > 0;
    const double aspect = sensor ? static_cast<double>(channel.sensorH) / channel.sensorW
                                 : static_cast<double>(kFallbackRenderHeight) / kFallbackRenderWidth;
    return sceneInView(channel.scene, view, aspect);
}

std::vector<Preset> presetsNow(const Device& device)
{
    const DomeState s = domeState(device);
    std::vector<Preset> out;
    for (const auto& entry : s.presets)
        out.push_back(entry.second);
    return out;
}

int currentPreset(const Device& device, const Channel& channel, std::int64_t ms)
{
    const Channel* dome = domeChannel(device);
    if (dome) {
        const int preset = presetAt(readState(device, dome), ms);
        // Preset 0 means the dome has reached none yet; that case and a device without a dome use
        // firstPresetWithRules.
        if (preset > 0)
            return preset;
    }
    return firstPresetWithRules(channel);
}

bool domeAux(const Device& device, DomeAux aux)
{
    const DomeState s = domeState(device);
    const auto it = s.aux.find(aux);
    return it != s.aux.end() && it->second;
}

bool deicing(const Device& device)
{
    return domeState(device).deicing;
}

std::vector<PatrolPointDescription> patrolPoints(const std::uint8_t* record, std::size_t size)
{
    std::vector<PatrolPointDescription> out;
    if (!record || size < kPatrolSlotOffset)
        return out;
    // Whole slots only: a cut-off last slot is ignored, and a longer buffer is read no further
    // than the last known slot.
    const std::size_t slotCount = std::min<std::size_t>((size - kPatrolSlotOffset) / kPatrolSlotSize, kPatrolRecordSlots);
    for (std::size_t k = 0; k < slotCount; ++k) {
        const std::uint8_t* slot = record + kPatrolSlotOffset + k * kPatrolSlotSize;
        PatrolPointDescription p;
        p.preset = slot[0] | (slot[1] << 8);
        p.stay = slot[2] | (slot[3] << 8);
        p.speed = slot[4];
        // An unused slot is skipped, so positions in the result can differ from slot numbers.
        // Preset 0 alone does not mean unused; the flag byte decides.
        if (p.preset != 0 || slot[5] == 1)
            out.push_back(p);
    }
    return out;
}

bool patrolRecord(const Device& device, int no, std::vector<std::uint8_t>& record, DomeError* error)
{
    fail(error, DomeError::None);
    const Channel* dome = domeChannel(device);
    if (!dome) {
        fail(error, DomeError::NoDome);
        return false;
    }
    if (no < 1 || no > patrolCount(*dome)) {
        fail(error, DomeError::BadNumber);
        return false;
    }
    record = recordOf(*dome, readState(device, dome), no);
    return true;
}

bool parseDomeState(const char* data, std::size_t size, DomeState& out)
{
    if (!data && size != 0)
        return false;
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = 64;
    builder["rejectDupKeys"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {
        if (!reader->parse(data, data + size, &root, &errors))
            return false;
    } catch (const std::exception&) {
        return false; // nested deeper than the limit
    }
    // Reads over plain defaults, without a channel's description, and out is assigned only once
    // everything has succeeded.
    DomeState s;
    if (!stateFrom(root, s))
        return false;
    out = std::move(s);
    return true;
}

// ------------------------------------------------------------- moving

bool startMove(const Device& device, DomeMove move, int speed, DomeError* error)
{
    return change(device, error, [&](const Channel&, DomeState& s, std::int64_t now) {
        // settle must come first: it makes the view reached so far the starting point and now the
        // start time of the new move.
        settle(s, now);
        s.motion = DomeState::Motion::Move;
        s.move = move;
        s.speed = speedOf(speed);
        // A recorded step holds the time since recording began and the corrected speed. At the
        // limit the dome still moves, but the step is not recorded.
        if (s.recording != 0 && s.recorded.steps.size() < static_cast<std::size_t>(kMaxStepsPerPattern))
            s.recorded.steps.push_back({elapsed(now, s.recordingSinceMs), false, move, s.speed});
        return DomeError::None;
    });
}

bool stopMove(const Device& device, DomeError* error)
{
    return change(device, error, [&](const Channel&, DomeState& s, std::int64_t now) {
        // Only a plain move is ended here; a patrol, pattern or auto pan goes on, and the call
        // still succeeds.
        if (s.motion == DomeState::Motion::Move) {
            settle(s, now);
            // settle leaves s.move and s.speed as they were, so the stop step can still name the
            // movement it ends.
            if (s.recording != 0 && s.recorded.steps.size() < static_cast<std::size_t>(kMaxStepsPerPattern))
                s.recorded.steps.push_back({elapsed(now, s.recordingSinceMs), true, s.move, s.speed});
        }
        return DomeError::None;
    });
}

bool setAutoPan(const Device& device, bool on, int speed, DomeError* error)
{
    return change(device, error, [&](const Channel&, DomeState& s, std::int64_t now) {
        if (on) {
            settle(s, now);
            s.motion = DomeState::Motion::AutoPan;
            s.speed = speedOf(speed);
        } else if (s.motion == DomeState::Motion::AutoPan) {
            settle(s, now);
        }
        return DomeError::None;
    });
}

bool centreOn(const Device& device, int channelNo, double x1, double y1, double x2, double y2, DomeError* error)
{
    const Channel* channel = device.channel(channelNo);
    if (!channel || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
        fail(error, channel ? DomeError::BadNumber : DomeError::NoDome);
        return false;
    }
    double aspect = 0.75;
    if (channel->mainStream.w > 0 && channel->mainStream.h > 0)
        aspect = static_cast<double>(channel->mainStream.h) / channel->mainStream.w;
    else if (channel->sensorW > 0 && channel->sensorH > 0)
        aspect = static_cast<double>(channel->sensorH) / channel->sensorW;
    // Corners may come in any order and are cut to the picture, where 0 is left or top and 1 right
    // or bottom.
    const double left = std::clamp(std::min(x1, x2), 0.0, 1.0);
    const double right = std::clamp(std::max(x1, x2), 0.0, 1.0);
    const double top = std::clamp(std::min(y1, y2), 0.0, 1.0);
    const double bottom = std::clamp(std::max(y1, y2), 0.0, 1.0);
    return change(device, error, [&](const Channel&, DomeState& s, std::int64_t now) {
        settle(s, now);
        View v = s.view;
        // The picture spans fewer degrees when zoomed in. At zoom 1, a rectangle from 0.5 to 1
        // both ways turns a quarter of the picture right and down and doubles the zoom.
        const double across = kFieldOfView / v.zoom;
        v.pan += ((left + right) / 2 - 0.5) * across;
        v.tilt += ((top + bottom) / 2 - 0.5) * across * aspect;
        // A click (no rectangle) only centres.
        constexpr double kLeast = 0.01;
        const double w = right - left;
        const double h = bottom - top;
        // The smaller ratio wins, so the whole rectangle stays visible: 0.2 wide and 0.5 high
        // gives min(5, 2) = 2. A thin side counts as 0.01, which prevents a division by zero.
        if (w >= kLeast || h >= kLeast)
            v.zoom *= std::min(1.0 / std::max(w, kLeast), 1.0 / std::max(h, kLeast));
        s.view = normalised(v);
        return DomeError::None;
    });
}

bool resetZoom(const Device& device, DomeError* error)
{
    return change(device, error, [&](const Channel&, DomeState& s, std::int64_t now) {
        settle(s, now);
        s.view.zoom = 1;
        return DomeError::None;
    });
}

// ------------------------------------------------------------ presets

bool setPreset(const Device& device, int no, DomeError* error)
{
    return change(device, error, [&](const Channel& dome, DomeState& s, std::int64_t now) {
        if (no < 1 || no > presetMaximum(dome))
            return DomeError::BadNumber;
        // The dome goes on moving; the preset takes the view of now.
        const View v = viewAt(s, now);
        Preset& p = s.presets[no];
        p.no = no;
        if (p.name.empty())
            p.name = "Preset" + std::to_string(no);
        p.pan = v.pan;
        p.tilt = v.tilt;
        p.zoom = v.zoom;
        // From here on the complete list is saved, described presets included, and the
        // description's list is no longer used.
        s.presetsWritten = true;
        return DomeError::None;
    });
}

bool clearPreset(const Device& device, int no, DomeError* error)
{
    return change(device, error, [&](const Channel& dome, DomeState& s, std::int64_t) {
        if (no < 1 || no > presetMaximum(dome))
            return DomeError::BadNumber;
        // Erasing a number that is not set also succeeds. Without the flag below, a described
        // preset would return on the next read.
        s.presets.erase(no);
        s.presetsWritten = true;
        return DomeError::None;
    });
}

bool callPreset(const Device& device, int no, DomeError* error)
{
    return change(device, error, [&](const Channel& dome, DomeState& s, std::int64_t now) {
        if (no < 1 || no > presetMaximum(dome))
            return DomeError::BadNumber;
        const auto it = s.presets.find(no);
        if (it == s.presets.end())
            // A special number calls a camera function (the menu, a park
            // action...), which leaves the view; any other needs a position.
            return isSpecial(dome, no) ? DomeError::None : DomeError::NotSet;
        settle(s, now);
        // The view and preset are set after settle, which would overwrite both. The dome arrives
        // at once; no travel time is modelled.
        s.view = normalised({it->second.pan, it->second.tilt, it->second.zoom});
        s.lastPreset = no;
        return DomeError::None;
    });
}

bool setPresetName(const Device& device, int no, const std::string& name, DomeError* error)
{
    return change(device, error, [&](const Channel& dome, DomeState& s, std::int64_t) {
        if (no < 1 || no > presetMaximum(dome))
            return DomeError::BadNumber;
        const auto it = s.presets.find(no);
        if (it == s.presets.end())
            return DomeError::NotSet;
        // Cut to the limit, never inside a UTF-8 sequence.
        std::size_t limit = std::min<std::size_t>(name.size(), static_cast<std::size_t>(dome.ptz.ability.presetNameLimit));
        // A byte of the form 10xxxxxx continues a character. In "aé", three bytes long, a limit of
        // 2 falls inside the second character and drops to 1, leaving "a".
        while (limit > 0 && limit < name.size() && (static_cast<unsigned char>(name[limit]) & 0xC0) == 0x80)
            --limit;
        it->second.name = name.substr(0, limit);
        s.presetsWritten = true;
        return DomeError::None;
    });
}

// ------------------------------------------------------------ patrols

bool setPatrolRecord(const Device& device, int no, const std::uint8_t* record, std::size_t size, DomeError* error)
{
    if (!record || size != kPatrolRecordSize) {
        fail(error, domeChannel(device) ? DomeError::BadRecord : DomeError::NoDome);
        return false;
    }
    return change(device, error, [&](const Channel& dome, DomeState& s, std::int64_t) {
        if (no < 1 || no > patrolCount(dome))
            return DomeError::BadNumber;
        s.patrolRecords[no].assign(record, record + size);
        return DomeError::None;
    });
}

bool clearPatrolPoint(const Device& device, int no, int point, DomeError* error)
{
    return change(device, error, [&](const Channel& dome, DomeState& s, std::int64_t) {
        if (no < 1 || no > patrolCount(dome) || point < 1 || point > kPatrolRecordSlots)
            return DomeError::BadNumber;
        // Starts from the described record if none was stored, so clearing one point keeps the
        // others.
        std::vector<std::uint8_t> r = recordOf(dome, s, no);
        // Points count from 1. A zeroed slot has neither preset nor flag, so patrolPoints skips it
        // and later points keep their slots.
        std::fill_n(r.begin() + static_cast<std::ptrdiff_t>(kPatrolSlotOffset + (point - 1) * kPatrolSlotSize),
                    kPatrolSlotSize, std::uint8_t(0));
        s.patrolRecords[no] = r;
        return DomeError::None;
    });
}

bool runPatrol(const Device& device, int no, DomeError* error)
{
    return change(device, error, [&](const Channel& dome, DomeState& s, std::int64_t now) {
        if (no < 1 || no > patrolCount(dome))
            return DomeError::BadNumber;
        // A dome recording a pattern refuses the patrol, which would end the movement being
        // recorded.
        if (s.recording != 0)
            return DomeError::Busy;
        const std::vector<std::uint8_t> r = recordOf(dome, s, no);
        std::vector<DomeState::PatrolStop> stops;
        for (const PatrolPointDescription& p : patrolPoints(r.data(), r.size())) {
            const auto it = s.presets.find(p.preset);
            if (it == s.presets.end())
                continue;
            DomeState::PatrolStop stop;
            stop.preset = p.preset;
            stop.stayMs = std::max<std::int64_t>(kMinStayMs, std::int64_t(p.stay) * 1000);
            stop.view = normalised({it->second.pan, it->second.tilt, it->second.zoom});
            stops.push_back(stop);
        }
        if (stops.empty())
            return DomeError::NotSet;
        settle(s, now);
        s.motion = DomeState::Motion::Patrol;
        s.patrol = no;
        s.patrolStops = stops;
        return DomeError::None;
    });
}

bool stopPatrol(const Device& device, int no, DomeError* error)
{
    return change(device, error, [&](const Channel&, DomeState& s, std::int64_t now) {
        // 0 matches whichever patrol runs. settle then keeps the view and preset of the current
        // stop.
        if (s.motion == DomeState::Motion::Patrol && (no == 0 || s.patrol == no))
            settle(s, now);
        return DomeError::None;
    });
}

// ----------------------------------------------------------- patterns

bool startPatternRecord(const Device& device, int no, DomeError* error)
{
    return change(device, error, [&](const Channel& dome, DomeState& s, std::int64_t now) {
        if (!patternInRange(dome, no))
            return DomeError::BadNumber;
        // Starting the same number again is allowed and discards what was recorded so far.
        if (s.recording != 0 && s.recording != no)
            return DomeError::Busy;
        settle(s, now);
        s.recording = no;
        s.recordingSinceMs = now;
        s.recorded = Pattern();
        // s.view is the view reached, because settle ran first; playback begins there. Only
        // startMove and stopMove add steps.
        s.recorded.start = s.view;
        return DomeError::None;
    });
}

bool stopPattern(const Device& device, int no, DomeError* error)
{
    return change(device, error, [&](const Channel& dome, DomeState& s, std::int64_t now) {
        if (no != 0 && !patternInRange(dome, no))
            return DomeError::BadNumber;
        if (s.recording != 0 && (no == 0 || s.recording == no)) {
            // Stored under the recorded number, replacing an earlier pattern. The duration runs to
            // this moment, so a movement not yet stopped is played until then.
            Pattern p = s.recorded;
            p.durationMs = std::max<std::int64_t>(1, elapsed(now, s.recordingSinceMs));
            s.patterns[s.recording] = p;
            s.recording = 0;
            s.recorded = Pattern();
        }
        if (s.motion == DomeState::Motion::Pattern && (no == 0 || s.pattern == no))
            settle(s, now);
        return DomeError::None;
    });
}

bool runPattern(const Device& device, int no, DomeError* error)
{
    return change(device, error, [&](const Channel& dome, DomeState& s, std::int64_t now) {
        if (no != 0 && !patternInRange(dome, no))
            return DomeError::BadNumber;
        if (s.recording != 0)
            return DomeError::Busy;
        // 0 takes the first pattern in the container's order.
        const auto it = no == 0 ? s.patterns.begin() : s.patterns.find(no);
        if (it == s.patterns.end())
            return DomeError::NotSet;
        const int number = it->first;
        const Pattern pattern = it->second;
        settle(s, now);
        s.motion = DomeState::Motion::Pattern;
        s.pattern = number;
        s.runningPattern = pattern;
        return DomeError::None;
    });
}

bool deletePattern(const Device& device, int no, DomeError* error)
{
    return change(device, error, [&](const Channel& dome, DomeState& s, std::int64_t now) {
        if (!patternInRange(dome, no))
            return DomeError::BadNumber;
        if (s.motion == DomeState::Motion::Pattern && s.pattern == no)
            settle(s, now);
        // An unfinished recording of this number is thrown away as well; deleting a pattern that
        // does not exist succeeds.
        if (s.recording == no) {
            s.recording = 0;
            s.recorded = Pattern();
        }
        s.patterns.erase(no);
        return DomeError::None;
    });
}

bool deleteAllPatterns(const Device& device, DomeError* error)
{
    return change(device, error, [&](const Channel&, DomeState& s, std::int64_t now) {
        if (s.motion == DomeState::Motion::Pattern)
            settle(s, now);
        s.recording = 0;
        s.recorded = Pattern();
        s.patterns.clear();
        return DomeError::None;
    });
}

// -------------------------------------------------------------- switches

bool setDomeAux(const Device& device, DomeAux aux, bool on, DomeError* error)
{
    return change(device, error, [&](const Channel&, DomeState& s, std::int64_t) {
        s.aux[aux] = on;
        return DomeError::None;
    });
}

int setDeicing(const Device& device, bool on)
{
    const Channel* dome = domeChannel(device);
    if (!dome || !dome->ptz.ability.deicing)
        return kDeicingPowerModeRefused;
    // Switching off is allowed in this power mode; only switching on is refused.
    if (on && dome->ptz.ability.deicingPowerMode == "poe")
        return kDeicingPowerModeRefused;
    const bool ok = change(device, nullptr, [&](const Channel&, DomeState& s, std::int64_t) {
        s.deicing = on;
        return DomeError::None;
    });
    return ok ? kDeicingOk : kDeicingFailed;
}

} // namespace simsite
