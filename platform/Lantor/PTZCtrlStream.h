#pragma once

// The PTZ control stream of a camera: every pan/tilt/zoom command of the
// client reaches the camera's dome through it. Here the dome is the
// simulated site's (simsite/Dome.h): movements, presets, patrols, patterns
// and the auxiliary switches change the dome's state in the site's state
// file, so every process that renders the camera sees the same view.
//
// The stream may be used from several threads at once (the GUI thread sends
// commands while the PTZ worker reads presets and patrols); SetStream may
// change the camera while another thread calls. Site calls never block on a
// device. Every operation that returns bool returns true on success and,
// on failure, leaves the base library's last error set to {50, code} with
// the device SDK's code: 7 for a camera whose device is offline now, 23 for
// a command or function the dome does not offer, 17 for a bad number, a
// preset without position, a busy dome or a record of the wrong size.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/Dravex/PtzRecords.h"

namespace orvo7731 {
class ICamera;
} // namespace orvo7731

namespace Lantor {

// The device SDK's PTZ command numbers the stream takes.
enum PtzCommand : unsigned int {
    kPtzLight = 2,
    kPtzWiper = 3,
    kPtzSetPreset = 8,
    kPtzClearPreset = 9,
    kPtzZoomIn = 11,
    kPtzZoomOut = 12,
    kPtzFocusNear = 13,
    kPtzFocusFar = 14,
    kPtzIrisOpen = 15,
    kPtzIrisClose = 16,
    kPtzUp = 21,
    kPtzDown = 22,
    kPtzLeft = 23,
    kPtzRight = 24,
    kPtzUpLeft = 25,
    kPtzUpRight = 26,
    kPtzDownLeft = 27,
    kPtzDownRight = 28,
    kPtzAutoPan = 29,
    kPtzClearCruisePoint = 33,
    kPtzRecordPatternStart = 34,
    kPtzRecordPatternStop = 35,
    kPtzRunPattern = 36,
    kPtzRunCruise = 37,
    kPtzStopCruise = 38,
    kPtzCallPreset = 39,
    kPtzStopPattern = 44,
    kPtzDeletePattern = 45,
    kPtzDeleteAllPatterns = 46,
    kPtzMenu = 56, // the camera's on-screen menu: refused by these domes
};

class CPTZCtrlStream {
public:
    CPTZCtrlStream();
    ~CPTZCtrlStream();
    CPTZCtrlStream(const CPTZCtrlStream&) = delete;
    CPTZCtrlStream& operator=(const CPTZCtrlStream&) = delete;

    // The camera the commands go to (not owned; it must outlive its use
    // here); null detaches. Every command fails without a camera.
    void SetStream(orvo7731::ICamera* camera);
    orvo7731::ICamera* GetStream() const;

    // A continuous movement or a switch: stop false starts the movement of
    // `cmd` (21..28 direction, 11/12 zoom, 13..16 focus and iris) at the
    // speed (1..7; below 1 the dome's default, above 7 taken as 7) or
    // switches the function on (2 light, 3 wiper, 29 auto pan); stop true
    // ends it or switches it off. Other codes (56 among them) are refused.
    bool Control(unsigned int cmd, bool stop, int speed);
    // A 3D movement (record of signed speeds): started, or ended with stop;
    // a record of all-zero speeds ends the movement. Null or a wrong size
    // field is refused.
    bool Control(tagKB3DPTZCONTROL* record, bool stop);

    // One-push focus and lens initialisation (zoom back to 1).
    bool FocusOnePush();
    bool ResetLens();

    // 8 sets preset `no` at the view of now, 9 clears it, 39 calls it (a
    // special number calls the camera function and leaves the view).
    bool Preset(unsigned int cmd, unsigned int no);
    // 37 runs patrol `cruiseNo`, 38 stops it, 33 empties its point
    // `pointNo` (1..261); `value` and the flag are not used by these domes.
    bool Cruise(unsigned int cmd, unsigned char cruiseNo, unsigned char pointNo, unsigned short value, bool flag);
    // 36 runs the lowest recorded pattern, 44 stops the pattern that runs or
    // records.
    bool Track(unsigned int cmd);
    // Pattern `no`: 34 starts recording it, 35 ends it (recording or
    // running), 36 runs it, 45 deletes it; 46 deletes every pattern.
    bool TrackEx(unsigned int cmd, int no);

