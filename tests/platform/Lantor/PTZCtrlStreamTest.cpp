/*
 * Drives a PTZ stream against a simulated site and checks the result on the dome itself rather
 * than on the stream. A command goes from the stream, through the camera set on it, to the site's
 * device with the same guid, and the dome's view, motion or switches are then read back. Time
 * comes from a clock that the fixture moves by hand, so turning for seconds costs no waiting and
 * gives exact angles. The site, its state and its clock are shared by the whole process, so each
 * test sets them up and puts them back. Refused calls are judged by their return value and often
 * also by the last error.
 */
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Base/Error.h"
#include "platform/Dravex/Dravex.h"
#include "platform/Lantor/PTZCtrlStream.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Dome.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "platform/orvo7731/ICamera.h"

namespace {

constexpr std::int64_t kT0 = 1718000000000; // 2024-06-10 06:13:20 UTC

// A dual dome (its thermal sensor turns with the optical one) with three
// presets, a patrol and patterns 1-4, a bullet camera without a dome, a dome
// whose heater runs on PoE and that lacks regional exposure, and a dome that
// goes offline ten seconds in.
const char* const kSite = R"({"devices": [
  {"id": "S1", "guid": "{S1}", "category": "dual", "ipv4": "127.0.10.71", "loginHandle": 4101,
   "channels": [
     {"no": 1, "guid": "{S1-1}", "kind": "optical",
      "presets": [{"no": 1, "name": "Gate", "pan": 30, "tilt": 10, "zoom": 2},
                  {"no": 2, "name": "Yard", "pan": 200, "tilt": 20, "zoom": 1},
                  {"no": 3, "name": "Roof", "pan": 90, "tilt": -5, "zoom": 4}],
      "patrols": [{"no": 1, "points": [{"preset": 1, "stay": 5, "speed": 10}, {"preset": 2, "stay": 5, "speed": 10}]}],
      "patterns": {"low": 1, "high": 4},
      "ptz": {"presets": {"support": true, "max": 256, "namesOnDevice": true, "nameLimit": 32},
              "patrols": {"support": true, "count": 16, "points": [1, 32], "stay": [1, 120], "speed": [1, 40]},
              "patterns": {"support": true, "low": 1, "high": 4},
              "regionalExposure": true, "regionalFocus": true, "synchronizeFov": true,
              "deicing": {"support": true, "powerMode": "24vac"}}},
     {"no": 2, "guid": "{S1-2}", "kind": "thermal"}]},
  {"id": "S2", "guid": "{S2}", "category": "IPC", "ipv4": "127.0.10.72", "loginHandle": 4102,
   "channels": [{"no": 1, "guid": "{S2-1}", "kind": "thermal"}]},
  {"id": "S3", "guid": "{S3}", "category": "IPC", "ipv4": "127.0.10.73", "loginHandle": 4103,
   "channels": [{"no": 1, "guid": "{S3-1}", "kind": "optical",
      "presets": [{"no": 1, "name": "One", "pan": 10}],
      "ptz": {"presets": {"support": true}, "regionalExposure": false, "regionalFocus": false,
              "synchronizeFov": false, "deicing": {"support": true, "powerMode": "poe"}}}]},
  {"id": "S4", "guid": "{S4}", "category": "IPC", "ipv4": "127.0.10.74", "loginHandle": 4104,
   "channels": [{"no": 1, "guid": "{S4-1}", "kind": "optical",
      "presets": [{"no": 1, "name": "One", "pan": 10}], "ptz": {"presets": {"support": true}}}]}],
 "timeline": [{"at": "+10s", "target": "S4", "event": "offline"}]})";

