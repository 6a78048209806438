/*
 * Stands in for the group manager with plain lists that a test fills and changes through public
 * members. The manager holds groups, a group holds its elements, and both are handed out as shared
 * pointers to the same objects, so a changed field is seen at once by whoever holds one. Changing
 * data tells nobody: the test calls tell() afterwards, which runs the observers on the calling
 * thread before it returns. Only removeElements() does both.
 */
#pragma once

// An in-memory group manager for the main view's tree models: groups and
// cameras a test puts together and changes, and the notices the logic model
// follows, told synchronously as the delegate tells them from its thread.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/orvo7731/ICamera.h"
#include "platform/orvo7731/IGroup.h"
#include "platform/orvo7731/IGroupManager.h"

namespace treefake {

// The getters answer from the public fields, which a test sets directly. Other ids are built from
// the camera's own: "C1" has the resource "R-C1" and the device "DEV-C1", so cameras with
// different ids sit on different devices.
class Camera final : public orvo7731::ICamera {
public:
    // The parameters have the members' names; inside the brackets the parameter is meant, so each
    // text is moved into its own member.
    Camera(std::string id, std::string name, std::string group)
        : id(std::move(id))
        , name(std::move(name))
        , group(std::move(group))
    {
    }

    int GetElementType() const override { return type; }
    std::string GetID() const override { return id; }
    std::string GetName() const override { return name; }
    std::string GetGroupID() const override { return group; }
    std::string GetResourceID() const override { return "R-" + id; }
    std::string GetDeviceGuid() const override { return "DEV-" + id; }
    int GetSequence() const override { return 0; }
    bool IsOnline() const override { return online; }
    bool IsEnabled() const override { return enabled; }
    std::string GetExtInfo() const override { return std::string(); }
    std::string GetSourceText() const override { return id; }
    int GetChannelNo() const override { return channel; }
    std::string GetChannelID() const override { return "R-" + id; }
    std::string GetDeviceID() const override { return "DEV-" + id; }
    int GetHighTempType() const override { return highTempType; }
    orvo7731::CameraInfo GetCameraInfo() const override { return orvo7731::CameraInfo(); }
    int GetTempDeviceType() const override { return tempDeviceType; }
    orvo7731::PreviewConfig GetPreviewConfig() const override { return preview; }
    orvo7731::CameraDeviceInfo GetDeviceInfo() const override { return orvo7731::CameraDeviceInfo(); }
    orvo7731::CameraParam GetCameraParam() const override { return orvo7731::CameraParam(); }
    int GetDeviceUserID() const override { return userId; }
    bool SetPreviewStreamType(int streamType) override
    {
        // The three preview setters go through write(), so they share its count and its refusal.
        return write([&] { preview.iStreamType = streamType; });
    }
    bool SetPreviewMode(int previewMode) override
    {
        return write([&] { preview.iPreviewMode = previewMode; });
    }
    bool SetAutoStream(bool autoStream) override
    {
        return write([&] { preview.bAutoStream = autoStream; });
    }
    // Sets the flag and then returns true. It goes past write(), so it is not counted and works
    // even when writable is false.
    bool SetRVStreamOpen(bool open) override { return rawOpen = open, true; }
    bool IsRVStreamOpen() const override { return rawOpen; }
    // Points into the camera: what a caller changes there stays, and the pointer is valid as long
    // as the camera lives.
    orvo7731::PtzState* GetPtzState() override { return &ptz; }
    int GetThermalFlag() const override { return 1; }

    std::string id, name, group;
    int type = orvo7731::IElement::ELEMENT_TYPE_CAMERA;
    bool online = true, enabled = true, rawOpen = false;
    // Independent of online: a new camera is online and yet has the user id -1 until a test sets
    // another.
    int channel = 1, highTempType = 0, tempDeviceType = 1, userId = -1;
    orvo7731::PreviewConfig preview;
    orvo7731::PtzState ptz;
    bool writable = true;
    int writes = 0;

private:
    template <typename F> bool write(F change)
    {
        // Refused attempts count too. With writable false, one SetPreviewMode(2) leaves writes at
        // 1 and the mode as it was, and returns false.
        ++writes;
        if (!writable)
            return false;
        change();
        return true;
    }
};

// The element list is returned as a copy, so one fetched earlier does not shrink when elements are
// removed, and its elements stay alive.
class Group final : public orvo7731::IGroup {
public:
    Group(std::string id, std::string name)
        : id(std::move(id))
        , name(std::move(name))
    {
    }
    std::string GetID() const override { return id; }
    std::string GetName() const override { return name; }
    int GetSequence() const override { return 0; }
    int GetElementType() const override { return 1; }
    bool IsByDevice() const override { return false; }
    std::vector<std::shared_ptr<orvo7731::IElement>> GetElements() const override { return elements; }

