/*
 * Serves a site's groups and their elements as shared, live objects, read through the callbacks of
 * the group source. The first query or a reload builds the list; after that, pushes from the
 * notify centre edit it in place, and the resulting notices go to observers once the locks are
 * released. Objects are found by GUID and used again across reloads, so a handle held elsewhere
 * keeps showing current data. Locks nest in one order: the core's, then a group's, then an
 * element's. Camera elements reach back to the core through a weak pointer for device details and
 * preview writes.
 */
#include "platform/Quarrin/GroupManagerDeletage.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <memory_resource>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "platform/Quarrin/DeviceUserIDManager.h"
#include "platform/Quarrin/NotifyCenterManager.h"
#include "platform/Quarrin/ObserverList.h"
#include "platform/SimSite/Site.h"

namespace quarrin {

namespace {

using Notice = orvo7731::IGroupManagerObserver::Param;
using Observer = orvo7731::IGroupManagerObserver;

std::mutex g_sourceMutex; // guards g_source
GroupSource g_source;

// Returns a copy, so callers run the service callbacks without holding g_sourceMutex, and a source
// set meanwhile cannot change under a call in progress.
GroupSource currentSource()
{
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    return g_source;
}

std::int64_t steadyMs()
{
    // Monotonic time: a change of the wall clock neither ages the stored alarms nor makes them
    // young again. Only the difference between two readings means something.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The simulated site's channel behind an element, with the holder that
// keeps it alive.
struct SiteChannel {
    simsite::Site::DeviceRef device;
    const simsite::Channel* channel = nullptr;
    explicit operator bool() const { return channel != nullptr; }
};

// Finds the channel by its GUID first and by its number second. The result is false both for an
// unknown device and for a device without such a channel; in the second case `device` is still
// set, so callers test the whole result.
SiteChannel siteChannel(const GroupElementRecord& record)
{
    SiteChannel out;
    out.device = simsite::Site::instance().deviceByGuid(record.deviceGuid);
    if (!out.device)
        return out;
    out.channel = out.device->channelByGuid(record.resourceGuid);
    // A number of zero or below counts as no number and is not tried.
    if (!out.channel && record.resourceNo > 0)
        out.channel = out.device->channel(record.resourceNo);
    return out;
}

// The state every element object holds: its record under its own lock.
class ElementState {
public:
    virtual ~ElementState() = default;
    // Fields read from this copy belong to the same moment, which several getter calls in a row
    // would not guarantee.
    GroupElementRecord record() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_record;
    }
    void assign(const GroupElementRecord& record)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_record = record;
    }
    // Takes the strings over instead of copying them, for the bulk load. The caller must not rely
    // on its record's contents afterwards.
    void assign(GroupElementRecord&& record)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_record = std::move(record);
    }
    // Runs `read` under the lock and returns its result by value. `read` must not call a getter of
    // the same element: the mutex is not recursive.
    template <typename Read> auto field(Read read) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return read(m_record);
    }
    // Changes made in one call appear to readers as one step. The same rule holds as for field():
    // no call back into this element.
    template <typename Edit> void edit(Edit edit)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        edit(m_record);
    }

    // The preview settings as the service holds them reach the element by
    // reads that may overtake each other (a push's read and a write's). A
    // write counts a generation; a read started before that write applies
    // nothing, so the element never falls back behind a write that went
    // through.
    std::uint64_t startWrite()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The new count names this write. Going from 4 to 5 shuts out a read that noted 4, while
        // the write itself may apply what it reads back with 5, as long as no other write makes
        // the count 6.
        return ++m_writes;
    }
    // To be noted before a read from the service begins and handed to applyExtInfo together with
    // what that read brought.
    std::uint64_t writes() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_writes;
    }
    // Takes the extension text and settings when no write started since
    // `writes`; false otherwise.
    bool applyExtInfo(std::uint64_t writes, const std::string& extInfo, const orvo7731::PreviewConfig& preview)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The comparison and the assignments share one lock; otherwise a write could start between
        // them and have its value replaced by older text.
        if (writes != m_writes)
            return false;
        m_record.extInfo = extInfo;
        m_record.preview = preview;
        return true;
    }

protected:
    mutable std::mutex m_mutex; // guards the two members below
    GroupElementRecord m_record;
    std::uint64_t m_writes = 0;
};

// Implements the common getters once for the different element interfaces. The interface and the
// state are separate bases, so an interface pointer alone does not lead to the record; the core
// therefore keeps a state pointer beside it.
template <typename Interface> class TElement : public Interface, public ElementState {
public:
    // Each getter copies its one field only: the models read them per row
    // and role.
    int GetElementType() const override
    {
        return field([](const GroupElementRecord& r) { return r.type; });
    }
    std::string GetID() const override
    {
        return field([](const GroupElementRecord& r) { return r.guid; });
    }
    std::string GetName() const override
    {
        return field([](const GroupElementRecord& r) { return r.name; });
    }
    // Empty once the element was taken out of its group, which is how the core recognises an
    // element that is no longer listed.
    std::string GetGroupID() const override
    {
        return field([](const GroupElementRecord& r) { return r.groupGuid; });
    }
    std::string GetResourceID() const override
    {
        return field([](const GroupElementRecord& r) { return r.resourceGuid; });
    }
    std::string GetDeviceGuid() const override
    {
        return field([](const GroupElementRecord& r) { return r.deviceGuid; });
    }
    int GetSequence() const override
    {
        return field([](const GroupElementRecord& r) { return r.sequence; });
    }
    bool IsOnline() const override
    {
        return field([](const GroupElementRecord& r) { return r.online; });
    }
    bool IsEnabled() const override
    {
        return field([](const GroupElementRecord& r) { return r.enable; });
    }
    std::string GetExtInfo() const override
    {
        return field([](const GroupElementRecord& r) { return r.extInfo; });
    }
};

// Used for every element type other than a camera; the common getters are all it needs.
class CPlainElement final : public TElement<orvo7731::IElement> { };

// Element objects come by the thousand with a first read, and most live as
// long as the shared state. They are carved one after another from blocks
// instead of being allocated one by one; each object keeps its block (an
// element may outlive the state, held by a page), which goes with the last
// of them. Blocks are filled under the state's lock only.
class ElementBlock {
public:
    static constexpr std::size_t kBytes = 64 * 1024;

