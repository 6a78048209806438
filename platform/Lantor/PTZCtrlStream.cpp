/*
 * Carries PTZ commands for one camera to the simulated dome of that camera's device. A command
 * copies the camera pointer out under m_mutex, resolves it to an online site device, checks its
 * arguments and calls a dome function; done and fail turn a refusal into the base library's last
 * error. Operations that depend on what the dome offers go through resolveAbility instead of
 * resolve. The call recorder is shared by the whole process and has its own mutex, apart from the
 * one in the stream.
 */
#include "platform/Lantor/PTZCtrlStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Base/Error.h"
#include "platform/Dravex/Dravex.h"
#include "platform/SimSite/Dome.h"
#include "platform/SimSite/Site.h"
#include "platform/orvo7731/ICamera.h"

namespace Lantor {

namespace {

// First half of the last error pair: an offline device is reported as {50, 7}.
constexpr int kSdkModule = 50;

// The calls told to the tests' recorder (none outside tests).
std::mutex g_recorderMutex;
PtzCallRecorder g_recorder;

// The recorder runs with the mutex held, so replacing it waits for a call in progress. The
// recorder must therefore not send a recorded command or replace itself, since this mutex cannot
// be locked twice by one thread.
void recordCall(const std::string& call)
{
    const std::lock_guard<std::mutex> lock(g_recorderMutex);
    if (g_recorder)
        g_recorder(call);
}

// The result is false on purpose: callers can write return fail(code), or condition || fail(code),
// which leaves the last error alone when the condition holds.
bool fail(unsigned int code)
{
    Base::Error::SetLastError(kSdkModule, static_cast<int>(code));
    return false;
}

// The device SDK's code for a refusal of the dome.
unsigned int errorCode(simsite::DomeError error)
{
    switch (error) {
    case simsite::DomeError::None:
        return MIXEP_NOERROR;
    case simsite::DomeError::NoDome:
        return MIXEP_NOSUPPORT;
    // These refusals share one code, so a caller cannot tell a busy dome from a bad number by the
    // last error. The switch has no default label, which lets a compiler warn when a new
    // enumerator is not handled.
    case simsite::DomeError::BadNumber:
    case simsite::DomeError::NotSet:
    case simsite::DomeError::Busy:
    case simsite::DomeError::BadRecord:
    case simsite::DomeError::WriteFailed:
        break;
    }
    return MIXEP_PARAMETER_ERROR;
}

// The result of a dome call: true, or false with the last error set. The
// error is taken by reference, so that a call written as
// done(call(&error), error) reads it after the call filled it.
bool done(bool ok, const simsite::DomeError& error)
{
    if (ok)
        return true;
    // A call that failed without filling in an error is reported as a parameter error. Otherwise
    // false would come with the code for no error.
    return fail(error == simsite::DomeError::None ? MIXEP_PARAMETER_ERROR : errorCode(error));
}

// What a command acts on: the camera's site device (the holder keeps its
// description alive for the call) and channel.
struct Target {
    simsite::Site::DeviceRef device;
    int channel = 0;
    // Call this after resolve has succeeded; before that there is no device to dereference.
    const simsite::Device& dev() const { return *device.device; }
};

// The dome's ability as the camera's channel answers it: the channel's own,
// else the device's dome's.
const simsite::PtzAbility* ability(const Target& t)
{
    const simsite::Channel* own = t.device->channel(t.channel);
    // An ability record that is not marked present counts as missing, and the device's dome
    // channel answers instead.
    if (own && own->ptz.ability.present)
        return &own->ptz.ability;
    const simsite::Channel* dome = simsite::domeChannel(t.dev());
    return dome ? &dome->ptz.ability : nullptr;
}

// Maps a command number to a movement, for example 25 to UpLeft. For any other number it returns
// false and leaves move as it was, so Control also uses it to test whether a command is a movement
// at all.
bool directionMove(unsigned int cmd, simsite::DomeMove& move)
{
    switch (cmd) {
    case kPtzUp:
        move = simsite::DomeMove::Up;
        return true;
    case kPtzDown:
        move = simsite::DomeMove::Down;
        return true;
    case kPtzLeft:
        move = simsite::DomeMove::Left;
        return true;
    case kPtzRight:
        move = simsite::DomeMove::Right;
        return true;
    case kPtzUpLeft:
        move = simsite::DomeMove::UpLeft;
        return true;
    case kPtzUpRight:
        move = simsite::DomeMove::UpRight;
        return true;
    case kPtzDownLeft:
        move = simsite::DomeMove::DownLeft;
        return true;
    case kPtzDownRight:
        move = simsite::DomeMove::DownRight;
        return true;
    case kPtzZoomIn:
        move = simsite::DomeMove::ZoomIn;
        return true;
    case kPtzZoomOut:
        move = simsite::DomeMove::ZoomOut;
        return true;
    default:
        return false;
    }
}

// The movement of a 3D record's pan and tilt speeds (tilt positive up).
simsite::DomeMove moveOf(std::int64_t pan, std::int64_t tilt)
{
    // The sign of tilt picks up or down, then the sign of pan picks the diagonal: pan -3 with tilt
    // 5 gives UpLeft, and pan 0 with tilt 5 gives Up.
    if (tilt > 0)
        return pan > 0 ? simsite::DomeMove::UpRight : pan < 0 ? simsite::DomeMove::UpLeft : simsite::DomeMove::Up;
    if (tilt < 0)
        return pan > 0 ? simsite::DomeMove::DownRight
            : pan < 0  ? simsite::DomeMove::DownLeft
                       : simsite::DomeMove::Down;
    // Tilt is zero here. A pan of zero would come out as Left, so the caller must rule out the
    // case where both are zero first.
    return pan > 0 ? simsite::DomeMove::Right : simsite::DomeMove::Left;
}

// Drops the sign, which the movement already carries, and caps the size at kMaxSpeed: -3 becomes
// 3. The 64-bit argument leaves room for the magnitude of the lowest 32-bit value.
int speedOf(std::int64_t value)
{
    return static_cast<int>(std::min<std::int64_t>(std::llabs(value), simsite::kMaxSpeed));
}

} // namespace

CPTZCtrlStream::CPTZCtrlStream() = default;
CPTZCtrlStream::~CPTZCtrlStream() = default;

// A command that has already fetched the old camera finishes with it, so that camera must stay
// alive until such commands return.
void CPTZCtrlStream::SetStream(orvo7731::ICamera* camera)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_pCamera = camera;
}