// A camera of the site: a channel of a device.
class SiteCamera final : public orvo7731::ICamera {
public:
    SiteCamera(std::string id, std::string device, int channel)
        : m_id(std::move(id))
        , m_device(std::move(device))
        , m_channel(channel)
    {
    }
    int GetElementType() const override { return ELEMENT_TYPE_CAMERA; }
    std::string GetID() const override { return m_id; }
    std::string GetName() const override { return m_id; }
    std::string GetGroupID() const override { return {}; }
    std::string GetResourceID() const override { return {}; }
    // The site's guid serves both here and as the device ID, so either way of looking up the
    // device finds the same one.
    std::string GetDeviceGuid() const override { return m_device; }
    int GetSequence() const override { return 0; }
    // Stays true even for the camera whose device goes offline, so the failures in the offline
    // test have to come from the site and not from this flag.
    bool IsOnline() const override { return true; }
    bool IsEnabled() const override { return true; }
    std::string GetExtInfo() const override { return {}; }
    std::string GetSourceText() const override { return {}; }
    // Matches "no" in the site text, which is how a camera is tied to one channel of its device.
    int GetChannelNo() const override { return m_channel; }
    std::string GetChannelID() const override { return {}; }
    std::string GetDeviceID() const override { return m_device; }
    int GetHighTempType() const override { return 0; }
    orvo7731::CameraInfo GetCameraInfo() const override { return {}; }
    int GetTempDeviceType() const override { return 0; }
    orvo7731::PreviewConfig GetPreviewConfig() const override { return {}; }
    orvo7731::CameraDeviceInfo GetDeviceInfo() const override { return {}; }
    orvo7731::CameraParam GetCameraParam() const override { return {}; }
    int GetDeviceUserID() const override { return -1; }
    bool SetPreviewStreamType(int) override { return true; }
    bool SetPreviewMode(int) override { return true; }
    bool SetAutoStream(bool) override { return true; }
    bool SetRVStreamOpen(bool) override { return true; }
    bool IsRVStreamOpen() const override { return false; }
    // Hands out the address of a member, so the pointer is good only as long as this camera lives.
    orvo7731::PtzState* GetPtzState() override { return &m_ptz; }
    int GetThermalFlag() const override { return 0; }

private:
    std::string m_id;
    std::string m_device;
    int m_channel;
    orvo7731::PtzState m_ptz;
};

class PTZCtrlStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_now = kT0;
        // The site reads its time from m_now, so dome movement and the timeline go on only when a
        // test calls advance. The lambda holds this fixture's address and must be taken out again
        // before the fixture is destroyed.
        simsite::Clock::set([this] {
            return simsite::Clock::TimePoint(std::chrono::milliseconds(m_now.load()));
        });
        // State is kept in the test's own temporary directory, so runs do not read or overwrite
        // each other's files.
        simsite::State::instance().setPath(m_dir.path().toStdString() + "/site-state.json");
        ASSERT_TRUE(simsite::Site::instance().loadText(kSite));
        m_stream.SetStream(&m_optical);
        // Starts from an empty last error, so a code left behind by an earlier test cannot satisfy
        // a check in this one.
        Base::Error::ClearLastError();
    }
    // Undoes the process-wide settings: the state path points into a directory that goes away with
    // the fixture, the clock calls into the fixture, and later tests expect the default site
    // instead of the devices above.
    void TearDown() override
    {
        simsite::State::instance().setPath("");
        simsite::Clock::set(nullptr);
        simsite::Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json");
    }
    // Moves the site's time forward without sleeping; 2000 stands for two seconds of dome
    // movement.
    void advance(std::int64_t ms) { m_now += ms; }
    // Takes the site's "id", such as S1, not the guid that the cameras use. The id must be one of
    // the loaded site, because the result is dereferenced at once.
    static const simsite::Device& dev(const char* id) { return *simsite::Site::instance().deviceById(id).device; }
    // Reads the view of S1 afresh on each call, so call it again after each move or clock step
    // instead of keeping an old result.
    static simsite::View view() { return simsite::domeView(dev("S1")); }

    QTemporaryDir m_dir;
    // Atomic because the last test moves the time on one thread while a worker's calls may read it
    // on another.
    std::atomic<std::int64_t> m_now { kT0 };
    // The optical and thermal cameras are two channels of the same device and so share one dome;
    // the other three each have a device of their own.
    SiteCamera m_optical { "cam-s1-1", "{S1}", 1 };
    SiteCamera m_thermal { "cam-s1-2", "{S1}", 2 };
    SiteCamera m_bullet { "cam-s2-1", "{S2}", 1 };
    SiteCamera m_plain { "cam-s3-1", "{S3}", 1 };
    SiteCamera m_leaving { "cam-s4-1", "{S4}", 1 };
    // Declared after the cameras and therefore destroyed before them, so the camera set on it
    // outlives it.
    Lantor::CPTZCtrlStream m_stream;
};

// The last error is the device SDK's code (module 50).
#define expectError(code) EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(50, static_cast<int>(code)))

} // namespace