    // `bytes` more at `align`, or null when they do not fit.
    void* take(std::size_t bytes, std::size_t align)
    {
        // Rounds the used bytes up to a multiple of `align`: with 100 used and an alignment of 16,
        // (100 + 15) / 16 * 16 gives 112, and the 12 bytes between stay unused.
        const std::size_t at = (m_used + align - 1) / align * align;
        // `at` is compared with kBytes before the subtraction, as kBytes - at would wrap round to
        // a huge number if padding had carried `at` past the end. Stricter alignments are refused
        // because the start of the block is not promised to meet them.
        if (align > alignof(std::max_align_t) || at > kBytes || bytes > kBytes - at)
            return nullptr;
        // Only a request that fits moves the mark; a refused one leaves the rest for smaller
        // requests.
        m_used = at + bytes;
        return m_memory.get() + at;
    }
    // Tells memory carved from this block from memory the allocator took from the heap, which
    // decides how it is given back.
    bool holds(const void* p) const
    {
        const auto* byte = static_cast<const unsigned char*>(p);
        return byte >= m_memory.get() && byte < m_memory.get() + kBytes;
    }
    // An upper bound for the next request, since alignment padding may still come off it.
    std::size_t room() const { return kBytes - m_used; }

private:
    // The bytes start uninitialised; each object made in them initialises its own part.
    std::unique_ptr<unsigned char[]> m_memory { new unsigned char[kBytes] };
    std::size_t m_used = 0;
};

// Allocates from one block (from the heap when the block is full); the
// block's memory is given back with the block only.
template <typename T> class BlockAllocator {
public:
    using value_type = T;

    explicit BlockAllocator(std::shared_ptr<ElementBlock> block) noexcept
        : m_block(std::move(block))
    {
    }
    // allocate_shared rebinds the allocator to an internal type that holds the object and its
    // counts together. The rebound copy has to name the same block.
    template <typename U>
    BlockAllocator(const BlockAllocator<U>& other) noexcept
        : m_block(other.block())
    {
    }

    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= alignof(std::max_align_t), "blocks hold fundamental alignments only");
        // A full block is no error: the heap serves the request, and deallocate() later sees from
        // the address that it has to be freed singly.
        if (void* p = m_block->take(n * sizeof(T), alignof(T)))
            return static_cast<T*>(p);
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t) noexcept
    {
        // Space inside the block is not used again after one object dies, so there is nothing to
        // do for it here.
        if (!m_block->holds(p))
            ::operator delete(p);
    }

    const std::shared_ptr<ElementBlock>& block() const noexcept { return m_block; }
    template <typename U> bool operator==(const BlockAllocator<U>& other) const noexcept
    {
        // Allocators are equal when one can give back what the other allocated, which needs the
        // same block.
        return m_block == other.block();
    }
    template <typename U> bool operator!=(const BlockAllocator<U>& other) const noexcept
    {
        return m_block != other.block();
    }

private:
    // The copy of the allocator stored with an object's shared count holds this pointer, which is
    // what ties the block's life to its objects.
    std::shared_ptr<ElementBlock> m_block;
};

} // namespace

// The shared state of the delegate and every handle on it.
class CGroupManagerDeletage::Core final : public orvo7731::IGroupManager,
                                          private INotifyCenterObserver,
                                          public std::enable_shared_from_this<Core> {
public:
    // Pushes can come in from here on, before any list was read. weak_from_this() is still empty
    // inside the constructor, so no element may be made here.
    Core() { CNotifyCenterManager::Instance().registerObserver(this); }
    ~Core() override { CNotifyCenterManager::Instance().asyncUnregisterObserver(this); }

    // An empty clock brings back the steady clock. Times already stored with alarms are not
    // converted, so a new clock has to count from a comparable origin.
    void setClock(Clock clock)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_clock = std::move(clock);
    }

    bool reload();
    // Only asks; it does not start the first read.
    bool loaded()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_loaded;
    }

    bool registerObserver(Observer* observer) override { return m_observers.add(observer); }
    bool asyncUnregisterObserver(Observer* observer) override { return m_observers.remove(observer); }
    bool getAllGroups(std::vector<std::shared_ptr<orvo7731::IGroup>>& groups) override;
    std::shared_ptr<orvo7731::IGroup> getGroup(const std::string& guid) override;
    std::shared_ptr<orvo7731::IElement> getElement(const std::string& guid) override;
    std::vector<std::string> getRecentAlarms(const std::string& elementGuid) override;

    // For the camera objects.
    std::string groupName(const std::string& groupGuid);
    std::shared_ptr<orvo7731::IAbstractDevice> device(const std::string& deviceGuid);
    bool writePreview(const std::string& elementGuid, ExtInfoWrite::Key key, int value);

private:
    class CGroupObject;
    struct ElementEntry {
        // Never reset once made, which is what allows `state` to be used after m_mutex is
        // released.
        std::shared_ptr<orvo7731::IElement> object;
        ElementState* state = nullptr; // the same object
    };

    void onNotify(const INotifyCenterObserver::Param& param) override;
    void applyExtInfoPush(const GroupSource& source, const GroupPush& push);
    // The methods whose names end in Locked expect the caller to hold m_mutex.
    bool ensureLoadedLocked();
    void loadLocked(std::vector<GroupRecord>&& groups);
    std::vector<Notice> applyLocked(const GroupPush& push, const GroupElementRecord* added);
    ElementEntry& elementEntryLocked(const GroupElementRecord& record);
    std::shared_ptr<CGroupObject> groupLocked(const std::string& guid) const;
    void sortGroupsLocked();
    void deliver(const std::vector<Notice>& notices);
    // The clock runs with m_mutex held, so it must not call back into this object.
    std::int64_t nowLocked() const { return m_clock ? m_clock() : steadyMs(); }

    std::mutex m_mutex; // guards every member below but the observers
    bool m_loaded = false;
    std::vector<std::shared_ptr<CGroupObject>> m_groups; // the service's order
    // Looked up by GUID only (never walked in order): hashed, as a first read
    // enters every element of the site. The element entries only ever grow:
    // their nodes are carved from memory that goes with the state.
    std::unordered_map<std::string, std::shared_ptr<CGroupObject>> m_groupObjects; // every group ever seen
    // Declared before the map and so destroyed after it, because the map's nodes lie in this
    // memory. The resource gives nothing back before its own end, which suits a map that is not
    // erased from.
    std::pmr::monotonic_buffer_resource m_entryMemory;
    std::pmr::unordered_map<std::string, ElementEntry> m_elementObjects { &m_entryMemory }; // every element ever seen
    std::shared_ptr<ElementBlock> m_elementBlock; // where the next element objects are made
    // Each deque runs from the oldest alarm to the newest. Old ones are trimmed when the next
    // alarm of the same element comes in, not by a timer.
    std::map<std::string, std::deque<std::pair<std::int64_t, std::string>>> m_alarms; // element -> (ms, alarm)
    Clock m_clock;
    std::unique_ptr<CDeviceManagerDelegate> m_devices; // created on first use
    // Separate from m_mutex, so that a slow device lookup does not hold up group reads or pushes.
    std::mutex m_devicesMutex; // guards m_devices
    CObserverList<Observer> m_observers;
};