    std::string id, name;
    std::vector<std::shared_ptr<orvo7731::IElement>> elements;
};

// Observers are held as bare pointers and not owned, so each has to unregister before it is
// destroyed.
class Manager final : public orvo7731::IGroupManager {
public:
    using Param = orvo7731::IGroupManagerObserver::Param;

    bool registerObserver(orvo7731::IGroupManagerObserver* observer) override
    {
        // Null and a second registration are refused, so an observer hears each notice once.
        if (!observer || std::count(observers.begin(), observers.end(), observer))
            return false;
        observers.push_back(observer);
        return true;
    }
    bool asyncUnregisterObserver(orvo7731::IGroupManagerObserver* observer) override
    {
        const auto it = std::find(observers.begin(), observers.end(), observer);
        if (it == observers.end())
            return false;
        // The removal is complete on return, in spite of the method's name.
        observers.erase(it);
        return true;
    }
    bool getAllGroups(std::vector<std::shared_ptr<orvo7731::IGroup>>& out) override
    {
        // Replaces whatever the list held; with no groups it becomes empty and the result is still
        // true.
        out.assign(groups.begin(), groups.end());
        return true;
    }
    std::shared_ptr<orvo7731::IGroup> getGroup(const std::string& guid) override
    {
        for (const auto& g : groups)
            if (g->id == guid)
                return g;
        return nullptr;
    }
    std::shared_ptr<orvo7731::IElement> getElement(const std::string& guid) override
    {
        // Groups are searched in the order they were added, and the first element with the id
        // wins, as ids are not checked for duplicates.
        for (const auto& g : groups)
            for (const auto& e : g->elements)
                if (e->GetID() == guid)
                    return e;
        return nullptr;
    }
    std::vector<std::string> getRecentAlarms(const std::string& elementGuid) override
    {
        // Looked up with find, so asking about an unknown element adds no empty entry to the map.
        const auto it = alarms.find(elementGuid);
        return it == alarms.end() ? std::vector<std::string>() : it->second;
    }

    // Building and changing the groups.
    std::shared_ptr<Group> addGroup(const std::string& id)
    {
        // The id "G1" gives the name "Name G1". No notice goes out, so groups can be put together
        // before anyone listens.
        groups.push_back(std::make_shared<Group>(id, "Name " + id));
        return groups.back();
    }
    std::shared_ptr<Camera> addCamera(const std::shared_ptr<Group>& group, const std::string& id)
    {
        // The group's id is copied in at this point; a camera moved to another group later needs
        // its group field changed as well.
        auto camera = std::make_shared<Camera>(id, "Camera " + id, group->id);
        group->elements.push_back(camera);
        return camera;
    }
    void tell(int kind, const std::string& group, const std::string& element = std::string(), int state = 0)
    {
        Param p;
        p.kind = kind;
        p.groupGuid = group;
        p.elementGuid = element;
        p.stateType = state;
        // The loop runs over a copy, so an observer may register or unregister while it is told.
        // One taken out meanwhile still gets this notice and must live until the loop ends.
        const auto copy = observers;
        for (auto* o : copy)
            o->onGroupNotify(p);
    }
    // Takes the elements of those ids out of the group, then tells it once.
    void removeElements(const std::shared_ptr<Group>& group, const std::vector<std::string>& ids)
    {
        auto& e = group->elements;
        // The elements go before the notice, so an observer that asks back finds the group already
        // without them.
        e.erase(std::remove_if(e.begin(), e.end(),
                    [&](const auto& x) { return std::count(ids.begin(), ids.end(), x->GetID()) > 0; }),
            e.end());
        // Only the first id is named: removing "C1" and "C2" gives one notice about "C1", and the
        // other is found by reading the group again. The list of ids must not be empty.
        tell(orvo7731::IGroupManagerObserver::NOTICE_ELEMENT_REMOVED, group->id, ids.front());
    }

    std::vector<std::shared_ptr<Group>> groups;
    std::map<std::string, std::vector<std::string>> alarms;
    std::vector<orvo7731::IGroupManagerObserver*> observers;
};

} // namespace treefake