TEST_F(PTZCtrlStreamTest, DirectionsAndZoomMoveTheDomeOverTheSiteClock)
{
    // Speed 4 turns 24 degrees a second: two seconds to the right end at 48.
    ASSERT_TRUE(m_stream.Control(Lantor::kPtzRight, false, 4));
    advance(2000);
    ASSERT_TRUE(m_stream.Control(Lantor::kPtzRight, true, 4));
    // Five more seconds after the stop must change nothing. If the stop were lost, the pan would
    // be 7 x 24 = 168 degrees instead of 48.
    advance(5000);
    EXPECT_NEAR(view().pan, 48.0, 1e-6);
    EXPECT_NEAR(view().tilt, 0.0, 1e-6);

    // The thermal sensor's stream turns the same head.
    Lantor::CPTZCtrlStream thermal;
    // A second stream on the other channel of S1 carries on from the position the first one left:
    // 48 degrees less one second at 12 degrees gives 36, which is read from the same view.
    thermal.SetStream(&m_thermal);
    ASSERT_TRUE(thermal.Control(Lantor::kPtzLeft, false, 2));
    advance(1000);
    ASSERT_TRUE(thermal.Control(Lantor::kPtzLeft, true, 2));
    EXPECT_NEAR(view().pan, 36.0, 1e-6);

    // Down at speed 1 adds 3 degrees of tilt a second; zoom in grows 1.5
    // times a second; the lens reset returns zoom to 1 and keeps the rest.
    ASSERT_TRUE(m_stream.Control(Lantor::kPtzDown, false, 1));
    advance(2000);
    ASSERT_TRUE(m_stream.Control(Lantor::kPtzDown, true, 1));
    ASSERT_TRUE(m_stream.Control(Lantor::kPtzZoomIn, false, 4));
    // Zoom grows by a factor and not by a sum: from 1 it becomes 1.5 after one second and 1.5 x
    // 1.5 = 2.25 after two.
    advance(2000);
    ASSERT_TRUE(m_stream.Control(Lantor::kPtzZoomIn, true, 4));
    EXPECT_NEAR(view().tilt, 6.0, 1e-6);
    EXPECT_NEAR(view().zoom, 2.25, 1e-6);
    ASSERT_TRUE(m_stream.ResetLens());
    EXPECT_NEAR(view().zoom, 1.0, 1e-6);
    EXPECT_NEAR(view().pan, 36.0, 1e-6);
}

TEST_F(PTZCtrlStreamTest, TheThreeDRecordMovesByItsSignedSpeeds)
{
    tagKB3DPTZCONTROL record {};
    // The record carries its own size, and the call checks it, as the refused copy further down
    // shows.
    record.dwSize = sizeof(record);
    record.iPanSpeed = -3; // left at 18 degrees a second
    record.iTiltSpeed = 2; // up
    ASSERT_TRUE(m_stream.Control(&record, false));
    advance(1000);
    ASSERT_TRUE(m_stream.Control(&record, true));
    // Pan wraps into the full circle: 0 - 18 degrees reads as 342. Up is negative tilt, the
    // opposite sign to the record's positive tilt speed.
    EXPECT_NEAR(view().pan, 342.0, 1e-6);
    EXPECT_LT(view().tilt, 0.0);

    tagKB3DPTZCONTROL bad = record;
    // Everything but the size is still valid in this copy, so the parameter error can only come
    // from the size.
    bad.dwSize = 31;
    EXPECT_FALSE(m_stream.Control(&bad, false));
    expectError(MIXEP_PARAMETER_ERROR);
    EXPECT_FALSE(m_stream.Control(static_cast<tagKB3DPTZCONTROL*>(nullptr), false));
}

