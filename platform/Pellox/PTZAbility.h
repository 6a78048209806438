#pragma once

// The PTZ capabilities of a device channel as the capability library answers
// them for a device log-in (the SDK user id) and a channel: presets, patrols,
// patterns, the wiper status and the 3D positioning flags, read from the
// simulated site's PTZ description. A process-wide cache keeps what the
// client read, keyed by two texts of the camera's parameter record and the
// channel, so that a device is not asked again. Every function may be called
// from any thread.

#include <functional>
#include <string>
#include <vector>

#include <QtCore/QMetaType>

namespace Pellox {

// A value a device may leave out of its answer.
template <typename T>
struct OptValue {
    bool bExist = false;
    T value {};
};

// A closed range of a capability.
template <typename T>
struct Range {
    T min {};
    T max {};
};

// A capability given as the options it takes ("opt") and their attributes
// ("attri"), present or not.
template <typename T>
struct OptElement {
    bool bExist = false;
    std::vector<T> opt;
    std::vector<T> attri;
};

// Presets. Default-constructed: the device reports no preset ability.
struct Preset {
    bool bSupport = false;
    OptValue<int> maxPresetNum; // the highest preset number
    bool bPresetNameSupport = false; // the device keeps the preset names
    OptValue<int> presetNameLen; // bytes of a name the device keeps
    OptValue<std::vector<int>> specialNo; // numbers reserved for camera functions
};

// Patrols. Default-constructed: no patrol ability.
struct Patrol {
    bool bSupport = false;
    OptValue<int> patrolNum; // how many patrols the device keeps
    OptValue<Range<int>> pointRange; // point numbers of one patrol
    OptValue<Range<int>> stayTimeRange; // seconds at a point
    OptValue<Range<int>> speedRange;
};

// Patterns. Default-constructed: no pattern ability.
struct Pattern {
    bool bSupport = false;
    Range<int> patternNo; // the lowest and highest pattern number
};

// The PTZ ability of a channel. A default-constructed value holds the
// library's defaults: nothing supported.
class PTZAbility {
public:
    // Error numbers of a failed read, put into `status`.
    enum : unsigned int {
        kNoError = 0,
        kNotLoggedIn = 7, // unknown or offline log-in
        kNotSupported = 23, // the channel has no dome, or no such channel
        kAbilityNotSupported = 1000, // the device does not answer the request
    };

    // Reads the PTZ ability of channel `channel` of the device logged in as
    // `userId`. A channel of a dual camera without a description of its own
    // answers with its dome's. False, with `status` and the base library's
    // last error {50, status} set, for an unknown or offline log-in, a
    // channel without a dome, or an error the device description scripts;
    // `ability` then holds the defaults. `status` is 0 on success.
    static bool GetPTZAbility(PTZAbility& ability, unsigned int& status, long userId, int channel);

    // The cache, keyed by (text 2, text 7 of the camera's parameter record,
    // channel): a Get is false, and leaves `out` alone, when nothing is
    // saved under the key; a Save replaces what was saved.
    static bool GetPresetAbility(const std::string& key1, const std::string& key2, int channel, Preset& out);
    static void SavePresetAbility(const std::string& key1, const std::string& key2, int channel, const Preset& in);
    static bool GetPatrolAbility(const std::string& key1, const std::string& key2, int channel, Patrol& out);
    static void SavePatrolAbility(const std::string& key1, const std::string& key2, int channel, const Patrol& in);
    static bool GetPatternAbility(const std::string& key1, const std::string& key2, int channel, Pattern& out);
    static void SavePatternAbility(const std::string& key1, const std::string& key2, int channel, const Pattern& in);
    static bool GetRemoveWiperStatusAbility(
        const std::string& key1, const std::string& key2, int channel, OptElement<std::string>& out);
    static void SaveRemoveWiperStatusAbility(
        const std::string& key1, const std::string& key2, int channel, const OptElement<std::string>& in);

    // Empties the cache (and the 3D caches below) and the read counter.
    static void ClearCacheForTesting();
    // GetPTZAbility calls since the last clear.
    static int ReadCountForTesting();
    // Runs `hook` on the reading thread at the start of every GetPTZAbility,
    // so that a test can hold a read while it looks at the screen (an empty
    // hook: none).
    static void SetReadHookForTesting(std::function<void()> hook);

    Preset struPreset;
    Patrol struPatrol;
    Pattern struPattern;
    OptElement<std::string> struWiperStatus;
    bool bSupport3DPTZ = false; // 3D positioning on this channel
    bool bRegionalExposure = false;
    bool bRegionalFocus = false;
    bool bSynchronizeFOV = false;
    bool bDeicing = false;
};

// The device-level capabilities; here its 3D positioning flag.
class BasicCapability {
public:
    bool bSupport3DPTZ = false;

    // Reads the device's flag (the flag of its dome). False, with `status`
    // and the last error {50, status} set, as PTZAbility::GetPTZAbility.
    static bool GetBasicCapability(BasicCapability& cap, unsigned int& status, long userId);

    // The device-level cache, keyed by (text 2, text 7): false when nothing
    // is saved.
    static bool GetIsSupper3DPTZAbility(const std::string& key1, const std::string& key2, bool& supported);
    static void SaveIsSupper3DPTZAbility(const std::string& key1, const std::string& key2, bool supported);
};

// The capabilities of one channel that may change at run time; here its 3D
// positioning flag.
class DynChannelAbility {
public:
    bool bSupport3DPTZ = false;

    static bool GetDynChannelAbility(DynChannelAbility& cap, unsigned int& status, long userId, int channel);

    // The channel-level cache, keyed by (text 2, text 7, channel).
    static bool GetIsSupper3DPTZAbilityWithChannel(
        const std::string& key1, const std::string& key2, int channel, bool& supported);
    static void SaveIsSupper3DPTZAbilityWithChannel(
        const std::string& key1, const std::string& key2, int channel, bool supported);
};

// Registers "Pellox::Preset", "Pellox::Patrol" and "Pellox::Pattern" with
// the Qt metatype system, so that they travel in queued signals. Idempotent.
void RegisterPTZMetaTypes();

} // namespace Pellox

Q_DECLARE_METATYPE(Pellox::Preset)
Q_DECLARE_METATYPE(Pellox::Patrol)
Q_DECLARE_METATYPE(Pellox::Pattern)