namespace {

class CCameraElement final : public TElement<orvo7731::ICamera> {
public:
    // The pointer is weak because the core owns its elements: a strong one would close a cycle,
    // and neither side would ever be freed.
    explicit CCameraElement(std::weak_ptr<CGroupManagerDeletage::Core> core)
        : m_core(std::move(core))
    {
    }

    std::string GetSourceText() const override
    {
        const GroupElementRecord r = record();
        const SiteChannel site = siteChannel(r);
        // The text at index 1 counts only if it exists and is not empty; otherwise the resource
        // GUID is the answer, also when the site does not know the channel.
        if (site && site.channel->camera.texts.size() > 1 && !site.channel->camera.texts[1].empty())
            return site.channel->camera.texts[1];
        return r.resourceGuid;
    }
    int GetChannelNo() const override
    {
        const GroupElementRecord r = record();
        // A record with number 3 answers 3 without a look at the site; number 0 leads to the site
        // channel's own number, or to 0 when there is no such channel.
        if (r.resourceNo > 0)
            return r.resourceNo;
        const SiteChannel site = siteChannel(r);
        return site ? site.channel->no : 0;
    }
    std::string GetChannelID() const override { return GetResourceID(); }
    std::string GetDeviceID() const override { return GetDeviceGuid(); }
    // A device of an RS-485 bus has no channel in the site's description: it
    // is a high-temperature device that gives temperatures only.
    bool IsOnSerialBus() const
    {
        // False as well when the core is gone or the device is not found.
        const auto core = m_core.lock();
        const auto device = core ? core->device(record().deviceGuid) : nullptr;
        return device && device->getDeviceKind() == orvo7731::IAbstractDevice::DEVICE_KIND_RS485;
    }
    int GetHighTempType() const override
    {
        const SiteChannel site = siteChannel(record());
        // The site's description decides when it has the channel; the device lookup behind
        // IsOnSerialBus() is made only without one.
        if (site)
            return site.channel->camera.highTempType;
        return IsOnSerialBus() ? 1 : 0;
    }
    int GetTempDeviceType() const override
    {
        const SiteChannel site = siteChannel(record());
        // 0 also stands for a channel the site does not know.
        return site ? site.channel->camera.tempDeviceType : 0;
    }
    int GetThermalFlag() const override
    {
        const SiteChannel site = siteChannel(record());
        return site ? site.channel->camera.thermalFlag : 0;
    }

    orvo7731::CameraInfo GetCameraInfo() const override
    {
        // The GUIDs, name and type below come from this one copy and so agree with each other;
        // GetSourceText() and GetChannelNo() read the record again.
        const GroupElementRecord r = record();
        const SiteChannel site = siteChannel(r);
        orvo7731::CameraInfo info;
        info.strGroupID = r.groupGuid;
        info.strSourceText = GetSourceText();
        info.strCameraID = r.guid;
        info.strChannelID = r.resourceGuid;
        info.strDeviceID = r.deviceGuid;
        info.strCameraName = r.name;
        info.iElementType = r.type;
        info.iStreamChannelNo = GetChannelNo();
        // Both numbers start equal, and a positive thermometry channel then replaces this one
        // only: channel 1 with thermometry channel 2 gives stream channel 1 and channel 2.
        info.iChannelNo = info.iStreamChannelNo;
        if (site) {
            info.iDeviceCategory = static_cast<int>(site.device->category);
            info.iThermalFlag = site.channel->camera.thermalFlag;
            if (site.channel->camera.thermometryChannel > 0)
                info.iChannelNo = site.channel->camera.thermometryChannel;
        }
        // lock() keeps the core alive during these calls. Without it the group and device names
        // are not filled in, and the category stays as the site gave it. If the device is found,
        // its own category wins.
        if (const auto core = m_core.lock()) {
            info.strGroupName = core->groupName(r.groupGuid);
            if (const auto device = core->device(r.deviceGuid)) {
                info.strDeviceName = device->getDeviceName();
                info.iDeviceCategory = device->getDeviceCategory();
            }
        }
        return info;
    }

    // A channel that carries temperatures only: a device of an RS-485 bus,
    // or a channel the site describes without video (a pyrometer gateway's).
    bool HasNoVideo() const
    {
        const SiteChannel site = siteChannel(record());
        // As in GetHighTempType(), the site's word is final when it has the channel, so a channel
        // described with video is not checked against the bus.
        if (site)
            return site.channel->camera.deviceInfoKind == orvo7731::CameraDeviceInfo::DEVICE_KIND_NO_VIDEO;
        return IsOnSerialBus();
    }

    orvo7731::PreviewConfig GetPreviewConfig() const override
    {
        // This is a copy: callers see the forced mode, while the stored setting stays as the
        // service gave it.
        orvo7731::PreviewConfig config = field([](const GroupElementRecord& r) { return r.preview; });
        if (HasNoVideo())
            config.iPreviewMode = 1; // no video to show: the temperature read-out
        return config;
    }

    orvo7731::CameraDeviceInfo GetDeviceInfo() const override
    {
        const GroupElementRecord r = record();
        const SiteChannel site = siteChannel(r);
        orvo7731::CameraDeviceInfo info;
        if (site) {
            info.iDeviceKind = site.channel->camera.deviceInfoKind;
            info.strSerialNo = site.device->serial;
            info.iThermometryChannel = site.channel->camera.thermometryChannel;
        }
        if (const auto core = m_core.lock()) {
            if (const auto device = core->device(r.deviceGuid)) {
                info.strDeviceName = device->getDeviceName();
                // An empty serial number from the device list must not wipe out the one the site
                // gave.
                if (!device->getSerialNumber().empty())
                    info.strSerialNo = device->getSerialNumber();
            }
        }
        return info;
    }