TEST_F(PTZCtrlStreamTest, PresetsAreSetCalledClearedAndNamedOnTheDome)
{
    // The expected pan of 90 and zoom of 4 are those of preset 3, "Roof", in the site text.
    ASSERT_TRUE(m_stream.Preset(Lantor::kPtzCallPreset, 3));
    EXPECT_NEAR(view().pan, 90.0, 1e-6);
    EXPECT_NEAR(view().zoom, 4.0, 1e-6);

    // Preset 5 stored after a move is where a later call returns.
    ASSERT_TRUE(m_stream.Control(Lantor::kPtzRight, false, 5));
    // One second at speed 5 turns 5 x 6 = 30 degrees, so preset 5 is stored at 90 + 30 = 120.
    advance(1000);
    ASSERT_TRUE(m_stream.Control(Lantor::kPtzRight, true, 5));
    ASSERT_TRUE(m_stream.Preset(Lantor::kPtzSetPreset, 5));
    // Moves the dome away to pan 30 first. Without this step the check for 120 would pass even if
    // calling preset 5 did nothing.
    ASSERT_TRUE(m_stream.Preset(Lantor::kPtzCallPreset, 1));
    ASSERT_TRUE(m_stream.Preset(Lantor::kPtzCallPreset, 5));
    EXPECT_NEAR(view().pan, 120.0, 1e-6);

    // A name of 32 bytes has no closing zero in the record and is taken whole.
    tagMIXEP_PRESET_NAME named {};
    named.dwSize = sizeof(named);
    named.wPresetNum = 5;
    // Copies exactly 32 bytes, which fills the field; a string copy would write a closing zero
    // past its end.
    std::memcpy(named.byName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 32);
    ASSERT_TRUE(m_stream.SetPresetName(&named, 1));
    std::vector<tagMIXEP_PRESET_NAME> records(300);
    ASSERT_TRUE(m_stream.GetPresetName(records.data(), 300, true));
    // Records are ordered by preset number starting at 1, so preset n is found at index n - 1 and
    // preset 5 at index 4.
    EXPECT_EQ(records[4].wPresetNum, 5);
    // The length has to be given here because the name has no closing zero. The shorter "Gate" has
    // one and can be read as a plain string.
    EXPECT_EQ(std::string(records[4].byName, 32), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    EXPECT_EQ(std::string(records[0].byName), "Gate");
    // All 300 records are filled in, size and number included, even those beyond the 256 presets
    // that the dome's ability allows.
    EXPECT_EQ(records[299].dwSize, 104u);
    EXPECT_EQ(records[299].wPresetNum, 300);

    ASSERT_TRUE(m_stream.Preset(Lantor::kPtzClearPreset, 5));
    // The vector still holds the long name from the earlier read, so the zeros checked next prove
    // that this call writes cleared presets too and does not skip them.
    ASSERT_TRUE(m_stream.GetPresetName(records.data(), 10, false));
    EXPECT_EQ(records[4].byPositionExists, 0);
    EXPECT_EQ(records[4].byName[0], 0);

    // Dravex's preset command reads the same dome.
    std::vector<tagMIXEP_PRESET_NAME> viaSdk(10);
    unsigned int returned = 0;
    // 4101 is the login handle of S1 in the site text, and ten records of 104 bytes make the
    // buffer size of 1040. Preset 5 must be gone and "Gate" present here as well.
    ASSERT_TRUE(MIXEP_GetDVRConfig(4101, MIXEP_GET_PRESETCFG, 2, viaSdk.data(), 10 * 104, &returned));
    EXPECT_EQ(viaSdk[4].byPositionExists, 0);
    EXPECT_EQ(std::string(viaSdk[0].byName), "Gate");

    // Naming a preset without a position, a record of the wrong size and
    // counts outside 1..300 are refused.
    named.wPresetNum = 9;
    EXPECT_FALSE(m_stream.SetPresetName(&named, 1));
    expectError(MIXEP_PARAMETER_ERROR);
    named.wPresetNum = 1;
    named.dwSize = 100;
    EXPECT_FALSE(m_stream.SetPresetName(&named, 1));
    EXPECT_FALSE(m_stream.GetPresetName(records.data(), 0, true));
    EXPECT_FALSE(m_stream.GetPresetName(records.data(), 301, true));
    EXPECT_FALSE(m_stream.GetPresetName(nullptr, 5, true));
}

TEST_F(PTZCtrlStreamTest, PatrolRecordsRoundTripAndPointsAreCleared)
{
    MIXEP_CRUISEPOINT_V50 record {};
    // The record goes in as zeros, so the size of 3140 as well as the points are filled in by the
    // call. The two points are those of patrol 1 in the site text, each with a stay of 5 and a
    // speed of 10.
    ASSERT_TRUE(m_stream.getCruise(&record, 1, 1));
    EXPECT_EQ(record.dwSize, 3140u);
    EXPECT_EQ(record.struCruisePoint[0].wPresetNo, 1);
    EXPECT_EQ(record.struCruisePoint[1].wPresetNo, 2);
    EXPECT_EQ(record.struCruisePoint[1].wDwell, 5);
    EXPECT_EQ(record.struCruisePoint[1].bySpeed, 10);

    // Slots (3), (0, flag 0), (7), (0, flag 1) come back as written; the
    // site reads them as points 3, 7 and 0.
    MIXEP_CRUISEPOINT_V50 written {};
    written.dwSize = sizeof(written);
    // Slot 1 is left at zero on purpose, to show that a gap survives the round trip and does not
    // end the list of points.
    written.struCruisePoint[0] = { 3, 15, 20, 0, {} };
    written.struCruisePoint[2] = { 7, 16, 21, 0, {} };
    // Preset 0 normally marks an empty slot; the flag of 1 makes this one count as a point all the
    // same.
    written.struCruisePoint[3] = { 0, 17, 22, 1, {} };
    ASSERT_TRUE(m_stream.setCruise(&written, 4));
    MIXEP_CRUISEPOINT_V50 back {};
    ASSERT_TRUE(m_stream.GetCruise(&back, 4, 1));
    // Compares the whole record byte by byte, unused slots included, which works because both
    // records start out zeroed.
    EXPECT_EQ(std::memcmp(&back, &written, sizeof(back)), 0);
    const auto points = simsite::patrolPoints(reinterpret_cast<const std::uint8_t*>(&back), sizeof(back));
    // Four slots give three points, since slot 1, with preset 0 and flag 0, is passed over.
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].preset, 3);
    EXPECT_EQ(points[1].preset, 7);
    EXPECT_EQ(points[2].preset, 0);

    // Clearing point 3 (slot 2) empties it; the others stay.
    ASSERT_TRUE(m_stream.Cruise(Lantor::kPtzClearCruisePoint, 4, 3, 1, true));
    ASSERT_TRUE(m_stream.GetCruise(&back, 4, 1));
    EXPECT_EQ(back.struCruisePoint[2].wPresetNo, 0);
    EXPECT_EQ(back.struCruisePoint[0].wPresetNo, 3);

    // Four bytes short of the 3140 that the record must state, while the rest of it is unchanged.
    written.dwSize = 3136;
    EXPECT_FALSE(m_stream.SetCruise(&written, 4));
    expectError(MIXEP_PARAMETER_ERROR);
    EXPECT_FALSE(m_stream.GetCruise(nullptr, 1, 1));
    EXPECT_FALSE(m_stream.GetCruise(&back, 17, 1)); // beyond the ability's 16
    expectError(MIXEP_PARAMETER_ERROR);
}