    // Manual tracking (type 0) or ball linkage (other types) on a rectangle
    // of picture fractions; kept as the dome's last target.
    bool ManualTrack(float x1, float y1, float x2, float y2, int type);
    // Centres the view on a frame (1/255 units) and zooms so that it fills
    // the picture. Null is refused.
    bool SelZoomIn(MIXEP_POINT_FRAME* frame);
    // Regional exposure and focus on a rectangle in 1/1000 units; refused
    // (23) by a dome without the function.
    bool RegionalExposure(int x1, int y1, int x2, int y2);
    bool RegionalFocus(int x1, int y1, int x2, int y2);
    bool IsSupportRegionalExposure();
    bool IsSupportRegionalFocus();
    bool SupportSynchronizeFOV();

    // Switches that only hold a state.
    bool OneTouchCurise(bool on);
    bool OneTouchLightHouse(bool on);
    bool SetManualFaceSnap(bool on);
    bool GetManualFaceSnap(bool& on);
    bool SetSynchronizeFOV(bool on);

    // The heater: 1 on, 0 off, -1 (last error set) when it cannot be read.
    int GetManualDeicingStatus();
    // 0 done; 3001 the power supply cannot heat (or the dome has no
    // heater); 3003 it could not be switched; -1 (last error set) without a
    // camera or with the device offline.
    int SetManualDeicingStatus(bool on);
    // Linkage: 1 on, 0 off, -1 (last error set) when it cannot be read.
    int GetLinkageStatus();
    bool SetLinkageStatus(bool on);

    // Names of presets 1..count: records[i] for preset i + 1 (size field
    // 104, number, name of up to 32 bytes without a closing zero when it
    // fills them, position of a preset that is set, zeros otherwise).
    // `flag` is not used by these domes. False for null records or a count
    // outside 1..300.
    bool GetPresetName(tagMIXEP_PRESET_NAME* records, int count, bool flag);
    // Writes the names of `count` records (each names its preset by its
    // number field); a record naming no preset of the dome fails the call
    // and leaves the records after it unwritten.
    bool SetPresetName(tagMIXEP_PRESET_NAME* records, int count);

    // Patrol `cruiseNo` as its 3140-byte record. `flag` is not used by
    // these domes. Null is refused.
    bool GetCruise(MIXEP_CRUISEPOINT_V50* record, int cruiseNo, int flag);
    bool getCruise(MIXEP_CRUISEPOINT_V50* record, int cruiseNo, int flag) { return GetCruise(record, cruiseNo, flag); }
    // Writes patrol `cruiseNo` from a record whose size field is 3140.
    bool SetCruise(MIXEP_CRUISEPOINT_V50* record, int cruiseNo);
    bool setCruise(MIXEP_CRUISEPOINT_V50* record, int cruiseNo) { return SetCruise(record, cruiseNo); }

    // The last ManualTrack target, for tests.
    struct TrackTarget {
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int type = -1; // -1: none yet
    };
    TrackTarget GetTrackTargetForTesting() const;

private:
    mutable std::mutex m_mutex; // guards the members below
    orvo7731::ICamera* m_pCamera = nullptr;
    TrackTarget m_track;
};

// Tests hear every command a stream sends as one line of text: the call's
// name and its numbers ("Control 23 0 4", "Preset 39 1"), before the dome
// answers. An empty function stops it. Any thread.
using PtzCallRecorder = std::function<void(const std::string& call)>;
void SetPtzCallRecorderForTesting(PtzCallRecorder recorder);

// Sends one pattern command (TrackEx) to a camera through a stream of its
// own: TrackEx(camera, 35, n) ends pattern n, recording or running. False,
// with the last error set, as CPTZCtrlStream::TrackEx.
bool TrackEx(orvo7731::ICamera* camera, unsigned int cmd, int no);

} // namespace Lantor