// Copies the pointer and releases the lock before the command goes on, so site calls run without
// m_mutex and SetStream does not wait for them.
orvo7731::ICamera* CPTZCtrlStream::GetStream() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_pCamera;
}

namespace {

// The site device of the stream's camera, online now; false with the last
// error set otherwise.
bool resolve(orvo7731::ICamera* camera, Target& target)
{
    if (!camera)
        return fail(MIXEP_PARAMETER_ERROR);
    simsite::Site& site = simsite::Site::instance();
    const std::string deviceId = camera->GetDeviceID();
    // The camera's device ID is tried as a GUID first and as a plain id second, so either form
    // finds the device.
    target.device = site.deviceByGuid(deviceId);
    if (!target.device)
        target.device = site.deviceById(deviceId);
    if (!target.device)
        return fail(MIXEP_USER_NOT_EXIST);
    // This has to follow the null check, because dev() dereferences the device that was found.
    if (!site.isOnline(target.dev()))
        return fail(MIXEP_NETWORK_FAIL_CONNECT);
    target.channel = camera->GetChannelNo();
    return true;
}

// The target, and the dome's ability (false, 23, when the dome has none).
bool resolveAbility(orvo7731::ICamera* camera, Target& target, const simsite::PtzAbility*& out)
{
    if (!resolve(camera, target))
        return false;
    out = ability(target);
    // Both parts are needed: a channel can carry an ability of its own while the device has no
    // dome channel to act on. Since out may already be set when this fails, callers use it after
    // true alone. It points into the device description, so it must not outlive target.
    if (!out || !simsite::domeChannel(target.dev()))
        return fail(MIXEP_NOSUPPORT);
    return true;
}

// For operations that need a dome but do not care what it offers; the ability is looked up and
// dropped.
bool resolveDome(orvo7731::ICamera* camera, Target& target)
{
    const simsite::PtzAbility* unused = nullptr;
    return resolveAbility(camera, target, unused);
}

} // namespace