TEST_F(PTZCtrlStreamTest, PatrolsAndPatternsRunAndStop)
{
    // A patrol run goes to its first point's preset.
    ASSERT_TRUE(m_stream.Cruise(Lantor::kPtzRunCruise, 1, 0, 0, false));
    // Shortly after the start the dome already stands at pan 30, the position of preset 1, while
    // its motion still reads as a patrol.
    advance(100);
    EXPECT_NEAR(view().pan, 30.0, 1e-6);
    EXPECT_EQ(simsite::domeState(dev("S1")).motion, simsite::DomeState::Motion::Patrol);
    ASSERT_TRUE(m_stream.Cruise(Lantor::kPtzStopCruise, 1, 0, 0, false));
    EXPECT_EQ(simsite::domeState(dev("S1")).motion, simsite::DomeState::Motion::None);

    // Pattern 2 records a move; the free TrackEx (35) ends the recording.
    ASSERT_TRUE(m_stream.TrackEx(Lantor::kPtzRecordPatternStart, 2));
    ASSERT_TRUE(m_stream.Control(Lantor::kPtzRight, false, 1));
    advance(1000);
    ASSERT_TRUE(m_stream.Control(Lantor::kPtzRight, true, 1));
    // Moves made while recording leave the recording open; it takes the stop command to end it and
    // store the pattern.
    EXPECT_EQ(simsite::domeState(dev("S1")).recording, 2);
    // The free function takes the camera itself instead of a stream, yet acts on the same dome and
    // ends the recording that the stream began.
    ASSERT_TRUE(Lantor::TrackEx(&m_optical, Lantor::kPtzRecordPatternStop, 2));
    EXPECT_EQ(simsite::domeState(dev("S1")).recording, 0);
    EXPECT_EQ(simsite::domeState(dev("S1")).patterns.count(2), 1u);

    // Running it (by number, and as the lowest recorded) and stopping it.
    ASSERT_TRUE(m_stream.TrackEx(Lantor::kPtzRunPattern, 2));
    EXPECT_EQ(simsite::domeState(dev("S1")).pattern, 2);
    // The same stop code has a second use: with no recording open it ends the pattern that is
    // running.
    ASSERT_TRUE(Lantor::TrackEx(&m_optical, Lantor::kPtzRecordPatternStop, 2));
    EXPECT_EQ(simsite::domeState(dev("S1")).motion, simsite::DomeState::Motion::None);
    // Track takes no pattern number, so the dome picks the lowest recorded one, here 2 because it
    // is the only one recorded.
    ASSERT_TRUE(m_stream.Track(Lantor::kPtzRunPattern));
    EXPECT_EQ(simsite::domeState(dev("S1")).pattern, 2);
    ASSERT_TRUE(m_stream.Track(Lantor::kPtzStopPattern));
    ASSERT_TRUE(m_stream.TrackEx(Lantor::kPtzDeletePattern, 2));
    EXPECT_EQ(simsite::domeState(dev("S1")).patterns.count(2), 0u);
    // Succeeds although the test's only pattern has just been deleted, so having nothing left to
    // delete is not an error.
    ASSERT_TRUE(m_stream.TrackEx(Lantor::kPtzDeleteAllPatterns, 1));
}

