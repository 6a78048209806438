#pragma once

// The client-logic library's groups of the service as an observable
// subject: the groups with their elements in the service's order, single
// groups and elements by GUID, the alarms of the last seconds per element,
// and the observers that hear of every change.

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QMetaType>

#include "platform/orvo7731/IBaseObserver.h"
#include "platform/orvo7731/IElement.h"
#include "platform/orvo7731/IGroup.h"

namespace orvo7731 {

class IGroupManagerObserver : public IBaseObserver {
public:
    // What changed (Param::kind).
    enum NoticeKind : int {
        NOTICE_GROUP_ADDED = 0,
        NOTICE_GROUP_REMOVED = 1,
        NOTICE_GROUP_RENAMED = 2,
        NOTICE_GROUP_ORDER_CHANGED = 3, // the order of the groups changed
        NOTICE_ELEMENT_ADDED = 4,
        NOTICE_ELEMENT_REMOVED = 5,
        NOTICE_ELEMENT_CHANGED = 6, // stateType tells what
        NOTICE_ELEMENT_ORDER_CHANGED = 7, // the order of the group's elements changed
        NOTICE_ELEMENT_ALARM = 8, // an alarm of the element came in
        NOTICE_LIST_RELOADED = 9, // everything was read afresh (ids empty)
    };
    // What changed of an element (NOTICE_ELEMENT_CHANGED).
    enum StateType : int {
        STATE_NONE = 0,
        STATE_ONLINE = 1,
        STATE_ENABLED = 2,
        STATE_NAME = 3,
        STATE_EXT_INFO = 4,
    };

    struct Param {
        int kind = NOTICE_GROUP_ADDED;
        std::string groupGuid;
        std::string elementGuid;
        int stateType = STATE_NONE;
    };

    // Called on the thread that changed the groups (the Notify loop for the
    // service's pushes, the caller's for a write that succeeded);
    // implementers that touch widgets carry it over.
    virtual void onGroupNotify(const Param& param) = 0;

protected:
    IGroupManagerObserver() = default;
    ~IGroupManagerObserver() = default;
};

class IGroupManager {
public:
    virtual ~IGroupManager() = default;

    // False for a null or an already registered observer.
    virtual bool registerObserver(IGroupManagerObserver* observer) = 0;
    // Once this returns no notice reaches the observer: a delivery running
    // on another thread is waited for; called from inside a delivery the
    // entry is removed after it. False when it was not registered.
    virtual bool asyncUnregisterObserver(IGroupManagerObserver* observer) = 0;

    // Every group, in the service's order; false (and `groups` empty) when
    // the groups could not be read.
    virtual bool getAllGroups(std::vector<std::shared_ptr<IGroup>>& groups) = 0;
    // The group of that GUID while it exists; null otherwise.
    virtual std::shared_ptr<IGroup> getGroup(const std::string& guid) = 0;
    // The element of that GUID while it is in a group; null otherwise.
    virtual std::shared_ptr<IElement> getElement(const std::string& guid) = 0;
    // The GUIDs of the element's alarms received in the last 10 seconds,
    // oldest first.
    virtual std::vector<std::string> getRecentAlarms(const std::string& elementGuid) = 0;
};

} // namespace orvo7731

Q_DECLARE_METATYPE(orvo7731::IGroupManagerObserver::Param)