bool CPTZCtrlStream::Control(unsigned int cmd, bool stop, int speed)
{
    // Recorded before the camera is resolved, so a command that is then refused is heard too.
    recordCall(
        "Control " + std::to_string(cmd) + " " + std::to_string(stop ? 1 : 0) + " " + std::to_string(speed));
    Target t;
    if (!resolve(GetStream(), t))
        return false;
    simsite::DomeError error = simsite::DomeError::None;
    simsite::DomeMove move = simsite::DomeMove::Right;
    switch (cmd) {
    // For the light, wiper and auto pan, stop means off, hence the negated flag. Auto pan alone
    // among them passes the speed on.
    case kPtzLight:
        return done(simsite::setDomeAux(t.dev(), simsite::DomeAux::Light, !stop, &error), error);
    case kPtzWiper:
        return done(simsite::setDomeAux(t.dev(), simsite::DomeAux::Wiper, !stop, &error), error);
    case kPtzAutoPan:
        return done(simsite::setAutoPan(t.dev(), !stop, speed, &error), error);
    case kPtzFocusNear:
    case kPtzFocusFar:
    case kPtzIrisOpen:
    case kPtzIrisClose:
        // Focus and iris change nothing in the site's pictures.
        return simsite::domeChannel(t.dev()) != nullptr || fail(MIXEP_NOSUPPORT);
    default:
        break;
    }
    // An unknown number is refused before stop is looked at, so stopping with such a number does
    // not end a running movement.
    if (!directionMove(cmd, move))
        return fail(MIXEP_NOSUPPORT);
    // The direction is not passed on: a stop needs some movement number, but it does not have to
    // be the one that started the movement.
    if (stop)
        return done(simsite::stopMove(t.dev(), &error), error);
    return done(simsite::startMove(t.dev(), move, speed, &error), error);
}

bool CPTZCtrlStream::Control(tagKB3DPTZCONTROL* record, bool stop)
{
    Target t;
    if (!resolve(GetStream(), t))
        return false;
    // The record is checked even when stop is true, so ending a movement this way still takes a
    // record of the right size.
    if (!record || record->dwSize != sizeof(tagKB3DPTZCONTROL))
        return fail(MIXEP_PARAMETER_ERROR);
    simsite::DomeError error = simsite::DomeError::None;
    const std::int64_t pan = record->iPanSpeed;
    const std::int64_t tilt = record->iTiltSpeed;
    const std::int64_t zoom = record->iZoomSpeed;
    if (stop || (pan == 0 && tilt == 0 && zoom == 0))
        return done(simsite::stopMove(t.dev(), &error), error);
    // Pan and tilt win over zoom: a record with pan 3 and zoom 2 only pans. The dome takes one
    // speed, so the larger magnitude is used; pan -3 with tilt 5 moves UpLeft at 5.
    if (pan != 0 || tilt != 0)
        return done(simsite::startMove(t.dev(), moveOf(pan, tilt), speedOf(std::max(std::llabs(pan), std::llabs(tilt))),
                        &error),
            error);
    // Pan and tilt are zero here and zoom is not, so its sign decides: -2 zooms out at speed 2.
    return done(simsite::startMove(t.dev(), zoom > 0 ? simsite::DomeMove::ZoomIn : simsite::DomeMove::ZoomOut,
                    speedOf(zoom), &error),
        error);
}

// Succeeds when the device is online and has a dome; no state of the dome is changed.
bool CPTZCtrlStream::FocusOnePush()
{
    recordCall("FocusOnePush");
    Target t;
    return resolveDome(GetStream(), t);
}

bool CPTZCtrlStream::ResetLens()
{
    recordCall("ResetLens");
    Target t;
    if (!resolve(GetStream(), t))
        return false;
    simsite::DomeError error = simsite::DomeError::None;
    return done(simsite::resetZoom(t.dev(), &error), error);
}

