#pragma once

// The client-logic library's group-manager delegate: the source of groups
// and elements for the client's pages. The library cannot ask the service
// itself (it sits below the communication layer), so the client installs a
// group source at start (the UI data library's Dorvane::InstallGroupSource),
// as it installs the device-list provider: the delegate reads its first list
// through it, follows the service's group, element and alarm pushes through
// the library's notification centre, reads a new element's record through it
// and writes a camera's preview settings through it. Without a source the
// list is empty and every write fails.
//
// Elements of type 1 are cameras (orvo7731::ICamera): the element, its
// channel and device at the service and the simulated site's values of that
// channel. Group and element objects keep their identity per GUID for the
// life of the delegate's shared state, also after they left the service, so
// a camera pointer a tile holds never dangles.
//
// Observers are called on the thread that changed the groups: the Notify
// loop for pushes, the writer's thread for a successful preview write.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/orvo7731/ICamera.h"
#include "platform/orvo7731/IGroupManager.h"

namespace protocol {
struct IWebsocketData;
} // namespace protocol

namespace quarrin {

// One element as the service describes it.
struct GroupElementRecord {
    std::string guid;
    std::string groupGuid;
    std::string name;
    int type = 0;
    int sequence = 0;
    bool online = false;
    bool enable = false;
    std::string resourceGuid; // the channel GUID
    std::string deviceGuid;
    int resourceNo = 0; // the channel number
    std::string extInfo; // the element's extension text as the service sent it
    // The preview settings the source read from extInfo (defaults when the
    // text holds none).
    orvo7731::PreviewConfig preview;
};

// One group as the service describes it, its elements in the service's order.
struct GroupRecord {
    std::string guid;
    std::string name;
    int sequence = 0;
    int elementType = 0;
    bool byDevice = false;
    std::vector<GroupElementRecord> elements;
};

// What the library reads of one group, element or alarm push.
struct GroupPush {
    enum Type : int {
        kNone = 0, // not a push about groups, elements or alarms
        kGroupAdded,
        kGroupRemoved,
        kGroupNameChanged,
        kGroupOrderChanged,
        kElementAdded,
        kElementRemoved,
        kElementNameChanged,
        kElementOrderChanged,
        kElementEnableChanged,
        kElementExtInfoChanged,
        kElementResourceNoChanged,
        kElementOnlineChanged,
        kAlarm, // "alarmMessage": elementGuid is the alarm's object, alarmGuid its GUID
    };
    Type type = kNone;
    std::string groupGuid; // the group, or the element's group
    std::string elementGuid; // element pushes and alarms
    std::string name;
    int sequence = 0;
    int elementType = 0;
    bool byDevice = false;
    bool flag = false; // online or enable
    int resourceNo = 0;
    std::string extInfo;
    orvo7731::PreviewConfig preview; // read from extInfo
    std::string alarmGuid;
};

// One preview setting to write into a camera element's extension text.
struct ExtInfoWrite {
    enum Key : int {
        kStreamType = 0, // "streamType"
        kAutoStream = 1, // "enableAutoSwitchStreamType"
        kPreviewMode = 2, // "previewMode"
    };
    std::string groupGuid;
    std::string elementGuid;
    std::string cameraName; // names the change in the log and the notice
    Key key = kStreamType;
    int value = 0;
};

// The client's side of the service's groups. Each function may be empty;
// each is called on the caller's thread and may block on a request.
struct GroupSource {
    // Every group with its camera elements; false when the service did not answer.
    std::function<bool(std::vector<GroupRecord>& groups)> readGroups;
    // One element of a group; false when the service did not answer.
    std::function<bool(const std::string& groupGuid, const std::string& elementGuid, GroupElementRecord& element)>
        readElement;
    // Fills `push` from a pushed body; false for any other body.
    std::function<bool(const protocol::IWebsocketData& body, GroupPush& push)> readPush;
    // Writes one key of the extension text (the service merges keys); true
    // when the service took it. A refusal is shown by the writer.
    std::function<bool(const ExtInfoWrite& write)> writeExtInfo;
};

// Installs (or with an empty source removes) the group source; thread-safe.
void SetGroupSource(GroupSource source);

class CGroupManagerDeletage final : public orvo7731::IGroupManager {
public:
    // Milliseconds of a monotonic clock, for the recent-alarm window.
    using Clock = std::function<std::int64_t()>;
    static constexpr std::int64_t kRecentAlarmMs = 10000;

    // Starts following the pushes; the groups are read on first use.
    CGroupManagerDeletage();
    // The shared state stays while a handle of GetSharedManager lives.
    ~CGroupManagerDeletage() override;
    CGroupManagerDeletage(const CGroupManagerDeletage&) = delete;
    CGroupManagerDeletage& operator=(const CGroupManagerDeletage&) = delete;

    // A handle on the same groups, for models that hold their manager by
    // shared pointer; it stays valid after this delegate is gone.
    std::shared_ptr<orvo7731::IGroupManager> GetSharedManager() const;

    // Replaces the clock (tests); an empty one restores the steady clock.
    void SetClock(Clock clock);
    // Reads every group afresh; observers hear NOTICE_LIST_RELOADED. False
    // when the source did not answer (the groups are then kept).
    bool Reload();
    // True once the groups were read (a read that failed leaves it false, and
    // the next use reads them again).
    bool IsLoaded() const;

    // Copies of the groups and elements for models that list them: every
    // group with its elements (at most maxGroups groups; onlyWithElements
    // leaves out groups without elements) - false when the groups could not
    // be read; one group; a group's elements; one element of a group (null
    // when it is not in that group).
    using GroupAndElements
        = std::pair<std::shared_ptr<orvo7731::IGroup>, std::vector<std::shared_ptr<orvo7731::IElement>>>;
    bool creataAllGroupAndElementCopys(std::vector<GroupAndElements>& out, int maxGroups, bool onlyWithElements);
    std::shared_ptr<orvo7731::IGroup> CreateGroupCopy(const std::string& groupGuid);
    bool CreateAllElementCopys(std::vector<std::shared_ptr<orvo7731::IElement>>& out, const std::string& groupGuid);
    std::shared_ptr<orvo7731::IElement> CreateElementCopy(const std::string& groupGuid, const std::string& elementGuid);

    // IGroupManager.
    bool registerObserver(orvo7731::IGroupManagerObserver* observer) override;
    bool asyncUnregisterObserver(orvo7731::IGroupManagerObserver* observer) override;
    bool getAllGroups(std::vector<std::shared_ptr<orvo7731::IGroup>>& groups) override;
    std::shared_ptr<orvo7731::IGroup> getGroup(const std::string& guid) override;
    std::shared_ptr<orvo7731::IElement> getElement(const std::string& guid) override;
    std::vector<std::string> getRecentAlarms(const std::string& elementGuid) override;

    class Core; // the shared state (internal)

private:
    std::shared_ptr<Core> m_core;
};

} // namespace quarrin