    orvo7731::CameraParam GetCameraParam() const override
    {
        const GroupElementRecord r = record();
        const SiteChannel site = siteChannel(r);
        // Filled in two passes, first from the site and then from the device list, whose values
        // win where both have one. Model, firmware, channel name and HTTP port come from the site
        // alone.
        orvo7731::CameraParam param;
        param.strDeviceID = r.deviceGuid;
        param.strPlayerText = r.resourceGuid;
        if (site) {
            const simsite::Device& d = *site.device.device;
            param.strSerialNo = d.serial;
            param.strModel = d.model;
            param.strFirmware = d.firmware;
            param.strChannelName = site.channel->name;
            param.iDeviceCategory = static_cast<int>(d.category);
            param.iVoiceChannels = d.voiceChannels;
            // A device with two voice channels starts at 1; one without voice channels gets 0.
            param.iStartVoiceChannel = d.voiceChannels > 0 ? 1 : 0;
            param.iDeviceModelKind = site.channel->camera.deviceModelKind;
            param.iPort = d.port;
            param.iHttpPort = d.httpPort;
            param.strAddress = d.ipv4;
            param.strUserName = d.user;
        }
        if (const auto core = m_core.lock()) {
            if (const auto device = core->device(r.deviceGuid)) {
                param.strDeviceName = device->getDeviceName();
                param.strAddress = device->getAddress();
                param.iPort = device->getPort();
                param.strUserName = device->getUserName();
                param.iDeviceCategory = device->getDeviceCategory();
                param.iVoiceChannels = device->getAudioChanNum();
                param.iStartVoiceChannel = device->getStartTalkDChan();
                if (!device->getSerialNumber().empty())
                    param.strSerialNo = device->getSerialNumber();
            }
        }
        // Done last, so that the text matches the number whichever pass set it.
        param.strPort = std::to_string(param.iPort);
        return param;
    }

    int GetDeviceUserID() const override
    {
        const std::string deviceGuid = record().deviceGuid;
        // The device list, read once, records the handles of the devices
        // that logged in before this client connected.
        if (const auto core = m_core.lock())
            core->device(deviceGuid);
        // The order counts: asked before the lookup above, the table could still lack the handle
        // that the lookup records.
        return CDeviceUserIDManager::Instance().GetDeviceUserID(deviceGuid);
    }

    // This setter and the next two return true only when the service took the value; the element's
    // own copy changes after that and not before.
    bool SetPreviewStreamType(int streamType) override { return write(ExtInfoWrite::kStreamType, streamType); }
    bool SetPreviewMode(int previewMode) override { return write(ExtInfoWrite::kPreviewMode, previewMode); }
    // The write carries an int, so the flag travels as 1 or 0, and writePreview turns it back into
    // a bool.
    bool SetAutoStream(bool autoStream) override { return write(ExtInfoWrite::kAutoStream, autoStream ? 1 : 0); }

    // Kept in this object only: nothing is sent to the service and no notice goes out.
    bool SetRVStreamOpen(bool open) override
    {
        std::lock_guard<std::mutex> lock(m_localMutex);
        m_rvOpen = open;
        return true;
    }
    bool IsRVStreamOpen() const override
    {
        std::lock_guard<std::mutex> lock(m_localMutex);
        return m_rvOpen;
    }
    // This pointer and the next one lead into the element itself, so they are good only while the
    // caller holds the element.
    orvo7731::PtzState* GetPtzState() override { return &m_ptz; }
    orvo7731::CameraPTZState* GetCameraPTZState() override { return &m_ptzState; }

private:
    bool write(ExtInfoWrite::Key key, int value)
    {
        const auto core = m_core.lock();
        // False when the core is gone. Otherwise the core sends the write and then edits this same
        // element's record through its entry.
        return core && core->writePreview(record().guid, key, value);
    }

    std::weak_ptr<CGroupManagerDeletage::Core> m_core;
    mutable std::mutex m_localMutex; // guards m_rvOpen
    bool m_rvOpen = false;
    orvo7731::PtzState m_ptz;
    orvo7731::CameraPTZState m_ptzState;
};

} // namespace

// The core keeps one object per group GUID, so a page that holds a group sees a rename or a new
// element without fetching it again. Writers hold the core's lock as well as this one, which is
// why core code may read `guid` and `sequence` under the core's lock alone.
class CGroupManagerDeletage::Core::CGroupObject final : public orvo7731::IGroup {
public:
    std::string GetID() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return guid;
    }
    std::string GetName() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return name;
    }
    int GetSequence() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return sequence;
    }
    int GetElementType() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return elementType;
    }
    bool IsByDevice() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return byDevice;
    }
    // Returns a copy of the list with the elements shared. A caller can walk it while pushes
    // change the group, and an element removed meanwhile is still a live object in its hands.
    std::vector<std::shared_ptr<orvo7731::IElement>> GetElements() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return elements;
    }

    // Written by the core under its own lock and this one.
    mutable std::mutex m_mutex;
    std::string guid;
    std::string name;
    int sequence = 0;
    int elementType = orvo7731::IElement::ELEMENT_TYPE_CAMERA;
    bool byDevice = false;
    std::vector<std::shared_ptr<orvo7731::IElement>> elements; // the service's order
};

bool CGroupManagerDeletage::Core::ensureLoadedLocked()
{
    if (m_loaded)
        return true;
    // The service is read with m_mutex held, so callers that arrive together wait for one read
    // instead of each starting their own. The source must not call back into this object from
    // readGroups.
    const GroupSource source = currentSource();
    std::vector<GroupRecord> groups;
    // On failure m_loaded stays false, and the next query tries again.
    if (!source.readGroups || !source.readGroups(groups))
        return false;
    loadLocked(std::move(groups));
    return true;
}