bool CPTZCtrlStream::Preset(unsigned int cmd, unsigned int no)
{
    recordCall("Preset " + std::to_string(cmd) + " " + std::to_string(no));
    Target t;
    if (!resolve(GetStream(), t))
        return false;
    // Compared while still unsigned, so a huge number such as 4294967295 is refused here instead
    // of turning into -1 in the cast below. Zero passes and is left to the dome function.
    if (no > static_cast<unsigned int>(simsite::kMaxPresetNo))
        return fail(MIXEP_PARAMETER_ERROR);
    const int n = static_cast<int>(no);
    simsite::DomeError error = simsite::DomeError::None;
    switch (cmd) {
    case kPtzSetPreset:
        return done(simsite::setPreset(t.dev(), n, &error), error);
    case kPtzClearPreset:
        return done(simsite::clearPreset(t.dev(), n, &error), error);
    case kPtzCallPreset:
        return done(simsite::callPreset(t.dev(), n, &error), error);
    default:
        return fail(MIXEP_NOSUPPORT);
    }
}

bool CPTZCtrlStream::Cruise(
    unsigned int cmd, unsigned char cruiseNo, unsigned char pointNo, unsigned short /*value*/, bool /*flag*/)
{
    recordCall("Cruise " + std::to_string(cmd) + " " + std::to_string(cruiseNo) + " " + std::to_string(pointNo));
    Target t;
    if (!resolve(GetStream(), t))
        return false;
    simsite::DomeError error = simsite::DomeError::None;
    switch (cmd) {
    // Patrol and point numbers go on unchecked here; the dome function judges them and its error
    // reaches the caller through done.
    case kPtzRunCruise:
        return done(simsite::runPatrol(t.dev(), cruiseNo, &error), error);
    case kPtzStopCruise:
        return done(simsite::stopPatrol(t.dev(), cruiseNo, &error), error);
    case kPtzClearCruisePoint:
        return done(simsite::clearPatrolPoint(t.dev(), cruiseNo, pointNo, &error), error);
    default:
        return fail(MIXEP_NOSUPPORT);
    }
}

bool CPTZCtrlStream::Track(unsigned int cmd)
{
    recordCall("Track " + std::to_string(cmd));
    Target t;
    if (!resolve(GetStream(), t))
        return false;
    simsite::DomeError error = simsite::DomeError::None;
    switch (cmd) {
    // Track has no pattern number to pass, so it gives 0, which leaves the choice of pattern to
    // the dome.
    case kPtzRunPattern:
        return done(simsite::runPattern(t.dev(), 0, &error), error);
    case kPtzStopPattern:
        return done(simsite::stopPattern(t.dev(), 0, &error), error);
    default:
        return fail(MIXEP_NOSUPPORT);
    }
}

bool CPTZCtrlStream::TrackEx(unsigned int cmd, int no)
{
    recordCall("TrackEx " + std::to_string(cmd) + " " + std::to_string(no));
    Target t;
    if (!resolve(GetStream(), t))
        return false;
    simsite::DomeError error = simsite::DomeError::None;
    switch (cmd) {
    case kPtzRecordPatternStart:
        return done(simsite::startPatternRecord(t.dev(), no, &error), error);
    // Uses the same stopPattern call as Track, which is why it ends a pattern that runs as well as
    // one that records. Number 44 belongs to Track and is refused here.
    case kPtzRecordPatternStop:
        return done(simsite::stopPattern(t.dev(), no, &error), error);
    case kPtzRunPattern:
        return done(simsite::runPattern(t.dev(), no, &error), error);
    case kPtzDeletePattern:
        return done(simsite::deletePattern(t.dev(), no, &error), error);
    case kPtzDeleteAllPatterns:
        return done(simsite::deleteAllPatterns(t.dev(), &error), error);
    default:
        return fail(MIXEP_NOSUPPORT);
    }
}

bool CPTZCtrlStream::ManualTrack(float x1, float y1, float x2, float y2, int type)
{
    recordCall("ManualTrack " + std::to_string(type));
    Target t;
    if (!resolveDome(GetStream(), t))
        return false;
    // Locked only now because GetStream above takes the same mutex; locking at the top would
    // deadlock. The target is kept in this stream object and not in the site's state.
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_track = { x1, y1, x2, y2, type };
    return true;
}

