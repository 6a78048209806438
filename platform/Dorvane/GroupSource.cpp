/*
 * Supplies quarrin's group code with its data through four functions, which InstallGroupSource()
 * hands over as one table and UninstallGroupSource() replaces with a blank one. Two of them read
 * groups or a single element from the service, and both convert elements through recordOf(), so
 * the records have the same form. readPush() translates the service's notifications into one
 * common push record. writeExtInfo() goes the other way and sends a changed camera setting through
 * CGroupMgrInterface. None of the four keeps state between calls.
 */
#include "platform/Dorvane/GroupSource.h"

#include <string>
#include <vector>

#include <QtCore/QString>

#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/ResourceJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/PrintJSON.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "Common/Protocol/JSONStruct/WebSocket/AlarmNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/GroupNotifyJSONStruct.h"
#include "platform/Dorvane/GroupMgrInterface.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "platform/Vextor/GroupComm.h"

namespace Dorvane {

namespace {

// The key filter mode that sends only the listed keys.
constexpr int kWhiteList = 1;

// The preview settings of an extension text; the defaults when it holds none.
orvo7731::PreviewConfig previewOf(const std::string& extInfo)
{
    // For an empty text the parser is not called, and the preview takes the values a new
    // CameraExtInfo starts with.
    protocol::CameraExtInfo ext;
    if (!extInfo.empty())
        protocol::TParseJSONStr(ext, extInfo);
    orvo7731::PreviewConfig preview;
    preview.iStreamType = ext.streamType;
    preview.iPreviewMode = ext.previewMode;
    preview.bAutoStream = ext.enableAutoSwitchStreamType;
    preview.bRawStream = ext.openRVStream;
    return preview;
}

// The group's GUID is passed in by the caller: readGroups() takes it from the enclosing group,
// readElement() from its own argument. The extension text is kept both raw and decoded, and the
// two must come from the same text.
quarrin::GroupElementRecord recordOf(const protocol::Element& e, const std::string& groupGuid)
{
    quarrin::GroupElementRecord r;
    r.guid = e.guid;
    r.groupGuid = groupGuid;
    r.name = e.name;
    r.type = e.type;
    r.sequence = e.sequence;
    r.online = e.online;
    r.enable = e.enable;
    r.resourceGuid = e.resourceGuid;
    r.deviceGuid = e.deviceGuid;
    r.resourceNo = e.resourceNo;
    r.extInfo = e.extInfo;
    r.preview = previewOf(e.extInfo);
    return r;
}

bool readGroups(std::vector<quarrin::GroupRecord>& groups)
{
    protocol::QueryGroupCondition cond;
    cond.containElements = true;
    cond.elementType = orvo7731::IElement::ELEMENT_TYPE_CAMERA;
    // recordOf() decodes the preview settings from this field, so both readers ask for it by name.
    cond.additionalFieldList = { "extInfo" };
    // Read afresh, not through the client's kept copy: a page reads the
    // groups once and follows the pushes, and right after this client's own
    // write the copy may still hold the list from before it.
    protocol::GroupListData list;
    // A failed request returns before clear(), so the caller's list keeps its former content.
    if (!tirel::CGetAllGroupsComm::request(list, cond))
        return false;
    groups.clear();
    for (const protocol::Group& g : list.groupList) {
        quarrin::GroupRecord group;
        group.guid = g.guid;
        group.name = g.name;
        group.sequence = g.sequence;
        group.elementType = g.elementType;
        for (const protocol::Element& e : g.elementList)
            group.elements.push_back(recordOf(e, g.guid));
        groups.push_back(std::move(group));
    }
    return true;
}

bool readElement(const std::string& groupGuid, const std::string& elementGuid, quarrin::GroupElementRecord& out)
{
    protocol::QuerySingleElementCondition cond;
    cond.additionalFieldList = { "extInfo" };
    protocol::Element element;
    // `out` is written only after the request has succeeded.
    if (!tirel::CGetGroupSingleElementComm::request(element, groupGuid, elementGuid, cond))
        return false;
    out = recordOf(element, groupGuid);
    return true;
}

// Gives null when the body is of another type. A derived type would match its base as well, so in
// the chain of readPush() a derived notification has to be tested before its base.
template <typename Body> const Body* as(const protocol::IWebsocketData& body)
{
    return dynamic_cast<const Body*>(&body);
}

// The body's runtime type picks the branch, and the first match wins. Each branch writes only the
// fields its notification carries; the others keep what the caller had in them, so `type` must be
// looked at before any other field. An unknown body gives false and leaves `push` untouched.
bool readPush(const protocol::IWebsocketData& body, quarrin::GroupPush& push)
{
    using P = quarrin::GroupPush;
    if (const auto* b = as<protocol::GroupAddedNotifyData>(body)) {
        push.type = P::kGroupAdded;
        push.groupGuid = b->guid;
        push.name = b->name;
        push.sequence = b->sequence;
        push.byDevice = b->byDevice;
    } else if (const auto* b = as<protocol::GroupRemovedNotifyData>(body)) {
        push.type = P::kGroupRemoved;
        push.groupGuid = b->guid;
    } else if (const auto* b = as<protocol::GroupNameChangedNotifyData>(body)) {
        push.type = P::kGroupNameChanged;
        push.groupGuid = b->guid;
        push.name = b->name;
    } else if (const auto* b = as<protocol::GroupOrderChangedNotifyData>(body)) {
        push.type = P::kGroupOrderChanged;
        push.groupGuid = b->guid;
        push.sequence = b->sequence;
    } else if (const auto* b = as<protocol::ElementAddedNotifyData>(body)) {
        push.type = P::kElementAdded;
        push.elementGuid = b->guid;
        push.groupGuid = b->groupGuid;
        push.name = b->name;
        push.sequence = b->sequence;
        push.elementType = b->type;
        push.byDevice = b->byDevice;
    } else if (const auto* b = as<protocol::ElementRemovedNotifyData>(body)) {
        push.type = P::kElementRemoved;
        push.elementGuid = b->guid;
        push.groupGuid = b->groupGuid;
    } else if (const auto* b = as<protocol::ElementNameChangedNotifyData>(body)) {
        push.type = P::kElementNameChanged;
        push.elementGuid = b->guid;
        push.groupGuid = b->groupGuid;
        push.name = b->name;
    } else if (const auto* b = as<protocol::ElementOrderChangedNotifyData>(body)) {
        push.type = P::kElementOrderChanged;
        push.elementGuid = b->guid;
        push.groupGuid = b->groupGuid;
        push.sequence = b->sequence;
    } else if (const auto* b = as<protocol::ElementOnlineChangedNotifyData>(body)) {
        push.type = P::kElementOnlineChanged;
        push.elementGuid = b->guid;
        push.groupGuid = b->groupGuid;
        // `flag` has two meanings: the online state here, the enabled state in the next branch.
        // Only `type` tells them apart.
        push.flag = b->online;
    } else if (const auto* b = as<protocol::ElementEnableChangedNotifyData>(body)) {
        push.type = P::kElementEnableChanged;
        push.elementGuid = b->guid;
        push.groupGuid = b->groupGuid;
        push.flag = b->enable;
    } else if (const auto* b = as<protocol::ElementExtInfoChangedNotifyData>(body)) {
        push.type = P::kElementExtInfoChanged;
        push.elementGuid = b->guid;
        push.groupGuid = b->groupGuid;
        push.extInfo = b->extInfo;
        // Decoded here as in recordOf(), so that an update brings the text and its settings
        // together.
        push.preview = previewOf(b->extInfo);
    } else if (const auto* b = as<protocol::ElementResourceNoChangedNotifyData>(body)) {
        push.type = P::kElementResourceNoChanged;
        push.elementGuid = b->guid;
        push.groupGuid = b->groupGuid;
        push.resourceNo = b->resourceNo;
    } else if (const auto* b = as<protocol::AlarmMessageNotifyData>(body)) {
        push.type = P::kAlarm;
        // The alarm's object goes into the element field, while the alarm's own GUID has a
        // separate one. No group is set for an alarm.
        push.elementGuid = b->alarmContent.objectGuid;
        push.alarmGuid = b->alarmContent.guid;
    } else {
        return false;
    }
    return true;
}

bool writeExtInfo(const quarrin::ExtInfoWrite& write)
{
    protocol::CameraExtInfo ext;
    ext.mode = kWhiteList;
    // Each case pairs one key with its value, so that the text names only the setting being
    // changed. For kPreviewMode with value 1, `items` holds just "previewMode" and previewMode is
    // 1. A new setting needs both assignments.
    switch (write.key) {
    case quarrin::ExtInfoWrite::kStreamType:
        ext.items = { "streamType" };
        ext.streamType = write.value;
        break;
    case quarrin::ExtInfoWrite::kAutoStream:
        ext.items = { "enableAutoSwitchStreamType" };
        // The value is an integer for every key; here 0 means off and any other number, such as 1
        // or 2, means on.
        ext.enableAutoSwitchStreamType = write.value != 0;
        break;
    case quarrin::ExtInfoWrite::kPreviewMode:
        ext.items = { "previewMode" };
        ext.previewMode = write.value;
        break;
    }
    // Null managers are enough, because modifyCameraExtInfo() uses neither. The filter works on
    // two levels: the text built from `ext` lists one camera setting, and the request body around
    // it lists only "extInfo". The camera's name is used for the log.
    CGroupMgrInterface writer(nullptr, nullptr);
    return writer.modifyCameraExtInfo(
        write.groupGuid, write.elementGuid, protocol::BuildRequestText(ext), QString::fromStdString(write.cameraName));
}

} // namespace

// The table holds plain functions without captured state, so nothing has to be kept alive for it.
void InstallGroupSource()
{
    quarrin::GroupSource source;
    source.readGroups = &readGroups;
    source.readElement = &readElement;
    source.readPush = &readPush;
    source.writeExtInfo = &writeExtInfo;
    quarrin::SetGroupSource(std::move(source));
}

// Sets a default-built table, which no longer refers to the four functions above.
void UninstallGroupSource()
{
    quarrin::SetGroupSource(quarrin::GroupSource());
}

} // namespace Dorvane
