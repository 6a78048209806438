/*
 * Answers what a camera's PTZ head supports, in two separate ways. Calls that take a login handle
 * look up the channel's description on the site and copy it into the ability structures. Calls
 * that take two string keys only load from or save to a cache in this process. A read does not
 * fill the cache; the caller saves what it wants to find later. A failed read sets both the status
 * and the module's last error, while a cache miss just returns false.
 */
#include "platform/Pellox/PTZAbility.h"

#include <atomic>
#include <climits>
#include <map>
#include <mutex>
#include <tuple>

#include <json/value.h>

#include "platform/Base/Error.h"
#include "platform/SimSite/Dome.h"
#include "platform/SimSite/Site.h"

namespace Pellox {

namespace {

// The error module of the device SDK, under which the reads report.
constexpr int kSdkModule = 50;

using Key = std::tuple<std::string, std::string, int>;

// The abilities the client saved, per process. The device-level 3D flag is
// kept under channel -1.
struct Cache {
    // Guards all the maps below. load and save lock it themselves, so code that already holds it
    // must not call them.
    std::mutex mutex;
    std::map<Key, Preset> presets;
    std::map<Key, Patrol> patrols;
    std::map<Key, Pattern> patterns;
    std::map<Key, OptElement<std::string>> wipers;
    std::map<Key, bool> threeD;
    std::map<Key, bool> threeDChannel;
};

Cache& cache()
{
    // Built on first use, which C++ makes safe when several threads arrive at once.
    static Cache c;
    return c;
}

std::atomic<int> g_reads { 0 };
std::mutex g_hookMutex;
std::function<void()> g_readHook;

// The map must be one of those in cache(), since that is the mutex taken. The value is copied out
// under the lock, and on a miss `out` keeps what it held.
template <typename T>
bool load(std::map<Key, T>& map, const Key& key, T& out)
{
    const std::lock_guard<std::mutex> lock(cache().mutex);
    const auto it = map.find(key);
    if (it == map.end())
        return false;
    out = it->second;
    return true;
}

template <typename T>
void save(std::map<Key, T>& map, const Key& key, const T& in)
{
    const std::lock_guard<std::mutex> lock(cache().mutex);
    map[key] = in;
}

// Returns false so that a bool caller can return it directly; the callers that return a pointer
// ignore it and return null.
bool fail(unsigned int& status, unsigned int code)
{
    status = code;
    Base::Error::SetLastError(kSdkModule, static_cast<int>(code));
    return false;
}

// The channel whose PTZ description answers for `channel`: its own, or on
// a dual camera (whose two sensors share one head) the dome's. Null, with
// `status` set, when there is none to read now.
const simsite::Channel* ptzChannel(
    const simsite::Site::DeviceRef& device, unsigned int& status, long userId, int channel)
{
    // The device must still report the same login handle that it was found by, otherwise the
    // request counts as not logged in.
    if (!device || simsite::Site::instance().loginHandle(*device.device) != userId) {
        fail(status, PTZAbility::kNotLoggedIn);
        return nullptr;
    }
    // A negative channel stands for the device as a whole: there is no own channel then, and the
    // dome is asked below.
    const simsite::Channel* own = channel < 0 ? nullptr : device->channel(channel);
    if (channel >= 0 && !own) {
        fail(status, PTZAbility::kNotSupported);
        return nullptr;
    }
    const simsite::Channel* source = own;
    if (!source || !source->ptz.ability.present) {
        const simsite::Channel* dome = simsite::domeChannel(*device.device);
        // For a real channel without PTZ the dome steps in only on a dual camera; for the device
        // as a whole it does so in any category.
        if (dome && dome->ptz.ability.present && (!own || device->category == simsite::Category::Dual))
            source = dome;
    }
    if (!source || !source->ptz.ability.present) {
        fail(status, PTZAbility::kNotSupported);
        return nullptr;
    }
    // A description may script the device's refusal of the request.
    const Json::Value& error = source->raw["ptz"]["error"];
    // A missing entry reads as null and a 0 means no refusal, so only a positive number ends the
    // request, and that number becomes the status.
    if (error.isUInt() && error.asUInt() != 0) {
        fail(status, error.asUInt());
        return nullptr;
    }
    return source;
}

// The channel answering for (userId, channel); `device` holds the
// description it lies in for as long as the caller reads it.
const simsite::Channel* lookUp(simsite::Site::DeviceRef& device, unsigned int& status, long userId, int channel)
{
    // Checked before the cast to int: where long has 64 bits, 4294967297 would otherwise turn into
    // handle 1 and could match another login.
    if (userId < 0 || userId > INT_MAX) {
        fail(status, PTZAbility::kNotLoggedIn);
        return nullptr;
    }
    // Stored in the caller's reference because the returned pointer leads into the device's
    // description.
    device = simsite::Site::instance().deviceByLoginHandle(static_cast<int>(userId));
    return ptzChannel(device, status, userId, channel);
}

// The limits are copied only when the range is present; otherwise the value keeps its default and
// bExist tells the caller to ignore it.
OptValue<Range<int>> range(const simsite::IntRange& r)
{
    OptValue<Range<int>> out;
    out.bExist = r.present;
    if (r.present)
        out.value = { r.lo, r.hi };
    return out;
}

} // namespace

bool PTZAbility::GetPTZAbility(PTZAbility& ability, unsigned int& status, long userId, int channel)
{
    // Counted before the look-up, so reads that fail are included.
    ++g_reads;
    std::function<void()> hook;
    {
        const std::lock_guard<std::mutex> lock(g_hookMutex);
        // Copied under the lock but called after it is released, so the hook may take its time or
        // replace itself without blocking on this mutex.
        hook = g_readHook;
    }
    if (hook)
        hook();
    // Reset first, so a failed read leaves a default ability instead of values from an earlier
    // device.
    ability = PTZAbility();
    simsite::Site::DeviceRef device;
    const simsite::Channel* source = lookUp(device, status, userId, channel);
    if (!source)
        return false;
    const simsite::PtzAbility& a = source->ptz.ability;

    Preset& preset = ability.struPreset;
    preset.bSupport = a.presetSupport;
    preset.maxPresetNum.bExist = a.presetMaxPresent;
    // A number that the description lacks becomes 0 here, with bExist false beside it.
    preset.maxPresetNum.value = a.presetMaxPresent ? a.presetMax : 0;
    preset.bPresetNameSupport = a.presetNamesOnDevice;
    preset.presetNameLen.bExist = a.presetNamesOnDevice;
    preset.presetNameLen.value = a.presetNamesOnDevice ? a.presetNameLimit : 0;
    preset.specialNo.bExist = !a.specialPresets.empty();
    preset.specialNo.value = a.specialPresets;

    Patrol& patrol = ability.struPatrol;
    patrol.bSupport = a.patrolSupport;
    patrol.patrolNum.bExist = a.patrolCount > 0;
    patrol.patrolNum.value = a.patrolCount > 0 ? a.patrolCount : 0;
    patrol.pointRange = range(a.patrolPoints);
    patrol.stayTimeRange = range(a.patrolStay);
    patrol.speedRange = range(a.patrolSpeed);

    ability.struPattern.bSupport = a.patternSupport;
    // The bounds are copied even when patterns are unsupported, so bSupport has to be read first.
    ability.struPattern.patternNo = { a.patternLow, a.patternHigh };

    ability.struWiperStatus.bExist = a.wiperStatusPresent;
    ability.struWiperStatus.opt = a.wiperStatusOpt;
    ability.struWiperStatus.attri = a.wiperStatusAttri;

    ability.bSupport3DPTZ = a.threeDChannel;
    ability.bRegionalExposure = a.regionalExposure;
    ability.bRegionalFocus = a.regionalFocus;
    ability.bSynchronizeFOV = a.synchronizeFov;
    ability.bDeicing = a.deicing;
    status = kNoError;
    return true;
}

bool PTZAbility::GetPresetAbility(const std::string& key1, const std::string& key2, int channel, Preset& out)
{
    return load(cache().presets, Key(key1, key2, channel), out);
}

void PTZAbility::SavePresetAbility(const std::string& key1, const std::string& key2, int channel, const Preset& in)
{
    save(cache().presets, Key(key1, key2, channel), in);
}

bool PTZAbility::GetPatrolAbility(const std::string& key1, const std::string& key2, int channel, Patrol& out)
{
    return load(cache().patrols, Key(key1, key2, channel), out);
}

void PTZAbility::SavePatrolAbility(const std::string& key1, const std::string& key2, int channel, const Patrol& in)
{
    save(cache().patrols, Key(key1, key2, channel), in);
}

bool PTZAbility::GetPatternAbility(const std::string& key1, const std::string& key2, int channel, Pattern& out)
{
    return load(cache().patterns, Key(key1, key2, channel), out);
}

void PTZAbility::SavePatternAbility(const std::string& key1, const std::string& key2, int channel, const Pattern& in)
{
    save(cache().patterns, Key(key1, key2, channel), in);
}

bool PTZAbility::GetRemoveWiperStatusAbility(
    const std::string& key1, const std::string& key2, int channel, OptElement<std::string>& out)
{
    return load(cache().wipers, Key(key1, key2, channel), out);
}

void PTZAbility::SaveRemoveWiperStatusAbility(
    const std::string& key1, const std::string& key2, int channel, const OptElement<std::string>& in)
{
    save(cache().wipers, Key(key1, key2, channel), in);
}

// Empties every map under a single lock and restarts the read count. An installed read hook stays
// in place.
void PTZAbility::ClearCacheForTesting()
{
    Cache& c = cache();
    const std::lock_guard<std::mutex> lock(c.mutex);
    c.presets.clear();
    c.patrols.clear();
    c.patterns.clear();
    c.wipers.clear();
    c.threeD.clear();
    c.threeDChannel.clear();
    g_reads = 0;
}

int PTZAbility::ReadCountForTesting()
{
    return g_reads.load();
}

void PTZAbility::SetReadHookForTesting(std::function<void()> hook)
{
    const std::lock_guard<std::mutex> lock(g_hookMutex);
    g_readHook = std::move(hook);
}

bool BasicCapability::GetBasicCapability(BasicCapability& cap, unsigned int& status, long userId)
{
    cap = BasicCapability();
    simsite::Site::DeviceRef device;
    // Channel -1 asks for the device as a whole, so the dome's description answers; without a dome
    // that describes its PTZ the call fails as not supported.
    const simsite::Channel* source = lookUp(device, status, userId, -1);
    if (!source)
        return false;
    cap.bSupport3DPTZ = source->ptz.ability.threeDDevice;
    status = PTZAbility::kNoError;
    return true;
}

bool BasicCapability::GetIsSupper3DPTZAbility(const std::string& key1, const std::string& key2, bool& supported)
{
    return load(cache().threeD, Key(key1, key2, -1), supported);
}

void BasicCapability::SaveIsSupper3DPTZAbility(const std::string& key1, const std::string& key2, bool supported)
{
    save(cache().threeD, Key(key1, key2, -1), supported);
}

// Uses the same look-up and the same channel flag as GetPTZAbility, but neither adds to the read
// count nor runs the read hook.
bool DynChannelAbility::GetDynChannelAbility(DynChannelAbility& cap, unsigned int& status, long userId, int channel)
{
    cap = DynChannelAbility();
    simsite::Site::DeviceRef device;
    const simsite::Channel* source = lookUp(device, status, userId, channel);
    if (!source)
        return false;
    cap.bSupport3DPTZ = source->ptz.ability.threeDChannel;
    status = PTZAbility::kNoError;
    return true;
}

bool DynChannelAbility::GetIsSupper3DPTZAbilityWithChannel(
    const std::string& key1, const std::string& key2, int channel, bool& supported)
{
    // Channel flags have a map of their own, so they cannot collide with the device flag saved
    // under -1.
    return load(cache().threeDChannel, Key(key1, key2, channel), supported);
}

void DynChannelAbility::SaveIsSupper3DPTZAbilityWithChannel(
    const std::string& key1, const std::string& key2, int channel, bool supported)
{
    save(cache().threeDChannel, Key(key1, key2, channel), supported);
}

void RegisterPTZMetaTypes()
{
    // The initializer of a local static runs once, so repeated calls register nothing again. Qt
    // needs the registration to carry these types through queued signals.
    static const bool registered = [] {
        qRegisterMetaType<Preset>("Pellox::Preset");
        qRegisterMetaType<Patrol>("Pellox::Patrol");
        qRegisterMetaType<Pattern>("Pellox::Pattern");
        return true;
    }();
    (void)registered;
}

} // namespace Pellox