// Copies the target under the lock, so its five values come from one ManualTrack call even while
// another thread stores a new one.
CPTZCtrlStream::TrackTarget CPTZCtrlStream::GetTrackTargetForTesting() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_track;
}

bool CPTZCtrlStream::SelZoomIn(MIXEP_POINT_FRAME* frame)
{
    // The null test is needed here already, since the text is built before the frame is checked; a
    // null frame is recorded as the bare name.
    recordCall(frame ? "SelZoomIn " + std::to_string(frame->xTop) + " " + std::to_string(frame->yTop) + " "
                + std::to_string(frame->xBottom) + " " + std::to_string(frame->yBottom)
                     : std::string("SelZoomIn"));
    Target t;
    if (!resolve(GetStream(), t))
        return false;
    if (!frame)
        return fail(MIXEP_PARAMETER_ERROR);
    const std::int32_t values[] = { frame->xTop, frame->yTop, frame->xBottom, frame->yBottom };
    for (std::int32_t v : values) {
        // All four values are tested before the dome is called, so a frame with one bad corner
        // moves nothing. Both 0 and 255 are allowed.
        if (v < 0 || v > 255)
            return fail(MIXEP_PARAMETER_ERROR);
    }
    simsite::DomeError error = simsite::DomeError::None;
    // Dividing by 255.0 turns the values into picture fractions: 0 gives 0.0, 51 gives 0.2 and 255
    // gives 1.0. An integer divisor would cut everything below 255 to 0.
    return done(simsite::centreOn(t.dev(), t.channel, frame->xTop / 255.0, frame->yTop / 255.0,
                    frame->xBottom / 255.0, frame->yBottom / 255.0, &error),
        error);
}

namespace {

// A rectangle in 1/1000 units, corners in any order.
bool validThousandths(int x1, int y1, int x2, int y2)
{
    // Each value is tested alone and both ends count as inside: 1000, 0, 200, 1000 passes, while a
    // single 1001 fails. A rectangle of no width or height passes too.
    for (int v : { x1, y1, x2, y2 }) {
        if (v < 0 || v > 1000)
            return false;
    }
    return true;
}

} // namespace

bool CPTZCtrlStream::RegionalExposure(int x1, int y1, int x2, int y2)
{
    recordCall("RegionalExposure " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " "
        + std::to_string(y2));
    Target t;
    const simsite::PtzAbility* a = nullptr;
    if (!resolveAbility(GetStream(), t, a))
        return false;
    // The ability comes before the rectangle, so a dome without the function answers 23 even when
    // the numbers are bad as well.
    if (!a->regionalExposure)
        return fail(MIXEP_NOSUPPORT);
    // A good rectangle is only acknowledged; it is neither stored nor passed to the site.
    return validThousandths(x1, y1, x2, y2) || fail(MIXEP_PARAMETER_ERROR);
}

bool CPTZCtrlStream::RegionalFocus(int x1, int y1, int x2, int y2)
{
    recordCall("RegionalFocus " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " "
        + std::to_string(y2));
    Target t;
    const simsite::PtzAbility* a = nullptr;
    if (!resolveAbility(GetStream(), t, a))
        return false;
    // Tested on its own flag, so a dome can offer regional exposure and still refuse regional
    // focus.
    if (!a->regionalFocus)
        return fail(MIXEP_NOSUPPORT);
    return validThousandths(x1, y1, x2, y2) || fail(MIXEP_PARAMETER_ERROR);
}

bool CPTZCtrlStream::IsSupportRegionalExposure()
{
    Target t;
    const simsite::PtzAbility* a = nullptr;
    // False has several causes, and the last error tells them apart: 23 for a dome without the
    // function, 7 for a device that is offline. Asking can therefore overwrite an earlier last
    // error.
    return resolveAbility(GetStream(), t, a) && (a->regionalExposure || fail(MIXEP_NOSUPPORT));
}