TEST_F(PTZCtrlStreamTest, FrameZoomCentresAndZoomsOnThePicture)
{
    // A quarter of the picture right of the centre, corners in either
    // order: the centre moves a quarter of the 60-degree field to the right
    // and the zoom doubles.
    MIXEP_POINT_FRAME frame { 255, 64, 128, 191, 0 };
    ASSERT_TRUE(m_stream.SelZoomIn(&frame));
    EXPECT_GT(view().pan, 10.0);
    EXPECT_LT(view().pan, 20.0);
    EXPECT_GT(view().zoom, 1.5);

    // 256 is one step beyond the largest coordinate, 255, and is enough to have the frame refused.
    MIXEP_POINT_FRAME outside { 0, 0, 256, 100, 0 };
    EXPECT_FALSE(m_stream.SelZoomIn(&outside));
    expectError(MIXEP_PARAMETER_ERROR);
    EXPECT_FALSE(m_stream.SelZoomIn(nullptr));
}

TEST_F(PTZCtrlStreamTest, SwitchesAndProbesFollowTheDomesAbility)
{
    const simsite::Device& s1 = dev("S1");
    ASSERT_TRUE(m_stream.Control(Lantor::kPtzLight, false, 4));
    ASSERT_TRUE(m_stream.Control(Lantor::kPtzWiper, false, 4));
    // Switches are read back from the dome, so these checks fail if the stream merely remembers
    // what it was told.
    EXPECT_TRUE(simsite::domeAux(s1, simsite::DomeAux::Light));
    EXPECT_TRUE(simsite::domeAux(s1, simsite::DomeAux::Wiper));
    ASSERT_TRUE(m_stream.Control(Lantor::kPtzLight, true, 4));
    EXPECT_FALSE(simsite::domeAux(s1, simsite::DomeAux::Light));

    ASSERT_TRUE(m_stream.Control(Lantor::kPtzAutoPan, false, 2));
    advance(3000);
    // Auto pan at speed 2 turns 12 degrees a second, as a manual turn does, so three seconds from
    // 0 give 36.
    EXPECT_NEAR(view().pan, 36.0, 1e-6);
    ASSERT_TRUE(m_stream.Control(Lantor::kPtzAutoPan, true, 2));

    EXPECT_TRUE(m_stream.SetLinkageStatus(true));
    EXPECT_EQ(m_stream.GetLinkageStatus(), 1);
    EXPECT_TRUE(m_stream.SetManualFaceSnap(true));
    // Starts as false, so finding true afterwards proves that the call filled it in.
    bool face = false;
    EXPECT_TRUE(m_stream.GetManualFaceSnap(face));
    EXPECT_TRUE(face);
    EXPECT_TRUE(m_stream.OneTouchCurise(true));
    EXPECT_TRUE(simsite::domeAux(s1, simsite::DomeAux::OneTouchPatrol));
    EXPECT_TRUE(m_stream.OneTouchLightHouse(true));
    EXPECT_TRUE(simsite::domeAux(s1, simsite::DomeAux::OneTouchPark));
    // The heater setter returns a code where 0 means success, unlike the bool setters around it;
    // the getter returns 1 for on, 0 for off and -1 on failure.
    EXPECT_EQ(m_stream.SetManualDeicingStatus(true), 0);
    EXPECT_EQ(m_stream.GetManualDeicingStatus(), 1);
    EXPECT_EQ(m_stream.SetManualDeicingStatus(false), 0);
    EXPECT_EQ(m_stream.GetManualDeicingStatus(), 0);
    EXPECT_TRUE(m_stream.IsSupportRegionalExposure());
    EXPECT_TRUE(m_stream.IsSupportRegionalFocus());
    EXPECT_TRUE(m_stream.SupportSynchronizeFOV());
    EXPECT_TRUE(m_stream.SetSynchronizeFOV(true));
    EXPECT_TRUE(m_stream.RegionalExposure(100, 100, 500, 600));
    // The last coordinate of 1001 is out of range and refuses the whole call, though the other
    // three are valid.
    EXPECT_FALSE(m_stream.RegionalFocus(100, 100, 500, 1001));
    EXPECT_TRUE(m_stream.ManualTrack(0.1f, 0.2f, 0.3f, 0.4f, 0));
    EXPECT_EQ(m_stream.GetTrackTargetForTesting().type, 0);
    EXPECT_FLOAT_EQ(m_stream.GetTrackTargetForTesting().y2, 0.4f);
    EXPECT_TRUE(m_stream.FocusOnePush());
    EXPECT_TRUE(m_stream.Control(Lantor::kPtzFocusNear, false, 3));
    EXPECT_TRUE(m_stream.Control(Lantor::kPtzIrisClose, true, 3));

    // A dome on PoE cannot heat and has no regional functions.
    Lantor::CPTZCtrlStream plain;
    plain.SetStream(&m_plain);
    // S3 does list deicing as supported, but its power mode is "poe", so the refusal has a code of
    // its own and is not the general -1.
    EXPECT_EQ(plain.SetManualDeicingStatus(true), simsite::kDeicingPowerModeRefused);
    EXPECT_FALSE(plain.IsSupportRegionalExposure());
    // A probe that answers false also sets the last error. That lets a caller tell a missing
    // ability from a lost connection, where the same probe sets the connection error.
    expectError(MIXEP_NOSUPPORT);
    EXPECT_FALSE(plain.IsSupportRegionalFocus());
    EXPECT_FALSE(plain.SupportSynchronizeFOV());
    EXPECT_FALSE(plain.RegionalExposure(0, 0, 10, 10));
    EXPECT_FALSE(plain.SetSynchronizeFOV(true));
}

