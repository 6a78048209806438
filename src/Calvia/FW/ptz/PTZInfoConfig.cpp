/*
 * Carries out preset and patrol requests against the current camera and its control stream, one
 * slot per request. Each slot first checks that the request's camera is still the one set, then
 * makes blocking-style calls in sequence and ends in a single finish signal, on refusal and
 * failure as well. Patrol slots work only through the stream; the preset slot takes names either
 * from the stream or from the camera's local state. The ability passed with a request sets how
 * many slots or presets are handled, and the fixed record sizes cap it. The only state kept
 * between requests is the two atomic pointers.
 */
#include "src/Calvia/FW/ptz/PTZInfoConfig.h"

#include <algorithm>
#include <cstring>

#include <QtCore/QByteArray>

#include "platform/Glimmet/TargetPath.h"
#include "platform/Lantor/PTZCtrlStream.h"
#include "platform/orvo7731/ICamera.h"

namespace OrvoPlayWindow {

namespace {

// Preset numbers read when the ability names no maximum.
constexpr int kDefaultPresetCount = 255;
// Point slots of a patrol when the ability names no maximum.
constexpr int kDefaultCruisePoints = 32;
// The stream's clear-point command and the read flag of a patrol.
constexpr unsigned int kCmdClearCruisePoint = 33;
constexpr int kCruiseReadFlag = 1;
// One more would wrap: 256 cast to the command's unsigned char becomes 0.
constexpr int kMaxClearPointNo = 255;

const Base::Error::ErrorCode kDone(0, 0);
const Base::Error::ErrorCode kRefused(0, 1);

// Leaves maximum untouched when the ability gives none, so the default the caller stored
// beforehand stays in force.
bool presetMaximum(const Pellox::Preset& ability, int& maximum)
{
    if (!ability.maxPresetNum.bExist)
        return false;
    maximum = ability.maxPresetNum.value;
    return true;
}

bool presetNamesOnDevice(const Pellox::Preset& ability)
{
    return ability.bPresetNameSupport;
}

const std::vector<int>& specialPresets(const Pellox::Preset& ability)
{
    // Static because the function returns a reference, which must outlive the call when the
    // ability has no list.
    static const std::vector<int> none;
    return ability.specialNo.bExist ? ability.specialNo.value : none;
}

// Same contract as presetMaximum: without a point range the caller's value stays as it was. Only
// the upper end of the range matters here.
bool cruisePointMaximum(const Pellox::Patrol& ability, int& maximum)
{
    if (!ability.pointRange.bExist)
        return false;
    maximum = ability.pointRange.value.max;
    return true;
}

// The last error of a failed stream call; a call that failed without one
// still answers as a failure.
Base::Error::ErrorCode lastStreamError()
{
    const Base::Error::ErrorCode error = Base::Error::GetLastError();
    return error == kDone ? kRefused : error;
}

} // namespace

bool isSpecialPresetNo(int presetNo, const Pellox::Preset& ability)
{
    const std::vector<int>& list = specialPresets(ability);
    // A list from the ability replaces the built-in ranges instead of adding to them: with a list
    // of just 50, preset 33 counts as ordinary. An existing but empty list falls back to the
    // ranges.
    if (!list.empty())
        return std::find(list.begin(), list.end(), presetNo) != list.end();
    return (presetNo >= 33 && presetNo <= 44) || (presetNo >= 92 && presetNo <= 105);
}

QString PresetNameToQString(const char (&name)[32])
{
    // One byte longer than the field and zeroed, so that a name filling all 32 bytes still ends in
    // a zero. QByteArray measures the text up to the first zero and would otherwise read past the
    // array.
    char text[sizeof(name) + 1] = {};
    std::memcpy(text, name, sizeof(name));
    return Glimmet::ConvertToUnicode(QByteArray(text));
}

CPTZInfoConfig::CPTZInfoConfig()
    : QObject(nullptr)
{
}

CPTZInfoConfig::~CPTZInfoConfig() = default;

// A change counts from the next request's check. A request already past its check runs on with the
// camera it was given and names that camera in its answer.
void CPTZInfoConfig::SetCamera(orvo7731::ICamera* camera)
{
    if (m_pCamera.load() != camera)
        m_pCamera.store(camera);
}

void CPTZInfoConfig::SetPTZCtrlStream(Lantor::CPTZCtrlStream* stream)
{
    if (m_pPTZStream.load() != stream)
        m_pPTZStream.store(stream);
}

bool CPTZInfoConfig::isCurrent(orvo7731::ICamera* camera) const
{
    // The null test comes first because a null request would otherwise match the null pointer held
    // before a camera is set.
    return camera && camera == m_pCamera.load();
}

int CPTZInfoConfig::CruisePointCount(const Pellox::Patrol& ability)
{
    int count = kDefaultCruisePoints;
    cruisePointMaximum(ability, count);
    // A negative maximum becomes 0, so loops over the count do nothing; a missing one gives 32
    // unless the record has fewer slots.
    return std::clamp(count, 0, kCruiseSlots);
}

void CPTZInfoConfig::ReadCruisePoints(CruisePathStruct& path, const MIXEP_CRUISEPOINT_V50& record,
    const Pellox::Patrol& ability)
{
    const int count = CruisePointCount(ability);
    for (int k = 0; k < count; ++k) {
        const MIXEP_CRUISEPOINT_PARAM& slot = record.struCruisePoint[k];
        // Skipping instead of stopping keeps points behind a gap: with presets 5, 0, 7 in the
        // first three slots and no flag on the second, the path gets 5 and 7. The gap itself is
        // not kept, so an index in vecPoints can differ from the slot number.
        if (slot.wPresetNo == 0 && slot.bySupport != 1)
            continue;
        PatrolPoint point;
        point.iPresetNo = slot.wPresetNo;
        point.fReserved1 = 0;
        point.fReserved2 = 0;
        point.iReserved1 = 0;
        point.iReserved2 = 0;
        point.iStayTime = slot.wDwell;
        point.iSpeed = slot.bySpeed;
        path.vecPoints.push_back(point);
    }
}

void CPTZInfoConfig::onSetDevicePatrol(orvo7731::ICamera* pICamera, int /*iPatrolPresetCap*/,
    CruisePathStruct struCruisePath)
{
    // The pointer is loaded once, so the null check and the later call see the same stream even if
    // the GUI thread sets another in between.
    Lantor::CPTZCtrlStream* stream = m_pPTZStream.load();
    // A path numbered 0 (or below) names no patrol of the device: nothing
    // is sent rather than an unfilled record.
    if (!isCurrent(pICamera) || !stream || struCruisePath.iCruiseNo <= 0) {
        emit signalSetDevicePatrolFinish(pICamera, kRefused);
        return;
    }
    MIXEP_CRUISEPOINT_V50 record;
    // Slots behind the last point stay zero, so a shorter path carries no leftover values in its
    // unused slots.
    std::memset(&record, 0, sizeof(record));
    record.dwSize = static_cast<std::uint32_t>(sizeof(record));
    // Points beyond the record's slots cannot be stored; they are left out
    // rather than written past its end.
    const int count = std::min<int>(static_cast<int>(struCruisePath.vecPoints.size()), kCruiseSlots);
    for (int i = 0; i < count; ++i) {
        const PatrolPoint& point = struCruisePath.vecPoints[static_cast<std::size_t>(i)];
        MIXEP_CRUISEPOINT_PARAM& slot = record.struCruisePoint[i];
        // The record's fields are narrower than the path's ints, and the casts keep only the low
        // bits: a speed of 300 would be stored as 44 in its 8 bits. Callers must pass values that
        // fit.
        slot.wPresetNo = static_cast<std::uint16_t>(point.iPresetNo);
        slot.wDwell = static_cast<std::uint16_t>(point.iStayTime);
        slot.bySpeed = static_cast<std::uint8_t>(point.iSpeed);
    }
    Base::Error::ErrorCode error = kDone;
    if (!stream->setCruise(&record, struCruisePath.iCruiseNo))
        error = lastStreamError();
    emit signalSetDevicePatrolFinish(pICamera, error);
}

void CPTZInfoConfig::onGetDevicePatrol(orvo7731::ICamera* pICamera, int iCruiseCount, Pellox::Patrol struCap)
{
    std::vector<CruisePathStruct> paths;
    Lantor::CPTZCtrlStream* stream = m_pPTZStream.load();
    if (!isCurrent(pICamera) || !stream || iCruiseCount <= 0) {
        emit signalGetDevicePatrolFinish(pICamera, kRefused, paths);
        return;
    }
    Base::Error::ErrorCode error = kDone;
    // Patrol numbers start at 1. A patrol without points is still added to the answer, so the
    // entry at index i is patrol i + 1, also when a failure cuts the list short.
    for (int no = 1; no <= iCruiseCount; ++no) {
        MIXEP_CRUISEPOINT_V50 record;
        std::memset(&record, 0, sizeof(record));
        if (!stream->getCruise(&record, no, kCruiseReadFlag)) {
            error = lastStreamError();
            break;
        }
        CruisePathStruct path;
        path.iCruiseNo = no;
        ReadCruisePoints(path, record, struCap);
        paths.push_back(std::move(path));
    }
    emit signalGetDevicePatrolFinish(pICamera, error, paths);
}

void CPTZInfoConfig::onGetDevicePatrolByNo(orvo7731::ICamera* pICamera, int iCruiseNo, Pellox::Patrol struCap)
{
    CruisePathStruct path;
    // Set before the checks, so that a refusal or a failed read still tells the receiver which
    // patrol was asked for.
    path.iCruiseNo = iCruiseNo;
    Lantor::CPTZCtrlStream* stream = m_pPTZStream.load();
    if (!isCurrent(pICamera) || !stream) {
        emit signalGetDevicePatrolByNoFinish(pICamera, kRefused, path);
        return;
    }
    Base::Error::ErrorCode error = kDone;
    MIXEP_CRUISEPOINT_V50 record;
    std::memset(&record, 0, sizeof(record));
    record.dwSize = static_cast<std::uint32_t>(sizeof(record));
    if (stream->getCruise(&record, iCruiseNo, kCruiseReadFlag))
        ReadCruisePoints(path, record, struCap);
    else
        error = lastStreamError();
    emit signalGetDevicePatrolByNoFinish(pICamera, error, path);
}

// Builds the list in two steps: first it settles how many presets there are and where their names
// come from, then it walks the numbers once and leaves out the special ones. Without preset
// support in the ability it still lists presets, using the default count and local names; with no
// special list that makes 255 - 26 = 229 entries.
void CPTZInfoConfig::onGetDevicePreset(orvo7731::ICamera* pICamera, Pellox::Preset struCap)
{
    std::vector<PresetStruct> presets;
    if (!isCurrent(pICamera)) {
        emit signalGetDevicePresetFinish(pICamera, kRefused, presets);
        return;
    }
    int count = kDefaultPresetCount;
    bool namesFromDevice = false;
    std::vector<tagMIXEP_PRESET_NAME> records;
    if (struCap.bSupport) {
        presetMaximum(struCap, count);
        // The name array holds kPresetRecords records; a larger maximum
        // from the ability must not make the read run past it.
        count = std::clamp(count, 0, kPresetRecords);
        if (presetNamesOnDevice(struCap)) {
            Lantor::CPTZCtrlStream* stream = m_pPTZStream.load();
            if (!stream) {
                emit signalGetDevicePresetFinish(pICamera, kRefused, presets);
                return;
            }
            // Sized for the full record count, not for count, so every index up to the clamped
            // maximum lies inside the vector.
            records.assign(kPresetRecords, tagMIXEP_PRESET_NAME {});
            // A failed read is passed on without a list, so that the panel
            // keeps the names it shows instead of blanking them.
            if (count > 0 && !stream->GetPresetName(records.data(), count, true)) {
                emit signalGetDevicePresetFinish(pICamera, lastStreamError(), presets);
                return;
            }
            namesFromDevice = true;
        }
    }
    orvo7731::CameraPTZState* state = nullptr;
    // The local state is needed only when the device gave no names. The loop below relies on this:
    // state is non-null whenever namesFromDevice is false.
    if (!namesFromDevice) {
        state = pICamera->GetCameraPTZState();
        if (!state) {
            emit signalGetDevicePresetFinish(pICamera, kRefused, presets);
            return;
        }
    }
    for (int no = 1; no <= count; ++no) {
        if (isSpecialPresetNo(no, struCap))
            continue;
        PresetStruct preset;
        preset.iPresetNo = no;
        // The field defaults to -1, unlike the other reserved ones, which start at 0.
        preset.iReserved2 = 0;
        // Preset numbers start at 1 and records at 0, so preset 1 is named by records[0]. Special
        // presets keep their place in the array, which is why the index comes from the number and
        // not from the size of the result.
        if (namesFromDevice)
            preset.strName = PresetNameToQString(records[static_cast<std::size_t>(no - 1)].byName).toStdString();
        else
            preset.strName = state->GetLocalPresetName(static_cast<unsigned int>(no));
        presets.push_back(std::move(preset));
    }
    emit signalGetDevicePresetFinish(pICamera, kDone, presets);
}

void CPTZInfoConfig::onDelDevicePatrolByNo(orvo7731::ICamera* pICamera, int iCruiseNo, Pellox::Patrol struCap)
{
    Lantor::CPTZCtrlStream* stream = m_pPTZStream.load();
    if (!isCurrent(pICamera) || !stream) {
        emit signalDelDevicePatrolByNoFinish(pICamera, kRefused);
        return;
    }
    Base::Error::ErrorCode error = kDone;
    // Every point, the last one included, so that no point of the patrol
    // survives its deletion.
    // The clear command names the point in 8 bits.
    const int count = std::min(CruisePointCount(struCap), kMaxClearPointNo);
    // Sends one command per point, numbered from 1; with the default of 32 slots that is 1 to 32.
    // The first failure stops the loop, and points cleared before it are not restored, so an error
    // can leave the patrol partly cleared.
    for (int point = 1; point <= count; ++point) {
        if (!stream->Cruise(kCmdClearCruisePoint, static_cast<unsigned char>(iCruiseNo),
                static_cast<unsigned char>(point), 1, true)) {
            error = lastStreamError();
            break;
        }
    }
    emit signalDelDevicePatrolByNoFinish(pICamera, error);
}

} // namespace OrvoPlayWindow