void CGroupManagerDeletage::Core::loadLocked(std::vector<GroupRecord>&& records)
{
    m_loaded = true;
    // Every element listed so far loses its group first. Those in the new records get one again
    // below; the rest keep an empty group GUID, and getElement no longer finds them.
    for (const auto& group : m_groups) {
        std::lock_guard<std::mutex> lock(group->m_mutex);
        for (const auto& element : group->elements)
            m_elementObjects[element->GetID()].state->edit([](GroupElementRecord& r) { r.groupGuid.clear(); });
    }
    m_groups.clear();
    std::size_t elementCount = 0;
    for (const GroupRecord& record : records)
        elementCount += record.elements.size();
    // The sum is an upper bound, as known elements have an entry already and empty GUIDs are
    // skipped. It spares the table repeated rehashing during a large first read.
    m_elementObjects.reserve(m_elementObjects.size() + elementCount);
    m_groupObjects.reserve(m_groupObjects.size() + records.size());
    m_groups.reserve(records.size());
    // (sequence, element) of one group, for its order.
    std::vector<std::pair<int, std::shared_ptr<orvo7731::IElement>>> keyed;
    for (GroupRecord& record : records) {
        if (record.guid.empty())
            continue;
        // A known GUID gets its earlier object back, so handles taken before a reload go on
        // working.
        std::shared_ptr<CGroupObject>& group = m_groupObjects[record.guid];
        if (!group)
            group = std::make_shared<CGroupObject>();
        // Plain pointers are enough here: an unordered_map does not move its elements on a rehash,
        // and no entry is erased.
        std::vector<ElementEntry*> entries;
        entries.reserve(record.elements.size());
        for (GroupElementRecord& element : record.elements) {
            if (element.guid.empty())
                continue;
            // The group is the one the element is listed under, whatever its own record said.
            element.groupGuid = record.guid;
            // The entry is looked up before the assignment, because assign() moves the GUID out of
            // the record that the lookup needs.
            ElementEntry& entry = elementEntryLocked(element);
            entry.state->assign(std::move(element));
            entries.push_back(&entry);
        }
        // In the order of the elements' sequence numbers, equal numbers in
        // the service's order. Each number is read once, after every record
        // of the group was taken (an element listed twice has its last one).
        keyed.clear();
        for (ElementEntry* entry : entries)
            keyed.emplace_back(
                entry->state->field([](const GroupElementRecord& r) { return r.sequence; }), entry->object);
        const auto bySequence = [](const auto& a, const auto& b) { return a.first < b.first; };
        // A list that arrives in order, ties included, skips the sort and its possible buffer.
        // Sequence numbers 2, 1, 1 for a, b, c give b, c, a.
        if (!std::is_sorted(keyed.begin(), keyed.end(), bySequence))
            std::stable_sort(keyed.begin(), keyed.end(), bySequence);
        std::vector<std::shared_ptr<orvo7731::IElement>> elements;
        elements.reserve(keyed.size());
        for (auto& item : keyed)
            elements.push_back(std::move(item.second));
        // Locked only now that the element list is ready, so readers of the group wait for a few
        // assignments and not for the building and sorting.
        std::lock_guard<std::mutex> lock(group->m_mutex);
        group->guid = record.guid;
        group->name = std::move(record.name);
        group->sequence = record.sequence;
        group->elementType = record.elementType;
        group->byDevice = record.byDevice;
        group->elements = std::move(elements);
        m_groups.push_back(group);
    }
    sortGroupsLocked();
}

// Finds the entry of a GUID or makes its object. The class follows the type in the first record
// seen for that GUID and stays the same afterwards. The record is not stored here: the caller
// assigns it. The returned reference stays good while other entries are added.
CGroupManagerDeletage::Core::ElementEntry& CGroupManagerDeletage::Core::elementEntryLocked(
    const GroupElementRecord& record)
{
    ElementEntry& entry = m_elementObjects[record.guid];
    if (!entry.object) {
        // Room for the largest object with its shared count (else the
        // allocator takes it from the heap).
        constexpr std::size_t kRoom = sizeof(CCameraElement) + 128;
        // A block with too little room is left for a new one; the objects already in it keep it
        // alive.
        if (!m_elementBlock || m_elementBlock->room() < kRoom)
            m_elementBlock = std::make_shared<ElementBlock>();
        if (record.type == orvo7731::IElement::ELEMENT_TYPE_CAMERA) {
            auto camera = std::allocate_shared<CCameraElement>(
                BlockAllocator<CCameraElement>(m_elementBlock), weak_from_this());
            // Points to the ElementState base of the object just made. It is set together with
            // `object`, so callers use it without a null check.
            entry.state = camera.get();
            entry.object = camera;
        } else {
            auto plain = std::allocate_shared<CPlainElement>(BlockAllocator<CPlainElement>(m_elementBlock));
            entry.state = plain.get();
            entry.object = plain;
        }
    }
    return entry;
}

std::shared_ptr<CGroupManagerDeletage::Core::CGroupObject> CGroupManagerDeletage::Core::groupLocked(
    const std::string& guid) const
{
    // Walks the current list on purpose: m_groupObjects also holds groups that were removed.
    for (const auto& group : m_groups) {
        if (group->guid == guid)
            return group;
    }
    return nullptr;
}

void CGroupManagerDeletage::Core::sortGroupsLocked()
{
    // Stable, so groups with equal sequence numbers keep the order they had.
    std::stable_sort(
        m_groups.begin(), m_groups.end(), [](const auto& a, const auto& b) { return a->sequence < b->sequence; });
}

bool CGroupManagerDeletage::Core::reload()
{
    // The service is read before the lock is taken, so the present list stays usable meanwhile. If
    // the read fails, that list stays and no notice goes out.
    const GroupSource source = currentSource();
    std::vector<GroupRecord> groups;
    if (!source.readGroups || !source.readGroups(groups))
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        loadLocked(std::move(groups));
    }
    Notice notice;
    notice.kind = Observer::NOTICE_LIST_RELOADED;
    // Sent after the lock is released: an observer that asks for the list from its callback would
    // otherwise block on m_mutex.
    deliver({ notice });
    return true;
}

bool CGroupManagerDeletage::Core::getAllGroups(std::vector<std::shared_ptr<orvo7731::IGroup>>& groups)
{
    // Emptied first, so that a failed read does not leave the caller's old groups looking like an
    // answer.
    groups.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ensureLoadedLocked())
        return false;
    groups.assign(m_groups.begin(), m_groups.end());
    return true;
}

std::shared_ptr<orvo7731::IGroup> CGroupManagerDeletage::Core::getGroup(const std::string& guid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (guid.empty() || !ensureLoadedLocked())
        return nullptr;
    return groupLocked(guid);
}