TEST_F(PTZCtrlStreamTest, RefusedCommandsSetTheDeviceError)
{
    // The on-screen menu and unknown codes are refused as not supported.
    struct Row {
        const char* name;
        std::function<bool()> call;
    };
    // Each call is kept as a function so that the loop below can clear the error just before
    // running it.
    const std::vector<Row> refused = {
        { "menu", [this] { return m_stream.Control(Lantor::kPtzMenu, false, -1); } },
        { "control 99", [this] { return m_stream.Control(99, false, 4); } },
        { "preset 10", [this] { return m_stream.Preset(10, 1); } },
        { "cruise 30", [this] { return m_stream.Cruise(30, 1, 1, 0, false); } },
        { "track 34", [this] { return m_stream.Track(34); } },
        { "track ex 37", [this] { return m_stream.TrackEx(37, 1); } },
    };
    for (const Row& r : refused) {
        SCOPED_TRACE(r.name);
        // Without this, a row that set no error would pass on the code left by the row before it.
        Base::Error::ClearLastError();
        EXPECT_FALSE(r.call());
        expectError(MIXEP_NOSUPPORT);
    }

    // A camera without a dome refuses every PTZ call as not supported.
    Lantor::CPTZCtrlStream bullet;
    // The channel of S2 has no "ptz" part in the site text, and that is why its calls are refused.
    bullet.SetStream(&m_bullet);
    EXPECT_FALSE(bullet.Control(Lantor::kPtzRight, false, 4));
    expectError(MIXEP_NOSUPPORT);
    EXPECT_FALSE(bullet.Preset(Lantor::kPtzCallPreset, 1));
    expectError(MIXEP_NOSUPPORT);
    EXPECT_EQ(bullet.GetManualDeicingStatus(), -1);

    // Without a camera every call fails.
    Lantor::CPTZCtrlStream none;
    // No camera was ever set on this stream, which counts as a parameter error and not as a
    // missing ability.
    EXPECT_FALSE(none.Control(Lantor::kPtzRight, false, 4));
    expectError(MIXEP_PARAMETER_ERROR);
    EXPECT_EQ(none.SetManualDeicingStatus(true), -1);
    EXPECT_EQ(none.GetLinkageStatus(), -1);

    // A preset without position cannot be called; a number beyond the
    // ability's maximum cannot be set.
    EXPECT_FALSE(m_stream.Preset(Lantor::kPtzCallPreset, 7));
    expectError(MIXEP_PARAMETER_ERROR);
    // The site text gives the dome a maximum of 256 presets, so 257 is the first number refused.
    EXPECT_FALSE(m_stream.Preset(Lantor::kPtzSetPreset, 257));
    expectError(MIXEP_PARAMETER_ERROR);
}

