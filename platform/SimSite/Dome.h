#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/SimSite/Site.h"

namespace simsite {

// The pan/tilt/zoom head of a site device. A device has one dome, shared by
// all its channels (a dual camera's two sensors turn together); what it looks
// at is a function of the site clock, so every layer and every process that
// renders the device at a time sees the same view. The dome's state lives in
// the state file under "domes"/<device guid>; every call below may be made
// from any thread and never blocks on a device.
//
// The view: pan in degrees [0, 360) (clockwise, wrapping), tilt in degrees
// [kMinTilt, kMaxTilt] (positive looks down), zoom a factor [1, kMaxZoom].
// At the home view (0, 0, 1) every channel renders as it did before the dome
// moved.
struct View {
    double pan = 0;
    double tilt = 0;
    double zoom = 1;
};
constexpr double kMinTilt = -15;
constexpr double kMaxTilt = 90;
constexpr double kMaxZoom = 30;
// What a channel sees at zoom 1, horizontally (degrees); vertically the
// same scale over the picture's height.
constexpr double kFieldOfView = 60;

// Speeds: speed s (1..7) turns the dome s x 6 degrees a second in pan and
// s x 3 in tilt; zoom grows or shrinks by 1.5 a second whatever the speed; a
// preset call jumps at once. A speed below 1 (the on-screen menu's -1) is
// kDefaultSpeed, one above 7 is 7.
constexpr double kPanDegreesPerSpeed = 6;
constexpr double kTiltDegreesPerSpeed = 3;
constexpr double kZoomFactorPerSecond = 1.5;
constexpr int kMinSpeed = 1;
constexpr int kMaxSpeed = 7;
constexpr int kDefaultSpeed = 4;

// A continuous movement of the head or the lens.
enum class DomeMove { Up, Down, Left, Right, UpLeft, UpRight, DownLeft, DownRight, ZoomIn, ZoomOut };

// Why a dome call failed.
enum class DomeError {
    None,
    NoDome, // the device describes no PTZ
    BadNumber, // preset, patrol, pattern or point number outside the ability
    NotSet, // the preset has no position / the patrol or pattern holds nothing
    Busy, // a pattern records: it must be ended first
    BadRecord, // a patrol record of the wrong size
    WriteFailed, // the state file could not be written
};

// The switches of the dome that only hold a state.
enum class DomeAux { Light, Wiper, Linkage, FaceCapture, OneTouchPatrol, OneTouchPark, SynchronizeFov };

// The result codes of the de-icing heater switch.
constexpr int kDeicingOk = 0;
constexpr int kDeicingPowerModeRefused = 3001; // the power supply cannot heat
constexpr int kDeicingFailed = 3003;

// The patrol record of the device SDK: 3140 bytes, little-endian; size
// field at 0, then slots of 12 bytes from offset 4 (preset u16 @0, stay u16
// @2, speed u8 @4, flag u8 @5, 6 reserved): 261 whole slots.
constexpr std::size_t kPatrolRecordSize = 3140;
constexpr std::size_t kPatrolSlotOffset = 4;
constexpr std::size_t kPatrolSlotSize = 12;
constexpr int kPatrolRecordSlots = static_cast<int>((kPatrolRecordSize - kPatrolSlotOffset) / kPatrolSlotSize);

// One step of a recorded pattern: at atMs after the recording began, a
// movement starts (stop false) or the movement ends (stop true).
struct PatternStep {
    std::int64_t atMs = 0;
    bool stop = false;
    DomeMove move = DomeMove::Right;
    int speed = kDefaultSpeed;
};

struct Pattern {
    View start; // the view the recording began at; a run begins there
    std::int64_t durationMs = 0; // a run repeats after this
    std::vector<PatternStep> steps;
};

// The dome's state as the state file holds it.
struct DomeState {
    enum class Motion { None, Move, AutoPan, Patrol, Pattern };
    View view; // the view at sinceMs
    std::int64_t sinceMs = 0;
    Motion motion = Motion::None;
    DomeMove move = DomeMove::Right; // Motion::Move
    int speed = kDefaultSpeed; // Move, AutoPan
    int patrol = 0; // Motion::Patrol: the running patrol
    int pattern = 0; // Motion::Pattern: the running pattern
    // A stop of the running patrol: the preset, how long the dome stays and
    // the position it was at when the patrol started.
    struct PatrolStop {
        int preset = 0;
        std::int64_t stayMs = 1000;
        View view;
    };
    std::vector<PatrolStop> patrolStops;
    Pattern runningPattern; // the running pattern, as it started
    int recording = 0; // the pattern number being recorded, 0 none
    Pattern recorded; // what is recorded so far (durationMs unset)
    std::int64_t recordingSinceMs = 0;
    int lastPreset = 0; // 0: none called since the dome started
    std::map<int, Pattern> patterns; // recorded patterns by number
    std::map<DomeAux, bool> aux;
    bool deicing = false;
    // The preset table once written (else the description's presets), by
    // number: every preset with a position.
    bool presetsWritten = false;
    std::map<int, Preset> presets;
    // Patrol records written, by number (each kPatrolRecordSize bytes).
    std::map<int, std::vector<std::uint8_t>> patrolRecords;
};

// The view a channel of the site shows at a time: its device's dome view
// (the device found by the channel's guid in the current description), the
// home view for a channel of no site device.
View channelView(const Channel& channel, std::int64_t msSinceEpoch);
bool isHomeView(const View& view);
// A scene seen through a view: the hot spots move and grow with the window
// (aspect = the picture's height / width), so that pictures, raw frames and
// rule statistics read the same temperatures. Turned away from home the
// window also finds the scene's panorama: warm things seeded by the scene
// all around, near the horizon and on the ground, at fixed directions.
Scene sceneInView(const Scene& scene, const View& view, double aspect);
// A channel's scene as its sensor sees it at a time (channelView).
Scene viewedScene(const Channel& channel, std::int64_t msSinceEpoch);

// The channel whose PTZ description is the dome's: the first channel with a
// PTZ ability, else the first with presets; null when the device has no dome.
const Channel* domeChannel(const Device& device);

// The dome's state now (the description's start values until it is first
// written).
DomeState domeState(const Device& device);
// The view at a time of the site clock, without moving the dome.
View domeView(const Device& device, std::int64_t msSinceEpoch);
View domeView(const Device& device);
// The view of a state at a time, and the preset it was last sent to then
// (0 none).
View viewAt(const DomeState& state, std::int64_t msSinceEpoch);
int presetAt(const DomeState& state, std::int64_t msSinceEpoch);

// Continuous movements. A start replaces any movement, auto pan, patrol or
// pattern run; while a pattern records, starts and stops are recorded.
bool startMove(const Device& device, DomeMove move, int speed, DomeError* error = nullptr);
bool stopMove(const Device& device, DomeError* error = nullptr);
// Auto pan turns right at the speed until stopped (or replaced).
bool setAutoPan(const Device& device, bool on, int speed, DomeError* error = nullptr);

// Presets 1..the ability's maximum (300 without one). Set stores the view of
// now as the preset's position (its name kept, else "Preset<n>"); clear
// removes the position; call jumps to the position (a special number calls
// the camera function and leaves the view).
bool setPreset(const Device& device, int no, DomeError* error = nullptr);
bool clearPreset(const Device& device, int no, DomeError* error = nullptr);
bool callPreset(const Device& device, int no, DomeError* error = nullptr);
// Names up to the ability's name limit (bytes; longer names are cut).
bool setPresetName(const Device& device, int no, const std::string& name, DomeError* error = nullptr);
// The presets that have a position now, by number, with names.
std::vector<Preset> presetsNow(const Device& device);
// The preset the dome was last sent to at a time (called, or reached by a
// running patrol); before any, the first preset with rules of the channel.
int currentPreset(const Device& device, const Channel& channel, std::int64_t msSinceEpoch);

// Patrols 1..the ability's count. The record is the SDK's 3140 bytes (the
// description's points until the patrol is written).
bool patrolRecord(const Device& device, int no, std::vector<std::uint8_t>& record, DomeError* error = nullptr);
bool setPatrolRecord(const Device& device, int no, const std::uint8_t* record, std::size_t size,
                     DomeError* error = nullptr);
// Empties slot point - 1 of a patrol (point 1..kPatrolRecordSlots).
bool clearPatrolPoint(const Device& device, int no, int point, DomeError* error = nullptr);
// A run goes to each point's preset in slot order (points without a set
// preset are passed over), stays there the point's stay (at least a
// second) and starts again after the last point.
bool runPatrol(const Device& device, int no, DomeError* error = nullptr);
// Ends the patrol when it runs (no 0: whichever runs); ending nothing succeeds.
bool stopPatrol(const Device& device, int no, DomeError* error = nullptr);
// The points of a patrol record: slots with a preset, and slots with preset
// 0 whose flag byte is 1, at most kPatrolRecordSlots; a short record gives
// the whole slots it holds.
std::vector<PatrolPointDescription> patrolPoints(const std::uint8_t* record, std::size_t size);

// Patterns low..high of the description. Recording keeps the movements
// from its start; ending it stores the pattern. A run starts at the view the
// recording began at, replays the steps and repeats.
bool startPatternRecord(const Device& device, int no, DomeError* error = nullptr);
// Ends pattern no, recording or running (no 0: whichever); ending nothing succeeds.
bool stopPattern(const Device& device, int no, DomeError* error = nullptr);
// no 0: the lowest recorded pattern.
bool runPattern(const Device& device, int no, DomeError* error = nullptr);
bool deletePattern(const Device& device, int no, DomeError* error = nullptr);
bool deleteAllPatterns(const Device& device, DomeError* error = nullptr);

// Centres the view on a rectangle of a channel's picture (fractions, origin
// top left, corners in any order) and zooms so that it fills the picture.
bool centreOn(const Device& device, int channelNo, double x1, double y1, double x2, double y2,
              DomeError* error = nullptr);
// Zoom back to 1, pan and tilt kept.
bool resetZoom(const Device& device, DomeError* error = nullptr);

bool domeAux(const Device& device, DomeAux aux);
bool setDomeAux(const Device& device, DomeAux aux, bool on, DomeError* error = nullptr);
// The heater: kDeicingOk, kDeicingPowerModeRefused (switching on with the
// power mode "poe", or on a dome without the heater) or kDeicingFailed (the
// state cannot be written).
int setDeicing(const Device& device, bool on);
bool deicing(const Device& device);

// The state file's form of a dome: reads a state from JSON text (any bytes:
// false for what is not a dome object; values out of range are clamped,
// unknown or broken entries left out).
bool parseDomeState(const char* data, std::size_t size, DomeState& out);

} // namespace simsite