std::shared_ptr<orvo7731::IElement> CGroupManagerDeletage::Core::getElement(const std::string& guid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (guid.empty() || !ensureLoadedLocked())
        return nullptr;
    const auto it = m_elementObjects.find(guid);
    // Entries outlive the removal of their element. One whose group GUID is empty is in no group
    // now and counts as not found.
    if (it == m_elementObjects.end() || it->second.object->GetGroupID().empty())
        return nullptr;
    return it->second.object;
}

std::vector<std::string> CGroupManagerDeletage::Core::getRecentAlarms(const std::string& elementGuid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Does not start the first read of the list: alarms are stored by element GUID, whether or not
    // the element was read yet.
    const auto it = m_alarms.find(elementGuid);
    if (it == m_alarms.end())
        return {};
    // An alarm exactly kRecentAlarmMs old is already out, the same limit as in applyLocked. Old
    // alarms are only passed over here, not removed.
    const std::int64_t since = nowLocked() - kRecentAlarmMs;
    std::vector<std::string> out;
    for (const auto& alarm : it->second) {
        if (alarm.first > since)
            out.push_back(alarm.second);
    }
    return out;
}

std::string CGroupManagerDeletage::Core::groupName(const std::string& groupGuid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A removed group still answers with its last name, because its object is kept; a GUID never
    // seen gives an empty string.
    const auto it = m_groupObjects.find(groupGuid);
    return it == m_groupObjects.end() ? std::string() : it->second->GetName();
}

std::shared_ptr<orvo7731::IAbstractDevice> CGroupManagerDeletage::Core::device(const std::string& deviceGuid)
{
    if (deviceGuid.empty())
        return nullptr;
    std::lock_guard<std::mutex> lock(m_devicesMutex);
    // The lock covers both the creation and the lookup, so one delegate is made and one caller at
    // a time uses it.
    if (!m_devices)
        m_devices = std::make_unique<CDeviceManagerDelegate>();
    return m_devices->createDeviceCopy(deviceGuid);
}

bool CGroupManagerDeletage::Core::writePreview(const std::string& elementGuid, ExtInfoWrite::Key key, int value)
{
    // Used below without m_mutex, so that the service request does not block other callers. That
    // works because entries are not erased and the calling camera holds the core.
    ElementState* state = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_elementObjects.find(elementGuid);
        if (it == m_elementObjects.end())
            return false;
        state = it->second.state;
    }
    const GroupElementRecord record = state->record();
    const GroupSource source = currentSource();
    // A write names the group as well as the element, so an element that is in no group is
    // refused.
    if (record.groupGuid.empty() || !source.writeExtInfo)
        return false;
    // Counted before the request goes out, so that a push whose read began earlier cannot put the
    // settings from before this write back.
    const std::uint64_t writes = state->startWrite();
    ExtInfoWrite write;
    write.groupGuid = record.groupGuid;
    write.elementGuid = record.guid;
    write.cameraName = record.name;
    write.key = key;
    write.value = value;
    // On failure the element's settings stay as they were and observers hear nothing.
    if (!source.writeExtInfo(write))
        return false;
    // The service merged the key; the element answers it at once, then the
    // merged text as the service holds it now (unless a later write began).
    state->edit([key, value](GroupElementRecord& r) {
        switch (key) {
        case ExtInfoWrite::kStreamType:
            r.preview.iStreamType = value;
            break;
        case ExtInfoWrite::kAutoStream:
            r.preview.bAutoStream = value != 0;
            break;
        case ExtInfoWrite::kPreviewMode:
            r.preview.iPreviewMode = value;
            break;
        }
    });
    GroupElementRecord stored;
    // A record under another GUID is not used. If this read fails, the value set above still
    // stands, and only the merged text is missing until a later read.
    if (source.readElement && source.readElement(record.groupGuid, record.guid, stored) && stored.guid == record.guid)
        state->applyExtInfo(writes, stored.extInfo, stored.preview);
    Notice notice;
    notice.kind = Observer::NOTICE_ELEMENT_CHANGED;
    notice.groupGuid = record.groupGuid;
    notice.elementGuid = record.guid;
    notice.stateType = Observer::STATE_EXT_INFO;
    // Sent even when a later write kept the merged text out, since the written value itself was
    // set.
    deliver({ notice });
    return true;
}

void CGroupManagerDeletage::Core::onNotify(const INotifyCenterObserver::Param& param)
{
    const GroupSource source = currentSource();
    GroupPush push;
    // A push that cannot be read, or that reads as kNone, ends here.
    if (!source.readPush || !source.readPush(*param.data, push) || push.type == GroupPush::kNone)
        return;
    {
        // Before anything was read the pushes change nothing: the first
        // read brings their result.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Alarms pass even now, as they are stored by GUID and need no list.
        if (!m_loaded && push.type != GroupPush::kAlarm)
            return;
    }
    // A new element's record (channel, device, state) is read outside the
    // lock: the request may take a while.
    GroupElementRecord added;
    bool haveAdded = false;
    if (push.type == GroupPush::kElementAdded) {
        // The record counts only if it carries the GUID that was pushed; a successful read alone
        // is not enough.
        haveAdded = source.readElement && source.readElement(push.groupGuid, push.elementGuid, added)
            && added.guid == push.elementGuid;
        if (!haveAdded) {
            // Clears whatever an unsuccessful read left behind. The element then starts with the
            // push's GUID, name and type, and with no device or channel.
            added = GroupElementRecord();
            added.guid = push.elementGuid;
            added.name = push.name;
            added.type = push.elementType;
        }
        // The push has the last word on group and position, also over a record read from the
        // service.
        added.groupGuid = push.groupGuid;
        added.sequence = push.sequence;
        haveAdded = true;
    }
    if (push.type == GroupPush::kElementExtInfoChanged) {
        // Handled apart from the other pushes because it asks the service again, which must happen
        // without m_mutex.
        applyExtInfoPush(source, push);
        return;
    }
    std::vector<Notice> notices;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        notices = applyLocked(push, haveAdded ? &added : nullptr);
    }
    deliver(notices);
}