TEST_F(PTZCtrlStreamTest, AnOfflineDeviceFailsEveryCallWithTheConnectionError)
{
    Lantor::CPTZCtrlStream leaving;
    leaving.SetStream(&m_leaving);
    // Works while S4 is still online, which shows that the later failures are due to the
    // connection and not to the preset or the camera.
    ASSERT_TRUE(leaving.Preset(Lantor::kPtzCallPreset, 1));
    // One millisecond past the event at "+10s", so the device is offline for all the calls that
    // follow.
    advance(10001); // the timeline takes S4 offline

    // The arguments are filled in properly, so that a parameter error cannot hide the connection
    // error each row expects.
    MIXEP_CRUISEPOINT_V50 record {};
    record.dwSize = sizeof(record);
    tagMIXEP_PRESET_NAME names[2] {};
    names[0].dwSize = sizeof(names[0]);
    names[0].wPresetNum = 1;
    MIXEP_POINT_FRAME frame { 0, 0, 100, 100, 0 };
    tagKB3DPTZCONTROL move {};
    move.dwSize = sizeof(move);
    move.iPanSpeed = 1;
    bool on = false;
    struct Row {
        const char* name;
        std::function<bool()> call;
    };
    // Each row is turned into a bool that is true on success; the heater calls return numbers and
    // are compared with 0 for that reason.
    const std::vector<Row> calls = {
        { "control", [&] { return leaving.Control(Lantor::kPtzRight, false, 4); } },
        { "stop", [&] { return leaving.Control(Lantor::kPtzRight, true, 4); } },
        { "3D", [&] { return leaving.Control(&move, false); } },
        { "preset", [&] { return leaving.Preset(Lantor::kPtzCallPreset, 1); } },
        { "cruise", [&] { return leaving.Cruise(Lantor::kPtzRunCruise, 1, 0, 0, false); } },
        { "track", [&] { return leaving.Track(Lantor::kPtzRunPattern); } },
        { "track ex", [&] { return leaving.TrackEx(Lantor::kPtzRecordPatternStop, 1); } },
        { "free track ex", [&] { return Lantor::TrackEx(&m_leaving, Lantor::kPtzRecordPatternStop, 1); } },
        { "focus", [&] { return leaving.FocusOnePush(); } },
        { "lens", [&] { return leaving.ResetLens(); } },
        { "frame", [&] { return leaving.SelZoomIn(&frame); } },
        { "manual track", [&] { return leaving.ManualTrack(0, 0, 1, 1, 0); } },
        { "exposure", [&] { return leaving.RegionalExposure(0, 0, 10, 10); } },
        { "probe", [&] { return leaving.IsSupportRegionalFocus(); } },
        { "face", [&] { return leaving.GetManualFaceSnap(on); } },
        { "linkage", [&] { return leaving.SetLinkageStatus(true); } },
        { "get names", [&] { return leaving.GetPresetName(names, 2, true); } },
        { "set names", [&] { return leaving.SetPresetName(names, 1); } },
        { "get patrol", [&] { return leaving.getCruise(&record, 1, 1); } },
        { "set patrol", [&] { return leaving.setCruise(&record, 1); } },
        { "heater", [&] { return leaving.SetManualDeicingStatus(true) == 0; } },
        { "heater state", [&] { return leaving.GetManualDeicingStatus() >= 0; } },
    };
    for (const Row& r : calls) {
        SCOPED_TRACE(r.name);
        Base::Error::ClearLastError();
        EXPECT_FALSE(r.call());
        expectError(MIXEP_NETWORK_FAIL_CONNECT);
    }
    // Nothing the offline calls asked for reached the dome.
    EXPECT_EQ(simsite::domeState(dev("S4")).motion, simsite::DomeState::Motion::None);
}

TEST_F(PTZCtrlStreamTest, CommandsFromTwoThreadsAndACameraChangeStayConsistent)
{
    // The GUI thread turns the dome while a worker reads presets and
    // patrols and the camera is switched between the two sensors.
    std::atomic<bool> stop { false };
    // The worker counts its failures and leaves the check to the main thread after the join.
    std::atomic<int> readFailures { 0 };
    std::thread worker([&] {
        std::vector<tagMIXEP_PRESET_NAME> records(300);
        MIXEP_CRUISEPOINT_V50 record {};
        while (!stop) {
            if (!m_stream.GetPresetName(records.data(), 300, true) || !m_stream.getCruise(&record, 1, 1))
                ++readFailures;
        }
    });
    for (int i = 0; i < 200; ++i) {
        // Even rounds start a turn through the optical camera and odd rounds stop it through the
        // thermal one. Both lead to the dome of S1, so each start is ended by the next round, and
        // round 199 leaves the dome at rest.
        m_stream.SetStream(i % 2 ? &m_thermal : &m_optical);
        // EXPECT and not ASSERT, because an early return would destroy the running thread object
        // and end the whole program.
        EXPECT_TRUE(m_stream.Control(Lantor::kPtzRight, i % 2 == 1, 4));
        advance(10);
    }
    // Must come before the join, since the worker loops until it sees this flag.
    stop = true;
    worker.join();
    EXPECT_EQ(readFailures.load(), 0);
    EXPECT_EQ(simsite::domeState(dev("S1")).motion, simsite::DomeState::Motion::None);
}