bool CPTZCtrlStream::IsSupportRegionalFocus()
{
    Target t;
    const simsite::PtzAbility* a = nullptr;
    return resolveAbility(GetStream(), t, a) && (a->regionalFocus || fail(MIXEP_NOSUPPORT));
}

// Reads the same ability flag that SetSynchronizeFOV tests before it switches.
bool CPTZCtrlStream::SupportSynchronizeFOV()
{
    Target t;
    const simsite::PtzAbility* a = nullptr;
    return resolveAbility(GetStream(), t, a) && (a->synchronizeFov || fail(MIXEP_NOSUPPORT));
}

namespace {

// Shared path of the plain switches. It uses resolve and not resolveDome, so a missing dome is
// reported by setDomeAux itself. Callers do their own recording first, because the command's name
// is not known here.
bool setAux(orvo7731::ICamera* camera, simsite::DomeAux aux, bool on)
{
    Target t;
    if (!resolve(camera, t))
        return false;
    simsite::DomeError error = simsite::DomeError::None;
    return done(simsite::setDomeAux(t.dev(), aux, on, &error), error);
}

} // namespace

bool CPTZCtrlStream::OneTouchCurise(bool on)
{
    recordCall(std::string("OneTouchCurise ") + (on ? "1" : "0"));
    return setAux(GetStream(), simsite::DomeAux::OneTouchPatrol, on);
}

bool CPTZCtrlStream::OneTouchLightHouse(bool on)
{
    recordCall(std::string("OneTouchLightHouse ") + (on ? "1" : "0"));
    // The state behind this command is the dome's OneTouchPark switch.
    return setAux(GetStream(), simsite::DomeAux::OneTouchPark, on);
}

bool CPTZCtrlStream::SetManualFaceSnap(bool on)
{
    recordCall(std::string("SetManualFaceSnap ") + (on ? "1" : "0"));
    return setAux(GetStream(), simsite::DomeAux::FaceCapture, on);
}

bool CPTZCtrlStream::GetManualFaceSnap(bool& on)
{
    Target t;
    // On failure the caller's variable keeps its old value.
    if (!resolveDome(GetStream(), t))
        return false;
    on = simsite::domeAux(t.dev(), simsite::DomeAux::FaceCapture);
    return true;
}

bool CPTZCtrlStream::SetSynchronizeFOV(bool on)
{
    recordCall(std::string("SetSynchronizeFOV ") + (on ? "1" : "0"));
    Target t;
    const simsite::PtzAbility* a = nullptr;
    if (!resolveAbility(GetStream(), t, a))
        return false;
    // This ability test is what keeps the command from using setAux like the other switches: a
    // dome that cannot synchronise must refuse it.
    if (!a->synchronizeFov)
        return fail(MIXEP_NOSUPPORT);
    simsite::DomeError error = simsite::DomeError::None;
    return done(simsite::setDomeAux(t.dev(), simsite::DomeAux::SynchronizeFov, on, &error), error);
}

int CPTZCtrlStream::GetManualDeicingStatus()
{
    Target t;
    // The result has three values, so callers must not test it as a bool: -1 would count as on.
    if (!resolveDome(GetStream(), t))
        return -1;
    return simsite::deicing(t.dev()) ? 1 : 0;
}

int CPTZCtrlStream::SetManualDeicingStatus(bool on)
{
    recordCall(std::string("SetManualDeicingStatus ") + (on ? "1" : "0"));
    Target t;
    if (!resolve(GetStream(), t))
        return -1;
    // The code goes back as it is, and this method sets no last error for it. Because resolve is
    // used above, -1 means that the camera or its device could not be reached, while a device
    // without a heater is answered by setDeicing.
    return simsite::setDeicing(t.dev(), on);
}

int CPTZCtrlStream::GetLinkageStatus()
{
    Target t;
    if (!resolveDome(GetStream(), t))
        return -1;
    return simsite::domeAux(t.dev(), simsite::DomeAux::Linkage) ? 1 : 0;
}

bool CPTZCtrlStream::SetLinkageStatus(bool on)
{
    recordCall(std::string("SetLinkageStatus ") + (on ? "1" : "0"));
    return setAux(GetStream(), simsite::DomeAux::Linkage, on);
}