void CGroupManagerDeletage::Core::applyExtInfoPush(const GroupSource& source, const GroupPush& push)
{
    ElementState* state = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto group = groupLocked(push.groupGuid);
        const auto it = m_elementObjects.find(push.elementGuid);
        // The element has to be in the group the push names; a push for a group it has since left
        // changes nothing.
        if (!group || it == m_elementObjects.end() || it->second.object->GetGroupID() != push.groupGuid)
            return;
        state = it->second.state;
    }
    // Pushes of several writes may come in after a later write went
    // through: the element takes the text the service holds now, read
    // after the push, and only when no write of this client began since.
    const std::uint64_t writes = state->writes();
    // The push's own text is the fallback when the service cannot be read again.
    std::string extInfo = push.extInfo;
    orvo7731::PreviewConfig preview = push.preview;
    GroupElementRecord stored;
    if (source.readElement && source.readElement(push.groupGuid, push.elementGuid, stored)
        && stored.guid == push.elementGuid) {
        extInfo = stored.extInfo;
        preview = stored.preview;
    }
    // Refused when a write began since the count was noted; that write sends its own notice if it
    // goes through.
    if (!state->applyExtInfo(writes, extInfo, preview))
        return;
    Notice notice;
    notice.kind = Observer::NOTICE_ELEMENT_CHANGED;
    notice.groupGuid = push.groupGuid;
    notice.elementGuid = push.elementGuid;
    notice.stateType = Observer::STATE_EXT_INFO;
    deliver({ notice });
}

// Applies one push to the list and returns the notices instead of sending them, because the caller
// still holds m_mutex. An empty result means that nothing changed, for example because the group
// is unknown or already listed.
std::vector<orvo7731::IGroupManagerObserver::Param> CGroupManagerDeletage::Core::applyLocked(
    const GroupPush& push, const GroupElementRecord* added)
{
    Notice notice;
    notice.groupGuid = push.groupGuid;
    notice.elementGuid = push.elementGuid;

    if (push.type == GroupPush::kAlarm) {
        if (push.elementGuid.empty())
            return {};
        auto& alarms = m_alarms[push.elementGuid];
        const std::int64_t now = nowLocked();
        // Times rise along the deque, so trimming stops at the first alarm still young enough. If
        // the limit were 1000 and the time 5000, alarms stamped 4000 or earlier would go and 4001
        // would stay.
        while (!alarms.empty() && alarms.front().first <= now - kRecentAlarmMs)
            alarms.pop_front();
        alarms.emplace_back(now, push.alarmGuid);
        const auto it = m_elementObjects.find(push.elementGuid);
        // For a known element the group it is in now replaces the one in the push; for an unknown
        // element the push's group stays.
        if (it != m_elementObjects.end())
            notice.groupGuid = it->second.object->GetGroupID();
        notice.kind = Observer::NOTICE_ELEMENT_ALARM;
        return { notice };
    }

    switch (push.type) {
    case GroupPush::kGroupAdded: {
        if (push.groupGuid.empty() || groupLocked(push.groupGuid))
            return {};
        // A group that was removed and comes back gets its old object, emptied, so handles taken
        // before follow it.
        std::shared_ptr<CGroupObject>& group = m_groupObjects[push.groupGuid];
        if (!group)
            group = std::make_shared<CGroupObject>();
        {
            std::lock_guard<std::mutex> lock(group->m_mutex);
            group->guid = push.groupGuid;
            group->name = push.name;
            group->sequence = push.sequence;
            group->byDevice = push.byDevice;
            group->elements.clear();
        }
        m_groups.push_back(group);
        sortGroupsLocked();
        notice.kind = Observer::NOTICE_GROUP_ADDED;
        return { notice };
    }
    case GroupPush::kGroupRemoved: {
        const auto group = groupLocked(push.groupGuid);
        if (!group)
            return {};
        m_groups.erase(std::find(m_groups.begin(), m_groups.end(), group));
        std::lock_guard<std::mutex> lock(group->m_mutex);
        // The elements lose their group before the list is cleared, since the list is what leads
        // to them. Their entries stay and serve again if the GUIDs come back.
        for (const auto& element : group->elements)
            m_elementObjects[element->GetID()].state->edit([](GroupElementRecord& r) { r.groupGuid.clear(); });
        group->elements.clear();
        notice.kind = Observer::NOTICE_GROUP_REMOVED;
        return { notice };
    }
    case GroupPush::kGroupNameChanged: {
        const auto group = groupLocked(push.groupGuid);
        if (!group)
            return {};
        std::lock_guard<std::mutex> lock(group->m_mutex);
        group->name = push.name;
        notice.kind = Observer::NOTICE_GROUP_RENAMED;
        return { notice };
    }
    case GroupPush::kGroupOrderChanged: {
        const auto group = groupLocked(push.groupGuid);
        if (!group)
            return {};
        {
            std::lock_guard<std::mutex> lock(group->m_mutex);
            group->sequence = push.sequence;
        }
        sortGroupsLocked();
        notice.kind = Observer::NOTICE_GROUP_ORDER_CHANGED;
        return { notice };
    }
    default:
        break;
    }

    // Element pushes.
    const auto group = groupLocked(push.groupGuid);
    if (!group || push.elementGuid.empty())
        return {};
    // Held to the end of the method, as `at` and `elements` refer to the group's own list.
    std::lock_guard<std::mutex> groupLock(group->m_mutex);
    auto& elements = group->elements;
    const auto at = std::find_if(
        elements.begin(), elements.end(), [&push](const auto& e) { return e->GetID() == push.elementGuid; });
    if (push.type == GroupPush::kElementAdded) {
        // A second push for an element already listed changes nothing, not even its record.
        if (at != elements.end() || !added)
            return {};
        ElementEntry& entry = elementEntryLocked(*added);
        // The record goes in before the sort, which reads the sequence number from the element.
        entry.state->assign(*added);
        elements.push_back(entry.object);
        // The new element stands last at this point, and a stable sort leaves it behind those with
        // the same number: a 2 added to 1, 2, 3 lands after the old 2.
        std::stable_sort(elements.begin(), elements.end(),
            [](const auto& a, const auto& b) { return a->GetSequence() < b->GetSequence(); });
        notice.kind = Observer::NOTICE_ELEMENT_ADDED;
        return { notice };
    }
    if (at == elements.end())
        return {};
    // A listed element has an entry, because groups take their elements from elementEntryLocked()
    // only.
    ElementState* state = m_elementObjects[push.elementGuid].state;
    // The common kind; removal and reordering replace it below.
    notice.kind = Observer::NOTICE_ELEMENT_CHANGED;
    switch (push.type) {
    case GroupPush::kElementRemoved:
        // Drops the group's reference only. The entry still owns the object, so `state` stays good
        // for the edit that follows.
        elements.erase(at);
        state->edit([](GroupElementRecord& r) { r.groupGuid.clear(); });
        notice.kind = Observer::NOTICE_ELEMENT_REMOVED;
        break;
    case GroupPush::kElementNameChanged:
        state->edit([&push](GroupElementRecord& r) { r.name = push.name; });
        notice.stateType = Observer::STATE_NAME;
        break;
    case GroupPush::kElementOrderChanged:
        // Set first, because the sort below reads the new number from the element.
        state->edit([&push](GroupElementRecord& r) { r.sequence = push.sequence; });
        std::stable_sort(elements.begin(), elements.end(),
            [](const auto& a, const auto& b) { return a->GetSequence() < b->GetSequence(); });
        notice.kind = Observer::NOTICE_ELEMENT_ORDER_CHANGED;
        break;
    case GroupPush::kElementEnableChanged:
        state->edit([&push](GroupElementRecord& r) { r.enable = push.flag; });
        notice.stateType = Observer::STATE_ENABLED;
        break;
    case GroupPush::kElementOnlineChanged:
        state->edit([&push](GroupElementRecord& r) { r.online = push.flag; });
        notice.stateType = Observer::STATE_ONLINE;
        break;
    case GroupPush::kElementResourceNoChanged:
        // The number is used where the resource GUID finds no channel in the site, and
        // GetChannelNo() answers with it directly. No state type is set for this change.
        state->edit([&push](GroupElementRecord& r) { r.resourceNo = push.resourceNo; });
        break;
    default:
        // The prepared notice is discarded, as a type not handled here changed nothing.
        return {};
    }
    return { notice };
}

