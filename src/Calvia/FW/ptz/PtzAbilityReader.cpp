/*
 * Reads the four panel abilities of one camera channel from the capability cache, with every query
 * keyed by the device id, firmware and channel fixed at construction.
 */
#include "src/Calvia/FW/ptz/PtzAbilityReader.h"

#include <utility>

CPtzAbilityReader::CPtzAbilityReader(std::string deviceId, std::string firmware, int channel)
    : m_deviceId(std::move(deviceId))
    , m_firmware(std::move(firmware))
    , m_channel(channel)
{
}

bool CPtzAbilityReader::ReadCached(PtzPanelAbilities& out) const
{
    using Pellox::PTZAbility;
    // Each one is read even after a miss, so `out` holds all that is cached.
    bool all = PTZAbility::GetPresetAbility(m_deviceId, m_firmware, m_channel, out.preset);
    // The call stands left of &&, so short-circuiting cannot skip it once `all` is false.
    all = PTZAbility::GetPatrolAbility(m_deviceId, m_firmware, m_channel, out.patrol) && all;
    all = PTZAbility::GetPatternAbility(m_deviceId, m_firmware, m_channel, out.pattern) && all;
    all = PTZAbility::GetRemoveWiperStatusAbility(m_deviceId, m_firmware, m_channel, out.wiperStatus) && all;
    return all;
}

bool CPtzAbilityReader::AnyMissing() const
{
    PtzPanelAbilities scratch;
    return !ReadCached(scratch);
}