bool CPTZCtrlStream::GetPresetName(tagMIXEP_PRESET_NAME* records, int count, bool /*flag*/)
{
    Target t;
    if (!resolveDome(GetStream(), t))
        return false;
    // Checked before the cast below, where a negative count would become a huge unsigned one and
    // the records would be written far past their end.
    if (!records || count < 1 || count > MIXEP_MAX_PRESET_RECORDS)
        return fail(MIXEP_PARAMETER_ERROR);
    MIXEP_FillPresetRecordsFromSite(records, static_cast<unsigned int>(count), simsite::presetsNow(t.dev()));
    return true;
}

bool CPTZCtrlStream::SetPresetName(tagMIXEP_PRESET_NAME* records, int count)
{
    recordCall("SetPresetName " + std::to_string(count));
    Target t;
    if (!resolve(GetStream(), t))
        return false;
    if (!records || count < 1 || count > MIXEP_MAX_PRESET_RECORDS)
        return fail(MIXEP_PARAMETER_ERROR);
    // Records are written one by one with no way back: if the second of three has a wrong size,
    // the first name is already stored and the third is never looked at.
    for (int i = 0; i < count; ++i) {
        const tagMIXEP_PRESET_NAME& r = records[i];
        if (r.dwSize != sizeof(tagMIXEP_PRESET_NAME))
            return fail(MIXEP_PARAMETER_ERROR);
        // The name field need not end in a zero: read at most its width.
        simsite::DomeError error = simsite::DomeError::None;
        // The preset comes from the number field and not from the position in the array, so
        // records may stand in any order.
        if (!simsite::setPresetName(t.dev(), r.wPresetNum, MIXEP_PresetRecordName(r), &error))
            return done(false, error);
    }
    return true;
}

bool CPTZCtrlStream::GetCruise(MIXEP_CRUISEPOINT_V50* record, int cruiseNo, int /*flag*/)
{
    Target t;
    if (!resolve(GetStream(), t))
        return false;
    if (!record)
        return fail(MIXEP_PARAMETER_ERROR);
    std::vector<std::uint8_t> bytes;
    simsite::DomeError error = simsite::DomeError::None;
    // The bytes go to a local buffer first, so a failed read leaves the caller's record as it was.
    if (!simsite::patrolRecord(t.dev(), cruiseNo, bytes, &error))
        return done(false, error);
    // Cleared first because the patrol may give fewer bytes than the record holds; the smaller of
    // the two sizes then bounds the copy, so the record cannot overflow.
    std::memset(record, 0, sizeof(*record));
    std::memcpy(record, bytes.data(), std::min(bytes.size(), sizeof(*record)));
    // Set after the copy, which may have overwritten the field. With it the record can go straight
    // back to SetCruise, which insists on this size.
    record->dwSize = sizeof(*record);
    return true;
}

bool CPTZCtrlStream::SetCruise(MIXEP_CRUISEPOINT_V50* record, int cruiseNo)
{
    Target t;
    if (!resolve(GetStream(), t))
        return false;
    // The size field is compared before the whole record is read as raw bytes below, so a caller
    // using another record layout is refused.
    if (!record || record->dwSize != sizeof(*record))
        return fail(MIXEP_PARAMETER_ERROR);
    simsite::DomeError error = simsite::DomeError::None;
    return done(simsite::setPatrolRecord(
                    t.dev(), cruiseNo, reinterpret_cast<const std::uint8_t*>(record), sizeof(*record), &error),
        error);
}

// Once this returns, the previous recorder is no longer running, so a test may then destroy what
// that recorder refers to.
void SetPtzCallRecorderForTesting(PtzCallRecorder recorder)
{
    const std::lock_guard<std::mutex> lock(g_recorderMutex);
    g_recorder = std::move(recorder);
}

// The stream lives for this one call. The error stays readable afterwards because it is kept by
// the base library and not by the stream.
bool TrackEx(orvo7731::ICamera* camera, unsigned int cmd, int no)
{
    CPTZCtrlStream stream;
    stream.SetStream(camera);
    return stream.TrackEx(cmd, no);
}

} // namespace Lantor