void CGroupManagerDeletage::Core::deliver(const std::vector<Notice>& notices)
{
    // Called without m_mutex, so an observer may query the manager from its callback. One notice
    // goes through the whole observer list before the next one starts.
    for (const Notice& notice : notices)
        m_observers.forEach([&notice](Observer* observer) { observer->onGroupNotify(notice); });
}

// Takes effect with the next call that fetches the source. A list already read stays until it is
// reloaded.
void SetGroupSource(GroupSource source)
{
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    g_source = std::move(source);
}

// The core has to be owned by a shared pointer: it hands weak_from_this() to its cameras, which
// would get an empty pointer otherwise.
CGroupManagerDeletage::CGroupManagerDeletage()
    : m_core(std::make_shared<Core>())
{
}

CGroupManagerDeletage::~CGroupManagerDeletage() = default;

// The caller shares ownership, so the state can outlive this object and goes on taking pushes for
// as long as it is held.
std::shared_ptr<orvo7731::IGroupManager> CGroupManagerDeletage::GetSharedManager() const
{
    return m_core;
}

void CGroupManagerDeletage::SetClock(Clock clock)
{
    m_core->setClock(std::move(clock));
}

bool CGroupManagerDeletage::Reload()
{
    return m_core->reload();
}

bool CGroupManagerDeletage::IsLoaded() const
{
    return m_core->loaded();
}

// Pairs each group taken with its elements at this moment. The objects are the shared ones, not
// duplicates, and go on changing with later pushes. False means that the list could not be read,
// and `out` is then empty.
bool CGroupManagerDeletage::creataAllGroupAndElementCopys(
    std::vector<GroupAndElements>& out, int maxGroups, bool onlyWithElements)
{
    out.clear();
    std::vector<std::shared_ptr<orvo7731::IGroup>> groups;
    if (!m_core->getAllGroups(groups))
        return false;
    for (const auto& group : groups) {
        // The limit counts groups taken, not groups passed over: with a limit of 2,
        // onlyWithElements and groups of 0, 3, 1 and 5 elements, the second and third are taken. A
        // limit of zero or less gives an empty result that still counts as success.
        if (static_cast<int>(out.size()) >= maxGroups)
            break;
        std::vector<std::shared_ptr<orvo7731::IElement>> elements = group->GetElements();
        if (onlyWithElements && elements.empty())
            continue;
        out.emplace_back(group, std::move(elements));
    }
    return true;
}

std::shared_ptr<orvo7731::IGroup> CGroupManagerDeletage::CreateGroupCopy(const std::string& groupGuid)
{
    return m_core->getGroup(groupGuid);
}

bool CGroupManagerDeletage::CreateAllElementCopys(
    std::vector<std::shared_ptr<orvo7731::IElement>>& out, const std::string& groupGuid)
{
    out.clear();
    const auto group = m_core->getGroup(groupGuid);
    // An unknown group and a failed read both give false; a group without elements gives true and
    // an empty `out`.
    if (!group)
        return false;
    out = group->GetElements();
    return true;
}

std::shared_ptr<orvo7731::IElement> CGroupManagerDeletage::CreateElementCopy(
    const std::string& groupGuid, const std::string& elementGuid)
{
    // Unlike getElement(), this finds the element only inside the named group. It returns the
    // shared object itself, not a duplicate.
    const auto group = m_core->getGroup(groupGuid);
    if (!group)
        return nullptr;
    for (const auto& element : group->GetElements())
        if (element->GetID() == elementGuid)
            return element;
    return nullptr;
}

// The observer is registered with the core and so hears of changes made through any handle that
// shares it. The end of this delegate does not unregister it while another handle keeps the core
// alive.
bool CGroupManagerDeletage::registerObserver(orvo7731::IGroupManagerObserver* observer)
{
    return m_core->registerObserver(observer);
}

bool CGroupManagerDeletage::asyncUnregisterObserver(orvo7731::IGroupManagerObserver* observer)
{
    return m_core->asyncUnregisterObserver(observer);
}

bool CGroupManagerDeletage::getAllGroups(std::vector<std::shared_ptr<orvo7731::IGroup>>& groups)
{
    return m_core->getAllGroups(groups);
}

std::shared_ptr<orvo7731::IGroup> CGroupManagerDeletage::getGroup(const std::string& guid)
{
    return m_core->getGroup(guid);
}

std::shared_ptr<orvo7731::IElement> CGroupManagerDeletage::getElement(const std::string& guid)
{
    return m_core->getElement(guid);
}

std::vector<std::string> CGroupManagerDeletage::getRecentAlarms(const std::string& elementGuid)
{
    return m_core->getRecentAlarms(elementGuid);
}

} // namespace quarrin
